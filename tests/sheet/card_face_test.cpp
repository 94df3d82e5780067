// Overlapping cards stand apart: the card on top shows a one-device-pixel edge of the palette's card
// edge along its border, over the card beneath as over the sheet, and the card widgets draw the very
// pixels the card painter draws for pictures of a day, at fractional zooms and device scales.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "cards/sorv_widget.h"
#include "sheet/card/measures.h"
#include "sheet/card/painter.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/image.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"

namespace sorvel::sheet::card {
namespace {

constexpr toolkit::Extent WindowSize{320, 240};
constexpr toolkit::Color Sheet{220, 220, 220, 255};

struct PlacedCard {
  std::string text;
  toolkit::Rect area;  // card units
};
// An empty card lying over one with text, the way a card is dropped onto another.
const PlacedCard Beneath{"[] milk\n[x] eggs\n- call about Q3", {20, 20, 170, 120}};
const PlacedCard Above{"", {110, 70, 150, 110}};

struct View {
  float deviceScale;
  float zoom;
  toolkit::Point offset;  // screen units
  bool opaqueSheet;       // a sheet under the cards, or the transparent layer they lie on without a grid
};

toolkit::Rect onScreen(const toolkit::Rect& area, const View& v) {
  return {v.offset.X + area.X * v.zoom, v.offset.Y + area.Y * v.zoom, area.Width * v.zoom, area.Height * v.zoom};
}

// The cards as widgets in a cached layer of a headless window, placed as the canvas places them.
class LiveCards {
 public:
  explicit LiveCards(const View& v) : app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>(v.deviceScale)) {
    app.SetTheme(theme::NewSorvelTheme());
    window = app.NewWindow("cards");
    window->SetPadded(false);
    window->Resize(WindowSize);
    day->SetView({{}, v.zoom});
    auto sheet = std::make_shared<toolkit::ObjectGroup>();
    if (v.opaqueSheet) {
      auto ground = std::make_shared<toolkit::RectShape>(Sheet);
      ground->Resize(WindowSize);
      sheet->Add(ground);
    }
    for (const PlacedCard& placed : {Beneath, Above}) {
      auto card = cards::NewSorvWidget(theme::CardBg, day, day->AddCard({"card", placed.text, placed.area, 0, {}}));
      const toolkit::Rect screen = onScreen(placed.area, v);
      card->Move({screen.X, screen.Y});
      card->Resize({screen.Width, screen.Height});
      card->RefreshContent();
      sheet->Add(card);
      cards.push_back(std::move(card));
    }
    sheet->SetCached(true);
    sheet->SetOpaque(v.opaqueSheet);
    window->SetContent(sheet);
    window->Show();
  }
  ~LiveCards() {
    for (auto& card : cards) card->StopBlink();
  }

  toolkit::App app;
  std::shared_ptr<model::Day> day = std::make_shared<model::Day>();
  std::shared_ptr<toolkit::Window> window;
  std::vector<std::shared_ptr<cards::SorvWidget>> cards;
};

void setColor(cairo_t* cr, toolkit::Color c) { cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0); }

// The same cards through the card painter, as a picture of the day draws them.
toolkit::Image painted(const View& v, const toolkit::Theme& theme) {
  toolkit::Image image{int(WindowSize.Width * v.deviceScale), int(WindowSize.Height * v.deviceScale)};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, v.deviceScale, v.deviceScale);
  setColor(cr, theme.GetColor(toolkit::colors::Background, toolkit::ThemeVariant::Light));
  cairo_paint(cr);
  if (v.opaqueSheet) {
    setColor(cr, Sheet);
    cairo_paint(cr);
  }
  for (const PlacedCard& placed : {Beneath, Above})
    PaintCard(cr, {"", placed.text, placed.area, 0, {}}, {v.offset, v.zoom}, theme);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return image;
}

