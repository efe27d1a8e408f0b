// The 14 shared table declarations: found by the names the windows use,
// keyed as the windows seek them, and usable through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "platform/data/schema.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "testing/program_tables.h"
#include "testing/temp_data.h"

namespace {

using tq::data::FieldKind;
using tq::data::FindTable;
using tq::data::IndexDef;
using tq::data::Table;
using tq::data::TableDef;

// Returns a copy with each character passed through tq::ascii::ToLower. The tests compare table,
// field and index names through it, so "Cont" and "CONT" count as the same name.
std::string Lower(std::string s) {
  for (auto& c : s) c = tq::ascii::ToLower(c);
  return s;
}

// Lowercases each name and keeps the order, so two field lists compare equal only when the same
// fields come in the same sequence, whatever their case.
std::vector<std::string> LowerAll(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(Lower(s));
  return out;
}

// The table objects of the data module: file name as set, database, key.
struct SharedTable {
  // Spelled as the windows set it, extension case included ("tbempresa.DB" beside
  // "tbclientes.db"), and passed unchanged to FindTable and to the Table constructor.
  const char* tableName;
  // First argument of the Table constructor. One entry holds a drive-prefixed path rather than the
  // plain name the others use.
  const char* database;
  // Expected primary key fields, compared through LowerAll, so case does not matter but order
  // does.
  std::vector<std::string> key;
};

// Built once on first call as a function-local static and returned by reference. The 14 entries
// drive the lookup, consistency and engine tests alike.
const std::vector<SharedTable>& SharedTables() {
  static const std::vector<SharedTable> tables = {
      {"tbclientes.db", "Tramelquin2007", {"CODCLI"}},
      {"tbmotociclista.db", "Tramelquin2007", {"COD"}},
      {"tbordem.db", "Tramelquin2007", {"COMANDA"}},
      {"tbrecibo.db", "Tramelquin2007", {"RECIBO"}},
      {"tbempresa.DB", "Tramelquin2007", {"RAZAOSOCIAL"}},
      {"tbdespesa.db", "Tramelquin2007", {"COD"}},
      {"tbentrdesp.db", "Tramelquin2007", {"CONT"}},
      {"tbsenha.db", "Tramelquin2007", {"REF"}},
      {"tbimpressora.db", "C:\\Tramelquin2007", {"Impressora"}},
      {"tbdupfat.DB", "Tramelquin2007", {"Cont"}},
      {"tblancamento.DB", "Tramelquin2007", {"NumLanc"}},
      {"tbcadlanc.DB", "Tramelquin2007", {"Codigo"}},
      {"tbusuario.db", "Tramelquin2007", {"Usuario"}},
      {"tbboleto.DB", "Tramelquin2007", {"NumDoc"}},
  };
  return tables;
}

class SharedTablesTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. After the second declaration, the consistency test
  // would report any field or index name that a repeated declaration had doubled.
  static void SetUpTestSuite() {
    tq::testing::DeclareProgramTables();
    tq::testing::DeclareProgramTables();  // harmless twice
  }
};

TEST_F(SharedTablesTest, EachTableIsFoundByItsFileNameAndKeyedAsTheWindowsSeekIt) {
  for (const auto& st : SharedTables()) {
    SCOPED_TRACE(st.tableName);
    // Looks up by the full mixed-case file name with its extension.
    const TableDef* def = FindTable(st.tableName);
    ASSERT_NE(def, nullptr);
    // The lowercased name must yield the same pointer: one declaration, not a second copy.
    EXPECT_EQ(def, FindTable(Lower(st.tableName)));
    // The declared name must equal whatever TableBaseName derives from the file name. Other tests
    // look tables up by names without an extension, such as "tbclientes".
    EXPECT_EQ(def->name, tq::data::TableBaseName(st.tableName));
    // An ASSERT inside the loop returns from the whole test, so tables after a failing one go
    // unchecked in that run.
    const IndexDef* primary = def->Primary();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(LowerAll(primary->fields), LowerAll(st.key));
    // Compares addresses, so Primary() must return a pointer into def->indexes itself, not a copy.
    EXPECT_EQ(&def->indexes.front(), primary) << "the primary index comes first";
  }
}

