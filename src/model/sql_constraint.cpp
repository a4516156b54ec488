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
    return QStringLiteral("?");
}

TQFSQLConstraintParts::TQFSQLConstraintParts(const TQFSQLConstraintParts &other)
{
    if (const TQFSQLForeignKeyParts *foreignKey = other.ForeignKey(); foreignKey && !other.Rare())
        m_bits = reinterpret_cast<quintptr>(new TQFSQLForeignKeyParts(*foreignKey)) | kForeignKeyTag;
    else if (const TQFSQLConstraintRareParts *rare = other.Rare())
        m_bits = reinterpret_cast<quintptr>(new TQFSQLConstraintRareParts(*rare));
}

TQFSQLConstraintParts &TQFSQLConstraintParts::operator=(const TQFSQLConstraintParts &other)
{
    if (this != &other) {
        TQFSQLConstraintParts copy(other);
        std::swap(m_bits, copy.m_bits);
    }
    return *this;
}

TQFSQLConstraintParts &TQFSQLConstraintParts::operator=(TQFSQLConstraintParts &&other) noexcept
{
    if (this != &other) {
        reset();
        std::swap(m_bits, other.m_bits);
    }
    return *this;
}

void TQFSQLConstraintParts::reset()
{
    if (m_bits & kForeignKeyTag)
        delete reinterpret_cast<TQFSQLForeignKeyParts *>(m_bits & ~kForeignKeyTag);
    else
        delete reinterpret_cast<TQFSQLConstraintRareParts *>(m_bits);
    m_bits = 0;
}

TQFSQLForeignKeyParts *TQFSQLConstraintParts::ForeignKey() const
{
    if (m_bits & kForeignKeyTag)
        return reinterpret_cast<TQFSQLForeignKeyParts *>(m_bits & ~kForeignKeyTag);
    const TQFSQLConstraintRareParts *rare = Rare();
    return rare ? rare->ForeignKey.get() : nullptr;
}

TQFSQLConstraintRareParts *TQFSQLConstraintParts::Rare() const
{
    return m_bits & kForeignKeyTag ? nullptr : reinterpret_cast<TQFSQLConstraintRareParts *>(m_bits);
}

TQFSQLForeignKeyParts &TQFSQLConstraintParts::EnsureForeignKey()
{
    if (TQFSQLForeignKeyParts *foreignKey = ForeignKey())
        return *foreignKey;
    if (TQFSQLConstraintRareParts *rare = Rare())
        return rare->ForeignKey.Ensure();
    auto *foreignKey = new TQFSQLForeignKeyParts;
    static_assert(alignof(TQFSQLForeignKeyParts) > 1, "the tag bit is free in the pointer");
    m_bits = reinterpret_cast<quintptr>(foreignKey) | kForeignKeyTag;
    return *foreignKey;
}

TQFSQLConstraintRareParts &TQFSQLConstraintParts::EnsureRare()
{
    if (TQFSQLConstraintRareParts *rare = Rare())
        return *rare;
    auto rare = std::make_unique<TQFSQLConstraintRareParts>();
    if (m_bits & kForeignKeyTag) {
        // Both: the foreign key parts move into the rare parts.
        rare->ForeignKey =
            std::unique_ptr<TQFSQLForeignKeyParts>(reinterpret_cast<TQFSQLForeignKeyParts *>(m_bits & ~kForeignKeyTag));
        m_bits = 0;
    }
    m_bits = reinterpret_cast<quintptr>(rare.release());
    return *Rare();
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLConstraint::Clone() const
{
    return std::make_unique<TQFSQLConstraint>(*this);
}

void TQFSQLConstraint::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto constraint = dynamic_cast<const TQFSQLConstraint *>(&source))
        static_cast<TQFSQLConstraint &>(*this) = *constraint;
    else
        TQFSQLSimpleNamedObject::Assign(source);
}

void TQFSQLConstraint::AddIncludedColumn(const QString &columnName)
{
    m_parts.EnsureRare().IncludedColumns.Add(columnName);
}

const TQFSQLKeyColumnList &TQFSQLConstraint::IncludedColumns() const
{
    static const TQFSQLKeyColumnList none;
    return m_parts.Rare() ? m_parts.Rare()->IncludedColumns : none;
}

void TQFSQLConstraint::SetIncludedColumns(TQFSQLKeyColumnList columns)
{
    if (m_parts.Rare() || !columns.IsEmpty())
        m_parts.EnsureRare().IncludedColumns = std::move(columns);
}

void TQFSQLConstraint::SetReferencedTable(std::unique_ptr<TQFSQLObjectName> table)
{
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

void TQFSQLConstraint::setRare(QString TQFSQLConstraintRareParts::*member, const QString &value)
{
    if (m_parts.Rare() || !value.isEmpty())
        m_parts.EnsureRare().*member = value;
}

void TQFSQLConstraint::SetPrimaryXmlIndex(std::unique_ptr<TQFSQLObjectName> name)
{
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
