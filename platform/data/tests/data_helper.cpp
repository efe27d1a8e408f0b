// Second process for the lock and durability tests. Commands:
//   edit <key>      : opens tbteste, edits the row, prints LOCKED, then reads
//                     post|cancel|close|exit lines from stdin (each answered
//                     DONE; "renewals" answers "RENEWALS <n>", the renewals
//                     of its record locks begun so far)
//   spin <key>      : edits the row, prints LOCKED, then keeps its thread busy
//                     (never reads stdin) until killed
//                     (edit and spin take the host name they lock under as an
//                     optional argument, a station of another computer, and
//                     after it the station: another station of that host name)
//   posts <n>       : inserts rows 000001..n, printing "posted <i>" after each
//                     Post returned
//   count           : prints the row count
//   newkeys <n> <o> : inserts n rows into tbnumerado with PostNewKey (first
//                     number 1), ORIGEM <o>; prints "done"
//   fulldisk        : in a mount namespace of its own, puts a small file
//                     system over the data folder and inserts rows until the
//                     engine refuses; prints "ERROR <text>" (SKIP when it may
//                     not mount)
//   upgrade         : prints OPENING, then opens tbantigo (a file of the
//                     previous version is upgraded) and prints OPENED
//   readagain       : a station reading tbteste: reads every row and prints
//                     "READ <rows>", then again at each line on stdin
//                     ("READ <rows>" or "ERROR <text>"), until EOF
//   openwhen        : prints READY, opens tbantigo at a line on stdin (two
//                     stations opening at once), then prints OPENED
//   holdfile <file> exclusive|immediate
//                   : another program: opens the SQLite file itself, takes its
//                     lock (readers and writers kept out, or writers only),
//                     prints HELD and keeps it until a line on stdin
//   writefor <file> <ms>
//                   : another station writing for a long time: an open write
//                     transaction that changes the file, held <ms> ms, then
//                     committed; prints WRITING, then COMMITTED
//   checks <folder> <n> <ms>
//                   : a station's write checks on the data folder <folder>,
//                     <n> of them <ms> ms apart; prints "CHECKED <ms taken>"
//                     or "ERROR <text>" for each, and "NOTICE <text>" for
//                     what the check says of its own accord
//   join [<host> <station> [<folder>]]
//                   : a station of the data folder (of another computer, when
//                     named, "-" for this one; <folder> in place of the
//                     settings' data folder)
//                     that writes nothing: joins it, prints JOINED, and ends
//                     at a line on stdin
//   look <folder>   : a station's write checks on the data folder <folder>, one
//                     at each line "check" on stdin ("CHECKED" or "ERROR
//                     <text>"); each question it asks of its own accord is
//                     printed "ASKED <text>" (one line) and answered by the
//                     next line on stdin ("sim": Sim, "nao": Não, else
//                     nobody answers, as off the window thread); ends at
//                     "quit"
//   probe <file>    : another station's look at a station's file: "HELD" when
//                     its lock is held, else "FREE"
//   tables          : a first start: makes the tables of the new data folder
//                     and ends it; prints "MADE"
//   mark            : a first start stopped at its beginning: marks the data
//                     folder new and ends; prints "MARKED"
//   store <key>     : inserts one row into tbteste; prints "STORED"
//   midwrite <n>    : a station killed in the middle of a write: inserts n
//                     rows 800001.. of 2000 characters each into tbteste in
//                     one transaction (more than SQLite keeps in memory, so
//                     the table file itself is written), prints WRITING and
//                     waits, never committing, until killed
//   fullinodes      : in a mount namespace of its own, puts a file system of a
//                     few inodes over the data folder, uses them all, then
//                     makes the write check; prints "ERROR <text>" (SKIP when
//                     it may not mount)
//   endatonce <cod> [pool|waiting]
//                   : a program that ends without returning (its display
//                     gone): locks row <cod> of tbteste as Alterar does and
//                     inserts row 540001 in a write left open, prints READY;
//                     at a line on stdin ends at once (EndAtOnce, then the
//                     process, exit code 1, nothing more of it run). With
//                     "pool" the write's table file is one another thread
//                     opened and closed before (kept for reuse); with
//                     "waiting" the line goes on with the write instead
//                     (more rows than SQLite keeps in memory, then the
//                     commit), and the program ends at once inside its
//                     wait for another program's read (at its first pause
//                     to let the windows paint)
//   pausedwrite <n> : a station stopped inside a write: inserts row 700001
//                     into tbteste in a transaction, prints WRITING and stops
//                     itself (SIGSTOP); once continued, inserts n more rows of
//                     2000 characters (more than SQLite keeps in memory) and
//                     commits; prints STORED or "ERROR <text>"
//   swapstores <n> <link> [writing]
//                   : n stores into tbteste, each opening the table file anew
//                     (rows 610001..); at every second opening, between the
//                     program's look at the name and SQLite's taking of the
//                     file's full name, the link <link> (another user's,
//                     beside the table) is swapped into the table's place, and
//                     put back aside once SQLite opened the file; prints "STORED <cod>" or "REFUSED <text>" for each,
//                     then "DONE". With "writing" the link stands there only
//                     while SQLite's opening for writing looks and opens: the
//                     opening for reading it tries after finds the table.
//                     It ends with the table file kept for reuse and the
//                     link left in the table's place (the table beside it as
//                     <table>.guardado)
//   storeloop <n>   : n stores into tbteste, each by a table object of its own
//                     (rows 600001..): prints "STORED <cod>" or "REFUSED <text>"
//                     for each, then "DONE"
//   journallink <how> <target>
//                   : one store into tbteste whose journal's opening meets a
//                     link to <target> at the journal's name, put there after
//                     the program's look at the name: <how> is "symbolic" or
//                     "hard" (the kind of link), then "-before" (put just
//                     before the opening) or "-after" (renamed over the file
//                     the opening made, right after it); prints "STORED" or
//                     "REFUSED <text>"
//   linkjournal <target>
//                   : one store into tbteste (row 620001) through a file layer
//                     that, right after the program removed tbteste's journal
//                     (the commit durable), puts a symbolic link to <target>
//                     where the journal was; prints "STORED" when the store
//                     returns, "STORED-THEN <text>" when it raised an error of
//                     a step after its write was stored, else "REFUSED <text>"
//   vanishingjournal: a station reading tbteste: joins, opens it, prints
//                     READY and waits for a line on stdin (a journal put
//                     meanwhile); then reads it through a file layer that,
//                     at the second look at tbteste's journal in that read
//                     (the journal found, taken for a dead writer's, under
//                     the file's lock), prints LOOKING and stops this station
//                     (SIGSTOP); continued, prints "READ <rows>" or
//                     "REFUSED <text>"
//   removaljournal  : a station reading tbteste (a write another station
//                     left to roll back): joins and reads it through a file
//                     layer that, as the program is about to remove tbteste's
//                     journal, prints REMOVING and waits for a line on stdin
//                     (something put in the journal's place meanwhile); then
//                     prints "READ <rows>" or "REFUSED <text>"
//   awayatcommit    : one store into tbteste (row 630001) through a file
//                     layer that, right after the program removed tbteste's
//                     journal (the commit durable), renames the data folder
//                     to <folder>.longe and waits until this station finds
//                     itself out of it; prints "STORED", "STORED-THEN <text>"
//                     (an error of a step after its write was stored) or
//                     "REFUSED <text>"
//   readfault <kind>: a station reading tbteste: opens it, then walks its
//                     rows twice, "READ <rows> <count>" or "ERROR <text>"
//                     for each walk; the first read of a page but the first of
//                     tbteste in the first walk fails, as a share's does, in
//                     the system call SQLite reads with: <kind> "eio" (the
//                     read refused, EIO), "short" (nothing read: cut short
//                     within the file), "garbage" (the page's bytes replaced
//                     once), "eiotwice" and "shorttwice" (the next such read
//                     fails too: the program's own look at the file meets it)
//   linkatlook <link>
//                   : one store into tbteste (row 640001) whose opening meets
//                     <link> (another user's link) renamed into the table's
//                     place right after the program's look at the name, as it
//                     opens the name to find where the user's own links lead;
//                     the table kept aside as <table>.guardado; prints
//                     "STORED" or "REFUSED <text>"
//   dirswap <folder> <link> <bait>
//                   : one store into tbteste (row 650001) of the data folder
//                     <folder>, a link to a folder: at the open SQLite makes
//                     of <folder> to make its journal durable (after the
//                     program's look at it), <link> (to the file <bait>) is
//                     renamed over <folder> and put back once opened; prints
//                     "STORED" or "REFUSED <text>", then "BAIT SYNCED <n>",
//                     n the syncs made of <bait>
//   trywrite <file> : another program trying to write the SQLite file now:
//                     "WRITTEN" (its change undone) or "BUSY"
//   (checks takes "sim" after its arguments: each question this station asks
//    of its own accord is answered Sim and printed "ASKED <text>"; and then
//    "linha": each check after the first also waits for a line on stdin)
//   station [sim]   : a station working on tbteste: keeps it open (as a
//                     window does) and answers lines on stdin: "store <cod>"
//                     stores a row through that table, "storenew <cod>"
//                     through a table object of its own (the file kept
//                     between the two), each answered "STORED" or
//                     "REFUSED <text>"; "hold" begins a read of tbteste on a
//                     connection of its own and keeps it (a statement stepped
//                     once), then opens and closes another (SQLite keeps its
//                     descriptor while a lock is held on the file), "HELD";
//                     "release" ends that read, "RELEASED"; "count" prints
//                     "COUNT <rows>" read through the table kept open, or
//                     "REFUSED <text>"; "stop" prints STOPPING and stops this
//                     station (SIGSTOP); "quit" ends it
//   deadatremoval <cod>
//                   : a station taken for dead at the end of its commit: stores
//                     row <cod> into tbteste; once the table file is synced
//                     (the journal not yet removed), its own file is removed
//                     and it waits until it finds itself taken for dead; prints
//                     "STORED" or "REFUSED <text>"
//   deadatrelease <cod>
//                   : a station taken for dead as the release of its record
//                     lock commits: edits row <cod> of tbteste and posts it
//                     (NOME "GRAVADO"); once the table file is synced by
//                     the release's commit, its own file is removed and it
//                     waits until it finds itself taken for dead; prints
//                     "STORED" or "REFUSED <text>", then ends (as a program
//                     ends) at a line on stdin
//   mapped <ms>     : a program whose SQLite maps table files by default (a
//                     library built so): reads tbteste as the import does,
//                     edits row 000001 and keeps its lock <ms> ms (renewed
//                     meanwhile); prints "RENEWED <renewals> MAPPED <n>", n the
//                     statements run on a connection whose file may be mapped
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <iterator>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/read_only_file.h"
#include "platform/data/share_check.h"
#include "platform/data/sqlite_file.h"
#include "platform/data/table.h"
#include "platform/system/notices.h"
#include "platform/system/waiting.h"
#include "test_tables.h"
#include "testing/watched_file.h"

