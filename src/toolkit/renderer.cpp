#include "toolkit/renderer.h"

#include <algorithm>
#include <optional>

#include "toolkit/render_geometry.h"
#include "toolkit/scene_painter.h"

namespace sorvel::toolkit {

namespace {

// The grid (window units) that the areas a shift leaves wrong are gathered on.
constexpr float ShiftCell = 16;

void FillBackground(cairo_t* cr, Color c) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Only the device pixel rectangles `areas`, within the target's clip.
void FillBackground(cairo_t* cr, Color c, std::span<const Rect> areas) {
  if (areas.empty()) return;
  cairo_save(cr);
  for (const Rect& r : areas) cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
  cairo_clip(cr);
  FillBackground(cr, c);
  cairo_restore(cr);
}

cairo_surface_t* SurfaceFor(Image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()), CAIRO_FORMAT_ARGB32,
                                             image.Width(), image.Height(), image.StrideBytes());
}

}  // namespace

std::vector<Rect> Renderer::BareAreas(const SceneObject& root, std::vector<Rect> dev) const {
  std::vector<Rect> copied;
  CollectCopiedAreas(root, {}, {0, 0, size_.Width, size_.Height}, scale_, copied);
  for (const Rect& area : copied) {
    const PixelBox px = PixelsCovering(area, scale_);
    dev = Outside(dev, {float(px.x0), float(px.y0), float(px.Width()), float(px.Height())});
  }
  return dev;
}

Renderer::~Renderer() {
  if (frameSurface_) cairo_surface_destroy(frameSurface_);
}

void Renderer::SetViewport(Extent size, float scale) {
  if (size == size_ && scale == scale_) return;
  size_ = size;
  scale_ = scale;
  damage_.SetLimit({0, 0, size.Width, size.Height});
  moveDamage_.SetLimit({0, 0, size.Width, size.Height});
  DamageAll();
}

void Renderer::Damage(const Rect& area) { damage_.Add(area); }

void Renderer::DamageByMove(const Rect& area) { moveDamage_.Add(area); }

void Renderer::DamageAll() {
  moveDamage_.Clear();
  damage_.Clear();
  damage_.Add({0, 0, size_.Width, size_.Height});
}

void Renderer::FitFrame(int width, int height) {
  if (frameSurface_ && frame_.Width() == width && frame_.Height() == height) return;
  if (frameSurface_) cairo_surface_destroy(frameSurface_);
  frame_.Reset(width, height);
  frameSurface_ = SurfaceFor(frame_);
  DamageAll();
}

const Image& Renderer::Render(const SceneObject& root, Color background) {
  PixelBox px = PixelsCovering({0, 0, size_.Width, size_.Height}, scale_);
  int fw = px.Width(), fh = px.Height();
  lastPainted_.clear();
  lastShift_ = {};
  if (fw <= 0 || fh <= 0) {
    damage_.Clear();
    moveDamage_.Clear();
    return frame_;
  }
  FitFrame(fw, fh);
  std::vector<Rect> areas = moveDamage_.Empty() ? damage_.Rects() : TakeMoveDamage(root);
  if (areas.empty()) return frame_;
  damage_.Clear();  // damage reported while painting (views made on first use) waits for the next frame
  std::vector<Rect> dev = DeviceRects(areas, scale_, 0, 0, fw, fh);
  if (dev.empty()) return frame_;

  PaintTarget target = PaintTarget::Clipped(cairo_create(frameSurface_), dev, 0, 0, scale_);
  FillBackground(target.cr, background, BareAreas(root, dev));
  cairo_scale(target.cr, scale_, scale_);
  ScenePainter(size_, scale_, false).PaintNode(target, root, {});
  cairo_destroy(target.cr);
  cairo_surface_flush(frameSurface_);
  lastPainted_ = std::move(dev);
  return frame_;
}

std::vector<Rect> Renderer::TakeMoveDamage(const SceneObject& root) {
  std::optional<ShiftedLayer> shifted;
  if (shiftsOnScreen_) shifted = ScenePainter(size_, scale_, false).PrepareShiftedLayer(root);
  if (!shifted) {
    for (const Rect& r : moveDamage_.Rects()) damage_.Add(r);
    moveDamage_.Clear();
    return damage_.Rects();
  }
  moveDamage_.Clear();
  // The screen's pixels move as the layer's did. Wrong after that: what the move uncovers, what
  // the layer drew again, and whatever lay or lies over the layer (drawn over the layer's pixels
  // before, so carried along, or drawn over them now), as well as the frame's own damage.
  const PixelShift& s = shifted->Shift;
  const Point d{s.DX / scale_, s.DY / scale_};
  const Rect area{s.Area.X / scale_, s.Area.Y / scale_, s.Area.Width / scale_, s.Area.Height / scale_};
  // Kept apart from the damage set, which would merge the frame's band along all four edges
  // into the whole window, and gathered on a grid before painting. A small shift makes an area
  // and its shifted copy overlap: one box.
  std::vector<Rect> wrong = damage_.Rects();
  for (const Rect& r : damage_.Rects()) wrong.push_back(Offset(r, d));
  for (const Rect& r : Outside(std::span(&area, 1), Offset(area, d))) wrong.push_back(r);
  wrong.insert(wrong.end(), shifted->Redrawn.begin(), shifted->Redrawn.end());
  for (const Rect& r : shifted->Above) wrong.push_back(r.United(Offset(r, d)));
  lastShift_ = s;
  return CoverWithCells(wrong, {0, 0, size_.Width, size_.Height}, ShiftCell);
}

const Image& Renderer::Capture(const SceneObject& root, Color background) {
  PixelBox px = PixelsCovering({0, 0, size_.Width, size_.Height}, scale_);
  int fw = px.Width(), fh = px.Height();
  capture_.Reset(std::max(fw, 0), std::max(fh, 0));
  if (fw <= 0 || fh <= 0) return capture_;
  cairo_surface_t* surface = SurfaceFor(capture_);
  PaintTarget target;
  target.cr = cairo_create(surface);
  target.areas = {{0, 0, size_.Width, size_.Height}};
  target.bounds = target.areas.front();
  FillBackground(target.cr, background);
  cairo_scale(target.cr, scale_, scale_);
  ScenePainter(size_, scale_, true).PaintNode(target, root, {});
  cairo_destroy(target.cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return capture_;
}

}  // namespace sorvel::toolkit
