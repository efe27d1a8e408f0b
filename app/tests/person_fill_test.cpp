// One person's row by every route into a window: a typed code, a row picked
// in the person's look-up, a stored record loaded (the order, the invoice)
// and the documents that read the person: the same row fills the same
// controls with the same texts. A loaded record keeps what it stores itself
// (the name it was issued to), and a record whose person is gone shows an
// empty person block.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "issuing/document_data.h"
#include "platform/ui/edits.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tq::app::test {
namespace {

using namespace tq::testing;
using Shown = std::map<std::string, QString>;  // control -> text

// A client and a driver with every field a window shows filled, each with
// a text of its own, and an order and an invoice of theirs that store other
// names than the registrations hold now.
void AddPersonRows() {
  AddRow("tbclientes", {{"CODCLI", "000011"},          {"RAZAOSOCIAL", "PERSONA TESTE LTDA"},
                        {"SITUACAO", "ATIVO"},         {"CNPJ", "22.333.444/0001-55"},
                        {"INSCREST", "110.042.490.114"}, {"ENDERECO1", "RUA UM, 1"},
                        {"BAIRRO1", "BAIRRO UM"},      {"CIDADE1", "CIDADE UM"},
                        {"UF1", "MG"},                 {"CEP1", "30100-000"},
                        {"DDD1", "31"},                {"TELEFONE1_1", "1111-1111"},
                        {"TIPOTEL1_1", "Celular"},     {"TELEFONE1_2", "1212-1212"},
                        {"TIPOTEL1_2", "Fax"},         {"ENDERECO2", "RUA DOIS, 2"},
                        {"BAIRRO2", "BAIRRO DOIS"},    {"CIDADE2", "CIDADE DOIS"},
                        {"UF2", "RJ"},                 {"CEP2", "20000-000"},
                        {"TELEFONE2_1", "2121-2121"},  {"TELEFONE2_2", "2222-2222"},
                        {"VALOR", "33,00"},            {"DATA", "10/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000011"},     {"NOME", "PERSONA MOTOBOY"}, {"SITUACAO", "ATIVO"},
                            {"MARCA", "YAMAHA"},   {"MODELO", "FAZER"},         {"ANO", "2020/2021"},
                            {"PLACA", "XYZ-9876"}, {"TELEFONE1", "9999-0000"},  {"VALOR", "14,00"},
                            {"DATA", "05/01/2026"}});
  AddRow("tbordem", {{"COMANDA", "0000000099"}, {"DATA", "02/03/2026"},  {"CODCLI", "000011"},
                     {"CLIENTE", "PERSONA NA ORDEM"}, {"CODMOT", "000011"}, {"MOTOBOY", "MOTOBOY NA ORDEM"},
                     {"MARCA", "HONDA"},         {"MODELO", "CG"},      {"ANO", "2006/2007"},
                     {"PLACAM", "ABC-0000"},     {"PAGAMENTO", "À VISTA"}, {"PACOTE1", "False"},
                     {"PACOTE2", "False"},       {"ATENDENTE", "MARIA"}});
  AddRow("tbdupfat", {{"Duplicata", "NF990"}, {"CodCli", "000011"}, {"Cliente", "PERSONA NA FATURA"},
                      {"Valor", "100,00"}, {"DtEmissao", "01/03/2026"}, {"DtVenc", "10/03/2026"},
                      {"Parcela", "1/1"}, {"Status", "N"}});
}

// The client's block in the order window and in the invoice window, and the
// driver's in the order window, as the row above fills them.
const Shown kOrderClient = {{"Edcliente", "PERSONA TESTE LTDA"}, {"Edend", "RUA UM, 1"},   {"Edbairro", "BAIRRO UM"},
                            {"Edcid", "CIDADE UM"},              {"Eduf", "MG"},           {"Edcep", "30100-000"},
                            {"Edddd", "31"},                     {"Edfone1", "1111-1111"}, {"Edlinha1", "Celular"},
                            {"Edfone2", "1212-1212"},            {"Edlinha2", "Fax"}};
const Shown kOrderDriver = {{"Edmotoboy", "PERSONA MOTOBOY"}, {"Edmar", "YAMAHA"},  {"Edmod", "FAZER"},
                            {"Edano", "2020/2021"},           {"Edplac", "XYZ-9876"}};
const Shown kInvoiceClient = {
    {"Ednome", "PERSONA TESTE LTDA"}, {"Edcnpj", "22.333.444/0001-55"}, {"Edinscest", "110.042.490.114"},
    {"Edend1", "RUA UM, 1"},          {"Edbai1", "BAIRRO UM"},          {"Edcid1", "CIDADE UM"},
    {"Eduf1", "MG"},                  {"Edcep1", "30100-000"},          {"Edfone1", "1111-1111"},
    {"Edfone2", "1212-1212"},         {"Edend2", "RUA DOIS, 2"},        {"Edbai2", "BAIRRO DOIS"},
    {"Edcid2", "CIDADE DOIS"},        {"Eduf2", "RJ"},                  {"Edcep2", "20000-000"},
    {"Edfone3", "2121-2121"},         {"Edfone4", "2222-2222"}};

// A person's code edit in a window.
struct PersonEdit {
  const char* name;
  const char* window;
  const char* codeEdit;
  const char* button;        // its Consultar
  const char* lookup;        // the person's look-up dialog
  const char* recordLookup;  // the window's own look-up and what finds the stored record
  const char* record;
  const Shown* shown;
  Shown storedByTheRecord;  // what the loaded record shows instead
};

const PersonEdit kEdits[] = {
    {"order, client", "TTramelquin0021_0", "Edcodcli", "Btn_ConsCli", "TTramelquin0011_1", "TTramelquin0021_1",
     "0000000099", &kOrderClient, {{"Edcliente", "PERSONA NA ORDEM"}}},
    {"order, driver", "TTramelquin0021_0", "Edcodmot", "Btn_ConsMot", "TTramelquin0012_1", "TTramelquin0021_1",
     "0000000099", &kOrderDriver,
     {{"Edmotoboy", "MOTOBOY NA ORDEM"}, {"Edmar", "HONDA"}, {"Edmod", "CG"}, {"Edano", "2006/2007"},
      {"Edplac", "ABC-0000"}}},
    {"invoice, client", "TTramelquin0051_0", "Edcod", "Btn_Conscli", "TTramelquin0011_1", "TTramelquin0051_1",
     "PERSONA", &kInvoiceClient, {{"Ednome", "PERSONA NA FATURA"}}},
};

enum class Route { Typed, Picked, Loaded };
const char* Name(Route r) { return r == Route::Typed ? "typed code" : r == Route::Picked ? "picked row" : "loaded record"; }

void Click(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  ASSERT_NE(b, nullptr) << button;
  b->click();
  QApplication::processEvents();
}

QString Text(QWidget* window, const std::string& control) {
  QWidget* c = tq::ui::FindControl(window, QString::fromStdString(control));
  EXPECT_NE(c, nullptr) << control;
  return tq::ui::ControlText(c);
}

class PersonFillTest : public SeededProgramSuite {};

TEST_F(PersonFillTest, TheSameRowFillsTheSameControlsByEveryRoute) {
  for (const PersonEdit& e : kEdits) {
    for (Route route : {Route::Typed, Route::Picked, Route::Loaded}) {
      SCOPED_TRACE(std::string(e.name) + ", " + Name(route));
      ProgramRun run(*seeded_);
      AddPersonRows();
      QWidget* w = run.Show(e.window);
      ASSERT_NE(w, nullptr);
      switch (route) {
        case Route::Typed: {
          Click(w, "Btn_Novo");
          QWidget* code = tq::ui::FindControl(w, QString::fromLatin1(e.codeEdit));
          ProgramRun::Type(code, QStringLiteral("11"));
          ProgramRun::Tab(code);
          break;
        }
        case Route::Picked:
          Click(w, "Btn_Novo");
          Click(w, e.button);
          run.Pick(e.lookup, QStringLiteral("PERSONA"));
          break;
        case Route::Loaded:
          Click(w, "Btn_Consultar");
          run.Pick(e.recordLookup, QString::fromLatin1(e.record));
          break;
      }
      EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
      EXPECT_EQ(Text(w, e.codeEdit), "000011");
      for (const auto& [control, text] : *e.shown) {
        const bool stored = route == Route::Loaded && e.storedByTheRecord.count(control);
        EXPECT_EQ(Text(w, control), stored ? e.storedByTheRecord.at(control) : text) << control;
      }
    }
  }
}

TEST_F(PersonFillTest, TheDocumentsReadTheRowTheWindowsShow) {
  ProgramRun run(*seeded_);
  AddPersonRows();
  const tq::issuing::ClientAddress a = tq::issuing::ClientAddressOf(" 000011 ");
  const Shown fromTheDocument = {{"Edend", QString::fromStdString(a.endereco1)},
                                 {"Edbairro", QString::fromStdString(a.bairro1)},
                                 {"Edcid", QString::fromStdString(a.cidade1)},
                                 {"Eduf", QString::fromStdString(a.uf1)},
                                 {"Edfone1", QString::fromStdString(a.telefone1_1)}};
  for (const auto& [control, text] : fromTheDocument) EXPECT_EQ(text, kOrderClient.at(control)) << control;
  EXPECT_EQ(tq::issuing::DriverPhoneOf("000011"), "9999-0000");
  EXPECT_EQ(tq::issuing::ClientAddressOf("000099").endereco1, "") << "no such client";
  EXPECT_EQ(tq::issuing::DriverPhoneOf("000099"), std::nullopt);
  EXPECT_EQ(tq::issuing::DriverPhoneOf(""), std::nullopt);
}

// A record whose person is gone (a code past every stored one): the person
// block shows empty, not the nearest row's, and the name the record stores.
TEST_F(PersonFillTest, ARecordWhosePersonIsGoneShowsAnEmptyBlock) {
  struct Case {
    const char* window;
    const char* recordLookup;
    const char* record;
    const Shown* shown;
    const char* kept;  // the name the record stores
  };
  const Case cases[] = {
      {"TTramelquin0021_0", "TTramelquin0021_1", "0000000098", &kOrderClient, "Edcliente"},
      {"TTramelquin0051_0", "TTramelquin0051_1", "SEM CADASTRO", &kInvoiceClient, "Ednome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ProgramRun run(*seeded_);
    AddPersonRows();
    AddRow("tbordem", {{"COMANDA", "0000000098"}, {"DATA", "03/03/2026"}, {"CODCLI", "000077"},
                       {"CLIENTE", "SEM CADASTRO"}, {"PAGAMENTO", "À VISTA"}, {"PACOTE1", "False"},
                       {"PACOTE2", "False"}});
    AddRow("tbdupfat", {{"Duplicata", "NF991"}, {"CodCli", "000077"}, {"Cliente", "SEM CADASTRO"},
                        {"Valor", "50,00"}, {"DtEmissao", "01/03/2026"}, {"DtVenc", "10/03/2026"},
                        {"Parcela", "1/1"}, {"Status", "N"}});
    QWidget* w = run.Show(c.window);
    Click(w, "Btn_Consultar");
    run.Pick(c.recordLookup, QString::fromLatin1(c.record));
    ASSERT_EQ(Text(w, c.window == std::string("TTramelquin0021_0") ? "Edcodcli" : "Edcod"), "000077");
    EXPECT_EQ(Text(w, c.kept), "SEM CADASTRO");
    for (const auto& [control, text] : *c.shown)  // a mask edit shows its blank mask
      if (control != c.kept) EXPECT_TRUE(tq::issuing::IsBlankMaskText(Text(w, control).toStdString())) << control;
  }
}

// A CNPJ or CPF a window shows from a stored row (its own record loaded,
// picked or taken by Alterar; a person's code typed or picked; a stored slip)
// is shown with the kind its digits fit marked (14 digits a CNPJ, 11 a CPF).
// A number on view with neither kind marked keeps its digits when the kind
// that fits is marked, and is emptied for the other kind.
TEST_F(PersonFillTest, ANumberOnViewHasTheKindItsDigitsFitMarked) {
  struct Case {
    const char* name;
    const char* window;
    std::function<void(ProgramRun&, QWidget*)> bring;
    const char* shown;   // the number's edit (Ed_Cnpj)
    const char* marked;  // the kind checked ("": none)
    const char* other;   // the kind left unchecked
  };
  const auto picked = [](const char* lookup, const char* search) {
    return [=](ProgramRun& run, QWidget* w) {
      Click(w, "Btn_Consultar");
      run.Pick(lookup, QString::fromLatin1(search));
    };
  };
  const auto typedBeforeTheKind = [](const char* number, const char* kind) {
    return [=](ProgramRun&, QWidget* w) {
      Click(w, "Btn_Novo");
      ProgramRun::Type(tq::ui::FindControl(w, QStringLiteral("Ed_Cnpj")), QString::fromLatin1(number));
      Click(w, kind);
    };
  };
  const auto slipPayer = [](bool pickTheClient, const char* code) {
    return [=](ProgramRun& run, QWidget* w) {
      Click(w, "Btn_Novo");
      if (pickTheClient) {
        Click(w, "Btn_ConsCli");
        run.Pick("TTramelquin0011_1", QString::fromLatin1(code));
        return;
      }
      QWidget* edit = tq::ui::FindControl(w, QStringLiteral("Ed_CodC"));
      ProgramRun::Type(edit, QString::fromLatin1(code));
      ProgramRun::Tab(edit);
    };
  };
  const char* kClient = "TTramelquin0011_0";
  const char* kSlip = "TTramelquin0071_0";
  const Case cases[] = {
      {"client picked", kClient, picked("TTramelquin0011_1", "ALFA"), "11.222.333/0001-81", "Rb_Cnpj", "Rb_Cpf"},
      {"client of a CPF picked", kClient, picked("TTramelquin0011_1", "PESSOA"), "529.982.247-25", "Rb_Cpf",
       "Rb_Cnpj"},
      {"client picked, Alterar", kClient,
       [&](ProgramRun& run, QWidget* w) {
         picked("TTramelquin0011_1", "ALFA")(run, w);
         Click(w, "Btn_Alterar");
       },
       "11.222.333/0001-81", "Rb_Cnpj", "Rb_Cpf"},
      {"client Novo, a CNPJ typed, C.N.P.J. marked", kClient, typedBeforeTheKind("11222333000181", "Rb_Cnpj"),
       "11.222.333/0001-81", "Rb_Cnpj", "Rb_Cpf"},
      {"client Novo, a CPF typed, C.P.F. marked", kClient, typedBeforeTheKind("52998224725", "Rb_Cpf"),
       "529.982.247-25", "Rb_Cpf", "Rb_Cnpj"},
      {"client Novo, a CNPJ typed, C.P.F. marked", kClient, typedBeforeTheKind("11222333000181", "Rb_Cpf"),
       "   .   .   -  ", "Rb_Cpf", "Rb_Cnpj"},
      {"company on view", "TTramelquin00Emp_0", [](ProgramRun&, QWidget*) {}, "11.222.333/0001-81", "Rb_Cnpj",
       "Rb_Cpf"},
      {"slip Novo, the payer's code typed", kSlip, slipPayer(false, "9"), "11.444.777/0001-61", "Ed_1", "Ed_2"},
      {"slip Novo, the payer picked", kSlip, slipPayer(true, "OMEGA"), "11.444.777/0001-61", "Ed_1", "Ed_2"},
      {"slip Novo, a payer of a CPF typed", kSlip, slipPayer(false, "12"), "529.982.247-25", "Ed_2", "Ed_1"},
      {"slip picked", kSlip, picked("TTramelquin0071_1", "20261"), "11.444.777/0001-61", "Ed_1", "Ed_2"},
      {"slip Novo, a CNPJ typed, C.N.P.J. marked", kSlip, typedBeforeTheKind("11444777000161", "Ed_1"),
       "11.444.777/0001-61", "Ed_1", "Ed_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(*seeded_);
    AddRow("tbclientes", {{"CODCLI", "000012"}, {"RAZAOSOCIAL", "PESSOA FISICA"}, {"SITUACAO", "ATIVO"},
                          {"CNPJ", "529.982.247-25"}, {"ENDERECO2", "RUA TRES, 3"}, {"BAIRRO2", "CENTRO"},
                          {"CIDADE2", "SANTOS"}, {"UF2", "SP"}, {"CEP2", "11010-000"}, {"DATA", "10/01/2026"}});
    QWidget* w = run.Show(c.window);
    ASSERT_NE(w, nullptr);
    c.bring(run, w);
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
    EXPECT_EQ(Text(w, "Ed_Cnpj"), c.shown);
    auto* marked = w->findChild<QAbstractButton*>(QString::fromLatin1(c.marked));
    auto* other = w->findChild<QAbstractButton*>(QString::fromLatin1(c.other));
    ASSERT_TRUE(marked && other);
    EXPECT_TRUE(marked->isChecked()) << c.marked;
    EXPECT_FALSE(other->isChecked()) << c.other;
  }
  // The payer's number as filled is stored: Gravar asks for nothing more.
  ProgramRun run(*seeded_);
  QWidget* w = run.Show(kSlip);
  slipPayer(false, "9")(run, w);
  QWidget* value = tq::ui::FindControl(w, QStringLiteral("Ed_Val"));
  ProgramRun::Type(value, QStringLiteral("10"));
  ProgramRun::Tab(value);
  Click(w, "Btn_Gravar");
  EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
  const std::string slip = Text(w, "Ed_NumD").toStdString();
  EXPECT_EQ(FieldOf("tbboleto", "NumDoc", slip, "Cnpj"), "11.444.777/0001-61") << slip;
}

}  // namespace
}  // namespace tq::app::test