using namespace tq::data;

namespace {
int HoldFile(const std::string& file, const std::string& mode) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_busy_timeout(db, 10000);  // a station's renewal being written
  std::string begin = mode == "exclusive" ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
  if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS outro_programa(x)", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::cout << "ERROR " << sqlite3_errmsg(db) << std::endl;
    return 1;
  }
  std::cout << "HELD" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
int WriteFor(const std::string& file, int ms) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
  // Its commit waits for the readers of the moment, as a station's does.
  sqlite3_busy_timeout(db, 20000);
  if (sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS outra_estacao(x); INSERT INTO outra_estacao VALUES(1)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::cout << "ERROR " << sqlite3_errmsg(db) << std::endl;
    return 1;
  }
  std::cout << "WRITING" << std::endl;
  ::usleep(static_cast<useconds_t>(ms) * 1000);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
  sqlite3_close(db);
  std::cout << "COMMITTED" << std::endl;
  return 0;
}
int FillSmallDisk() {
  std::string folder = ResolveDatabase("Tramelquin2007").string();
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=160k") != 0) {
    std::cout << "SKIP" << std::endl;
    return 5;
  }
  try {
    MarkNewFolder(folder);  // a new data folder on the small disk
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    for (int i = 0; i < 100000; ++i) {
      t.Insert();
      t.FieldByName("COD").SetAsString(std::to_string(100000 + i));
      t.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
      t.Post();
    }
  } catch (const std::exception& e) {
    std::cout << "ERROR " << e.what() << std::endl;
    return 0;
  }
  std::cout << "NOERROR" << std::endl;
  return 1;
}
int FillInodes() {
  const std::string folder = ResolveDatabase("Tramelquin2007").string();
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,nr_inodes=8") != 0) {
    std::cout << "SKIP" << std::endl;
    return 5;
  }
  MarkNewFolder(folder);
  for (int i = 0;; ++i) {
    const int fd = ::open((folder + "/ocupado" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) break;
    ::close(fd);
  }
  try {
    detail::RequireLocksPassed(std::filesystem::path(folder) / "tbteste.db");
  } catch (const std::exception& e) {
    std::cout << "ERROR " << e.what() << std::endl;
    return 0;
  }
  std::cout << "NOERROR" << std::endl;
  return 1;
}
// Statements seen by Watched connections: the lock renewals, and those run
// while the file's memory map limit was not 0.
std::atomic<int> renewals{0}, mapped{0};
int SeeStatement(unsigned, void*, void* statement, void* sql) {
  sqlite3* db = sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement));
  sqlite3_int64 limit = -1;  // asks, changes nothing
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_MMAP_SIZE, &limit) == SQLITE_OK && limit != 0) ++mapped;
  if (std::string(static_cast<const char*>(sql)).rfind("UPDATE _locks SET beat", 0) == 0) ++renewals;
  return 0;
}
int Watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, SeeStatement, nullptr);
  return SQLITE_OK;
}
int Mapped(int ms) {
  // Before SQLite starts: every connection maps up to 256 MB of its file
  // unless told otherwise.
  if (sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, sqlite3_int64{1} << 28, sqlite3_int64{1} << 30) != SQLITE_OK ||
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(Watch)) != SQLITE_OK) {
    std::cout << "ERROR config" << std::endl;
    return 1;
  }
  const TableDef* def = FindTable("tbteste");
  ReadTableFileUnchanged(ResolveDatabase("Tramelquin2007") / "tbteste.db", *def, {"COD"});
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  if (!t.FindKey({"000001"})) return 2;
  t.Edit();
  ::usleep(static_cast<useconds_t>(ms) * 1000);
  t.Cancel();
  std::cout << "RENEWED " << renewals << " MAPPED " << mapped << std::endl;
  return 0;
}
int Checks(const std::filesystem::path& folder, int n, int ms, bool sim, bool gated) {
  tq::sys::SetNoticeHandler([](const std::string& text) { std::cout << "NOTICE " << text << std::endl; });
  if (sim)
    tq::sys::SetQuestionHandler([](const std::string& text) {
      std::string line = text;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::cout << "ASKED " << line << std::endl;
      return true;
    });
  for (int i = 0; i < n; ++i) {
    if (i) ::usleep(static_cast<useconds_t>(ms) * 1000);
    if (i && gated) {
      std::string line;
      std::getline(std::cin, line);
    }
    const auto start = std::chrono::steady_clock::now();
    try {
      detail::RequireLocksPassed(folder / "tbteste.db");
      std::cout << "CHECKED "
                << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                       .count()
                << std::endl;
    } catch (const std::exception& e) {
      std::cout << "ERROR " << e.what() << std::endl;
    }
  }
  return 0;
}
// The swap of "swapstores": SQLite names and opens the table file through
// these files; the link goes into the table's place as SQLite takes the
// file's full name, and back aside once it opened the file.
std::string swapLink, swapped;
bool swapNext = false, swapsOn = true;
sqlite3_vfs* belowSwap = nullptr;
bool IsTable(const char* name) {
  const std::string n = name ? name : "";
  return n.size() > 11 && n.substr(n.size() - 11) == "/tbteste.db";
}
int SwappingFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (swapsOn && IsTable(name) && (swapNext = !swapNext)) {
    swapped = name;
    ::link(name, (swapped + ".guardado").c_str());
    ::rename(swapLink.c_str(), name);
  }
  return belowSwap->xFullPathname(belowSwap, name, size, out);
}
int SwappingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  const int rc = belowSwap->xOpen(belowSwap, name, f, flags, out);
  if (!swapped.empty()) {
    ::rename(swapped.c_str(), swapLink.c_str());
    ::rename((swapped + ".guardado").c_str(), swapped.c_str());
    swapped.clear();
  }
  return rc;
}
// The swap of "swapstores ... writing", in the system call SQLite opens
// files with, over the program's.
using OpenCall = int (*)(const char*, int, int);
OpenCall belowOpen = nullptr;
bool swapAtWriting = false;
int SwappingAtWriting(const char* name, int flags, int mode) {
  if (!swapAtWriting || !IsTable(name) || (flags & O_ACCMODE) != O_RDWR) return belowOpen(name, flags, mode);
  swapAtWriting = false;
  const std::string kept = std::string(name) + ".guardado";
  ::link(name, kept.c_str());
  ::rename(swapLink.c_str(), name);
  const int fd = belowOpen(name, flags, mode);
  const int error = errno;
  ::rename(name, swapLink.c_str());
  ::rename(kept.c_str(), name);
  errno = error;
  return fd;
}
int SwapStores(int n, const std::string& link, bool atWriting) {
  swapLink = link;
  detail::ConfigureSqlite();
  if (atWriting) {
    sqlite3_vfs* system = sqlite3_vfs_find("unix");
    belowOpen = reinterpret_cast<OpenCall>(system->xGetSystemCall(system, "open"));
    system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(&SwappingAtWriting));
  } else {
    static sqlite3_vfs swapping;
    belowSwap = sqlite3_vfs_find(nullptr);
    swapping = *belowSwap;
    swapping.zName = "tq-test-swapping";
    swapping.xOpen = SwappingOpen;
    swapping.xFullPathname = SwappingFullPathname;
    sqlite3_vfs_register(&swapping, 1);
  }
  const std::filesystem::path file = ResolveDatabase("Tramelquin2007") / "tbteste.db";
  for (int i = 1; i <= n; ++i) {
    swapAtWriting = atWriting && i % 2 == 0;
    const std::string cod = std::to_string(610000 + i);
    try {
      detail::TableFile t(file, *FindTable("tbteste"));
      t.Transaction([&] { t.Exec("INSERT INTO tbteste(COD) VALUES('" + cod + "')"); });
      std::cout << "STORED " << cod << std::endl;
    } catch (const std::exception& e) {
      std::cout << "REFUSED " << e.what() << std::endl;
    }
  }
  // The program ends with the link left in the table's place: a table file
  // closed meanwhile, and the one kept for reuse closed at the end, see it
  // there (SQLite's close looks at the name again).
  swapsOn = false;
  auto closed = detail::OpenTableFile(file, *FindTable("tbteste"));
  detail::ReleaseTableFile(detail::OpenTableFile(file, *FindTable("tbteste")));
  ::link(file.c_str(), (file.string() + ".guardado").c_str());
  ::rename(swapLink.c_str(), file.c_str());
  closed.reset();
  std::cout << "DONE" << std::endl;
  return 0;
}
// The link of "journallink": put where the order table's journal goes as
// the program opens it, after its look at the name (the open SQLite calls
// below the program's own), before or after the opening.
std::string journalLinkTarget;
bool journalLinkHard = false, journalLinkAfter = false;
using OpenCall = int (*)(const char*, int, int);
OpenCall openBelow = nullptr;
void PutJournalLink(const char* name) {
  const std::string made = std::string(name) + ".link";
  if (journalLinkHard) ::link(journalLinkTarget.c_str(), made.c_str());
  else ::symlink(journalLinkTarget.c_str(), made.c_str());
  ::rename(made.c_str(), name);
  journalLinkTarget.clear();
}
int LinkingOpen(const char* name, int flags, int mode) {
  const std::string n = name ? name : "";
  static constexpr std::string_view kJournal = "/tbteste.db-journal";
  const bool journal = !journalLinkTarget.empty() && (flags & O_CREAT) && n.size() > kJournal.size() &&
                       n.compare(n.size() - kJournal.size(), kJournal.size(), kJournal) == 0;
  if (journal && !journalLinkAfter) PutJournalLink(name);
  const int fd = openBelow(name, flags, mode);
  if (journal && journalLinkAfter) PutJournalLink(name);
  return fd;
}
int JournalLink(const std::string& how, const std::string& target) {
  sqlite3_vfs* system = sqlite3_vfs_find(nullptr);  // before the program's file layer
  openBelow = reinterpret_cast<OpenCall>(system->xGetSystemCall(system, "open"));
  system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(&LinkingOpen));
  journalLinkHard = how.rfind("hard", 0) == 0;
  journalLinkAfter = how.size() > 6 && how.compare(how.size() - 6, 6, "-after") == 0;
  journalLinkTarget = target;
  try {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString("000123");
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const std::exception& e) {
    std::cout << "REFUSED " << e.what() << std::endl;
  }
  return 0;
}
int Station(bool sim) {
  if (sim) tq::sys::SetQuestionHandler([](const std::string&) { return true; });
  Table kept("Tramelquin2007", "tbteste.db");
  kept.Open();
  const std::filesystem::path file = ResolveDatabase("Tramelquin2007") / "tbteste.db";
  std::unique_ptr<detail::TableFile> reading;
  std::unique_ptr<detail::Statement> read;
  std::string command, cod;
  while (std::cin >> command) {
    if (command == "quit") break;
    if (command == "stop") {
      std::cout << "STOPPING" << std::endl;
      ::raise(SIGSTOP);
      continue;
    }
    if (command == "hold") {
      reading = std::make_unique<detail::TableFile>(file, *FindTable("tbteste"));
      read = std::make_unique<detail::Statement>(reading->db(), "SELECT COD FROM tbteste");
      read->Step();
      { detail::TableFile other(file, *FindTable("tbteste")); }
      std::cout << "HELD" << std::endl;
      continue;
    }
    if (command == "release") {
      read.reset();
      reading.reset();
      std::cout << "RELEASED" << std::endl;
      continue;
    }
    if (command == "count") {
      try {
        std::cout << "COUNT " << kept.RecordCount() << std::endl;
      } catch (const std::exception& e) {
        std::cout << "REFUSED " << e.what() << std::endl;
      }
      continue;
    }
    std::cin >> cod;
    try {
      Table own("Tramelquin2007", "tbteste.db");
      Table& t = command == "storenew" ? own : kept;
      if (!t.Active()) t.Open();
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.Post();
      std::cout << "STORED" << std::endl;
    } catch (const std::exception& e) {
      std::string text = e.what();
      for (char& c : text)
        if (c == '\n') c = ' ';
      std::cout << "REFUSED " << text << std::endl;
    }
  }
  return 0;
}
// The stop of "deadatremoval": the files SQLite opens through the program's
// own, the table file's sync looked at.
sqlite3_vfs* programFiles = nullptr;
std::atomic<bool> dieAtSync{false};
int syncsToPass = 0;         // of the arming thread's table syncs, before the one that dies
std::thread::id syncThread;  // the arming thread
struct Watched {
  sqlite3_file base;
  bool table;
};
constexpr size_t kWatchedSize = tq::testing::WatchedFile<Watched>::kHeadSize;
sqlite3_file* Below(sqlite3_file* f) { return tq::testing::WatchedFile<Watched>::Below(f); }
// This station's own file in the stations' folder of `folder`.
std::filesystem::path OwnStationFile(const std::filesystem::path& folder) {
  const std::string mine = "\npid=" + std::to_string(::getpid()) + "\n";
  for (const auto& e : std::filesystem::directory_iterator(folder / kStationsFolder)) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find(mine) != std::string::npos) return e.path();
  }
  return {};
}
int WatchedSync(sqlite3_file* f, int flags) {
  const int rc = Below(f)->pMethods->xSync(Below(f), flags);
  if (reinterpret_cast<Watched*>(f)->table && dieAtSync && std::this_thread::get_id() == syncThread &&
      syncsToPass-- <= 0 && dieAtSync.exchange(false)) {
    const std::filesystem::path folder = ResolveDatabase("Tramelquin2007");
    std::filesystem::remove(OwnStationFile(folder));
    std::string refusal;
    for (int i = 0; i < 2000 && detail::GatePasses(detail::StandingOf(folder), 0, refusal); ++i) ::usleep(5000);
  }
  return rc;
}
constexpr const sqlite3_io_methods& kWatchedMethods = tq::testing::WatchedMethods<Watched, WatchedSync>::kMethods;
int WatchedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  auto* w = reinterpret_cast<Watched*>(f);
  w->base.pMethods = nullptr;
  w->table = IsTable(name) && (flags & SQLITE_OPEN_MAIN_DB);
  Below(f)->pMethods = nullptr;
  const int rc = programFiles->xOpen(programFiles, name, Below(f), flags, out);
  if (rc == SQLITE_OK) w->base.pMethods = &kWatchedMethods;
  else if (Below(f)->pMethods) Below(f)->pMethods->xClose(Below(f));
  return rc;
}
void WatchProgramFiles() {
  detail::ConfigureSqlite();
  static sqlite3_vfs watched;
  programFiles = sqlite3_vfs_find(nullptr);
  watched = *programFiles;
  watched.zName = "tq-test-watched";
  watched.szOsFile = static_cast<int>(kWatchedSize) + programFiles->szOsFile;
  watched.xOpen = WatchedOpen;
  sqlite3_vfs_register(&watched, 1);
}
int DeadAtRelease(const std::string& cod) {
  WatchProgramFiles();
  try {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    if (!t.FindKey({cod})) {
      std::cout << "NOTFOUND" << std::endl;
      return 2;
    }
    t.Edit();
    t.FieldByName("NOME").SetAsString("GRAVADO");
    // The post's commit syncs the table file once, then the release's.
    syncThread = std::this_thread::get_id();
    syncsToPass = 1;
    dieAtSync = true;
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const std::exception& e) {
    std::string text = e.what();
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::cout << "REFUSED " << text << std::endl;
  }
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
int DeadAtRemoval(const std::string& cod) {
  WatchProgramFiles();
  try {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString(cod);
    syncThread = std::this_thread::get_id();
    dieAtSync = true;
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const std::exception& e) {
    std::string text = e.what();
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::cout << "REFUSED " << text << std::endl;
  }
  return 0;
}
// The file layer of "linkjournal", "vanishingjournal" and "removaljournal", over the program's.
sqlite3_vfs* belowLayer = nullptr;
std::string linkTarget;     // "linkjournal": the link's target, once armed
int looksToStop = 0;        // "vanishingjournal": looks at the journal left before the stop
bool IsTesteJournal(const char* name) {
  const std::string n = name ? name : "";
  return n.size() > 19 && n.substr(n.size() - 19) == "/tbteste.db-journal";
}
bool waitAtRemoval = false;  // "removaljournal": the next removal of tbteste's journal waits
bool awayAtCommit = false;  // "awayatcommit": the data folder goes at the next commit's end
int LinkingDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (IsTesteJournal(name) && std::exchange(waitAtRemoval, false)) {
    std::cout << "REMOVING" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }
  const int rc = belowLayer->xDelete(belowLayer, name, syncDir);
  if (rc == SQLITE_OK && IsTesteJournal(name) && !linkTarget.empty())
    ::symlink(std::exchange(linkTarget, {}).c_str(), name);
  if (rc == SQLITE_OK && IsTesteJournal(name) && std::exchange(awayAtCommit, false)) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    ::rename(folder.c_str(), (folder.string() + ".longe").c_str());
    std::string refusal;
    for (int i = 0; i < 2000 && detail::GatePasses(detail::StandingOf(folder), 0, refusal); ++i) ::usleep(5000);
  }
  return rc;
}
int StoppingAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  const int rc = belowLayer->xAccess(belowLayer, name, flags, out);
  if (IsTesteJournal(name) && looksToStop > 0 && --looksToStop == 0) {
    std::cout << "LOOKING" << std::endl;
    ::raise(SIGSTOP);
  }
  return rc;
}
void LayerOverProgramFiles() {
  detail::ConfigureSqlite();
  static sqlite3_vfs layer;
  belowLayer = sqlite3_vfs_find(nullptr);
  layer = *belowLayer;
  layer.zName = "tq-test-layer";
  layer.xDelete = LinkingDelete;
  layer.xAccess = StoppingAccess;
  sqlite3_vfs_register(&layer, 1);
}
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}
// Stores one row under `code`, the fault armed by `arm` just before its
// write, and says how it ended.
int StoreOneRowArmed(const char* code, const std::function<void()>& arm) {
  LayerOverProgramFiles();
  Table t("Tramelquin2007", "tbteste.db");
  try {
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString(code);
    arm();
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const EngineError& e) {
    std::cout << (e.WriteStored() ? "STORED-THEN " : "REFUSED ") << OneLine(e.what()) << std::endl;
  }
  return 0;
}
int LinkJournal(const std::string& target) {
  return StoreOneRowArmed("620001", [&] { linkTarget = target; });
}
int VanishingJournal() {
  LayerOverProgramFiles();
  JoinDataFolder(ResolveDatabase("Tramelquin2007"));
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.Close();
  std::cout << "READY" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  try {
    looksToStop = 2;
    t.Open();
    std::cout << "READ " << t.RecordCount() << std::endl;
  } catch (const EngineError& e) {
    std::cout << "REFUSED " << OneLine(e.what()) << std::endl;
  }
  return 0;
}
int RemovalJournal() {
  LayerOverProgramFiles();
  JoinDataFolder(ResolveDatabase("Tramelquin2007"));
  try {
    waitAtRemoval = true;
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    std::cout << "READ " << t.RecordCount() << std::endl;
  } catch (const EngineError& e) {
    std::cout << "REFUSED " << OneLine(e.what()) << std::endl;
  }
  return 0;
}
int AwayAtCommit() {
  return StoreOneRowArmed("630001", [] { awayAtCommit = true; });
}

