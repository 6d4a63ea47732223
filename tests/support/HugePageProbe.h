#pragma once

// Whether the system gives transparent huge pages right now: tests of code that asks for them skip
// when it does not (switched off, or no free huge page for a while as other programs run).

#include <cstdint>
#include <cstring>
#include <functional>

#include <sys/mman.h>
#include <sys/resource.h>

namespace huge_page_probe {

// Runs the check on one aligned huge page of a fresh mapping.
inline bool onFreshPage(const std::function<bool(char*, std::size_t)>& check)
{
    const std::size_t huge = 2u << 20;
    void* map = mmap(nullptr, 2 * huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return false;
    char* page = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(map) + huge - 1) & ~(huge - 1));
    const bool yes = check(page, huge);
    munmap(map, 2 * huge);
    return yes;
}

inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A region marked for huge pages is faulted in as one.
inline bool faultsHugePages()
{
    return onFreshPage([](char* page, std::size_t size) {
        madvise(page, size, MADV_HUGEPAGE);
        const long before = minorFaults();
        std::memset(page, 1, size);
        return minorFaults() - before <= 2;
    });
}

// Small pages already written are gathered into a huge page on request.
inline bool gathersHugePages()
{
    return onFreshPage([](char* page, std::size_t size) {
        page[0] = 1;
        return madvise(page, size, 25 /* MADV_COLLAPSE */) == 0;
    });
}

} // namespace huge_page_probe
