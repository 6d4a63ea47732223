#include "vantor/dazoreader/DazoHeap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <memory>

// The heaps' layout below is glibc's on 64-bit Linux; mallinfo2 came with glibc 2.33.
#if defined(__linux__) && defined(__GLIBC__) && defined(__LP64__)
#if __GLIBC_PREREQ(2, 33)
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#define NERIO_HEAP_ROOM 1
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif
#endif

namespace Vantor {
namespace DazoRead {

#if NERIO_HEAP_ROOM
namespace {

const std::uintptr_t HugePage = 2u << 20;
// With the huge page the first one is aligned to, below the mmap threshold set here: every block
// comes from the heap the read allocates on.
const std::size_t Block = 28u << 20;
// The reservation glibc makes for each heap of a thread other than the first (64-bit).
const std::uintptr_t ThreadHeap = 64u << 20;
// What one helper faults in at a time.
const std::size_t Piece = 4u << 20;
// Fresh memory costs the system most where it must first be backed by the host: a large room is
// taken by several helpers in parallel, one for each so many bytes, up to a few.
const std::uint64_t BytesPerHelper = 64u << 20;
const std::uint64_t MostHelpers = 3;

std::atomic<bool> settingsMade{false};

// Whether the allocator is glibc's own. The room follows the layout of its heaps, which a program
// may have replaced (a sanitizer's allocator, a preloaded one): memory found there by that layout
// would not be the heap's.
bool glibcAllocator()
{
    static const bool own = [] {
        void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        bool same = libc != nullptr;
        for (const char* name : {"malloc", "aligned_alloc", "realloc", "free"})
            same = same && dlsym(libc, name) == dlsym(RTLD_DEFAULT, name);
        if (libc)
            dlclose(libc);
        return same;
    }();
    return own;
}

} // namespace

void HeapRoom::useAllocatorSettings()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    settingsMade = true;
}

HeapRoom::HeapRoom(std::uint64_t expected, std::function<std::uint64_t()> arrived) : m_arrived(std::move(arrived))
{
    if (expected < HugePage || !settingsMade || !glibcAllocator())
        return;
    const std::size_t mapped = mallinfo2().hblks;
    // Blocks taken in a row lie one after the other on the calling thread's heap, the first on a
    // huge page boundary. They are given back once the room is made, all but the start of the
    // last one: the reader's allocations are then carved from them, and the kept start stops the
    // heap from shrinking back over them meanwhile.
    std::unique_ptr<char, void (*)(void*)> probe(static_cast<char*>(std::malloc(1)), std::free);
    std::vector<char*> blocks;
    std::vector<std::size_t> sizes;
    for (std::uint64_t room = 0; room < expected; room += sizes.back()) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(Block, (expected - room + HugePage - 1) & ~(HugePage - 1)));
        void* block = blocks.empty() ? aligned_alloc(HugePage, size) : std::malloc(size);
        if (!block)
            break;
        blocks.push_back(static_cast<char*>(block));
        sizes.push_back(size);
    }
    // A block the heap could not hold is a mapping of its own, which neither the room's layout
    // nor the reader's later allocations follow: then there is no room.
    if (blocks.empty() || mallinfo2().hblks != mapped) {
        for (char* block : blocks)
            std::free(block);
        return;
    }
    // The blocks as ranges: blocks next to each other make one range (a heap of a thread other
    // than the first holds only so much, so there may be several).
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ranges.emplace_back(reinterpret_cast<std::uintptr_t>(blocks[i]), reinterpret_cast<std::uintptr_t>(blocks[i]) + sizes[i]);
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first - ranges[i - 1].second < HugePage) {
            ranges[i].first = ranges[i - 1].first;
            ranges[i - 1].second = ranges[i - 1].first; // taken into the next
        }
    }
    // Small pages are what the room is for avoiding: on a virtual machine the first write to each
    // costs many times the writing, even where it was faulted in ahead. Beyond the program break
    // lie the heaps of threads other than the first, each a reservation of its own that grows in
    // place from a start that holds the heap's own records.
    const std::uintptr_t brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t firstBlock = reinterpret_cast<std::uintptr_t>(blocks.front());
    const std::uintptr_t lastHeap = reinterpret_cast<std::uintptr_t>(blocks.back()) & ~(ThreadHeap - 1);
    std::uintptr_t gather = 0; // the huge page below the first block, gathered before the read
    for (const auto& range : ranges) {
        if (range.second == range.first)
            continue;
        const std::uintptr_t heap = range.first & ~(ThreadHeap - 1);
        const bool threadHeap = range.first >= brk;
        std::uintptr_t begin = (range.first + HugePage - 1) & ~(HugePage - 1);
        // The huge page below the first block holds the heap's records and the free rest of the
        // thread's first allocations, where the reader's first allocations go; a range that starts
        // within a huge page shares it with the records of its heap. Both are gathered into huge
        // pages: the first before the read, the others as the helpers come to them.
        if (threadHeap && begin != range.first)
            begin -= HugePage;
        else if (threadHeap && range.first == firstBlock && range.first - HugePage >= heap)
            gather = range.first - HugePage;
        std::uintptr_t end = range.second & ~(HugePage - 1);
        // In a heap the blocks went on from, the rest of the reservation became free space when
        // the next heap was made, and the reader's allocations use it too: the huge page where the
        // range ends holds its start, already written as a small page. How much of that page is
        // mapped only the heap knows, so faulting it in may stop short.
        const bool tail = threadHeap && heap != lastHeap && end + HugePage <= heap + ThreadHeap;
        if (!threadHeap && end > begin) // the first heap's ranges are marked as they are
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        for (std::uintptr_t at = begin; at < end; at += Piece)
            m_steps.push_back({reinterpret_cast<char*>(at), std::min<std::size_t>(Piece, end - at), false});
        if (tail)
            m_steps.push_back({reinterpret_cast<char*>(end), HugePage, true});
    }
    // The heaps the blocks and the thread's earlier allocations lie in are marked whole, so what
    // the heap gives out around the blocks is on huge pages too.
    std::vector<std::uintptr_t> heaps{reinterpret_cast<std::uintptr_t>(probe.get()) & ~(ThreadHeap - 1)};
    for (const auto& range : ranges)
        heaps.push_back(range.first & ~(ThreadHeap - 1));
    std::sort(heaps.begin(), heaps.end());
    heaps.erase(std::unique(heaps.begin(), heaps.end()), heaps.end());
    for (std::uintptr_t heap : heaps) {
        if (heap >= brk)
            madvise(reinterpret_cast<void*>(heap), ThreadHeap, MADV_HUGEPAGE);
    }
    if (gather) {
        // Busy pages make the kernel refuse for a moment: asked again, it usually gathers them.
        for (int tries = 0; tries < 3; ++tries) {
            if (madvise(reinterpret_cast<void*>(gather), HugePage, MADV_COLLAPSE) == 0 || errno != EAGAIN)
                break;
        }
    }
    m_blocks = std::move(blocks);
    const std::uint64_t helpers = m_steps.empty() ? 0 : std::min(MostHelpers, 1 + expected / BytesPerHelper);
    if (helpers == 0)
        release();
    for (std::uint64_t i = 0; i < helpers; ++i) {
        m_helpers.emplace_back(&HeapRoom::populate, this, i == 0);
        pthread_setname_np(m_helpers.back().native_handle(), "dazo-heap-room");
    }
}

