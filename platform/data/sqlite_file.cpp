#include "platform/data/sqlite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/data/stored_number.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/ascii.h"
#include "platform/system/ending.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"
#include "platform/system/waiting.h"

namespace tq::data::detail {

std::string Quote(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool IsNumericKind(FieldKind k) {
  return k == FieldKind::Money || k == FieldKind::Number || k == FieldKind::Integer ||
         k == FieldKind::AutoInc;
}

void BindStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v) {
  // No value, and in a number field an empty text, which every reading
  // takes as no value too: a number field keeps NULL, a text field "".
  if (!v || (v->empty() && IsNumericKind(kind))) {
    if (IsNumericKind(kind)) sqlite3_bind_null(st, index);
    else sqlite3_bind_text(st, index, "", 0, SQLITE_STATIC);
    return;
  }
  switch (kind) {
    case FieldKind::Money:
    case FieldKind::Number:
      sqlite3_bind_double(st, index, convert::StoredNumber(*v));
      break;
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
      // A whole number; anything else (a fraction an SQL write left) is kept as it is.
      long long n = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      if (ec == std::errc() && end == v->data() + v->size())
        sqlite3_bind_int64(st, index, n);
      else
        sqlite3_bind_double(st, index, convert::StoredNumber(*v));
      break;
    }
    default:
      if (convert::IsBlobValue(*v)) {
        // A BLOB of text is stored as the text it reads; any other is refused.
        const std::string text = convert::StoredText(*v, kind);
        sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      sqlite3_bind_text(st, index, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
  }
}

void BindAsStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v) {
  if (v && convert::IsBlobValue(*v)) {
    const std::string bytes = convert::BlobBytes(*v);
    sqlite3_bind_blob(st, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return;
  }
  if (v && IsNumericKind(kind)) {
    if (!v->empty()) {
      try {
        BindStored(st, index, kind, v);
        return;
      } catch (const ConversionError&) {
      }
    }
    // A text in a number field, an empty one too, is the text it is.
    sqlite3_bind_text(st, index, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    return;
  }
  BindStored(st, index, kind, v);
}

void ColumnStoredInto(sqlite3_stmt* st, int col, std::optional<std::string>& out) {
  // One look-up of the column; the value is read while the row is current.
  sqlite3_value* v = sqlite3_column_value(st, col);
  char buf[32];
  const char* text = buf;
  size_t size;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      out.reset();
      return;
    case SQLITE_INTEGER:
      size = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v)).ptr - buf);
      break;
    case SQLITE_FLOAT:
      // Shortest text that reads back as the same number.
      size = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, sqlite3_value_double(v)).ptr - buf);
      break;
    case SQLITE_BLOB: {
      // Never its bytes as a text: "15" would read as an amount, a NUL would
      // cut what a window shows. Marked as a BLOB, the same in every
      // reading: the field's kind reads it (convert::StoredText).
      const void* bytes = sqlite3_value_blob(v);
      std::string text = convert::BlobValue(bytes, static_cast<size_t>(sqlite3_value_bytes(v)));
      if (out) *out = std::move(text);
      else out.emplace(std::move(text));
      return;
    }
    default:
      // Most fields of a row are empty texts: their length alone says so.
      size = static_cast<size_t>(sqlite3_value_bytes(v));
      if (size == 0) {
        if (out) out->clear();
        else out.emplace();
        return;
      }
      text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  }
  if (out) out->assign(text, size);
  else out.emplace(text, size);
}

std::optional<std::string> ColumnStored(sqlite3_stmt* st, int col) {
  std::optional<std::string> v;
  ColumnStoredInto(st, col, v);
  return v;
}

