#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <regex>

#include "platform/report/layout.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/render.h"
#include "test_tools.h"
#include "testing/temp_data.h"
#include "testing/locales.h"

namespace {

using namespace tq::report;
using tq::report::testing::RunCommand;
using tq::report::testing::TempDir;

struct Word {
  double xMin, yMin, xMax, yMax;  // mm
  std::string text;
};

std::vector<std::vector<Word>> ReadWords(const std::string& pdf) {
  int status = 0;
  const std::string xml = RunCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  std::vector<std::vector<Word>> pages;
  const std::regex token(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  const double mm = 25.4 / 72.0;
  for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
    const std::smatch& w = *it;
    if (w.str().rfind("<page", 0) == 0) {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back({tq::testing::PointNumber(w[1]) * mm, tq::testing::PointNumber(w[2]) * mm, tq::testing::PointNumber(w[3]) * mm,
                              tq::testing::PointNumber(w[4]) * mm, w[5]});
    }
  }
  return pages;
}

const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

// A page with texts at known places: left, right and centre anchored, in a
// fixed box, in several fonts, on a landscape page with two pages of rows.
struct Sample {
  RowsSource rows;
  Layout layout{"amostra"};
  Sample() : rows({"Nome", "Valor"}, {}) {
    std::vector<std::vector<std::string>> r;
    for (int i = 0; i < 40; ++i) r.push_back({"LINHA" + std::to_string(i), std::to_string(i) + ",25"});
    rows = RowsSource({"Nome", "Valor"}, r);
    layout.paper = Paper::A4();
    layout.orientation = Orientation::Landscape;
    layout.margins = {10, 10, 10, 10};
    layout.title = "Amostra";
    layout.data = &rows;
    Band& title = layout.AddBand(BandKind::Title, 40);
    title.AddLabel("Esq", 20, 5, "ESQUERDA", Font{"Arial", 10});
    title.AddLabel("Dir", 200, 12, "DIREITA", Font{"Arial", 9, true, true}, Align::Right);
    title.AddLabel("Centro", 138.5, 20, "CENTRO", Font{"Arial", 16, true}, Align::Center);
    title.AddLabel("Caixa", 100, 28, "CAIXA", Font{"Times New Roman", 12}, Align::Right, 50);
    title.AddLabel("Acentos", 0, 34, "Ordem de Serviço", Font{"Arial", 8});
    title.AddRichText("Obs", 150, 0, 60, 10, "", Font{"Arial", 8});
    layout.Get("Obs").caption = "NOTA rica";
    Band& det = layout.AddBand(BandKind::Detail, 5);
    det.AddDataText("Nome", 0, 0.5, "Nome", Font{"Arial", 8});
    det.AddDataText("Valor", 277, 0.5, "Valor", Font{"Arial", 8}, Align::Right, 0, "##0.00");
    Band& foot = layout.AddBand(BandKind::PageFooter, 4.2);
    foot.AddSystemData("Pag", 277, 0, SystemDataKind::PageNumber, "Página ", Font{"Arial", 8}, Align::Right);
  }
};

void ExpectAt(const std::vector<Word>& words, const std::string& text, double xMin, double yMin) {
  const Word* w = FindWord(words, text);
  ASSERT_NE(w, nullptr) << text;
  EXPECT_NEAR(w->xMin, xMin, 0.5) << text;
  EXPECT_NEAR(w->yMin, yMin, 0.5) << text;
}

void ExpectRightAt(const std::vector<Word>& words, const std::string& text, double xMax, double yMin) {
  const Word* w = FindWord(words, text);
  ASSERT_NE(w, nullptr) << text;
  EXPECT_NEAR(w->xMax, xMax, 0.5) << text;
  EXPECT_NEAR(w->yMin, yMin, 0.5) << text;
}

void CheckSamplePdf(const std::string& pdf) {
  const auto pages = ReadWords(pdf);
  ASSERT_EQ(pages.size(), 2u);
  const auto& p1 = pages[0];
  ExpectAt(p1, "ESQUERDA", 30, 15);
  ExpectRightAt(p1, "DIREITA", 210, 22);
  const Word* c = FindWord(p1, "CENTRO");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR((c->xMin + c->xMax) / 2, 148.5, 0.5);
  EXPECT_NEAR(c->yMin, 30, 0.5);
  ExpectRightAt(p1, "CAIXA", 160, 38);
  const Word* servico = FindWord(p1, "Serviço");  // accents survive into the PDF
  ASSERT_NE(servico, nullptr);
  EXPECT_NEAR(servico->yMin, 44, 0.5);
  ExpectAt(p1, "Ordem", 10, 44);
  ExpectAt(p1, "NOTA", 160, 10);
  // Rows: page 1 from y 50, 5 mm apart; 287 - 4.2 - 50 = 232.8 -> 46 rows fit, so all 40.
  ExpectAt(p1, "LINHA0", 10, 50.5);
  ExpectAt(p1, "LINHA7", 10, 85.5);
  ExpectRightAt(p1, "7,25", 287, 85.5);
  ExpectRightAt(p1, "1", 287, 210 - 10 - 4.2);
  const Word* pagina = FindWord(pages[1], "2");
  ASSERT_NE(pagina, nullptr);
  EXPECT_NEAR(pagina->xMax, 287, 0.5);
}

TEST(Render, PdfPutsEveryTextWhereTheLayoutSays) {
  Sample s;
  // 40 rows fit on page 1; a second page comes from a longer list.
  std::vector<std::vector<std::string>> r;
  for (int i = 0; i < 60; ++i) r.push_back({"LINHA" + std::to_string(i), std::to_string(i) + ",25"});
  s.rows = RowsSource({"Nome", "Valor"}, r);
  const PageModel m = s.layout.Run();
  ASSERT_EQ(m.pages.size(), 2u);
  EXPECT_DOUBLE_EQ(m.paperWidth, 297);
  TempDir dir;
  const std::string pdf = (dir.path() / "amostra.pdf").string();
  RenderToPdf(m, pdf);
  CheckSamplePdf(pdf);
  int status = 0;
  const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null", &status);
  EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
}

TEST(Render, PrinterOutputMatchesThePdf) {
  Sample s;
  std::vector<std::vector<std::string>> r;
  for (int i = 0; i < 60; ++i) r.push_back({"LINHA" + std::to_string(i), std::to_string(i) + ",25"});
  s.rows = RowsSource({"Nome", "Valor"}, r);
  const PageModel m = s.layout.Run();
  TempDir dir;
  const std::string pdf = (dir.path() / "impresso.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  SetUpPrinter(m, printer);
  PrintModel(m, printer);
  CheckSamplePdf(pdf);
}

TEST(Render, ImageOfAPageHasTheTextsInk) {
  Sample s;
  const PageModel m = s.layout.Run();
  const QImage img = RenderToImage(m, 0, 100);
  EXPECT_EQ(img.width(), static_cast<int>(297 * 100 / 25.4 + 0.5));
  // Ink inside the box of "ESQUERDA" (x 30 mm, y 15 mm), none in the blank corner.
  auto ink = [&](double x0, double y0, double x1, double y1) {
    int n = 0;
    const double k = 100 / 25.4;
    for (int y = int(y0 * k); y < int(y1 * k); ++y)
      for (int x = int(x0 * k); x < int(x1 * k); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(ink(30, 15, 45, 19), 20);
  EXPECT_EQ(ink(0, 0, 9, 9), 0);
}

TEST(Render, StretchedImageFillsItsBoxAndRulesAreDrawn) {
  Layout l("logo");
  l.paper = Paper::Letter();
  l.margins = {10, 10, 10, 10};
  Band& title = l.AddBand(BandKind::Title, 40);
  title.AddImage("QRImage1", 0, 2.1, 38.4, 17.2);
  title.AddImage("Natural", 100, 0, 30, 30, false);
  title.AddLine(0, 195.9, 30, 0.5);
  l.AddBand(BandKind::Detail, 1);
  QImage logo(4, 2, QImage::Format_RGB32);
  logo.fill(qRgb(255, 0, 0));
  l.SetPicture("QRImage1", logo);
  QImage small(96, 96, QImage::Format_RGB32);  // one inch at its own size
  small.fill(qRgb(0, 0, 255));
  l.SetPicture("Natural", small);
  const QImage page = RenderToImage(l.Run(), 0, 100);
  const double k = 100 / 25.4;
  auto at = [&](double x, double y) { return page.pixel(int(x * k), int(y * k)); };
  EXPECT_EQ(at(10 + 1, 12.1 + 1), qRgb(255, 0, 0));          // top-left corner of the box
  EXPECT_EQ(at(10 + 37.4, 12.1 + 16.2), qRgb(255, 0, 0));    // bottom-right corner
  EXPECT_EQ(at(10 + 39.5, 12.1 + 8), qRgb(255, 255, 255));   // just right of it
  EXPECT_EQ(at(110 + 24, 10 + 24), qRgb(0, 0, 255));         // 25.4 mm of own size
  EXPECT_EQ(at(110 + 27, 10 + 10), qRgb(255, 255, 255));
  EXPECT_LT(qGray(at(100, 40)), 128);                         // the rule at y 30 of the band
}

// A text wider than its box: cut at the box by default; whole, in smaller
// type on the same line, when the element asks for it; a text that fits
// keeps its size.
TEST(Render, BoxedTextIsCutOrShrunkToFit) {
  const std::string longText =
      "A quantia de R$ 9999999,99 - NOVE MILHOES NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE "
      "REAIS E NOVENTA E NOVE CENTAVOS";
  Layout l("caixas");
  l.paper = Paper::Letter();
  l.margins = {10, 10, 10, 10};
  Band& head = l.AddBand(BandKind::PageHeader, 60);
  head.AddLabel("Cortado", 0, 0, longText, Font{"Arial", 10}, Align::Left, 174.6);
  head.AddLabel("Inteiro", 0, 10, longText, Font{"Arial", 10}, Align::Left, 174.6).shrinkToFit = true;
  head.AddLabel("Curto", 0, 20, "QUANTIA CURTA", Font{"Arial", 10}, Align::Left, 174.6).shrinkToFit = true;
  l.AddBand(BandKind::Detail, 0);
  l.printIfEmpty = true;
  const PageModel m = l.Run();
  EXPECT_TRUE(m.Texts(0, "Inteiro").front()->shrinkToFit);
  EXPECT_FALSE(m.Texts(0, "Cortado").front()->shrinkToFit);
  TempDir dir;
  const std::string pdf = (dir.path() / "caixas.pdf").string();
  RenderToPdf(m, pdf);
  const auto pages = ReadWords(pdf);
  ASSERT_EQ(pages.size(), 1u);
  auto line = [&](double top) {
    std::vector<Word> words;
    for (const Word& w : pages[0])
      if (std::abs(w.yMin - top) < 1.5) words.push_back(w);
    return words;
  };
  const std::vector<Word> cut = line(10), whole = line(20), shortLine = line(30);
  ASSERT_FALSE(cut.empty());
  ASSERT_FALSE(whole.empty());
  EXPECT_NE(cut.back().text, "CENTAVOS") << "cut at the box";
  EXPECT_EQ(whole.back().text, "CENTAVOS");
  EXPECT_EQ(whole.size(), 25u);
  EXPECT_LE(whole.back().xMax, 10 + 174.6 + 0.2) << "within the box";
  EXPECT_NEAR(whole.front().xMin, 10, 0.5);
  EXPECT_LT(whole.front().yMax - whole.front().yMin, cut.front().yMax - cut.front().yMin) << "smaller type";
  ASSERT_EQ(shortLine.size(), 2u);
  EXPECT_NEAR(shortLine.front().yMax - shortLine.front().yMin, cut.front().yMax - cut.front().yMin, 0.05)
      << "a text that fits keeps its size";
}

TEST(Render, ModalPreviewOpensAndCloses) {
  Sample s;
  const PageModel m = s.layout.Run();
  bool seen = false;
  QString title;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PreviewDialog*>(w); d && d->isVisible()) {
        seen = true;
        title = d->windowTitle();
        d->reject();
      }
  });
  poll.start(50);
  ShowPreview(m);
  EXPECT_TRUE(seen);
  EXPECT_EQ(title, "Amostra");
}

// Documents sent straight to the printer: with a printer each job is printed
// as it comes; without one, the pages of every job in one preview.
TEST(Render, PrintOrPreviewPrintsEachJobOrPreviewsTheSamePages) {
  Sample s;
  const PageModel two = s.layout.Run();
  ASSERT_EQ(two.pages.size(), 2u);
  PageModel first = two, second = two;
  first.pages.pop_back();
  second.pages.erase(second.pages.begin());
  struct Case {
    bool printer;
    std::vector<PageModel> jobs;
    size_t printJobs, previews;
  };
  const Case cases[] = {
      {true, {two}, 1, 0},
      {true, {first, second}, 2, 0},
      {false, {two}, 0, 1},
      {false, {first, second}, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<PageModel> printed, previewed;
    SetDefaultPrinterHook([&](const PageModel& m) { printed.push_back(m); });
    SetPreviewHook([&](const PageModel& m) { previewed.push_back(m); });
    SetPrinterCheck([&] { return c.printer; });
    PrintOrPreview(c.jobs);
    SetPrinterCheck({});
    SetPreviewHook({});
    SetDefaultPrinterHook({});
    ASSERT_EQ(printed.size(), c.printJobs) << c.printer;
    ASSERT_EQ(previewed.size(), c.previews) << c.printer;
    for (size_t j = 0; j < printed.size(); ++j) EXPECT_EQ(printed[j].pages.size(), c.jobs[j].pages.size());
    if (!previewed.empty()) {
      EXPECT_EQ(previewed[0].title, "Amostra");
      ASSERT_EQ(previewed[0].pages.size(), 2u);
      for (int p = 0; p < 2; ++p) EXPECT_EQ(previewed[0].TextsOf(p), two.TextsOf(p)) << p;
    }
  }
}

// The preview's pages go to a PDF file from the preview itself, as its print
// button does with the PDF choice of the print dialog.
TEST(Render, ThePreviewPrintsItsPagesToAPdfFile) {
  tq::testing::TempDataFolder data;  // the program's private folder in it
  TempDir dir;
  const std::string pdf = (dir.path() / "previa.pdf").string();
  Sample s;
  const PageModel m = s.layout.Run();
  int pagesShown = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<PreviewDialog*>(w);
      if (!d || !d->isVisible()) continue;
      pagesShown = d->pageCount();
      d->printer()->setOutputFormat(QPrinter::PdfFormat);
      d->printer()->setOutputFileName(QString::fromStdString(pdf));
      d->printPages();
      d->reject();
    }
  });
  poll.start(50);
  ShowPreview(m);
  EXPECT_EQ(pagesShown, 2);
  const auto words = ReadWords(pdf);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_NE(FindWord(words[0], "ESQUERDA"), nullptr);
  EXPECT_NE(FindWord(words[1], "LINHA39"), nullptr);
}

