#pragma once

namespace kestrum {

struct CommandLineSettings;
class ConsoleInteraction;

// Exit statuses of the program.
enum ExitStatus : int { kExitSuccess = 0, kExitFailure = 1, kExitCommandLineError = 2 };

// The unattended run of -batch: errors file, comparison, report, optional transform. Never
// asks anything; every failure is written to standard error (and the errors file once it
// exists) and gives kExitFailure. Records the compared script files for -delete.
int RunBatch(CommandLineSettings &settings, ConsoleInteraction &interaction);

} // namespace kestrum
