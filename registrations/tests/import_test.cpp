// "Importação de Dados": the gate, the import window and its progress window,
// importing real Paradox files of the older edition into the data folder.
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/parameter_password.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "registrations/import_window.h"
#include "registrations/paradox_file.h"
#include "registrations/register.h"
#include "registrations/registration_import.h"
#include "registrations/tests/paradox_writer.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/child_process.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

namespace fs = std::filesystem;
using namespace tq::registrations::testing;
using tq::ui::Answer;

// The older edition's rows. Clients 000001 and 000002, driver 000001 and
// expense type 000002 have codes of the standard fixture rows.
const std::vector<PxRow>& OlderClients() {
  static const std::vector<PxRow> rows{
      {{"CodCli", "000001"},        {"RAZAOSOCIAL", "ALFA COMÉRCIO E IMPORTAÇÃO LTDA"},
       {"CNPJ", "11.222.333/0001-81"}, {"INSCREST", "110.042.490.114"},
       {"NOMEFAN", "ALFA"},          {"EMAIL", "alfa@antigo.com.br"},
       {"ENDERECO1", "AV. SÃO JOÃO, 439"}, {"BAIRRO1", "REPÚBLICA"},
       {"CEP1", "01035-000"},        {"CIDADE1", "SÃO PAULO"},
       {"UF1", "SP"},                {"DDD1", "11"},
       {"TELEFONE1_1", "3333-0001"}, {"TIPOTEL1_1", "COMERCIAL"},
       {"TELEFONE1_2", "9999-0001"}, {"TIPOTEL1_2", "CELULAR"},
       {"CONTATO1", "MÁRCIA"},       {"ENDERECO2", "RUA DA CONSOLAÇÃO, 1"},
       {"BAIRRO2", "CONSOLAÇÃO"},    {"CEP2", "01301-000"},
       {"CIDADE2", "SÃO PAULO"},     {"UF2", "SP"},
       {"DDD2", "11"},               {"TELEFONE2_1", "3333-0002"},
       {"TIPOTEL2_1", "FAX"},        {"TELEFONE2_2", "3333-0003"},
       {"TIPOTEL2_2", "RECADO"},     {"CONTATO2", "JOÃO"},
       {"BANCO", "ITAÚ"},            {"AGENCIA", "0001"},
       {"CONTAC", "12345-6"},        {"SITUACAO", "ATIVO"},
       {"VALOR", "25,75"},           {"DATA", "12/05/2004"}},
      {{"CodCli", "000002"}, {"RAZAOSOCIAL", "JOSÉ DA CONCEIÇÃO TRANSPORTES"}, {"SITUACAO", "ATIVO"},
       {"VALOR", "18"}, {"DATA", "01/06/2005"}},
      {{"CodCli", "000010"}, {"RAZAOSOCIAL", "AÇOUGUE SÃO JORGE"}, {"SITUACAO", "BLOQUEADO"}, {"DATA", "03/03/2003"}},
      // Fewer leading zeros: a code of its own.
      {{"CodCli", "00003"}, {"RAZAOSOCIAL", "PADARIA PÃO DOURADO"}, {"SITUACAO", "ATIVO"}},
  };
  return rows;
}

const std::vector<PxRow>& OlderDrivers() {
  static const std::vector<PxRow> rows{
      {{"Cod", "000001"},       {"NOME", "ANTÔNIO CARLOS GONÇALVES"}, {"CPF", "123.456.789-09"},
       {"RG", "12.345.678-9"},  {"CNH", "01234567890"},               {"CATEGORIA", "A"},
       {"DTNASC", "15/08/1975"}, {"ENDERECO", "RUA DOS ANDRADAS, 12"}, {"BAIRRO", "SANTA IFIGÊNIA"},
       {"CIDADE", "SÃO BERNARDO"}, {"UF", "SP"},                      {"CEP", "09700-000"},
       {"DDD1", "11"},          {"TELEFONE1", "4444-0001"},           {"TIPOTEL1", "FIXO"},
       {"DDD2", "11"},          {"TELEFONE2", "98888-0001"},          {"TIPOTEL2", "CELULAR"},
       {"MARCA", "HONDA"},      {"MODELO", "CG 125 TITAN"},           {"ANO", "2002/2003"},
       {"PLACA", "CBA-4321"},   {"OBSERVACAO", "MOTO PRÓPRIA, BAÚ DE 90 LITROS"},
       {"VALOR", "11,5"},       {"SALARIO", "1200"},                  {"SITUACAO", "ATIVO"},
       {"DATA", "10/10/2003"}},
      {{"Cod", "000004"}, {"NOME", "JOÃO BATISTA"}, {"DTNASC", "01/01/1980"}, {"VALOR", "9"},
       {"SITUACAO", "ATIVO"}, {"DATA", "11/11/2004"}},
  };
  return rows;
}

const std::vector<PxRow>& OlderExpenseTypes() {
  static const std::vector<PxRow> rows{
      {{"Cod", "000002"}, {"DESPESA", "MANUTENÇÃO DA MOTO"}, {"DATA", "02/02/2002"}},
      {{"Cod", "000003"}, {"DESPESA", "PEDÁGIO"}, {"DATA", "03/02/2002"}},
  };
  return rows;
}

// A source row's value of a field, the field's name in any letter case.
std::string SourceValue(const PxRow& row, const std::string& field) {
  for (const auto& [name, value] : row)
    if (name.size() == field.size() &&
        std::equal(name.begin(), name.end(), field.begin(), [](char a, char b) { return tq::ascii::ToUpper(a) == tq::ascii::ToUpper(b); }))
      return value;
  return {};
}

struct Kind {
  const char* table;
  const ImportKind& import;
  QPushButton* TTramelquin0014_031::*button;
  const char* question;
  const char* progressCaption;
  const std::vector<PxRow>& rows;
  int addedFresh, addedFilled, replacedFilled;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds{
      {"tbclientes", ClientImport(), &TTramelquin0014_031::Btn_Cliente, "Confirma importação dos dados de clientes?",
       "Importando os dados dos clientes.", OlderClients(), 4, 2, 2},
      {"tbmotociclista", DriverImport(), &TTramelquin0014_031::Btn_Motorista,
       "Confirma importação dos dados dos motoristas?", "Importando os dados dos motoristas.", OlderDrivers(), 2, 1, 1},
      {"tbdespesa", ExpenseTypeImport(), &TTramelquin0014_031::Btn_Despesa,
       "Confirma importação dos dados das despesas?", "Importando os dados das despesas.", OlderExpenseTypes(), 2, 1,
       1},
  };
  return kinds;
}

std::string Counts(int added, int replaced) {
  return "Importação concluída com sucesso.\nRegistros incluídos: " + std::to_string(added) +
         "; substituídos: " + std::to_string(replaced) + ".";
}

class ImportTest : public RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    savedEnd = tq::forms::ParameterPasswordGate::EndProgram();
    tq::forms::ParameterPasswordGate::EndProgram() = [] {};
    gate = new ImportGate;
    Tramelquin0014_03 = gate;
    Keep(gate);
    window = Keep(Tramelquin0014_031 = new TTramelquin0014_031);
    progress = Keep(Tramelquin0014_032 = new TTramelquin0014_032);
    tq::data::Table senha("Tramelquin2007", "tbsenha.db");
    tq::forms::StoreParameterPassword(senha, "SEGREDO");
    senha.Close();
  }
  void TearDown() override {
    for (auto& f : owned_) tq::core::SetForm(f->objectName().toStdString(), nullptr);
    owned_.clear();
    Tramelquin0014_03 = nullptr;
    Tramelquin0014_031 = nullptr;
    Tramelquin0014_032 = nullptr;
    tq::forms::ParameterPasswordGate::EndProgram() = savedEnd;
    RegistrationsTest::TearDown();
  }
  template <class T>
  T* Keep(T* form) {
    tq::core::SetForm(form->objectName().toStdString(), form);
    owned_.emplace_back(form);
    return form;
  }

  fs::path Xp() const { return folder->driveC() / "TramelquinXP"; }
  void WriteOlderTables() {
    fs::create_directories(Xp());
    WriteParadoxTable(Xp() / "tbclientes.db", OlderClientLayout(), OlderClients());
    WriteParadoxTable(Xp() / "tbmotociclista.DB", OlderDriverLayout(), OlderDrivers());
    WriteParadoxTable(Xp() / "tbdespesa.DB", OlderExpenseTypeLayout(), OlderExpenseTypes());
  }
  // The menu opens the gate; the password is typed and confirmed.
  void OpenImport() {
    gate->ShowForm();
    gate->Edsenha->clear();
    gate->Edsenha->setText("SEGREDO");
    gate->Btn_Confirmar->click();
  }
  // Clicks an import button answering the confirmation with `answer`.
  void Run(const Kind& k, Answer answer = Answer::Yes) {
    boxes->QueueAnswer(answer);
    (window->*k.button)->click();
  }
  // Clicks an import button, confirming it, and answers the question of
  // the readings with `choice` (0: Cancelar).
  void RunChoosing(const Kind& k, int choice) {
    boxes->QueueAnswer(Answer::Yes);
    boxes->QueueChoice(choice);
    (window->*k.button)->click();
  }
  void SetField(const std::string& table, const std::string& key, const std::string& code, const std::string& field,
                const std::string& value) {
    tq::data::Table t("Tramelquin2007", table);
    t.SetIndexFieldNames(key);
    t.Open();
    ASSERT_TRUE(t.FindKey({code}));
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
    t.Close();
  }
  // Every imported row holds the source's values, its emptied field empty.
  void ExpectImported(const Kind& k) {
    for (const PxRow& row : k.rows) {
      const std::string code = SourceValue(row, k.import.key);
      SCOPED_TRACE(code);
      for (const auto& f : k.import.fields) EXPECT_EQ(FieldOf(k.table, k.import.key, code, f), SourceValue(row, f)) << f;
      if (!k.import.emptied.empty()) EXPECT_EQ(FieldOf(k.table, k.import.key, code, k.import.emptied), "");
    }
  }

  ImportGate* gate = nullptr;
  TTramelquin0014_031* window = nullptr;
  TTramelquin0014_032* progress = nullptr;
  std::function<void()> savedEnd;

 private:
  std::vector<std::unique_ptr<QWidget>> owned_;
};

