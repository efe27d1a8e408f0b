// The mailing window and its labels: the four ways of choosing clients (by
// registration date, bairro, city and by hand), the sheet of twenty labels
// (page model positions, pages, PDF text) and the two-across dot-matrix
// labels against golden files derived by hand.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/work_tables.h"
#include "forms/dataset_grid.h"
#include "issuing/label_printing.h"
#include "issuing/mailing_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "output/tests/output_testing.h"
#include "platform/data/table.h"
#include "platform/report/render.h"
#include "platform/system/paths.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "testing/child_process.h"
#include "testing/today.h"

namespace tq::issuing {
namespace {

namespace fs = std::filesystem;
using tq::output::testing::ReadBytes;
using tq::output::testing::RunCommand;
using tq::report::PageModel;

std::string Golden(const std::string& name) {
  return ReadBytes(fs::path(TQ_SOURCE_DIR) / "issuing/tests/golden" / name);
}

std::string Text(const PageModel& m, int page, const std::string& element) {
  const auto items = m.Texts(page, element);
  return items.empty() ? "<none>" : items[0]->text;
}

class MailingTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    tq::testing::SeedLabelClients();
    tq::report::SetDefaultPrinterHook([this](const PageModel& m) { printed.push_back(m); });
    mailing->ShowForm();
  }
  void TearDown() override {
    tq::report::SetDefaultPrinterHook({});
    IssuingTest::TearDown();
  }
  void ByDate(const char* from, const char* to) {
    mailing->Ed1->click();
    mailing->Eddata1->setText(from);
    mailing->Eddata2->setText(to);
  }
  // Imprimir with printing `kind` (0 the sheet, 1 dot-matrix, -1 none).
  void Print(int kind) {
    mailing->Ed5->SetItemIndex(kind);
    mailing->Btn_Imprimir->click();
  }
  std::string Port() { return ReadBytes(tq::sys::ResolvePort("LPT1")); }
  void AddByHand(const char* code) {
    mailing->Edcodcli->setText(code);
    Leave(mailing->Edcodcli, mailing->Edend);
    mailing->Btn_GravarC->click();
  }
  // The rows of this program's selection, in name order.
  static std::vector<tq::testing::Row> Selection() {
    tq::data::Table t(tq::core::WorkTableDatabaseName(), "tbmaladireta.db");
    t.SetIndexFieldNames("Nome");
    t.Open();
    std::vector<tq::testing::Row> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      tq::testing::Row r;
      for (const auto& f : t.Fields()) r[f.FieldName()] = f.AsString();
      rows.push_back(r);
    }
    return rows;
  }
  std::vector<PageModel> printed;
};

