// Every amount keeps its cents, and every text Qt shows speaks Brazilian
// Portuguese, whatever locale the office computer sets: the program's routes
// run in a real process of their own under each of C, C.UTF-8, pt_BR.UTF-8
// (the office's own, decimal comma), en_US.UTF-8 and no LANG or LC_* at all,
// over the same seeded data (tq_locale_routes, which the environment's locale
// reaches as it reaches the program: through the application object). Each
// route gives the expected values in every locale (the amount typed and
// stored, the stored amount shown, the record saved again unchanged, the
// order billed, the receipt's words, the date picker's calendar, the boxes'
// buttons and an input's context menu), and every document on every output
// it has is the same bytes in every locale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "testing/child_process.h"
#include "testing/fixture.h"
#include "testing/locales.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {

namespace fs = std::filesystem;
using namespace tq::testing;

// The rows the routes start from, on top of the seeded folder: a client of
// 37,50 an hour; a driver of 13,75 an hour and a salary of 1520,40; a receipt
// of 1234,56 with its words; two receipts of the cash book paid in May 2024,
// 100,75 and 1234,50.
void SeedRoutesRows() {
  AddRow("tbclientes", {{"CODCLI", "000030"}, {"RAZAOSOCIAL", "HORA QUEBRADA LTDA"}, {"NOMEFAN", "HORA"},
                        {"SITUACAO", "ATIVO"}, {"ENDERECO1", "RUA DOS CENTAVOS, 37"}, {"BAIRRO1", "CENTRO"},
                        {"CIDADE1", "SAO PAULO"}, {"UF1", "SP"}, {"CEP1", "01001-000"}, {"VALOR", "37,50"},
                        {"DATA", "04/05/2026"}});
  AddRow("tbmotociclista", {{"COD", "000030"}, {"NOME", "DIRCEU CENTAVOS"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", "13,75"}, {"SALARIO", "1520,40"}, {"DATA", "04/05/2026"}});
  AddRow("tbrecibo", {{"RECIBO", "0000000030"}, {"COD", "000002"}, {"CLIENTE", "BETA SERVICOS ME"},
                      {"VALOR", "1234,56"},
                      {"EXTENSO", "HUM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
                      {"REFERENTE", "FRETES DE MAIO"}, {"LOCAL", "SANTOS"}, {"DATA", "18/05/2026"}});
  for (const char* amount : {"100,75", "1234,50"})
    AddRow("tblancamento", {{"Status", "RECEBER"}, {"Codigo", "000001"}, {"Descricao", "ALFA COMERCIO LTDA"},
                            {"CodDesp", "1"}, {"DescDesp", "VENDAS"}, {"Entrada", amount}, {"Saida", "0,00"},
                            {"DtVenc", "10/05/2024"}, {"DtPag", "10/05/2024"}, {"Pago", "SIM"}});
}

// A locale as an office computer sets it: LANG alone, or nothing at all.
struct Locale {
  std::string name;  // the run's name
  std::string lang;  // "" for no LANG
  const char* decimalPoint;
};

std::vector<Locale> Locales() {
  std::vector<Locale> all;
  for (const std::string& name : OfficeLocales())
    all.push_back({name, name, name.rfind("pt_BR", 0) == 0 ? "," : "."});
  all.push_back({"no LANG or LC_*", "", "."});
  return all;
}

// What one run left: its lines in order, and its folder.
struct RunResult {
  std::vector<std::pair<std::string, std::string>> lines;
  fs::path folder;
  std::string Value(const std::string& name) const {
    for (const auto& [n, v] : lines)
      if (n == name) return v;
    return "<none>";
  }
};

// Every LC_* the environment may hold, and LANG and LANGUAGE.
const char* const kLocaleVariables[] = {"LANG",           "LANGUAGE",          "LC_ALL",        "LC_CTYPE",
                                        "LC_NUMERIC",     "LC_TIME",           "LC_COLLATE",    "LC_MONETARY",
                                        "LC_MESSAGES",    "LC_PAPER",          "LC_NAME",       "LC_ADDRESS",
                                        "LC_TELEPHONE",   "LC_MEASUREMENT",    "LC_IDENTIFICATION"};

// A run of every route under `locale`, into `folder`.
std::unique_ptr<ChildProcess> StartUnder(const Locale& locale, const fs::path& seeded, const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<std::string> args;
  for (const char* v : kLocaleVariables) args.insert(args.end(), {"-u", v});
  args.push_back(std::string("LOCPATH=") + TQ_BINARY_DIR + "/locale");
  if (!locale.lang.empty()) args.push_back("LANG=" + locale.lang);
  args.insert(args.end(), {TQ_LOCALE_ROUTES, seeded.string(), folder.string()});
  return std::make_unique<ChildProcess>("/usr/bin/env", args);
}

RunResult Finish(ChildProcess& child, const Locale& locale, const fs::path& folder) {
  const std::optional<std::string> line = child.ReadLine(std::chrono::minutes(10));
  EXPECT_EQ(line.value_or("<no answer>"), "done") << locale.name;
  EXPECT_EQ(child.Wait(std::chrono::minutes(1)).value_or(-1), 0) << locale.name;
  RunResult r;
  r.folder = folder;
  std::ifstream in(folder / "results.tsv", std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    const size_t tab = l.find('\t');
    r.lines.emplace_back(l.substr(0, tab), tab == std::string::npos ? "" : l.substr(tab + 1));
  }
  return r;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where two documents part: the byte and the line of each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return {};
  const size_t start = a.rfind('\n', i == 0 ? 0 : i - 1);
  const size_t from = start == std::string::npos ? 0 : start + 1;
  // The line as it reads: control bytes (the printer's codes) as dots.
  auto line = [from](const std::string& s) {
    std::string l = s.substr(from, s.find('\n', from) - from);
    for (char& c : l)
      if (static_cast<unsigned char>(c) < 0x20) c = '.';
    return l;
  };
  return "byte " + std::to_string(i) + " of line " + std::to_string(std::count(a.begin(), a.begin() + i, '\n') + 1) +
         ":\n  \"" + line(a) + "\"\n  \"" + line(b) + "\"";
}

class LocaleRoutesTest : public ::testing::Test {
 protected:
  // The seeded folder, written under the C locale whatever the test's own,
  // so that every run starts from the same stored values.
  static void SetUpTestSuite() {
    tq::ui::EnsureApplication();
    ScopedLocale c("C");
    seeded_ = new SeededData();
    SeedRoutesRows();
  }
  static void TearDownTestSuite() {
    delete seeded_;
    seeded_ = nullptr;
  }
  static inline SeededData* seeded_ = nullptr;
};

// One value a route leaves, the same in every locale.
struct Value {
  const char* route;
  const char* name;  // the run's line
  const char* expected;
};

// Every document on every output it has, with texts of its amounts.
struct Document {
  const char* file;
  std::vector<std::string> texts;
};

TEST_F(LocaleRoutesTest, EveryRouteKeepsItsValuesAndEveryDocumentItsBytesUnderEveryLocale) {
  const fs::path work = fs::temp_directory_path() / ("tq-locale-routes-" + std::to_string(::getpid()));
  struct Remove {
    fs::path p;
    ~Remove() { fs::remove_all(p); }
  } remove{work};

  const Value values[] = {
      {"a typed amount stored", "typed 37,50/shown", "37,50"},
      {"a typed amount stored", "typed 37,50/stored VALOR", "37.5"},
      {"a typed amount stored", "typed 1234,56/shown", "1234,56"},
      {"a typed amount stored", "typed 1234,56/stored VALOR", "1234.56"},
      {"a stored amount shown", "client shown/code", "000030"},
      {"a stored amount shown", "client shown/rate", "37,50"},
      {"a record saved again unchanged", "client saved again/stored NOMEFAN", "NOVO NOME"},
      {"a record saved again unchanged", "client saved again/stored VALOR", "37.5"},
      // 08:00 to 09:30 from the start time: 1,5 h at the client's 37,50 and
      // at the driver's 12,00.
      {"an order billed", "order/shown Edvalor", "37,50"},
      {"an order billed", "order/shown Edtotval", "56,25"},
      {"an order billed", "order/shown Edvalmot", "12,00"},
      {"an order billed", "order/shown Edtotvalm", "18,00"},
      {"an order billed", "order/shown Edhora4", "01:30"},
      {"an order billed", "order/stored VALOR", "37.5"},
      {"an order billed", "order/stored VALORN", "56.25"},
      {"an order billed", "order/stored TOTVAL", "56.25"},
      {"an order billed", "order/stored TOTHORN", "001:30"},
      {"an order billed", "order/stored TOTVALMOT", "18"},
      {"a receipt's words", "receipt typed/shown", "150,50"},
      {"a receipt's words", "receipt typed/words", "CENTO E CINQUENTA REAIS E CINQUENTA CENTAVOS"},
      {"a receipt's words", "receipt typed/stored VALOR", "150.5"},
      {"a receipt's words", "receipt typed/stored EXTENSO", "CENTO E CINQUENTA REAIS E CINQUENTA CENTAVOS"},
      {"a receipt's words", "receipt shown/amount", "1234,56"},
      {"a receipt's words", "receipt saved again/stored LOCAL", "CAMPINAS"},
      {"a receipt's words", "receipt saved again/stored VALOR", "1234.56"},
      {"a receipt's words", "receipt saved again/stored EXTENSO",
       "HUM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
      // The date picker's calendar from Sunday, the boxes' buttons and an
      // input's context menu in Portuguese.
      {"Qt's texts", "qt texts/calendar month", "novembro"},
      {"Qt's texts", "qt texts/calendar days", "dom.|seg.|ter.|qua.|qui.|sex.|sáb."},
      {"Qt's texts", "qt texts/calendar months",
       "janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|outubro|novembro|dezembro"},
      {"Qt's texts", "qt texts/box buttons yes, no, cancel", "&Não|&Sim|Cancelar"},
      {"Qt's texts", "qt texts/box buttons ok", "OK"},
      {"Qt's texts", "qt texts/context menu", "&Desfazer|&Refazer|Recor&tar|&Copiar|C&olar|Excluir|Selecionar tudo"},
  };
  const Document documents[] = {
      // The order prints its times and hours, no amount.
      {"21_0 order.preview", {"Total de Horas : 01:30"}},
      {"21_0 order.txt", {"Tot. horas:   01:30"}},
      {"21_0 order.html", {"01:30"}},
      {"23_0 receipt.preview", {"R$ 1234,56 - HUM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"}},
      {"23_0 receipt.txt", {"R$ 1234,56 - HUM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"}},
      {"23_0 receipt.html", {"1234,56", "HUM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"}},
      {"64_0 consolidation.preview", {"100,75", "1234,50", "R$ 1.335,25"}},
      {"64_0 consolidation.txt", {"100,75", "1234,50", "TOTAL GERAL DE ENTRADAS :    1335,25"}},
      {"64_0 consolidation.html", {"100,75", "1234,50", "1335,25"}},
      // February to May 2026, the orders not paid at once: 160,45 and 77,50
      // of BETA and the one billed here.
      {"41_0 cash by period.preview", {"56,25", "R$ 294,20"}},
      {"41_0 cash by period.txt", {"56,25", "TOTAL GERAL DO CAIXA   :    294,20"}},
      {"41_0 cash by period.html", {"56,25", "TOTAL GERAL DO CAIXA : 294,20"}},
      // Every order of the same months by client: ALFA 100,00 and 40,00, BETA
      // 160,45 and 77,50, and the one billed here.
      {"48_0 services totals.preview", {"56,25", "237,95", "434,20"}},
      {"48_0 services totals.txt", {"SUB-TOTAL POR CLIENTE    :    237,95", "TOTAL GERAL DOS SERVICOS :    434,20"}},
      {"48_0 services totals.html", {"TOTAL POR CLIENTE : 237,95", "TOTAL GERAL DOS SERVICOS : 434,20"}},
      // The client listing's preview has no rate: its rows, in their order.
      {"11_0 client listing.preview", {"Razaosocial [CLIENTE DE 1234,56]", "Codcli [000030]"}},
      {"11_0 client listing.txt", {"Valor da hora : 37,50", "Valor da hora : 1234,56"}},
      {"12_0 driver listing.preview", {"13,75", "1520,40"}},
      {"12_0 driver listing.txt", {"13,75", "1520,40"}},
      // The slip of 80,50: the amount and its typeable line.
      {"71_0 bank slip.preview", {"[80,50]", "23791.23405 90000.002023 62001.234509 1 14220000008050"}},
  };

  // The runs side by side, each in a process and a folder of its own.
  const std::vector<Locale> locales = Locales();
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (size_t i = 0; i < locales.size(); ++i)
    children.push_back(StartUnder(locales[i], seeded_->DataDir(), work / std::to_string(i)));
  std::vector<RunResult> runs;
  for (size_t i = 0; i < locales.size(); ++i) runs.push_back(Finish(*children[i], locales[i], work / std::to_string(i)));

  for (size_t i = 0; i < locales.size(); ++i) {
    SCOPED_TRACE("under " + locales[i].name);
    const RunResult& run = runs[i];
    // The locale reached the C library and Qt's system locale, as it
    // reaches the program.
    EXPECT_EQ(run.Value("locale/c decimal point"), locales[i].decimalPoint);
    EXPECT_EQ(run.Value("locale/qt decimal point"), locales[i].decimalPoint);
    for (const Value& v : values) EXPECT_EQ(run.Value(v.name), v.expected) << v.route << ": " << v.name;
    for (const Document& d : documents) {
      const std::string bytes = ReadFile(run.folder / d.file);
      EXPECT_FALSE(bytes.empty()) << d.file << " was not printed";
      for (const std::string& text : d.texts)
        EXPECT_NE(bytes.find(text), std::string::npos) << d.file << " lacks \"" << text << "\"";
    }
  }
  // Every document the same bytes in every locale; every value and message
  // of the runs the same.
  for (size_t i = 1; i < locales.size(); ++i) {
    SCOPED_TRACE(locales[0].name + " and " + locales[i].name);
    for (const Document& d : documents) {
      const std::string difference =
          FirstDifference(ReadFile(runs[0].folder / d.file), ReadFile(runs[i].folder / d.file));
      if (!difference.empty()) ADD_FAILURE() << d.file << " differs at " << difference;
    }
    for (size_t k = 0; k < std::max(runs[0].lines.size(), runs[i].lines.size()); ++k) {
      const auto none = std::pair<std::string, std::string>("<none>", "");
      const auto& a = k < runs[0].lines.size() ? runs[0].lines[k] : none;
      const auto& b = k < runs[i].lines.size() ? runs[i].lines[k] : none;
      if (a.first.rfind("locale/", 0) == 0) continue;
      EXPECT_EQ(a, b);
    }
  }
}

}  // namespace
}  // namespace tq::app::test