TEST_F(ImportTest, TheMenuGateIsTheImportGate) {
  TTramelquin0014_03* saved = Tramelquin0014_03;
  RegisterWindows();
  std::unique_ptr<QWidget> made(tq::core::FindFormFactory("TTramelquin0014_03")(nullptr));
  EXPECT_NE(dynamic_cast<ImportGate*>(made.get()), nullptr);
  EXPECT_EQ(made->objectName(), "TTramelquin0014_03");
  EXPECT_TRUE(tq::core::HasFormFactory("TTramelquin0014_031"));
  EXPECT_TRUE(tq::core::HasFormFactory("TTramelquin0014_032"));
  Tramelquin0014_03 = saved;
}

TEST_F(ImportTest, TheGateOpensTheImportWindowOnlyWhenTheOlderEditionHasTables) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool opens;
  } const cases[] = {
      {"no folder", [] {}, false},
      {"a folder without tables",
       [this] {
         fs::create_directories(Xp() / "tbantigos");  // a folder is no table
         std::ofstream(Xp() / "leia-me.txt") << "nada";
       },
       false},
      {"a table in capitals",
       [this] {
         fs::create_directories(Xp());
         WriteParadoxTable(Xp() / "TBDESPESA.DB", OlderExpenseTypeLayout(), {});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Xp());
    c.prepare();
    boxes->Clear();
    OpenImport();
    EXPECT_TRUE(gate->Edsenha->text().isEmpty());
    EXPECT_FALSE(gate->TBSenha.Active());
    EXPECT_EQ(window->isVisible(), c.opens);
    if (c.opens) {
      EXPECT_TRUE(boxes->empty());
      EXPECT_TRUE(gate->isVisible()) << "the gate stays open behind the import window";
    } else {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(kMsgNothingToImport) + "\nPasta procurada: " +
                                          QString::fromStdString(Xp().string()));
      EXPECT_EQ(boxes->last().caption(), QString::fromUtf8(tq::forms::kAttention));
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
      EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::Ok);
      EXPECT_FALSE(gate->isVisible());
    }
    window->Btn_Retornar->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(gate->isVisible());
  }
  EXPECT_EQ(gate->failures(), 0);
}

TEST_F(ImportTest, EachKindIntoAFreshDataFolder) {
  WriteOlderTables();
  OpenImport();
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.table);
    boxes->Clear();
    QString captionAtEnd;
    bool shownAtEnd = false;
    int barAtEnd = -1, maximumAtEnd = -1;
    boxes->OnBox([&](const tq::ui::RecordedBox&) {
      captionAtEnd = progress->windowTitle();
      shownAtEnd = progress->isVisible();
      barAtEnd = progress->Ed_Bar->value();
      maximumAtEnd = progress->Ed_Bar->maximum();
    });
    Run(k);
    boxes->OnBox(nullptr);

    ASSERT_EQ(boxes->count(), 2u);
    const auto& question = boxes->boxes()[0];
    EXPECT_EQ(question.text(), QString::fromUtf8(k.question));
    EXPECT_EQ(question.caption(), QString::fromUtf8(tq::forms::kAttention));
    EXPECT_EQ(question.icon(), tq::ui::Icon::Question);
    EXPECT_EQ(question.buttons(), tq::ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton(), 2) << "No is preselected";
    EXPECT_EQ(boxes->last().text().toStdString(), Counts(k.addedFresh, 0));
    EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);

    EXPECT_EQ(captionAtEnd, QString::fromUtf8(k.progressCaption));
    EXPECT_TRUE(shownAtEnd);
    EXPECT_EQ(barAtEnd, 0) << "the bar is back at 0 when the import is done";
    EXPECT_EQ(maximumAtEnd, static_cast<int>(k.rows.size()));
    EXPECT_FALSE(progress->isVisible());

    EXPECT_EQ(Rows(k.table, k.import.key).size(), k.rows.size());
    ExpectImported(k);
  }
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000002", "RAZAOSOCIAL"), "JOSÉ DA CONCEIÇÃO TRANSPORTES");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "00003", "RAZAOSOCIAL"), "PADARIA PÃO DOURADO")
      << "a code with fewer zeros is a code of its own";
  EXPECT_TRUE(window->isVisible()) << "several imports can follow one another";
}

TEST_F(ImportTest, EachKindIntoAFilledDataFolderReplacesEqualCodesAndAddsTheRest) {
  tq::testing::SeedRegistrations();
  SetField("tbclientes", "CODCLI", "000002", "EMAIL", "beta@atual.com.br");
  SetField("tbclientes", "CODCLI", "000002", "CNPJ", "22.333.444/0001-05");
  SetField("tbmotociclista", "COD", "000001", "DTNASC", "20/04/1990");
  const auto before = [this](const char* table, const char* key) { return Rows(table, key); };
  const auto clients = before("tbclientes", "CODCLI");
  const auto drivers = before("tbmotociclista", "COD");
  const auto expenses = before("tbdespesa", "COD");
  WriteOlderTables();
  OpenImport();
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.table);
    boxes->Clear();
    Run(k);
    ASSERT_EQ(boxes->count(), 2u);
    EXPECT_EQ(boxes->last().text().toStdString(), Counts(k.addedFilled, k.replacedFilled));
    ExpectImported(k);
  }
  // Replaced rows hold nothing of the current row: CNPJ, EMAIL and DTNASC
  // come from the older edition, which has none here.
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000002", "CNPJ"), "");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000002", "EMAIL"), "");
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "DTNASC"), "");
  // Rows the older edition lacks stay as they were.
  EXPECT_EQ(Rows("tbclientes", "CODCLI").size(), 5u);
  EXPECT_EQ(Rows("tbclientes", "CODCLI")[2], clients[2]);  // 000003
  EXPECT_EQ(Rows("tbmotociclista", "COD")[1], drivers[1]);  // 000002
  EXPECT_EQ(Rows("tbmotociclista", "COD")[2], drivers[2]);  // 000003
  EXPECT_EQ(Rows("tbdespesa", "COD")[0], expenses[0]);      // 000001
}

TEST_F(ImportTest, NoLeavesEveryTableAsItWas) {
  tq::testing::SeedRegistrations();
  WriteOlderTables();
  OpenImport();
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.table);
    const auto rows = Rows(k.table, k.import.key);
    boxes->Clear();
    Run(k, Answer::No);
    ASSERT_EQ(boxes->count(), 1u) << "only the question";
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(Rows(k.table, k.import.key), rows);
  }
}

TEST_F(ImportTest, AnEmptySourceImportsNothingAndSaysSo) {
  tq::testing::SeedRegistrations();
  const auto rows = Rows("tbclientes", "CODCLI");
  fs::create_directories(Xp());
  WriteParadoxTable(Xp() / "tbclientes.db", OlderClientLayout(), {});
  OpenImport();
  Run(Kinds()[0]);
  ASSERT_EQ(boxes->count(), 2u);
  EXPECT_EQ(boxes->last().text().toStdString(), Counts(0, 0));
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(Rows("tbclientes", "CODCLI"), rows);
}

