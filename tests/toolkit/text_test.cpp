// Text measuring and drawing: widths follow the text and the size, characters the theme's font
// lacks are drawn from system fonts (never left blank), invalid UTF-8 shows U+FFFD, and the ink
// stays inside the measured box.
#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <iterator>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {
namespace {

// The default theme with one font for every style, as the application's comic theme does.
class FontTheme : public Theme {
 public:
  explicit FontTheme(std::shared_ptr<const NamedResource> font) : font_(std::move(font)) {}
  Color GetColor(std::string_view name, ThemeVariant v) const override { return DefaultTheme()->GetColor(name, v); }
  std::shared_ptr<const NamedResource> Font(const TextStyle&) const override { return font_; }
  std::shared_ptr<const NamedResource> Icon(std::string_view name) const override { return DefaultTheme()->Icon(name); }
  float Size(std::string_view name) const override { return DefaultTheme()->Size(name); }

 private:
  std::shared_ptr<const NamedResource> font_;
};

// The font the program embeds (Comic Neue unless the build names another): Latin only, with a
// blank missing-glyph, so a character it lacks shows nothing at all unless the fallback finds
// another font. Read from its file as the program has it built in, so that the system's fonts
// are first asked for by the text code itself, as at the program's start-up.
std::shared_ptr<const NamedResource> ComicFont() {
  std::ifstream in(SORVEL_COMIC_FONT, std::ios::binary);
  if (!in) return nullptr;
  return std::make_shared<NamedResource>(NamedResource{"Comic.ttf", {std::istreambuf_iterator<char>(in), {}}});
}

class TextTest : public ::testing::Test {
 protected:
  App app{"test.text", std::make_unique<HeadlessDriver>()};

  void UseComicFont() {
    auto font = ComicFont();
    ASSERT_NE(font, nullptr) << SORVEL_COMIC_FONT << " is missing (scripts/setup installs fonts-comic-neue)";
    app.SetTheme(std::make_shared<FontTheme>(font));
  }
};

struct Ink {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive pixel bounds
};

// Draws one row on a transparent image and reports where ink landed.
Ink Draw(std::string_view text, float size, Point origin, Image* out = nullptr, TextStyle style = {}) {
  Image image(400, 80);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.Data()), CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
      image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  DrawText(cr, text, size, style, {200, 30, 40, 255}, origin);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  Ink ink;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.At(x, y).A > 0) {
        ++ink.count;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  if (out) *out = std::move(image);
  return ink;
}

TEST_F(TextTest, WidthGrowsWithTextAndScalesWithSize) {
  for (bool comic : {false, true}) {
    if (comic) UseComicFont();
    SCOPED_TRACE(comic ? "comic font" : "system font");
    const float one = MeasureText("i", 14, {}).Width;
    EXPECT_GT(one, 0);
    EXPECT_GT(MeasureText("ii", 14, {}).Width, one);
    EXPECT_GT(MeasureText("W", 14, {}).Width, one);
    EXPECT_NEAR(MeasureText("Sorvel day", 28, {}).Width, 2 * MeasureText("Sorvel day", 14, {}).Width, 0.01);

    // The row height is the font's, whatever the characters (fallbacks included).
    const Extent plain = MeasureText("abc", 14, {});
    EXPECT_GT(plain.Height, 14);
    EXPECT_LT(plain.Height, 14 * 1.6);
    for (std::string_view text : {"", " ", "你好", "✓ done", "g|y"}) EXPECT_EQ(MeasureText(text, 14, {}).Height, plain.Height) << text;
    EXPECT_EQ(MeasureText("", 14, {}).Width, 0);
  }
}

TEST_F(TextTest, CharactersTheFontLacksComeFromSystemFonts) {
  UseComicFont();
  // Pairs of characters Comic Neue lacks: each must show ink, and not the same shape twice (a
  // missing-glyph box would look alike for both).
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"你", "好"}, {"✓", "✗"}, {"→", "←"}, {"😀", "🎉"}};
  for (const auto& [a, b] : pairs) {
    Image imageA, imageB;
    Ink inkA = Draw(a, 24, {10, 10}, &imageA);
    Ink inkB = Draw(b, 24, {10, 10}, &imageB);
    EXPECT_GT(inkA.count, 20) << a;
    EXPECT_GT(inkB.count, 20) << b;
    EXPECT_GT(MeasureText(a, 24, {}).Width, 5) << a;
    bool differ = false;
    for (int y = 0; y < imageA.Height() && !differ; ++y)
      for (int x = 0; x < imageA.Width() && !differ; ++x) differ = imageA.At(x, y) != imageB.At(x, y);
    EXPECT_TRUE(differ) << a << " and " << b << " look the same";
  }
  // Mixed in a row, the fallback run sits between the primary runs.
  const float mixed = MeasureText("ab你cd", 24, {}).Width;
  EXPECT_NEAR(mixed, MeasureText("ab", 24, {}).Width + MeasureText("你", 24, {}).Width + MeasureText("cd", 24, {}).Width,
              0.5);
}