namespace {
namespace fs = std::filesystem;

std::atomic<long long> writeWaitMs{kWriteWait.count()};
std::chrono::milliseconds WriteWait() { return std::chrono::milliseconds(writeWaitMs.load()); }

// The connections of this thread waiting for another station's write. The
// wait lets the windows paint, which may run other work; that work must
// not use a waiting connection (SQLite forbids it), so it is refused.
thread_local std::vector<sqlite3*> waiting;
bool IsWaiting(sqlite3* db) {
  return !waiting.empty() && std::find(waiting.begin(), waiting.end(), db) != waiting.end();
}
[[noreturn]] void RefuseWhileWaiting(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  throw EngineError("A tabela \"" + std::string(name ? name : "") +
                    "\" está aguardando outra estação terminar de gravar nela. Tente de novo em seguida.");
}


bool Writable(const fs::path& p) {
  return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// What a refusal says was not done: "nada foi gravado", or, where a read
// was refused (TableRead), "a tabela não foi lida", or a lock's release
// (LockReleaseWrite); `first`: it begins a sentence.
std::string NotDone(bool first = false) {
  std::string text = TableRead::File()             ? "a tabela não foi lida"
                     : LockReleaseWrite::UnderWay() ? kReleaseNotWritten
                                                    : "nada foi gravado";
  if (first) text[0] = tq::ascii::ToUpper(text[0]);
  return text;
}

// A table file missing, or there without its table: in a read under way
// (TableRead, a table's opening among them) the refusal is a read's.
[[noreturn]] void RefuseMissing(const std::string& text) {
  EngineError e(EngineError::Code::MissingTable, text);
  if (TableRead::File()) e.MarkReadRefused();
  throw e;
}

[[noreturn]] void ReadOnly(const fs::path& file) {
  fs::path folder = file.parent_path();
  std::error_code ec;
  bool inFolder = !fs::exists(file, ec) || Writable(file);
  throw EngineError(
      "Não é possível gravar na tabela " + Quoted(file) + ": " +
      (inFolder ? "a pasta " + Quoted(folder) + " não permite gravação."
                : "o arquivo é somente leitura.") +
      " Peça ao responsável pela rede permissão de gravação " +
      (inFolder ? "nessa pasta" : "nesse arquivo") + " e tente de novo.");
}
// The last symbolic link this thread's SQLite met where a file of its own
// goes (the open refused it, or its look at a table's name found it there),
// as it was met: it may be gone by the time the failure is reported.
struct LinkMet {
  std::string path, target;
  unsigned owner = 0;
};
// Kept while its thread's objects last: at the program's end the table files
// kept for reuse are closed after them, and SQLite's close looks at each
// name again; nothing is noted then (nothing reports it).
thread_local bool linkMetGone = false;
struct LinkMetSlot {
  LinkMet met;
  ~LinkMetSlot() { linkMetGone = true; }
};
thread_local LinkMetSlot linkMetSlot;
void KeepLinkMet(LinkMet met) {
  if (!linkMetGone) linkMetSlot.met = std::move(met);
}
// Notes the link `st` shows at `name` (as lstat gave it).
void NoteLink(const char* name, const struct stat& st) {
  if (linkMetGone) return;
  char target[PATH_MAX];
  const ssize_t n = ::readlink(name, target, sizeof target - 1);
  KeepLinkMet({name, n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string(),
               static_cast<unsigned>(st.st_uid)});
}
// Notes the link standing at `name`; `stood`: one stood there a moment ago
// (an open refused it), noted even when it is gone.
void NoteLink(const char* name, bool stood = false) {
  struct stat st {};
  if (::lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) NoteLink(name, st);
  else if (stood) KeepLinkMet({name, {}, static_cast<unsigned>(::geteuid())});
}
// True when the link this thread met last was at `file` or its journal.
bool LinkMetAt(const fs::path& file) {
  if (linkMetGone) return false;
  const std::string& met = linkMetSlot.met.path;
  return met == file.string() || met == file.string() + "-journal";
}
[[noreturn]] void RefuseLinkMet(const fs::path& file, const LinkMet& met);
// Refuses naming the link met at `file` or its journal, when one was.
void RefuseLinkMetAt(const fs::path& file) {
  if (linkMetGone) return;
  LinkMet met = std::exchange(linkMetSlot.met, {});
  if (!met.path.empty() && (met.path == file.string() || met.path == file.string() + "-journal"))
    RefuseLinkMet(file, met);
}
// The file open here was deleted or replaced since: the folder was emptied
// (a network share that dropped) or the file restored under the program.
[[noreturn]] void Moved(const fs::path& file) {
  RefuseLinkMetAt(file);
  NoteLink(file.c_str());
  RefuseLinkMetAt(file);
  std::error_code ec;
  if (!fs::exists(file, ec)) throw EngineError(EngineError::Code::MissingTable, MissingTableText(file));
  throw EngineError("O arquivo da tabela " + Quoted(file) + " na pasta de dados " + Quoted(file.parent_path()) +
                    " foi substituído enquanto o sistema estava aberto. " + NotDone(true) +
                    ". Feche esta janela e tente de novo.");
}
// A read or write the folder's disk or network did not complete.
[[noreturn]] void Unreachable(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) throw EngineError(EngineError::Code::MissingTable, MissingTableText(file));
  throw EngineError("Não foi possível ler ou gravar a tabela " + Quoted(file) + ": a pasta de dados " +
                    Quoted(file.parent_path()) +
                    " não respondeu (erro de disco ou de rede). " + NotDone(true) +
                    ". Verifique se a pasta de dados está acessível e tente de novo.");
}
// A journal another user's station left, which this user may not write (a
// folder without the set-group-id bit gave it its writer's own group): the
// write it holds cannot be undone here, and the table cannot be read before
// it is. Returns when the table has no such journal.
void RefuseJournalOfAnotherUser(const fs::path& file) {
  const fs::path journal = file.string() + "-journal";
  struct stat st {};
  if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !tq::sys::OfAnotherUser(st.st_uid) ||
      Writable(journal))
    return;
  throw EngineError("Não é possível usar a tabela " + Quoted(file) + ": o arquivo " + Quoted(journal) +
                    " ao lado dela, do usuário \"" + tq::sys::UserShownName(st.st_uid) +
                    "\", que guarda o que desfazer de cada gravação nessa tabela (também de uma gravação "
                    "interrompida), não permite gravação a este usuário. " + NotDone(true) + ". Peça ao responsável "
                    "pela rede permissão de gravação nesse arquivo e tente de novo.");
}
bool MayOpen(const char* name, int flags, const struct stat& st);
// What stands at `place` when it is no regular file the program opens there
// (a link is followed where `follow` says so), as a message names it, and
// what removes it; both empty where such a file or nothing stands.
struct NotAFile {
  std::string what, remove;
};
NotAFile NotAFileAt(const fs::path& place, bool follow) {
  struct stat st {};
  if ((follow ? ::stat(place.c_str(), &st) : ::lstat(place.c_str(), &st)) != 0 ||
      (S_ISREG(st.st_mode) && MayOpen(place.c_str(), O_RDWR, st)))
    return {};
  NotAFile n{"algo que não é um arquivo", "o remova"};
  if (S_ISREG(st.st_mode)) {
    n = {"um arquivo que é também outro arquivo (um link físico, com " + std::to_string(st.st_nlink) + " nomes)",
         "remova esse nome"};
  } else if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(place, ec);
    n = {"um atalho (link simbólico)" + (ec ? std::string() : " para " + tq::sys::QuotedValue(target.string())),
         "remova o atalho"};
  } else if (S_ISDIR(st.st_mode)) {
    n = {"uma pasta", "remova a pasta"};
  } else if (S_ISFIFO(st.st_mode)) {
    n = {"um FIFO", "o remova"};
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    n = {"um dispositivo", "o remova"};
  }
  if (tq::sys::OfAnotherUser(st.st_uid)) n.what += " do usuário \"" + tq::sys::UserShownName(st.st_uid) + "\"";
  return n;
}
// Anything but a file where a table's file goes (reached through the
// user's own link, as SQLite opens it), or where its journal goes (never
// through a link): SQLite can neither read nor write the table. Neither is
// followed further or removed. Returns when both places hold a file or
// nothing.
void RefuseNotAFile(const fs::path& file) {
  if (const NotAFile n = NotAFileAt(file, true); !n.what.empty())
    throw EngineError("Não é possível usar a tabela " + Quoted(file) + ": no lugar do arquivo dela há " + n.what +
                      ". O sistema não o lê nem apaga, e " + NotDone() + ". Peça ao responsável pela rede que " +
                      n.remove + ", ponha no lugar o arquivo da tabela (da cópia de segurança mais recente) e "
                      "tente de novo.");
  const fs::path journal = file.string() + "-journal";
  if (const NotAFile n = NotAFileAt(journal, false); !n.what.empty())
    throw EngineError("Não é possível usar a tabela " + Quoted(file) + ": no lugar do arquivo " + Quoted(journal) +
                      " ao lado dela, que guarda o que desfazer de cada gravação nessa tabela, há " + n.what +
                      ". O sistema não o segue nem apaga nada por ele, e " + NotDone() + ". Peça ao responsável pela "
                      "rede que " + n.remove + " e tente de novo.");
}
// A table file is never reached through another user's symbolic link (one
// planted in a shared data folder): every write would go where it points.
[[noreturn]] void LinkOfAnotherUser(const fs::path& path, unsigned owner) {
  throw EngineError("A tabela " + Quoted(path.filename()) + " da pasta de dados " + Quoted(path.parent_path()) +
                    " é uma ligação simbólica de outro usuário (" + tq::sys::UserShownName(owner) +
                    "), que o sistema não segue. " + NotDone(true) + ". Peça ao responsável pela rede que remova a "
                    "ligação e ponha no lugar dela o arquivo da tabela (da cópia de segurança mais recente, se "
                    "preciso).");
}
void RefuseLinkOfAnotherUser(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !tq::sys::OfAnotherUser(st.st_uid)) return;
  LinkOfAnotherUser(path, st.st_uid);
}
[[noreturn]] void RefuseLinkMet(const fs::path& file, const LinkMet& met) {
  if (met.path == file.string() && tq::sys::OfAnotherUser(met.owner)) LinkOfAnotherUser(file, met.owner);
  const bool journal = met.path != file.string();
  std::string what = "um atalho (link simbólico)" +
                     (met.target.empty() ? std::string() : " para " + tq::sys::QuotedValue(met.target));
  if (tq::sys::OfAnotherUser(met.owner)) what += " do usuário \"" + tq::sys::UserShownName(met.owner) + "\"";
  throw EngineError("Não é possível usar a tabela " + Quoted(file) + ": no lugar do arquivo " +
                    (journal ? Quoted(met.path) + " ao lado dela, que guarda o que desfazer de cada gravação nessa "
                                                 "tabela,"
                             : std::string("dela")) +
                    " há " + what +
                    ". O sistema não o segue nem apaga nada por ele, e " + NotDone() + ". Peça ao responsável pela "
                    "rede que remova o atalho e tente de novo.");
}

// A file that reads and is not what the program writes.
[[noreturn]] void Damaged(const fs::path& file) {
  throw EngineError("O arquivo da tabela " + Quoted(file) +
                    " está danificado: ele pode ser lido, mas não está na forma em que o sistema grava as tabelas. "
                    "Feche o sistema em todas as estações e restaure esse arquivo da cópia de segurança mais "
                    "recente. " + BackupHoldsOnlyText());
}
// The file of a "no such table" error when the table missing is the one the
// file is named after: every file is opened only once it holds its table
// (TableFile), so it lost the table since (emptied, or another file copied
// over it under the program). Empty otherwise.
fs::path FileThatLostItsTable(sqlite3* db, const std::string& message) {
  static const std::string kNoSuchTable = "no such table: ";
  if (message.rfind(kNoSuchTable, 0) != 0) return {};
  std::string table = message.substr(kNoSuchTable.size());
  const size_t dot = table.find('.');
  if (dot != std::string::npos && sqlite3_db_filename(db, table.substr(0, dot).c_str()))
    table = table.substr(dot + 1);
  for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
    const char* name = sqlite3_db_filename(db, schema);
    if (name && *name && TableBaseName(name) == TableBaseName(table)) return name;
  }
  return {};
}
[[noreturn]] void DiskFull(const fs::path& file) {
  throw EngineError("O disco está cheio: não foi possível gravar a tabela " + Quoted(file) +
                    ". Libere espaço no disco da pasta de dados e tente de novo.");
}
}  // namespace

void SetWriteWait(std::chrono::milliseconds wait) {
  writeWaitMs = wait.count() > 0 ? wait.count() : kWriteWait.count();
}

