#include "transform/working_defaults.h"

#include "compare/result_tree.h"
#include "model/script_operation.h"
#include "model/sql_field.h"
#include "model/sql_table.h"
#include "model/type_text.h"

#include <QDateTime>
#include <QLocale>

namespace kestrum {

namespace {

using FT = TSQLFieldType;

const TQFSQLTable *tableOf(const TScriptOperation *operation)
{
    return operation ? dynamic_cast<const TQFSQLTable *>(operation->Object) : nullptr;
}

// '...' or N'...' with every quote of the text doubled, so that a typed O'Brien stays one
// literal.
QString stringLiteral(const QString &text, bool unicode)
{
    QString body = text;
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return (unicode ? QLatin1String("N'") : QLatin1String("'")) + body + QLatin1Char('\'');
}

bool toDouble(const QString &text, double &value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    return ok;
}

// ISO 8601 first (what the change script writes back), then the locale's own formats.
QDateTime toDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const char *const isoFormats[] = {
        "yyyy-MM-dd",          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm",
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyyMMdd",
    };
    for (const char *format : isoFormats) {
        QDateTime value = QDateTime::fromString(trimmed, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime value = locale.toDateTime(trimmed, type);
        if (value.isValid())
            return value;
        const QDate date = locale.toDate(trimmed, type);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    return QDateTime();
}

} // namespace

QString WorkingDefaultsAbortText()
{
    return QStringLiteral("User aborted operation - didn't supply working defaults");
}

std::vector<TQFSQLField *> GetColumnsNeedingDefaults(const TQFSQLTable &source, const TQFSQLTable &target)
{
    std::vector<TQFSQLField *> list;
    for (const auto &field : source.Fields()) {
        if (field->IsComputed)
            continue;
        const bool noDefault = !field->HasDefaultValue() && !field->HasWorkingDefault();
        const TQFSQLField *existing = target.FieldByName(field->Name);
        bool needsValue;
        if (!existing)
            // A new identity column is numbered by the server: a value would give every row
            // the same number.
            needsValue = !field->IsIdentity && field->IsNotNull() && noDefault;
        else
            needsValue = !field->IsIdentity && field->IsNotNull() && !existing->IsNotNull() && noDefault;
        if (needsValue)
            list.push_back(field.get());
    }
    return list;
}

std::vector<TQFSQLField *> GetColumnsWithDefaults(const TQFSQLTable &source, const TQFSQLTable *target)
{
    std::vector<TQFSQLField *> list;
    for (const auto &field : source.Fields()) {
        if (field->HasWorkingDefault())
            list.push_back(field.get());
        if (TQFSQLField *other = target ? target->FieldByName(field->Name) : nullptr; other && other->HasWorkingDefault())
            list.push_back(other);
    }
    return list;
}

int ClearColumnWorkingDefaults(const TQFSQLTable &source, const TQFSQLTable *target)
{
    const std::vector<TQFSQLField *> columns = GetColumnsWithDefaults(source, target);
    for (TQFSQLField *column : columns)
        column->SetWorkingDefault(QVariant());
    return int(columns.size());
}

int ClearWorkingDefaultsForNode(const TCompareTreeNode &node)
{
    const auto clearObject = [](const TCompareTreeNode &objectNode) {
        if (!objectNode.Record())
            return 0;
        const TQFSQLTable *source = tableOf(objectNode.SourceOperation());
        const TQFSQLTable *target = tableOf(objectNode.TargetOperation());
        return source ? ClearColumnWorkingDefaults(*source, target) : 0;
    };
    const TCompareNodeRecord *data = node.Record();
    if (!data)
        return 0;
    const auto clearTablesGroup = [&](const TCompareTreeNode &group) {
        int cleared = 0;
        for (int i = 0; i < group.ChildCount(); ++i)
            cleared += clearObject(*group.Child(i));
        return cleared;
    };
    switch (data->NodeKind) {
    case TCompareNodeKind::Object:
        return clearObject(node);
    case TCompareNodeKind::Group:
        return data->NodeType == TCompareNodeType::Tables ? clearTablesGroup(node) : 0;
    case TCompareNodeKind::Root: {
        int cleared = 0;
        for (int i = 0; i < node.ChildCount(); ++i) {
            const TCompareTreeNode &child = *node.Child(i);
            if (child.Record() && child.Record()->NodeType == TCompareNodeType::Tables)
                cleared += clearTablesGroup(child);
        }
        return cleared;
    }
    default:
        return 0;
    }
}

void TWorkingDefaultsGrid::AddColumn(const TQFSQLTable &table, TQFSQLField &column)
{
    TWorkingDefaultRow row;
    row.TableName = table.BareName();
    row.FieldName = column.Name;
    row.TypeText = FieldTypeSQL(column, nullptr);
    row.Field = &column;
    const QVariant &present = column.WorkingDefault();
    if (TQFSQLField::IsValue(present)) {
        if (present.typeId() == QMetaType::QDateTime)
            row.Text = present.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            row.Text = present.toString();
    }
    m_rows.push_back(std::move(row));
}

QString TWorkingDefaultsGrid::AutoDefaultText(const QString &typeText, bool &unhandled)
{
    const QString upper = typeText.toUpper();
    unhandled = false;
    if (upper.startsWith(QLatin1String("VARCHAR")) || upper.startsWith(QLatin1String("CHAR")))
        return QString();
    if (upper.startsWith(QLatin1String("NUMERIC")) || upper.startsWith(QLatin1String("INTEGER")))
        return QStringLiteral("1");
    if (upper.startsWith(QLatin1String("DATE")))
        // The first day of 2001, written so that no locale can read it another way.
        return QStringLiteral("2001-01-01");
    unhandled = true;
    return QStringLiteral("1");
}

QStringList TWorkingDefaultsGrid::FillAutoDefaults(QStringList &errors)
{
    QStringList messages;
    for (TWorkingDefaultRow &row : m_rows) {
        bool unhandled = false;
        row.Text = AutoDefaultText(row.TypeText, unhandled);
        if (unhandled)
            messages.append(QStringLiteral("Type not handled by autodefaults option: ") + row.TypeText);
    }
    errors = ApplyValues();
    messages.append(errors);
    return messages;
}

QVariant TWorkingDefaultsGrid::ConvertText(const TQFSQLField &column, const QString &text, QString &error)
{
    error.clear();
    switch (column.TypeCode) {
    case FT::ftUnknown:
        return text;
    case FT::ftVarChar:
    case FT::ftChar:
    case FT::ftText:
        return stringLiteral(text, false);
    case FT::ftNVarChar:
    case FT::ftNChar:
    case FT::ftNText:
        return stringLiteral(text, true);
    case FT::ftSmallMoney:
    case FT::ftMoney:
    case FT::ftReal:
    case FT::ftFloat:
    case FT::ftNumeric:
    case FT::ftDecimal: {
        double value = 0;
        if (toDouble(text, value))
            return value;
        error = QStringLiteral("'%1' is not a valid floating point value").arg(text);
        return QVariant();
    }
    case FT::ftBit:
    case FT::ftTinyInt:
    case FT::ftSmallInt:
    case FT::ftInteger: {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok)
            return value;
        error = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return QVariant();
    }
    case FT::ftBigInt: {
        bool ok = false;
        const qlonglong value = text.trimmed().toLongLong(&ok);
        if (ok)
            return value;
        error = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return QVariant();
    }
    case FT::ftDateTime2:
    case FT::ftDateTime:
    case FT::ftSmallDateTime: {
        const QDateTime value = toDateTime(text);
        if (value.isValid())
            return value;
        error = QStringLiteral("'%1' is not a valid date and time").arg(text);
        return QVariant();
    }
    default:
        break;
    }
    return stringLiteral(text, false);
}

QStringList TWorkingDefaultsGrid::ApplyValues()
{
    QStringList errors;
    for (TWorkingDefaultRow &row : m_rows) {
        if (!row.Field)
            continue;
        QString error;
        const QVariant value = ConvertText(*row.Field, row.Text, error);
        if (!error.isEmpty()) {
            errors.append(QStringLiteral("%1.%2: %3").arg(row.TableName, row.FieldName, error));
            continue;
        }
        row.Field->SetWorkingDefault(value);
    }
    return errors;
}

QString TWorkingDefaultsGrid::InvalidDefaultsMessage(const QStringList &errors)
{
    QString text = QStringLiteral("Some defaults were invalid:\r\n\r\n");
    for (const QString &error : errors)
        text += error + QStringLiteral("\r\n");
    return text;
}

bool TUnattendedWorkingDefaults::SupplyWorkingDefaults(TWorkingDefaultsGrid &grid)
{
    if (!m_acceptProposed) {
        QString text = WorkingDefaultsAbortText();
        text += QStringLiteral("\r\nValues are needed for:");
        for (int i = 0; i < grid.RowCount(); ++i)
            text += QStringLiteral("\r\n  %1.%2 (%3)").arg(grid.Row(i).TableName, grid.Row(i).FieldName,
                                                          grid.Row(i).TypeText);
        throw EQFWorkingDefaultsAborted(text);
    }
    QStringList errors;
    const QStringList messages = grid.FillAutoDefaults(errors);
    if (m_messages)
        for (const QString &message : messages.mid(0, messages.size() - errors.size()))
            m_messages(message);
    if (!errors.isEmpty())
        throw EQFKestrumGeneral(TWorkingDefaultsGrid::InvalidDefaultsMessage(errors));
    return true;
}

void AskWorkingDefaults(const std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> &tables,
                        TWorkingDefaultsProvider *provider)
{
    AskWorkingDefaults(tables, [provider](TWorkingDefaultsGrid &grid) {
        return provider && provider->SupplyWorkingDefaults(grid);
    });
}

void AskWorkingDefaults(const std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> &tables,
                        const std::function<bool(TWorkingDefaultsGrid &grid)> &request)
{
    TWorkingDefaultsGrid grid;
    for (const auto &[source, target] : tables) {
        if (!source || !target)
            continue;
        for (TQFSQLField *column : GetColumnsNeedingDefaults(*source, *target))
            grid.AddColumn(*source, *column);
    }
    if (grid.RowCount() == 0)
        return;
    if (!request || !request(grid))
        throw EQFWorkingDefaultsAborted(WorkingDefaultsAbortText());
}

} // namespace kestrum
