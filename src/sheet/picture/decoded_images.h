// The images of kept picture files as the canvas shows them: decoded on a thread of their own at
// about the size they are shown, and held within a memory bound, least recently shown going first.
// Asking never waits: an image not decoded yet answers Pending (or the image at the size it had
// before), and `onDecoded` is called, on the decoding thread, once there is something new to show.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sheet/picture/images.h"
#include "system/thread.h"
#include "toolkit/image.h"

namespace sorvel::sheet::picture {

// Decoded pixels and the Cairo surface over them.
class DecodedPixels {
 public:
  explicit DecodedPixels(toolkit::Image image);
  DecodedPixels(const DecodedPixels&) = delete;
  DecodedPixels& operator=(const DecodedPixels&) = delete;
  ~DecodedPixels();

  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return image_.Width(); }
  int Height() const { return image_.Height(); }
  size_t Bytes() const { return size_t(image_.StrideBytes()) * size_t(image_.Height()); }

 private:
  toolkit::Image image_;
  cairo_surface_t* surface_;
};

class DecodedImages final : public ImageSource {
 public:
  // Enough for a screenful of pictures at 4K and some to spare for those just scrolled past.
  static constexpr size_t DefaultBoundBytes = size_t{192} << 20;

  explicit DecodedImages(std::function<void()> onDecoded, size_t boundBytes = DefaultBoundBytes);
  DecodedImages(const DecodedImages&) = delete;
  DecodedImages& operator=(const DecodedImages&) = delete;
  ~DecodedImages() override;

  // Called on the user-interface thread only.
  ShownImage ImageFor(const std::string& file, int pixelWidth, int pixelHeight) override;

  // The bytes of pixels held now.
  size_t HeldBytes() const { return heldBytes_; }
  // Whether no decode is waiting or under way; what is done shows at the next ask.
  bool Idle() const;

 private:
  struct Job {
    std::string File;
    int Width = 0, Height = 0;
  };
  struct Result {
    std::string File;
    ShownImage::State What = ShownImage::State::Missing;
    std::shared_ptr<DecodedPixels> Pixels;
    bool Whole = false;  // the image at its own size: asking for more gains nothing
  };
  struct Entry {
    ShownImage::State What = ShownImage::State::Pending;
    std::shared_ptr<DecodedPixels> Pixels;
    bool Whole = false;
    bool Queued = false;
    std::list<std::string>::iterator Recent;
  };

  void work();
  static Result decode(const Job& job);
  void adoptResults();
  void queue(const std::string& file, Entry& entry, int width, int height);
  void keepWithinBound();

  std::function<void()> onDecoded_;
  size_t boundBytes_;
  // User-interface thread only.
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> recent_;  // most recently shown first
  size_t heldBytes_ = 0;
  // Shared with the decoding thread.
  mutable std::mutex mutex_;
  // Told to stop here rather than through its stop token: the runtime for Windows can lose the
  // wake-up a thread leaving a stop-token wait needs while the stop is still being made.
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Result> results_;
  bool busy_ = false;
  bool stopping_ = false;
  system::Thread worker_;
};

}  // namespace sorvel::sheet::picture