TEST_F(SharedTablesTest, DeclarationsAreConsistent) {
  for (const auto& st : SharedTables()) {
    const TableDef* def = FindTable(st.tableName);
    ASSERT_NE(def, nullptr);
    SCOPED_TRACE(def->name);
    // insert().second is false when the lowercased name is already present, so "Cod" and "COD" in
    // one table count as a duplicate.
    std::set<std::string> fields;
    for (const auto& f : def->fields) {
      EXPECT_TRUE(fields.insert(Lower(f.name)).second) << "field twice: " << f.name;
      // A text field of size 0 would also leave the engine tests' SampleValue empty for it.
      if (f.kind == FieldKind::Text) EXPECT_GT(f.size, 0) << f.name;
    }
    // Only secondary indexes are collected here; the primary is checked separately.
    std::set<std::string> names;
    for (const auto& idx : def->indexes) {
      EXPECT_FALSE(idx.fields.empty());
      // Every field an index names must be declared in the same table.
      for (const auto& fn : idx.fields) EXPECT_NE(def->Field(fn), nullptr) << idx.name << ": " << fn;
      if (idx.primary) {
        // The primary stays unnamed. The engine test therefore chooses it only through its field
        // names, skipping SetIndexName when the name is empty.
        EXPECT_EQ(idx.name, "");
      } else {
        EXPECT_FALSE(idx.name.empty());
        // Secondary names must be unique ignoring case, so one index name never stands for two
        // orders.
        EXPECT_TRUE(names.insert(Lower(idx.name)).second) << "index twice: " << idx.name;
      }
    }
  }
}

// Field counts as the writers write them; a lost or extra field shows here
// (tbordem: the 41 of the order window and the basis it was billed from).
TEST_F(SharedTablesTest, FieldCountsMatchTheRecords) {
  // Keyed by base names without an extension, so FindTable must also accept those.
  const std::vector<std::pair<const char*, size_t>> counts = {
      {"tbclientes", 34}, {"tbmotociclista", 27}, {"tbordem", 42},    {"tbrecibo", 10},
      {"tbempresa", 39},  {"tbdespesa", 3},       {"tbentrdesp", 8},  {"tbsenha", 9},
      {"tbimpressora", 1}, {"tbdupfat", 12},      {"tblancamento", 12}, {"tbcadlanc", 3},
      {"tbusuario", 48},  {"tbboleto", 41}};
  for (const auto& [name, n] : counts) {
    const TableDef* def = FindTable(name);
    ASSERT_NE(def, nullptr) << name;
    // Compares the exact number of declared fields, AutoInc fields included.
    EXPECT_EQ(def->fields.size(), n) << name;
  }
}

// Named orders the look-up dialogs choose, and the field lists they stand for.
struct NamedOrder {
  // Base table name, as looked up by FindTable.
  const char* table;
  // Compared with == against IndexDef::name, so the index name must match exactly, case included.
  const char* index;
  // Compared through LowerAll. For example, {"tbboleto", "CPF", {"Cnpj"}} requires an index named
  // CPF over the Cnpj field.
  std::vector<std::string> fields;
};

