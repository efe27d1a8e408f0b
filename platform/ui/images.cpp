#include "platform/ui/images.h"

#include <QApplication>

#include <algorithm>
#include <map>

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

const QIcon& StandardIcon(QStyle::StandardPixmap which) {
  static std::map<QStyle::StandardPixmap, QIcon> icons;
  auto it = icons.find(which);
  if (it == icons.end()) it = icons.emplace(which, QApplication::style()->standardIcon(which)).first;
  return it->second;
}

}  // namespace tq::ui
