/*
 * Checks how the constraints and indexes of two tables are paired and compared. Most tests write a
 * script around a fixed table dbo.T, parse one for each side, and pass both tables to
 * CompareTableConstraints; indexes made by CREATE INDEX take the same path as constraints. The
 * records are then looked up by name, and any problems reported during the comparison are read
 * back beside the status. Full-text indexes are tested on tables built in memory through
 * CompareTableIndexes, which answers a second such index on one table with an exception and not
 * with a status.
 */
#include "compare/constraint_compare.h"
#include "compare/index_compare.h"

#include "model/constraint_text.h"
#include "model/db_constraint.h"
#include "model/sql_index.h"
#include "table_script_support.h"

#include <ostream>

namespace kestrum {
namespace {

using S = TItemEqualStatus;
using test::Record;
using test::TableScript;

// Two tables of the same shape, so a foreign key row can move its reference from P1 to P2 and
// change nothing else.
const char *const kTables = "CREATE TABLE dbo.P1 (id int PRIMARY KEY)\r\nGO\r\n"
                            "CREATE TABLE dbo.P2 (id int PRIMARY KEY)\r\nGO\r\n";

// dbo.T with the columns a, b, c, x and the given constraints, then the given statements.
QString ScriptWith(const char *constraints, const char *after = "")
{
    // The column list is the same in each script, so a difference found between two of them comes
    // from the constraints or the statements after the table.
    QString sql = QString::fromLatin1(kTables) + QStringLiteral("CREATE TABLE dbo.T (a int, b int, c int, x int");
    // The comma is added only when a constraint follows; an empty text would otherwise leave it
    // dangling before the closing parenthesis.
    if (*constraints)
        sql += QStringLiteral(", ") + QString::fromUtf8(constraints);
    // The statements come after the table's GO, so the table exists before an index refers to it.
    // They have to bring their own GO.
    sql += QStringLiteral(")\r\nGO\r\n") + QString::fromUtf8(after);
    return sql;
}

// The result of comparing the two scripts' dbo.T constraints.
struct Outcome
{
    S status = S::Different;
    TCompareSubItems items;
    // Set from the list of problems and not from the status: a pair can be Different without any
    // problem having been reported.
    bool error = false;
    QString errorText;
};

// Parses both scripts, compares their tables and gathers everything a test looks at. The parsed
// scripts are gone when this returns, so tests read only the values held by the records, such as
// name, status and description.
Outcome CompareScripts(const QString &source, const QString &target, const TAppOptions &options = TAppOptions())
{
    TableScript a(source);
    TableScript b(target);
    Outcome outcome;
    // Declared outside the call because the context passed there is a temporary, while the
    // problems are read after the comparison has returned.
    TCompareProblems problems;
    outcome.status = CompareTableConstraints(a.table(), &b.table(), false, TCompareContext(options, problems),
                                             outcome.items);
    outcome.error = !problems.isEmpty();
    outcome.errorText = problems.join(QLatin1Char('\n'));
    return outcome;
}

// The status and description of one named constraint pair.
struct PairCase
{
    const char *source; // constraint definitions or statements after the table (when starting "CREATE")
    const char *target;
    // The name under which the record is looked up. Where the two sides spell it differently, the
    // row gives the source's spelling, as in PK_A against pk_a.
    const char *name;
    S status;
    // The whole expected description, with CR LF between lines; an empty text means that no line
    // may be added.
    const char *description;
};

// Lets gtest show the two definitions of a failing row in place of its bytes.
std::ostream &operator<<(std::ostream &os, const PairCase &c)
{
    return os << c.source << " / " << c.target;
}

// The first word decides where the text goes: "CONSTRAINT PK_A ..." is placed inside the table
// definition, "CREATE INDEX ..." after it. The test is for the exact capitals at the very start,
// so a row with a leading blank or a lowercase create would end up inside the table.
QString PairScript(const char *text)
{
    if (QByteArray(text).startsWith("CREATE"))
        return ScriptWith("", text);
    return ScriptWith(text);
}

// Used by three sets of rows; their prefixes Keys, ForeignKeys and Indexes keep the test names
// apart.
class PairCases : public ::testing::TestWithParam<PairCase>
{
};

// Besides status and description, each row demands that no problem was reported, so a comparison
// that broke off cannot pass because its status happens to fit.
TEST_P(PairCases, GiveStatusAndDescription)
{
    const PairCase &c = GetParam();
    const Outcome outcome = CompareScripts(PairScript(c.source), PairScript(c.target));
    // Refers into the items of outcome, which is why the outcome is kept in a local variable and
    // not used as a temporary.
    const auto &record = Record(outcome.items, QString::fromLatin1(c.name));
    EXPECT_EQ(int(record.Status), int(c.status));
    EXPECT_EQ(record.Description, QString::fromUtf8(c.description));
    EXPECT_FALSE(outcome.error) << outcome.errorText.toStdString();
}

// Number, order and direction of the key columns count as Different, letter case only as
// CaseDiffers. A column without a direction is shown as ASC, so (a) and (a ASC) give the same
// text, while (a, b) against (a) compares "a ASC, b ASC" with "a ASC". Names that differ only in
// case still form a pair, reported in a single record.
INSTANTIATE_TEST_SUITE_P(
    Keys, PairCases,
    ::testing::Values(
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a)", "CONSTRAINT pk_a PRIMARY KEY (a)", "PK_A", S::CaseDiffers,
                 "Constraint name is \"PK_A\" in source script and \"pk_a\" in target script"},
        // A missing order counts as ascending.
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a)", "CONSTRAINT PK_A PRIMARY KEY (a ASC)", "PK_A", S::Equal, ""},
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a)", "CONSTRAINT PK_A PRIMARY KEY (a DESC)", "PK_A", S::Different,
                 "Constraint primary fields in source script are \"a ASC\", and \"a DESC\" in target script"},
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a, b DESC)", "CONSTRAINT PK_A PRIMARY KEY (a ASC, b DESC)", "PK_A",
                 S::Equal, ""},
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a, b)", "CONSTRAINT PK_A PRIMARY KEY (a)", "PK_A", S::Different,
                 "Constraint primary fields in source script are \"a ASC, b ASC\", and \"a ASC\" in target script"},
        PairCase{"CONSTRAINT PK_A PRIMARY KEY (a)", "CONSTRAINT PK_A PRIMARY KEY (A)", "PK_A", S::CaseDiffers,
                 "Constraint primary fields in source script are \"a ASC\", and \"A ASC\" in target script"},
        PairCase{"CONSTRAINT UQ_A UNIQUE CLUSTERED (a)", "CONSTRAINT UQ_A UNIQUE NONCLUSTERED (a)", "UQ_A",
                 S::Different, "Constraint is clustered in source script and not clustered in target script"},
        PairCase{"CONSTRAINT K PRIMARY KEY NONCLUSTERED (a)", "CONSTRAINT K UNIQUE NONCLUSTERED (a)", "K", S::Different,
                 "Constraint type in source script is \"Primary Key\", and is \"Unique Constraint\" in target "
                 "script"}));

