// Memory as the platform hands it out, for buffers large enough that how they are paged matters.
#pragma once

#include <cstddef>

namespace sorvel::system {

// Only advice: the 2 MB pages inside [data, data + size) are asked to be backed by huge pages, so
// a buffer filled once front to back costs one fault per 2 MB instead of one per 4 KB.
void AdviseHugePages(void* data, size_t size);

// Large blocks are served from the heap and kept there when freed, so a run of large buffers one
// after another reuses pages already mapped instead of faulting fresh ones in.
void KeepFreedMemoryMapped();

// Every thread allocates from one heap, so pages one thread freed serve the next thread's needs
// instead of staying with the thread's own heap: for a short burst of work on many threads (an
// export), where such heaps would add their unused pages to the peak. Before the threads start.
void ShareOneHeap();

// Gives the pages of freed heap memory back to the system, for when a burst of large buffers (a day
// file read and decoded) is over and the process is about to sit idle.
void ReturnFreedMemory();

// The bytes of this process's memory that are in RAM now.
size_t ResidentBytes();

}  // namespace sorvel::system
