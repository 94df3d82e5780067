// Icons drawn from their SVG with Cairo: the part of SVG the tool icons are written in (one <svg>
// holding <path>, <rect> and <circle> elements with flat fills and strokes), parsed once and drawn
// at any size. Anything outside that part is refused by name rather than drawn approximately.
#pragma once

#include <cairo.h>

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::toolkit {

class SvgDrawing {
 public:
  // The drawing, or what in the text lies outside the part of SVG drawn here.
  static std::expected<SvgDrawing, std::string> Parse(std::string_view svg);

  // The drawing's own coordinate box: its viewBox, or 0 0 width height when it has none.
  double Width() const { return box_.width; }
  double Height() const { return box_.height; }

  // Draws it into the box at (x, y) of width × height, scaled to fit with its aspect ratio kept,
  // centred, and clipped to its own box.
  void Draw(cairo_t* cr, double x, double y, double width, double height) const;

 private:
  friend class SvgParser;

  // One step of an outline, in the drawing's coordinates: a cubic curve has its two control
  // points in (x1, y1) and (x2, y2). Arcs become curves of at most a quarter turn each.
  struct Step {
    enum class Kind { Move, Line, Curve, Close } kind;
    double x = 0, y = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  struct Paint {
    bool none = true;
    double r = 0, g = 0, b = 0;
  };
  struct Shape {
    std::vector<Step> outline;
    Paint fill;
    Paint stroke;
    double strokeWidth = 1;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  };

  struct Box {
    double x = 0, y = 0, width = 0, height = 0;
  };
  Box box_;
  std::vector<Shape> shapes_;
};

}  // namespace sorvel::toolkit
