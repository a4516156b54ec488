/*
 * Checks how two parameters and two routines are compared, without parsing a script or building a
 * result tree. Each test makes two equal objects, changes one of them and looks at the status, the
 * description and the records of the sub-items. CompareParams judges one pair of parameters;
 * CompareRoutines combines the parameters, the return type, the SQL text, the options and the
 * extended properties into one status. The first argument is the source's object unless the
 * reverse flag is set.
 */
#include "compare/routine_compare.h"
#include "compare_support.h"
#include "model/type_text.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using St = TItemEqualStatus;

namespace {

// Turns the bare line feeds of a literal into CR LF pairs. The literal must not hold CR LF
// already, or the CR would be doubled.
QString crlf(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

} // namespace

TEST(CompareParams, TheLastFindingDecidesStatusAndEveryFindingIsDescribed)
{
    struct Case
    {
        const char *what;
        // Changes only the second parameter, so in each message the source value is the starting
        // one and the target value the changed one.
        void (*change)(TQFSQLParam &b);
        St status;
        const char *message;
    };
    // Status and message are expected together. Where a type or size is named, the message holds a
    // placeholder such as {A.size}, which is filled in below from the two parameters.
    const Case cases[] = {
        {"equal", [](TQFSQLParam &) {}, St::Equal, ""},
        {"name case", [](TQFSQLParam &b) { b.Name = QStringLiteral("@ID"); }, St::CaseDiffers,
         "Param name is \"@id\" in source script and \"@ID\" in target script"},
        {"position", [](TQFSQLParam &b) { b.Position = 2; }, St::PositionDiffers,
         "Param index is 1 in source script and 2 in target script"},
        {"direction", [](TQFSQLParam &b) { b.Direction = TParamDirection::Output; }, St::Different,
         "Param types differ - source script has \"Input\" type and  target script has \"Output\" type"},
        {"default", [](TQFSQLParam &b) { b.SetDefaultValue(QStringLiteral("5")); }, St::TypeEquivalent,
         "Param defaults differ - source script has \"\" default and  target script has \"5\" default"},
        {"size", [](TQFSQLParam &b) { b.Length = 20; }, St::SizeDiffers,
         "Param type in both scripts is {A.type}.  Param size in source script is \"{A.size}\" and \"{B.size}\" in target script."},
        {"unicode type", [](TQFSQLParam &b) { b.TypeCode = TSQLFieldType::ftNVarChar; }, St::UnicodeDiffers,
         "Param type in source script is \"{A.type}\", param type in target script is \"{B.type}\"."},
        {"type", [](TQFSQLParam &b) { b.TypeCode = TSQLFieldType::ftInteger; }, St::TypeDiffers,
         "Param type in source script is \"{A.type}\", param type in target script is \"{B.type}\"."},
        // Direction and size both differ: the size (found later) decides the status, and both are
        // described, one line each, as for columns.
        {"direction and size",
         [](TQFSQLParam &b) {
             b.Direction = TParamDirection::Output;
             b.Length = 20;
         },
         St::SizeDiffers,
         "Param types differ - source script has \"Input\" type and  target script has \"Output\" type\r\n"
         "Param type in both scripts is {A.type}.  Param size in source script is \"{A.size}\" and \"{B.size}\" in target script."},
        {"property", [](TQFSQLParam &b) { b.Properties.Add(makeProperty("N'MS_Description'", "N'x'")); },
         St::ExtPropsDiffer, "Extended property list differs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both start as @id, varchar, position 1, length 10, and are made anew for each case so
        // that no change carries over to the next.
        auto a = makeParam(QStringLiteral("@id"), TSQLFieldType::ftVarChar, 1, 10);
        auto b = makeParam(QStringLiteral("@id"), TSQLFieldType::ftVarChar, 1, 10);
        c.change(*b);
        QString description;
        EXPECT_EQ(CompareParams(*a, *b, description), c.status);
        // A message without placeholders passes through the replacements as it is.
        QString expected = QString::fromLatin1(c.message);
        // The type names and sizes are the model's renderings.
        expected.replace(QStringLiteral("{A.type}"), TypeDisplayName(a->TypeCode))
            .replace(QStringLiteral("{B.type}"), TypeDisplayName(b->TypeCode))
            .replace(QStringLiteral("{A.size}"), SizeText(*a))
            .replace(QStringLiteral("{B.size}"), SizeText(*b));
        EXPECT_EQ(description, expected);
    }
}

namespace {

// Two procedures with the same name, text and single INT parameter, equal until a test changes one
// of them. The parameters are added as objects and not read from the text, so text and parameters
// can be changed separately.
struct RoutinePair
{
    std::unique_ptr<TQFSQLStoredProc> a = makeProc(QStringLiteral("P"), QStringLiteral("CREATE PROC P @a INT AS SELECT 1"));
    std::unique_ptr<TQFSQLStoredProc> b = makeProc(QStringLiteral("P"), QStringLiteral("CREATE PROC P @a INT AS SELECT 1"));
    RoutinePair()
    {
        a->AddParam(makeParam(QStringLiteral("@a"), TSQLFieldType::ftInteger, 1));
        b->AddParam(makeParam(QStringLiteral("@a"), TSQLFieldType::ftInteger, 1));
    }
    // Compares a as the source with b as the target. A caller that needs the sub-item records or
    // the description passes a pointer; otherwise they go into locals and are dropped.
    St compare(TCompareSubItems *items = nullptr, QString *text = nullptr)
    {
        TCompareSubItems local;
        QString description;
        const St status = CompareRoutines(*a, b.get(), false, items ? *items : local, description);
        if (text)
            *text = description;
        return status;
    }
};

} // namespace

TEST(CompareRoutines, TextAndParameterOutcomes)
{
    {
        RoutinePair p;
        EXPECT_EQ(p.compare(), St::Equal);
    }
    {
        // Text differs only in letter case, parameters match.
        RoutinePair p;
        // Lowering the whole text also lowers the parameter's name in it, but the parameter object
        // keeps its own name, so the parameters still match.
        p.b->SQLText.Set(p.b->SQLText.Get().toLower());
        EXPECT_EQ(p.compare(), St::TextCaseOnlyParamsMatch);
    }
    {
        RoutinePair p;
        p.b->SQLText.Set(QString(p.b->SQLText.Get() + QStringLiteral(" + 1")));
        EXPECT_EQ(p.compare(), St::TextDiffersParamsMatch);
    }
    {
        // Parameter names differ only in case: the parameter is CaseDiffers and the routine
        // Equivalent when the texts are exactly equal, Different otherwise.
        RoutinePair p;
        // Only the parameter object is renamed; both texts still say @a.
        p.b->ParamAt(0)->Name = QStringLiteral("@A");
        TCompareSubItems items;
        EXPECT_EQ(p.compare(&items), St::Equivalent);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Status, St::CaseDiffers);
        EXPECT_EQ(items[0].NodeType, TCompareNodeType::Parameter);
        EXPECT_EQ(items[0].NodeKind, TCompareNodeKind::SubNode);
        EXPECT_EQ(items[0].SubKind, TCompareSubKind::ColumnOrParameter);
        // The record takes its name from the first routine, @a, and not @A from the second.
        EXPECT_EQ(items[0].ItemName, QStringLiteral("@a"));

        // One trailing space is enough to make the texts no longer exactly equal, which moves the
        // result from Equivalent to Different.
        p.b->SQLText.Set(QString(p.b->SQLText.Get() + QStringLiteral(" ")));
        EXPECT_EQ(p.compare(), St::Different);
    }
    {
        // Parameters differ in type, text equal / equal but for case / different.
        RoutinePair p;
        // The changes in this block add up on one pair: the type stays BIGINT while the text goes
        // from equal, to equal but for case, to different.
        p.b->ParamAt(0)->TypeCode = TSQLFieldType::ftBigInt;
        EXPECT_EQ(p.compare(), St::TextMatchesParamsDiffer);
        p.b->SQLText.Set(p.b->SQLText.Get().toLower());
        EXPECT_EQ(p.compare(), St::TextCaseOnlyParamsDiffer);
        p.b->SQLText.Set(QString(p.b->SQLText.Get() + QStringLiteral(" + 1")));
        EXPECT_EQ(p.compare(), St::SomeSubItemsDiffer);
    }
    {
        // Only Unicode differences among the parameters.
        RoutinePair p;
        p.a->ParamAt(0)->TypeCode = TSQLFieldType::ftVarChar;
        p.b->ParamAt(0)->TypeCode = TSQLFieldType::ftNVarChar;
        // The texts differ as well, yet the status reports the Unicode difference of the
        // parameters and not a plain difference.
        p.b->SQLText.Set(QString(p.b->SQLText.Get() + QStringLiteral(" + 1")));
        EXPECT_EQ(p.compare(), St::SubItemsUnicodeDiffer);
    }
    {
        // Same text and parameters but another option: Equivalent.
        RoutinePair p;
        p.b->Recompile = true;
        EXPECT_EQ(p.compare(), St::Equivalent);
        // Switched back so that the next check sees only the name, P against p.
        p.b->Recompile = false;
        p.b->ObjectName->Name = QStringLiteral("p");
        EXPECT_EQ(p.compare(), St::Equivalent);
    }
    {
        RoutinePair p;
        // The property is on one side only, with text, parameters and options all equal, so
        // nothing else can decide the status.
        p.b->Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'x'")));
        QString description;
        EXPECT_EQ(p.compare(nullptr, &description), St::ExtPropsDiffer);
        EXPECT_EQ(description, QStringLiteral("Extended property list differs"));
    }
}

TEST(CompareRoutines, ParameterRecordsComeMatchedThenOtherOnlyThenOwnOnly)
{
    RoutinePair p;
    // Both extra parameters stand at position 2 but have different names. They are not paired with
    // each other: each gets a record of its own.
    p.a->AddParam(makeParam(QStringLiteral("@onlyA"), TSQLFieldType::ftInteger, 2));
    p.b->AddParam(makeParam(QStringLiteral("@onlyB"), TSQLFieldType::ftInteger, 2));
    TCompareSubItems items;
    // The texts were left equal, so the unmatched parameters alone decide the status.
    EXPECT_EQ(p.compare(&items), St::TextMatchesParamsDiffer);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].ItemName, QStringLiteral("@a"));
    EXPECT_EQ(items[0].Status, St::Equal);
    EXPECT_EQ(items[1].ItemName, QStringLiteral("@onlyB"));
    EXPECT_EQ(items[1].Status, St::MissingFromSource);
    EXPECT_EQ(items[2].ItemName, QStringLiteral("@onlyA"));
    EXPECT_EQ(items[2].Status, St::MissingFromTarget);

    // With reverse (a is the target's routine) the two missing statuses change places.
    TCompareSubItems reversed;
    QString description;
    // Now b stands for the source, so @onlyB is what the target lacks and @onlyA what the source
    // lacks.
    CompareRoutines(*p.a, p.b.get(), true, reversed, description);
    EXPECT_EQ(reversed[1].Status, St::MissingFromTarget);
    EXPECT_EQ(reversed[2].Status, St::MissingFromSource);

    // Without a second routine every parameter is missing from it.
    TCompareSubItems alone;
    // With null for the second routine the records are the first routine's own two parameters, @a
    // and @onlyA. The reverse flag is false, so the routine that is absent is the target's.
    CompareRoutines(*p.a, nullptr, false, alone, description);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0].Status, St::MissingFromTarget);
    EXPECT_EQ(alone[1].Status, St::MissingFromTarget);
}

