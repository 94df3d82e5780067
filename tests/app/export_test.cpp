// `sorvel export` run as a user runs it, on a real day file in a configuration folder of its own:
// the picture's crop, scale, colours and grid, the PDF's page and text, the Markdown to the byte,
// and failures that name their cause and leave no file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <tuple>

#include "dates/date_time.h"
#include "run_sorvel.h"
#include "storage/picture_files.h"
#include "storage/storage.h"
#include "temp_config.h"
#include "theme/palette.h"
#include "toolkit/image_decode.h"

namespace sorvel::app::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The identifier comes from the first three characters, so "Second" becomes "card_Sec". Cards of
// one day therefore need texts that differ there.
storage::SorvData card(std::string text, float x, float y) {
  // Members are initialised in the order written, so the identifier is cut from the text before
  // the next member moves the text away.
  return {.ID = "card_" + text.substr(0, 3), .Content = std::move(text), .PosX = x, .PosY = y, .Width = 150,
          .Height = 90, .ColorIdx = 0, .CreatedAt = dates::DateTime::FromUnix(1741352602)};
}

// Three cards and one straight stroke: content from (30, 60) to (500, 301.25), so the picture
// shows x 0 to 530 and y 30 to 330 (one 30-unit cell around the content, widened to whole units).
class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    storage::WorkspaceState day;
    day.Scale = 1.5f;  // the saved zoom does not change the picture
    day.OffsetX = -200;
    day.Cards = {card("Second", 300, 60), card("[] milk\n[x] eggs\n- note", 30, 60),
                 card("plain\n  - indented bullet\n[] ", 30, 200)};
    for (int i = 0; i < 4; ++i)
      day.Strokes.push_back({.P1X = 400.f + 25 * i, .P1Y = 300, .P2X = 425.f + 25 * i, .P2Y = 300, .Width = 2.5f, .StrokeID = 1});
    ASSERT_TRUE(storage::SaveWorkspace(*dates::DateTime::ParseDay("2025-03-07"), day));
  }

  // A picture that cannot be decoded is reported as a failure and replaced by a default image, so
  // the caller goes on to its own checks and no empty optional is read.
  static toolkit::Image decode(const fs::path& png) {
    const std::string bytes = readAll(png);
    auto image = toolkit::DecodePng({"export.png", std::vector<uint8_t>(bytes.begin(), bytes.end())});
    EXPECT_TRUE(image);
    return image.value_or(toolkit::Image());
  }

  TempConfig config;
  test_support::TempFolder outFolder{"sorvel-out-"};
  const fs::path out = outFolder.Path();
};

TEST_F(Export, PngIsTheContentBoxPlusOneCellAtTheScale) {
  // The box is 530 by 300 units, so scale 0.5 gives 265 by 150 pixels.
  for (auto [scale, width, height] : {std::tuple{"1", 530, 300}, {"2", 1060, 600}, {"0.5", 265, 150}}) {
    SCOPED_TRACE(scale);
    // Each round writes to the same path, so from the second round on the export also has to
    // replace an existing picture.
    const Outcome o = runSorvel({"export", "2025-03-07", out / "day.png", "--scale", scale});
    ASSERT_EQ(o.ExitCode, 0) << o.Err;
    const toolkit::Image image = decode(out / "day.png");
    EXPECT_EQ(image.Width(), width);
    EXPECT_EQ(image.Height(), height);
  }
  // The default scale is 2.
  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "default.png"}).ExitCode, 0);
  EXPECT_EQ(decode(out / "default.png").Width(), 1060);
}

