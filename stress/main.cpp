// Makes inputs and settings from numbers, runs the plug-in on them and judges the results. Each
// case has a process of its own, so that a crash or a hang costs that case alone.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "trial.h"

namespace {

using namespace Vitrane::Testing;

constexpr int secondsPerCase = 300;  // of processor time
constexpr int secondsOfWaiting = 1200;
constexpr long kilobytesPerCase = 4L << 20;

/// A running case, which writes its faults to `report`.
struct Child {
    int number = 0;
    std::FILE* report = nullptr;
};

/// Stops a runaway before it starves the machine. The sanitizers need the whole address space.
void limitResources() {
    alarm(secondsOfWaiting);
    const rlimit time{secondsPerCase, secondsPerCase + 1};
    setrlimit(RLIMIT_CPU, &time);
#ifndef __SANITIZE_ADDRESS__
    const rlim_t bytes = 2 * kilobytesPerCase << 10;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

/// Writes three lines: the kind of input, that of fracture, and the faults if it gets that far.
[[noreturn]] void runChild(const Child& child) {
    limitResources();
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    const Recipe recipe = recipeOf(child.number);
    std::fprintf(child.report, "%s\n%s\n", recipe.input.kind.c_str(), recipe.fractureKind.c_str());
    std::fflush(child.report);
    std::fprintf(child.report, "%s\n", faultsOf(recipe).c_str());
    std::exit(0);
}

pid_t start(const Child& child) {
    std::cout.flush();
    const pid_t pid = fork();
    if (pid == 0) runChild(child);
    return pid;
}

struct Verdict {
    std::string input;
    std::string fracture;
    std::string faults;  ///< Empty when the case passed.
};

std::string readLine(std::FILE* file) {
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
}

Verdict finish(const Child& child, int status, const rusage& usage) {
    std::rewind(child.report);
    Verdict verdict{readLine(child.report), readLine(child.report), readLine(child.report)};
    std::fclose(child.report);
    if (WIFSIGNALED(status)) {
        verdict.faults += WTERMSIG(status) == SIGALRM ? "hangs" : strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        verdict.faults += "exit status " + std::to_string(WEXITSTATUS(status));
    } else if (usage.ru_maxrss > kilobytesPerCase) {
        verdict.faults += "takes " + std::to_string(usage.ru_maxrss >> 10) + " MB";
    }
    return verdict;
}

void printCounts(const char* title, const std::map<std::string, int>& counts) {
    std::cout << title << ':';
    for (const auto& [kind, count] : counts) std::cout << ' ' << kind << ' ' << count;
    std::cout << '\n';
}

/// Gives the number of cases that failed.
int runCases(int first, int count, std::size_t jobs) {
    std::map<pid_t, Child> running;
    std::map<std::string, int> inputs, fractures;
    std::pair<long, int> slowest, largest;  // seconds or megabytes, and the case
    int failed = 0;
    Studio::library();  // Once for all cases. It starts no thread yet.
    for (int next = 0; next < count || !running.empty();) {
        if (next < count && running.size() < jobs) {
            const Child child{first + next++, std::tmpfile()};
            const pid_t pid = child.report ? start(child) : -1;
            if (pid < 0) throw std::system_error(errno, std::generic_category(), "new case");
            running[pid] = child;
            continue;
        }
        int status = 0;
        rusage usage{};
        const Child child = running.extract(wait4(-1, &status, 0, &usage)).mapped();
        const Verdict verdict = finish(child, status, usage);
        slowest = std::max(slowest, {usage.ru_utime.tv_sec, child.number});
        largest = std::max(largest, {usage.ru_maxrss >> 10, child.number});
        ++inputs[verdict.input];
        ++fractures[verdict.fracture];
        if (verdict.faults.empty()) continue;
        ++failed;
        std::cout << "case " << child.number << " (" << verdict.input << ", " << verdict.fracture
                  << "): " << verdict.faults << std::endl;
    }
    printCounts("inputs", inputs);
    printCounts("fractures", fractures);
    std::cout << "most time: " << slowest.first << " s (case " << slowest.second
              << "); most memory: " << largest.first << " MB (case " << largest.second << ")\n";
    std::cout << count - failed << " passed, " << failed << " failed\n";
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 0, count = 1;
    std::size_t jobs = std::thread::hardware_concurrency();
    bool scene = false;
    CLI::App app("Tries Vitrane Shatter on hard meshes and bad input.");
    app.add_option("first", first, "The number of the first case")->required();
    app.add_option("count", count, "How many cases")->check(CLI::PositiveNumber);
    app.add_option("--jobs", jobs, "How many at a time")->check(CLI::PositiveNumber);
    app.add_flag("--scene", scene, "Print the first case as a scene for the runner's --load");
    CLI11_PARSE(app, argc, argv);

    if (!scene) return runCases(first, count, jobs) == 0 ? 0 : 1;
    std::cout << sceneOf(recipeOf(first));
}
