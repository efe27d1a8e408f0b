#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "platform/data/data_folder.h"
#include "platform/data/read_only_file.h"
#include "platform/data/table.h"
#include "testing/locales.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;

namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    // Inserted out of order on purpose.
    struct R { const char *cod, *nome, *cidade; };
    for (R r : {R{"000003", "CARLOS", "SANTOS"}, R{"000001", "ANA", "SAO PAULO"},
                R{"000005", "EVA", "SANTOS"}, R{"000002", "BRUNO", "SAO PAULO"},
                R{"000004", "DORA", "CAMPINAS"}}) {
      t.Insert();
      t.FieldByName("COD").SetAsString(r.cod);
      t.FieldByName("NOME").SetAsString(r.nome);
      t.FieldByName("CIDADE").SetAsString(r.cidade);
      t.Post();
    }
  }
  static std::vector<std::string> Walk(Table& t, const char* field = "COD") {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsString());
    return out;
  }
  tq::testing::TempDataFolder folder_;
};

TEST_F(TableTest, WalksInIndexOrderBothWays) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"000001", "000002", "000003", "000004", "000005"}));
  t.SetIndexFieldNames("CIDADE;NOME");
  EXPECT_EQ(Walk(t, "NOME"), (std::vector<std::string>{"DORA", "CARLOS", "EVA", "ANA", "BRUNO"}));
  std::vector<std::string> back;
  for (t.Last(); !t.Bof(); t.Prior()) back.push_back(t.FieldByName("NOME").AsString());
  EXPECT_EQ(back, (std::vector<std::string>{"BRUNO", "ANA", "EVA", "CARLOS", "DORA"}));
  t.SetIndexName("NOME");
  EXPECT_EQ(Walk(t, "NOME"), (std::vector<std::string>{"ANA", "BRUNO", "CARLOS", "DORA", "EVA"}));
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(TableTest, ExactAndNearestSeeks) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  struct Case { std::vector<std::string> key; bool exact; std::string nearest; };
  t.SetIndexFieldNames("COD");
  EXPECT_TRUE(t.FindKey({"000004"}));
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "DORA");
  EXPECT_FALSE(t.FindKey({"000009"}));
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "DORA") << "a failed FindKey keeps the row";
  t.SetIndexFieldNames("NOME");
  for (const Case& c : std::vector<Case>{{{"C"}, false, "CARLOS"},
                                         {{"CARLOS"}, true, "CARLOS"},
                                         {{""}, false, "ANA"},
                                         {{"ZZZ"}, false, "EVA"}}) {
    t.FindNearest(c.key);
    EXPECT_EQ(t.FieldByName("NOME").AsString(), c.nearest) << c.key[0];
    EXPECT_FALSE(t.Eof());
  }
  // Compound index: exact on both fields, nearest on the leading one.
  t.SetIndexFieldNames("CIDADE;NOME");
  EXPECT_TRUE(t.FindKey({"SANTOS", "EVA"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  EXPECT_TRUE(t.FindKey({"SAO PAULO"}));
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "ANA");
  t.FindNearest({"SANTOS", "D"});
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "EVA");
  t.FindNearest({"SAN"});
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "CARLOS");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "EVA") << "walk goes on from a seek";
  EXPECT_TRUE(t.Locate({"nome"}, {"bru"}, true, true));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000002");
}

TEST_F(TableTest, EditInsertPostCancelDelete) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000003"}));
  EXPECT_THROW(t.FieldByName("NOME").SetAsString("X"), EngineError) << "browse state refuses writes";
  t.Edit();
  t.FieldByName("NOME").SetAsString("CARLA");
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "CARLOS");
  t.Edit();
  t.FieldByName("NOME").SetAsString("CARLA");
  t.Post();
  Table other("Tramelquin2007", "TBTESTE.DB");
  other.Open();
  ASSERT_TRUE(other.FindKey({"000003"}));
  EXPECT_EQ(other.FieldByName("NOME").AsString(), "CARLA");

  // Insert with an existing key: refused, the row stays in Insert and nothing is overwritten.
  t.Insert();
  t.FieldByName("COD").SetAsString("000001");
  t.FieldByName("NOME").SetAsString("INTRUSO");
  try {
    t.Post();
    FAIL() << "key violation expected";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineError::Code::KeyViolation);
  }
  EXPECT_EQ(t.State(), DatasetState::Insert);
  t.Cancel();
  ASSERT_TRUE(other.FindKey({"000001"}));
  EXPECT_EQ(other.FieldByName("NOME").AsString(), "ANA");

  // Delete moves to the next row; deleting the last row moves back.
  ASSERT_TRUE(t.FindKey({"000004"}));
  t.Delete();
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  t.Delete();
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000003");
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(TableTest, RefreshKeepsTheCurrentRowOrMovesToTheNext) {
  Table a("Tramelquin2007", "tbteste.db"), b("Tramelquin2007", "tbteste.db");
  a.Open();
  b.Open();
  ASSERT_TRUE(a.FindKey({"000002"}));
  ASSERT_TRUE(b.FindKey({"000002"}));
  b.Edit();
  b.FieldByName("NOME").SetAsString("BRUNA");
  b.Post();
  a.Refresh();
  EXPECT_EQ(a.FieldByName("COD").AsString(), "000002");
  EXPECT_EQ(a.FieldByName("NOME").AsString(), "BRUNA");
  b.Delete();
  a.Refresh();
  EXPECT_EQ(a.FieldByName("COD").AsString(), "000003");
  // A table in edit keeps the user's pending change through a refresh.
  a.Edit();
  a.FieldByName("NOME").SetAsString("PENDENTE");
  a.Refresh();
  EXPECT_EQ(a.FieldByName("NOME").AsString(), "PENDENTE");
  a.Cancel();
}

TEST_F(TableTest, EmptyTableReadsEmptyFieldsAndEditInserts) {
  Table t("Tramelquin2007", "tbauto.db");
  t.Open();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof());
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(t.FieldByName("Texto").AsString(), "");
  t.Edit();
  EXPECT_EQ(t.State(), DatasetState::Insert);
  t.FieldByName("Texto").SetAsString("A");
  t.Post();
  t.Insert();
  t.FieldByName("Texto").SetAsString("B");
  t.Post();
  EXPECT_EQ(t.FieldByName("Cont").AsString(), "2");
  t.Delete();  // the highest number is not handed out again
  t.Insert();
  t.FieldByName("Texto").SetAsString("C");
  t.Post();
  EXPECT_EQ(t.FieldByName("Cont").AsString(), "3");
}

