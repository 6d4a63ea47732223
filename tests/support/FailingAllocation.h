#pragma once

// Makes one allocation of this thread fail as it does when the memory runs out: operator new throws
// std::bad_alloc. Include this header in exactly one source file of a test program; it replaces the
// program's global operator new (ReplacedNew.h).

#include "ReplacedNew.h"

#include <cstddef>

namespace allocation_test {

inline thread_local bool t_armed = false;
inline thread_local long t_failAt = 0;
inline thread_local std::size_t t_atLeast = 0;
inline thread_local long t_seen = 0;
inline thread_local bool t_failed = false;

// While it lives, the `failAt`-th allocation of at least `atLeast` bytes this thread makes throws
// (0: none throws; it only counts them). Later ones succeed again, so the refusal can be told.
class FailingAllocation
{
public:
    explicit FailingAllocation(long failAt, std::size_t atLeast = 0)
    {
        t_failAt = failAt;
        t_atLeast = atLeast;
        t_seen = 0;
        t_failed = false;
        t_armed = true;
    }
    ~FailingAllocation() { t_armed = false; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    long seen() const { return t_seen; } // allocations counted so far
    bool failed() const { return t_failed; }
};

} // namespace allocation_test

bool replaced_new::throwsFor(std::size_t size)
{
    using namespace allocation_test;
    if (t_armed && size >= t_atLeast && ++t_seen == t_failAt) {
        t_failed = true;
        return true;
    }
    return false;
}
