// The life of an invoice through its windows: issue with a generated
// schedule, save, slips (page model and PDF read back), look-up, browsing,
// settlement, deletion behind the parameters password; the refusals.
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <QLayout>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_slip.h"
#include "finance/invoice_store.h"
#include "finance/invoice_window.h"
#include "finance/settlement_window.h"
#include "finance/tests/finance_fixture.h"
#include "forms/dataset_grid.h"
#include "forms/lookup_dialog.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/report/render.h"
#include "platform/system/error_text.h"
#include "platform/system/money.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"
#include "testing/page_checks.h"
#include "testing/today.h"

namespace tq::finance {
namespace {

using tq::report::PageModel;
using tq::testing::IsToday;
using tq::ui::Answer;

class InvoiceWindowTest : public FinanceTest {
 public:
  void SetUp() override {
    FinanceTest::SetUp();
    SetSlipPrintHook([this](const PageModel& m) { printed.push_back(m); });
    invoice->ShowForm();
  }
  void TearDown() override {
    SetSlipPrintHook({});
    FinanceTest::TearDown();
  }
  // Novo, a client code typed and left, the invoice's data, Gerar.
  void Issue(const char* client, const char* number, const char* value, const char* qtd, QDate first) {
    invoice->Btn_Novo->click();
    invoice->Edcod->setText(QString::fromUtf8(client));
    Leave(invoice->Edcod, invoice->Edmat);
    invoice->Edmat->setText(QString::fromUtf8(number));
    invoice->Edvalor->setText(QString::fromUtf8(value));
    Leave(invoice->Edvalor, invoice->Edqtd);
    invoice->Edqtd->setText(QString::fromUtf8(qtd));
    invoice->Edvenc->setDate(first);
    invoice->Btn_Gerar->click();
  }
  // Consultar in the invoice window and a row picked in the look-up.
  void Pick(const char* clientName, bool byNumber = false) {
    invoice->Btn_Consultar->click();
    ASSERT_TRUE(invoiceLookup->isVisible());
    if (byNumber) invoiceLookup->orderButtons[1]->setChecked(true);
    invoiceLookup->Ed_Desc->setText(QString::fromUtf8(clientName));
    invoiceLookup->Btn_Retornar->click();
  }
  std::vector<std::string> Stored(const char* client, const char* number) {
    std::vector<std::string> out;
    tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
    for (const StoredInstalment& s : ReadInvoice(t, client, number))
      out.push_back(s.dueDate + " " + s.order + " " + s.status + " " + s.payDate);
    return out;
  }
  std::vector<QString> GridRow(int row) {
    std::vector<QString> out;
    for (int c = 0; c < 4; ++c) out.push_back(invoice->Cell(c, row));
    return out;
  }
  std::vector<PageModel> printed;
};

std::string TextOf(const PageModel& m, int page, const char* element) {
  auto texts = m.Texts(page, element);
  return texts.empty() ? "<none>" : texts.front()->text;
}

std::string RichTextOf(const PageModel& m, int page, const char* element) {
  for (const auto& item : m.pages[page].items)
    if (const auto* r = std::get_if<tq::report::RichTextItem>(&item); r && r->element == element) return r->text;
  return "<none>";
}

// The two date pickers take a whole date typed after Home.
TEST_F(InvoiceWindowTest, AWholeDateTypedAfterHomeGivesThatDate) {
  invoice->Btn_Novo->click();
  for (tq::ui::DateEdit* date : {invoice->Edemis, invoice->Edvenc}) {
    SCOPED_TRACE(date->objectName().toStdString());
    date->setDate(QDate(2026, 12, 13));
    date->setFocus();
    auto key = [&](int code, const QString& text) {
      QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
      QApplication::sendEvent(date, &press);
      QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
      QApplication::sendEvent(date, &release);
    };
    key(Qt::Key_End, QString());
    key(Qt::Key_Home, QString());
    for (QChar c : QStringLiteral("10012027")) key(Qt::Key_0 + (c.unicode() - '0'), QString(c));
    EXPECT_EQ(date->date(), QDate(2027, 1, 10));
  }
}

TEST_F(InvoiceWindowTest, IssueSaveAndPrintOnePagePerStoredInstalment) {
  Issue("2", "NF300", "1234,5", "3", QDate(2024, 1, 31));
  EXPECT_EQ(invoice->Edcod->text(), "000002");
  EXPECT_EQ(invoice->Ednome->text(), "BETA SERVICOS ME");
  EXPECT_EQ(invoice->Edend1->text(), "RUA AUGUSTA, 50") << "a typed code fills block 1 into the first group";
  EXPECT_EQ(invoice->Edcid1->text(), "SAO PAULO");
  EXPECT_EQ(invoice->Edcep1->text(), "01305-000");
  EXPECT_EQ(invoice->Edvalor->text(), "1234,50");
  EXPECT_EQ(GridRow(1), (std::vector<QString>{"NF300", "1234,50", "31/01/2024", "1/3"}));
  EXPECT_EQ(GridRow(2), (std::vector<QString>{"NF300", "1234,50", "29/02/2024", "2/3"}));
  EXPECT_EQ(GridRow(3), (std::vector<QString>{"NF300", "1234,50", "31/03/2024", "3/3"}));
  EXPECT_FALSE(invoice->Btn_Imprimir->isEnabled());

  invoice->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Stored("000002", "NF300"),
            (std::vector<std::string>{"31/01/2024 1/3 NAO ", "29/02/2024 2/3 NAO ", "31/03/2024 3/3 NAO "}));
  EXPECT_EQ(tq::testing::FieldOf("tbdupfat", "Cont", "5", "Valor"), "1234,5") << "the whole value on every row";
  EXPECT_EQ(tq::testing::FieldOf("tbdupfat", "Cont", "7", "Valor"), "1234,5");
  EXPECT_TRUE(invoice->Btn_Imprimir->isEnabled());
  EXPECT_TRUE(invoice->Btn_Novo->isEnabled());

