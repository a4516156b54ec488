// CREATE TRIGGER: the table or scope, timing, events (DML and DDL), options, body text and
// messages.
#include "object_parse_support.h"

#include "model/triggers.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// Lists the members in ascending order, so the expected lists do not depend on the order in which
// a script names its events.
QList<int> events(const TQFSQLTrigger &trigger)
{
    QList<int> members;
    for (int i = 0; i < TTriggerEvents::Capacity; ++i)
        if (trigger.Events.Has(i))
            members << i;
    return members;
}

// Finds a trigger by name, ignoring case. The pointer belongs to the parsed structure and is valid
// only as long as that lives. A miss records a failure and returns null, so callers assert before
// they use the result.
const TQFSQLTrigger *trigger(const ParsedObjects &parsed, const char *name)
{
    for (const auto &t : parsed.structure.Triggers)
        if (t->ObjectName->Name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return t.get();
    // A fatal gtest assertion needs a function returning void, so the failure is only recorded
    // here and the caller has to stop the test.
    ADD_FAILURE() << "no trigger " << name;
    return nullptr;
}

} // namespace

// The ordinals are the numbers that appear in a trigger's event set, so the tests below rely on
// them: a changed order of the event names would break both. Names are matched without regard to
// case.
TEST(Triggers, DdlEventOrdinals)
{
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"ADD_SERVER_ROLE_MEMBER"), 3);
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"create_table"), 59);
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"DROP_TABLE"), 87);
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"DDL_DATABASE_LEVEL_EVENTS"), 96);
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"DDL_SERVER_SECURITY_EVENTS"), 112);
    // INSERT is not a DDL event and gets 113, one past the last group checked above. The same
    // number stands in the event set of trLogon below, for an event of a later server.
    EXPECT_EQ(TDBSQLParser::DdlEventOrdinal(u"INSERT"), 113);
    EXPECT_TRUE(TDBSQLParser::IsDdlTriggerEvent(u"Alter_Table"));
    EXPECT_TRUE(TDBSQLParser::IsDdlTriggerEvent(u"DDL_TABLE_VIEW_EVENTS"));
    EXPECT_FALSE(TDBSQLParser::IsDdlTriggerEvent(u"SELECT"));
}

TEST(Triggers, SqlServer2000AndLaterScripts)
{
    const auto parsed = ParsedObjects::Fixture(QStringLiteral("triggers/triggers.sql"));
    // Compared with an empty list rather than by size, so that a failure prints the messages
    // themselves.
    EXPECT_EQ(parsed->messageTexts(), QStringList());
    ASSERT_EQ(parsed->structure.Triggers.Count(), 6);

    const TQFSQLTrigger *insupd = trigger(*parsed, "employee_insupd");
    // TableName is a pointer that may be null, so it is asserted along with the trigger before
    // either is followed.
    ASSERT_TRUE(insupd && insupd->TableName);
    EXPECT_EQ(insupd->TableName->Name, QStringLiteral("employee"));
    EXPECT_EQ(insupd->Timing, TTriggerTiming::For);
    EXPECT_EQ(events(*insupd), (QList<int>{0, 1}));
    // The body without its comment; a GO inside a string is text.
    EXPECT_EQ(insupd->BodyText, QStringLiteral("declare @min_lvl tinyint if (@min_lvl < 10) raiserror ('Job id %d expects "
                                               "the level ''GO'' between %d and %d.', 16, 1, @min_lvl)"));
    // The statement text keeps the comment that the body text leaves out.
    EXPECT_TRUE(insupd->StatementText.Get().contains(QStringLiteral("--Get the range")));

    // DDL triggers: event groups are events too.
    const TQFSQLTrigger *ddl = trigger(*parsed, "ddlDatabaseTriggerLog");
    ASSERT_TRUE(ddl && ddl->TableName);
    // A DDL trigger has no table; its scope word is stored in TableName instead. Code that looks
    // up the table by this name has to allow for DATABASE and ALL.
    EXPECT_EQ(ddl->TableName->Name, QStringLiteral("DATABASE"));
    // 96 is the ordinal of DDL_DATABASE_LEVEL_EVENTS. The group stays one member and is not
    // expanded into the events it covers.
    EXPECT_EQ(events(*ddl), QList<int>{96});
    EXPECT_EQ(ddl->BodyText, QStringLiteral("BEGIN SET NOCOUNT ON; DECLARE @data XML; SET @data = EVENTDATA(); END;"));

    const TQFSQLTrigger *header = trigger(*parsed, "uSalesOrderHeader");
    ASSERT_TRUE(header && header->TableName);
    // The trigger and its table each carry an owner of their own, so both are checked.
    EXPECT_EQ(header->ObjectName->Owner, QStringLiteral("Sales"));
    EXPECT_EQ(header->TableName->Owner, QStringLiteral("Sales"));
    EXPECT_EQ(header->TableName->Name, QStringLiteral("SalesOrderHeader"));
    EXPECT_EQ(header->Timing, TTriggerTiming::After);
    EXPECT_EQ(events(*header), QList<int>{1});
    // The two flags are independent: this trigger has one without the other, while trOld has both.
    EXPECT_TRUE(header->HasFlag(TQFSQLTrigger::FlagNotForReplication));
    EXPECT_FALSE(header->HasFlag(TQFSQLTrigger::FlagWithAppend));

    const TQFSQLTrigger *view = trigger(*parsed, "trOrdersView");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsEncrypted);
    EXPECT_EQ(view->Timing, TTriggerTiming::InsteadOf);
    EXPECT_EQ(events(*view), (QList<int>{0, 2}));
    EXPECT_EQ(view->BodyText, QStringLiteral("RETURN"));

    // ON ALL SERVER: the scope is "ALL"; an event of a later server is still an event.
    const TQFSQLTrigger *logon = trigger(*parsed, "trLogon");
    ASSERT_TRUE(logon && logon->TableName);
    EXPECT_EQ(logon->TableName->Name, QStringLiteral("ALL"));
    EXPECT_EQ(events(*logon), (QList<int>{8, 113}));

    const TQFSQLTrigger *old = trigger(*parsed, "trOld");
    ASSERT_TRUE(old);
    // Compares the whole value, so any further flag would fail the test as well.
    EXPECT_EQ(old->Flags, TQFSQLTrigger::FlagWithAppend | TQFSQLTrigger::FlagNotForReplication);

    // Each of the six triggers must also have produced its create operation.
    EXPECT_EQ(parsed->operations().filter(QStringLiteral("Create Trigger")).size(), 6);
}

