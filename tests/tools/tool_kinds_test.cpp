// Tool kinds: their text forms, and the name and cursor each tool object answers.
#include <gtest/gtest.h>

#include "tools/tool.h"

namespace sorvel::tools {
namespace {

// ToolType takes plain integers, so values that belong to no tool, 4 and -1, must have a text too.
TEST(ToolKindsTest, TextForms) {
  const std::pair<ToolType, const char*> cases[] = {
      {ToolSelect, "Select Mode"}, {ToolCard, "Card Mode"}, {ToolDraw, "Draw Mode"},
      {ToolErase, "Erase Mode"},   {4, "Unknown"},          {-1, "Unknown"},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ(String(kind), text) << kind;
}

TEST(ToolKindsTest, EveryToolAnswersItsNameAndCursor) {
  struct Case {
    ToolType kind;
    const char* name;
    toolkit::Cursor cursor;
  };
  // Kind 9 belongs to no tool and gets the select tool, so NewTool gives a usable object for it as
  // well.
  const Case cases[] = {
      {ToolSelect, "Select Tool", toolkit::Cursor::Arrow}, {ToolCard, "Card Tool", toolkit::Cursor::Crosshair},
      {ToolDraw, "Draw Tool", toolkit::Cursor::IBeam},     {ToolErase, "Erase Tool", toolkit::Cursor::HResize},
      {9, "Select Tool", toolkit::Cursor::Arrow},
  };
  for (const auto& k : cases) {
    auto tool = NewTool(k.kind);
    EXPECT_EQ(tool->Name(), k.name) << k.kind;
    EXPECT_EQ(tool->Cursor(), k.cursor) << k.kind;
    // Asked after the cursor, so a name that changed between calls would fail here.
    EXPECT_EQ(tool->Name(), k.name) << "asked again";
  }
}

}  // namespace
}  // namespace sorvel::tools