TEST_F(TableTest, FieldTextRoundTrips) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  struct Case { const char* field; const char* in; const char* out; };
  const Case cases[] = {
      {"DATA", "01/02/2024", "01/02/2024"},
      {"DATA", "1/2/2024", "01/02/2024"},
      {"DATA", "29/02/2024", "29/02/2024"},
      {"DATA", "", ""},
      {"DATA", "  /  /    ", ""},
      {"HORA", "08:05", "08:05"},
      {"HORA", "  :  ", ""},
      {"VALOR", "1234,56", "1234,56"},
      {"VALOR", "0,5", "0,5"},
      {"VALOR", "1.234,56", "1234,56"},
      {"VALOR", "", ""},
      {"QTD", "42", "42"},
      {"NOME", "ANA   ", "ANA"},
      {"NOME", "  ANA", "  ANA"},
      {"NOME", "NOME COMPRIDO DEMAIS PARA O CAMPO", "NOME COMPRIDO DEMAIS"},
      {"NOME", "JOSÉ ÇÃO", "JOSÉ ÇÃO"},
      {"ATIVO", "True", "True"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.FindKey({"000001"}));
    t.Edit();
    t.FieldByName(c.field).SetAsString(c.in);
    t.Post();
    Table r("Tramelquin2007", "tbteste.db");
    r.Open();
    ASSERT_TRUE(r.FindKey({"000001"}));
    EXPECT_EQ(r.FieldByName(c.field).AsString(), c.out) << c.field << " <- \"" << c.in << "\"";
  }
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  EXPECT_DOUBLE_EQ((t.FieldByName("VALOR").SetAsString("1234,56"), t.FieldByName("VALOR").AsFloat()), 1234.56);
  for (const char* bad : {"32/01/2024", "29/02/2023", "31/04/2024", "12/13/2024", "ab/cd/efgh", "1/2"})
    EXPECT_THROW(t.FieldByName("DATA").SetAsString(bad), ConversionError) << bad;
  EXPECT_THROW(t.FieldByName("VALOR").SetAsString("12a"), ConversionError);
  EXPECT_THROW(t.FieldByName("HORA").SetAsString("25:00"), ConversionError);
  t.Cancel();
}

// A number typed, stored, shown and stored again is the same number whatever
// the C library's locale says: under pt_BR.UTF-8 (decimal comma) a reading
// that follows the locale stops at the stored text's point (37.5 -> 37).
TEST_F(TableTest, NumbersConvertTheSameUnderEveryLocale) {
  struct Case {
    const char* typed;
    double stored;      // the REAL in the file
    const char* shown;  // AsString
  };
  const Case cases[] = {
      {"37,50", 37.5, "37,5"},
      {"1234,56", 1234.56, "1234,56"},
      {"1.234,56", 1234.56, "1234,56"},
      {"10,50", 10.5, "10,5"},
      {"12,5", 12.5, "12,5"},
      {"0,1", 0.1, "0,1"},
      {"-3,25", -3.25, "-3,25"},
      {"3098138683023,52", 3098138683023.52, "3098138683023,52"},
      // Seventeen significant digits read back whole.
      {"1234,5600000000002", 1234.5600000000002, "1234,5600000000002"},
  };
  auto storedReal = [this](const char* cod) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder_.dataDir() / "tbteste.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The file's text order is the program's own collation: codes compared here.
    sqlite3_prepare_v2(db, "SELECT CAST(COD AS BLOB), typeof(VALOR), VALOR FROM tbteste", -1, &st, nullptr);
    std::pair<std::string, double> out{"none", 0};
    while (sqlite3_step(st) == SQLITE_ROW)
      if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == cod)
        out = {reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_double(st, 2)};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  };
  for (const std::string& locale : tq::testing::OfficeLocales()) {
    tq::testing::ScopedLocale in(locale);
    ASSERT_TRUE(in.ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(locale + ": \"" + c.typed + "\"");
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      // Typed and stored.
      ASSERT_TRUE(t.FindKey({"000001"}));
      t.Edit();
      t.FieldByName("VALOR").SetAsString(c.typed);
      EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), c.stored);
      t.Post();
      EXPECT_EQ(storedReal("000001"), std::make_pair(std::string("real"), c.stored));
      // Shown by another table object, and read without changing the file.
      Table r("Tramelquin2007", "tbteste.db");
      r.Open();
      ASSERT_TRUE(r.FindKey({"000001"}));
      EXPECT_EQ(r.FieldByName("VALOR").AsString(), c.shown);
      EXPECT_DOUBLE_EQ(r.FieldByName("VALOR").AsFloat(), c.stored);
      const auto rows = ReadTableFileUnchanged(folder_.dataDir() / "tbteste.db", *FindTable("tbteste"), {"COD", "VALOR"});
      const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& v) { return v[0] == "000001"; });
      ASSERT_NE(row, rows.end());
      EXPECT_EQ((*row)[1], c.shown);
      // Saved again as shown, and as a number.
      r.Edit();
      r.FieldByName("VALOR").SetAsString(r.FieldByName("VALOR").AsString());
      r.Post();
      EXPECT_EQ(storedReal("000001").second, c.stored);
      r.Edit();
      r.FieldByName("VALOR").SetAsFloat(c.stored);
      r.Post();
      EXPECT_EQ(storedReal("000001").second, c.stored);
      // Found by the number typed.
      Table byValue("Tramelquin2007", "tbteste.db");
      byValue.Open();
      EXPECT_TRUE(byValue.Locate({"VALOR"}, {c.typed})) << "Locate";
    }
  }
}