  // The quantity typed afterwards does not count: the stored instalments do.
  invoice->Edqtd->setText("1");
  invoice->Btn_Imprimir->click();
  ASSERT_EQ(printed.size(), 1u);
  const PageModel& m = printed[0];
  ASSERT_EQ(m.pages.size(), 3u);
  const char* dues[] = {"31/01/2024", "29/02/2024", "31/03/2024"};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(TextOf(m, p, "QRLText4"), dues[p]);
    EXPECT_EQ(TextOf(m, p, "QRLText9"), dues[p]);
    for (const char* e : {"QRLText2", "QRLText3", "QRLText6", "QRLText8"}) EXPECT_EQ(TextOf(m, p, e), "1234,50");
    for (const char* e : {"QRLText1", "QRLText5", "QRLText7", "QRLText10"}) EXPECT_EQ(TextOf(m, p, e), "NF300");
    EXPECT_EQ(RichTextOf(m, p, "QRLDescVal1"),
              "Hum Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos");
    EXPECT_EQ(RichTextOf(m, p, "QRLDescVal2"), RichTextOf(m, p, "QRLDescVal1"));
    EXPECT_EQ(TextOf(m, p, "QRLabel5"), "FATURA");
    EXPECT_EQ(TextOf(m, p, "QRLabel82"), "DUPLICATA");
    EXPECT_EQ(TextOf(m, p, "QRLEmp1"), "TRAMELQUIN ENTREGAS LTDA");
    EXPECT_EQ(TextOf(m, p, "QRLCli1"), "Nome do Sacado : BETA SERVICOS ME");
    EXPECT_EQ(TextOf(m, p, "QRLEnd3"), "Endereço : RUA AUGUSTA, 50");
    EXPECT_EQ(TextOf(m, p, "QRLEnd4"), "End. de Cobrança : ");
    EXPECT_EQ(TextOf(m, p, "QRLCep4"), "CEP :      -   ");
    EXPECT_THAT(TextOf(m, p, "QRLData1"), IsToday());
    EXPECT_EQ(TextOf(m, p, "QRLDesc1"),
              "TRAMELQUIN ENTREGAS LTDA, ou a sua ordem, na praça e vencimento indicados");
  }
  // The lower copy stands 139.7 mm under the upper one.
  const auto upper = m.Texts(0, "QRLCli1"), lower = m.Texts(0, "QRLCli2");
  ASSERT_EQ(upper.size(), 1u);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_NEAR(lower[0]->y - upper[0]->y, 139.7, 1e-6);
  EXPECT_NEAR(lower[0]->x, upper[0]->x, 1e-6);
  // After printing the window is empty and browsing.
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  EXPECT_TRUE(invoice->Cell(0, 1).isEmpty());
  EXPECT_FALSE(invoice->Btn_Imprimir->isEnabled());

