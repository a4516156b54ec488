/*
 * Gives tests a tokenizer opened on a scratch file and turns its out parameters into return
 * values. The helpers all work on one parser, so each get, literal or allTokens moves the position
 * that the next call starts from.
 */
#pragma once

#include "parser/tokenizer.h"
#include "test_support.h"

#include <QStringList>
#include <memory>
#include <ostream>

// Readable strings in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kestrum::test {

// A wide literal as a string: W(u"\u03A9").
inline QString W(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A script written to a scratch file and opened in a tokenizer.
class OpenedScript
{
public:
    // A parser passed in stays the caller's and must outlive this object; otherwise one is created
    // and owned here.
    explicit OpenedScript(const QByteArray &bytes, TQFParser *parser = nullptr)
        : m_owned(parser ? nullptr : new TQFParser), m_parser(parser ? parser : m_owned.get())
    {
        path = m_dir.write(QStringLiteral("script.sql"), bytes);
        m_parser->OpenScript(path, containsUnicode);
    }
    ~OpenedScript() { m_parser->CloseScript(); }

    TQFParser &p() { return *m_parser; }

    // Gets tokens until the empty token.
    QStringList allTokens(int limit = 100000)
    {
        QStringList tokens;
        QString token;
        // The empty token ends the list and is not part of it; reaching the limit ends it too.
        for (int i = 0; i < limit; ++i) {
            m_parser->GetToken(token);
            if (token.isEmpty())
                break;
            tokens << token;
        }
        return tokens;
    }

    QString get()
    {
        QString token;
        m_parser->GetToken(token);
        return token;
    }
    QString peek()
    {
        QString token;
        m_parser->PeekToken(token);
        return token;
    }
    QString peekTokens(int n)
    {
        QString text;
        m_parser->PeekTokens(n, text);
        return text;
    }
    QString literal(bool collapse, bool raw)
    {
        QString text;
        m_parser->ReadLiteral(collapse, raw, text);
        return text;
    }

    QString path;
    bool containsUnicode = false;

private:
    ScratchDir m_dir;
    // Must stay declared before m_parser, whose initialiser reads it.
    std::unique_ptr<TQFParser> m_owned;
    TQFParser *m_parser;
};

} // namespace kestrum::test