// An amount goes into a money column as the REAL nearest to it and comes
// back to the cent, never through a number text: amounts whose cents a
// double text or fifteen digits lose, under any locale.
TEST_F(TableTest, AmountsKeepTheirCentsThroughTheColumn) {
  using tq::values::Money;
  struct Case {
    const char* amount;
    double stored;  // the column's REAL
  };
  const Case cases[] = {
      {"1234,56", 1234.56},
      {"37,50", 37.5},
      {"0,10", 0.1},
      {"-3,00", -3.0},
      {"9999999999,00", 9999999999.0},
      {"3098138683023,52", 3098138683023.52},
      {"24785109464188,19", 24785109464188.19},
      {"0,00", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const Money amount = *Money::Parse(c.amount);
    {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      ASSERT_TRUE(t.FindKey({"000001"}));
      t.Edit();
      t.FieldByName("VALOR").SetAsMoney(amount);
      EXPECT_EQ(t.FieldByName("VALOR").AsMoney().Text(), amount.Text()) << "before the post";
      t.Post();
    }
    Table r("Tramelquin2007", "tbteste.db");
    r.Open();
    ASSERT_TRUE(r.FindKey({"000001"}));
    EXPECT_EQ(r.FieldByName("VALOR").AsMoney().Text(), amount.Text());
    Query q("Tramelquin2007", "SELECT typeof(VALOR) AS T, VALOR FROM tbteste WHERE COD = '000001'");
    q.Open();
    EXPECT_EQ(q.FieldByName("T").AsString(), "real");
    EXPECT_EQ(q.FieldByName("VALOR").AsMoney().Text(), amount.Text());
    Query p("Tramelquin2007", "SELECT COD FROM tbteste WHERE VALOR = :v");
    p.ParamByName("v").SetAsMoney(amount);
    p.Open();
    EXPECT_EQ(p.FieldByName("COD").AsString(), "000001") << "the parameter is the stored REAL " << c.stored;
  }
  // What another writer left: a sum an SQL write stored, a typed text, an
  // empty field; a whole-number and a text field.
  Query u("Tramelquin2007", "UPDATE tbteste SET VALOR = 0.1 + 0.2, QTD = 42 WHERE COD = '000002'");
  u.ExecSQL();
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000002"}));
  EXPECT_EQ(t.FieldByName("VALOR").AsMoney().Text(), "0,30");
  EXPECT_EQ(t.FieldByName("QTD").AsMoney().Text(), "42,00");
  t.Edit();
  t.FieldByName("VALOR").SetAsString("1.234,565");
  EXPECT_EQ(t.FieldByName("VALOR").AsMoney().Text(), "1234,57");
  t.FieldByName("VALOR").Clear();
  EXPECT_EQ(t.FieldByName("VALOR").AsMoney().Text(), "0,00");
  t.FieldByName("QTD").SetAsMoney(Money::FromCents(700));
  EXPECT_EQ(t.FieldByName("QTD").AsString(), "7");
  EXPECT_THROW(t.FieldByName("QTD").SetAsMoney(Money::FromCents(750)), ConversionError);
  t.FieldByName("NOME").SetAsMoney(Money::FromCents(123456));
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "1234,56");
  EXPECT_EQ(t.FieldByName("NOME").AsMoney().Cents(), 123456);
  t.Cancel();
  EXPECT_THROW(t.FieldByName("VALOR").SetAsMoney(Money()), EngineError) << "not in Edit or Insert";
  // Band values are stored unrounded: a REAL whose double lies below its
  // half cent (1.005 is 1.00499999...) reads as its text, half away from
  // zero; an empty text is empty, 0 and 0,00, never an error.
  const std::pair<const char*, const char*> unrounded[] = {
      {"1.005", "1,01"}, {"-1.005", "-1,01"}, {"2.675", "2,68"}, {"0.125", "0,13"}};
  for (const auto& [real, money] : unrounded) {
    SCOPED_TRACE(real);
    Query w("Tramelquin2007", std::string("UPDATE tbteste SET VALOR = ") + real + " WHERE COD = '000002'");
    w.ExecSQL();
    Table r("Tramelquin2007", "tbteste.db");
    r.Open();
    ASSERT_TRUE(r.FindKey({"000002"}));
    EXPECT_EQ(r.FieldByName("VALOR").AsMoney().Text(), money);
  }
  Query blank("Tramelquin2007", "UPDATE tbteste SET VALOR = '' WHERE COD = '000002'");
  blank.ExecSQL();
  Table r("Tramelquin2007", "tbteste.db");
  r.Open();
  ASSERT_TRUE(r.FindKey({"000002"}));
  EXPECT_EQ(r.FieldByName("VALOR").AsString(), "");
  EXPECT_EQ(r.FieldByName("VALOR").AsFloat(), 0.0);
  EXPECT_EQ(r.FieldByName("VALOR").AsMoney().Text(), "0,00");
}

// A stored value its field does not read (a damaged or crafted file: a text
// in a number field, however like a number it looks; in a money field a
// number no amount holds) is refused by every reading, of a table and of a
// query alike, naming it as stored, its table, its record and its field,
// never read as the number it looks like; a grid shows it as it stands. A
// number past the amounts (an infinity too, quoted as its inputs show it)
// has one word, a text the other, whatever number it spells.
TEST_F(TableTest, AValueItsFieldDoesNotReadIsNamedWithItsRecordAndField) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const char* const text = "não é um valor numérico válido";
  const char* const past = "não é um valor válido: passa do maior valor que o programa guarda";
  const struct Case {
    std::optional<double> real;  // else `text` stored as a text
    const char* text;            // as shown and quoted
    const char* refusal;
    const char* literal = nullptr;  // else: stored as SQL writes this (a BLOB, quoted as shown)
  } cases[] = {
      {std::nullopt, "1,5", text},
      {std::nullopt, "1.234,56", text},
      {std::nullopt, "12abc", text},
      {std::nullopt, "NaN", text},
      {std::nullopt, "Infinity", text},
      {std::nullopt, "inf", text},
      {std::nullopt, "-inf", text},
      {1e17, "100000000000000000", past},
      {inf, "INF", past},
      {-inf, "-INF", past},
      // A BLOB (the program writes none), by its bytes, whatever they spell:
      // digits, a NUL among them, none.
      {std::nullopt, "x'3135'", text, "x'3135'"},
      {std::nullopt, "x'310035'", text, "x'310035'"},
      {std::nullopt, "x'2D0A'", text, "x'2d0a'"},
      {std::nullopt, "x''", text, "x''"},
      // A text that spells a BLOB is the text it is, quoted as one, pairs
      // of digits or not.
      {std::nullopt, "x'3135'", text},
      {std::nullopt, "x'315'", text},
      {std::nullopt, "x''", text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Query w("Tramelquin2007", std::string("UPDATE tbteste SET VALOR = ") + (c.literal ? c.literal : ":v") +
                                  " WHERE COD = '000003'");
    if (c.real) w.ParamByName("v").SetAsFloat(*c.real);
    else if (!c.literal) w.ParamByName("v").SetAsString(c.text);
    w.ExecSQL();
    const std::string quoted = c.literal ? std::string(c.text) : "'" + std::string(c.text) + "'";
    const std::string said = quoted + " " + c.refusal + " (tbteste, registro COD 000003, campo VALOR).";
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000003"}));
    Query q("Tramelquin2007", "SELECT * FROM tbteste WHERE NOME = 'CARLOS'");
    q.Open();
    for (Dataset* rows : {static_cast<Dataset*>(&t), static_cast<Dataset*>(&q)}) {
      const Field& f = rows->FieldByName("VALOR");
      auto refused = [&said](const char* reading, const std::function<void()>& read) {
        try {
          read();
          ADD_FAILURE() << reading << " read it";
        } catch (const StoredValueError& e) {
          EXPECT_EQ(e.what(), said) << reading;
        }
      };
      refused("AsString", [&f] { (void)f.AsString(); });
      refused("AsMoney", [&f] { (void)f.AsMoney(); });
      if (c.real) EXPECT_EQ(f.AsFloat(), *c.real) << "a number, past the amounts";
      else refused("AsFloat", [&f] { (void)f.AsFloat(); });
      EXPECT_EQ(f.DisplayText(), c.text);
    }
  }
}

