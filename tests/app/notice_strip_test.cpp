// The notice strip in the real main window (600 × 500, at device scales 1 and 2): a failed save
// shows its notice in the frame's colour over the sheet, a drag on it leaves the sheet alone, a
// tap on its "×" takes it away, the notice of a save that succeeded at last fades out, and a
// notice's choices are buttons that act.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/startup.h"
#include "temp_config.h"
#include "toolkit/headless_driver.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"
#include "tools/strokes.h"
#include "tools/tool_type.h"
#include "ui/frame_tapper.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::Point;

// The shown text shapes under `object` whose text starts with `start`.
void findTexts(const toolkit::SceneObject& object, std::string_view start, std::vector<const toolkit::TextShape*>& out) {
  // A hidden object ends the search for its whole subtree, so a text below a hidden parent is not
  // found even if it is itself marked visible.
  if (!object.Visible()) return;
  if (auto* text = dynamic_cast<const toolkit::TextShape*>(&object); text && text->Text().starts_with(start)) {
    out.push_back(text);
  }
  for (const auto& child : object.Children()) findTexts(*child, start, out);
}

class NoticeStripTest : public ::testing::TestWithParam<float> {
 protected:
  NoticeStripTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>(GetParam());
    // Taken before the move: the app owns the driver from then on, and the fixture keeps a plain
    // pointer to advance the clock.
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
    content = buildMainContent(kDay);
    window = setupMainWindow(*app);
    window->SetContent(content.Layers);
    setupKeyboardShortcuts(*window, content.Days);
    window->Show();
    window->Render();
  }
  const toolkit::TextShape* text(std::string_view start) {
    std::vector<const toolkit::TextShape*> found;
    findTexts(*content.Layers, start, found);
    // None and several both give null, so a found text is also proved to be shown just once.
    return found.size() == 1 ? found[0] : nullptr;
  }
  // Positions are in scene units but the capture is in device pixels: at scale 2 the point x = 300
  // is read at pixel 600.
  Color at(Point p) {
    return window->Capture().At(static_cast<int>(p.X * GetParam()), static_cast<int>(p.Y * GetParam()));
  }
  // Counts the pure white pixels in the shape's box. Blended pixels at the edges of letters do not
  // count, so callers ask for a low minimum only. At scale 2 the same box covers four times as
  // many pixels.
  int whitePixelsIn(const toolkit::SceneObject& shape) {
    const toolkit::Image& picture = window->Capture();
    const float s = GetParam();
    const Point p = shape.AbsolutePosition();
    int white = 0;
    for (int y = static_cast<int>(p.Y * s); y < static_cast<int>((p.Y + shape.Size().Height) * s); ++y) {
      for (int x = static_cast<int>(p.X * s); x < static_cast<int>((p.X + shape.Size().Width) * s); ++x) {
        white += picture.At(x, y) == Color{255, 255, 255, 255};
      }
    }
    return white;
  }

  // Makes the day's saves fail, changes the day and lets the auto-save fail.
  void failSaves() {
    // The day must differ from what is stored, or the auto-save would have nothing to write.
    tools::AddStroke(content.Days->Canvas().Day(), {100, 300}, {200, 300}, 0);
    // A folder with the name of the day's file stands in the way, so each save fails until the
    // folder is removed.
    std::filesystem::create_directories(config.Days() / "2025-03-07.sorvel");
    ::testing::internal::CaptureStderr();
    // The auto-save runs within this call, on the driver's clock and without real waiting. What it
    // reports on stderr is captured and dropped.
    driver->Advance(2s);
    ::testing::internal::GetCapturedStderr();
    window->Render();
  }

  // Half way across the window and two units inside the strip's top edge: the box's colour shows
  // here while a notice is up, the sheet's when there is none.
  const Point boxTop{300, ui::NoticeStrip::Top + 2};
  const dates::DateTime kDay = dates::DateTime::Local(2025, 3, 7, 14, 3, 22);
  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  MainContent content;
  std::shared_ptr<toolkit::Window> window;
};

TEST_P(NoticeStripTest, AFailedSaveShowsOverTheSheetUntilItsCrossIsTapped) {
  // The bare sheet's colour is kept for the comparison at the end. It must differ from the box's
  // colour, or the checks at this point would prove nothing.
  const Color sheet = at(boxTop);
  ASSERT_NE(sheet, BorderColor);
  failSaves();

  const toolkit::TextShape* first = text("Could not save 2025-03-07: failed to write workspace file");
  ASSERT_TRUE(first);
  EXPECT_GT(whitePixelsIn(*first), 20) << "the text is drawn in white";
  EXPECT_EQ(at(boxTop), BorderColor);
  const Point firstAt = first->AbsolutePosition();
  EXPECT_GT(firstAt.X, 60) << "clear of the toolbar";
  EXPECT_EQ(at({firstAt.X - 4, firstAt.Y + 4}), BorderColor) << "the box reaches past the text";
  // The message is broken into rows, and the break may fall before or after "open", so a row may
  // start with either. A full path in front of the name would match neither.
  EXPECT_TRUE(text("2025-03-07.sorvel") || text("open 2025-03-07.sorvel")) << "the file by its name, not its path";

  window->InjectKey("1");  // the card tool: a drag on the sheet would make a card
  toolkit::Drag(*window, {firstAt.X + 10, firstAt.Y + 4}, {firstAt.X + 120, firstAt.Y + 10});
  EXPECT_EQ(content.Days->Canvas().Day().CardCount(), 0u) << "a drag on the notice reached the sheet";

  std::vector<const ui::invisibleTappable*> closers;
  // The strip is the last of the layers. This notice offers no choices, so the one visible
  // tappable in it has to be the cross.
  for (const auto& object : content.Layers->Children().back()->Children()) {
    if (auto* closer = dynamic_cast<const ui::invisibleTappable*>(object.get()); closer && closer->Visible()) {
      closers.push_back(closer);
    }
  }
  ASSERT_EQ(closers.size(), 1u);
  const Point c = closers[0]->AbsolutePosition();
  EXPECT_GT(c.X, firstAt.X) << "the × is at the right";
  toolkit::Tap(*window, {c.X + closers[0]->Size().Width / 2, c.Y + closers[0]->Size().Height / 2});
  EXPECT_TRUE(content.Days->GetNotices().Showing().empty());
  window->Render();
  EXPECT_EQ(at(boxTop), sheet);
  EXPECT_EQ(content.Days->Canvas().Day().CardCount(), 0u) << "the tap on the cross reached the sheet";
}

