#include "dbaccess/odbc_connection_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace kestrum {

namespace {

bool needsBraces(const QString &value)
{
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (const QChar c : value)
        if (c == u';' || c == u'{' || c == u'}' || c == u'=' || c == u'\0')
            return true;
    return false;
}

QString braced(const QString &value)
{
    QString copy = value;
    copy.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + copy + QLatin1Char('}');
}

void append(QString &text, const QString &name, const QString &value)
{
    if (value.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char(';');
    text += name + QLatin1Char('=') + value;
}

bool isPasswordAttribute(const QString &name)
{
    const QString key = name.trimmed();
    return key.compare(u"PWD", Qt::CaseInsensitive) == 0 || key.compare(u"Password", Qt::CaseInsensitive) == 0;
}

// Where unixODBC looks for its driver list: ODBCSYSINI, else /etc.
QString odbcinstIniPath()
{
    const QByteArray folder = qgetenv("ODBCSYSINI");
    const QString base = folder.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(folder);
    const QByteArray name = qgetenv("ODBCINSTINI");
    return base + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("odbcinst.ini") : QString::fromLocal8Bit(name));
}

bool driverRegistered(const QString &driver)
{
    QFile file(odbcinstIniPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString section = QLatin1Char('[') + driver + QLatin1Char(']');
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (line.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString QuoteODBCValue(const QString &value)
{
    return needsBraces(value) ? braced(value) : value;
}

QString BuildODBCConnectionString(const TODBCConnectionSettings &settings)
{
    QString text;
    if (!settings.Driver.isEmpty())
        append(text, QStringLiteral("Driver"), braced(settings.Driver));
    QString server = settings.Server;
    QString port = settings.Port;
    const qsizetype comma = server.lastIndexOf(u',');
    if (comma > 0 && port.isEmpty()) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    append(text, QStringLiteral("Server"), QuoteODBCValue(server));
    append(text, QStringLiteral("Port"), QuoteODBCValue(port));
    append(text, QStringLiteral("Database"), QuoteODBCValue(settings.Database));
    if (settings.Login.isEmpty() && !settings.Server.isEmpty()) {
        append(text, QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    } else if (!settings.Login.isEmpty()) {
        append(text, QStringLiteral("UID"), QuoteODBCValue(settings.Login));
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += QStringLiteral("PWD=") + braced(settings.Password);
    }
    for (const auto &[name, value] : settings.Attributes)
        append(text, name, QuoteODBCValue(value));
    return text;
}

QList<QPair<QString, QString>> ParseODBCConnectionString(const QString &connectionString)
{
    QList<QPair<QString, QString>> attributes;
    const qsizetype n = connectionString.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype equals = connectionString.indexOf(u'=', i);
        if (equals < 0)
            break;
        const QString name = connectionString.mid(i, equals - i).trimmed();
        i = equals + 1;
        QString value;
        if (i < n && connectionString[i] == u'{') {
            ++i;
            while (i < n) {
                if (connectionString[i] == u'}') {
                    if (i + 1 < n && connectionString[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += connectionString[i++];
            }
            const qsizetype semicolon = connectionString.indexOf(u';', i);
            i = semicolon < 0 ? n : semicolon + 1;
        } else {
            const qsizetype semicolon = connectionString.indexOf(u';', i);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = connectionString.mid(i, end - i);
            i = semicolon < 0 ? n : semicolon + 1;
        }
        attributes.append({name, value});
    }
    return attributes;
}

QString ConnectionStringForDisplay(const QString &connectionString)
{
    QString text;
    for (const auto &[name, value] : ParseODBCConnectionString(connectionString)) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += name + QLatin1Char('=') + (isPasswordAttribute(name) ? RemovedPasswordText() : QuoteODBCValue(value));
    }
    return text;
}

QString RemovePassword(const QString &text, const QString &password)
{
    if (password.size() < 3)
        return text;
    QString copy = text;
    copy.replace(password, RemovedPasswordText());
    return copy;
}

QString ResolveServerName(const QString &server)
{
    const QString name = server.trimmed();
    if (name == u"." || name.compare(u"(Local)", Qt::CaseInsensitive) == 0)
        return QSysInfo::machineHostName();
    return name;
}

QString SQLServerODBCDriver()
{
    const QByteArray configured = qgetenv("KESTRUM_ODBC_DRIVER");
    if (!configured.isEmpty())
        return QString::fromLocal8Bit(configured);
    const QString name = QStringLiteral("FreeTDS");
    if (driverRegistered(name))
        return name;
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                               "/usr/lib64", "/usr/local/lib"}) {
        const QString library = QDir(QString::fromLatin1(folder)).filePath(QStringLiteral("libtdsodbc.so"));
        if (QFileInfo::exists(library))
            return library;
    }
    return name;
}

TODBCConnectionSettings SQLServerConnectionSettings(const QString &server, const QString &database,
                                                    const QString &login, const QString &password)
{
    TODBCConnectionSettings settings;
    settings.Driver = SQLServerODBCDriver();
    settings.Server = ResolveServerName(server);
    settings.Database = database;
    settings.Login = login;
    settings.Password = password;
    // The scripts are T-SQL as SQL Server 7 and later read it; FreeTDS picks the newest
    // protocol the server speaks.
    settings.Attributes.append({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
    return settings;
}

} // namespace kestrum
