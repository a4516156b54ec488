/*
 * Keeps what only some constraints have behind a single word, m_bits, whose two lowest bits tell
 * which block it owns. One part alone sits directly in the word; as soon as a second kind is
 * needed, EnsureRare moves the first into a rare parts block and the word points to that from then
 * on. Getters therefore look in both places, and setters choose between them. The constraint's own
 * methods go through these parts and avoid creating a block just to store an empty value.
 */
#include "model/sql_constraint.h"

namespace kestrum {

QString KindText(TConstraintKind kind)
{
    switch (kind) {
    case TConstraintKind::ckPrimaryKey:
        return QStringLiteral("Primary Key");
    case TConstraintKind::ckForeignKey:
        return QStringLiteral("Foreign Key");
    case TConstraintKind::ckUnique:
        return QStringLiteral("Unique Constraint");
    case TConstraintKind::ckIndex:
        return QStringLiteral("Index");
    case TConstraintKind::ckCheck:
        return QStringLiteral("Check Constraint");
    case TConstraintKind::ckDefault:
        return QStringLiteral("Default Constraint");
    default:
        return QStringLiteral("?");
    }
}

QString ReferentialActionText(TReferentialAction action)
{
    switch (action) {
    case TReferentialAction::raNone:
        return QStringLiteral("None");
    case TReferentialAction::raCascade:
        return QStringLiteral("Cascade");
    case TReferentialAction::raSetNull:
        return QStringLiteral("Set Null");
    case TReferentialAction::raSetDefault:
        return QStringLiteral("Set Default");
    }
    // OnDelete and OnUpdate of a constraint yield two-bit values, 0 to 3, which all have a text
    // above; only a value cast from elsewhere gets here.
    return QStringLiteral("?");
}

// The new word starts at 0 and receives a block or a reference of its own, so both objects can be
// destroyed independently.
TQFSQLConstraintParts::TQFSQLConstraintParts(const TQFSQLConstraintParts &other)
{
    switch (other.tag()) {
    case RareTag:
        // RareTag is 0, so an empty word arrives here too; Rare() is then null and the copy stays
        // empty.
        if (const TQFSQLConstraintRareParts *rare = other.Rare())
            hold(reinterpret_cast<quintptr>(new TQFSQLConstraintRareParts(*rare)), RareTag);
        break;
    case ForeignKeyTag:
        hold(reinterpret_cast<quintptr>(new TQFSQLForeignKeyParts(*other.ForeignKey())), ForeignKeyTag);
        break;
    case CheckTextTag:
        // CopyOf adds a reference and Release passes it to the new word without dropping it; the
        // other word keeps its own.
        hold(TSharedText::CopyOf(other.word()).Release(), CheckTextTag);
        break;
    case OptionsTag:
        hold(TQFSQLWithOptionList::CopyOf(other.word()).Release(), OptionsTag);
        break;
    }
}

TQFSQLConstraintParts &TQFSQLConstraintParts::operator=(const TQFSQLConstraintParts &other)
{
    if (this != &other) {
        // The copy is complete before anything changes, so a failed allocation leaves this object
        // as it was. After the swap the old block goes with the local copy.
        TQFSQLConstraintParts copy(other);
        std::swap(m_bits, copy.m_bits);
    }
    return *this;
}

TQFSQLConstraintParts &TQFSQLConstraintParts::operator=(TQFSQLConstraintParts &&other) noexcept
{
    if (this != &other) {
        // The reset leaves 0 here, so after the swap the source is empty and owns nothing.
        reset();
        std::swap(m_bits, other.m_bits);
    }
    return *this;
}

// Gives up whatever the word owns, by the tag that says how. An empty word takes the RareTag
// branch, where deleting null does nothing.
void TQFSQLConstraintParts::reset()
{
    switch (tag()) {
    case RareTag:
        delete reinterpret_cast<TQFSQLConstraintRareParts *>(word());
        break;
    case ForeignKeyTag:
        delete reinterpret_cast<TQFSQLForeignKeyParts *>(word());
        break;
    case CheckTextTag:
        // The adopted temporary dies at the end of the statement and drops the word's reference
        // with it.
        TSharedText::Adopt(word());
        break;
    case OptionsTag:
        TQFSQLWithOptionList::Adopt(word());
        break;
    }
    m_bits = 0;
}

// The foreign key parts are either the word's own block or, once rare parts exist, a member of
// those.
TQFSQLForeignKeyParts *TQFSQLConstraintParts::ForeignKey() const
{
    if (tag() == ForeignKeyTag)
        return reinterpret_cast<TQFSQLForeignKeyParts *>(word());
    const TQFSQLConstraintRareParts *rare = Rare();
    return rare ? rare->ForeignKey.get() : nullptr;
}

TQFSQLConstraintRareParts *TQFSQLConstraintParts::Rare() const
{
    // For an empty word the tag matches as well, but word() is 0 and the result is null.
    return tag() == RareTag ? reinterpret_cast<TQFSQLConstraintRareParts *>(word()) : nullptr;
}

TQFSQLForeignKeyParts &TQFSQLConstraintParts::EnsureForeignKey()
{
    if (TQFSQLForeignKeyParts *foreignKey = ForeignKey())
        return *foreignKey;
    // A word that is not empty holds something else here: options, a check text, or rare parts
    // without a foreign key. With options, for instance, the tag goes from 3 to 0: the list moves
    // into new rare parts and the foreign key parts are created beside it.
    if (m_bits)
        return EnsureRare().ForeignKey.Ensure();
    auto *foreignKey = new TQFSQLForeignKeyParts;
    static_assert(alignof(TQFSQLForeignKeyParts) >= 4 && alignof(TQFSQLConstraintRareParts) >= 4,
                  "the tag bits are free in the pointer");
    hold(reinterpret_cast<quintptr>(foreignKey), ForeignKeyTag);
    return *foreignKey;
}

// After this call the word holds rare parts until it is reset or assigned; no setter turns it back
// into a direct part.
TQFSQLConstraintRareParts &TQFSQLConstraintParts::EnsureRare()
{
    if (TQFSQLConstraintRareParts *rare = Rare())
        return *rare;
    auto rare = std::make_unique<TQFSQLConstraintRareParts>();
    // What the pointer held alone moves into the rare parts.
    switch (tag()) {
    // Rare() was null, so this tag means an empty word with nothing to move.
    case RareTag:
        break;
    case ForeignKeyTag:
        rare->ForeignKey = std::unique_ptr<TQFSQLForeignKeyParts>(reinterpret_cast<TQFSQLForeignKeyParts *>(word()));
        break;
    case CheckTextTag:
        rare->CheckText = TSharedText::Adopt(word());
        break;
    case OptionsTag:
        rare->Options = TQFSQLWithOptionList::Adopt(word());
        break;
    }
    // Overwrites the word without a reset: its old block or reference now belongs to the rare
    // parts, and a reset would release it a second time.
    hold(reinterpret_cast<quintptr>(rare.release()), RareTag);
    return *Rare();
}

// Returned by value because a directly held list is only a word, with no list object to refer to.
TQFSQLWithOptionList TQFSQLConstraintParts::Options() const
{
    if (tag() == OptionsTag)
        return TQFSQLWithOptionList::CopyOf(word());
    const TQFSQLConstraintRareParts *rare = Rare();
    return rare ? rare->Options : TQFSQLWithOptionList();
}

void TQFSQLConstraintParts::SetOptions(TQFSQLWithOptionList options)
{
    if (TQFSQLConstraintRareParts *rare = Rare())
        rare->Options = std::move(options);
    else if (tag() == OptionsTag || !m_bits) {
        // hold only overwrites, so the old list must be released first. The new one came by value
        // with its own reference and is not affected.
        reset();
        if (!options.IsEmpty())
            hold(options.Release(), OptionsTag);
    } else if (!options.IsEmpty())
        EnsureRare().Options = std::move(options);
}

const QString &TQFSQLConstraintParts::CheckText() const
{
    if (tag() == CheckTextTag)
        return TSharedText::TextOf(word());
    const TQFSQLConstraintRareParts *rare = Rare();
    return rare ? rare->CheckText.Text() : EmptyText();
}

void TQFSQLConstraintParts::SetCheckText(TSharedText text)
{
    if (TQFSQLConstraintRareParts *rare = Rare())
        rare->CheckText = std::move(text);
    else if (tag() == CheckTextTag || !m_bits) {
        reset();
        // An empty text releases as 0, and hold then stores 0 rather than a bare tag of 2. The
        // tests of m_bits rely on this: nonzero means that a block is held.
        hold(text.Release(), CheckTextTag);
    } else if (!text.IsEmpty())
        EnsureRare().CheckText = std::move(text);
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLConstraint::Clone() const
{
    return std::make_unique<TQFSQLConstraint>(*this);
}

// A source of another class gives only what the base class's Assign takes from it; the kind,
// columns and parts stay unchanged.
void TQFSQLConstraint::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto constraint = dynamic_cast<const TQFSQLConstraint *>(&source))
        static_cast<TQFSQLConstraint &>(*this) = *constraint;
    else
        TQFSQLSimpleNamedObject::Assign(source);
}

