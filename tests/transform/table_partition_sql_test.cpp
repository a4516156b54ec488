// A table on a partition scheme is created on the scheme with the column that partitions it,
// so that the script reads back as the same table.
#include "transform/table_sql.h"

#include "model/sql_field.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(TablePartitionSql, CreateTableNamesTheSchemeAndItsColumn)
{
    TSQLScripter scripter = TSQLScripter::Sql2005();
    scripter.SetIncludeFileGroups(true, true);
    TQFSQLTable table(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    auto d = std::make_unique<TQFSQLField>(QStringLiteral("Day"));
    d->TypeCode = TSQLFieldType::ftInteger;
    table.AddField(std::move(d));
    table.FileGroup = QStringLiteral("psDays");
    table.SetPartitionColumn(QStringLiteral("Day"));
    EXPECT_EQ(FormatTableLines(GetCreateTableLines(table, scripter).Definition, QStringLiteral("[dbo].[T]")),
              QStringLiteral("CREATE TABLE [dbo].[T]\r\n ([Day] Integer)\r\n ON [psDays]([Day])"));

    // A filegroup alone, and no storage at all when filegroups are left out.
    table.SetPartitionColumn(QString());
    table.FileGroup = QStringLiteral("PRIMARY");
    EXPECT_EQ(FormatTableLines(GetCreateTableLines(table, scripter).Definition, QStringLiteral("[dbo].[T]")),
              QStringLiteral("CREATE TABLE [dbo].[T]\r\n ([Day] Integer)\r\n ON [PRIMARY]"));
    table.SetPartitionColumn(QStringLiteral("Day"));
    scripter.SetIncludeFileGroups(true, false);
    EXPECT_EQ(FormatTableLines(GetCreateTableLines(table, scripter).Definition, QStringLiteral("[dbo].[T]")),
              QStringLiteral("CREATE TABLE [dbo].[T]\r\n ([Day] Integer)"));
}

} // namespace
} // namespace kestrum
