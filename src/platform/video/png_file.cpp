// Pictures as PNG files: snapshots, and the BIOS print-screen service.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/video/video.h"

namespace {

constexpr size_t MapColours = 256;

// The adapters show at most 16 colours: a colour-mapped file holds one byte a
// pixel, which is a third of the work to compress. Empty when there are more
// than a colour map holds.
std::vector<uint32_t> ColourMap(const RgbImage& image, std::vector<uint8_t>& indices) {
  std::vector<uint32_t> colours;
  indices.resize(image.pixels.size());
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t pixel = image.pixels[i];
    if (i == 0 || pixel != last) {
      auto found = std::find(colours.begin(), colours.end(), pixel);
      if (found == colours.end()) {
        if (colours.size() == MapColours) return {};
        found = colours.insert(colours.end(), pixel);
      }
      last = pixel;
      lastIndex = uint8_t(found - colours.begin());
    }
    indices[i] = lastIndex;
  }
  return colours;
}

std::vector<uint8_t> RgbBytes(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[i * 3] = uint8_t(pixels[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(pixels[i]);
  }
  return rgb;
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * image.height)
    return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  std::vector<uint8_t> indices;
  const std::vector<uint32_t> colours = ColourMap(image, indices);
  bool written;
  if (!colours.empty()) {
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = png_uint_32(colours.size());
    const std::vector<uint8_t> map = RgbBytes(colours);
    written = png_image_write_to_file(&png, path.c_str(), 0, indices.data(), 0, map.data());
  } else {
    png.format = PNG_FORMAT_RGB;
    written = png_image_write_to_file(&png, path.c_str(), 0, RgbBytes(image.pixels).data(), 0, nullptr);
  }
  png_image_free(&png);
  if (!written) std::remove(path.c_str());
  return written;
}

bool BiosPrintScreen(std::string& fileName) {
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
    if (taken.count(name)) continue;
    // The name is taken exclusively first: a copy never replaces another.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    ::close(fd);
    if (!WritePng(name, image)) return false;
    fileName = name;
    return true;
  }
  return false;
}
