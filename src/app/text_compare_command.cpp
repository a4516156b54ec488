/*
 * Runs a text comparison from the command line. The arguments are parsed into one request first,
 * so a mistake in them ends the run before the files are compared; the request then goes either to
 * an export, which needs no display, or to a window. Each path creates its own Qt application
 * object, since only one may exist at a time and the graphical kind cannot start without a
 * display. An EQFException raised by either path becomes a message and a failure status here.
 */
#include "app/text_compare_command.h"

#include "gui/text_compare_window.h"
#include "textcompare/comparison_export.h"
#include "textcompare/text_compare.h"
#include "workflow/batch_run.h"
#include "workflow/console.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace kestrum {

namespace {

// Case is ignored and the name must be whole: "-Export" and "/EXPORT" match "export", "-exp" does
// not.
bool isSwitch(const QString &argument, const char *name)
{
    return (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/')))
        && argument.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Either error is set and the other fields may be half filled, or source and target come from
// exactly two file arguments.
struct TextCompareRequest
{
    QString source;
    QString target;
    QString exportFile;
    // -1 means that no -context was given; readRequest refuses negative numbers, so a user's value
    // cannot be mistaken for it.
    int context = -1;
    bool ignoreTrailingWhitespace = false;
    QString error;
};

TextCompareRequest readRequest(const QStringList &arguments)
{
    TextCompareRequest request;
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (isSwitch(argument, "textcompare"))
            continue;
        if (isSwitch(argument, "ignorewhitespace")) {
            request.ignoreTrailingWhitespace = true;
        } else if (isSwitch(argument, "export") || isSwitch(argument, "context")) {
            if (i + 1 >= arguments.size()) {
                request.error = QStringLiteral("The option \"%1\" needs a value.").arg(argument);
                return request;
            }
            // The value is taken whatever it looks like, which is what lets the "-" of "-export -"
            // through.
            const QString value = arguments[++i];
            if (isSwitch(argument, "export")) {
                request.exportFile = value;
            } else {
                bool ok = false;
                request.context = value.toInt(&ok);
                if (!ok || request.context < 0) {
                    request.error = QStringLiteral("The context \"%1\" is not a number of lines.").arg(value);
                    return request;
                }
            }
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // An unmatched argument starting with "/" is not refused, because an absolute path
            // looks like that; it counts as a file, and so does a lone "-".
            request.error = QStringLiteral("Unknown option \"%1\" for -textcompare.").arg(argument);
            return request;
        } else {
            files << argument;
        }
    }
    if (files.size() != 2) {
        request.error = QStringLiteral(
            "-textcompare needs two files: kestrum -textcompare SOURCE TARGET [-ignorewhitespace] "
            "[-export FILE] [-context N]");
        return request;
    }
    request.source = files[0];
    request.target = files[1];
    return request;
}

} // namespace

bool IsTextCompareCommand(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i)
        if (isSwitch(arguments[i], "textcompare"))
            return true;
    return false;
}

int RunTextCompareCommand(char **argv, const QStringList &arguments)
{
    // Qt keeps a reference to this count, so it has to outlive the application object. The value 1
    // shows Qt the program name only and hides this command's switches from it.
    static int qtArgc = 1;
    const TextCompareRequest request = readRequest(arguments);
    if (!request.error.isEmpty()) {
        QCoreApplication app(qtArgc, argv);
        PrintToStderr(request.error);
        return kExitCommandLineError;
    }
    if (!request.exportFile.isEmpty()) {
        QCoreApplication app(qtArgc, argv);
        try {
            TQFLineResultList rows;
            CompareTextFiles(request.source, request.target, rows, request.ignoreTrailingWhitespace);
            TQFComparisonExportOptions options;
            options.SourceName = request.source;
            options.TargetName = request.target;
            options.Context = request.context;
            if (request.exportFile == QLatin1String("-"))
                PrintToStdout(ComparisonAsText(rows, options));
            else
                WriteComparisonExport(request.exportFile, ExportFormatForFile(request.exportFile), rows, options);
        } catch (const EQFException &e) {
            PrintToStderr(e.message());
            return kExitFailure;
        }
        return kExitSuccess;
    }
    // This comes before QApplication is constructed, because that constructor aborts the process
    // when no display can be opened.
    if (const DisplayAvailability display = CheckDisplay(); !display.Available) {
        QCoreApplication app(qtArgc, argv);
        PrintToStderr(QStringLiteral("Kestrum cannot open the comparison window: %1.\n"
                                     "Use -export FILE (or -export - for the terminal) to write the comparison instead.")
                          .arg(display.Reason));
        return kExitFailure;
    }
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    TfrmTextCompare window;
    try {
        window.ShowComparison(request.source, request.target, request.ignoreTrailingWhitespace);
    } catch (const EQFException &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Text Comparison"), e.message());
        return kExitFailure;
    }
    window.show();
    return app.exec();
}

} // namespace kestrum