TEST_F(Export, PngShowsCardsStrokesAndTheGridAsTheWindowDraws) {
  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "grid.png", "--scale", "2"}).ExitCode, 0);
  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "plain.png", "--scale", "2", "--no-grid"}).ExitCode, 0);
  // World (x, y) is pixel (2x, 2(y - 30)).
  for (const char* name : {"grid.png", "plain.png"}) {
    SCOPED_TRACE(name);
    const toolkit::Image image = decode(out / name);
    // The card covers x 30 to 180 and y 60 to 150. This point is 10 units in from its lower right
    // corner, clear of the text, at pixel (340, 220).
    EXPECT_EQ(image.At(2 * 170, 2 * (140 - 30)), theme::CardBg);      // the first card's empty corner
    EXPECT_EQ(image.At(2 * 450, 2 * (300 - 30)), theme::InkGrey);     // on the stroke
    // Grid lines lie 30 units apart, so x 250 falls between 240 and 270 and y 170 between 150 and
    // 180. The cards on the left end at x 180 and "Second" starts at 300.
    EXPECT_EQ(image.At(2 * 250, 2 * (170 - 30) + 1), theme::GridBg);  // between cells, no content
  }
  // Down the grid line at x = 60, below the cards: dashes with the grid, bare sheet without.
  auto lineColours = [&](const char* name) {
    const toolkit::Image image = decode(out / name);
    std::set<std::tuple<int, int, int>> colours;
    // Pixel rows 540 to 599. The lowest card ends at y 290 and the stroke starts at x 400, so
    // nothing but the grid can colour this column.
    for (int y = 2 * (300 - 30); y < 2 * (330 - 30); ++y) {
      const toolkit::Color c = image.At(2 * 60, y);
      colours.insert({c.R, c.G, c.B});
    }
    return colours;
  };
  using Colours = std::set<std::tuple<int, int, int>>;
  // Two colours mean dash and gap. A solid line would leave only one in the set.
  EXPECT_EQ(lineColours("grid.png"), (Colours{{190, 190, 190}, {220, 220, 220}}));
  EXPECT_EQ(lineColours("plain.png"), (Colours{{220, 220, 220}}));
}

TEST_F(Export, PdfIsOnePageOfTheContentWithRealText) {
  const Outcome o = runSorvel({"export", "2025-03-07", out / "day.PDF"});
  ASSERT_EQ(o.ExitCode, 0) << o.Err;
  const std::string pdf = readAll(out / "day.PDF");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  std::smatch box;
  ASSERT_TRUE(std::regex_search(pdf, box, std::regex(R"(/MediaBox \[\s*0 0 ([0-9.]+) ([0-9.]+)\s*\])")));
  EXPECT_EQ(box[1], "530");
  EXPECT_EQ(box[2], "300");

  const fs::path text = out / "day.txt";
  ASSERT_EQ(std::system(("pdftotext -q '" + (out / "day.PDF").string() + "' '" + text.string() + "'").c_str()), 0);
  const std::string words = readAll(text);
  for (const char* word : {"milk", "eggs", "note", "Second", "plain"}) EXPECT_THAT(words, HasSubstr(word));
  // Nested one step in, the bullet's label wraps in its narrow card.
  EXPECT_THAT(words, ::testing::ContainsRegex("indented\\s+bullet"));
}

// Drawn at a viewer's resolution, a card's face in a PDF is whole: no seam shows through it beside
// its rounded corner, where pieces laid side by side would leave a hairline.
TEST_F(Export, APdfCardFaceHasNoSeamBesideItsCorner) {
  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "day.pdf"}).ExitCode, 0);
  const fs::path page = out / "page";
  ASSERT_EQ(std::system(("pdftoppm -q -r 300 -png -singlefile '" + (out / "day.pdf").string() + "' '" + page.string() + "'").c_str()), 0);
  const toolkit::Image image = decode(out / "page.png");
  // The card at world (30, 60), 150 wide; the page starts at world (0, 30), 300/72 pixels a unit.
  constexpr double perUnit = 300.0 / 72;
  int lighter = 0;
  for (double y = 62; y < 72; y += 0.25) {
    for (double x = 40; x < 60; x += 0.25) {
      const toolkit::Color c = image.At(int(x * perUnit), int((y - 30) * perUnit));
      if (std::abs(c.R - theme::CardBg.R) + std::abs(c.G - theme::CardBg.G) + std::abs(c.B - theme::CardBg.B) > 12) ++lighter;
    }
  }
  EXPECT_EQ(lighter, 0);
}

