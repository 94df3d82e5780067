// The drawables: line, rectangle, circle, text, raster and image. Setters change state only;
// call Refresh() to have the change drawn, as with every scene object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/image.h"
#include "toolkit/resource.h"
#include "toolkit/scene_object.h"
#include "toolkit/text.h"

namespace sorvel::toolkit {

// Adds a rectangle with rounded corners to the path as a closed sub-path; the radius is kept to half
// the shorter side, and one of 0 or less gives square corners.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

// A straight line between two points, in the parent's coordinates. Position and size are the
// bounding box of the two points.
class LineShape : public SceneObject {
 public:
  // Round ends join chained segments smoothly; flat ends stop exactly at the end points.
  enum class Cap { Round, Flat };

  LineShape(Color color, float strokeWidth);

  Point Position1() const { return p1_; }
  Point Position2() const { return p2_; }
  // Sets both end points; moving or resizing the box moves the end points with it.
  void SetPoints(Point p1, Point p2);
  void Move(Point position) override;
  void Resize(Extent size) override;

  Color StrokeColor() const { return color_; }
  void SetStrokeColor(Color c) { color_ = c; }
  float StrokeWidth() const { return width_; }
  void SetStrokeWidth(float w);
  Cap EndCap() const { return cap_; }
  void SetEndCap(Cap cap) { cap_ = cap; }

  void Paint(cairo_t* cr) const override;
  Rect PaintBounds() const override;

 private:
  Point p1_, p2_;
  Color color_;
  float width_;
  Cap cap_ = Cap::Round;
};

// What the filled shapes share: a fill and an optional outline of the path each kind makes.
class FilledShape : public SceneObject {
 public:
  Color FillColor() const { return fill_; }
  void SetFillColor(Color c) { fill_ = c; }
  Color StrokeColor() const { return strokeColor_; }
  void SetStrokeColor(Color c) { strokeColor_ = c; }
  float StrokeWidth() const { return strokeWidth_; }
  void SetStrokeWidth(float w) { strokeWidth_ = w; }

  void Paint(cairo_t* cr) const override;
  Rect PaintBounds() const override;

 protected:
  explicit FilledShape(Color fill) : fill_(fill) {}
  // Adds the shape's outline, for a shape of `size`, to the path.
  virtual void addPath(cairo_t* cr, Extent size) const = 0;

 private:
  Color fill_;
  Color strokeColor_ = Transparent;
  float strokeWidth_ = 0;
};

// A filled rectangle with an optional outline and rounded corners.
class RectShape : public FilledShape {
 public:
  explicit RectShape(Color fill) : FilledShape(fill) {}

  float CornerRadius() const { return radius_; }
  void SetCornerRadius(float r) { radius_ = r; }

 protected:
  void addPath(cairo_t* cr, Extent size) const override;

 private:
  float radius_ = 0;
};

// An ellipse inscribed in its rectangle, with fill and outline.
class CircleShape : public FilledShape {
 public:
  explicit CircleShape(Color fill) : FilledShape(fill) {}

 protected:
  void addPath(cairo_t* cr, Extent size) const override;
};

// One row of text in the theme's font for its style. Its minimum size is the natural one-row size.
class TextShape : public SceneObject {
 public:
  TextShape(std::string text, Color color);

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color TextColor() const { return color_; }
  void SetTextColor(Color c) { color_ = c; }
  float TextSize() const { return textSize_; }
  void SetTextSize(float s) { textSize_ = s; }
  TextAlign Alignment() const { return align_; }
  void SetAlignment(TextAlign a) { align_ = a; }
  const TextStyle& Style() const { return style_; }
  void SetStyle(TextStyle s) { style_ = s; }

  Extent MinSize() const override;
  void Paint(cairo_t* cr) const override;
  // The box, widened to the text when the text is wider, with room for glyphs that overhang.
  Rect PaintBounds() const override;

 private:
  // The natural size of the current text, measured again only when text, size or style changed.
  Extent Natural() const;

  std::string text_;
  Color color_;
  float textSize_;
  TextAlign align_ = TextAlign::Leading;
  TextStyle style_;
  mutable std::string measuredText_;
  mutable float measuredSize_ = -1;
  mutable TextStyle measuredStyle_;
  mutable Extent measured_;
};

// An image made by a generator for a pixel size and stretched over the object. The image is
// generated again only on Refresh() or when the object's size in device pixels changes.
class RasterShape : public SceneObject {
 public:
  // Fills `image` (already sized to the pixel size, contents left from the previous call when
  // the size is unchanged) for the given pixel size.
  using Generator = std::function<void(Image& image)>;
  // Colour of one pixel, for the pixel column x, row y and the image's pixel width and height.
  using PixelGenerator = std::function<Color(int x, int y, int width, int height)>;

  explicit RasterShape(Generator generator);
  static std::shared_ptr<RasterShape> WithPixels(PixelGenerator generator);

  void Refresh() override;
  // How many times the image was generated; lets callers check that a change did not regenerate.
  int Generations() const { return generations_; }

  void Paint(cairo_t* cr) const override;

 private:
  const Image& ImageFor(int pixelWidth, int pixelHeight) const;

  Generator generator_;
  mutable Image image_;
  mutable bool stale_ = true;
  mutable int generations_ = 0;
};

// A decoded PNG or SVG resource drawn to fit its rectangle, keeping its aspect ratio.
class ImageShape : public SceneObject {
 public:
  explicit ImageShape(std::shared_ptr<const NamedResource> resource);

  const std::shared_ptr<const NamedResource>& Resource() const { return resource_; }
  void SetResource(std::shared_ptr<const NamedResource> resource);

  void Paint(cairo_t* cr) const override;

 private:
  std::shared_ptr<const NamedResource> resource_;
  mutable Image cache_;
  mutable bool stale_ = true;
  mutable int cacheWidth_ = 0, cacheHeight_ = 0;  // the pixel size cache_ was decoded for
};

}  // namespace sorvel::toolkit