// A referenced table without a schema counts as one in dbo, so P1 equals dbo.P1. Another table or
// another cascade action makes the key Different, a changed letter case in the referenced table or
// column makes it CaseDiffers, and a replication clause on one side makes it no more than
// Equivalent.
INSTANTIATE_TEST_SUITE_P(
    ForeignKeys, PairCases,
    ::testing::Values(
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES P1 (id)", "FK_A", S::Equal, ""},
        // A key redirected to another table is another key.
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P2 (id)", "FK_A", S::Different,
                 "Constraint referenced table in source script is \"dbo.P1\", and \"dbo.P2\" in target script"},
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.p1 (id)", "FK_A", S::CaseDiffers,
                 "Constraint referenced table in source script is \"dbo.P1\", and \"dbo.p1\" in target script"},
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id) ON UPDATE CASCADE", "FK_A", S::Different,
                 "FK cascade options in source script are \"Cascade None\", and \"Cascade Update\" in target script"},
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id) ON DELETE CASCADE",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id) ON DELETE SET NULL", "FK_A", S::Different,
                 "FK cascade options in source script are \"Cascade Delete\", and \"Set Null Delete\" in target "
                 "script"},
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (ID)", "FK_A", S::CaseDiffers,
                 "Constraint secondary fields in source script are \"id\", and \"ID\" in target script"},
        PairCase{"CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id)",
                 "CONSTRAINT FK_A FOREIGN KEY (a) REFERENCES dbo.P1 (id) NOT FOR REPLICATION", "FK_A", S::Equivalent,
                 "Replication option is \"on\" in source script and \"off\" in target script"}));

