// CREATE FULLTEXT INDEX and CREATE FULLTEXT CATALOG.

#include "table_parse_support.h"

#include "model/fulltext_catalog.h"
#include "model/sql_index.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kTable = QStringLiteral("CREATE TABLE [dbo].[Doc] (Id int NOT NULL CONSTRAINT PK_Doc PRIMARY KEY, "
                                      "Body varbinary(max), Ext nvarchar(8), Title nvarchar(100))\r\nGO\r\n");

TQFSQLFullTextIndex *fullTextIndex(const ParsedScript &s)
{
    TQFSQLTable *t = s.table(QStringLiteral("Doc"));
    if (!t || t->IndexCount() != 1)
        return nullptr;
    return dynamic_cast<TQFSQLFullTextIndex *>(t->IndexAt(0));
}

} // namespace

TEST(FullText, IndexOfSqlServer2008Syntax)
{
    ParsedScript s(kTable + QStringLiteral("CREATE FULLTEXT INDEX ON [dbo].[Doc](\r\n"
                                           "[Body] TYPE COLUMN [Ext] LANGUAGE 1033,\r\n"
                                           "[Title] LANGUAGE [English])\r\n"
                                           "KEY INDEX [PK_Doc] ON ([Cat], FILEGROUP [FT])\r\n"
                                           "WITH (CHANGE_TRACKING = AUTO, STOPLIST = SYSTEM)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TQFSQLFullTextIndex *index = fullTextIndex(s);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->IndexKind, TQFSQLIndexKind::ikFullText);
    EXPECT_TRUE(index->IsUnnamed);
    ASSERT_EQ(index->Columns.Count(), 2);
    auto *body = dynamic_cast<TQFSQLFullTextIndexColumn *>(index->Columns.At(0));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->ColumnName, QStringLiteral("Body"));
    EXPECT_EQ(body->TypeColumn, QStringLiteral("Ext"));
    EXPECT_EQ(body->Language, QStringLiteral("1033"));
    auto *title = dynamic_cast<TQFSQLFullTextIndexColumn *>(index->Columns.At(1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Language, QStringLiteral("English"));
    ASSERT_TRUE(index->KeyIndex);
    EXPECT_EQ(index->KeyIndex->Name, QStringLiteral("PK_Doc"));
    EXPECT_EQ(index->Catalog, QStringLiteral("Cat"));
    EXPECT_EQ(index->FileGroup, QStringLiteral("FT"));
    EXPECT_EQ(index->ChangeTracking, QStringLiteral("AUTO"));
    EXPECT_EQ(index->StopList, QStringLiteral("SYSTEM"));
    EXPECT_FALSE(index->NoPopulation);
    EXPECT_TRUE(s.structure.OperationAt(0)->SupplementaryText.Get().startsWith(QStringLiteral("CREATE FULLTEXT INDEX ON [dbo].[Doc](")));
}

TEST(FullText, IndexOfSqlServer2005Syntax)
{
    ParsedScript s(kTable + QStringLiteral("CREATE FULLTEXT INDEX ON Doc (Title) KEY INDEX PK_Doc ON Cat, FILEGROUP FT\r\n"
                                           "WITH CHANGE_TRACKING MANUAL, NO POPULATION\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TQFSQLFullTextIndex *index = fullTextIndex(s);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Catalog, QStringLiteral("Cat"));
    EXPECT_EQ(index->FileGroup, QStringLiteral("FT"));
    EXPECT_EQ(index->ChangeTracking, QStringLiteral("MANUAL"));
    EXPECT_TRUE(index->NoPopulation);
}

TEST(FullText, Messages)
{
    ParsedScript s(QStringLiteral("CREATE FULLTEXT INDEX ON [dbo].[Missing] (Title) KEY INDEX PK_M\r\nGO\r\n") + kTable +
                   QStringLiteral("CREATE FULLTEXT INDEX ON Doc (Title KEY INDEX PK_Doc\r\nGO\r\n"
                                  "CREATE FULLTEXT INDEX ON Doc (Title) INDEX PK_Doc\r\nGO\r\n"
                                  "CREATE FULLTEXT INDEX ON Doc (Title) KEY PK_Doc\r\nGO\r\n"
                                  "CREATE FULLTEXT INDEX ON Doc (Title) KEY INDEX PK_Doc ON (FILEGROUP FT, Cat WITH STOPLIST OFF\r\nGO\r\n"
                                  "CREATE FULLTEXT INDEX ON Doc (Title) KEY INDEX PK_Doc WITH (STOPLIST OFF\r\nGO\r\n"));
    const QStringList expected = {
        ErrorText(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"dbo.Missing\" REFERRED TO BY CREATE FULLTEXT INDEX STATEMENT")),
        ErrorText(QStringLiteral("CREATE FULLTEXT INDEX ON ... ( ... \")\" EXPECTED, BUT \"KEY\" FOUND INSTEAD")),
        ErrorText(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON \"KEY\" EXPECTED, BUT \"INDEX\" FOUND INSTEAD")),
        ErrorText(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON KEY \"INDEX\" EXPECTED, BUT \"PK_Doc\" FOUND INSTEAD")),
        ErrorText(QStringLiteral("CREATE FULLTEXT INDEX ON ... KEY INDEX ON ( ... \")\" EXPECTED, BUT \"WITH\" FOUND INSTEAD")),
        ErrorText(QStringLiteral("CREATE FULLTEXT INDEX ON ... KEY INDEX ON (...) WITH ( ... \")\" EXPECTED, BUT \"GO\" FOUND INSTEAD")),
    };
    EXPECT_EQ(s.bare, expected) << s.messages.join(u'\n').toStdString();
}

TEST(FullText, CatalogClauses)
{
    ScratchDir dir;
    const QString path = dir.write(QStringLiteral("catalog.sql"),
                                   "ON FILEGROUP [FT] IN PATH N'c:\\ft' WITH ACCENT_SENSITIVITY = OFF\r\n"
                                   "AS DEFAULT AUTHORIZATION [dbo]\r\nGO\r\n");
    TDBStructure structure;
    TDBSQLParser parser(&structure);
    bool unicode = false;
    parser.OpenScript(path, unicode);
    parser.ParseCreateFullTextCatalog(TQFSQLObjectName(QStringLiteral("Cat")), nullptr);
    QString next;
    parser.PeekToken(next);
    parser.CloseScript();
    EXPECT_EQ(next, QStringLiteral("GO"));
    EXPECT_TRUE(parser.Messages().empty()) << parser.MessageTexts().join(u'\n').toStdString();
    ASSERT_EQ(structure.FullTextCatalogs.Count(), 1);
    TQFSQLFullTextCatalog *catalog = structure.FullTextCatalogs.At(0);
    EXPECT_EQ(catalog->BareName(), QStringLiteral("Cat"));
    EXPECT_EQ(catalog->FileGroup, QStringLiteral("FT"));
    EXPECT_EQ(catalog->Path, QStringLiteral("c:\\ft"));
    EXPECT_FALSE(catalog->AccentSensitive);
    // AS DEFAULT is kept: a change script must be able to make the catalog the default again.
    EXPECT_TRUE(catalog->IsDefault);
    EXPECT_EQ(catalog->Owner, QStringLiteral("dbo"));
}

TEST(FullText, CatalogMessages)
{
    struct Case
    {
        const char *clauses;
        const char *message;
    };
    const Case cases[] = {
        {"ON PRIMARY", "CREATE FULLTEXT CATALOG ... ON \"FILEGROUP\" EXPECTED, BUT \"PRIMARY\" FOUND INSTEAD."},
        {"IN 'c:\\x'", "CREATE FULLTEXT CATALOG ... IN \"PATH\" EXPECTED, BUT \"'\" FOUND INSTEAD."},
        {"WITH ACCENT = ON", "CREATE FULLTEXT CATALOG ... WITH \"ACCENT_SENSITIVITY\" EXPECTED, BUT \"ACCENT\" FOUND INSTEAD."},
        {"WITH ACCENT_SENSITIVITY ON", "CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY \"=\" EXPECTED, BUT \"ON\" FOUND INSTEAD."},
        {"WITH ACCENT_SENSITIVITY = YES",
         "CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY = \"ON\"/\"OFF\" EXPECTED, BUT \"YES\" FOUND INSTEAD."},
        {"AS OWNER", "CREATE FULLTEXT CATALOG ... AS \"DEFAULT\" EXPECTED, BUT \"OWNER\" FOUND INSTEAD."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clauses);
        ScratchDir dir;
        const QString path = dir.write(QStringLiteral("catalog.sql"), QByteArray(c.clauses) + "\r\nGO\r\n");
        TDBStructure structure;
        TDBSQLParser parser(&structure);
        bool unicode = false;
        parser.OpenScript(path, unicode);
        parser.ParseCreateFullTextCatalog(TQFSQLObjectName(QStringLiteral("Cat")), nullptr);
        parser.CloseScript();
        ASSERT_EQ(parser.MessageTexts().size(), 1);
        EXPECT_TRUE(parser.MessageTexts().at(0).startsWith(ErrorText(QString::fromUtf8(c.message))))
            << parser.MessageTexts().at(0).toStdString();
        EXPECT_EQ(structure.FullTextCatalogs.Count(), 1);
    }
}
