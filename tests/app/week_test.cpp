// The week in the main window: Alt+W shows the week of the day shown from the calendar's first
// weekday, each day's picture drawn as the day painter draws it at every device scale, counts
// and today marked; a card dragged between two days moves there and comes back with one undo;
// Alt+Left and Alt+Right step weeks, a click goes to a day, Escape closes.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/week.h"
#include "canvas/day_painter.h"
#include "main_window.h"
#include "theme/palette.h"
#include "system/wall_clock.h"
#include "toolkit/image.h"

namespace sorvel::app {
namespace {

using dates::DateTime;

// The panel marks the real today, so the week shown is this one.
const DateTime Today = DateTime::At(system::Now());
// The weekday number counts days from Sunday as 0, so going back that many days lands on the first
// day of this week. On a Wednesday the number is 3 and Sunday is three days ago; on a Sunday it is
// 0 and Sunday is Today itself.
const DateTime Sunday = Today.AddDays(-static_cast<int>(Today.GetWeekday()));
const DateTime Monday = Sunday.AddDays(1);
const DateTime Thursday = Sunday.AddDays(4);
constexpr int MondayColumn = 1, ThursdayColumn = 4, SaturdayColumn = 6;
// Columns run from Sunday at 0, so the weekday number serves as the column index too. Today may
// fall on Monday or Thursday, so no test may rely on the filled days being other than today.
const int TodayColumn = static_cast<int>(Today.GetWeekday());

// The parameter is the device scale, handed to the window as it opens.
class WeekTest : public ::testing::TestWithParam<float>, protected testing::MainWindowFixture {
 protected:
  // Monday and Thursday are filled before a test opens the panel, so the first pictures already
  // hold their cards.
  WeekTest() {
    openMainWindow(Today, GetParam());
    setupKeyboardShortcuts(*window, content.Days, content.Frame);
    addWeekShortcut(*window, content.Week, content.Frame);
    fill(Monday, [](model::Day& day) {
      // Two unticked lines and one ticked one make this card count as "2 to do". It covers 30 to
      // 210 across and 60 to 150 down; the stroke starts at y 200, so a press at (60, 80) meets
      // the card and no ink.
      day.AddCard({"card_1", "[] call Ana\n[] book room\n[x] done", {30, 60, 180, 90}, 1, {}});
      day.AddStroke({1, {{{20, 200}, {220, 260}}, {{220, 260}, {260, 200}}}});
    });
    // With no tick box in its text this card adds nothing to the count. It ends at y 90, which
    // leaves room below it for a dropped card.
    fill(Thursday, [](model::Day& day) { day.AddCard({"card_1", "plain", {300, 30, 120, 60}, 0, {}}); });
  }
  // The parameter hides the method of the same name, so the call in the body runs the given
  // function and does not recurse. A failed ASSERT leaves just this method: the constructor goes
  // on to its next statement.
  void fill(const DateTime& date, void (*fill)(model::Day&)) {
    ASSERT_TRUE(content.Days->Store().Open(date));
    fill(*content.Days->Store().Content(date));
  }
  ui::WeekPanel& panel() { return *content.Week->Panel(); }
  model::Day& day(const DateTime& date) { return *content.Days->Store().Content(date); }
  // A point of a column's picture, given in its day's world units, in window units.
  toolkit::Point onPicture(int column, geometry::Point world) {
    // The view maps world units to the picture's own corner; the picture's place in the panel and
    // the panel's place in the window are then added. Leaving out either would send the pointer to
    // the wrong spot.
    const toolkit::Rect picture = panel().PictureArea(column);
    const geometry::Point at = panel().PictureView(column).ToScreen(world);
    return {panel().Position().X + picture.X + at.X, panel().Position().Y + picture.Y + at.Y};
  }
  // The first five characters of each card's text, in the day's item order, with strokes passed
  // over. Monday's card gives "[] ca;" and Thursday's "plain;", which tells them apart although
  // both are named card_1.
  std::string cardTexts(const DateTime& date) {
    std::string texts;
    for (const auto& [key, item] : day(date).Items()) {
      if (const auto* card = std::get_if<model::Card>(&item)) texts += card->Text.substr(0, 5) + ";";
    }
    return texts;
  }
  void open() {
    window->InjectKey("W", toolkit::ModAlt);
    window->Render();
    ASSERT_TRUE(panel().IsOpen());
  }
};

// The picture as the day painter draws it for the column's view, at the window's device pixels.
toolkit::Image paintedAlone(const model::Day& day, const geometry::ViewTransform& view, toolkit::Extent size, float scale) {
  // The size comes in window units and is rounded to whole device pixels: 80.5 wide at scale 2
  // makes 161.
  toolkit::Image image{int(std::lround(size.Width * scale)), int(std::lround(size.Height * scale))};
  // The surface draws straight into the image's memory and owns none of it, so the image must
  // outlive it. It is destroyed before the image is returned.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  // From here on cairo takes window units, which is why PaintDay gets the unscaled size.
  cairo_scale(cr, scale, scale);
  sheet::DayRecords records;
  for (const auto& [key, item] : day.Items()) {
    if (const auto* card = std::get_if<model::Card>(&item)) records.Cards.push_back(*card);
    else records.Strokes.push_back(std::get<model::Stroke>(item));
  }
  canvas::PaintDay(cr, records.Content(), view, {}, size, toolkit::CurrentTheme());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return image;
}

TEST_P(WeekTest, PicturesAreTheDayPaintersAtEveryScale) {
  open();
  const toolkit::Image shown = window->Capture();
  const float scale = window->Scale();
  for (const int column : {MondayColumn, ThursdayColumn, SaturdayColumn}) {
    const toolkit::Rect area = panel().PictureArea(column);
    const toolkit::Image alone = paintedAlone(*panel().ShownDay(column), panel().PictureView(column),
                                              {area.Width, area.Height}, scale);
    // Rounding up finds the first device pixel wholly inside the picture: an edge at 10.5 gives 11
    // at scale 1 and 21 at scale 2.
    const int left = int(std::ceil((panel().Position().X + area.X) * scale));
    const int top = int(std::ceil((panel().Position().Y + area.Y) * scale));
    int differing = 0, compared = 0;
    // Inside by a pixel, as the picture's edges blend with the panel.
    for (int y = 1; y < alone.Height() - 1; ++y) {
      for (int x = 1; x < alone.Width() - 1; ++x) {
        const toolkit::Color a = alone.At(x, y), b = shown.At(left + x, top + y);
        ++compared;
        // The differences of the three channels are summed, and up to 3 is let pass, such as one
        // step in each channel.
        if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 3) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "of " << compared << " in column " << column << " at scale " << scale;
  }
  // Monday's picture holds its card; Saturday's is bare sheet.
  EXPECT_NE(panel().PictureView(MondayColumn), panel().PictureView(SaturdayColumn));
}

TEST_P(WeekTest, TheWeekOfTheDayShownWithItsDatesCountsAndToday) {
  open();
  EXPECT_EQ(panel().FirstDay().DayText(), Sunday.DayText()) << "weeks start on Sunday, as the calendar's rows";
  EXPECT_EQ(panel().CountLine(MondayColumn), "2 to do");
  EXPECT_EQ(panel().CountLine(ThursdayColumn), "");
  // Today's column is outlined.
  const toolkit::Rect picture = panel().PictureArea(TodayColumn);
  const float s = window->Scale();
  // The pixel lies 3 window units left of the picture, so it belongs to the panel's outline and
  // not to the day. Both offsets are scaled because Capture is read in device pixels.
  const toolkit::Color outline = window->Capture().At(int((panel().Position().X + picture.X - 3) * s),
                                                      int((panel().Position().Y + picture.Y + 40) * s));
  EXPECT_EQ(outline, theme::CardTurquoise);

  // Next week's Monday was not filled, so an empty count shows that the counts follow the week.
  window->InjectKey("Right", toolkit::ModAlt);
  EXPECT_EQ(panel().FirstDay().DayText(), Sunday.AddDays(7).DayText());
  EXPECT_EQ(panel().CountLine(MondayColumn), "");
  // The first step returns to this week and the second goes one before it: 7 - 7 - 7 = -7 days
  // from Sunday.
  window->InjectKey("Left", toolkit::ModAlt);
  window->InjectKey("Left", toolkit::ModAlt);
  EXPECT_EQ(panel().FirstDay().DayText(), Sunday.AddDays(-7).DayText());
  EXPECT_EQ(content.Days->Shown().DayText(), Today.DayText()) << "stepping weeks shows no other day";
  window->InjectKey("Escape");
  EXPECT_FALSE(panel().IsOpen());
}

TEST_P(WeekTest, ACardDraggedToAnotherDayMovesAndOneUndoBringsItBack) {
  open();
  // The press is inside Monday's card, and the drop at y 140 is below Thursday's own card, which
  // ends at 90.
  toolkit::Drag(*window, onPicture(MondayColumn, {60, 80}), onPicture(ThursdayColumn, {330, 140}), 6);
  EXPECT_EQ(cardTexts(Monday), "");
  EXPECT_EQ(cardTexts(Thursday), "plain;[] ca;");
  EXPECT_EQ(panel().CountLine(MondayColumn), "");
  EXPECT_EQ(panel().CountLine(ThursdayColumn), "2 to do");
  // The day that lost the card has changed as well and must be saved, or its file would still hold
  // the card.
  EXPECT_TRUE(content.Days->Store().IsDirty(Monday));

  // One undo has to restore both days; undoing one alone would leave the card in both or in
  // neither.
  window->InjectKey("Z", toolkit::ModControl);
  EXPECT_EQ(cardTexts(Monday), "[] ca;");
  EXPECT_EQ(cardTexts(Thursday), "plain;");
  window->InjectKey("Y", toolkit::ModControl);
  EXPECT_EQ(cardTexts(Thursday), "plain;[] ca;");
  EXPECT_TRUE(panel().IsOpen());

  // A drag that ends outside every day moves nothing.
  const toolkit::Point card = onPicture(ThursdayColumn, {330, 140});
  // The end point is in plain window units, near the top edge, unlike the start, which is worked
  // out from Thursday's picture after the redo.
  toolkit::Drag(*window, {card.X + 2, card.Y + 2}, {card.X, 5}, 6);
  EXPECT_EQ(cardTexts(Thursday), "plain;[] ca;");
}

TEST_P(WeekTest, OpenedAgainOnlyDaysChangedSinceAreDrawnAgain) {
  open();
  // Later checks compare against these numbers, so it does not matter how often the first opening
  // drew.
  const int mondayDrawn = panel().PictureGenerations(MondayColumn);
  const int thursdayDrawn = panel().PictureGenerations(ThursdayColumn);
  window->InjectKey("Escape");
  // The change is made while the panel is closed, so it must be noticed at the next opening.
  day(Thursday).AddCard({"card_2", "[] new", {0, 0, 60, 30}, 0, {}});
  open();
  EXPECT_EQ(panel().PictureGenerations(MondayColumn), mondayDrawn);
  // Exactly one more: the changed day is drawn again, and not twice.
  EXPECT_EQ(panel().PictureGenerations(ThursdayColumn), thursdayDrawn + 1);
  EXPECT_EQ(panel().CountLine(ThursdayColumn), "1 to do") << "counted again too";
}

TEST_P(WeekTest, AClickGoesToTheDay) {
  open();
  // The point is the middle of Thursday's card, so a press that does not travel goes to the day
  // even when it starts on something that can be dragged.
  toolkit::Tap(*window, onPicture(ThursdayColumn, {360, 60}));
  EXPECT_FALSE(panel().IsOpen());
  EXPECT_EQ(content.Days->Shown().DayText(), Thursday.DayText());
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, WeekTest, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace sorvel::app
