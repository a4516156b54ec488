#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace kestrum {

class TCompareResultTree;
class TQFSafeTextFile;

// The report file of a batch run: a dated summary (node and difference counts) followed by
// the result tree's groups, objects and their sub-items with status codes.
//
// reportFormat "2.2.1" writes the layout of that release for readers that expect it: one
// node fewer in the total and no ROLES group.
QStringList BatchReportLines(const TCompareResultTree &tree, const QString &reportFormat,
                             const QDateTime &now = QDateTime::currentDateTime());
// The same lines, one call each, in order. Node texts have their control characters escaped
// (EscapeControlCharacters).
void WriteBatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now,
                           const std::function<void(const QString &line)> &line);

// The report is written as Unicode text when a node's text cannot be written in the 8-bit
// form (a character above U+00FF, or one Windows-1252 lacks), else as ANSI text.
bool BatchReportNeedsUnicode(const TCompareResultTree &tree);

// Writes the report into the file (opened here) without committing it: the caller commits
// once the whole run has succeeded, so that a run failing after the comparison leaves no
// report. Raises EInOutError when a write fails.
void WriteBatchReport(TQFSafeTextFile &file, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now = QDateTime::currentDateTime());

// Writes the report to fileName and commits it: the file is replaced only by a whole report.
// Raises EInOutError when the file cannot be written.
void WriteBatchReport(const QString &fileName, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now = QDateTime::currentDateTime());

} // namespace kestrum
