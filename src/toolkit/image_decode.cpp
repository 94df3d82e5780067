/*
 * Turns resource bytes into images by drawing them with Cairo onto a surface that shares the
 * result's pixels. The PNG signature decides the path: with it the bytes are decoded as PNG,
 * without it DecodeImage tries them as SVG. DecodePng keeps the picture's own size, while
 * DecodeImage scales it to fit the requested box. In each path the Cairo objects are released
 * before the image is returned.
 */
#include "toolkit/image_decode.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "toolkit/svg_drawing.h"

namespace sorvel::toolkit {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool LooksLikePng(const NamedResource& r) {
  // The size is tested first so that memcmp never reads past a short resource.
  return r.Content.size() >= sizeof kPngSignature &&
         std::memcmp(r.Content.data(), kPngSignature, sizeof kPngSignature) == 0;
}

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t offset = 0;
};

// Cairo expects exactly `length` bytes per call, so a truncated file ends in a read error. The
// offset never passes the size, which keeps the subtraction from wrapping around.
cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->bytes->size() - r->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->offset, length);
  r->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// An image surface drawing straight into the Image's pixels (same ARGB32 layout and stride).
cairo_surface_t* SurfaceOver(Image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()), CAIRO_FORMAT_ARGB32,
                                             image.Width(), image.Height(), image.StrideBytes());
}

// Returns null both for bytes without the signature and for a PNG that fails to decode; otherwise
// the caller must destroy the surface.
cairo_surface_t* LoadPngSurface(const NamedResource& resource) {
  if (!LooksLikePng(resource)) return nullptr;
  Reader reader{&resource.Content};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
  // Cairo reports failure through an error surface, not a null pointer, so the status has to be
  // checked.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// The largest rectangle of the source's aspect ratio that fits width × height, centred.
struct Fit {
  double x, y, w, h;
};
Fit FitInto(double srcW, double srcH, int width, int height) {
  // The smaller ratio wins, so both sides fit: 200 × 100 into 64 × 64 gives s = 0.32, a size of 64
  // × 32 and an offset of (0, 16).
  double s = std::min(width / srcW, height / srcH);
  double w = srcW * s, h = srcH * s;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

std::expected<Image, std::string> RenderSvg(const NamedResource& resource, int width, int height) {
  const std::string_view text(reinterpret_cast<const char*>(resource.Content.data()), resource.Content.size());
  std::expected<SvgDrawing, std::string> drawing = SvgDrawing::Parse(text);
  // This path gets whatever lacks the PNG signature, hence a message that rules out both formats.
  if (!drawing) return std::unexpected(resource.Name + " is neither a PNG nor a drawable SVG: " + drawing.error());
  Image image(width, height);
  cairo_surface_t* surface = SurfaceOver(image);
  cairo_t* cr = cairo_create(surface);
  drawing->Draw(cr, 0, 0, width, height);
  cairo_destroy(cr);
  // Finishes pending drawing into the image's memory. The surface goes before the image is
  // returned, as it points at those pixels.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace

// A damaged PNG also gives nullopt here, whereas DecodeImage reports it as an error.
std::optional<Image> DecodePng(const NamedResource& resource) {
  cairo_surface_t* png = LoadPngSurface(resource);
  if (!png) return std::nullopt;
  Image image(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
  // Painting normalises every PNG colour type (RGB24 has no alpha byte set) to ARGB32.
  cairo_surface_t* target = SurfaceOver(image);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, png, 0, 0);
  // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(png);
  return image;
}

std::expected<Image, std::string> DecodeImage(const NamedResource& resource, int width, int height) {
  if (width <= 0 || height <= 0) return std::unexpected(resource.Name + " cannot be drawn at no size");
  // Bytes that carry the signature are never tried as SVG, even if decoding them fails below.
  if (!LooksLikePng(resource)) return RenderSvg(resource, width, height);
  cairo_surface_t* png = LoadPngSurface(resource);
  if (!png) return std::unexpected(resource.Name + " is a damaged PNG");
  int srcW = cairo_image_surface_get_width(png), srcH = cairo_image_surface_get_height(png);
  Image image(width, height);
  cairo_surface_t* target = SurfaceOver(image);
  cairo_t* cr = cairo_create(target);
  Fit fit = FitInto(srcW, srcH, width, height);
  // Translating before scaling keeps the offset in target pixels; the other way round, the 16 of
  // the 200 × 100 example would shrink to about 5.
  cairo_translate(cr, fit.x, fit.y);
  cairo_scale(cr, fit.w / srcW, fit.h / srcH);
  cairo_set_source_surface(cr, png, 0, 0);
  // Downscaling a large icon to a button needs real filtering, not nearest or bilinear sampling.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Given in source pixels, since the scale is already in effect. The margins outside it stay
  // transparent, as the new image started out.
  cairo_rectangle(cr, 0, 0, srcW, srcH);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(png);
  return image;
}

}  // namespace sorvel::toolkit