namespace {
// Writes the SQL literal `literal` (a BLOB: x'4A4F') into `field` of the row
// of code `cod`, as another tool would.
void PlantLiteral(const char* field, const std::string& literal, const char* cod = "000003") {
  Query w("Tramelquin2007", std::string("UPDATE tbteste SET ") + field + " = " + literal + " WHERE COD = :c");
  w.ParamByName("c").SetAsString(cod);
  w.ExecSQL();
}

// The field of the row of code `cod` as the file holds it: its type and
// SQL's quote of it ("blob X'4A4F'", "text 'JOSE'", "null NULL").
std::string InTheFile(const char* field, const char* cod = "000003") {
  Query q("Tramelquin2007",
          std::string("SELECT typeof(") + field + ") || ' ' || quote(" + field + ") AS V FROM tbteste WHERE COD = :c");
  q.ParamByName("c").SetAsString(cod);
  q.Open();
  return q.IsEmpty() ? "<no row>" : q.FieldByName("V").AsString();
}

// The values of `field` a walk of `t` in its order meets, first to last and
// last to first, at most 12 rows each way (a step that comes back to a row
// it left walks for ever).
std::pair<std::vector<std::string>, std::vector<std::string>> WalkBothWays(Table& t, const char* field) {
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  for (t.First(); !t.Eof() && out.first.size() < 12; t.Next()) out.first.push_back(t.FieldByName(field).DisplayText());
  for (t.Last(); !t.Bof() && out.second.size() < 12; t.Prior())
    out.second.push_back(t.FieldByName(field).DisplayText());
  std::reverse(out.second.begin(), out.second.end());
  return out;
}
}  // namespace

// A BLOB another tool wrote into a text field (a name, a memo, a date, a
// time, a boolean-as-text) whose bytes are a text of that field (UTF-8 with
// no NUL and no control character, a memo's line breaks and tabs aside) is
// read as that text by every reading, of a table and of a query alike; a
// write of the row stores it as that text. A walk in the order of the field
// meets each row once both ways, the BLOB after the texts as the index keeps
// it.
TEST_F(TableTest, ABlobInATextFieldReadsAsTheTextItsBytesAre) {
  const struct Case {
    const char* field;
    const char* literal;
    const char* text;
    const char* stored;  // as the write leaves it in the file
  } cases[] = {
      {"NOME", "x'4A4F53452044412053494C5641'", "JOSE DA SILVA", "text 'JOSE DA SILVA'"},
      {"NOME", "x'4A4F53C3892043C3814D415241'", "JOSÉ CÁMARA", "text 'JOSÉ CÁMARA'"},
      {"OBS", "x'4C494E484120310D0A4C494E484120320946494D'", "LINHA 1\r\nLINHA 2\tFIM",
       "text 'LINHA 1\r\nLINHA 2\tFIM'"},
      {"DATA", "x'323032362D30332D3031'", "01/03/2026", "text '2026-03-01'"},
      {"HORA", "x'31303A3330'", "10:30", "text '10:30'"},
      {"ATIVO", "x'54727565'", "True", "text 'True'"},
      {"NOME", "x''", "", "text ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.literal);
    PlantLiteral(c.field, c.literal);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000003"}));
    Query q("Tramelquin2007", "SELECT * FROM tbteste WHERE COD = '000003'");
    q.Open();
    for (Dataset* rows : {static_cast<Dataset*>(&t), static_cast<Dataset*>(&q)}) {
      const Field& f = rows->FieldByName(c.field);
      EXPECT_EQ(f.AsString(), c.text);
      EXPECT_EQ(f.DisplayText(), c.text);
      EXPECT_EQ(f.IsNull(), std::string(c.text).empty());
    }
    const auto rows = ReadTableFileUnchanged(folder_.dataDir() / "tbteste.db", *FindTable("tbteste"), {"COD", c.field});
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& v) { return v[0] == "000003"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ((*row)[1], c.text) << "read from another installation's file";
    // A write of another field of the row stores the text.
    t.Edit();
    t.FieldByName("CIDADE").SetAsString("RECIFE");
    t.Post();
    EXPECT_EQ(t.FieldByName(c.field).AsString(), c.text);
    EXPECT_EQ(InTheFile(c.field), c.stored);
  }
  PlantLiteral("NOME", "x'4A4F53452044412053494C5641'");
  PlantLiteral("CIDADE", "'SANTOS'");
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.SetIndexName("NOME");
  const std::vector<std::string> names{"ANA", "BRUNO", "DORA", "EVA", "JOSE DA SILVA"};
  EXPECT_EQ(WalkBothWays(t, "NOME"), std::make_pair(names, names));
  ASSERT_TRUE(t.Locate({"COD"}, {"000003"}));
  EXPECT_EQ(t.RecNo(), 5);
  t.SetIndexName("CIDADE_NOME");
  const std::vector<std::string> byTown{"DORA", "EVA", "JOSE DA SILVA", "ANA", "BRUNO"};
  EXPECT_EQ(WalkBothWays(t, "NOME"), std::make_pair(byTown, byTown));
}

// A BLOB in a text field whose bytes are no text of that field (not UTF-8,
// a NUL, a control character, a line break in a one-line text) is a value
// no text holds: every reading refuses it naming it as x'…', its table,
// record and field, a grid shows it as x'…', and a write of its row is
// refused with the same words and "Nada foi gravado.", the file as it was.
TEST_F(TableTest, ABlobNoTextHoldsInATextFieldIsNamedAndNeverWrittenAsAText) {
  const struct Case {
    const char* field;
    const char* literal;
    const char* shown;
  } cases[] = {
      {"NOME", "x'4AC328'", "x'4AC328'"},            // not UTF-8
      {"NOME", "x'4A004B'", "x'4A004B'"},            // a NUL
      {"NOME", "x'4A1B5B33316D'", "x'4A1B5B33316D'"},  // an escape sequence
      {"NOME", "x'4A0A4B'", "x'4A0A4B'"},            // a line feed in a one-line text
      {"NOME", "x'4A7F'", "x'4A7F'"},                // DEL
      {"NOME", "x'4AC285'", "x'4AC285'"},            // a C1 control
      {"OBS", "x'41004C'", "x'41004C'"},
      {"OBS", "x'411B'", "x'411B'"},
      {"DATA", "x'FF'", "x'FF'"},
      {"ATIVO", "x'0054'", "x'0054'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.literal);
    PlantLiteral(c.field, c.literal);
    const std::string said =
        std::string(c.shown) + " não é um texto válido (tbteste, registro COD 000003, campo " + c.field + ").";
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000003"}));
    Query q("Tramelquin2007", "SELECT * FROM tbteste WHERE COD = '000003'");
    q.Open();
    for (Dataset* rows : {static_cast<Dataset*>(&t), static_cast<Dataset*>(&q)}) {
      const Field& f = rows->FieldByName(c.field);
      auto refused = [&said](const char* reading, const std::function<void()>& read) {
        try {
          read();
          ADD_FAILURE() << reading << " read it";
        } catch (const StoredValueError& e) {
          EXPECT_EQ(e.what(), said) << reading;
        }
      };
      refused("AsString", [&f] { (void)f.AsString(); });
      refused("AsMoney", [&f] { (void)f.AsMoney(); });
      EXPECT_EQ(f.DisplayText(), c.shown);
      EXPECT_EQ(f.StoredForm(), c.shown);
      EXPECT_FALSE(f.IsNull());
    }
    EXPECT_THROW(ReadTableFileUnchanged(folder_.dataDir() / "tbteste.db", *FindTable("tbteste"), {"COD", c.field}),
                 ConversionError)
        << "read from another installation's file";
    const std::string before = InTheFile(c.field);
    t.Edit();
    t.FieldByName("CIDADE").SetAsString("RECIFE");
    try {
      t.Post();
      ADD_FAILURE() << "written";
    } catch (const StoredValueError& e) {
      EXPECT_EQ(e.what(), said + " Nada foi gravado.");
    }
    t.Cancel();
    EXPECT_EQ(InTheFile(c.field), before);
    EXPECT_EQ(InTheFile("CIDADE"), "text 'SANTOS'");
    PlantLiteral(c.field, "''");
  }
}

// An empty text in a number field reads as no value and is written as no
// value (NULL), as a row holding NULL there: a write of the row goes
// through, and a walk in the field's order meets each row once both ways.
// A value no amount holds that a write carries (a text, a BLOB) stops the
// write, named with its table, record and field, and nothing is stored.
TEST_F(TableTest, AnEmptyTextInANumberFieldIsNoValueOnEveryWrite) {
  for (const char* field : {"VALOR", "QTD"}) {
    for (const char* literal : {"''", "NULL"}) {
      SCOPED_TRACE(std::string(field) + " = " + literal);
      PlantLiteral(field, literal);
      PlantLiteral(field, literal, "000001");
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      ASSERT_TRUE(t.FindKey({"000003"}));
      EXPECT_EQ(t.FieldByName(field).AsString(), "");
      EXPECT_EQ(t.FieldByName(field).AsMoney().Text(), "0,00");
      EXPECT_TRUE(t.FieldByName(field).IsNull());
      t.Edit();
      t.FieldByName("CIDADE").SetAsString("RECIFE");
      EXPECT_NO_THROW(t.Post());
      EXPECT_EQ(InTheFile("CIDADE"), "text 'RECIFE'");
      EXPECT_EQ(InTheFile(field), "null NULL");
      EXPECT_EQ(t.FieldByName(field).AsString(), "");
      t.Edit();
      t.FieldByName("CIDADE").SetAsString("SANTOS");
      t.Post();
      // The other row keeps what it holds: the walk from it and to it.
      if (std::string(field) == "QTD") {
        t.SetIndexName("QTD");
        const auto walk = WalkBothWays(t, "COD");
        EXPECT_EQ(walk.first.size(), 5u);
        EXPECT_EQ(walk.first, walk.second);
      }
      PlantLiteral(field, "NULL", "000001");
    }
  }
  const struct Carried {
    const char* field;
    const char* literal;
    const char* refusal;
  } carried[] = {
      {"VALOR", "'1,5'", "'1,5' não é um valor numérico válido"},
      {"VALOR", "x'3135'", "x'3135' não é um valor numérico válido"},
      {"QTD", "'12abc'", "'12abc' não é um valor numérico válido"},
  };
  for (const Carried& c : carried) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.literal);
    PlantLiteral(c.field, c.literal);
    const std::string before = InTheFile(c.field);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000003"}));
    t.Edit();
    t.FieldByName("CIDADE").SetAsString("RECIFE");
    try {
      t.Post();
      ADD_FAILURE() << "written";
    } catch (const StoredValueError& e) {
      EXPECT_EQ(e.what(), std::string(c.refusal) + " (tbteste, registro COD 000003, campo " + c.field +
                              "). Nada foi gravado.");
    }
    t.Cancel();
    EXPECT_EQ(InTheFile(c.field), before);
    EXPECT_EQ(InTheFile("CIDADE"), "text 'SANTOS'");
    PlantLiteral(c.field, "''");
  }
}

