/*
 * Turns PNG or JPEG bytes into pixels in two stages. The leading bytes settle the kind and the
 * header gives the size, so an image past MaxPixels is turned down before a decoder runs. JPEG
 * then goes through libjpeg, which can shrink while it decodes, and PNG through the toolkit at
 * full size.
 */
#include "sheet/picture/decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "toolkit/image_decode.h"

#include <jpeglib.h>

namespace sorvel::sheet::picture {
namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each byte is widened before the shift, since a first byte of 0x80 or more would otherwise land
// in the sign bit of an int. The bytes 00 00 04 00 give 1024.
uint32_t bigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t bigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The signature, then the IHDR chunk: its length, its type, the width and the height.
std::optional<geometry::Extent> pngSize(std::span<const unsigned char> b) {
  // The chunk type is at bytes 12 to 15, the width at 16 to 19 and the height at 20 to 23, so 24
  // bytes are needed.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  return geometry::Extent{float(bigEndian32(b.data() + 16)), float(bigEndian32(b.data() + 20))};
}

// The first start-of-frame segment's height and width, walking the segments before it.
std::optional<geometry::Extent> jpegSize(std::span<const unsigned char> b) {
  // Starts past the two-byte start-of-image marker. Each turn needs four bytes: 0xFF, the marker
  // and a two-byte length.
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const unsigned char marker = b[at + 1];
    if (marker == 0xFF) {  // fill bytes
      ++at;
      continue;
    }
    const size_t length = bigEndian16(b.data() + at + 2);
    // C4, C8 and CC fall within the range but do not start a frame: they are Huffman tables, a
    // reserved code and arithmetic coding conditions.
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Marker, length and precision take five bytes, so the height is at 5 and the width at 7,
      // and nine bytes must be there.
      if (at + 9 > b.size()) return std::nullopt;
      return geometry::Extent{float(bigEndian16(b.data() + at + 7)), float(bigEndian16(b.data() + at + 5))};
    }
    // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
    // Even a length of 0 moves on by 2, so the walk ends.
    at += 2 + length;
  }
  return std::nullopt;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back here.
struct JpegErrors {
  // Must stay the first member: libjpeg hands error_exit a pointer to it, which is cast to the
  // whole JpegErrors.
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
};

// The largest eighth of the image (1/8, 2/8, 4/8 or all of it, which the decoder does fastest) that
// still covers `atLeast`.
unsigned eighthsFor(geometry::Extent full, geometry::Extent atLeast) {
  // Without a wanted size the image is decoded whole. To cover 900 × 600 from 4000 × 3000, one
  // eighth gives 500 × 375, too small, and two eighths give 1000 × 750, so the answer is 2.
  if (atLeast.Width <= 0 || atLeast.Height <= 0) return 8;
  for (unsigned eighths : {1u, 2u, 4u}) {
    if (full.Width * eighths / 8 >= atLeast.Width && full.Height * eighths / 8 >= atLeast.Height) return eighths;
  }
  return 8;
}

std::expected<toolkit::Image, std::string> decodeJpeg(std::span<const unsigned char> bytes, geometry::Extent full,
                                                      geometry::Extent atLeast) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->Back, 1); };
  errors.Manager.output_message = [](j_common_ptr) {};
  // Kept out of the registers longjmp may restore.
  toolkit::Image* volatile out = new toolkit::Image();
  // Set before the first libjpeg call that can fail. It gives 0 here and 1 when error_exit jumps
  // back, so this one branch cleans up for every fatal error below.
  if (setjmp(errors.Back)) {
    jpeg_destroy_decompress(&info);
    delete out;
    return std::unexpected("a damaged image");
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The scale and colour space are set after the header is read, which resets them to defaults,
  // and before the start, which derives output_width and output_height from them.
  info.scale_num = eighthsFor(full, atLeast);
  info.scale_denom = 8;
  // Cairo's ARGB32 on a little-endian machine, opaque.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  out->Reset(int(info.output_width), int(info.output_height));
  // output_scanline moves on with the rows read, so it both picks the row to fill and ends the
  // loop.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->Data() + size_t(info.output_scanline) * out->Width());
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  toolkit::Image image = std::move(*out);
  delete out;
  return image;
}

}  // namespace

std::optional<ImageKind> KindOf(std::span<const unsigned char> bytes) {
  if (bytes.size() >= sizeof PngSignature && std::memcmp(bytes.data(), PngSignature, sizeof PngSignature) == 0) {
    return ImageKind::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  return std::nullopt;
}

std::string_view ExtensionOf(ImageKind kind) { return kind == ImageKind::Png ? "png" : "jpg"; }

std::expected<geometry::Extent, std::string> ImageSize(std::span<const unsigned char> bytes) {
  const auto kind = KindOf(bytes);
  if (!kind) return std::unexpected("not a PNG or JPEG image");
  const auto size = *kind == ImageKind::Png ? pngSize(bytes) : jpegSize(bytes);
  if (!size || size->Width < 1 || size->Height < 1) return std::unexpected("a damaged image");
  // Exactly 16384 × 8192 still passes; 16384 × 8193 is refused.
  if (double(size->Width) * size->Height > double(MaxPixels)) {
    return std::unexpected("an image too large to show (" + std::to_string(int64_t(size->Width)) + " × " +
                           std::to_string(int64_t(size->Height)) + " pixels)");
  }
  return *size;
}

std::expected<toolkit::Image, std::string> DecodeImage(std::span<const unsigned char> bytes, geometry::Extent atLeast) {
  const auto size = ImageSize(bytes);
  if (!size) return std::unexpected(size.error());
  if (KindOf(bytes) == ImageKind::Jpeg) return decodeJpeg(bytes, *size, atLeast);
  auto image = toolkit::DecodePng({"picture", {bytes.begin(), bytes.end()}});
  // The pixel limit was checked against the header's size, so a decode that comes out at another
  // size counts as damage.
  if (!image || image->Width() != int(size->Width) || image->Height() != int(size->Height)) {
    return std::unexpected("a damaged image");
  }
  return std::move(*image);
}

}  // namespace sorvel::sheet::picture
