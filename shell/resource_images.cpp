#include "shell/resource_images.h"

#include <QFile>

#include <cstring>

#include "platform/system/jpeg.h"

namespace tq::shell {

QImage DecodeJpegBytes(const QByteArray& bytes) {
  const tq::sys::RgbImage rgb = tq::sys::DecodeJpeg(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
  for (int y = 0; y < rgb.height; ++y) {
    std::memcpy(image.scanLine(y), rgb.pixels.data() + static_cast<std::size_t>(y) * rgb.width * 3,
                static_cast<std::size_t>(rgb.width) * 3);
  }
  return image;
}

namespace {
QImage Load(const char* name) {
  QFile file(QString::fromLatin1(":/shell/images/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeJpegBytes(file.readAll());
}
}  // namespace

QImage BackgroundImage() {
  static const QImage image = Load("background.jpg");
  return image;
}

QImage SplashImage() {
  static const QImage image = Load("splash.jpg");
  return image;
}

QImage ProgramIcon() {
  static const QImage image = Load("icon.jpg");
  return image;
}

}  // namespace tq::shell