  // The pages as a PDF, read back with pdftotext.
  const std::filesystem::path pdf = fixture->folder().root() / "slips.pdf";
  tq::report::RenderToPdf(m, pdf.string(), 300);
  const std::string txt = (fixture->folder().root() / "slips.txt").string();
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf.string() + " " + txt).c_str()), 0);
  std::ifstream in(txt);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << "three pages";
  for (const char* expected : {"FATURA", "DUPLICATA", "31/01/2024", "29/02/2024", "31/03/2024", "NF300",
                               "Hum Mil Duzentos e Trinta e Quatro Reais", "Nome do Sacado : BETA SERVICOS ME",
                               "TRAMELQUIN ENTREGAS LTDA"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// The value typed key by key, as wide as a money edit takes, is the value of
// every instalment stored.
TEST_F(InvoiceWindowTest, TheValueTypedIsStoredWholeOnEveryInstalment) {
  for (const char* typed : {"123456,78", "9999999,99"}) {
    SCOPED_TRACE(typed);
    const std::string number = std::string("NF") + std::to_string(std::strlen(typed));
    invoice->Btn_Novo->click();
    invoice->Edcod->setText("2");
    Leave(invoice->Edcod, invoice->Edmat);
    invoice->Edmat->setText(QString::fromStdString(number));
    invoice->Edvalor->setFocus();
    QTest::keyClicks(invoice->Edvalor, QString::fromLatin1(typed));
    Leave(invoice->Edvalor, invoice->Edqtd);
    EXPECT_EQ(invoice->Edvalor->text(), typed);
    invoice->Edqtd->setText("12");
    invoice->Edvenc->setDate(QDate(2024, 1, 31));
    invoice->Btn_Gerar->click();
    invoice->Btn_Gravar->click();
    EXPECT_TRUE(TakeBoxes().empty());
    int instalments = 0;
    for (const auto& row : tq::testing::Rows("tbdupfat", "Cont")) {
      if (row.at("Duplicata") != number) continue;
      ++instalments;
      EXPECT_EQ(row.at("Valor"), typed);
    }
    EXPECT_EQ(instalments, 12);
  }
}

// The largest value the edit takes, and the ten digits with the longest
// words, print whole on both copies of every slip, with their words, each
// text clear of the others.
TEST_F(InvoiceWindowTest, TheLargestValuePrintsWholeWithItsWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"9999999999", "Nove Bilhões Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e "
                     "Noventa e Nove Reais"},
      {"4474474474", "Quatro Bilhões Quatrocentos e Setenta e Quatro Milhões Quatrocentos e Setenta e Quatro Mil "
                     "Quatrocentos e Setenta e Quatro Reais"}};
  for (const auto& [typed, words] : cases) {
    SCOPED_TRACE(typed);
    printed.clear();
    Issue("2", typed, typed, "2", QDate(2024, 1, 31));
    invoice->Btn_Gravar->click();
    EXPECT_TRUE(TakeBoxes().empty());
    invoice->Btn_Imprimir->click();
    ASSERT_EQ(printed.size(), 1u);
    const PageModel& m = printed[0];
    ASSERT_EQ(m.pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
      for (const char* e : {"QRLText2", "QRLText3", "QRLText6", "QRLText8"})
        EXPECT_EQ(TextOf(m, p, e), std::string(typed) + ",00");
      EXPECT_EQ(RichTextOf(m, p, "QRLDescVal1"), words);
      EXPECT_EQ(RichTextOf(m, p, "QRLDescVal2"), words);
    }
    EXPECT_EQ(tq::testing::PrintFaults(m), std::vector<std::string>{});
  }
}

// With a printer the slips are one print job; without one, the same pages
// in the print preview (printable to a PDF file from there).
TEST_F(InvoiceWindowTest, WithoutAPrinterTheSlipsShowInThePreview) {
  SetSlipPrintHook({});
  const char* numbers[] = {"NF301", "NF302"};
  for (bool printer : {true, false}) {
    std::vector<PageModel> printedJobs, previewed;
    tq::report::SetDefaultPrinterHook([&](const PageModel& m) { printedJobs.push_back(m); });
    tq::report::SetPreviewHook([&](const PageModel& m) { previewed.push_back(m); });
    tq::report::SetPrinterCheck([printer] { return printer; });
    const char* number = numbers[printer ? 0 : 1];
    Issue("2", number, "100,00", "2", QDate(2024, 1, 31));
    invoice->Btn_Gravar->click();
    invoice->Btn_Imprimir->click();
    tq::report::SetPrinterCheck({});
    tq::report::SetPreviewHook({});
    tq::report::SetDefaultPrinterHook({});
    EXPECT_TRUE(TakeBoxes().empty());
    const std::vector<PageModel>& jobs = printer ? printedJobs : previewed;
    EXPECT_TRUE((printer ? previewed : printedJobs).empty()) << printer;
    ASSERT_EQ(jobs.size(), 1u) << printer;
    ASSERT_EQ(jobs[0].pages.size(), 2u) << printer;
    EXPECT_EQ(TextOf(jobs[0], 1, "QRLText4"), "29/02/2024") << printer;
    EXPECT_EQ(TextOf(jobs[0], 0, "QRLText1"), number) << printer;
  }
}

// What a grid cuts at its size: headings and values wider than their
// column, and columns past the grid's right edge.
std::vector<std::string> CutTexts(QTableView* grid) {
  QWidget* window = grid->window();
  window->layout()->activate();
  QApplication::processEvents();
  std::vector<std::string> cut;
  const QHeaderView* header = grid->horizontalHeader();
  const QAbstractItemModel* model = grid->model();
  const int headerMargin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  int total = 0;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString heading = model->headerData(c, Qt::Horizontal).toString();
    if (QFontMetrics(header->font()).horizontalAdvance(heading) + headerMargin > header->sectionSize(c))
      cut.push_back("heading " + heading.toStdString());
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString value = model->data(model->index(r, c)).toString();
      if (QFontMetrics(grid->font()).horizontalAdvance(value) + cellMargin > grid->columnWidth(c))
        cut.push_back("value " + value.toStdString());
    }
    total += grid->columnWidth(c);
  }
  if (total > grid->viewport()->width())
    cut.push_back("columns " + std::to_string(total) + " in " + std::to_string(grid->viewport()->width()));
  return cut;
}

