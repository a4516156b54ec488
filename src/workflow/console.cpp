#include "workflow/console.h"

#include <QByteArray>
#include <QList>
#include <cstdio>

namespace kestrum {

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    QByteArray bytes = ToConsoleLineEnds(text).toLocal8Bit();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QString ToConsoleLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

void PrintToStdout(const QString &text)
{
    printLine(stdout, text);
}

void PrintToStderr(const QString &text)
{
    printLine(stderr, text);
}

DisplayAvailability CheckDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (!platform.isEmpty()) {
        // "offscreen:option=..." names the plugin before the colon.
        const QByteArray plugin = platform.split(':').first().toLower();
        if (plugin == "offscreen" || plugin == "minimal")
            return {false, QStringLiteral("QT_QPA_PLATFORM is set to \"%1\"").arg(QString::fromLocal8Bit(plugin))};
        return {true, QString()};
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {false, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")};
    return {true, QString()};
}

} // namespace kestrum
