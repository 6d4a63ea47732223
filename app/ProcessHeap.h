#pragma once

#include <cstddef>

// How the viewer tunes its memory, on unless NERIO_MEMORY_TUNING is "off" (or "0", "false"): main
// prepares the process's heap first thing (below), and the loader's reads make room for their model
// on the heap (DazoReaderWriter::setHeapRoom). Off, the allocator keeps glibc's own settings.
bool memoryTuning();

// Made ready first thing in main, before Qt, the GL driver or a model allocate: the allocator keeps
// large blocks on the heap (the settings the model reader's room needs, see DazoHeap) and the main
// heap is grown at once (by `room` bytes and the pad the allocator keeps ahead) and marked for
// transparent huge pages. Starting up takes some 45 MB of heap (window images, the rasteriser's
// buffers and compiled shaders); as small pages that is some 12,000 first writes, each a costly
// fault on a virtual machine. Marked, it is some 25. Linux with glibc; elsewhere it does nothing.
// Returns the bytes marked.
std::size_t prepareProcessHeap(std::size_t room = 30u << 20);

// Gives the free memory in the middle of the heaps back to the system. A closed model's memory lies
// there, where the allocator would keep it for the rest of the process otherwise (it gives back only
// the free end of a heap, and of a heap of a thread other than the first only past the trim
// threshold, which this does not change). Linux with glibc; elsewhere it does nothing.
void returnFreeMemory();
