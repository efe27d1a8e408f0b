/*
 * Reads the older edition's tables as text rows for the import. ReadOlderEditionTable finds the
 * file in its folder without regard to case and adds the key field to the wanted ones. It then
 * checks the file's first 16 bytes to choose between this system's own table reader and the
 * Paradox reader. The chosen reader runs through ReadOffThread on a detached thread, and the
 * calling thread polls it until a deadline. OrderByKey then sorts the rows. Errors from the lower
 * layers come back as EngineError naming the file and ending with kAdvice; the reading thread and
 * the waiting one share only the abandoned flag and the promise.
 */
#include "registrations/paradox_source.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <numeric>
#include <thread>

#include "platform/data/read_only_file.h"
#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"
#include "platform/system/regular_file.h"

namespace tq::registrations {

namespace fs = std::filesystem;
using tq::data::EngineError;

namespace {

// Ends every refusal this file builds, both the Unreadable ones and the timeout in ReadOffThread.
constexpr char kAdvice[] = "Verifique o arquivo (copie-o de novo da instalação antiga, se preciso) e repita a importação.";

// Only builds the error; callers throw it. `kind` fills in "a tabela Paradox" by default, or "a
// tabela" for own files, giving e.g. "Não foi possível ler a tabela Paradox \"/x/tb.db\": <what>.
// <advice>".
EngineError Unreadable(const fs::path& file, const std::string& what, const char* kind = "tabela Paradox") {
  return EngineError("Não foi possível ler a " + std::string(kind) + " \"" + file.string() + "\": " + what + ". " +
                     kAdvice);
}

// The whole file, refused when it is not a regular file or is too large.
std::string FileBytes(const fs::path& file) {
  using Status = tq::sys::RegularFileRead::Status;
  // The size limit is applied by the read itself, so a file over kMaxParadoxFileBytes comes back
  // TooLarge instead of being loaded.
  tq::sys::RegularFileRead read = tq::sys::ReadRegularFile(file, kMaxParadoxFileBytes);
  switch (read.status) {
    case Status::Read:
      return std::move(read.bytes);
    case Status::CannotOpen:
      throw Unreadable(file, "o arquivo não é uma tabela Paradox legível (" + tq::sys::SystemErrorText(read.error) + ")");
    case Status::NotRegular:
      throw Unreadable(file, "o arquivo não é uma tabela Paradox legível (não é um arquivo comum)");
    case Status::TooLarge:
      // Sizes are shown in whole MB by integer division: a 300 MiB file gives "300 MB", against
      // the limit's 256.
      throw Unreadable(file, "o arquivo tem " + std::to_string(read.size / (1024 * 1024)) + " MB, mais do que os " +
                                 std::to_string(kMaxParadoxFileBytes / (1024 * 1024)) + " MB que a importação lê");
    // ReadFailed, and any status the switch does not name, falls through to the throw below.
    case Status::ReadFailed:
      break;
  }
  throw Unreadable(file, "o arquivo não pôde ser lido (" + tq::sys::SystemErrorText(read.error) + ")");
}

TextTable ReadParadox(const fs::path& file, const std::vector<std::string>& only, const std::atomic<bool>* abandoned) {
  // Kept outside the try: FileBytes already throws EngineError with the path, and only
  // ParadoxError needs rewrapping.
  const std::string bytes = FileBytes(file);
  try {
    TextTable t = ReadParadoxBytes(bytes, only, abandoned);
    // ReadParadoxBytes sees bytes only, so the path is filled in here.
    t.source = file.string();
    return t;
  } catch (const ParadoxError& e) {
    // This also covers a reading stopped by `abandoned`, which ReadParadoxBytes reports as a
    // ParadoxError.
    throw Unreadable(file, e.what());
  }
}

// Names the file by its last component only, not the whole path.
std::string MissingField(const std::string& field, const fs::path& file) {
  return "O campo \"" + field + "\" não existe na tabela \"" + file.filename().string() + "\".";
}

// Passed as `kind` so messages about own table files drop the word "Paradox".
constexpr char kOwnTable[] = "tabela";

// A table file of this system in the older edition's folder, read without
// changing it: opened read-only, with the limits of a Paradox file.
TextTable ReadOwnTable(const tq::data::TableDef& def, const std::vector<std::string>& fields, const fs::path& file,
                       const std::atomic<bool>* abandoned) {
  // stat, regular-file and size checks run before the table layer opens the file, so own files get
  // the same 256 MiB limit and the same kinds of message as Paradox ones.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    throw Unreadable(file, "o arquivo não pôde ser lido (" + tq::sys::SystemErrorText(errno) + ")", kOwnTable);
  if (!S_ISREG(st.st_mode)) throw Unreadable(file, "o arquivo não é um arquivo comum", kOwnTable);
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxParadoxFileBytes)
    throw Unreadable(file,
                     "o arquivo tem " + std::to_string(st.st_size / (1024 * 1024)) + " MB, mais do que os " +
                         std::to_string(kMaxParadoxFileBytes / (1024 * 1024)) + " MB que a importação lê",
                     kOwnTable);
  // Only fields, rows and source are filled; codePage, readIn and otherReadings stay at 0 and
  // empty, so OrderByKey has no readings to remap.
  TextTable out;
  out.fields = fields;
  try {
    // Any EngineError from the table layer is rewrapped with the path and the advice.
    out.rows = tq::data::ReadTableFileUnchanged(file, def, fields, abandoned);
  } catch (const EngineError& e) {
    throw Unreadable(file, e.what(), kOwnTable);
  }
  out.source = file.string();
  return out;
}

}  // namespace

