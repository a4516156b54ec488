#include "model/db_constraint.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"
#include "model/table_view_base.h"

namespace kestrum {

namespace {

QString ownerName(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter, const char *operation)
{
    if (!owner.ObjectName)
        throw EQFInternalError(QStringLiteral("%1 called for a constraint whose table has no name")
                                   .arg(QLatin1String(operation)));
    return owner.ObjectName->QualifiedQuoted(scripter);
}

QString actionSQL(TReferentialAction action)
{
    switch (action) {
    case TReferentialAction::raCascade:
        return QStringLiteral("CASCADE");
    case TReferentialAction::raSetNull:
        return QStringLiteral("SET NULL");
    case TReferentialAction::raSetDefault:
        return QStringLiteral("SET DEFAULT");
    default:
        return QString();
    }
}

// Option values come from the script; only plain words and numbers are written back, so that
// no value can add SQL of its own to the statement.
bool isPlainValue(const QString &value)
{
    for (QChar c : value)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

bool needsValue(TQFSQLWithOption option)
{
    return option == TQFSQLWithOption::woFillFactor || option == TQFSQLWithOption::woMaxDop;
}

} // namespace

std::unique_ptr<TQFSQLObjectWithProperties> TDBConstraint::Clone() const
{
    return std::make_unique<TDBConstraint>(*this);
}

QString TDBConstraint::GenerateName(const QString &tableName) const
{
    const QString column = Columns.Count() == 1 ? Columns.NameAt(0) : QString();
    const auto tableAndColumn = [&](const char *prefix) {
        return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix), tableName, column);
    };
    switch (Kind) {
    case TConstraintKind::ckPrimaryKey:
        return tableAndColumn("PK_U_");
    case TConstraintKind::ckUnique:
        return tableAndColumn("UC_U_");
    case TConstraintKind::ckIndex:
        return tableAndColumn("IX_U_");
    case TConstraintKind::ckDefault:
        return tableAndColumn("DF_U_");
    case TConstraintKind::ckCheck:
        return tableAndColumn("CK_U_");
    case TConstraintKind::ckForeignKey: {
        const QString referenced = ReferencedTable() ? ReferencedTable()->Name : QStringLiteral("NO_TABLE");
        return QStringLiteral("FK_U_%1_%2_%3").arg(tableName, referenced, column);
    }
    default:
        break;
    }
    unsigned sum = 0;
    for (const auto &field : Columns)
        for (QChar c : field.ColumnName)
            sum += c.unicode();
    for (const QString &name : ReferencedColumns())
        for (QChar c : name)
            sum += c.unicode();
    return QStringLiteral("ZZ_U_%1").arg(sum % 256);
}

void TDBConstraint::DropSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter,
                            TQFSQLStatementSink &statements) const
{
    statements.Clear();
    const QString table = ownerName(owner, scripter, "DropSQL");
    const QString name = QuotedObjectName(scripter, Name);
    QString sql;
    if (Kind == TConstraintKind::ckIndex)
        sql = QStringLiteral("DROP INDEX %1.%2").arg(table, name);
    else if (Kind == TConstraintKind::ckXmlIndex)
        // An XML index is no constraint: ALTER TABLE ... DROP CONSTRAINT would fail on it.
        sql = QStringLiteral("DROP INDEX %1 ON %2").arg(name, table);
    else
        sql = QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, name);
    statements.Add(sql, TSQLStatementKind::skDropSubObject);
}

void TDBConstraint::CreateSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter,
                              TQFSQLStatementSink &statements) const
{
    QString sql;
    if (IsIndex())
        sql = QStringLiteral("CREATE ") + IndexSQL(owner, scripter);
    else
        sql = QStringLiteral("ALTER %1 %2 ADD CONSTRAINT %3")
                  .arg(owner.ObjectTypeKeyword(), ownerName(owner, scripter, "CreateSQL"), ConstraintSQL(scripter));
    statements.Add(sql, TSQLStatementKind::skCreateSubObject);
}

QString TDBConstraint::KeyTypeSQL() const
{
    QString result;
    if (Kind == TConstraintKind::ckUnique || IsUnique)
        result = QStringLiteral("UNIQUE ");
    else if (Kind == TConstraintKind::ckPrimaryKey)
        result = QStringLiteral("PRIMARY KEY ");
    else if (Kind == TConstraintKind::ckXmlIndex && IsPrimaryXml)
        result = QStringLiteral("PRIMARY ");
    if (Kind == TConstraintKind::ckXmlIndex)
        result += QStringLiteral("XML ");
    else if (IsClustered)
        result += QStringLiteral("CLUSTERED ");
    else
        result += QStringLiteral("NONCLUSTERED ");
    if (IsColumnStore)
        result += QStringLiteral("COLUMNSTORE ");
    else if (IsHash)
        result += QStringLiteral("HASH ");
    return result;
}

