// Where the painters find a picture's image: decoded at about the size it is shown, or why there
// is none to show yet.
#pragma once

#include <cairo.h>

#include <string>

namespace sorvel::sheet::picture {

struct ShownImage {
  enum class State {
    Ready,       // Surface holds the image
    Pending,     // not decoded yet: a placeholder stands in, and the source asks for a redraw
    Missing,     // no such file among the pictures
    Unreadable,  // damaged, too large, or of a kind that cannot be read
  };
  State What = State::Pending;
  // Owned by the source; valid until the paint that asked for it ends.
  cairo_surface_t* Surface = nullptr;
};

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // The image of `file` for `pixelWidth` × `pixelHeight` device pixels; a source may answer with
  // one of another size, which the painter scales.
  virtual ShownImage ImageFor(const std::string& file, int pixelWidth, int pixelHeight) = 0;
};

}  // namespace sorvel::sheet::picture