// The invoice and settlement grids show every heading and value whole at the
// windows' size, bold (browsing) or not; so does the invoice's CNPJ.
TEST_F(InvoiceWindowTest, GridsAndTheCnpjShowTheirTextsWhole) {
  struct Case {
    const char* what;
    std::function<QTableView*()> show;
  };
  const Case cases[] = {
      {"invoice being issued",
       [this] {
         Issue("2", "NF300", "1234,5", "12", QDate(2024, 1, 31));
         return static_cast<QTableView*>(invoice->StringGrid1);
       }},
      {"invoice after Gravar",
       [this] {
         invoice->Btn_Gravar->click();
         return static_cast<QTableView*>(invoice->StringGrid1);
       }},
      {"settlement of a client",
       [this] {
         settlement->ShowForm();
         settlement->Edcodcli->setText("2");
         Leave(settlement->Edcodcli, settlement->Eddata);
         return static_cast<QTableView*>(settlement->DBGrid1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTableView* grid = c.show();
    ASSERT_GT(grid->model()->rowCount(), 1);
    EXPECT_EQ(CutTexts(grid), std::vector<std::string>{});
  }
  EXPECT_TRUE(TakeBoxes().empty());
  // The CNPJ, bold while browsing and not.
  for (bool bold : {true, false}) {
    tq::forms::SetBold(invoice->Edcnpj, bold);
    invoice->Edcnpj->setText("12.345.678/0001-90");
    invoice->layout()->activate();
    const int room = invoice->Edcnpj->contentsRect().width() - 2 * 2;
    EXPECT_LE(QFontMetrics(invoice->Edcnpj->font()).horizontalAdvance(invoice->Edcnpj->text()), room) << bold;
  }
}

TEST_F(InvoiceWindowTest, RefusalsOfScheduleSaveAndPrint) {
  invoice->Btn_Novo->click();
  invoice->Btn_Gerar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o cliente para gerar os vencimentos."});
  invoice->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Impossível gravar este registro, pois existem campos em branco."});
  invoice->Edcod->setText("1");
  Leave(invoice->Edcod, invoice->Edmat);
  invoice->Edmat->setText("NF900");
  invoice->Edvalor->setText("10,00");
  invoice->Btn_Gravar->click();  // no schedule generated
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceNoSchedule)});
  EXPECT_TRUE(Stored("000001", "NF900").empty());
  EXPECT_TRUE(invoice->Btn_Gravar->isEnabled()) << "still editing";
  invoice->Btn_Cancel->click();
  invoice->Btn_Imprimir->setEnabled(true);
  invoice->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Não existe nenhuma duplicata/fatura para ser impressa."});
  EXPECT_TRUE(printed.empty());
  // A blocked client and an unknown code are refused and emptied.
  invoice->Btn_Novo->click();
  for (const char* code : {"3", "77"}) {
    invoice->Edcod->setText(code);
    Leave(invoice->Edcod, invoice->Edmat);
    EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  }
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{"Situação do Cliente BLOQUEADO.", "Código do cliente inexistente."}));
}

TEST_F(InvoiceWindowTest, PickedInvoiceKeepsItsDatesAndItsSchedule) {
  Pick("ALFA");
  EXPECT_FALSE(invoiceLookup->isVisible());
  EXPECT_TRUE(invoiceLookup->InvoicePicked);
  EXPECT_EQ(invoice->Edcod->text(), "000001");
  EXPECT_EQ(invoice->Edmat->text(), "NF100");
  EXPECT_EQ(invoice->Edvalor->text(), "300,00");
  EXPECT_EQ(invoice->Edend1->text(), "AV PAULISTA, 1000");
  EXPECT_EQ(invoice->Edcnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(invoice->Edqtd->text(), "3");
  EXPECT_EQ(invoice->Edemis->text(), "01/03/2024") << "the stored issue date, not today";
  EXPECT_EQ(GridRow(2), (std::vector<QString>{"NF100", "300,00", "10/04/2024", "2/3"}));
  EXPECT_TRUE(invoice->Btn_Imprimir->isEnabled());
  // Activating the window again keeps them.
  invoice->FormActivate();
  EXPECT_EQ(invoice->Edemis->text(), "01/03/2024");
  EXPECT_EQ(invoice->Cell(3, 3), "3/3");

  // Cancelar in the look-up leaves the window empty.
  invoice->Btn_Consultar->click();
  EXPECT_FALSE(invoiceLookup->InvoicePicked);
  invoiceLookup->Btn_Cancel->click();
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  EXPECT_FALSE(invoiceLookup->InvoicePicked);
  EXPECT_THAT(invoice->Edemis->date(), IsToday());
}

TEST_F(InvoiceWindowTest, ASettledInvoiceIsNeverChanged) {
  // Any settled instalment keeps the invoice from being changed: NF100 has
  // its first paid; NF301 and NF302 of three get their second and third paid.
  for (int k : {2, 3}) {
    const std::string number = "NF30" + std::to_string(k - 1);
    Issue("000002", number.c_str(), "90", "3", QDate(2024, 5, 10));
    invoice->Btn_Gravar->click();
    tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
    const auto stored = ReadInvoice(t, "000002", number);
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(SettleInstalment(t, stored[static_cast<size_t>(k - 1)].cont, "12/05/2024"), SettleOutcome::Settled);
  }
  for (const char* number : {"NF100", "NF301", "NF302"}) {
    SCOPED_TRACE(number);
    Pick(number, true);
    ASSERT_EQ(invoice->Edmat->text(), number);
    invoice->Btn_Alterar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceSettledNoChange)});
    EXPECT_FALSE(invoice->Btn_Gravar->isEnabled());
    EXPECT_FALSE(invoice->Btn_Gerar->isEnabled());
  }

  // While NF200 is being changed, the lock its Alterar took keeps another
  // station from settling it; settled once the change is given up, it can
  // no longer be changed.
  Pick("BETA");
  invoice->Btn_Alterar->click();
  ASSERT_TRUE(invoice->Btn_Gravar->isEnabled());
  tq::data::Table other("Tramelquin2007", "tbdupfat.DB");
  EXPECT_EQ(SettleInstalment(other, "4", "21/03/2024"), SettleOutcome::Locked);
  EXPECT_EQ(Stored("000002", "NF200"), std::vector<std::string>{"20/03/2024 1/1 NAO "});
  invoice->Btn_Cancel->click();
  ASSERT_EQ(SettleInstalment(other, "4", "21/03/2024"), SettleOutcome::Settled);
  Pick("BETA");
  invoice->Btn_Alterar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceSettledNoChange)});
  EXPECT_FALSE(invoice->Btn_Gravar->isEnabled());
  EXPECT_EQ(Stored("000002", "NF200"), std::vector<std::string>{"20/03/2024 1/1 PG 21/03/2024"});
}