// A colour glyph keeps its own colours whatever the ink: true when drawing in two inks gives the
// same pixels.
bool InOwnColours(std::string_view text) {
  Image images[2] = {Image(80, 60), Image(80, 60)};
  const Color inks[2] = {{200, 30, 40, 255}, {30, 40, 200, 255}};
  for (int i = 0; i < 2; ++i) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(images[i].Data()), CAIRO_FORMAT_ARGB32, images[i].Width(),
        images[i].Height(), images[i].StrideBytes());
    cairo_t* cr = cairo_create(surface);
    DrawText(cr, text, 24, {}, inks[i], {10, 10});
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  for (int y = 0; y < images[0].Height(); ++y)
    for (int x = 0; x < images[0].Width(); ++x)
      if (images[0].At(x, y) != images[1].At(x, y)) return false;
  return true;
}

TEST_F(TextTest, EachClusterIsDrawnWholeInOneFontAndEmojiAskForColour) {
  UseComicFont();
  struct Case {
    std::string_view text;
    bool colour;
  };
  const Case cases[] = {
      {"\u2764\uFE0F", true},   // a heart asked for as emoji
      {"\u2764\uFE0E", false},  // and as text
      {"\u2714\uFE0F", true},
      {"\U0001F642", true},
      {"\U0001F600", true},
      {"1\uFE0F\u20E3", true},  // a keycap
      {"#\uFE0F\u20E3", true},
      {"\u231A", true},          // emoji by default
      {"\U0001F1E9\U0001F1EA", true},  // a flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_GT(Draw(c.text, 24, {10, 10}).count, 20);
    EXPECT_EQ(InOwnColours(c.text), c.colour);
  }
  // A keycap is one glyph, not a digit beside an enclosing box.
  EXPECT_LT(MeasureText("1\uFE0F\u20E3", 24, {}).Width, 1.5f * MeasureText("\U0001F642", 24, {}).Width);
  // A mark the primary font lacks takes its base letter along to a font that has both: the dot
  // lands under the o, not beside it.
  const Ink plain = Draw("o", 24, {10, 10});
  const Ink marked = Draw("o\u0323", 24, {10, 10});
  EXPECT_GT(marked.bottom, plain.bottom);
  EXPECT_LT(marked.right - marked.left, 2 * (plain.right - plain.left));
  // Scripts with their own fonts shape into ink, not boxes of one shape.
  for (std::string_view text : {"\u0928\u092E\u0938\u094D\u0924\u0947", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"}) {
    EXPECT_GT(Draw(text, 24, {10, 10}).count, 50) << text;
  }
}

// Whether each step of the caret from one position to the next goes right (+1) or left (-1).
std::string Steps(std::string_view text, TextDirection direction = TextDirection::Auto) {
  TextStyle style;
  style.Direction = direction;
  const std::vector<float> stops = CaretStops(text, 20, style, CurrentTheme());
  std::string out;
  for (size_t i = 1; i < stops.size(); ++i) out += stops[i] > stops[i - 1] ? '>' : stops[i] < stops[i - 1] ? '<' : '=';
  return out;
}

TEST_F(TextTest, RowsRunInTheirScriptsDirection) {
  UseComicFont();
  // Hebrew and Arabic run from the right, each word and the words in a row; numbers inside them
  // still run from the left; Latin beside them keeps its own order.
  EXPECT_EQ(Steps("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), "<<<<<<<<<");
  EXPECT_EQ(Steps("abc \u05E9\u05DC\u05D5\u05DD"), ">>>><<<<");
  EXPECT_EQ(Steps("\u0639\u062F\u062F 123"), "<<<<>>>");
  EXPECT_TRUE(StartsRightToLeft("  \u05E9\u05DC\u05D5\u05DD abc"));
  EXPECT_FALSE(StartsRightToLeft("12 abc \u05E9"));
  // A right-to-left row begins at its right edge; its last caret stands at the left.
  const std::vector<float> stops = CaretStops("\u05E9\u05DC\u05D5\u05DD", 20, {}, CurrentTheme());
  EXPECT_NEAR(stops.front(), MeasureText("\u05E9\u05DC\u05D5\u05DD", 20, {}).Width, 0.01);
  EXPECT_NEAR(stops.back(), 0, 0.01);
  // A row told to run from the right puts a leading Latin word at its right end.
  const std::vector<float> fromRight = CaretStops("abc \u05E9", 20, {.Direction = TextDirection::RightToLeft}, CurrentTheme());
  EXPECT_EQ(Steps("abc \u05E9", TextDirection::RightToLeft).substr(0, 2), ">>");
  EXPECT_GT(fromRight[0], fromRight[4]) << "the Hebrew letter is left of the Latin word";
}

TEST_F(TextTest, APdfKeepsTheTextAsTyped) {
  // The text is read back by the build machine's PDF tool, which a Windows program cannot start.
  const std::string pdfToText = SORVEL_PDFTOTEXT;
  if (pdfToText.empty()) GTEST_SKIP() << "no PDF text extractor can be run from here";
  UseComicFont();
  const std::string dir = ::testing::TempDir();
  const std::string pdf = dir + "/text_test_row.pdf", txt = dir + "/text_test_row.txt";
  // Arabic, Hebrew, a letter with a mark its font lacks.
  const std::vector<std::string> rows = {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645",
                                         "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", "Gr\u00FC\u00DFe o\u0323k"};
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 400, 200);
  cairo_t* cr = cairo_create(surface);
  for (size_t i = 0; i < rows.size(); ++i) DrawText(cr, rows[i], 16, {}, {0, 0, 0, 255}, {10, 10 + 40.0f * i});
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  ASSERT_EQ(std::system((pdfToText + " -q '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::ifstream in(txt);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  // The extractor brackets lines in embedding marks (U+202A or U+202B ... U+202C).
  for (std::string_view mark : {"\u202A", "\u202B", "\u202C"})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, mark.size());
  for (const std::string& row : rows) EXPECT_NE(text.find(row), std::string::npos) << row << " not in:\n" << text;
}

TEST_F(TextTest, InvalidUtf8ShowsReplacementCharacters) {
  UseComicFont();
  const float r = MeasureText("\uFFFD", 14, {}).Width;
  ASSERT_GT(r, 0);
  // Each maximal invalid subsequence becomes one U+FFFD.
  const std::pair<std::string_view, int> cases[] = {
      {"\xff", 1},                  // never valid
      {"\xe2\x82", 1},              // truncated three-byte sequence
      {"\xc0\xaf", 2},              // overlong lead, then a lone continuation
      {"\xed\xa0\x80", 3},          // surrogate: the lead, then two lone continuations
      {"\xf4\x90\x80\x80", 4},      // past U+10FFFF
      {"\xe2\x82\xac\x80", 1},      // valid euro sign followed by a stray continuation
  };
  for (const auto& [bytes, replacements] : cases) {
    std::string text = "a" + std::string(bytes) + "b";
    float valid = bytes == "\xe2\x82\xac\x80" ? MeasureText("€", 14, {}).Width : 0;
    // The replacement comes from another font, so "a" and "b" are shaped apart, without kerning.
    EXPECT_NEAR(MeasureText(text, 14, {}).Width,
                MeasureText("a", 14, {}).Width + replacements * r + valid + MeasureText("b", 14, {}).Width, 0.05)
        << testing::PrintToString(bytes);
    EXPECT_GT(Draw(text, 14, {0, 0}).count, 0);
  }
}

TEST_F(TextTest, InkStaysInsideTheMeasuredBox) {
  for (bool comic : {false, true}) {
    if (comic) UseComicFont();
    for (std::string_view text : {"Hjgpqy|", "你好 ✓"}) {
      SCOPED_TRACE(std::string(text) + (comic ? " comic" : " system"));
      const Point origin{20, 15};
      const Extent box = MeasureText(text, 20, {});
      Image image;
      Ink ink = Draw(text, 20, origin, &image);
      ASSERT_GT(ink.count, 0);
      EXPECT_GE(ink.left, origin.X - 2);
      EXPECT_LE(ink.right, origin.X + box.Width + 2);
      EXPECT_GE(ink.top, origin.Y - 1);
      EXPECT_LE(ink.bottom, origin.Y + box.Height + 1);
      // Drawn in the requested colour (the darkest pixel is a fully covered one).
      Color darkest{};
      for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
          if (image.At(x, y).A > darkest.A) darkest = image.At(x, y);
      EXPECT_EQ(darkest, (Color{200, 30, 40, 255}));
    }
  }
}

TEST_F(TextTest, UnderlineDrawsBelowTheBaseline) {
  Ink plain = Draw("nnnn", 20, {10, 10});
  Ink underlined = Draw("nnnn", 20, {10, 10}, nullptr, {.Underline = true});
  EXPECT_GT(underlined.bottom, plain.bottom);
  EXPECT_GT(underlined.count, plain.count);
}

}  // namespace
}  // namespace sorvel::toolkit
