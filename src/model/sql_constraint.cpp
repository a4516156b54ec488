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

void TQFSQLConstraint::SetReferencedTable(std::unique_ptr<TQFSQLObjectName> table)
{
    if (m_foreignKey || table)
        m_foreignKey.Ensure().ReferencedTable = std::move(table);
}

const QStringList &TQFSQLConstraint::ReferencedColumns() const
{
    static const QStringList none;
    return m_foreignKey ? m_foreignKey->ReferencedColumns : none;
}

void TQFSQLConstraint::SetReferencedColumns(QStringList columns)
{
    if (m_foreignKey || !columns.isEmpty())
        m_foreignKey.Ensure().ReferencedColumns = std::move(columns);
}

void TQFSQLConstraint::AddReferencedColumn(const QString &column)
{
    m_foreignKey.Ensure().ReferencedColumns.append(column);
}

void TQFSQLConstraint::SetColumnName(const QString &column)
{
    m_rare.SetMember(&TQFSQLConstraintRareParts::ColumnName, column, !column.isEmpty());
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