TEST_F(ImportTest, RowsWithoutACodeAreSkippedAndTheRestImported) {
  fs::create_directories(Xp());
  WriteParadoxTable(Xp() / "tbdespesa.DB", OlderExpenseTypeLayout(),
                    {{{"DESPESA", "SEM CÓDIGO"}}, {{"Cod", "000005"}, {"DESPESA", "LAVAGEM"}},
                     {{"Cod", "000006"}, {"DESPESA", "ESTACIONAMENTO"}}});
  OpenImport();
  Run(Kinds()[2]);
  EXPECT_EQ(boxes->last().text().toStdString(),
            Counts(2, 0) + "\nRegistros sem código, não importados: 1.");
  const auto rows = Rows("tbdespesa", "COD");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("DESPESA"), "LAVAGEM");
  EXPECT_EQ(rows[1].at("DESPESA"), "ESTACIONAMENTO");
}

TEST_F(ImportTest, AMissingSourceTableShowsTheEngineErrorAndWritesNothing) {
  tq::testing::SeedRegistrations();
  const auto rows = Rows("tbmotociclista", "COD");
  fs::create_directories(Xp());
  WriteParadoxTable(Xp() / "tbclientes.db", OlderClientLayout(), OlderClients());
  OpenImport();
  Run(Kinds()[1]);
  ASSERT_EQ(boxes->count(), 2u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  EXPECT_TRUE(boxes->last().text().contains("\"tbmotociclista.DB\" não existe")) << boxes->last().text().toStdString();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(Rows("tbmotociclista", "COD"), rows);
}

TEST_F(ImportTest, ALockedRowStopsTheImportThereAndKeepsTheRowsBefore) {
  tq::testing::SeedRegistrations();
  WriteOlderTables();
  tq::testing::ChildProcess other(TQ_LOCK_HOLDER, {"tbclientes", "CODCLI", "000002", "hold"});
  ASSERT_EQ(other.ReadLine(), "held");

  OpenImport();
  Run(Kinds()[0]);
  ASSERT_EQ(boxes->count(), 2u);
  const std::string stop = boxes->last().text().toStdString();
  EXPECT_EQ(stop.rfind("Importação interrompida no código 000002.\nRegistro bloqueado por outro usuário", 0), 0u)
      << stop;
  EXPECT_NE(stop.find("Os registros anteriores a ele ficaram gravados (incluídos: 0; substituídos: 1)."),
            std::string::npos)
      << stop;
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "RAZAOSOCIAL"), "ALFA COMÉRCIO E IMPORTAÇÃO LTDA");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000002", "RAZAOSOCIAL"), "BETA SERVICOS ME");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000010", "RAZAOSOCIAL"), "<none>");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "00003", "RAZAOSOCIAL"), "<none>");
  // The progress window stays where the import stopped until Retornar.
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->Ed_Bar->value(), 1);
  window->Btn_Retornar->click();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(gate->isVisible());

  // Once the other station lets go, the import goes through.
  other.WriteLine("");
  EXPECT_EQ(other.Wait(), 0);
  boxes->Clear();
  OpenImport();
  Run(Kinds()[0]);
  EXPECT_EQ(boxes->last().text().toStdString(), Counts(2, 2));
  ExpectImported(Kinds()[0]);
}

// A damaged or hostile table of the older edition is refused whole before
// anything is written: the stored rows stay as they were (a value that does
// not decode never becomes an empty one over a stored name), the message
// names the file and what is wrong, and no success is announced.
TEST_F(ImportTest, ADamagedSourceIsRefusedWholeAndNothingIsWritten) {
  tq::testing::SeedRegistrations();
  const auto before = Rows("tbclientes", "CODCLI");
  ASSERT_EQ(FieldOf("tbclientes", "CODCLI", "000002", "RAZAOSOCIAL"), "BETA SERVICOS ME");
  fs::create_directories(Xp());
  const fs::path file = Xp() / "tbclientes.db";
  WriteParadoxTable(file, OlderClientLayout(), OlderClients());
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const ParadoxLayout layout = CheckParadoxBytes(good);
  // Where a field of record r (from 0, all in the first data block) starts.
  auto at = [&](std::size_t r, const std::string& field) {
    std::size_t offset = static_cast<std::size_t>(layout.headerSize) + 6 + r * static_cast<std::size_t>(layout.recordSize);
    for (const auto& f : layout.fields) {
      if (f.name == field) return offset;
      offset += static_cast<std::size_t>(f.length);
    }
    throw std::logic_error("no field " + field);
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* says;
  } const cases[] = {
      {"the second client's name starting with a zero byte", [&](std::string& b) { b[at(1, "RAZAOSOCIAL")] = 0; },
       "o campo \"RAZAOSOCIAL\" do registro 2 tem um texto danificado"},
      {"a date out of the calendar in the third client",
       [&](std::string& b) { std::memset(&b[at(2, "DATA")], 0xff, 4); },
       "o campo \"DATA\" do registro 3 tem uma data impossível"},
      {"a header that counts one client less", [](std::string& b) { b[0x06] = static_cast<char>(b[0x06] - 1); },
       "declara 3 registros, mas os blocos de dados guardam 4"},
      {"a password", [](std::string& b) { b[0x5C] = 1; }, "protegida por senha"},
  };
  OpenImport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    boxes->Clear();
    Run(Kinds()[0]);
    ASSERT_EQ(boxes->count(), 2u);
    EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
    const std::string text = boxes->last().text().toStdString();
    EXPECT_NE(text.find("\"" + file.string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("sucesso"), std::string::npos) << text;
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(Rows("tbclientes", "CODCLI"), before);
  }
  // The same file undamaged imports as before.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  boxes->Clear();
  Run(Kinds()[0]);
  EXPECT_EQ(boxes->last().text().toStdString(), Counts(2, 2));
  ExpectImported(Kinds()[0]);
}

// A table of this system's own format in the older edition's folder (one
// written by an earlier version: a field missing, no text order, no lock
// table) is read without changing it: the file stays byte for byte as it
// was, and nothing is made beside it. A damaged one is refused naming it,
// with the advice of the import, and stays as it was too.
TEST_F(ImportTest, ATableOfThisSystemIsImportedWithoutChangingTheSourceFile) {
  fs::create_directories(Xp());
  const fs::path file = Xp() / "tbdespesa.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* older =
        "CREATE TABLE tbdespesa (COD TEXT NOT NULL DEFAULT '', DESPESA TEXT NOT NULL DEFAULT '');"
        "CREATE UNIQUE INDEX tbdespesa_pk ON tbdespesa (COD);"
        "CREATE INDEX tbdespesa_ix0 ON tbdespesa (DESPESA);"
        "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000003', 'PEDÁGIO'), ('000002', 'ÓLEO DA MOTO');";
    ASSERT_EQ(sqlite3_exec(db, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes(file);
  const auto stamp = fs::last_write_time(file);
  OpenImport();
  Run(Kinds()[2]);
  EXPECT_EQ(boxes->last().text().toStdString(), Counts(2, 0));
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "000002", "DESPESA"), "ÓLEO DA MOTO");
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "000003", "DATA"), "");
  EXPECT_EQ(bytes(file), before) << "the source file is left byte for byte";
  EXPECT_EQ(fs::last_write_time(file), stamp);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Xp())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tbdespesa.db"}) << "nothing made beside it";

  // The same file cut short: refused whole, naming it.
  std::string cut = before.substr(0, before.size() - 1024);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
  const auto rows = Rows("tbdespesa", "COD");
  boxes->Clear();
  Run(Kinds()[2]);
  ASSERT_EQ(boxes->count(), 2u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  const std::string text = boxes->last().text().toStdString();
  EXPECT_EQ(text.rfind("Não foi possível ler a tabela \"" + file.string() + "\": ", 0), 0u) << text;
  EXPECT_NE(text.find("repita a importação."), std::string::npos) << text;
  EXPECT_EQ(bytes(file), cut);
  EXPECT_EQ(Rows("tbdespesa", "COD"), rows);
}

