/*
 * Tests DecodeJpeg and DecodeJpegFile using pictures that libjpeg builds in memory. Encode makes a
 * one-colour JPEG, and each test feeds the decoder that picture, a damaged copy of it, or a copy
 * whose frame header claims another size. Good data must come back as packed RGB of the right
 * size, with its middle pixel near the encoded colour. Damaged data, oversized pictures, files
 * over a byte limit, missing files and names that are not regular files must each raise JpegError
 * with a message that names the cause or the file, rather than end the process.
 */
#include "platform/system/jpeg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>

extern "C" {
#include <jpeglib.h>
}

#include "platform/system/testing/jpeg_faults.h"
#include "testing/fifo_release.h"
#include "testing/temp_data.h"

namespace {

using tq::sys::DecodeJpeg;
using tq::sys::JpegError;

// Encodes a picture of one colour with libjpeg; `components` 1 (gray),
// 3 (RGB) or 4 (CMYK, stored inverted as Adobe does).
std::vector<std::uint8_t> Encode(int w, int h, J_COLOR_SPACE space, int components,
                                 const std::vector<std::uint8_t>& pixel, bool progressive = false) {
  jpeg_compress_struct c;
  // The standard error manager is enough here because the encoder only ever gets valid settings;
  // on a fatal error its default handler ends the process.
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buf itself and grows it as data arrives; size is final only after
  // jpeg_finish_compress, and the caller must free buf, which std::free does below.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = space;
  // jpeg_set_defaults reads in_color_space and input_components, so both must be set before this
  // call, and the image size too.
  jpeg_set_defaults(&c);
  // High quality keeps the decoded flat colour close to the encoded one, which ExpectColour checks
  // within a tolerance of 6.
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // Every row of the picture is identical, so one scanline of w pixels of `components` bytes is
  // filled once and written h times; for w=37 and 3 components that is 111 bytes.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w * components));
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < components; ++k) row[static_cast<std::size_t>(x * components + k)] = pixel[static_cast<std::size_t>(k)];
  // next_scanline goes up by one on each jpeg_write_scanlines call, so the loop writes exactly
  // image_height rows.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The bytes are copied out before the compressor is destroyed and the libjpeg buffer is freed.
  std::vector<std::uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

// The size check proves the output is packed RGB with no row padding, and then the centre pixel is
// sampled. For 37x21 the centre is row 10, column 18, at offset (10*37+18)*3 = 1164.
void ExpectColour(const tq::sys::RgbImage& img, int r, int g, int b) {
  ASSERT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width * img.height * 3));
  const std::size_t mid = static_cast<std::size_t>((img.height / 2 * img.width + img.width / 2) * 3);
  EXPECT_NEAR(img.pixels[mid], r, 6);
  EXPECT_NEAR(img.pixels[mid + 1], g, 6);
  EXPECT_NEAR(img.pixels[mid + 2], b, 6);
}

TEST(Jpeg, DecodesColourGrayProgressiveAndCmyk) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    std::vector<std::uint8_t> pixel;
    bool progressive;
    int r, g, b;
  };
  const Case cases[] = {
      {"rgb", JCS_RGB, 3, {200, 40, 90}, false, 200, 40, 90},
      {"progressive", JCS_RGB, 3, {10, 120, 250}, true, 10, 120, 250},
      {"gray", JCS_GRAYSCALE, 1, {128}, false, 128, 128, 128},
      // Adobe-inverted CMYK: 255 = no ink. Pure cyan-ish: c=0 (full ink), k=255 (no black).
      {"cmyk", JCS_CMYK, 4, {0, 255, 255, 255}, false, 0, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 37 by 21 is not a multiple of the 8- or 16-pixel blocks, so the decoder must crop the padded
    // blocks back to the true width and height.
    auto bytes = Encode(37, 21, c.space, c.components, c.pixel, c.progressive);
    auto img = DecodeJpeg(bytes.data(), bytes.size());
    EXPECT_EQ(img.width, 37);
    EXPECT_EQ(img.height, 21);
    ExpectColour(img, c.r, c.g, c.b);
  }
}

// Each damaged input must surface as a JpegError the caller can catch.
TEST(Jpeg, CorruptDataThrowsInsteadOfEndingTheProcess) {
  auto good = Encode(64, 48, JCS_RGB, 3, {1, 2, 3});
  std::vector<std::uint8_t> notJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  // Half the bytes cut the data off in the middle of the compressed scan.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // Twenty bytes end before the frame header, so not even the size can be read.
  std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 20);
  std::vector<std::uint8_t> garbledHeader = good;
  // Bytes 2 to 39 become 0xFF, which keeps the start marker in bytes 0 and 1 but wrecks the marker
  // segments after it.
  for (std::size_t i = 2; i < 40 && i < garbledHeader.size(); ++i) garbledHeader[i] = 0xFF;
  const std::vector<std::uint8_t>* bad[] = {&notJpeg, &truncated, &headerOnly, &garbledHeader};
  for (const auto* b : bad) EXPECT_THROW(DecodeJpeg(b->data(), b->size()), JpegError);
  // A null pointer with zero length is an error, not an empty image.
  EXPECT_THROW(DecodeJpeg(nullptr, 0), JpegError);
}

