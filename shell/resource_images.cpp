/*
 * Turns JPEG bytes into RGB32 QImages and serves three pictures held in the Qt resources. Each
 * picture is decoded once, on first request, and kept in a function-local static. A resource that
 * cannot be opened gives a null image; a decode error propagates from DecodeJpeg.
 */
#include "shell/resource_images.h"

#include <QFile>

#include <cstdint>

#include "platform/system/jpeg.h"

namespace tq::shell {

QImage DecodeJpegBytes(const QByteArray& bytes) {
  const tq::sys::RgbImage rgb = tq::sys::DecodeJpeg(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  // Straight into the format the screen's pixmaps hold, so showing it
  // converts nothing.
  QImage image(rgb.width, rgb.height, QImage::Format_RGB32);
  const std::uint8_t* in = rgb.pixels.data();
  for (int y = 0; y < rgb.height; ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Pixels are read as three bytes per pixel, used as red, green and blue, row after row.
    for (int x = 0; x < rgb.width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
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
  // If decoding throws, the static stays uninitialised and the next call tries again.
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
