// Pictures for windows.
#pragma once

#include <QImage>

#include <filesystem>

namespace tq::ui {

// Decodes a JPEG file with libjpeg (tq::sys::DecodeJpegFile). Throws
// tq::sys::JpegError (a std::runtime_error) with a clear text when the file
// cannot be read or is not a valid JPEG.
QImage LoadJpeg(const std::filesystem::path& file);

}  // namespace tq::ui
