// The bar pattern decodes with a real reader (zbarimg) to the same 44 digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "slips/bank_module.h"
#include "slips/model.h"

namespace tq::slips {
namespace {

namespace fs = std::filesystem;

// Renders an Interleaved 2 of 5 element pattern as a PGM picture: narrow
// elements `unit` pixels, wide ones three times that, with a quiet zone of
// ten narrow widths on each side.
void WritePgm(const fs::path& path, const std::string& barras, int unit, int height) {
  // The row starts with the left quiet zone of 10*unit white pixels, which is 20 pixels with unit
  // 2.
  std::vector<unsigned char> row(static_cast<size_t>(10 * unit), 255);
  // Each element appends one run of pixels: '1' is wide (3*unit) and anything else is narrow. Even
  // positions are black (0) and odd ones white (255), so the pattern must start with a bar.
  for (size_t k = 0; k < barras.size(); ++k)
    row.insert(row.end(), static_cast<size_t>(barras[k] == '1' ? 3 * unit : unit), k % 2 == 0 ? 0 : 255);
  row.insert(row.end(), static_cast<size_t>(10 * unit), 255);
  std::ofstream out(path, std::ios::binary);
  // This is a binary PGM header: P5, width and height, then maximum grey 255. The same row is then
  // written height times, so every bar runs the full height.
  out << "P5\n" << row.size() << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y) out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
}

// The bar picture of the library itself (1 and 3 pixels), enlarged.
void WritePgm(const fs::path& path, const BarImage& img, int scale) {
  const int quiet = 10 * scale;
  // For the 405-pixel picture at scale 2 this gives 810 + 2*20 = 850 columns.
  const int width = img.Width * scale + 2 * quiet;
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << img.Height << "\n255\n";
  std::vector<unsigned char> row(static_cast<size_t>(width), 255);
  // Only row 0 of the picture is sampled, and each of its pixels becomes scale columns; the height
  // is written unscaled.
  for (int x = 0; x < img.Width; ++x)
    for (int s = 0; s < scale; ++s) row[static_cast<size_t>(quiet + x * scale + s)] = img.Black(x, 0) ? 0 : 255;
  for (int y = 0; y < img.Height; ++y) out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
}

// Runs zbarimg once over all files, asking for the decoded text only (--raw) with quiet output and
// stderr discarded. It returns one entry per nonempty output line, in printed order, so tests
// compare them with codes listed in file order. If the process cannot start, the result is empty
// and the comparison fails.
std::vector<std::string> Decode(const std::vector<fs::path>& files) {
  std::string cmd = "zbarimg --raw -q";
  for (const auto& f : files) cmd += " '" + f.string() + "'";
  cmd += " 2>/dev/null";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) {
    // Trailing CR and LF are stripped, and blank lines are dropped.
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty()) lines.push_back(s);
  }
  pclose(p);
  return lines;
}

class BarImageDecode : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place and creates the directory, so the string's
    // own buffer is passed; ASSERT_NE ends the test if creation fails.
    std::string tmpl = (fs::temp_directory_path() / "tq-slips-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Each index gives a different nosso número, due date (17 days per step) and value (1111 cents per
// step). For example, i = 2 gives 20252, 2026-01-15 plus 34 days, and 125678 cents.
TqbTitulo Slip(const std::string& bank, int i) {
  TqbTitulo t;
  t.Cedente.ContaBancaria.Banco.SetCodigo(bank);
  t.Cedente.ContaBancaria.CodigoAgencia = "0234";
  t.Cedente.ContaBancaria.NumeroConta = "56789";
  t.Cedente.ContaBancaria.DigitoConta = "0";
  t.Cedente.CodigoCedente = "765432";
  t.Cedente.DigitoCodigoCedente = "1";
  t.Carteira = "18";
  t.NossoNumero = std::to_string(20250 + i);
  t.DataVencimento = TDateTime::FromSerial(TDateTime::FromYmd(2026, 1, 15).Serial() + 17 * i);
  t.ValorDocumento = Currency::FromCents(123456 + i * 1111);
  return t;
}

TEST_F(BarImageDecode, EveryBankDecodesToItsCode) {
  std::vector<fs::path> files;
  std::vector<std::string> codes;
  int i = 0;
  for (const auto& bank : BankModuleCodes()) {
    if (bank == "151") continue;  // makes no bar code
    // i advances only for banks that are kept, so the slips stay distinct.
    const TqbCobCodBar code = Slip(bank, i++).GerarCodigoBarra();
    codes.push_back(code.CodigoBarra);
    files.push_back(dir_ / (bank + ".pgm"));
    // Two pixels per narrow element and 80 rows.
    WritePgm(files.back(), code.GetBarras(), 2, 80);
  }
  EXPECT_EQ(Decode(files), codes);
}

TEST_F(BarImageDecode, LibraryPictureDecodes) {
  const TqbCobCodBar code = Slip("341", 3).GerarCodigoBarra();
  const BarImage img = code.GetImagem();
  // A wrong width is fatal here, so no picture is written or decoded.
  ASSERT_EQ(img.Width, 405);
  const fs::path file = dir_ / "picture.pgm";
  WritePgm(file, img, 2);
  EXPECT_EQ(Decode({file}), std::vector<std::string>{code.CodigoBarra});
}

}  // namespace
}  // namespace tq::slips
