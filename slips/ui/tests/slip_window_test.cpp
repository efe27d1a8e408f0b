// The slip issue window: numbering, typing and checks with their messages,
// the stored row, preview and print, reprint after the company's bank
// changed, change of a stored slip, deletion behind the parameters password.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/field_checks.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "slips/check_digits.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/slip_window.h"
#include "slips/ui/tests/slips_fixture.h"
#include "testing/today.h"

#include <functional>

namespace tq::slips_ui {
namespace {

using tq::testing::IsToday;
using tq::ui::Answer;

// The refusal of Gravar with required inputs blank, naming them.
QString Required(const char* names) {
  return QString::fromUtf8(kMsgCamposObrigatorios) + QStringLiteral(" Falta preencher: ") + QString::fromUtf8(names) +
         QStringLiteral(".");
}
std::string Money(const std::string& text) { return tq::values::MoneyText(text); }

void SetCompany(const tq::testing::Row& values) {
  tq::data::Table t("Tramelquin2007", "tbempresa");
  t.Open();
  t.First();
  t.Edit();
  for (const auto& [field, value] : values) t.FieldByName(field).SetAsString(value);
  t.Post();
  t.Close();
}

void SetSlip(const std::string& numDoc, const tq::testing::Row& values) {
  tq::data::Table t("Tramelquin2007", "tbboleto");
  t.SetIndexFieldNames("NumDoc");
  t.Open();
  ASSERT_TRUE(t.FindKey({numDoc}));
  t.Edit();
  for (const auto& [field, value] : values) t.FieldByName(field).SetAsString(value);
  t.Post();
  t.Close();
}

class SlipWindowTest : public SlipsTest {
 public:
  void SetUp() override {
    SlipsTest::SetUp();
    w = station->slip;
    w->ShowForm();
  }
  // Consultar, then the slip picked in the search.
  void Consult(const std::string& numDoc) {
    w->Btn_Consultar->click();
    ASSERT_TRUE(station->search->isVisible());
    PickSlip(*station->search, numDoc);
    ASSERT_FALSE(station->search->isVisible());
  }
  TTramelquin0071_0* w = nullptr;
};

// Novo proposes the year followed by 1 on an empty table, then the last
// number plus one; Gravar gives the number at the insert and completes the
// nosso número with the bank's check digit (237, carteira 09: 20264 -> 1).
TEST_F(SlipWindowTest, NovoProposesAndGravarStoresTheSlip) {
  TypeNewSlip(*w);
  EXPECT_EQ(w->Ed_NumD->text(), "20264");
  EXPECT_THAT(w->Ed_Doc->text(), IsToday());
  EXPECT_THAT(w->Ed_Proc->text(), IsToday());
  EXPECT_EQ(w->Ed_CodC->text(), "000009");
  EXPECT_EQ(w->Ed_Cli->text(), "OMEGA LOGISTICA LTDA");
  EXPECT_EQ(w->Ed_End->text(), "RUA DO COMERCIO, 45");
  EXPECT_EQ(w->Ed_Cep->text(), "13010-050");
  EXPECT_EQ(tq::ui::ControlText(w->Ed_Uf), "SP");
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());

  const auto row = Slip("20264");
  ASSERT_FALSE(row.empty());
  const std::map<std::string, ::testing::Matcher<std::string>> expected = {
      {"CodBanco", "237"},      {"Banco", "Banco Bradesco S.A."},        {"Agencia", "1234-5"},
      {"ContaC", "0012345-6"},  {"Carteira", "09"},           {"Cedente", "TRAMELQUIN ENTREGAS LTDA"},
      {"Vencimento", "15/03/2026"}, {"Documento", IsToday()},
      {"Processamento", IsToday()}, {"Aceite", "N"},
      {"NossNum1", "09"},       {"NossNum2", "20264"},        {"NossNum3", "1"},
      {"NossNum", "20264-1"},   {"CodCli", "000009"},         {"Cliente", "OMEGA LOGISTICA LTDA"},
      {"Cnpj", "11.444.777/0001-61"}, {"Endereco", "RUA DO COMERCIO, 45"}, {"Bairro", "CENTRO"},
      {"Cidade", "CAMPINAS"},   {"Uf", "SP"},                 {"Cep", "13010-050"},
      {"Pagamento", ""},        {"Impresso", "NAO"},          {"Status", "NAO"},
      {"CodBarras", ""},        {"Protestar", ""}};
  for (const auto& [field, value] : expected) EXPECT_THAT(row.at(field), value) << field;
  for (const char* money : {"Desconto2", "Mora", "ValorCob", "Despesas", "Abatimento", "Desconto1", "Juros"})
    EXPECT_EQ(Money(row.at(money)), "0,00") << money;
  EXPECT_EQ(Money(row.at("ValorDoc")), "150,00");

