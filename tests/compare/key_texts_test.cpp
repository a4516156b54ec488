#include "compare/collation_order.h"
#include "compare/key_texts.h"
#include "random_texts.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Texts of letters in both cases, digits, key punctuation, Latin-1 letters and, with wide,
// characters beyond Latin-1.
std::vector<QString> mixedTexts(bool wide)
{
    QString alphabet = QStringLiteral("aAbBzZ09_.|- ") + QChar(0x00E9) + QChar(0x00C9) + QChar(0x00FF) + QChar(0x0001);
    if (wide)
        alphabet += QString(QChar(0x200B)) + QChar(0x0142);
    return RandomTexts(QStringLiteral("TQFSQLTABLE_|_"), alphabet, 777, 40000);
}

TKeyTexts keyTexts(const std::vector<QString> &texts)
{
    TKeyTexts keys;
    keys.Reserve(texts.size(), texts.size() * 8);
    for (const QString &text : texts)
        keys.Add(text);
    return keys;
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// Keys held one byte to a character, or two once one of them needs it, sort and compare as
// the strings they were made from.
TEST(KeyTexts, SortAndCompareAsTheirStrings)
{
    for (bool wide : {false, true}) {
        const std::vector<QString> texts = mixedTexts(wide);
        TKeyTexts keys = keyTexts(texts);
        EXPECT_EQ(keys.IsWide(), wide);
        EXPECT_EQ(CollationOrderOfKeys(keys), CollationOrder(texts)) << "wide " << wide;

        // Widened on purpose (the other side needed it), the order and the texts stay.
        TKeyTexts widened = keyTexts(texts);
        widened.Widen();
        keys.Widen();
        for (size_t i = 0; i + 1 < texts.size(); i += 7) {
            ASSERT_EQ(widened.WideAt(i), texts[i]);
            ASSERT_EQ(TKeyTexts::Compare(keys, i, widened, i + 1), sign(QString::compare(texts[i], texts[i + 1])))
                << texts[i].toStdString() << " / " << texts[i + 1].toStdString();
        }
    }
}

TEST(KeyTexts, NarrowKeysCompareByCharacterCode)
{
    const std::vector<QString> texts = {QStringLiteral("A"), QString(QChar(0x00E9)), QStringLiteral("AB"), QString()};
    const TKeyTexts keys = keyTexts(texts);
    ASSERT_FALSE(keys.IsWide());
    EXPECT_EQ(keys.Latin1At(1), QString(QChar(0x00E9)));
    EXPECT_EQ(TKeyTexts::Compare(keys, 0, keys, 1), -1); // 'A' before 0xE9: not a signed byte
    EXPECT_EQ(TKeyTexts::Compare(keys, 2, keys, 0), 1);
    EXPECT_EQ(TKeyTexts::Compare(keys, 3, keys, 0), -1);
    EXPECT_EQ(TKeyTexts::Compare(keys, 3, keys, 3), 0);
}
