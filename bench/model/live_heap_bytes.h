// The heap bytes a benchmark program holds at a moment, counted by global allocation functions that
// replace the standard ones in every program linking live_heap_bytes.cpp.
#pragma once

namespace sorvel::bench {

long long LiveHeapBytes();

}  // namespace sorvel::bench
