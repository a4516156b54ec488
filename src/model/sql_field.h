#pragma once

#include "foundation/interned_text.h"
#include "model/computed_column.h"
#include "model/owned_list.h"
#include "model/sql_type.h"

#include <QString>
#include <QVariant>

namespace kestrum {

// Nullability of a column as written.
enum class TNullability : quint8 { NotStated = 0, NotNull = 1, Null = 2 };

// What few columns have: a computed definition, an identity seed and increment, a working
// default. Kept apart so that an ordinary column does not carry their room (a script of large
// tables holds tens of thousands of columns).
struct TQFSQLFieldRareParts
{
    QString IdentitySeed;
    QString IdentityIncrement;
    QVariant WorkingDefault;
    TQFComputedColumnDefn ComputedDefinition;
};

// A column's default: its value and the name of its constraint. Most columns have none, so the
// pair takes no room in a column until one is set.
struct TQFSQLFieldDefault
{
    QVariant Value;
    QString Name;
};

// A table column: its type (the base class) and everything else its definition states.
class TQFSQLField : public TQFSQLType
{
public:
    // The one-byte members stand together so that they share one word.
    bool IsIdentity = false;
    bool IsRowGuidCol = false;
    // Part of the primary key.
    bool IsKey = false;
    TNullability Nullability = TNullability::NotStated;
    // The default name was made up by the server (DF__...), not written by the user.
    bool IsDefaultSystemNamed = false;
    // The default was written inside the column definition rather than added as a constraint.
    bool IsInlineDefault = false;
    bool IsComputed = false;
    // 0 not stated, 1 PERSISTED, 2 NOT PERSISTED.
    quint8 IsPersisted = 0;
    // The identity is NOT FOR REPLICATION.
    bool NotForReplication = false;
    bool IsFileStream = false;
    // PRIMARY KEY was written inside the column definition.
    bool IsInlinePrimaryKey = false;
    // The COLLATE name (character types only): nearly every character column of a script names
    // one of a few collations.
    TInternedText Collation;

    TQFSQLField() = default;
    explicit TQFSQLField(const QString &name) { Name = name; }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // The seed and increment of IDENTITY(seed, increment) as written; empty when the column
    // gave none (the server then uses 1, 1). Change scripts need them to re-create the column.
    const QString &IdentitySeed() const { return m_rare ? m_rare->IdentitySeed : emptyText(); }
    const QString &IdentityIncrement() const { return m_rare ? m_rare->IdentityIncrement : emptyText(); }
    void SetIdentitySeed(const QString &seed);
    void SetIdentityIncrement(const QString &increment);
    // The value the user entered for a new NOT NULL column while a change script was made;
    // null when none.
    const QVariant &WorkingDefault() const;
    void SetWorkingDefault(const QVariant &value);
    const TQFComputedColumnDefn &ComputedDefinition() const;
    TQFComputedColumnDefn &EditComputedDefinition() { return m_rare.Ensure().ComputedDefinition; }

    // The default value text; null (invalid) when the column has no default.
    const QVariant &DefaultValue() const;
    void SetDefaultValue(const QVariant &value);
    // The name of the default constraint; empty for an unnamed default.
    const QString &DefaultName() const { return m_default ? m_default->Name : emptyText(); }
    void SetDefaultName(const QString &name);

    bool IsNotNull() const { return Nullability == TNullability::NotNull; }
    bool HasDefaultValue() const { return IsValue(DefaultValue()); }
    bool HasWorkingDefault() const { return m_rare && IsValue(m_rare->WorkingDefault); }

    // A variant that holds a value (not null).
    static bool IsValue(const QVariant &value) { return value.isValid() && !value.isNull(); }

private:
    TQFOwned<TQFSQLFieldRareParts> m_rare;
    TQFOwned<TQFSQLFieldDefault> m_default;
};

} // namespace kestrum
