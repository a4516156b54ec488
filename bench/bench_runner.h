#pragma once

// Runs the benchmarks of the program with Google Benchmark's command line, inside the Qt
// application object the code under measurement expects. Returns the exit status.
int RunBenchmarks(int argc, char **argv);
