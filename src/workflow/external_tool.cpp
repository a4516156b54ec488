/*
 * Turns a configured command line into an argument list and launches a program detached with it.
 * ToolArguments chains the two text steps, while StartExternalTool takes a finished list, so the
 * caller joins the two halves. No state is kept between calls, and a failed launch comes back as
 * text instead of an exception.
 */
#include "workflow/external_tool.h"

#include <QFileInfo>
#include <QProcess>

namespace kestrum {

// One scan with two flags: inQuotes makes blanks literal, started tells an empty argument from
// none. An unclosed quote is no error; the rest of the text joins the last argument.
QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"')) {
            // The text "a ""b""" yields a "b": each doubled pair adds one quote and the last
            // single quote closes the group.
            if (inQuotes && i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            // Set for quotes too, so that "" gives an empty argument instead of vanishing.
            started = true;
        } else if (!inQuotes && c.isSpace()) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.append(current);
    return arguments;
}

QStringList SubstitutePlaceholders(const QStringList &arguments, const TToolPlaceholders &values)
{
    QStringList result;
    result.reserve(arguments.size());
    for (const QString &argument : arguments) {
        // One pass over the argument, so that a value holding a placeholder is not replaced again.
        QString out;
        qsizetype i = 0;
        while (i < argument.size()) {
            bool replaced = false;
            if (argument.at(i) == QLatin1Char('[')) {
                // The first placeholder in list order that fits wins; a bracket that fits none is
                // copied as plain text.
                for (const auto &[placeholder, value] : values) {
                    if (QStringView(argument).mid(i).startsWith(placeholder, Qt::CaseInsensitive)) {
                        out += value;
                        i += placeholder.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                out += argument.at(i++);
        }
        result.append(out);
    }
    return result;
}

QStringList ToolArguments(const QString &commandLineFormat, const TToolPlaceholders &values)
{
    return SubstitutePlaceholders(SplitCommandLine(commandLineFormat), values);
}

QString StartExternalTool(const QString &program, const QStringList &arguments)
{
    // The name is checked as a file path, so a bare name found only through PATH is refused here.
    if (!QFileInfo(program).isFile())
        return QStringLiteral("\"%1\" does not exist.").arg(program);
    if (!QProcess::startDetached(program, arguments))
        return QStringLiteral("\"%1\" could not be started.").arg(program);
    return {};
}

} // namespace kestrum