// Pixels that differ as stored (premultiplied), stricter than comparing their colours.
long differingPixels(const toolkit::Image& a, const toolkit::Image& b) {
  const size_t count = size_t(a.Width()) * a.Height();
  return std::transform_reduce(a.Data(), a.Data() + count, b.Data(), 0L, std::plus{}, std::not_equal_to{});
}

// Pixels of the straight runs of the card's border whose colour is not `want`, and those of the
// run just inside it that are not the card's own fill.
int strayBorderPixels(const toolkit::Image& image, const toolkit::Rect& screen, const View& v, toolkit::Color want) {
  const auto px = [&](float at) { return int(std::lround(at * v.deviceScale)); };
  const int left = px(screen.X), top = px(screen.Y);
  const int right = px(screen.X + screen.Width) - 1, bottom = px(screen.Y + screen.Height) - 1;
  const int corner = int(std::lround(CardCornerRadius * v.zoom * v.deviceScale));
  int stray = 0;
  const auto check = [&](int x, int y, toolkit::Color c) {
    if (x >= 0 && y >= 0 && x < image.Width() && y < image.Height()) stray += image.At(x, y) != c;
  };
  for (int x = left + corner; x <= right - corner; ++x) {
    check(x, top, want);
    check(x, bottom, want);
    check(x, top + 1, theme::CardBg);
    check(x, bottom - 1, theme::CardBg);
  }
  for (int y = top + corner; y <= bottom - corner; ++y) {
    check(left, y, want);
    check(right, y, want);
    check(left + 1, y, theme::CardBg);
    check(right - 1, y, theme::CardBg);
  }
  return stray;
}

TEST(CardFace, OverlappingCardsStandApartAndTheWidgetDrawsWhatThePainterDraws) {
  const std::shared_ptr<const toolkit::Theme> theme = theme::NewSorvelTheme();
  const View views[] = {
      {1, 1, {0, 0}, true},          {1, 0.75f, {3, 5}, false},      {2, 0.75f, {3, 5}, true},
      {1, 1.37f, {-7.3f, 2.6f}, true}, {2, 1.37f, {-7.3f, 2.6f}, false}, {1.5f, 1, {0.4f, 0.7f}, false},
      {1, 0.1f, {40, 30}, true},     {2, 8, {-840, -520}, true},
  };
  for (const View& v : views) {
    SCOPED_TRACE(testing::Message() << "device scale " << v.deviceScale << ", zoom " << v.zoom << ", offset "
                                    << v.offset.X << "," << v.offset.Y << (v.opaqueSheet ? ", sheet" : ", no sheet"));
    LiveCards live(v);
    const toolkit::Image& shown = live.window->Capture();
    const toolkit::Image picture = painted(v, *theme);
    ASSERT_EQ(picture.Width(), shown.Width());
    ASSERT_EQ(picture.Height(), shown.Height());
    EXPECT_EQ(differingPixels(picture, shown), 0);
    EXPECT_EQ(strayBorderPixels(shown, onScreen(Above.area, v), v, theme::CardEdge), 0);
    // Where the card above lies over the one beneath, the edge is all that keeps them apart: the
    // fill beneath shows right outside it (between the rows of text).
    const toolkit::Rect above = onScreen(Above.area, v), beneath = onScreen(Beneath.area, v);
    const int edgeX = int(std::lround(above.X * v.deviceScale));
    const int overlapTop = int(std::lround(above.Y * v.deviceScale)) + 1;
    const int overlapBottom = std::min<int>(std::lround((beneath.Y + beneath.Height) * v.deviceScale) - 1, shown.Height());
    int fillBeneath = 0;
    for (int y = overlapTop; y < overlapBottom && edgeX >= 1; ++y) fillBeneath += shown.At(edgeX - 1, y) == theme::CardBg;
    if (overlapBottom > overlapTop && edgeX >= 1) {
      EXPECT_GT(fillBeneath, 0);
    }
  }
}

}  // namespace
}  // namespace sorvel::sheet::card
