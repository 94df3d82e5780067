/*
 * Draws the toolkit's lines, outlined shapes, text and pictures with Cairo, each in its own units
 * from its top-left corner, while paint bounds are given in the parent's coordinates. Lines keep
 * their endpoints in the parent's coordinates and pass moves and resizes through one setter, which
 * brings position and size into step. Filled shapes supply only a path to shared fill and stroke
 * code. Text remembers its last measurement, and pictures keep pixels made for one device size
 * until that size changes or they are marked stale.
 */
#include "toolkit/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "toolkit/app.h"
#include "toolkit/image_decode.h"
#include "toolkit/theme.h"

namespace sorvel::toolkit {

namespace {

// Antialiasing touches up to one pixel past the geometry.
constexpr float AAMargin = 1;

void SetSource(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

Rect Grow(Rect r, float by) { return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

// The object's size in device pixels under the context's current transformation.
std::pair<int, int> PixelSize(cairo_t* cr, Extent size) {
  double w = size.Width, h = size.Height;
  // Transforms a distance, so the context's translation plays no part. At scale 1.5 a 33 × 20 box
  // gives 49.5 × 30, rounded to 50 × 30.
  cairo_user_to_device_distance(cr, &w, &h);
  return {static_cast<int>(std::lround(std::abs(w))), static_cast<int>(std::lround(std::abs(h)))};
}

// Stretches an image over a box of the given size (units) at the context's origin.
void DrawImage(cairo_t* cr, const Image& image, Extent size) {
  if (image.Width() <= 0 || image.Height() <= 0 || size.Width <= 0 || size.Height <= 0) return;
  // The surface borrows the image's pixels, so the image must outlive it. The cast only suits
  // Cairo's signature: the surface serves as a source.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32,
      image.Width(), image.Height(), image.StrideBytes());
  cairo_save(cr);
  // The paint below is unbounded, and smoothing can spread past the image's edge; the clip holds
  // both to the box.
  cairo_rectangle(cr, 0, 0, size.Width, size.Height);
  cairo_clip(cr);
  double sx = size.Width / image.Width(), sy = size.Height / image.Height();
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, surface, 0, 0);
  // One image pixel per device pixel: copy exactly rather than smooth.
  double dx = 1, dy = 1;
  cairo_user_to_device_distance(cr, &dx, &dy);
  // A 40 unit box at scale 1.5 holds 60 pixels, each exactly one device pixel. A 33 unit box
  // rounds up to 50, each 0.99 of a device pixel, and is smoothed.
  bool exact = std::abs(std::abs(dx) - 1) < 1e-3 && std::abs(std::abs(dy) - 1) < 1e-3;
  cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

void FillAndStroke(cairo_t* cr, Color fill, Color stroke, float strokeWidth) {
  if (fill.A > 0) {
    SetSource(cr, fill);
    cairo_fill_preserve(cr);
  }
  if (stroke.A > 0 && strokeWidth > 0) {
    SetSource(cr, stroke);
    cairo_set_line_width(cr, strokeWidth);
    cairo_stroke_preserve(cr);
  }
  // Both drawing calls above keep the path, so it is dropped here; otherwise the next shape's
  // outline would be added to it.
  cairo_new_path(cr);
}

}  // namespace

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side: 100 × 20 with radius 50 gets 10, so the ends
  // become half circles. Width and height must not be negative, or the clamp's bounds would cross.
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  constexpr double pi = std::numbers::pi;
  // Keeps the first arc from being joined to an earlier current point. Later arcs are joined by
  // straight lines, which form the sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// ---- LineShape ------------------------------------------------------------------------------

LineShape::LineShape(Color color, float strokeWidth) : color_(color), width_(strokeWidth) {}

void LineShape::SetPoints(Point p1, Point p2) {
  if (p1 == p1_ && p2 == p2_) return;
  Point pos{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y)};
  Extent size{std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y)};
  // Adding one offset to two coordinates of different size rounds differently; a thousandth of
  // a unit is far below what a pixel shows.
  Point d1 = p1 - p1_, d2 = p2 - p2_;
  bool translated = std::abs(d1.X - d2.X) < 1e-3f && std::abs(d1.Y - d2.Y) < 1e-3f;
  // Stored before the base class calls, so bounds computed during them already describe the new
  // line.
  p1_ = p1;
  p2_ = p2;
  if (translated) {
    // A pure translation is a move, which a cached parent can apply by shifting its layer.
    SceneObject::Move(pos);
    return;
  }
  // Needed for changes that leave the box alone: (0,0)–(10,10) turned into (0,10)–(10,0) keeps
  // both position and size. The base versions are named below because the overrides would come
  // back here.
  Invalidate();
  SceneObject::Move(pos);
  SceneObject::Resize(size);
}

