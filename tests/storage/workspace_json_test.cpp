// Protects the day file's document: the written layout byte for byte, exact round trips of every
// field, and the reading rules (what is accepted, what is refused, and that a refused document
// leaves no partial state).
#include "storage/workspace_json.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace sorvel::storage {
namespace {

using dates::DateTime;

// Reads in binary mode so that no newline is translated before a byte comparison. A file that
// cannot be opened yields an empty string, which shows up as a mismatch or a refused document in
// the caller.
std::string readData(const std::string& name) {
  std::ifstream in(std::string(STORAGE_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Uses EXPECT because the ASSERT macros need a function returning void. The message is streamed
// only when the expectation fails, so error is dereferenced only when it holds a value.
std::string encode(const WorkspaceState& state) {
  std::string out;
  const auto error = EncodeWorkspace(state, out);
  EXPECT_FALSE(error) << error->Message;
  return out;
}

// Decodes into a default state, so whatever the document does not set keeps its default. A failure
// prints the document along with the cause.
WorkspaceState decode(std::string_view json) {
  WorkspaceState state;
  const auto error = DecodeWorkspace(json, state);
  EXPECT_FALSE(error) << json << "\n" << error->Message;
  return state;
}

// Compares representations rather than values: 0.0f and -0.0f are equal under ==, yet their
// patterns are 0 and 0x80000000, so a lost sign is caught.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The state of tests/storage/data/layout.sorvel.
WorkspaceState layoutState() {
  WorkspaceState state;
  state.Scale = 1;
  state.OffsetX = 0;
  state.OffsetY = -12.5f;
  state.Date = "2025-03-07";
  SorvData card;
  card.ID = "card-1";
  // A line break, quotes and the HTML characters are here to pin how each is written inside a JSON
  // string.
  card.Content = "[] milk\n- \"eggs\" <b> & more";
  card.PosX = 30;
  card.PosY = 60;
  card.Width = 150;
  card.Height = 90;
  card.ColorIdx = 2;
  // Half a second and an offset of 3600 seconds, or +01:00, pin both the fraction and a zone other
  // than UTC.
  card.CreatedAt = DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 500'000'000, 3600);
  state.Cards.push_back(card);
  // ID, Content and CreatedAt stay at their defaults, so the layout also fixes how empty strings
  // and a zero time are written.
  SorvData odd;
  odd.PosX = -0.0f;
  odd.PosY = 0.1f;
  odd.Width = 1e-7f;
  odd.Height = 1.5e21f;
  // The most negative int64 has no positive counterpart, so a writer that negates before printing
  // digits would overflow here.
  odd.ColorIdx = std::numeric_limits<int64_t>::min();
  state.Cards.push_back(odd);
  // Filled by position: the two points, then ColorIdx 0, Width 2 and the largest StrokeID.
  // 16777216 is 2^24, beyond which a float no longer holds every integer, and the next two values
  // are the smallest and largest positive floats.
  state.Strokes.push_back({16777216.0f, std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(), -1e-6f, 0, 2,
                           std::numeric_limits<int64_t>::max()});
  return state;
}

// Floats are compared by pattern and the other fields by value. Pictures are not compared here, so
// a test that has them checks them itself.
void expectSameBits(const WorkspaceState& a, const WorkspaceState& b) {
  EXPECT_EQ(bits(a.Scale), bits(b.Scale));
  EXPECT_EQ(bits(a.OffsetX), bits(b.OffsetX));
  EXPECT_EQ(bits(a.OffsetY), bits(b.OffsetY));
  EXPECT_EQ(a.Date, b.Date);
  // Stops before the loop could index past the end of the shorter list. ASSERT returns from this
  // helper only; the calling test goes on.
  ASSERT_EQ(a.Cards.size(), b.Cards.size());
  for (size_t i = 0; i < a.Cards.size(); ++i) {
    const SorvData& x = a.Cards[i];
    const SorvData& y = b.Cards[i];
    EXPECT_EQ(x.ID, y.ID);
    EXPECT_EQ(x.Content, y.Content);
    EXPECT_EQ(bits(x.PosX), bits(y.PosX));
    EXPECT_EQ(bits(x.PosY), bits(y.PosY));
    EXPECT_EQ(bits(x.Width), bits(y.Width));
    EXPECT_EQ(bits(x.Height), bits(y.Height));
    EXPECT_EQ(x.ColorIdx, y.ColorIdx);
    EXPECT_EQ(x.CreatedAt, y.CreatedAt);
  }
  ASSERT_EQ(a.Strokes.size(), b.Strokes.size());
  for (size_t i = 0; i < a.Strokes.size(); ++i) {
    const StrokeData& x = a.Strokes[i];
    const StrokeData& y = b.Strokes[i];
    EXPECT_EQ(bits(x.P1X), bits(y.P1X));
    EXPECT_EQ(bits(x.P1Y), bits(y.P1Y));
    EXPECT_EQ(bits(x.P2X), bits(y.P2X));
    EXPECT_EQ(bits(x.P2Y), bits(y.P2Y));
    EXPECT_EQ(x.ColorIdx, y.ColorIdx);
    EXPECT_EQ(bits(x.Width), bits(y.Width));
    EXPECT_EQ(x.StrokeID, y.StrokeID);
  }
}

TEST(WorkspaceJson, WritesTheLayoutByteForByte) {
  EXPECT_EQ(encode(layoutState()), readData("layout.sorvel"));

  // Having no cards and no strokes pins how empty lists are written.
  WorkspaceState empty;
  empty.Scale = 1;
  empty.Date = "2025-03-07";
  EXPECT_EQ(encode(empty), readData("empty.sorvel"));
}

// A day with pictures writes them as one more list before the date; days without keep the layout
// above, which the test before holds to the byte.
TEST(WorkspaceJson, WritesPicturesOnlyForADayThatHasThem) {
  WorkspaceState state = layoutState();
  // The offset of -18000 seconds is -05:00, the negative counterpart of the card's +01:00.
  state.Pictures.push_back({"picture_1", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08.png",
                            -40.5f, 12, 480, 270.25f, DateTime::WithOffset(2025, 3, 7, 9, 0, 1, 0, -18000)});
  state.Pictures.push_back({"picture_2", "b.jpg", 0, 0, 1e-7f, 1.5e21f, {}});
  EXPECT_EQ(encode(state), readData("pictures.sorvel"));

  // Decodes the stored file rather than fresh output, so a mistake shared by writer and reader
  // cannot cancel itself out.
  const WorkspaceState back = decode(readData("pictures.sorvel"));
  expectSameBits(state, back);
  EXPECT_EQ(back.Pictures, state.Pictures);

  // The refusal must name the value by its JSON path, with a zero-based index and the key as
  // written in the document.
  state.Pictures[1].Height = std::numeric_limits<float>::infinity();
  std::string out;
  const auto refused = EncodeWorkspace(state, out);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Message, "failed to marshal workspace state: unsupported value +Inf in pictures[1].height");
}

// Gathers a streamed document, refusing pieces once it holds `limit` bytes.
class Gathering final : public DocumentSink {
 public:
  explicit Gathering(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool Write(std::string_view piece) override {
    // The limit is checked before appending, so the piece that crosses it is still kept whole.
    // With a limit of 10 and 9 bytes held, a piece of 5 is taken and the next one is refused.
    if (text.size() >= limit_) return false;
    text.append(piece);
    return true;
  }
  std::string text;

 private:
  size_t limit_;
};

// A long stroke list is streamed in pieces written on several threads; the bytes must be those of
// the document written whole, and a sink that refuses stops the stream.
TEST(WorkspaceJson, StreamsTheBytesOfTheWholeDocument) {
  WorkspaceState state = layoutState();
  // With the stroke from layoutState this makes 70,001 strokes. StrokeID grows by one every 40
  // strokes, so 0 to 39 get 1 and 40 gets 2, while the coordinates differ from stroke to stroke
  // and expose a swapped or repeated run.
  for (int i = 0; i < 70'000; ++i) state.Strokes.push_back({i * 0.5f, -i * 0.25f, 1e-3f * i, 7, i % 5, 2.5f, 1 + i / 40});
  // Covers a short list, 2^15 strokes, one more than that, and the full list, so that both an even
  // split and a single leftover stroke are tried.
  for (const size_t strokes : {size_t{3}, size_t{32'768}, size_t{32'769}, state.Strokes.size()}) {
    WorkspaceState day = state;
    day.Strokes.resize(strokes);
    Gathering streamed;
    ASSERT_FALSE(EncodeWorkspace(day, streamed));
    EXPECT_EQ(streamed.text, encode(day)) << strokes;
  }
  Gathering refusing(1 << 20);
  // A sink that refuses is not an encoding error: the call still returns none, and the caller has
  // to learn of the refusal from its sink.
  ASSERT_FALSE(EncodeWorkspace(state, refusing));
  EXPECT_LT(refusing.text.size(), size_t{8} << 20) << "nothing was written after the refusal";
  // What was taken must be an unbroken start of the document, which rules out pieces skipped or
  // delivered out of order.
  EXPECT_TRUE(encode(state).starts_with(refusing.text));
}

TEST(WorkspaceJson, RoundTripsEveryField) {
  const WorkspaceState state = layoutState();
  const WorkspaceState back = decode(encode(state));
  expectSameBits(state, back);
  // Writing the decoded state again must give the same text, so loading and saving a day does not
  // alter its file.
  EXPECT_EQ(encode(back), encode(state));
}

// A thread that let its decode buffers go decodes as before.
TEST(WorkspaceJson, DecodesAsBeforeOnceTheBuffersAreForgotten) {
  const std::string document = encode(layoutState());
  const WorkspaceState before = decode(document);
  // Called after a first decode, so that this thread has already used its buffers when they are
  // dropped.
  ForgetDecodeBuffers();
  expectSameBits(decode(document), before);
}

TEST(WorkspaceJson, EveryFloatComesBackBitForBit) {
  // A spread over the whole 32-bit space: every exponent, many mantissas, subnormals and both
  // signs. NaN and infinity patterns are skipped; they cannot be written.
  WorkspaceState state;
  StrokeData stroke;
  // The slots point into one stroke that is filled again and again. push_back copies it, so the
  // pointers stay valid as the list grows.
  float* slots[] = {&stroke.P1X, &stroke.P1Y, &stroke.P2X, &stroke.P2Y, &stroke.Width};
  size_t slot = 0;
  // The counter is 64 bits wide because a 32-bit one would wrap and never pass the end. The odd
  // step varies the low mantissa bits too, and gives 107,351 patterns.
  for (uint64_t pattern = 0; pattern <= 0xFFFFFFFFu; pattern += 40'009) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(pattern));
    if (!std::isfinite(f)) continue;
    *slots[slot] = f;
    // A stroke is stored once its five floats are set; up to four values left at the end are
    // dropped.
    if (++slot == std::size(slots)) {
      state.Strokes.push_back(stroke);
      slot = 0;
    }
  }
  // Guards against a loop that tests next to nothing. About 1 pattern in 128 is not finite, which
  // leaves roughly 106,500 floats, or some 21,300 strokes.
  ASSERT_GT(state.Strokes.size(), 20'000u);
  expectSameBits(state, decode(encode(state)));
}

TEST(WorkspaceJson, RefusesWhatCannotBeWritten) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each entry spoils one value of an otherwise writable state, at the top level, in a card or in
  // a stroke, so the refusal can only come from that value.
  const std::function<void(WorkspaceState&)> breakers[] = {
      [&](WorkspaceState& s) { s.Scale = nan; },
      [&](WorkspaceState& s) { s.OffsetY = -inf; },
      [&](WorkspaceState& s) { s.Cards[0].Height = inf; },
      [&](WorkspaceState& s) { s.Strokes[0].Width = nan; },
      [&](WorkspaceState& s) {
        // RFC 3339 has four digits for the year, so 10000 cannot be written.
        s.Cards[1].CreatedAt = DateTime::WithOffset(10000, 1, 1, 0, 0, 0, 0, 0);
      },
  };
  for (const auto& breakState : breakers) {
    WorkspaceState state = layoutState();
    breakState(state);
    // The marker shows that a failed encode leaves the caller's string alone instead of clearing
    // it or leaving half a document.
    std::string out = "untouched";
    const auto error = EncodeWorkspace(state, out);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message.starts_with("failed to marshal workspace state: ")) << error->Message;
    EXPECT_EQ(out, "untouched");
  }
}

// What a document reads as: a check of the state, or the start of the cause after the fixed text.
struct ReadCase {
  std::string json;
  std::function<void(const WorkspaceState&)> check;  // empty when the document is refused
};

TEST(WorkspaceJson, ReadsLeniently) {
  // The next float above 1, which is 1 + 2^-23.
  const float onePlusUlp = std::nextafter(1.0f, 2.0f);
  const ReadCase cases[] = {
      {R"({})",
       [](const WorkspaceState& s) {
         EXPECT_EQ(bits(s.Scale), bits(0.0f));
         EXPECT_TRUE(s.Cards.empty() && s.Strokes.empty() && s.Date.empty());
       }},
      {" \n\t{ \"date\" : \"2025-01-02\" ,\"extra\":{\"a\":[1,{\"b\":null},true,false,\"s\",-2.5e3]},"
       "\r\n\"scale\":2 } \n",
       [](const WorkspaceState& s) {
         // The unknown key "extra" is skipped along with everything nested in it, and the keys
         // after it are still read.
         EXPECT_EQ(s.Scale, 2);
         EXPECT_EQ(s.Date, "2025-01-02");
       }},
      {R"({"SCALE": 3, "Offset_X": 4, "cards": [{"Content": "c", "POS_Y": 5, "ID": "i"}]})",
       [](const WorkspaceState& s) {
         // Keys match whatever their letter case, inside records as well as at the top.
         EXPECT_EQ(s.Scale, 3);
         EXPECT_EQ(s.OffsetX, 4);
         ASSERT_EQ(s.Cards.size(), 1u);
         EXPECT_EQ(s.Cards[0].Content, "c");
         EXPECT_EQ(s.Cards[0].ID, "i");
         EXPECT_EQ(s.Cards[0].PosY, 5);
       }},
      // A byte-order mark some editors write first is no part of the document.
      {"\xEF\xBB\xBF{\"scale\": 2}", [](const WorkspaceState& s) { EXPECT_EQ(s.Scale, 2); }},
      {R"({"scale": 1, "SCALE": 2, "sc\u0061le_x": 9, "offset_\u0078": 6})",
       [](const WorkspaceState& s) {
         EXPECT_EQ(s.Scale, 2);  // the last of repeated keys wins
         EXPECT_EQ(s.OffsetX, 6);
       }},
      {R"({"scale": null, "offset_x": 7, "offset_x": null, "cards": null, "strokes": [],
           "date": null})",
       [](const WorkspaceState& s) {
         EXPECT_EQ(s.Scale, 0);
         EXPECT_EQ(s.OffsetX, 7);  // null leaves a value as it is
         EXPECT_TRUE(s.Cards.empty());
         EXPECT_TRUE(s.Date.empty());
       }},
      {R"({"cards": [null, {"created_at": null, "color_index": null}], "strokes": [{}]})",
       [](const WorkspaceState& s) {
         // A null in a list still counts as an entry and becomes a default record, so later cards
         // keep their positions.
         ASSERT_EQ(s.Cards.size(), 2u);
         EXPECT_EQ(s.Cards[0], SorvData{});
         EXPECT_EQ(s.Cards[1], SorvData{});
         EXPECT_TRUE(s.Cards[1].CreatedAt.IsZero());
         ASSERT_EQ(s.Strokes.size(), 1u);
         EXPECT_EQ(s.Strokes[0], StrokeData{});
       }},
      {R"({"scale": 0.1, "offset_x": -1e-50, "offset_y": 1.00000005960464477539062500001,
           "strokes": [{"p1_x": 16777217, "p1_y": 1E2, "color_index": -0,
                        "stroke_id": -9223372036854775808}]})",
       [&](const WorkspaceState& s) {
         EXPECT_EQ(bits(s.Scale), bits(0.1f));
         // Too small for a float, the number becomes zero and keeps its sign; only numbers too
         // large are refused.
         EXPECT_EQ(bits(s.OffsetX), bits(-0.0f));
         // The text lies just above the midpoint between 1 and the next float. Reading it as a
         // double first would lose the final digits and land on the midpoint, which then rounds to
         // 1.
         EXPECT_EQ(bits(s.OffsetY), bits(onePlusUlp));
         ASSERT_EQ(s.Strokes.size(), 1u);
         // 16777217 lies halfway between two floats and goes to the one with the even mantissa.
         EXPECT_EQ(s.Strokes[0].P1X, 16777216.0f);
         EXPECT_EQ(s.Strokes[0].P1Y, 100.0f);
         EXPECT_EQ(s.Strokes[0].ColorIdx, 0);
         EXPECT_EQ(s.Strokes[0].StrokeID, std::numeric_limits<int64_t>::min());
       }},
      {"{\"date\": \"\\u00e9\\ud83d\\ude00\\ud800x\\/\", \"cards\": [{\"id\": \"a\xff" "b\"}]}",
       [](const WorkspaceState& s) {
         EXPECT_EQ(s.Date, "é😀\uFFFDx/");
         ASSERT_EQ(s.Cards.size(), 1u);
         // A raw byte that is not UTF-8 is replaced, not refused. The input literal is split after
         // \xff because b is a hex digit and would be taken into the escape.
         EXPECT_EQ(s.Cards[0].ID, "a\uFFFD" "b");
       }},
      {R"({"cards": [{"created_at": "2025-03-07T14:03:22.5+05:45"}], "date": "1999-12-31"})",
       [](const WorkspaceState& s) {
         ASSERT_EQ(s.Cards.size(), 1u);
         // 5 hours 45 minutes is 20700 seconds; the offset is kept rather than converted to UTC.
         EXPECT_EQ(s.Cards[0].CreatedAt.OffsetSeconds(), 5 * 3600 + 45 * 60);
         EXPECT_EQ(s.Cards[0].CreatedAt.FormatRfc3339(), "2025-03-07T14:03:22.5+05:45");
         EXPECT_EQ(s.Date, "1999-12-31");  // kept as read, whatever day the file is
       }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.json);
    c.check(decode(c.json));
  }
}

