// Table engine speed: nearest seeks on a large table, posts that reach the
// disk (and the look at the other stations writing the folder that comes
// before each write), and a period query over the service orders.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <random>
#include <string>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "core/data_module.h"
#include "bench/bulk_fill.h"
#include "testing/program_tables.h"

using tq::data::Query;
using tq::data::Table;

namespace {

// A data folder with 1,000,000 clients, built once per run of the program
// (filling twelve indexes takes a while) and shared by every repetition.
struct MillionClients {
  tq::testing::TempDataFolder folder;
  MillionClients() {
    tq::testing::DeclareProgramTables();
    std::filesystem::path file;
    {
      Table t("Tramelquin2007", "tbclientes.db");
      t.Open();
      file = t.FilePath();
    }
    Fill(file, "INSERT INTO tbclientes(CODCLI, RAZAOSOCIAL) VALUES(?,?)", 1000000,
         [](sqlite3_stmt* st, int i) {
           std::string code = Num(i * 2, 7), name = "CLIENTE " + Num(static_cast<int>(i * 7919LL % 1000000), 7);
           sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
         });
  }
};

void BM_FindNearest_1M(benchmark::State& state) {
  static MillionClients clients;
  Table t("Tramelquin2007", "tbclientes.db");
  t.Open();
  t.SetIndexName("RAZAOSOCIAL");
  std::mt19937 rng(42);
  for (auto _ : state) {
    std::string key = "CLIENTE " + Num(static_cast<int>(rng() % 1000000), 7);
    t.FindNearest({key});
    benchmark::DoNotOptimize(t.FieldByName("CODCLI").AsString());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearest_1M)->Unit(benchmark::kMicrosecond);

// Other stations writing the folder, each holding the lock of its file in
// the folder's kStationsFolder (one process holds them all), as a station
// looking at them before a write finds them.
class OtherStations {
 public:
  OtherStations(const std::filesystem::path& folder, int count) {
    if (count == 0) return;
    const std::filesystem::path stations = folder / tq::data::kStationsFolder;
    std::filesystem::create_directories(stations);
    std::vector<std::string> names, records;
    for (int i = 0; i < count; ++i) {
      names.push_back((stations / ("outra-" + std::to_string(i))).string());
      records.push_back("station=outra-estacao-" + std::to_string(i) + "\nhost=CAIXA-" + std::to_string(i) +
                        "\npid=1\nstart=1\nbeat=00000000000000000001\n");
    }
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      for (int i = 0; i < count; ++i) {
        const int fd = ::open(names[i].c_str(), O_RDWR | O_CREAT, 0644);
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        lk.l_start = tq::data::kStationLockByte;
        lk.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &lk) != 0 ||
            ::write(fd, records[i].data(), records[i].size()) != static_cast<ssize_t>(records[i].size()))
          ::_exit(1);
      }
      (void)!::write(ready[1], "1", 1);
      for (;;) ::pause();
    }
    char c;
    ::close(ready[1]);
    if (::read(ready[0], &c, 1) != 1) std::abort();
    ::close(ready[0]);
  }
  ~OtherStations() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Opens `t` and stores its one row.
void OpenWithOneRow(Table& t) {
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000001");
  t.Post();
}

// The look at the other stations before each write transaction, alone: with
// no other station, and with 4 and 16 others writing the folder.
void BM_StationsLookBeforeAWrite(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  Table t("Tramelquin2007", "tbdespesa.db");
  OpenWithOneRow(t);
  OtherStations others(folder.dataDir(), static_cast<int>(state.range(0)));
  for (auto _ : state) tq::data::detail::RequireLocksPassed(t.FilePath());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StationsLookBeforeAWrite)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// A station joining a data folder, as at its start: its file made and
// locked, and its lock, held as SQLite holds a table's, looked at from
// another process after that one opened and closed the file. A new data
// folder for each join.
void BM_JoinDataFolder(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path data = folder.root() / ("dados" + std::to_string(++n));
    std::filesystem::create_directories(data);
    tq::data::MarkNewFolder(data);
    state.ResumeTiming();
    tq::data::JoinDataFolder(data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JoinDataFolder)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The file layer's check of this station's standing, under every read and
// change of a table file: the quick way (confirmed a moment ago), and
// confirmed again each time (its own file and the stations' folder looked
// at), with no other station and with 16.
void BM_StandingCheck(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  Table t("Tramelquin2007", "tbdespesa.db");
  OpenWithOneRow(t);
  OtherStations others(folder.dataDir(), static_cast<int>(state.range(1)));
  tq::data::detail::Standing& standing = tq::data::detail::StandingOf(folder.dataDir());
  std::string refusal;
  // An epoch no transaction has: each check confirms the standing again.
  const unsigned long long epoch = state.range(0) ? 0 : ~0ULL;
  for (auto _ : state) benchmark::DoNotOptimize(tq::data::detail::GatePasses(standing, epoch, refusal));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandingCheck)->Args({1, 0})->Args({0, 0})->Args({0, 16})->Unit(benchmark::kNanosecond);

// A change stored and flushed (the lock of Edit, the post, the release: two
// looks at the other stations), with no other station and with 4 and 16.
void BM_PostSaveAndFlush(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  Table t("Tramelquin2007", "tbdespesa.db");
  OpenWithOneRow(t);
  OtherStations others(folder.dataDir(), static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    t.Edit();
    t.FieldByName("DESPESA").SetAsString("DESPESA " + std::to_string(++n));
    t.Post();
    t.SaveAndFlush();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostSaveAndFlush)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_PeriodQuery_100kOrders(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  std::filesystem::path file;
  {
    Table t("Tramelquin2007", "tbordem.db");
    t.Open();
    file = t.FilePath();
  }
  // 100,000 orders over 2024, about 8,300 a month.
  Fill(file,
       "INSERT INTO tbordem(COMANDA, CODCLI, CLIENTE, CODMOT, MOTOBOY, HORA1, HORA2, VALOR, TOTVAL, DATA) "
       "VALUES(?,?,?,?,?,'08:00','09:30',25.5,38.25,?)",
       100000, [](sqlite3_stmt* st, int i) {
         std::string comanda = Num(i + 1, 10), cli = Num(i % 500, 6), mot = Num(i % 80, 6);
         char date[16];
         std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + (i / 8334) % 12, 1 + i % 28);
         sqlite3_bind_text(st, 1, comanda.c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 2, cli.c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 3, ("CLIENTE " + cli).c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 4, mot.c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 5, ("MOTOBOY " + mot).c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 6, date, -1, SQLITE_TRANSIENT);
       });
  long long rows = 0;
  for (auto _ : state) {
    Query q("Tramelquin2007",
            "SELECT * FROM tbordem WHERE DATA >= :ini AND DATA <= :fim ORDER BY DATA, COMANDA");
    q.ParamByName("ini").SetAsDate("01/03/2024");
    q.ParamByName("fim").SetAsDate("31/03/2024");
    q.Open();
    double total = 0;
    for (q.First(); !q.Eof(); q.Next()) total += q.FieldByName("TOTVAL").AsFloat();
    rows = q.RecordCount();
    benchmark::DoNotOptimize(total);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PeriodQuery_100kOrders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