// A picture lies below the cards and ink, from its kept file, in both kinds of picture export; one
// whose file is gone shows its placeholder and the export still succeeds.
TEST_F(Export, PicturesAreInThePngAndThePdf) {
  constexpr toolkit::Color red{200, 30, 40, 255};
  toolkit::Image photo(60, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) photo.Set(x, y, red);
  }
  ASSERT_TRUE(photo.SavePng(out / "photo.png"));
  const std::string bytes = readAll(out / "photo.png");
  const auto kept = storage::KeepPictureFile({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, "png");
  ASSERT_TRUE(kept) << kept.error().Message;
  auto day = storage::LoadWorkspace(*dates::DateTime::ParseDay("2025-03-07"));
  ASSERT_TRUE(day);
  day->Pictures = {{"picture_1", *kept, 200, 200, 120, 60, {}}, {"picture_2", "gone.png", 600, 60, 60, 30, {}}};
  ASSERT_TRUE(storage::SaveWorkspace(*dates::DateTime::ParseDay("2025-03-07"), *day));

  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "day.png", "--scale", "1"}).ExitCode, 0);
  const toolkit::Image png = decode(out / "day.png");
  EXPECT_EQ(png.Width(), 690) << "the pictures widen the content";
  EXPECT_EQ(png.At(260, 230 - 30), red);

  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "day.pdf"}).ExitCode, 0);
  const fs::path page = out / "page";
  ASSERT_EQ(std::system(("pdftoppm -q -r 72 -png -singlefile '" + (out / "day.pdf").string() + "' '" + page.string() + "'").c_str()), 0);
  const toolkit::Color inPdf = decode(out / "page.png").At(260, 230 - 30);
  EXPECT_NEAR(inPdf.R, red.R, 3);
  EXPECT_NEAR(inPdf.G, red.G, 3);
  EXPECT_NEAR(inPdf.B, red.B, 3);
}

TEST_F(Export, MarkdownListsCardsInReadingOrder) {
  // A scale is accepted for Markdown and must not disturb the text.
  const Outcome o = runSorvel({"export", "2025-03-07", out / "day.md", "--scale", "3"});
  ASSERT_EQ(o.ExitCode, 0) << o.Err;
  // Cards go from top to bottom, then left to right: the list at (30, 60), "Second" at (300, 60),
  // then "plain" at (30, 200). The indented bullet loses its indent, and the empty box keeps its
  // row with a space at the end.
  EXPECT_EQ(readAll(out / "day.md"),
            "# 2025-03-07\n"
            "\n"
            "- [ ] milk\n"
            "- [x] eggs\n"
            "- note\n"
            "\n"
            "---\n"
            "\n"
            "Second\n"
            "\n"
            "---\n"
            "\n"
            "plain\n"
            "\n"
            "- indented bullet\n"
            "- [ ] \n");
  EXPECT_EQ(o.Out, "");
  EXPECT_EQ(o.Err, "");
}

TEST_F(Export, ARangeWritesEveryDayWithAFileInOrder) {
  storage::WorkspaceState later;
  // The same card serves both later days, so only the headings tell which days were exported.
  later.Cards = {card("[] later", 0, 0)};
  ASSERT_TRUE(storage::SaveWorkspace(*dates::DateTime::ParseDay("2025-03-09"), later));
  ASSERT_TRUE(storage::SaveWorkspace(*dates::DateTime::ParseDay("2025-03-11"), later));  // outside the range

  // Neither end of the range has a file of its own. Days without one are passed over, and the
  // range fails only if it holds no file at all.
  const Outcome md = runSorvel({"export", "2025-03-01..2025-03-10", out / "days.md"});
  ASSERT_EQ(md.ExitCode, 0) << md.Err;
  const std::string text = readAll(out / "days.md");
  EXPECT_TRUE(text.starts_with("# 2025-03-07\n")) << text;
  // Between days stands a blank line and the next heading, not the "---" that parts the cards of
  // one day.
  EXPECT_THAT(text, HasSubstr("- [ ] \n\n# 2025-03-09\n\n- [ ] later\n"));
  EXPECT_THAT(text, Not(HasSubstr("2025-03-11")));

  // Both ends belong to the range. The 8th has no file and adds no page, so two pages come out.
  const Outcome pdf = runSorvel({"export", "2025-03-07..2025-03-09", out / "days.pdf"});
  ASSERT_EQ(pdf.ExitCode, 0) << pdf.Err;
  const fs::path info = out / "info.txt";
  ASSERT_EQ(std::system(("pdfinfo '" + (out / "days.pdf").string() + "' > '" + info.string() + "'").c_str()), 0);
  // The line end in the pattern keeps a count such as 20 from matching.
  EXPECT_THAT(readAll(info), ::testing::ContainsRegex("Pages: +2\n"));
}

