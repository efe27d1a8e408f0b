// Helpers of the writers' tests: a QApplication for the whole run, a private
// data folder with settings (port LPT1 mapped to a file in it), commands,
// files and golden files.
#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <string>

#include "output/company.h"
#include "output/writers.h"
#include "testing/temp_data.h"

namespace tq::output::testing {

// A private data folder; LPT1 goes to <root>/lpt1.prn.
class WriterFixture {
 public:
  WriterFixture();
  ~WriterFixture();
  const std::filesystem::path& root() const { return data_->root(); }
  std::filesystem::path portFile() const { return root() / "lpt1.prn"; }
  tq::testing::TempDataFolder& data() { return *data_; }

 private:
  std::unique_ptr<tq::testing::TempDataFolder> data_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// A golden file of the source tree: TQ_SOURCE_DIR/output/<relative>.
std::string Golden(const std::string& relative);

std::string RunCommand(const std::string& command, int* status = nullptr);

// A complete company row and an empty one.
CompanyRow FullCompany();

// A line as written (bytes of a file) in the writer's form again: each
// control byte but CR and LF behind kPrinterCode, so that PrintedColumns
// takes it for the printer code it is.
std::string PrinterCodesMarked(const std::string& bytes);

// The writers' message after writing `file` (an absolute path): the success
// line and the file's path under it.
QString Generated(const std::filesystem::path& file);

// Files in a folder (names), to see that nothing else was left behind.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace tq::output::testing