// Sources that would import wrong or leave something beside them, each from
// a real file: a table of this system's format whose "tbdespesa" is a view
// (its query may run without end), one with writes not yet in it (a
// write-ahead log beside it), a text longer than its field (it would be
// stored cut) in either format, a text holding a control character (a tab,
// DEL, one of C1; a no-break space is a character of names). Each is
// refused whole naming the file and why, nothing is written and nothing is
// made beside the source. A table of
// this system in WAL mode reads without leaving its "-wal" and "-shm"
// beside it, one with an empty journal beside it (a station emptied it where
// it could not remove it) reads, and a Paradox table that records 1252 but
// holds its texts in 850 ("GµS" for "GÁS" is no text in 1252) is read in 850, the one code
// page that reads it as Portuguese.
TEST_F(ImportTest, ASourceThatWouldImportWrongIsRefusedAndNothingIsMadeBesideIt) {
  tq::testing::SeedRegistrations();
  const auto before = Rows("tbdespesa", "COD");
  const std::string longName(50, 'X');  // the field keeps 45
  // A file of this system's format made by SQLite itself with `sql`.
  auto own = [](const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  const std::string table =
      "CREATE TABLE tbdespesa (COD TEXT NOT NULL DEFAULT '', DESPESA TEXT NOT NULL DEFAULT '', DATA TEXT);";
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    const char* name;   // of the source file
    std::string says;   // in the refusal; "": imported
    std::vector<std::pair<std::string, std::string>> stored = {};  // imported: code, DESPESA
  };
  // A text of this system's format holding the character `code` (SQL's
  // char()) between two words, and how the refusal quotes it.
  auto holding = [&](int code) {
    return [&, code](const fs::path& file) {
      own(file, table + "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000045', 'LAVA' || char(" +
                    std::to_string(code) + ") || 'GEM');");
    };
  };
  auto controlRefused = [&](const std::string& quoted) {
    return "O valor \"" + quoted + "\" do campo DESPESA no código 000045 da tabela \"" +
           (Xp() / "tbdespesa.db").string() + "\" não pode ser gravado: tem caracteres de controle, que um cadastro "
           "não guarda.";
  };
  const Case cases[] = {
      {"tbdespesa a view of this system's format",
       [&](const fs::path& file) {
         own(file, "CREATE VIEW tbdespesa AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE "
                   "x < 3) SELECT printf('%06d', x + 20) AS COD, 'DA VISÃO' AS DESPESA, NULL AS DATA FROM n;");
       },
       "tbdespesa.db", "no arquivo, tbdespesa não é uma tabela (é uma visão, \"view\")"},
      {"writes beside it not yet in it (a write-ahead log)",
       [&](const fs::path& file) {
         const fs::path made = fs::path(file).replace_filename("feito.db");
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(made.c_str(), &db), SQLITE_OK);
         const std::string sql = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" + table +
                                 "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000031', 'DO REGISTRO');";
         ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
         fs::copy_file(made, file);  // as a copy taken while its program ran
         fs::copy_file(made.string() + "-wal", file.string() + "-wal");
         sqlite3_close(db);
         fs::remove(made);
       },
       "tbdespesa.db", "o arquivo tem gravações que ainda não estão nele (\"tbdespesa.db-wal\" ao lado dele)"},
      {"a text of this system's format longer than its field",
       [&](const fs::path& file) {
         own(file, table + "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000041', 'CURTO'), ('000042', '" +
                       longName + "');");
       },
       "tbdespesa.db",
       "O valor \"" + longName + "\" do campo DESPESA no código 000042 da tabela \"" +
           (Xp() / "tbdespesa.db").string() + "\" não pode ser gravado: tem 50 caracteres, e o campo guarda 45."},
      {"a text of this system's format holding a tab",
       [&](const fs::path& file) {
         own(file, table + "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000043', 'CURTO'), ('000044', 'LAVA' || "
                           "char(9) || 'GEM');");
       },
       "tbdespesa.db",
       "O valor \"LAVA[TAB]GEM\" do campo DESPESA no código 000044 da tabela \"" + (Xp() / "tbdespesa.db").string() +
           "\" não pode ser gravado: tem caracteres de controle, que um cadastro não guarda."},
      {"a text of this system's format holding a DEL", holding(0x7F), "tbdespesa.db", controlRefused("LAVA[DEL]GEM")},
      {"a text of this system's format holding U+0080", holding(0x80), "tbdespesa.db", controlRefused("LAVA[80]GEM")},
      {"a text of this system's format holding a NEL", holding(0x85), "tbdespesa.db", controlRefused("LAVA[85]GEM")},
      {"a text of this system's format holding a CSI", holding(0x9B), "tbdespesa.db", controlRefused("LAVA[9B]GEM")},
      {"a text of this system's format holding U+009F", holding(0x9F), "tbdespesa.db", controlRefused("LAVA[9F]GEM")},
      {"a Paradox text longer than its field",
       [&](const fs::path& file) {
         WriteParadoxTable(file, {"Cod:A6", "DESPESA:A60", "DATA:D"},
                           {{{"Cod", "000051"}, {"DESPESA", "CURTO"}}, {{"Cod", "000052"}, {"DESPESA", longName}}});
       },
       "tbdespesa.DB",
       "O valor \"" + longName + "\" do campo DESPESA no código 000052 da tabela \"" +
           (Xp() / "tbdespesa.DB").string() + "\" não pode ser gravado: tem 50 caracteres, e o campo guarda 45."},
      {"a Paradox table recording 1252 with its texts in 850: read in 850",
       [&](const fs::path& file) {
         WriteParadoxTable(file, OlderExpenseTypeLayout(),
                           {{{"Cod", "000061"}, {"DESPESA", "ÁGUA MINERAL"}}, {{"Cod", "000062"}, {"DESPESA", "GÁS"}},
                            {{"Cod", "000063"}, {"DESPESA", "SÃO PAULO"}}},
                           850, true, 1252);
       },
       "tbdespesa.DB", "", {{"000061", "ÁGUA MINERAL"}, {"000062", "GÁS"}, {"000063", "SÃO PAULO"}}},
      {"a table of this system's format in WAL mode, closed: read, nothing left beside it",
       [&](const fs::path& file) {
         own(file, "PRAGMA journal_mode=WAL;" + table +
                       "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000071', 'LAVAGEM');");
       },
       "tbdespesa.db", "", {{"000071", "LAVAGEM"}}},
      {"a table of this system's format with an empty journal beside it: read",
       [&](const fs::path& file) {
         own(file, "PRAGMA journal_mode=TRUNCATE;" + table +
                       "INSERT INTO tbdespesa(COD, DESPESA) VALUES ('000072', 'BALSA');");
         ASSERT_TRUE(fs::exists(file.string() + "-journal"));
       },
       "tbdespesa.db", "", {{"000072", "BALSA"}}},
      {"a text of this system's format holding a no-break space: imported", holding(0xA0), "tbdespesa.db", "",
       {{"000045", "LAVA\u00A0GEM"}}},
  };
  OpenImport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Xp());
    fs::create_directories(Xp());
    const fs::path file = Xp() / c.name;
    c.make(file);
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(Xp())) files.insert(e.path().filename().string());
    boxes->Clear();
    Run(Kinds()[2]);
    ASSERT_EQ(boxes->count(), 2u);
    const std::string text = boxes->last().text().toStdString();
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(Xp())) after.insert(e.path().filename().string());
    EXPECT_EQ(after, files) << "nothing made beside the source";
    EXPECT_FALSE(progress->isVisible());
    if (c.says.empty()) {
      EXPECT_EQ(text, Counts(static_cast<int>(c.stored.size()), 0));
      for (const auto& [code, name] : c.stored) EXPECT_EQ(FieldOf("tbdespesa", "COD", code, "DESPESA"), name);
      continue;
    }
    EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
    EXPECT_NE(text.find("\"" + file.string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("sucesso"), std::string::npos) << text;
    EXPECT_EQ(Rows("tbdespesa", "COD"), before);
  }
}

