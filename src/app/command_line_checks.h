#pragma once

namespace kestrum {

class TQFCommandLineParser;
struct CommandLineOutcome;

// Internal identities of these checks' messages, beside those of the other command-line checks.
enum CommandLineCheckCode : int {
    kOptionGivenTwice = 2041,
    kUnknownReportFormat = 2042,
    kOutputIsInput = 2043,
    kOutputsCollide = 2044,
};

// Checks that turn a command line that would run wrongly into a command-line error (exit 2),
// before anything is read or written.

// A switch that takes a value given twice with different values (which one was meant?), and
// -outputformat with a format the report does not have.
void CheckOptionValues(const TQFCommandLineParser &parser, CommandLineOutcome &outcome);

// For a batch run: the report, the errors file and the change-script files must be files of
// their own, neither one of the scripts compared nor each other, after relative paths and
// links are resolved. Writing one over a script would destroy the script before or while it
// is read.
void CheckBatchFiles(CommandLineOutcome &outcome);

} // namespace kestrum
