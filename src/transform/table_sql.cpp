#include "transform/table_sql.h"

#include "model/expression_text.h"
#include "model/sql_field.h"
#include "model/sql_index.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"
#include "model/string_literals.h"
#include "model/type_text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace kestrum {

namespace {

using FT = TSQLFieldType;

const QString kLineBreak = QStringLiteral("\r\n");

// One term: a literal, a name or a function call, possibly signed; nothing at the outer level
// that binds two terms (an operator, a blank between words).
bool isSingleTerm(const QString &text)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\'')
                inString = false;
            continue;
        }
        if (c == u'\'') {
            inString = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && i > 0 && (c.isSpace() || QStringView(u"+-*/%&|^<>=").contains(c))) {
            return false;
        }
    }
    return true;
}

bool isDateValue(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
}

QString isoText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
}

bool isCharacter(FT code)
{
    return code == FT::ftVarChar || code == FT::ftChar || code == FT::ftNVarChar || code == FT::ftNChar;
}
bool isUnicodeText(FT code)
{
    return code == FT::ftNVarChar || code == FT::ftNChar || code == FT::ftNText;
}
bool isLargeText(FT code)
{
    return code == FT::ftText || code == FT::ftNText;
}
bool isEightBitText(FT code)
{
    return code == FT::ftVarChar || code == FT::ftChar || code == FT::ftText;
}
bool isBinaryWithLength(FT code)
{
    return code == FT::ftBinary || code == FT::ftVarBinary;
}

// The integer types by width: bit 0, tinyint 1, smallint 2, int 3, bigint 4; -1 otherwise.
int integerRank(FT code)
{
    switch (code) {
    case FT::ftBit:
        return 0;
    case FT::ftTinyInt:
        return 1;
    case FT::ftSmallInt:
        return 2;
    case FT::ftInteger:
        return 3;
    case FT::ftBigInt:
        return 4;
    default:
        return -1;
    }
}

bool isFractional(FT code)
{
    return code == FT::ftSmallMoney || code == FT::ftMoney || code == FT::ftReal || code == FT::ftFloat
           || code == FT::ftNumeric || code == FT::ftDecimal;
}

bool isExactDecimal(FT code)
{
    return code == FT::ftNumeric || code == FT::ftDecimal;
}

// A length in characters or bytes, MAX as the largest.
qint64 lengthOf(const TQFSQLType &type)
{
    return type.IsMax ? std::numeric_limits<qint64>::max() : qint64(type.Length);
}

} // namespace

TNullability EffectiveNullability(const TQFSQLField &column)
{
    if (column.Nullability == TNullability::NotStated && (column.IsKey || column.IsIdentity))
        return TNullability::NotNull;
    return column.Nullability;
}

QString DefaultValueSQL(const QVariant &value)
{
    if (isDateValue(value))
        return QLatin1Char('\'') + isoText(value) + QLatin1Char('\'');
    return value.toString();
}

QString DefaultValueWithoutParentheses(const QString &value)
{
    QString result = WithoutEnclosingParentheses(value);
    if (result != value && !isSingleTerm(result))
        result = QLatin1Char('(') + result + QLatin1Char(')');
    return result;
}

QString WorkingDefaultSQL(const QVariant &value)
{
    if (isDateValue(value))
        return QLatin1Char('\'') + isoText(value) + QLatin1Char('\'');
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return value.toString();
    }
}

QString ColumnTypeSQL(const TQFSQLType &column, const TSQLScripter &scripter)
{
    const TTypeTextParts parts = TypeTextParts(column);
    QString text = column.IsUserDefined() ? QuotedOwnerAndName(scripter, parts.Owner, parts.Name) : parts.Name;
    if (!parts.Suffix.isEmpty())
        text += QLatin1Char(' ') + parts.Suffix;
    return text;
}

