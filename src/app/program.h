#pragma once

namespace kestrum {

// The kestrum program: reads the command line, then runs with the main window, or without
// any window for -batch, -help and wherever no display is available. Returns the exit status:
// 0 success, 1 a failed run, 2 a command-line error.
int RunKestrum(int argc, char **argv);

} // namespace kestrum
