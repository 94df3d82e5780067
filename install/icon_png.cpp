// Build step: writes the application icon PNG at one square size, for the hicolor icon theme.
// Usage: icon_png SOURCE.png SIZE OUTPUT.png
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "toolkit/image_decode.h"
#include "toolkit/resource.h"

int main(int argc, char** argv) {
  int size = 0;
  // With any count but four the text stays empty, from_chars fails on it, and argv[1] to argv[3]
  // are read only past the check below.
  const std::string_view sizeText = argc == 4 ? argv[2] : "";
  const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  // The number must use up the whole argument: "48px" parses as 48 but stops at the "p", so it is
  // refused like zero or a negative size.
  if (argc != 4 || error != std::errc() || end != sizeText.data() + sizeText.size() || size <= 0) {
    std::fprintf(stderr, "usage: icon_png SOURCE.png SIZE OUTPUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // A file that cannot be opened gives no bytes here, so DecodeImage gets an empty resource.
  const sorvel::toolkit::NamedResource source{
      argv[1], std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  const auto image = sorvel::toolkit::DecodeImage(source, size, size);
  if (!image) {
    std::fprintf(stderr, "icon_png: %s\n", image.error().c_str());
    return 1;
  }
  if (!image->SavePng(argv[3])) {
    std::fprintf(stderr, "icon_png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
