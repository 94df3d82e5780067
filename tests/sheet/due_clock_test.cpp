// The small clock of an item due at a time: drawn at the end of its row when its label starts with
// a time, on a 12-hour clock for "3pm" too, never for a ticked item or a time later in the label.
#include <gtest/gtest.h>

#include <cairo.h>

#include "model/due_time.h"
#include "sheet/card/painter.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/image.h"

namespace sorvel::sheet::card {
namespace {

// How many pixels of the card's first row, towards its right end, have the clock's ink.
int clockPixels(const std::string& text, bool twelveHour) {
  model::UseTwelveHourClock(twelveHour);
  const std::shared_ptr<const toolkit::Theme> theme = theme::NewSorvelTheme();
  toolkit::Image image{200, 60};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  PaintCard(cr, {"card_1", text, {0, 0, 200, 60}, 0, {}}, {}, *theme);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  int count = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 160; x < 200; ++x) {
      const toolkit::Color c = image.At(x, y);
      if (std::abs(c.R - theme::InkLightGrey.R) + std::abs(c.G - theme::InkLightGrey.G) +
              std::abs(c.B - theme::InkLightGrey.B) < 60) {
        ++count;
      }
    }
  }
  model::UseTwelveHourClock(false);
  return count;
}

TEST(DueClock, ShowsOnItemsThatStartWithATime) {
  const struct {
    const char* text;
    bool twelveHour, shown;
  } cases[] = {
      {"[] 15:00 call", false, true},
      {"[] call at 15:00", false, false},
      {"[x] 15:00 call", false, false},
      {"15:00 a plain line", false, false},
      {"[] 3pm call", false, false},
      {"[] 3pm call", true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(clockPixels(c.text, c.twelveHour) > 5, c.shown) << c.text << " " << c.twelveHour;
}

}  // namespace
}  // namespace sorvel::sheet::card
