#include "compare/result_tree.h"
#include "workflow/batch_report.h"

#include <QFile>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

TTreeViewCompareResultData record(TItemEqualStatus status)
{
    TTreeViewCompareResultData data;
    data.Status = status;
    return data;
}

// A tree with: a different table with one missing column; an equal table whose (impossible)
// different sub-node must not count; a role; an unknown statement without a record; a column
// three levels down that the report leaves out.
struct SampleTree
{
    TCompareResultTree tree;
    SampleTree()
    {
        tree.Root().Record()->Status = TItemEqualStatus::Different;
        TCompareTreeNode *tables = tree.Group(TCompareNodeType::Tables);
        tables->Record()->Status = TItemEqualStatus::Different;
        TCompareTreeNode *orders = tables->AddChild(QStringLiteral("dbo.Orders"), 0, 0, record(TItemEqualStatus::SomeSubItemsDiffer));
        orders->AddChild(QStringLiteral("Id"), 0, 0, record(TItemEqualStatus::Equal));
        TCompareTreeNode *note = orders->AddChild(QStringLiteral("Note"), 0, 0, record(TItemEqualStatus::MissingFromTarget));
        note->AddChild(QStringLiteral("deeper"), 0, 0, record(TItemEqualStatus::Different));
        TCompareTreeNode *same = tables->AddChild(QStringLiteral("dbo.Same"), 0, 0, record(TItemEqualStatus::Equal));
        same->AddChild(QStringLiteral("Id"), 0, 0, record(TItemEqualStatus::Different));
        tree.Group(TCompareNodeType::Roles)->AddChild(QStringLiteral("Readers"), 0, 0, record(TItemEqualStatus::MissingFromSource));
        tree.Group(TCompareNodeType::UnknownGroup)->AddChild(QStringLiteral("SOURCE: GRANT SELECT ON t"), 27, 0);
    }
};

const QDateTime kWhen(QDate(2026, 1, 2), QTime(3, 4));

TEST(BatchReport, CountsAndListsTheTreeBelowTheRoot)
{
    SampleTree sample;
    const QStringList lines = BatchReportLines(sample.tree, QString(), kWhen);
    // Root and 13 groups, 8 nodes below them, less the empty SCHEMAS and XML SCHEMA COLLS.
    const QStringList head{QStringLiteral("Comparison Report - 2026/01/02 03:04"), QString(),
                           QStringLiteral("Total Nodes = 20"),
                           // root, TABLES, Orders, Note, deeper, Readers, the unknown entry
                           QStringLiteral("Differences =  7")};
    EXPECT_EQ(lines.mid(0, 4), head);
    const QString body = lines.mid(4).join(QLatin1Char('|'));
    EXPECT_TRUE(body.contains(QStringLiteral("|TABLES||  <>  dbo.Orders|    =   Id|    S+  Note|  =   dbo.Same|    <>  Id|")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("|ROLES||  T-  Readers|")));
    EXPECT_TRUE(body.contains(QStringLiteral("|UNKNOWN||      SOURCE: GRANT SELECT ON t")));
    EXPECT_FALSE(body.contains(QStringLiteral("deeper")));
    EXPECT_FALSE(body.contains(QStringLiteral("SCHEMAS")));
}

TEST(BatchReport, Format221DropsTheRolesGroup)
{
    SampleTree sample;
    const QStringList lines = BatchReportLines(sample.tree, QStringLiteral("2.2.1"), kWhen);
    EXPECT_EQ(lines[2], QStringLiteral("Total Nodes = 19"));
    EXPECT_EQ(lines[3], QStringLiteral("Differences =  6"));
    EXPECT_FALSE(lines.contains(QStringLiteral("ROLES")));
    EXPECT_FALSE(lines.contains(QStringLiteral("  T-  Readers")));
}

TEST(BatchReport, WideNodeTextMakesAUnicodeFile)
{
    test::ScratchDir dir;
    SampleTree sample;
    WriteBatchReport(dir.path("ansi.txt"), sample.tree, QString(), kWhen);
    EXPECT_TRUE(test::readAll(dir.path("ansi.txt")).startsWith("Comparison Report - 2026/01/02 03:04\r\n\r\n"));

    sample.tree.Group(TCompareNodeType::Views)->AddChild(QString::fromUtf8("dbo.\u0412\u0438\u0434"), 0, 0,
                                                         record(TItemEqualStatus::MissingFromTarget));
    EXPECT_TRUE(BatchReportNeedsUnicode(sample.tree));
    WriteBatchReport(dir.path("wide.txt"), sample.tree, QString(), kWhen);
    const QByteArray wide = test::readAll(dir.path("wide.txt"));
    EXPECT_TRUE(wide.startsWith("\xff\xfe" "C\0o\0"));
    EXPECT_TRUE(wide.contains(QByteArray("\x12\x04\x38\x04\x34\x04", 6)));
}

TEST(BatchReport, NamesCannotMakeLinesOfTheirOwn)
{
    // A line break inside a bracketed name is data: written escaped, it starts no line.
    SampleTree sample;
    sample.tree.Group(TCompareNodeType::Views)->AddChild(QStringLiteral("dbo.[x\r\n  = \tforged\u0085]"), 0, 0,
                                                         record(TItemEqualStatus::MissingFromTarget));
    const QStringList lines = BatchReportLines(sample.tree, QString(), kWhen);
    EXPECT_TRUE(lines.contains(QStringLiteral("  S+  dbo.[x\\r\\n  = \\tforged\\x85]"))) << lines.join('|').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << line.toStdString();
    EXPECT_FALSE(BatchReportNeedsUnicode(sample.tree));
}

} // namespace
} // namespace kestrum