  // The window shows the stored slip, browsing, ready to print.
  EXPECT_EQ(w->Ed_NumN->text(), "20264-1");
  EXPECT_EQ(w->Ed_NumN3->text(), "1");
  EXPECT_TRUE(w->Btn_Imprimir->isEnabled());
  EXPECT_FALSE(w->Btn_Gravar->isEnabled());
  EXPECT_FALSE(w->Ed_Venc->isEnabled());
  EXPECT_FALSE(w->Btn_ConsCli->isEnabled());
  EXPECT_EQ(Slip("20261").at("NossNum"), "20261-7");  // no other slip touched

  {
    tq::data::Table t("Tramelquin2007", "tbboleto");
    t.Open();
    t.EmptyTable();
    t.Close();
  }
  w->Btn_Novo->click();
  // The year of any day since the run began, followed by 1.
  std::vector<std::string> firstNumbers;
  for (const std::string& day : tq::testing::TodayTexts()) firstNumbers.push_back(day.substr(6) + "1");
  EXPECT_THAT(w->Ed_NumD->text().toStdString(), ::testing::AnyOfArray(firstNumbers));
}

// Every refusal of the window with its message; nothing is stored.
TEST_F(SlipWindowTest, ChecksShowTheirMessages) {
  const auto before = tq::testing::Rows("tbboleto", "NumDoc");

  // The company record without its carteira: Novo refuses and stays browsing.
  SetCompany({{"Carteira", ""}});
  w->Btn_Novo->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgDadosEmpresa)});
  EXPECT_FALSE(w->Btn_Gravar->isEnabled());
  SetCompany({{"Carteira", "09"}});

  w->Btn_Novo->click();
  w->Ed_Venc->clear();
  w->Ed_Val->setText("10,00");
  w->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Required("Vencimento, Cliente, CNPJ/CPF, Endereço, Bairro, Cidade, "
                                                       "UF, CEP")});
  EXPECT_TRUE(w->Btn_Gravar->isEnabled());

  // Client codes: padded, then refused when unknown or blocked.
  struct Code {
    const char* typed;
    const char* message;
    const char* left;
  };
  for (const Code& c : {Code{"42", "Código do cliente inexistente.", ""},
                        Code{"3", "Situação do Cliente BLOQUEADO.", ""}, Code{"9", nullptr, "000009"}}) {
    w->Ed_CodC->setText(c.typed);
    Leave(w->Ed_CodC, w->Ed_End);
    const auto shown = boxes->boxes();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u) << c.typed;
      EXPECT_EQ(shown[0].text(), QString::fromUtf8(c.message));
      EXPECT_EQ(shown[0].icon(), tq::ui::Icon::Question);
    } else {
      EXPECT_TRUE(shown.empty()) << c.typed;
    }
    boxes->Clear();
    EXPECT_EQ(w->Ed_CodC->text(), c.left);
  }

  // CNPJ and CPF are tested once a radio button chose the mask.
  w->Ed_1->setChecked(true);
  w->Ed_Cnpj->setText("11.222.333/0001-00");
  Leave(w->Ed_Cnpj, w->Ed_End);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Número do CNPJ invalido.")});
  EXPECT_EQ(w->Ed_Cnpj->text(), "  .   .   /    -  ");
  w->Ed_2->setChecked(true);
  w->Ed_Cnpj->setText("123.456.789-00");
  Leave(w->Ed_Cnpj, w->Ed_End);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Número do CPF invalido.")});
  w->Ed_Cnpj->setText("529.982.247-25");
  Leave(w->Ed_Cnpj, w->Ed_End);
  EXPECT_TRUE(TakeBoxes().empty());

  // Dates and amounts on leaving their edits.
  w->Ed_Venc->setText("31/04/2026");
  Leave(w->Ed_Venc, w->Ed_Doc);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Information);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8(tq::forms::kMsgNoDay31));
  boxes->Clear();
  w->Ed_Venc->setText("30/04/2026");  // put right before leaving another date
  w->Ed_DataA->setText("10/13/2026");
  Leave(w->Ed_DataA, w->Ed_ValD);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgBadMonth)});
  w->Ed_DataA->clear();
  w->Ed_Desp->setText("5");
  Leave(w->Ed_Desp, w->Ed_ValA);
  EXPECT_EQ(w->Ed_Desp->text(), "5,00");
  w->Ed_Desp->setText("");
  Leave(w->Ed_Desp, w->Ed_ValA);
  EXPECT_EQ(w->Ed_Desp->text(), "0,00");

  w->Btn_Cancel->click();
  EXPECT_EQ(tq::testing::Rows("tbboleto", "NumDoc"), before);

  // A stored slip that fails the validation at Imprimir: both messages.
  {
    tq::data::Table t("Tramelquin2007", "tbboleto");
    t.SetIndexFieldNames("NumDoc");
    t.Open();
    ASSERT_TRUE(t.FindKey({"20261"}));
    t.Edit();
    t.FieldByName("Vencimento").SetAsString("");
    t.Post();
  }
  Consult("20261");
  w->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{Required("Vencimento"), QString::fromUtf8(kMsgImpressaoVazia)}));
  EXPECT_TRUE(station->previews.empty());
}