// A document printed to a file through the preview's print dialog ("Print
// to File (PDF)") says where the file went: its full path, wherever the
// dialog put it (a bare name goes to the home folder).
TEST(Render, APrintToAFileThroughThePrintDialogSaysWhereTheFileWent) {
  tq::testing::TempDataFolder data;  // the program's private folder in it
  TempDir home;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(home.path().string()));
  struct Case {
    const char* name;
    std::string typed;                  // the file name typed in the dialog
    std::filesystem::path written;      // where the file goes
  };
  const Case cases[] = {
      {"a bare name", "Fechamento do Caixa.pdf", home.path() / "Fechamento do Caixa.pdf"},
      {"a full path", (home.path() / "Relatorios" / "caixa.pdf").string(), home.path() / "Relatorios" / "caixa.pdf"},
  };
  std::filesystem::create_directories(home.path() / "Relatorios");
  Sample s;
  const PageModel m = s.layout.Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> told;
    SetPrintedToFileHandler([&](const std::string& file) { told.push_back(file); });
    bool printAsked = false, dialogSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        dialogSeen = true;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !name) {
          dialog->reject();
          return;
        }
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)"
        name->setText(QString::fromStdString(c.typed));
        dialog->accept();
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<PreviewDialog*>(w);
        if (!d || !d->isVisible() || printAsked) continue;
        printAsked = true;
        for (QAction* a : d->findChildren<QAction*>())
          if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
            QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
      }
    });
    poll.start(20);
    ShowPreview(m);
    poll.stop();
    SetPrintedToFileHandler({});
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(std::filesystem::is_regular_file(c.written));
    EXPECT_EQ(told, std::vector<std::string>{c.written.string()});
  }
  qputenv("HOME", oldHome);
}

