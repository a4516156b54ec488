// The main of the benchmark programs that need nothing before their benchmarks run. It lives
// in an object file of its own, so a program with a main of its own does not pull it in.
#include "bench_runner.h"

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
