#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Outside programs the user configured (the comparison utility, the script editor) are started
// with an argument list and never through a shell: the configured command line is split into
// arguments first and the placeholders are replaced inside each argument afterwards, so a file
// or object name with blanks or quotes stays one argument.
namespace kestrum {

// Splits a command line into arguments: blanks separate them, double quotes group (a doubled
// quote inside quotes is one quote character), quotes themselves are dropped.
QStringList SplitCommandLine(const QString &commandLine);

// Placeholder ("[file1]", case ignored) and its value.
using TToolPlaceholders = QList<QPair<QString, QString>>;

// The arguments with every placeholder replaced in each of them.
QStringList SubstitutePlaceholders(const QStringList &arguments, const TToolPlaceholders &values);

// The arguments of a configured tool: its command-line format split and substituted.
QStringList ToolArguments(const QString &commandLineFormat, const TToolPlaceholders &values);

// Starts the program detached with the arguments. Returns an empty text, or why it failed.
QString StartExternalTool(const QString &program, const QStringList &arguments);

} // namespace kestrum
