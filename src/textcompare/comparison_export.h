#pragma once

#include "line_result.h"

#include <QString>

namespace kestrum {

enum class TQFComparisonExportFormat { PlainText, Html };

struct TQFComparisonExportOptions
{
    QString SourceName; // shown in the header, e.g. the file name
    QString TargetName;
    // Only the rows that differ, with this many equal rows around each stretch of them
    // (-1: every row).
    int Context = -1;
};

// The format a file name asks for: HTML for ".html" and ".htm", plain text otherwise.
TQFComparisonExportFormat ExportFormatForFile(const QString &fileName);

// The rows as plain text, one line per row (two for a changed row), for pasting into a
// review:
//   "  12    12    text"      equal
//   "  13       -  text"      only in the source
//   "        13 +  text"      only in the target
//   "  14    14 <  text"      changed, source line, followed by
//   "           >  text"      the target line
//   "  15  (40) m- text"      moved away (the other place in brackets)
//   "(15)    40 m+ text"      moved here
QString ComparisonAsText(const TQFLineResultList &rows, const TQFComparisonExportOptions &options);

// A self-contained HTML page with the four-column grid, coloured by status.
QString ComparisonAsHtml(const TQFLineResultList &rows, const TQFComparisonExportOptions &options);

// Writes the export through a temporary file that replaces the target only when every write
// succeeded; EInOutError names the file and the reason otherwise.
void WriteComparisonExport(const QString &fileName, TQFComparisonExportFormat format, const TQFLineResultList &rows,
                           const TQFComparisonExportOptions &options);

} // namespace kestrum
