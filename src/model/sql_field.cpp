/*
 * Keeps a column's less common properties in storage that grows only when needed: flags sit in the
 * column itself, collation and default in a block of parts, and the rest in a second block inside
 * the first. Reading creates nothing, since a getter that finds no block returns a reference to a
 * shared empty value. Setters given an empty value clear what is stored but do not create a block
 * for it.
 */
#include "model/sql_field.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLField::Clone() const
{
    return std::make_unique<TQFSQLField>(*this);
}

void TQFSQLField::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto field = dynamic_cast<const TQFSQLField *>(&source))
        static_cast<TQFSQLField &>(*this) = *field;
    else
        TQFSQLType::Assign(source);
}

std::unique_ptr<TQFSQLTypeParts> TQFSQLField::newParts() const
{
    return std::make_unique<TQFSQLFieldParts>();
}

TQFSQLFieldParts &TQFSQLField::ensureFieldParts()
{
    TQFSQLTypeParts &block = ensureParts();
    if (TQFSQLFieldParts *own = block.FieldParts())
        return *own;
    // A plain type's block, copied in through the type's assignment: its texts move into a
    // column's block.
    auto own = std::make_unique<TQFSQLFieldParts>();
    if (const TQFSQLTypeTexts *texts = block.Texts())
        own->EditTexts() = *texts;
    // The reference is taken before the move, which leaves own null while the object stays where
    // it is on the heap. The texts are copied earlier still, because block must not be used once
    // it has been replaced.
    TQFSQLFieldParts &result = *own;
    replaceParts(std::move(own));
    return result;
}

void TQFSQLField::SetCollation(const QString &collation)
{
    if (fieldParts() || !collation.isEmpty())
        ensureFieldParts().Collation = collation;
}

void TQFSQLField::SetCollation(const TInternedText &collation)
{
    if (fieldParts() || !collation.isEmpty())
        ensureFieldParts().Collation = collation;
}

void TQFSQLField::SetDefaultValue(const QString &value)
{
    // The flag, not the text, records that a default exists, so an empty default on a column
    // without a block needs no block.
    m_hasDefault = true;
    if (fieldParts() || !value.isEmpty())
        ensureFieldParts().DefaultValue = value;
}

void TQFSQLField::ClearDefaultValue()
{
    m_hasDefault = false;
    if (TQFSQLFieldParts *own = fieldParts())
        own->DefaultValue.clear();
}

void TQFSQLField::SetDefaultName(const QString &name)
{
    if (fieldParts() || !name.isEmpty())
        ensureFieldParts().DefaultName = name;
}

namespace {

const QString &one()
{
    static const QString text = QStringLiteral("1");
    return text;
}

} // namespace

void TQFSQLField::setRareText(TInternedText TQFSQLFieldRareParts::*member, const QString &text)
{
    if (text.isEmpty() && !rareParts())
        return;
    ensureFieldParts().Rare.Ensure().*member = text;
}

const QString &TQFSQLField::IdentitySeed() const
{
    if (m_seedIsOne)
        return one();
    return rareParts() ? rareParts()->IdentitySeed.Text() : EmptyText();
}

const QString &TQFSQLField::IdentityIncrement() const
{
    if (m_incrementIsOne)
        return one();
    return rareParts() ? rareParts()->IdentityIncrement.Text() : EmptyText();
}

void TQFSQLField::SetIdentitySeed(const QString &seed)
{
    // The flag and the stored text exclude each other: "1" sets the flag and empties any stored
    // text, while "5" clears the flag and is stored. The comparison is textual, so "01" is stored
    // as written.
    m_seedIsOne = seed == one();
    setRareText(&TQFSQLFieldRareParts::IdentitySeed, m_seedIsOne ? QString() : seed);
}

void TQFSQLField::SetIdentityIncrement(const QString &increment)
{
    m_incrementIsOne = increment == one();
    setRareText(&TQFSQLFieldRareParts::IdentityIncrement, m_incrementIsOne ? QString() : increment);
}

const QVariant &TQFSQLField::WorkingDefault() const
{
    static const QVariant none;
    return rareParts() ? rareParts()->WorkingDefault : none;
}

void TQFSQLField::SetWorkingDefault(const QVariant &value)
{
    // An invalid variant only overwrites a value in an existing rare block. A valid but null
    // variant is stored, though HasWorkingDefault still answers false for it.
    if (value.isValid() || rareParts())
        ensureFieldParts().Rare.Ensure().WorkingDefault = value;
}

const TQFComputedColumnDefn &TQFSQLField::ComputedDefinition() const
{
    static const TQFComputedColumnDefn none;
    const TQFSQLFieldRareParts *rare = rareParts();
    return rare && rare->ComputedDefinition ? *rare->ComputedDefinition : none;
}

TQFComputedColumnDefn &TQFSQLField::EditComputedDefinition()
{
    return ensureFieldParts().Rare.Ensure().ComputedDefinition.Ensure();
}

} // namespace kestrum
