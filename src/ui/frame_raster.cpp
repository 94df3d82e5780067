#include "ui/frame_raster.h"

#include <algorithm>
#include <cmath>

namespace sorvel::ui {

namespace {

// Runs of a row's pixels that are not fully transparent, gaps narrower than this bridged.
constexpr int BridgedGap = 32;
// More rectangles than this cost more to clip by than blending the whole picture saves.
constexpr size_t MaxInkRects = 64;

struct Run {
  int from, to;
};

std::vector<Run> inkRuns(const uint32_t* row, int width) {
  std::vector<Run> runs;
  for (int x = 0; x < width; ++x) {
    if ((row[x] >> 24) == 0) continue;
    if (!runs.empty() && x - runs.back().to < BridgedGap) {
      runs.back().to = x + 1;
    } else {
      runs.push_back({x, x + 1});
    }
  }
  return runs;
}

}  // namespace

// Each row's runs, stacked with the rows below while they keep their count and overlap.
std::vector<toolkit::Rect> InkedAreas(const toolkit::Image& picture) {
  const int width = picture.Width(), height = picture.Height();
  struct Open {
    Run run;
    int fromRow;
  };
  std::vector<Open> open;
  std::vector<toolkit::Rect> done;
  auto close = [&](int toRow) {
    for (const Open& o : open)
      done.push_back({float(o.run.from), float(o.fromRow), float(o.run.to - o.run.from), float(toRow - o.fromRow)});
    open.clear();
  };
  for (int y = 0; y < height; ++y) {
    const std::vector<Run> runs = inkRuns(picture.Data() + size_t(y) * picture.StrideBytes() / 4, width);
    bool stacks = runs.size() == open.size();
    for (size_t i = 0; stacks && i < runs.size(); ++i)
      stacks = runs[i].from < open[i].run.to && open[i].run.from < runs[i].to;
    if (stacks) {
      for (size_t i = 0; i < runs.size(); ++i)
        open[i].run = {std::min(open[i].run.from, runs[i].from), std::max(open[i].run.to, runs[i].to)};
      continue;
    }
    close(y);
    for (const Run& r : runs) open.push_back({r, y});
  }
  close(height);
  if (done.size() > MaxInkRects) return {{0, 0, float(width), float(height)}};
  return done;
}

FrameRaster::FrameRaster(InputsFor inputsFor) : inputsFor_(std::move(inputsFor)) {}

void FrameRaster::Paint(cairo_t* cr) const {
  double w = Size().Width, h = Size().Height;
  cairo_user_to_device_distance(cr, &w, &h);
  const int pixelWidth = static_cast<int>(std::lround(std::abs(w)));
  const int pixelHeight = static_cast<int>(std::lround(std::abs(h)));
  if (pixelWidth <= 0 || pixelHeight <= 0) return;

  const FramePictureInputs inputs = inputsFor_(pixelWidth, pixelHeight);
  if (painted_ != inputs) {
    PaintFramePicture(picture_, inputs);
    inked_ = InkedAreas(picture_);
    PaintFrameEdge(edge_, inputs);
    edgeInked_ = InkedAreas(edge_);
    painted_ = inputs;
    ++generations_;
  }
  if (picture_.Width() <= 0 || picture_.Height() <= 0) return;

  // A full-size picture lands pixel on pixel; a reduced one is smoothed as it is stretched, which
  // spreads its edges by a pixel.
  const bool pixelForPixel = picture_.Width() == pixelWidth && picture_.Height() == pixelHeight;
  paintStretched(cr, edge_, edgeInked_, pixelForPixel, CAIRO_OPERATOR_LIGHTEN);
  paintStretched(cr, picture_, inked_, pixelForPixel, CAIRO_OPERATOR_OVER);
}

std::vector<toolkit::Rect> FrameRaster::DrawnAreas() const {
  if (!painted_ || picture_.Width() <= 0 || picture_.Height() <= 0) return {PaintBounds()};
  std::vector<toolkit::Rect> areas;
  // A pixel of margin covers the spread of a stretched picture.
  auto add = [&](const toolkit::Image& image, const std::vector<toolkit::Rect>& inked) {
    const float sx = Size().Width / image.Width(), sy = Size().Height / image.Height();
    for (const toolkit::Rect& r : inked)
      areas.push_back({Position().X + (r.X - 1) * sx, Position().Y + (r.Y - 1) * sy, (r.Width + 2) * sx, (r.Height + 2) * sy});
  };
  add(picture_, inked_);
  add(edge_, edgeInked_);
  return areas;
}

void FrameRaster::paintStretched(cairo_t* cr, const toolkit::Image& image, const std::vector<toolkit::Rect>& inked,
                                 bool pixelForPixel, cairo_operator_t op) const {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32, image.Width(),
      image.Height(), image.StrideBytes());
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, Size().Width, Size().Height);
  cairo_clip(cr);
  cairo_scale(cr, Size().Width / image.Width(), Size().Height / image.Height());
  const double spread = pixelForPixel ? 0 : 1;
  for (const toolkit::Rect& r : inked)
    cairo_rectangle(cr, r.X - spread, r.Y - spread, r.Width + 2 * spread, r.Height + 2 * spread);
  cairo_clip(cr);
  cairo_set_operator(cr, op);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), pixelForPixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Smoothing samples past the picture's edges, which would lighten the band along the window's.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

}  // namespace sorvel::ui
