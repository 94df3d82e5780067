// The replacements live in a file of their own: inlined into a caller, the compiler takes free() on
// what operator new returned for a mismatched pair.
#include "live_heap_bytes.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += (long long)malloc_usable_size(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= (long long)malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace sorvel::bench {

long long LiveHeapBytes() { return liveBytes; }

}  // namespace sorvel::bench
