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

// What few columns have: the texts of a user-defined type, an identity seed or increment other
// than 1, a working default and a computed definition.
struct TQFSQLFieldRareParts
{
    TQFSQLTypeTexts TypeTexts;
    TInternedText IdentitySeed;
    TInternedText IdentityIncrement;
    QVariant WorkingDefault;
    TQFOwned<TQFComputedColumnDefn> ComputedDefinition;
};

// A column's block of parts: what many columns state but most do not (a collation, a default),
// and the rarer parts one step further out. A column that states none of them has no block.
// Defaults repeat a few texts ("(0)", "(getdate())") across a script, so the value is an
// interned text; the constraint name is the column's own.
struct TQFSQLFieldParts final : public TQFSQLTypeParts
{
    TInternedText Collation;
    TInternedText DefaultValue;
    QString DefaultName;
    TQFOwned<TQFSQLFieldRareParts> Rare;

    std::unique_ptr<TQFSQLTypeParts> Clone() const override { return std::make_unique<TQFSQLFieldParts>(*this); }
    const TQFSQLTypeTexts *Texts() const override { return Rare ? &Rare->TypeTexts : nullptr; }
    TQFSQLTypeTexts &EditTexts() override { return Rare.Ensure().TypeTexts; }
    TQFSQLFieldParts *FieldParts() override { return this; }
};

// A table column: its type (the base class) and everything else its definition states.
class TQFSQLField : public TQFSQLType
{
public:
    // The flags fill the two bytes the type leaves at the end of its 64 (see the assertion
    // below the class): a script of large tables holds tens of thousands of columns.
    TNullability Nullability : 2 = TNullability::NotStated;
    // 0 not stated, 1 PERSISTED, 2 NOT PERSISTED.
    quint8 IsPersisted : 2 = 0;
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

private:
    bool m_hasDefault : 1 = false;
    // IDENTITY(1,1), written on nearly every identity column, needs no block.
    bool m_seedIsOne : 1 = false;
    bool m_incrementIsOne : 1 = false;

public:
    TQFSQLField() = default;
    explicit TQFSQLField(const QString &name) { Name = name; }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // The COLLATE name (character types only); empty when none was written.
    const QString &Collation() const { return fieldParts() ? fieldParts()->Collation.Text() : EmptyText(); }
    void SetCollation(const QString &collation);
    void SetCollation(const TInternedText &collation);

    // The seed and increment of IDENTITY(seed, increment) as written; empty when the column
    // gave none (the server then uses 1, 1). Change scripts need them to re-create the column.
    const QString &IdentitySeed() const;
    const QString &IdentityIncrement() const;
    void SetIdentitySeed(const QString &seed);
    void SetIdentityIncrement(const QString &increment);
    // The value the user entered for a new NOT NULL column while a change script was made;
    // null when none.
    const QVariant &WorkingDefault() const;
    void SetWorkingDefault(const QVariant &value);
    const TQFComputedColumnDefn &ComputedDefinition() const;
    TQFComputedColumnDefn &EditComputedDefinition();

    // The default value text; empty when the column has no default.
    const QString &DefaultValue() const { return fieldParts() ? fieldParts()->DefaultValue.Text() : EmptyText(); }
    // Gives the column a default (an empty text is a default too).
    void SetDefaultValue(const QString &value);
    void ClearDefaultValue();
    // The name of the default constraint; empty for an unnamed default.
    const QString &DefaultName() const { return fieldParts() ? fieldParts()->DefaultName : EmptyText(); }
    void SetDefaultName(const QString &name);

    bool IsNotNull() const { return Nullability == TNullability::NotNull; }
    bool HasDefaultValue() const { return m_hasDefault; }
    bool HasWorkingDefault() const { return rareParts() && IsValue(rareParts()->WorkingDefault); }

    // A variant that holds a value (not null).
    static bool IsValue(const QVariant &value) { return value.isValid() && !value.isNull(); }

protected:
    std::unique_ptr<TQFSQLTypeParts> newParts() const override;

private:
    TQFSQLFieldParts *fieldParts() const { return parts() ? parts()->FieldParts() : nullptr; }
    TQFSQLFieldParts &ensureFieldParts();
    const TQFSQLFieldRareParts *rareParts() const { return fieldParts() ? fieldParts()->Rare.get() : nullptr; }
    // Sets one interned text of the rare block; nothing is created to clear a text that is
    // not there.
    void setRareText(TInternedText TQFSQLFieldRareParts::*member, const QString &text);
};

static_assert(sizeof(TQFSQLField) == sizeof(TQFSQLType), "a column's flags fit in the room its type leaves");

} // namespace kestrum