// A preview draws a page when it comes into view, not every page of the
// document before it opens; paging shows the page asked for.
TEST(Render, ThePreviewDrawsThePagesAsTheyComeIntoView) {
  PageModel model;
  model.title = "Longa";
  for (int i = 1; i <= 300; ++i) {
    Page page;
    page.number = i;
    TextItem t;
    t.text = "PAGINA" + std::to_string(i);
    t.x = 20;
    t.y = 20;
    page.items.push_back(t);
    model.pages.push_back(page);
  }
  struct Seen {
    int pages = 0, drawnAtOpening = 0, pageAfterLast = 0, drawnAfterLast = 0, pageAfterPrevious = 0;
    std::string focus;
  } seen;
  QTimer poll;
  QElapsedTimer shown;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<PreviewDialog*>(w);
      if (!d || !d->isVisible()) continue;
      // Once it is the active window, which the keys reach: the window
      // system makes it so a moment after it is shown (a bound for a window
      // never made active).
      if (!shown.isValid()) shown.start();
      if (QApplication::activeWindow() != d && shown.elapsed() < 60000) continue;
      d->grab();  // painted as the screen shows it
      seen.pages = d->pageCount();
      seen.drawnAtOpening = d->pagesDrawn();
      if (QWidget* f = QApplication::focusWidget()) seen.focus = f->objectName().toStdString();
      d->setCurrentPage(300);
      d->grab();
      seen.pageAfterLast = d->currentPage();
      seen.drawnAfterLast = d->pagesDrawn();
      d->setCurrentPage(d->currentPage() - 1);
      seen.pageAfterPrevious = d->currentPage();
      d->reject();
    }
  });
  poll.start(50);
  ShowPreview(model);
  EXPECT_EQ(seen.pages, 300);
  EXPECT_GE(seen.drawnAtOpening, 1);
  EXPECT_LE(seen.drawnAtOpening, 2) << "only the pages in view";
  EXPECT_EQ(seen.pageAfterLast, 300);
  EXPECT_LE(seen.drawnAfterLast, 4);
  EXPECT_EQ(seen.pageAfterPrevious, 299);
  EXPECT_EQ(seen.focus, "PreviewPages") << "the keys page through the pages";
}