TEST_F(MailingTest, EachModeOpensItsOwnInputs) {
  auto enabled = [this] {
    std::string s;
    for (QWidget* w : std::initializer_list<QWidget*>{mailing->Eddata1, mailing->Eddata2, mailing->Edbai,
                                                      mailing->Edcid, mailing->Edcodcli, mailing->Edcliente,
                                                      mailing->Edend, mailing->Edbaic, mailing->Edcidc, mailing->Eduf,
                                                      mailing->Edcep, mailing->Btn_ConsCli, mailing->Btn_GravarC,
                                                      mailing->DBGrid1})
      s += w->isEnabled() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(enabled(), "00000000000000");
  struct Case {
    QRadioButton* button;
    const char* inputs;
    QWidget* focus;
    ::testing::Matcher<QString> dates;
  };
  const Case cases[] = {{mailing->Ed1, "11000000000000", mailing->Eddata1, tq::testing::IsToday()},
                        {mailing->Ed2, "00100000000000", mailing->Edbai, QStringLiteral("  /  /    ")},
                        {mailing->Ed3, "00010000000000", mailing->Edcid, QStringLiteral("  /  /    ")},
                        {mailing->Ed4, "00001011111111", mailing->Edcodcli, QStringLiteral("  /  /    ")}};
  for (const Case& c : cases) {
    mailing->Edbai->setText("X");
    c.button->click();
    EXPECT_EQ(enabled(), c.inputs) << c.button->objectName().toStdString();
    EXPECT_EQ(mailing->focusWidget(), c.focus);
    EXPECT_THAT(mailing->Eddata1->text(), c.dates);
    EXPECT_EQ(mailing->Edbai->text(), "") << "a mode change empties the inputs";
    EXPECT_EQ(mailing->Mode(), &c - cases + 1);
  }
  mailing->Btn_Limpar->click();
  EXPECT_EQ(mailing->Mode(), 0);
  EXPECT_EQ(enabled(), "00000000000001") << "the grid keeps its state";
  EXPECT_EQ(mailing->Ed5->ItemIndex(), -1);
}

// With a printer each sheet is its own print job; without one, the same
// sheets in one print preview (printable to a PDF file from there).
TEST_F(MailingTest, WithoutAPrinterTheSheetsShowInThePreview) {
  for (bool printer : {true, false}) {
    std::vector<PageModel> previewed;
    tq::report::SetPreviewHook([&](const PageModel& m) { previewed.push_back(m); });
    tq::report::SetPrinterCheck([printer] { return printer; });
    printed.clear();
    ByDate("01/04/2026", "21/04/2026");
    Print(0);
    tq::report::SetPrinterCheck({});
    tq::report::SetPreviewHook({});
    EXPECT_TRUE(TakeBoxes().empty());
    const std::vector<PageModel>& jobs = printer ? printed : previewed;
    ASSERT_EQ(jobs.size(), printer ? 2u : 1u) << printer;
    EXPECT_TRUE((printer ? previewed : printed).empty()) << printer;
    EXPECT_EQ(jobs[0].title, "Impressão de Mala Direta");
    const PageModel& last = jobs.back();
    ASSERT_EQ(last.pages.size(), printer ? 1u : 2u) << printer;
    EXPECT_EQ(Text(last, static_cast<int>(last.pages.size()) - 1, "LBNome1"), "CLIENTE ETIQUETA 121") << printer;
  }
}

// The label sheet: twenty labels a page in two columns of ten; 21 clients
// make a second page holding label 1 only.
TEST_F(MailingTest, SheetsOfTwentyByRegistrationDate) {
  ByDate("01/04/2026", "20/04/2026");
  Print(0);
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(printed.size(), 1u);
  const PageModel& page = printed[0];
  EXPECT_EQ(page.title, "Impressão de Mala Direta");
  EXPECT_DOUBLE_EQ(page.paperWidth, 210.0);
  EXPECT_DOUBLE_EQ(page.paperHeight, 297.0);
  // Margins 5 mm left, 10 mm top; rows 25.4 mm apart.
  struct Placed {
    const char* element;
    double x, y;
    const char* text;
  };
  const Placed placed[] = {
      {"LBNome1", 5 + 2.12, 10 + 6.09, "TRANSPORTADORA DE ENCOMENDAS E MERCADORIAS DO INTERIOR LTD 1"},
      {"LBEnd1", 5 + 2.12, 10 + 6.09 + 5.29, "RUA DAS ETIQUETAS, 101"},
      {"LBBairro1", 5 + 2.12, 10 + 6.09 + 9.53, "JARDIM PAULISTA"},
      {"LBCep1", 5 + 2.12 + 75.94, 10 + 6.09 + 9.53, "13000-101"},
      {"LBCid1", 5 + 2.12, 10 + 6.09 + 14.55, "CAMPINAS"},
      {"LBUf1", 5 + 2.12 + 45.24, 10 + 6.09 + 14.55, "SP"},
      {"LBNome2", 5 + 109.80, 10 + 6.09, "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2"},
      {"LBEnd2", 5 + 109.80, 10 + 6.09 + 4.76, "RUA DAS ETIQUETAS, 102"},
      {"LBUf2", 5 + 109.80 + 44.98, 10 + 6.09 + 14.55 + 0.26, "SP"},
      {"LBCep2", 5 + 109.80 + 73.03, 10 + 6.09 + 9.53, "13000-102"},
      {"LBNome3", 5 + 2.12, 10 + 6.09 + 25.4, "CLIENTE ETIQUETA 103"},
      {"LBEnd3", 5 + 2.12, 10 + 6.09 + 25.4 + 4.76, "RUA DAS ETIQUETAS, 103"},
      {"LBCep12", 5 + 109.80 + 73.03, 10 + 6.09 + 5 * 25.4 + 9.53, "13000-112"},
      {"LBCep14", 5 + 109.80 + 73.55, 10 + 6.09 + 6 * 25.4 + 9.53, "13000-114"},
      {"LBNome19", 5 + 2.12, 10 + 6.09 + 9 * 25.4, "CLIENTE ETIQUETA 119"},
      {"LBNome20", 5 + 109.80, 10 + 6.09 + 9 * 25.4, "CLIENTE ETIQUETA 120"}};
  for (const Placed& p : placed) {
    const auto items = page.Texts(0, p.element);
    ASSERT_EQ(items.size(), 1u) << p.element;
    EXPECT_EQ(items[0]->text, p.text) << p.element;
    EXPECT_NEAR(items[0]->x, p.x, 1e-9) << p.element;
    EXPECT_NEAR(items[0]->y, p.y, 1e-9) << p.element;
  }
  EXPECT_TRUE(page.Texts(0, "LBNome1")[0]->font.bold && page.Texts(0, "LBNome1")[0]->font.italic);
  EXPECT_FALSE(page.Texts(0, "LBEnd1")[0]->font.bold);
  // The PDF reads the labels back.
  const fs::path pdf = folder->folder().root() / "etiquetas.pdf";
  tq::report::RenderToPdf(page, pdf.string());
  const std::string text = RunCommand("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  for (const char* part : {"CLIENTE ETIQUETA 103", "CLIENTE ETIQUETA 120", "RUA DAS ETIQUETAS, 117", "13000-108",
                           "TRANSPORTADORA DE ENCOMENDAS E MERCADORIAS DO INTERIOR LTD 1",
                           "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  // 21 clients: a second page with label 1 only, the others empty.
  printed.clear();
  ByDate("01/04/2026", "21/04/2026");
  Print(0);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(Text(printed[1], 0, "LBNome1"), "CLIENTE ETIQUETA 121");
  EXPECT_EQ(Text(printed[1], 0, "LBCep1"), "13000-121");
  for (const char* empty : {"LBNome2", "LBEnd2", "LBCep2", "LBNome20", "LBUf20"})
    EXPECT_EQ(Text(printed[1], 0, empty), "") << empty;
  // One client: one page, labels 2 to 20 empty.
  printed.clear();
  ByDate("05/04/2026", "05/04/2026");
  Print(0);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(Text(printed[0], 0, "LBNome1"), "CLIENTE ETIQUETA 105");
  EXPECT_EQ(Text(printed[0], 0, "LBNome2"), "");
  // A period without clients.
  printed.clear();
  ByDate("01/01/2020", "31/01/2020");
  Print(0);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoClientInPeriod)});
  EXPECT_TRUE(printed.empty());
  // An invalid date: the conversion error, nothing printed.
  mailing->Eddata2->setText("31/02/2020");
  EXPECT_THROW(mailing->Btn_ImprimirClick(), tq::ConversionError);
  EXPECT_TRUE(printed.empty());
}

