#include "runner/files/standard_stream.h"

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace Vitrane::Runner {
namespace {

/// Standard output as the process was given it, while it is kept for the files.
int keptOutput = -1;

}  // namespace

StandardOutputForFiles::StandardOutputForFiles() {
    std::cout.flush();
    std::fflush(stdout);
    keptOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (keptOutput >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
}

StandardOutputForFiles::~StandardOutputForFiles() {
    if (keptOutput < 0) return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(keptOutput, STDOUT_FILENO);
    close(keptOutput);
    keptOutput = -1;
}

int standardOutput() {
    return keptOutput >= 0 ? keptOutput : STDOUT_FILENO;
}

int openStandardOutput() {
    return fcntl(standardOutput(), F_DUPFD_CLOEXEC, 0);
}

}  // namespace Vitrane::Runner