// Precondition: keyField must be among t.fields, which ReadOlderEditionTable ensures by adding it
// to the wanted fields.
void OrderByKey(TextTable& t, const std::string& keyField) {
  const std::size_t key = t.FieldIndex(keyField);
  std::vector<std::size_t> order(t.rows.size());
  // Indices are sorted rather than rows, so the old-to-new mapping is known. Keys ["B","A","B"]
  // give order [1,0,2] and place [1,0,2].
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&t, key](std::size_t a, std::size_t b) { return t.rows[a][key] < t.rows[b][key]; });
  std::vector<std::vector<std::string>> rows;
  rows.reserve(t.rows.size());
  std::vector<std::size_t> place(t.rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    rows.push_back(std::move(t.rows[order[k]]));
    place[order[k]] = k;
  }
  t.rows = std::move(rows);
  // Row numbers are remapped and then re-sorted, so each reading stays in row order. Stability
  // keeps column order within a row.
  for (OtherReading& r : t.otherReadings) {
    for (OtherReading::Text& x : r.texts) x.row = place[x.row];
    std::stable_sort(r.texts.begin(), r.texts.end(),
                     [](const OtherReading::Text& a, const OtherReading::Text& b) { return a.row < b.row; });
  }
}

bool IsOwnTableFile(const fs::path& file) {
  // The 16-byte header that starts every SQLite 3 database, including its closing NUL.
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  // Not waiting in a FIFO's opening should one be put in the file's place.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A file that cannot be opened counts as not own, so it goes to the Paradox path and fails there
  // with that path's message.
  if (fd < 0) return false;
  struct stat st {};
  char head[16] = {};
  // fstat on the opened descriptor checks the very file that was opened. A file shorter than 16
  // bytes fails the pread comparison and counts as not own.
  const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, head, sizeof head, 0) == sizeof head &&
                   std::memcmp(head, kMagic, sizeof head) == 0;
  ::close(fd);
  return own;
}

TextTable ReadParadoxFile(const fs::path& file, const std::vector<std::string>& only) {
  // No abandoned flag, so this reading runs on the calling thread and cannot be stopped.
  return ReadParadox(file, only, nullptr);
}

