// Finance speed: the cash consolidation of one month over a cash book of
// 100,000 entries, and an invoice of 12 instalments saved (its old rows
// replaced in one transaction) beside 10,000 other instalments.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "finance/consolidation.h"
#include "finance/invoice_store.h"
#include "platform/data/table.h"
#include "testing/program_tables.h"
#include "testing/temp_data.h"
#include "bench/bulk_fill.h"

namespace {

// Fills the program's table files straight through SQLite, outside the timed loop, and then times
// two finance calls on them: the consolidation of March 2024 over a cash book and the saving of a
// 12-instalment invoice. Each benchmark function makes its own temporary data folder and declares
// the program's tables before filling, so each of the ten repetitions starts from freshly filled
// files. FileOf opens a Table only so that its file exists and its path is known; the Table closes
// when FileOf returns, before Fill opens the file on its own.
std::filesystem::path FileOf(const char* table) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  return t.FilePath();
}

// Year is day/336 and month is (day/28)%12. For example, days 728 to 755 all fall in March 2024
// (728/336 = 2, 728/28 = 26, 26%12 = 2). With i%1008, about 2,780 of the 100,000 entries land in
// the month that is consolidated.
std::string IsoDay(int day) {  // day 0 = 2022-01-01, 28 days a month for the spread
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2022 + day / 336, 1 + (day / 28) % 12, 1 + day % 28);
  return buf;
}

// Added as a statistic, so the ten repetitions also report their fastest run.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_ConsolidateMonth_100k(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  // 100,000 entries over three years; four in five paid.
  Fill(FileOf("tblancamento.DB"),
       "INSERT INTO tblancamento(NumLanc, Status, CodDesp, DescDesp, Entrada, Saida, DtVenc, DtPag, Pago) "
       "VALUES(?,?,?,?,?,?,?,?,?)",
       100000, [](sqlite3_stmt* st, int i) {
         // Even rows are receipts and odd rows are payments; every row whose number is a multiple
         // of 5 is left unpaid, with an empty payment date and "NAO".
         const bool in = i % 2 == 0, paid = i % 5 != 0;
         const std::string day = IsoDay(i % 1008), status = in ? "RECEBER" : "PAGAR";
         sqlite3_bind_int64(st, 1, i + 1);
         sqlite3_bind_text(st, 2, status.c_str(), -1, SQLITE_TRANSIENT);
         // String literals live for the whole run and can be bound SQLITE_STATIC. The local
         // strings are bound SQLITE_TRANSIENT, so SQLite copies them before they go out of scope.
         sqlite3_bind_text(st, 3, "1", -1, SQLITE_STATIC);
         sqlite3_bind_text(st, 4, in ? "VENDAS" : "ALUGUEL", -1, SQLITE_STATIC);
         sqlite3_bind_double(st, 5, in ? 10.0 + i % 97 : 0.0);
         sqlite3_bind_double(st, 6, in ? 0.0 : 5.5 + i % 89);
         sqlite3_bind_text(st, 7, day.c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 8, paid ? day.c_str() : "", -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 9, paid ? "SIM" : "NAO", -1, SQLITE_STATIC);
       });
  // Keeps the row count of the last run, reported as the "rows" counter once timing ends.
  size_t rows = 0;
  for (auto _ : state) {
    const tq::finance::Consolidation c = tq::finance::ConsolidatePeriod("01/03/2024", "31/03/2024");
    rows = c.rows.size();
    benchmark::DoNotOptimize(c.saldo());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ConsolidateMonth_100k)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ComputeStatistics("min", Min);

// Before timing, 10,000 instalments are stored: ten per invoice number (NF00000 to NF00999, from
// i/10), spread over clients 000001 to 000300.
void BM_SaveInvoice12(benchmark::State& state) {
  tq::testing::TempDataFolder folder;
  tq::testing::DeclareProgramTables();
  Fill(FileOf("tbdupfat.DB"),
       "INSERT INTO tbdupfat(Cont, Duplicata, CodCli, Cliente, Valor, DtEmissao, DtVenc, Parcela, Status) "
       "VALUES(?,?,?,?,?,?,?,?,?)",
       10000, [](sqlite3_stmt* st, int i) {
         char number[16], client[16];
         std::snprintf(number, sizeof number, "NF%05d", i / 10);
         std::snprintf(client, sizeof client, "%06d", 1 + i % 300);
         const std::string due = IsoDay(i % 1008);
         sqlite3_bind_int64(st, 1, i + 1);
         sqlite3_bind_text(st, 2, number, -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 3, client, -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 4, "CLIENTE", -1, SQLITE_STATIC);
         sqlite3_bind_double(st, 5, 100.0);
         sqlite3_bind_text(st, 6, "2022-01-01", -1, SQLITE_STATIC);
         sqlite3_bind_text(st, 7, due.c_str(), -1, SQLITE_TRANSIENT);
         sqlite3_bind_text(st, 8, "1/10", -1, SQLITE_STATIC);
         sqlite3_bind_text(st, 9, "NAO", -1, SQLITE_STATIC);
       });
  tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
  // The same header and schedule are saved on every iteration, so each save replaces the rows the
  // previous one stored. Any outcome other than Saved marks the run as failed.
  const tq::finance::InvoiceHeader h{"000777", "CLIENTE DO BENCHMARK", "NF-BENCH", "1200,00", "05/01/2025"};
  const std::vector<tq::finance::Instalment> schedule = tq::finance::InstalmentSchedule("31/01/2025", 12);
  for (auto _ : state) {
    if (tq::finance::SaveInvoice(t, h, schedule) != tq::finance::SaveOutcome::Saved) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveInvoice12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ComputeStatistics("min", Min);

}  // namespace

BENCHMARK_MAIN();