// The payer's CNPJ holding only its mask is no CNPJ: Gravar refuses the slip
// and stores it once the CNPJ is typed.
TEST_F(SlipWindowTest, APayerCnpjOfBlanksIsNotFilled) {
  const auto before = tq::testing::Rows("tbboleto", "NumDoc");
  w->Btn_Novo->click();
  w->Ed_Venc->setText("30/04/2026");
  w->Ed_Val->setText("10,00");
  w->Ed_CodC->setText("000001");
  w->Ed_1->setChecked(true);
  ASSERT_EQ(w->Ed_Cnpj->text(), "  .   .   /    -  ");
  w->Ed_End->setText("RUA A, 1");
  w->Ed_Bai->setText("CENTRO");
  w->Ed_Cid->setText("CAMPINAS");
  tq::ui::SetControlText(w->Ed_Uf, QStringLiteral("SP"));
  w->Ed_Cep->setText("13010-050");
  w->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Required("CNPJ/CPF")});
  EXPECT_EQ(tq::testing::Rows("tbboleto", "NumDoc"), before);

  w->Ed_Cnpj->setText("11.222.333/0001-81");
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(tq::testing::Rows("tbboleto", "NumDoc").size(), before.size() + 1);
}

// Gravar with a required input blank names the blank ones after the
// window's message; nothing is stored.
TEST_F(SlipWindowTest, ARefusalNamesTheBlankInputs) {
  const auto before = tq::testing::Rows("tbboleto", "NumDoc");
  struct Case {
    std::function<void()> blank;
    const char* names;
  };
  const Case cases[] = {
      {[this] { w->Ed_Cep->clear(); }, "CEP"},
      {[this] {
         w->Ed_End->clear();
         w->Ed_Cep->clear();
       },
       "Endereço, CEP"},
      {[this] { w->Ed_Val->setText("0,00"); }, "Valor do Documento"},
      {[this] { tq::ui::SetControlText(w->Ed_Uf, QString()); }, "UF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    w->Btn_Cancel->click();
    TypeNewSlip(*w);
    TakeBoxes();
    c.blank();
    w->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{Required(c.names)});
    EXPECT_EQ(tq::testing::Rows("tbboleto", "NumDoc"), before);
  }
}

// A bank the library refuses: Gravar stores nothing (the window keeps the
// slip being typed), and Imprimir writes nothing.
TEST_F(SlipWindowTest, BankRefusalsStoreNothing) {
  SetCompany({{"CodBanco", "756"}});
  TypeNewSlip(*w);
  w->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8("Os boletos para o banco 756 não estão disponíveis"));
  boxes->Clear();
  EXPECT_TRUE(Slip("20264").empty());
  EXPECT_TRUE(w->Btn_Gravar->isEnabled());
  EXPECT_EQ(w->Ed_Val->text(), "150,00");
  w->Btn_Cancel->click();

  SetSlip("20261", {{"CodBanco", "151"}});
  Consult("20261");
  w->Btn_Imprimir->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8("Geração de boleto bancário não está disponível para o banco 151 - "
                                                    "Banco Nossa Caixa S.A."));
  EXPECT_TRUE(station->previews.empty());
  EXPECT_TRUE(w->Ed_CBar->text().isEmpty());
  EXPECT_EQ(Slip("20261").at("Impresso"), "NAO");
}

