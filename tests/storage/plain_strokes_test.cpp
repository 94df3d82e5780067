// Protects the quick reading of stroke lists: wherever it reads a list it gives what the general
// reader gives, whatever pieces it is cut into, and it leaves every list that is not plain, and
// every document it cannot be sure of, to the general reader and its messages.
#include "storage/plain_strokes.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/workspace_json.h"

namespace sorvel::storage {
namespace {

// The list as the general reader reads it, inside a document of its own.
std::optional<std::vector<StrokeData>> readGenerally(std::string_view list) {
  WorkspaceState state;
  if (DecodeWorkspace("{\"strokes\": [" + std::string(list) + "}", state)) return std::nullopt;
  return state.Strokes;
}

std::optional<PlainStrokeList> readPlainly(std::string_view list, unsigned pieces) {
  const std::string padded = std::string(list) + std::string(kJsonPadding, '\0');
  return ReadPlainStrokeList(std::string_view(padded).substr(0, list.size()), pieces);
}

std::string writtenList(int strokes) {
  WorkspaceState state;
  for (int i = 0; i < strokes; ++i) state.Strokes.push_back({i * 0.5f, -i * 1.25f, 3e-7f * i, 1e22f, i % 6, 2.5f, 1 + i / 10});
  std::string document;
  EncodeWorkspace(state, document);
  const size_t open = document.find("\"strokes\": [") + 12;
  return document.substr(open, document.find("\n  ]", open) + 4 - open);
}

TEST(PlainStrokes, ReadsWhatTheGeneralReaderReads) {
  const std::string lists[] = {
      writtenList(1),
      writtenList(50),
      R"({"p1_x": 1, "P1_Y": 2.5, "p2_x": -0, "p2_y": 1e3, "color_index": 4, "width": 0.1, "stroke_id": 9}])",
      R"({"stroke_id": 3, "width": 2, "p1_x": 7}, {"p1_x": 1, "p1_x": 2, "extra": 5.5e-3, "": 0}])",
      R"( { } ,{"p1_x":null,"color_index":null} , {"Stroke_ID":-4}
         ])",
  };
  for (const std::string& list : lists) {
    const auto expected = readGenerally(list);
    ASSERT_TRUE(expected) << list;
    for (unsigned pieces : {1u, 3u, 16u}) {
      const auto read = readPlainly(list, pieces);
      ASSERT_TRUE(read) << list << " in " << pieces;
      EXPECT_EQ(read->Strokes, *expected) << list << " in " << pieces;
      EXPECT_EQ(list[read->Close], ']') << list;
    }
  }
}

TEST(PlainStrokes, LeavesListsThatAreNotPlain) {
  const char* lists[] = {
      "]",                                         // empty
      R"({"p1_x": 1})",                            // not closed
      R"(null, {"p1_x": 1}])",                     // a null element
      R"({"p1_x": "1"}])",                         // a string
      R"({"p1_x": 1, "more": {"a": 1}}])",         // nesting
      R"({"p\u0031_x": 1}])",                      // an escaped key
      R"({"p1_x": 1,}])",                          // a trailing comma
      R"({"p1_x": 1 2}])",                         // two values
      R"({"color_index": 2.0}])",                  // not an integer
      R"({"p1_x": 1e39}])",                        // beyond a float
      R"({"p1_x": 01}])",                          // not JSON
      R"({"p1_x": nul}])",
      R"({"p1_x": 1}, {"p1_x": 1, "x": [}, {"p1_x": 2}])",
  };
  for (const char* list : lists) {
    for (unsigned pieces : {1u, 2u}) EXPECT_FALSE(readPlainly(list, pieces)) << list;
  }
}

WorkspaceState bigDay() {
  WorkspaceState state;
  state.Scale = 2;
  state.Date = "2025-03-07";
  state.Cards.push_back({.ID = "card-1", .Content = "\"strokes\": [ {}]", .PosX = 1, .PosY = 2, .Width = 3, .Height = 4, .CreatedAt = {}});
  for (int i = 0; i < 3000; ++i) state.Strokes.push_back({i * 0.25f, 2, 3, float(i), i % 3, 1.5f, 1 + i / 50});
  return state;
}

std::string encoded(const WorkspaceState& state) {
  std::string document;
  EXPECT_FALSE(EncodeWorkspace(state, document));
  return document;
}

// Large documents take the quick way; every outcome must be the general reader's.
TEST(PlainStrokes, LargeDocumentsReadAsTheGeneralReaderReadsThem) {
  const WorkspaceState day = bigDay();
  const std::string document = encoded(day);
  WorkspaceState read;
  ASSERT_FALSE(DecodeWorkspace(document, read));
  EXPECT_EQ(read, day);

  // A later member of the same name wins, and one inside an unknown member is no stroke list.
  const size_t dateAt = document.rfind(",\n  \"date\"");
  const std::string later = document.substr(0, dateAt) + ",\n  \"Strokes\": [{\"p1_x\": 5}]" + document.substr(dateAt);
  ASSERT_FALSE(DecodeWorkspace(later, read));
  EXPECT_EQ(read.Strokes, (std::vector<StrokeData>{{.P1X = 5}}));
  const std::string nested = "{\"x\": {\"a\": 1,\n  \"strokes\": [{\"p1_x\": 5}]}," + document.substr(1);
  ASSERT_FALSE(DecodeWorkspace(nested, read));
  EXPECT_EQ(read, day);

  std::string wrongInteger = document;
  const size_t at = wrongInteger.find("\"color_index\": 2", wrongInteger.find("\"strokes\""));
  wrongInteger.replace(at, 16, "\"color_index\": 2.5");
  const auto error = DecodeWorkspace(wrongInteger, read);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message,
            "failed to unmarshal workspace state: strokes[2].color_index: number 2.5 is not a signed 64-bit integer");
  std::string broken = document;
  broken.replace(broken.rfind("\"date\""), 6, "\"date\" 1");
  EXPECT_TRUE(DecodeWorkspace(broken, read));
  EXPECT_EQ(read, day);
}

}  // namespace
}  // namespace sorvel::storage
