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

// Decodes baseline and progressive JPEGs, colour (YCbCr/RGB), grayscale and
// CMYK/YCCK (as Adobe writes them). Throws JpegError for data that is not a
// JPEG, is corrupt or ends early.
RgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size);
RgbImage DecodeJpegFile(const std::filesystem::path& file);

}  // namespace tq::sys