namespace {
// The refusal of the last commit the share check stopped on this thread.
thread_local std::string commitRefusal;
// The refusal of the last call the gate of the file layer stopped on this
// thread (see GatedOpen).
thread_local std::string gateRefusal;

int CheckCommit(void* file) {
  commitRefusal = CommitRefusal(*static_cast<const fs::path*>(file));
  return commitRefusal.empty() ? 0 : 1;  // not 0: rolled back
}

Standing* StandingOfFile(const char* name);
bool Passes(Standing* standing, unsigned long long epoch);

// The reads of this thread that did not bring what the file holds: refused
// by the system (a share that did not answer) or cut short before the
// file's end. SQLite reads a page cut short as zeros, and then takes it for
// a malformed one.
thread_local unsigned long long lostReads = 0;

// How a table file reads again, whole, by a connection of its own (every
// page, as PRAGMA quick_check reads it): every read brought what the file
// holds and the file is well formed, or malformed; or it could not be read
// through (a read lost again, the file's lock held by another program
// meanwhile, the file gone).
enum class ReadAgain { Whole, Malformed, NotRead };
ReadAgain ReadWholeAgain(const fs::path& file) {
  const unsigned long long lostBefore = lostReads;
  ReadAgain verdict = ReadAgain::NotRead;
  sqlite3* check = nullptr;
  if (OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &check) == SQLITE_OK) {
    sqlite3_busy_timeout(check, 2000);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(check, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* said = sqlite3_column_text(st, 0);
      verdict = said && std::string_view(reinterpret_cast<const char*>(said)) == "ok" ? ReadAgain::Whole
                                                                                       : ReadAgain::Malformed;
    } else if (const int primary = sqlite3_extended_errcode(check) & 0xff;
               primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
      verdict = ReadAgain::Malformed;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(check);
  // What the gate said of the check is not the refusal of the call reported.
  gateRefusal.clear();
  return lostReads != lostBefore ? ReadAgain::NotRead : verdict;
}

// SQLite took what it read for a malformed file. A read through a share
// that was cut short, garbled or refused in transit is read so too: the
// file is damaged only when it reads again whole and is still malformed;
// otherwise the share did not answer, and the same action may well work at
// the next try. The pages this connection read are not kept, so the next
// try reads them again.
[[noreturn]] void DamagedOrNotAnswering(sqlite3* db, const fs::path& file) {
  sqlite3_db_release_memory(db);
  if (ReadWholeAgain(file) == ReadAgain::Malformed) Damaged(file);
  Unreachable(file);
}

// See RaiseSqlite.
[[noreturn]] void RaiseSqliteError(sqlite3* db, const std::string& context, const fs::path& named) {
  int ext = sqlite3_extended_errcode(db);
  if (ext == SQLITE_CONSTRAINT_COMMITHOOK && !commitRefusal.empty())
    throw EngineError(EngineError::Code::LocksNotPassed, std::exchange(commitRefusal, {}));
  const int primary = ext & 0xff;
  const bool io = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
  // A call this station's gate refused (taken for dead).
  if (std::string gate = std::exchange(gateRefusal, {}); !gate.empty() && io)
    throw EngineError(EngineError::Code::LocksNotPassed, gate);
  int sysErr = sqlite3_system_errno(db);
  std::string msg = sqlite3_errmsg(db);
  const char* name = sqlite3_db_filename(db, "main");
  fs::path file = !named.empty() ? named : fs::path(name ? name : "");
  // A station taken for dead meanwhile meets the folder as others left it
  // (their journal, a file gone since): that is what it is told.
  if ((io || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && !file.empty() &&
      !Passes(StandingOfFile(file.c_str()), 0) && !gateRefusal.empty())
    throw EngineError(EngineError::Code::LocksNotPassed, std::exchange(gateRefusal, {}));
  switch (primary) {
    case SQLITE_CONSTRAINT:
      if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EngineError(EngineError::Code::KeyViolation, "Violação de chave: " + msg);
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      DamagedOrNotAnswering(db, file);
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
      if (fs::path lost = FileThatLostItsTable(db, msg); !lost.empty()) Damaged(lost);
      break;
    case SQLITE_READONLY:
      if (ext == SQLITE_READONLY_DBMOVED) Moved(file);
      // A write another user's station left unfinished, which this user may
      // not undo, keeps even a read out.
      RefuseJournalOfAnotherUser(file);
      ReadOnly(file);
    case SQLITE_CANTOPEN: {
      RefuseLinkMetAt(file);
      RefuseLinkOfAnotherUser(file);
      RefuseNotAFile(file);
      std::error_code ec;
      if (!Writable(file.parent_path()) || (fs::exists(file, ec) && !Writable(file))) ReadOnly(file);
      RefuseJournalOfAnotherUser(file);
      throw EngineError("Não foi possível abrir o arquivo da tabela " + Quoted(file) + ". " + NotDone(true) +
                        ". Verifique se a pasta de dados está acessível e tente de novo.");
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      // Anyone who may read the file may hold its lock: another station, or
      // another program.
      throw EngineError("A tabela " + Quoted(file) + " está sendo gravada por outro programa ou estação há mais de " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(WriteWait()).count()) +
                        " segundos. " + NotDone(true) + ". Aguarde que ele termine e tente de novo.");
    case SQLITE_FULL:
      DiskFull(file);
    case SQLITE_IOERR:
      if (sysErr == ENOSPC) DiskFull(file);
      RefuseNotAFile(file);
      if (sysErr == EACCES || sysErr == EPERM || sysErr == EROFS) ReadOnly(file);
      Unreachable(file);
    default:
      break;
  }
  throw EngineError(context + ": " + msg);
}
}  // namespace

void RaiseSqlite(sqlite3* db, const std::string& context, const fs::path& named) {
  try {
    RaiseSqliteError(db, context, named);
  } catch (EngineError& e) {
    // A read's refusal.
    if (TableRead::File()) e.MarkReadRefused();
    throw;
  }
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  if (IsWaiting(db)) RefuseWhileWaiting(db);
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, &tail) != SQLITE_OK) {
    int primary = sqlite3_extended_errcode(db) & 0xff;
    if (primary != SQLITE_ERROR || !FileThatLostItsTable(db, sqlite3_errmsg(db)).empty())
      RaiseSqlite(db, "Erro de SQL");
    throw EngineError(std::string("Erro de SQL: ") + sqlite3_errmsg(db));
  }
  if (st_ && sqlite3_stmt_readonly(st_)) read_ = sqlite3_db_filename(db, "main");
  // Whatever follows the first statement must hold no other one.
  const char* end = sql.c_str() + sql.size();
  while (tail && tail < end) {
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, &rest);
    bool another = rc != SQLITE_OK || next != nullptr;
    if (next) sqlite3_finalize(next);
    if (another) {
      std::string extra(tail, end);
      sqlite3_finalize(st_);
      st_ = nullptr;
      throw EngineError("A consulta tem mais de um comando SQL; só um é aceito. Retire o que vem "
                        "depois do \";\": \"" + extra + "\"");
    }
    if (rest == tail) break;
    tail = rest;
  }
}

Statement::~Statement() {
  if (st_) sqlite3_finalize(st_);
}

bool Statement::Step() {
  if (IsWaiting(db_)) RefuseWhileWaiting(db_);
  // A statement that writes nothing, outside a write: a refusal says what it
  // did not read.
  const bool read = read_ && (sqlite3_get_autocommit(db_) || sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_WRITE);
  const TableRead reading(read ? read_ : nullptr);
  // A statement beginning outside any transaction: a station taken for dead
  // is let in again first, or reads nothing.
  if (!sqlite3_stmt_busy(st_) && sqlite3_get_autocommit(db_)) BeforeRead(sqlite3_db_filename(db_, "main"));
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(st_);
  RaiseSqlite(db_, "Erro no banco de dados");
}

void Statement::Reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

