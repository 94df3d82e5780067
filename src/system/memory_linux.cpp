/*
 * Tunes glibc's malloc and asks the kernel about huge pages and resident memory.
 */
#include "system/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace sorvel::system {

void AdviseHugePages(void* data, size_t size) {
  constexpr uintptr_t huge = uintptr_t{2} << 20;
  // Rounded inward to whole 2 MB pages: data at 3 MB with a size of 4 MB gives 4 MB to 6 MB.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void KeepFreedMemoryMapped() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

void ReturnFreedMemory() { ::malloc_trim(0); }

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t size = 0, resident = 0;
  // statm counts in pages, and both stay 0 when it cannot be read.
  statm >> size >> resident;
  return resident * size_t(::sysconf(_SC_PAGESIZE));
}

}  // namespace sorvel::system
