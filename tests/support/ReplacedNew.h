#pragma once

// Replaces the program's global operator new with one that asks the test program first whether this
// allocation is to fail as it does when the memory runs out. Include this header in exactly one source
// file of a test program and define `replaced_new::throwsFor` there. Qt's containers allocate with
// malloc and are not touched.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace replaced_new {
// Asked before every allocation of the program's own operator new: true makes it throw std::bad_alloc.
bool throwsFor(std::size_t size);
} // namespace replaced_new

void* operator new(std::size_t size)
{
    if (replaced_new::throwsFor(size))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