namespace {
// A wait longer than a moment (another station's long write, not its post
// of a row) lets the windows paint (tq::sys::WhileWaiting), this often.
constexpr std::chrono::milliseconds kLongWait{300};
constexpr std::chrono::milliseconds kPaintEvery{40};
// The longest a wait goes on once the program is ending (tq::sys::Ending).
constexpr std::chrono::milliseconds kWaitWhileEnding{500};

// Waits for another program's lock in steps of one millisecond. SQLite's own
// wait sleeps up to 100 ms a step, and a station posting row after row takes
// the file back in the microseconds between its commits, so a waiter that
// sleeps long steps may never get its turn.
int WaitForLock(void* arg, int attempt) {
  using Clock = std::chrono::steady_clock;
  auto& wait = *static_cast<BusyWait*>(arg);
  const Clock::time_point now = Clock::now();
  if (attempt == 0) {
    wait.since = now;
    wait.painted = now + kLongWait - kPaintEvery;
    wait.limit = WriteWait();
  }
  if (now - wait.since >= wait.limit) return 0;
  // The program is ending: what waits is refused, but for a moment's wait
  // (its own end letting go of a record lock).
  if (tq::sys::Ending() && now - wait.since >= kWaitWhileEnding) return 0;
  if (now - wait.painted >= kPaintEvery) {
    waiting.push_back(wait.db);
    struct Done {
      ~Done() { waiting.pop_back(); }
    } done;
    try {
      tq::sys::WhileWaiting();
    } catch (...) {
      // Whatever ran meanwhile reports its own failures; the wait goes on.
    }
    wait.painted = Clock::now();
  }
  ::usleep(1000);
  return 1;
}

// SQLite ends a journal (a commit, the rollback of a write a stopped station
// left) by removing it. A folder with the sticky bit lets no user remove
// another user's file, so a journal another user made is emptied instead,
// which ends it as well: an empty journal holds no write to undo. SQLite
// does this under its lock on the table file. What is emptied is a file of
// its own (MayOpen): one that is also another file elsewhere (a hard link
// put in the journal's place) is left whole, and the refusal names it.
bool IsJournal(const char* name) {
  static constexpr std::string_view kSuffix = "-journal";
  const std::string_view n = name ? name : "";
  return n.size() > kSuffix.size() && n.substr(n.size() - kSuffix.size()) == kSuffix;
}
sqlite3_vfs* systemFiles = nullptr;  // the default VFS, whose methods the shared one keeps
int DeleteOrEmptyJournal(sqlite3_vfs*, const char* name, int syncDir) {
  sqlite3_vfs* system = systemFiles;
  const int rc = system->xDelete(system, name, syncDir);
  const int error = errno;
  if (rc != SQLITE_IOERR_DELETE || (error != EPERM && error != EACCES) || !IsJournal(name)) return rc;
  const int fd = ::open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return rc;
  struct stat st {};
  const bool emptied =
      ::fstat(fd, &st) == 0 && MayOpen(name, O_WRONLY, st) && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return emptied ? SQLITE_OK : rc;
}

// Every file SQLite opens (a table, its journal, a file ATTACHed) is a
// regular file, never waited on and never reached through a link: a FIFO
// another user put where a journal goes would hold the station in its
// opening until someone writes into it, a device would be read as a table,
// and a link swapped into a table's or a journal's place would have its
// writes go where it points. Anything else is refused unopened (SQLite
// reports the file as not to be opened, RaiseSqlite names what stands
// there); what is opened is what was looked at (a file swapped meanwhile is
// looked at again). The system's own devices SQLite reads (/dev/urandom,
// /dev/null) and a folder opened to sync it stay as they are, also reached
// through a link. A journal is a file of its own, made by a write and gone
// after it: one that is also another file (a hard link) is not opened,
// or the write would go there too.
bool MayOpen(const char* name, int flags, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return st.st_nlink <= 1 || !IsJournal(name);
  const bool readOnly = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
  if (S_ISDIR(st.st_mode)) return readOnly;
  return S_ISCHR(st.st_mode) && readOnly && std::string_view(name).rfind("/dev/", 0) == 0;
}
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
int Opened(int fd, int flags) {
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
// The open SQLite called before OpenOnlyFiles took its place (the system's).
using OpenCall = int (*)(const char*, int, int);
OpenCall systemOpen = nullptr;
int SystemOpen(const char* name, int flags, int mode) {
  return systemOpen ? systemOpen(name, flags, mode) : ::open(name, flags, mode);
}
int OpenOnlyFiles(const char* name, int flags, int mode) {
  for (int look = 0; look < 3; ++look) {
    struct stat seen {};
    const bool exists = ::lstat(name, &seen) == 0;
    if (exists && S_ISLNK(seen.st_mode)) {
      struct stat target {};
      if (::stat(name, &target) != 0 || S_ISREG(target.st_mode) || !MayOpen(name, flags, target)) {
        NoteLink(name, seen);
        errno = ELOOP;
        return -1;
      }
      const int fd = SystemOpen(name, flags | O_NONBLOCK, mode);
      if (fd < 0) return fd;
      struct stat st {};
      if (::fstat(fd, &st) == 0 && SameFile(st, target)) return Opened(fd, flags);
      ::close(fd);
      continue;
    }
    if (exists && !MayOpen(name, flags, seen)) {
      errno = ENXIO;
      return -1;
    }
    // Not waiting in the opening either should a FIFO be put there meanwhile.
    const int fd = SystemOpen(name, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
      const int error = errno;
      if (error == ELOOP) NoteLink(name, true);
      errno = error;
      return fd;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !MayOpen(name, flags, st)) {
      ::close(fd);
      errno = ENXIO;
      return -1;
    }
    // Where nothing stood at the look (a journal each write makes anew),
    // what stands at the name now must be the file opened: a link put there
    // meanwhile is looked at again, never written through.
    struct stat now {};
    if (exists ? SameFile(st, seen) : ::lstat(name, &now) == 0 && SameFile(now, st)) {
      // A journal made now takes its folder's group as the table file does.
      if (!exists && (flags & O_CREAT)) tq::sys::FitToSharedFolder(fd, fs::path(name).parent_path());
      return Opened(fd, flags);
    }
    ::close(fd);
  }
  errno = ENXIO;
  return -1;
}

// The files this thread opened for SQLite, counted: SQLite may hand back a
// descriptor of a table file it kept open instead of opening it (see
// Reopen).
thread_local unsigned long long realOpens = 0;
int OpenCounted(const char* name, int flags, int mode) {
  const int fd = OpenOnlyFiles(name, flags, mode);
  if (fd >= 0) ++realOpens;
  return fd;
}

// SQLite's look at a file's name (has the table file moved since it was
// opened? which permissions does its journal take?) notes a link it meets
// there, so that the refusal names it.
int StatNoting(const char* name, struct stat* st) {
  // One look: what is no link is as stat would see it.
  if (::lstat(name, st) != 0) return -1;
  if (!S_ISLNK(st->st_mode)) return 0;
  NoteLink(name, *st);
  return ::stat(name, st);
}

// SQLite's files of the program: the system's, each read, write, truncate
// and sync of a table file or journal passing this station's gate in the
// table's folder (share_check.h), as do the making and the removal of a
// journal. A refused call fails as an I/O error, and RaiseSqlite says why.
//
// A table file opened before this station was last let in again to its
// folder (ReturnsOf) is opened anew, by its name, before its next read
// begins: through a share a descriptor kept open may go on reading the bytes
// it had before another station's writes (SQLite would read its change
// counter from them and write over that station's rows).
struct GatedFile {
  sqlite3_file base;
  Standing* standing;        // the folder's; nullptr: no table file or journal
  unsigned long long epoch;  // the standing's when its transaction began (0: none)
  int lock;                  // the lock held (a table file)
  bool journal;
  sqlite3_file* inner;       // the system's file: in place after this, or one opened anew (owned)
  const char* name;          // as SQLite gave it (kept while the file is open)
  int flags;                 // as opened
  unsigned long long returns;  // the standing's returns when its descriptor was opened (kStale: before)
};
constexpr unsigned long long kStale = ~0ULL;
constexpr size_t kGatedSize = (sizeof(GatedFile) + 15) & ~static_cast<size_t>(15);
GatedFile* Gated(sqlite3_file* f) { return reinterpret_cast<GatedFile*>(f); }
sqlite3_file* InPlaceInner(sqlite3_file* f) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kGatedSize);
}
sqlite3_file* Inner(sqlite3_file* f) { return Gated(f)->inner; }

bool Passes(Standing* standing, unsigned long long epoch) {
  if (!standing) return true;
  try {
    std::string refusal;
    if (GatePasses(*standing, epoch, refusal)) return true;
    gateRefusal = std::move(refusal);
  } catch (...) {
    gateRefusal.clear();
  }
  return false;
}
bool Passes(sqlite3_file* f) { return Passes(Gated(f)->standing, Gated(f)->epoch); }

