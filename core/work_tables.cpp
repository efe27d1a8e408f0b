#include "core/work_tables.h"

#include <unistd.h>

#include <cstdlib>

namespace tq::core {
namespace fs = std::filesystem;

fs::path WorkTableRoot() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  fs::path base = runtime && *runtime
                      ? fs::path(runtime)
                      : fs::temp_directory_path() / ("tramelquin-" + std::to_string(::getuid()));
  return base / "tramelquin-work";
}

fs::path PrivateWorkTableFolder() {
  fs::path folder = WorkTableRoot() / std::to_string(::getpid());
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::permissions(WorkTableRoot(), fs::perms::owner_all, fs::perm_options::replace, ec);
  return folder;
}

std::string WorkTableDatabaseName() { return PrivateWorkTableFolder().string(); }

}  // namespace tq::core
