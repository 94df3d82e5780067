// The system's fonts as files: its usual face for a style and the faces that have a character,
// best first, for text to open and shape. One implementation per platform's font service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace sorvel::system {

// A face in a font file: the file's path (UTF-8) and the face's index within it.
struct FontFile {
  std::string Path;
  int Index = 0;
  friend bool operator==(const FontFile&, const FontFile&) = default;
};

// The traits of a style that pick different system faces.
struct FontTraits {
  bool Bold = false;
  bool Italic = false;
  bool Monospace = false;
};

// What a cluster asks of its face: emoji prefer colour faces, text refuses them.
enum class GlyphPresentation { Any, Emoji, Text };

class FontFiles {
 public:
  virtual ~FontFiles() = default;

  // The system's usual face for text of these traits; nullopt when it has none.
  virtual std::optional<FontFile> DefaultFace(FontTraits traits) = 0;

  // Offers faces that have the cluster's first character, best first for the traits, to `take`
  // until it accepts one by returning true (it checks the rest of the cluster). True when one
  // was accepted.
  virtual bool OfferFaces(std::span<const uint32_t> cluster, FontTraits traits, GlyphPresentation wanted,
                          const std::function<bool(const FontFile&)>& take) = 0;
};

// The platform's font lookup; it asks the system nothing until it is first used.
std::unique_ptr<FontFiles> NewFontFiles();

}  // namespace sorvel::system