TEST_P(NoticeStripTest, ASaveThatSucceedsAtLastIsShownAndFadesOut) {
  const Color sheet = at(boxTop);
  failSaves();
  // The folder is empty, so a plain remove is enough. The next try, within the two seconds below,
  // can then write the file.
  std::filesystem::remove(config.Days() / "2025-03-07.sorvel");
  ::testing::internal::CaptureStdout();
  driver->Advance(2s);
  ::testing::internal::GetCapturedStdout();
  window->Render();
  EXPECT_TRUE(text("Saved 2025-03-07 at last."));
  EXPECT_EQ(at(boxTop), BorderColor);

  // The fade takes up the end of the time shown, so stopping half a fade before that end lands in
  // the middle of it.
  driver->Advance(Days::SavedAtLastShownFor - ui::NoticeStrip::FadeDuration / 2);
  window->Render();
  const Color fading = at(boxTop);
  // Red has to be more than 40 away from both ends, which needs box and sheet to lie more than 80
  // apart in red.
  EXPECT_GT(fading.R, BorderColor.R + 40) << "half way through the fade";
  EXPECT_LT(fading.R, sheet.R - 40) << "half way through the fade";

  driver->Advance(ui::NoticeStrip::FadeDuration / 2);
  window->Render();
  EXPECT_EQ(at(boxTop), sheet);
  EXPECT_FALSE(text("Saved 2025-03-07 at last."));
}

TEST_P(NoticeStripTest, ANoticesChoicesAreButtonsBelowItsTextThatActWhenTapped) {
  std::string chosen;
  // Without a duration the notice stands until it is dealt with. The choices write to the local
  // `chosen`, which lives until the test ends.
  content.Days->GetNotices().Post({"ask", "The file of 2025-03-07 was removed by another program.", std::nullopt,
                                   {{"Keep it", [&] { chosen = "kept"; }}, {"Let it go", [&] { chosen = "let go"; }}}});
  window->Render();
  const toolkit::TextShape* notice = text("The file of 2025-03-07");
  const toolkit::TextShape* keep = text("Keep it");
  const toolkit::TextShape* letGo = text("Let it go");
  ASSERT_TRUE(notice && keep && letGo);
  EXPECT_GT(whitePixelsIn(*letGo), 10);
  // One unit of slack is allowed between the bottom of the text and the top of the buttons.
  EXPECT_GT(keep->AbsolutePosition().Y, notice->AbsolutePosition().Y + notice->Size().Height - 1);
  EXPECT_GT(letGo->AbsolutePosition().X, keep->AbsolutePosition().X + keep->Size().Width);
  // From here on `at` is this point and hides the fixture's colour reader of the same name.
  const Point at = letGo->AbsolutePosition();
  toolkit::Tap(*window, {at.X + letGo->Size().Width / 2, at.Y + letGo->Size().Height / 2});
  EXPECT_EQ(chosen, "let go");
  EXPECT_EQ(content.Days->Canvas().Day().CardCount(), 0u) << "the tap reached the sheet";
}

TEST_P(NoticeStripTest, AFileNameTooLongForARowBreaksWhereItsPartsMeet) {
  // The name has no spaces, so a row can end only inside it.
  const std::string name = "2025-03-07.sorvel.unreadable-20250307T140322-kept-beside-the-day-by-another-program";
  content.Days->GetNotices().Post({"long", "Moved " + name});
  window->Render();
  const toolkit::TextShape* first = text("Moved");
  ASSERT_TRUE(first);
  ASSERT_NE(first->Text(), "Moved " + name) << "the name fits one row: make it longer";
  // "Moved " takes 6 characters, so what is left of the first row's length is the part of the name
  // it holds. Were that row "Moved 2025-03-07.", 17 - 6 = 11 and the rest would start with
  // "sorvel".
  const std::string rest = name.substr(first->Text().size() - 6);
  // Some row must start with the next four characters, so nothing was lost or repeated at the
  // break.
  ASSERT_TRUE(text(rest.substr(0, 4)));
  EXPECT_TRUE(first->Text().ends_with('-') || first->Text().ends_with('.')) << first->Text();

  // The words run from word0 to word59, more than the strip shows of one notice.
  std::string words = "Too long:";
  for (int i = 0; i < 60; ++i) words += " word" + std::to_string(i);
  content.Days->GetNotices().Post({"longer", words + ". The end."});
  window->Render();
  // Both conditions meet in one row: it starts with the ellipsis and holds the end of the notice,
  // so the cut is made before the last row's words.
  EXPECT_TRUE(text("… ") && text("… ")->Text().ends_with("word59. The end.")) << "a long notice keeps its end";
}

// Each test above runs twice, and GetParam() gives the scale.
INSTANTIATE_TEST_SUITE_P(DeviceScales, NoticeStripTest, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace sorvel::app