// A stored amount an amount of the program holds but a slip does not (a
// damaged or crafted file): Imprimir names it and writes nothing, never a
// slip of another amount. The bar code's own limit refuses the rest.
TEST_F(SlipWindowTest, AStoredAmountNoSlipHoldsIsNamedAndNothingIsPrinted) {
  const std::string tail = " não é um valor válido: passa do maior valor que o programa guarda.";
  const struct {
    const char* field;
    std::string stored;
    std::string said;
  } cases[] = {
      {"ValorDoc", "1844674407370955,2", "'1844674407370955,2'" + tail},
      {"Juros", "1000000000000000", "'1000000000000000'" + tail},
      {"Despesas", "-1000000000000000", "'-1000000000000000'" + tail},
      // Past every amount: quoted as the pick quotes it (its shortest digits,
      // not the double's), with its record and field.
      {"ValorDoc", "-1" + std::string(300, '0'),
       "'-1" + std::string(78, '0') + "…' (302 caracteres)" + tail.substr(0, tail.size() - 1) +
           " (tbboleto, registro NumDoc 20261, campo ValorDoc)."},
      {"ValorDoc", "900000000000000",
       "O valor do documento (R$ 900.000.000.000.000,00) excede o limite do código de barras (R$ 99.999.999,99)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.stored.substr(0, 20));
    SetSlip("20261", {{"ValorDoc", "150,00"}, {"Juros", "0,00"}, {"Despesas", "0,00"}});
    SetSlip("20261", {{c.field, c.stored}});
    Consult("20261");
    boxes->Clear();
    w->Btn_Imprimir->click();
    const std::vector<QString> said = TakeBoxes();
    EXPECT_EQ(said, std::vector<QString>{QString::fromStdString(c.said)});
    EXPECT_TRUE(station->previews.empty());
    EXPECT_TRUE(w->Ed_CBar->text().isEmpty());
    EXPECT_EQ(Slip("20261").at("Impresso"), "NAO");
    EXPECT_EQ(Slip("20261").at("CodBarras"), "");
    w->Btn_Limpar->click();
  }
}

// Imprimir previews the stored slip; closing the preview stores the typeable
// line in CodBarras and marks the slip printed, after which Alterar refuses.
TEST_F(SlipWindowTest, ImprimirPreviewsStoresTheLineAndMarksPrinted) {
  Consult("20261");
  EXPECT_EQ(w->Ed_NumD->text(), "20261");
  EXPECT_EQ(w->Ed_CodB->text(), "237");
  EXPECT_EQ(w->Ed_Agen->text(), "1234-5");
  EXPECT_EQ(w->Ed_Val->text(), "150,00");
  EXPECT_TRUE(w->Ed_CBar->text().isEmpty());
  ASSERT_TRUE(w->Btn_Imprimir->isEnabled());
  w->Btn_Imprimir->click();
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(station->previews.size(), 1u);
  EXPECT_EQ(station->previews[0].title, "Cobrança - Banco Bradesco S.A. - Sacado: OMEGA LOGISTICA LTDA");
  const std::string line = w->Ed_CBar->text().toStdString();
  EXPECT_EQ(line.size(), 54u);
  EXPECT_EQ(PreviewText(*station, "txtLinhaDigitavel3"), line);
  EXPECT_EQ(w->Ed_NumN->text().toStdString(), PreviewText(*station, "txtNossoNumero"));
  EXPECT_EQ(PreviewText(*station, "txtDataDocumento2"), "05/02/2026");  // the stored date, not today
  EXPECT_EQ(PreviewText(*station, "txtSacadoCEPBairroCidadeEstado3"), "13010-050    CENTRO    CAMPINAS    SP");
  // Bank 237, due 15/03/2026 (factor 1386), 150,00.
  const std::string code = tq::slips::CodigoBarraDaLinhaDigitavel(line);
  EXPECT_EQ(code.substr(0, 4), "2379");
  EXPECT_EQ(code.substr(5, 14), "13860000015000");

  auto row = Slip("20261");
  EXPECT_EQ(row.at("CodBarras"), line);
  EXPECT_EQ(row.at("Impresso"), "SIM");

  w->Btn_Alterar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgJaImpresso)});
  EXPECT_FALSE(w->Btn_Gravar->isEnabled());
  // The window's state does not change: the same slip can be previewed again.
  w->Btn_Imprimir->click();
  EXPECT_EQ(station->previews.size(), 2u);
  auto printedForms = [&] { return w->WholeState().filter(QStringLiteral("forma impressa")); };
  EXPECT_EQ(printedForms().size(), 1);
  // Cleared, the window keeps no printed form of the slip it showed.
  w->Btn_Limpar->click();
  EXPECT_TRUE(w->Ed_NumN->text().isEmpty());
  EXPECT_TRUE(printedForms().isEmpty()) << printedForms().join(u'\n').toStdString();
}

