// Pictures as PNG files: snapshots, and the BIOS print-screen service.
#include <png.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/video/video.h"

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * image.height)
    return false;
  std::vector<uint8_t> rgb(image.pixels.size() * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    rgb[i * 3] = uint8_t(image.pixels[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(image.pixels[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(image.pixels[i]);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&png);
  if (!written) std::remove(path.c_str());
  return written;
}

bool BiosPrintScreen() {
  // Names are compared in capitals, as DOS would, so ecran001.png is taken too.
  std::set<std::string> taken;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = char(std::toupper(uint8_t(c)));
    taken.insert(name);
  }
  if (error) return false;
  RgbImage image;
  ScanOut(image);
  char name[16];
  for (int n = 1; n <= 999; ++n) {
    std::snprintf(name, sizeof name, "ECRAN%03d.PNG", n);
    if (!taken.count(name)) return WritePng(name, image);
  }
  return false;
}