// The preview of a layout run opens on its first page with only the first
// rows read, and lays out the rest while it is open.
TEST(Render, ThePreviewOfALongLayoutOpensBeforeTheRestIsLaidOut) {
  constexpr int kRows = 40000;  // 1,000 pages of 40 rows
  std::vector<std::vector<std::string>> r;
  for (int i = 0; i < kRows; ++i) r.push_back({"LINHA" + std::to_string(i)});
  RowsSource rows({"Nome"}, r);
  struct Counted : DataSource {
    explicit Counted(DataSource& s) : s_(s) {}
    void First() override { s_.First(), visited = 1; }
    void Next() override { s_.Next(), ++visited; }
    bool Eof() const override { return s_.Eof(); }
    std::string FieldText(const std::string& f) const override { return s_.FieldText(f); }
    DataSource& s_;
    int visited = 0;
  } counted(rows);
  Layout layout("longa");
  layout.title = "Longa";
  layout.paper = Paper::A4();
  layout.margins = {10, 10, 10, 10};
  layout.data = &counted;
  layout.AddBand(BandKind::Detail, 6.9).AddDataText("Nome", 0, 0, "Nome");
  LayoutRun run(layout);

  struct Seen {
    bool painted = false, laidOutAtFirstPaint = true;
    int visitedAtFirstPaint = 0, pagesAtFirstPaint = 0, pages = 0;
  } seen;
  // The first paint of the preview's pages.
  struct FirstPaint : QObject {
    Seen& seen;
    const Counted& counted;
    FirstPaint(Seen& s, const Counted& c) : seen(s), counted(c) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
      if (seen.painted || e->type() != QEvent::Paint || !o->isWidgetType()) return false;
      auto* d = qobject_cast<PreviewDialog*>(static_cast<QWidget*>(o)->window());
      if (!d || o->objectName() != "qt_scrollarea_viewport") return false;
      seen.painted = true;
      seen.laidOutAtFirstPaint = d->laidOut();
      seen.visitedAtFirstPaint = counted.visited;
      seen.pagesAtFirstPaint = d->pageCount();
      return false;
    }
  } firstPaint(seen, counted);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PreviewDialog*>(w); d && d->isVisible() && seen.painted && d->laidOut()) {
        seen.pages = d->pageCount();
        d->reject();
      }
  });
  poll.start(20);
  ShowPreview(run);
  ASSERT_TRUE(seen.painted);
  EXPECT_FALSE(seen.laidOutAtFirstPaint);
  EXPECT_GE(seen.pagesAtFirstPaint, 1);
  EXPECT_LE(seen.visitedAtFirstPaint, 2 * 40 + 1) << "the first page shows before the rest is read";
  EXPECT_EQ(seen.pages, 1000) << "the rest laid out while the preview is open";
  EXPECT_EQ(counted.visited, kRows + 1);
}

}  // namespace

