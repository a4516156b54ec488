// Identifiers, object names, string constants and keyword matching shared by every statement
// reader.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/object_name.h"
#include "parser/char_classes.h"

namespace kestrum {
namespace {

bool isQuote(QChar c)
{
    return c == u'\'';
}

// Puts one to four parts into the name: name; owner.name; database.owner.name;
// server.database.owner.name. Parts left out are empty.
void assignParts(const QString *parts, qsizetype n, TQFSQLObjectName &name)
{
    name = TQFSQLObjectName();
    if (n >= 1)
        name.Name = parts[n - 1];
    if (n >= 2)
        name.Owner = parts[n - 2];
    if (n >= 3)
        name.SetDatabase(parts[n - 3]);
    if (n >= 4)
        name.SetServer(parts[n - 4]);
}

// The caller reads name after name into this one string of its own: its storage is reused
// rather than replaced.
bool keepsOwnStorage(const QString &text)
{
    return text.capacity() > 0 && text.isDetached();
}

// Reads the rest of a delimited identifier whose opening delimiter was consumed, as it stands
// (a doubled closing delimiter stands for one). A name that is not closed is reported by the
// tokenizer.
void readDelimited(TDBSQLParser &parser, char16_t closing, QString &text)
{
    // A caller that reads name after name into one string of its own keeps its storage. Any
    // other string gets the name shared with the same name read before, at its own size.
    const bool atTop = parser.EmbeddedLevel() == 0;
    bool closed = false;
    if (keepsOwnStorage(text)) {
        closed = parser.TQFParser::ReadDelimitedName(closing, text);
    } else {
        static thread_local QString buffer;
        closed = parser.TQFParser::ReadDelimitedName(closing, buffer);
        text = parser.SharedIdentifier(buffer);
    }
    // The tokenizer reported a name that runs to the end of the script and went back to the
    // next GO: what the statement read is no object.
    if (!closed && atTop)
        throw EQFStatementAbandoned(QStringLiteral("Unterminated name"));
}

// One part of a name written inside a string constant, from pos: [bracketed], "quoted", or a
// bare name (a name-start character, then word characters). Leaves pos after the part.
QString namePartAt(const QString &text, qsizetype &pos)
{
    const qsizetype n = text.size();
    QString part;
    if (pos < n && (text[pos] == u'[' || text[pos] == u'"')) {
        const QChar closing = text[pos] == u'[' ? QChar(u']') : QChar(u'"');
        for (++pos; pos < n; ++pos) {
            if (text[pos] == closing) {
                if (pos + 1 < n && text[pos + 1] == closing) {
                    part += closing;
                    ++pos;
                    continue;
                }
                ++pos;
                break;
            }
            part += text[pos];
        }
        return part;
    }
    if (pos < n && IsNameStartChar(text[pos])) {
        while (pos < n && IsWordChar(text[pos]) && !IsSqlWhitespace(text[pos].unicode()))
            part += text[pos++];
        return part;
    }
    // Not a name as SQL Server writes one: take what stands up to the next dot.
    while (pos < n && text[pos] != u'.')
        part += text[pos++];
    return part.trimmed();
}

} // namespace

void TDBSQLParser::ReadIdentifier(TQuoteKind &quote, QString &text)
{
    const QStringView token = GetTokenView();
    if (IsChar(token, u'[')) {
        quote = TQuoteKind::Brackets;
        readDelimited(*this, u']', text);
    } else if (IsChar(token, u'"')) {
        quote = TQuoteKind::DoubleQuotes;
        readDelimited(*this, u'"', text);
    } else {
        quote = TQuoteKind::None;
        if (keepsOwnStorage(text)) {
            text.resize(0);
            text += token;
        } else {
            text = SharedIdentifier(token);
        }
    }
}

QString TDBSQLParser::ReadIdentifier()
{
    TQuoteKind quote = TQuoteKind::None;
    QString text;
    ReadIdentifier(quote, text);
    return text;
}

void TDBSQLParser::ReadObjectName(TQFSQLObjectName &name)
{
    QString parts[4];
    qsizetype count = 0;
    const auto readPart = [&] {
        // An empty part between two dots, as in «db..name».
        if (!IsChar(PeekTokenView(), u'.'))
            parts[count] = ReadIdentifier();
        ++count;
    };
    readPart();
    while (count < 4 && IsChar(PeekTokenView(), u'.')) {
        GetTokenView();
        readPart();
    }
    assignParts(parts, count, name);
}

bool TDBSQLParser::ReadNameFromConstant(TQFSQLObjectName &name)
{
    if (!AtStringLiteral())
        return false;
    bool isUnicode = false;
    QString constant;
    ReadStringConstant(isUnicode, true, constant);
    QString inner = constant;
    if (inner.size() >= 2 && isQuote(inner.front()) && isQuote(inner.back()))
        inner = inner.mid(1, inner.size() - 2);

    QStringList parts;
    qsizetype pos = 0;
    for (;;) {
        parts.append(namePartAt(inner, pos));
        // Whatever follows a part up to the next dot is not part of a name.
        while (pos < inner.size() && inner[pos] != u'.')
            ++pos;
        if (pos >= inner.size() || parts.size() == 4)
            break;
        ++pos;
    }
    assignParts(parts.constData(), parts.size(), name);
    return true;
}

bool TDBSQLParser::AtStringLiteral()
{
    const QStringView next = PeekTokenView();
    // N'...' as scripts write it is seen at once; a gap or an embedded string asks the long way.
    return IsChar(next, u'\'') || (IsKeyword(next, u"N") && (PeekedWordTouches(u'\'') || NextTokensAre({u"N", u"'"})));
}

void TDBSQLParser::ReadStringConstant(bool &isUnicode, bool collapse, QString &text)
{
    isUnicode = false;
    if (!IsChar(PeekTokenView(), u'\'') && AtStringLiteral()) {
        GetTokenView();
        isUnicode = true;
    }
    ReadLiteral(collapse, true, text);
}

bool TDBSQLParser::BindingNameFromConstant(const QString &text, TQFSQLObjectName &name)
{
    name = TQFSQLObjectName();
    if (text.size() < 2 || !isQuote(text.front()) || !isQuote(text.back()))
        return false;
    const QString inner = text.mid(1, text.size() - 2);
    // The first dot outside brackets splits owner and name.
    qsizetype dot = -1;
    bool inBrackets = false;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'[')
            inBrackets = true;
        else if (c == u']')
            inBrackets = false;
        else if (c == u'.' && !inBrackets) {
            dot = i;
            break;
        }
    }
    const auto unbracket = [](QString part) {
        part = part.trimmed();
        if (part.size() >= 2 && part.front() == u'[' && part.back() == u']')
            part = part.mid(1, part.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
        return part;
    };
    if (dot >= 0) {
        name.Owner = unbracket(inner.left(dot));
        name.Name = unbracket(inner.mid(dot + 1));
    } else {
        name.Name = unbracket(inner);
    }
    return !name.Name.isEmpty();
}