QString GetColumnDefinition(const TQFSQLField &column, const TSQLScripter &scripter, bool withUnnamedDefault)
{
    QString text = QuotedObjectName(scripter, column.Name);
    if (column.IsComputed) {
        text += QStringLiteral(" AS ") + column.ComputedDefinition().Text;
        if (column.IsPersisted == 1)
            text += QStringLiteral(" PERSISTED");
        else if (column.IsPersisted == 2)
            text += QStringLiteral(" NOT PERSISTED");
        return text;
    }
    text += QLatin1Char(' ') + ColumnTypeSQL(column, scripter);
    if (column.TypeCode == FT::ftXml && !column.XmlSchemaCollection().isEmpty())
        text += (column.IsXmlDocument ? QStringLiteral("(DOCUMENT ") : QStringLiteral("(CONTENT "))
                + column.XmlSchemaCollection() + QLatin1Char(')');
    if (column.IsFileStream)
        text += QStringLiteral(" FILESTREAM");
    if (!column.Collation().isEmpty())
        text += QStringLiteral(" COLLATE ") + column.Collation();
    if (column.IsRowGuidCol)
        text += QStringLiteral(" ROWGUIDCOL");
    if (column.IsIdentity) {
        text += QStringLiteral(" IDENTITY");
        if (!column.IdentitySeed().isEmpty() && !column.IdentityIncrement().isEmpty())
            text += QStringLiteral("(%1,%2)").arg(column.IdentitySeed(), column.IdentityIncrement());
    }
    if (column.NotForReplication)
        text += QStringLiteral(" NOT FOR REPLICATION");
    const QString nullability = NullabilityText(EffectiveNullability(column));
    if (!nullability.isEmpty())
        text += QLatin1Char(' ') + nullability;
    if (withUnnamedDefault && column.DefaultName().isEmpty() && column.HasDefaultValue()) {
        const QVariant &value = column.DefaultValue();
        text += QStringLiteral(" DEFAULT ")
                + (isDateValue(value) ? DefaultValueSQL(value) : DefaultValueWithoutParentheses(value.toString()));
    }
    return text;
}

TCreateTableLines GetCreateTableLines(const TQFSQLTable &table, const TSQLScripter &scripter)
{
    TCreateTableLines lines;
    lines.Definition.append(QStringLiteral("CREATE TABLE %s"));
    QString running = QStringLiteral(" (");
    bool first = true;
    for (const auto &column : table.Fields()) {
        if (!first) {
            lines.Definition.append(running + QLatin1Char(','));
            running = QStringLiteral("  ");
        }
        first = false;
        running += GetColumnDefinition(*column, scripter, true);
        if (column->IsIdentity)
            lines.HasIdentity = true;
    }
    for (const auto &constraint : table.Constraints()) {
        if (constraint->Kind != TConstraintKind::ckCheck || !constraint->IsUnnamed)
            continue;
        lines.Definition.append(running + QLatin1Char(','));
        running = (constraint->ForReplication ? QStringLiteral("  CHECK (") : QStringLiteral("  CHECK NOT FOR REPLICATION ("))
                  + constraint->CheckText() + QLatin1Char(')');
    }
    lines.Definition.append(running + QLatin1Char(')'));
    if (scripter.IncludeFileGroups()) {
        QString fileGroups;
        if (!table.FileGroup.isEmpty())
            fileGroups += QStringLiteral(" ON ") + QuotedObjectName(scripter, table.FileGroup);
        // A partition scheme takes the column that partitions the rows.
        if (!table.FileGroup.isEmpty() && !table.PartitionColumn().isEmpty())
            fileGroups += QLatin1Char('(') + QuotedObjectName(scripter, table.PartitionColumn()) + QLatin1Char(')');
        if (!table.TextImageFileGroup().isEmpty())
            fileGroups += QStringLiteral(" TEXTIMAGE_ON ") + QuotedObjectName(scripter, table.TextImageFileGroup());
        lines.Definition.append(fileGroups);
    }

    QString defaults;
    for (const auto &column : table.Fields()) {
        if (column->DefaultName().isEmpty() || !column->HasDefaultValue())
            continue;
        if (lines.DefaultConstraints.isEmpty()) {
            lines.DefaultConstraints.append(QStringLiteral("ALTER TABLE %s ADD"));
        } else {
            lines.DefaultConstraints.append(defaults + QLatin1Char(','));
        }
        defaults = QStringLiteral("  CONSTRAINT ") + QuotedObjectName(scripter, column->DefaultName())
                   + QStringLiteral(" DEFAULT ") + DefaultValueSQL(column->DefaultValue()) + QStringLiteral(" FOR ")
                   + QuotedObjectName(scripter, column->Name);
    }
    if (!lines.DefaultConstraints.isEmpty())
        lines.DefaultConstraints.append(defaults);
    return lines;
}