void CloseInner(sqlite3_file* f, sqlite3_file* in) {
  if (in->pMethods) in->pMethods->xClose(in);
  if (in != InPlaceInner(f)) sqlite3_free(in);
}
int GatedClose(sqlite3_file* f) {
  sqlite3_file* in = Inner(f);
  const int rc = in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
  if (in != InPlaceInner(f)) sqlite3_free(in);
  return rc;
}

// Opens the table file of `f` anew, by its name, in place of its
// descriptor. SQLite's own layer may hand back instead a descriptor of the
// file that another connection of this program closed while a lock was held
// on it (a close would let those locks go), opened before: such descriptors
// are passed over (and handed back) until the file is really opened. A name
// that no longer leads to the file opened (deleted, or another file put in
// its place) is not taken: the read is refused as SQLite refuses a write to
// a moved file.
int Reopen(sqlite3_file* f) {
  GatedFile* g = Gated(f);
  const unsigned long long returns = ReturnsOf(*g->standing);
  const int flags = g->flags & ~(SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
  std::vector<sqlite3_file*> handedBack;
  sqlite3_file* fresh = nullptr;
  int rc = SQLITE_OK;
  for (int tries = 0; tries < 64 && !fresh; ++tries) {
    auto* t = static_cast<sqlite3_file*>(sqlite3_malloc(systemFiles->szOsFile));
    if (!t) {
      rc = SQLITE_NOMEM;
      break;
    }
    std::memset(t, 0, static_cast<size_t>(systemFiles->szOsFile));
    const unsigned long long before = realOpens;
    int out = 0;
    rc = systemFiles->xOpen(systemFiles, g->name, t, flags, &out);
    if (rc != SQLITE_OK) {
      if (t->pMethods) t->pMethods->xClose(t);
      sqlite3_free(t);
      break;
    }
    if (realOpens != before) fresh = t;
    else handedBack.push_back(t);
  }
  for (sqlite3_file* t : handedBack) {
    t->pMethods->xClose(t);
    sqlite3_free(t);
  }
  if (!fresh) return rc == SQLITE_OK || rc == SQLITE_CANTOPEN ? SQLITE_IOERR_LOCK : rc;
  int moved = 0;
  if (Inner(f)->pMethods->xFileControl(Inner(f), SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved) {
    fresh->pMethods->xClose(fresh);
    sqlite3_free(fresh);
    return SQLITE_READONLY_DBMOVED;
  }
  // As the connection set its file: never mapped.
  sqlite3_int64 noMap = 0;
  fresh->pMethods->xFileControl(fresh, SQLITE_FCNTL_MMAP_SIZE, &noMap);
  CloseInner(f, Inner(f));
  g->inner = fresh;
  g->returns = returns;
  return SQLITE_OK;
}
int GatedRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  if (!Passes(f)) return SQLITE_IOERR_READ;
  const int rc = Inner(f)->pMethods->xRead(Inner(f), buf, n, at);
  if (rc != SQLITE_OK) {
    // Cut short past the file's end is what the file holds (SQLite reads a
    // journal's or a shrunk file's end so); anything else is a read lost.
    sqlite3_int64 size = -1;
    const int error = errno;
    if (rc != SQLITE_IOERR_SHORT_READ || Inner(f)->pMethods->xFileSize(Inner(f), &size) != SQLITE_OK ||
        at + n <= size)
      ++lostReads;
    errno = error;
  }
  return rc;
}
int GatedWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  if (!Passes(f)) return SQLITE_IOERR_WRITE;
  return Inner(f)->pMethods->xWrite(Inner(f), buf, n, at);
}
int GatedTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (!Passes(f)) return SQLITE_IOERR_TRUNCATE;
  return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int GatedSync(sqlite3_file* f, int flags) {
  if (!Passes(f)) return SQLITE_IOERR_FSYNC;
  return Inner(f)->pMethods->xSync(Inner(f), flags);
}
int GatedFileSize(sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); }
int GatedLock(sqlite3_file* f, int level) {
  GatedFile* g = Gated(f);
  // A read begins on a file opened before this station was last let in
  // again: opened anew first.
  if (g->standing && !g->journal && g->lock == SQLITE_LOCK_NONE && level > SQLITE_LOCK_NONE &&
      g->returns != ReturnsOf(*g->standing))
    if (const int reopened = Reopen(f); reopened != SQLITE_OK) return reopened;
  const int rc = Inner(f)->pMethods->xLock(Inner(f), level);
  if (rc == SQLITE_OK) {
    // A transaction begins: it belongs to the standing of this moment.
    if (g->standing && g->lock == SQLITE_LOCK_NONE) g->epoch = EpochOf(*g->standing);
    g->lock = level;
  }
  return rc;
}
int GatedUnlock(sqlite3_file* f, int level) {
  GatedFile* g = Gated(f);
  const int rc = Inner(f)->pMethods->xUnlock(Inner(f), level);
  g->lock = level;
  if (level == SQLITE_LOCK_NONE) g->epoch = 0;
  return rc;
}
int GatedCheckReservedLock(sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); }
int GatedFileControl(sqlite3_file* f, int op, void* arg) {
  // A size hint grows the file.
  if (op == SQLITE_FCNTL_SIZE_HINT && !Passes(f)) return SQLITE_IOERR_TRUNCATE;
  return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
}
int GatedSectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int GatedDeviceCharacteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int GatedShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
}
int GatedShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void GatedShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int GatedShmUnmap(sqlite3_file* f, int remove) { return Inner(f)->pMethods->xShmUnmap(Inner(f), remove); }
int GatedFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return Inner(f)->pMethods->xFetch(Inner(f), at, n, out);
}
int GatedUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Inner(f)->pMethods->xUnfetch(Inner(f), at, p); }

const sqlite3_io_methods kGatedMethods = {
    3,          GatedClose,      GatedRead,      GatedWrite,         GatedTruncate,
    GatedSync,  GatedFileSize,   GatedLock,      GatedUnlock,        GatedCheckReservedLock,
    GatedFileControl, GatedSectorSize, GatedDeviceCharacteristics, GatedShmMap, GatedShmLock,
    GatedShmBarrier,  GatedShmUnmap,   GatedFetch,                 GatedUnfetch,
};

Standing* StandingOfFile(const char* name) {
  try {
    return &StandingOf(fs::path(name).parent_path());
  } catch (...) {
    return nullptr;
  }
}

int GatedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  GatedFile* g = Gated(f);
  g->base.pMethods = nullptr;
  g->standing = nullptr;
  g->epoch = 0;
  g->lock = SQLITE_LOCK_NONE;
  g->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  g->inner = InPlaceInner(f);
  g->name = name;
  g->flags = flags;
  g->returns = 0;
  if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL))) {
    g->standing = StandingOfFile(name);
    if (g->journal && g->standing) {
      // Making a journal is a change; a journal belongs to the transaction
      // that opened it.
      if ((flags & SQLITE_OPEN_CREATE) && !Passes(g->standing, 0)) return SQLITE_CANTOPEN;
      g->epoch = EpochOf(*g->standing);
    }
  }
  sqlite3_file* in = Inner(f);
  in->pMethods = nullptr;
  const unsigned long long opened = realOpens;
  const int rc = systemFiles->xOpen(systemFiles, name, in, flags, outFlags);
  if (rc == SQLITE_OK) {
    // A descriptor SQLite kept (see Reopen) is opened anew before a read.
    if (g->standing) g->returns = realOpens != opened ? ReturnsOf(*g->standing) : kStale;
    g->base.pMethods = &kGatedMethods;
  } else if (in->pMethods) {
    in->pMethods->xClose(in);
  }
  return rc;
}

int GatedDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  if (name && !Passes(StandingOfFile(name), 0)) return SQLITE_IOERR_DELETE;
  return DeleteOrEmptyJournal(vfs, name, syncDir);
}

// A file's full name as given, its links not resolved: OpenConnection
// resolves the links the program follows before SQLite sees the name, and
// the open refuses any link met after.
int NamedAsGiven(sqlite3_vfs*, const char* name, int size, char* out) {
  std::string full = name;
  if (full.empty() || full.front() != '/') {
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return SQLITE_CANTOPEN;
    full = std::string(here) + "/" + full;
  }
  if (full.size() + 1 > static_cast<size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, full.c_str(), full.size() + 1);
  return SQLITE_OK;
}

