/*
 * Checks how connection settings become an ODBC connection string and how passwords are kept out
 * of text meant for display. Several tests build a string and read it back with
 * ParseODBCConnectionString, so quoting and parsing are tested as a pair and a value survives only
 * if both agree. The resolving of server names is checked on its own.
 */
#include "dbaccess/odbc_connection_string.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Gives the value only if the name occurs exactly once, ignoring case. A missing or repeated
// attribute gives a text such as "<2 times>", which fails the caller's comparison and shows the
// count in the message.
QString attribute(const QString &connectionString, const QString &name)
{
    QStringList found;
    for (const auto &[key, value] : ParseODBCConnectionString(connectionString))
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            found << value;
    return found.size() == 1 ? found.front() : QStringLiteral("<%1 times>").arg(found.size());
}

} // namespace

// Semicolons, equals signs, braces and outer spaces call for braces; a backslash does not, and an
// empty value stays bare. Inside the braces only the closing brace is doubled, so {x} becomes
// {{x}}}: the opening brace, then {x}}, then the closing brace.
TEST(QuoteODBCValue, BracesOnlyWhatTheSyntaxWouldRead)
{
    struct Case
    {
        const char *value;
        const char *quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"SERVER\\INSTANCE", "SERVER\\INSTANCE"},
        {"a;b", "{a;b}"},
        {"a}b", "{a}}b}"},
        {"{x}", "{{x}}}"},
        {"k=v", "{k=v}"},
        {" padded ", "{ padded }"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuoteODBCValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.quoted)) << c.value;
}

// The server, database and password values each contain text that would start another attribute if
// it were not quoted. Reading each one back whole, and finding five attributes in total, shows
// that none of them split.
TEST(BuildODBCConnectionString, ValuesCannotAddAttributes)
{
    TODBCConnectionSettings settings;
    settings.Driver = QStringLiteral("FreeTDS");
    settings.Server = QStringLiteral("db1;Database=master");
    settings.Database = QStringLiteral("Sales}; UID=sa");
    settings.Login = QStringLiteral("app");
    settings.Password = QStringLiteral("p;w}d;Server=evil");
    const QString text = BuildODBCConnectionString(settings);
    EXPECT_EQ(attribute(text, QStringLiteral("Driver")), QStringLiteral("FreeTDS"));
    EXPECT_EQ(attribute(text, QStringLiteral("Server")), settings.Server);
    EXPECT_EQ(attribute(text, QStringLiteral("Database")), settings.Database);
    EXPECT_EQ(attribute(text, QStringLiteral("UID")), QStringLiteral("app"));
    EXPECT_EQ(attribute(text, QStringLiteral("PWD")), settings.Password);
    EXPECT_EQ(ParseODBCConnectionString(text).size(), 5);
}

// The port follows a comma in the server setting and must come out as an attribute of its own.
// With no login set, Trusted_Connection takes the place of UID and PWD.
TEST(BuildODBCConnectionString, NoLoginMeansTrustedConnectionAndPortComesFromTheServer)
{
    TODBCConnectionSettings settings;
    settings.Driver = QStringLiteral("FreeTDS");
    settings.Server = QStringLiteral("dbhost,1433");
    settings.Database = QStringLiteral("Sales");
    EXPECT_EQ(BuildODBCConnectionString(settings),
              QStringLiteral("Driver={FreeTDS};Server=dbhost;Port=1433;Database=Sales;Trusted_Connection=Yes"));
}

TEST(ConnectionStringForDisplay, ShowsNoPassword)
{
    TODBCConnectionSettings settings;
    settings.Driver = QStringLiteral("FreeTDS");
    settings.Server = QStringLiteral("db1");
    settings.Login = QStringLiteral("app");
    // The semicolon matters: removal that stopped at the first one would leave the tail of the
    // password behind. The full comparison below catches that, where the search for the first part
    // alone would not.
    settings.Password = QStringLiteral("s3cr;et");
    const QString shown = ConnectionStringForDisplay(BuildODBCConnectionString(settings));
    EXPECT_FALSE(shown.contains(QStringLiteral("s3cr")));
    EXPECT_EQ(shown, QStringLiteral("Driver=FreeTDS;Server=db1;UID=app;PWD=(removed)"));
    EXPECT_EQ(ConnectionStringForDisplay(QStringLiteral("DSN=x;Password=abc")), QStringLiteral("DSN=x;Password=(removed)"));
}

TEST(RemovePassword, ReplacesEveryOccurrence)
{
    EXPECT_EQ(RemovePassword(QStringLiteral("Login failed: hunter2 / hunter2"), QStringLiteral("hunter2")),
              QStringLiteral("Login failed: (removed) / (removed)"));
    // An empty password must leave the text alone. QString::replace finds an empty search text at
    // every position, so the marker would otherwise be inserted throughout.
    EXPECT_EQ(RemovePassword(QStringLiteral("no secret here"), QString()), QStringLiteral("no secret here"));
}

// Outer spaces are dropped before the name is looked at, and an instance name after the backslash
// is kept.
TEST(ResolveServerName, LocalFormsMeanThisComputer)
{
    EXPECT_EQ(ResolveServerName(QStringLiteral(" (local) ")), QSysInfo::machineHostName());
    EXPECT_EQ(ResolveServerName(QStringLiteral(".")), QSysInfo::machineHostName());
    EXPECT_EQ(ResolveServerName(QStringLiteral(" db1\\SQL2005 ")), QStringLiteral("db1\\SQL2005"));
}