// The reads of "readfault", in the system calls SQLite reads files with.
std::string faultKind;
int faultsLeft = 0;
struct stat faultFile {};
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
PreadCall belowPread = nullptr, belowPread64 = nullptr;
ssize_t Faulted(PreadCall below, int fd, void* buf, size_t n, off_t at) {
  struct stat st {};
  if (faultsLeft == 0 || at < 512 || n < 512 || ::fstat(fd, &st) != 0 || st.st_dev != faultFile.st_dev ||
      st.st_ino != faultFile.st_ino)
    return below(fd, buf, n, at);
  --faultsLeft;
  if (faultKind == "eio" || faultKind == "eiotwice") {
    errno = EIO;
    return -1;
  }
  if (faultKind == "short" || faultKind == "shorttwice") return 0;
  const ssize_t got = below(fd, buf, n, at);
  if (got > 0) std::memset(buf, 0xA5, static_cast<size_t>(got));
  return got;
}
ssize_t FaultedPread(int fd, void* buf, size_t n, off_t at) { return Faulted(belowPread, fd, buf, n, at); }
ssize_t FaultedPread64(int fd, void* buf, size_t n, off_t at) { return Faulted(belowPread64, fd, buf, n, at); }
int ReadFault(const std::string& kind) {
  detail::ConfigureSqlite();
  sqlite3_vfs* system = sqlite3_vfs_find("unix");
  belowPread = reinterpret_cast<PreadCall>(system->xGetSystemCall(system, "pread"));
  belowPread64 = reinterpret_cast<PreadCall>(system->xGetSystemCall(system, "pread64"));
  if (belowPread) system->xSetSystemCall(system, "pread", reinterpret_cast<sqlite3_syscall_ptr>(&FaultedPread));
  if (belowPread64)
    system->xSetSystemCall(system, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&FaultedPread64));
  Table r("Tramelquin2007", "tbteste.db");
  r.SetIndexFieldNames("COD");
  r.Open();
  ::stat(r.FilePath().c_str(), &faultFile);
  faultKind = kind;
  faultsLeft = kind.size() > 5 && kind.substr(kind.size() - 5) == "twice" ? 2 : 1;
  for (int walk = 0; walk < 2; ++walk) {
    try {
      long long rows = 0;
      for (r.First(); !r.Eof(); r.Next()) {
        r.FieldByName("NOME").AsString();
        ++rows;
      }
      std::cout << "READ " << rows << " " << r.RecordCount() << std::endl;
    } catch (const EngineError& e) {
      std::cout << "ERROR " << OneLine(e.what()) << std::endl;
    }
  }
  return 0;
}

