#pragma once

#include "foundation/empty_text.h"

#include <QString>

namespace kestrum {

// A text that a great many objects hold with the same few values, such as the collation name
// written on every character column of a script. Each distinct text is kept once for the whole
// program and an object holds an 8-byte handle to it instead of a 24-byte string. The set of
// such values is small (names the server defines), so the kept texts are never given back.
class TInternedText
{
public:
    TInternedText() = default;
    TInternedText(const QString &text) : m_text(intern(text)) {}
    TInternedText &operator=(const QString &text)
    {
        m_text = intern(text);
        return *this;
    }

    const QString &Text() const { return m_text ? *m_text : EmptyText(); }
    operator const QString &() const { return Text(); }
    bool isEmpty() const { return m_text == nullptr; }
    void clear() { m_text = nullptr; }

    // Equal texts share one copy, so the handles compare.
    friend bool operator==(const TInternedText &a, const TInternedText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const TInternedText &a, const QString &b) { return a.Text() == b; }

private:
    // The kept copy of text; null for an empty text.
    static const QString *intern(const QString &text);

    const QString *m_text = nullptr;
};

} // namespace kestrum
