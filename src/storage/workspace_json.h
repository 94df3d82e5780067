// The day file's JSON document: WorkspaceState to bytes and back.
//
// Writing is byte-exact: keys in field order, two-space indent, ": " between key and value, no
// trailing line feed. Reading is lenient where JSON allows (member order, white space, unknown keys,
// keys differing only in letter case, null for "leave at zero") and strict about values: wrong
// types, non-integer literals in integer fields, floats beyond the 32-bit range and malformed times
// are refused, and a refused document yields no state at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "storage/workspace.h"

namespace sorvel::storage {

// Readable bytes DecodeWorkspacePadded needs after the end of the document.
inline constexpr size_t kJsonPadding = 64;

// The largest document a day file may hold, far beyond any real day (100,000 strokes take about
// 18 MB) and within what the parser indexes. Larger ones are refused before they are read.
inline constexpr size_t kMaxDocumentBytes = size_t{1} << 30;

// On failure the message is "failed to marshal workspace state: " and the cause, and `out` is
// left as it was.
std::optional<Error> EncodeWorkspace(const WorkspaceState& state, std::string& out);

// Receives a document in pieces, in order.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // False stops the encoding; the sink keeps its own account of why.
  virtual bool Write(std::string_view piece) = 0;
};

// Streams the document to `sink` without holding it whole. The state is checked first: a marshal
// error means the sink received nothing.
std::optional<Error> EncodeWorkspace(const WorkspaceState& state, DocumentSink& sink);

// On failure the message is "failed to unmarshal workspace state: " and the cause, and `out` is
// left as it was.
std::optional<Error> DecodeWorkspace(std::string_view json, WorkspaceState& out);
// The same without a copy, for a document followed by kJsonPadding readable bytes.
std::optional<Error> DecodeWorkspacePadded(std::string_view json, WorkspaceState& out);

// Frees the index buffers the calling thread keeps for its next decode, as large as the largest
// document it decoded; for a thread done reading.
void ForgetDecodeBuffers();

}  // namespace sorvel::storage
