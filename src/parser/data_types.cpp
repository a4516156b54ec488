// Data types of columns, parameters and table types, in every spelling T-SQL allows.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/sql_type.h"

#include <algorithm>
#include <limits>

namespace kestrum {

using namespace tablereader;

namespace {

// The type with a fractional-seconds precision; SQL Server takes 7 when none is written.
bool hasFractionalSeconds(const TQFSQLType &type, const QString &keyword)
{
    return type.TypeCode == TSQLFieldType::ftTime || type.TypeCode == TSQLFieldType::ftDateTime2 ||
           (type.TypeCode == TSQLFieldType::ftUnknown && type.TypeOwner().isEmpty() &&
            IsKeyword(keyword, u"DATETIMEOFFSET"));
}

constexpr int kDefaultFractionalSeconds = 7;

// A precision or scale as written (an integer); a number the server would refuse anyway is
// kept at the nearest the model holds rather than wrapped.
qint16 typeNumber(QStringView integer)
{
    constexpr qlonglong lowest = std::numeric_limits<qint16>::min();
    constexpr qlonglong highest = std::numeric_limits<qint16>::max();
    bool ok = false;
    const qlonglong value = integer.toLongLong(&ok);
    if (!ok)
        return integer.startsWith(u'-') ? qint16(lowest) : qint16(highest);
    return qint16(std::clamp(value, lowest, highest));
}

// The type's name as written: owner.type, or database.owner.type (the owner is the part
// before the name). quote tells how the name itself was written.
void readTypeName(TDBSQLParser &parser, TDBSQLParser::TQuoteKind &quote, QString &name, QString &owner)
{
    parser.ReadIdentifier(quote, name);
    while (parser.PeekTokenView() == u".") {
        parser.GetTokenView();
        owner = name;
        parser.ReadIdentifier(quote, name);
    }
}

// Multi-word spellings fold to the system type they stand for («DOUBLE PRECISION» is FLOAT):
// the keyword of the type comes back, and written takes the words as written.
QString foldSpelling(TDBSQLParser &parser, const QString &name, QString &written)
{
    const auto follow = [&](const char *word) {
        if (!IsKeyword(parser.PeekTokenView(), QLatin1StringView(word)))
            return false;
        written += QLatin1Char(' ');
        written += parser.GetTokenView();
        return true;
    };
    if (IsKeyword(name, u"DOUBLE") && follow("PRECISION"))
        return QStringLiteral("FLOAT");
    if (IsKeyword(name, u"NATIONAL")) {
        if (follow("CHAR") || follow("CHARACTER"))
            return follow("VARYING") ? QStringLiteral("NVARCHAR") : QStringLiteral("NCHAR");
        if (follow("TEXT"))
            return QStringLiteral("NTEXT");
    } else if (IsKeyword(name, u"CHAR") || IsKeyword(name, u"CHARACTER")) {
        return follow("VARYING") ? QStringLiteral("VARCHAR") : QStringLiteral("CHAR");
    } else if (IsKeyword(name, u"NCHAR") && follow("VARYING")) {
        return QStringLiteral("NVARCHAR");
    } else if (IsKeyword(name, u"BINARY") && follow("VARYING")) {
        return QStringLiteral("VARBINARY");
    } else if (IsKeyword(name, u"DEC")) {
        return QStringLiteral("DECIMAL");
    } else if (IsKeyword(name, u"CURSOR") && follow("VARYING")) {
        return QStringLiteral("CURSOR VARYING");
    }
    return name;
}

// (n), (MAX) or (-1) after a type with a length, and (bits) after FLOAT; without one the
// server's defaults apply.
void readLength(TDBSQLParser &parser, TQFSQLType &type, const QString &written)
{
    const bool lengthType = HasLengthSize(type.TypeCode);
    if (!parser.SkipKeyword(u"(")) {
        if (lengthType) {
            type.Length = 1;
        } else {
            type.Length = 8;
            type.Precision = 53;
        }
        return;
    }
    // A view into the tokenizer, so everything taken from it is taken before the next read.
    const QStringView size = parser.PeekTokenView();
    const bool minus = size == u"-";
    if (minus || IsKeyword(size, u"MAX")) {
        parser.GetTokenView();
        if (minus && parser.PeekTokenView() == u"1")
            parser.GetTokenView();
        type.Length = -1;
        type.IsMax = true;
    } else if (IsInteger(size)) {
        type.Length = size.toInt();
        parser.GetTokenView();
    } else {
        const QString text = parser.GetTokenView().toString();
        parser.LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES SIZE, BUT \"%2\" NOT INTEGER!").arg(written, text));
    }
    if (type.TypeCode == TSQLFieldType::ftFloat) {
        // FLOAT(1..24) is the 4-byte REAL precision and FLOAT(25..53) the 8-byte one, so
        // FLOAT(53) and FLOAT are the same type.
        const int bits = type.Length;
        type.Precision = bits > 0 && bits <= 24 ? 24 : 53;
        type.Length = bits > 0 && bits <= 24 ? 4 : 8;
        type.IsMax = false;
    }
    if (!parser.SkipKeyword(u")"))
        parser.LogParseError(QStringLiteral("VARIABLE SIZE FIELD REQUIRES CLOSING \")\", \"%1\" FOUND INSTEAD").arg(parser.PeekTokenView().toString()));
}

