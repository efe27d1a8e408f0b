// The receipt window: numbering, the client by code and by look-up, the
// amount in words on leaving the amount, Gravar, Alterar and Excluir only on
// a stored receipt on view, and Imprimir.
#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/record_picker.h"
#include "forms/lookup_dialog.h"
#include "issuing/receipt_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "testing/today.h"

namespace tq::issuing {
namespace {

using tq::testing::AddRow;
using tq::testing::FieldOf;
using tq::testing::IsToday;
using tq::testing::Rows;

std::string Receipt(const char* number, const char* field) { return FieldOf("tbrecibo", "RECIBO", number, field); }

class ReceiptWindowTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    tq::testing::SeedReceipts();
    receipt->ShowForm();
    receipt->Btn_Limpar->click();  // the window shows the next number
  }
  void Amount(const char* typed) {
    receipt->Edvalor->setText(typed);
    Leave(receipt->Edvalor, receipt->Edref);
  }
  void Client(const char* typed) {
    receipt->Edcodcli->setText(typed);
    Leave(receipt->Edcodcli, receipt->Edcnpj);
  }
  void PickReceipt(const char* number) {
    receipt->Btn_Consultar->click();
    receiptLookup->SearchEdit()->setText(QString::fromLatin1(number));
    receiptLookup->Btn_Retornar->click();
  }
};

TEST_F(ReceiptWindowTest, ProposesTheNextNumberAfterEveryClearing) {
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000003");
  EXPECT_EQ(receipt->Edvalor->text(), "0,00");
  EXPECT_THAT(receipt->Eddata->text(), IsToday());
  EXPECT_FALSE(receipt->Edrecibo->isEnabled());
  AddRow("tbrecibo", {{"RECIBO", "0000000041"}, {"CLIENTE", "X"}});
  receipt->Btn_Cancel->setEnabled(true);
  receipt->Btn_Cancel->click();
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000042");
  // An empty table starts at one.
  tq::data::Table t("Tramelquin2007", "tbrecibo.db");
  t.Open();
  t.EmptyTable();
  t.Close();
  receipt->Btn_Limpar->click();
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000001");
}

TEST_F(ReceiptWindowTest, NovoTypedAndStored) {
  receipt->Btn_Novo->click();
  EXPECT_TRUE(receipt->Edcodcli->isEnabled());
  EXPECT_FALSE(receipt->Edcliente->isEnabled());
  EXPECT_FALSE(receipt->Edextenso->isEnabled());
  EXPECT_TRUE(receipt->Btn_ConsCli->isEnabled());
  EXPECT_FALSE(receipt->Btn_Imprimir->isEnabled()) << "only a stored receipt prints";
  EXPECT_TRUE(receipt->Btn_Gravar->isEnabled());
  Client("1");
  EXPECT_EQ(receipt->Edcodcli->text(), "000001");
  EXPECT_EQ(receipt->Edcliente->text(), "ALFA COMERCIO LTDA");
  EXPECT_EQ(receipt->Edcnpj->text(), "11.222.333/0001-81");
  // The amount in words follows every amount left, capitals as the edit holds them.
  struct Case {
    const char* typed;
    const char* shown;
    const char* words;
  };
  const Case cases[] = {
      {"12", "12,00", "DOZE REAIS"},
      {"1001", "1001,00", "HUM MIL E UM REAIS"},
      {"2345,67", "2345,67", "DOIS MIL TREZENTOS E QUARENTA E CINCO REAIS E SESSENTA E SETE CENTAVOS"},
      {"3000000", "3000000,00", "TRÊS MILHÕES DE REAIS"},
      {"1000000000", "1000000000,00", "HUM BILHÃO DE REAIS"},
      {"9999999999", "9999999999,00",
       "NOVE BILHÕES NOVECENTOS E NOVENTA E NOVE MILHÕES NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E "
       "NOVE REAIS"},
      {"0,01", "0,01", "UM CENTAVO"}};
  for (const Case& c : cases) {
    Amount(c.typed);
    EXPECT_EQ(receipt->Edvalor->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(receipt->Edextenso->text(), QString::fromUtf8(c.words)) << c.typed;
  }
  // Emptied back: "0,00" and the old words go with the old amount.
  Amount("");
  EXPECT_EQ(receipt->Edvalor->text(), "0,00");
  EXPECT_EQ(receipt->Edextenso->text(), "");
  // A text that is no number: the conversion error, the words kept.
  Amount("150");
  receipt->Edvalor->setText("1,5,0");
  EXPECT_THROW(receipt->EdvalorExit(), tq::ConversionError);
  EXPECT_EQ(receipt->Edextenso->text(), "CENTO E CINQUENTA REAIS");
  Amount("150");
  receipt->Edref->setText("entregas de fevereiro");
  receipt->Edlocal->setText("Campinas");
  receipt->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Receipt("0000000003", "COD"), "000001");
  EXPECT_EQ(Receipt("0000000003", "CLIENTE"), "ALFA COMERCIO LTDA");
  EXPECT_EQ(Receipt("0000000003", "CNPJ"), "11.222.333/0001-81");
  EXPECT_EQ(Receipt("0000000003", "VALOR"), "150");
  EXPECT_EQ(Receipt("0000000003", "EXTENSO"), "CENTO E CINQUENTA REAIS");
  EXPECT_EQ(Receipt("0000000003", "REFERENTE"), "ENTREGAS DE FEVEREIRO");
  EXPECT_EQ(Receipt("0000000003", "LOCAL"), "CAMPINAS");
  EXPECT_THAT(Receipt("0000000003", "DATA"), IsToday());
  // The stored receipt stays on view, ready to print.
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000003");
  EXPECT_EQ(receipt->Edextenso->text(), "CENTO E CINQUENTA REAIS");
  EXPECT_TRUE(receipt->Btn_Imprimir->isEnabled());
  EXPECT_FALSE(receipt->Btn_Gravar->isEnabled());
  EXPECT_FALSE(receipt->Btn_ConsCli->isEnabled());
  EXPECT_FALSE(data->TBRecibo.Active());
}

