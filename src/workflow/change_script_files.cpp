#include "workflow/change_script_files.h"

#include "foundation/ansi_codepage.h"
#include "foundation/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrum {

namespace {

QByteArray utf16WithMark(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

// The text of a change-script file written before, and whether it is UTF-16.
QString readExisting(const QString &fileName, bool &unicode)
{
    unicode = false;
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(file.errorString());
    if (bytes.startsWith("\xFF\xFE")) {
        unicode = true;
        return QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return ansi::toUnicode(bytes);
}

} // namespace

QString NotAppliedChangeHeader()
{
    return QStringLiteral("\r\n/* The following SQL was not applied to the target database */\r\n");
}

QString FailedChangeHeader()
{
    return QStringLiteral("\r\n/* TRANSFORM OPERATION FAILED FOR THE FOLLOWING SQL STATEMENTS */\r\n");
}

QString SucceededChangeHeader()
{
    return QStringLiteral("\r\n/* Transform operation succeeded for  the following SQL statements */\r\n");
}

TChangeScriptFileSettings TChangeScriptFileSettings::FromOptions(const TAppOptions &options,
                                                                 const QString &targetScriptFile,
                                                                 const QString &outputFile)
{
    TChangeScriptFileSettings settings;
    settings.Destination = options.ChangeScriptDestination;
    settings.Subfolder = options.ChangeScriptSubfolder;
    settings.SpecificFolder = options.ChangeScriptSpecificFolder;
    settings.OneFile = options.ChangeScriptToOneFile;
    settings.TargetScriptFile = targetScriptFile;
    settings.OutputFile = outputFile;
    return settings;
}

QString ChangeScriptFolder(const TChangeScriptFileSettings &settings)
{
    if (!settings.OutputFile.isEmpty())
        return QFileInfo(settings.OutputFile).absolutePath();
    switch (settings.Destination) {
    case TChangeScriptDestination::TargetFolder:
        return settings.TargetScriptFile.isEmpty() ? QString() : QFileInfo(settings.TargetScriptFile).absolutePath();
    case TChangeScriptDestination::TargetSubfolder:
        if (settings.TargetScriptFile.isEmpty())
            return {};
        return QDir(QFileInfo(settings.TargetScriptFile).absolutePath()).filePath(settings.Subfolder);
    case TChangeScriptDestination::SpecificFolder:
        return settings.SpecificFolder;
    case TChangeScriptDestination::None:
        break;
    }
    return {};
}

QString NumberedChangeScriptName(int number)
{
    return QStringLiteral("QFKM_OUT_%1.SQL").arg(number, 2, 10, QLatin1Char('0'));
}

bool NeedsUnicodeFile(const QString &text)
{
    for (const QChar c : text)
        if (!ansi::isRepresentable(c.unicode()))
            return true;
    return false;
}

QByteArray ScriptFileBytes(const QString &text, bool forceUnicode)
{
    return forceUnicode || NeedsUnicodeFile(text) ? utf16WithMark(text) : ansi::fromUnicode(text);
}

void WriteScriptFile(const QString &fileName, const QString &text, bool forceUnicode)
{
    const QByteArray bytes = ScriptFileBytes(text, forceUnicode);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(reason);
    }
    if (!file.commit())
        throw EInOutError(file.errorString());
}

void WriteTransformOutputFile(const QString &fileName, const QString &scriptText, const QString &warning)
{
    const QString text = warning.isEmpty() ? scriptText : QStringLiteral("/* %1 */\r\n").arg(warning) + scriptText;
    WriteScriptFile(fileName, text);
}

QString TChangeScriptFiles::WriteChange(const TChangeScriptFileSettings &settings, const QString &header,
                                        const QString &script)
{
    const QString folder = ChangeScriptFolder(settings);
    const bool oneFile = settings.OneFile || !settings.OutputFile.isEmpty();
    const QString change = header + script + QStringLiteral("\r\n");

    if (m_firstWrite) {
        if (!folder.isEmpty() && !QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("Unable to create the folder \"%1\"").arg(folder));
        if (oneFile && !folder.isEmpty()) {
            m_oneFileName = !settings.OutputFile.isEmpty() ? settings.OutputFile
                                                           : QDir(folder).filePath(QStringLiteral("QFKM_OUT.SQL"));
            // Emptied for this comparison.
            WriteScriptFile(m_oneFileName, QString());
        } else {
            m_lastNumber = 0;
        }
        m_firstWrite = false;
    }
    if (folder.isEmpty())
        return NoChangeScriptFileText();

    if (oneFile) {
        if (m_oneFileName.isEmpty())
            m_oneFileName = QDir(folder).filePath(QStringLiteral("QFKM_OUT.SQL"));
        bool wasUnicode = false;
        const QString existing = readExisting(m_oneFileName, wasUnicode);
        WriteScriptFile(m_oneFileName, existing + change, wasUnicode);
        return m_oneFileName;
    }
    const QString fileName = QDir(folder).filePath(NumberedChangeScriptName(m_lastNumber + 1));
    WriteScriptFile(fileName, change);
    ++m_lastNumber;
    return fileName;
}

} // namespace kestrum