// The order of key columns counts, that of included columns does not: (a, b) against (b, a) is
// Different, while INCLUDE (b, c) against INCLUDE (c, b) is Equal. A difference in uniqueness adds
// two lines, and both are expected. The clustered columnstore row has no column list on either
// side, so it also covers indexes without columns.
INSTANTIATE_TEST_SUITE_P(
    Indexes, PairCases,
    ::testing::Values(
        PairCase{"CREATE INDEX IX ON dbo.T (a) INCLUDE (b, c)\r\nGO\r\n",
                 "CREATE INDEX IX ON dbo.T (a) INCLUDE (c, b)\r\nGO\r\n", "IX", S::Equal, ""},
        // An index that covers other columns is another index.
        PairCase{"CREATE INDEX IX ON dbo.T (a) INCLUDE (b)\r\nGO\r\n",
                 "CREATE INDEX IX ON dbo.T (a) INCLUDE (c)\r\nGO\r\n", "IX", S::Different,
                 "Constraint included fields in source script are \"b\", and \"c\" in target script"},
        PairCase{"CREATE INDEX IX ON dbo.T (a) INCLUDE (b)\r\nGO\r\n", "CREATE INDEX IX ON dbo.T (a)\r\nGO\r\n", "IX",
                 S::Different, "Constraint included fields in source script are \"b\", and \"\" in target script"},
        PairCase{"CREATE INDEX IX ON dbo.T (a) INCLUDE (b)\r\nGO\r\n",
                 "CREATE INDEX IX ON dbo.T (a) INCLUDE (B)\r\nGO\r\n", "IX", S::CaseDiffers,
                 "Constraint included fields in source script are \"b\", and \"B\" in target script"},
        PairCase{"CREATE CLUSTERED INDEX IX ON dbo.T (a)\r\nGO\r\n", "CREATE INDEX IX ON dbo.T (a)\r\nGO\r\n", "IX",
                 S::Different, "Constraint is clustered in source script and not clustered in target script"},
        PairCase{"CREATE UNIQUE INDEX IX ON dbo.T (a)\r\nGO\r\n", "CREATE INDEX IX ON dbo.T (a)\r\nGO\r\n", "IX",
                 S::Different,
                 "Constraint is unique in source script and not unique in target script\r\n"
                 "Constraint \"IX\" is unique in source script and not unique in target script"},
        PairCase{"CREATE INDEX IX ON dbo.T (a, b)\r\nGO\r\n", "CREATE INDEX IX ON dbo.T (b, a)\r\nGO\r\n", "IX",
                 S::Different,
                 "Constraint primary fields in source script are \"a ASC, b ASC\", and \"b ASC, a ASC\" in target "
                 "script"},
        // Simple option differences are ignored by default.
        PairCase{"CREATE INDEX IX ON dbo.T (a) WITH (PAD_INDEX = ON, FILLFACTOR = 80)\r\nGO\r\n",
                 "CREATE INDEX IX ON dbo.T (a)\r\nGO\r\n", "IX", S::Equal, ""},
        // A columnstore index stores the same columns otherwise.
        PairCase{"CREATE NONCLUSTERED COLUMNSTORE INDEX IX ON dbo.T (a)\r\nGO\r\n",
                 "CREATE NONCLUSTERED INDEX IX ON dbo.T (a)\r\nGO\r\n", "IX", S::Different,
                 "Index is a columnstore index in source script and not in target script"},
        PairCase{"CREATE CLUSTERED COLUMNSTORE INDEX IX ON dbo.T\r\nGO\r\n",
                 "CREATE CLUSTERED COLUMNSTORE INDEX IX ON dbo.T\r\nGO\r\n", "IX", S::Equal, ""},
        PairCase{"CONSTRAINT PK_A PRIMARY KEY NONCLUSTERED (a)", "CONSTRAINT PK_A PRIMARY KEY NONCLUSTERED HASH (a)",
                 "PK_A", S::Different, "Index is not a hash index in source script but is in target script"}));

// IgnoreSimpleConstraintDiffs is on by default, which is why the row with PAD_INDEX and FILLFACTOR
// above is Equal. Here it is switched off, and the same kind of difference makes the index
// Equivalent but still not Different.
TEST(ConstraintPairs, OptionsCountUnlessIgnored)
{
    TAppOptions options;
    options.IgnoreSimpleConstraintDiffs = false;
    Outcome outcome = CompareScripts(ScriptWith("", "CREATE INDEX IX ON dbo.T (a) WITH (PAD_INDEX = ON)\r\nGO\r\n"),
                                     ScriptWith("", "CREATE INDEX IX ON dbo.T (a)\r\nGO\r\n"), options);
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::Equivalent);
    EXPECT_EQ(Record(outcome.items, "IX").Description,
              QStringLiteral("Options are \"Pad Index\" in source script and \"\" in target script"));
    // One Equivalent record with nothing worse beside it gives the whole table SubItemsEquivalent.
    EXPECT_EQ(outcome.status, S::SubItemsEquivalent);

    // Another fill factor alone: equivalent without a line.
    outcome = CompareScripts(ScriptWith("", "CREATE INDEX IX ON dbo.T (a) WITH (FILLFACTOR = 80)\r\nGO\r\n"),
                             ScriptWith("", "CREATE INDEX IX ON dbo.T (a) WITH (FILLFACTOR = 90)\r\nGO\r\n"), options);
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::Equivalent);
    EXPECT_EQ(Record(outcome.items, "IX").Description, QString());
}

