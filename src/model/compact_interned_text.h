#pragma once

#include "foundation/empty_text.h"

#include <QString>
#include <QtGlobal>

namespace kestrum {

// A text of the few values a database defines over and over, such as the filegroup written on
// every key and index of a script, held as a 4-byte number: small enough for the room a model
// object leaves at the end of its base. Each distinct text is kept once for the whole program
// and never given back (the set of such values is small). Raises EQFInternalError when more
// distinct texts than it can number are asked for.
class TCompactInternedText
{
public:
    TCompactInternedText() = default;
    TCompactInternedText(const QString &text) : m_id(intern(text)) {}
    TCompactInternedText &operator=(const QString &text)
    {
        m_id = intern(text);
        return *this;
    }

    const QString &Text() const { return m_id ? lookup(m_id) : EmptyText(); }
    operator const QString &() const { return Text(); }
    bool isEmpty() const { return m_id == 0; }
    void clear() { m_id = 0; }

    // Equal texts have one number, so the numbers compare.
    friend bool operator==(const TCompactInternedText &a, const TCompactInternedText &b) { return a.m_id == b.m_id; }
    friend bool operator==(const TCompactInternedText &a, const QString &b) { return a.Text() == b; }

private:
    // The number of the kept copy of text; 0 for an empty text.
    static quint32 intern(const QString &text);
    static const QString &lookup(quint32 id);

    quint32 m_id = 0;
};

} // namespace kestrum
