// CREATE TABLE: columns, data types, column attributes, filegroups and the table's messages.

#include "table_parse_support.h"

#include "model/routines.h"
#include "model/with_options.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString tableWith(const QString &column)
{
    return QStringLiteral("CREATE TABLE t (\r\n%1\r\n)\r\nGO\r\n").arg(column);
}

} // namespace

TEST(CreateTable, KeyWithFillFactorOnFilegroup)
{
    ParsedScript s(QStringLiteral("CREATE TABLE t (a int NOT NULL, CONSTRAINT PK_t PRIMARY KEY CLUSTERED (a) "
                                  "WITH FILLFACTOR = 90) ON [PRIMARY]\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TQFSQLTable *t = s.table(QStringLiteral("t"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->FieldCount(), 1);
    EXPECT_EQ(t->FieldAt(0)->Position, 1);
    EXPECT_EQ(t->FieldAt(0)->Nullability, TNullability::NotNull);
    EXPECT_TRUE(t->FieldAt(0)->IsKey);
    EXPECT_EQ(t->FileGroup, QStringLiteral("PRIMARY"));
    ASSERT_EQ(t->ConstraintCount(), 1);
    TDBConstraint *pk = t->ConstraintAt(0);
    EXPECT_EQ(pk->Name, QStringLiteral("PK_t"));
    EXPECT_FALSE(pk->IsUnnamed);
    EXPECT_EQ(pk->Kind, TConstraintKind::ckPrimaryKey);
    EXPECT_TRUE(pk->IsClustered);
    EXPECT_EQ(pk->Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("90"));
    ASSERT_EQ(pk->Columns.Count(), 1);
    EXPECT_EQ(pk->Columns.NameAt(0), QStringLiteral("a"));

    // The table is the object of its operation.
    ASSERT_EQ(s.structure.OperationCount(), 1);
    EXPECT_EQ(s.structure.OperationAt(0)->Object, t);
}

TEST(CreateTable, SsmsStyleTableWithFilegroupsAndOptions)
{
    ParsedScript s(QStringLiteral(
        "SET ANSI_NULLS ON\r\nGO\r\n"
        "CREATE TABLE [dbo].[Doc](\r\n"
        "\t[Id] [int] IDENTITY(1,1) NOT NULL,\r\n"
        "\t[Body] [nvarchar](max) COLLATE SQL_Latin1_General_CP1_CI_AS NULL,\r\n"
        "\t[Stamp] [datetime2](3) NOT NULL,\r\n"
        " CONSTRAINT [PK_Doc] PRIMARY KEY CLUSTERED \r\n(\r\n\t[Id] ASC\r\n)"
        "WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = OFF, IGNORE_DUP_KEY = OFF, ALLOW_ROW_LOCKS = ON, "
        "ALLOW_PAGE_LOCKS = ON, OPTIMIZE_FOR_SEQUENTIAL_KEY = OFF) ON [PRIMARY]\r\n"
        ") ON [PRIMARY] TEXTIMAGE_ON [BLOBS] FILESTREAM_ON [FS]\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TQFSQLTable *t = s.table(QStringLiteral("Doc"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ObjectName->Owner, QStringLiteral("dbo"));
    EXPECT_EQ(t->FileGroup, QStringLiteral("PRIMARY"));
    EXPECT_EQ(t->TextImageFileGroup(), QStringLiteral("BLOBS"));
    EXPECT_EQ(t->FileStreamFileGroup(), QStringLiteral("FS"));
    EXPECT_EQ(s.column("Doc", "Body").Collation(), QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
    EXPECT_EQ(s.column("Doc", "Stamp").Position, 3);
    TDBConstraint *pk = s.constraint("Doc", "PK_Doc");
    ASSERT_TRUE(pk);
    EXPECT_EQ(pk->FileGroup, QStringLiteral("PRIMARY"));
    EXPECT_EQ(pk->Columns.OrderAt(0), TSortOrder::Asc);
    EXPECT_EQ(pk->Options().ValueOf(TQFSQLWithOption::woAllowPageLocks), QStringLiteral("ON"));
    EXPECT_TRUE(pk->Options().Has(TQFSQLWithOption::woUnknown));
}

struct TypeCase
{
    const char *column;
    TSQLFieldType code;
    int length;
    bool isMax;
    int precision;
    int scale;
    const char *declared;
    const char *owner;
};

class DataTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(DataTypes, ReadsTheType)
{
    const TypeCase &c = GetParam();
    ParsedScript s(tableWith(QString::fromUtf8(c.column)));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    const TQFSQLField &f = s.column("t", "x");
    EXPECT_EQ(f.TypeCode, c.code);
    EXPECT_EQ(f.Length, c.length);
    EXPECT_EQ(f.IsMax, c.isMax);
    EXPECT_EQ(f.Precision, c.precision);
    EXPECT_EQ(f.Scale, c.scale);
    EXPECT_EQ(f.DeclaredTypeName(), QString::fromUtf8(c.declared));
    EXPECT_EQ(f.TypeOwner(), QString::fromUtf8(c.owner));
}

using FT = TSQLFieldType;
INSTANTIATE_TEST_SUITE_P(
    Spellings, DataTypes,
    ::testing::Values(TypeCase{"x varchar(MAX) NULL", FT::ftVarChar, -1, true, 0, 0, "", ""},
                      TypeCase{"x varbinary(-1)", FT::ftVarBinary, -1, true, 0, 0, "", ""},
                      TypeCase{"x [nvarchar](40)", FT::ftNVarChar, 40, false, 0, 0, "", ""},
                      TypeCase{"x nvarchar", FT::ftNVarChar, 1, false, 0, 0, "", ""},
                      TypeCase{"x char", FT::ftChar, 1, false, 0, 0, "", ""},
                      TypeCase{"x decimal", FT::ftDecimal, 0, false, 18, 0, "", ""},
                      TypeCase{"x numeric(10, 2)", FT::ftNumeric, 0, false, 10, 2, "", ""},
                      TypeCase{"x decimal(9)", FT::ftDecimal, 0, false, 9, 0, "", ""},
                      TypeCase{"x dec(5,1)", FT::ftDecimal, 0, false, 5, 1, "dec", ""},
                      TypeCase{"x float", FT::ftFloat, 8, false, 53, 0, "", ""},
                      TypeCase{"x float(53)", FT::ftFloat, 8, false, 53, 0, "", ""},
                      TypeCase{"x float(10)", FT::ftFloat, 4, false, 24, 0, "", ""},
                      TypeCase{"x DOUBLE PRECISION", FT::ftFloat, 8, false, 53, 0, "DOUBLE PRECISION", ""},
                      TypeCase{"x NATIONAL CHAR VARYING(20)", FT::ftNVarChar, 20, false, 0, 0, "NATIONAL CHAR VARYING", ""},
                      TypeCase{"x national character(5)", FT::ftNChar, 5, false, 0, 0, "national character", ""},
                      TypeCase{"x NATIONAL TEXT", FT::ftNText, 0, false, 0, 0, "NATIONAL TEXT", ""},
                      TypeCase{"x CHARACTER VARYING(10)", FT::ftVarChar, 10, false, 0, 0, "CHARACTER VARYING", ""},
                      TypeCase{"x binary varying(8)", FT::ftVarBinary, 8, false, 0, 0, "binary varying", ""},
                      TypeCase{"x [int]", FT::ftInteger, 0, false, 0, 0, "", ""},
                      TypeCase{"x INTEGER", FT::ftInteger, 0, false, 0, 0, "", ""},
                      TypeCase{"x dbo.MyType", FT::ftUnknown, 0, false, 0, 0, "MyType", "dbo"},
                      TypeCase{"x [dbo].[int]", FT::ftUnknown, 0, false, 0, 0, "int", "dbo"},
                      TypeCase{"x [sysname] NOT NULL", FT::ftUnknown, 0, false, 0, 0, "sysname", ""},
                      TypeCase{"x [datetime2](3)", FT::ftDateTime2, 3, false, 0, 0, "", ""},
                      TypeCase{"x time", FT::ftTime, 7, false, 0, 0, "", ""},
                      TypeCase{"x time(0)", FT::ftTime, 0, false, 0, 0, "", ""},
                      TypeCase{"x [datetimeoffset](2)", FT::ftUnknown, 2, false, 0, 0, "datetimeoffset", ""},
                      TypeCase{"x [uniqueidentifier] ROWGUIDCOL", FT::ftUniqueIdentifier, 0, false, 0, 0, "", ""}));

TEST(CreateTable, TypedXmlColumns)
{
    ParsedScript s(QStringLiteral("CREATE TABLE t (a xml(CONTENT dbo.c), b xml(DOCUMENT [dbo].[c]), c [xml] NULL)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.column("t", "a").TypeCode, TSQLFieldType::ftXml);
    EXPECT_EQ(s.column("t", "a").XmlSchemaCollection(), QStringLiteral("dbo.c"));
    EXPECT_FALSE(s.column("t", "a").IsXmlDocument);
    EXPECT_EQ(s.column("t", "b").XmlSchemaCollection(), QStringLiteral("[dbo].[c]"));
    EXPECT_TRUE(s.column("t", "b").IsXmlDocument);
    EXPECT_TRUE(s.column("t", "c").XmlSchemaCollection().isEmpty());
}

TEST(CreateTable, TypeSizeMessages)
{
    ParsedScript s(tableWith(QStringLiteral("a varchar(x),\r\nb decimal(p,2),\r\nc numeric(5;")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"FIELD TYPE (varchar) REQUIRES SIZE, BUT \"x\" NOT INTEGER!\"")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"FIELD TYPE (decimal) REQUIRES PRECISION AND SCALE, BUT (\"p\" NOT INTEGER!\"")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"FIELD TYPE (numeric) REQUIRES PRECISION AND SCALE, BUT (<n>\",\" NOT FOUND!\"")));
}

TEST(CreateTable, IdentityKeepsSeedAndIncrement)
{
    ParsedScript s(tableWith(QStringLiteral("e int IDENTITY(1,1) NOT FOR REPLICATION,\r\n"
                                            "f bigint IDENTITY (100, -5) NOT NULL,\r\n"
                                            "g int IDENTITY,\r\n"
                                            "h uniqueidentifier ROWGUIDCOL NULL DEFAULT (newid())")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    const TQFSQLField &e = s.column("t", "e");
    EXPECT_TRUE(e.IsIdentity);
    EXPECT_TRUE(e.NotForReplication);
    EXPECT_EQ(e.Nullability, TNullability::NotNull);
    EXPECT_EQ(e.IdentitySeed(), QStringLiteral("1"));
    EXPECT_EQ(e.IdentityIncrement(), QStringLiteral("1"));
    const TQFSQLField &f = s.column("t", "f");
    EXPECT_EQ(f.IdentitySeed(), QStringLiteral("100"));
    EXPECT_EQ(f.IdentityIncrement(), QStringLiteral("-5"));
    EXPECT_FALSE(f.NotForReplication);
    const TQFSQLField &g = s.column("t", "g");
    EXPECT_TRUE(g.IsIdentity);
    EXPECT_EQ(g.Nullability, TNullability::NotNull);
    EXPECT_TRUE(g.IdentitySeed().isEmpty());
    const TQFSQLField &h = s.column("t", "h");
    EXPECT_TRUE(h.IsRowGuidCol);
    EXPECT_FALSE(h.IsIdentity);
    EXPECT_EQ(h.DefaultValue(), QStringLiteral("newid()"));
}

TEST(CreateTable, IdentityMessages)
{
    // Each in a table of its own: after a message the rest of the definition is not read.
    ParsedScript s(tableWith(QStringLiteral("a int IDENTITY(x,1)")) + tableWith(QStringLiteral("b int IDENTITY(1 2)")) +
                   tableWith(QStringLiteral("c int IDENTITY(1,1 NOT NULL")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"IDENTITY <seed> EXPECTED, \"x\" FOUND INSTEAD\"")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"IDENTITY <seed>,<increment> EXPECTED, \"2\" FOUND INSTEAD\"")));
    EXPECT_TRUE(s.logged(QStringLiteral("\"IDENTITY (<seed>,<increment> \")\" not found\"")));
}

struct DefaultCase
{
    const char *column;
    const char *value;
    const char *name;
    TNullability nullability;
};

class Defaults : public ::testing::TestWithParam<DefaultCase>
{
};

TEST_P(Defaults, ValueEndsAtTheEndOfTheExpression)
{
    const DefaultCase &c = GetParam();
    ParsedScript s(tableWith(QString::fromUtf8(c.column) + QStringLiteral(",\r\nnext int")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    const TQFSQLField &x = s.column("t", "x");
    EXPECT_EQ(x.DefaultValue(), QString::fromUtf8(c.value));
    EXPECT_EQ(x.DefaultName(), QString::fromUtf8(c.name));
    EXPECT_EQ(x.IsDefaultSystemNamed, QString::fromUtf8(c.name).isEmpty());
    EXPECT_TRUE(x.IsInlineDefault);
    EXPECT_EQ(x.Nullability, c.nullability);
    EXPECT_TRUE(s.table("t")->FieldByName(QStringLiteral("next")));
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, Defaults,
    ::testing::Values(DefaultCase{"x int DEFAULT ((0))", "0", "", TNullability::NotStated},
                      DefaultCase{"x int DEFAULT 0 NOT NULL", "0", "", TNullability::NotNull},
                      DefaultCase{"x int NOT NULL DEFAULT -1", "-1", "", TNullability::NotNull},
                      DefaultCase{"x varchar(9) DEFAULT ('a')", "'a'", "", TNullability::NotStated},
                      DefaultCase{"x datetime DEFAULT (getdate() + 1)", "getdate() + 1", "", TNullability::NotStated},
                      DefaultCase{"x varchar(20) DEFAULT ('a,  b) (c') NULL", "'a,  b) (c'", "", TNullability::Null},
                      DefaultCase{"x nvarchar(9) DEFAULT N'it''s'", "N'it''s'", "", TNullability::NotStated},
                      DefaultCase{"x int DEFAULT 1 + 2 NULL", "1 + 2", "", TNullability::Null},
                      DefaultCase{"x int DEFAULT (1)+(2)", "(1)+(2)", "", TNullability::NotStated},
                      DefaultCase{"x int CONSTRAINT [DF_t_x] DEFAULT ((5)) NOT NULL", "5", "DF_t_x", TNullability::NotNull},
                      DefaultCase{"x datetime NOT NULL CONSTRAINT DF_x DEFAULT getdate()", "getdate()", "DF_x",
                                  TNullability::NotNull}));

TEST(CreateTable, ColumnAttributesInAnyOrder)
{
    ParsedScript s(tableWith(QStringLiteral("a varbinary(max) FILESTREAM NULL,\r\n"
                                            "b nvarchar(50) NOT NULL COLLATE Latin1_General_CI_AS,\r\n"
                                            "c int SPARSE NULL,\r\n"
                                            "d datetime2 GENERATED ALWAYS AS ROW START HIDDEN NOT NULL")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_TRUE(s.column("t", "a").IsFileStream);
    EXPECT_EQ(s.column("t", "a").Nullability, TNullability::Null);
    EXPECT_EQ(s.column("t", "b").Collation(), QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_EQ(s.column("t", "b").Nullability, TNullability::NotNull);
    EXPECT_EQ(s.column("t", "d").Nullability, TNullability::NotNull);
}

TEST(CreateTable, NamesAreKeptVerbatim)
{
    ParsedScript s(tableWith(QStringLiteral("[Order  Date] int, [a]]b] int, \"Quoted Name\" int")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    ASSERT_EQ(s.table("t")->FieldCount(), 3);
    EXPECT_EQ(s.table("t")->FieldAt(0)->Name, QStringLiteral("Order  Date"));
    EXPECT_EQ(s.table("t")->FieldAt(1)->Name, QStringLiteral("a]b"));
    EXPECT_EQ(s.table("t")->FieldAt(2)->Name, QStringLiteral("Quoted Name"));
}

TEST(CreateTable, TableMessages)
{
    ParsedScript s(QStringLiteral("CREATE TABLE a x int\r\nGO\r\n"
                                  "CREATE TABLE b (x int) WITH_SOMETHING\r\nGO\r\n"
                                  "CREATE TABLE c ()\r\nGO\r\n"
                                  "CREATE TABLE d (x int y int, z int)\r\nGO\r\n"
                                  "CREATE TABLE e (x int) ;\r\nGO\r\n"
                                  "CREATE TABLE f (x int) WITH (DATA_COMPRESSION = PAGE)\r\nGO\r\n"));
    EXPECT_TRUE(s.bare.contains(ErrorText(QStringLiteral("CREATE ... <name> \"(\" expected, \"x\" encountered instead"))))
        << s.messages.join(u'\n').toStdString();
    EXPECT_FALSE(s.table("a"));
    EXPECT_TRUE(s.bare.contains(ErrorText(QStringLiteral("AFTER TABLE DEFINITION \"WITH_SOMETHING\" FOUND, IGNORED."))));
    EXPECT_TRUE(s.table("b"));
    EXPECT_TRUE(s.bare.contains(ErrorText(QStringLiteral("UNEXPECTED PARSING CONDITION - FIELD NAMED \")\""))));
    EXPECT_EQ(s.table("c")->FieldCount(), 0);
    EXPECT_TRUE(s.bare.contains(ErrorText(
        QStringLiteral("EITHER \",\" OR \")\" EXPECTED IN CREATE TABLE, \"y\" FOUND INSTEAD, ASSUMING END OF TABLE DEFINITION"))));
    EXPECT_EQ(s.table("d")->FieldCount(), 1);
    EXPECT_TRUE(s.table("e"));
    EXPECT_TRUE(s.table("f"));
    // What follows the end assumed for d's body is reported once more.
    EXPECT_TRUE(s.bare.contains(ErrorText(QStringLiteral("AFTER TABLE DEFINITION \"int\" FOUND, IGNORED."))));
    EXPECT_EQ(s.messages.size(), 5) << s.messages.join(u'\n').toStdString();
}

TEST(CreateTable, DtpropertiesIsASystemObject)
{
    const QString sql = QStringLiteral("CREATE TABLE [dbo].[dtproperties] (id int)\r\nGO\r\nCREATE TABLE t (a int)\r\nGO\r\n");
    ParsedScript kept(sql, {}, false);
    EXPECT_TRUE(kept.table("dtproperties"));
    ParsedScript skipped(sql, {}, true);
    EXPECT_FALSE(skipped.table("dtproperties"));
    EXPECT_TRUE(skipped.table("t"));
}

TEST(CreateTable, TemporalAndInlineIndexBodyItems)
{
    ParsedScript s(QStringLiteral("CREATE TABLE t (\r\n"
                                  " a int NOT NULL INDEX ix_a NONCLUSTERED,\r\n"
                                  " f datetime2(7) GENERATED ALWAYS AS ROW START NOT NULL,\r\n"
                                  " u datetime2(7) GENERATED ALWAYS AS ROW END NOT NULL,\r\n"
                                  " PERIOD FOR SYSTEM_TIME (f, u),\r\n"
                                  " INDEX ix_fu NONCLUSTERED (f, u DESC)\r\n"
                                  ") WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.t_h))\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.table("t")->FieldCount(), 3);
    TDBConstraint *a = s.constraint("t", "ix_a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Kind, TConstraintKind::ckIndex);
    TDBConstraint *fu = s.constraint("t", "ix_fu");
    ASSERT_TRUE(fu);
    ASSERT_EQ(fu->Columns.Count(), 2);
    EXPECT_EQ(fu->Columns.OrderAt(1), TSortOrder::Desc);
}

// Routine parameters share the column reader: type, default and direction, no column attributes.
TEST(CreateTable, ParametersShareTheColumnReader)
{
    struct Case
    {
        const char *text;
        const char *name;
        TSQLFieldType code;
        const char *defaultValue; // null: no default
        TParamDirection direction;
    };
    const Case cases[] = {
        {"@p int = 5 OUTPUT", "@p", TSQLFieldType::ftInteger, "5", TParamDirection::Output},
        {"@q AS varchar(10) = N'x'", "@q", TSQLFieldType::ftVarChar, "N'x'", TParamDirection::Input},
        {"@r decimal(9,2) = -1.5", "@r", TSQLFieldType::ftDecimal, "-1.5", TParamDirection::Input},
        {"@s dbo.TableType READONLY", "@s", TSQLFieldType::ftUnknown, nullptr, TParamDirection::Input},
        {"@c CURSOR VARYING OUT", "@c", TSQLFieldType::ftCursorVarying, nullptr, TParamDirection::Output},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        const QString path = dir.write(QStringLiteral("p.sql"), QByteArray(c.text) + ", @next int");
        TDBStructure structure;
        TDBSQLParser parser(&structure);
        bool unicode = false;
        parser.OpenScript(path, unicode);
        TQFSQLParam param;
        parser.ParseColumn(param);
        QString next;
        parser.PeekToken(next);
        parser.CloseScript();
        EXPECT_TRUE(parser.Messages().empty()) << parser.MessageTexts().join(u'\n').toStdString();
        EXPECT_EQ(next, QStringLiteral(","));
        EXPECT_EQ(param.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(param.TypeCode, c.code);
        EXPECT_EQ(param.Direction, c.direction);
        EXPECT_EQ(param.HasDefault(), c.defaultValue != nullptr);
        if (c.defaultValue) {
            EXPECT_EQ(param.DefaultValue(), QString::fromUtf8(c.defaultValue));
        }
    }
}