QString FormatTableLines(const QStringList &lines, const QString &name)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += kLineBreak;
        if (i == 0) {
            const qsizetype at = lines[0].indexOf(QLatin1String("%s"));
            text += at < 0 ? lines[0] : QString(lines[0]).replace(at, 2, name);
        } else {
            text += lines[i];
        }
    }
    return text;
}

TCopyDataSQL GetCopyDataSQL(const TQFSQLTable &source, const TQFSQLTable &target, const TSQLScripter &scripter,
                            const QString &tableName, const QString &tempName)
{
    TCopyDataSQL copy;
    QStringList columns;
    QStringList values;
    for (const auto &column : source.Fields()) {
        if (column->IsComputed || column->TypeCode == FT::ftTimestamp)
            continue;
        const TQFSQLField *old = target.FieldByName(column->Name);
        // A new IDENTITY column is numbered by the server as the rows arrive.
        if (!old && column->IsIdentity)
            continue;
        const QString name = QuotedObjectName(scripter, column->Name);
        QString value;
        if (old) {
            copy.CopiedColumns.append(column->Name);
            const bool sameType = old->TypeCode == column->TypeCode
                                  && (!column->IsUserDefined() || old->DeclaredTypeName() == column->DeclaredTypeName());
            if (sameType || old->IsComputed) {
                value = QuotedObjectName(scripter, old->Name);
            } else {
                value = scripter.Convert(QuotedObjectName(scripter, old->Name), ColumnTypeSQL(*column, scripter));
                if (!IsConversionSafe(*old, *column))
                    copy.ConversionWarning = true;
            }
            if (!old->IsComputed && !IsConversionLossless(*old, *column))
                copy.ConversionWarning = true;
        } else if (EffectiveNullability(*column) == TNullability::NotNull) {
            if (column->HasDefaultValue())
                value = DefaultValueSQL(column->DefaultValue());
            else if (column->HasWorkingDefault())
                value = WorkingDefaultSQL(column->WorkingDefault());
            else
                throw EQFCopyOperation(
                    QStringLiteral("Unable to copy to temporary table because Non-Null field has no default value"));
        } else {
            value = QStringLiteral("NULL");
        }
        columns.append(name);
        values.append(value);
    }
    copy.Statement = QStringLiteral("INSERT INTO ") + tempName + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                     + QStringLiteral(") SELECT ") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                     + tableName + QStringLiteral(" TABLOCKX");
    return copy;
}

bool CopyNeedsConversionWarning(const TQFSQLTable &source, const TQFSQLTable &target)
{
    for (const auto &column : source.Fields()) {
        if (column->IsComputed || column->TypeCode == FT::ftTimestamp)
            continue;
        const TQFSQLField *old = target.FieldByName(column->Name);
        if (!old || old->IsComputed)
            continue;
        const bool sameType = old->TypeCode == column->TypeCode
                              && (!column->IsUserDefined() || old->DeclaredTypeName() == column->DeclaredTypeName());
        if ((!sameType && !IsConversionSafe(*old, *column)) || !IsConversionLossless(*old, *column))
            return true;
    }
    return false;
}

