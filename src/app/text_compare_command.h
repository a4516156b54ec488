#pragma once

#include <QStringList>

namespace kestrum {

// "kestrum -textcompare SOURCE TARGET [-ignorewhitespace] [-export FILE] [-context N]": the
// side-by-side comparison of two text files. With -export the comparison is written to FILE
// (HTML for .html/.htm, plain text otherwise, "-" for standard output) and no window opens.
bool IsTextCompareCommand(const QStringList &arguments);
int RunTextCompareCommand(char **argv, const QStringList &arguments);

} // namespace kestrum
