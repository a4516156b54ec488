#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kestrum::test {

// Registers the SQLite ODBC driver (Debian: libsqliteodbc) under the name "Kestrum SQLite" in
// an odbcinst.ini of the test's own: ODBCSYSINI and ODBCINI point into a temporary folder for
// as long as the object lives, so nothing of the machine's ODBC set-up is read or changed.
class SQLiteOdbcSetup
{
public:
    SQLiteOdbcSetup()
    {
        m_library = findDriver();
        if (m_library.isEmpty() || !m_config.isValid())
            return;
        const QByteArray inst = "[Kestrum SQLite]\nDescription=SQLite 3 for the tests\nDriver=" +
                                QFile::encodeName(m_library) + "\n";
        if (!writeFile(m_config.filePath(QStringLiteral("odbcinst.ini")), inst) ||
            !writeFile(m_config.filePath(QStringLiteral("odbc.ini")), QByteArray()))
            return;
        qputenv("ODBCSYSINI", QFile::encodeName(m_config.path()));
        qputenv("ODBCINI", QFile::encodeName(m_config.filePath(QStringLiteral("odbc.ini"))));
        m_ready = true;
    }
    ~SQLiteOdbcSetup()
    {
        if (m_ready) {
            qunsetenv("ODBCSYSINI");
            qunsetenv("ODBCINI");
        }
    }
    SQLiteOdbcSetup(const SQLiteOdbcSetup &) = delete;
    SQLiteOdbcSetup &operator=(const SQLiteOdbcSetup &) = delete;

    bool Ready() const { return m_ready; }
    static QString DriverName() { return QStringLiteral("Kestrum SQLite"); }

private:
    static QString findDriver()
    {
        for (const char *folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                                   "/usr/lib64", "/usr/local/lib"}) {
            const QString library = QDir(QString::fromLatin1(folder)).filePath(QStringLiteral("libsqlite3odbc.so"));
            if (QFileInfo::exists(library))
                return library;
        }
        return {};
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }

    QTemporaryDir m_config;
    QString m_library;
    bool m_ready = false;
};

} // namespace kestrum::test
