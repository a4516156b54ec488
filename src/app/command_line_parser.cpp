/*
 * Sorts a program's arguments in one left-to-right pass into switches, their values, positional
 * parameters and unknown switches. Options are declared first, Parse then fills the result lists,
 * and the queries by key read those lists, so they find nothing before Parse has run. The declared
 * options stay from one Parse to the next.
 */
#include "app/command_line_parser.h"

#include "workflow/reference_text.h"

namespace kestrum {

TQFCommandLineOption::TQFCommandLineOption(QString name, QString key, bool ignoreCase, int valueCount)
    : m_name(std::move(name)), m_key(std::move(key)), m_ignoreCase(ignoreCase), m_valueCount(valueCount)
{
}

bool TQFCommandLineOption::Matches(const QString &text) const
{
    return QString::compare(m_name.trimmed(), text.trimmed(),
                            m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

void TQFCommandLineParser::AddOption(const QString &name, const QString &key, bool ignoreCase, int valueCount)
{
    // Each option has its own allocation, so the plain pointers kept in m_found and m_missingValue
    // stay valid when this vector grows.
    m_declared.push_back(std::make_unique<TQFCommandLineOption>(name, key, ignoreCase, valueCount));
}

TQFCommandLineOption *TQFCommandLineParser::findDeclared(const QString &text) const
{
    for (const auto &option : m_declared) {
        if (option->Matches(text))
            return option.get();
    }
    return nullptr;
}

const TQFCommandLineOption *TQFCommandLineParser::FindOption(const QString &text) const
{
    return findDeclared(text);
}

const TQFCommandLineOption *TQFCommandLineParser::Found(const QString &key) const
{
    for (const auto &[foundKey, option] : m_found) {
        if (QString::compare(foundKey, key, Qt::CaseInsensitive) == 0)
            return option;
    }
    return nullptr;
}

QStringList TQFCommandLineParser::ValuesOf(const QString &key) const
{
    QStringList values;
    // Reads the common list, not the options' own values: for "-output a -o b" two option objects
    // hold one value each, while this gives a, b.
    for (const auto &[valueKey, value] : m_values)
        if (QString::compare(valueKey, key, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

void TQFCommandLineParser::Parse()
{
    m_found.clear();
    m_values.clear();
    m_parameters.clear();
    m_unrecognised.clear();
    m_unrecognisedCount = 0;
    m_missingValue = nullptr;
    // Without this, a second Parse would add to the values of the first.
    for (const auto &option : m_declared)
        option->ClearValues();

    TQFCommandLineOption *last = nullptr;
    int pending = 0;
    for (int i = 1; i < m_arguments.size(); ++i) {
        const QString &argument = m_arguments.at(i);
        // Tested before the checks for empty arguments and switches, so -o "" receives an empty
        // value instead of waiting for the next argument.
        if (pending > 0) {
            // Taken verbatim: a value may itself begin with '-' or '/'.
            last->AddValue(argument);
            m_values.emplace_back(last->Key(), argument);
            --pending;
            continue;
        }
        // Also keeps at(0) below within range.
        if (argument.isEmpty())
            continue;
        const QChar first = argument.at(0);
        if (first == QLatin1Char('-') || first == QLatin1Char('/')) {
            const QString name = argument.mid(1);
            if (TQFCommandLineOption *option = findDeclared(name)) {
                m_found.emplace_back(option->Key(), option);
                last = option;
                pending = option->ValueCount();
                continue;
            }
            if (first == QLatin1Char('-')) {
                ++m_unrecognisedCount;
                m_unrecognised.append(argument);
                continue;
            }
            // A '/' that names no option starts an absolute path, not a switch.
        }
        m_parameters.append(argument);
    }
    // Only the last switch can be left waiting, because an earlier one takes whatever follows it.
    if (pending > 0)
        m_missingValue = last;
}

QString TQFCommandLineParser::CommandLineText() const
{
    QStringList shown;
    shown.reserve(m_arguments.size());
    // Arguments with blanks are not quoted, so the line is for reading and cannot be split back
    // reliably.
    for (const QString &argument : m_arguments)
        shown.append(MaskReferencePassword(argument));
    return shown.join(QLatin1Char(' '));
}

} // namespace kestrum
