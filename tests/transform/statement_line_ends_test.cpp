// Line ends of generated statements: CR LF everywhere a line break is layout, as written
// where it is part of a value.
#include "transform/statement_line_ends.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(StatementLineEnds, LayoutBreaksBecomeCrLfValueBreaksStay)
{
    struct Case
    {
        const char *written;
        const char *expected;
    };
    const Case cases[] = {
        {"SELECT 1\nFROM t\rWHERE 1 = 1\r\n", "SELECT 1\r\nFROM t\r\nWHERE 1 = 1\r\n"},
        // A literal's line break is its value.
        {"PRINT 'a\nb'\nGO", "PRINT 'a\nb'\r\nGO"},
        {"SET @s = N'x\r\ny\rz'\n", "SET @s = N'x\r\ny\rz'\r\n"},
        // A doubled quote does not end the literal.
        {"SELECT 'it''s\nhere'\n", "SELECT 'it''s\nhere'\r\n"},
        // A quote inside a comment opens no literal.
        {"-- don't\nSELECT 'a\nb'\n", "-- don't\r\nSELECT 'a\nb'\r\n"},
        {"/* it's /* nested */ still */\nSELECT 'a\nb'", "/* it's /* nested */ still */\r\nSELECT 'a\nb'"},
        {"/* two\nlines */ x", "/* two\r\nlines */ x"},
        // Quoted and bracketed names keep what they hold.
        {"SELECT [a\nb], \"c\nd\", [e]]\n']\n", "SELECT [a\nb], \"c\nd\", [e]]\n']\r\n"},
        // An unterminated literal keeps its rest as written.
        {"SELECT 'open\n", "SELECT 'open\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatementWithCrLf(QString::fromLatin1(c.written)), QString::fromLatin1(c.expected)) << c.written;
}