TEST_F(Export, FailuresNameTheCauseAndLeaveNoFile) {
  // Valid JSON with a number where the list of cards belongs, so the file is found and read but
  // cannot become a day.
  std::ofstream(config.Days() / "2025-03-09.sorvel") << "{\"cards\": 7}";
  struct Case {
    std::string Day;
    fs::path Output;
    std::string Cause;
  };
  // The range ending on the 6th stops one day short of the saved file. The range for days.png does
  // include that file, yet is refused because a picture shows a single day.
  const Case cases[] = {
      {"2025-03-08", out / "none.png", "no day file for 2025-03-08 in " + config.Days().string()},
      {"2025-03-09", out / "broken.md", "failed to unmarshal workspace state"},
      {"2025-03-07", out / "missing" / "deeper" / "day.png", "the folder " + (out / "missing" / "deeper").string() + " does not exist"},
      {"2025-03-07", out / "day.gif", "unknown output format of " + (out / "day.gif").string()},
      {"2025-03-07", out / "2025-03-10.sorvel", "refusing to write"},
      {"2025-03-01..2025-03-06", out / "none.md", "no day file from 2025-03-01 to 2025-03-06 in " + config.Days().string()},
      {"2025-03-01..2025-03-08", out / "days.png", "a range of days goes to .md or .pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    const Outcome o = runSorvel({"export", c.Day, c.Output});
    EXPECT_EQ(o.ExitCode, 1);
    EXPECT_THAT(o.Err, HasSubstr("sorvel: cannot export " + c.Day + ": "));
    EXPECT_THAT(o.Err, HasSubstr(c.Cause));
    // The whole message is one line, so a script or terminal shows the cause in one piece.
    EXPECT_EQ(std::count(o.Err.begin(), o.Err.end(), '\n'), 1) << o.Err;
  }
  // This also shows that the "missing" folder from the table was not created on the way.
  EXPECT_TRUE(fs::is_empty(out)) << "a failed export left a file behind";
}

TEST_F(Export, AnExportCreatesNoFolder) {
  // From here on this second configuration is the one in use, so the day that SetUp saved in the
  // first is not found.
  TempConfig empty;
  const Outcome o = runSorvel({"export", "2025-03-07", out / "day.png"});
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_THAT(o.Err, HasSubstr("no day file for 2025-03-07 in " + empty.Days().string()));
  EXPECT_FALSE(fs::exists(empty.Days())) << "reading the days made their folder";
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(Export, AFailedExportLeavesTheOldOutputAsItWas) {
  std::ofstream(out / "keep.png") << "old";
  ASSERT_EQ(runSorvel({"export", "2025-03-08", out / "keep.png"}).ExitCode, 1);
  EXPECT_EQ(readAll(out / "keep.png"), "old");
  // The same path then takes a good export, so the old file survives a failure without blocking a
  // later success.
  ASSERT_EQ(runSorvel({"export", "2025-03-07", out / "keep.png", "--scale", "1"}).ExitCode, 0);
  EXPECT_EQ(decode(out / "keep.png").Width(), 530);
  // Exactly one entry is left, so neither run leaves a temporary file beside the output.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace sorvel::app::testing