TextTable ReadOffThread(const std::function<TextTable(const std::atomic<bool>& abandoned)>& read, const fs::path& file,
                        const ReadingWait& wait, const char* kind) {
  // Held through shared_ptr because after a timeout the detached thread outlives this call. The
  // flag and the promise therefore cannot live on this stack.
  struct Shared {
    std::atomic<bool> abandoned{false};
    std::promise<TextTable> result;
  };
  auto shared = std::make_shared<Shared>();
  std::future<TextTable> done = shared->result.get_future();
  // The lambda copies `read`, so the thread does not depend on the caller's function object after
  // this call returns.
  std::thread([shared, read] {
    try {
      shared->result.set_value(read(shared->abandoned));
    } catch (...) {
      // The reader's exception travels through the promise and is rethrown by done.get() on the
      // waiting thread.
      shared->result.set_exception(std::current_exception());
    }
  }).detach();
  const auto deadline = std::chrono::steady_clock::now() + wait.limit;
  // Polls every 20 ms so whileWaiting runs often. The deadline is checked only after a wait comes
  // back not ready, so a read that ends within the first 20 ms returns even with a zero limit.
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (std::chrono::steady_clock::now() >= deadline) {
      // Set before throwing; the thread goes on until the reader sees the flag, and its late
      // result goes into a promise nobody reads.
      shared->abandoned = true;
      // Rounded up, at least 1: a limit of 30000 ms gives 30, 1500 ms gives 2, and 0 ms gives 1.
      const auto seconds = std::max<long long>(1, (wait.limit.count() + 999) / 1000);
      throw EngineError("A leitura da " + std::string(kind) + " \"" + file.string() + "\" passou de " + std::to_string(seconds) +
                        (seconds == 1 ? " segundo" : " segundos") + " e foi interrompida. " + kAdvice);
    }
    if (wait.whileWaiting) wait.whileWaiting();
  }
  return done.get();
}

TextTable ReadOlderEditionTable(const std::string& databaseName, const std::string& tableName,
                                const std::string& keyField, const std::vector<std::string>& fields,
                                const ReadingWait& wait) {
  const fs::path folder = tq::sys::ResolvePath(databaseName);
  const fs::path file = tq::sys::FindCaseInsensitive(folder, tableName);
  std::error_code ec;
  // The error_code overload does not throw; a missing or non-regular file gives the "não existe"
  // message.
  if (!fs::is_regular_file(file, ec))
    throw EngineError("A tabela \"" + tableName + "\" não existe na pasta \"" + databaseName + "\".");
  // The key is appended only when no wanted field matches it in ASCII case-insensitive terms. It
  // goes last, so the value columns keep the order of `fields`.
  std::vector<std::string> wanted = fields;
  if (std::none_of(wanted.begin(), wanted.end(),
                   [&](const std::string& f) { return strcasecmp(f.c_str(), keyField.c_str()) == 0; }))
    wanted.push_back(keyField);
  TextTable t;
  if (IsOwnTableFile(file)) {
    const tq::data::TableDef* def = tq::data::FindTable(tableName);
    // The definition and the fields are checked here, before the thread starts, so these errors
    // come back without any waiting.
    if (!def) throw EngineError("A tabela \"" + tableName + "\" não é uma tabela deste sistema.");
    for (const auto& name : wanted)
      if (!def->Field(name)) throw EngineError(MissingField(name, file));
    // file and wanted are captured by value because the thread may outlive this call.
    t = ReadOffThread([file, wanted, def](const std::atomic<bool>& abandoned) {
      return ReadOwnTable(*def, wanted, file, &abandoned);
    }, file, wait, kOwnTable);
  } else {
    // For a Paradox file a missing field is refused inside ReadParadoxBytes and comes back wrapped
    // with the path.
    t = ReadOffThread([file, wanted](const std::atomic<bool>& abandoned) {
      return ReadParadox(file, wanted, &abandoned);
    }, file, wait);
  }
  // Sorting runs after the reading returns, on the calling thread, for both kinds of file.
  OrderByKey(t, keyField);
  return t;
}

}  // namespace tq::registrations
