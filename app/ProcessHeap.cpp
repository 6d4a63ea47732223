#include "app/ProcessHeap.h"

#include "vantor/dazoreader/DazoHeap.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <strings.h>

bool memoryTuning()
{
    // Read before anything allocates: no string is made of it.
    const char* value = std::getenv("NERIO_MEMORY_TUNING");
    if (!value)
        return true;
    while (std::isspace(static_cast<unsigned char>(*value)))
        ++value;
    std::size_t length = std::strlen(value);
    while (length > 0 && std::isspace(static_cast<unsigned char>(value[length - 1])))
        --length;
    for (const char* off : {"off", "0", "false"}) {
        if (length == std::strlen(off) && strncasecmp(value, off, length) == 0)
            return false;
    }
    return true;
}

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

std::size_t prepareProcessHeap(std::size_t room)
{
    // The reader's settings, made before anything allocates: large blocks from the heap, which
    // grows well ahead (the pad the block below grows it by) and gives back in large steps.
    Vantor::DazoRead::HeapRoom::useAllocatorSettings();
    // One block taken and given back grows the heap in one step; the mark holds for the heap as far
    // as it reaches then (beyond, it grows as small pages again). volatile: a block taken and given
    // back unused may otherwise be left out altogether.
    const std::uintptr_t huge = 2u << 20;
    void* volatile block = room < (32u << 20) ? std::malloc(room) : nullptr;
    if (!block)
        return 0;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + huge - 1) & ~(huge - 1);
    std::free(block);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(huge - 1);
    if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0)
        return 0;
    return end - begin;
}

void returnFreeMemory()
{
    malloc_trim(0);
}

#else

std::size_t prepareProcessHeap(std::size_t)
{
    return 0;
}

void returnFreeMemory() {}

#endif