// Without the option the place where an index is stored is passed over, so FG1 and FG2 are Equal.
// With it, another file group gives Equivalent and a line of text, while a name that differs only
// in case gives CaseDiffers and no line.
TEST(ConstraintPairs, FileGroupsOnlyWithTheOption)
{
    const QString onFg1 = ScriptWith("", "CREATE INDEX IX ON dbo.T (a) ON [FG1]\r\nGO\r\n");
    const QString onFg2 = ScriptWith("", "CREATE INDEX IX ON dbo.T (a) ON [FG2]\r\nGO\r\n");
    const QString onFg1Lower = ScriptWith("", "CREATE INDEX IX ON dbo.T (a) ON [fg1]\r\nGO\r\n");
    // The temporary outcome lives until this statement ends, long enough to read the status. A
    // reference to the record must not be kept beyond it.
    EXPECT_EQ(Record(CompareScripts(onFg1, onFg2).items, "IX").Status, S::Equal);

    TAppOptions options;
    options.IncludeFileGroupsInCompare = true;
    Outcome outcome = CompareScripts(onFg1, onFg2, options);
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::Equivalent);
    EXPECT_EQ(Record(outcome.items, "IX").Description,
              QStringLiteral("Device in source script is \"FG1\" and \"FG2\" in target script"));
    outcome = CompareScripts(onFg1, onFg1Lower, options);
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::CaseDiffers);
    EXPECT_EQ(Record(outcome.items, "IX").Description, QString());
}

// --- Check constraints ---------------------------------------------------------------------

struct CheckCase
{
    const char *source;
    const char *target;
    // The value for MiscParseCheckConstraints. With it, ([x]>(0)) and x > 0 are recognised as the
    // same condition; without it they are Different, though brackets and letter case alone are
    // still passed over.
    bool parse;
    // The value for MiscTreatCCAsEqual, which raises an equivalent pair from Equivalent to Equal.
    bool treatAsEqual;
    S status;
    // True for rows where the comparison must report a problem in addition to its status.
    bool error;
};

// The flags are printed too, because the same pair of conditions stands in several rows that
// differ only in them.
std::ostream &operator<<(std::ostream &os, const CheckCase &c)
{
    return os << c.source << " / " << c.target << " parse " << c.parse << " equal " << c.treatAsEqual;
}

class CheckCases : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckCases, GiveStatus)
{
    const CheckCase &c = GetParam();
    TAppOptions options;
    options.MiscParseCheckConstraints = c.parse;
    options.MiscTreatCCAsEqual = c.treatAsEqual;
    // Kept in named variables, because constData() points into them while ScriptWith reads the
    // text. The parentheses added here are those of the CHECK itself, so a row holds the bare
    // condition.
    const QByteArray source = "CONSTRAINT CK CHECK (" + QByteArray(c.source) + ")";
    const QByteArray target = "CONSTRAINT CK CHECK (" + QByteArray(c.target) + ")";
    const Outcome outcome = CompareScripts(ScriptWith(source.constData()), ScriptWith(target.constData()), options);
    const auto &record = Record(outcome.items, "CK");
    EXPECT_EQ(int(record.Status), int(c.status));
    // The line is expected in each row, even where the status is Equal, because the two conditions
    // of a row are never written alike.
    EXPECT_TRUE(record.Description.startsWith(QStringLiteral("Check constraint definition in source script is \"")))
        << record.Description.toStdString();
    // Checked for both values: a malformed condition must leave a problem behind, and a
    // well-formed one must not.
    EXPECT_EQ(outcome.error, c.error) << outcome.errorText.toStdString();
    if (c.error) {
        EXPECT_TRUE(outcome.errorText.startsWith(QStringLiteral("Unable to compare constraints: ")));
    }
}

// Several Different rows have MiscTreatCCAsEqual on, to show that it lifts equivalent pairs only.
// In lists, blanks between the values do not matter but the values do. In the last row the
// parentheses carry meaning, since AND binds tighter than OR: with a = 0, b = 2 and c = 0 the
// source condition is false because c = 3 fails, while the target condition is true through b = 2.
INSTANTIATE_TEST_SUITE_P(
    Conditions, CheckCases,
    ::testing::Values(
        // Brackets and letter case only.
        CheckCase{"[x]>0", "X>0", true, false, S::Equivalent, false},
        CheckCase{"[x]>0", "X>0", false, false, S::Equivalent, false},
        // The server's form against the hand-written one.
        CheckCase{"([x]>(0))", "x > 0", true, false, S::Equivalent, false},
        CheckCase{"([x]>(0))", "x > 0", true, true, S::Equal, false},
        CheckCase{"([x]>(0))", "x > 0", false, false, S::Different, false},
        CheckCase{"x > 0", "x > 1", true, false, S::Different, false},
        // NOT without parentheses negates the comparison after it.
        CheckCase{"NOT x = 1", "x = 1", true, true, S::Different, false},
        CheckCase{"NOT x = 1", "(NOT [x]=(1))", true, false, S::Equivalent, false},
        // The forms of lists, ranges and patterns.
        CheckCase{"[g] IN ('M','F')", "[g] IN ('M', 'F')", true, false, S::Equivalent, false},
        CheckCase{"[g] IN ('M','F')", "[g] IN ('M', 'X')", true, false, S::Different, false},
        CheckCase{"(([x]>=(10)))", "x >= 10", true, false, S::Equivalent, false},
        CheckCase{"(x) > 0", "(x > 0)", true, false, S::Equivalent, false},
        CheckCase{"[x] BETWEEN 1 AND 5", "([x] between (1) and (5))", true, false, S::Equivalent, false},
        CheckCase{"[c] LIKE 'a%' ESCAPE '!'", "([c] like 'a%' escape '!')", true, false, S::Equivalent, false},
        // A malformed condition is different, and the reason is kept.
        CheckCase{"x = 1 AND ( )", "x = 1", true, true, S::Different, true},
        // The group keeps its meaning.
        CheckCase{"c = 3 AND (a = 1 OR b = 2)", "c = 3 AND a = 1 OR b = 2", true, true, S::Different, false}));