QString TDBConstraint::quotedColumns(const TSQLScripter &scripter, const TQFSQLKeyColumnList &columns,
                                     bool withOrder) const
{
    QStringList parts;
    for (const auto &column : columns) {
        QString part = QuotedObjectName(scripter, column.ColumnName);
        if (withOrder && column.SortOrder != TSortOrder::NotGiven)
            part += QLatin1Char(' ') + SortOrderToWideString(column.SortOrder);
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}

QString TDBConstraint::ColumnListSQL(const TSQLScripter &scripter) const
{
    // A clustered columnstore index holds every column and names none.
    QString result = IsColumnStore && Columns.IsEmpty()
                         ? QString()
                         : QLatin1Char('(') + quotedColumns(scripter, Columns, true) + QLatin1Char(')');
    // INCLUDE belongs right after the key columns: CREATE INDEX accepts it only before WITH.
    if (!IncludedColumns().IsEmpty())
        result += QStringLiteral(" INCLUDE (") + quotedColumns(scripter, IncludedColumns(), false) + QLatin1Char(')');
    // The filter of a filtered index follows INCLUDE and comes before WITH.
    if (!FilterText().isEmpty())
        result += QStringLiteral(" WHERE ") + FilterText();
    if (PrimaryXmlIndex()) {
        result += QStringLiteral(" USING XML INDEX ") + QuotedObjectName(scripter, PrimaryXmlIndex()->Name);
        const QString kind = XmlIndexFor().trimmed().toUpper();
        if (kind == QLatin1String("VALUE") || kind == QLatin1String("PATH") || kind == QLatin1String("PROPERTY"))
            result += QStringLiteral(" FOR ") + kind;
    }
    const QString options = WithOptionsSQL();
    if (!options.isEmpty())
        result += QStringLiteral(" WITH ") + options;
    if (!FileGroup.isEmpty() && scripter.IncludeFileGroups()) {
        result += QStringLiteral(" ON ") + QuotedObjectName(scripter, FileGroup);
        if (!PartitionColumn().isEmpty())
            result += QLatin1Char('(') + QuotedObjectName(scripter, PartitionColumn()) + QLatin1Char(')');
    }
    return result.trimmed();
}

QString TDBConstraint::WithOptionsSQL() const
{
    static const TQFSQLWithOption kOrder[] = {
        TQFSQLWithOption::woPadIndex,        TQFSQLWithOption::woIgnoreDupKey,
        TQFSQLWithOption::woDropExisting,    TQFSQLWithOption::woStatisticsNoRecompute,
        TQFSQLWithOption::woSortInTempDB,    TQFSQLWithOption::woFillFactor,
        TQFSQLWithOption::woMaxDop,          TQFSQLWithOption::woAllowRowLocks,
        TQFSQLWithOption::woAllowPageLocks,
    };
    struct Present
    {
        QString keyword, value;
    };
    QList<Present> present;
    bool anyValue = false;
    const TQFSQLWithOptionList options = Options();
    for (TQFSQLWithOption option : kOrder) {
        if (!options.Has(option))
            continue;
        const QString value = TrimText(options.ValueOf(option));
        if (!isPlainValue(value) || (value.isEmpty() && needsValue(option)))
            continue;
        present.append({TQFSQLWithOptionList::OptionKeyword(option), value});
        anyValue = anyValue || !value.isEmpty();
    }
    QStringList parts;
    for (const auto &option : present) {
        if (!option.value.isEmpty())
            parts.append(option.keyword + QStringLiteral(" = ") + option.value);
        else if (anyValue)
            // Inside parentheses every option needs a value; a bare one means ON.
            parts.append(option.keyword + QStringLiteral(" = ON"));
        else
            parts.append(option.keyword);
    }
    if (parts.isEmpty())
        return QString();
    const QString joined = parts.join(QLatin1Char(','));
    return anyValue ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

QString TDBConstraint::ConstraintSQL(const TSQLScripter &scripter) const
{
    QString result = QuotedObjectName(scripter, Name);
    switch (Kind) {
    case TConstraintKind::ckPrimaryKey:
    case TConstraintKind::ckUnique:
    case TConstraintKind::ckXmlIndex:
        result += QLatin1Char(' ') + KeyTypeSQL() + QLatin1Char(' ') + ColumnListSQL(scripter);
        break;
    case TConstraintKind::ckForeignKey: {
        if (!ReferencedTable())
            throw EQFInternalError(
                QStringLiteral("ConstraintSQL called for foreign key \"%1\" without a referenced table").arg(Name));
        QStringList referenced;
        for (const QString &column : ReferencedColumns())
            referenced.append(QuotedObjectName(scripter, column));
        result += QStringLiteral(" FOREIGN KEY (") + quotedColumns(scripter, Columns, true)
                  + QStringLiteral(") REFERENCES ") + ReferencedTable()->QualifiedQuoted(scripter) + QStringLiteral(" (")
                  + referenced.join(QLatin1Char(',')) + QLatin1Char(')');
        const QString cascade = CascadeSQL();
        if (!cascade.isEmpty())
            result += QLatin1Char(' ') + cascade;
        if (!ForReplication)
            result += QStringLiteral(" NOT FOR REPLICATION");
        break;
    }
    case TConstraintKind::ckCheck:
        result += QStringLiteral(" CHECK%1 (%2)")
                      .arg(ForReplication ? QString() : QStringLiteral(" NOT FOR REPLICATION"), CheckText());
        break;
    case TConstraintKind::ckDefault:
        result += QStringLiteral(" DEFAULT (%1) FOR %2").arg(DefaultText(), QuotedObjectName(scripter, ColumnName()));
        break;
    default:
        break;
    }
    return result;
}

QString TDBConstraint::IndexSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter) const
{
    return KeyTypeSQL() + QStringLiteral("INDEX ") + QuotedObjectName(scripter, Name) + QStringLiteral(" ON ")
           + ownerName(owner, scripter, "IndexSQL") + QLatin1Char(' ') + ColumnListSQL(scripter);
}

QString TDBConstraint::CascadeSQL() const
{
    QStringList parts;
    if (OnDelete() != TReferentialAction::raNone && !actionSQL(OnDelete()).isEmpty())
        parts.append(QStringLiteral("ON DELETE ") + actionSQL(OnDelete()));
    if (OnUpdate() != TReferentialAction::raNone && !actionSQL(OnUpdate()).isEmpty())
        parts.append(QStringLiteral("ON UPDATE ") + actionSQL(OnUpdate()));
    return parts.join(QLatin1Char(' '));
}

} // namespace kestrum
