// Reading the older edition's tables: real Paradox files written with pxlib
// in DOS and Windows code pages, and a folder of this system's own tables.
// No widgets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/table.h"
#include "registrations/paradox_source.h"
#include "registrations/tests/paradox_writer.h"
#include "testing/fifo_release.h"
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
// Where that reading, or the one of the code page the file records, is no
// text (box drawing or a block for a letter of another code page: "╡GUA",
// "M▄LLER"), the rows hold the one candidate that reads the table as
// Portuguese; where none does (a box character typed in a name), the file
// is refused naming the texts that are no text.
TEST_F(ParadoxSourceTest, AReadingThatIsNoTextGivesWayToTheOneCodePageThatReadsTheTable) {
  struct Case {
    const char* what;
    int written, recorded;
    const char* name;
    int readIn;           // the rows' code page; 0: refused
    std::string refused;  // in the refusal
  };
  const Case cases[] = {
      {"no code page recorded", 850, 0, "ÁGUA SANTA", 850, ""},
      {"850 recorded", 850, 850, "ÁGUA SANTA", 850, ""},
      {"437 recorded, the bytes in 850: Á is a box", 850, 437, "ÁGUA SANTA", 850, ""},
      {"437 recorded and written, no letter of 850 only", 437, 437, "ÉGUA SANTA", 437, ""},
      {"none recorded, the bytes in 1252: Ü is a block", 1252, 0, "MÜLLER", 1252, ""},
      {"none recorded, the bytes in 1252: ° is a shade", 1252, 0, "RUA 7, 2° ANDAR", 1252, ""},
      {"none recorded, the bytes in 1252: Á is a box corner", 1252, 0, "ÁGUA SANTA", 1252, ""},
      {"850 recorded and written, a box character typed in a name", 850, 850, "CAIXA ─ BALCÃO", 0,
       "há textos que não se leem como texto (molduras, caracteres de controle, bytes não definidos, letras gregas, "
       "sinais matemáticos, um sinal entre duas letras) na página de código 850, com que a tabela foi lida: \"CAIXA ─ "
       "BALCÃO\" (campo \"RAZAOSOCIAL\" do registro 2); nem as páginas de código 437, 860 e 1252 leem a tabela como "
       "texto em português. A tabela está danificada ou numa página de código desconhecida; nada foi lido dela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = xp / "tbclientes.db";
    WriteParadoxTable(file, {"CodCli:A6", "RAZAOSOCIAL:A20"},
                      {{{"CodCli", "000001"}, {"RAZAOSOCIAL", "AÇOUGUE"}},
                       {{"CodCli", "000002"}, {"RAZAOSOCIAL", c.name}}},
                      c.written, true, c.recorded);
    if (c.readIn) {
      TextTable t;
      EXPECT_EQ(ErrorOf([&] { t = ReadParadoxFile(file); }), "");
      EXPECT_EQ(t.codePage, c.recorded);
      EXPECT_EQ(t.readIn, c.readIn);
      EXPECT_TRUE(t.otherReadings.empty());
      EXPECT_EQ(t.rows, (std::vector<Texts>{{"000001", "AÇOUGUE"}, {"000002", c.name}}));
    } else {
      const std::string error = ErrorOf([&] { ReadParadoxFile(file); });
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    }
  }
}

// Each text is read in the code page the file records and in 850, 437, 860
// and 1252. The rows hold the recorded reading where it is text, and
// another candidate is offered beside it only where it reads every text as
// Portuguese, differently: "JOÄO" (860 read in 850) is text, and 860's
// "JOÃO" is Portuguese, so both are offered; 1252's reading of a table in
// 850 ("JOÇO", "àTICA", "N§ 100", "SALA 2 «", "K™HLER") is not Portuguese,
// nor 860's "KÕHLER" or 850's "JoÒo", so a table that records its code page
// reads as written. A word of cç or pç is Portuguese ("CONFECÇÕES"), a
// letter beside a digit is not ("ñ5%"), and one word a reading cannot place
// ("JOãO") does not drop it where most are Portuguese, unless the recorded
// reading reads more of those words as Portuguese (as many is a tie: both
// offered). Where the recorded
// reading is no text, the one
// candidate that reads the table as Portuguese is read, several are
// offered, and none refuses the file (naming the first five texts that are
// no text and how many more).
TEST_F(ParadoxSourceTest, EachCandidateCodePageThatReadsTheTableAsPortugueseIsOffered) {
  struct Case {
    const char* what;
    int written, recorded;
    std::vector<std::string> names;
    int readIn;           // the rows' code page; 0: refused
    int offered;          // the other reading offered; 0: none
    std::string refused;  // in the refusal
  };
  const std::vector<std::string> cedilla{"SÃO PAULO", "ÁGUA SANTA", "JOSÉ", "CONCEIÇÃO"};
  const Case cases[] = {
      {"1252 recorded and written, every Portuguese letter and sign", 1252, 1252,
       {"ÁÂÃÀÇÉÊÍÓÔÕÚÜ áâãàçéêíóôõúü", "Nº 5, 2ª VIA, 3° ANDAR", "D´ÁVILA & FILHOS"}, 1252, 0, ""},
      {"850 recorded and written", 850, 850, {"JOSÉ DA CONCEIÇÃO", "SÃO PAULO"}, 850, 0, ""},
      {"850 recorded and written, what 1252 reads as Portuguese letters alone", 850, 850,
       {"ÓTICA ÚNICA", "PADARIA PÃO DOURADO", "SÃO JORGE", "ANTÔNIO"}, 850, 0, ""},
      {"850 recorded and written, signs", 850, 850, {"AV. BRASIL Nº 100", "2ª VIA", "SALA 2 ½", "3° ANDAR"}, 850, 0,
       ""},
      {"850 recorded and written, Nº and 1º: N§ and 1§ in 1252", 850, 850, {"AV. BRASIL Nº 100", "RUA 7, 1º ANDAR"}, 850,
       0, ""},
      {"850 recorded and written, Á starting words: µGUA in 1252", 850, 850, {"ÁGUA MINERAL", "ÁLVARO"}, 850, 0, ""},
      {"850 recorded and written, letters of other languages and a small one among capitals", 850, 850,
       {"KÖHLER TRANSPORTES", "SCHRÖDER", "PEÑA", "JOSé DA SILVA"}, 850, 0, ""},
      {"860 recorded and written", 860, 860, {"JOÃO DA CONCEIÇÃO", "PÕE ÁGUA NO FEIJÃO", "ÓLEO DE OLIVA"}, 860, 0, ""},
      {"1252 recorded and written, letters of other languages", 1252, 1252,
       {"JUAN PEÑA", "KÖHLER & SÖHNE", "CAFÉ «O PONTO»", "10 µm, 5 m², ½ kg"}, 1252, 0, ""},
      {"1252 recorded and written, small letters", 1252, 1252, {"João Conceição", "São João", "Zé"}, 1252, 0, ""},
      {"437 recorded and written, letters of other languages", 437, 437, {"MÜLLER", "PEÑA", "ÇA VA"}, 437, 0, ""},
      {"1252 recorded, the bytes in 850: JOS? has a byte 1252 lacks", 850, 1252, cedilla, 850, 0, ""},
      {"1252 recorded, the bytes in 850, small letters: A‡Æo", 850, 1252, {"Água Mineral", "Ação", "São Paulo"}, 850,
       0, ""},
      {"860 recorded, the bytes in 850: JO╟O", 850, 860, {"JOÃO", "ANTÔNIO"}, 850, 0, ""},
      {"437 recorded, the bytes in 850: αTICA ΘNICA", 850, 437, {"ÓTICA ÚNICA"}, 850, 0, ""},
      {"1252 recorded, the bytes in 850: µGUA is text, ÁGUA Portuguese", 850, 1252,
       {"ÁGUA 1", "ÁGUA 2", "ÁGUA 3"}, 1252, 850, ""},
      {"850 recorded, the bytes in 860: JOÄO ANTîNIO is text, JOÃO ANTÔNIO Portuguese", 860, 850,
       {"JOÃO ANTÔNIO", "ÁGUA", "CONCEIÇÃO"}, 850, 860, ""},
      {"850 recorded, the bytes in 860: CONFECÇÖES is text, CONFECÇÕES Portuguese, CONFEC€™ES of 1252 not", 860,
       850, {"CONFECÇÕES ALVORADA", "RECEPÇÃO", "INFECÇÃO", "CONCEPÇÃO", "FICÇÃO"}, 850, 860, ""},
      {"850 recorded, the bytes in 860: one word 860 cannot place (JOãO) among Portuguese ones", 860, 850,
       {"JOÃO ANTÔNIO", "CONCEIÇÃO", "JOãO PEDRO"}, 850, 860, ""},
      {"850 recorded and written, ±5% and 3¾: ñ5% and 3ó of 1252 are no words", 850, 850, {"±5%", "3¾ POLEGADA"}, 850,
       0, ""},
      {"850 recorded, the bytes in 1252: PEÃAS E AÃOS as Portuguese as PEÇAS E AÇOS, a tie", 1252, 850,
       {"PEÇAS E AÇOS LTDA", "AÇO INOX"}, 850, 1252, ""},
      {"850 recorded and written: JOÇO SEBASTIÇO ANTâNIO of 1252, two words of three, fewer than 850's three", 850,
       850, {"JOÃO DA SILVA", "SEBASTIÃO", "ANTÔNIO"}, 850, 0, ""},
      {"1252 recorded, the bytes in 850: K™HLER is no text, KÖHLER and KÕHLER not Portuguese", 850, 1252,
       {"KÖHLER TRANSPORTES", "JOSé DA SILVA"}, 0, 0,
       "na página de código 1252, com que a tabela foi lida: \"K™HLER TRANSPORTES\" (campo \"NOME\" do registro 1), "
       "\"JOS‚ DA SILVA\" (campo \"NOME\" do registro 2); nem as páginas de código 850, 437 e 860 leem a tabela como texto em português."},
      {"1252 recorded, the bytes in 850: JOS‚ is no text, JOSé not Portuguese", 850, 1252, {"JOSé DA SILVA"}, 0, 0,
       "na página de código 1252, com que a tabela foi lida: \"JOS‚ DA SILVA\" (campo \"NOME\" do registro 1); nem"},
      {"850 recorded and written, more than five texts that are no text", 850, 850,
       {"CAIXA ─ 1", "CAIXA ─ 2", "CAIXA ─ 3", "CAIXA ─ 4", "CAIXA ─ 5", "CAIXA ─ 6", "CAIXA ─ 7"}, 0, 0,
       "\"CAIXA ─ 1\" (campo \"NOME\" do registro 1), \"CAIXA ─ 2\" (campo \"NOME\" do registro 2), \"CAIXA ─ 3\" "
       "(campo \"NOME\" do registro 3), \"CAIXA ─ 4\" (campo \"NOME\" do registro 4), \"CAIXA ─ 5\" (campo \"NOME\" "
       "do registro 5) e mais 2; nem as páginas de código 437, 860 e 1252 leem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = xp / "nomes.db";
    std::vector<PxRow> rows;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      rows.push_back({{"Cod", "00000" + std::to_string(i + 1)}, {"NOME", c.names[i]}});
    WriteParadoxTable(file, {"Cod:A6", "NOME:A120"}, rows, c.written, false, c.recorded);
    if (!c.readIn) {
      const std::string error = ErrorOf([&] { ReadParadoxFile(file); });
      EXPECT_NE(error.find("Não foi possível ler a tabela Paradox \"" + file.string() + "\": "), std::string::npos)
          << error;
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      continue;
    }
    TextTable t;
    EXPECT_EQ(ErrorOf([&] { t = ReadParadoxFile(file); }), "");
    EXPECT_EQ(t.readIn, c.readIn);
    auto names = [](const TextTable& table) {
      Texts out;
      for (const auto& row : table.rows) out.push_back(row[1]);
      return out;
    };
    if (!c.offered) {
      EXPECT_TRUE(t.otherReadings.empty());
      EXPECT_EQ(names(t), c.names);
      continue;
    }
    // The rows in the recorded reading, every name otherwise than written;
    // the other reading holds each of them as written.
    if (t.otherReadings.size() != 1u || t.otherReadings[0].texts.size() != c.names.size() ||
        t.rows.size() != c.names.size()) {  // the next row is still checked
      ADD_FAILURE() << "offered: " << t.otherReadings.size() << " readings";
      continue;
    }
    EXPECT_EQ(t.otherReadings[0].codePage, c.offered);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const OtherReading::Text& other = t.otherReadings[0].texts[i];
      EXPECT_EQ(other.row, i);
      EXPECT_EQ(other.column, 1u);
      EXPECT_EQ(other.text, c.names[i]);
      EXPECT_NE(t.rows[i][1], c.names[i]);
    }
    UseReading(t, 0);
    EXPECT_EQ(t.readIn, c.offered);
    EXPECT_TRUE(t.otherReadings.empty());
    EXPECT_EQ(names(t), c.names);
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

// A FIFO put in a table file's place after the import found a file there
// (another user of a shared folder) is refused unread: neither the look at
// its head nor its reading waits in its opening.
TEST_F(ParadoxSourceTest, AFifoInATableFilesPlaceIsNeverWaitedOn) {
  const fs::path fifo = xp / "tbclientes.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const tq::testing::FifoRelease release({fifo}, std::chrono::milliseconds(500));
  EXPECT_FALSE(IsOwnTableFile(fifo));
  const std::string e = ErrorOf([&] { ReadParadoxFile(fifo); });
  EXPECT_NE(e.find("(não é um arquivo comum)"), std::string::npos) << e;
  EXPECT_EQ(release.released(), 0) << "the import waited in the FIFO's opening";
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