// The file a table file's name stands for: the name itself, or where the
// user's own symbolic link (or root's) put there points, read from the very
// link looked at. Another user's link is left for the open to refuse.
std::string FileToOpen(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 16; ++hop) {
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return path;
    struct stat st {};
    char target[PATH_MAX];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode) && !tq::sys::OfAnotherUser(st.st_uid))
      n = ::readlinkat(fd, "", target, sizeof target - 1);
    ::close(fd);
    if (n <= 0) return path;
    const std::string to(target, static_cast<size_t>(n));
    path = to.front() == '/' ? to : (fs::path(path).parent_path() / to).string();
  }
  return path;
}

}  // namespace

// Once per process, before SQLite starts: no allocation statistics, which
// would take a global mutex on every allocation of every statement.
void ConfigureSqlite() {
  static const bool done = [] {
    // Refused when SQLite already runs: harmless. Every connection of the
    // engine is used by one thread at a time (see TableFile), which is
    // SQLite's multi-thread mode.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (sqlite3_initialize() != SQLITE_OK) return false;
    // The system's files as they are (its own data kept: it finds their
    // locking with it), but for what it opens and the end of a journal.
    static sqlite3_vfs shared;
    if (sqlite3_vfs* system = sqlite3_vfs_find(nullptr)) {
      systemFiles = system;
      if (system->iVersion >= 3 && system->xSetSystemCall) {
        const sqlite3_syscall_ptr before = system->xGetSystemCall(system, "open");
        if (before && before != reinterpret_cast<sqlite3_syscall_ptr>(&OpenCounted))
          systemOpen = reinterpret_cast<OpenCall>(before);
        system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenCounted));
      }
      if (system->iVersion >= 3 && system->xSetSystemCall)
        system->xSetSystemCall(system, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&StatNoting));
      shared = *system;
      shared.zName = "tq-shared";
      shared.szOsFile = static_cast<int>(kGatedSize) + system->szOsFile;
      shared.xOpen = GatedOpen;
      shared.xDelete = GatedDelete;
      shared.xFullPathname = NamedAsGiven;
      sqlite3_vfs_register(&shared, 1);
    }
    return true;
  }();
  (void)done;
}

void RefuseTableLinkOfAnotherUser(const std::filesystem::path& file) { RefuseLinkOfAnotherUser(file); }

