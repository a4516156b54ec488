// ALTER AUTHORIZATION gives a schema or a role another owner in place, as a change script does
// for a schema that holds objects and so cannot be dropped and created again.
#include "wrapper_support.h"

#include "model/other_objects.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

TEST(AlterAuthorization, SchemaOrRoleTakesTheNewOwner)
{
    struct Case
    {
        const char *sql;
        const char *schemaOwner;
        const char *roleOwner;
        const char *messages;
    };
    const Case cases[] = {
        {"", "a", "a", ""},
        {"ALTER AUTHORIZATION ON SCHEMA::[s] TO [b]\nGO\n", "b", "a", ""},
        {"ALTER AUTHORIZATION ON SCHEMA :: s TO b;\nALTER AUTHORIZATION ON ROLE::r TO c\nGO\n", "b", "c", ""},
        // Other classes are not modelled.
        {"ALTER AUTHORIZATION ON OBJECT::dbo.t TO b\nGO\nALTER AUTHORIZATION ON dbo.t TO SCHEMA OWNER\nGO\n", "a", "a", ""},
        {"ALTER AUTHORIZATION ON SCHEMA::other TO b\nGO\n", "a", "a",
         "Parse Error: \"ALTER AUTHORIZATION ON SCHEMA::other: NO SCHEMA OF THAT NAME\""},
        {"ALTER AUTHORIZATION ON SCHEMA::s b\nGO\n", "a", "a",
         "Parse Error: \"ALTER AUTHORIZATION ON SCHEMA::s \"TO\" EXPECTED, \"b\" FOUND INSTEAD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s(QByteArray("CREATE SCHEMA s AUTHORIZATION a\nGO\nCREATE ROLE r AUTHORIZATION a\nGO\n"
                                  "CREATE TABLE s.t (id int)\nGO\n") +
                       c.sql);
        ASSERT_EQ(s.structure.Schemas.Count(), 1);
        EXPECT_EQ(s.structure.Schemas.At(0)->Authorization.toStdString(), c.schemaOwner);
        const TQFSQLObjectName role(QString(), QStringLiteral("r"));
        ASSERT_NE(s.structure.RoleByName(role), nullptr);
        EXPECT_EQ(s.structure.RoleByName(role)->Authorization.toStdString(), c.roleOwner);
        EXPECT_EQ(lines(s.bare), c.messages);
        EXPECT_EQ(s.structure.TableByBareName(u"t") != nullptr, true);
    }
}