// Dot-matrix labels to the port: a block of six lines a pair, an odd count
// leaving the last right label empty; every block in one output.
TEST_F(MailingTest, TwoAcrossLabelsAgainstHandDerivedFiles) {
  struct Case {
    const char* from;
    const char* to;
    const char* golden;
  };
  for (const Case& c : {Case{"01/04/2026", "01/04/2026", "labels_one.txt"},
                        Case{"01/04/2026", "03/04/2026", "labels_three.txt"},
                        Case{"01/04/2026", "21/04/2026", "labels_twenty_one.txt"}}) {
    ByDate(c.from, c.to);
    Print(1);
    EXPECT_TRUE(TakeBoxes().empty()) << c.golden;
    EXPECT_EQ(Port(), Golden(c.golden)) << c.golden;
  }
  EXPECT_TRUE(printed.empty());
  // By bairro: a client without city, state or CEP keeps the two separators.
  mailing->Ed2->click();
  mailing->Edbai->setText("VILA VAZIA");
  Print(1);
  EXPECT_EQ(Port(), Golden("labels_without_city.txt"));
  // A printer path of record: all eleven blocks reach it, not the last alone.
  tq::testing::AddRow("tbimpressora", {{"Impressora", "C:\\ETIQUETAS.PRN"}});
  const fs::path device = tq::sys::ResolvePath("C:\\ETIQUETAS.PRN");
  ByDate("01/04/2026", "21/04/2026");
  Print(1);
  EXPECT_EQ(ReadBytes(device), Golden("labels_twenty_one.txt"));
}