void TQFSQLConstraint::SetOption(TQFSQLWithOption option, const QString &value)
{
    // This is a separate list, so the change reaches the constraint only through SetOptions.
    TQFSQLWithOptionList options = Options();
    options.Set(option, value);
    SetOptions(std::move(options));
}

void TQFSQLConstraint::AddIncludedColumn(const QString &columnName)
{
    m_parts.EnsureRare().IncludedColumns.Add(columnName);
}

const TQFSQLKeyColumnList &TQFSQLConstraint::IncludedColumns() const
{
    // Lives for the whole program, so the returned reference is valid even without rare parts.
    static const TQFSQLKeyColumnList none;
    return m_parts.Rare() ? m_parts.Rare()->IncludedColumns : none;
}

void TQFSQLConstraint::SetIncludedColumns(TQFSQLKeyColumnList columns)
{
    // An empty list is still written when rare parts exist, since it has to clear an earlier one.
    if (m_parts.Rare() || !columns.IsEmpty())
        m_parts.EnsureRare().IncludedColumns = std::move(columns);
}

void TQFSQLConstraint::SetReferencedTable(std::unique_ptr<TQFSQLObjectName> table)
{
    // A null table removes the one held, but creates no foreign key parts where there are none.
    if (m_parts.ForeignKey() || table)
        m_parts.EnsureForeignKey().ReferencedTable = std::move(table);
}

