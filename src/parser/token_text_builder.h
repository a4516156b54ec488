#pragma once

#include "foundation/string_builder.h"

namespace kestrum {

// The verbatim copy of consumed script text. Inside a statement that is itself a string
// literal (embedded level L above 0) every quote of the inner SQL stands as 2^L quotes in the
// file; text appended in its folded, one-quote form is written back with each quote as that
// run, so the copy matches the file.
class TQFTokenTextStringBuilder : public TQFStringBuilder
{
public:
    // Runs longer than this are never met in a real script; deeper levels keep this run.
    static constexpr int kMaxQuoteLevel = 20;

    TQFTokenTextStringBuilder();

    void AppendChars(QStringView text) override;
    // Appends text taken straight from the file, whose quotes are already runs.
    void AppendVerbatim(QStringView text) { AppendUnchanged(text); }

    int EmbeddedLevel() const { return m_level; }
    void SetEmbeddedLevel(int level);
    int QuoteCount() const { return m_quoteCount; }
    const QString &QuoteRun() const { return m_quoteRun; }

private:
    int m_level = 0;
    int m_quoteCount = 1;
    QString m_quoteRun;
};

} // namespace kestrum