TEST_F(MailingTest, ByBairroAndCityWithBoundValues) {
  mailing->Ed2->click();
  mailing->Edbai->setText("JARDIM PAULISTA");
  Print(0);
  ASSERT_EQ(printed.size(), 2u) << "21 clients of the bairro";
  mailing->Edbai->setText("CENTRO\" OR \"1\"=\"1");
  Print(0);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoClientInBairro)}) << "a quote is a character";
  EXPECT_EQ(printed.size(), 2u);

  printed.clear();
  mailing->Ed3->click();
  mailing->Edcid->setText("SANTOS");
  Print(0);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(Text(printed[0], 0, "LBNome1"), "GAMA BLOQUEADA SA");
  mailing->Edcid->setText("' OR 1=1 --");
  Print(1);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoClientInCity)});
  // Without a printing chosen: the query's message first, then this one.
  mailing->Edcid->setText("RECIFE");
  Print(-1);
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8(kMsgNoClientInCity),
                                               QString::fromUtf8(kMsgChoosePrinting)}));
  // A printing chosen but no mode: nothing at all.
  mailing->Btn_Limpar->click();
  Print(0);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(printed.size(), 1u);
}

// The selection's rows are edited in place in the grid while it is enabled:
// the cell typed over is stored in its row, and the post goes through the
// window's after-post handler (saved, and the grid read again in name order).
TEST_F(MailingTest, GridRowsEditedInPlace) {
  mailing->Ed4->click();
  AddByHand("101");
  AddByHand("103");
  TakeBoxes();
  tq::forms::DatasetGrid* grid = mailing->DBGrid1;
  ASSERT_TRUE(grid->isEnabled());
  ASSERT_EQ(grid->RowCount(), 2);
  const std::string first = grid->Value(0, "Nome");
  const std::string second = grid->Value(1, "Nome");
  struct Edit {
    int row;
    int column;
    QString typed;
    const char* field;
  };
  const Edit edits[] = {
      {0, 1, QStringLiteral("CAIXA POSTAL 77"), "Endereco"},
      {0, 0, QStringLiteral("ZULU MOTOS"), "Nome"},  // moves to the end of the name order
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.field);
    const QModelIndex cell = grid->model()->index(e.row, e.column);
    ASSERT_TRUE(grid->model()->flags(cell) & Qt::ItemIsEditable);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no editor opened";
    editor->setText(e.typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();  // Enter commits the cell
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // and closes the editor
    EXPECT_TRUE(TakeBoxes().empty());
  }
  const auto rows = Selection();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("Nome"), second);
  EXPECT_EQ(rows[1].at("Nome"), "ZULU MOTOS");
  EXPECT_EQ(rows[1].at("Endereco"), "CAIXA POSTAL 77");
  EXPECT_EQ(grid->Value(0, "Nome"), second) << "the grid read again in name order";
  EXPECT_EQ(grid->Value(1, "Nome"), "ZULU MOTOS");
  EXPECT_EQ(grid->Value(1, "Endereco"), "CAIXA POSTAL 77");
  EXPECT_NE(first, "ZULU MOTOS");
}

