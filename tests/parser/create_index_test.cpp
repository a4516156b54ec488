// CREATE INDEX and CREATE [PRIMARY] XML INDEX.

#include "table_parse_support.h"

#include "model/with_options.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kTable = QStringLiteral("CREATE TABLE [dbo].[t] (a int NOT NULL, b int, c int, d xml)\r\nGO\r\n");

} // namespace

TEST(CreateIndex, AttachedToItsTableWithEveryClause)
{
    ParsedScript s(kTable + QStringLiteral(
                                "CREATE UNIQUE NONCLUSTERED INDEX [IX_t] ON [dbo].[t]\r\n(\r\n\t[a] ASC,\r\n\t[b] DESC\r\n)\r\n"
                                "INCLUDE ([c]) WHERE ([c] IS NOT NULL AND [b] > (0))\r\n"
                                "WITH (PAD_INDEX = OFF, FILLFACTOR = 80, DROP_EXISTING = OFF, ONLINE = OFF) ON [IDX]\r\nGO\r\n"
                                "CREATE CLUSTERED INDEX cx ON t (c)\r\nGO\r\n"
                                "CREATE INDEX old ON t(b) WITH PAD_INDEX, FILLFACTOR = 90\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.constraintNames("t"), (QStringList{QStringLiteral("IX_t"), QStringLiteral("cx"), QStringLiteral("old")}));
    TDBConstraint *ix = s.constraint("t", "IX_t");
    ASSERT_TRUE(ix);
    EXPECT_EQ(ix->Kind, TConstraintKind::ckIndex);
    EXPECT_TRUE(ix->IsUnique);
    EXPECT_FALSE(ix->IsClustered);
    EXPECT_FALSE(ix->IsUnnamed);
    ASSERT_EQ(ix->Columns.Count(), 2);
    EXPECT_EQ(ix->Columns.OrderAt(0), TSortOrder::Asc);
    EXPECT_EQ(ix->Columns.NameAt(1), QStringLiteral("b"));
    EXPECT_EQ(ix->Columns.OrderAt(1), TSortOrder::Desc);
    ASSERT_EQ(ix->IncludedColumns().Count(), 1);
    EXPECT_EQ(ix->IncludedColumns().NameAt(0), QStringLiteral("c"));
    EXPECT_EQ(ix->Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("80"));
    EXPECT_EQ(ix->Options().ValueOf(TQFSQLWithOption::woOnline), QStringLiteral("OFF"));
    EXPECT_EQ(ix->FileGroup, QStringLiteral("IDX"));
    EXPECT_EQ(ix->FilterText(), QStringLiteral("([c] IS NOT NULL AND [b] > (0))"));
    EXPECT_TRUE(s.constraint("t", "cx")->IsClustered);
    EXPECT_FALSE(s.constraint("t", "cx")->IsUnique);
    TDBConstraint *old = s.constraint("t", "old");
    EXPECT_TRUE(old->Options().Has(TQFSQLWithOption::woPadIndex));
    EXPECT_EQ(old->Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("90"));

    // The statements are kept with the table's CREATE, and no operation of their own.
    ASSERT_EQ(s.structure.OperationCount(), 1);
    const QString supplement = s.structure.OperationAt(0)->SupplementaryText.Get();
    EXPECT_TRUE(supplement.startsWith(QStringLiteral("CREATE UNIQUE NONCLUSTERED INDEX [IX_t]"))) << supplement.toStdString();
    EXPECT_TRUE(supplement.contains(QStringLiteral("CREATE CLUSTERED INDEX cx ON t (c)")));
}

TEST(CreateIndex, BeforeItsTable)
{
    ParsedScript s(QStringLiteral("CREATE INDEX ix ON dbo.t (a)\r\nGO\r\n") + kTable);
    EXPECT_EQ(s.bare, QStringList{ErrorText(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"dbo.t\" REFERRED TO BY CREATE INDEX \"ix\" STATEMENT"))});
    EXPECT_TRUE(s.constraintNames("t").isEmpty());
}

TEST(CreateIndex, Messages)
{
    ParsedScript s(kTable + QStringLiteral("CREATE INDEX a1 t (a)\r\nGO\r\n"
                                           "CREATE INDEX a2 ON t a\r\nGO\r\n"
                                           "CREATE INDEX a3 ON t (a b)\r\nGO\r\n"
                                           "CREATE INDEX a4 ON t (b)\r\nGO\r\nCREATE INDEX A4 ON t (c)\r\nGO\r\n"));
    const QStringList expected = {
        ErrorText(QStringLiteral("CREATE INDEX ... \"ON\" EXPECTED, BUT \"t\" FOUND")),
        ErrorText(QStringLiteral("ParseCreateIndex encountered an unusual situation, unable to parse constaraint.")),
        ErrorText(QStringLiteral("CREATE INDEX ... ( ... \")\" EXPECTED, BUT \"b\" FOUND")),
    };
    ASSERT_GE(s.bare.size(), 4) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.bare.mid(0, 3), expected);
    // An index name used twice keeps the first index.
    EXPECT_TRUE(s.bare.at(3).startsWith(QStringLiteral("Parse Warning: \"CONSTRAINT \"A4\" DEFINED MORE THAN ONCE")));
    EXPECT_EQ(s.constraint("t", "a4")->Columns.NameAt(0), QStringLiteral("b"));
}

