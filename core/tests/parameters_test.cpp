// Reading the initial parameters and the printer record, and the first-row
// rule of their writers.
#include <gtest/gtest.h>

#include "core/parameters.h"
#include "platform/data/table.h"
#include "platform/system/errors.h"
#include "testing/program_tables.h"
#include "testing/temp_data.h"

using namespace tq::core;
using tq::data::Table;

namespace {

class ParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { tq::testing::DeclareProgramTables(); }
  // A separate table object counts what is on disk, whatever state senha_ or printer_ are in.
  long long Count(const char* table) {
    Table t("Tramelquin2007", table);
    t.Open();
    const long long n = t.RecordCount();
    t.Close();
    return n;
  }
  tq::testing::TempDataFolder folder_;
  Table senha_{"Tramelquin2007", "tbsenha.db"};
  Table printer_{"C:\\Tramelquin2007", "tbimpressora.db"};
};

TEST_F(ParametersTest, FreshDataFolderGivesTheDefaults) {
  const InitialParameters p = ReadInitialParameters(senha_);
  EXPECT_FALSE(p.rowExists);
  // 120 minutes is 02:00, matching the "02" hour part; the bands are 18:00, 21:59 and 22:00.
  EXPECT_EQ(p.MinimumMinutes(), 120);
  EXPECT_EQ(p.Band50StartMinutes(), 1080);
  EXPECT_EQ(p.Band50EndMinutes(), 1319);
  EXPECT_EQ(p.Band100StartMinutes(), 1320);
  EXPECT_EQ(p.MinimumHourPart(), "02");
  EXPECT_EQ(p.TransportNotice(), "");
  EXPECT_TRUE(p.text.empty());
  EXPECT_TRUE(p.EnterInObservation()) << "an empty IMPRESSORA acts as \"True\"";
  // Reading leaves its table closed.
  EXPECT_FALSE(senha_.Active());
  EXPECT_EQ(ReadPrinterPath(printer_), "");
  // An empty printer path sends labels to LPT1.
  EXPECT_EQ(LabelPrinterDestination(printer_), "LPT1");
  EXPECT_FALSE(printer_.Active());
}

TEST_F(ParametersTest, StoredTimesReadByTheReadersRule) {
  struct Case {
    const char* stored;
    int fallback;
    int minutes;
  } cases[] = {
      {"02:30", 120, 150}, {"21:59", 0, 1319}, {"00:00", 120, 0}, {"  :", 120, 120}, {"", 1080, 1080},
      {"  :  ", 1320, 1320},  // as a blank edit's text before storing trims it
      {"12:  ", 0, 720},      // a blank part counts as 0
      {"  :45", 0, 45},       {"01:3", 0, 63},
  };
  // Traces: "02:30" gives 2*60+30 = 150; "01:3" gives 60+3 = 63; an all-blank time gives the
  // fallback; StoredTimeMinutes has no fallback and throws on non-digits.
  for (const Case& c : cases) EXPECT_EQ(StoredTimeMinutesOr(c.stored, c.fallback), c.minutes) << c.stored;
  EXPECT_THROW(StoredTimeMinutes("ab:cd"), tq::ConversionError);
}

TEST_F(ParametersTest, StoredRowIsReadAtItsFirstRow) {
  WriteFirstRow(senha_, "Ref", [](Table& t) {
    t.FieldByName("MINIMOH").SetAsString("01:30");
    t.FieldByName("50%1").SetAsString("19:00");
    t.FieldByName("50%2").SetAsString("  :  ");
    t.FieldByName("100%").SetAsString("23:00");
    t.FieldByName("TEXTO").SetAsString("TEXTO DA OS");
    t.FieldByName("TRANSPORTE").SetAsString(kNoticeNoValues);
    t.FieldByName("IMPRESSORA").SetAsString("False");
  });
  const InitialParameters p = ReadInitialParameters(senha_);
  EXPECT_TRUE(p.rowExists);
  // "  :  " was stored as "  :", which is all blank, so the end band falls back to 1319.
  EXPECT_EQ(p.band50End, "  :") << "stored without its trailing blanks";
  EXPECT_EQ(p.MinimumMinutes(), 90);
  EXPECT_EQ(p.MinimumHourPart(), "01");
  // 19:00 gives 1140 and 23:00 gives 1380.
  EXPECT_EQ(p.Band50StartMinutes(), 1140);
  EXPECT_EQ(p.Band50EndMinutes(), 1319);
  EXPECT_EQ(p.Band100StartMinutes(), 1380);
  EXPECT_EQ(p.text, "TEXTO DA OS");
  EXPECT_EQ(p.TransportNotice(), kNoticeNoValues);
  EXPECT_FALSE(p.EnterInObservation());
}

TEST_F(ParametersTest, OnlyTheTwoNoticesAreNoticesAndOnlyFalseRefusesEnter) {
  struct Case {
    const char* transport;
    const char* notice;
    const char* impressora;
    bool enter;
  } cases[] = {{kNoticeNoCash, kNoticeNoCash, "True", true},
               {kNoticeNoValues, kNoticeNoValues, "", true},
               {"NAO TRANSPORTAMOS", "", "false", true},
               {"nao transportamos valores", "", "FALSE", true},
               {"", "", "False", false}};
  for (const Case& c : cases) {
    InitialParameters p;
    p.transport = c.transport;
    p.impressora = c.impressora;
    // Only the exact notice texts count; other texts, in any case, give "". Only the exact "False"
    // refuses Enter.
    EXPECT_EQ(p.TransportNotice(), c.notice) << c.transport;
    EXPECT_EQ(p.EnterInObservation(), c.enter) << c.impressora;
  }
}

TEST_F(ParametersTest, FirstRowRuleInsertsOnceThenEditsKeepingOtherFields) {
  // The second write edits the row the first inserted, so MINIMOH keeps 03:00.
  WriteFirstRow(senha_, "Ref", [](Table& t) { t.FieldByName("MINIMOH").SetAsString("03:00"); });
  WriteFirstRow(senha_, "Ref", [](Table& t) { t.FieldByName("TEXTO").SetAsString("OUTRO"); });
  EXPECT_FALSE(senha_.Active());
  EXPECT_EQ(Count("tbsenha.db"), 1);
  const InitialParameters p = ReadInitialParameters(senha_);
  EXPECT_EQ(p.minimoh, "03:00");
  EXPECT_EQ(p.text, "OUTRO");
}

TEST_F(ParametersTest, PrinterRecordIsOneRowEditedFromLocalToNetwork) {
  auto write = [&](const char* path) {
    WriteFirstRow(printer_, "Impressora", [path](Table& t) { t.FieldByName("Impressora").SetAsString(path); });
  };
  write("");
  EXPECT_EQ(LabelPrinterDestination(printer_), "LPT1");
  // Switching to a network path and back still edits the one row.
  write("\\\\SERVIDOR\\EPSON");
  EXPECT_EQ(Count("tbimpressora.db"), 1) << "the one row is edited, no second row added";
  EXPECT_EQ(LabelPrinterDestination(printer_), "\\\\SERVIDOR\\EPSON");
  write("");
  EXPECT_EQ(Count("tbimpressora.db"), 1);
  EXPECT_EQ(LabelPrinterDestination(printer_), "LPT1");
}

}  // namespace