int OpenConnection(const std::string& name, int flags, sqlite3** db) {
  ConfigureSqlite();
  const std::string file = (flags & SQLITE_OPEN_URI) ? name : FileToOpen(name);
  int rc = sqlite3_open_v2(file.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(*db, 1);
  RegisterTextOrder(*db);
  // Set here, whatever the library's build default.
  return sqlite3_exec(*db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

namespace {

// The file's identity and its permissions (a file made read-only since the
// open must not be written through the older descriptor).
bool Identity(const std::filesystem::path& path, unsigned long long& device, unsigned long long& inode,
              unsigned& mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  mode = st.st_mode;
  return true;
}


}  // namespace

TableFile::TableFile(const std::filesystem::path& path, const TableDef& def)
    : def_(def), path_(path), generation_(SchemaGeneration()), qname_(Quote(def.name)) {
  // Each table object owns its connection and uses it from one thread at a
  // time, so SQLite's per-call connection mutex is not needed. A missing
  // file is made only in a new folder.
  const TableRead opening(path_.c_str());  // opening it reads it
  RefuseLinkOfAnotherUser(path);
  // A station taken for dead in the folder is let in again first, or reads
  // nothing there.
  BeforeRead(path.c_str());
  KeepLinkMet({});
  bool made = false;
  int rc = OpenConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db_);
  if (rc == SQLITE_CANTOPEN) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
      sqlite3_close(db_);
      db_ = nullptr;
      if (!IsNewFolder(path.parent_path()))
        RefuseMissing(MissingTableText(path));
      // Making the file is a write.
      const TableRead making(nullptr);
      if (!def_.scratch) RequireLocksPassed(path);
      // SQLite makes a file 0644 whatever the umask: made here, it takes the
      // permissions the user's umask gives, and a folder shared with its group
      // gives it its group (also without the set-group-id bit) and closes
      // it to others where the folder is closed to them. Its journals take
      // its permissions.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        tq::sys::FitToSharedFolder(fd, path.parent_path());
        ::close(fd);
      }
      made = true;
      rc = OpenConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, &db_);
    }
  }
  // Made, it is written (its table); opened, read (its schema, an upgrade
  // it needs).
  const TableRead reading(made ? nullptr : path_.c_str());
  // Opened to read only though asked to write: SQLite reads a file it could
  // not open for writing. Where that opening met a link in the table's
  // place (swapped in and out again), the table is refused naming it; where
  // this user may write the file, what stopped the writing was a moment's,
  // and the file is opened again.
  for (int again = 0; rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1; ++again) {
    const bool linked = LinkMetAt(path);
    if (!linked && (again == 3 || !Writable(path))) break;
    sqlite3_close(db_);
    db_ = nullptr;
    RefuseLinkMetAt(path);
    rc = OpenConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db_);
  }
  if (rc != SQLITE_OK) {
    if (!db_) throw EngineError("Não foi possível abrir a tabela " + path.string() + ": sem memória");
    try {
      RaiseSqlite(db_, "Não foi possível abrir a tabela " + path.string(), path);
    } catch (...) {
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
  }
  busy_.db = db_;
  sqlite3_busy_handler(db_, WaitForLock, &busy_);
  // Every commit, of a transaction or of a single statement, once more
  // after the check its transaction began with.
  if (!def_.scratch) sqlite3_commit_hook(db_, CheckCommit, &path_);
  try {
    Exec(def_.scratch ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=DELETE");
    Exec(def_.scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL");
    EnsureSchema();
    Identity(path_, device_, inode_, mode_);
  } catch (...) {
    cache_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

TableFile::~TableFile() {
  cache_.clear();
  if (db_) sqlite3_close(db_);
}

bool TableFile::Reusable() const {
  unsigned long long device = 0, inode = 0;
  unsigned mode = 0;
  return db_ && sqlite3_get_autocommit(db_) && !stepsLeft_ && generation_ == SchemaGeneration() &&
         FindTable(def_.name) == &def_ &&
         Identity(path_, device, inode, mode) && device == device_ && inode == inode_ && mode == mode_;
}

void TableFile::ResetStatements() {
  for (auto& [sql, st] : cache_) st.Reset();
}

namespace {

// Every table file open in the program, with the thread that uses it: the
// one that opened it, or took it from the pool. Never destroyed: a file of
// another thread may close while the program ends.
struct OpenFiles {
  std::mutex mutex;
  std::map<TableFile*, std::thread::id> users;
};
OpenFiles& TheOpenFiles() {
  static auto* open = new OpenFiles;
  return *open;
}

}  // namespace

TableFile::Registration::Registration(TableFile* f) : file(f) {
  OpenFiles& open = TheOpenFiles();
  std::lock_guard lock(open.mutex);
  open.users[file] = std::this_thread::get_id();
}

TableFile::Registration::~Registration() {
  OpenFiles& open = TheOpenFiles();
  std::lock_guard lock(open.mutex);
  open.users.erase(file);
}

void RollBackOpenWrites() {
  OpenFiles& open = TheOpenFiles();
  std::lock_guard lock(open.mutex);
  for (const auto& [file, user] : open.users) {
    sqlite3* db = file->db();
    if (user != std::this_thread::get_id() || !db || sqlite3_get_autocommit(db) || IsWaiting(db)) continue;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool WriteLeftOpen(const std::string& path) {
  OpenFiles& open = TheOpenFiles();
  std::lock_guard lock(open.mutex);
  for (const auto& [file, user] : open.users)
    if (file->path() == path && file->db() && sqlite3_txn_state(file->db(), nullptr) == SQLITE_TXN_WRITE) return true;
  return false;
}

namespace {

struct Pool {
  std::mutex mutex;
  std::list<std::unique_ptr<TableFile>> idle;  // the most recently closed first
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

constexpr size_t kIdleFiles = 32;

}  // namespace

std::unique_ptr<TableFile> OpenTableFile(const std::filesystem::path& path, const TableDef& def) {
  std::unique_ptr<TableFile> found;
  {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (auto it = pool.idle.begin(); it != pool.idle.end(); ++it) {
      if ((*it)->path() == path && &(*it)->def() == &def) {
        found = std::move(*it);
        pool.idle.erase(it);
        break;
      }
    }
  }
  if (found && found->Reusable()) {
    OpenFiles& open = TheOpenFiles();
    std::lock_guard lock(open.mutex);
    open.users[found.get()] = std::this_thread::get_id();
    return found;
  }
  found.reset();
  return std::make_unique<TableFile>(path, def);
}

void ReleaseTableFile(std::unique_ptr<TableFile> file) {
  if (!file || !sqlite3_get_autocommit(file->db())) return;
  file->ResetStatements();
  std::unique_ptr<TableFile> evicted;
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.idle.push_front(std::move(file));
  if (pool.idle.size() > kIdleFiles) {
    evicted = std::move(pool.idle.back());
    pool.idle.pop_back();
  }
}

void TableFile::Fail(const std::string& what) const { RaiseSqlite(db_, what, path_); }

void TableFile::Exec(const std::string& sql) {
  if (IsWaiting(db_)) RefuseWhileWaiting(db_);
  if (sqlite3_get_autocommit(db_)) BeforeRead(path_.c_str());
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    RaiseSqlite(db_, "Erro no banco de dados (" + def_.name + ")", path_);
  }
}

Statement& TableFile::Cached(const std::string& sql) {
  if (IsWaiting(db_)) RefuseWhileWaiting(db_);
  auto it = cache_.find(sql);
  if (it == cache_.end()) it = cache_.emplace(sql, Statement(db_, sql)).first;
  it->second.Reset();
  return it->second;
}

long long TableFile::VmSteps() const {
  long long steps = 0;
  for (const auto& [sql, st] : cache_) steps += sqlite3_stmt_status(st.get(), SQLITE_STMTSTATUS_VM_STEP, 0);
  return steps;
}

namespace {
const char* SqlType(FieldKind k) {
  switch (k) {
    case FieldKind::Money:
    case FieldKind::Number:
      return "REAL";
    case FieldKind::Integer:
    case FieldKind::AutoInc:
      return "INTEGER";
    case FieldKind::Text:
      return "TEXT COLLATE PTBR NOT NULL DEFAULT ''";
    default:
      return "TEXT NOT NULL DEFAULT ''";
  }
}
static_assert(std::string_view(kTextOrder) == "PTBR");

// Kept in _meta under this key: the text order of the file's text fields
// (missing in files written before text fields sorted by it).
constexpr const char* kTextOrderKey = "text_order";
constexpr int kTextOrderVersion = 1;
}  // namespace

std::string OrderExpr(const FieldDef& f) {
  // Numbers may be empty; empty sorts first, and row-value comparisons need
  // a non-null value.
  if (IsNumericKind(f.kind)) return "IFNULL(" + Quote(f.name) + ",-9.0e18)";
  return Quote(f.name);
}

namespace {
std::string LowerName(std::string s) {
  for (auto& c : s) c = tq::ascii::ToLower(c);
  return s;
}
}  // namespace

namespace {
// Kept in _meta under "upgrade:<name>": the upgrade step of that name ran.
std::string UpgradeKey(const UpgradeStep& step) { return "upgrade:" + step.name; }

bool HasName(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names)
    if (LowerName(n) == LowerName(name)) return true;
  return false;
}

std::string UpgradeSql(const std::string& table, const UpgradeStatement& s) {
  return "UPDATE " + table + " SET " + s.set + " WHERE " + s.where;
}

// A file's permission bits as a listing shows them ("rw-r--r--").
std::string ModeText(mode_t mode) {
  std::string text = "---------";
  const char letters[] = "rwx";
  for (int i = 0; i < 9; ++i)
    if (mode & (0400 >> i)) text[i] = letters[i % 3];
  auto special = [&text](int at, bool set, char lower) {
    if (set) text[at] = text[at] == 'x' ? lower : static_cast<char>(lower - 'a' + 'A');
  };
  special(2, mode & S_ISUID, 's');
  special(5, mode & S_ISGID, 's');
  special(8, mode & S_ISVTX, 't');
  return text;
}

// A file of an earlier state whose upgrade would change rows, which this
// user may not write: what stops the write, the file's own permission or,
// where only the folder's stops it, the folder's (each write makes the
// table's journal there).
[[noreturn]] void RefuseUpgradeOfReadOnly(const fs::path& file) {
  const bool fileClosed = !Writable(file);
  const fs::path closed = fileClosed ? file : file.parent_path();
  struct stat st {};
  std::string whose = fileClosed ? "" : ",";
  if (::stat(closed.c_str(), &st) == 0)
    whose = ", do usuário \"" + tq::sys::UserShownName(st.st_uid) + "\" e do grupo \"" +
            tq::sys::GroupShownName(st.st_gid) + "\", com as permissões " + ModeText(st.st_mode) + ",";
  const std::string user = "\"" + tq::sys::UserShownName(::geteuid()) + "\"";
  const std::string stops =
      fileClosed ? "o arquivo" + whose + " não permite gravação a este usuário (" + user + ")."
                 : "a pasta " + Quoted(closed) + ", onde fica a tabela" + whose +
                       " não permite gravação a este usuário (" + user +
                       "): cada gravação na tabela cria nessa pasta o arquivo que guarda o que desfazer.";
  throw EngineError("A tabela " + Quoted(file) +
                    " foi gravada por uma versão anterior do programa e precisa ser atualizada antes de ser lida, "
                    "mas " + stops + " " + NotDone(true) + ". Peça ao responsável pela rede permissão de gravação " +
                    (fileClosed ? "nesse arquivo" : "nessa pasta") +
                    ", ou abra o programa uma vez com um usuário que possa gravar nel" + (fileClosed ? "e" : "a") +
                    ", e tente de novo.");
}
}  // namespace

// What the file holds of what its declaration asks for, as read now.
struct TableFile::Layout {
  std::vector<std::string> columns;  // of the table; none: the file does not hold it
  int textOrder = 0;
  std::vector<std::string> lockColumns;  // of _locks; none: no lock table
  std::vector<bool> stepsDone;           // per declared upgrade step

  bool Complete(const TableDef& def) const {
    for (const auto& f : def.fields)
      if (!HasName(columns, f.name)) return false;
    return !columns.empty();
  }
  bool StepsDone() const { return std::find(stepsDone.begin(), stepsDone.end(), false) == stepsDone.end(); }
  bool LockColumns() const {
    return HasName(lockColumns, "beat") && HasName(lockColumns, "station") && HasName(lockColumns, "lease");
  }
  bool Current(const TableDef& def) const {
    return Complete(def) && textOrder == kTextOrderVersion && LockColumns() && StepsDone();
  }
};

TableFile::Layout TableFile::ReadLayout() {
  Layout layout;
  auto names = [&](const std::string& table, std::vector<std::string>& out) {
    Statement st(db_, "SELECT name FROM pragma_table_info(?)");
    sqlite3_bind_text(st.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (st.Step()) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  };
  names(def_.name, layout.columns);
  names("_locks", layout.lockColumns);
  layout.stepsDone.assign(def_.upgrade.size(), false);
  Statement meta(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='_meta'");
  if (!meta.Step()) return layout;
  Statement st(db_, "SELECT value FROM _meta WHERE key=?");
  sqlite3_bind_text(st.get(), 1, kTextOrderKey, -1, SQLITE_STATIC);
  if (st.Step()) layout.textOrder = sqlite3_column_int(st.get(), 0);
  for (size_t i = 0; i < def_.upgrade.size(); ++i) {
    st.Reset();
    const std::string key = UpgradeKey(def_.upgrade[i]);
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    layout.stepsDone[i] = st.Step();
  }
  return layout;
}

void TableFile::RequireCurrentLockTable() const {
  if (olderLockTable_) ReadOnly(path_);
}

void TableFile::EnsureSchema() {
  // Fast path: the file holds everything its declaration asks for.
  const Layout seen = ReadLayout();
  if (seen.Current(def_)) return;
  // A file that does not hold its table (empty, another table's file, a link
  // to one) is a missing table outside a new folder, and nothing is written.
  if (seen.columns.empty() && !IsNewFolder(path_.parent_path()))
    RefuseMissing(FileWithoutTableText(path_));
  if (seen.Complete(def_) && !seen.lockColumns.empty() && (!Writable(path_) || !Writable(path_.parent_path()))) {
    // A file of an older version that cannot be written is read as it is,
    // unless its rows must be upgraded to be read as they meant: a read
    // tells whether a pending step would change a row. Nothing is recorded;
    // the next opening looks again.
    for (size_t i = 0; i < def_.upgrade.size(); ++i) {
      if (seen.stepsDone[i]) continue;
      const UpgradeStep& step = def_.upgrade[i];
      for (const UpgradeStatement& s : seen.textOrder != kTextOrderVersion ? step.previous : step.mixed) {
        Statement st(db_, "SELECT EXISTS (SELECT 1 FROM " + qname_ + " WHERE " + s.where + ")");
        if (st.Step() && sqlite3_column_int(st.get(), 0) != 0) RefuseUpgradeOfReadOnly(path_);
      }
    }
    olderLockTable_ = !seen.LockColumns();
    stepsLeft_ = !seen.StepsDone();
    return;
  }

  Transaction([&] {
    // Under the write lock every step looks again: another station may have
    // done it since the look above (it then waited for that station).
    const Layout now = ReadLayout();
    if (now.Current(def_)) return;
    const bool create = now.columns.empty();
    if (create && !IsNewFolder(path_.parent_path()))
      RefuseMissing(FileWithoutTableText(path_));
    Exec("CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value INTEGER)");
    if (create) {
      std::string sql = "CREATE TABLE " + qname_ + " (";
      for (size_t i = 0; i < def_.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += Quote(def_.fields[i].name) + " " + SqlType(def_.fields[i].kind);
      }
      sql += ")";
      Exec(sql);
    } else {
      for (const auto& f : def_.fields)
        if (!HasName(now.columns, f.name))
          Exec("ALTER TABLE " + qname_ + " ADD COLUMN " + Quote(f.name) + " " + SqlType(f.kind));
      if (now.textOrder != kTextOrderVersion) RebuildInTextOrder();
    }
    // Each upgrade step whose record is missing: the rows of a file no build
    // of this program opened (no text order recorded) all hold the older
    // meaning; a file opened by a build without the step also holds rows it
    // wrote with the new one. A new table has nothing to upgrade.
    for (size_t i = 0; i < def_.upgrade.size(); ++i) {
      const UpgradeStep& step = def_.upgrade[i];
      if (now.stepsDone[i]) continue;
      if (!create)
        for (const UpgradeStatement& s : now.textOrder != kTextOrderVersion ? step.previous : step.mixed)
          Exec(UpgradeSql(qname_, s));
      Statement st(db_, "INSERT OR REPLACE INTO _meta(key,value) VALUES(?,1)");
      const std::string key = UpgradeKey(step);
      sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
      st.Step();
    }
    {
      Statement st(db_, "INSERT OR REPLACE INTO _meta(key,value) VALUES(?,?)");
      sqlite3_bind_text(st.get(), 1, kTextOrderKey, -1, SQLITE_STATIC);
      sqlite3_bind_int(st.get(), 2, kTextOrderVersion);
      st.Step();
    }
    int n = 0;
    for (const auto& idx : def_.indexes) {
      std::string cols;
      for (const auto& fn : idx.fields) {
        const FieldDef* f = def_.Field(fn);
        if (!f) throw EngineError("Índice com campo desconhecido: " + def_.name + "." + fn);
        if (!cols.empty()) cols += ",";
        cols += OrderExpr(*f);
      }
      std::string name = Quote(def_.name + "_" + (idx.primary ? std::string("pk") : "ix" + std::to_string(n++)));
      std::string create = std::string("CREATE ") + (idx.primary ? "UNIQUE " : "") +
                           "INDEX IF NOT EXISTS " + name + " ON " + qname_ + " (" + cols + ")";
      try {
        Exec(create);
      } catch (const EngineError& e) {
        // A file written without the key's index may hold one key twice.
        if (!idx.primary || e.code() != EngineError::Code::KeyViolation) throw;
        RaiseDuplicateKeys(idx);
      }
    }
    // The lock table: the beat its holders renew, the station they run on
    // and the lease they renew by (a lock table of an older version lacks
    // them; its rows then hold none).
    if (now.lockColumns.empty()) {
      Exec("CREATE TABLE _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL, "
           "pstart TEXT NOT NULL, token TEXT NOT NULL, beat INTEGER, station TEXT, lease INTEGER, "
           "PRIMARY KEY (rid, token))");
    } else {
      if (!HasName(now.lockColumns, "beat")) Exec("ALTER TABLE _locks ADD COLUMN beat INTEGER");
      if (!HasName(now.lockColumns, "station")) Exec("ALTER TABLE _locks ADD COLUMN station TEXT");
      if (!HasName(now.lockColumns, "lease")) Exec("ALTER TABLE _locks ADD COLUMN lease INTEGER");
    }
  });
}

// A file written before text fields sorted in the text order: the table is
// written again with its text fields declared in that order, every row with
// its row id (locks and bookmarks name rows by it), and its indexes made
// again by the caller. Columns the declaration does not name are kept as
// they are.
void TableFile::RebuildInTextOrder() {
  struct Column {
    std::string name, type;
    bool notNull;
    std::optional<std::string> defaultValue;
  };
  std::vector<Column> columns;
  {
    Statement st(db_, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?) ORDER BY cid");
    sqlite3_bind_text(st.get(), 1, def_.name.c_str(), -1, SQLITE_TRANSIENT);
    while (st.Step())
      columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)),
                         sqlite3_column_int(st.get(), 2) != 0, ColumnStored(st.get(), 3)});
  }
  const std::string rebuilt = Quote(def_.name + "_rebuilt");
  std::string create = "CREATE TABLE " + rebuilt + " (", list;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    std::string declared;
    if (const FieldDef* f = def_.Field(c.name)) {
      declared = SqlType(f->kind);
    } else {
      declared = c.type;
      if (c.notNull) declared += " NOT NULL";
      if (c.defaultValue) declared += " DEFAULT " + *c.defaultValue;
    }
    create += (i ? ", " : "") + Quote(c.name) + " " + declared;
    list += (i ? "," : "") + Quote(c.name);
  }
  Exec(create + ")");
  Exec("INSERT INTO " + rebuilt + " (rowid," + list + ") SELECT rowid," + list + " FROM " + qname_);
  Exec("DROP TABLE " + qname_);  // its indexes go with it
  Exec("ALTER TABLE " + rebuilt + " RENAME TO " + qname_);
}

void TableFile::RaiseDuplicateKeys(const IndexDef& primary) {
  std::string cols, exprs;
  for (const auto& fn : primary.fields) {
    const FieldDef* f = def_.Field(fn);
    cols += (cols.empty() ? "" : ",") + Quote(f->name);
    exprs += (exprs.empty() ? "" : ",") + OrderExpr(*f);
  }
  std::string key;
  {
    Statement st(db_, "SELECT " + cols + " FROM " + qname_ + " GROUP BY " + exprs +
                          " HAVING COUNT(*) > 1 LIMIT 1");
    if (st.Step()) {
      for (size_t i = 0; i < primary.fields.size(); ++i) {
        auto v = ColumnStored(st.get(), static_cast<int>(i));
        key += (i ? ", " : "") + def_.Field(primary.fields[i])->name + " \"" +
               std::string(convert::BlobShown(v.value_or(""))) + "\"";
      }
    }
  }
  throw EngineError("A tabela \"" + path_.string() + "\" tem registros repetidos na chave" +
                    (key.empty() ? std::string() : " (" + key + ")") +
                    ", vindos de uma versão anterior do arquivo, e não pode ser aberta. Peça ao "
                    "suporte que exclua ou corrija os registros repetidos, ou restaure uma cópia de "
                    "segurança sem repetições, e tente de novo.");
}

void TableFile::BeforeWrite() {
  if (stepsLeft_) ReadOnly(path_);
  if (!def_.scratch) RequireLocksPassed(path_);
}

void TableFile::BeginBatch() {
  if (batch_ == 0) {
    BeforeWrite();
    Exec("BEGIN IMMEDIATE");
  }
  ++batch_;
}

void TableFile::EndBatch(bool commit) {
  if (batch_ == 0) return;
  if (--batch_ > 0) return;
  if (commit) {
    try {
      Exec("COMMIT");
      return;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace tq::data::detail
