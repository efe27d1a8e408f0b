#include "core/work_tables.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/data/data_folder.h"
#include "platform/system/paths.h"

namespace tq::core {
namespace fs = std::filesystem;

fs::path WorkTableRoot() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const fs::path root = (runtime && *runtime ? fs::path(runtime) : tq::sys::UserTempFolder()) / "tramelquin-work";
  tq::sys::MakePrivateFolder(root);
  return root;
}

fs::path PrivateWorkTableFolder() {
  const fs::path folder = WorkTableRoot() / std::to_string(::getpid());
  tq::sys::MakePrivateFolder(folder);
  // The program's own folder: the work tables are made there when missing.
  if (!tq::data::IsNewFolder(folder)) tq::data::MarkNewFolder(folder);
  return folder;
}

std::string WorkTableDatabaseName() { return PrivateWorkTableFolder().string(); }

}  // namespace tq::core