// Printed, the window shows the nosso número as printed ("09/00000020261-7")
// while the file holds "20261-7": the next Imprimir says the slip changed
// only when another station changed it between the two presses (shown as
// stored then), also after an action refused partway put the window back,
// and Excluir after a print deletes the slip without saying it changed.
TEST_F(SlipWindowTest, APrintedSlipIsComparedAsStoredAtTheNextPress) {
  const QString changed = QString::fromUtf8(tq::forms::kMsgRecordChangedPrintsStored);
  struct Case {
    const char* what;
    tq::testing::Row otherStation;  // set between the two presses
    std::vector<QString> said;
    const char* amount;             // shown at the second press
  };
  const Case cases[] = {
      {"nobody changed it", {}, {}, "150,00"},
      {"another station changed its amount", {{"ValorDoc", "175,00"}}, {changed}, "175,00"},
      {"another station changed its nosso número", {{"NossNum", "20261-9"}}, {changed}, "150,00"},
  };
  const tq::testing::Row asSeeded = Slip("20261");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSlip("20261", {{"ValorDoc", asSeeded.at("ValorDoc")}, {"NossNum", asSeeded.at("NossNum")}});
    Consult("20261");
    w->Btn_Imprimir->click();
    ASSERT_EQ(TakeBoxes(), std::vector<QString>{});
    ASSERT_NE(w->Ed_NumN->text().toStdString(), Slip("20261").at("NossNum")) << "shown as stored";
    const QString printed = w->Ed_NumN->text();
    if (!c.otherStation.empty()) SetSlip("20261", c.otherStation);
    const size_t before = station->previews.size();
    w->Btn_Imprimir->click();
    EXPECT_EQ(TakeBoxes(), c.said);
    EXPECT_EQ(station->previews.size(), before + 1);
    EXPECT_EQ(w->Ed_Val->text(), c.amount);
    if (c.said.empty()) EXPECT_EQ(w->Ed_NumN->text(), printed);
  }
  StorePassword("SEGREDO");
  boxes->QueueAnswer(Answer::Yes);
  w->Btn_Excluir->click();
  ASSERT_TRUE(station->gate->isVisible());
  boxes->QueueAnswer(Answer::Yes);
  station->gate->Edsenha->setText("SEGREDO");
  station->gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>(2, QString::fromUtf8(kMsgExcluirBoleto)));
  EXPECT_TRUE(Slip("20261").empty()) << "a slip printed, then Excluir";
  // Novo refused partway (the last number is none: a row another program
  // wrote) puts the window back as it was: the printed form, compared as
  // stored at the next press.
  {
    SCOPED_TRACE("a Novo refused partway after the print");
    Consult("20262");
    w->Btn_Imprimir->click();
    ASSERT_EQ(TakeBoxes(), std::vector<QString>{});
    const QString printed = w->Ed_NumN->text();
    ASSERT_NE(printed.toStdString(), Slip("20262").at("NossNum"));
    tq::testing::AddRow("tbboleto", {{"NumDoc", "99999"}});
    tq::testing::StoreTextAsIs("tbboleto.DB", "NumDoc", "ABC", {{"NumDoc", "99999"}});
    QTest::mouseClick(w->Btn_Novo, Qt::LeftButton);  // as the clerk clicks: the refusal shown
    const std::vector<QString> said = TakeBoxes();
    ASSERT_EQ(said.size(), 1u) << "Novo not refused";
    ASSERT_TRUE(said[0].contains(QStringLiteral("'ABC'"))) << said[0].toStdString();
    ASSERT_EQ(w->Ed_NumN->text(), printed) << "the window not put back";
    ASSERT_FALSE(w->Btn_Gravar->isEnabled());
    const size_t before = station->previews.size();
    w->Btn_Imprimir->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(station->previews.size(), before + 1);
  }
}