// The swaps of "linkatlook" and "dirswap", in the open this program and its
// SQLite call: at the open of `swapName` awaited, `swapIn` is renamed over
// it first (with `swapBack`, what stood there is put back once opened).
std::string swapName, swapIn;
bool swapAtLook = false;  // the open awaited: the look at where a name leads (O_PATH); else one that follows links
bool swapBack = false;
bool SwapAtOpen(const char* name, int flags) {
  if (swapName.empty() || !name || swapName != name) return false;
  // The open of the file layer that follows a link: SQLite's own, with
  // O_NONBLOCK, without O_NOFOLLOW (a folder it opens to sync it).
  const bool look = (flags & O_PATH) != 0;
  if (look != swapAtLook || (!look && ((flags & (O_NOFOLLOW | O_DIRECTORY)) || !(flags & O_NONBLOCK)))) return false;
  ::link(name, (swapName + ".guardado").c_str());
  ::rename(swapIn.c_str(), name);
  swapName.clear();
  return true;
}
int OpenBelow(const char* symbol, const char* name, int flags, mode_t mode) {
  using Call = int (*)(const char*, int, ...);
  static const Call open = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "open"));
  static const Call open64 = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "open64"));
  const bool swapped = SwapAtOpen(name, flags);
  const int fd = (std::string_view(symbol) == "open64" && open64 ? open64 : open)(name, flags, mode);
  if (swapped && swapBack) {
    const int error = errno;
    ::rename((std::string(name) + ".guardado").c_str(), name);
    errno = error;
  }
  return fd;
}
// The syncs of "dirswap": those made of the bait, counted.
struct stat bait {};
int baitSyncs = 0;
void CountSync(int fd) {
  struct stat st {};
  if (bait.st_ino && ::fstat(fd, &st) == 0 && st.st_dev == bait.st_dev && st.st_ino == bait.st_ino) ++baitSyncs;
}
int SyncBelow(const char* symbol, int fd) {
  using Call = int (*)(int);
  CountSync(fd);
  return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, symbol))(fd);
}
int LinkAtLook(const std::string& link) {
  const std::filesystem::path file = ResolveDatabase("Tramelquin2007") / "tbteste.db";
  swapIn = link;
  swapAtLook = true;
  swapName = file.string();
  try {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString("640001");
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const EngineError& e) {
    std::cout << "REFUSED " << OneLine(e.what()) << std::endl;
  }
  return 0;
}
int DirSwap(const std::string& folder, const std::string& link, const std::string& baitFile) {
  ::stat(baitFile.c_str(), &bait);
  swapIn = link;
  swapAtLook = false;
  swapBack = true;
  swapName = folder;
  try {
    Table t(folder, "tbteste.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString("650001");
    t.Post();
    std::cout << "STORED" << std::endl;
  } catch (const EngineError& e) {
    std::cout << "REFUSED " << OneLine(e.what()) << std::endl;
  }
  std::cout << "BAIT SYNCED " << baitSyncs << std::endl;
  return 0;
}

int TryWrite(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) return 1;
  const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE outro_programa(x);", nullptr, nullptr, nullptr);
  std::cout << (rc == SQLITE_OK ? "WRITTEN" : "BUSY") << std::endl;
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
int Probe(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::cout << "ERROR " << std::strerror(errno) << std::endl;
    return 1;
  }
  struct flock lk {};
  lk.l_type = F_RDLCK;
  lk.l_whence = SEEK_SET;
  lk.l_start = kStationLockByte;
  lk.l_len = 1;
  std::cout << (::fcntl(fd, F_SETLK, &lk) == 0 ? "FREE" : "HELD") << std::endl;
  ::close(fd);
  return 0;
}
}  // namespace