int ConversionFamily(TSQLFieldType code)
{
    switch (code) {
    case FT::ftUnknown:
        return 6;
    case FT::ftVarChar:
    case FT::ftChar:
    case FT::ftNVarChar:
    case FT::ftNChar:
        return 0;
    case FT::ftText:
    case FT::ftNText:
        return 2;
    case FT::ftSmallMoney:
    case FT::ftMoney:
    case FT::ftReal:
    case FT::ftFloat:
    case FT::ftNumeric:
    case FT::ftBit:
    case FT::ftTinyInt:
    case FT::ftSmallInt:
    case FT::ftInteger:
    case FT::ftBigInt:
    case FT::ftTimestamp:
        return 1;
    case FT::ftDateTime2:
    case FT::ftDateTime:
    case FT::ftSmallDateTime:
        return 4;
    case FT::ftBinary:
    case FT::ftVarBinary:
    case FT::ftImage:
        return 3;
    default:
        return 5;
    }
}

bool IsConversionSafe(const TQFSQLType &from, const TQFSQLType &to)
{
    if (from.TypeCode == to.TypeCode && !from.IsUserDefined())
        return true;
    const int a = ConversionFamily(from.TypeCode);
    const int b = ConversionFamily(to.TypeCode);
    if (a == 5 || b == 5)
        return (from.TypeCode == FT::ftUniqueIdentifier && b == 0) || (a == 0 && to.TypeCode == FT::ftUniqueIdentifier);
    if (a == 6 && b == 6)
        return from.DeclaredTypeName().compare(to.DeclaredTypeName(), Qt::CaseInsensitive) == 0;
    if (a != b) {
        const auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
        return pair(0, 1) || a == 4 || b == 4 || pair(0, 2);
    }
    return true;
}

bool IsConversionLossless(const TQFSQLType &from, const TQFSQLType &to)
{
    const FT a = from.TypeCode;
    const FT b = to.TypeCode;
    // Characters above the code page become question marks.
    if (isUnicodeText(a) && isEightBitText(b))
        return false;
    // Shorter character or binary lengths cut the values.
    if ((isCharacter(a) && isCharacter(b)) || (isBinaryWithLength(a) && isBinaryWithLength(b)))
        if (lengthOf(to) < lengthOf(from))
            return false;
    // Large text into a limited length.
    if (isLargeText(a) && isCharacter(b) && !to.IsMax)
        return false;
    if (a == FT::ftImage && isBinaryWithLength(b) && !to.IsMax)
        return false;
    // Fractions and ranges of numbers.
    if (isFractional(a) && integerRank(b) >= 0)
        return false;
    if (integerRank(a) >= 0 && integerRank(b) >= 0 && integerRank(b) < integerRank(a))
        return false;
    if (a == FT::ftFloat && b == FT::ftReal)
        return false;
    if ((a == FT::ftMoney && b == FT::ftSmallMoney) || ((a == FT::ftFloat || a == FT::ftReal) && isExactDecimal(b)))
        return false;
    if (isExactDecimal(a) && isExactDecimal(b)
        && (to.Scale < from.Scale || to.Precision - to.Scale < from.Precision - from.Scale))
        return false;
    if (isExactDecimal(a) && (b == FT::ftSmallMoney || b == FT::ftMoney) && from.Scale > 4)
        return false;
    // Precision of dates and times.
    if ((a == FT::ftDateTime || a == FT::ftDateTime2) && b == FT::ftSmallDateTime)
        return false;
    if (a == FT::ftDateTime2 && b == FT::ftDateTime)
        return false;
    return true;
}

