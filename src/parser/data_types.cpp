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
            Is(keyword, QLatin1StringView("DATETIMEOFFSET")));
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
    ReadIdentifier(quote, name);
    QString owner;
    while (PeekTokenView() == u".") {
        // owner.type (or database.owner.type: the owner is the part before the name).
        GetTokenView();
        owner = name;
        ReadIdentifier(quote, name);
    }

    // Multi-word spellings fold to the system type; the words as written stay the declared name.
    QString keyword = name;
    QString written = name;
    const auto follow = [&](const char *word) {
        if (!Is(PeekTokenView(), QLatin1StringView(word)))
            return false;
        written += QLatin1Char(' ');
        written += GetTokenView();
        return true;
    };
    if (owner.isEmpty() && quote == TQuoteKind::None) {
        if (Is(name, QLatin1StringView("DOUBLE")) && follow("PRECISION")) {
            keyword = QStringLiteral("FLOAT");
        } else if (Is(name, QLatin1StringView("NATIONAL"))) {
            if (follow("CHAR") || follow("CHARACTER"))
                keyword = follow("VARYING") ? QStringLiteral("NVARCHAR") : QStringLiteral("NCHAR");
            else if (follow("TEXT"))
                keyword = QStringLiteral("NTEXT");
        } else if (Is(name, QLatin1StringView("CHAR")) || Is(name, QLatin1StringView("CHARACTER"))) {
            keyword = follow("VARYING") ? QStringLiteral("VARCHAR") : QStringLiteral("CHAR");
        } else if (Is(name, QLatin1StringView("NCHAR")) && follow("VARYING")) {
            keyword = QStringLiteral("NVARCHAR");
        } else if (Is(name, QLatin1StringView("BINARY")) && follow("VARYING")) {
            keyword = QStringLiteral("VARBINARY");
        } else if (Is(name, QLatin1StringView("DEC"))) {
            keyword = QStringLiteral("DECIMAL");
        } else if (Is(name, QLatin1StringView("CURSOR")) && follow("VARYING")) {
            keyword = QStringLiteral("CURSOR VARYING");
        }
    }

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

    const bool lengthType = HasLengthSize(type.TypeCode);
    if (lengthType || type.TypeCode == TSQLFieldType::ftFloat) {
        if (!Accept(*this, QLatin1StringView("("))) {
            if (lengthType) {
                type.Length = 1;
            } else {
                type.Length = 8;
                type.Precision = 53;
            }
            return;
        }
        // A view into the tokenizer, so everything taken from it is taken before the next read.
        const QStringView size = PeekTokenView();
        const bool minus = size == u"-";
        if (minus || Is(size, QLatin1StringView("MAX"))) {
            GetTokenView();
            if (minus && PeekTokenView() == u"1")
                GetTokenView();
            type.Length = -1;
            type.IsMax = true;
        } else if (IsInteger(size)) {
            type.Length = size.toInt();
            GetTokenView();
        } else {
            const QString text = Get(*this);
            LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES SIZE, BUT \"%2\" NOT INTEGER!").arg(written, text));
        }
        if (type.TypeCode == TSQLFieldType::ftFloat) {
            // FLOAT(1..24) is the 4-byte REAL precision and FLOAT(25..53) the 8-byte one, so
            // FLOAT(53) and FLOAT are the same type.
            const int bits = type.Length;
            type.Precision = bits > 0 && bits <= 24 ? 24 : 53;
            type.Length = bits > 0 && bits <= 24 ? 4 : 8;
            type.IsMax = false;
        }
        if (!Accept(*this, QLatin1StringView(")")))
            LogParseError(QStringLiteral("VARIABLE SIZE FIELD REQUIRES CLOSING \")\", \"%1\" FOUND INSTEAD").arg(Peek(*this)));
        return;
    }

    if (type.TypeCode == TSQLFieldType::ftNumeric || type.TypeCode == TSQLFieldType::ftDecimal) {
        if (!Accept(*this, QLatin1StringView("("))) {
            type.Precision = 18;
            return;
        }
        const QStringView precision = GetTokenView();
        if (!IsInteger(precision)) {
            LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (\"%2\" NOT INTEGER!")
                              .arg(written, precision));
        } else {
            type.Precision = typeNumber(precision);
            if (Accept(*this, QLatin1StringView(","))) {
                const QStringView scale = GetTokenView();
                if (IsInteger(scale))
                    type.Scale = typeNumber(scale);
                else
                    LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (<n>,\"%2\" NOT INTEGER!")
                                      .arg(written, scale));
            } else if (PeekTokenView() != u")") {
                LogParseError(QStringLiteral("FIELD TYPE (%1) REQUIRES PRECISION AND SCALE, BUT (<n>\",\" NOT FOUND!")
                                  .arg(written));
            }
        }
        if (!Accept(*this, QLatin1StringView(")")))
            LogParseError(QStringLiteral("PRECISION AND SCALE SHOULD BE FOLLOWED BY \")\""));
        return;
    }

    if (type.TypeCode == TSQLFieldType::ftXml) {
        type.IsXmlDocument = false;
        type.SetXmlSchemaCollection(QString());
        if (!Accept(*this, QLatin1StringView("(")))
            return;
        if (Accept(*this, QLatin1StringView("DOCUMENT")))
            type.IsXmlDocument = true;
        else
            Accept(*this, QLatin1StringView("CONTENT"));
        QStringList parts;
        for (;;) {
            TQuoteKind partQuote = TQuoteKind::None;
            QString part;
            ReadIdentifier(partQuote, part);
            if (partQuote == TQuoteKind::Brackets)
                part = QLatin1Char('[') + QString(part).replace(QStringLiteral("]"), QStringLiteral("]]")) + QLatin1Char(']');
            parts << part;
            if (!Accept(*this, QLatin1StringView(".")))
                break;
        }
        type.SetXmlSchemaCollection(parts.join(QLatin1Char('.')));
        if (!Accept(*this, QLatin1StringView(")")))
            LogParseError(QStringLiteral("PRECISION AND SCALE SHOULD BE FOLLOWED BY \")\""));
        return;
    }

    const bool fractional = hasFractionalSeconds(type, keyword);
    if (fractional)
        type.Length = kDefaultFractionalSeconds;
    if (PeekTokenView() != u"(")
        return;
    // A size on any other type (datetime2(3), time(0), datetimeoffset(7), a CLR type): the
    // first number is kept as the length, a second as the scale.
    const QString group = SkipParenthesisedGroup(*this);
    const QStringList numbers = group.mid(1, group.size() - 2).split(QLatin1Char(','));
    if (!numbers.isEmpty() && IsInteger(numbers.at(0).trimmed()))
        type.Length = numbers.at(0).trimmed().toInt();
    if (numbers.size() > 1 && IsInteger(numbers.at(1).trimmed()))
        type.Scale = typeNumber(numbers.at(1).trimmed());
}

} // namespace kestrum
