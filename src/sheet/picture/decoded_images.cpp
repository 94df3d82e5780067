/*
 * Splits the work between the thread that calls ImageFor and one worker running work(). ImageFor
 * takes in finished results, marks the file as most recent and, when its image is lacking or badly
 * sized, puts a job on jobs_; the worker decodes it, leaves a Result on results_ and calls
 * onDecoded_. Results reach entries_ only inside ImageFor, so a new image shows at the next ask.
 * mutex_ guards both queues, busy_ and stopping_; entries_, recent_ and heldBytes_ belong to the
 * asking thread and are used without it.
 */
#include "sheet/picture/decoded_images.h"

#include <algorithm>
#include <cmath>

#include "sheet/picture/decode.h"
#include "storage/picture_files.h"

namespace sorvel::sheet::picture {
namespace {

// A held image is decoded again when the picture is shown this much larger than it, or this much
// smaller (to give the memory back).
constexpr double SharperPast = 1.1;
// The gap between the two limits keeps a slow zoom from decoding at every step: an image held 1000
// pixels wide stays while it is shown between 400 and 1100 wide.
constexpr double SmallerBelow = 0.4;

// The image scaled down to fit width × height, its aspect kept; an image that fits already stays.
toolkit::Image fitted(toolkit::Image image, int width, int height) {
  // The tighter side decides: 4000 × 3000 into 800 × 800 takes the smaller of 0.2 and 0.267 and
  // gives 800 × 600.
  const double scale = std::min(1.0, std::min(double(width) / image.Width(), double(height) / image.Height()));
  if (scale >= 1.0) return image;
  // A very thin image can round to 0 on its short side, hence the floor of 1: 3000 × 2 into 300 ×
  // 300 would be 0.2 high.
  const int w = std::max(1, int(std::lround(image.Width() * scale)));
  const int h = std::max(1, int(std::lround(image.Height() * scale)));
  DecodedPixels source(std::move(image));
  toolkit::Image out(w, h);
  cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.Data()),
                                                                CAIRO_FORMAT_ARGB32, w, h, out.StrideBytes());
  cairo_t* cr = cairo_create(target);
  // Scaled by the rounded sides rather than by `scale`, so the image reaches the far edges of the
  // target exactly.
  cairo_scale(cr, double(w) / source.Width(), double(h) / source.Height());
  cairo_set_source_surface(cr, source.Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  return out;
}

}  // namespace

// The surface borrows the pixels of image_, which is therefore declared before it. The
// destructor's body destroys the surface while those pixels still exist.
DecodedPixels::DecodedPixels(toolkit::Image image)
    : image_(std::move(image)),
      surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image_.Data()), CAIRO_FORMAT_ARGB32,
                                                   image_.Width(), image_.Height(), image_.StrideBytes())) {}

DecodedPixels::~DecodedPixels() { cairo_surface_destroy(surface_); }

// worker_ is the last member, so the mutex, the queues and the flags exist before the thread
// starts to use them.
DecodedImages::DecodedImages(std::function<void()> onDecoded, size_t boundBytes)
    : onDecoded_(std::move(onDecoded)), boundBytes_(boundBytes), worker_([this] { work(); }) {}

DecodedImages::~DecodedImages() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and falling
    // asleep. A decode under way is finished, with its onDecoded_ call, while waiting jobs are
    // dropped.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.Join();
}

bool DecodedImages::Idle() const {
  std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_;
}

void DecodedImages::work() {
  system::NameCurrentThread("sorvel pictures");
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    // Decoded without the lock, so ImageFor does not wait for it. Meanwhile busy_ keeps Idle from
    // answering true, as the job is in neither queue.
    Result result = decode(job);
    {
      std::lock_guard lock(mutex_);
      results_.push_back(std::move(result));
      busy_ = false;
    }
    if (onDecoded_) onDecoded_();
  }
}

DecodedImages::Result DecodedImages::decode(const Job& job) {
  Result result;
  result.File = job.File;
  const auto bytes = storage::ReadPictureFile(job.File);
  // A file that could not be read keeps the result's initial state, Missing.
  if (!bytes) return result;
  auto image = DecodeImage(*bytes, {float(job.Width), float(job.Height)});
  if (!image) {
    result.What = ShownImage::State::Unreadable;
    return result;
  }
  const auto full = ImageSize(*bytes);
  result.Pixels = std::make_shared<DecodedPixels>(fitted(std::move(*image), job.Width, job.Height));
  result.Whole = full && result.Pixels->Width() == int(full->Width);
  result.What = ShownImage::State::Ready;
  return result;
}

void DecodedImages::adoptResults() {
  std::deque<Result> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(results_);
  }
  for (Result& result : results) {
    auto it = entries_.find(result.File);
    if (it == entries_.end()) continue;  // let go of meanwhile
    Entry& entry = it->second;
    // The old pixels are taken off before the new ones are counted, so heldBytes_ stays the sum
    // over entries_.
    if (entry.Pixels) heldBytes_ -= entry.Pixels->Bytes();
    entry.What = result.What;
    entry.Pixels = std::move(result.Pixels);
    entry.Whole = result.Whole;
    entry.Queued = false;
    if (entry.Pixels) heldBytes_ += entry.Pixels->Bytes();
  }
  if (!results.empty()) keepWithinBound();
}

void DecodedImages::queue(const std::string& file, Entry& entry, int width, int height) {
  // One job per file at a time. A size asked for meanwhile is not queued; ImageFor compares again
  // once the result is in.
  if (entry.Queued) return;
  entry.Queued = true;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({file, width, height});
  }
  wake_.notify_one();
}

void DecodedImages::keepWithinBound() {
  // The most recently shown image stays, whatever its size: it is what the screen needs.
  while (heldBytes_ > boundBytes_ && recent_.size() > 1) {
    // Copied, as pop_back destroys the list's own string. Names enter and leave recent_ and
    // entries_ together, so the find below succeeds.
    const std::string file = recent_.back();
    recent_.pop_back();
    auto it = entries_.find(file);
    if (it->second.Pixels) heldBytes_ -= it->second.Pixels->Bytes();
    // A decode still queued finds no entry and is dropped.
    entries_.erase(it);
  }
}

ShownImage DecodedImages::ImageFor(const std::string& file, int pixelWidth, int pixelHeight) {
  adoptResults();
  auto [it, fresh] = entries_.try_emplace(file);
  Entry& entry = it->second;
  if (fresh) {
    recent_.push_front(file);
    entry.Recent = recent_.begin();
  } else if (entry.Recent != recent_.begin()) {
    // Splicing moves the node itself, so entry.Recent stays valid.
    recent_.splice(recent_.begin(), recent_, entry.Recent);
  }
  if (entry.What == ShownImage::State::Pending) {
    queue(file, entry, pixelWidth, pixelHeight);
    return {};
  }
  // Missing and Unreadable are final while the entry is held: the file is not tried again until
  // the entry has been dropped.
  if (entry.What != ShownImage::State::Ready) return {entry.What, nullptr};
  const DecodedPixels& held = *entry.Pixels;
  // Compared along the side that limits the fit, as the decode fits the image.
  const double asked = std::min(double(pixelWidth) / held.Width(), double(pixelHeight) / held.Height());
  if ((asked > SharperPast && !entry.Whole) || asked < SmallerBelow) queue(file, entry, pixelWidth, pixelHeight);
  // The surface belongs to the entry, and a later ImageFor, even for another file, may replace or
  // drop it.
  return {ShownImage::State::Ready, held.Surface()};
}

}  // namespace sorvel::sheet::picture
