#include "dbaccess/batch_splitter.h"

namespace kestrum {

namespace {

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// What a line leaves open for the next one.
enum class OpenSpan { None, BlockComment, String, Bracket, Quoted };

// Follows comments, strings and delimited names through one line. Block comments nest, as
// the server reads them.
struct LexState
{
    OpenSpan open = OpenSpan::None;
    int commentDepth = 0;

    void scan(QStringView line)
    {
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = line[i];
            const QChar next = i + 1 < n ? line[i + 1] : QChar();
            switch (open) {
            case OpenSpan::BlockComment:
                if (c == u'*' && next == u'/') {
                    ++i;
                    if (--commentDepth == 0)
                        open = OpenSpan::None;
                } else if (c == u'/' && next == u'*') {
                    ++i;
                    ++commentDepth;
                }
                break;
            case OpenSpan::String:
                if (c == u'\'') {
                    if (next == u'\'')
                        ++i;
                    else
                        open = OpenSpan::None;
                }
                break;
            case OpenSpan::Bracket:
                if (c == u']') {
                    if (next == u']')
                        ++i;
                    else
                        open = OpenSpan::None;
                }
                break;
            case OpenSpan::Quoted:
                if (c == u'"') {
                    if (next == u'"')
                        ++i;
                    else
                        open = OpenSpan::None;
                }
                break;
            case OpenSpan::None:
                if (c == u'-' && next == u'-')
                    return; // the rest of the line is a comment
                if (c == u'/' && next == u'*') {
                    ++i;
                    open = OpenSpan::BlockComment;
                    commentDepth = 1;
                } else if (c == u'\'') {
                    open = OpenSpan::String;
                } else if (c == u'[') {
                    open = OpenSpan::Bracket;
                } else if (c == u'"') {
                    open = OpenSpan::Quoted;
                }
                break;
            }
        }
    }
};

} // namespace

bool TScriptBatch::IsBlank() const
{
    for (const QChar c : Text)
        if (!isBlankChar(c))
            return false;
    return true;
}

int BatchSeparatorCount(QStringView line)
{
    QStringView text = line.trimmed();
    if (text.size() < 2 || text.left(2).compare(u"GO", Qt::CaseInsensitive) != 0)
        return 0;
    text = text.mid(2);
    if (text.isEmpty())
        return 1;
    if (text.startsWith(u"--"))
        return 1;
    if (!isBlankChar(text.front()))
        return 0; // GOTO, Goods, GO;, GO5
    text = text.trimmed();
    if (text.startsWith(u"--"))
        return 1;
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    if (digits == 0)
        return 0;
    bool ok = false;
    const int count = text.left(digits).toInt(&ok);
    if (!ok || count < 1)
        return 0;
    const QStringView rest = text.mid(digits).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(u"--"))
        return 0;
    return count;
}

std::vector<TScriptBatch> SplitScriptIntoBatches(const QString &script)
{
    std::vector<TScriptBatch> batches;
    LexState lex;
    TScriptBatch current;
    bool currentHasLines = false;
    int lineNumber = 0;
    qsizetype pos = 0;
    const qsizetype size = script.size();

    auto finishBatch = [&](int repeat) {
        current.RepeatCount = repeat;
        if (currentHasLines && !current.IsBlank())
            batches.push_back(std::move(current));
        current = TScriptBatch();
        currentHasLines = false;
    };

    while (pos < size || (pos == size && lineNumber == 0)) {
        const qsizetype lineFeed = script.indexOf(u'\n', pos);
        const qsizetype end = lineFeed < 0 ? size : lineFeed;
        const qsizetype next = lineFeed < 0 ? size : lineFeed + 1;
        ++lineNumber;
        QStringView line = QStringView(script).mid(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);

        const int repeat = lex.open == OpenSpan::None ? BatchSeparatorCount(line) : 0;
        if (repeat > 0) {
            // The line end that led to the separator belongs to neither batch.
            if (current.Text.endsWith(u'\n'))
                current.Text.chop(current.Text.endsWith(u"\r\n") ? 2 : 1);
            finishBatch(repeat);
        } else {
            if (!currentHasLines) {
                current.FirstLine = lineNumber;
                currentHasLines = true;
            }
            current.LastLine = lineNumber;
            current.Text += QStringView(script).mid(pos, next - pos);
            lex.scan(line);
        }
        pos = next;
        if (lineFeed < 0)
            break;
    }
    if (current.Text.endsWith(u'\n'))
        current.Text.chop(current.Text.endsWith(u"\r\n") ? 2 : 1);
    finishBatch(1);
    return batches;
}

} // namespace kestrum