void LineShape::Move(Point position) {
  Point d = position - Position();
  SetPoints(p1_ + d, p2_ + d);
}

void LineShape::Resize(Extent size) {
  Point pos = Position();
  Extent old = Size();
  // Scales a coordinate about the box's top-left, keeping the line's slant: (10,30)–(30,10)
  // resized to 40 × 10 becomes (10,20)–(50,10). An axis of zero length has no ratio, so the first
  // point stays at the origin and the second goes to the far edge.
  auto map = [](float v, float origin, float oldLen, float newLen, bool far) {
    if (oldLen > 0) return origin + (v - origin) * newLen / oldLen;
    return far ? origin + newLen : origin;
  };
  Point a{map(p1_.X, pos.X, old.Width, size.Width, false), map(p1_.Y, pos.Y, old.Height, size.Height, false)};
  Point b{map(p2_.X, pos.X, old.Width, size.Width, true), map(p2_.Y, pos.Y, old.Height, size.Height, true)};
  SetPoints(a, b);
}

void LineShape::SetStrokeWidth(float w) {
  if (w == width_) return;
  width_ = w;
  // Position and size don't depend on the width, but the paint bounds do; this covers the old area
  // as well as the new one.
  Invalidate();
}

void LineShape::Paint(cairo_t* cr) const {
  if (width_ <= 0 || color_.A == 0) return;
  Point o = Position();
  SetSource(cr, color_);
  cairo_set_line_width(cr, width_);
  cairo_set_line_cap(cr, cap_ == Cap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, p1_.X - o.X, p1_.Y - o.Y);
  cairo_line_to(cr, p2_.X - o.X, p2_.Y - o.Y);
  cairo_stroke(cr);
}

Rect LineShape::PaintBounds() const {
  Rect box{std::min(p1_.X, p2_.X), std::min(p1_.Y, p2_.Y), std::abs(p2_.X - p1_.X),
           std::abs(p2_.Y - p1_.Y)};
  // Gives even a flat line an area: (0,10)–(100,10) with width 2 grows by 2 on each side to 104 ×
  // 4 at (-2,8).
  return Grow(box, width_ / 2 + AAMargin);
}

// ---- FilledShape, RectShape, CircleShape -------------------------------------------------

void FilledShape::Paint(cairo_t* cr) const {
  Extent s = Size();
  // A zero side would also give the circle's path a scale of zero, which puts the Cairo context
  // into an error state.
  if (s.Width <= 0 || s.Height <= 0) return;
  addPath(cr, s);
  FillAndStroke(cr, fill_, strokeColor_, strokeWidth_);
}

Rect FilledShape::PaintBounds() const {
  Point p = Position();
  Extent s = Size();
  return Grow({p.X, p.Y, s.Width, s.Height}, strokeWidth_ / 2 + AAMargin);
}

void RectShape::addPath(cairo_t* cr, Extent size) const { RoundedRectPath(cr, 0, 0, size.Width, size.Height, radius_); }

void CircleShape::addPath(cairo_t* cr, Extent size) const {
  cairo_save(cr);
  cairo_translate(cr, size.Width / 2.0, size.Height / 2.0);
  // Turns the unit circle into an ellipse: a 40 × 20 box gives radii of 20 and 10.
  cairo_scale(cr, size.Width / 2.0, size.Height / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);  // the path stays; the outline is stroked without the ellipse's scaling
}

// ---- TextShape ------------------------------------------------------------------------------

TextShape::TextShape(std::string text, Color color)
    : text_(std::move(text)), color_(color), textSize_(ThemeSize(sizes::Text)) {}