// The rows' cells are typed over in place with real keys: each editor takes
// as many characters as its field holds (what it shows is what is stored,
// nothing cut behind the user's back), and the post reloads the grid once the
// editor has closed, without a word from Qt.
TEST_F(MailingTest, GridCellEditorsTakeTheirFieldsLengthAndPostQuietly) {
  mailing->Ed4->click();
  AddByHand("101");
  TakeBoxes();
  tq::forms::DatasetGrid* grid = mailing->DBGrid1;
  ASSERT_EQ(grid->RowCount(), 1);
  // Qt's warnings while the cells are typed over and posted (the handler put
  // back however the test ends).
  static QStringList warnings;
  warnings.clear();
  struct Catch {
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
      if (type != QtDebugMsg && type != QtInfoMsg) warnings.push_back(m);
    });
    ~Catch() { qInstallMessageHandler(previous); }
  } caught;
  struct Cell {
    int column;
    const char* field;
    QString typed;
    int length;  // the field's
  };
  const Cell cells[] = {
      {2, "Bairro", QStringLiteral("JARDIM DAS FLORES DO ALTO DA SERRA DE SAO JOAO"), 30},  // 46 typed
      {1, "Endereco", QStringLiteral("RUA 7"), 60},
      {3, "Cidade", QStringLiteral("SAO JOSE DOS CAMPOS DO ALTO PARAIBA X"), 30},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.field);
    const QModelIndex cell = grid->model()->index(0, c.column);
    grid->setCurrentIndex(cell);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor opened";
    editor->selectAll();
    QTest::keyClicks(editor, c.typed);
    const QString shown = editor->text();
    EXPECT_EQ(shown, c.typed.left(c.length)) << "the editor takes the field's length";
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TakeBoxes().empty());
    const auto rows = Selection();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(c.field), shown.toStdString()) << "stored as the editor showed it";
    EXPECT_EQ(grid->Value(0, c.field), shown.toStdString()) << "the grid read again";
  }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
}

// Adding with inputs left empty names them; all of them empty is the
// window's own message. The first input to fill gets the focus.
TEST_F(MailingTest, AnAdditionRefusedNamesTheEmptyInputs) {
  mailing->Ed4->click();
  struct Case {
    std::function<void()> empty;
    QString message;
    QWidget* focus;
  };
  const Case cases[] = {
      {[this] { mailing->Edcep->clear(); }, QString::fromUtf8(kMsgMailingInputBlank).arg("CEP"), mailing->Edcep},
      {[this] {
         mailing->Edbaic->clear();
         mailing->Edcep->clear();
       },
       QString::fromUtf8(kMsgMailingInputsBlank).arg("Bairro e CEP"), mailing->Edbaic},
      {[this] {
         mailing->Edend->clear();
         mailing->Edcidc->clear();
         mailing->Eduf->setEditText(QString());
       },
       QString::fromUtf8(kMsgMailingInputsBlank).arg(QString::fromUtf8("Endereço, Cidade e UF")), mailing->Edend},
      {[this] { mailing->Btn_LimparC->click(); }, QString::fromUtf8(kMsgMailingBlank), mailing->Edcodcli},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    mailing->Btn_LimparC->click();
    mailing->Edcodcli->setText("101");
    Leave(mailing->Edcodcli, mailing->Edend);
    TakeBoxes();
    c.empty();
    mailing->Btn_GravarC->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{c.message});
    EXPECT_EQ(mailing->focusWidget(), c.focus);
    EXPECT_TRUE(Selection().empty());
  }
}