// A slip keeps the bank it was issued with: after the company moved to
// another bank the reprint gives the same bar code, while a new slip takes
// the new bank.
TEST_F(SlipWindowTest, ReprintAfterTheCompanyBankChangedGivesTheSameBarCode) {
  Consult("20261");
  w->Btn_Imprimir->click();
  ASSERT_EQ(station->previews.size(), 1u);
  const std::string first = w->Ed_CBar->text().toStdString();

  SetCompany({{"CodBanco", "341"}, {"Banco", "ITAU"}, {"Agencia", "0057"}, {"DigitoA", "1"},
              {"ContaC", "12345"}, {"DigitoC", "0"}, {"Carteira", "110"}});
  tq::core::FindMenuPreparation("TTramelquin0071_0")(w);
  EXPECT_EQ(w->Ed_CodB->text(), "341");
  EXPECT_EQ(w->Ed_NumD->text(), "20261") << "the menu keeps the slip on view";

  Consult("20261");
  EXPECT_EQ(w->Ed_CodB->text(), "237");
  EXPECT_EQ(w->Ed_Cart->text(), "09");
  w->Btn_Imprimir->click();
  ASSERT_EQ(station->previews.size(), 2u);
  EXPECT_EQ(w->Ed_CBar->text().toStdString(), first);
  EXPECT_EQ(PreviewText(*station, "txtNomeBanco"), "Banco Bradesco S.A.");
  auto bars = [](const tq::report::PageModel& m) {
    for (const auto& item : m.pages.at(0).items)
      if (const auto* i = std::get_if<tq::report::ImageItem>(&item); i && i->element == "imgCodigoBarras3")
        return i->image;
    return QImage();
  };
  EXPECT_FALSE(bars(station->previews[0]).isNull());
  EXPECT_EQ(bars(station->previews[1]), bars(station->previews[0]));

  // A new slip is issued with the company's bank of now.
  TypeNewSlip(*w);
  w->Btn_Gravar->click();
  const auto row = Slip("20264");
  EXPECT_EQ(row.at("CodBanco"), "341");
  EXPECT_EQ(row.at("Carteira"), "110");
  EXPECT_EQ(row.at("Agencia"), "0057-1");
  // Itaú: modulo 10 of 0057 12345 110 00020264.
  EXPECT_EQ(row.at("NossNum3"), tq::slips::Modulo10("00571234511000020264"));
}

// Alterar refuses a printed or a settled slip; an open one is changed without
// a password, and Gravar leaves the settlement's fields and the bank
// data as stored.
TEST_F(SlipWindowTest, AlterarChangesOnlyAnOpenUnprintedSlip) {
  struct Case {
    const char* numDoc;
    const char* message;
  };
  for (const Case& c : {Case{"20262", kMsgJaImpresso}, Case{"20263", kMsgJaBaixado}}) {
    Consult(c.numDoc);
    w->Btn_Alterar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(c.message)}) << c.numDoc;
    EXPECT_FALSE(w->Btn_Gravar->isEnabled());
  }
  SetCompany({{"CodBanco", "341"}, {"Carteira", "110"}});
  SetSlip("20261", {{"Despesas", "3,50"}});
  Consult("20261");
  w->Btn_Alterar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_TRUE(w->Ed_Venc->isEnabled());
  EXPECT_EQ(w->PendingAction(), "Alterar");
  w->Ed_Val->setText("175,00");
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const auto row = Slip("20261");
  EXPECT_EQ(Money(row.at("ValorDoc")), "175,00");
  EXPECT_EQ(Money(row.at("Despesas")), "3,50");
  EXPECT_EQ(row.at("CodBanco"), "237");
  EXPECT_EQ(row.at("Carteira"), "09");
  EXPECT_EQ(row.at("NossNum"), "20261-7");
  EXPECT_EQ(row.at("Impresso"), "NAO");
  EXPECT_EQ(row.at("Status"), "NAO");
  EXPECT_EQ(w->PendingAction(), "Alterar");
}

