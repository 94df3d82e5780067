// Images coming in: the clipboard's PNG or JPEG pasted as a picture at the pointer, image files
// dropped where they fall, both kept once among the picture files; a damaged, enormous or
// unsupported image is refused with a notice naming it and changes nothing; pictures copied and
// pasted into another day share their file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../canvas/canvas_window.h"
#include "tools/sheet_edits.h"

#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::tools {
namespace {

namespace fs = std::filesystem;

// A fixed time handed to each paste and drop, so that no test depends on the clock.
const dates::DateTime Now = dates::DateTime::FromUnix(1741352602, 0, 0);

// Each test works in a temporary folder that holds a good PNG of 300 by 150, also kept as bytes in
// `png_`, and a text file. The configuration variable points to the same folder, so pictures the
// canvas keeps land below it in Sorvel/pictures, where keptFiles() counts them.
class PicturesIn : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::Image image(300, 150);
    ASSERT_TRUE(image.SavePng((root_ / "shot.png").string()));
    png_ = read(root_ / "shot.png");
    std::ofstream(root_ / "notes.txt") << "not an image";
  }
  static std::vector<unsigned char> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The folder may not exist before the first picture is kept, and iterating over a missing folder
  // would throw, so that case counts as zero.
  size_t keptFiles() const {
    const fs::path folder = root_ / "Sorvel" / "pictures";
    return fs::exists(folder) ? size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())) : 0;
  }
  toolkit::HeadlessDriver& driver(canvas::testing::CanvasWindow& w) {
    return static_cast<toolkit::HeadlessDriver&>(w.app.GetDriver());
  }

  // The configuration folder, the pictures' home, is a folder of the test's own.
  test_support::TempFolder folder_{"sorvel-pictures-in-"};
  // Built from `folder_`, so it must stay declared after it; members are destroyed in reverse
  // order, so the folder also outlasts the variable that points to it.
  test_support::ScopedEnv config_{test_support::VariableOf(system::UserFolder::Configuration), folder_.Path().string()};
  const fs::path root_ = folder_.Path();
  std::vector<unsigned char> png_;
};

TEST_F(PicturesIn, TheClipboardsImageIsPastedAtThePointerAndSelected) {
  canvas::testing::CanvasWindow w;
  driver(w).SetClipboardImage(toolkit::ImageBytes{"image/png", png_});
  // The paste goes where the pointer is, so the pointer has to be moved there first. The picture
  // is 300 by 150, so centring it on (200, 200) puts its corner at (200 - 150, 200 - 75) = (50,
  // 125).
  w.window->InjectMouseMove({200, 200});
  SheetClipboard clipboard;
  EXPECT_EQ(clipboard.Paste(*w.canvas, Now), std::nullopt);
  model::Day& day = w.canvas->Day();
  ASSERT_EQ(day.PictureCount(), 1u);
  const model::ItemKey key = *w.canvas->Selection().begin();
  EXPECT_EQ(day.FindPicture(key)->Area, (geometry::Rect{50, 125, 300, 150})) << "centred on the pointer";
  EXPECT_EQ(keptFiles(), 1u);

  // Copied and pasted into another day: a new picture of the same file.
  clipboard.Copy(*w.canvas);
  // This window has its own app and driver, which were given no image, so what is pasted here
  // comes from the picture copied into `clipboard`.
  canvas::testing::CanvasWindow other;
  EXPECT_EQ(clipboard.Paste(*other.canvas, Now), std::nullopt);
  ASSERT_EQ(other.canvas->Day().PictureCount(), 1u);
  const model::Picture& copy = *other.canvas->Day().FindPicture(*other.canvas->Selection().begin());
  EXPECT_EQ(copy.File, day.FindPicture(key)->File);
  EXPECT_EQ(keptFiles(), 1u);
}

TEST_F(PicturesIn, ABadImageIsRefusedWithANoticeAndChangesNothing) {
  // Keeps the first half of the file: the signature and the header with the size are intact, but
  // the image data breaks off.
  std::vector<unsigned char> damaged(png_.begin(), png_.begin() + png_.size() / 2);
  std::vector<unsigned char> enormous = png_;
  // In a PNG the width starts at byte 16 and the height at byte 20, highest byte first. Setting
  // both to 0x7F claims more than two billion pixels each way, in a file that is still tiny.
  enormous[16] = enormous[20] = 0x7F;
  struct Case {
    const char* name;
    toolkit::ImageBytes image;
    std::string notice;
  };
  // The last case declares JPEG but holds the first bytes of a GIF, so it is refused for its
  // content, whatever its declared type says.
  const Case cases[] = {
      {"damaged", {"image/png", damaged}, "Cannot add the clipboard's image as a picture: it is a damaged image"},
      {"enormous", {"image/png", enormous}, "Cannot add the clipboard's image as a picture: it is an image too large"},
      {"another kind under an image type", {"image/jpeg", {'G', 'I', 'F', '8'}},
       "Cannot add the clipboard's image as a picture: it is not a PNG or JPEG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas::testing::CanvasWindow w;
    driver(w).SetClipboardImage(c.image);
    const auto notice = SheetClipboard().Paste(*w.canvas, Now);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->starts_with(c.notice)) << *notice;
    EXPECT_TRUE(w.canvas->Day().Items().empty());
    // The folder is shared by all the cases, so zero here also means that no earlier case left a
    // file behind.
    EXPECT_EQ(keptFiles(), 0u);
  }
}

// The two bad files stand between two copies of the good one: each is refused with its own notice,
// in the order dropped, and neither stops the file after it.
TEST_F(PicturesIn, DroppedFilesLandWhereTheyFellAndOnlyImagesGoIn) {
  canvas::testing::CanvasWindow w;
  const auto refused = DropImageFiles(*w.canvas, {300, 200},
                                      {(root_ / "shot.png").string(), (root_ / "notes.txt").string(),
                                       (root_ / "gone.png").string(), (root_ / "shot.png").string()},
                                      Now);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0], "Cannot add the dropped file notes.txt as a picture: it is not a PNG or JPEG image");
  // Only the start is compared, since what follows is the reason the read failed.
  EXPECT_TRUE(refused[1].starts_with("Cannot add the dropped file gone.png as a picture: failed to read picture file: "))
      << refused[1];
  model::Day& day = w.canvas->Day();
  ASSERT_EQ(day.PictureCount(), 2u);
  EXPECT_EQ(w.canvas->Selection().size(), 2u);
  // Centred on the drop point: (300 - 150, 200 - 75) = (150, 125).
  EXPECT_EQ(day.FindPicture(*w.canvas->Selection().begin())->Area, (geometry::Rect{150, 125, 300, 150}));
  EXPECT_EQ(keptFiles(), 1u) << "the same image twice is one file";
}

}  // namespace
}  // namespace sorvel::tools
