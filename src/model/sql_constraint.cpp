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
    m_rare.Ensure().IncludedColumns.Add(columnName);
}

const TQFSQLKeyColumnList &TQFSQLConstraint::IncludedColumns() const
{
    static const TQFSQLKeyColumnList none;
    return m_rare ? m_rare->IncludedColumns : none;
}

void TQFSQLConstraint::SetIncludedColumns(TQFSQLKeyColumnList columns)
{
    if (m_rare || !columns.IsEmpty())
        m_rare.Ensure().IncludedColumns = std::move(columns);
}

void TQFSQLConstraint::SetPrimaryXmlIndex(std::unique_ptr<TQFSQLObjectName> name)
{
    if (m_rare || name)
        m_rare.Ensure().PrimaryXmlIndex = std::move(name);
}

void TQFSQLConstraint::SetDefaultText(const QString &text)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::DefaultText, text, !text.isEmpty());
}

void TQFSQLConstraint::SetFileStreamFileGroup(const QString &fileGroup)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::FileStreamFileGroup, fileGroup, !fileGroup.isEmpty());
}

void TQFSQLConstraint::SetXmlIndexFor(const QString &kind)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::XmlIndexFor, kind, !kind.isEmpty());
}

void TQFSQLConstraint::SetFilterText(const QString &text)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::FilterText, text, !text.isEmpty());
}

void TQFSQLConstraint::SetPartitionColumn(const QString &column)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::PartitionColumn, column, !column.isEmpty());
}

} // namespace kestrum
