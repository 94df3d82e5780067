// Feeds arbitrary bytes to the day-file reader. Besides crashes, hangs and sanitizer reports it
// checks that whatever reads can be written, and that the written document reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/workspace_json.h"

using sorvel::storage::DecodeWorkspace;
using sorvel::storage::EncodeWorkspace;
using sorvel::storage::WorkspaceState;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  WorkspaceState state;
  if (DecodeWorkspace(input, state)) return 0;

  std::string once;
  if (EncodeWorkspace(state, once)) std::abort();
  WorkspaceState again;
  if (DecodeWorkspace(once, again)) std::abort();
  std::string twice;
  if (EncodeWorkspace(again, twice) || twice != once) std::abort();
  return 0;
}
