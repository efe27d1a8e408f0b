// Reading the older edition's tables: real Paradox files written with pxlib
// in DOS and Windows code pages, and a folder of this system's own tables.
// No widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "registrations/paradox_source.h"
#include "registrations/tests/paradox_writer.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

namespace fs = std::filesystem;
using namespace tq::registrations::testing;
using Texts = std::vector<std::string>;

class ParadoxSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(xp); }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The message of the engine error `read` raises ("" when none).
  template <class F>
  static std::string ErrorOf(F read) {
    try {
      read();
    } catch (const tq::data::EngineError& e) {
      return e.what();
    }
    return {};
  }

  tq::testing::FixtureFolder fixture;
  const fs::path xp = fixture.folder().driveC() / "TramelquinXP";
};

TEST_F(ParadoxSourceTest, TextsComeInUtf8FromTheCodePageTheFileRecords) {
  struct Case {
    int codePage;
    const char* name;   // fills its field (17 characters)
    const char* bytes;  // the same name in the code page, as the file must hold it
  };
  const Case cases[] = {
      {850, "JOSÉ DA CONCEIÇÃO", "JOS\x90 DA CONCEI\x80\xC7O"},
      {1252, "JOSÉ DA CONCEIÇÃO", "JOS\xC9 DA CONCEI\xC7\xC3O"},
      {437, "FRANÇOIS ÉMILE Ü.", "FRAN\x80OIS \x90MILE \x9A."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    const fs::path file = xp / ("cp" + std::to_string(c.codePage) + ".db");
    WriteParadoxTable(file, {"Cod:A6", "NOME:A17"}, {{{"Cod", "000001"}, {"NOME", c.name}}}, c.codePage);
    ASSERT_NE(Bytes(file).find(c.bytes), std::string::npos) << "the file holds the code page's bytes";

    const TextTable t = ReadParadoxFile(file);
    EXPECT_EQ(t.codePage, c.codePage);
    EXPECT_EQ(t.fields, (Texts{"Cod", "NOME"}));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (Texts{"000001", c.name}));
  }
}

// A file that records no code page is read in the older edition's (850);
// a text that then holds box-drawing characters (the letters of one DOS
// code page read in another) refuses the file instead of importing "╡GUA".
TEST_F(ParadoxSourceTest, AFileWithoutACodePageIsReadIn850AndBoxDrawingInANameIsRefused) {
  struct Case {
    const char* what;
    int written, recorded;
    const char* reads;  // the name as read; nullptr: refused
  };
  const Case cases[] = {
      {"no code page recorded", 850, 0, "ÁGUA SANTA"},
      {"850 recorded", 850, 850, "ÁGUA SANTA"},
      {"437 recorded, the bytes in 850", 850, 437, nullptr},
      {"437 recorded and written, no letter of 850 only", 437, 437, "ÉGUA SANTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = xp / "tbclientes.db";
    const std::string name = c.written == 437 ? "ÉGUA SANTA" : "ÁGUA SANTA";
    WriteParadoxTable(file, {"CodCli:A6", "RAZAOSOCIAL:A20"},
                      {{{"CodCli", "000001"}, {"RAZAOSOCIAL", "AÇOUGUE"}},
                       {{"CodCli", "000002"}, {"RAZAOSOCIAL", name}}},
                      c.written, true, c.recorded);
    if (c.reads) {
      const TextTable t = ReadParadoxFile(file);
      EXPECT_EQ(t.codePage, c.recorded);
      ASSERT_EQ(t.rows.size(), 2u);
      EXPECT_EQ(t.rows[1], (Texts{"000002", c.reads}));
    } else {
      const std::string error = ErrorOf([&] { ReadParadoxFile(file); });
      EXPECT_NE(error.find("o campo \"RAZAOSOCIAL\" do registro 2 tem caracteres gráficos de moldura (\"╡GUA "
                           "SANTA\"): a tabela não está na página de código 437 com que foi lida"),
                std::string::npos)
          << error;
    }
  }
}

TEST_F(ParadoxSourceTest, ValuesOfEveryKindComeAsTheWindowsExchangeThem) {
  const fs::path file = xp / "valores.db";
  WriteParadoxTable(file, {"Cod:A6", "NOME:A20", "DATA:D", "VALOR:$", "FATOR:N", "QTD:S", "ATIVO:L"},
                    {{{"Cod", "000001"},
                      {"NOME", "ÁGUA MINERAL   "},
                      {"DATA", "29/02/2004"},
                      {"VALOR", "1234,5"},
                      {"FATOR", "-0,25"},
                      {"QTD", "-7"},
                      {"ATIVO", "True"}},
                     {{"Cod", "000002"}, {"ATIVO", "False"}, {"VALOR", "0"}},
                     {{"Cod", "000003"}}});
  const TextTable t = ReadParadoxFile(file);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0], (Texts{"000001", "ÁGUA MINERAL", "29/02/2004", "1234,5", "-0,25", "-7", "True"}))
      << "texts without trailing blanks";
  EXPECT_EQ(t.rows[1], (Texts{"000002", "", "", "0", "", "", "False"}));
  EXPECT_EQ(t.rows[2], (Texts{"000003", "", "", "", "", "", ""})) << "empty fields read as empty texts";

  // Asked for by name, in any letter case, in the order asked.
  const TextTable some = ReadParadoxFile(file, {"data", "COD"});
  EXPECT_EQ(some.fields, (Texts{"DATA", "Cod"}));
  EXPECT_EQ(some.rows[0], (Texts{"29/02/2004", "000001"}));
}

