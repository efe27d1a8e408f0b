/*
 * Shared helpers for the writers' tests. A global gtest environment makes sure a Qt application
 * exists before any test runs, using the offscreen platform unless another one is already set.
 * WriterFixture creates a private data folder whose LPT1 setting points at a file inside it, so
 * port output can be read back. The free functions read and write raw bytes, load golden files
 * from the source tree, run shell commands, build a filled company row, list a folder's files in
 * sorted order and rebuild the writers' success message.
 */
#include "output/tests/output_testing.h"

#include "output/written_text.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#ifndef TQ_SOURCE_DIR
#define TQ_SOURCE_DIR "."
#endif

namespace tq::output::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The last argument 0 keeps any QT_QPA_PLATFORM value already in the environment and only
    // fills in offscreen when none is set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tq::ui::EnsureApplication();
  }
};

// This registers at static initialization, and gtest calls SetUp once before the first test; kEnv
// exists only so that the registration takes place.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

WriterFixture::WriterFixture() : data_(std::make_unique<tq::testing::TempDataFolder>()) {
  // Sending LPT1 to a file in the root lets a port write be checked with portFile() instead of
  // reaching a device.
  data_->SetSetting("ports", "LPT1", (data_->root() / "lpt1.prn").string());
}

WriterFixture::~WriterFixture() = default;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Throwing keeps a missing file distinct from an empty one, which would otherwise read as "".
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string PrinterCodesMarked(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    // Each control byte except CR and LF gets kPrinterCode in front of it; for example "\x0fA\r\n"
    // becomes kPrinterCode + "\x0fA\r\n". Bytes 0x20 and above pass unchanged.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') out += tq::output::kPrinterCode;
    out += c;
  }
  return out;
}

std::string Golden(const std::string& relative) {
  return ReadBytes(std::filesystem::path(TQ_SOURCE_DIR) / "output" / relative);
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int rc = pclose(pipe);
  // A normal exit gives its exit code, while death by a signal gives -1. Only the command's stdout
  // is captured.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

CompanyRow FullCompany() {
  CompanyRow c;
  c.razaoSocial = "MOTO EXPRESS ENTREGAS LTDA";
  c.nomeFan = "MOTO EXPRESS";
  c.endereco1 = "RUA A, 10";
  c.bairro1 = "CENTRO";
  c.cidade1 = "SÃO PAULO";
  c.uf1 = "SP";
  c.cep1 = "01000-000";
  c.ddd1 = "11";
  c.telefone1_1 = "1234-5678";
  c.telefone1_2 = "8765-4321";
  c.site = "www.x.com.br";
  c.email = "a@x.com.br";
  return c;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  // Sorting makes comparisons independent of the order in which directory_iteration returns
  // entries.
  std::sort(names.begin(), names.end());
  return names;
}

QString Generated(const std::filesystem::path& file) {
  return QStringLiteral("Arquivo gerado com sucesso.\n") + QString::fromStdString(file.string());
}

}  // namespace tq::output::testing
