// JPEG decoding with libjpeg. Errors throw JpegError (libjpeg never ends the
// process).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tq::sys {

class JpegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decoded picture: 8-bit RGB, 3 bytes a pixel, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Largest picture decoded (4096 by 4096 pixels, 48 MB decoded) and largest
// file read: a file that claims more is refused before anything is
// allocated for it.
inline constexpr std::size_t kJpegMaxPixels = std::size_t{4096} * 4096;
inline constexpr std::uintmax_t kJpegMaxFileBytes = 16 * 1024 * 1024;

// Decodes baseline and progressive JPEGs, colour (YCbCr/RGB), grayscale and
// CMYK/YCCK (as Adobe writes them). Throws JpegError for data that is not a
// JPEG, is corrupt, ends early or has more than `maxPixels` pixels.
RgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size, std::size_t maxPixels = kJpegMaxPixels);
// The same for a file, which is refused unread when larger than `maxBytes`.
RgbImage DecodeJpegFile(const std::filesystem::path& file, std::size_t maxPixels = kJpegMaxPixels,
                        std::uintmax_t maxBytes = kJpegMaxFileBytes);

}  // namespace tq::sys