// What the program could not keep and read back refuses the table whole
// before anything is stored, naming where it is: a control character in a
// name (a bell, an escape that colours a terminal, a line break that would
// split a line of a text document or a bank file, a tab), in a table of
// ASCII names and in one that would ask which reading to store (refused
// before the question; an ASCII name there quoted once, as both readings
// give it); an amount past the range of the money column (it would show 0,00
// and could be neither corrected nor used). Each from a real
// file; the message shows the control by name, in the name as the older
// installation shows it: "SÃO PAULO" of 860 in 860's reading, beside 850's
// "SÄO PAULO" where both read the table.
TEST_F(ImportTest, AControlCharacterOrAnAmountPastTheRangeRefusesTheTableWhole) {
  tq::testing::SeedRegistrations();
  constexpr std::size_t kClients = 0, kDrivers = 1;
  const std::pair<const char*, const char*> controls[] = {{"\x07", "BEL"}, {"\x1b", "ESC"}, {"\r", "CR"},
                                                          {"\n", "LF"},   {"\x7f", "DEL"}, {"\t", "TAB"}};
  struct Case {
    std::string what;
    std::size_t kind;  // of Kinds()
    std::vector<PxRow> rows;
    int written, declared;
    std::string says;  // in the refusal, "{file}" standing for the file's name
  };
  std::vector<Case> cases;
  for (const auto& [control, name] : controls) {
    const std::string c = control, n = std::string("[") + name + "]";
    const std::string refusal = "\"{file}\": há textos com caracteres de controle (tabulação, quebra de linha, ESC e "
                                "outros, mostrados entre colchetes), que um cadastro não guarda: ";
    cases.push_back({std::string("ASCII names, ") + name + " in the second", kClients,
                     {{{"CodCli", "300001"}, {"RAZAOSOCIAL", "ALFA COMERCIO LTDA"}},
                      {{"CodCli", "300002"}, {"RAZAOSOCIAL", "JOAO" + c + "SINO"}},
                      {{"CodCli", "300003"}, {"RAZAOSOCIAL", "SAO" + c + "[31mVERMELHO"}},
                      {{"CodCli", "300004"}, {"RAZAOSOCIAL", "SÃO PAULO" + c + "X"}}},
                     850, 850,
                     "Não foi possível ler a tabela Paradox " + refusal + "\"JOAO" + n +
                         "SINO\" (campo \"RAZAOSOCIAL\" do registro 2), \"SAO" + n +
                         "[31mVERMELHO\" (campo \"RAZAOSOCIAL\" do registro 3), \"SÃO PAULO" + n +
                         "X\" (campo \"RAZAOSOCIAL\" do registro 4). Corrija esses textos na instalação antiga; nada "
                         "foi lido da tabela."});
    // As the clerk finds the text: in each reading that counts.
    cases.push_back({std::string("ASCII names, SÃO PAULO in 860 declared 850, two readings, ") + name, kClients,
                     {{{"CodCli", "300005"}, {"RAZAOSOCIAL", "ALFA COMERCIO LTDA"}},
                      {{"CodCli", "300006"}, {"RAZAOSOCIAL", "SÃO PAULO" + c + "X"}}},
                     860, 850,
                     refusal + "\"SÄO PAULO" + n + "X\" na página de código 850 ou \"SÃO PAULO" + n +
                         "X\" na 860 (campo \"RAZAOSOCIAL\" do registro 2). Corrija"});
    // The control parts two words, as a blank would ("IRMÃDULCE" is no Portuguese).
    cases.push_back({std::string("ASCII names, IRMÃ and DULCE parted by ") + name + " in 860 declared 850", kClients,
                     {{{"CodCli", "300007"}, {"RAZAOSOCIAL", "ALFA COMERCIO LTDA"}},
                      {{"CodCli", "300008"}, {"RAZAOSOCIAL", "IRMÃ" + c + "DULCE"}}},
                     860, 850,
                     refusal + "\"IRMÄ" + n + "DULCE\" na página de código 850 ou \"IRMÃ" + n +
                         "DULCE\" na 860 (campo \"RAZAOSOCIAL\" do registro 2). Corrija"});
    cases.push_back({std::string("names in 860 declared 850, two readings, ") + name + " in the third", kClients,
                     {{{"CodCli", "300011"}, {"RAZAOSOCIAL", "JOÃO DA SILVA"}},
                      {{"CodCli", "300012"}, {"RAZAOSOCIAL", "LIVRARIA CAMÕES"}},
                      {{"CodCli", "300013"}, {"RAZAOSOCIAL", "SÃO PAULO" + c + "X"}}},
                     860, 850,
                     refusal + "\"SÄO PAULO" + n + "X\" na página de código 850 ou \"SÃO PAULO" + n +
                         "X\" na 860 (campo \"RAZAOSOCIAL\" do registro 3). Corrija"});
    // An ASCII name reads alike in both: quoted once.
    cases.push_back({std::string("names in 860 declared 850, two readings, ") + name + " in an ASCII name", kClients,
                     {{{"CodCli", "300024"}, {"RAZAOSOCIAL", "JOÃO DA SILVA"}},
                      {{"CodCli", "300025"}, {"RAZAOSOCIAL", "LIVRARIA CAMÕES"}},
                      {{"CodCli", "300026"}, {"RAZAOSOCIAL", "JOAO" + c + "SINO"}}},
                     860, 850, refusal + "\"JOAO" + n + "SINO\" (campo \"RAZAOSOCIAL\" do registro 3). Corrija"});
    // CRISTƒVÄO is no text in 850: 860 alone reads the table.
    cases.push_back({std::string("names in 860 declared 850 that 860 alone reads, ") + name + " in the third",
                     kClients,
                     {{{"CodCli", "300014"}, {"RAZAOSOCIAL", "SÃO CRISTÓVÃO"}},
                      {{"CodCli", "300015"}, {"RAZAOSOCIAL", "CONFECÇÕES ALVORADA LTDA"}},
                      {{"CodCli", "300016"}, {"RAZAOSOCIAL", "SÃO PAULO" + c + "X"}}},
                     860, 850,
                     refusal + "\"SÃO PAULO" + n + "X\" (campo \"RAZAOSOCIAL\" do registro 3). Corrija"});
  }
  // A box character typed in a name: no reading counts, the declared one quotes.
  cases.push_back({"names in 850 declared 850, one with a box character, BEL in the second", kClients,
                   {{{"CodCli", "300017"}, {"RAZAOSOCIAL", "CAIXA ─ BALCÃO"}},
                    {{"CodCli", "300018"}, {"RAZAOSOCIAL", "SÃO PAULO\aX"}}},
                   850, 850,
                   "\"{file}\": há textos com caracteres de controle (tabulação, quebra de linha, ESC e outros, "
                   "mostrados entre colchetes), que um cadastro não guarda: \"SÃO PAULO[BEL]X\" (campo \"RAZAOSOCIAL\" "
                   "do registro 2). Corrija"});
  const std::string past =
      " da tabela \"{file}\" não pode ser gravado: passa do maior valor que o programa guarda. Nada foi importado";
  cases.push_back({"VALOR 9,3e16", kClients,
                   {{{"CodCli", "300021"}, {"RAZAOSOCIAL", "ALFA"}, {"VALOR", "25,75"}},
                    {{"CodCli", "300022"}, {"RAZAOSOCIAL", "BETA"}, {"VALOR", "9,3e16"}}},
                   850, 850, "O valor \"93000000000000000\" do campo VALOR no código 300022" + past});
  cases.push_back({"VALOR 92233720368547758,07", kClients,
                   {{{"CodCli", "300031"}, {"RAZAOSOCIAL", "ALFA"}, {"VALOR", "92233720368547758,07"}}}, 850, 850,
                   "do campo VALOR no código 300031" + past});
  cases.push_back({"SALARIO -9,3e16", kDrivers,
                   {{{"Cod", "300041"}, {"NOME", "ALFA"}, {"VALOR", "10"}, {"SALARIO", "-9,3e16"}}}, 850, 850,
                   "O valor \"-93000000000000000\" do campo SALARIO no código 300041" + past});
  OpenImport();
  boxes->ShowForReal();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Kind& k = Kinds()[c.kind];
    fs::remove_all(Xp());
    fs::create_directories(Xp());
    const fs::path file = Xp() / k.import.sourceTable;
    WriteParadoxTable(file, c.kind == kClients ? OlderClientLayout() : OlderDriverLayout(), c.rows, c.written, true,
                      c.declared);
    const auto before = Rows(k.table, k.import.key);
    boxes->Clear();
    RunChoosing(k, 2);
    ASSERT_GE(boxes->count(), 2u);
    EXPECT_EQ(boxes->count(), 2u) << "the confirmation and the refusal, no question";
    EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
    const std::string text = boxes->last().text().toStdString();
    std::string says = c.says;
    says.replace(says.find("{file}"), 6, file.string());
    EXPECT_NE(text.find(says), std::string::npos) << text;
    EXPECT_EQ(text.find("sucesso"), std::string::npos) << text;
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(Rows(k.table, k.import.key), before) << "nothing stored";
  }
}