TEST(WorkspaceJson, RefusesBadDocumentsWhole) {
  struct Case {
    std::string json;
    // Left empty where the wording is not pinned; such a case still has to give some cause.
    std::string cause;  // how the cause begins, after the fixed text
  };
  // The brackets balance, so depth alone makes this document bad. It sits under an unknown key,
  // which shows that skipped values are held to the depth limit as well.
  const std::string deep = "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"{", ""},
      {R"({"scale": 1,})", ""},
      {R"({"scale": 1 "date": "x"})", ""},
      {R"({"scale": })", ""},
      {"[]", "the document is a JSON array"},
      {R"("x")", "the document is a JSON string"},
      {"42", "the document is a JSON number"},
      {"null", "the document is a JSON null"},
      {"not json", "invalid JSON at line 1, column 1: not json"},
      {"\n  nullx\n", "invalid JSON at line 2, column 3: nullx"},
      {"{} {}", ""},
      {R"({"scale": 1} x)", ""},
      {R"({"cards": [{"color_index": 1.5}]})", "cards[0].color_index: number 1.5 is not"},
      {R"({"strokes": [{}, {"stroke_id": 1e3}]})", "strokes[1].stroke_id: number 1e3 is not"},
      {R"({"strokes": [{"stroke_id": 9223372036854775808}]})", "strokes[0].stroke_id: number"},
      {R"({"scale": 3.5e38})", "scale: number 3.5e38 is out of the 32-bit float range"},
      {R"({"scale": "1"})", "scale: cannot read a JSON string as a number"},
      {R"({"scale": true})", "scale: cannot read a JSON boolean as a number"},
      {R"({"date": 5})", "date: cannot read a JSON number as a string"},
      {R"({"cards": {}})", "cards: cannot read a JSON object as a list"},
      {R"({"cards": [1]})", "cards[0]: cannot read a JSON number as a record"},
      {R"({"strokes": [[]]})", "strokes[0]: cannot read a JSON array as a record"},
      {R"({"cards": [{"created_at": "2025-03-07"}]})", "cards[0].created_at: \"2025-03-07\" is"},
      {R"({"cards": [{"created_at": 5}]})", "cards[0].created_at: cannot read"},
      {R"({"scale": 01})", ""},
      {R"({"scale": NaN})", ""},
      {R"({"scale": .5})", ""},
      {R"({"scale": -})", ""},
      {R"({"x": [1,,2]})", ""},
      {R"({"x": tru})", ""},
      {R"({"x": nul, "scale": 1})", ""},
      {R"({"x": "\q"})", ""},
      {"{\"x\": \"a\tb\"}", ""},
      {"{\"scale\": 1\xff}", ""},
      {deep, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 80));
    // Starts from a filled state so that a partial write shows. In the case with stroke_id 1e3,
    // the first stroke is good and must still not reach the state.
    WorkspaceState state = layoutState();
    const auto error = DecodeWorkspace(c.json, state);
    ASSERT_TRUE(error);
    const std::string prefix = "failed to unmarshal workspace state: ";
    ASSERT_TRUE(error->Message.starts_with(prefix)) << error->Message;
    // An empty expected cause matches any text, so this check is what demands one.
    EXPECT_GT(error->Message.size(), prefix.size()) << "no cause";
    EXPECT_TRUE(error->Message.substr(prefix.size()).starts_with(c.cause)) << error->Message;
    EXPECT_EQ(state, layoutState()) << "a refused document changed the state";
  }
}

