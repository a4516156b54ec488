// CREATE RULE, DEFAULT, TYPE, SCHEMA, ROLE, XML SCHEMA COLLECTION and USER, assemblies and
// Service Broker objects, and the SQLCMD lines of install scripts.
#include "wrapper_support.h"

#include "model/defaults.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

TEST(OtherStatements, RuleTextIsTheTokensAfterAs)
{
    const Script s("CREATE RULE r AS @v > 0\n   AND   @v < 10 -- upper bound\nGO\n"
                   "CREATE RULE r2 AS @v>0\nGO\n"
                   "CREATE RULE r3 AS @v LIKE '%--  x%'\nGO\n"
                   "CREATE RULE r4 WITH x\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.Rules.Count(), 3);
    EXPECT_EQ(s.structure.Rules.At(0)->RuleText, QStringLiteral("@v > 0 AND @v < 10"));
    EXPECT_EQ(s.structure.Rules.At(1)->RuleText, QStringLiteral("@v>0"));
    EXPECT_EQ(s.structure.Rules.At(2)->RuleText, QStringLiteral("@v LIKE '%--  x%'"));
    // A rule without AS is not recorded as a rule; its operation has no object.
    EXPECT_EQ(s.operationsWithObject(), 3);
}

TEST(OtherStatements, DefaultValueIsTheWholeExpression)
{
    struct Case
    {
        const char *sql;
        const char *value;
        bool isString;
    };
    const Case cases[] = {
        {"CREATE DEFAULT d AS 'abc'", "abc", true},
        {"CREATE DEFAULT d AS N'It''s'", "It's", true},
        {"CREATE DEFAULT d AS 0", "0", false},
        {"CREATE DEFAULT d AS -1.5", "-1.5", false},
        {"CREATE DEFAULT d AS getdate()", "getdate()", false},
        {"CREATE DEFAULT [dbo].[d] AS (0)", "(0)", false},
        {"CREATE DEFAULT d AS 'a' + 'b'", "'a' + 'b'", false},
        {"CREATE DEFAULT d\nAS\n  ''", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql) + "\nGO\n"};
        EXPECT_EQ(lines(s.messages), "");
        ASSERT_EQ(s.structure.Defaults.Count(), 1);
        EXPECT_EQ(s.structure.Defaults.At(0)->ValueText, QString::fromUtf8(c.value));
        EXPECT_EQ(s.structure.Defaults.At(0)->IsString, c.isString);
    }
    const Script bad("CREATE DEFAULT d FOR 0\nGO\n");
    EXPECT_EQ(lines(bad.bare), "Parse Error: \"CREATE DEFAULT <NAME> \"AS\" EXPECTED, BUT \"FOR\" FOUND INSTEAD\"");
    EXPECT_EQ(bad.structure.Defaults.Count(), 0);
}