// The words are derived from the amount at Gravar, whatever the words edit
// last showed (an amount put in without leaving the edit).
TEST_F(ReceiptWindowTest, GravarStoresTheWordsOfTheStoredAmount) {
  receipt->Btn_Novo->click();
  Client("1");
  Amount("150");
  receipt->Edvalor->setText("1500,00");
  receipt->Edref->setText("entregas");
  receipt->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Receipt("0000000003", "VALOR"), "1500");
  EXPECT_EQ(Receipt("0000000003", "EXTENSO"), "HUM MIL E QUINHENTOS REAIS");
  EXPECT_EQ(receipt->Edextenso->text(), "HUM MIL E QUINHENTOS REAIS");
}

TEST_F(ReceiptWindowTest, RefusalsKeepTheWindowEditing) {
  receipt->Btn_Novo->click();
  receipt->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgReceiptRequired)});
  EXPECT_TRUE(receipt->Btn_Gravar->isEnabled());
  EXPECT_EQ(Rows("tbrecibo", "RECIBO").size(), 2u);
  Client("3");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Situação do Cliente BLOQUEADO.")});
  EXPECT_EQ(receipt->Edcodcli->text(), "");
  EXPECT_EQ(receipt->Edcliente->text(), "");
  Client("77");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Código do cliente inexistente.")});
  EXPECT_EQ(receipt->Edcodcli->text(), "");
  // The client look-up refuses the blocked client too.
  receipt->Btn_ConsCli->click();
  clientLookup->SearchEdit()->setText("GAMA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Situação do Cliente BLOQUEADO.")});
  EXPECT_EQ(receipt->Edcliente->text(), "");
  clientLookup->SearchEdit()->setText("BETA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(receipt->Edcodcli->text(), "000002");
  EXPECT_EQ(receipt->focusWidget(), receipt->Edvalor);
}

