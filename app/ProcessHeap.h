#pragma once

#include <cstddef>

// Made ready first thing in main, before Qt, the GL driver or a model allocate: the allocator keeps
// large blocks on the heap (as the model reader wants them, see DazoHeap) and the main heap is grown
// at once (by `room` bytes and the pad the allocator keeps ahead) and marked for transparent huge
// pages. Starting up takes some 45 MB of heap (window images, the rasteriser's buffers and compiled
// shaders); as small pages that is some 12,000 first writes, each a costly fault on a virtual
// machine. Marked, it is some 25. Linux with glibc; elsewhere it does nothing. Returns the bytes
// marked.
std::size_t prepareProcessHeap(std::size_t room = 30u << 20);
