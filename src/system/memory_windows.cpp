#include "system/memory.h"

#include <windows.h>
#include <psapi.h>

namespace sorvel::system {

// Large pages come only with an allocation made for them, and only to a user given the right to
// lock memory: there is nothing to ask of memory already there.
void AdviseHugePages(void*, size_t) {}

// The heap hands large blocks back to the system when they are freed and has no setting that keeps
// them: there is nothing to change.
void KeepFreedMemoryMapped() {}

// Every thread allocates from the process's heap already.
void ShareOneHeap() {}

// Large blocks went back when they were freed; compacting returns what the small ones left.
void ReturnFreedMemory() { ::HeapCompact(::GetProcessHeap(), 0); }

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

}  // namespace sorvel::system
