#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace kestrum {

// One declared command-line option. A long and a short form are two options that share a
// key, so that the code asks for "O" whichever form the user typed.
class TQFCommandLineOption
{
public:
    TQFCommandLineOption(QString name, QString key, bool ignoreCase, int valueCount);

    const QString &Name() const { return m_name; }
    const QString &Key() const { return m_key; }
    bool IgnoreCase() const { return m_ignoreCase; }
    int ValueCount() const { return m_valueCount; }
    // The values collected for this form of the option, in command-line order.
    const QStringList &Values() const { return m_values; }
    // The first value, or an empty text when none was given.
    QString Value() const { return m_values.isEmpty() ? QString() : m_values.first(); }

    // Whether the text names this option (blanks around either side do not count).
    bool Matches(const QString &text) const;

    void AddValue(const QString &value) { m_values.append(value); }
    void ClearValues() { m_values.clear(); }

private:
    QString m_name;
    QString m_key;
    bool m_ignoreCase;
    int m_valueCount;
    QStringList m_values;
};

// Reads a program's arguments against a list of declared options.
//
// An argument that starts with '-' is a switch. One that starts with '/' is a switch only when
// the rest names a declared option, so that absolute file names such as "/home/me/a.sql" stay
// positional parameters. A switch that names no option is counted, not reported at once: the
// caller decides after reading everything.
class TQFCommandLineParser
{
public:
    TQFCommandLineParser() = default;
    // arguments[0] is the program path as started, the rest are the arguments.
    explicit TQFCommandLineParser(QStringList arguments) : m_arguments(std::move(arguments)) {}
    TQFCommandLineParser(const TQFCommandLineParser &) = delete;
    TQFCommandLineParser &operator=(const TQFCommandLineParser &) = delete;

    void SetArguments(QStringList arguments) { m_arguments = std::move(arguments); }

    void AddOption(const QString &name, const QString &key, bool ignoreCase, int valueCount);
    void Parse();

    bool IsOption(const QString &text) const { return FindOption(text) != nullptr; }
    const TQFCommandLineOption *FindOption(const QString &text) const;
    // The option found under this key; the first one when the key was given more than once.
    const TQFCommandLineOption *Found(const QString &key) const;
    bool IsFound(const QString &key) const { return Found(key) != nullptr; }
    // Every value given under the key (by any of its forms), in command-line order.
    QStringList ValuesOf(const QString &key) const;
    // How many options were found (a repeated option counts each time).
    int FoundCount() const { return int(m_found.size()); }

    // The option that stood last on the command line without the value it takes, if any.
    const TQFCommandLineOption *MissingValueOption() const { return m_missingValue; }

    const QStringList &Parameters() const { return m_parameters; }
    int UnrecognisedCount() const { return m_unrecognisedCount; }
    // The switches that named no option, as typed.
    const QStringList &UnrecognisedSwitches() const { return m_unrecognised; }

    // Number of arguments after the program path.
    int ArgumentCount() const { return m_arguments.isEmpty() ? 0 : int(m_arguments.size()) - 1; }
    QString ProgramPath() const { return m_arguments.isEmpty() ? QString() : m_arguments.first(); }
    const QStringList &Arguments() const { return m_arguments; }

    // The program path and every argument separated by one blank, for messages. Passwords
    // inside database references are replaced so that they never reach a dialog or a log.
    QString CommandLineText() const;

private:
    TQFCommandLineOption *findDeclared(const QString &text) const;

    QStringList m_arguments;
    std::vector<std::unique_ptr<TQFCommandLineOption>> m_declared;
    std::vector<std::pair<QString, TQFCommandLineOption *>> m_found;
    // Each value with the key of its option, in command-line order.
    std::vector<std::pair<QString, QString>> m_values;
    QStringList m_parameters;
    QStringList m_unrecognised;
    int m_unrecognisedCount = 0;
    const TQFCommandLineOption *m_missingValue = nullptr;
};

} // namespace kestrum