TEST_F(InvoiceWindowTest, RegeneratingStartsFromTheFirstDueDateWhicheverInstalmentWasPicked) {
  Issue("000002", "NF400", "100", "12", QDate(2024, 1, 15));
  invoice->Btn_Gravar->click();
  ASSERT_EQ(Stored("000002", "NF400").size(), 12u);
  // The fifth instalment picked in the look-up.
  invoice->Btn_Consultar->click();
  invoiceLookup->orderButtons[1]->setChecked(true);
  invoiceLookup->Ed_Desc->setText("NF400");
  ASSERT_TRUE(invoiceLookup->LookupTable().Locate({"Duplicata", "Parcela"}, {"NF400", "5/12"}));
  invoiceLookup->Btn_Retornar->click();
  EXPECT_EQ(invoice->Edvenc->text(), "15/01/2024") << "the first due date, not the fifth";
  invoice->Btn_Alterar->click();
  ASSERT_TRUE(invoice->Btn_Gerar->isEnabled());
  invoice->Btn_Gerar->click();
  auto dueAndOrder = [this](int row) { return GridRow(row)[2] + " " + GridRow(row)[3]; };
  EXPECT_EQ(dueAndOrder(1), "15/01/2024 1/12");
  EXPECT_EQ(dueAndOrder(5), "15/05/2024 5/12");
  EXPECT_EQ(dueAndOrder(12), "15/12/2024 12/12");
  invoice->Btn_Gravar->click();
  EXPECT_EQ(Stored("000002", "NF400").front(), "15/01/2024 1/12 NAO ");
  EXPECT_EQ(Stored("000002", "NF400").size(), 12u);
  // A date the user types is where it starts.
  Pick("NF400", true);
  invoice->Btn_Alterar->click();
  invoice->Edvenc->setDate(QDate(2024, 3, 10));
  invoice->Btn_Gerar->click();
  EXPECT_EQ(dueAndOrder(1), "10/03/2024 1/12");
  EXPECT_EQ(dueAndOrder(12), "10/02/2025 12/12");
}

// From Alterar to Gravar the invoice's first row stays locked against other
// stations, whatever reopens the shared table meanwhile; a Gravar that
// writes nothing keeps it locked.
TEST_F(InvoiceWindowTest, AnInvoiceBeingChangedStaysLockedUntilItIsSaved) {
  Issue("000002", "NF500", "90", "3", QDate(2024, 1, 15));
  invoice->Btn_Gravar->click();
  Pick("NF500", true);
  auto rowCont = [](const char* order) {
    tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
    t.SetIndexFieldNames("CodCli;Duplicata;Parcela");
    t.Open();
    EXPECT_TRUE(t.FindKey({"000002", "NF500", order}));
    return t.FieldByName("Cont").AsString();
  };
  auto otherStation = [&] {
    tq::testing::ChildProcess probe(TQ_LOCK_HOLDER, {"tbdupfat", "Cont", rowCont("1/3"), "try"});
    return probe.ReadLine().value_or("<none>");
  };
  invoice->Btn_Alterar->click();
  ASSERT_TRUE(invoice->IsEditing());
  tq::data::Table& shared = tq::core::DataModule1->TBDupFat;
  shared.Close();  // any reader of the data module's table
  shared.Open();
  EXPECT_EQ(otherStation(), "busy");
  // Another station settles the second instalment: Gravar refuses, the lock stays.
  {
    tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
    t.SetIndexFieldNames("Cont");
    t.Open();
    ASSERT_TRUE(t.FindKey({rowCont("2/3")}));
    t.Edit();
    t.FieldByName("Status").SetAsString("PG");
    t.Post();
  }
  invoice->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceHasSettled)});
  EXPECT_TRUE(invoice->IsEditing());
  EXPECT_EQ(otherStation(), "busy");
  invoice->Btn_Cancel->click();
  EXPECT_EQ(otherStation(), "ok");
}

