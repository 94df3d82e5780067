// Pasting a picture from another Windows program: what it puts on the real clipboard with Win32
// calls is read the way the driver reads it. A "PNG" comes as it was put, ahead of the bitmap
// Windows programs add beside it; a bitmap alone becomes a PNG of the same pixels; a copied image
// file comes as its bytes; text alone, or a type not asked for, is no image; a copied file that is
// no image is refused by name. Needs a desktop (Wine on Xvfb will do).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dib_bytes.h"
#include "toolkit/glfw_platform_windows_clipboard.h"
#include "toolkit/image_decode.h"

namespace sorvel::toolkit {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::string_view PngAndJpeg[] = {"image/png", "image/jpeg"};
constexpr std::string_view JpegOnly[] = {"image/jpeg"};

// Two pixels across, the second half-transparent, so that alpha shows.
const Color Pixels[] = {{200, 30, 60, 255}, {10, 220, 90, 128}};

Image Expected(bool withAlpha) {
  Image image(2, 1);
  for (int x = 0; x < 2; ++x) {
    image.Set(x, 0, {Pixels[x].R, Pixels[x].G, Pixels[x].B, withAlpha ? Pixels[x].A : uint8_t(255)});
  }
  return image;
}

std::vector<uint32_t> PixelsOf(const Image& image) {
  return {image.Data(), image.Data() + size_t(image.Width()) * image.Height()};
}

Bytes Dropped(const std::vector<std::filesystem::path>& files) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  Bytes bytes(reinterpret_cast<const unsigned char*>(&header), reinterpret_cast<const unsigned char*>(&header + 1));
  for (const auto& file : files) {
    const std::wstring name = file.wstring();
    const auto* from = reinterpret_cast<const unsigned char*>(name.c_str());
    bytes.insert(bytes.end(), from, from + (name.size() + 1) * sizeof(wchar_t));
  }
  bytes.insert(bytes.end(), sizeof(wchar_t), 0);
  return bytes;
}

class WindowsClipboardTest : public testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"clipboard owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    folder_ = std::filesystem::temp_directory_path() / ("sorvel-clipboard-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    Put({});
    DestroyWindow(owner_);
    std::filesystem::remove_all(folder_);
  }

  // Puts `formats` on the clipboard in place of what it held, as another program would.
  void Put(const std::vector<std::pair<UINT, Bytes>>& formats) {
    ASSERT_TRUE(OpenClipboard(owner_));
    EmptyClipboard();
    for (const auto& [format, bytes] : formats) {
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
      std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
      GlobalUnlock(memory);
      EXPECT_NE(SetClipboardData(format, memory), nullptr);
    }
    CloseClipboard();
  }

  std::filesystem::path File(const std::string& name, const Bytes& bytes) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  // The image read as PNG pixels, checked to be a PNG.
  static Image ReadAsPng() {
    const auto read = ReadWindowsClipboardImage(PngAndJpeg);
    if (!read || !*read || (*read)->MimeType != "image/png") {
      ADD_FAILURE() << "no PNG: " << (read ? "none" : read.error());
      return {};
    }
    return DecodePng({"clipboard", {(*read)->Bytes.begin(), (*read)->Bytes.end()}}).value_or(Image());
  }

  HWND owner_ = nullptr;
  std::filesystem::path folder_;
};

TEST_F(WindowsClipboardTest, APngComesAsItWasPutAheadOfItsBitmap) {
  const Bytes png = Expected(true).PngBytes();
  Put({{CF_DIB, DibBytes(Pixels, 2, {.Bits = 24})}, {RegisterClipboardFormatW(L"PNG"), png}});
  const auto read = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_TRUE(read) << read.error();
  ASSERT_TRUE(*read);
  EXPECT_EQ(**read, (ImageBytes{"image/png", png}));
}

TEST_F(WindowsClipboardTest, ABitmapAloneBecomesAPngOfItsPixels) {
  Put({{CF_DIB, DibBytes(Pixels, 2, {.Bits = 24})}});
  EXPECT_EQ(PixelsOf(ReadAsPng()), PixelsOf(Expected(false)));

  Put({{CF_DIBV5, DibBytes(Pixels, 2, {.HeaderSize = 124, .Compression = DibBitFields, .Alpha = 0xff000000})}});
  EXPECT_EQ(PixelsOf(ReadAsPng()), PixelsOf(Expected(true)));

  // A bitmap is offered as a PNG only.
  const auto asJpeg = ReadWindowsClipboardImage(JpegOnly);
  ASSERT_TRUE(asJpeg) << asJpeg.error();
  EXPECT_FALSE(*asJpeg);

  Bytes damaged = DibBytes(Pixels, 2, {});
  damaged.resize(damaged.size() - 1);
  Put({{CF_DIB, damaged}});
  const auto read = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "the bitmap is cut short");
}

TEST_F(WindowsClipboardTest, ARegisteredJpegComesForJpeg) {
  const Bytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 'J', 'F', 'I', 'F'};
  Put({{RegisterClipboardFormatW(L"JFIF"), jpeg}});
  const auto read = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_TRUE(read) << read.error();
  ASSERT_TRUE(*read);
  EXPECT_EQ(**read, (ImageBytes{"image/jpeg", jpeg}));
}

TEST_F(WindowsClipboardTest, ACopiedImageFileComesAsItsBytes) {
  const Bytes png = Expected(true).PngBytes();
  const Bytes text = {'m', 'i', 'l', 'k'};
  Put({{CF_HDROP, Dropped({File("list.txt", text), File("shot.png", png)})}});
  const auto read = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_TRUE(read) << read.error();
  ASSERT_TRUE(*read);
  EXPECT_EQ(**read, (ImageBytes{"image/png", png}));

  Put({{CF_HDROP, Dropped({File("list.txt", text)})}});
  const auto refused = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the copied file list.txt is not an image of a kind that can be pasted");
}

TEST_F(WindowsClipboardTest, TextAloneIsNoImage) {
  const wchar_t text[] = L"milk";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  Put({{CF_UNICODETEXT, Bytes(bytes, bytes + sizeof text)}});
  const auto read = ReadWindowsClipboardImage(PngAndJpeg);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(*read);
}

}  // namespace
}  // namespace sorvel::toolkit
