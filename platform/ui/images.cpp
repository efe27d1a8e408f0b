#include "platform/ui/images.h"

#include <algorithm>

#include "platform/system/jpeg.h"

namespace tq::ui {

QImage LoadJpeg(const std::filesystem::path& file) {
  tq::sys::RgbImage rgb = tq::sys::DecodeJpegFile(file);
  QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
  const int rowBytes = rgb.width * 3;
  for (int y = 0; y < rgb.height; ++y)
    std::copy_n(rgb.pixels.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, image.scanLine(y));
  return image;
}

}  // namespace tq::ui
