// Pictures for windows.
#pragma once

#include <QIcon>
#include <QImage>
#include <QStyle>

#include <filesystem>
#include <functional>

namespace tq::ui {

// Decodes a JPEG file with libjpeg (tq::sys::DecodeJpegFile). Throws
// tq::sys::JpegError (a std::runtime_error) with a clear text when the file
// cannot be read or is not a valid JPEG.
QImage LoadJpeg(const std::filesystem::path& file);

// An icon that `make` builds the first time the icon is drawn, measured or
// asked for a pixmap; its copies share what was built. Until then it costs
// nothing (a standard icon decodes every size of its picture when made).
QIcon DeferredIcon(std::function<QIcon()> make);

// The application style's standard icon, made once for the whole program
// (every toolbar of every window shares it).
const QIcon& StandardIcon(QStyle::StandardPixmap which);

}  // namespace tq::ui