// The empty parentheses after AND cannot be reduced to a condition. The failure does not escape as
// an exception: the pair counts as a difference, the table still gets its status, and the reason
// follows a fixed prefix in the problem text.
TEST(CheckConstraints, FailedComparisonKeepsTheReason)
{
    const Outcome outcome = CompareScripts(ScriptWith("CONSTRAINT CK CHECK (x = 1 AND ())"),
                                           ScriptWith("CONSTRAINT CK CHECK (x = 1)"));
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorText, QStringLiteral("Unable to compare constraints: Empty paren atom in RemoveSingleAtom"));
    EXPECT_EQ(outcome.status, S::SomeSubItemsDiffer);
}

// Both conditions are 35 characters long as written and part only in the last one. The description
// shows 28 characters and two dots, 30 in all, so the piece quoted for the source does not contain
// the difference itself.
TEST(CheckConstraints, DescriptionShortensLongConditions)
{
    const Outcome outcome =
        CompareScripts(ScriptWith("CONSTRAINT CK CHECK (a > 0 AND b > 0 AND c > 0 AND x > 0)"),
                       ScriptWith("CONSTRAINT CK CHECK (a > 0 AND b > 0 AND c > 0 AND x > 1)"));
    const auto &record = Record(outcome.items, "CK");
    EXPECT_EQ(record.Status, S::Different);
    // Parsed once more so that the expected piece is cut from the text as the parser keeps it,
    // rather than from the text typed here.
    const TableScript source(ScriptWith("CONSTRAINT CK CHECK (a > 0 AND b > 0 AND c > 0 AND x > 0)"));
    const QString text = source.table().ConstraintByName(QStringLiteral("CK"))->CheckText();
    // With 30 characters or fewer the check below would say nothing about shortening, so the test
    // stops here in that case.
    ASSERT_GT(text.size(), 30);
    EXPECT_TRUE(record.Description.contains(QStringLiteral("\"%1..\"").arg(text.left(28))))
        << record.Description.toStdString();
}

// --- Pairing -------------------------------------------------------------------------------

// Unnamed checks pair through the same equivalence as named ones: a reformatted condition is
// the same constraint, Equivalent (Equal with MiscTreatCCAsEqual), never missing on both sides.
TEST(ConstraintPairing, ReformattedUnnamedChecksPair)
{
    // The two conditions accept the same values, but the comparison does not see a list and a
    // chain of OR as equivalent, so they do not pair. What is left over on both sides still shares
    // one record.
    Outcome outcome = CompareScripts(ScriptWith("CHECK ([g] IN ('M','F'))"), ScriptWith("CHECK (([g]='F' OR [g]='M'))"));
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].Status, S::Different);

    // Only the blank in the list and the case of the keyword differ, which is enough of a match to
    // pair the two.
    outcome = CompareScripts(ScriptWith("CHECK ([g] IN ('M','F'))"), ScriptWith("CHECK ([g] in ('M', 'F'))"));
    EXPECT_EQ(outcome.status, S::SubItemsEquivalent);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].Status, S::Equivalent);
    EXPECT_TRUE(outcome.items[0].Description.startsWith(
        QStringLiteral("Check constraint definition in source script is \"[g] IN ('M','F')\"")))
        << outcome.items[0].Description.toStdString();
    EXPECT_FALSE(outcome.error);

    // With this option a pair that differs only in brackets and surplus parentheses leaves no
    // trace in the status: both the record and the table are Equal.
    TAppOptions equal;
    equal.MiscTreatCCAsEqual = true;
    outcome = CompareScripts(ScriptWith("CHECK ((([x]>=(10))))"), ScriptWith("CHECK (x >= 10)"), equal);
    EXPECT_EQ(outcome.status, S::Equal);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].Status, S::Equal);

    // An identical one is taken first, whatever the order.
    outcome = CompareScripts(ScriptWith("CHECK (x > 0), CHECK ((x > 0))"), ScriptWith("CHECK ((x > 0)), CHECK (x > 0)"));
    // Pairing by position would join x > 0 with (x > 0) twice and give SubItemsEquivalent at best.
    // Equal is reached only when each condition finds its identical twin on the other side.
    EXPECT_EQ(outcome.status, S::Equal);
}