// Deletion: the question, then the parameters password; a wrong one is
// counted, the right one asks again; No keeps the slip, Yes deletes it and
// empties the window but for the nosso número and the bank expenses. The
// third wrong password of the run ends the program.
TEST_F(SlipWindowTest, DeletionBehindTheParametersPassword) {
  StorePassword("SEGREDO");
  TTramelquin0071_2* gate = station->gate;
  w->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgSelectToDelete)});

  SetSlip("20262", {{"Despesas", "3,50"}});
  Consult("20262");
  boxes->QueueAnswer(Answer::No);
  w->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgExcluirBoleto)});
  EXPECT_FALSE(gate->isVisible());

  boxes->QueueAnswer(Answer::Yes);
  w->Btn_Excluir->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
  EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::YesNo);
  EXPECT_EQ(boxes->last().defaultButton(), 2);
  boxes->Clear();
  EXPECT_TRUE(gate->isVisible());
  EXPECT_TRUE(gate->hasCloseBox());
  EXPECT_EQ(w->PendingAction(), "Excluir");

  gate->Edsenha->setText("ERRADA");
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgWrongPassword)});
  EXPECT_EQ(gate->failures(), 1);
  EXPECT_TRUE(gate->Edsenha->text().isEmpty());

  boxes->QueueAnswer(Answer::No);
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgExcluirBoleto)});
  EXPECT_FALSE(Slip("20262").empty());
  EXPECT_TRUE(gate->isVisible());
  EXPECT_EQ(gate->Edsenha->text(), "SEGREDO");

  boxes->QueueAnswer(Answer::Yes);
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgExcluirBoleto)});
  EXPECT_TRUE(Slip("20262").empty());
  EXPECT_FALSE(Slip("20261").empty());
  EXPECT_FALSE(gate->isVisible());
  EXPECT_TRUE(w->Ed_NumD->text().isEmpty());
  EXPECT_TRUE(w->Ed_Cli->text().isEmpty());
  EXPECT_EQ(w->Ed_NumN->text(), "20262-5");
  EXPECT_EQ(w->Ed_Desp->text(), "3,50");
  EXPECT_EQ(w->PendingAction(), "");
  EXPECT_EQ(ended, 0);

  // Two more wrong passwords: the third of the run ends the program.
  Consult("20261");
  boxes->QueueAnswer(Answer::Yes);
  w->Btn_Excluir->click();
  for (int i = 0; i < 2; ++i) {
    gate->Edsenha->setText("OUTRA");
    gate->Btn_Confirmar->click();
  }
  EXPECT_EQ(gate->failures(), 3);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(Slip("20261").empty());
}

// With the password window open the slip went to Alterar: the right password
// lets it be changed, and Gravar reads the slip again under its lock, so a
// settlement stored meanwhile by another station is not overwritten.
TEST_F(SlipWindowTest, AlterarWhileTheDeletionPasswordIsOpenKeepsItsLockAndThePasswordOpensNothing) {
  StorePassword("SEGREDO");
  Consult("20261");
  boxes->QueueAnswer(Answer::Yes);
  w->Btn_Excluir->click();
  ASSERT_TRUE(station->gate->isVisible());
  w->Btn_Alterar->click();
  EXPECT_EQ(w->PendingAction(), "Alterar");
  ASSERT_TRUE(w->HoldsLockOn("20261"));
  station->gate->Edsenha->setText("SEGREDO");
  station->gate->Btn_Confirmar->click();
  boxes->Clear();
  EXPECT_FALSE(station->gate->isVisible());
  EXPECT_TRUE(w->Btn_Gravar->isEnabled()) << "still changing the slip";
  EXPECT_TRUE(w->HoldsLockOn("20261")) << "with its lock";
  EXPECT_EQ(Slip("20261").at("Status"), "NAO") << "nothing deleted";
  // No other station settles it meanwhile.
  EXPECT_THROW(SetSlip("20261", {{"Pagamento", "01/03/2026"}, {"Status", "SIM"}}), tq::data::EngineError);

  w->Ed_Val->setText("999,00");
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const auto row = Slip("20261");
  EXPECT_EQ(Money(row.at("ValorDoc")), "999,00");
  EXPECT_EQ(row.at("Pagamento"), "");
  EXPECT_FALSE(w->HoldsRecordLock());
}

}  // namespace
}  // namespace tq::slips_ui