const QStringList &TQFSQLConstraint::ReferencedColumns() const
{
    static const QStringList none;
    return m_parts.ForeignKey() ? m_parts.ForeignKey()->ReferencedColumns : none;
}

void TQFSQLConstraint::SetReferencedColumns(QStringList columns)
{
    if (m_parts.ForeignKey() || !columns.isEmpty())
        m_parts.EnsureForeignKey().ReferencedColumns = std::move(columns);
}

void TQFSQLConstraint::AddReferencedColumn(const QString &column)
{
    m_parts.EnsureForeignKey().ReferencedColumns.append(column);
}

void TQFSQLConstraint::SetColumnName(const QString &column)
{
    setRare(&TQFSQLConstraintRareParts::ColumnName, column);
}

// The text setters share this through a pointer to the member to set. SetFilterText with an empty
// text does nothing on a constraint without rare parts, but clears the filter on one that has
// them. A nonempty text creates them, moving along what the word held directly.
void TQFSQLConstraint::setRare(QString TQFSQLConstraintRareParts::*member, const QString &value)
{
    if (m_parts.Rare() || !value.isEmpty())
        m_parts.EnsureRare().*member = value;
}

void TQFSQLConstraint::SetPrimaryXmlIndex(std::unique_ptr<TQFSQLObjectName> name)
{
    // The constraint takes ownership of the name; null clears the one held.
    if (m_parts.Rare() || name)
        m_parts.EnsureRare().PrimaryXmlIndex = std::move(name);
}

void TQFSQLConstraint::SetDefaultText(const QString &text)
{
    setRare(&TQFSQLConstraintRareParts::DefaultText, text);
}

void TQFSQLConstraint::SetFileStreamFileGroup(const QString &fileGroup)
{
    setRare(&TQFSQLConstraintRareParts::FileStreamFileGroup, fileGroup);
}

void TQFSQLConstraint::SetXmlIndexFor(const QString &kind)
{
    setRare(&TQFSQLConstraintRareParts::XmlIndexFor, kind);
}

void TQFSQLConstraint::SetFilterText(const QString &text)
{
    setRare(&TQFSQLConstraintRareParts::FilterText, text);
}

void TQFSQLConstraint::SetPartitionColumn(const QString &column)
{
    setRare(&TQFSQLConstraintRareParts::PartitionColumn, column);
}

} // namespace kestrum