// An amount past the largest the program keeps is refused by one box that
// quotes it as typed, a long one cut with its length.
TEST_F(ReceiptWindowTest, AnAmountPastTheRangeIsRefusedOnceQuotedAsTyped) {
  const std::string many(32767, '9');
  struct Case {
    std::string typed;
    std::string said;
  };
  const Case cases[] = {
      {"100000000000000000", "'100000000000000000' não é um valor válido: passa do maior valor que o programa guarda."},
      {"-100000000000000000,5",
       "'-100000000000000000,5' não é um valor válido: passa do maior valor que o programa guarda."},
      {many, "'" + many.substr(0, 80) + "…' (32767 caracteres) não é um valor válido: passa do maior valor que o "
                                        "programa guarda."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 30));
    receipt->Btn_Novo->click();
    Client("1");
    TakeBoxes();
    auto said = [this] {
      std::vector<std::string> texts;
      for (const QString& box : TakeBoxes()) texts.push_back(box.toStdString());
      return texts;
    };
    Amount(c.typed.c_str());
    EXPECT_EQ(said(), std::vector<std::string>{c.said});
    receipt->Btn_Gravar->click();
    EXPECT_EQ(said(), std::vector<std::string>{c.said}) << "Gravar";
    EXPECT_EQ(Rows("tbrecibo", "RECIBO").size(), 2u);
    receipt->Btn_Cancel->click();
    TakeBoxes();
  }
}

// A stored amount past the largest the program keeps (written by another
// program), or a text where it belongs (one that reads as an amount where a
// text is typed), is named once, as the program writes numbers or as
// stored, with its record and field; the look-up's grid shows it as stored.
TEST_F(ReceiptWindowTest, AStoredAmountPastTheRangeIsNamedOnceAsStored) {
  struct Case {
    const char* number;
    double stored;
    std::string text;  // when set, stored as this text
    std::string shown;
    std::string said;
  };
  const std::string ones = "-1" + std::string(78, '0');
  const std::string tail = " não é um valor válido: passa do maior valor que o programa guarda (tbrecibo, registro RECIBO ";
  const Case cases[] = {
      {"0000000051", 1e17, {}, "100000000000000000", "'100000000000000000'" + tail + "0000000051, campo VALOR)."},
      {"0000000052", -1e300, {}, "-1" + std::string(300, '0'),
       "'" + ones + "…' (302 caracteres)" + tail + "0000000052, campo VALOR)."},
      {"0000000053", 92233720368547758.07, {}, "92233720368547760",
       "'92233720368547760'" + tail + "0000000053, campo VALOR)."},
      {"0000000054", 0, "1,5", "1,5",
       "'1,5' não é um valor numérico válido (tbrecibo, registro RECIBO 0000000054, campo VALOR)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    AddRow("tbrecibo", {{"RECIBO", c.number}, {"CLIENTE", "ALFA COMERCIO LTDA"}, {"COD", "000001"}});
    if (!c.text.empty()) {
      tq::testing::StoreTextAsIs("tbrecibo.db", "VALOR", c.text, {{"RECIBO", c.number}});
    } else {
      tq::data::Table t("Tramelquin2007", "tbrecibo.db");
      t.SetIndexFieldNames("RECIBO");
      t.Open();
      ASSERT_TRUE(t.FindKey({c.number}));
      t.Edit();
      t.FieldByName("VALOR").SetAsFloat(c.stored);
      t.Post();
    }
    TakeBoxes();
    receipt->Btn_Consultar->click();
    receiptLookup->SearchEdit()->setText(QString::fromLatin1(c.number));
    const QAbstractItemModel* cells = receiptLookup->DBGrid1->model();
    bool asStored = false;
    for (int r = 0; r < cells->rowCount(); ++r)
      for (int k = 0; k < cells->columnCount(); ++k)
        asStored = asStored || cells->data(cells->index(r, k)).toString().toStdString() == c.shown;
    EXPECT_TRUE(asStored) << "the look-up's grid does not show it as stored";
    receiptLookup->Btn_Retornar->click();
    std::vector<std::string> said;
    for (const QString& box : TakeBoxes()) said.push_back(box.toStdString());
    EXPECT_EQ(said, std::vector<std::string>{c.said});
  }
}

// Alterar and Excluir act only on a stored receipt on view: never on the
// number a clearing proposed, even once another station stored it.
TEST_F(ReceiptWindowTest, AlterarAndExcluirOnlyOnAStoredReceiptOnView) {
  struct Case {
    const char* title;
    bool storedMeanwhile;
  };
  for (const Case& c : {Case{"a proposal", false}, Case{"a proposal another station stored", true}}) {
    receipt->Btn_Limpar->click();
    const std::string proposal = receipt->Edrecibo->text().toStdString();
    if (c.storedMeanwhile)
      AddRow("tbrecibo", {{"RECIBO", proposal}, {"CLIENTE", "OUTRA ESTACAO"}, {"VALOR", "9,00"}});
    boxes->QueueAnswer(tq::ui::Answer::Yes);
    receipt->Btn_Excluir->click();
    receipt->Btn_Alterar->click();
    EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8("Selecione o registro que será excluído"),
                                                 QString::fromUtf8("Selecione o registro que será alterado.")}))
        << c.title;
    EXPECT_FALSE(receipt->Btn_Gravar->isEnabled()) << c.title;
    EXPECT_EQ(Receipt(proposal.c_str(), "CLIENTE"), c.storedMeanwhile ? "OUTRA ESTACAO" : "<none>") << c.title;
    boxes->Clear();
  }
  // A picked receipt is changed and deleted.
  PickReceipt("0000000002");
  EXPECT_EQ(receipt->Edcliente->text(), "BETA SERVICOS ME");
  EXPECT_EQ(receipt->Edvalor->text(), "1001,00");
  EXPECT_EQ(receipt->Edextenso->text(), "HUM MIL E UM REAIS");
  receipt->Btn_Alterar->click();
  ASSERT_TRUE(receipt->Btn_Gravar->isEnabled());
  receipt->Edref->setText("FRETE E SEGURO");
  receipt->Btn_Gravar->click();
  EXPECT_EQ(Receipt("0000000002", "REFERENTE"), "FRETE E SEGURO");
  EXPECT_EQ(Receipt("0000000002", "VALOR"), "1001");
  PickReceipt("0000000001");
  boxes->QueueAnswer(tq::ui::Answer::No);
  receipt->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Deseja excluir este recibo?")});
  EXPECT_EQ(Receipt("0000000001", "CLIENTE"), "ALFA COMERCIO LTDA");
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  receipt->Btn_Excluir->click();
  EXPECT_EQ(Receipt("0000000001", "CLIENTE"), "<none>");
  EXPECT_EQ(receipt->Edcliente->text(), "");
  // A typed number is padded as order numbers are; Alterar shows that
  // receipt as stored.
  receipt->Edrecibo->setText("2");
  receipt->Btn_Alterar->click();
  EXPECT_TRUE(receipt->Btn_Gravar->isEnabled());
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000002");
  EXPECT_EQ(receipt->Edcliente->text(), "BETA SERVICOS ME");
  EXPECT_EQ(receipt->Edref->text(), "FRETE E SEGURO");
  boxes->Clear();
  receipt->Btn_Gravar->click();
  EXPECT_EQ(Rows("tbrecibo", "RECIBO").size(), 2u);
  EXPECT_EQ(Receipt("0000000002", "CLIENTE"), "BETA SERVICOS ME");
}

