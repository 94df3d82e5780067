// The images of kept picture files, read and decoded as they are asked for and held while the
// source lives: for a picture of a day drawn at once, an export, where waiting is what is wanted.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sheet/picture/images.h"
#include "toolkit/image.h"

namespace sorvel::sheet::picture {

class FolderImages final : public ImageSource {
 public:
  FolderImages() = default;
  FolderImages(const FolderImages&) = delete;
  FolderImages& operator=(const FolderImages&) = delete;
  ~FolderImages() override;

  ShownImage ImageFor(const std::string& file, int pixelWidth, int pixelHeight) override;

 private:
  struct Decoded {
    ShownImage::State What = ShownImage::State::Missing;
    toolkit::Image Pixels;
    cairo_surface_t* Surface = nullptr;
  };
  std::map<std::string, Decoded> decoded_;
};

}  // namespace sorvel::sheet::picture
