#include "storage/workspace_json.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "storage/json_text.h"
#include "storage/plain_strokes.h"
#include "storage/record_keys.h"
#include "system/processors.h"
#include "system/thread.h"

namespace sorvel::storage {
namespace {

namespace ondemand = simdjson::ondemand;

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

constexpr std::string_view kMarshalFailed = "failed to marshal workspace state: ";
constexpr std::string_view kUnmarshalFailed = "failed to unmarshal workspace state: ";

// =============================================================================================
// Writing

// Upper bounds of the bytes one record takes besides its texts, with room to spare.
constexpr size_t kStateBytes = 256;
constexpr size_t kCardBytes = 320 + 4 * kMaxFloat32Text;
constexpr size_t kStrokeBytes = 256 + 5 * kMaxFloat32Text;
constexpr size_t kPictureBytes = 320 + 4 * kMaxFloat32Text;
// Streaming goes through a buffer of this size, small enough to stay in cache.
constexpr size_t kChunkBytes = 256 << 10;

// Writes into a buffer known to be large enough, or, with a sink, into a chunk that is handed on
// whenever the next record might not fit.
class Writer {
 public:
  // Without a sink the buffer must hold the whole document.
  explicit Writer(char* begin, char* limit = nullptr, DocumentSink* sink = nullptr)
      : begin_(begin), p_(begin), limit_(limit), sink_(sink) {}
  char* end() const { return p_; }

  // Room for `n` more bytes (streaming only).
  void reserve(size_t n) {
    if (sink_ == nullptr || static_cast<size_t>(limit_ - p_) >= n) return;
    flush();
    if (static_cast<size_t>(limit_ - p_) < n) {  // one outsized card
      grown_ = std::make_unique_for_overwrite<char[]>(n);
      begin_ = p_ = grown_.get();
      limit_ = begin_ + n;
    }
  }
  // Hands the chunk to the sink; false once the sink has refused a piece.
  bool flush() {
    if (sink_ != nullptr && p_ != begin_ && ok_) ok_ = sink_->Write({begin_, size_t(p_ - begin_)});
    p_ = begin_;
    return ok_;
  }
  bool Streams() const { return sink_ != nullptr; }
  // Hands on a piece written elsewhere, after what this writer holds (streaming only).
  bool HandOn(std::string_view piece) {
    if (flush() && !piece.empty()) ok_ = sink_->Write(piece);
    return ok_;
  }

  template <size_t N>
  void text(const char (&s)[N]) {
    std::memcpy(p_, s, N - 1);
    p_ += N - 1;
  }
  void number(float v) { p_ = WriteFloat32(p_, v); }
  void number(int64_t v) { p_ = std::to_chars(p_, p_ + 24, v).ptr; }
  void string(std::string_view s) { p_ = WriteJsonString(p_, s); }

