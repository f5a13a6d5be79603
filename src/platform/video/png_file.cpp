// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as PNG files: snapshots, korvane-render, and the BIOS print-screen
// service. The chunks of a PNG file are few and plain, and libdeflate, which
// libpng cannot use, compresses them faster than zlib; libpng reads the
// files that others wrote (the pictures a key script compares the screen with).
#include <fcntl.h>
#include <libdeflate.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/video/video.h"

namespace {

constexpr size_t MapColours = 256;
// On the corpus's pages level 2 compresses in less time than level 1, into
// files 4 % smaller; level 1 already took half the time of zlib's fastest.
constexpr int CompressionLevel = 2;
constexpr uint8_t ColourTypeRgb = 2, ColourTypePalette = 3;
constexpr uint8_t FilterNone = 0;

// Whether the Count pixels at in, an index a byte each, are all one colour:
// the usual case on a page, taken a word at a time.
template <int Count>
bool OneColour(const uint8_t* in) {
  constexpr uint64_t EveryByte = 0x0101010101010101 >> (64 - 8 * Count);
  uint64_t pixels = 0;
  std::memcpy(&pixels, in, Count);
  return pixels == (pixels & 0xFF) * EveryByte;
}

void Append32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Append32(out, uint32_t(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  Append32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

// The file: rows (each a filter byte and its pixels) compressed into one IDAT.
bool WriteFile(const std::string& path, int width, int height, uint8_t bitDepth, uint8_t colourType,
               const std::vector<uint32_t>& palette, const std::vector<uint8_t>& rows) {
  static libdeflate_compressor* const compressor = libdeflate_alloc_compressor(CompressionLevel);
  static std::vector<uint8_t> file, compressed;
  if (!compressor) return false;
  compressed.resize(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const size_t packed = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), compressed.data(), compressed.size());
  if (packed == 0) return false;
  static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  file.assign(signature, signature + sizeof signature);
  std::vector<uint8_t> header;
  Append32(header, uint32_t(width));
  Append32(header, uint32_t(height));
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});  // deflate, adaptive filters, no interlace
  AppendChunk(file, "IHDR", header.data(), header.size());
  if (colourType == ColourTypePalette) {
    std::vector<uint8_t> entries;
    for (uint32_t rgb : palette) entries.insert(entries.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    AppendChunk(file, "PLTE", entries.data(), entries.size());
  }
  AppendChunk(file, "IDAT", compressed.data(), packed);
  AppendChunk(file, "IEND", nullptr, 0);
  // In one write, without the buffer (and the look at the file that sizes
  // it) a stream would add for a file written whole.
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return false;
  size_t written = 0;
  while (written < file.size()) {
    const ssize_t n = ::write(out, file.data() + written, file.size() - written);
    if (n > 0)
      written += size_t(n);
    else if (n == 0 || errno != EINTR)
      break;
  }
  if (::close(out) == 0 && written == file.size()) return true;
  std::remove(path.c_str());
  return false;
}

// The colours of an RGB picture as a map and indices; false when there are
// more than a map holds.
bool ColourMap(const RgbImage& image, IndexedImage& mapped) {
  mapped.width = image.width;
  mapped.height = image.height;
  mapped.palette.clear();
  mapped.pixels.resize(image.pixels.size());
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t pixel = image.pixels[i];
    if (i == 0 || pixel != last) {
      auto found = std::find(mapped.palette.begin(), mapped.palette.end(), pixel);
      if (found == mapped.palette.end()) {
        if (mapped.palette.size() == MapColours) return false;
        found = mapped.palette.insert(mapped.palette.end(), pixel);
      }
      last = pixel;
      lastIndex = uint8_t(found - mapped.palette.begin());
    }
    mapped.pixels[i] = lastIndex;
  }
  return true;
}

// The rows of a colour-mapped file: a filter byte, then the pixels' file
// indices Depth bits each, the leftmost in the highest bits of a byte, the
// last byte of a row padded with 0.
// A byte's pixels that are all one colour, the usual case on a page, are
// looked up once.
template <int Depth>
void PackRows(const IndexedImage& image, const uint8_t* fileIndex, std::vector<uint8_t>& rows) {
  constexpr int PerByte = 8 / Depth;
  uint8_t wholeByte[MapColours];
  for (size_t c = 0; c < MapColours; ++c) {
    unsigned byte = 0;
    for (int k = 0; k < PerByte; ++k) byte = byte << Depth | fileIndex[c];
    wholeByte[c] = uint8_t(byte);
  }
  const int whole = image.width / PerByte, rest = image.width % PerByte;
  rows.resize((size_t(whole + (rest ? 1 : 0)) + 1) * size_t(image.height));
  uint8_t* out = rows.data();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = &image.pixels[size_t(y) * image.width];
    *out++ = FilterNone;
    for (int i = 0; i < whole; ++i, in += PerByte) {
      if (OneColour<PerByte>(in)) {
        *out++ = wholeByte[in[0]];
        continue;
      }
      unsigned byte = 0;
      for (int k = 0; k < PerByte; ++k) byte = byte << Depth | fileIndex[in[k]];
      *out++ = uint8_t(byte);
    }
    if (rest) {
      unsigned byte = 0;
      for (int k = 0; k < PerByte; ++k) byte = byte << Depth | (k < rest ? fileIndex[in[k]] : 0u);
      *out++ = uint8_t(byte);
    }
  }
}

