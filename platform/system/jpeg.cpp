/*
 * Decodes JPEG bytes or a JPEG file into 8-bit RGB through libjpeg. DecodeJpegFile reads the file
 * within a byte limit and hands the bytes to DecodeJpeg. DecodeJpeg checks the input and calls
 * DecodeRaw, which installs error handlers that jump back instead of ending the process, bounds
 * libjpeg's memory and the pixel count before allocating, and converts each scanline (gray, CMYK
 * or RGB) to RGB. DecodeRaw's return code becomes a Portuguese JpegError text, and the file
 * variant appends the file name.
 */
#include "platform/system/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <string>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "platform/system/regular_file.h"

namespace tq::sys {

namespace {

// `pub` must stay the first member: the handlers cast libjpeg's `cinfo->err` pointer back to the
// whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool prematureEnd = false;
};

// libjpeg's default error_exit ends the process; this one jumps back to the
// decoder, which throws after releasing libjpeg's memory.
extern "C" void ErrorExit(j_common_ptr cinfo) {
  // Valid only because `pub` sits at the start of ErrorManager.
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // Returns into DecodeRaw's setjmp with 1, which destroys the decompressor and reports a libjpeg
  // error.
  std::longjmp(err->jump, 1);
}

// Warnings are not printed; a file that ends early is remembered (the
// decoder would fill the rest with grey).
extern "C" void EmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  // Negative levels are warnings; counting them keeps num_warnings as libjpeg's default handler
  // would.
  if (level < 0) {
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) err->prematureEnd = true;
    cinfo->err->num_warnings++;
  }
}

// Drops every message libjpeg would print, since errors reach the caller through `message`.
extern "C" void OutputMessage(j_common_ptr) {}

// Holds no C++ objects with destructors, so a longjmp out of libjpeg skips
// nothing. Returns 0 on success, 1 on a libjpeg error, 2 when the data ends
// early, 3 when the picture is too large.
int DecodeRaw(const unsigned char* data, unsigned long size, std::size_t maxPixels, ErrorManager* err,
              RgbImage* out) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err->pub);
  err->pub.error_exit = ErrorExit;
  err->pub.emit_message = EmitMessage;
  err->pub.output_message = OutputMessage;
  // A nonzero return means ErrorExit jumped here from any later libjpeg call.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg's own buffers (a progressive picture keeps every coefficient)
  // stay within what a picture of maxPixels needs.
  cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::size_t>(
      maxPixels * 8 + (std::size_t{16} << 20), std::numeric_limits<long>::max() / 2));
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // Grayscale stays one channel and YCCK is turned into CMYK by libjpeg, so the loop below meets
  // 1, 3 or 4 components.
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
    default: cinfo.out_color_space = JCS_RGB; break;
  }
  jpeg_calc_output_dimensions(&cinfo);
  const int w = static_cast<int>(cinfo.output_width);
  const int h = static_cast<int>(cinfo.output_height);
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Set before the size check so DecodeJpeg can put the claimed dimensions into its message.
  out->width = w;
  out->height = h;
  // Refused after the header alone, before the output vector is allocated.
  if (pixels > maxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return 3;
  }
  try {
    out->pixels.assign(pixels * 3, 0);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_start_decompress(&cinfo);
  const int comps = cinfo.output_components;
  // Taken from the image pool, so jpeg_destroy_decompress frees it on every path.
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(w * comps), 1);
  std::uint8_t* dst = out->pixels.data();
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, rows, 1);
    const std::uint8_t* src = rows[0];
    for (int x = 0; x < w; ++x) {
      std::uint8_t r, g, b;
      if (comps == 1) {
        r = g = b = src[x];
      } else if (comps == 4) {
        // Adobe CMYK JPEGs store the inks inverted.
        const int c = src[4 * x], m = src[4 * x + 1], y = src[4 * x + 2], k = src[4 * x + 3];
        // Example: inverted c=200, k=128 gives r = 200*128/255 = 100; the other branch treats 0 as
        // no ink, so c=0, k=0 gives 255.
        if (cinfo.saw_Adobe_marker) {
          r = static_cast<std::uint8_t>(c * k / 255);
          g = static_cast<std::uint8_t>(m * k / 255);
          b = static_cast<std::uint8_t>(y * k / 255);
        } else {
          r = static_cast<std::uint8_t>((255 - c) * (255 - k) / 255);
          g = static_cast<std::uint8_t>((255 - m) * (255 - k) / 255);
          b = static_cast<std::uint8_t>((255 - y) * (255 - k) / 255);
        }
      } else {
        r = src[3 * x];
        g = src[3 * x + 1];
        b = src[3 * x + 2];
      }
      dst[3 * x] = r;
      dst[3 * x + 1] = g;
      dst[3 * x + 2] = b;
    }
    dst += static_cast<std::size_t>(w) * 3;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // A file that ended early still decodes fully (the rest filled by libjpeg), so the flag is
  // checked only here.
  return err->prematureEnd ? 2 : 0;
}

}  // namespace

RgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size, std::size_t maxPixels) {
  if (!data || size == 0) throw JpegError("Arquivo JPEG vazio.");
  // jpeg_mem_src takes an unsigned long length, so a larger size could not be passed whole.
  if (size > std::numeric_limits<unsigned long>::max()) throw JpegError("Arquivo JPEG grande demais.");
  RgbImage image;
  // Value-initialised so prematureEnd starts false and message is empty.
  ErrorManager err{};
  int rc = DecodeRaw(data, static_cast<unsigned long>(size), maxPixels, &err, &image);
  if (rc == 3)
    throw JpegError("Imagem JPEG grande demais: " + std::to_string(image.width) + " por " +
                    std::to_string(image.height) + " pixels, mais que os " + std::to_string(maxPixels) +
                    " pixels aceitos.");
  if (rc == 1) throw JpegError(std::string("Imagem JPEG inválida: ") + err.message);
  if (rc == 2) throw JpegError("Imagem JPEG incompleta: o arquivo termina antes do fim da imagem.");
  if (rc != 0) throw JpegError("Imagem JPEG inválida.");
  return image;
}

RgbImage DecodeJpegFile(const std::filesystem::path& file, std::size_t maxPixels, std::uintmax_t maxBytes) {
  const RegularFileRead read = ReadRegularFile(file, maxBytes);
  using Status = RegularFileRead::Status;
  switch (read.status) {
    case Status::Read:
      break;
    case Status::TooLarge:
      throw JpegError("A imagem " + file.string() + " tem " + std::to_string(read.size) +
                      " bytes, mais que o máximo de " + std::to_string(maxBytes) + " bytes.");
    case Status::NotRegular:
      throw JpegError("A imagem " + file.string() +
                      " não é um arquivo comum (é uma pasta, um FIFO ou um dispositivo) e não foi lida.");
    case Status::CannotOpen:
      throw JpegError("Não foi possível abrir a imagem " + file.string() + ".");
    case Status::ReadFailed:
      throw JpegError("Não foi possível ler a imagem " + file.string() + ".");
  }
  // Adds the file name to any decoding error so the message says which image failed.
  try {
    return DecodeJpeg(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size(), maxPixels);
  } catch (const JpegError& e) {
    throw JpegError(std::string(e.what()) + " (" + file.string() + ")");
  }
}

}  // namespace tq::sys
