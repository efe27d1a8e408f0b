#include "core/work_tables.h"

#include "platform/data/data_folder.h"
#include "platform/system/paths.h"

namespace tq::core {
namespace fs = std::filesystem;

fs::path WorkTableRoot() { return tq::sys::PrivateRuntimeRoot(); }

fs::path PrivateWorkTableFolder() {
  const fs::path folder = tq::sys::ProgramPrivateFolder();
  // The program's own folder: the work tables are made there when missing.
  if (!tq::data::IsNewFolder(folder)) tq::data::MarkNewFolder(folder);
  return folder;
}

std::string WorkTableDatabaseName() { return PrivateWorkTableFolder().string(); }

}  // namespace tq::core