// Takes a string, not a char, because é is two bytes in UTF-8.
std::string repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(WorkspaceJson, ErrorsQuoteAtMostTheStartOfABadValue) {
  struct Case {
    std::string json;
    std::string cause;  // the whole cause after the fixed text
  };
  const std::string digits(1'000'000, '9');
  const std::string letters(1'000'000, 'q');
  // The quote is cut at 40 characters, counted with the value's own start: "2025-" leaves room for
  // 35 letters and "nul" for 37.
  const std::string start40 = std::string(40, '9') + "...";
  // A bad value under a known key is reported with its path; under the unknown key "x" the cause
  // has none.
  const Case cases[] = {
      {R"({"scale": )" + digits + "}",
       "scale: number " + start40 + " is out of the 32-bit float range"},
      {R"({"strokes": [{"stroke_id": )" + digits + "}]}",
       "strokes[0].stroke_id: number " + start40 + " is not a signed 64-bit integer"},
      {R"({"cards": [{"created_at": "2025-)" + letters + R"("}]})",
       "cards[0].created_at: \"2025-" + std::string(35, 'q') +
           "...\" is not an RFC 3339 date-time"},
      // Cut between whole characters, not bytes.
      {R"({"cards": [{"created_at": ")" + repeat("é", 1'000'000) + R"("}]})",
       "cards[0].created_at: \"" + repeat("é", 40) + "...\" is not an RFC 3339 date-time"},
      {R"({"cards": nul)" + letters + "}",
       "cards: invalid literal nul" + std::string(37, 'q') + "..."},
      {R"({"strokes": [nul)" + letters + "]}",
       "strokes[0]: invalid literal nul" + std::string(37, 'q') + "..."},
      {R"({"x": tru)" + letters + "}", "invalid JSON value tru" + std::string(37, 'q') + "..."},
      // Control characters are quoted as escapes, never as raw bytes.
      {std::string("not\0json\x1b", 9), "invalid JSON at line 1, column 1: not\\u0000json\\u001B"},
      // Values that fit are quoted whole.
      {R"({"scale": 3.5e38})", "scale: number 3.5e38 is out of the 32-bit float range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 60));
    WorkspaceState state;
    const auto error = DecodeWorkspace(c.json, state);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message, "failed to unmarshal workspace state: " + c.cause);
  }
}

TEST(WorkspaceJson, RefusesADocumentBeyondTheDayFileLimitUnread) {
  // Zero pages mapped on demand: the refusal must come before the bytes are looked at.
  const size_t size = kMaxDocumentBytes + 1;
  // The mapping runs kJsonPadding bytes past the view, so the padded decoder has its padding
  // behind the document.
  void* pages = ::mmap(nullptr, size + kJsonPadding, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // mmap reports failure as MAP_FAILED, not as a null pointer.
  ASSERT_NE(pages, MAP_FAILED);
  const std::string_view json(static_cast<const char*>(pages), size);
  WorkspaceState state = layoutState();
  // Both entry points must refuse alike. Zero bytes are no valid JSON either, so the exact message
  // is what shows that the size was the reason.
  for (const auto& decodeWith : {DecodeWorkspace, DecodeWorkspacePadded}) {
    const auto error = decodeWith(json, state);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message,
              "failed to unmarshal workspace state: the document is larger than a day file can be "
              "(1024 MiB)");
    EXPECT_EQ(state, layoutState());
  }
  ::munmap(pages, size + kJsonPadding);
}

}  // namespace
}  // namespace sorvel::storage