TEST_F(SharedTablesTest, LookupOrdersExistUnderTheirNames) {
  const std::vector<NamedOrder> orders = {
      {"tbclientes", "CODCLI", {"CODCLI"}},
      {"tbclientes", "RAZAOSOCIAL", {"RAZAOSOCIAL"}},
      {"tbclientes", "CNPJ", {"CNPJ"}},
      {"tbclientes", "INSCREST", {"INSCREST"}},
      {"tbclientes", "CONTAC", {"CONTAC"}},
      {"tbclientes", "NOMEFAN", {"NOMEFAN"}},
      {"tbclientes", "ENDERECO1", {"ENDERECO1"}},
      {"tbclientes", "ENDERECO2", {"ENDERECO2"}},
      {"tbclientes", "TELEFONE1_1", {"TELEFONE1_1"}},
      {"tbclientes", "TELEFONE2_1", {"TELEFONE2_1"}},
      {"tbmotociclista", "NOME", {"NOME"}},
      {"tbmotociclista", "COD", {"COD"}},
      {"tbmotociclista", "CPF", {"CPF"}},
      {"tbmotociclista", "RG", {"RG"}},
      {"tbmotociclista", "CATEGORIA", {"CATEGORIA"}},
      {"tbmotociclista", "CNH", {"CNH"}},
      {"tbmotociclista", "ENDERECO", {"ENDERECO"}},
      {"tbmotociclista", "TELEFONE1", {"TELEFONE1"}},
      {"tbmotociclista", "TELEFONE2", {"TELEFONE2"}},
      {"tbdespesa", "DESPESA", {"DESPESA"}},
      {"tbdespesa", "COD", {"COD"}},
      {"tbordem", "COMANDA", {"COMANDA"}},
      {"tbordem", "CLIENTE", {"CLIENTE"}},
      {"tbordem", "SOLICITANTE", {"SOLICITANTE"}},
      {"tbordem", "MOTOBOY", {"MOTOBOY"}},
      {"tbordem", "PLACA", {"PLACA"}},
      {"tbordem", "VEICULO", {"VEICULO"}},
      {"tbrecibo", "RECIBO", {"RECIBO"}},
      {"tbrecibo", "CLIENTE", {"CLIENTE"}},
      {"tbrecibo", "CNPJ", {"CNPJ"}},
      {"tbrecibo", "INSCEST", {"INSCEST"}},
      {"tbentrdesp", "NUMDESP", {"NUMDESP"}},
      {"tbentrdesp", "DESPESA", {"DESPESA"}},
      {"tbentrdesp", "MOTOBOY", {"MOTOBOY"}},
      {"tbdupfat", "CLIENTE", {"Cliente"}},
      {"tbdupfat", "DUPLICATA", {"Duplicata"}},
      {"tbcadlanc", "Descricao", {"Descricao"}},
      {"tbcadlanc", "Codigo", {"Codigo"}},
      {"tblancamento", "DescDesp", {"DescDesp"}},
      {"tblancamento", "CodDesp", {"CodDesp"}},
      {"tblancamento", "NumLanc", {"NumLanc"}},
      {"tbboleto", "NUMDOC", {"NumDoc"}},
      {"tbboleto", "NOSSONUM", {"NossNum"}},
      {"tbboleto", "CLIENTE", {"Cliente"}},
      {"tbboleto", "ENDERECO", {"Endereco"}},
      {"tbboleto", "CNPJ", {"Cnpj"}},
      {"tbboleto", "CPF", {"Cnpj"}},
  };
  for (const auto& o : orders) {
    SCOPED_TRACE(std::string(o.table) + " " + o.index);
    const TableDef* def = FindTable(o.table);
    ASSERT_NE(def, nullptr);
    // Takes the first index whose name matches exactly. The consistency test keeps secondary names
    // unique, so at most one can match.
    auto it = std::find_if(def->indexes.begin(), def->indexes.end(),
                           [&](const IndexDef& i) { return i.name == o.index; });
    ASSERT_NE(it, def->indexes.end());
    EXPECT_EQ(LowerAll(it->fields), LowerAll(o.fields));
  }
}