TEST_F(InvoiceWindowTest, ANewOrRenumberedInvoiceNeverReplacesAnotherStoredOne) {
  // Novo with the client and number of a stored invoice.
  Issue("2", "NF200", "999,00", "2", QDate(2024, 7, 5));
  invoice->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceExists)});
  EXPECT_EQ(Stored("000002", "NF200"), std::vector<std::string>{"20/03/2024 1/1 NAO "});
  EXPECT_EQ(tq::testing::FieldOf("tbdupfat", "Cont", "4", "Valor"), "150");
  EXPECT_TRUE(invoice->Btn_Gravar->isEnabled()) << "still editing";
  invoice->Btn_Cancel->click();

  // Alterar of one invoice, its number changed to another stored invoice's.
  tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
  ASSERT_EQ(SaveInvoice(t, {"000002", "BETA SERVICOS ME", "NF201", "80,00", "01/06/2024"},
                        InstalmentSchedule("10/06/2024", 1)),
            SaveOutcome::Saved);
  Pick("BETA");
  ASSERT_EQ(invoice->Edmat->text(), "NF200");
  invoice->Btn_Alterar->click();
  ASSERT_TRUE(invoice->Btn_Gravar->isEnabled());
  invoice->Edmat->setText("NF201");
  invoice->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInvoiceExists)});
  EXPECT_EQ(Stored("000002", "NF201"), std::vector<std::string>{"10/06/2024 1/1 NAO "});
  EXPECT_EQ(Stored("000002", "NF200"), std::vector<std::string>{"20/03/2024 1/1 NAO "});
  // The invoice on view itself is saved again as before.
  invoice->Edmat->setText("NF200");
  invoice->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Stored("000002", "NF200"), std::vector<std::string>{"20/03/2024 1/1 NAO "});
  EXPECT_FALSE(invoice->Btn_Gravar->isEnabled());
}

TEST_F(InvoiceWindowTest, DeletingAnInvoiceDeletedElsewhereSaysSo) {
  Pick("BETA");
  ASSERT_EQ(invoice->Edmat->text(), "NF200");
  {
    tq::data::Table other("Tramelquin2007", "tbdupfat.DB");
    ASSERT_EQ(DeleteInvoice(other, "000002", "NF200"), 1);
  }
  invoice->Btn_Excluir->click();
  ASSERT_TRUE(gate->isVisible());
  boxes->QueueAnswer(Answer::Yes);
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{"Deseja excluir esta(s) duplicata(s)/fatura(s) emitidas?",
                                               QString::fromUtf8(tq::forms::kMsgRecordGone)}));
  EXPECT_EQ(Rows("tbdupfat", "Cont").size(), 3u) << "NF100 stays whole";
}

TEST_F(InvoiceWindowTest, DeletionBehindThePasswordAndNumbersTakenLiterally) {
  // A number that would widen a condition built as text.
  Issue("1", "\" OR \"\"=\"", "50,00", "2", QDate(2024, 6, 10));
  invoice->Btn_Gravar->click();
  ASSERT_EQ(Stored("000001", "\" OR \"\"=\"").size(), 2u);
  invoice->Btn_Excluir->click();
  ASSERT_TRUE(gate->isVisible());
  gate->Edsenha->setText("ERRADA");
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Senha digitada está incorreta."});
  EXPECT_EQ(gate->failures(), 1);
  boxes->QueueAnswer(Answer::No);
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Deseja excluir esta(s) duplicata(s)/fatura(s) emitidas?"});
  EXPECT_EQ(Stored("000001", "\" OR \"\"=\"").size(), 2u) << "No deletes nothing";
  boxes->QueueAnswer(Answer::Yes);
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  EXPECT_TRUE(Stored("000001", "\" OR \"\"=\"").empty());
  EXPECT_EQ(Rows("tbdupfat", "Cont").size(), 4u) << "the fixture's invoices stay";
  EXPECT_FALSE(gate->isVisible());
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  EXPECT_TRUE(invoice->Cell(0, 1).isEmpty());

  // Retornar at the gate empties the invoice window, though nothing is deleted.
  Pick("BETA");
  invoice->Btn_Excluir->click();
  gate->Btn_Retornar->click();
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  EXPECT_EQ(Stored("000002", "NF200").size(), 1u);
  // Excluir without an invoice on view.
  boxes->Clear();
  invoice->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o registro que será excluído"});
}