// Tables of the older edition, each written in one code page and declaring
// that one or another. A table that only the code page it declares reads as
// text, or that the others read as no Portuguese text ("JOÇO", "K™HLER",
// "N§ 100", "SÒo"), is imported as written without a question. One that the
// declared code page reads as text and another as Portuguese, differently
// ("JOÄO" and "JOÃO", "N§" and "Nº", "JoÒo" and "João"), is imported only
// as the user chooses in the window's box, through the real box: the box
// shows the texts that differ as each reading gives them (five, a text
// repeated once, and how many more; a long one cut with its length);
// nothing is stored before the answer, Cancelar stores nothing, and the
// reading chosen is stored, the declared one too. One whose declared
// reading is no text ("½ZÚ╗" for "«Zé»", "CRISTƒVÄO") is imported in the one
// code page that reads it as Portuguese. Portuguese spelling has cç and pç
// ("CONFECÇÕES", "OPÇÃO", read "CONFECÇÖES" and "OPÇÄO" in 850 and 437), and
// one name a reading cannot place ("JOãO") does not drop it; "±5%" ("ñ5%" in
// 1252) and "MARIA-JOSÉ D'ÁVILA" of 850 import as written. Two readings
// equally Portuguese ("PEÇAS E AÇOS" of 1252, "PEÃAS E AÃOS" of 850) are
// asked too.
TEST_F(ImportTest, ATableTwoCodePagesReadDifferentlyIsStoredOnlyInTheReadingTheUserChooses) {
  tq::testing::SeedRegistrations();
  constexpr std::size_t kClients = 0, kExpenses = 2;
  const std::vector<std::string> clients860{"JOÃO DA SILVA",      "SÃO PAULO TRANSPORTES", "MARIA DA CONCEIÇÃO",
                                            "LIVRARIA CAMÕES",    "ESTÂNCIA DO SUL",       "PADARIA PÃO DE MEL",
                                            "AÇÕES E SERVIÇOS",   "RAPIDO ENTREGAS LTDA"};
  const std::vector<std::string> clients860In437{"JOÄO DA SILVA",    "SÄO PAULO TRANSPORTES", "MARIA DA CONCEIÇÄO",
                                                 "LIVRARIA CAMÖES",  "ESTÅNCIA DO SUL",       "PADARIA PÄO DE MEL",
                                                 "AÇÖES E SERVIÇOS", "RAPIDO ENTREGAS LTDA"};
  auto reading860 = [](const std::string& page) {
    return std::vector<std::string>{
        "Leitura 1 (página de código " + page + ", a que a tabela declara): \"JOÄO DA SILVA\", \"SÄO PAULO\", \"SÄO "
        "PAULO TRANSPORTES\", \"MARIA DA CONCEIÇÄO\", \"LIVRARIA CAMÖES\" e mais 3.",
        "Leitura 2 (página de código 860): \"JOÃO DA SILVA\", \"SÃO PAULO\", \"SÃO PAULO TRANSPORTES\", \"MARIA DA "
        "CONCEIÇÃO\", \"LIVRARIA CAMÕES\" e mais 3."};
  };
  const std::vector<std::string> expenses860{"MANUTENÇÃO", "ALIMENTAÇÃO", "DOCUMENTAÇÃO", "COMBUSTIVEL",
                                             "PEDAGIO",    "ESTACIONAMENTO", "LAVAGEM"};
  const std::vector<std::string> addresses850{"AV. BRASIL Nº 100", "RUA 7, 1º ANDAR", "2ª VIA",
                                              "RUA XV DE NOVEMBRO Nº 25", "TRAVESSA B, 3º ANDAR"};
  const std::vector<std::string> names1252{"João Conceição", "São João da Barra", "Maria Aparecida", "Pedro Alves",
                                           "Ana Paula"};
  auto with = [](std::vector<std::string> names, const std::string& name) {
    names.push_back(name);
    return names;
  };
  auto reading1252 = [](const std::string& more850, const std::string& more1252) {
    return std::vector<std::string>{
        "Leitura 1 (página de código 850, a que a tabela declara): \"JoÒo ConceiþÒo\", \"SÒo JoÒo da Barra\"" +
            more850 + ".",
        "Leitura 2 (página de código 1252): \"João Conceição\", \"São João da Barra\"" + more1252 + "."};
  };
  const std::string longName = "ÁGUA " + std::string(100, 'A');
  // The question's lines of a table in 860 declaring `page`: the texts that
  // differ as `page` reads them and as 860 does.
  auto asked860 = [](const std::string& page, const std::vector<std::string>& inPage,
                     const std::vector<std::string>& in860) {
    auto list = [](const std::vector<std::string>& texts) {
      std::string out;
      for (const std::string& t : texts) out += (out.empty() ? "\"" : ", \"") + t + "\"";
      return out + ".";
    };
    return std::vector<std::string>{
        "Leitura 1 (página de código " + page + ", a que a tabela declara): " + list(inPage),
        "Leitura 2 (página de código 860): " + list(in860)};
  };
  // Portuguese spelling has cç and pç; 1252 reads CONFECÇÕES of 860 as
  // CONFEC€™ES, no word.
  const std::vector<std::string> confeccoes{"CONFECÇÕES ALVORADA LTDA", "RAPIDO ENTREGAS LTDA"};
  const std::vector<std::string> opcao{"AUTO ESCOLA OPÇÃO", "RAPIDO ENTREGAS LTDA"};
  const std::vector<std::string> titleCase{"Confecções Alvorada Ltda", "Auto Escola Opção", "Rapido Entregas Ltda"};
  // No text in 850 or 437 (CRISTƒVÄO): 860 alone reads it.
  const std::vector<std::string> cristovao{"SÃO CRISTÓVÃO", "CONFECÇÕES ALVORADA LTDA", "AUTO ESCOLA OPÇÃO"};
  // One name that 860 cannot place (a small ã typed among capitals) among
  // names it reads as Portuguese.
  const std::vector<std::string> clients860Typo = with(clients860, "JOãO PEDRO");
  struct Case {
    const char* what;
    std::size_t kind;  // of Kinds()
    const char* field;  // holding the names
    std::vector<std::string> names;
    int written, declared;
    std::vector<std::string> readings;  // the question's lines of the readings; none: no question
    int choice = 1;                     // the answer to the question (0: Cancelar)
    std::vector<std::string> stored = {};  // the names the answer stores; none: as written
    PxRow common = {};                  // in every row besides
    PxLayout layout = {};               // none: the kind's
    PxRow commonStored = {};            // what the answer stores of `common`; none: as written
  };
  const Case cases[] = {
      {"clients in 860, declared 850", kClients, "RAZAOSOCIAL", clients860, 860, 850, reading860("850"), 2, {},
       {{"CIDADE1", "SÃO PAULO"}}},
      {"clients in 860, declared 437: the declared reading chosen", kClients, "RAZAOSOCIAL", clients860, 860, 437,
       reading860("437"), 1, clients860In437, {{"CIDADE1", "SÃO PAULO"}}, {}, {{"CIDADE1", "SÄO PAULO"}}},
      {"clients in 860, declared 860", kClients, "RAZAOSOCIAL", clients860, 860, 860, {}, 1, {},
       {{"CIDADE1", "SÃO PAULO"}}},
      {"expense types in 860, declared 850", kExpenses, "DESPESA", expenses860, 860, 850,
       {"Leitura 1 (página de código 850, a que a tabela declara): \"MANUTENÇÄO\", \"ALIMENTAÇÄO\", \"DOCUMENTAÇÄO\".",
        "Leitura 2 (página de código 860): \"MANUTENÇÃO\", \"ALIMENTAÇÃO\", \"DOCUMENTAÇÃO\"."},
       2},
      {"expense types in 860, declared 860", kExpenses, "DESPESA", expenses860, 860, 860, {}},
      {"addresses in 850, declared 1252", kClients, "ENDERECO1", addresses850, 850, 1252,
       {"Leitura 1 (página de código 1252, a que a tabela declara): \"AV. BRASIL N§ 100\", \"RUA 7, 1§ ANDAR\", \"2¦ "
        "VIA\", \"RUA XV DE NOVEMBRO N§ 25\", \"TRAVESSA B, 3§ ANDAR\".",
        "Leitura 2 (página de código 850): \"AV. BRASIL Nº 100\", \"RUA 7, 1º ANDAR\", \"2ª VIA\", \"RUA XV DE "
        "NOVEMBRO Nº 25\", \"TRAVESSA B, 3º ANDAR\"."},
       2, {}, {{"RAZAOSOCIAL", "CLIENTE"}}},
      {"addresses in 850, declared 850", kClients, "ENDERECO1", addresses850, 850, 850, {}, 1, {},
       {{"RAZAOSOCIAL", "CLIENTE"}}},
      {"names in 1252, declared 850", kClients, "RAZAOSOCIAL", names1252, 1252, 850, reading1252("", ""), 2},
      {"names in 1252 with a no-break space, declared 850", kClients, "RAZAOSOCIAL",
       with(names1252, "Casa\u00A0Nova"), 1252, 850, reading1252(", \"CasaáNova\"", ", \"Casa\u00A0Nova\""), 2},
      {"names in 1252 with Ótica, declared 850", kClients, "RAZAOSOCIAL", with(names1252, "Ótica Visão"), 1252, 850,
       reading1252(", \"Ëtica VisÒo\"", ", \"Ótica Visão\""), 2},
      {"names in 1252 with «Zé», declared 850: ½ZÚ╗ is no text", kClients, "RAZAOSOCIAL",
       with(names1252, "Bar «Zé»"), 1252, 850, {}},
      {"names in 1252, declared 1252", kClients, "RAZAOSOCIAL", names1252, 1252, 1252, {}},
      {"names in 1252 with a no-break space, declared 1252", kClients, "RAZAOSOCIAL",
       with(names1252, "Casa\u00A0Nova"), 1252, 1252, {}},
      {"names in 1252 with Ótica, declared 1252", kClients, "RAZAOSOCIAL", with(names1252, "Ótica Visão"), 1252, 1252,
       {}},
      {"names in 1252 with «Zé», declared 1252", kClients, "RAZAOSOCIAL", with(names1252, "Bar «Zé»"), 1252, 1252,
       {}},
      {"names in 850 with JOSé, declared 850", kClients, "RAZAOSOCIAL",
       {"JOSé DA SILVA", "MARIA APARECIDA", "PEDRO ALVES", "CONCEIÇÃO LTDA", "ANA PAULA"}, 850, 850, {}},
      {"names in 850 of other languages, declared 850", kClients, "RAZAOSOCIAL",
       {"KÖHLER TRANSPORTES", "PEÑA", "SALA 2 ½", "JOSé DA SILVA", "OFICINA SÃO JOSÉ"}, 850, 850, {}},
      {"Portuguese names in 850, declared 850", kClients, "RAZAOSOCIAL",
       {"JOSÉ DA CONCEIÇÃO", "AÇOUGUE SÃO JORGE", "ANTÔNIO GONÇALVES", "MÁRCIA ÍRIS", "PADARIA PÃO DOURADO"}, 850,
       850, {}},
      {"CONFECÇÕES in 860, declared 850", kClients, "RAZAOSOCIAL", confeccoes, 860, 850,
       asked860("850", {"CONFECÇÖES ALVORADA LTDA"}, {"CONFECÇÕES ALVORADA LTDA"}), 2},
      {"CONFECÇÕES in 860, declared 437", kClients, "RAZAOSOCIAL", confeccoes, 860, 437,
       asked860("437", {"CONFECÇÖES ALVORADA LTDA"}, {"CONFECÇÕES ALVORADA LTDA"}), 2},
      {"OPÇÃO in 860, declared 850", kClients, "RAZAOSOCIAL", opcao, 860, 850,
       asked860("850", {"AUTO ESCOLA OPÇÄO"}, {"AUTO ESCOLA OPÇÃO"}), 2},
      {"OPÇÃO in 860, declared 437", kClients, "RAZAOSOCIAL", opcao, 860, 437,
       asked860("437", {"AUTO ESCOLA OPÇÄO"}, {"AUTO ESCOLA OPÇÃO"}), 2},
      {"Confecções and Opção in 860, declared 850", kClients, "RAZAOSOCIAL", titleCase, 860, 850,
       asked860("850", {"Confecçöes Alvorada Ltda", "Auto Escola Opçäo"},
                {"Confecções Alvorada Ltda", "Auto Escola Opção"}),
       2},
      {"Confecções and Opção in 860, declared 437", kClients, "RAZAOSOCIAL", titleCase, 860, 437,
       asked860("437", {"Confecçöes Alvorada Ltda", "Auto Escola Opçäo"},
                {"Confecções Alvorada Ltda", "Auto Escola Opção"}),
       2},
      {"CRISTÓVÃO, CONFECÇÕES and OPÇÃO in 860, declared 850: read in 860", kClients, "RAZAOSOCIAL", cristovao, 860,
       850, {}},
      {"CRISTÓVÃO, CONFECÇÕES and OPÇÃO in 860, declared 437: read in 860", kClients, "RAZAOSOCIAL", cristovao, 860,
       437, {}},
      {"clients in 860 with one name 860 cannot place, declared 850", kClients, "RAZAOSOCIAL", clients860Typo, 860,
       850,
       {"Leitura 1 (página de código 850, a que a tabela declara): \"JOÄO DA SILVA\"",
        "Leitura 2 (página de código 860): \"JOÃO DA SILVA\""},
       2, {}, {{"CIDADE1", "SÃO PAULO"}}},
      {"±5% in 850, declared 850: ñ5% of 1252 is no word", kClients, "RAZAOSOCIAL",
       {"DESCONTO ±5%", "RAPIDO ENTREGAS LTDA"}, 850, 850, {}},
      {"MARIA-JOSÉ D'ÁVILA in 850, declared 850", kClients, "RAZAOSOCIAL", {"MARIA-JOSÉ D'ÁVILA", "ALFA COMERCIO"},
       850, 850, {}},
      {"PEÇAS E AÇOS in 1252, declared 850: PEÃAS E AÃOS as Portuguese, as many words", kClients, "RAZAOSOCIAL",
       {"PEÇAS E AÇOS LTDA", "RAPIDO ENTREGAS LTDA"}, 1252, 850,
       {"Leitura 1 (página de código 850, a que a tabela declara): \"PEÃAS E AÃOS LTDA\".",
        "Leitura 2 (página de código 1252): \"PEÇAS E AÇOS LTDA\"."},
       2},
      {"a long name in 850, declared 1252: quoted cut", kExpenses, "DESPESA", {longName, "ÁGUA MINERAL"}, 850, 1252,
       {"Leitura 1 (página de código 1252, a que a tabela declara): \"µGUA " + std::string(75, 'A') +
            "…\" (105 caracteres), \"µGUA MINERAL\".",
        "Leitura 2 (página de código 850): \"ÁGUA " + std::string(75, 'A') + "…\" (105 caracteres), \"ÁGUA "
        "MINERAL\"."},
       0, {}, {}, {"Cod:A6", "DESPESA:A120", "DATA:D"}},
  };
  OpenImport();
  boxes->ShowForReal();
  int first = 100000;  // each table's codes, new ones
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    first += 100;
    auto code = [first](std::size_t i) { return std::to_string(first + static_cast<int>(i)); };
    const Kind& k = Kinds()[c.kind];
    fs::remove_all(Xp());
    fs::create_directories(Xp());
    const fs::path file = Xp() / k.import.sourceTable;
    std::vector<PxRow> rows;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      PxRow row = c.common;
      row[c.kind == kClients ? "CodCli" : "Cod"] = code(i);
      row[c.field] = c.names[i];
      rows.push_back(row);
    }
    const PxLayout& layout =
        !c.layout.empty() ? c.layout : c.kind == kClients ? OlderClientLayout() : OlderExpenseTypeLayout();
    WriteParadoxTable(file, layout, rows, c.written, true, c.declared);
    const auto before = Rows(k.table, k.import.key);
    const std::vector<std::string>& stored = c.stored.empty() ? c.names : c.stored;
    auto expectStored = [&] {
      for (std::size_t i = 0; i < c.names.size(); ++i) {
        EXPECT_EQ(FieldOf(k.table, k.import.key, code(i), c.field), stored[i]) << code(i);
        for (const auto& [field, value] : c.commonStored.empty() ? c.common : c.commonStored)
          EXPECT_EQ(FieldOf(k.table, k.import.key, code(i), field), value) << code(i);
      }
    };
    if (c.readings.empty()) {
      boxes->Clear();
      Run(k);
      if (boxes->count() != 2u) {  // the next row is still checked
        ADD_FAILURE() << "asked: " << boxes->count() << " boxes";
        continue;
      }
      EXPECT_EQ(boxes->last().text().toStdString(), Counts(static_cast<int>(c.names.size()), 0));
      expectStored();
      continue;
    }
    // Asked, answered Cancelar, then (but for Cancelar) with the choice.
    for (const int choice : c.choice ? std::vector<int>{0, c.choice} : std::vector<int>{0}) {
      SCOPED_TRACE(choice);
      boxes->Clear();
      bool unchangedAtTheQuestion = false, progressAtTheQuestion = true;
      boxes->OnBox([&](const tq::ui::RecordedBox& box) {
        if (box.request.choices.empty()) return;
        unchangedAtTheQuestion = Rows(k.table, k.import.key) == before;
        progressAtTheQuestion = progress->isVisible();
      });
      RunChoosing(k, choice);
      boxes->OnBox(nullptr);
      if (boxes->count() != (choice ? 3u : 2u) || boxes->boxes()[1].request.choices.empty()) {
        ADD_FAILURE() << "not asked: " << boxes->count() << " boxes";
        break;
      }
      const tq::ui::RecordedBox& question = boxes->boxes()[1];
      EXPECT_EQ(question.request.choices, (std::vector<QString>{"Leitura 1", "Leitura 2"}));
      EXPECT_EQ(question.caption(), QString::fromUtf8(tq::forms::kAttention));
      EXPECT_EQ(question.icon(), tq::ui::Icon::Question);
      EXPECT_EQ(question.choice, choice);
      const std::string text = question.text().toStdString();
      EXPECT_EQ(text.rfind("Os textos da tabela \"" + file.string() + "\" se leem de 2 formas, conforme a página de "
                           "código, e os nomes mudam de uma para outra. Escolha a leitura em que os nomes estão "
                           "escritos como devem ficar; nada é gravado antes da escolha.\n\n",
                           0),
                0u)
          << text;
      for (const std::string& line : c.readings) EXPECT_NE(text.find("\n" + line), std::string::npos) << text;
      EXPECT_TRUE(unchangedAtTheQuestion) << "nothing stored before the answer";
      EXPECT_FALSE(progressAtTheQuestion);
      if (!choice) {
        EXPECT_EQ(Rows(k.table, k.import.key), before) << "Cancelar stores nothing";
        EXPECT_FALSE(progress->isVisible());
        continue;
      }
      EXPECT_EQ(boxes->last().text().toStdString(), Counts(static_cast<int>(c.names.size()), 0));
      expectStored();
    }
  }
}

