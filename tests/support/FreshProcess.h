#pragma once

// Runs one test of this program again in a process of its own, started afresh: its heaps, its
// allocator settings and its memory figures are its own (a forked child would share the heaps of
// this process's threads, as a new thread may take over one of them). NERIO_FRESH_CHILD tells the
// test it is that process, and the other variables given are set in it too.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fresh_process {

inline bool isChild()
{
    return std::getenv("NERIO_FRESH_CHILD") != nullptr;
}

// The exit code of the test run afresh; 1 when it did not run.
inline int run(const char* test, const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const std::string filter = std::string("--gtest_filter=") + test;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("NERIO_FRESH_CHILD", "1", 1);
        for (const auto& variable : environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        alarm(120); // a guard against hangs, not a speed figure; kept across the exec
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace fresh_process
