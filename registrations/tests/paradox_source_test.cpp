// Reading the older edition's tables: real Paradox files written with pxlib
// in DOS and Windows code pages, and a folder of this system's own tables.
// No widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/data_folder.h"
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
      {860, "JOÃO DA CONCEIÇÃO", "JO\x8EO DA CONCEI\x80\x8EO"},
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

// A file that records no code page is read in the older edition's (850).
// A text that then holds box-drawing or block characters (the letters of
// another code page read in 850, or of one DOS code page read in another)
// refuses the file instead of importing "╡GUA" or "M▄LLER", and the refusal
// says how the code page the file is in reads it; a box character typed in
// a name of a table that no other code page reads better refuses it too.
TEST_F(ParadoxSourceTest, AFileWithoutACodePageIsReadIn850AndBoxDrawingInANameIsRefused) {
  struct Case {
    const char* what;
    int written, recorded;
    const char* name;
    const char* reads;    // the name as read; nullptr: refused
    std::string refused;  // in the refusal
  };
  const std::string head = "há textos com caracteres fora de lugar na página de código ";
  const std::string tail = ". A tabela não está na página de código com que foi lida; nada foi lido dela";
  const Case cases[] = {
      {"no code page recorded", 850, 0, "ÁGUA SANTA", "ÁGUA SANTA", ""},
      {"850 recorded", 850, 850, "ÁGUA SANTA", "ÁGUA SANTA", ""},
      {"437 recorded, the bytes in 850", 850, 437, "ÁGUA SANTA", nullptr,
       head + "437, com que a tabela foi lida: \"╡GUA SANTA\" (campo \"RAZAOSOCIAL\" do registro 2); na página de "
              "código 850 se lê \"ÁGUA SANTA\"" + tail},
      {"437 recorded and written, no letter of 850 only", 437, 437, "ÉGUA SANTA", "ÉGUA SANTA", ""},
      {"none recorded, the bytes in 1252: Ü is a block", 1252, 0, "MÜLLER", nullptr,
       head + "850, com que a tabela foi lida: \"M▄LLER\" (campo \"RAZAOSOCIAL\" do registro 2); na página de código "
              "1252 se lê \"MÜLLER\"" + tail},
      {"none recorded, the bytes in 1252: ° is a shade", 1252, 0, "RUA 7, 2° ANDAR", nullptr,
       head + "850, com que a tabela foi lida: \"RUA 7, 2░ ANDAR\" (campo \"RAZAOSOCIAL\" do registro 2); na página "
              "de código 1252 se lê \"RUA 7, 2° ANDAR\"" + tail},
      {"none recorded, the bytes in 1252: Á is a box corner", 1252, 0, "ÁGUA SANTA", nullptr,
       head + "850, com que a tabela foi lida: \"┴GUA SANTA\" (campo \"RAZAOSOCIAL\" do registro 2); na página de "
              "código 1252 se lê \"ÁGUA SANTA\"" + tail},
      {"850 recorded and written, a box character typed in a name", 850, 850, "CAIXA ─ BALCÃO", nullptr,
       head + "850, com que a tabela foi lida: \"CAIXA ─ BALCÃO\" (campo \"RAZAOSOCIAL\" do registro 2). Molduras, "
              "caracteres de controle e bytes que a página de código não define não estão em nomes: a tabela está "
              "danificada ou em outra página de código; nada foi lido dela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = xp / "tbclientes.db";
    WriteParadoxTable(file, {"CodCli:A6", "RAZAOSOCIAL:A20"},
                      {{{"CodCli", "000001"}, {"RAZAOSOCIAL", "AÇOUGUE"}},
                       {{"CodCli", "000002"}, {"RAZAOSOCIAL", c.name}}},
                      c.written, true, c.recorded);
    if (c.reads) {
      const TextTable t = ReadParadoxFile(file);
      EXPECT_EQ(t.codePage, c.recorded);
      ASSERT_EQ(t.rows.size(), 2u);
      EXPECT_EQ(t.rows[1], (Texts{"000002", c.reads}));
    } else {
      const std::string error = ErrorOf([&] { ReadParadoxFile(file); });
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    }
  }
}

// A table that records a code page its texts are not in reads the accented
// letters as other characters: "ÁGUA" written in 850 and read in 1252 is
// "µGUA", the "É" of "JOSÉ" a byte 1252 lacks. Where another code page
// reads the table's texts with fewer characters out of place and more
// Portuguese letters, the whole file is refused, naming the first five
// texts out of place, how many more there are and how that code page reads
// them: its names that read as Portuguese by chance ("SÃO" is "SÇO") are as
// wrong as the rest. A letter or sign of another language that no code page
// reads better is read as it is.
TEST_F(ParadoxSourceTest, AFileWhoseTextsAreNotInItsCodePageIsRefusedNamingThem) {
  struct Case {
    const char* what;
    int written, recorded;
    std::vector<std::string> names;
    std::string refused;  // "": read as written
  };
  const Case cases[] = {
      {"1252 recorded and written, every Portuguese letter and sign", 1252, 1252,
       {"ÁÂÃÀÇÉÊÍÓÔÕÚÜ áâãàçéêíóôõúü", "Nº 5, 2ª VIA, 3° ANDAR", "D´ÁVILA & FILHOS"}, ""},
      {"850 recorded and written", 850, 850, {"JOSÉ DA CONCEIÇÃO", "SÃO PAULO"}, ""},
      {"860 recorded and written", 860, 860, {"JOÃO DA CONCEIÇÃO", "PÕE ÁGUA NO FEIJÃO", "ÓLEO DE OLIVA"}, ""},
      {"1252 recorded and written, letters of other languages", 1252, 1252,
       {"JUAN PEÑA", "KÖHLER & SÖHNE", "CAFÉ «O PONTO»", "10 µm, 5 m², ½ kg"}, ""},
      {"437 recorded and written, letters of other languages", 437, 437, {"MÜLLER", "PEÑA", "ÇA VA"}, ""},
      {"1252 recorded, the bytes in 850", 850, 1252, {"SÃO PAULO", "ÁGUA SANTA", "JOSÉ", "CONCEIÇÃO"},
       "há textos com caracteres fora de lugar na página de código 1252, com que a tabela foi lida: \"µGUA SANTA\" "
       "(campo \"NOME\" do registro 2), \"JOS?\" (campo \"NOME\" do registro 3), \"CONCEI€ÇO\" (campo \"NOME\" do "
       "registro 4); na página de código 850 se leem \"ÁGUA SANTA\", \"JOSÉ\", \"CONCEIÇÃO\". A tabela não está na "
       "página de código com que foi lida; nada foi lido dela"},
      {"1252 recorded, the bytes in 850, small letters", 850, 1252, {"Água Mineral", "Ação", "São Paulo"},
       "há textos com caracteres fora de lugar na página de código 1252, com que a tabela foi lida: \"A‡Æo\" (campo "
       "\"NOME\" do registro 2); na página de código 850 se lê \"Ação\". A tabela"},
      {"1252 recorded, the bytes in 850, more than five named", 850, 1252,
       {"ÁGUA 1", "ÁGUA 2", "ÁGUA 3", "ÁGUA 4", "ÁGUA 5", "ÁGUA 6", "ÁGUA 7"},
       "há textos com caracteres fora de lugar na página de código 1252, com que a tabela foi lida: \"µGUA 1\" "
       "(campo \"NOME\" do registro 1), \"µGUA 2\" (campo \"NOME\" do registro 2), \"µGUA 3\" (campo \"NOME\" do "
       "registro 3), \"µGUA 4\" (campo \"NOME\" do registro 4), \"µGUA 5\" (campo \"NOME\" do registro 5) e mais 2; "
       "na página de código 850 se leem \"ÁGUA 1\", \"ÁGUA 2\", \"ÁGUA 3\", \"ÁGUA 4\", \"ÁGUA 5\". A tabela"},
      {"1252 recorded, the bytes in 850, a long name quoted cut with its length", 850, 1252,
       {"ÁGUA " + std::string(100, 'A')},
       "há textos com caracteres fora de lugar na página de código 1252, com que a tabela foi lida: \"µGUA " +
           std::string(75, 'A') + "…\" (105 caracteres) (campo \"NOME\" do registro 1); na página de código 850 se "
           "lê \"ÁGUA " + std::string(75, 'A') + "…\" (105 caracteres). A tabela"},
      {"860 recorded, the bytes in 850", 850, 860, {"JOÃO", "ANTÔNIO"},
       "há textos com caracteres fora de lugar na página de código 860, com que a tabela foi lida: \"JO╟O\" (campo "
       "\"NOME\" do registro 1), \"ANTΓNIO\" (campo \"NOME\" do registro 2); na página de código 850 se leem "
       "\"JOÃO\", \"ANTÔNIO\". A tabela"},
      {"850 recorded, the bytes in 860", 860, 850, {"JOÃO ANTÔNIO", "ÁGUA"},
       "há textos com caracteres fora de lugar na página de código 850, com que a tabela foi lida: \"JOÄO ANTîNIO\" "
       "(campo \"NOME\" do registro 1), \"åGUA\" (campo \"NOME\" do registro 2); na página de código 860 se leem "
       "\"JOÃO ANTÔNIO\", \"ÁGUA\". A tabela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = xp / "nomes.db";
    std::vector<PxRow> rows;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      rows.push_back({{"Cod", "00000" + std::to_string(i + 1)}, {"NOME", c.names[i]}});
    WriteParadoxTable(file, {"Cod:A6", "NOME:A120"}, rows, c.written, false, c.recorded);
    const std::string error = ErrorOf([&] {
      const TextTable t = ReadParadoxFile(file);
      ASSERT_EQ(t.rows.size(), c.names.size());
      for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(t.rows[i][1], c.names[i]);
    });
    if (c.refused.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find("Não foi possível ler a tabela Paradox \"" + file.string() + "\": " + c.refused), std::string::npos)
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
  tq::data::MarkNewFolder(xp);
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
