/*
 * Checks how comparison rows are rendered as plain text and as HTML, and how they are written to
 * disk. The tests build rows with CompareTexts from a few short lines, then hand them to the
 * exporter with the options from names(). They look for fragments of the output instead of the
 * whole of it, so a fragment has to carry the marker and spacing that tell one kind of row from
 * another.
 */
#include "compare_support.h"
#include "textcompare/comparison_export.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

TQFComparisonExportOptions names()
{
    TQFComparisonExportOptions options;
    options.SourceName = QStringLiteral("a.sql");
    // The angle brackets show the difference between the formats: plain text keeps them as they
    // are, HTML has to escape them.
    options.TargetName = QStringLiteral("b <new>.sql");
    return options;
}

TEST(ComparisonExport, PlainTextMarksEveryKindOfRow)
{
    TQFLineResultList rows;
    // select_x and select_y are alike enough to form one changed row, which prints as two lines, "
    // < " and " > ". N is only in the target and zz only in the source. The line b stands at
    // different places in the two texts, and no check below looks at it.
    CompareTexts(Lines("a b select_x c d e f g h zz"), Lines("a select_y c N d e f g h b"), rows, false);
    const QString text = ComparisonAsText(rows, names());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Text Comparison\nSource: a.sql\nTarget: b <new>.sql\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   1   1    a\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" <  select_x\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" >  select_y\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" +  N\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" -  zz\n"))) << text.toStdString();
}

TEST(ComparisonExport, ContextLeavesOutDistantEqualRows)
{
    TQFLineResultList rows;
    CompareTexts(Lines("a b c d e f g h i j"), Lines("a b c d e F g h i j"), rows, false);
    TQFComparisonExportOptions options = names();
    // Only f differs, so one equal row is kept on either side of it, e and g. The rows a to d and
    // h to j drop out, and each of these two gaps leaves one "..." line.
    options.Context = 1;
    const QString text = ComparisonAsText(rows, options);
    EXPECT_FALSE(text.contains(QStringLiteral("    a\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    e\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    g\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("    h\n")));
    EXPECT_EQ(text.count(QStringLiteral("...\n")), 2);
}

TEST(ComparisonExport, HtmlEscapesAndColoursRows)
{
    TQFLineResultList rows;
    CompareTexts(QStringList{QStringLiteral("x < 1"), QStringLiteral("same")},
                 QStringList{QStringLiteral("y"), QStringLiteral("same")}, rows, false);
    const QString html = ComparisonAsHtml(rows, names());
    EXPECT_TRUE(html.contains(QStringLiteral("x &lt; 1")));
    EXPECT_TRUE(html.contains(QStringLiteral("b &lt;new&gt;.sql")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"de\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"in\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"eq\">")));
}

TEST(ComparisonExport, WritesThroughATemporaryFileAndReportsFailures)
{
    ScratchDir dir;
    TQFLineResultList rows;
    CompareTexts(Lines("a"), Lines("b"), rows, false);
    const QString path = dir.path(QStringLiteral("diff.html"));
    EXPECT_EQ(ExportFormatForFile(path), TQFComparisonExportFormat::Html);
    EXPECT_EQ(ExportFormatForFile(QStringLiteral("x.txt")), TQFComparisonExportFormat::PlainText);
    WriteComparisonExport(path, ExportFormatForFile(path), rows, names());
    EXPECT_TRUE(readAll(path).startsWith("<!DOCTYPE html>"));
    // The folder "missing" was never made in the scratch directory, so the file cannot be created
    // there.
    EXPECT_THROW(WriteComparisonExport(dir.path(QStringLiteral("missing/diff.txt")),
                                       TQFComparisonExportFormat::PlainText, rows, names()),
                 EInOutError);
}

} // namespace
} // namespace kestrum::test