TEST(OtherStatements, CreateTypeForms)
{
    const Script s("CREATE TYPE t1 FROM decimal(10, 2) NOT NULL\nGO\n"
                   "CREATE TYPE [dbo].[t2] FROM [varchar](max)\nGO\n"
                   "CREATE TYPE t3 AS TABLE (a int NOT NULL, b varchar(10))\nGO\n"
                   "CREATE TYPE t4 EXTERNAL NAME asm.[ns.cls]\nGO\n"
                   "CREATE TYPE t5 FROM int NULL\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.UDDTs.Count(), 5);
    const TQFSQLUDDT &t1 = *s.structure.UDDTs.At(0);
    EXPECT_EQ(t1.Kind, TUDDTKind::ukFrom);
    EXPECT_EQ(t1.BaseTypeText, QStringLiteral("decimal(10,2)"));
    EXPECT_EQ(t1.NullText, QStringLiteral("NOT NULL"));
    EXPECT_EQ(s.structure.UDDTs.At(1)->BaseTypeText, QStringLiteral("varchar(max)"));
    EXPECT_TRUE(s.structure.UDDTs.At(1)->NullText.isEmpty());
    const TQFSQLUDDT &t3 = *s.structure.UDDTs.At(2);
    EXPECT_EQ(t3.Kind, TUDDTKind::ukTable);
    ASSERT_TRUE(t3.TypeTable);
    EXPECT_EQ(t3.TypeTable->FieldCount(), 2);
    const TQFSQLUDDT &t4 = *s.structure.UDDTs.At(3);
    EXPECT_EQ(t4.Kind, TUDDTKind::ukExternalName);
    EXPECT_EQ(t4.AssemblyName, QStringLiteral("asm"));
    EXPECT_EQ(t4.ClassName, QStringLiteral("ns.cls"));
    EXPECT_EQ(s.structure.UDDTs.At(4)->NullText, QStringLiteral("NULL"));
    EXPECT_EQ(s.operationsWithObject(), 5);

    const Script bad("CREATE TYPE t AS TABLE a int\nGO\nCREATE TYPE u WITH x\nGO\nCREATE TYPE v FROM int NOT 1\nGO\n");
    EXPECT_EQ(lines(bad.bare),
              lines({"Parse Error: \"CREATE TYPE <type name> AS TABLE \"(\" EXPECTED, BUT \"a\" FOUND INSTEAD.\"",
                     "Parse Error: \"CREATE TYPE ... \"FROM\" EXPECTED, \"WITH\" FOUND INSTEAD\"",
                     "Parse Error: \"CREATE TYPE ... FROM ... NOT \"NULL\" EXPECTED, \"1\" FOUND INSTEAD\""}));
    EXPECT_EQ(bad.structure.UDDTs.Count(), 1);
}

TEST(OtherStatements, SchemasRolesAndUsers)
{
    const Script s("CREATE SCHEMA [sales] AUTHORIZATION [dbo]\nGO\n"
                   "CREATE SCHEMA AUTHORIZATION dbo\nGO\n"
                   "CREATE ROLE [clerks]\nGO\n"
                   "CREATE USER [u] FOR LOGIN [u] WITH DEFAULT_SCHEMA=[dbo]\nGO\n"
                   "CREATE USER u2 FOR LOGIN l\nGO\n"
                   "CREATE USER u3 WITHOUT LOGIN\nGO\n");
    EXPECT_EQ(lines(s.bare),
              lines({"Parse Warning: \"CREATE SCHEMA AUTHORIZATION is not supported - it will be ignored.\""}));
    ASSERT_EQ(s.structure.Schemas.Count(), 1);
    EXPECT_EQ(s.structure.Schemas.At(0)->Authorization, QStringLiteral("dbo"));
    EXPECT_NE(s.structure.RoleByName(TQFSQLObjectName(QStringLiteral("clerks"))), nullptr);
    EXPECT_EQ(lines(s.operations()), lines({"Create Schema sales", "Create Role clerks", "Create User u", "Create User u2",
                                            "Create User u3"}));
}

// Every form of CREATE USER the server accepts is read without a message, and the statement
// after it in the batch is still read; a clause it cannot be is an error naming the token.
TEST(OtherStatements, CreateUserForms)
{
    const char *accepted[] = {
        "CREATE USER [u] WITHOUT LOGIN WITH DEFAULT_SCHEMA=[dbo]",
        "CREATE USER u WITHOUT LOGIN;",
        "CREATE USER u",
        "CREATE USER u FROM LOGIN [DOMAIN\\u]",
        "CREATE USER u FOR CERTIFICATE c",
        "CREATE USER u FROM ASYMMETRIC KEY k",
        "CREATE USER [u] FROM EXTERNAL PROVIDER",
        "CREATE USER u WITH PASSWORD = N'it''s, secret', DEFAULT_SCHEMA = sales, SID = 0x01AB",
        "CREATE USER u FOR LOGIN l WITH DEFAULT_LANGUAGE = [British], ALLOW_ENCRYPTED_VALUE_MODIFICATIONS = ON",
    };
    for (const char *statement : accepted) {
        SCOPED_TRACE(statement);
        const Script s(QByteArray(statement) + "\nCREATE TABLE t (a int)\nGO\n");
        EXPECT_EQ(lines(s.bare), "");
        EXPECT_EQ(lines(s.operations()), lines({"Create User u", "Create Table t"}));
    }
    const Script bad("CREATE USER u FOR SOMETHING\nGO\nCREATE USER v WITHOUT PASSWORD\nGO\n");
    EXPECT_EQ(lines(bad.bare),
              lines({"Parse Error: \"CREATE USER ... FOR \"LOGIN\" EXPECTED BUT \"SOMETHING\" FOUND INSTEAD.\"",
                     "Parse Error: \"CREATE USER ... WITHOUT \"LOGIN\" EXPECTED BUT \"PASSWORD\" FOUND INSTEAD.\""}));
}

// The XML of a collection is data: a comment or "--" inside it, blanks and doubled quotes are
// kept as the XML has them (each doubled quote is one quote).
TEST(OtherStatements, XmlSchemaCollectionKeepsItsXmlVerbatim)
{
    const Script s("CREATE XML SCHEMA COLLECTION [dbo].[Notes] AS N'<xsd:schema>\r\n"
                   "  <!-- keep -- this --> <xsd:element name=\"it''s\"/>  /* not sql */\r\n</xsd:schema>'\r\nGO\r\n"
                   "CREATE TABLE after (a int)\r\nGO\r\n"
                   "EXEC sp_executesql N'CREATE XML SCHEMA COLLECTION inner1 AS N''<a b=\"''''x''''\"/>'''\r\nGO\r\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.XmlSchemaCollections.Count(), 2);
    EXPECT_EQ(s.structure.XmlSchemaCollections.At(0)->SchemaText,
              QStringLiteral("<xsd:schema>\r\n  <!-- keep -- this --> <xsd:element name=\"it's\"/>  /* not sql */\r\n</xsd:schema>"));
    EXPECT_EQ(s.structure.XmlSchemaCollections.At(1)->SchemaText, QStringLiteral("<a b=\"'x'\"/>"));
    EXPECT_EQ(lines(s.operations()),
              lines({"Create XMLSchemaCollection dbo.Notes", "Create Table after", "Create XMLSchemaCollection inner1"}));

    const Script bad("CREATE XML SCHEMA COLLECTION c FOR x\nGO\nCREATE XML SCHEMA COLLECTION c AS N x\nGO\n");
    EXPECT_EQ(lines(bad.bare),
              lines({"Parse Error: \"CREATE XML SCHEMA COLLECTION <name> \"AS\" EXPECTED, \"FOR\" FOUND INSTEAD.\"",
                     "Parse Error: \"CREATE XML SCHEMA COLLECTION <name> AS N \"'\" EXPECTED, \"x\" FOUND INSTEAD.\""}));
}

TEST(OtherStatements, AssembliesAndServiceBrokerObjectsAreUnsupported)
{
    const Script s("CREATE ASSEMBLY [Tools] AUTHORIZATION [dbo] FROM 0x4D5A900003\nWITH PERMISSION_SET = SAFE\nGO\n"
                   "CREATE MESSAGE TYPE [//Shop/Order] AUTHORIZATION [dbo] VALIDATION = WELL_FORMED_XML\nGO\n"
                   "CREATE CONTRACT [//Shop/Contract] ([//Shop/Order] SENT BY INITIATOR, [//Shop/Reply] SENT BY TARGET)\nGO\n"
                   "CREATE QUEUE [dbo].[OrderQueue] WITH STATUS = ON, RETENTION = OFF, ACTIVATION (STATUS = ON, "
                   "PROCEDURE_NAME = [dbo].[Take], MAX_QUEUE_READERS = 2, EXECUTE AS OWNER), POISON_MESSAGE_HANDLING (STATUS = OFF) "
                   "ON [PRIMARY]\nGO\n"
                   "CREATE SERVICE [//Shop/Service] AUTHORIZATION [dbo] ON QUEUE [dbo].[OrderQueue] ([//Shop/Contract])\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.unsupported()),
              lines({"Create Assembly: dbo.Tools", "Create Message Type: dbo.//Shop/Order",
                     "Create Contract: dbo.//Shop/Contract", "Create Queue: dbo.OrderQueue", "Unknown: dbo.//Shop/Service"}));
    EXPECT_EQ(s.structure.OperationCount(), 0);

    const Script bad("CREATE QUEUE q WITH SIZE = 1\nGO\n"
                     "CREATE QUEUE q WITH STATUS ON\nGO\n"
                     "CREATE CONTRACT c (m SENT TO ANY)\nGO\n"
                     "CREATE SERVICE s ON TABLE t\nGO\n"
                     "CREATE MESSAGE TYPE m VALIDATION = JSON\nGO\n");
    EXPECT_EQ(lines(bad.bare),
              lines({"Parse Error: \"CREATE QUEUE ... WITH ... \"STATUS\"/\"RETENTION\"/\"ACTIVATION\"/\"POISON_MESSAGE_HANDLING\" expected, but \"SIZE\" found instead.\"",
                     "Parse Error: \"CREATE QUEUE ... WITH ... STATUS \"=\" expected, but \"ON\" found instead.\"",
                     "Parse Error: \"CREATE CONTRACT (m SENT \"BY\" expected, but \"TO\" found instead.\"",
                     "Parse Error: \"CREATE SERVICE ... \"ON\" expected, but \"TABLE\" found instead.\"",
                     "Parse Error: \"CREATE MESSAGE TYPE ... VALIDATION = \"NONE\"/\"EMPTY\"/\"WELL_FORMED_XML\"/\"VALID_XML\" expected, but \"JSON\" found instead.\""}));
}

TEST(OtherStatements, SqlcmdLinesArePassedOverQuietly)
{
    const Script s(":setvar DatabaseName \"Shop\"\n:on error exit\nCREATE TABLE t (a int)\nGO\n"
                   ":SETVAR Path \"C:\\Data\\\"\nGO\n:CONNECT $(ServerName)\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.operations()), "Create Table t");
}
