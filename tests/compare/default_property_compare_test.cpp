// A property of a named default constraint is carried by the default's column: it takes part
// in the column comparison like the column's own properties.
#include "compare/structure_compare.h"
#include "compare_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString script(const char *description)
{
    return QStringLiteral("CREATE TABLE [Sales].[t] (a int NOT NULL, [rowguid] uniqueidentifier NOT NULL "
                          "CONSTRAINT [DF_t_rowguid] DEFAULT (newid()))\r\nGO\r\n"
                          "EXEC sys.sp_addextendedproperty N'MS_Description', N'%1', N'SCHEMA', N'Sales', "
                          "N'TABLE', N't', N'CONSTRAINT', N'DF_t_rowguid'\r\nGO\r\n")
        .arg(QString::fromUtf8(description));
}

const TCompareTreeNode *columnResult(const TCompareResultTree &tree, const QString &column)
{
    const TCompareTreeNode *found = nullptr;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        if (level == 3 && node.Record() && node.ItemName() == column)
            found = &node;
        return true;
    });
    return found;
}

} // namespace

TEST(DefaultPropertyCompare, ValueOfTheDefaultsPropertyComparesOnItsColumn)
{
    struct Case
    {
        const char *source, *target;
        TItemEqualStatus status;
    };
    const Case cases[] = {
        {"Default constraint value of NEWID()", "Default constraint value of NEWID()", TItemEqualStatus::Equal},
        {"Default constraint value of NEWID()", "Default constraint value of newid()", TItemEqualStatus::ExtPropsDiffer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        ParsedStructure source(script(c.source));
        ParsedStructure target(script(c.target));
        ASSERT_TRUE(source.messages.isEmpty()) << source.messages.join(u'\n').toStdString();
        const TStructureComparison result =
            CompareStructures(source.structure, target.structure, TAppOptions{}, TCompareRequest{});
        const TCompareTreeNode *rowguid = columnResult(*result.Tree, QStringLiteral("rowguid"));
        ASSERT_TRUE(rowguid);
        EXPECT_EQ(rowguid->Record()->Status, c.status) << rowguid->Description().toStdString();
        const TCompareTreeNode *a = columnResult(*result.Tree, QStringLiteral("a"));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Record()->Status, TItemEqualStatus::Equal);
    }
}