TEST_F(InvoiceWindowTest, SettlementOneInstalmentAtATime) {
  settlement->ShowForm();
  EXPECT_THAT(settlement->Eddata->text(), IsToday());
  settlement->Edcodcli->setText("1");
  Leave(settlement->Edcodcli, settlement->Eddata);
  EXPECT_EQ(settlement->Edcodcli->text(), "000001");
  EXPECT_EQ(settlement->Edcliente->text(), "ALFA COMERCIO LTDA");
  ASSERT_EQ(settlement->DBGrid1->RowCount(), 2) << "the two open instalments of NF100";
  // Confirming without a chosen instalment.
  settlement->Btn_ConfPag->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione a duplicata/fatura que será paga."});
  settlement->DBGrid1->SelectRow(0);
  settlement->ShowChosenInstalment(0);
  EXPECT_EQ(settlement->ChosenCont, "2");
  EXPECT_EQ(settlement->Lbduplic->text(), "NF100");
  EXPECT_EQ(settlement->Lbvalor->text(), "300,00");
  EXPECT_EQ(settlement->Lbparc->text(), "2/3");
  settlement->Eddata->setText("15/04/2024");
  settlement->Btn_ConfPag->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Stored("000001", "NF100")[1], "10/04/2024 2/3 PG 15/04/2024");
  EXPECT_EQ(settlement->DBGrid1->RowCount(), 1) << "the settled instalment leaves the grid";
  EXPECT_EQ(settlement->Lbparc->text(), "2/3") << "the labels still show it";
  // Confirming again without choosing again is refused: no second payment date.
  settlement->Eddata->setText("16/04/2024");
  settlement->Btn_ConfPag->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgInstalmentSettled)});
  EXPECT_EQ(Stored("000001", "NF100")[1], "10/04/2024 2/3 PG 15/04/2024");

  // Through the client look-up: a client without open instalments keeps it open.
  settlement->Btn_ConsCli->click();
  EXPECT_TRUE(settlement->Edcodcli->text().isEmpty()) << "the window is reset first";
  ASSERT_TRUE(clientLookup->isVisible());
  tq::data::Table other("Tramelquin2007", "tbdupfat.DB");
  ASSERT_EQ(SettleInstalment(other, "4", "20/03/2024"), SettleOutcome::Settled);
  clientLookup->Ed_Desc->setText("BETA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoOpenInstalment)});
  EXPECT_TRUE(clientLookup->isVisible());
  EXPECT_TRUE(clientLookup->Ed_Desc->text().isEmpty());
  clientLookup->Ed_Desc->setText("ALFA");
  clientLookup->Btn_Retornar->click();
  EXPECT_FALSE(clientLookup->isVisible());
  EXPECT_EQ(settlement->Edcodcli->text(), "000001");
  EXPECT_EQ(settlement->DBGrid1->RowCount(), 1);
  // A typed client without open instalments resets the window.
  settlement->Edcodcli->setText("2");
  Leave(settlement->Edcodcli, settlement->Eddata);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoOpenInstalment)});
  EXPECT_TRUE(settlement->Edcodcli->text().isEmpty());
  EXPECT_EQ(settlement->DBGrid1->RowCount(), 0);
}

// An instalment holding a stored number no amount holds (a damaged or
// crafted file: past the range of an amount, infinity, a text where a number
// belongs, one that reads as an amount where a text is typed), chosen after
// another instalment: the labels show the chosen instalment whole, its value
// as stored, named once with its record and field; Confirmar Pagamento
// refuses it with the same word, nothing settled.
struct DamagedValue {
  double stored;           // planted as a REAL
  std::string storedText;  // when set, planted as this text instead
  QString said;            // the word that names it
};

std::vector<DamagedValue> DamagedValues() {
  const QString pastRange = QString::fromUtf8(" não é um valor válido: passa do maior valor que o programa guarda.");
  const QString notNumber = QString::fromUtf8(" não é um valor numérico válido.");
  auto quoted = [](const std::string& t) { return QString::fromStdString(tq::sys::QuotedValue(t, "'")); };
  std::vector<DamagedValue> v;
  for (double d : {1e17, -1e300}) v.push_back({d, {}, quoted(tq::values::ShortestNumberText(d)) + pastRange});
  v.push_back({std::numeric_limits<double>::infinity(), {}, quoted("INF") + pastRange});
  for (const char* text : {"12abc", "Infinity", "1,5", "1.234,56"}) v.push_back({0, text, quoted(text) + notNumber});
  // Instalment 3/3 is the row Cont 3.
  for (DamagedValue& d : v) d.said = d.said.chopped(1) + QStringLiteral(" (tbdupfat, registro Cont 3, campo Valor).");
  return v;
}

// Plants the value in instalment 3/3 of client 000001's NF100.
void PlantInLastInstalment(const DamagedValue& d) {
  const std::vector<std::pair<std::string, std::string>> where = {{"Duplicata", "NF100"}, {"Parcela", "3/3"}};
  if (!d.storedText.empty()) {
    tq::testing::StoreTextAsIs("tbdupfat.DB", "Valor", d.storedText, where);
    return;
  }
  tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
  t.Open();
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("Duplicata").AsString() == "NF100" && t.FieldByName("Parcela").AsString() == "3/3") {
      t.Edit();
      t.FieldByName("Valor").SetAsFloat(d.stored);
      t.Post();
      return;
    }
  FAIL() << "no instalment 3/3";
}

TEST_F(InvoiceWindowTest, SettlementShowsTheChosenInstalmentWholeWhenItsValueIsNoAmount) {
  for (const DamagedValue& d : DamagedValues()) {
    SCOPED_TRACE(d.said.toStdString().substr(0, 40));
    PlantInLastInstalment(d);
    settlement->Btn_Limpar->click();
    settlement->ShowForm();
    settlement->Edcodcli->setText("1");
    Leave(settlement->Edcodcli, settlement->Eddata);
    ASSERT_EQ(settlement->DBGrid1->RowCount(), 2) << "instalments 2/3 and 3/3";
    // Instalment 2/3 chosen as the user does (a click on its row).
    settlement->DBGrid1->SelectRow(0);
    settlement->DBGrid1->setFocus();
    QTest::keyClick(settlement->DBGrid1, Qt::Key_Home);  // the key's release chooses the row
    ASSERT_EQ(settlement->Lbparc->text(), "2/3");
    ASSERT_EQ(settlement->ChosenCont, "2");
    TakeBoxes();
    // Down to instalment 3/3, the damaged one.
    QTest::keyClick(settlement->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{d.said}) << "named once";
    ASSERT_EQ(settlement->ChosenCont, "3") << "instalment 3/3 is the one Confirmar Pagamento settles";
    // What the labels show is the instalment that will be settled.
    EXPECT_EQ(settlement->Lbparc->text(), "3/3") << "left from instalment 2/3";
    EXPECT_EQ(settlement->Lbvenc->text(), "10/05/2024") << "left from instalment 2/3";
    EXPECT_EQ(settlement->Lbvalor->text().toStdString(),
              d.storedText.empty() ? tq::values::ShortestNumberText(d.stored) : d.storedText)
        << "the value as stored";
    // Nothing paid for a value no amount holds.
    const std::vector<std::string> before = Stored("000001", "NF100");
    settlement->Btn_ConfPag->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{d.said});
    EXPECT_EQ(Stored("000001", "NF100"), before) << "settled";
  }
}