// Clients of the older edition in tables of code page 850, one name each:
// a letter or sign of 850 is imported as it is, those of other languages as
// the Portuguese ones, without a question where no other code page reads
// the table as Portuguese. A lone "È" is "Ô" in 1252: the user is asked,
// and the reading chosen, 850's, is stored.
TEST_F(ImportTest, EveryLetterAndSignOfTheCodePageIsImportedAsItIs) {
  const std::set<std::string> asked{"È"};
  const char* const names[] = {
      // Letters and signs of other languages.
      "KÖHLER TRANSPORTES", "SCHRÖDER", "PEÑA", "È", "Ø", "½", "£", "«»", "§", "M²", "CASA\u00A0NOVA",
      // Portuguese and plain ones.
      "JOSÉ DA CONCEIÇÃO TRANSPORTES", "AÇOUGUE SÃO JORGE", "PADARIA PÃO DOURADO", "ANTÔNIO GONÇALVES",
      "MÁRCIA ÍRIS", "ÓTICA ÚNICA", "LINGÜIÇA DO VOVÔ", "AVENIDA Nº 5, 2ª VIA", "3° ANDAR", "D´ÁVILA & FILHOS",
      "ÀS TRÊS", "PÕE ÊXITO", "ALFA COMERCIO LTDA", "BETA-SERVICOS (ME) 100%"};
  fs::create_directories(Xp());
  OpenImport();
  int n = 100;
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    const std::string code = "000" + std::to_string(++n);
    WriteParadoxTable(Xp() / "tbclientes.db", OlderClientLayout(),
                      {{{"CodCli", code}, {"RAZAOSOCIAL", name}, {"SITUACAO", "ATIVO"}}}, kOlderEditionCodePage);
    boxes->Clear();
    const bool asks = asked.count(name) > 0;
    if (asks)
      RunChoosing(Kinds()[0], 1);
    else
      Run(Kinds()[0]);
    EXPECT_EQ(boxes->count(), asks ? 3u : 2u);
    if (asks && boxes->count() == 3u)
      EXPECT_EQ(boxes->boxes()[1].request.choices, (std::vector<QString>{"Leitura 1", "Leitura 2"}));
    EXPECT_EQ(boxes->last().text().toStdString(), Counts(1, 0));
    EXPECT_EQ(FieldOf("tbclientes", "CODCLI", code, "RAZAOSOCIAL"), name);
  }
}