TEST_F(ReceiptWindowTest, ANumberStoredMeanwhileGoesToTheNextOne) {
  receipt->Btn_Novo->click();
  EXPECT_EQ(receipt->Edrecibo->text(), "0000000003");
  AddRow("tbrecibo", {{"RECIBO", "0000000003"}, {"CLIENTE", "OUTRA ESTACAO"}});
  Client("2");
  Amount("10");
  receipt->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgReceiptRenumbered)
                                                  .arg("0000000003", "0000000004")});
  EXPECT_EQ(Receipt("0000000003", "CLIENTE"), "OUTRA ESTACAO") << "never overwritten";
  EXPECT_EQ(Receipt("0000000004", "CLIENTE"), "BETA SERVICOS ME");
}

TEST_F(ReceiptWindowTest, ImprimirOpensTheReceiptDialogOfAStoredReceiptOnly) {
  // The number the window proposes is no receipt yet.
  receipt->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoReceipt)});
  EXPECT_FALSE(receiptDialog->isVisible());
  receipt->Btn_Novo->click();
  Client("1");
  Amount("150");
  receipt->Btn_Gravar->click();
  receipt->Btn_Imprimir->click();
  EXPECT_TRUE(receiptDialog->isVisible()) << "the receipt just stored";
  receiptDialog->Close();
  receipt->Edrecibo->clear();
  receipt->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoReceipt)});
  EXPECT_FALSE(receiptDialog->isVisible());
  // Retornar hides the window and closes its tables.
  receipt->Btn_Retornar->click();
  EXPECT_FALSE(receipt->isVisible());
  EXPECT_FALSE(data->TBRecibo.Active());
  EXPECT_FALSE(data->TBClientes.Active());
}

}  // namespace
}  // namespace tq::issuing