TEST(Triggers, DdlEventsOnTheDatabase)
{
    ParsedObjects parsed(crlf(QStringLiteral("CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE, DROP_TABLE AS PRINT 1\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());
    const TQFSQLTrigger *tr = trigger(parsed, "tr");
    ASSERT_TRUE(tr);
    // 59 and 87 are the ordinals of CREATE_TABLE and DROP_TABLE, so a list of DDL events ends up
    // in the same set as DML events do.
    EXPECT_EQ(events(*tr), (QList<int>{59, 87}));
}

TEST(Triggers, Messages)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "CREATE TRIGGER t1 FOR INSERT AS PRINT 1\nGO\n"
        "CREATE TRIGGER t2 ON t WITH APPEND FOR INSERT AS PRINT 1\nGO\n"
        "CREATE TRIGGER t3 ON t BEFORE INSERT AS PRINT 1\nGO\n"
        "CREATE TRIGGER t4 ON t INSTEAD INSERT AS PRINT 1\nGO\n"
        "CREATE TRIGGER t5 ON t FOR SELECT AS PRINT 1\nGO\n"
        "CREATE TRIGGER t6 ON t FOR INSERT WITH ENCRYPTION AS PRINT 1\nGO\n"
        "CREATE TRIGGER t7 ON t FOR INSERT NOT REPLICATION AS PRINT 1\nGO\n"
        "CREATE TRIGGER t8 ON t FOR INSERT PRINT 1\nGO\n")));
    // Each message gives the word expected and the word found in its place. The texts are compared
    // whole, odd spacing and capitals included, so rewording a message means changing it here too.
    EXPECT_EQ(parsed.messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> \"ON\" expected, \"FOR\" encountered instead\" (line: 1)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> ON <TABLE NAME> WITH \"ENCRYPTION\" EXPECTED, \"APPEND\" "
                                 "ENCOUNTERED INSTEAD.\" (line: 3)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> ON <TABLE NAME> ... FOR/AFTER/INSTEAD EXPECTED, \"BEFORE\" "
                                 "FOUND INSTEAD.\" (line: 5)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> ON <TABLE NAME> ... INSTEAD \"OF\" EXPECTED, \"INSERT\" FOUND "
                                 "INSTEAD.\" (line: 7)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> ON <TABLE NAME>  FOR \"INSERT\"|\"UPDATE\"|\"DELETE\" EXPECTED, "
                                 "\"SELECT\" ENCOUNTERED INSTEAD\" (line: 9)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER ... WITH \"APPEND\" EXPECTED, \"ENCRYPTION\" ENCOUNTERED INSTEAD.\" (line: 11)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER ... NOT \"FOR\" EXPECTED, \"REPLICATION\" ENCOUNTERED INSTEAD.\" (line: 13)"),
                  QStringLiteral("Parse Error: \"CREATE TRIGGER <NAME> ON <TABLE NAME>  FOR <...> \"AS\" EXPECTED, \"PRINT\" "
                                 "ENCOUNTERED INSTEAD\" (line: 15)"),
              }));
    // Without ON nothing is made; a trigger on an event that is none is abandoned; the others
    // are kept.
    QStringList names;
    for (const auto &t : parsed.structure.Triggers)
        names << t->ObjectName->Name;
    // A message does not mean that the trigger is missing: t3 and t4 are kept although their
    // timing is malformed, and t8 although it lacks AS. Only t1 and t5 are absent.
    EXPECT_EQ(names, (QStringList{QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"), QStringLiteral("t6"),
                                  QStringLiteral("t7"), QStringLiteral("t8")}));
    // The count matches the eight statements, not the six triggers that were kept.
    EXPECT_EQ(parsed.operations().size(), 8);
}
