/*
 * Renders a list of compared rows as plain text or as an HTML page and saves the result.
 * WriteComparisonExport chooses the renderer by format, encodes its output as UTF-8 and raises
 * EInOutError when the file cannot be written. Both renderers ask shownRows which rows to print
 * and put one mark in place of each run of hidden rows. The counts from summary cover the whole
 * list, hidden rows included. Line numbers are stored from 0 and printed from 1.
 */
#include "comparison_export.h"

#include <QSaveFile>
#include <QStringBuilder>
#include <vector>

namespace kestrum {

namespace {

using Status = TQFCompareLineStatus;

// Which rows an export shows: all, or the differing ones with their context.
std::vector<bool> shownRows(const TQFLineResultList &rows, int context)
{
    const int count = rows.Count();
    // A negative context shows every row; 0 shows the differing rows alone.
    std::vector<bool> shown(size_t(count), context < 0);
    if (context < 0)
        return shown;
    for (int r = 0; r < count; ++r) {
        if (rows.Get(r)->Status == Status::clsEqual)
            continue;
        // The window is clamped to the list, and overlapping windows merely set the same flags
        // again. With 10 rows, a difference in row 1 and a context of 3, rows 0 to 4 are shown.
        for (int k = std::max(0, r - context); k <= std::min(count - 1, r + context); ++k)
            shown[size_t(k)] = true;
    }
    return shown;
}

// A negative line means that the row has no line on that side and gives an empty text; 0 gives
// "1".
QString number(int line)
{
    return line >= 0 ? QString::number(line + 1) : QString();
}

QString summary(const TQFLineResultList &rows)
{
    int equal = 0, changed = 0, deleted = 0, inserted = 0, moved = 0;
    for (int r = 0; r < rows.Count(); ++r) {
        switch (rows.Get(r)->Status) {
        case Status::clsEqual: ++equal; break;
        case Status::clsChanged: ++changed; break;
        case Status::clsDeleted: ++deleted; break;
        case Status::clsInserted: ++inserted; break;
        // Moved text has a source row and a target row. Counting the source rows alone counts each
        // moved line once; the target rows fall to the default.
        case Status::clsMovedUpSource:
        case Status::clsMovedDownSource: ++moved; break;
        default: break;
        }
    }
    return QStringLiteral("%1 equal, %2 changed, %3 deleted, %4 inserted, %5 moved lines")
        .arg(equal)
        .arg(changed)
        .arg(deleted)
        .arg(inserted)
        .arg(moved);
}

} // namespace

// The case of the ending does not matter, so REPORT.HTM gives Html. Any other name, also one
// without an ending, gives plain text.
TQFComparisonExportFormat ExportFormatForFile(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm"))
        ? TQFComparisonExportFormat::Html
        : TQFComparisonExportFormat::PlainText;
}

QString ComparisonAsText(const TQFLineResultList &rows, const TQFComparisonExportOptions &options)
{
    int width = 4;
    // The 2 extra characters leave room for the parentheses that moved rows put around a number:
    // with 1250 as the highest line number the width is 6, just enough for "(1250)". Numbers of
    // one or two digits keep the minimum of 4.
    for (int r = 0; r < rows.Count(); ++r)
        width = std::max<int>(width, number(std::max(rows.Get(r)->SourceLine, rows.Get(r)->TargetLine)).size() + 2);
    auto column = [&](const QString &text) { return text.rightJustified(width, QLatin1Char(' ')); };
    auto bracketed = [](int line) { return line >= 0 ? QStringLiteral("(%1)").arg(line + 1) : QString(); };

    QString out;
    out += QStringLiteral("Text Comparison\n");
    out += QStringLiteral("Source: ") % options.SourceName % QLatin1Char('\n');
    out += QStringLiteral("Target: ") % options.TargetName % QLatin1Char('\n');
    out += summary(rows) % QStringLiteral("\n\n");
    const std::vector<bool> shown = shownRows(rows, options.Context);
    // Remembers that rows were skipped since the last printed one, so a hidden run of whatever
    // length gives a single "..." before the next shown row.
    bool gap = false;
    for (int r = 0; r < rows.Count(); ++r) {
        if (!shown[size_t(r)]) {
            gap = true;
            continue;
        }
        if (gap && options.Context >= 0)
            out += QStringLiteral("...\n");
        gap = false;
        const TQFCompareLineResult *row = rows.Get(r);
        const QString source = number(row->SourceLine);
        const QString target = number(row->TargetLine);
        switch (row->Status) {
        case Status::clsEqual:
            // One text stands for both sides here; the source version is the one printed.
            out += column(source) % column(target) % QStringLiteral("    ") % row->SourceText % QLatin1Char('\n');
            break;
        case Status::clsDeleted:
            out += column(source) % column(QString()) % QStringLiteral(" -  ") % row->SourceText % QLatin1Char('\n');
            break;
        case Status::clsInserted:
            out += column(QString()) % column(target) % QStringLiteral(" +  ") % row->TargetText % QLatin1Char('\n');
            break;
        case Status::clsMovedUpSource:
        case Status::clsMovedDownSource:
            out += column(source) % column(bracketed(row->TargetLine)) % QStringLiteral(" m- ") % row->SourceText
                % QLatin1Char('\n');
            break;
        case Status::clsMovedUpTarget:
        case Status::clsMovedDownTarget:
            out += column(bracketed(row->SourceLine)) % column(target) % QStringLiteral(" m+ ") % row->TargetText
                % QLatin1Char('\n');
            break;
        default:
            // A changed row takes two output lines, the source text with both numbers and then the
            // target text with blank number columns. Statuses without a case of their own are
            // printed the same way.
            out += column(source) % column(target) % QStringLiteral(" <  ") % row->SourceText % QLatin1Char('\n');
            out += column(QString()) % column(QString()) % QStringLiteral(" >  ") % row->TargetText
                % QLatin1Char('\n');
            break;
        }
    }
    // Hidden rows at the end have no shown row after them to bring out the mark. If every row is
    // equal and the context is 0 or more, this mark is the whole body.
    if (gap && options.Context >= 0)
        out += QStringLiteral("...\n");
    return out;
}

QString ComparisonAsHtml(const TQFLineResultList &rows, const TQFComparisonExportOptions &options)
{
    // Names and compared lines may contain < or &; escaping makes them appear as written instead
    // of being read as markup.
    auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString out;
    // The row loop below writes these class names, so a rename has to be made in both places: eq,
    // ch, de, in and mv come from kind, n and m mark number cells, t text cells, and xn and x the
    // cells of an absent side. The pre setting keeps the indentation of the compared lines.
    out += QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Text Comparison</title>\n<style>\n"
        "body { font-family: sans-serif; font-size: 10pt; }\n"
        "table { border-collapse: collapse; font-family: monospace; font-size: 9pt; width: 100%; }\n"
        "td { white-space: pre; padding: 0 4px; vertical-align: top; }\n"
        "td.n { text-align: right; width: 4em; color: #0000a0; background: #dfdfe9; }\n"
        "td.m { text-align: right; width: 4em; color: #00a000; background: #dfe9df; }\n"
        "td.x { background: #d7d7d7; }\n"
        "td.xn { text-align: right; width: 4em; background: #c8c8c8; color: #a0a0a0; }\n"
        "tr.eq td.t { background: #f3f3f3; }\n"
        "tr.ch td.t { color: #ff0000; background: #f8e9e9; }\n"
        "tr.de td.t { color: #0000a0; background: #e4e4f8; }\n"
        "tr.in td.t { color: #00a000; background: #e4f8e4; }\n"
        "tr.mv td.t { color: #a0a000; background: #f0f0c8; }\n"
        "tr.mv td.n, tr.mv td.m { color: #a0a000; background: #c8c8a0; }\n"
        "th { text-align: left; border-bottom: 1px solid #888; }\n"
        "</style>\n</head>\n<body>\n");
    out += QStringLiteral("<h1>Text Comparison</h1>\n<p>Source: ") % escaped(options.SourceName)
        % QStringLiteral("<br>\nTarget: ") % escaped(options.TargetName) % QStringLiteral("<br>\n")
        % escaped(summary(rows)) % QStringLiteral("</p>\n");
    out += QStringLiteral(
        "<table>\n<tr><th></th><th>Source File</th><th></th><th>Target File</th><th>Status</th></tr>\n");
    const std::vector<bool> shown = shownRows(rows, options.Context);
    bool gap = false;
    // Walks the rows and marks gaps as the text export does, but gives each row a single table row
    // of five cells, so both versions of a changed line stand side by side.
    for (int r = 0; r < rows.Count(); ++r) {
        if (!shown[size_t(r)]) {
            gap = true;
            continue;
        }
        if (gap && options.Context >= 0)
            out += QStringLiteral("<tr><td colspan=\"5\">&hellip;</td></tr>\n");
        gap = false;
        const TQFCompareLineResult *row = rows.Get(r);
        QString kind;
        switch (row->Status) {
        case Status::clsEqual: kind = QStringLiteral("eq"); break;
        case Status::clsDeleted: kind = QStringLiteral("de"); break;
        case Status::clsInserted: kind = QStringLiteral("in"); break;
        case Status::clsChanged: kind = QStringLiteral("ch"); break;
        // The moved statuses share one style; any other status is shown as changed, in line with
        // the default case of the text export.
        default: kind = IsMovedStatus(row->Status) ? QStringLiteral("mv") : QStringLiteral("ch"); break;
        }
        // These flags select only the cell classes. The number and text that the row holds for a
        // side are written even when that side counts as absent.
        const bool source = HasSourceSide(row->Status);
        const bool target = HasTargetSide(row->Status);
        out += QStringLiteral("<tr class=\"") % kind % QStringLiteral("\">");
        out += QStringLiteral("<td class=\"") % (source ? QStringLiteral("n") : QStringLiteral("xn"))
            % QStringLiteral("\">") % number(row->SourceLine) % QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"") % (source ? QStringLiteral("t") : QStringLiteral("x"))
            % QStringLiteral("\">") % escaped(row->SourceText) % QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"") % (target ? QStringLiteral("m") : QStringLiteral("xn"))
            % QStringLiteral("\">") % number(row->TargetLine) % QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"") % (target ? QStringLiteral("t") : QStringLiteral("x"))
            % QStringLiteral("\">") % escaped(row->TargetText) % QStringLiteral("</td>");
        out += QStringLiteral("<td>") % escaped(StatusName(row->Status)) % QStringLiteral("</td></tr>\n");
    }
    if (gap && options.Context >= 0)
        out += QStringLiteral("<tr><td colspan=\"5\">&hellip;</td></tr>\n");
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out;
}

void WriteComparisonExport(const QString &fileName, TQFComparisonExportFormat format, const TQFLineResultList &rows,
                           const TQFComparisonExportOptions &options)
{
    // The whole text is built and encoded before the file is opened, so an exception while
    // rendering leaves the target file untouched. UTF-8 agrees with the charset that the HTML head
    // declares.
    const QString text = format == TQFComparisonExportFormat::Html ? ComparisonAsHtml(rows, options)
                                                                   : ComparisonAsText(rows, options);
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Unable to write the comparison to \"%1\": %2").arg(fileName, file.errorString()));
    // QSaveFile writes to a temporary file and replaces the target only in commit. After a short
    // write commit is not called, and the destructor discards the temporary file, so an earlier
    // export under this name survives.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Unable to write the comparison to \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace kestrum
