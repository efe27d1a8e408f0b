// Pictures stored with the windows (JPEG, decoded with libjpeg).
#pragma once

#include <QImage>

namespace tq::shell {

QImage BackgroundImage();  // main window's Image1
QImage SplashImage();      // splash window's Image1
QImage ProgramIcon();      // 32 x 32

// Decodes JPEG bytes with libjpeg into a QImage; throws tq::sys::JpegError.
QImage DecodeJpegBytes(const QByteArray& bytes);

}  // namespace tq::shell