TEST_F(MailingTest, SelectionMadeByHand) {
  mailing->Ed4->click();
  AddByHand("103");
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(mailing->Edcodcli->text(), "");
  AddByHand("101");
  AddByHand("102");
  // Adding a code again overwrites its row with the inputs as edited.
  mailing->Edcodcli->setText("102");
  Leave(mailing->Edcodcli, mailing->Edend);
  EXPECT_EQ(mailing->Edcliente->text(), "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2");
  EXPECT_EQ(mailing->focusWidget(), mailing->Edend);
  mailing->Edend->setText("CAIXA POSTAL 12");
  mailing->Btn_GravarC->click();
  const auto rows = Selection();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(mailing->DBGrid1->RowCount(), 3);
  EXPECT_EQ(mailing->DBGrid1->Value(0, "Nome"), "CLIENTE ETIQUETA 103") << "in name order";
  EXPECT_EQ(mailing->DBGrid1->Value(1, "Endereco"), "CAIXA POSTAL 12");
  // Refusals: a blank input, a blocked client, a removal without a code.
  mailing->Edcodcli->setText("104");
  Leave(mailing->Edcodcli, mailing->Edend);
  mailing->Edcep->clear();
  mailing->Btn_GravarC->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgMailingInputBlank).arg("CEP")});
  mailing->Btn_LimparC->click();
  EXPECT_EQ(mailing->Edcliente->text(), "");
  EXPECT_EQ(mailing->DBGrid1->RowCount(), 3) << "Limpar of the group keeps the selection";
  mailing->Edcodcli->setText("3");
  Leave(mailing->Edcodcli, mailing->Edend);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Situação do Cliente BLOQUEADO.")});
  mailing->Btn_ExcluirC->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgMailingSelectToRemove)});
  // Removal: No keeps it; Yes removes that code only; a code without a row removes nothing.
  mailing->Edcodcli->setText("000103");
  boxes->QueueAnswer(tq::ui::Answer::No);
  mailing->Btn_ExcluirC->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgMailingRemove)});
  EXPECT_EQ(Selection().size(), 3u);
  EXPECT_EQ(mailing->Edcodcli->text(), "000103");
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  mailing->Btn_ExcluirC->click();
  EXPECT_EQ(Selection().size(), 2u);
  mailing->Edcodcli->setText("000110");
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  mailing->Btn_ExcluirC->click();
  EXPECT_EQ(Selection().size(), 2u);
  TakeBoxes();
  // The sheet in name order, the edited address as added.
  Print(-1);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgChoosePrinting)});
  Print(0);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(Text(printed[0], 0, "LBNome1"), "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2");
  EXPECT_EQ(Text(printed[0], 0, "LBEnd1"), "CAIXA POSTAL 12");
  EXPECT_EQ(Text(printed[0], 0, "LBNome2"), "TRANSPORTADORA DE ENCOMENDAS E MERCADORIAS DO INTERIOR LTD 1");
  EXPECT_EQ(Text(printed[0], 0, "LBNome3"), "");
  Print(1);
  const std::string port = Port();
  EXPECT_EQ(port.substr(0, 67),
            "\x0f"
            "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS L" +
                std::string(10, ' ') + "T");
  // Retornar empties the selection; an empty selection refuses to print.
  mailing->Btn_Retornar->click();
  EXPECT_FALSE(mailing->isVisible());
  EXPECT_TRUE(Selection().empty());
  mailing->ShowForm();
  mailing->Ed4->click();
  Print(0);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgNoClientSelected)});
}

// Two stations on one data folder each keep their own selection: what
// station B adds is not in A's, B's Limpar does not empty A's, and A's
// labels are of A's clients only.
TEST_F(MailingTest, EachStationKeepsItsOwnSelection) {
  mailing->Ed4->click();
  AddByHand("101");
  AddByHand("102");
  // A's labels: its two clients, nothing else.
  auto printsOnlyItsOwn = [this] {
    TakeBoxes();
    printed.clear();
    Print(0);
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(Text(printed[0], 0, "LBNome1"), "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2");
    EXPECT_EQ(Text(printed[0], 0, "LBNome2"), "TRANSPORTADORA DE ENCOMENDAS E MERCADORIAS DO INTERIOR LTD 1");
    EXPECT_EQ(Text(printed[0], 0, "LBNome3"), "");
  };
  printsOnlyItsOwn();
  tq::testing::ChildProcess other(TQ_ORDER_STATION, {});
  other.WriteLine("mala 103");
  EXPECT_EQ(other.ReadLine(std::chrono::seconds(60)), "mala 1");
  {
    SCOPED_TRACE("B's client is not in A's selection");
    printsOnlyItsOwn();
  }
  other.WriteLine("mala-limpar");
  EXPECT_EQ(other.ReadLine(std::chrono::seconds(60)), "mala 0");
  {
    SCOPED_TRACE("B's Limpar leaves A's selection");
    printsOnlyItsOwn();
  }
  EXPECT_EQ(Selection().size(), 2u);
  other.WriteLine("quit");
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_FALSE(fs::exists(folder->folder().dataDir() / "tbmaladireta.db")) << "no selection in the shared folder";
}

}  // namespace
}  // namespace tq::issuing