QString WrapStringLiteral(const QString &literal, const QString &prefix, const QString &suffix, bool useLimit,
                          int limit)
{
    if (!useLimit)
        return prefix + literal + suffix;
    limit = std::max(limit, 80);
    const QString opening = literal.startsWith(QLatin1Char('N')) ? QStringLiteral("N'") : QStringLiteral("'");
    QString rest = literal;
    if (rest.endsWith(QLatin1Char('\'')))
        rest.chop(1);
    QString result;
    QString line = prefix;
    // Where the literal's text begins in rest: after the opening, and on later lines after
    // the "+" and the opening.
    qsizetype contentStart = opening.size();
    while (line.size() + rest.size() > limit - 1) {
        qsizetype take = std::clamp<qsizetype>(limit - 1 - line.size(), 0, rest.size());
        // A piece must not end inside a doubled quote, or the piece's closing quote would pair
        // with it: the quotes just before the cut must be an even run.
        qsizetype run = 0;
        for (qsizetype i = take - 1; i >= contentStart && rest[i] == u'\''; --i)
            ++run;
        if (run % 2 == 1)
            --take;
        if (take <= contentStart) {
            // No room on this line: take one character (a doubled quote whole) and let the
            // line run long rather than cut wrongly.
            take = contentStart + (rest.size() > contentStart && rest[contentStart] == u'\'' ? 2 : 1);
            take = std::min(take, rest.size());
        }
        result += line + rest.left(take) + QLatin1Char('\'') + kLineBreak;
        rest = QLatin1Char('+') + opening + rest.mid(take);
        contentStart = 1 + opening.size();
        line = QStringLiteral("  ");
    }
    line += rest + QLatin1Char('\'');
    if (line.size() == limit && !suffix.isEmpty())
        result += line + kLineBreak + QStringLiteral("  ") + suffix;
    else
        result += line + suffix;
    return result;
}

QString GetFullTextIndexCreateSQL(const TQFSQLFullTextIndex &index, const TQFSQLTable &table,
                                  const TSQLScripter &scripter)
{
    QString columns;
    if (!index.Columns.IsEmpty()) {
        QStringList parts;
        for (const auto &column : index.Columns) {
            QString part = QuotedObjectName(scripter, column->ColumnName);
            if (const auto *fullText = dynamic_cast<const TQFSQLFullTextIndexColumn *>(column.get())) {
                if (!fullText->TypeColumn.isEmpty())
                    part += QStringLiteral(" TYPE COLUMN ") + QuotedObjectName(scripter, fullText->TypeColumn);
                if (!fullText->Language.isEmpty())
                    part += QStringLiteral(" LANGUAGE ") + fullText->Language;
            }
            parts.append(part);
        }
        columns = QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    const QString keyIndex = index.KeyIndex ? QuotedObjectName(scripter, index.KeyIndex->Name) : QString();
    QString location;
    const QString catalog = index.Catalog.isEmpty() ? QString() : QuotedObjectName(scripter, index.Catalog);
    const QString fileGroup = index.FileGroup.isEmpty() ? QString() : QuotedObjectName(scripter, index.FileGroup);
    if (!catalog.isEmpty() && !fileGroup.isEmpty())
        location = QStringLiteral(" ON (") + catalog + QStringLiteral(", FILEGROUP ") + fileGroup + QLatin1Char(')');
    else if (!catalog.isEmpty())
        location = QStringLiteral(" ON ") + catalog;
    else if (!fileGroup.isEmpty())
        location = QStringLiteral(" ON (FILEGROUP ") + fileGroup + QLatin1Char(')');
    QString options;
    if (!index.ChangeTracking.isEmpty())
        options = QStringLiteral(" WITH (CHANGE_TRACKING = ") + index.ChangeTracking
                  + (index.NoPopulation ? QStringLiteral(", NO POPULATION") : QString()) + QLatin1Char(')');
    else if (!index.StopList.isEmpty())
        options = QStringLiteral(" WITH (STOPLIST = ") + index.StopList + QLatin1Char(')');
    return QStringLiteral("CREATE FULLTEXT INDEX ON ") + table.ObjectName->QualifiedQuoted(scripter) + columns
           + QStringLiteral(" KEY INDEX ") + keyIndex + location + options;
}

QString GetFullTextIndexDropSQL(const TQFSQLTable &table, const TSQLScripter &scripter)
{
    return QStringLiteral("DROP FULLTEXT INDEX ON ") + table.ObjectName->QualifiedQuoted(scripter);
}

} // namespace kestrum