// Filters are held to the same standard as check conditions: f = 0 against ([f]=(0)) is
// Equivalent, another value is Different, and so is a filter present on one side only. The table
// has no column f, so these results come from the filter texts and not from a lookup of the
// column.
TEST(IndexFilters, AreComparedThroughTheEquivalence)
{
    const struct
    {
        const char *source;
        const char *target;
        S status;
    } cases[] = {
        {"WHERE f = 0", "WHERE f = 0", S::Equal},
        {"WHERE f = 0", "WHERE f = 1", S::Different},
        {"WHERE f = 0", "WHERE ([f]=(0))", S::Equivalent},
        {"WHERE f IS NOT NULL", "", S::Different},
        {"WHERE f IN (1, 2)", "WHERE [f] in (1,2)", S::Equivalent},
    };
    for (const auto &c : cases) {
        const QString source = QStringLiteral("CREATE INDEX IX ON dbo.T (a) ") + QString::fromLatin1(c.source) + QStringLiteral("\r\nGO\r\n");
        const QString target = QStringLiteral("CREATE INDEX IX ON dbo.T (a) ") + QString::fromLatin1(c.target) + QStringLiteral("\r\nGO\r\n");
        // The byte arrays made by toUtf8() last until the end of this statement, and ScriptWith
        // has copied their text by then.
        const Outcome outcome = CompareScripts(ScriptWith("", source.toUtf8().constData()),
                                               ScriptWith("", target.toUtf8().constData()));
        const auto &record = Record(outcome.items, "IX");
        EXPECT_EQ(int(record.Status), int(c.status)) << c.source << " / " << c.target;
        // Identical filters add no line, so the text is checked only where the filters differ in
        // some way.
        if (c.status != S::Equal) {
            EXPECT_TRUE(record.Description.startsWith(QStringLiteral("Index filter in source script is \"")))
                << record.Description.toStdString();
        }
    }
    // The filter has to begin after the INCLUDE list and end before WITH. Its brackets, the N
    // prefix and the quoted values are kept as written, and reading the statement must not give a
    // parse message.
    const TableScript script(ScriptWith("", "CREATE NONCLUSTERED INDEX IX ON dbo.T (a) INCLUDE (b) WHERE f = 0 AND "
                                            "[b] IN (N'x', 'y') WITH (FILLFACTOR = 90)\r\nGO\r\n"));
    const auto *index = script.table().ConstraintByName(QStringLiteral("IX"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->FilterText(), QStringLiteral("f = 0 AND [b] IN (N'x', 'y')"));
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(QLatin1Char('\n')).toStdString();
}

// The column in parentheses after the partition scheme is part of the storage text. ps_Date(a)
// against ps_Date(b) is therefore Equivalent when file groups are included, and Equal when they
// are not.
TEST(IndexStorage, PartitionColumnCountsWithFileGroups)
{
    TAppOptions options;
    options.IncludeFileGroupsInCompare = true;
    const char *a = "CREATE INDEX IX ON dbo.T (a) ON ps_Date(a)\r\nGO\r\n";
    const char *b = "CREATE INDEX IX ON dbo.T (a) ON ps_Date(b)\r\nGO\r\n";
    Outcome outcome = CompareScripts(ScriptWith("", a), ScriptWith("", b), options);
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::Equivalent);
    EXPECT_EQ(Record(outcome.items, "IX").Description,
              QStringLiteral("Device in source script is \"ps_Date(a)\" and \"ps_Date(b)\" in target script"));
    outcome = CompareScripts(ScriptWith("", a), ScriptWith("", b));
    EXPECT_EQ(Record(outcome.items, "IX").Status, S::Equal);
}

