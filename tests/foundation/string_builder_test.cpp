#include "foundation/exceptions.h"
#include "foundation/string_builder.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

QString expectRangeError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EQFRangeError &e) {
        return e.message();
    }
    ADD_FAILURE() << "no range error";
    return {};
}

} // namespace

TEST(StringBuilderCapacity, GrowsToTheNextStepAboveTheNeededLength)
{
    struct Case
    {
        qsizetype appended;
        qsizetype capacity;
    };
    // The step rule: unchanged while the text fits, else the next multiple of 1,024 above.
    const Case cases[] = {{0, 1024}, {1, 1024}, {1024, 1024}, {1025, 2048}, {2047, 2048}, {2048, 3072}, {5000, 5120}};
    for (const Case &c : cases) {
        TQFStringBuilder b;
        b.Append(QString(c.appended, QLatin1Char('x')));
        EXPECT_EQ(b.Capacity(), c.capacity) << "appended " << c.appended;
        EXPECT_EQ(b.Length(), c.appended);
    }
}

TEST(StringBuilderCapacity, CharByCharAppendsFollowTheSameRule)
{
    TQFStringBuilder b;
    for (int i = 0; i < 2048; ++i)
        b.Append(QChar(u'a' + i % 26));
    EXPECT_EQ(b.Capacity(), 2048);
    b.Append(QChar(u'z'));
    EXPECT_EQ(b.Capacity(), 3072);
    EXPECT_EQ(b.Length(), 2049);
    EXPECT_EQ(b.Chars(2048), QChar(u'z'));
    EXPECT_EQ(b.Chars(27), QChar(u'b'));
}

TEST(StringBuilderCapacity, SettingBelowTheLengthIsARangeError)
{
    TQFStringBuilder b;
    b.Append(QStringLiteral("twelve chars"));
    EXPECT_EQ(expectRangeError([&] { b.SetCapacity(11); }), "Unable to set capacity (11) < current length (12)");
    b.SetCapacity(12);
    EXPECT_EQ(b.Capacity(), 12);
    b.Append(QChar(u'!'));
    EXPECT_EQ(b.Capacity(), 1024);
    b.SetCapacity(100000);
    EXPECT_EQ(b.Capacity(), 100000);
    EXPECT_EQ(b.ToString(), "twelve chars!");
}

TEST(StringBuilderRanges, SubstringAndIndexAreChecked)
{
    TQFStringBuilder b(u"abcdef");
    EXPECT_EQ(b.Substring(0, 6), "abcdef");
    EXPECT_EQ(b.Substring(2, 3), "cde");
    EXPECT_EQ(b.Substring(6, 0), "");
    EXPECT_EQ(expectRangeError([&] { b.Substring(4, 3); }), "Substring range (4 to 6) out of bounds (string length 6).");
    EXPECT_EQ(expectRangeError([&] { b.Substring(-1, 2); }), "Substring range (-1 to 0) out of bounds (string length 6).");
    EXPECT_EQ(expectRangeError([&] { b.Delete(5, 2); }), "Substring range (5 to 6) out of bounds (string length 6).");
    EXPECT_EQ(expectRangeError([&] { b.Chars(6); }), "Index 6 out of bounds (valid range: 0 to 5)");
    EXPECT_EQ(expectRangeError([&] { b.SetChars(-1, u'x'); }), "Index -1 out of bounds (valid range: 0 to 5)");
    EXPECT_EQ(expectRangeError([&] { b.Insert(7, u"x"); }), "Substring range (7 to 6) out of bounds (string length 6).");
    EXPECT_EQ(b.ToString(), "abcdef") << "a failed operation leaves the text alone";
}

TEST(StringBuilderEdit, InsertDeleteSetLengthAndClear)
{
    TQFStringBuilder b;
    b.Append(u"SELECT  FROM t").Insert(7, u"*");
    EXPECT_EQ(b.ToString(), "SELECT * FROM t");
    b.Delete(0, 7);
    EXPECT_EQ(b.ToString(), "* FROM t");
    b.SetChars(0, u'x');
    b.SetLength(4);
    EXPECT_EQ(b.ToString(), "x FR");
    b.SetLength(6);
    EXPECT_EQ(b.ToString(), "x FR  ");
    b.AppendLine(u"z");
    EXPECT_EQ(b.ToString(), "x FR  z\r\n");
    EXPECT_TRUE(b.EndsWith(u"\r\n"));
    EXPECT_EQ(b.IndexOf(u"fr", 0, Qt::CaseInsensitive), 2);

    const QString kept = b.ToString();
    b.SetCapacity(4096);
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Capacity(), 4096) << "clearing keeps the capacity";
    EXPECT_EQ(kept, "x FR  z\r\n") << "a text handed out is not changed by later edits";
}

namespace {

// Rewrites every appended character: shows that all append forms go through AppendChars.
class UpperBuilder : public TQFStringBuilder
{
public:
    void AppendChars(QStringView text) override { AppendUnchanged(text.toString().toUpper()); }
};

} // namespace

TEST(StringBuilderEdit, EveryAppendFormGoesThroughAppendChars)
{
    UpperBuilder b;
    b.Append(u"ab").Append(QChar(u'c')).Append(QStringLiteral("d"));
    b.AppendLine(u"e");
    TQFStringBuilder other(u"f");
    b.Append(other);
    EXPECT_EQ(b.ToString(), "ABCDE\r\nF");
}
