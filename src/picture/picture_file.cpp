// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_file.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Turns PNG or JPEG bytes, held in memory or read from a file, into packed RGB pixels.
// ReadPictureFile gathers the bytes under a size cap and passes them to DecodePicture, which picks
// the decoder by the leading signature, not the file name. Both decoders read the header first and
// allocate pixels only once SizeAllowed accepts its dimensions.
constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char JpegSignature[3] = {0xFF, 0xD8, 0xFF};

bool StartsWith(std::string_view bytes, const unsigned char* signature, size_t size) {
  return bytes.size() >= size && std::memcmp(bytes.data(), signature, size) == 0;
}

// The limit itself passes: 10000 x 5000 is accepted, 10000 x 5001 refused. The long long
// parameters keep the product from overflowing int.
bool SizeAllowed(long long width, long long height, std::string& error) {
  if (width > 0 && height > 0 && width * height <= PicturePixelsMax) return true;
  error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is beyond the " +
          std::to_string(PicturePixelsMax / 1'000'000) + " million pixels read";
  return false;
}

// Transparent parts are composed over black, the Minitel's page.
bool DecodePng(std::string_view bytes, RgbPicture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // On failure libpng has already released its state, so only the later early exit frees the
  // image.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG picture: ") + image.message;
    return false;
  }
  if (!SizeAllowed(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which derives three bytes a pixel from it.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  const png_color black = {0, 0, 0};
  if (!png_image_finish_read(&image, &black, picture.rgb.data(), 0, nullptr)) {
    error = std::string("a damaged PNG picture: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool DecodeJpeg(std::string_view bytes, const PictureOptions& options, RgbPicture& picture, std::string& error) {
  tjhandle handle = tjInitDecompress();
  if (!handle) {
    error = "the JPEG reader could not start";
    return false;
  }
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  bool ok = tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colourspace) == 0;
  if (!ok) error = std::string("not a readable JPEG picture: ") + tjGetErrorStr2(handle);
  if (ok && (width <= 0 || height <= 0)) {
    error = "not a readable JPEG picture: it has no frame";
    ok = false;
  }
  // Failures fall through rather than return, so the handle is destroyed once, after its error
  // text has been copied.
  ok = ok && SizeAllowed(width, height, error);
  if (ok) {
    // Two pixels a point are enough for the points' averages.
    const double wanted = std::min(1.0, 2 * PictureScale(width, height, options));
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen = {1, 1};
    // Keeps the smallest factor not below wanted: for 0.3, 3/8 is taken, since 1/4 is too small
    // and 1/2 larger. When wanted is 1, the picture stays full size.
    for (int i = 0; i < count; ++i) {
      const double f = double(factors[i].num) / factors[i].denom;
      if (f >= wanted && f < double(chosen.num) / chosen.denom) chosen = factors[i];
    }
    // TJSCALED rounds up, as the decoder does: 1001 pixels at 3/8 give 376.
    picture.width = TJSCALED(width, chosen);
    picture.height = TJSCALED(height, chosen);
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    // A pitch of 0 means rows without padding. Stopping on warnings makes truncated data a failure
    // instead of a partly filled picture.
    ok = tjDecompress2(handle, data, bytes.size(), picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB,
                       TJFLAG_STOPONWARNING) == 0;
    if (!ok) error = std::string("a damaged JPEG picture: ") + tjGetErrorStr2(handle);
  }
  tjDestroy(handle);
  return ok;
}

}  // namespace

bool DecodePicture(std::string_view bytes, const PictureOptions& options, RgbPicture& picture, std::string& error) {
  picture = RgbPicture();
  bool ok = false;
  if (StartsWith(bytes, PngSignature, sizeof PngSignature))
    ok = DecodePng(bytes, picture, error);
  else if (StartsWith(bytes, JpegSignature, sizeof JpegSignature))
    ok = DecodeJpeg(bytes, options, picture, error);
  else
    error = "not a PNG or JPEG picture";
  if (!ok) picture = RgbPicture();  // nothing half read is kept
  return ok;
}

// A failure before DecodePicture is reached leaves the caller's picture as it was.
bool ReadPictureFile(const std::string& path, const PictureOptions& options, RgbPicture& picture,
                     std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::error_code failed;
  if (!in || std::filesystem::is_directory(path, failed)) {
    error = "cannot be read";
    return false;
  }
  // Read up to the limit, whatever the file claims to be (a device or a
  // pipe has no size to check first), and no further than the first bytes
  // when they are no picture's.
  std::string bytes;
  char chunk[1 << 16];
  // The last, short read fails yet still delivers bytes, hence gcount: 70000 bytes arrive as
  // 65536, then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (!StartsWith(bytes, PngSignature, sizeof PngSignature) && !StartsWith(bytes, JpegSignature, sizeof JpegSignature))
      break;
    if (bytes.size() > PictureFileBytesMax) {
      error = "a file of more than " + std::to_string(PictureFileBytesMax >> 20) + " MiB is beyond the pictures read";
      return false;
    }
  }
  // Reaching the end sets only the eof and fail bits; bad means a real read error.
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  return DecodePicture(bytes, options, picture, error);
}
