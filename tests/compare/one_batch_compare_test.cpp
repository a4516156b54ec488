// Scripts written by hand or by upgrade tools (everything in one batch, with or without ";",
// wrapped in existence tests and setup statements, tables changed by ALTER TABLE and sp_rename
// after they were made) read as the database they leave behind: compared with a plain
// GO-separated script of that end state, every object is Equal and nothing is left unknown.
#include "compare/structure_compare.h"
#include "compare_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

struct Parsed
{
    TDBStructure structure;
    QStringList messages;
};

void parseFixture(Parsed &parsed, const QString &name)
{
    ParseStructureFile(parsed.structure, fixturePath(KESTRUM_FIXTURES, name), TDBSQLParserOptions{}, true,
                       [&](const std::vector<TQFParseMessage> &messages, const QString &) {
                           for (const TQFParseMessage &message : messages)
                               parsed.messages << message.Text;
                       });
}

// Every node below the groups that is not Equal, with its status and description.
QStringList differences(const TCompareResultTree &tree)
{
    QStringList found;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        if (level >= 1 && node.Record() && node.Record()->Status != TItemEqualStatus::Equal)
            found << StatusCode(node.Record()->Status) + QLatin1Char(' ') + node.Text + QStringLiteral(": ") +
                         node.Description();
        return true;
    });
    return found;
}

// The number of objects the structure holds, by kind, as one line.
QString objectCounts(const TDBStructure &structure)
{
    return QStringLiteral("tables %1 views %2 procedures %3 schemas %4 types %5 unknown %6")
        .arg(structure.Tables.Count())
        .arg(structure.Views.Count())
        .arg(structure.StoredProcs.Count())
        .arg(structure.Schemas.Count())
        .arg(structure.UDDTs.Count())
        .arg(structure.UnknownCount());
}

struct OneBatchCase
{
    const char *script;
    const char *endState;
    const char *counts;
};

class OneBatchScripts : public ::testing::TestWithParam<OneBatchCase>
{
};

} // namespace

TEST_P(OneBatchScripts, ReadAsTheirEndState)
{
    const OneBatchCase &c = GetParam();
    Parsed endState;
    parseFixture(endState, QString::fromLatin1(c.endState));
    ASSERT_TRUE(endState.messages.isEmpty()) << endState.messages.join(u'\n').toStdString();
    ASSERT_EQ(objectCounts(endState.structure), QString::fromLatin1(c.counts));

    Parsed script;
    parseFixture(script, QString::fromLatin1(c.script));
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(u'\n').toStdString();
    EXPECT_EQ(objectCounts(script.structure), QString::fromLatin1(c.counts));

    QStringList lines;
    const TStructureComparison result = CompareStructures(script.structure, endState.structure, TAppOptions{},
                                                          TCompareRequest{}, [&](const QStringList &more) { lines << more; });
    ASSERT_TRUE(result.Tree);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    const QStringList found = differences(*result.Tree);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OneBatchScripts,
    ::testing::Values(
        // Statements ended by ";", with data rows, PRINT, DECLARE/SELECT/UPDATE and GRANT between them.
        OneBatchCase{"batches/one_batch.sql", "batches/end_state.sql",
                     "tables 3 views 0 procedures 0 schemas 0 types 0 unknown 0"},
        // The same with no ";" at all: each statement ends where the next one starts.
        OneBatchCase{"batches/one_batch_no_semicolons.sql", "batches/end_state.sql",
                     "tables 3 views 0 procedures 0 schemas 0 types 0 unknown 0"},
        // SQLCMD lines, database tests and existence tests with BEGIN ... END and ELSE around the schema.
        OneBatchCase{"batches/one_batch_wrapped.sql", "batches/end_state.sql",
                     "tables 3 views 0 procedures 0 schemas 0 types 0 unknown 0"},
        // A whole database: schema, type, tables, keys, checks, defaults, a filtered index, a table
        // property, a view and a procedure made through dynamic SQL, renames.
        OneBatchCase{"batches/whole_database.sql", "batches/whole_database_end.sql",
                     "tables 3 views 1 procedures 1 schemas 1 types 1 unknown 0"}),
    [](const ::testing::TestParamInfo<OneBatchCase> &info) {
        QString name = QString::fromLatin1(info.param.script).section(u'/', 1).section(u'.', 0, 0);
        return name.toStdString();
    });
