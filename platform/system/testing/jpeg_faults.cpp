/*
 * Overwrites the height and width in the first baseline (0xC0) or progressive (0xC2) frame header
 * of a JPEG and leaves the rest untouched.
 */
#include "platform/system/testing/jpeg_faults.h"

#include <stdexcept>

namespace tq::testing {

std::string JpegClaimingSize(std::string jpeg, int w, int h) {
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
      // After the marker come the length (2 bytes) and precision (1), then the height and width as
      // big-endian values; h = 480 gives 0x01 0xE0.
      jpeg[i + 5] = static_cast<char>(h >> 8);
      jpeg[i + 6] = static_cast<char>(h & 0xFF);
      jpeg[i + 7] = static_cast<char>(w >> 8);
      jpeg[i + 8] = static_cast<char>(w & 0xFF);
      return jpeg;
    }
  }
  throw std::invalid_argument("no JPEG frame header");
}

}  // namespace tq::testing