// Field orders set by IndexFieldNames in windows and reports: each has an
// index over exactly those fields.
TEST_F(SharedTablesTest, FieldOrdersHaveAnIndex) {
  const std::vector<std::pair<const char*, const char*>> orders = {
      {"tbclientes", "Codcli"},       {"tbclientes", "CNPJ"},
      {"tbclientes", "Data"},         {"tbmotociclista", "Cod"},
      {"tbmotociclista", "Data"},     {"tbdespesa", "COD"},
      {"tbdespesa", "Data"},          {"tbempresa", "RazaoSocial"},
      {"tbsenha", "Ref"},             {"tbimpressora", "Impressora"},
      {"tbusuario", "Usuario"},       {"tbordem", "Comanda"},
      {"tbordem", "Data"},            {"tbordem", "Pagamento;Data"},
      {"tbordem", "Codmot"},          {"tbordem", "CodMot;Data"},
      {"tbordem", "CodCli;Data"},     {"tbordem", "CodCli;Pagamento;Data"},
      {"tbordem", "CodMot;Pagamento;Data"}, {"tbrecibo", "Recibo"},
      {"tbentrdesp", "Cont"},         {"tbentrdesp", "Numdesp"},
      {"tbentrdesp", "CodMot;Data"},  {"tbdupfat", "Cont"},
      {"tbdupfat", "Duplicata"},      {"tbdupfat", "Codcli;Status"},
      {"tbdupfat", "Status;Dtvenc"},  {"tbdupfat", "Codcli;Status;Dtvenc"},
      {"tbdupfat", "Dtpag"},          {"tbcadlanc", "Codigo"},
      {"tbcadlanc", "Descricao"},     {"tblancamento", "NumLanc"},
      {"tblancamento", "DtPag"},      {"tblancamento", "DtPag;Pago"},
      {"tbboleto", "NumDoc"},         {"tbboleto", "Status;Vencimento"},
      {"tbboleto", "CodCli;Status;Vencimento"}, {"tbboleto", "Pagamento"},
      {"tbboleto", "CodCli;Pagamento"}, {"tbboleto", "Cliente"},
  };
  // Each entry is a table and a ';'-separated field list, the form IndexFieldNames takes.
  for (const auto& [table, names] : orders) {
    SCOPED_TRACE(std::string(table) + " " + names);
    std::vector<std::string> want;
    std::string rest = names;
    // Splits on ';'. For "CodCli;Status;Vencimento": p is 6, "codcli" is pushed and rest becomes
    // "Status;Vencimento"; p is 6 again, "status" is pushed and rest becomes "Vencimento"; no ';'
    // remains, so the loop ends.
    for (size_t p; (p = rest.find(';')) != std::string::npos; rest = rest.substr(p + 1))
      want.push_back(Lower(rest.substr(0, p)));
    // The text after the last ';', or the whole string when there is none, is the final field.
    want.push_back(Lower(rest));
    const TableDef* def = FindTable(table);
    ASSERT_NE(def, nullptr);
    // Any index qualifies, primary or named, but its fields must equal the list in order. An index
    // over more fields, or the same fields reordered, does not count.
    EXPECT_TRUE(std::any_of(def->indexes.begin(), def->indexes.end(),
                            [&](const IndexDef& i) { return LowerAll(i.fields) == want; }));
  }
}

// ------------------------------------------------------------- through the engine

class SharedTablesEngineTest : public SharedTablesTest {
 protected:
  // gtest makes a fresh fixture, and with it a fresh folder_, for each test. The engine tests
  // below expect tables to start with no rows.
  tq::testing::TempDataFolder folder_;
};

