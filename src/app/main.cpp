/*
 * Runs the program and turns an exception that escapes it into a line on standard error and exit
 * status 1.
 */
#include "app/program.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    try {
        return kestrum::RunKestrum(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "An unknown internal error occurred.\n");
    }
    return 1;
}