void HeapRoom::release()
{
    // Freeing writes the heap's records into the blocks, so the first helper does it: the writes
    // fault in huge pages, which it would otherwise fault in a moment later, and the reader's
    // first allocations meanwhile come from the page gathered above.
    for (std::size_t i = 0; i + 1 < m_blocks.size(); ++i)
        std::free(m_blocks[i]);
    m_pin = std::realloc(m_blocks.back(), 1); // shrinks in place: the rest of the block is free again
    if (!m_pin)
        m_pin = m_blocks.back();
    m_blocks.clear();
}

HeapRoom::~HeapRoom()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
    std::free(m_pin);
}

void HeapRoom::populate(bool releaseFirst)
{
    if (releaseFirst)
        release();
    // Faulting in writes nothing: memory the reader has already taken keeps its content.
    for (;;) {
        std::size_t step;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                if (m_stop || m_next == m_steps.size())
                    return;
                const std::uint64_t arrived = m_arrived();
                if (m_offered + m_steps[m_next].size <= arrived + leadFor(arrived))
                    break;
                // Ahead of the data: look again shortly (the lead is many milliseconds of data).
                m_wake.wait_for(lock, std::chrono::milliseconds(1));
            }
            step = m_next++;
            m_offered += m_steps[step].size;
        }
        // Small pages the heap or the reader wrote in the piece before it was marked are gathered
        // into huge ones first (where they cannot be, small pages serve), then the rest is faulted in.
        const Step& piece = m_steps[step];
        madvise(piece.first, piece.size, MADV_COLLAPSE);
        if (madvise(piece.first, piece.size, MADV_POPULATE_WRITE) != 0 && !piece.mayStopShort) {
            // An older system, or the heap shrank meanwhile: the reader faults the rest in itself.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_next = m_steps.size();
            return;
        }
    }
}

#else

void HeapRoom::useAllocatorSettings() {}
HeapRoom::HeapRoom(std::uint64_t, std::function<std::uint64_t()>) {}
HeapRoom::~HeapRoom() = default;
void HeapRoom::populate(bool) {}
void HeapRoom::release() {}

#endif

} // namespace DazoRead
} // namespace Vantor