// Unnamed constraints have no name to pair by, so they are matched by definition and share one
// record for the table. Its description lists those that found no partner. In the first comparison
// the same two checks stand in opposite order; both find their partner, so the record is Equal and
// has no text.
TEST(ConstraintPairing, UnnamedChecksArePairedByDefinition)
{
    Outcome outcome = CompareScripts(ScriptWith("CHECK (x > 0), CHECK (a < 5)"), ScriptWith("CHECK (a < 5), CHECK (x > 0)"));
    EXPECT_EQ(outcome.status, S::Equal);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].ItemName, QStringLiteral("<< unnamed >>"));
    EXPECT_EQ(outcome.items[0].NodeType, TCompareNodeType::UnnamedConstraint);
    EXPECT_EQ(outcome.items[0].Status, S::Equal);
    EXPECT_EQ(outcome.items[0].Description, QString());

    const TableScript source(ScriptWith("CHECK (x > 0)"));
    // The expected lines are built with ShortDescription, so this test fixes the words around the
    // short form and their order, not the short form itself.
    const QString shortText = ShortDescription(*source.table().ConstraintAt(0));
    outcome = CompareScripts(ScriptWith("CHECK (x > 0)"), ScriptWith(""));
    EXPECT_EQ(outcome.status, S::SomeSubItemsDiffer);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].Status, S::Different);
    // The record is Different and not MissingFromTarget, because it stands for the unnamed
    // constraints as a group.
    EXPECT_EQ(outcome.items[0].Description, QStringLiteral("Not in target: %1\r\n").arg(shortText));

    // The conditions do not match, so one is left over on each side. The source's comes first as
    // "Not in target", then the target's, each line with its own CR LF.
    outcome = CompareScripts(ScriptWith("CHECK (x > 1)"), ScriptWith("CHECK (x > 0)"));
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].Status, S::Different);
    // The temporary script lasts until this statement ends, so the constraint taken from it is
    // still there while its description is built.
    EXPECT_EQ(outcome.items[0].Description,
              QStringLiteral("Not in target: %1\r\nNot in source: %2\r\n")
                  .arg(ShortDescription(*TableScript(ScriptWith("CHECK (x > 1)")).table().ConstraintAt(0)),
                       shortText));
}

// Records come as pairs first, then those only in the target, then those only in the source: PK_T,
// UQ_C, UQ_B. The two unique constraints cover different columns under different names, so each is
// reported as missing from the other side.
TEST(ConstraintPairing, NamedItemsOnOneSideOnly)
{
    const QString source = ScriptWith("CONSTRAINT PK_T PRIMARY KEY (a), CONSTRAINT UQ_B UNIQUE (b)");
    const QString target = ScriptWith("CONSTRAINT PK_T PRIMARY KEY (a), CONSTRAINT UQ_C UNIQUE (c)");
    Outcome outcome = CompareScripts(source, target);
    EXPECT_EQ(outcome.status, S::SomeSubItemsDiffer);
    EXPECT_EQ(test::RecordNames(outcome.items), QStringList({"PK_T", "UQ_C", "UQ_B"}));
    EXPECT_EQ(Record(outcome.items, "UQ_C").Status, S::MissingFromSource);
    EXPECT_EQ(Record(outcome.items, "UQ_B").Status, S::MissingFromTarget);
    for (const auto &item : outcome.items) {
        EXPECT_EQ(item.NodeType, TCompareNodeType::Constraint);
        EXPECT_EQ(item.SubKind, TCompareSubKind::ConstraintOrIndex);
    }

    // With no second table everything is missing; reverse exchanges the statuses.
    const TableScript only(source);
    TCompareSubItems items;
    // The true flag marks the lone table as the target's, so its constraints are missing from the
    // source although the table is passed first. The options are given directly here, as this call
    // reads back no problems.
    EXPECT_EQ(CompareTableConstraints(only.table(), nullptr, true, TAppOptions(), items), S::SomeSubItemsDiffer);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Status, S::MissingFromSource);
    EXPECT_EQ(items[1].Status, S::MissingFromSource);
}

// The names differ in case alone, which makes the pair CaseDiffers. For the table as a whole that
// counts as equivalent and not as a difference.
TEST(ConstraintPairing, EquivalentPairsGiveSubItemsEquivalent)
{
    const Outcome outcome = CompareScripts(ScriptWith("CONSTRAINT PK_T PRIMARY KEY (a)"),
                                           ScriptWith("CONSTRAINT pk_t PRIMARY KEY (a)"));
    EXPECT_EQ(outcome.status, S::SubItemsEquivalent);
}

// Starts from two equal foreign keys and changes b step by step. A missing schema and another
// letter case make no difference, so p1 matches dbo.P1 and ID matches id. Another referenced
// table, none at all, a delete action or an included column each make the definitions differ.
TEST(SameDefinitionTest, ReferencedTableAndActionsCount)
{
    TQFSQLConstraint a(TConstraintKind::ckForeignKey, QString());
    a.IsUnnamed = true;
    a.AddColumn(QStringLiteral("a"));
    a.AddReferencedColumn(QStringLiteral("id"));
    a.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("dbo"), QStringLiteral("P1")));
    TQFSQLConstraint b;
    b.Assign(a);
    EXPECT_TRUE(SameDefinition(a, b));
    b.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QString(), QStringLiteral("p1")));
    EXPECT_TRUE(SameDefinition(a, b));
    b.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("dbo"), QStringLiteral("P2")));
    EXPECT_FALSE(SameDefinition(a, b));
    b.SetReferencedTable(nullptr);
    EXPECT_FALSE(SameDefinition(a, b));
    // Brings b back to the state of a, with its referenced table, so the delete action set next is
    // the only difference. The same is done again before the referenced column is changed.
    b.Assign(a);
    b.SetOnDelete(TReferentialAction::raCascade);
    EXPECT_FALSE(SameDefinition(a, b));
    b.Assign(a);
    b.SetReferencedColumns(QStringList{QStringLiteral("ID")});
    EXPECT_TRUE(SameDefinition(a, b));
    // b still refers to ID at this point. The check above has shown that this makes no difference,
    // so the false result comes from the included column.
    b.AddIncludedColumn(QStringLiteral("x"));
    EXPECT_FALSE(SameDefinition(a, b));
}