 private:
  char* begin_;
  char* p_;
  char* limit_;
  DocumentSink* sink_;
  std::unique_ptr<char[]> grown_;
  bool ok_ = true;
};

std::string nonFinite(float value, std::string_view where) {
  const char* what = std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf";
  return "unsupported value " + std::string(what) + " in " + std::string(where);
}

std::string at(std::string_view list, size_t index, std::string_view key) {
  return std::string(list) + "[" + std::to_string(index) + "]." + std::string(key);
}

// Everything that can make the state unwritable, checked before a byte is written. Collects the
// cards' time texts.
std::optional<std::string> checkTime(const dates::DateTime& time, std::string_view where,
                                     std::vector<std::string>& times) {
  auto text = time.FormatRfc3339();
  if (!text) {
    return std::string(where) + ": cannot be written as RFC 3339 (year " + std::to_string(time.Year()) +
           ", offset " + std::to_string(time.OffsetSeconds()) +
           " s): the year must lie in 0 to 9999 and the offset within a day";
  }
  times.push_back(std::move(*text));
  return std::nullopt;
}

std::optional<std::string> checkWritable(const WorkspaceState& state,
                                         std::vector<std::string>& times) {
  for (auto [value, key] : {std::pair{state.Scale, "scale"}, std::pair{state.OffsetX, "offset_x"},
                            std::pair{state.OffsetY, "offset_y"}}) {
    if (!std::isfinite(value)) return nonFinite(value, key);
  }
  times.reserve(state.Cards.size() + state.Pictures.size());
  for (size_t i = 0; i < state.Cards.size(); ++i) {
    const SorvData& c = state.Cards[i];
    for (auto [value, key] : {std::pair{c.PosX, "pos_x"}, std::pair{c.PosY, "pos_y"},
                              std::pair{c.Width, "width"}, std::pair{c.Height, "height"}}) {
      if (!std::isfinite(value)) return nonFinite(value, at("cards", i, key));
    }
    if (auto cause = checkTime(c.CreatedAt, at("cards", i, "created_at"), times)) return cause;
  }
  for (size_t i = 0; i < state.Strokes.size(); ++i) {
    const StrokeData& s = state.Strokes[i];
    if (std::isfinite(s.P1X) && std::isfinite(s.P1Y) && std::isfinite(s.P2X) &&
        std::isfinite(s.P2Y) && std::isfinite(s.Width)) {
      continue;
    }
    for (auto [value, key] : {std::pair{s.P1X, "p1_x"}, std::pair{s.P1Y, "p1_y"},
                              std::pair{s.P2X, "p2_x"}, std::pair{s.P2Y, "p2_y"},
                              std::pair{s.Width, "width"}}) {
      if (!std::isfinite(value)) return nonFinite(value, at("strokes", i, key));
    }
  }
  for (size_t i = 0; i < state.Pictures.size(); ++i) {
    const PictureData& p = state.Pictures[i];
    for (auto [value, key] : {std::pair{p.PosX, "pos_x"}, std::pair{p.PosY, "pos_y"},
                              std::pair{p.Width, "width"}, std::pair{p.Height, "height"}}) {
      if (!std::isfinite(value)) return nonFinite(value, at("pictures", i, key));
    }
    if (auto cause = checkTime(p.CreatedAt, at("pictures", i, "created_at"), times)) return cause;
  }
  return std::nullopt;
}

size_t cardBytes(const SorvData& card, const std::string& time) {
  return kCardBytes + 6 * (card.ID.size() + card.Content.size()) + time.size();
}

size_t pictureBytes(const PictureData& picture, const std::string& time) {
  return kPictureBytes + 6 * (picture.ID.size() + picture.File.size()) + time.size();
}

// The stroke at `index` of the list, with the comma that parts it from the one before.
void writeStroke(Writer& w, const StrokeData& s, size_t index) {
  if (index > 0) w.text(",");
  w.text("\n    {\n      \"p1_x\": ");
  w.number(s.P1X);
  w.text(",\n      \"p1_y\": ");
  w.number(s.P1Y);
  w.text(",\n      \"p2_x\": ");
  w.number(s.P2X);
  w.text(",\n      \"p2_y\": ");
  w.number(s.P2Y);
  w.text(",\n      \"color_index\": ");
  w.number(s.ColorIdx);
  w.text(",\n      \"width\": ");
  w.number(s.Width);
  w.text(",\n      \"stroke_id\": ");
  w.number(s.StrokeID);
  w.text("\n    }");
}

// A streamed list this long is written in batches of pieces, each piece on a thread of its own
// into a buffer of its own, handed on in order.
constexpr size_t kStrokesPerPiece = 16384;
constexpr unsigned kMaxWritingThreads = 4;

void writeStrokes(Writer& w, std::span<const StrokeData> strokes) {
  const unsigned threads = std::min(system::UsableProcessors(), kMaxWritingThreads);
  if (!w.Streams() || threads < 2 || strokes.size() < 2 * kStrokesPerPiece) {
    for (size_t i = 0; i < strokes.size(); ++i) {
      w.reserve(kStrokeBytes);
      writeStroke(w, strokes[i], i);
    }
    return;
  }
  std::vector<std::unique_ptr<char[]>> buffers(threads);
  for (auto& buffer : buffers) buffer = std::make_unique_for_overwrite<char[]>(kStrokesPerPiece * kStrokeBytes);
  std::vector<std::string_view> written(threads);
  for (size_t batch = 0; batch < strokes.size(); batch += threads * kStrokesPerPiece) {
    const auto writePiece = [&](unsigned piece) {
      const size_t from = std::min(strokes.size(), batch + piece * kStrokesPerPiece);
      const size_t to = std::min(strokes.size(), from + kStrokesPerPiece);
      Writer pieceWriter(buffers[piece].get());
      for (size_t i = from; i < to; ++i) writeStroke(pieceWriter, strokes[i], i);
      written[piece] = {buffers[piece].get(), size_t(pieceWriter.end() - buffers[piece].get())};
    };
    {
      std::vector<system::Thread> helpers;
      for (unsigned piece = 1; piece < threads; ++piece) helpers.emplace_back([&writePiece, piece] { writePiece(piece); });
      writePiece(0);
    }
    for (std::string_view piece : written) {
      if (!w.HandOn(piece)) return;
    }
  }
}

// `times` holds the pictures' time texts, in order.
void writePictures(Writer& w, const std::vector<PictureData>& pictures, std::span<const std::string> times) {
  w.text(",\n  \"pictures\": [");
  for (size_t i = 0; i < pictures.size(); ++i) {
    const PictureData& p = pictures[i];
    w.reserve(pictureBytes(p, times[i]));
    if (i > 0) w.text(",");
    w.text("\n    {\n      \"id\": ");
    w.string(p.ID);
    w.text(",\n      \"file\": ");
    w.string(p.File);
    w.text(",\n      \"pos_x\": ");
    w.number(p.PosX);
    w.text(",\n      \"pos_y\": ");
    w.number(p.PosY);
    w.text(",\n      \"width\": ");
    w.number(p.Width);
    w.text(",\n      \"height\": ");
    w.number(p.Height);
    w.text(",\n      \"created_at\": ");
    w.string(times[i]);
    w.text("\n    }");
  }
  w.reserve(kStateBytes);
  w.text("\n  ]");
}

void writeState(Writer& w, const WorkspaceState& state, std::span<const std::string> times) {
  w.reserve(kStateBytes);
  w.text("{\n  \"scale\": ");
  w.number(state.Scale);
  w.text(",\n  \"offset_x\": ");
  w.number(state.OffsetX);
  w.text(",\n  \"offset_y\": ");
  w.number(state.OffsetY);

  w.text(",\n  \"cards\": [");
  for (size_t i = 0; i < state.Cards.size(); ++i) {
    const SorvData& c = state.Cards[i];
    w.reserve(cardBytes(c, times[i]));
    if (i > 0) w.text(",");
    w.text("\n    {\n      \"id\": ");
    w.string(c.ID);
    w.text(",\n      \"content\": ");
    w.string(c.Content);
    w.text(",\n      \"pos_x\": ");
    w.number(c.PosX);
    w.text(",\n      \"pos_y\": ");
    w.number(c.PosY);
    w.text(",\n      \"width\": ");
    w.number(c.Width);
    w.text(",\n      \"height\": ");
    w.number(c.Height);
    w.text(",\n      \"color_index\": ");
    w.number(c.ColorIdx);
    w.text(",\n      \"created_at\": ");
    w.string(times[i]);
    w.text("\n    }");
  }
  w.reserve(kStateBytes);
  if (state.Cards.empty()) {
    w.text("]");
  } else {
    w.text("\n  ]");
  }

  w.text(",\n  \"strokes\": [");
  writeStrokes(w, state.Strokes);
  w.reserve(kStateBytes + 6 * state.Date.size());
  if (state.Strokes.empty()) {
    w.text("]");
  } else {
    w.text("\n  ]");
  }
  if (!state.Pictures.empty()) {
    writePictures(w, state.Pictures, times.subspan(state.Cards.size()));
    w.reserve(kStateBytes + 6 * state.Date.size());
  }

  w.text(",\n  \"date\": ");
  w.string(state.Date);
  w.text("\n}");
}

// =============================================================================================
// Reading

// Where a member's value goes.
using Target = std::variant<float*, int64_t*, std::string*, dates::DateTime*,
                            std::vector<SorvData>*, std::vector<StrokeData>*, std::vector<PictureData>*>;

struct StateFields {
  using Record = WorkspaceState;
  static constexpr std::array<std::string_view, 7> kKeys{"scale",   "offset_x", "offset_y", "cards",
                                                         "strokes", "pictures", "date"};
  static Target target(WorkspaceState& s, size_t i) {
    switch (i) {
      case 0: return &s.Scale;
      case 1: return &s.OffsetX;
      case 2: return &s.OffsetY;
      case 3: return &s.Cards;
      case 4: return &s.Strokes;
      case 5: return &s.Pictures;
      default: return &s.Date;
    }
  }
};

struct CardFields {
  using Record = SorvData;
  static constexpr std::array<std::string_view, 8> kKeys{
      "id", "content", "pos_x", "pos_y", "width", "height", "color_index", "created_at"};
  static Target target(SorvData& c, size_t i) {
    switch (i) {
      case 0: return &c.ID;
      case 1: return &c.Content;
      case 2: return &c.PosX;
      case 3: return &c.PosY;
      case 4: return &c.Width;
      case 5: return &c.Height;
      case 6: return &c.ColorIdx;
      default: return &c.CreatedAt;
    }
  }
};

struct PictureFields {
  using Record = PictureData;
  static constexpr std::array<std::string_view, 7> kKeys{"id",    "file",   "pos_x",     "pos_y",
                                                         "width", "height", "created_at"};
  static Target target(PictureData& p, size_t i) {
    switch (i) {
      case 0: return &p.ID;
      case 1: return &p.File;
      case 2: return &p.PosX;
      case 3: return &p.PosY;
      case 4: return &p.Width;
      case 5: return &p.Height;
      default: return &p.CreatedAt;
    }
  }
};

struct StrokeFields {
  using Record = StrokeData;
  static constexpr std::array<std::string_view, 7> kKeys = kStrokeKeys;
  static Target target(StrokeData& s, size_t i) {
    switch (i) {
      case 0: return &s.P1X;
      case 1: return &s.P1Y;
      case 2: return &s.P2X;
      case 3: return &s.P2Y;
      case 4: return &s.ColorIdx;
      case 5: return &s.Width;
      default: return &s.StrokeID;
    }
  }
};

// A value from the document as an error message quotes it: at most its first kMaxExcerptChars
// characters, so the message stays readable however long the value is, with control characters
// (a NUL, say) written as escapes so that no terminal or log takes them for its own.
constexpr size_t kMaxExcerptChars = 40;
std::string excerpt(std::string_view value) {
  std::string out;
  size_t characters = 0;
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool startsCharacter = (byte & 0xC0) != 0x80;
    if (startsCharacter && characters++ == kMaxExcerptChars) return out + "...";
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char hex[] = "0123456789ABCDEF";
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string_view trimTrailingSpace(std::string_view s) {
  while (!s.empty() && isJsonSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Where `at` lies in the document, as an editor counts: lines from 1, characters within the line
// from 1 (a byte that is not valid UTF-8 counts as one, as it does before repair).
std::string textPosition(const char* document, const char* at) {
  size_t line = 1, column = 1;
  for (const char* p = document; p < at; ++p) {
    if (*p == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string_view typeName(std::string_view token) {
  switch (token.empty() ? '\0' : token[0]) {
    case '"': return "string";
    case '{': return "object";
    case '[': return "array";
    case 't':
    case 'f': return "boolean";
    case 'n': return "null";
    default: return "number";
  }
}

// Documents up to this size share one parser per thread.
constexpr size_t kSharedParserBytes = 64u << 20;

// Nesting deeper than this in unknown members is refused rather than followed.
constexpr int kMaxDepth = 512;

// The parser a thread's decodes of documents up to kSharedParserBytes share.
thread_local ondemand::parser sharedParser;

class Decoder {
 public:
  // The cause of failure, empty on success.
  std::string cause;
  // Where the stroke list read apart stands, left empty, in the document; and whether the day's
  // strokes are the ones of that list.
  const char* plainListAt = nullptr;
  bool plainListTaken = false;

  bool decode(const char* data, size_t size, WorkspaceState& state) {
    // The parser's index buffers are kept for the next load of a similar size, which then costs no
    // fresh pages; an outsized document gets a parser of its own.
    ondemand::parser oneOff(kMaxDocumentBytes);
    ondemand::parser& parser = size <= kSharedParserBytes ? sharedParser : oneOff;
    ondemand::document doc;
    if (auto e = parser.iterate(data, size, size + simdjson::SIMDJSON_PADDING).get(doc)) {
      return fail(e);
    }
    ondemand::json_type type;
    if (auto e = doc.type().get(type)) return fail(e);
    if (type != ondemand::json_type::object) {
      std::string_view token;
      if (doc.raw_json_token().get(token)) token = {};
      // The parser names a root by its first byte alone, so "not json" would pass for a null.
      if (type != ondemand::json_type::array && !skipScalar(trimTrailingSpace(token))) {
        const std::string_view rest(token.data(), static_cast<size_t>(data + size - token.data()));
        return fail("invalid JSON at " + textPosition(data, token.data()) + ": " +
                    excerpt(trimTrailingSpace(rest.substr(0, rest.find('\n')))));
      }
      return fail("the document is a JSON " + std::string(typeName(token)) + ", not an object");
    }
    ondemand::object root;
    if (auto e = doc.get_object().get(root)) return fail(e);
    if (!readObject<StateFields>(root, state, 1)) return false;
    if (!doc.current_location().error()) return fail("unexpected content after the object");
    return true;
  }

 private:
  std::string scratch_;
  bool pathStarted_ = false;

  bool fail(std::string text) {
    cause = std::move(text);
    return false;
  }
  bool fail(simdjson::error_code e) { return fail(simdjson::error_message(e)); }
  // Puts the member's name or index in front of a cause coming from inside it, building a path
  // such as "cards[3].pos_x: ".
  bool within(std::string_view name) {
    const char* separator = !pathStarted_ ? ": " : cause.starts_with('[') ? "" : ".";
    cause = std::string(name) + separator + cause;
    pathStarted_ = true;
    return false;
  }

  static std::string_view rawToken(ondemand::value& v) { return trimTrailingSpace(v.raw_json_token()); }

  bool readKey(ondemand::field& f, std::string_view& key) {
    const char* start = f.key().raw();
    const char* p = start;
    bool plain = true;
    // The structural pass has already found where every string ends.
    while (*p != '"') {
      if (*p == '\\') {
        plain = false;
        ++p;
      } else if (static_cast<unsigned char>(*p) < 0x20) {
        plain = false;
      }
      ++p;
    }
    key = std::string_view(start, static_cast<size_t>(p - start));
    if (plain) return true;
    if (!UnescapeJsonString(key, scratch_)) return fail("invalid string as object key");
    key = scratch_;
    return true;
  }

  template <typename Fields>
  bool readObject(ondemand::object& object, typename Fields::Record& record, int depth) {
    size_t hint = 0;
    for (auto member : object) {
      ondemand::field f;
      if (auto e = std::move(member).get(f)) return fail(e);
      std::string_view key;
      if (!readKey(f, key)) return false;
      const size_t index = MatchField(Fields::kKeys, key, hint);
      if (index == kNoField) {
        if (!skipValue(f.value(), depth + 1)) return false;
        continue;
      }
      hint = index + 1;
      const Target target = Fields::target(record, index);
      const bool ok = std::visit([&](auto* member) { return read(f.value(), member, depth + 1); },
                                 target);
      if (!ok) return within(Fields::kKeys[index]);
    }
    return true;
  }

  // Scalars: null leaves the member as it is.
  bool read(ondemand::value& v, float* member, int) {
    const std::string_view token = rawToken(v);
    if (token == "null") return true;
    if (ClassifyNumber(token) == NumberKind::Invalid) return wrongOrInvalid(token, "number");
    const auto value = ParseFloat32(token);
    if (!value) return fail("number " + excerpt(token) + " is out of the 32-bit float range");
    *member = *value;
    return true;
  }

  bool read(ondemand::value& v, int64_t* member, int) {
    const std::string_view token = rawToken(v);
    if (token == "null") return true;
    const NumberKind kind = ClassifyNumber(token);
    if (kind == NumberKind::Invalid) return wrongOrInvalid(token, "integer");
    const auto value = kind == NumberKind::Integer ? ParseInt64(token) : std::nullopt;
    if (!value) return fail("number " + excerpt(token) + " is not a signed 64-bit integer");
    *member = *value;
    return true;
  }

  bool read(ondemand::value& v, std::string* member, int) {
    const std::string_view token = rawToken(v);
    if (token == "null") return true;
    if (!token.starts_with('"')) return wrongOrInvalid(token, "string");
    if (!UnescapeJsonString(token.substr(1, token.size() - 2), *member)) {
      return fail("invalid string");
    }
    return true;
  }

  bool read(ondemand::value& v, dates::DateTime* member, int depth) {
    if (rawToken(v) == "null") return true;
    if (!read(v, &scratch_, depth)) return false;
    const auto time = dates::DateTime::ParseRfc3339(scratch_);
    if (!time) return fail("\"" + excerpt(scratch_) + "\" is not an RFC 3339 date-time");
    *member = *time;
    return true;
  }

  // Lists: null empties the list; each null element is a record left at zero.
  template <typename Record>
  bool read(ondemand::value& v, std::vector<Record>* list, int depth) {
    if constexpr (std::is_same_v<Record, StrokeData>) {
      plainListTaken = plainListAt != nullptr && rawToken(v).data() == plainListAt;
    }
    ondemand::json_type type;
    if (auto e = v.type().get(type)) return fail(e);
    if (type == ondemand::json_type::null) {
      if (rawToken(v) != "null") return fail("invalid literal " + excerpt(rawToken(v)));
      list->clear();
      return true;
    }
    if (type != ondemand::json_type::array) return wrongOrInvalid(rawToken(v), "list");
    ondemand::array array;
    if (auto e = v.get_array().get(array)) return fail(e);
    list->clear();
    size_t count = 0;
    if (auto e = array.count_elements().get(count)) return fail(e);
    list->reserve(count);
    size_t index = 0;
    for (auto item : array) {
      ondemand::value element;
      if (auto e = std::move(item).get(element)) return fail(e);
      if (!readRecord(element, list->emplace_back(), depth + 1)) {
        return within("[" + std::to_string(index) + "]");
      }
      ++index;
    }
    return true;
  }

  bool readRecord(ondemand::value& v, SorvData& card, int depth) {
    return readRecordOf<CardFields>(v, card, depth);
  }
  bool readRecord(ondemand::value& v, StrokeData& stroke, int depth) {
    return readRecordOf<StrokeFields>(v, stroke, depth);
  }
  bool readRecord(ondemand::value& v, PictureData& picture, int depth) {
    return readRecordOf<PictureFields>(v, picture, depth);
  }

  template <typename Fields>
  bool readRecordOf(ondemand::value& v, typename Fields::Record& record, int depth) {
    ondemand::json_type type;
    if (auto e = v.type().get(type)) return fail(e);
    if (type == ondemand::json_type::null) {
      return rawToken(v) == "null" ? true : fail("invalid literal " + excerpt(rawToken(v)));
    }
    if (type != ondemand::json_type::object) return wrongOrInvalid(rawToken(v), "record");
    ondemand::object object;
    if (auto e = v.get_object().get(object)) return fail(e);
    return readObject<Fields>(object, record, depth);
  }

  // A type error, unless the token is malformed JSON in the first place.
  bool wrongOrInvalid(std::string_view token, std::string_view wanted) {
    if (!token.starts_with('{') && !token.starts_with('[') && !skipScalar(token)) return false;
    return fail("cannot read a JSON " + std::string(typeName(token)) + " as a " +
                std::string(wanted));
  }

  // Walks a member no field takes, so that malformed JSON anywhere refuses the document.
  bool skipValue(ondemand::value& v, int depth) {
    if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    ondemand::json_type type;
    if (auto e = v.type().get(type)) return fail(e);
    if (type == ondemand::json_type::object) {
      ondemand::object object;
      if (auto e = v.get_object().get(object)) return fail(e);
      for (auto member : object) {
        ondemand::field f;
        if (auto e = std::move(member).get(f)) return fail(e);
        std::string_view key;
        if (!readKey(f, key)) return false;
        if (!skipValue(f.value(), depth + 1)) return false;
      }
      return true;
    }
    if (type == ondemand::json_type::array) {
      ondemand::array array;
      if (auto e = v.get_array().get(array)) return fail(e);
      for (auto item : array) {
        ondemand::value element;
        if (auto e = std::move(item).get(element)) return fail(e);
        if (!skipValue(element, depth + 1)) return false;
      }
      return true;
    }
    return skipScalar(rawToken(v));
  }

  bool skipScalar(std::string_view token) {
    if (token.starts_with('"')) {
      return UnescapeJsonString(token.substr(1, token.size() - 2), scratch_)
                 ? true
                 : fail("invalid string");
    }
    if (token == "true" || token == "false" || token == "null") return true;
    if (ClassifyNumber(token) != NumberKind::Invalid) return true;
    return fail("invalid JSON value " + excerpt(token));
  }
};

// Documents from this size on have their stroke list read apart.
constexpr size_t kPlainListBytes = 64 << 10;
// Each thread reading a stroke list gets at least this much of it.
constexpr size_t kPlainPieceBytes = 1 << 20;
constexpr unsigned kMaxPlainPieces = 4;

// A big day's stroke list is most of its document: read plainly on several threads, and the rest,
// with the list left empty, by the general reader. Any doubt (a list that is not plain, a rest
// that does not read, another list taking its place) leaves the whole document to the general
// reader, which then says what is wrong. False when it did.
bool decodeWithPlainStrokes(const char* data, size_t size, WorkspaceState& out) {
  const std::string_view document(data, size);
  constexpr std::string_view kOpening = "\n  \"strokes\": [";
  const size_t found = document.find(kOpening);
  if (found == std::string_view::npos) return false;
  const size_t open = found + kOpening.size() - 1;
  const unsigned pieces =
      unsigned(std::clamp<size_t>(size / kPlainPieceBytes, 1, std::min(system::UsableProcessors(), kMaxPlainPieces)));
  auto list = ReadPlainStrokeList(document.substr(open + 1), pieces);
  if (!list) return false;
  const std::string_view after = document.substr(open + 1 + list->Close);
  std::string rest;
  rest.reserve(open + 1 + after.size() + kJsonPadding);
  rest.append(document.substr(0, open + 1)).append(after).append(kJsonPadding, '\0');
  WorkspaceState state;
  Decoder decoder;
  decoder.plainListAt = rest.data() + open;
  if (!decoder.decode(rest.data(), rest.size() - kJsonPadding, state) || !decoder.plainListTaken) return false;
  state.Strokes = std::move(list->Strokes);
  out = std::move(state);
  return true;
}

std::optional<Error> decodeValidUtf8(const char* data, size_t size, WorkspaceState& out) {
  if (size >= kPlainListBytes && decodeWithPlainStrokes(data, size, out)) return std::nullopt;
  WorkspaceState state;
  Decoder decoder;
  if (!decoder.decode(data, size, state)) {
    return Error{std::string(kUnmarshalFailed) + decoder.cause};
  }
  out = std::move(state);
  return std::nullopt;
}

// A hostile document can ask for more records than memory holds; that is its failure, not ours.
template <typename Step>
std::optional<Error> guarded(std::string_view failed, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return Error{std::string(failed) + "out of memory"};
  }
}

// Checked before anything else, so an oversized document costs no pass over its bytes.
std::optional<Error> refuseOversized(std::string_view json) {
  if (json.size() <= kMaxDocumentBytes) return std::nullopt;
  return Error{std::string(kUnmarshalFailed) + "the document is larger than a day file can be (" +
               std::to_string(kMaxDocumentBytes >> 20) + " MiB)"};
}

// Invalid UTF-8 reads as U+FFFD; inside strings that is what the text gets, elsewhere it is as
// much a syntax error as the original byte.
std::optional<Error> decodeRepaired(std::string_view json, WorkspaceState& out) {
  std::string repaired = RepairUtf8(json);
  repaired.append(kJsonPadding, '\0');
  return decodeValidUtf8(repaired.data(), repaired.size() - kJsonPadding, out);
}

// Some editors begin a UTF-8 file with a byte-order mark; it is no part of the document.
std::string_view withoutByteOrderMark(std::string_view json) {
  return json.starts_with("\xEF\xBB\xBF") ? json.substr(3) : json;
}

}  // namespace

std::optional<Error> EncodeWorkspace(const WorkspaceState& state, std::string& out) {
  return guarded(kMarshalFailed, [&]() -> std::optional<Error> {
    std::vector<std::string> times;
    if (auto cause = checkWritable(state, times)) {
      return Error{std::string(kMarshalFailed) + *cause};
    }
    size_t bound = kStateBytes + 6 * state.Date.size() + state.Strokes.size() * kStrokeBytes;
    for (size_t i = 0; i < state.Cards.size(); ++i) bound += cardBytes(state.Cards[i], times[i]);
    for (size_t i = 0; i < state.Pictures.size(); ++i) {
      bound += pictureBytes(state.Pictures[i], times[state.Cards.size() + i]);
    }
    // Written in place, so a string reused from an earlier save needs no fresh memory.
    out.resize_and_overwrite(bound, [&](char* p, size_t) {
      Writer w(p);
      writeState(w, state, times);
      return static_cast<size_t>(w.end() - p);
    });
    return std::nullopt;
  });
}

std::optional<Error> EncodeWorkspace(const WorkspaceState& state, DocumentSink& sink) {
  return guarded(kMarshalFailed, [&]() -> std::optional<Error> {
    std::vector<std::string> times;
    if (auto cause = checkWritable(state, times)) {
      return Error{std::string(kMarshalFailed) + *cause};
    }
    auto chunk = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    Writer w(chunk.get(), chunk.get() + kChunkBytes, &sink);
    writeState(w, state, times);
    w.flush();
    return std::nullopt;
  });
}

std::optional<Error> DecodeWorkspace(std::string_view json, WorkspaceState& out) {
  if (auto error = refuseOversized(json)) return error;
  json = withoutByteOrderMark(json);
  return guarded(kUnmarshalFailed, [&] {
    if (!simdjson::validate_utf8(json.data(), json.size())) return decodeRepaired(json, out);
    std::string padded;
    padded.reserve(json.size() + kJsonPadding);
    padded.append(json);
    padded.append(kJsonPadding, '\0');
    return decodeValidUtf8(padded.data(), json.size(), out);
  });
}

std::optional<Error> DecodeWorkspacePadded(std::string_view json, WorkspaceState& out) {
  if (auto error = refuseOversized(json)) return error;
  json = withoutByteOrderMark(json);
  return guarded(kUnmarshalFailed, [&] {
    if (!simdjson::validate_utf8(json.data(), json.size())) return decodeRepaired(json, out);
    return decodeValidUtf8(json.data(), json.size(), out);
  });
}

void ForgetDecodeBuffers() { sharedParser = ondemand::parser(); }

}  // namespace sorvel::storage