Extent TextShape::Natural() const {
  // Compares everything the measurement depends on, so changes to text, size or style need not
  // reset it. Layout, painting and bounds then share one measurement.
  if (measuredSize_ != textSize_ || measuredText_ != text_ || !(measuredStyle_ == style_)) {
    measured_ = MeasureText(text_, textSize_, style_);
    measuredText_ = text_;
    measuredSize_ = textSize_;
    measuredStyle_ = style_;
  }
  return measured_;
}

Extent TextShape::MinSize() const { return Natural(); }

namespace {

// The offset turns negative when the text is larger than its box: 60 units centred in 40 start at
// -10. The paint bounds therefore take in the text's rectangle too.
Point TextOrigin(Extent box, Extent natural, TextAlign align) {
  float x = 0;
  if (align == TextAlign::Center) x = (box.Width - natural.Width) / 2;
  if (align == TextAlign::Trailing) x = box.Width - natural.Width;
  return {x, (box.Height - natural.Height) / 2};
}

}  // namespace

void TextShape::Paint(cairo_t* cr) const {
  if (text_.empty() || color_.A == 0) return;
  DrawText(cr, text_, textSize_, style_, color_, TextOrigin(Size(), Natural(), align_));
}

Rect TextShape::PaintBounds() const {
  Point p = Position();
  Extent s = Size();
  Extent n = Natural();
  Point o = TextOrigin(s, n, align_);
  Rect text{p.X + o.X, p.Y + o.Y, n.Width, n.Height};
  // Italics, accents and descenders may reach a little past the line box.
  return Grow(Rect{p.X, p.Y, s.Width, s.Height}.United(text), textSize_ * 0.25f + AAMargin);
}

// ---- RasterShape ----------------------------------------------------------------------------

RasterShape::RasterShape(Generator generator) : generator_(std::move(generator)) {}

std::shared_ptr<RasterShape> RasterShape::WithPixels(PixelGenerator generator) {
  return std::make_shared<RasterShape>([generator = std::move(generator)](Image& image) {
    int w = image.Width(), h = image.Height();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.Set(x, y, generator(x, y, w, h));
    }
  });
}

void RasterShape::Refresh() {
  // Only marks the pixels; the generator runs at the next paint, so several refreshes before it
  // cost one run.
  stale_ = true;
  SceneObject::Refresh();
}

const Image& RasterShape::ImageFor(int pixelWidth, int pixelHeight) const {
  if (stale_ || image_.Width() != pixelWidth || image_.Height() != pixelHeight) {
    // At an unchanged size the generator receives the previous pixels, so it must overwrite
    // whatever should change. Only one size is kept, and painting alternately at two sizes
    // generates each time.
    if (image_.Width() != pixelWidth || image_.Height() != pixelHeight) image_.Reset(pixelWidth, pixelHeight);
    if (generator_) generator_(image_);
    ++generations_;
    stale_ = false;
  }
  return image_;
}

void RasterShape::Paint(cairo_t* cr) const {
  auto [pw, ph] = PixelSize(cr, Size());
  if (pw <= 0 || ph <= 0) return;
  DrawImage(cr, ImageFor(pw, ph), Size());
}

// ---- ImageShape -----------------------------------------------------------------------------

ImageShape::ImageShape(std::shared_ptr<const NamedResource> resource) : resource_(std::move(resource)) {}

void ImageShape::SetResource(std::shared_ptr<const NamedResource> resource) {
  resource_ = std::move(resource);
  // Asks for no redraw itself; the new resource is decoded when the shape is next painted.
  stale_ = true;
}

void ImageShape::Paint(cairo_t* cr) const {
  if (!resource_) return;
  auto [pw, ph] = PixelSize(cr, Size());
  if (pw <= 0 || ph <= 0) return;
  if (stale_ || cacheWidth_ != pw || cacheHeight_ != ph) {
    auto decoded = DecodeImage(*resource_, pw, ph);
    // Said once per resource, not at every size it is asked for.
    if (!decoded && stale_) std::fprintf(stderr, "%s\n", decoded.error().c_str());
    cache_ = decoded ? std::move(*decoded) : Image();
    // Recorded after a failure too, so a resource that can't be decoded is not tried again at
    // every paint, only at another size or after being set again.
    cacheWidth_ = pw;
    cacheHeight_ = ph;
    stale_ = false;
  }
  DrawImage(cr, cache_, Size());
}

}  // namespace sorvel::toolkit
