// The main heap is made ready for huge pages before anything else allocates: what the program then
// writes into it takes a fault for each 2 MB, not for each 4 kB.

#include "app/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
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

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Whether a region marked for huge pages gets one now: the system may lack free ones for a while,
// or have them switched off.
bool hugePagesNow()
{
    const std::size_t huge = 2u << 20;
    void* map = mmap(nullptr, 2 * huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return false;
    char* page = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(map) + huge - 1) & ~(huge - 1));
    madvise(page, huge, MADV_HUGEPAGE);
    const long before = minorFaults();
    std::memset(page, 1, huge);
    const bool one = minorFaults() - before <= 2;
    munmap(map, 2 * huge);
    return one;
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
            if (!hugePagesNow())
                return 2;
            if (prepareProcessHeap() < (16u << 20))
                return 1;
            // 24 MB in blocks of the kinds a window and the rasteriser take, each written whole.
            const long before = minorFaults();
            for (int i = 0; i < 4; ++i) {
                for (std::size_t size : {std::size_t(3) << 20, std::size_t(1) << 20, std::size_t(2) << 20}) {
                    void* volatile block = std::malloc(size);
                    std::memset(block, 1, size);
                }
            }
            // As small pages this is 6,144 faults; the heap's start up to the first 2 MB boundary
            // stays small pages, at most 512 of them.
            return minorFaults() - before < 600 ? 0 : 1;
        });
    if (outcome == 2)
        GTEST_SKIP() << "the system gives no huge pages now";
    EXPECT_EQ(outcome, 0);
}
