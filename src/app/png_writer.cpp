#include "app/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "system/thread.h"

namespace sorvel::app {
namespace {

// Rows compressed as one piece: large enough that the flush ending each costs nothing to speak of,
// small enough that two pieces in flight stay a few hundred KB.
constexpr int BandRows = OpaquePngWriter::RunRows / 2;

void putBigEndian(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// One band of rows filtered (each row "Sub": a byte less the same channel of the pixel before) and
// deflated on its own as raw deflate, ending on a byte boundary so the bands join into one stream.
struct Band {
  std::vector<unsigned char> filtered;
  std::vector<unsigned char> deflated;
  uLong adler = 1;
  bool failed = false;

  void Encode(const toolkit::Image& image, int firstRow, int endRow, bool last) {
    const size_t rowBytes = size_t(image.Width()) * 3 + 1;
    filtered.resize(rowBytes * size_t(endRow - firstRow));
    unsigned char* out = filtered.data();
    for (int y = firstRow; y < endRow; ++y) {
      const uint32_t* row = image.Data() + size_t(y) * image.Width();
      *out++ = 1;  // Sub
      uint32_t before = 0;
      for (int x = 0; x < image.Width(); ++x) {
        const uint32_t p = row[x];
        *out++ = static_cast<unsigned char>((p >> 16) - (before >> 16));
        *out++ = static_cast<unsigned char>((p >> 8) - (before >> 8));
        *out++ = static_cast<unsigned char>(p - before);
        before = p;
      }
    }
    adler = adler32(1, filtered.data(), uInt(filtered.size()));
    z_stream z{};
    // Level 1 with run-length matches: a day's picture is mostly flat colour, where this keeps
    // nearly the size of higher levels at a fraction of their time.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
      failed = true;
      return;
    }
    deflated.resize(deflateBound(&z, uLong(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    z.next_out = deflated.data();
    z.avail_out = uInt(deflated.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    failed = last ? result != Z_STREAM_END : result != Z_OK || z.avail_in != 0;
    deflated.resize(deflated.size() - z.avail_out);
    deflateEnd(&z);
  }
};

// One chunk: its length, type, data and checksum; false when the stream takes less.
bool writeChunk(FILE* stream, const char type[4], const unsigned char* data, size_t size) {
  std::vector<unsigned char> head;
  putBigEndian(head, uint32_t(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, head.data() + 4, 4);
  if (size) crc = crc32(crc, data, uInt(size));
  std::vector<unsigned char> tail;
  putBigEndian(tail, uint32_t(crc));
  return std::fwrite(head.data(), 1, head.size(), stream) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, stream) == size) &&
         std::fwrite(tail.data(), 1, tail.size(), stream) == tail.size();
}

std::unexpected<std::string> writeFailed() { return std::unexpected(std::string("writing the PNG failed")); }

}  // namespace

std::expected<OpaquePngWriter, std::string> OpaquePngWriter::Start(FILE* stream, int width, int height) {
  if (width <= 0 || height <= 0) return std::unexpected(std::string("PNG encoding failed: an empty picture"));
  static constexpr unsigned char Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::fwrite(Signature, 1, sizeof Signature, stream) != sizeof Signature) return writeFailed();
  std::vector<unsigned char> header;
  putBigEndian(header, uint32_t(width));
  putBigEndian(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
  if (!writeChunk(stream, "IHDR", header.data(), header.size())) return writeFailed();
  return OpaquePngWriter(stream, width, height);
}

std::expected<void, std::string> OpaquePngWriter::Add(const toolkit::Image& rows) {
  // Bands go in pairs, one on each core, and are written in order as each pair is done; the zlib
  // stream's header opens the first and its checksum, the bands' checksums combined, closes the last.
  const int height = rows.Height();
  std::array<Band, 2> pair;
  for (int row = 0; row < height; row += 2 * BandRows) {
    const int middle = std::min(row + BandRows, height), end = std::min(row + 2 * BandRows, height);
    const bool lastRows = rowsWritten_ + height == height_;
    {
      system::Thread second;
      if (middle < end) second = system::Thread([&] { pair[1].Encode(rows, middle, end, lastRows && end == height); });
      pair[0].Encode(rows, row, middle, lastRows && middle == height);
    }
    for (int i = 0; i < (middle < end ? 2 : 1); ++i) {
      Band& band = pair[i];
      if (band.failed) return std::unexpected(std::string("PNG encoding failed: out of memory"));
      const int bandEnd = i == 0 ? middle : end, bandRows = bandEnd - (i == 0 ? row : middle);
      adler_ = adler32_combine(adler_, band.adler, z_off_t(size_t(bandRows) * (size_t(width_) * 3 + 1)));
      if (rowsWritten_ == 0 && row == 0 && i == 0) band.deflated.insert(band.deflated.begin(), {0x78, 0x01});
      if (lastRows && bandEnd == height) putBigEndian(band.deflated, uint32_t(adler_));
      if (!writeChunk(stream_, "IDAT", band.deflated.data(), band.deflated.size())) return writeFailed();
    }
  }
  rowsWritten_ += height;
  return {};
}

std::expected<void, std::string> OpaquePngWriter::Finish() {
  if (!writeChunk(stream_, "IEND", nullptr, 0)) return writeFailed();
  return {};
}

std::expected<void, std::string> WriteOpaquePng(FILE* stream, const toolkit::Image& image) {
  auto writer = OpaquePngWriter::Start(stream, image.Width(), image.Height());
  if (!writer) return std::unexpected(writer.error());
  if (auto added = writer->Add(image); !added) return added;
  return writer->Finish();
}

}  // namespace sorvel::app
