#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace kestrum {

// One batch of a script as it is sent to the server.
struct TScriptBatch
{
    // The lines between two separators, with their line ends as the script had them; the line
    // end before the separator is not part of the batch.
    QString Text;
    // 1-based line of the script on which the batch starts.
    int FirstLine = 1;
    // 1-based line of the last line of the batch.
    int LastLine = 1;
    // How often the batch runs ("GO 3" runs the batch before it three times).
    int RepeatCount = 1;

    // True when the batch holds nothing but blanks and line breaks; such a batch is not sent.
    bool IsBlank() const;
};

// When the line is a batch separator: its trimmed text is GO in any letter case, optionally
// followed by blanks and a repeat count (1 or more), optionally followed by a "--" comment.
// Returns the repeat count, or 0 when the line is not a separator ("GOTO label", "Goods",
// "GO 0", "GO;" and "GO /* x */" are not).
int BatchSeparatorCount(QStringView line);

// Cuts a script into batches at its separator lines. A separator line inside a block comment,
// a string or a delimited name that spans lines is text, not a separator. Lines end at LF or
// CR LF. Blank batches (nothing but blanks and line breaks) are left out.
std::vector<TScriptBatch> SplitScriptIntoBatches(const QString &script);

} // namespace kestrum