// The PDF file the preview's print dialog proposes is named after the whole
// title, and is a file a user can write in the folder proposed (no slash
// making a folder, nothing cut at a dot of the title).
TEST(Render, APdfIsProposedUnderAValidNameMadeOfTheWholeTitle) {
  struct Case {
    const char* title;
    const char* name;
  };
  const Case cases[] = {
      {"Impressão de Duplicatas/Faturas", "Impressão de Duplicatas-Faturas.pdf"},
      {"Cobrança - Banco Bradesco S.A.", "Cobrança - Banco Bradesco S.A.pdf"},
      {"Cobrança - Banco Bradesco S.A", "Cobrança - Banco Bradesco S.A.pdf"},
      {"Relatório de Clientes", "Relatório de Clientes.pdf"},
      {"A\\B: C*D?\"E\"<F>|G\tH", "A-B- C-D--E--F--G-H.pdf"},
      {"  ...  ", "documento.pdf"},
      {"", "documento.pdf"},
  };
  TempDir dir;
  Sample s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ProposedPdfFileName(c.title), c.name);
    PageModel m = s.layout.Run();
    m.title = c.title;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPreviewPrinter(m, printer);
    // The print dialog proposes the document name without the text after its
    // last dot, then ".pdf".
    const QString doc = printer.docName();
    const QRegularExpressionMatch ext = QRegularExpression(QStringLiteral("^(.*)\\.\\S+$")).match(doc);
    const QString proposed = (ext.hasMatch() ? ext.captured(1) : doc) + QStringLiteral(".pdf");
    EXPECT_EQ(proposed.toStdString(), c.name);
    // Written there, it is one file in that folder.
    const std::filesystem::path file = dir.path() / proposed.toStdString();
    RenderToPdf(m, file.string(), 150);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(file.parent_path(), dir.path());
  }
}