TEST(CompareRoutines, FunctionReturnTypeCounts)
{
    // Builds dbo.F with one INT parameter, the given text and the given return type. Text and
    // return type are set separately, so they can disagree, which no parsed script would give.
    auto makeFunction = [](const QString &text, TSQLFieldType returns) {
        auto function = std::make_unique<TQFSQLFunction>(dboName(QStringLiteral("F")));
        function->SQLText.Set(text);
        function->AddParam(makeParam(QStringLiteral("@a"), TSQLFieldType::ftInteger, 1));
        auto type = std::make_unique<TQFSQLType>();
        type->TypeCode = returns;
        function->ReturnType = std::move(type);
        return function;
    };
    const QString text = crlf("CREATE FUNCTION F(@a INT) RETURNS INT\nAS BEGIN RETURN @a END");
    auto a = makeFunction(text, TSQLFieldType::ftInteger);
    auto b = makeFunction(text, TSQLFieldType::ftInteger);
    TCompareSubItems items;
    QString description;
    EXPECT_EQ(CompareRoutines(*a, b.get(), false, items, description), St::Equal);

    // INT to BIGINT with identical parameters: the text decides between the two outcomes.
    auto c = makeFunction(text, TSQLFieldType::ftBigInt);
    // The parameters are identical and the text is the same, so the status that speaks of
    // differing parameters comes from the return type.
    EXPECT_EQ(CompareRoutines(*a, c.get(), false, items, description), St::TextMatchesParamsDiffer);
    // Now the text differs too. The result is Different and not SomeSubItemsDiffer, the status a
    // changed parameter type gives together with a changed text.
    c->SQLText.Set(c->SQLText.Get().replace(QStringLiteral("RETURNS INT"), QStringLiteral("RETURNS BIGINT")));
    EXPECT_EQ(CompareRoutines(*a, c.get(), false, items, description), St::Different);
}