// Client 000001's instalment NF100 2/3 chosen, then another client comes
// into the code (typed and left, typed and not left, picked through the
// look-up, or refused): the chosen
// instalment is no longer shown, and "Confirmar Pagamento" settles nothing
// of a client that is not on view.
TEST_F(InvoiceWindowTest, AnotherClientInTheCodeDropsTheChosenInstalment) {
  struct Case {
    const char* name;
    std::function<void(InvoiceWindowTest&)> other;
    const char* codeOnView;
    std::vector<QString> boxes;  // of the other client's arrival
    const char* shown;           // the instalment the labels show then
  };
  // The look-up opened without the window's reset, as the launcher of the
  // empty code field opens it.
  auto pickedThroughTheLookUp = [](InvoiceWindowTest& t) {
    t.settlement->Edcodcli->clear();
    tq::core::OpenClientLookup("pagar_duplic");
    ASSERT_TRUE(t.clientLookup->isVisible());
    t.clientLookup->Ed_Desc->setText("BETA");
    t.clientLookup->Btn_Retornar->click();
  };
  const Case cases[] = {
      {"typed and left",
       [](InvoiceWindowTest& t) {
         t.settlement->Edcodcli->setText("2");
         Leave(t.settlement->Edcodcli, t.settlement->Eddata);
       },
       "000002", {}, ""},
      {"typed, not left", [](InvoiceWindowTest& t) { t.settlement->Edcodcli->setText("2"); }, "2", {}, "2/3"},
      {"picked through the look-up", pickedThroughTheLookUp, "000002", {}, ""},
      {"refused",
       [](InvoiceWindowTest& t) {
         t.settlement->Edcodcli->setText("999");
         Leave(t.settlement->Edcodcli, t.settlement->Eddata);
       },
       "", {QString::fromUtf8("Código do cliente inexistente.")}, "2/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settlement->Btn_Limpar->click();
    settlement->ShowForm();
    settlement->Edcodcli->setText("1");
    Leave(settlement->Edcodcli, settlement->Eddata);
    ASSERT_EQ(settlement->DBGrid1->RowCount(), 2);
    settlement->DBGrid1->SelectRow(0);
    settlement->ShowChosenInstalment(0);
    ASSERT_EQ(settlement->Lbparc->text(), "2/3");
    TakeBoxes();
    c.other(*this);
    EXPECT_EQ(TakeBoxes(), c.boxes);
    EXPECT_EQ(settlement->Edcodcli->text(), c.codeOnView);
    EXPECT_EQ(settlement->Lbparc->text(), c.shown);
    settlement->Eddata->setText("15/04/2024");
    settlement->Btn_ConfPag->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione a duplicata/fatura que será paga."});
    EXPECT_TRUE(settlement->Lbduplic->text().isEmpty());
    EXPECT_TRUE(settlement->Lbparc->text().isEmpty());
    EXPECT_EQ(Stored("000001", "NF100")[1], "10/04/2024 2/3 NAO ") << "client 000001's instalment stays open";
    EXPECT_EQ(Stored("000002", "NF200")[0], "20/03/2024 1/1 NAO ");
  }
  // The same client typed again keeps the choice, which is then settled.
  settlement->Edcodcli->setText("1");
  Leave(settlement->Edcodcli, settlement->Eddata);
  settlement->ShowChosenInstalment(0);
  settlement->Edcodcli->setText("000001");
  Leave(settlement->Edcodcli, settlement->Eddata);
  EXPECT_EQ(settlement->Lbparc->text(), "2/3");
  settlement->Eddata->setText("15/04/2024");
  settlement->Btn_ConfPag->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Stored("000001", "NF100")[1], "10/04/2024 2/3 PG 15/04/2024");
}

TEST_F(InvoiceWindowTest, BrowsingWindowHandsNothingBack) {
  browse->ShowForm();
  ASSERT_NE(browse->FormTable("TBDupFat"), nullptr);
  browse->FormTable("TBDupFat")->Open();
  EXPECT_FALSE(browse->Btn_Cancel->isVisible());
  browse->Ed_Desc->setText("BETA");
  EXPECT_EQ(browse->LookupTable().FieldByName("Duplicata").AsString(), "NF200");
  browse->Btn_Retornar->click();
  EXPECT_FALSE(browse->isVisible());
  EXPECT_FALSE(browse->LookupTable().Active());
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
}

}  // namespace
}  // namespace tq::finance
