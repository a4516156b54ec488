// Extended properties declared on a named default constraint: the model keeps the default on
// its column, so the column carries the property, whichever way the default was written.

#include "table_parse_support.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString property(const char *levels)
{
    return QStringLiteral("EXEC sys.sp_addextendedproperty N'MS_Description', N'Default value', %1\r\nGO\r\n")
        .arg(QString::fromUtf8(levels));
}

} // namespace

TEST(DefaultProperties, PropertyOfANamedDefaultIsKeptOnItsColumn)
{
    struct Case
    {
        const char *title;
        const char *table;
        const char *levels;
    };
    const Case cases[] = {
        {"default in the column definition",
         "CREATE TABLE [Sales].[t] (a int NOT NULL, [rowguid] uniqueidentifier ROWGUIDCOL NOT NULL "
         "CONSTRAINT [DF_t_rowguid] DEFAULT (NEWID()))\r\nGO\r\n",
         "N'SCHEMA', N'Sales', N'TABLE', N't', N'CONSTRAINT', N'DF_t_rowguid'"},
        {"default added by ALTER TABLE",
         "CREATE TABLE [Sales].[t] (a int NOT NULL, rowguid uniqueidentifier NOT NULL)\r\nGO\r\n"
         "ALTER TABLE [Sales].[t] ADD CONSTRAINT [DF_t_rowguid] DEFAULT (newid()) FOR [rowguid]\r\nGO\r\n",
         "N'SCHEMA', [Sales], N'TABLE', [t], N'CONSTRAINT', [DF_t_rowguid]"},
        {"name in another letter case",
         "CREATE TABLE Sales.t (a int, rowguid uniqueidentifier CONSTRAINT DF_t_rowguid DEFAULT newid())\r\nGO\r\n",
         "'schema', 'Sales', 'table', 't', 'constraint', 'df_T_ROWGUID'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ParsedScript s(QString::fromUtf8(c.table) + property(c.levels));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_EQ(s.structure.PendingCount(), 0);
        TQFSQLField &rowguid = s.column("t", "rowguid");
        ASSERT_EQ(rowguid.Properties.Count(), 1);
        EXPECT_TRUE(rowguid.Properties.At(0)->AddSQL().contains(QStringLiteral("CONSTRAINT"), Qt::CaseInsensitive));
        EXPECT_EQ(s.column("t", "a").Properties.Count(), 0);
    }
}

TEST(DefaultProperties, OtherConstraintsAndMissingNames)
{
    ParsedScript s(QStringLiteral("CREATE TABLE t (a int NOT NULL CONSTRAINT PK_t PRIMARY KEY, b int DEFAULT 0)\r\nGO\r\n") +
                   property("N'SCHEMA', N'dbo', N'TABLE', N't', N'CONSTRAINT', N'PK_t'") +
                   property("N'SCHEMA', N'dbo', N'TABLE', N't', N'INDEX', N'PK_t'") +
                   property("N'SCHEMA', N'dbo', N'TABLE', N't', N'CONSTRAINT', N'DF_t_missing'"));
    // A key keeps its properties of both levels; an unnamed default answers to no name.
    ASSERT_TRUE(s.constraint("t", "PK_t"));
    EXPECT_EQ(s.constraint("t", "PK_t")->Properties.Count(), 2);
    EXPECT_EQ(s.column("t", "b").Properties.Count(), 0);
    ASSERT_EQ(s.messages.size(), 1) << s.messages.join(u'\n').toStdString();
    EXPECT_TRUE(s.messages.at(0).contains(QStringLiteral("Unable to find target object for extended property")));
}
