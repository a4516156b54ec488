/*
 * Checks how a tool's command line format becomes an argument list, and that a failed start is
 * reported. The format is split at spaces and quotes first and the placeholders are filled in
 * afterwards, so a value with spaces, quotes or semicolons stays one argument.
 */
#include "workflow/external_tool.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(ExternalTool, ArgumentsAreSplitBeforePlaceholdersAreFilledIn)
{
    struct Case
    {
        const char *format;
        QStringList expected;
    } cases[] = {
        {"[file1] [file2]", {"/tmp/a b.sql", "/tmp/x\";rm -rf ~;\".sql"}},
        {"\"[file1]\" --title \"[caption1]\"", {"/tmp/a b.sql", "--title", "Source: dbo.[O'Neil \"x\"]"}},
        {"-L[caption2] \"two words\" \"\"\"quoted\"\"\"", {"-LTarget: t", "two words", "\"quoted\""}},
        {"[FILE1]", {"/tmp/a b.sql"}},
        {"", {}},
    };
    // Names match without regard to case, as the [FILE1] row shows. Inside quotes a doubled quote
    // stands for one literal quote.
    const TToolPlaceholders values{{"[file1]", "/tmp/a b.sql"},
                                   {"[file2]", "/tmp/x\";rm -rf ~;\".sql"},
                                   {"[caption1]", "Source: dbo.[O'Neil \"x\"]"},
                                   {"[caption2]", "Target: t"}};
    for (const Case &c : cases)
        EXPECT_EQ(ToolArguments(QLatin1String(c.format), values), c.expected) << c.format;
    // A value that holds a placeholder is not filled in again.
    EXPECT_EQ(ToolArguments("[file1]", {{"[file1]", "[file2]"}, {"[file2]", "boom"}}), QStringList{"[file2]"});
    // The returned text is the error, so a program that does not exist must give a non-empty one.
    EXPECT_FALSE(StartExternalTool(QStringLiteral("/no/such/program"), {}).isEmpty());
}

} // namespace
} // namespace kestrum
