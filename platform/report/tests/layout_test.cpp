/*
 * Tests of the report layout engine. Each test builds a Layout of bands over RowsSource rows, runs
 * it, and checks the PageModel it gives: texts found by element name, with their counts, wording
 * and positions per page. Listing and Rows build a shared A4 listing whose row values have exact
 * sums. One and Count read a page's texts, and CountingSource wraps a source to count how many
 * rows a run reads. The LayoutRun tests lay out the same layout at once and page by page, then
 * compare the two models page for page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "platform/report/layout.h"
#include "platform/system/money.h"

namespace {

using namespace tq::report;

// Row i is {i, "CLIENTE i", "i,5"}, with a comma decimal, so n rows sum to n(n+1)/2 + n/2 (n = 3:
// 1,5 + 2,5 + 3,5 = 7,5).
std::vector<std::vector<std::string>> Rows(int n) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= n; ++i)
    rows.push_back({std::to_string(i), "CLIENTE " + std::to_string(i), std::to_string(i) + ",5"});
  return rows;
}

// A listing: title, page header, column header, 10 mm detail rows, summary
// with SUM and COUNT, page footer with the page number.
struct Listing {
  RowsSource rows;
  Layout layout{"listagem"};
  // `linked` becomes the summary band's linkToDetail.
  explicit Listing(int n, bool linked = false)
      : rows({"Codigo", "Nome", "Valor"}, Rows(n)) {
    layout.paper = Paper::A4();
    layout.margins = {10, 10, 10, 10};
    // The layout keeps a pointer to this object's own `rows` member, so a Listing is used where it
    // is constructed.
    layout.data = &rows;
    layout.title = "Listagem";
    Band& title = layout.AddBand(BandKind::Title, 30);
    title.AddLabel("QRLTitle", 60, 10, "LISTAGEM", Font{"Arial", 16, true});
    title.AddImage("QRImage1", 0, 2.1, 38.4, 17.2);
    Band& head = layout.AddBand(BandKind::PageHeader, 8);
    head.AddLabel("QRLFan", 0, 0, "");
    Band& cols = layout.AddBand(BandKind::ColumnHeader, 6);
    cols.AddLabel("HCod", 0, 0, "Código");
    cols.AddLabel("HVal", 150, 0, "Valor");
    Band& det = layout.AddBand(BandKind::Detail, 10);
    det.AddDataText("Cod", 0, 1, "Codigo");
    det.AddDataText("Nome", 20, 1, "Nome");
    // The field is written "VALOR" while the column is "Valor", yet the tests expect the values.
    // The right-aligned text is anchored at its right edge: margin 10 + 170 = x 180.
    det.AddDataText("Val", 170, 1, "VALOR", {}, Align::Right, 0, "##0.00");
    det.AddLine(0, 190, 9);
    Band& sum = layout.AddBand(BandKind::Summary, 12);
    sum.linkToDetail = linked;
    // A field qualified by a dataset name; the tests expect it to total the Valor column.
    sum.AddExpression("QRExpr1", 170, 1, "SUM(Query1.Valor)", "R$ #,##0.00");
    sum.AddExpression("QRExpr2", 100, 1, "COUNT", "##0");
    // This is Σ(i + 0,5) − Σi + 1 = 0,5·n + 1, so 60 rows print "31,00" and no rows print "1,00".
    sum.AddExpression("QRExpr3", 60, 1, "SUM(Valor) - SUM(Codigo) + 1", "##0.00");
    Band& foot = layout.AddBand(BandKind::PageFooter, 5);
    foot.AddSystemData("Data", 0, 0, SystemDataKind::DateTime);
    foot.AddSystemData("Pag", 190, 0, SystemDataKind::PageNumber, "Página Nº. : ", {}, Align::Right);
    // Captions set after the bands are built fill the empty label; the test expects it on every
    // page.
    layout.SetCaption("QRLFan", "MOTO EXPRESS");
  }
};

// Expects exactly one text. When there is none, it returns an empty string so the caller's
// comparison fails instead of dereferencing nothing.
std::string One(const PageModel& m, int page, const std::string& element) {
  auto t = m.Texts(page, element);
  EXPECT_EQ(t.size(), 1u) << element << " on page " << page;
  return t.empty() ? std::string() : t.front()->text;
}

int Count(const PageModel& m, int page, const std::string& element) {
  return static_cast<int>(m.Texts(page, element).size());
}

// Case 21: 210 mm of rows leaves 18 mm, so the 12 mm summary fits and there is one page. Case 22:
// 220 mm leaves 8 mm, so the summary alone goes to a second page with no rows on it.
TEST(Layout, ListingPaginatesWithHeadersSummaryAndPageNumbers) {
  // Usable: 297 - 20 - 5 (footer) = 272; headers 30+8+6 on page 1 -> 228 mm = 22 rows,
  // later pages 8+6 -> 258 mm = 25 rows.
  struct Case { int rows; int pages; std::vector<int> perPage; };
  const Case cases[] = {
      {0, 1, {0}}, {1, 1, {1}}, {21, 1, {21}}, {22, 2, {22, 0}}, {23, 2, {22, 1}},
      {60, 3, {22, 25, 13}}};
  for (const auto& c : cases) {
    Listing l(c.rows);
    // Run's date and time strings come back joined by a space in the DateTime text.
    const PageModel m = l.layout.Run({"12/12/2026", "10:00:00"});
    ASSERT_EQ(static_cast<int>(m.pages.size()), c.pages) << c.rows;
    for (int p = 0; p < c.pages; ++p) {
      EXPECT_EQ(Count(m, p, "Cod"), c.perPage[p]) << c.rows << " page " << p;
      EXPECT_EQ(One(m, p, "QRLFan"), "MOTO EXPRESS");
      EXPECT_EQ(Count(m, p, "HCod"), 1);
      EXPECT_EQ(Count(m, p, "QRLTitle"), p == 0 ? 1 : 0);
      EXPECT_EQ(One(m, p, "Pag"), "Página Nº. : " + std::to_string(p + 1));
      EXPECT_EQ(One(m, p, "Data"), "12/12/2026 10:00:00");
      EXPECT_EQ(Count(m, p, "QRExpr1"), p == c.pages - 1 ? 1 : 0);
      // The footer sits at the bottom of the page.
      EXPECT_NEAR(m.Texts(p, "Pag").front()->y, 297 - 10 - 5, 1e-9);
    }
    // The expected money total is built by hand: fixed two decimals, '.' made ',', and one
    // thousands dot inserted six characters from the end. For 60 rows, 1860.00 becomes "1860,00"
    // and then "1.860,00". One dot is enough because these sums stay below a million.
    double sum = 0;
    for (int i = 1; i <= c.rows; ++i) sum += i + 0.5;
    char buf[64];
    std::string expected(buf, std::to_chars(buf, buf + sizeof buf, sum, std::chars_format::fixed, 2).ptr);
    std::replace(expected.begin(), expected.end(), '.', ',');
    if (sum >= 1000) expected.insert(expected.size() - 6, ".");
    EXPECT_EQ(One(m, c.pages - 1, "QRExpr1"), "R$ " + expected) << c.rows;
    EXPECT_EQ(One(m, c.pages - 1, "QRExpr2"), std::to_string(c.rows));
    // For 0 rows the whole expression is 0 − 0 + 1.
    EXPECT_EQ(One(m, c.pages - 1, "QRExpr3"), c.rows == 0 ? "1,00"
                                                           : [&] {
      std::string s(buf, std::to_chars(buf, buf + sizeof buf, 0.5 * c.rows + 1, std::chars_format::fixed, 2).ptr);
      std::replace(s.begin(), s.end(), '.', ',');
      return s;
    }());
  }
}

// Rows of another source, counting the rows it has been moved to.
struct CountingSource : DataSource {
  // Forwards every call to the wrapped source. `visited` is the number of rows moved to, and First
  // counts 1 even when the source is empty.
  explicit CountingSource(DataSource& rows) : rows_(rows) {}
  void First() override {
    rows_.First();
    visited = 1;
  }
  void Next() override {
    rows_.Next();
    ++visited;
  }
  bool Eof() const override { return rows_.Eof(); }
  std::string FieldText(const std::string& field) const override { return rows_.FieldText(field); }
  int visited = 0;
  DataSource& rows_;
};

// A run lays the pages out as they are asked for, reading only the rows they
// need, and ends with the pages a whole run gives (page numbers, totals).
TEST(Layout, ARunLaysOutThePagesAsTheyAreAskedFor) {
  // Both listings have linked summaries, so the whole run and the stepwise run share one
  // pagination.
  Listing whole(60, true), stepwise(60, true);  // pages of 22, 25 and 13 rows
  const PageModel all = whole.layout.Run({"12/12/2026", "10:00:00"});
  CountingSource counted(stepwise.rows);
  stepwise.layout.data = &counted;
  LayoutRun run(stepwise.layout, {"12/12/2026", "10:00:00"});
  EXPECT_EQ(run.CompletePages(), 0) << "the first page is under way";
  struct Step {
    int asked, complete, mostRowsVisited;
  };
  // The bounds allow only a couple of rows beyond those already placed: 22 rows by page 1, 47 by
  // page 2. Asking for page 2 a second time must not read more.
  for (const Step& s : {Step{1, 1, 24}, Step{2, 2, 49}, Step{2, 2, 49}}) {
    run.Complete(s.asked);
    EXPECT_EQ(run.CompletePages(), s.complete) << s.asked;
    // More rows remain, so the run is not done even though the pages asked for are complete.
    EXPECT_FALSE(run.Done());
    EXPECT_LE(counted.visited, s.mostRowsVisited) << s.asked;
    // A completed page already carries its final page number.
    EXPECT_EQ(One(run.Model(), s.complete - 1, "Pag"), "Página Nº. : " + std::to_string(s.complete));
  }
  run.CompleteAll();
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(run.CompletePages(), 3);
  const PageModel stepped = run.Take();
  ASSERT_EQ(stepped.pages.size(), all.pages.size());
  for (size_t p = 0; p < all.pages.size(); ++p) EXPECT_EQ(stepped.TextsOf(int(p)), all.TextsOf(int(p))) << p;
}

TEST(Layout, DetailRowsAreStackedAndMasked) {
  Listing l(3);
  const PageModel m = l.layout.Run();
  const auto vals = m.Texts(0, "Val");
  ASSERT_EQ(vals.size(), 3u);
  EXPECT_EQ(vals[0]->text, "1,50");
  EXPECT_EQ(vals[2]->text, "3,50");
  // detail top = 10 (margin) + 30 + 8 + 6 = 54; element y 1.
  EXPECT_NEAR(vals[0]->y, 55, 1e-9);
  // The 10 mm detail height puts the second row 10 mm lower.
  EXPECT_NEAR(vals[1]->y, 65, 1e-9);
  EXPECT_NEAR(vals[0]->x, 180, 1e-9);  // margin + anchor (right edge)
  EXPECT_EQ(vals[0]->align, Align::Right);
  EXPECT_EQ(m.Texts(0, "Nome")[1]->text, "CLIENTE 2");
}

TEST(Layout, RunningTotalsInTheDetailIncludeTheirRow) {
  Listing l(4);
  // A detail expression totals up to and including its own row: 1,50; 4,00 (1,5 + 2,5); 7,50;
  // 12,00.
  l.layout.FindBand(BandKind::Detail)->AddExpression("Acum", 120, 1, "SUM(Valor)", "##0.00");
  l.layout.FindBand(BandKind::Detail)->AddExpression("N", 100, 1, "COUNT", "##0");
  const PageModel m = l.layout.Run();
  std::vector<std::string> acum, n;
  for (const auto* t : m.Texts(0, "Acum")) acum.push_back(t->text);
  for (const auto* t : m.Texts(0, "N")) n.push_back(t->text);
  EXPECT_EQ(acum, (std::vector<std::string>{"1,50", "4,00", "7,50", "12,00"}));
  EXPECT_EQ(n, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(One(m, 0, "QRExpr1"), "R$ 12,00");
}

// An amount prints from its digits, and a money total (a mask of two
// decimals) is the sum of the amounts as the rows print them, in cents: no
// cent of a later row is lost after a large one, whatever the mask.
TEST(Layout, MoneyTotalsAddTheAmountsAsPrinted) {
  // Each pair is a Valor text and the number of rows that repeat it.
  struct Case {
    const char* title;
    std::vector<std::pair<const char*, int>> values;  // a row's Valor, times
    const char* mask;
    const char* lastRow;  // the last row's Valor as printed ("##0.00")
    const char* total;
  };
  // Case one: 8 × 3.098.138.683.023,52 = 24.785.109.464.188,16, plus the same again, plus 3 ×
  // 0,01, gives 49.570.218.928.376,35. Case three: each 0,005 prints 0,01 and 0,004 prints 0,00,
  // so the total of the printed amounts is 0,02. Case four: counted in cents, 3 × 10 − 30 is
  // exactly zero.
  const Case cases[] = {
      {"the widest orders and three of a cent", {{"3098138683023,52", 8}, {"24785109464188,16", 1}, {"0,01", 3}},
       "R$ #,##0.00", "0,01", "R$ 49.570.218.928.376,35"},
      {"an amount of sixteen digits", {{"24785109464188,19", 1}}, "#,#0.00", "24785109464188,19",
       "24.785.109.464.188,19"},
      {"amounts below the cent, each as printed", {{"0,005", 2}, {"0,004", 1}}, "#,##0.00", "0,00", "0,02"},
      {"tenths that a double does not hold", {{"0,10", 3}, {"-0,30", 1}}, "##0.00", "-0,30", "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::vector<std::string>> rows;
    for (const auto& [value, times] : c.values)
      for (int i = 0; i < times; ++i) rows.push_back({value});
    RowsSource source({"Valor"}, rows);
    Layout layout("somas");
    layout.data = &source;
    layout.AddBand(BandKind::Detail, 5).AddDataText("Val", 100, 0, "Valor", {}, Align::Right, 0, "##0.00");
    layout.AddBand(BandKind::Summary, 5).AddExpression("Total", 100, 0, "SUM(Query1.Valor)", c.mask);
    const PageModel m = layout.Run();
    // Rows and the summary end on the last page, which is what the checks read.
    const auto vals = m.Texts(static_cast<int>(m.pages.size()) - 1, "Val");
    ASSERT_FALSE(vals.empty());
    EXPECT_EQ(vals.back()->text, c.lastRow);
    EXPECT_EQ(One(m, static_cast<int>(m.pages.size()) - 1, "Total"), c.total);
  }
}

TEST(Layout, LinkedSummaryTakesTheLastRowAlong) {
  // 22 rows fill page 1 exactly; the 12 mm summary does not fit after them.
  Listing free(22, false), linked(22, true);
  const PageModel a = free.layout.Run();
  const PageModel b = linked.layout.Run();
  ASSERT_EQ(a.pages.size(), 2u);
  EXPECT_EQ(Count(a, 0, "Cod"), 22);
  EXPECT_EQ(Count(a, 1, "Cod"), 0);
  ASSERT_EQ(b.pages.size(), 2u);
  // With the link set, the last row moves to page 2 so the summary does not print alone there.
  EXPECT_EQ(Count(b, 0, "Cod"), 21);
  EXPECT_EQ(Count(b, 1, "Cod"), 1);
  EXPECT_EQ(Count(b, 1, "QRExpr1"), 1);
  // Same totals either way.
  EXPECT_EQ(One(a, 1, "QRExpr1"), One(b, 1, "QRExpr1"));
  // The moved row stands right under the second page's headers.
  EXPECT_NEAR(b.Texts(1, "Cod")[0]->y, 10 + 8 + 6 + 1, 1e-9);
}

// Without printIfEmpty, no rows give no pages. The 0-row case of the first test shows the default
// prints one page.
TEST(Layout, EmptyDataStillPrintsWhenAsked) {
  Listing l(0);
  l.layout.printIfEmpty = false;
  EXPECT_TRUE(l.layout.Run().pages.empty());
}

TEST(Layout, TwoCopyFormWithoutDataAndStretchedImage) {
  Layout form("ordem");
  form.paper = Paper::Legal();
  form.margins = {8, 10, 8, 10};
  Band& page = form.AddBand(BandKind::PageHeader, 286.8);
  for (int copy = 0; copy < 2; ++copy) {
    const double dy = copy * 149.3;
    const std::string s = copy == 0 ? "" : "1";
    page.AddImage("QRImage" + std::to_string(copy + 1), 0, 2.6 + dy, 34.1, 17.2);
    page.AddLabel("QRLFan" + s, 35, 0.5 + dy, "", Font{"Arial", 9, true, true});
    page.AddLabel("QRLComanda" + std::to_string(copy + 1), 191.5, 29.4 + dy, "", Font{"Arial", 10, true},
                  Align::Right);
    page.AddRichText("QRLObs" + std::to_string(copy + 1), 0, 68.8 + dy, 190.8, 37.3, "");
  }
  // A detail band on a layout without data; the test expects exactly one page.
  form.AddBand(BandKind::Detail, 2.1);
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::red);
  for (const char* n : {"QRImage1", "QRImage2"}) form.SetPicture(n, logo);
  form.SetCaption("QRLFan", "MOTO EXPRESS");
  form.SetCaption("QRLFan1", "MOTO EXPRESS");
  form.SetCaption("QRLComanda1", "Ordem de Serviço Nº 0000000001");
  form.SetCaption("QRLComanda2", "Ordem de Serviço Nº 0000000001");
  form.Get("QRLObs1").caption = "<b>Entregar</b> na portaria";
  form.Get("QRLObs1").html = true;
  const PageModel m = form.Run();
  ASSERT_EQ(m.pages.size(), 1u);
  EXPECT_DOUBLE_EQ(m.paperHeight, 355.6);
  EXPECT_EQ(One(m, 0, "QRLComanda2"), "Ordem de Serviço Nº 0000000001");
  // The 8 mm margin + 0,5 + 149,3 puts the second copy's label at 157,8.
  EXPECT_NEAR(m.Texts(0, "QRLFan1").front()->y, 8 + 149.8, 1e-9);
  int images = 0, rich = 0;
  for (const auto& it : m.pages[0].items) {
    if (const auto* im = std::get_if<ImageItem>(&it)) {
      ++images;
      // Images come out stretched to the element's box, not at the picture's 20×10 pixel size.
      EXPECT_TRUE(im->stretch);
      EXPECT_DOUBLE_EQ(im->width, 34.1);
      EXPECT_DOUBLE_EQ(im->x, 8);
    }
    if (const auto* r = std::get_if<RichTextItem>(&it)) {
      if (r->element == "QRLObs1") {
        ++rich;
        EXPECT_TRUE(r->html);
        EXPECT_EQ(r->text, "<b>Entregar</b> na portaria");
      }
    }
  }
  EXPECT_EQ(images, 2);
  EXPECT_EQ(rich, 1);
}

// Each head row prints, then the item rows whose Codigo matches it, then a group footer. ALFA's
// items are rows 1 and 3, GAMA's is row 2, and BETA has none.
TEST(Layout, SubDetailGroupsWithResettingFooterAndGrandTotal) {
  RowsSource heads({"Codigo", "Cliente"}, {{"000001", "ALFA"}, {"000002", "BETA"}, {"000003", "GAMA"}});
  RowsSource items({"Codigo", "Comanda", "TotVal", "Taxa"},
                   {{"000001", "0000000001", "10,00", "1,00"},
                    {"000003", "0000000004", "7,25", ""},
                    {"000001", "0000000002", "20,50", "0,50"}});
  Layout l("servicos");
  l.paper = Paper::A4();
  l.data = &heads;
  Band& det = l.AddBand(BandKind::Detail, 12);
  det.AddLabel("QRLabel2", 0.3, 1.6, "Cliente : ");
  det.AddDataText("Cod", 19.1, 1.6, "Codigo");
  Band& sub = l.AddBand(BandKind::SubDetail, 5);
  sub.data = &items;
  sub.linkMaster = "Codigo";
  // The detail key is spelled "CODIGO" while the column is "Codigo"; the test expects the match to
  // work.
  sub.linkDetail = "CODIGO";
  sub.AddDataText("Comanda", 18.3, 0.5, "Comanda");
  Band& foot = l.AddBand(BandKind::GroupFooter, 6.3);
  foot.owner = &sub;
  Element& e2 = foot.AddExpression("QRExpr2", 190, 0.5, "SUM(TBRelatorio8_2.TotVal) + SUM(TBRelatorio8_2.Taxa)", "#,#0.00");
  e2.master = &sub;
  // The group total restarts after each footer prints. The summary's total (e1) has no reset and
  // keeps adding across all groups.
  e2.resetAfterPrint = true;
  Band& sum = l.AddBand(BandKind::Summary, 6.9);
  Element& e1 = sum.AddExpression("QRExpr1", 190, 0.5, "SUM(TBRelatorio8_2.Totval) + SUM(TBRelatorio8_2.Taxa)", "#,##0.00");
  e1.master = &sub;
  const PageModel m = l.Run();
  ASSERT_EQ(m.pages.size(), 1u);
  const auto comandas = m.TextsOf(0);
  std::vector<std::string> subs;
  for (const auto* t : m.Texts(0, "Comanda")) subs.push_back(t->text);
  EXPECT_EQ(subs, (std::vector<std::string>{"0000000001", "0000000002", "0000000004"}));
  std::vector<std::string> groups;
  for (const auto* t : m.Texts(0, "QRExpr2")) groups.push_back(t->text);
  // ALFA: 10 + 1 + 20,5 + 0,5 = 32,00. BETA has no items and prints 0,00. GAMA's empty Taxa counts
  // as zero, giving 7,25. The grand total is 39,25, even though e1 spells the field "Totval".
  EXPECT_EQ(groups, (std::vector<std::string>{"32,00", "0,00", "7,25"}));  // empty group too
  EXPECT_EQ(One(m, 0, "QRExpr1"), "39,25");
  // Order on the page: group 1 head, its rows, its footer, group 2 head ...
  const auto cods = m.Texts(0, "Cod");
  const auto foots = m.Texts(0, "QRExpr2");
  EXPECT_LT(cods[0]->y, m.Texts(0, "Comanda")[1]->y);
  EXPECT_LT(m.Texts(0, "Comanda")[1]->y, foots[0]->y);
  EXPECT_LT(foots[0]->y, cods[1]->y);
}

// A group of thousands of sub-detail rows is laid out a row at a time too:
// the first page reads about its own rows, and the whole run ends with the
// pages a run made at once gives (group footers and totals included).
TEST(Layout, ARunLaysOutALongGroupAsItsPagesAreAskedFor) {
  // 5000 rows for 000001 and one for 000002, so one group spans many pages.
  constexpr int kItems = 5000;  // of the first of two codes, then one of the second
  std::vector<std::vector<std::string>> items;
  for (int i = 1; i <= kItems; ++i) items.push_back({"000001", std::to_string(i), "1,25"});
  items.push_back({"000002", std::to_string(kItems + 1), "2,00"});
  struct Group {
    RowsSource heads{{"Codigo"}, {{"000001"}, {"000002"}}};
    RowsSource rows;
    CountingSource counted{rows};
    Layout l{"grupos"};
    explicit Group(const std::vector<std::vector<std::string>>& items) : rows({"Codigo", "Comanda", "TotVal"}, items) {
      l.paper = Paper::A4();
      l.data = &heads;
      l.AddBand(BandKind::Detail, 12).AddDataText("Cod", 19.1, 1.6, "Codigo");
      Band& sub = l.AddBand(BandKind::SubDetail, 5);
      sub.data = &counted;
      sub.linkMaster = sub.linkDetail = "Codigo";
      sub.AddDataText("Comanda", 18.3, 0.5, "Comanda");
      Band& foot = l.AddBand(BandKind::GroupFooter, 6.3);
      foot.owner = &sub;
      Element& e2 = foot.AddExpression("QRExpr2", 190, 0.5, "SUM(TotVal)", "#,#0.00");
      e2.master = &sub;
      e2.resetAfterPrint = true;
      Element& e1 = l.AddBand(BandKind::Summary, 6.9).AddExpression("QRExpr1", 190, 0.5, "SUM(TotVal)", "#,##0.00");
      e1.master = &sub;
      l.AddBand(BandKind::PageFooter, 5).AddSystemData("Pag", 190, 0, SystemDataKind::PageNumber, "", {}, Align::Right);
    }
  } whole(items), stepwise(items);
  const PageModel all = whole.l.Run({"12/12/2026", "10:00:00"});
  LayoutRun run(stepwise.l, {"12/12/2026", "10:00:00"});
  run.Complete(1);
  EXPECT_EQ(run.CompletePages(), 1);
  // A 5 mm row on A4 gives about 53 rows on a page, so reading no more than 60 rows shows the rest
  // of the group was not read.
  EXPECT_LE(stepwise.counted.visited, 60) << "a page holds 53 rows of 5 mm";
  run.CompleteAll();
  const PageModel stepped = run.Take();
  ASSERT_EQ(stepped.pages.size(), all.pages.size());
  // 5000 rows at about 53 a page come to more than 90 pages.
  EXPECT_GT(all.pages.size(), 90u);
  for (size_t p = 0; p < all.pages.size(); ++p) EXPECT_EQ(stepped.TextsOf(int(p)), all.TextsOf(int(p))) << p;
  const size_t last = all.pages.size() - 1;
  std::vector<std::string> groups;
  for (size_t p = 0; p <= last; ++p)
    for (const auto* t : all.Texts(int(p), "QRExpr2")) groups.push_back(t->text);
  // 5000 × 1,25 = 6.250,00 for the first group, then 2,00; the summary adds both, giving 6.252,00.
  EXPECT_EQ(groups, (std::vector<std::string>{"6.250,00", "2,00"}));
  EXPECT_EQ(One(all, int(last), "QRExpr1"), "6.252,00");
}

TEST(Layout, ElementsCanReadAnotherSourcesCurrentRow) {
  RowsSource params({"Texto"}, {{"Texto do parâmetro"}});
  RowsSource order({"Comanda", "Observacao"}, {{"0000000007", "Entregar até 10h"}});
  Layout l("ordem");
  l.data = &params;
  Band& head = l.AddBand(BandKind::PageHeader, 100);
  // An element's `source` makes it read that source's current row instead of the layout's data.
  head.AddRichText("QRLObs1", 0, 68.8, 190.8, 37.3, "Observacao").source = &order;
  head.AddRichText("QRDBRichText1", 0.8, 120.9, 192.1, 8.5, "Texto");
  head.AddDataText("Num", 0, 0, "Comanda").source = &order;
  l.AddBand(BandKind::Detail, 2.1);
  // The run moves only the layout's own data (params). `order` is put on its row here, and the
  // elements read whatever row it stands on.
  order.First();
  const PageModel m = l.Run();
  std::vector<std::string> rich;
  for (const auto& it : m.pages[0].items)
    if (const auto* r = std::get_if<RichTextItem>(&it)) rich.push_back(r->text);
  EXPECT_EQ(rich, (std::vector<std::string>{"Entregar até 10h", "Texto do parâmetro"}));
  EXPECT_EQ(One(m, 0, "Num"), "0000000007");
}

// Each refusal is checked in turn: an unknown element name on SetCaption (Find gives null
// instead), an incomplete expression, an unknown function, an unknown field (std::out_of_range),
// and a 300 mm band on Letter paper, which is 279.4 mm tall.
TEST(Layout, ErrorsAreReported) {
  Listing l(1);
  EXPECT_THROW(l.layout.SetCaption("QRLNada", "x"), LayoutError);
  EXPECT_EQ(l.layout.Find("QRLNada"), nullptr);
  // The expression is put back to a valid one before each next check, so every throw comes from
  // one fault.
  l.layout.SetExpression("QRExpr1", "SUM(Valor) +");
  EXPECT_THROW(l.layout.Run(), LayoutError);
  l.layout.SetExpression("QRExpr1", "MAX(Valor)");
  EXPECT_THROW(l.layout.Run(), LayoutError);
  l.layout.SetExpression("QRExpr1", "SUM(Valor)");
  l.layout.Get("Cod").field = "Inexistente";
  EXPECT_THROW(l.layout.Run(), std::out_of_range);
  // A band taller than the page.
  Layout big("grande");
  big.paper = Paper::Letter();
  big.AddBand(BandKind::Detail, 300);
  EXPECT_THROW(big.Run(), LayoutError);
}

// A text that is no number, and under a money mask a number no amount
// holds, stops the layout with the amount's own refusal naming it.
TEST(Layout, TextsThatAreNotNumbersStopAMaskedField) {
  // The three texts are not a number, 18 digits (beyond the 16-digit amounts the money test
  // accepts), and a negative number with 300 zeros.
  for (const std::string& stored : {std::string("abc"), std::string("100000000000000000"), "-1" + std::string(300, '0')}) {
    SCOPED_TRACE(stored.substr(0, 20));
    RowsSource rows({"Valor"}, {{stored}});
    Layout l("x");
    l.data = &rows;
    l.AddBand(BandKind::Detail, 5).AddDataText("V", 0, 0, "Valor", {}, Align::Left, 0, "##0.00");
    std::string refusal;
    // The expected message is taken from Money itself, so the test needs no message text of its
    // own.
    try {
      (void)tq::values::Money::ParseOrZero(stored);
    } catch (const std::runtime_error& e) {
      refusal = e.what();
    }
    // Checks that the parse really refused before the layout is compared against it.
    ASSERT_FALSE(refusal.empty());
    try {
      (void)l.Run();
      ADD_FAILURE() << "printed";
    } catch (const std::runtime_error& e) {
      // The layout passes the amount's own message on unchanged.
      EXPECT_EQ(std::string(e.what()), refusal);
    }
  }
}

}  // namespace
