// Pictures as sheet items: placed and resized with their aspect kept, read from image bytes that
// may be damaged, enormous or of another kind, kept in the day's file, and painted from their kept
// file or as a placeholder naming a file gone missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "sheet/day_file.h"
#include "sheet/picture/decode.h"
#include "sheet/picture/decoded_images.h"
#include "sheet/picture/edits.h"
#include "sheet/picture/folder_images.h"
#include "sheet/picture/painter.h"
#include "sheet/picture/style.h"
#include "storage/picture_files.h"
#include "theme/theme.h"

#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::sheet::picture {
namespace {

namespace fs = std::filesystem;
using geometry::Point;
using geometry::Rect;

TEST(PictureEdits, ResizingKeepsTheAspectAndTheAnchorCorner) {
  struct Case {
    const char* name;
    Point anchor, corner;
    Rect want;
  };
  // The side that grew by the larger factor sets the scale. Dragging from (100, 100) to (500, 150)
  // gives 400 / 200 = 2 against 50 / 100 = 0.5, so 400 × 200. From (300, 200) to (0, 180) it is
  // 1.5, and the area ends at the anchor: 300 - 300 = 0 and 200 - 150 = 50. The last case stops at
  // a short side of 12.
  const Rect area{100, 100, 200, 100};
  const Case cases[] = {
      {"wider from the top-left", {100, 100}, {500, 150}, {100, 100, 400, 200}},
      {"taller leads when it moved more", {100, 100}, {150, 400}, {100, 100, 600, 300}},
      {"from the bottom-right, growing up and left", {300, 200}, {0, 180}, {0, 50, 300, 150}},
      {"never below the shortest side", {100, 100}, {101, 101}, {100, 100, 24, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResizedArea(area, c.anchor, c.corner), c.want);
  }
}

TEST(PictureEdits, APlacedPictureIsAPixelAUnitUpToTheLongestSide) {
  const auto now = dates::DateTime::FromUnix(1741352602, 0, 0);
  EXPECT_EQ(PlacedPicture("picture_1", "a.png", {200, 100}, {0, 0}, now).Area, (Rect{-100, -50, 200, 100}));
  // The longest side is held to 480, so 4000 × 3000 shrinks by 0.12 to 480 × 360; centred on (240,
  // 180), its corner falls on (0, 0).
  EXPECT_EQ(PlacedPicture("picture_1", "a.png", {4000, 3000}, {240, 180}, now).Area, (Rect{0, 0, 480, 360}));
}

std::vector<unsigned char> pngOf(int width, int height, toolkit::Color color) {
  toolkit::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Set(x, y, color);
  }
  // SavePng writes to a path, so the bytes take a detour through a file. The process id keeps test
  // processes running side by side apart; within one process each call reuses the name.
  const fs::path path = fs::temp_directory_path() / ("sorvel-picture-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(image.SavePng(path.string()));
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }  // closed first: Windows removes no open file
  fs::remove(path);
  return bytes;
}

TEST(PictureDecode, ReadsPngsAndRefusesWhatCannotBeShown) {
  const std::vector<unsigned char> png = pngOf(3, 2, {200, 30, 40, 255});
  const auto image = DecodeImage(png);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->Width(), 3);
  // The last pixel of the last row, so a decode that stopped early would show.
  EXPECT_EQ(image->At(2, 1), (toolkit::Color{200, 30, 40, 255}));

  // The first half still starts with the PNG signature, so it is refused as damaged and not as
  // another kind.
  std::vector<unsigned char> truncated(png.begin(), png.begin() + png.size() / 2);
  std::vector<unsigned char> enormous = png;
  // Width and height are big-endian at bytes 16 and 20, so setting the top byte turns a width of 3
  // into 0x7F000003, or 2,130,706,435. The chunk's checksum no longer matches, yet the refusal
  // must name the size.
  enormous[16] = enormous[20] = 0x7F;  // IHDR: 2 billion pixels a side
  const std::vector<unsigned char> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  // A start marker, a short APP0 segment and the beginning of a frame header, which stores height
  // before width: 0x0BB8 = 3000, 0x0FA0 = 4000. No pixel data follows, so the size must come from
  // the header alone.
  const std::vector<unsigned char> jpegHeaderOnly{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x0B, 0xB8, 0x0F, 0xA0};
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::string_view says;
  };
  const Case cases[] = {
      {"damaged", truncated, "a damaged image"},
      {"enormous", enormous, "an image too large to show"},
      {"another kind", gif, "not a PNG or JPEG image"},
      {"empty", {}, "not a PNG or JPEG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto refused = DecodeImage(c.bytes);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with(c.says)) << refused.error();
  }
  EXPECT_EQ(ImageSize(jpegHeaderOnly).value_or(geometry::Extent{}), (geometry::Extent{4000, 3000}));
}

