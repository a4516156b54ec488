#pragma once

#include <QString>

namespace kestrum {

// Writes a message line to standard output or standard error. The program's messages carry
// CR LF breaks (they are also shown in dialogs and written to files); a console gets plain
// line ends.
void PrintToStdout(const QString &text);
void PrintToStderr(const QString &text);
QString ToConsoleLineEnds(QString text);

// Whether a window can be shown, and if not, why (for the message that says so).
struct DisplayAvailability
{
    bool Available = false;
    QString Reason;
};

// No window can be shown when Qt is told to draw offscreen (QT_QPA_PLATFORM "offscreen" or
// "minimal"), or when neither an X nor a Wayland display is named. Another platform plugin
// chosen on purpose (vnc, eglfs, ...) is trusted.
DisplayAvailability CheckDisplay();

} // namespace kestrum