// (p) or (p, s) after DECIMAL or NUMERIC; precision 18 without them.
void readPrecisionAndScale(TDBSQLParser &parser, TQFSQLType &type, const QString &written)
{
    if (!parser.SkipKeyword(u"(")) {
        type.Precision = 18;
        return;
    }
    const QStringView precision = parser.GetTokenView();
    if (!IsInteger(precision)) {
        parser.LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (\"%2\" NOT INTEGER!").arg(written, precision));
    } else {
        type.Precision = typeNumber(precision);
        if (parser.SkipKeyword(u",")) {
            const QStringView scale = parser.GetTokenView();
            if (IsInteger(scale))
                type.Scale = typeNumber(scale);
            else
                parser.LogParseError(
                    QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (<n>,\"%2\" NOT INTEGER!").arg(written, scale));
        } else if (parser.PeekTokenView() != u")") {
            parser.LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (<n>\",\" NOT FOUND!").arg(written));
        }
    }
    if (!parser.SkipKeyword(u")"))
        parser.LogParseError(QStringLiteral("PRECISION AND SCALE SHOULD BE FOLLOWED BY \")\""));
}

// XML ([DOCUMENT | CONTENT] collection): the schema collection that types the value.
void readXmlCollection(TDBSQLParser &parser, TQFSQLType &type)
{
    type.IsXmlDocument = false;
    type.SetXmlSchemaCollection(QString());
    if (!parser.SkipKeyword(u"("))
        return;
    if (parser.SkipKeyword(u"DOCUMENT"))
        type.IsXmlDocument = true;
    else
        parser.SkipKeyword(u"CONTENT");
    QStringList parts;
    for (;;) {
        TDBSQLParser::TQuoteKind partQuote = TDBSQLParser::TQuoteKind::None;
        QString part;
        parser.ReadIdentifier(partQuote, part);
        if (partQuote == TDBSQLParser::TQuoteKind::Brackets)
            part = QLatin1Char('[') + QString(part).replace(QStringLiteral("]"), QStringLiteral("]]")) + QLatin1Char(']');
        parts << part;
        if (!parser.SkipKeyword(u"."))
            break;
    }
    type.SetXmlSchemaCollection(parts.join(QLatin1Char('.')));
    if (!parser.SkipKeyword(u")"))
        parser.LogParseError(QStringLiteral("PRECISION AND SCALE SHOULD BE FOLLOWED BY \")\""));
}

// A size on any other type (datetime2(3), time(0), datetimeoffset(7), a CLR type): the first
// number is kept as the length, a second as the scale.
void readOtherSize(TDBSQLParser &parser, TQFSQLType &type, const QString &keyword)
{
    if (hasFractionalSeconds(type, keyword))
        type.Length = kDefaultFractionalSeconds;
    if (parser.PeekTokenView() != u"(")
        return;
    const QString group = SkipParenthesisedGroup(parser);
    const QStringList numbers = group.mid(1, group.size() - 2).split(QLatin1Char(','));
    if (!numbers.isEmpty() && IsInteger(numbers.at(0).trimmed()))
        type.Length = numbers.at(0).trimmed().toInt();
    if (numbers.size() > 1 && IsInteger(numbers.at(1).trimmed()))
        type.Scale = typeNumber(numbers.at(1).trimmed());
}

} // namespace

void TDBSQLParser::ParseDataType(bool computed, TQFSQLType &type)
{
    if (computed) {
        type.TypeCode = TSQLFieldType::ftUnknown;
        type.SetDeclaredTypeName(QStringLiteral("<Computed>"));
        return;
    }

    TQuoteKind quote = TQuoteKind::None;
    // Kept from type to type: most type names are only looked at, and reading them into a
    // string of our own spares an allocation per column.
    thread_local QString name;
    QString owner;
    readTypeName(*this, quote, name, owner);
    // The words as written stay the declared name of a type spelt in several words.
    QString written = name;
    const QString keyword = owner.isEmpty() && quote == TQuoteKind::None ? foldSpelling(*this, name, written) : name;

    type.TypeCode = owner.isEmpty() ? FieldTypeFromKeyword(keyword) : TSQLFieldType::ftUnknown;
    type.IsMax = false;
    type.Length = 0;
    type.Scale = 0;
    type.Precision = 0;
    if (type.TypeCode == TSQLFieldType::ftUnknown) {
        type.SetDeclaredTypeName(name);
        type.SetTypeOwner(owner);
    } else {
        // An alternative spelling ("DOUBLE PRECISION", "CHARACTER VARYING") is kept as written.
        const bool alternative = written != name || !IsKeyword(keyword, name);
        type.SetDeclaredTypeName(alternative ? written : QString());
        type.SetTypeOwner(QString());
    }

    if (HasLengthSize(type.TypeCode) || type.TypeCode == TSQLFieldType::ftFloat)
        readLength(*this, type, written);
    else if (type.TypeCode == TSQLFieldType::ftNumeric || type.TypeCode == TSQLFieldType::ftDecimal)
        readPrecisionAndScale(*this, type, written);
    else if (type.TypeCode == TSQLFieldType::ftXml)
        readXmlCollection(*this, type);
    else
        readOtherSize(*this, type, keyword);
}

} // namespace kestrum