QStringList TDBSQLParser::NameParts(const QString &text)
{
    QStringList parts;
    QString part;
    // Blanks around a part are not part of it; blanks inside delimiters are.
    qsizetype delimitedEnd = 0;
    const auto endPart = [&] {
        qsizetype end = part.size();
        while (end > delimitedEnd && part[end - 1].isSpace())
            --end;
        parts.append(part.left(end));
        part.clear();
        delimitedEnd = 0;
    };
    QChar closing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!closing.isNull()) {
            if (c != closing) {
                part += c;
            } else if (i + 1 < text.size() && text[i + 1] == closing) {
                part += c; // a doubled closing delimiter stands for one
                ++i;
            } else {
                closing = QChar();
                delimitedEnd = part.size();
            }
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'"') {
            closing = u'"';
        } else if (c == u'.') {
            endPart();
        } else if (!c.isSpace() || !part.isEmpty() || delimitedEnd > 0) {
            part += c;
        }
    }
    endPart();
    return parts;
}

QString TDBSQLParser::StripBrackets(const QString &part)
{
    if (part.size() < 2 || part.front() != u'[' || part.back() != u']')
        return part;
    QString inner = part.mid(1, part.size() - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}

bool TDBSQLParser::ExpectTokens(const QString &context, const QStringList &keywords, QString &message, int &index)
{
    QStringList matched;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        const QStringView token = PeekTokenView();
        if (!IsKeyword(token, keywords[i])) {
            message = QStringLiteral("%1 %2 \"%3\" EXPECTED, BUT \"%4\" FOUND INSTEAD")
                          .arg(context, matched.join(u' '), keywords[i], token.toString());
            index = int(i);
            return false;
        }
        GetTokenView();
        matched.append(keywords[i]);
    }
    message.clear();
    index = -1;
    return true;
}

bool TDBSQLParser::SkipKeyword(QStringView keyword)
{
    if (!NextTokenIs(keyword))
        return false;
    GetTokenView();
    return true;
}

bool TDBSQLParser::SkipKeyword(QLatin1StringView keyword)
{
    if (!NextTokenIs(keyword))
        return false;
    GetTokenView();
    return true;
}

bool TDBSQLParser::NextTokensAre(std::initializer_list<QStringView> words)
{
    if (words.size() == 0)
        return true;
    // Most places ask this of every item: the first word settles nearly all of them.
    if (!IsKeyword(PeekTokenView(), *words.begin()))
        return false;
    // PeekTokens puts one blank wherever blanks, tabs, line breaks or comments separate two
    // tokens and nothing where they touch; compared without blanks, both read the same.
    // Every N'...' constant asks this: the two buffers keep their room from call to call.
    static thread_local QString peeked;
    static thread_local QString expected;
    PeekTokens(int(words.size()), peeked);
    peeked.remove(u' ');
    expected.resize(0);
    for (QStringView word : words)
        expected += word;
    return IsKeyword(peeked, expected);
}

} // namespace kestrum