// Splits a UTF-8 text into its characters.
std::vector<std::string> Chars(const std::string& s) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character; any other byte starts a new entry. "ÇÃ"
  // thus gives two entries of two bytes each.
  std::vector<std::string> out;
  for (unsigned char c : s) {
    // The out.empty() guard gives a leading continuation byte an entry of its own, so out.back()
    // is never called on an empty vector.
    if ((c & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += static_cast<char>(c);
  }
  return out;
}

// `unit` repeated up to `count` characters (accented letters count as one).
std::string Repeat(const std::string& unit, size_t count) {
  // The count is in characters, not copies of unit: Repeat("ab", 5) is "ababa". unit must hold at
  // least one character when count is above 0, since the index is taken modulo its size.
  std::vector<std::string> chars = Chars(unit);
  std::string out;
  for (size_t i = 0; i < count; ++i) out += chars[i % chars.size()];
  return out;
}

// A value of the field's kind as the windows write it; texts fill the width.
std::string SampleValue(const tq::data::FieldDef& f) {
  // Fixed texts in the windows' formats: comma decimals, day/month/year, and a leap day for Date.
  switch (f.kind) {
    case FieldKind::Date: return "29/02/2024";
    case FieldKind::Time: return "23:59:00";
    case FieldKind::Money: return "1234,56";
    case FieldKind::Number: return "2,5";
    case FieldKind::Integer: return "20261";
    case FieldKind::Boolean: return "True";
    case FieldKind::Memo: return "PRIMEIRA LINHA\r\nSEGUNDA LINHA ÇÃ";
    // Never written: the test skips AutoInc fields and only checks that the table filled them.
    case FieldKind::AutoInc: return "";
    case FieldKind::Text: break;
  }
  // Fills the declared width. For a size-3 field named "X", the unit's characters are Ç, Ã, X, 0…
  // and the value is "ÇÃX", each accented letter counting as one.
  return Repeat("ÇÃ" + f.name + "0123456789", static_cast<size_t>(f.size));
}

TEST_F(SharedTablesEngineTest, EveryTableIsCreatedAndARowOfEveryFieldRoundTrips) {
  for (const auto& st : SharedTables()) {
    SCOPED_TRACE(st.tableName);
    const TableDef* def = FindTable(st.tableName);
    ASSERT_NE(def, nullptr);
    {
      // This Table is closed and destroyed before the read below, so the values come back from the
      // stored row and not from a record buffer.
      Table t(st.database, st.tableName);
      t.Open();
      // Each table must hold no rows on its first open in this test.
      EXPECT_TRUE(t.IsEmpty());
      t.Insert();
      for (const auto& f : def->fields)
        if (f.kind != FieldKind::AutoInc) t.FieldByName(f.name).SetAsString(SampleValue(f));
      t.Post();
      t.Close();
    }
    Table t(st.database, st.tableName);
    t.Open();
    // Exactly one row, so First reaches the row just posted.
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    for (const auto& f : def->fields) {
      SCOPED_TRACE(f.name);
      std::string got = t.FieldByName(f.name).AsString();
      if (f.kind == FieldKind::AutoInc) {
        EXPECT_FALSE(got.empty());
        // The table-assigned value must read back as a non-empty run of digits.
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), ::isdigit)) << got;
      } else {
        EXPECT_EQ(got, SampleValue(f));
      }
    }
    t.Close();
  }
}

TEST_F(SharedTablesEngineTest, EveryDeclaredOrderCanBeChosen) {
  for (const auto& st : SharedTables()) {
    const TableDef* def = FindTable(st.tableName);
    ASSERT_NE(def, nullptr);
    Table t(st.database, st.tableName);
    t.Open();
    for (const auto& idx : def->indexes) {
      SCOPED_TRACE(def->name + " " + idx.name);
      // The primary has no name and is chosen only by its fields.
      if (!idx.name.empty()) EXPECT_NO_THROW(t.SetIndexName(idx.name));
      std::string names;
      // Joins with ';'. {"CodCli", "Data"} becomes "CodCli;Data", the same form the field-order
      // test splits.
      for (const auto& f : idx.fields) names += (names.empty() ? "" : ";") + f;
      EXPECT_NO_THROW(t.SetIndexFieldNames(names));
      EXPECT_NO_THROW(t.First());
    }
    t.Close();
  }
}

