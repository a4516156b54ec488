/*
 * Looks for command lines that parse but contradict themselves, and reports the first such problem
 * through SetError on the outcome. One check works on the parser's values before a mode is chosen;
 * the other needs the finished batch settings, so it has to run after the file paths are filled
 * in. Both leave an outcome that already holds an error untouched, because SetError would replace
 * the earlier message.
 */
#include "app/command_line_checks.h"

#include "app/command_line_parser.h"
#include "app/command_line_settings.h"
#include "foundation/file_identity.h"
#include "workflow/reference_text.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace kestrum {

namespace {

// The report formats -outputformat knows: release 2.2.1's layout and the current one.
const QStringList kReportFormats{QStringLiteral("2.2.1"), QStringLiteral("2.3")};

// The switches that take a value (by key) with the name a message gives them.
const std::pair<const char *, const char *> kValueSwitches[] = {
    {"O", "o"}, {"F", "f"}, {"E", "e"}, {"A", "a"}, {"G", "g"}, {"TESTUPDATE", "testupdate"},
};

} // namespace

void CheckOptionValues(const TQFCommandLineParser &parser, CommandLineOutcome &outcome)
{
    if (outcome.HasError())
        return;
    for (const auto &[key, shown] : kValueSwitches) {
        // Values are gathered by key, so long and short forms count together: "-output a.txt -o
        // b.txt" is a conflict, while a.txt given twice shrinks to one value and passes. The
        // comparison is exact, so a.txt and A.txt conflict.
        QStringList values = parser.ValuesOf(QString::fromLatin1(key));
        values.removeDuplicates();
        if (values.size() > 1) {
            // One arg call fills all three places, so a "%2" inside a file name is not taken for a
            // place marker.
            outcome.SetError(kOptionGivenTwice,
                             QStringLiteral("Invalid command-line parameters.  The -%1 option is given twice with "
                                            "different values (\"%2\" and \"%3\").")
                                 .arg(QString::fromLatin1(shown), values.at(0), values.at(1)));
            return;
        }
    }
    // Looking at the first value is enough, since the loop above has turned away differing ones.
    if (const TQFCommandLineOption *format = parser.Found(QStringLiteral("F"))) {
        if (!kReportFormats.contains(format->Value())) {
            outcome.SetError(kUnknownReportFormat,
                             QStringLiteral("Invalid command-line parameters.  Unknown report format \"%1\": "
                                            "-outputformat takes %2.")
                                 .arg(format->Value(), kReportFormats.join(QStringLiteral(" or "))));
        }
    }
}

void CheckBatchFiles(CommandLineOutcome &outcome)
{
    // ProcessCommandLine also calls this for interactive runs, which stop here.
    if (outcome.HasError() || outcome.Mode != CommandLineMode::Batch)
        return;
    const CommandLineSettings &s = outcome.Settings;
    struct File
    {
        QString what;
        QString path;
    };
    // These two have default names in a batch run, so they take part even when not given; the
    // change scripts join only when named.
    std::vector<File> outputs{{QStringLiteral("The report file -o"), s.ReportFile},
                              {QStringLiteral("the errors file -e"), s.ErrorsFile}};
    if (!s.GenerateSqlFile.isEmpty())
        outputs.push_back({QStringLiteral("the change-script file -g"), s.GenerateSqlFile});
    if (!s.ChangeScriptFile.isEmpty())
        outputs.push_back({QStringLiteral("the change-script file -a"), s.ChangeScriptFile});
    std::vector<QString> scripts;
    for (const QString &reference : {s.SourceReference, s.TargetReference}) {
        const QString file = ParseReferenceText(reference).ScriptFile;
        if (!file.isEmpty())
            scripts.push_back(file);
    }
    // Needs a text that is not empty, as the labels above are. Only outputs[i] opens a sentence;
    // outputs[j] stands in the middle and, with j at least 1, is never the label already written
    // with a capital.
    const auto capitalised = [](QString text) {
        text[0] = text[0].toUpper();
        return text;
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const QString &script : scripts) {
            if (SameFile(outputs[i].path, script)) {
                outcome.SetError(kOutputIsInput,
                                 QStringLiteral("Invalid command-line parameters.  %1 is the script \"%2\" being "
                                                "compared: it would be overwritten.")
                                     .arg(capitalised(outputs[i].what), script));
                return;
            }
        }
        // Starting at i + 1 compares each pair once: four outputs make 3 + 2 + 1 = 6 pairs.
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (SameFile(outputs[i].path, outputs[j].path)) {
                outcome.SetError(kOutputsCollide,
                                 QStringLiteral("Invalid command-line parameters.  %1 and %2 are the same file \"%3\".")
                                     .arg(capitalised(outputs[i].what), outputs[j].what, outputs[i].path));
                return;
            }
        }
    }
}

} // namespace kestrum
