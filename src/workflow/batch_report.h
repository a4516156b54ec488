#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestrum {

class TCompareResultTree;

// The report file of a batch run: a dated summary (node and difference counts) followed by
// the result tree's groups, objects and their sub-items with status codes.
//
// reportFormat "2.2.1" writes the layout of that release for readers that expect it: one
// node fewer in the total and no ROLES group.
QStringList BatchReportLines(const TCompareResultTree &tree, const QString &reportFormat,
                             const QDateTime &now = QDateTime::currentDateTime());

// The report is written as Unicode text when a node's text cannot be written in the 8-bit
// form (a character above U+00FF), else as ANSI text.
bool BatchReportNeedsUnicode(const TCompareResultTree &tree);

// Writes the report to fileName. The text goes to a scratch file beside it first and replaces
// fileName only once complete, so a failed run never leaves a report that looks whole.
// Raises EInOutError when the file cannot be written.
void WriteBatchReport(const QString &fileName, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now = QDateTime::currentDateTime());

} // namespace kestrum