TEST_F(TableTest, WholeNumberFieldsRefuseWhatTheyCannotHold) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  t.FieldByName("QTD").SetAsString("7");
  for (double bad : {1e30, -1e30, 2.5, -0.5, 9223372036854775808.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(t.FieldByName("QTD").SetAsFloat(bad), ConversionError) << bad;
    EXPECT_EQ(t.FieldByName("QTD").AsString(), "7") << "unchanged after " << bad;
  }
  for (const char* bad : {"99999999999999999999", "-9223372036854775809", "2,5", "1.5", "1.234,5"})
    EXPECT_THROW(t.FieldByName("QTD").SetAsString(bad), ConversionError) << bad;
  // The refusal quotes what was written once: a long text cut with its
  // length, a control named.
  const std::string nines(300, '9');
  struct Said {
    const char* field;
    std::string text;
    std::string said;
  };
  for (const Said& c : {Said{"QTD", nines, "'" + nines.substr(0, 80) + "…' (300 caracteres) não é um número inteiro válido"},
                        Said{"QTD", "1\t2", "'1[TAB]2' não é um valor numérico válido."},
                        Said{"DATA", "01/01/" + nines, "'01/01/" + nines.substr(0, 74) +
                                                           "…' (306 caracteres) não é uma data válida"},
                        Said{"HORA", "1\x1b:00", "'1[ESC]:00' não é uma hora válida"}}) {
    try {
      t.FieldByName(c.field).SetAsString(c.text);
      ADD_FAILURE() << c.said;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), c.said);
    }
  }
  t.FieldByName("QTD").SetAsString("1.234");  // a full stop is a thousands mark
  EXPECT_EQ(t.FieldByName("QTD").AsString(), "1234");
  struct Case { double value; const char* text; };
  for (Case c : {Case{42.0, "42"}, Case{-3.0, "-3"}, Case{-9223372036854775808.0, "-9223372036854775808"},
                 Case{1e15, "1000000000000000"}}) {
    t.FieldByName("QTD").SetAsFloat(c.value);
    EXPECT_EQ(t.FieldByName("QTD").AsString(), c.text);
  }
  t.FieldByName("QTD").SetAsString("9223372036854775807");
  t.Post();
  ASSERT_TRUE(t.FindKey({"000001"}));
  EXPECT_EQ(t.FieldByName("QTD").AsString(), "9223372036854775807") << "all 64 bits kept";

  // A fraction an SQL write left in the field stays as it is when the row is
  // posted for another field.
  Query u("Tramelquin2007", "UPDATE tbteste SET QTD = 2.5 WHERE COD = '000002'");
  u.ExecSQL();
  ASSERT_TRUE(t.FindKey({"000002"}));
  t.Edit();
  t.FieldByName("NOME").SetAsString("BRUNA");
  t.Post();
  Query q("Tramelquin2007", "SELECT QTD FROM tbteste WHERE COD = '000002'");
  q.Open();
  EXPECT_DOUBLE_EQ(q.FieldByName("QTD").AsFloat(), 2.5);
}