// A refusal quotes a value whole up to 80 characters; a longer one is cut
// there, with its length, so that the box stays short whatever the source
// holds: a text longer than its field and a code longer than its field
// (quoted twice), of a million characters in a table of this system's
// format, and a Paradox text of 255 characters that is no date. A code of
// 80 characters is quoted whole; a long text holding controls is cut with
// them named, as a whole one shows them.
TEST_F(ImportTest, ALongValueIsQuotedCutWithItsLength) {
  tq::testing::SeedRegistrations();
  const auto before = Rows("tbdespesa", "COD");
  constexpr int kMillion = 1000000;
  // A table of this system's format whose second row is `values` (COD,
  // DESPESA, DATA in SQL).
  auto own = [](const std::string& values) {
    return [values](const fs::path& folder) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((folder / "tbdespesa.db").c_str(), &db), SQLITE_OK);
      const std::string sql =
          "CREATE TABLE tbdespesa (COD TEXT NOT NULL DEFAULT '', DESPESA TEXT NOT NULL DEFAULT '', DATA TEXT);"
          "INSERT INTO tbdespesa VALUES ('000041', 'CURTO', NULL), (" + values + ");";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    };
  };
  // A million times `c`, in SQL.
  auto million = [](char c) {
    return std::string("replace(hex(zeroblob(") + std::to_string(kMillion / 2) + ")), '0', '" + c + "')";
  };
  auto cut = [](char c, int length) {
    return std::string(80, c) + "…\" (" + std::to_string(length) + " caracteres)";
  };
  const std::string refused = " não pode ser gravado: ";
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> make;
    std::string says;  // after "O valor "
  };
  const Case cases[] = {
      {"a text longer than its field", own("'000042', " + million('X') + ", NULL"),
       "\"" + cut('X', kMillion) + " do campo DESPESA no código 000042 da tabela \"" +
           (Xp() / "tbdespesa.db").string() + "\"" + refused + "tem 1000000 caracteres, e o campo guarda 45. Nada"},
      {"a code longer than its field", own(million('C') + ", 'LAVAGEM', NULL"),
       "\"" + cut('C', kMillion) + " do campo COD no código " + std::string(80, 'C') + "… (1000000 caracteres) da "
           "tabela \"" + (Xp() / "tbdespesa.db").string() + "\"" + refused + "tem 1000000 caracteres, e o campo "
           "guarda 6. Nada"},
      {"a Paradox text that is no date",
       [](const fs::path& folder) {
         WriteParadoxTable(folder / "tbdespesa.DB", {"Cod:A6", "DESPESA:A45", "DATA:A255"},
                           {{{"Cod", "000043"}, {"DESPESA", "LAVAGEM"}, {"DATA", std::string(255, '9')}}});
       },
       "\"" + cut('9', 255) + " do campo DATA no código 000043 da tabela \"" + (Xp() / "tbdespesa.DB").string() +
           "\"" + refused + "não é uma data válida. Nada"},
      {"a code of 80 characters, quoted whole", own("'" + std::string(80, 'C') + "', 'LAVAGEM', NULL"),
       "\"" + std::string(80, 'C') + "\" do campo COD no código " + std::string(80, 'C') + " da tabela \"" +
           (Xp() / "tbdespesa.db").string() + "\"" + refused + "tem 80 caracteres, e o campo guarda 6. Nada"},
      {"a long text holding a tab and an escape, cut with its controls named",
       own("'000044', 'LAVA' || char(9) || 'GEM' || char(27) || '[31m' || " + std::string("replace(hex(zeroblob(50)), "
           "'0', 'X'), NULL")),
       "\"LAVA[TAB]GEM[ESC][31m" + std::string(67, 'X') + "…\" (113 caracteres) do campo DESPESA no código 000044 "
           "da tabela \"" + (Xp() / "tbdespesa.db").string() + "\"" + refused + "tem caracteres de controle, que um "
           "cadastro não guarda. Nada"},
  };
  OpenImport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Xp());
    fs::create_directories(Xp());
    c.make(Xp());
    boxes->Clear();
    Run(Kinds()[2]);
    ASSERT_EQ(boxes->count(), 2u);
    EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
    const std::string text = boxes->last().text().toStdString();
    EXPECT_EQ(text.rfind("O valor " + c.says, 0), 0u) << text.substr(0, 1000);
    EXPECT_LT(text.size(), 600u + 2 * Xp().string().size()) << "a bounded quote";
    EXPECT_EQ(Rows("tbdespesa", "COD"), before);
  }
}

// A value the destination field refuses (a date that is no date, kept as a
// text by the older edition) stops the import before its first row: nothing
// is written, and the message names the source, the code, the field and
// the value.
TEST_F(ImportTest, AValueTheTableRefusesStopsTheImportBeforeAnyRowIsWritten) {
  tq::testing::SeedRegistrations();
  const auto before = Rows("tbdespesa", "COD");
  fs::create_directories(Xp());
  const fs::path file = Xp() / "tbdespesa.DB";
  WriteParadoxTable(file, {"Cod:A6", "DESPESA:A45", "DATA:A10"},
                    {{{"Cod", "000002"}, {"DESPESA", "MANUTENÇÃO"}, {"DATA", "02/02/2002"}},
                     {{"Cod", "000007"}, {"DESPESA", "LAVAGEM"}, {"DATA", "31/02/2002"}},
                     {{"Cod", "000008"}, {"DESPESA", "PEDÁGIO"}, {"DATA", "03/02/2002"}}});
  OpenImport();
  Run(Kinds()[2]);
  ASSERT_EQ(boxes->count(), 2u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  const std::string text = boxes->last().text().toStdString();
  EXPECT_EQ(text.rfind("O valor \"31/02/2002\" do campo DATA no código 000007 da tabela \"" + file.string() +
                           "\" não pode ser gravado: ",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("Nada foi importado"), std::string::npos) << text;
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(Rows("tbdespesa", "COD"), before) << "not even the row before it";
}

}  // namespace
}  // namespace tq::registrations
