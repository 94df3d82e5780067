// Feeds arbitrary bytes to the day-file reader. Besides crashes, hangs and sanitizer reports it
// checks that whatever reads can be written, that the written document reads back to itself, and
// that the quick reading of a stroke list, wherever it takes the bytes as one, reads what the
// general reader reads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/plain_strokes.h"
#include "storage/workspace_json.h"

using sorvel::storage::DecodeWorkspace;
using sorvel::storage::EncodeWorkspace;
using sorvel::storage::kJsonPadding;
using sorvel::storage::ReadPlainStrokeList;
using sorvel::storage::WorkspaceState;

namespace {

void checkPlainStrokeList(std::string_view input) {
  const std::string padded = std::string(input) + std::string(kJsonPadding, '\0');
  const std::string_view list = std::string_view(padded).substr(0, input.size());
  for (unsigned pieces : {1u, 3u}) {
    const auto plain = ReadPlainStrokeList(list, pieces);
    if (!plain) continue;
    WorkspaceState general;
    const std::string document = "{\"strokes\": [" + std::string(input.substr(0, plain->Close + 1)) + "}";
    if (DecodeWorkspace(document, general) || general.Strokes != plain->Strokes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkPlainStrokeList(input);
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