// This program's open and its SQLite's, for the swaps above.
extern "C" int open(const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenBelow("open", name, flags, mode);
}
extern "C" int open64(const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenBelow("open64", name, flags, mode);
}

extern "C" int fsync(int fd) { return SyncBelow("fsync", fd); }
extern "C" int fdatasync(int fd) { return SyncBelow("fdatasync", fd); }

int main(int argc, char** argv) {
  testtables::Register();
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "checks" && argc > 4)
    return Checks(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), argc > 5 && std::string(argv[5]) == "sim",
                  argc > 6 && std::string(argv[6]) == "linha");
  if (cmd == "trywrite" && argc > 2) return TryWrite(argv[2]);
  if (cmd == "journallink" && argc > 3) return JournalLink(argv[2], argv[3]);
  if (cmd == "swapstores" && argc > 3)
    return SwapStores(std::stoi(argv[2]), argv[3], argc > 4 && std::string(argv[4]) == "writing");
  if (cmd == "linkjournal" && argc > 2) return LinkJournal(argv[2]);
  if (cmd == "vanishingjournal") return VanishingJournal();
  if (cmd == "removaljournal") return RemovalJournal();
  if (cmd == "awayatcommit") return AwayAtCommit();
  if (cmd == "readfault" && argc > 2) return ReadFault(argv[2]);
  if (cmd == "linkatlook" && argc > 2) return LinkAtLook(argv[2]);
  if (cmd == "dirswap" && argc > 4) return DirSwap(argv[2], argv[3], argv[4]);
  if (cmd == "storeloop" && argc > 2) {
    for (int i = 1; i <= std::stoi(argv[2]); ++i) {
      const std::string cod = std::to_string(600000 + i);
      try {
        Table t("Tramelquin2007", "tbteste.db");
        t.Open();
        t.Insert();
        t.FieldByName("COD").SetAsString(cod);
        t.Post();
        std::cout << "STORED " << cod << std::endl;
      } catch (const std::exception& e) {
        std::string text = e.what();
        for (char& c : text)
          if (c == '\n') c = ' ';
        std::cout << "REFUSED " << text << std::endl;
      }
    }
    std::cout << "DONE" << std::endl;
    return 0;
  }
  if (cmd == "probe" && argc > 2) return Probe(argv[2]);
  if (cmd == "look" && argc > 2) {
    tq::sys::SetQuestionHandler([](const std::string& text) {
      std::string line = text;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::cout << "ASKED " << line << std::endl;
      std::string answer;
      std::getline(std::cin, answer);
      return answer == "sim" ? std::optional<bool>(true) : answer == "nao" ? std::optional<bool>(false) : std::nullopt;
    });
    const std::filesystem::path file = std::filesystem::path(argv[2]) / "tbteste.db";
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
      if (line != "check" && line != "read") continue;
      try {
        if (line == "check") {
          detail::RequireLocksPassed(file);
          std::cout << "CHECKED" << std::endl;
        } else {
          detail::TableFile t(file, *FindTable("tbteste"));
          detail::Statement count(t.db(), "SELECT COUNT(*) FROM tbteste");
          count.Step();
          std::cout << "COUNT " << sqlite3_column_int(count.get(), 0) << std::endl;
        }
      } catch (const std::exception& e) {
        std::string text = e.what();
        for (char& c : text)
          if (c == '\n') c = ' ';
        std::cout << "ERROR " << text << std::endl;
      }
    }
    return 0;
  }
  if (cmd == "station") return Station(argc > 2 && std::string(argv[2]) == "sim");
  if (cmd == "deadatremoval" && argc > 2) return DeadAtRemoval(argv[2]);
  if (cmd == "deadatrelease" && argc > 2) return DeadAtRelease(argv[2]);
  if (cmd == "join") {
    if (argc > 3 && std::string(argv[2]) != "-") detail::PlayStation(argv[2], argv[3]);
    JoinDataFolder(argc > 4 ? std::filesystem::path(argv[4]) : ResolveDatabase("Tramelquin2007"));
    std::cout << "JOINED" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
  }
  if (cmd == "mapped" && argc > 2) return Mapped(std::stoi(argv[2]));
  if (cmd == "holdfile" && argc > 3) return HoldFile(argv[2], argv[3]);
  if (cmd == "writefor" && argc > 3) return WriteFor(argv[2], std::stoi(argv[3]));
  if (cmd == "fulldisk") return FillSmallDisk();
  if (cmd == "fullinodes") return FillInodes();
  try {
    if (cmd == "newkeys") {
      Table n("Tramelquin2007", "tbnumerado");
      n.Open();
      const int count = std::stoi(argv[2]);
      for (int i = 0; i < count; ++i) {
        n.Insert();
        n.FieldByName("ORIGEM").SetAsString(argv[3]);
        n.PostNewKey("NUM", 1);
      }
      std::cout << "done" << std::endl;
      return 0;
    }
    if (cmd == "readagain") {
      Table r("Tramelquin2007", "tbteste.db");
      r.SetIndexFieldNames("COD");
      r.Open();
      std::string line;
      do {
        try {
          long long rows = 0;
          for (r.First(); !r.Eof(); r.Next()) {
            r.FieldByName("NOME").AsString();
            ++rows;
          }
          r.FindKey({"000001"});
          std::cout << "READ " << rows << " " << r.RecordCount() << std::endl;
        } catch (const EngineError& e) {
          std::cout << "ERROR " << e.what() << std::endl;
        }
      } while (std::getline(std::cin, line));
      return 0;
    }
    if (cmd == "openwhen") {
      std::cout << "READY" << std::endl;
      std::string line;
      std::getline(std::cin, line);
      Table a("Tramelquin2007", "tbantigo.db");
      a.Open();
      std::cout << "OPENED" << std::endl;
      return 0;
    }
    if (cmd == "tables") {
      for (const char* name : {"tbteste.db", "tbnumerado"}) {
        Table made("Tramelquin2007", name);
        made.Open();
      }
      EndNewFolder(ResolveDatabase("Tramelquin2007"));
      std::cout << "MADE" << std::endl;
      return 0;
    }
    if (cmd == "mark") {
      MarkNewFolder(ResolveDatabase("Tramelquin2007"));
      std::cout << "MARKED" << std::endl;
      return 0;
    }
    if (cmd == "upgrade") {
      std::cout << "OPENING" << std::endl;
      Table a("Tramelquin2007", "tbantigo.db");
      a.Open();
      std::cout << "OPENED" << std::endl;
      return 0;
    }
    if ((cmd == "edit" || cmd == "spin") && argc > 3)
      detail::PlayStation(argv[3], argc > 4 ? argv[4] : argv[3]);
    if (cmd == "edit") sqlite3_auto_extension(reinterpret_cast<void (*)()>(Watch));
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    if (cmd == "edit" || cmd == "spin") {
      if (!t.FindKey({argv[2]})) {
        std::cout << "NOTFOUND" << std::endl;
        return 2;
      }
      try {
        t.Edit();
      } catch (const EngineError& e) {
        std::cout << (e.code() == EngineError::Code::RecordLocked ? "BUSY" : "ERROR") << std::endl;
        return 3;
      }
      std::cout << "LOCKED" << std::endl;
      if (cmd == "spin") {
        volatile unsigned long long turns = 0;
        for (;;) turns = turns + 1;
      }
      std::string line;
      while (std::getline(std::cin, line)) {
        if (line == "post") {
          t.FieldByName("NOME").SetAsString("PELO OUTRO");
          t.Post();
          std::cout << "DONE" << std::endl;
        } else if (line == "renewals") {
          std::cout << "RENEWALS " << renewals << std::endl;
        } else if (line == "cancel") {
          t.Cancel();
          std::cout << "DONE" << std::endl;
        } else if (line == "close") {
          t.Close();
          std::cout << "DONE" << std::endl;
        } else if (line == "exit") {
          return 0;
        }
      }
      return 0;
    }
    if (cmd == "posts") {
      int n = std::stoi(argv[2]);
      for (int i = 1; i <= n; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%06d", i);
        t.Insert();
        t.FieldByName("COD").SetAsString(key);
        t.FieldByName("NOME").SetAsString("LINHA " + std::to_string(i));
        t.Post();
        std::cout << "posted " << i << std::endl;
      }
      return 0;
    }
    if (cmd == "store" && argc > 2) {
      t.Insert();
      t.FieldByName("COD").SetAsString(argv[2]);
      t.Post();
      std::cout << "STORED" << std::endl;
      return 0;
    }
    if (cmd == "midwrite" && argc > 2) {
      const int n = std::stoi(argv[2]);
      t.BeginBatch();
      for (int i = 1; i <= n; ++i) {
        t.Insert();
        t.FieldByName("COD").SetAsString(std::to_string(800000 + i));
        t.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
        t.Post();
      }
      std::cout << "WRITING" << std::endl;
      std::string line;
      while (std::getline(std::cin, line)) {
      }
      return 0;
    }
    if (cmd == "count") {
      std::cout << t.RecordCount() << std::endl;
      return 0;
    }
    if (cmd == "endatonce" && argc > 2) {
      const std::string how = argc > 3 ? argv[3] : "";
      Table w("Tramelquin2007", "tbteste.db");
      if (how == "pool") {
        // Opened and closed by another thread first: this one takes the file
        // from the pool.
        std::thread([] {
          Table other("Tramelquin2007", "tbteste.db");
          other.Open();
          other.Close();
        }).join();
      }
      w.Open();
      if (!t.FindKey({argv[2]})) {
        std::cout << "NOTFOUND" << std::endl;
        return 2;
      }
      t.Edit();
      w.BeginBatch();
      w.Insert();
      w.FieldByName("COD").SetAsString("540001");
      w.Post();
      std::cout << "READY" << std::endl;
      std::string line;
      std::getline(std::cin, line);
      if (how == "waiting") {
        tq::sys::SetWaitHandler([] {
          EndAtOnce();
          std::_Exit(1);
        });
        // More than SQLite keeps in memory: the table file itself is written
        // before the commit.
        for (int i = 2; i <= 3000; ++i) {
          w.Insert();
          w.FieldByName("COD").SetAsString(std::to_string(540000 + i));
          w.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
          w.Post();
        }
        w.CommitBatch();
        std::cout << "COMMITTED" << std::endl;
        return 3;
      }
      EndAtOnce();
      std::_Exit(1);
    }
    if (cmd == "pausedwrite" && argc > 2) {
      const int n = std::stoi(argv[2]);
      t.BeginBatch();
      t.Insert();
      t.FieldByName("COD").SetAsString("700001");
      t.Post();
      std::cout << "WRITING" << std::endl;
      ::raise(SIGSTOP);
      try {
        for (int i = 2; i <= n + 1; ++i) {
          t.Insert();
          t.FieldByName("COD").SetAsString(std::to_string(700000 + i));
          t.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
          t.Post();
        }
        t.CommitBatch();
        std::cout << "STORED" << std::endl;
      } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::cout << "ERROR " << e.what() << std::endl;
    return 1;
  }
  return 4;
}