// A fixture that cannot be opened yields no bytes, which DecodeImage refuses as neither PNG nor
// JPEG.
std::vector<unsigned char> fixture(const std::string& name) {
  std::ifstream in(std::string(STORAGE_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureDecode, AJpegDecodesAtTheSmallestEighthThatCoversWhatIsShown) {
  const std::vector<unsigned char> jpeg = fixture("red-64x32.jpg");
  struct Case {
    geometry::Extent atLeast;
    int width;
  };
  // The widths that come out are 64, 32, 16 and 8, each half the one before. A request 33 wide is
  // just too much for 32 and gets the full 64; 9 wide needs 16. No request means full size, and
  // even 1 × 1 gets no less than 8.
  const Case cases[] = {{{}, 64}, {{64, 32}, 64}, {{33, 10}, 64}, {{32, 16}, 32}, {{9, 2}, 16}, {{8, 4}, 8}, {{1, 1}, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atLeast.Width);
    const auto image = DecodeImage(jpeg, c.atLeast);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.width / 2);
    const toolkit::Color middle = image->At(c.width / 2, c.width / 4);
    // JPEG is lossy, so the colour may be a little off; it stores no transparency, so alpha is
    // exact.
    EXPECT_NEAR(middle.R, 200, 4);
    EXPECT_NEAR(middle.G, 30, 4);
    EXPECT_NEAR(middle.B, 40, 4);
    EXPECT_EQ(middle.A, 255);
  }
  // The first two bytes stay, so the data is still taken for a JPEG and fails as a damaged one.
  std::vector<unsigned char> scrambled = jpeg;
  for (size_t i = 0; i < 40 && i < scrambled.size(); ++i) scrambled[i + 2] = 0xFF;
  const auto refused = DecodeImage(scrambled);
  ASSERT_FALSE(refused) << "no frame to read";
  EXPECT_EQ(refused.error(), "a damaged image");
}

TEST(PictureFile, PicturesGoThroughTheDayFileAndLoadBelowCards) {
  storage::WorkspaceState state;
  state.Scale = 1;
  state.Date = "2025-03-07";
  state.Cards = {{"card_1", "x", 30, 60, 150, 90, 0, {}}};
  state.Pictures = {{"picture_3", "ab.png", 0, 0, 64, 48, dates::DateTime::FromUnix(1741352602, 0, 0)}};
  model::Day day;
  const auto view = LoadWorkspaceState(day, state);
  EXPECT_EQ(day.PictureCount(), 1u);
  // Items are ordered from the bottom up, so the first key belongs to the lowest item.
  EXPECT_TRUE(day.FindPicture(day.Items().begin()->first)) << "the picture lies below the card";
  // Loading picture_3 moves the numbering past it, so a new picture cannot take an identifier
  // already in the file.
  EXPECT_EQ(day.NewPictureID(), "picture_4");
  EXPECT_EQ(ToWorkspaceState(day, view, "2025-03-07"), state);
}

class PicturePainter : public ::testing::Test {
 protected:
  // The picture painted at twice its size into an image of 100 × 100.
  toolkit::Image paint(const model::Picture& picture) {
    toolkit::Image out(100, 100);
    // The surface draws straight into the image's memory, so it is destroyed before the image is
    // returned.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.Data()),
                                                                   CAIRO_FORMAT_ARGB32, 100, 100, out.StrideBytes());
    cairo_t* cr = cairo_create(surface);
    FolderImages images;
    PaintPicture(cr, picture, {{0, 0}, 2}, images, *theme_);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
  }

  // The configuration folder, the pictures' home, is a folder of the test's own.
  test_support::TempFolder folder_{"sorvel-painter-"};
  // Declared after folder_, whose path it reads: members are initialised in the order of
  // declaration.
  test_support::ScopedEnv config_{test_support::VariableOf(system::UserFolder::Configuration), folder_.Path().string()};
  const fs::path root_ = folder_.Path();
  std::shared_ptr<const toolkit::Theme> theme_ = theme::NewSorvelTheme();
};

