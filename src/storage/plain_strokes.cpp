#include "storage/plain_strokes.h"

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "storage/json_text.h"
#include "storage/record_keys.h"
#include "system/thread.h"

namespace sorvel::storage {
namespace {

// About what one record takes as this program writes it, to size the lists up front.
constexpr size_t kWrittenRecordBytes = 160;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
// Keys that need neither unescaping nor a second look at their bytes.
bool isPlainKeyByte(char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }
bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// One piece of the list: whole elements, each followed by a comma except where the list closes.
class PieceReader {
 public:
  PieceReader(const char* at, std::vector<StrokeData>& out) : p_(at), out_(out) {}

  // Reads elements up to `end`, which must fall just after a comma between two elements; with
  // `last`, up to the closing bracket instead. False when anything is not plain.
  bool Read(const char* end, bool last) {
    while (true) {
      skipSpace();
      if (!element(out_.emplace_back())) return false;
      skipSpace();
      if (*p_ == ',') {
        ++p_;
        if (!last && p_ == end) return true;
        if (!last && p_ > end) return false;
      } else {
        return last && *p_ == ']';
      }
    }
  }
  const char* At() const { return p_; }

 private:
  const char* p_;
  std::vector<StrokeData>& out_;

  void skipSpace() {
    while (isSpace(*p_)) ++p_;
  }

  bool element(StrokeData& record) {
    if (*p_ != '{') return false;
    ++p_;
    size_t hint = 0;
    for (bool first = true;; first = false) {
      std::string_view key;
      if (writtenKey(hint)) {
        key = kStrokeKeys[hint];
      } else {
        skipSpace();
        if (first && *p_ == '}') {
          ++p_;
          return true;
        }
        if (!anyKey(key)) return false;
      }
      const char* tokenStart = p_;
      while (isNumberByte(*p_)) ++p_;
      if (p_ == tokenStart && std::memcmp(p_, "null", 4) == 0) p_ += 4;
      const std::string_view token(tokenStart, size_t(p_ - tokenStart));
      if (!member(record, key, token, hint)) return false;
      skipSpace();
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  // The next member's key and colon exactly as this program writes them, the common case, taken
  // without a look at each byte.
  bool writtenKey(size_t hint) {
    static const auto written = [] {
      std::array<std::string, kStrokeKeys.size()> texts;
      for (size_t i = 0; i < texts.size(); ++i) texts[i] = "\n      \"" + std::string(kStrokeKeys[i]) + "\": ";
      return texts;
    }();
    if (hint >= written.size() || std::memcmp(p_, written[hint].data(), written[hint].size()) != 0) return false;
    p_ += written[hint].size();
    return true;
  }

  bool anyKey(std::string_view& key) {
    skipSpace();
    if (*p_ != '"') return false;
    const char* keyStart = ++p_;
    while (isPlainKeyByte(*p_)) ++p_;
    if (*p_ != '"') return false;
    key = std::string_view(keyStart, size_t(p_ - keyStart));
    ++p_;
    skipSpace();
    if (*p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  // As the general reader takes a member: null leaves it, a later one of the same name wins.
  static bool member(StrokeData& record, std::string_view key, std::string_view token, size_t& hint) {
    const bool isNull = token == "null";
    const size_t index = MatchField(kStrokeKeys, key, hint);
    if (index == kNoField) return isNull || ClassifyNumber(token) != NumberKind::Invalid;
    hint = index + 1;
    if (isNull) return true;
    int64_t* integer = index == 4 ? &record.ColorIdx : index == 6 ? &record.StrokeID : nullptr;
    if (integer != nullptr) {
      const auto value = ClassifyNumber(token) == NumberKind::Integer ? ParseInt64(token) : std::nullopt;
      if (!value) return false;
      *integer = *value;
      return true;
    }
    if (ClassifyNumber(token) == NumberKind::Invalid) return false;
    const auto value = ParseFloat32(token);
    if (!value) return false;
    float* const floats[] = {&record.P1X, &record.P1Y, &record.P2X, &record.P2Y, nullptr, &record.Width};
    *floats[index] = *value;
    return true;
  }
};

// Where the piece after `from` may start: just after the next comma that follows a closing brace.
// Inside a plain list a closing brace only ever ends an element; elsewhere the piece fails to read.
const char* nextBoundary(const char* from, const char* end) {
  const void* brace = std::memchr(from, '}', size_t(end - from));
  if (brace == nullptr) return nullptr;
  const char* p = static_cast<const char*>(brace) + 1;
  while (p < end && isSpace(*p)) ++p;
  return p < end && *p == ',' ? p + 1 : nullptr;
}

}  // namespace

std::optional<PlainStrokeList> ReadPlainStrokeList(std::string_view text, unsigned pieces) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::vector<const char*> starts{begin};
  for (unsigned i = 1; i < pieces; ++i) {
    const char* tentative = begin + text.size() / pieces * i;
    if (tentative <= starts.back()) continue;
    const char* boundary = nextBoundary(tentative, end);
    if (boundary == nullptr) break;
    starts.push_back(boundary);
  }
  std::vector<std::vector<StrokeData>> parts(starts.size());
  std::vector<char> read(starts.size(), false);
  const char* close = nullptr;
  {
    // A list asking for more records than memory holds is the general reader's to refuse.
    const auto readPiece = [&](size_t i) {
      try {
        const bool last = i + 1 == starts.size();
        parts[i].reserve(size_t((last ? end : starts[i + 1]) - starts[i]) / kWrittenRecordBytes);
        PieceReader reader(starts[i], parts[i]);
        read[i] = reader.Read(last ? end : starts[i + 1], last);
        if (last && read[i]) close = reader.At();
      } catch (const std::bad_alloc&) {
        read[i] = false;
      }
    };
    // Declared after what they run, so they are joined before it goes.
    std::vector<system::Thread> helpers;
    for (size_t i = 1; i < starts.size(); ++i) helpers.emplace_back([&readPiece, i] { readPiece(i); });
    readPiece(0);
  }
  for (char ok : read) {
    if (!ok) return std::nullopt;
  }
  if (close >= end) return std::nullopt;
  PlainStrokeList list;
  size_t total = 0;
  for (const auto& part : parts) total += part.size();
  list.Strokes.reserve(total);
  for (auto& part : parts) {
    list.Strokes.insert(list.Strokes.end(), part.begin(), part.end());
    part = {};
  }
  list.Close = size_t(close - begin);
  return list;
}

}  // namespace sorvel::storage