// The same rows where every index is below 16 and rows are whole words of 8
// pixels, as every picture of the terminal's is: a word's four pairs of
// indices are looked up as pairs, a word as its left neighbour (the usual
// case on a page) copies that one's bytes, and a row as the one above it
// that one's.
template <int Depth>
void PackWordRows(const IndexedImage& image, const uint8_t* fileIndex, std::vector<uint8_t>& rows) {
  uint8_t pair[256];  // two indices a nibble each, the left one high
  for (unsigned left = 0; left < 16; ++left)
    for (unsigned right = 0; right < 16; ++right)
      pair[left << 4 | right] = uint8_t(fileIndex[left] << Depth | fileIndex[right]);
  const size_t words = size_t(image.width) / 8, rowBytes = words * Depth;
  rows.resize((rowBytes + 1) * size_t(image.height));
  uint8_t* out = rows.data();
  const uint8_t* in = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    *out++ = FilterNone;
    if (y > 0 && std::memcmp(in, in - image.width, size_t(image.width)) == 0) {
      std::memcpy(out, out - (rowBytes + 1), rowBytes);
      in += image.width;
      out += rowBytes;
      continue;
    }
    uint64_t last = ~uint64_t{0};  // no word of indices below 16
    uint8_t packed[Depth] = {};
    for (size_t i = 0; i < words; ++i, in += 8, out += Depth) {
      uint64_t word;
      std::memcpy(&word, in, sizeof word);
      if (word != last) {
        last = word;
        // Each even byte becomes its pixel and the next as one byte, left high.
        const uint64_t pairs = word << 4 | word >> 8;
        uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) bits = bits << 2 * Depth | pair[uint8_t(pairs >> 16 * k)];
        for (int b = 0; b < Depth; ++b) packed[b] = uint8_t(bits >> 8 * (Depth - 1 - b));
      }
      std::memcpy(out, packed, Depth);
    }
  }
}

bool Drawable(int width, int height, size_t pixels) {
  return width > 0 && height > 0 && pixels == size_t(width) * size_t(height);
}

}  // namespace

bool WritePng(const std::string& path, const IndexedImage& image) {
  if (!Drawable(image.width, image.height, image.pixels.size()) || image.palette.empty() ||
      image.palette.size() > MapColours)
    return false;
  // Only the colours used go in the file, at the fewest bits a pixel that
  // hold them (1, 2, 4 or 8): a page of few colours has less to compress.
  // A row as the one above it, or a word of 8 pixels as the one before it,
  // adds nothing.
  bool used[MapColours] = {};
  const size_t width = size_t(image.width);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* pixel = &image.pixels[size_t(y) * width];
    if (y > 0 && std::memcmp(pixel, pixel - width, width) == 0) continue;
    size_t at = 0;
    for (uint64_t last = 0; at + 8 <= width; at += 8) {
      uint64_t word;
      std::memcpy(&word, pixel + at, sizeof word);
      if (word == last && at > 0) continue;
      last = word;
      if (OneColour<8>(pixel + at)) {
        used[pixel[at]] = true;
      } else {
        for (int k = 0; k < 8; ++k) used[pixel[at + k]] = true;
      }
    }
    for (; at < width; ++at) used[pixel[at]] = true;
  }
  uint8_t fileIndex[MapColours] = {};
  std::vector<uint32_t> palette;
  for (size_t i = 0; i < MapColours; ++i)
    if (used[i]) {
      if (i >= image.palette.size()) return false;  // an index past the palette
      fileIndex[i] = uint8_t(palette.size());
      palette.push_back(image.palette[i]);
    }
  const int depth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
  static std::vector<uint8_t> rows;
  const bool words = image.width % 8 == 0 && std::none_of(used + 16, used + MapColours, [](bool u) { return u; });
  switch (depth) {
    case 1: words ? PackWordRows<1>(image, fileIndex, rows) : PackRows<1>(image, fileIndex, rows); break;
    case 2: words ? PackWordRows<2>(image, fileIndex, rows) : PackRows<2>(image, fileIndex, rows); break;
    case 4: words ? PackWordRows<4>(image, fileIndex, rows) : PackRows<4>(image, fileIndex, rows); break;
    default: PackRows<8>(image, fileIndex, rows); break;
  }
  return WriteFile(path, image.width, image.height, uint8_t(depth), ColourTypePalette, palette, rows);
}

bool WritePng(const std::string& path, const RgbImage& image) {
  if (!Drawable(image.width, image.height, image.pixels.size())) return false;
  IndexedImage mapped;
  if (ColourMap(image, mapped)) return WritePng(path, mapped);
  std::vector<uint8_t> rows;
  rows.reserve((size_t(image.width) * 3 + 1) * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(FilterNone);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.pixels[size_t(y) * image.width + x];
      rows.insert(rows.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
  }
  return WriteFile(path, image.width, image.height, 8, ColourTypeRgb, {}, rows);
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
  IndexedImage image;
  ScanOutIndexed(image);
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

bool ReadPng(const std::string& path, RgbImage& image) {
  // Far past any picture of ours: a file that claims more is not read.
  constexpr png_uint_32 MaxSide = 8192;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  if (png.width > MaxSide || png.height > MaxSide) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return true;
}
