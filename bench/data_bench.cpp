// Table engine speed: nearest seeks on a large table, posts that reach the
// disk, and a period query over the service orders.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>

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

void BM_PostSaveAndFlush(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  Table t("Tramelquin2007", "tbdespesa.db");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000001");
  t.Post();
  int n = 0;
  for (auto _ : state) {
    t.Edit();
    t.FieldByName("DESPESA").SetAsString("DESPESA " + std::to_string(++n));
    t.Post();
    t.SaveAndFlush();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostSaveAndFlush)->Unit(benchmark::kMicrosecond);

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