TEST_F(ParadoxSourceTest, RefusesWhatItCannotRead) {
  WriteParadoxTable(xp / "memo.db", {"Cod:A6", "OBS:M"}, {{{"Cod", "000001"}}});
  WriteParadoxTable(xp / "tbdespesa.db", OlderExpenseTypeLayout(), {{{"Cod", "000001"}}});
  std::ofstream(xp / "texto.db") << "isto não é uma tabela Paradox, só um texto qualquer com alguns bytes a mais"
                                 << std::string(4096, '.');
  struct Case {
    const char* what;
    fs::path file;
    Texts fields;
    const char* says;
  } const cases[] = {
      {"a field the table lacks", xp / "tbdespesa.db", {"COD", "EMAIL"}, "\"EMAIL\" não existe"},
      {"a memo", xp / "memo.db", {"OBS"}, "tipo que não pode ser importado"},
      {"a text file", xp / "texto.db", {}, "não é uma tabela Paradox"},
      {"no file", xp / "nenhum.db", {}, "não é uma tabela Paradox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(ErrorOf([&] { ReadParadoxFile(c.file, c.fields); }).find(c.says), std::string::npos);
  }
}

TEST_F(ParadoxSourceTest, OlderEditionRowsComeInCodeOrderAnEmptyCodeFirst) {
  // An unkeyed table, rows as they were typed.
  WriteParadoxTable(xp / "tbdespesa.DB", OlderExpenseTypeLayout(),
                    {{{"Cod", "000003"}, {"DESPESA", "PEDÁGIO"}},
                     {{"Cod", "000001"}, {"DESPESA", "GASOLINA"}, {"DATA", "02/01/2003"}},
                     {{"DESPESA", "SEM CÓDIGO"}},
                     {{"Cod", "00002"}, {"DESPESA", "MANUTENÇÃO"}}},
                    kOlderEditionCodePage, false);
  const TextTable t = ReadOlderEditionTable("C:\\TramelquinXP", "TBDESPESA.db", "COD", {"COD", "DESPESA", "DATA"});
  EXPECT_EQ(t.fields, (Texts{"Cod", "DESPESA", "DATA"}));
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0], (Texts{"", "SEM CÓDIGO", ""}));
  EXPECT_EQ(t.rows[1], (Texts{"000001", "GASOLINA", "02/01/2003"}));
  EXPECT_EQ(t.rows[2], (Texts{"000003", "PEDÁGIO", ""}));
  EXPECT_EQ(t.rows[3], (Texts{"00002", "MANUTENÇÃO", ""})) << "codes compare as written";
}

TEST_F(ParadoxSourceTest, AFolderOfThisSystemsOwnTablesIsReadThroughTheEngine) {
  {
    tq::data::Table own("C:\\TramelquinXP", "tbdespesa.db");
    own.Open();
    for (const auto& [code, name] : {std::pair{"000002", "ESTACIONAMENTO ÁREA AZUL"}, {"000001", "ÓLEO"}}) {
      own.Insert();
      own.FieldByName("COD").SetAsString(code);
      own.FieldByName("DESPESA").SetAsString(name);
      own.FieldByName("DATA").SetAsString("05/05/2005");
      own.Post();
    }
    own.Close();
  }
  ASSERT_TRUE(IsOwnTableFile(xp / "tbdespesa.db"));
  const TextTable t = ReadOlderEditionTable("C:\\TramelquinXP", "tbdespesa.DB", "COD", {"COD", "DESPESA", "DATA"});
  EXPECT_EQ(t.codePage, 0);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0], (Texts{"000001", "ÓLEO", "05/05/2005"}));
  EXPECT_EQ(t.rows[1], (Texts{"000002", "ESTACIONAMENTO ÁREA AZUL", "05/05/2005"}));
  EXPECT_FALSE(IsOwnTableFile(xp / "nenhum.db"));
}

TEST_F(ParadoxSourceTest, AMissingTableOrFolderIsAnErrorAndCreatesNothing) {
  const std::string inFolder =
      ErrorOf([] { ReadOlderEditionTable("C:\\TramelquinXP", "tbclientes.db", "CODCLI", {"CODCLI"}); });
  EXPECT_NE(inFolder.find("\"tbclientes.db\" não existe"), std::string::npos) << inFolder;
  EXPECT_TRUE(fs::is_empty(xp)) << "no table file is created in the older edition's folder";

  fs::remove(xp);
  const std::string noFolder =
      ErrorOf([] { ReadOlderEditionTable("C:\\TramelquinXP", "tbclientes.db", "CODCLI", {"CODCLI"}); });
  EXPECT_NE(noFolder.find("C:\\TramelquinXP"), std::string::npos) << noFolder;
  EXPECT_FALSE(fs::exists(xp));
}

}  // namespace
}  // namespace tq::registrations
