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

// What few columns have: a computed definition and a working default. Kept apart so that an
// ordinary column does not carry their room (a script of large tables holds tens of thousands
// of columns).
struct TQFSQLFieldRareParts
{
    QVariant WorkingDefault;
    TQFComputedColumnDefn ComputedDefinition;
};

// How a column fills new rows: its default (value and constraint name) and its identity seed
// and increment. Most columns state neither, so these take no room in a column until one is
// set. Seeds and increments are nearly always the same few numbers, so they are shared.
struct TQFSQLFieldValueParts
{
    QVariant DefaultValue;
    QString DefaultName;
    TInternedText IdentitySeed;
    TInternedText IdentityIncrement;
};

// A table column: its type (the base class) and everything else its definition states.
class TQFSQLField : public TQFSQLType
{
public:
    // The small members share one word, the flags as single bits.
    TNullability Nullability = TNullability::NotStated;
    // 0 not stated, 1 PERSISTED, 2 NOT PERSISTED.
    quint8 IsPersisted = 0;
    bool IsIdentity : 1 = false;
    bool IsRowGuidCol : 1 = false;
    // Part of the primary key.
    bool IsKey : 1 = false;
    // The default name was made up by the server (DF__...), not written by the user.
    bool IsDefaultSystemNamed : 1 = false;
    // The default was written inside the column definition rather than added as a constraint.
    bool IsInlineDefault : 1 = false;
    bool IsComputed : 1 = false;
    // The identity is NOT FOR REPLICATION.
    bool NotForReplication : 1 = false;
    bool IsFileStream : 1 = false;
    // PRIMARY KEY was written inside the column definition.
    bool IsInlinePrimaryKey : 1 = false;
    // The COLLATE name (character types only): nearly every character column of a script names
    // one of a few collations.
    TInternedText Collation;

    TQFSQLField() = default;
    explicit TQFSQLField(const QString &name) { Name = name; }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // The seed and increment of IDENTITY(seed, increment) as written; empty when the column
    // gave none (the server then uses 1, 1). Change scripts need them to re-create the column.
    const QString &IdentitySeed() const { return m_values ? m_values->IdentitySeed.Text() : EmptyText(); }
    const QString &IdentityIncrement() const { return m_values ? m_values->IdentityIncrement.Text() : EmptyText(); }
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
    const QString &DefaultName() const { return m_values ? m_values->DefaultName : EmptyText(); }
    void SetDefaultName(const QString &name);

    bool IsNotNull() const { return Nullability == TNullability::NotNull; }
    bool HasDefaultValue() const { return IsValue(DefaultValue()); }
    bool HasWorkingDefault() const { return m_rare && IsValue(m_rare->WorkingDefault); }

    // A variant that holds a value (not null).
    static bool IsValue(const QVariant &value) { return value.isValid() && !value.isNull(); }

private:
    TQFOwned<TQFSQLFieldRareParts> m_rare;
    TQFOwned<TQFSQLFieldValueParts> m_values;
};

} // namespace kestrum