// --- Full-text indexes ---------------------------------------------------------------------

std::unique_ptr<TQFSQLFullTextIndex> FullText(const QString &column)
{
    // The catalog is the same for each index made here, so two of them can differ only in their
    // column.
    auto index = std::make_unique<TQFSQLFullTextIndex>();
    index->AddFullTextColumn(column);
    index->Catalog = QStringLiteral("Cat");
    return index;
}

// These indexes are created without a name, so the one on each side is paired by its kind and
// reported under a fixed label. The steps go through equal indexes, a changed column, an index on
// one side only, a lone table and no index at all.
TEST(FullTextIndexes, PairedByKind)
{
    TQFSQLTable a(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    TQFSQLTable b(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    a.AddIndex(FullText(QStringLiteral("x")));
    b.AddIndex(FullText(QStringLiteral("x")));
    TCompareSubItems items;
    EXPECT_EQ(CompareTableIndexes(a, &b, false, TAppOptions(), items), S::Equal);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ItemName, QStringLiteral("<< full-text index >>"));
    EXPECT_EQ(items[0].NodeType, TCompareNodeType::UnnamedConstraint);
    EXPECT_EQ(items[0].Status, S::Equal);

    // Changes the index that the table already holds. The two still pair, because the kind decides
    // and not the columns, so the result is one Different record and not two missing ones.
    b.IndexAt(0)->Columns.At(0)->ColumnName = QStringLiteral("y");
    // Emptied before each further call, so that items[0] is the record of that call.
    items.clear();
    EXPECT_EQ(CompareTableIndexes(a, &b, false, TAppOptions(), items), S::SomeSubItemsDiffer);
    EXPECT_EQ(items[0].Status, S::Different);

    TQFSQLTable none(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    items.clear();
    // The statuses follow the order of the arguments: an index only in the first table is missing
    // from the target, and one only in the second is missing from the source.
    EXPECT_EQ(CompareTableIndexes(a, &none, false, TAppOptions(), items), S::SomeSubItemsDiffer);
    EXPECT_EQ(items[0].Status, S::MissingFromTarget);
    items.clear();
    EXPECT_EQ(CompareTableIndexes(none, &a, false, TAppOptions(), items), S::SomeSubItemsDiffer);
    EXPECT_EQ(items[0].Status, S::MissingFromSource);
    EXPECT_EQ(items[0].Description, QStringLiteral(""));
    items.clear();
    // Without a second table the true flag decides the side: the index is reported as missing from
    // the source, although it sits in the table passed first.
    EXPECT_EQ(CompareTableIndexes(a, nullptr, true, TAppOptions(), items), S::SomeSubItemsDiffer);
    EXPECT_EQ(items[0].Status, S::MissingFromSource);

    // No index on either side: no record.
    items.clear();
    EXPECT_EQ(CompareTableIndexes(none, &none, false, TAppOptions(), items), S::Equal);
    EXPECT_TRUE(items.empty());
}

// Pairing by kind works only with at most one such index on each table, so a second one raises an
// exception. The message names the side that holds the two: the target when b is passed second,
// the source when it is passed first.
TEST(FullTextIndexes, TwoOnOneSideEndTheComparison)
{
    TQFSQLTable a(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    TQFSQLTable b(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    b.AddIndex(FullText(QStringLiteral("x")));
    b.AddIndex(FullText(QStringLiteral("y")));
    TCompareSubItems items;
    try {
        CompareTableIndexes(a, &b, false, TAppOptions(), items);
        // Reached only when nothing was thrown. The block is written out in place of EXPECT_THROW
        // because the message of the exception is checked as well.
        ADD_FAILURE() << "no exception";
    } catch (const EQFKestrumGeneral &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Multiple full-text indexes on a single table (target script/database)!"));
    }
    try {
        CompareTableIndexes(b, &a, false, TAppOptions(), items);
        ADD_FAILURE() << "no exception";
    } catch (const EQFKestrumGeneral &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Multiple full-text indexes on a single table (source script/database)!"));
    }
}

} // namespace
} // namespace kestrum