TEST(CreateIndex, XmlIndexes)
{
    ParsedScript s(kTable + QStringLiteral("CREATE PRIMARY XML INDEX [PXML_d] ON [dbo].[t] ([d])\r\n"
                                           "WITH (PAD_INDEX = OFF)\r\nGO\r\n"
                                           "CREATE XML INDEX [XP_d] ON [dbo].[t] ([d])\r\n"
                                           "USING XML INDEX [PXML_d] FOR PATH\r\nGO\r\n"
                                           "CREATE XML INDEX XV ON t (d) USING XML INDEX PXML_d FOR value\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *primary = s.constraint("t", "PXML_d");
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->Kind, TConstraintKind::ckXmlIndex);
    EXPECT_TRUE(primary->IsPrimaryXml);
    EXPECT_FALSE(primary->IsClustered);
    EXPECT_FALSE(primary->IsUnique);
    EXPECT_FALSE(primary->PrimaryXmlIndex());
    EXPECT_TRUE(primary->Options().Has(TQFSQLWithOption::woPadIndex));
    TDBConstraint *path = s.constraint("t", "XP_d");
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->IsPrimaryXml);
    ASSERT_TRUE(path->PrimaryXmlIndex());
    EXPECT_EQ(path->PrimaryXmlIndex()->Name, QStringLiteral("PXML_d"));
    EXPECT_EQ(path->XmlIndexFor(), QStringLiteral("PATH"));
    EXPECT_EQ(s.constraint("t", "XV")->XmlIndexFor(), QStringLiteral("VALUE"));
}

TEST(CreateIndex, XmlIndexMessages)
{
    ParsedScript s(kTable + QStringLiteral("CREATE XML INDEX x1 t (d)\r\nGO\r\n"
                                           "CREATE XML INDEX x2 ON t (d) USING INDEX p\r\nGO\r\n"
                                           "CREATE XML INDEX x3 ON t (d) USING XML p\r\nGO\r\n"
                                           "CREATE XML INDEX x4 ON t (d) USING XML INDEX p FOR KEYS\r\nGO\r\n"
                                           "CREATE XML INDEX x5 ON nosuch (d)\r\nGO\r\n"));
    const QString prefix = QStringLiteral("CREATE [PRIMARY] XML INDEX ... ");
    const QStringList expected = {
        ErrorText(prefix + QStringLiteral("\"ON\" EXPECTED, BUT \"t\" FOUND")),
        ErrorText(prefix + QStringLiteral("ON ... ( ... ) USING \"XML\" EXPECTED, BUT \"INDEX\" FOUND")),
        ErrorText(prefix + QStringLiteral("ON ... ( ... ) USING XML \"INDEX\" EXPECTED, BUT \"p\" FOUND")),
        ErrorText(prefix + QStringLiteral("ON ... ( ... ) USING XML INDEX ... FOR \"VALUE\"/\"PATH\"/\"PROPERTY\" EXPECTED, BUT \"KEYS\" FOUND")),
        ErrorText(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"nosuch\" REFERRED TO BY CREATE [PRIMARY] XML INDEX \"x5\" STATEMENT")),
    };
    EXPECT_EQ(s.bare, expected) << s.messages.join(u'\n').toStdString();
}

// More columns than a key list can hold: the reader says so once, keeps the index with the
// columns it could take, and reads on.
TEST(CreateIndex, TooManyColumnsAreReported)
{
    QStringList names;
    for (int i = 0; i <= TQFSQLKeyColumnList::kMaxColumns; ++i)
        names << QStringLiteral("[c%1]").arg(i);
    const QString list = names.join(QLatin1Char(','));
    ParsedScript s(kTable + QStringLiteral("CREATE INDEX [wide] ON [dbo].[t] (%1) INCLUDE (%1)\r\nGO\r\n"
                                           "CREATE INDEX [after] ON [dbo].[t] ([a])\r\nGO\r\n")
                                .arg(list));
    ASSERT_EQ(s.messages.size(), 2) << s.messages.join(u'\n').toStdString();
    EXPECT_TRUE(s.messages[0].contains(QStringLiteral("MORE THAN 8191 COLUMNS IN ONE KEY OR INDEX, \"c8191\"")))
        << s.messages[0].toStdString();
    EXPECT_TRUE(s.messages[1].contains(QStringLiteral("MORE THAN 8191 INCLUDED COLUMNS, \"c8191\"")))
        << s.messages[1].toStdString();
    TDBConstraint *wide = s.constraint("t", "wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Columns.Count(), TQFSQLKeyColumnList::kMaxColumns);
    EXPECT_EQ(wide->IncludedColumns().Count(), TQFSQLKeyColumnList::kMaxColumns);
    EXPECT_TRUE(s.constraint("t", "after"));
}