TEST_F(PicturePainter, DrawsTheKeptImageOrAPlaceholderWhenItsFileIsGone) {
  const toolkit::Color red{200, 30, 40, 255};
  const auto name = storage::KeepPictureFile(pngOf(8, 4, red), "png");
  ASSERT_TRUE(name) << name.error().Message;
  // At twice the size the area {5, 5, 40, 20} covers pixels 10 to 90 across and 10 to 50 down. So
  // (50, 30) is its middle, (5, 5) lies outside, (14, 14) is inside its border and (10, 30) on its
  // left edge.
  const model::Picture picture{"picture_1", *name, {5, 5, 40, 20}, {}};
  const toolkit::Image shown = paint(picture);
  EXPECT_EQ(shown.At(50, 30), red) << "the middle of the area, scaled twice";
  EXPECT_EQ(shown.At(5, 5), toolkit::Transparent) << "outside the area";

  const model::Picture gone{"picture_2", "0000.png", {5, 5, 40, 20}, {}};
  const toolkit::Image placeholder = paint(gone);
  EXPECT_EQ(placeholder.At(14, 14), PlaceholderFill);
  EXPECT_EQ(placeholder.At(10, 30), Frame) << "its frame";
}

// Waits for the decoding thread, then asks again: what a redraw after its call would get.
ShownImage askWhenDecoded(DecodedImages& images, const std::string& file, int width, int height) {
  // At most 2000 waits of 5 ms, about ten seconds, so a stuck decode fails the test instead of
  // hanging it. The image must have been asked for before: with nothing in progress the wait ends
  // at once and the answer may be Pending.
  for (int tries = 0; tries < 2000 && !images.Idle(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return images.ImageFor(file, width, height);
}

TEST_F(PicturePainter, ImagesAreDecodedAtTheSizeShownAndHeldWithinTheBound) {
  const auto jpeg = storage::KeepPictureFile(fixture("red-64x32.jpg"), "jpg");
  const auto png = storage::KeepPictureFile(pngOf(40, 20, {10, 20, 30, 255}), "png");
  ASSERT_TRUE(jpeg && png);
  // Declared before images, whose callback refers to it, so that it outlives them.
  int told = 0;
  // Room for one 64 × 32 image, not two.
  DecodedImages images([&] { ++told; }, 64 * 32 * 4 + 100);

  EXPECT_EQ(images.ImageFor(*jpeg, 8, 4).What, ShownImage::State::Pending) << "asking never waits";
  ShownImage small = askWhenDecoded(images, *jpeg, 8, 4);
  ASSERT_EQ(small.What, ShownImage::State::Ready);
  EXPECT_EQ(cairo_image_surface_get_width(small.Surface), 8) << "an eighth of the JPEG, all that is shown";
  EXPECT_GE(told, 1);

  // Shown larger, the small image stands in until the sharper one is there.
  EXPECT_EQ(cairo_image_surface_get_width(images.ImageFor(*jpeg, 64, 32).Surface), 8);
  EXPECT_EQ(cairo_image_surface_get_width(askWhenDecoded(images, *jpeg, 64, 32).Surface), 64);

  EXPECT_EQ(images.ImageFor(*png, 40, 20).What, ShownImage::State::Pending);
  EXPECT_EQ(askWhenDecoded(images, *png, 40, 20).What, ShownImage::State::Ready);
  // The JPEG at 64 × 32 takes 8,192 bytes and the PNG 3,200; together 11,392 exceed the bound of
  // 8,292, so the JPEG is dropped.
  EXPECT_EQ(images.HeldBytes(), size_t(40 * 20 * 4)) << "the least recently shown went";
  EXPECT_EQ(images.ImageFor(*jpeg, 64, 32).What, ShownImage::State::Pending) << "decoded again when shown again";

  // A missing file is also Pending at first, as it is found missing only once the decoding thread
  // has looked for it.
  EXPECT_EQ(images.ImageFor("0000.png", 10, 10).What, ShownImage::State::Pending);
  EXPECT_EQ(askWhenDecoded(images, "0000.png", 10, 10).What, ShownImage::State::Missing);
}

}  // namespace
}  // namespace sorvel::sheet::picture
