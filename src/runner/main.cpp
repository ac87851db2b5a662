/*
 * Hands the command line to `runProgram`, whose result becomes the exit status.
 */
#include "runner/pictures/leak_checks.h"
#include "runner/program.h"

int main(int argc, char** argv) {
    return Vitrane::Runner::runProgram(argc, argv);
}