TEST_F(TableTest, FileNamesMatchWithoutRegardToCase) {
  namespace fs = std::filesystem;
  // The file on disk in upper case is found through any spelling.
  fs::rename(folder_.dataDir() / "tbteste.db", folder_.dataDir() / "TBTESTE.DB");
  for (const char* name : {"tbteste.DB", "tbteste.db", "TbTeste.Db", "tbteste"}) {
    Table t("Tramelquin2007", name);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5) << name;
    EXPECT_EQ(t.FilePath().filename(), "TBTESTE.DB");
  }
  EXPECT_FALSE(fs::exists(folder_.dataDir() / "tbteste.db"));
}

TEST_F(TableTest, LiteralFolderAndAliasReachTheSameFiles) {
  Table byFolder("C:\\Tramelquin2007", "tbteste.db");
  byFolder.Open();
  EXPECT_EQ(byFolder.RecordCount(), 5);
  // The literal folder stays put when the alias points elsewhere.
  std::filesystem::create_directories(folder_.root() / "C" / "Outro");
  MarkNewFolder(folder_.root() / "C" / "Outro");
  folder_.SetSetting("aliases", "Tramelquin2007.params", "PATH:\"C:\\Outro\"");
  Table byAlias("Tramelquin2007", "tbteste.db");
  byAlias.Open();
  EXPECT_EQ(byAlias.RecordCount(), 0);
  Table again("C:\\TRAMELQUIN2007", "TBTESTE.db");
  again.Open();
  EXPECT_EQ(again.RecordCount(), 5);
}

TEST_F(TableTest, OpenErrorsAreClear) {
  Table unknown("Tramelquin2007", "tbnada.db");
  EXPECT_THROW(unknown.Open(), EngineError);
  Table badAlias("SemAlias", "tbteste.db");
  try {
    badAlias.Open();
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("SemAlias"), std::string::npos);
  }
  folder_.SetSetting("aliases", "Tramelquin2007.type", "DBASE");
  Table dbase("Tramelquin2007", "tbteste.db");
  EXPECT_THROW(dbase.Open(), EngineError);
}

TEST_F(TableTest, AfterPostRunsOnlyAfterSuccessfulPosts) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  int posts = 0;
  t.AfterPost = [&](Table&) { ++posts; };
  t.Insert();
  t.FieldByName("COD").SetAsString("000009");
  t.Post();
  t.Insert();
  t.FieldByName("COD").SetAsString("000009");
  EXPECT_THROW(t.Post(), EngineError);
  t.Cancel();
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  t.Post();
  EXPECT_EQ(posts, 2);
}


