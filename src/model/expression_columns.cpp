#include "model/expression_columns.h"

#include "model/model_text.h"

#include <vector>

namespace kestrum {
namespace {

enum class TokenKind : quint8 { Word, Delimited, Literal, Number, Punctuation };

struct Token
{
    TokenKind kind;
    qsizetype start;
    qsizetype length;
    QString name; // a word or a delimited name without its delimiters
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The end of a quoted part that opened at start with its delimiter (a doubled closing
// delimiter stands for one); the text without its delimiters goes to name.
qsizetype quotedEnd(const QString &text, qsizetype start, QChar closing, QString &name)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == closing) {
            if (i + 1 < text.size() && text[i + 1] == closing) {
                name += closing;
                i += 2;
                continue;
            }
            return i + 1;
        }
        name += text[i++];
    }
    return i; // unterminated: to the end
}

std::vector<Token> tokens(const QString &text)
{
    std::vector<Token> list;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < size && text[i + 1] == u'-') {
            while (i < size && text[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < size && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < size && text[i + 1] == u'\'')) {
            const qsizetype start = i;
            QString ignored;
            i = quotedEnd(text, c == u'\'' ? i : i + 1, u'\'', ignored);
            list.push_back({TokenKind::Literal, start, i - start, {}});
        } else if (c == u'[' || c == u'"') {
            Token token{TokenKind::Delimited, i, 0, {}};
            i = quotedEnd(text, i, c == u'[' ? u']' : u'"', token.name);
            token.length = i - token.start;
            list.push_back(std::move(token));
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < size && isWordChar(text[i]))
                ++i;
            list.push_back({TokenKind::Word, start, i - start, text.mid(start, i - start)});
        } else if (c.isDigit() || (c == u'.' && i + 1 < size && text[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < size && (text[i].isLetterOrNumber() || text[i] == u'.'))
                ++i;
            list.push_back({TokenKind::Number, start, i - start, {}});
        } else {
            list.push_back({TokenKind::Punctuation, i, 1, QString(c)});
            ++i;
        }
    }
    return list;
}

bool isPunctuation(const std::vector<Token> &list, qsizetype index, char16_t c)
{
    return index >= 0 && index < qsizetype(list.size()) && list[index].kind == TokenKind::Punctuation &&
           list[index].name.front() == c;
}

bool isWord(const std::vector<Token> &list, qsizetype index, QLatin1StringView word)
{
    return index >= 0 && index < qsizetype(list.size()) && list[index].kind == TokenKind::Word &&
           list[index].name.compare(word, Qt::CaseInsensitive) == 0;
}

// The token at index names the column.
bool namesColumn(const std::vector<Token> &list, qsizetype index, const QString &column)
{
    const Token &token = list[index];
    if (token.kind != TokenKind::Word && token.kind != TokenKind::Delimited)
        return false;
    if (!SameText(token.name, column) || token.name.startsWith(u'@'))
        return false;
    if (isPunctuation(list, index - 1, u'.') || isPunctuation(list, index + 1, u'.') ||
        isPunctuation(list, index + 1, u'('))
        return false;
    // CAST(x AS type), CONVERT(type, x), TRY_CONVERT(type, x)
    if (isWord(list, index - 1, QLatin1StringView("AS")))
        return false;
    if (isPunctuation(list, index - 1, u'(') &&
        (isWord(list, index - 2, QLatin1StringView("CONVERT")) || isWord(list, index - 2, QLatin1StringView("TRY_CONVERT"))))
        return false;
    return true;
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    for (const QChar c : name)
        if (!isWordChar(c) || c == u'@' || c == u'#')
            return false;
    return true;
}

} // namespace

bool ExpressionNamesColumn(const QString &text, const QString &column)
{
    if (text.isEmpty() || column.isEmpty() || !text.contains(column, Qt::CaseInsensitive))
        return false;
    const std::vector<Token> list = tokens(text);
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
        if (namesColumn(list, i, column))
            return true;
    return false;
}

QString RenameColumnInExpression(const QString &text, const QString &oldName, const QString &newName)
{
    if (!ExpressionNamesColumn(text, oldName))
        return text;
    const std::vector<Token> list = tokens(text);
    QString bracketed = newName;
    bracketed.replace(QStringLiteral("]"), QStringLiteral("]]"));
    bracketed = u'[' + bracketed + u']';
    QString result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        if (!namesColumn(list, i, oldName))
            continue;
        const Token &token = list[i];
        result += QStringView(text).mid(copied, token.start - copied);
        result += token.kind == TokenKind::Word && isPlainName(newName) ? newName : bracketed;
        copied = token.start + token.length;
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace kestrum