// The same data with the size in its frame header changed.
std::vector<std::uint8_t> ClaimSize(const std::vector<std::uint8_t>& jpeg, int w, int h) {
  // JpegClaimingSize works on a std::string, so the bytes are copied into one and back out.
  const std::string lie = tq::testing::JpegClaimingSize(std::string(jpeg.begin(), jpeg.end()), w, h);
  return {lie.begin(), lie.end()};
}

TEST(Jpeg, PicturesClaimingTooManyPixelsAreRefusedBeforeDecoding) {
  // A 12 KB file that claims 16383 by 16384 pixels (805 MB decoded), and one
  // just over the limit, progressive or not.
  auto small = Encode(96, 96, JCS_RGB, 3, {9, 9, 9});
  // 16383*16384 is 268,419,072 pixels, which at three bytes each is about 805 MB. Padding with
  // 0x55 after the real data makes the file 12 KB, so the refusal has to come from the header
  // values, not from the amount of data.
  auto twelveKb = ClaimSize(small, 16383, 16384);
  twelveKb.resize(12 * 1024, 0x55);
  const std::vector<std::uint8_t> bad[] = {
      twelveKb,
      ClaimSize(small, 4097, 4096),
      ClaimSize(Encode(96, 96, JCS_RGB, 3, {9, 9, 9}, true), 8192, 8192),
  };
  for (const auto& b : bad) {
    try {
      DecodeJpeg(b.data(), b.size());
      ADD_FAILURE() << "decoded";
    } catch (const JpegError& e) {
      // Matching a fragment of the message tells a size refusal apart from any other JpegError.
      EXPECT_NE(std::string(e.what()).find("grande demais"), std::string::npos) << e.what();
    }
  }
  // A smaller limit of the caller's.
  auto fine = Encode(64, 48, JCS_RGB, 3, {9, 9, 9});
  // The third argument is a pixel limit. Exactly 64*48 = 3072 pixels passes and one fewer is
  // refused, so the limit is inclusive.
  EXPECT_EQ(DecodeJpeg(fine.data(), fine.size(), 64 * 48).width, 64);
  EXPECT_THROW(DecodeJpeg(fine.data(), fine.size(), 64 * 48 - 1), JpegError);
}

TEST(Jpeg, FilesAreReadAndMissingFileIsAClearError) {
  tq::testing::TempDataFolder temp;
  auto bytes = Encode(8, 8, JCS_RGB, 3, {0, 0, 0});
  auto path = temp.root() / "1.jpg";
  // The temporary ofstream closes, and so flushes, at the end of this statement, before the file
  // is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(tq::sys::DecodeJpegFile(path).width, 8);
  // A file larger than the caller takes is refused unread.
  try {
    // The third argument is a byte limit; one byte under the file's size must be refused, with the
    // file's name in the message.
    tq::sys::DecodeJpegFile(path, tq::sys::kJpegMaxPixels, bytes.size() - 1);
    ADD_FAILURE() << "read";
  } catch (const JpegError& e) {
    EXPECT_NE(std::string(e.what()).find("1.jpg"), std::string::npos) << e.what();
  }
  try {
    tq::sys::DecodeJpegFile(temp.root() / "missing.jpg");
    FAIL();
  } catch (const JpegError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.jpg"), std::string::npos);
  }
}

// Anything but a regular file under a picture's name (put there by another
// user of a shared folder) is refused at once: a FIFO is not waited on, a
// device not read.
TEST(Jpeg, APictureThatIsNoRegularFileIsRefusedUnread) {
  tq::testing::TempDataFolder temp;
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> put;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a link to a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own name (1.jpg, 2.jpg, 3.jpg) in the same folder, so earlier cases do
    // not get in the way of later ones.
    const auto path = temp.root() / (std::to_string(++n) + ".jpg");
    c.put(path);
    const tq::testing::FifoRelease release({path});  // a wait on the FIFO fails the row instead
    try {
      tq::sys::DecodeJpegFile(path);
      ADD_FAILURE() << "read";
    } catch (const JpegError& e) {
      // The whole message is compared, so the folder, the FIFO and the device link must all give
      // the same text.
      EXPECT_EQ(std::string(e.what()), "A imagem " + path.string() +
                                           " não é um arquivo comum (é uma pasta, um FIFO ou um dispositivo) e não "
                                           "foi lida.");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
