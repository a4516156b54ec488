#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kestrum {

// What a connection to a database through ODBC is made of. The values are taken as they are
// typed; BuildODBCConnectionString quotes them so that no value can add attributes.
struct TODBCConnectionSettings
{
    // A driver name as registered in odbcinst.ini, or the path of the driver library.
    QString Driver;
    QString Server;
    // Given as the server's port attribute; a server written "host,port" gives it too.
    QString Port;
    QString Database;
    // Empty: the operating system's login (a trusted connection).
    QString Login;
    QString Password;
    // Further driver attributes, in order (name, value).
    QList<QPair<QString, QString>> Attributes;
};

// The text a password takes in every message and log.
inline QString RemovedPasswordText() { return QStringLiteral("(removed)"); }

// An attribute value as the connection string carries it: unchanged when it holds nothing the
// connection string syntax reads, otherwise in braces with every "}" doubled.
QString QuoteODBCValue(const QString &value);

// "Driver={...};Server=...;Database=...;UID=...;PWD={...}" or, without a login,
// "...;Trusted_Connection=Yes". Empty values are left out. The driver and the password are
// always in braces.
QString BuildODBCConnectionString(const TODBCConnectionSettings &settings);

// The connection string with the value of every PWD (or Password) attribute replaced by
// "(removed)", for messages and logs.
QString ConnectionStringForDisplay(const QString &connectionString);

// The text with every occurrence of the password replaced by "(removed)". Passwords shorter
// than three characters are left alone: replacing them would garble the text more than it
// protects.
QString RemovePassword(const QString &text, const QString &password);

// Splits a connection string into its attributes as a driver reads it (braced values
// unquoted). Used to check what a built string says.
QList<QPair<QString, QString>> ParseODBCConnectionString(const QString &connectionString);

// The server name as the driver is given it: trimmed; "(Local)" in any letter case and "."
// stand for this computer.
QString ResolveServerName(const QString &server);

// The ODBC driver for SQL Server: the environment variable KESTRUM_ODBC_DRIVER when set, else
// "FreeTDS" when odbcinst.ini registers it, else the FreeTDS driver library when it is
// installed, else "FreeTDS".
QString SQLServerODBCDriver();

// The connection settings for a SQL Server database.
TODBCConnectionSettings SQLServerConnectionSettings(const QString &server, const QString &database,
                                                    const QString &login, const QString &password);

} // namespace kestrum