// Texts the windows store and read back exactly: blank time masks, the end
// time "24:00", permission words in any case, an empty printer path.
TEST_F(SharedTablesEngineTest, TextsThatTheWindowsCompareReadBackAsStored) {
  struct Case {
    const char* table;
    const char* database;
    const char* key;
    const char* keyValue;
    const char* field;
    const char* written;
    const char* read;
  };
  // written and read differ only for masks. "  :  " reads back as "  :" and "     -   " as "
  // -", so trailing blanks are dropped and leading ones kept.
  const std::vector<Case> cases = {
      {"tbsenha.db", "Tramelquin2007", nullptr, nullptr, "MINIMOH", "  :  ", "  :"},
      {"tbsenha.db", "Tramelquin2007", nullptr, nullptr, "50%1", "18:00", "18:00"},
      {"tbsenha.db", "Tramelquin2007", nullptr, nullptr, "IMPRESSORA", "", ""},
      {"tbordem.db", "Tramelquin2007", "COMANDA", "0000000001", "HORA3", "24:00", "24:00"},
      {"tbordem.db", "Tramelquin2007", "COMANDA", "0000000002", "HORA1", "", ""},
      {"tbordem.db", "Tramelquin2007", "COMANDA", "0000000003", "TOTHORN", "002:00", "002:00"},
      {"tbordem.db", "Tramelquin2007", "COMANDA", "0000000004", "PORCTAXA", "2,5", "2,5"},
      {"tbusuario.db", "Tramelquin2007", "Usuario", "A", "Cadastro1", "TRUE", "TRUE"},
      {"tbusuario.db", "Tramelquin2007", "Usuario", "B", "Cadastro1", "true", "true"},
      {"tbusuario.db", "Tramelquin2007", "Usuario", "C", "Backup", "True", "True"},
      {"tbclientes.db", "Tramelquin2007", "CODCLI", "000001", "CEP1", "     -   ", "     -"},
      {"tbimpressora.db", "C:\\Tramelquin2007", nullptr, nullptr, "Impressora", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.field + " '" + c.written + "'");
    Table t(c.database, c.table);
    t.Open();
    // Several cases share a table. Emptying first leaves the new row as the only one, so First
    // finds it.
    t.EmptyTable();
    t.Insert();
    // A null key leaves the key field unset. Only the one named field is written.
    if (c.key) t.FieldByName(c.key).SetAsString(c.keyValue);
    t.FieldByName(c.field).SetAsString(c.written);
    t.Post();
    t.Close();
    // Reopening the same object reads the stored row back after Close.
    t.Open();
    t.First();
    EXPECT_EQ(t.FieldByName(c.field).AsString(), c.read);
    t.Close();
  }
}

// Long values the Parts allow: the full order text, a long observation, a
// password hash, the longest receipt amount in words.
TEST_F(SharedTablesEngineTest, TheLongestValuesThePartsAllowAreKept) {
  // Repeat counts characters: the fixed 31-character prefix, then 22 characters, "$", and 43
  // characters, which is 97 in all.
  const std::string hash =
      "$argon2id$v=19$m=65536,t=2,p=1$" + Repeat("c2FsdHNhbHQ", 22) + "$" + Repeat("aGFzaA", 43);
  // Stops the test before any case runs if the built hash outgrows 127 characters.
  ASSERT_LE(hash.size(), 127u);
  const std::string words =
      "NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE "
      "CENTAVOS";
  struct Case {
    const char* table;
    const char* key;
    const char* keyValue;
    const char* field;
    std::string value;
  };
  // Every length here is in characters. Repeat("OBSERVAÇÃO ", 650) is 650 characters, with Ç and Ã
  // each counted as one.
  const std::vector<Case> cases = {
      {"tbsenha.db", nullptr, nullptr, "TEXTO", Repeat("TEXTO DA ORDEM\r\n", 610)},
      {"tbsenha.db", nullptr, nullptr, "SENHA", hash},
      {"tbusuario.db", "Usuario", "TRAMELQUIN ADVANCED", "Login1", hash},
      {"tbordem.db", "COMANDA", "0000000001", "OBSERVACAO", Repeat("OBSERVAÇÃO ", 650)},
      {"tbrecibo.db", "RECIBO", "0000000001", "EXTENSO", words},
      {"tbclientes.db", "CODCLI", "000001", "RAZAOSOCIAL", Repeat("RAZÃO ", 80)},
      {"tbdupfat.db", nullptr, nullptr, "Data2",
       "VINTE E OITO DE SETEMBRO DE DOIS MIL E NOVENTA E OITO"},
      {"tbboleto.db", "NumDoc", "20261", "CodBarras", Repeat("0123456789 ", 54)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.field);
    // The database is the same for every case here. "tbdupfat.db" is lowercase although the table
    // is declared as "tbdupfat.DB".
    Table t("Tramelquin2007", c.table);
    t.Open();
    t.EmptyTable();
    t.Insert();
    if (c.key) t.FieldByName(c.key).SetAsString(c.keyValue);
    t.FieldByName(c.field).SetAsString(c.value);
    t.Post();
    t.Close();
    t.Open();
    t.First();
    // An exact comparison, so any trimming, truncation or change of line breaks fails the case.
    EXPECT_EQ(t.FieldByName(c.field).AsString(), c.value);
    t.Close();
  }
}