TEST_F(TableTest, PositioningEdgeCases) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  // Bof and Eof on a walk.
  t.First();
  EXPECT_TRUE(t.Bof());
  EXPECT_FALSE(t.Eof());
  t.Next();
  EXPECT_FALSE(t.Bof());
  t.Last();
  EXPECT_TRUE(t.Eof());
  EXPECT_FALSE(t.Bof());
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  t.Prior();
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000004");

  // Delete while editing a key positions by the row as stored, not by the pending change.
  ASSERT_TRUE(t.FindKey({"000002"}));
  t.Edit();
  t.FieldByName("COD").SetAsString("000009");
  t.Delete();
  EXPECT_EQ(t.State(), DatasetState::Browse);
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000003");
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.RecordCount(), 4);

  // Locate on several fields, mixing exact, case-insensitive and partial.
  EXPECT_TRUE(t.Locate({"CIDADE", "NOME"}, {"SANTOS", "EVA"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  EXPECT_TRUE(t.Locate({"CIDADE", "NOME"}, {"santos", "car"}, true, true));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000003");
  EXPECT_FALSE(t.Locate({"CIDADE", "NOME"}, {"SANTOS", "ANA"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000003") << "a failed Locate keeps the row";

  // An unknown index field is refused and the order in force stays usable.
  t.SetIndexFieldNames("NOME");
  EXPECT_THROW(t.SetIndexFieldNames("CIDADE;NADA"), EngineError);
  EXPECT_EQ(t.IndexFieldNames(), "NOME");
  t.First();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "ANA");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "CARLOS");
}

TEST_F(TableTest, EmptyNumericKeysSortFirstAndSeek) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  for (auto [cod, qtd] : {std::pair{"000001", "7"}, std::pair{"000002", "-3"}, std::pair{"000004", "7"}}) {
    ASSERT_TRUE(t.FindKey({cod}));
    t.Edit();
    t.FieldByName("QTD").SetAsString(qtd);
    t.Post();
  }
  t.SetIndexFieldNames("QTD;COD");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"000003", "000005", "000002", "000001", "000004"}));
  std::vector<std::string> back;
  for (t.Last(); !t.Bof(); t.Prior()) back.push_back(t.FieldByName("COD").AsString());
  EXPECT_EQ(back, (std::vector<std::string>{"000004", "000001", "000002", "000005", "000003"}));
  EXPECT_TRUE(t.FindKey({""}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000003");
  EXPECT_TRUE(t.FindKey({"", "000005"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000005");
  t.FindNearest({"0"});
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000001");
  t.FindNearest({"7", "000002"});
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000004");
  t.FindNearest({"-100"});
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000002");
  EXPECT_TRUE(t.FindKey({"7"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000001");
  t.Next();
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000004");
}

// The newest row of a table (its place in the file, its key): the place a
// record stored next takes once that row is deleted.
std::pair<long long, std::string> NewestRow(Table& t) {
  long long place = 0;
  std::string cod;
  for (t.First(); !t.Eof(); t.Next())
    if (t.GetBookmark().rowid > place) place = t.GetBookmark().rowid, cod = t.FieldByName("COD").AsString();
  return {place, cod};
}

// Another station deletes the record under `cod` and stores a new one under
// `newCod`; returns the new record's place in the file.
long long ReplaceElsewhere(Table& other, const std::string& cod, const std::string& newCod) {
  if (!other.FindKey({cod})) return -1;
  other.Delete();
  other.Insert();
  other.FieldByName("COD").SetAsString(newCod);
  other.FieldByName("NOME").SetAsString("NOVO");
  other.Post();
  return other.GetBookmark().rowid;
}

// Another station deletes the row on view and adds a new one, which may take
// the deleted row's place in the file: the row on view is still gone, for a
// refresh, an edit, a delete, a bookmark kept meanwhile and an insert
// cancelled (which goes back to the row it started from).
TEST_F(TableTest, ARowDeletedElsewhereStaysGoneWhenItsPlaceIsReused) {
  Table a("Tramelquin2007", "tbteste.db"), b("Tramelquin2007", "tbteste.db");
  a.Open();
  b.Open();
  struct Case { const char* what; const char* newCod; };
  for (const Case c : {Case{"refresh", "000009"}, Case{"edit", "000008"}, Case{"delete", "000007"},
                       Case{"bookmark", "000006"}, Case{"cancelled insert", "000010"}}) {
    SCOPED_TRACE(c.what);
    auto [place, cod] = NewestRow(a);
    ASSERT_TRUE(a.FindKey({cod}));
    const Table::Bookmark kept = a.GetBookmark();
    if (std::string(c.what) == "cancelled insert") a.Insert();
    ASSERT_EQ(ReplaceElsewhere(b, cod, c.newCod), place) << "the file reuses the place (premise of the test)";
    if (std::string(c.what) == "refresh") {
      a.Refresh();
      EXPECT_NE(a.FieldByName("NOME").AsString(), "NOVO") << "not the other station's new row";
      EXPECT_EQ(a.FieldByName("COD").AsString(), "000005") << "the row that followed the gone one";
    } else if (std::string(c.what) == "edit") {
      EXPECT_THROW(a.Edit(), EngineError);
      EXPECT_EQ(a.State(), DatasetState::Browse);
    } else if (std::string(c.what) == "bookmark") {
      ASSERT_TRUE(a.FindKey({"000001"}));
      EXPECT_FALSE(a.GotoBookmark(kept)) << "its place holds another record";
      EXPECT_EQ(a.FieldByName("COD").AsString(), "000001") << "not moved";
      ASSERT_TRUE(b.FindKey({c.newCod}));
      EXPECT_TRUE(a.GotoBookmark(b.GetBookmark())) << "the new record's own bookmark finds it";
      EXPECT_EQ(a.FieldByName("COD").AsString(), c.newCod);
    } else if (std::string(c.what) == "cancelled insert") {
      a.Cancel();
      EXPECT_NE(a.FieldByName("NOME").AsString(), "NOVO") << "not the other station's new row";
      EXPECT_EQ(a.FieldByName("COD").AsString(), "000001") << "the first row, as for a row gone";
    } else {
      try {
        a.Delete();
        ADD_FAILURE() << "the row on view is gone";
      } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::Code::NotFound) << e.what();
      }
    }
    ASSERT_TRUE(b.FindKey({c.newCod})) << "the new row is untouched";
    EXPECT_EQ(b.FieldByName("NOME").AsString(), "NOVO");
  }
}

// A bookmark taken while a row is edited or an insert is under way names the
// stored row the edit started from, under the key stored there, whatever key
// the edit holds typed: after Cancel it finds that row again; once another
// station deleted the row and stored another record in its place, it finds
// nothing.
TEST_F(TableTest, ABookmarkTakenDuringAnEditNamesTheStoredRowUnderItsStoredKey) {
  struct Case {
    const char* what;
    void (Table::*start)();
    const char* typed;  // the key the edit holds; the record stored in the row's place has it
    bool goneMeanwhile;
  };
  Table a("Tramelquin2007", "tbteste.db"), b("Tramelquin2007", "tbteste.db");
  a.Open();
  b.Open();
  for (const Case c : {Case{"edit", &Table::Edit, "000091", false}, Case{"insert", &Table::Insert, "000092", false},
                       Case{"edit, the row gone meanwhile", &Table::Edit, "000093", true},
                       Case{"insert, the row gone meanwhile", &Table::Insert, "000094", true}}) {
    SCOPED_TRACE(c.what);
    auto [place, cod] = NewestRow(a);
    ASSERT_TRUE(a.FindKey({cod}));
    (a.*c.start)();
    a.FieldByName("COD").SetAsString(c.typed);
    const Table::Bookmark kept = a.GetBookmark();
    a.Cancel();
    if (c.goneMeanwhile)
      ASSERT_EQ(ReplaceElsewhere(b, cod, c.typed), place) << "the file reuses the place (premise of the row)";
    ASSERT_TRUE(a.FindKey({"000001"}));
    EXPECT_EQ(a.GotoBookmark(kept), !c.goneMeanwhile);
    EXPECT_EQ(a.FieldByName("COD").AsString(), c.goneMeanwhile ? "000001" : cod);
  }
}

// A bookmark outlives its table object's Close and Open: taken before, it
// finds its row after the table is opened again (once or more, in another
// order), and a bookmark of another table object of the file finds it too.
TEST_F(TableTest, ABookmarkTakenBeforeTheTableIsOpenedAgainFindsItsRow) {
  Table t("Tramelquin2007", "tbteste.db"), other("Tramelquin2007", "tbteste.db");
  t.Open();
  other.Open();
  ASSERT_TRUE(t.FindKey({"000003"}));
  const Table::Bookmark kept = t.GetBookmark();
  ASSERT_TRUE(other.FindKey({"000004"}));
  const Table::Bookmark others = other.GetBookmark();
  for (int reopening = 1; reopening <= 3; ++reopening) {
    SCOPED_TRACE(reopening);
    t.Close();
    if (reopening == 3) t.SetIndexFieldNames("CIDADE;NOME");
    t.Open();
    const std::vector<std::string> elsewhere =
        reopening == 3 ? std::vector<std::string>{"SANTOS", "EVA"} : std::vector<std::string>{"000001"};
    ASSERT_TRUE(t.FindKey(elsewhere));
    EXPECT_TRUE(t.GotoBookmark(kept));
    EXPECT_EQ(t.FieldByName("COD").AsString(), "000003");
    EXPECT_TRUE(t.GotoBookmark(others));
    EXPECT_EQ(t.FieldByName("COD").AsString(), "000004");
    EXPECT_EQ(t.GetBookmark(), others) << "the same row, the same bookmark";
  }
}

}  // namespace

namespace {

// A table reopened after its Close (the file kept open for reuse meanwhile)
// sees the file as it is now: replaced by another file, or declared again
// with a further field.
TEST_F(TableTest, ReopenSeesTheFileAndTheDeclarationAsTheyAreNow) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  const std::filesystem::path file = t.FilePath();
  t.Close();
  // Another file put in its place (a copy restored over it).
  std::filesystem::path other = file;
  other.replace_filename("copia.db");
  {
    Table fresh("Tramelquin2007", "tbteste.db");
    fresh.Open();
    fresh.EmptyTable();
    fresh.Insert();
    fresh.FieldByName("COD").SetAsString("000009");
    fresh.Post();
    fresh.Close();
    std::filesystem::copy_file(file, other);
    fresh.Open();
    fresh.Insert();
    fresh.FieldByName("COD").SetAsString("000010");
    fresh.Post();
    fresh.Close();
  }
  std::filesystem::rename(other, file);
  t.Open();
  EXPECT_EQ(Walk(t), std::vector<std::string>{"000009"});
  t.Close();

  TableDef wider = *FindTable("tbteste");
  wider.fields.push_back({"EXTRA", FieldKind::Text, 10});
  RegisterTable(wider);
  t.Open();
  ASSERT_TRUE(t.FindKey({"000009"}));
  t.Edit();
  t.FieldByName("EXTRA").SetAsString("NOVO");
  t.Post();
  EXPECT_EQ(t.FieldByName("EXTRA").AsString(), "NOVO");
  t.Close();

  // Declared again with a field ahead of the key: a bookmark taken after the
  // reopening reads the key where it is now, so the row's place taken by
  // another record (deleted, another key stored) is a row gone.
  TableDef ahead = wider;
  ahead.fields.insert(ahead.fields.begin(), {"SERIE", FieldKind::Text, 4});
  RegisterTable(ahead);
  t.Open();
  ASSERT_TRUE(t.FindKey({"000009"}));
  const Table::Bookmark kept = t.GetBookmark();
  {
    Table other("Tramelquin2007", "tbteste.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({"000009"}));
    other.Delete();
    other.Insert();
    other.FieldByName("COD").SetAsString("000011");
    other.FieldByName("NOME").SetAsString("NOVO");
    other.Post();
    ASSERT_EQ(other.GetBookmark().rowid, kept.rowid) << "the file reuses the place (premise of the row)";
  }
  EXPECT_FALSE(t.GotoBookmark(kept)) << "its place holds another record";
  EXPECT_NE(t.FieldByName("COD").AsString(), "000011");
  t.Close();
  testtables::Register();
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }
  static std::vector<std::string> Texts() {
    Table t("Tramelquin2007", "tbauto");
    t.SetIndexFieldNames("Cont");
    t.Open();
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back(t.FieldByName("Cont").AsString() + ":" + t.FieldByName("Texto").AsString());
    return out;
  }
  static void Add(Table& t, const char* text) {
    t.Insert();
    t.FieldByName("Texto").SetAsString(text);
    t.Post();
  }
  tq::testing::TempDataFolder folder_;
};

TEST_F(BatchTest, PostsOfABatchLandTogetherOrNotAtAll) {
  {
    Table t("Tramelquin2007", "tbauto");
    t.Open();
    t.BeginBatch();
    Add(t, "A");
    Add(t, "B");
    t.CommitBatch();
    t.BeginBatch();
    Add(t, "LOST");
    t.AbandonBatch();
    t.BeginBatch();
    Add(t, "CLOSED");
  }  // closed before the commit: rolled back
  EXPECT_EQ(Texts(), std::vector<std::string>({"1:A", "2:B"}));
}

TEST_F(BatchTest, AutoIncrementFollowsTheHighestValue) {
  Table t("Tramelquin2007", "tbauto");
  t.Open();
  t.Insert();
  t.FieldByName("Cont").SetAsString("40");
  t.FieldByName("Texto").SetAsString("SET");
  t.Post();
  Add(t, "NEXT");
  t.Close();
  EXPECT_EQ(Texts(), std::vector<std::string>({"40:SET", "41:NEXT"}));
}


// AppendRows stores each text as Post stores what SetAsString took, and
// numbers the AutoInc field on from the posts before it and for the posts
// after it.
TEST_F(BatchTest, AppendedRowsAreStoredAsPostedOnes) {
  const std::vector<std::string> fields = {"COD", "NOME", "DATA", "HORA", "VALOR", "QTD", "OBS", "ATIVO"};
  const std::vector<std::vector<std::string>> rows = {
      {"000001", "ANA   ", "1/2/2024", "08:05", "1.234,56", "42", "LINHA  ", "True"},
      {"000002", "NOME COMPRIDO DEMAIS PARA O CAMPO", "  /  /    ", "  :  ", "", "", "", ""},
      {"000003", "JOSÉ ÇÃO", "29/02/2024", "", "0,5", "-7", " OBS", "False"},
  };
  auto read = [&](const char* table) {
    Table t("Tramelquin2007", table);
    t.Open();
    std::vector<std::vector<std::string>> out;
    for (t.First(); !t.Eof(); t.Next()) {
      std::vector<std::string> r;
      for (const auto& f : fields) r.push_back(t.FieldByName(f).AsString());
      out.push_back(r);
    }
    return out;
  };
  {
    Table posted("Tramelquin2007", "tbteste");
    posted.Open();
    for (const auto& r : rows) {
      posted.Insert();
      for (size_t k = 0; k < fields.size(); ++k) posted.FieldByName(fields[k]).SetAsString(r[k]);
      posted.Post();
    }
  }
  const auto expected = read("tbteste");
  {
    Table t("Tramelquin2007", "tbteste");
    t.Open();
    t.EmptyTable();
    size_t next = 0;
    EXPECT_EQ(t.AppendRows(fields,
                           [&](std::vector<std::string>& texts) {
                             if (next == rows.size()) return false;
                             texts = rows[next++];
                             return true;
                           }),
              3);
    EXPECT_EQ(t.FieldByName("COD").AsString(), "000001") << "on the first row after";
  }
  EXPECT_EQ(read("tbteste"), expected);
  EXPECT_EQ(expected[1][1], "NOME COMPRIDO DEMAIS");

  Table a("Tramelquin2007", "tbauto");
  a.Open();
  Add(a, "A");
  std::vector<std::string> texts = {"B", "C"};
  size_t next = 0;
  a.AppendRows({"Texto"}, [&](std::vector<std::string>& row) {
    if (next == texts.size()) return false;
    row[0] = texts[next++];
    return true;
  });
  Add(a, "D");
  a.Close();
  EXPECT_EQ(Texts(), std::vector<std::string>({"1:A", "2:B", "3:C", "4:D"}));
}

// Appended rows reach the file all together or not at all: a failure on
// the way (the caller's, a key already stored) leaves none of them.
TEST_F(BatchTest, AppendedRowsLandTogetherOrNotAtAll) {
  Table t("Tramelquin2007", "tbteste");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000002");
  t.Post();
  struct Case {
    const char* name;
    std::vector<std::string> codes;
    bool callerFails;
  };
  const Case cases[] = {{"the caller fails on the third row", {"000010", "000011", "000012"}, true},
                        {"a key already stored", {"000010", "000002", "000011"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t next = 0;
    EXPECT_ANY_THROW(t.AppendRows({"COD"}, [&](std::vector<std::string>& row) {
      if (next == c.codes.size()) return false;
      if (c.callerFails && next == 2) throw std::runtime_error("falhou");
      row[0] = c.codes[next++];
      return true;
    }));
    Table r("Tramelquin2007", "tbteste");
    r.Open();
    EXPECT_EQ(r.RecordCount(), 1);
  }
}

}  // namespace
