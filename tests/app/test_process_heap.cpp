// The main heap is made ready for huge pages before anything else allocates: what the program then
// writes into it takes a fault for each 2 MB, not for each 4 kB.

#include "app/ProcessHeap.h"
#include "support/HugePageProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the check in a child process, whose heap is its own: its exit code (0 passed, 1 failed,
// 2 the system gives no huge pages now).
int inChild(const std::function<int()>& check)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(60); // a guard against hangs, not a speed figure
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NERIO_OWN_HEAP 0 // the sanitizer's allocator replaces glibc's heap
#else
#define NERIO_OWN_HEAP 1
#endif

TEST(ProcessHeap, WritesIntoTheHeapTakeHugePages)
{
    if (!NERIO_OWN_HEAP)
        GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
    // Each try in a fresh process: other programs may take the free huge pages for a moment (the
    // tests run side by side); a heap that is not marked fails every try.
    int outcome = 1;
    for (int attempt = 0; attempt < 3 && outcome == 1; ++attempt)
        outcome = inChild([] {
            if (!huge_page_probe::faultsHugePages())
                return 2;
            if (prepareProcessHeap() < (16u << 20))
                return 1;
            // 24 MB in blocks of the kinds a window and the rasteriser take, each written whole.
            const long before = huge_page_probe::minorFaults();
            for (int i = 0; i < 4; ++i) {
                for (std::size_t size : {std::size_t(3) << 20, std::size_t(1) << 20, std::size_t(2) << 20}) {
                    void* volatile block = std::malloc(size);
                    std::memset(block, 1, size);
                }
            }
            // As small pages this is 6,144 faults; the heap's start up to the first 2 MB boundary
            // stays small pages, at most 512 of them.
            return huge_page_probe::minorFaults() - before < 600 ? 0 : 1;
        });
    if (outcome == 2)
        GTEST_SKIP() << "the system gives no huge pages now";
    EXPECT_EQ(outcome, 0);
}

// NERIO_MEMORY_TUNING turns the tuning off with "off" (or "0", "false"), in any case and with
// spaces around; anything else, or nothing, leaves it on.
TEST(ProcessHeap, TheSwitchTurnsTheTuningOffOnlyWhenItSaysSo)
{
    const struct {
        const char* value; // null: not set
        bool tuned;
    } cases[] = {
        {nullptr, true}, {"", true}, {"on", true}, {"1", true}, {"offf", true},
        {"off", false}, {" OFF ", false}, {"0", false}, {"False", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        if (c.value)
            setenv("NERIO_MEMORY_TUNING", c.value, 1);
        else
            unsetenv("NERIO_MEMORY_TUNING");
        EXPECT_EQ(memoryTuning(), c.tuned);
    }
    unsetenv("NERIO_MEMORY_TUNING");
}