// Novo proposes the last NumDoc plus one: the year followed by 10 must come
// after the year followed by 9.
TEST_F(SharedTablesEngineTest, SlipNumbersOrderAsNumbers) {
  Table t("Tramelquin2007", "tbboleto.DB");
  t.Open();
  // Inserted out of order, so a final position that merely followed insertion order would not give
  // the expected answer.
  for (const char* n : {"20269", "202610", "20268"}) {
    t.Insert();
    t.FieldByName("NumDoc").SetAsString(n);
    t.Post();
  }
  t.SetIndexFieldNames("NumDoc");
  t.Last();
  // As text, "20269" sorts after "202610" because '9' > '1' at the fifth character. Only numeric
  // order puts "202610" last.
  EXPECT_EQ(t.FieldByName("NumDoc").AsString(), "202610");
  t.Close();
}

// Keys assigned by the table are distinct, and a typed key is unique.
TEST_F(SharedTablesEngineTest, KeysAreUnique) {
  // Four tables whose keys the table assigns. The rows below are posted with no field set.
  for (const char* table : {"tbentrdesp.db", "tbdupfat.DB", "tbcadlanc.DB", "tblancamento.DB"}) {
    SCOPED_TRACE(table);
    const TableDef* def = FindTable(table);
    ASSERT_NE(def, nullptr);
    // The first primary key field, by which the two rows are then ordered.
    const std::string key = def->Primary()->fields.front();
    Table t("Tramelquin2007", table);
    t.Open();
    t.Insert();
    t.Post();
    t.Insert();
    t.Post();
    t.SetIndexFieldNames(key);
    t.First();
    std::string first = t.FieldByName(key).AsString();
    t.Next();
    // The two assigned keys must differ.
    EXPECT_NE(first, t.FieldByName(key).AsString());
    t.Close();
  }
  Table orders("Tramelquin2007", "tbordem.db");
  orders.Open();
  orders.Insert();
  orders.FieldByName("COMANDA").SetAsString("0000000001");
  orders.Post();
  orders.Insert();
  orders.FieldByName("COMANDA").SetAsString("0000000001");
  // The second Post of the same COMANDA must throw. If it returns, ADD_FAILURE records that. Any
  // other exception type propagates and fails the test.
  try {
    orders.Post();
    ADD_FAILURE() << "a second order 0000000001 was stored";
  } catch (const tq::data::EngineError& e) {
    // Only a KeyViolation counts as the expected refusal.
    EXPECT_EQ(e.code(), tq::data::EngineError::Code::KeyViolation);
  }
  // Cancel drops the insert left pending by the refused Post before the table is closed.
  orders.Cancel();
  orders.Close();
}

}  // namespace
