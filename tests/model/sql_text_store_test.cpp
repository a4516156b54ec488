#include "model/script_operation.h"
#include "model/sql_text_store.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <thread>
#include <vector>

using namespace kestrum;

namespace {

// A statement text of about a kilobyte, different for every n, as scripts write them.
QString statementText(int n)
{
    QString text = QStringLiteral("CREATE TABLE [dbo].[Table%1](\r\n").arg(n);
    for (int column = 0; column < 1 + n % 30; ++column)
        text += QStringLiteral("\t[Column%1] [nvarchar](%2) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL,\r\n")
                    .arg(column)
                    .arg(n + column);
    return text + QStringLiteral(") ON [PRIMARY] -- Café");
}

// Characters that do not repeat, so that packing cannot shrink them.
QString noiseText(qsizetype size)
{
    QRandomGenerator random(42);
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = QChar(char16_t(32 + random.bounded(224)));
    return text;
}

} // namespace

// The texts of a parse go into the store's blocks one after another, the appended lines of
// one text among the texts of others; once packed, every text reads back exactly, in any
// order, from any thread, and copies outlive the store and the texts they came from.
TEST(SQLTextStore, TextsReadBackExactlyFromPackedBlocks)
{
    constexpr int kTexts = 600;
    std::vector<TSQLText> texts(kTexts);
    std::vector<QString> expected(kTexts);
    TSQLText copy;
    QString copyExpected;
    {
        TSQLTextStore store;
        for (int i = 0; i < kTexts; ++i) {
            expected[i] = statementText(i);
            texts[i].Set(expected[i], &store);
            // Lines for earlier texts arrive between the statements, as ALTER TABLE and
            // CREATE INDEX statements do for their tables.
            if (i >= 7) {
                const QString line = QStringLiteral("ALTER TABLE [dbo].[Table%1] ADD CONSTRAINT [DF_%2] DEFAULT (0)").arg(i - 7).arg(i);
                texts[i - 7].AppendLine(line, &store);
                expected[i - 7] += QStringLiteral("\r\n") + line;
            }
        }
        // A text larger than a block, one that turns wide on an appended line, one of
        // characters that do not pack, and a wide one larger than a block.
        const QString large = QString(statementText(1)).repeated(400);
        texts[1].Set(large, &store);
        expected[1] = large;
        texts[2].AppendLine(u"EXEC sp_addextendedproperty N'Описание', N'表'", &store);
        expected[2] += QStringLiteral("\r\nEXEC sp_addextendedproperty N'Описание', N'表'");
        const QString noise = noiseText(3 * TSQLTextStore::kBlockSize / 2);
        texts[3].Set(noise, &store);
        expected[3] = noise;
        // A wide text over several blocks.
        const QString wideLarge = QStringLiteral("-- 表\r\n") + QString(statementText(4)).repeated(400);
        texts[4].Set(wideLarge, &store);
        expected[4] = wideLarge;
        {
            TSQLText original;
            original.Set(expected[5], &store);
            copy = original;
            copyExpected = expected[5];
        }
    }
    ASSERT_GT(expected[1].size(), TSQLTextStore::kBlockSize);
    ASSERT_GT(expected[4].size(), TSQLTextStore::kBlockSize);

    for (int i = kTexts - 1; i >= 0; --i)
        ASSERT_EQ(texts[i].Get(), expected[i]) << "text " << i;
    EXPECT_EQ(copy.Get(), copyExpected);

    std::vector<int> mismatches(2, 0);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 2; ++reader)
        readers.emplace_back([&, reader] {
            for (int i = reader; i < kTexts; i += 2)
                if (texts[i].Get() != expected[i])
                    ++mismatches[reader];
        });
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(mismatches, std::vector<int>(2, 0));
}

TEST(SQLTextStore, BlockRefusesWritesAndReadsOutsideItsBytes)
{
    TSQLTextBlock block(8);
    block.Write("12345", 5);
    EXPECT_THROW(block.Write("6789", 4), EQFInternalError);
    char out[8];
    EXPECT_THROW(block.Read(3, 3, out), EQFInternalError);
    block.Seal(true);
    EXPECT_EQ(block.Free(), 0);
    block.Read(1, 4, out);
    EXPECT_EQ(QByteArray(out, 4), QByteArray("2345"));
}
