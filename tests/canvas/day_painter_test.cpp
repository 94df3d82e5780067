// The day painter draws a day as the live canvas shows it, with no app or window of its own: the
// same pixels as a headless canvas for each kind, day and view, and ink above the cards.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/day_painter.h"
#include "sheet/card/style.h"
#include "sheet/stroke/style.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/image.h"
#include "toolkit/window.h"

namespace sorvel::canvas {
namespace {

constexpr toolkit::Extent WindowSize{400, 300};

// Each kind as the canvas and a picture both draw it: cards of every row kind, one too full for its
// area (so it shows a scroll bar); strokes that are a straight run, a bend, and a separate piece of
// the same stroke.
struct KindCase {
  const char* kind;
  void (*fill)(model::Day&);
};
const KindCase Kinds[] = {
    {"cards",
     [](model::Day& day) {
       day.AddCard({"card_1", "[] milk\n[x] eggs\n- bullet\n  indented plain", {20, 20, 170, 110}, 0, {}});
       day.AddCard({"card_2", "one\n\ntwo\nthree\nfour\nfive", {220, 40, 140, 90}, 0, {}});
     }},
    {"strokes",
     [](model::Day& day) {
       day.AddStroke({1, {{{40, 200}, {120, 200}}, {{120, 200}, {160, 260}}}});
       day.AddStroke({2, {{{250, 180}, {330, 240}}, {{340, 250}, {370, 250}}}});
     }},
    // Every card colour, every ink at every width (the highlighter's crossing pens' lines drawn
    // before and after it), and indexes and widths no table holds.
    {"colours",
     [](model::Day& day) {
       for (int64_t i = 0; i <= int64_t(sheet::card::Faces.size()); ++i)
         day.AddCard({"card_" + std::to_string(i), "[] milk\n[x] eggs",
                     {10 + 45 * float(i % 4), 10 + 60 * float(i / 4), 40, 55}, i, {}});
       int64_t id = 1;
       for (int64_t ink = -1; ink <= sheet::stroke::InkCount; ++ink) {
         for (size_t w = 0; w <= sheet::stroke::Widths.size(); ++w) {
           const float width = w < sheet::stroke::Widths.size() ? sheet::stroke::Widths[w] : (ink % 2 ? 0 : 35.f);
           const float x = 200 + 14 * float(ink + 1), y = 20 + 55 * float(w);
           day.AddStroke({id++, {{{x, y}, {x + 10, y + 40}}, {{x + 10, y + 40}, {x + 30, y + 10}}}, ink, width});
         }
       }
     }},
};

// The day's cards and strokes, each bottom to top, as a picture takes them.
struct ContentOf {
  explicit ContentOf(const model::Day& day) {
    for (const auto& [key, item] : day.Items()) {
      if (const auto* card = std::get_if<model::Card>(&item)) cards.push_back(*card);
      else strokes.push_back(std::get<model::Stroke>(item));
    }
  }
  std::vector<model::Card> cards;
  std::vector<model::Stroke> strokes;
};

toolkit::Image painted(const model::Day& day, const geometry::ViewTransform& view, bool grid, float deviceScale,
                       const toolkit::Theme& theme) {
  toolkit::Image image{int(WindowSize.Width * deviceScale), int(WindowSize.Height * deviceScale)};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, deviceScale, deviceScale);
  // The window's background, which shows where there is no grid.
  const toolkit::Color background = theme.GetColor(toolkit::colors::Background, toolkit::ThemeVariant::Light);
  cairo_set_source_rgb(cr, background.R / 255.0, background.G / 255.0, background.B / 255.0);
  cairo_paint(cr);
  const ContentOf content(day);
  PaintDay(cr, {content.cards, content.strokes}, view, {.Grid = grid}, WindowSize, theme);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return image;
}

// Pixels with a channel more than `tolerance` levels apart.
int differingPixels(const toolkit::Image& a, const toolkit::Image& b, int tolerance = 0) {
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const toolkit::Color p = a.At(x, y), q = b.At(x, y);
      count += std::abs(p.R - q.R) > tolerance || std::abs(p.G - q.G) > tolerance || std::abs(p.B - q.B) > tolerance ||
               std::abs(p.A - q.A) > tolerance;
    }
  }
  return count;
}

TEST(DayPainter, DrawsEachKindAsTheLiveCanvasShowsIt) {
  const std::shared_ptr<const toolkit::Theme> theme = theme::NewSorvelTheme();
  struct View {
    float deviceScale;
    geometry::ViewTransform view;
    bool grid;
  };
  const View views[] = {
      {1, {{0, 0}, 1}, true},
      {2, {{-13, 7}, 1}, true},
      {1, {{5, -10}, 1}, false},
      {1, {{30, 20}, 0.75f}, true},
  };
  for (const KindCase& k : Kinds) {
    for (const View& v : views) {
      SCOPED_TRACE(testing::Message() << k.kind << ", device scale " << v.deviceScale << ", offset " << v.view.Offset.X
                                      << "," << v.view.Offset.Y << ", scale " << v.view.Scale << ", grid " << v.grid);
      toolkit::App app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>(v.deviceScale));
      app.SetTheme(theme);
      auto window = app.NewWindow("Sorvel");
      window->Resize(WindowSize);
      window->SetPadded(false);
      auto canvas = NewSorvelCanvas();
      k.fill(canvas->Day());
      canvas->SetView(v.view);
      canvas->ShowGrid(v.grid);
      window->SetContent(canvas);
      window->Show();
      const toolkit::Image& live = window->Capture();

      const toolkit::Image picture = painted(canvas->Day(), v.view, v.grid, v.deviceScale, *theme);
      ASSERT_EQ(picture.Width(), live.Width());
      ASSERT_EQ(picture.Height(), live.Height());
      // Without the grid the canvas draws onto a transparent layer laid over the window, so the
      // highlighter's translucent ink is blended twice and rounds a level or two apart.
      EXPECT_EQ(differingPixels(picture, live, v.grid ? 0 : 2), 0);
    }
  }
}

TEST(DayPainter, InkLiesAboveEveryCardWhateverItsOrder) {
  model::Day day;
  day.AddStroke({1, {{{10, 60}, {190, 60}}}});
  day.AddCard({"card_1", "", {20, 20, 150, 90}, 0, {}});  // added after the stroke, so above it in the file
  const toolkit::Image picture = painted(day, {}, true, 1, *theme::NewSorvelTheme());
  EXPECT_EQ(picture.At(100, 60), theme::InkGrey);
  EXPECT_EQ(picture.At(100, 80), theme::CardBg);
}

}  // namespace
}  // namespace sorvel::canvas
