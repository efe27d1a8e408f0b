/*
 * Builds the printed page layouts of the report documents as bands of placed labels, data texts,
 * expressions and rules, with positions in millimetres. One table maps each layout class name to a
 * builder. The fixed reports have their own builder functions, while the bill reports are rows of
 * BillLayout data that BuildBillLayout turns into one of three shapes. ReportLayout builds a class
 * on its first request and keeps it, so every caller of the same class shares one Layout object.
 * Unknown classes and bill codes throw std::invalid_argument.
 */
#include "reports/report_layouts.h"

#include "reports/layout_columns.h"
#include "reports/report_windows.h"
#include "reports/window_reading.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace tq::reports {
namespace {

using tq::report::Align;
using tq::report::Band;
using tq::report::BandKind;
using tq::report::Font;
using tq::report::Layout;
using tq::report::Orientation;
using tq::report::Paper;
using tq::report::SystemDataKind;

// Short form of LayoutFont: size first, then bold and italic, both off by default.
Font A(double size, bool bold = false, bool italic = false) { return LayoutFont(size, bold, italic); }

// A new layout of class cls: A4 unless letter, portrait unless landscape, with equal left and
// right margins of sideMargin (10 unless given).
std::unique_ptr<Layout> NewLayout(const char* cls, const char* title, bool landscape, bool letter,
                                  double sideMargin = 10) {
  auto l = std::make_unique<Layout>(cls);
  l->title = title;
  l->paper = letter ? Paper::Letter() : Paper::A4();
  l->orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
  l->margins.left = l->margins.right = sideMargin;
  return l;
}

// The company header block at the top of the title band.
void CompanyBlock(Band& t) {
  // The logo takes the left 38.4 mm, so the company labels start at about 40 mm.
  t.AddImage("QRImage1", 0, 2.1, 38.4, 17.2);
  const char* names[] = {"QRLFan", "QRLEnd", "QRLBair", "QRLFone", "QRLSite"};
  const double xs[] = {40.5, 40.5, 40.2, 40.2, 40.2};
  const double ys[] = {0, 4.2, 8.5, 12.7, 16.9};
  // Five labels stacked about 4.2 mm apart, from y 0 to 16.9. Each label's initial text is its own
  // name.
  for (int k = 0; k < 5; ++k) t.AddLabel(names[k], xs[k], ys[k], names[k], A(9, true, true));
}

void TitleLabel(Band& t, double x, double y, const char* text, Align align = kL) {
  t.AddLabel("QRLabel1", x, y, text, A(16, true, true), align);
}

// A total that sizes itself, whole within `room` (mm).
tq::report::Element& Within(tq::report::Element& e, double room) {
  e.room = room;
  return e;
}

void Rule(Band& b, double y, double from, double to) { b.AddLine(from, to, y); }

// Date and time at (dateX, dateY), and the page number right-aligned at pageRight on the same
// line, both at size 8.
void Footer(Layout& l, double height, double dateX, double dateY, double pageRight) {
  Band& f = l.AddBand(BandKind::PageFooter, height);
  f.AddSystemData("QRSysData1", dateX, dateY, SystemDataKind::DateTime, "", A(8));
  f.AddSystemData("QRSysData2", pageRight, dateY, SystemDataKind::PageNumber, "Página Nº. : ", A(8), kR);
}

// ---------------------------------------------------------------- 41_0

std::unique_ptr<Layout> CashByPeriod() {
  // Landscape A4 for 41_0. The Cliente value has no column of its own: it prints on a second line
  // of each detail row, under the date.
  auto l = NewLayout("TTramelquin0041_2", "Fechamento do caixa por período", true, false);
  const std::vector<Col> cols = {
      {"Data", 0.0, "Data", "", kL, 0.0},          {"O.S. Nº.", 13.5, "Comanda", "", kL, 13.5},
      {"Solicitante", 28.0, "Solicitante", "", kL, 28.0}, {"Hr.Saída", 70.9, "Hora1", "", kC, 76.5},
      {"Hr.Inicial", 83.1, "Hora2", "", kC, 88.4}, {"Hr.Final", 95.0, "Hora3", "", kC, 99.7},
      {"Tot.Horas", 105.8, "Hora4", "", kC, 111.9}, {"Hr.Normal", 119.6, "TotHorN", "", kC, 125.9},
      {"Hr.50%", 133.3, "TotHor50", "", kC, 138.2}, {"Hr.100%", 144.2, "TotHor100", "", kC, 150.0},
      {"Vlr.Normal", 156.6, "ValorN", "##0.00", kR, 170.1, 0, 15.0}, {"Vlr.50%", 171.2, "Valor50", "##0.00", kR, 182.3},
      {"Vlr.100%", 183.4, "Valor100", "##0.00", kR, 195.5}, {"Seguro", 197.4, "Seguro", "##0.00", kR, 207.7},
      {"Tx.Perim.", 208.8, "TaxaPerim", "##0.00", kR, 220.7}, {"%TxPerim.", 221.7, "PorcTaxa", "##0", kC, 227.0},
      {"Vl.porHr.", 236.8, "Valor", "##0.00", kR, 248.4, 0, 17.5}, {"Vl.Tot.OS.", 249.5, "TotVal", "##0.00", kR, 262.7}};
  Band& t = l->AddBand(BandKind::Title, 42.9);
  CompanyBlock(t);
  TitleLabel(t, 77.0, 21.7, "FECHAMENTO DO CAIXA POR PERÍODO");
  t.AddLabel("QRLData1", 101.1, 28.8, "Período de : 99/99/9999 até 99/99/9999", A(10));
  Headings(t, cols, 33.9, 8);
  // The Cliente heading sits on the line below the column headings, matching its value's second
  // line at y 4.2 in the row.
  t.AddLabel("", 0, 38.1, "Cliente", A(8));
  Rule(t, 42.3, -0.5, 262.7);
  Band& d = l->AddBand(BandKind::Detail, 9.0);
  Values(d, cols, 0.5, 7, 262.7);
  d.AddDataText("Cliente", 0, 4.2, "Cliente", A(8));
  Rule(d, 8.5, -0.5, 262.7);
  Band& s = l->AddBand(BandKind::Summary, 5.3);
  // The total's right edge is 262.5 with 27.5 mm of room, so it can grow left only to 235.0, just
  // past the label's end.
  s.AddLabel("", 188.4, 0.5, "TOTAL GERAL DO CAIXA :", A(10, true));
  // The label ends near 234 mm.
  Within(s.AddExpression("QRExpr1", 262.5, 0.5, "SUM(Query1.Totval)", "R$ #,##0.00", A(10, true)), 27.5);
  Footer(*l, 4.2, 0, 0, 261.9);
  return l;
}

// ---------------------------------------------------------------- 42_0

std::unique_ptr<Layout> CashByPerson(const char* cls, bool client, bool observation) {
  // Builds the four 42_0 layouts: client or driver columns, each with or without the observation,
  // on 9 mm side margins.
  auto l = NewLayout(cls, "Fechamento do caixa por cliente", true, false, 9);
  std::vector<Col> cols = {
      {"Data", 0.0, "Data", "", kL, 0.0},           {"O.S. Nº.", 15.6, "Comanda", "", kL, 15.3},
      {"Forma Pagam.", 32.8, "Pagamento", "", kL, 32.8}, {"Hr. Saída", 52.1, "Hora1", "", kC, 57.9},
      {"Hr. Inicial", 65.1, "Hora2", "", kC, 70.9}, {"Hr. Final", 77.8, "Hora3", "", kC, 83.1},
      {"Tot. Horas", 89.4, "Hora4", "", kC, 96.3},  {"Hr. Normal", 104.0, "TotHorN", "", kC, 110.9},
      {"Hr. 50%", 118.5, "TotHor50", "", kC, 124.0}, {"Hr. 100%", 130.2, "TotHor100", "", kC, 136.4}};
  // The client variant shows the order's full pricing up to 260.1. The driver variant ends at
  // 217.8 with the driver's own insurance, fee, rate and total fields.
  if (client) {
    cols.insert(cols.end(), {{"Vlr. Normal", 143.4, "ValorN", "##0.00", kR, 157.7, 0, 15.5},
                             {"Vlr. 50%", 159.5, "Valor50", "##0.00", kR, 170.1},
                             {"Vlr. 100%", 172.8, "Valor100", "##0.00", kR, 185.7},
                             {"Seguro", 188.6, "Seguro", "##0.00", kR, 199.8},
                             {"Tx. Perim.", 200.8, "TaxaPerim", "##0.00", kR, 213.5},
                             {"% Tx Perim.", 214.6, "PorcTaxa", "##0", kC, 222.4},
                             {"Vl. por Hr.", 231.0, "Valor", "##0.00", kR, 244.2, 0, 17.5},
                             {"Vl. Tot. OS.", 245.3, "TotVal", "##0.00", kR, 260.1}});
  } else {
    cols.insert(cols.end(), {{"Seguro", 146.3, "SeguroM", "##0.00", kR, 157.4, 0, 15.5},
                             {"Tx. Perim.", 158.5, "TaxaPerimM", "##0.00", kR, 171.2},
                             {"% Tx Perim.", 172.2, "PorcTaxaM", "##0", kC, 180.0},
                             {"Vl. por Hr.", 188.6, "ValMot", "##0.00", kR, 201.9, 0, 17.5},
                             {"Vl. Tot. OS.", 202.9, kDriverTotalField, "##0.00", kR, 217.8}});
  }
  Band& t = l->AddBand(BandKind::Title, 44.2);
  CompanyBlock(t);
  TitleLabel(t, 76.7, 21.4, client ? "FECHAMENTO DO CAIXA POR CLIENTE" : "FECHAMENTO DO CAIXA POR MOTORISTA");
  t.AddLabel("QRLData1", 100.3, 28.3, "Período de : 99/99/9999 Até 99/99/9999", A(10));
  // QRLCod starts with its own name as text.
  t.AddLabel("QRLCod", 0, 33.9, "QRLCod", A(10));
  Headings(t, cols, 39.4, 8);
  Rule(t, 43.7, -0.5, 263.3);
  // With the observation, the detail band grows from 5.0 to 34.4 to hold a rich-text box 28.6 high
  // starting at y 5.0, and the row rule moves from 4.2 to 33.6.
  Band& d = l->AddBand(BandKind::Detail, observation ? 34.4 : 5.0);
  Values(d, cols, 0.3, 8, 263.3);
  if (observation) d.AddRichText("Observacao", 1.1, 5.0, 258.2, 28.6, "Observacao", A(8));
  Rule(d, observation ? 33.6 : 4.2, -0.5, 263.3);
  Band& s = l->AddBand(BandKind::Summary, 5.3);
  s.linkToDetail = true;
  if (client) {
    s.AddLabel("QRLHor", 0.8, 0.5, "QRLHor", A(10, true));
    // The label runs from 189.2 to about 234.7 (45.5 long). The total's room of 24.5 from 260.1
    // keeps it right of 235.6.
    s.AddLabel("", 189.2, 0.5, "TOTAL GERAL DO CAIXA :", A(10, true));
    Within(s.AddExpression("QRExpr1", 260.1, 0.5, "SUM(Query1.Totval)", "R$ #,##0.00", A(10, true)), 24.5);
  } else {
    // The label is 45.5 mm long.
    s.AddLabel("", observation ? 189.2 : 146.8, 0.5, "TOTAL GERAL DO CAIXA :", A(10, true));
    // Without the observation, the driver total follows the shorter table. The label starts at
    // 146.8 and ends near 192.3, and 217.8 - 24.5 leaves the total right of 193.3.
    Within(s.AddExpression("QRExpr1", observation ? 260.1 : 217.8, 0.5,
                           std::string("SUM(Query1.") + kDriverTotalField + ")", "R$ #,##0.00", A(10, true)),
           24.5);
  }
  Footer(*l, 4.2, 210.6, 0, 260.1);
  return l;
}

// ---------------------------------------------------------------- 43_0, 45_0

// The totals block of the driver documents: fixed labels at x 0 and the
// labels the filler writes.
struct TotalLine {
  // Height of the line within its band, before the caller's yOffset is added.
  double y;
  const char* label;
};

// The amounts print whole after the labels (which end by `labelsEnd`) and
// after the dash, in smaller type when wider than the room left.
void DriverTotals(Band& b, double yOffset, const std::vector<TotalLine>& lines, double hoursRight, double dashX,
                  double valueRight, double amountRight, bool rateLine, double labelsEnd) {
  const Font f = A(10, true, true);
  // lines is used in order: the rate line first when rateLine is set, then three hour bands, then
  // five amounts. That makes 8 entries, or 9 with the rate line, and fewer would read past the
  // end.
  size_t k = 0;
  if (rateLine) {
    b.AddLabel("", 0, lines[k].y + yOffset, lines[k].label, f);
    // The rate value is placed at amountRight. DriverHours moves it and sets its room afterwards.
    b.AddLabel("QRLValHor", amountRight, lines[k].y + yOffset, "0,00", f, kR);
    ++k;
  }
  for (int band = 0; band < 3; ++band, ++k) {
    const double y = lines[k].y + yOffset;
    b.AddLabel("", 0, y, lines[k].label, f);
    // Band 0, 1 and 2 give hour labels QRLTotHor1, 3 and 5 (band*2+1) and value labels QRLTotHor2,
    // 4 and 6 (band*2+2).
    b.AddLabel("QRLTotHor" + std::to_string(band * 2 + 1), hoursRight, y, "000:00", f, kR);
    b.AddLabel("", dashX, y, "-", f);
    // A band value may use the space between the dash and its right edge, less 2. In the closing
    // layout that is 81.8 - 65.1 - 2.0 = 14.7.
    Within(b.AddLabel("QRLTotHor" + std::to_string(band * 2 + 2), valueRight, y, "0,00", f, kR),
           valueRight - dashX - 2.0);
  }
  const char* names[] = {"QRLTotMot", "QRLTotTaxa", "QRLTotSeg", "QRLTotDesp", "QRLTotRec"};
  for (const char* name : names) {
    const double y = lines[k].y + yOffset;
    b.AddLabel("", 0, y, lines[k].label, f);
    // Each amount may use the space from the labels' end to its right edge. In the closing layout
    // that is 67.7 - 52.0 = 15.7.
    Within(b.AddLabel(name, amountRight, y, "0,00", f, kR), amountRight - labelsEnd);
    ++k;
  }
}

// 43_0: portrait A4 with everything in the title band. The totals block runs from y 40.0 to 84.9,
// and the detail band is an empty 0.8 high strip.
std::unique_ptr<Layout> DriverClosing() {
  auto l = NewLayout("TTramelquin0043_2", "Fechamento do motorista", false, false);
  Band& t = l->AddBand(BandKind::Title, 90.2);
  CompanyBlock(t);
  TitleLabel(t, 55.3, 21.2, "FECHAMENTO DO MOTORISTA");
  t.AddLabel("QRLData1", 64.3, 28.0, "Período de : 99/99/9999 até 99/99/9999", A(10));
  t.AddLabel("QRLCod", 0, 33.9, "QRLCod", A(10));
  DriverTotals(t, 0,
               {{40.0, "TOTAL DE HORAS NORMAL  :"},
                {46.3, "TOTAL DE HORAS 50%          :"},
                {52.7, "TOTAL DE HORAS 100%        :"},
                {59.3, "VALOR TOTAL DE OS FIXAS :"},
                {65.6, "TAXA EXTRA PERÍMETRO    :"},
                {72.0, "SEGURO                                :"},
                {78.3, "TOTAL DE DESPESAS           :"},
                {84.9, "TOTAL À RECEBER               :"}},
               64.0, 65.1, 81.8, 67.7, false, 52.0);
  Rule(t, 89.7, -0.5, 190.5);
  l->AddBand(BandKind::Detail, 0.8);
  return l;
}

// The two 45_0 layouts, with or without a Cliente column. Both use 8 mm margins and end at 194.7.
// The totals block goes in a 75.9 high summary band, followed by a date line and a signature line.
std::unique_ptr<Layout> DriverHours(const char* cls, bool withClient) {
  auto l = NewLayout(cls, "Listagem das horas do motorista", false, false, 8);
  std::vector<Col> cols;
  if (!withClient)
    cols = {{"Data", 0.0, "Data", "", kL, 0.0},
            {"OS nº.", 15.9, "Comanda", "", kL, 15.9},
            {"Hora saída", 33.9, "Hora1", "", kL, 36.5},
            {"Hora inicial", 49.7, "Hora2", "", kL, 52.4},
            {"Hora final", 65.6, "Hora3", "", kL, 67.2},
            {"Tot. horas", 79.9, "Hora4", "", kL, 82.0},
            {"Horas normais", 94.7, "TothorN", "", kL, 100.0},
            {"Horas 50%", 115.9, "Tothor50", "", kL, 118.5},
            {"Horas 100%", 133.3, "Tothor100", "", kL, 137.1},
            {"Valor das OS", 153.7, "TotValMot", "#,##0.00", kR, 171.2, 0, 24.0},
            {"Val. OS Fixas", 175.7, "ValMot", "#,##0.00", kR, 193.4, 0, 21.0}};
  else
    cols = {{"Data", 0.0, "Data", "", kL, 0.0},
            {"Cliente", 15.9, "Cliente", "", kL, 15.9, 35.7},
            {"OS nº.", 53.2, "Comanda", "", kL, 53.2},
            {"H.Saída", 70.9, "Hora1", "", kR, 81.0},
            {"H.Inicial", 82.5, "Hora2", "", kR, 92.3},
            {"H.Final", 93.9, "Hora3", "", kR, 102.7},
            {"Tot. Horas", 104.2, "Hora4", "", kR, 117.5},
            {"H.Normais", 119.3, "TothorN", "", kR, 132.6},
            {"Horas 50%", 134.1, "Tothor50", "", kR, 148.7},
            {"Horas 100%", 150.3, "Tothor100", "", kR, 166.4},
            {"Valor OS", 168.0, "TotValMot", "#,##0.00", kR, 179.9, 0, 12.5},
            {"OS Fixas", 181.5, "ValMot", "#,##0.00", kR, 193.4, 0, 12.5}};
  Band& t = l->AddBand(BandKind::Title, withClient ? 42.9 : 43.1);
  CompanyBlock(t);
  TitleLabel(t, 99.5, 20.9, "LISTAGEM DAS HORAS DO MOTORISTA", kC);
  t.AddLabel("QRLData1", 66.4, 28.0, "Período de : 99/99/9999 até 99/99/9999", A(10));
  t.AddLabel("QRLCod", 0, 33.1, "QRLCod", A(10));
  // Only the client variant draws a rule above the headings and one under each row. The other
  // opens its summary with a rule instead.
  if (withClient) Rule(t, 37.6, -0.5, 194.7);
  Headings(t, cols, 38.4, 8);
  Rule(t, 42.3, -0.5, 194.7);
  Band& d = l->AddBand(BandKind::Detail, withClient ? 4.8 : 4.5);
  Values(d, cols, 0, 8, 194.7);
  if (withClient) Rule(d, 4.0, -0.5, 194.7);
  Band& s = l->AddBand(BandKind::Summary, 75.9);
  if (!withClient) Rule(s, 0, -0.5, 194.7);
  // The client variant shifts the hour and value positions 2.1 right: hours at 66.4, the dash at
  // 67.5 and values at 84.1.
  const double shift = withClient ? 2.1 : 0;
  DriverTotals(s, 0,
               {{1.9, "VALOR HORA DO MOTORISTA :"},
                {8.2, "TOTAL DE HORAS NORMAL    :"},
                {14.6, "TOTAL DE HORAS 50%            :"},
                {20.9, "TOTAL DE HORAS 100%          :"},
                {27.5, "VALOR TOTAL DE OS FIXAS   :"},
                {34.1, withClient ? "TAXA EXTRA PERÍMETRO       :" : "TAXA EXTRA PERÍMETRO      :"},
                {40.7, withClient ? "SEGURO                                   :" : "SEGURO                                  :"},
                {46.8, "TOTAL DE DESPESAS             :"},
                {53.2, "TOTAL À RECEBER                 :"}},
               64.3 + shift, 65.4 + shift, 82.0 + shift, withClient ? 69.9 : 68.5, true, 54.0);
  // Get finds the rate label that DriverTotals created. Its x replaces the amountRight passed
  // above, and its room becomes 70.6 - 55.0 = 15.6 with the client column, or 68.5 - 55.0 = 13.5
  // without.
  tq::report::Element& rate = l->Get("QRLValHor");
  rate.x = withClient ? 70.6 : 68.5;
  rate.room = rate.x - 55.0;  // its label is the longest, 54.3 mm
  Rule(s, 57.7, -0.5, 194.7);
  s.AddLabel("QRLData", withClient ? 0 : 2.1, 63.8, "Data : _____/_____/______", A(10, true, true));
  // Signature line from 77.8 to 194.2 at y 68.3, with QRLFunc centred just under it.
  s.AddLine(77.8, 194.2, 68.3);
  s.AddLabel("QRLFunc", 135.6, 69.6, "QRLFunc", A(8, true, true), kC);
  Footer(*l, 5.0, 143.7, 0.5, 192.9);
  return l;
}

// ---------------------------------------------------------------- 44_0, 47_0

std::unique_ptr<Layout> DriverExpenses(bool fixedSalary) {
  // 44_0 and 47_0: fixedSalary drops the entry column, makes the summary band 19.6 high, and adds
  // the salary and net labels under the expense total.
  auto l = fixedSalary ? NewLayout("TTramelquin0047_2", "Pagamento do motoboy autônomo", false, false)
                       : NewLayout("TTramelquin0044_2", "Despesas do motoboy", false, false);
  std::vector<Col> cols;
  if (fixedSalary)
    cols = {{"Data", 0.0, "Data", "", kL, 0.0},
            {"Código", 21.2, "Coddesp", "", kL, 21.2},
            {"Despesa", 36.0, "Despesa", "", kL, 36.0},
            {"Valor", 169.3, "Valor", "#,##0.00", kL, 169.3}};
  else
    cols = {{"Data", 0.0, "Data", "", kL, 0.0},
            {"Entrada Nº", 21.2, "NumDesp", "", kL, 21.2},
            {"Código", 44.5, "Coddesp", "", kL, 44.5},
            {"Despesa", 59.3, "Despesa", "", kL, 59.3, 106.1},
            {"Valor", 169.3, "Valor", "#,##0.00", kL, 169.3}};
  Band& t = l->AddBand(BandKind::Title, 44.5);
  CompanyBlock(t);
  if (fixedSalary) TitleLabel(t, 41.8, 21.2, "PAGAMENTO DO MOTOBOY AUTÔNOMO");
  else TitleLabel(t, 59.8, 21.7, "DESPESAS DO MOTOBOY");
  t.AddLabel("QRLData1", 64.3, fixedSalary ? 28.0 : 28.8, "Período de : 99/99/9999 até 99/99/9999", A(10));
  t.AddLabel("QRLCod", 0, 33.9, "QRLCod", A(10));
  Headings(t, cols, 39.2, 10);
  Rule(t, 43.9, -0.5, 190.5);
  Band& d = l->AddBand(BandKind::Detail, 5.0);
  Values(d, cols, 0, 10, 190.5);
  Band& s = l->AddBand(BandKind::Summary, fixedSalary ? 19.6 : 5.8);
  s.linkToDetail = true;
  Rule(s, 0, -0.5, 190.5);
  if (fixedSalary) {
    const Font f = A(10, true);
    // The labels end near 52 mm.
    s.AddLabel("", 0.3, 1.6, "TOTAL DAS DESPESAS         :", f);
    // The three amounts share the right edge 72.0 and 19.5 of room, so none runs left of 52.5,
    // just past the labels.
    Within(s.AddExpression("QRExpr1", 72.0, 1.6, "SUM(Query1.Valor)", "#,##0.00", f), 19.5);
    s.AddLabel("", 0.3, 7.9, "SALÁRIO DO MOTOBOY        :", f);
    Within(s.AddLabel("QRLSal", 72.0, 7.9, "0,00", f, kR), 19.5);
    s.AddLabel("", 0.3, 14.3, "TOTAL LIQUIDO À RECEBER :", f);
    Within(s.AddLabel("QRLRec", 72.0, 14.3, "0,00", f, kR), 19.5);
    Footer(*l, 5.0, 139.4, 0.5, 188.6);
  } else {
    s.AddLabel("", 134.1, 0.8, "Total das despesas:", A(10, true));  // 33.7 mm
    // Right edge 186.8 less room 18.5 gives 168.3, just past the label's end at 167.8 (134.1 +
    // 33.7).
    Within(s.AddExpression("QRExpr1", 186.8, 0.8, "SUM(Query1.Valor)", "R$ #,##0.00", A(10, true)), 18.5);
    Footer(*l, 4.8, 120.4, 0.5, 188.9);
  }
  return l;
}

// ---------------------------------------------------------------- 46_0

std::unique_ptr<Layout> OrderListing() {
  // 46_0: portrait A4, with the order listing and a total of hours.
  auto l = NewLayout("TTramelquin0046_2", "Listagem das ordens de serviços", false, false);
  Band& t = l->AddBand(BandKind::Title, 39.2);
  CompanyBlock(t);
  TitleLabel(t, 41.5, 21.4, "LISTAGEM DAS ORDENS DE SERVIÇOS");
  t.AddLabel("QRLData1", 64.3, 28.0, "Período de : 99/99/9999 até 99/99/9999", A(10));
  const std::vector<Col> cols = {{"Data", 0.0, "Data", "", kL, 0.0},
                                 {"O.S. Nº", 21.2, "Comanda", "", kL, 21.2},
                                 {"Cliente", 46.6, "Cliente", "", kL, 46.6},
                                 {"Total Horas", 171.4, "Hora4", "", kR, 189.2}};
  Headings(t, cols, 33.9, 10);
  Rule(t, 38.6, -0.5, 194.7);
  Band& d = l->AddBand(BandKind::Detail, 5.0);
  Values(d, cols, 0.3, 10, 194.7);
  // Values gives every value the size passed to it. Only the Cliente text is then reset to size 8,
  // found by its field name.
  for (auto& e : d.elements())
    if (e.field == "Cliente") e.font = A(8);
  Band& s = l->AddBand(BandKind::Summary, 5.6);
  Rule(s, 0, -0.5, 194.7);
  s.AddLabel("", 140.0, 0.5, "TOTAL DE HORAS :", A(10, true));
  // The total of hours is a label starting as 000:00, not an expression over the query.
  s.AddLabel("QRLTotHor", 189.4, 0.5, "000:00", A(10, true), kR);
  Footer(*l, 5.0, 143.7, 0.5, 192.9);
  return l;
}

// ---------------------------------------------------------------- 48_0

std::unique_ptr<Layout> ServicesTotals() {
  // 48_0 on a master-detail pattern. The detail band prints each client's code, name and the
  // column headings. The sub-detail band prints that client's orders, a group footer prints the
  // subtotal, and the summary prints the grand total.
  auto l = NewLayout("TTramelquin0048_2", "Relatório Totalizador de Serviços", false, false);
  // The band width centres the title and period lines and sets the length of every rule here.
  const double width = l->BandWidth();
  Band& t = l->AddBand(BandKind::Title, 33.6);
  CompanyBlock(t);
  TitleLabel(t, width / 2, 21.7, "Relatório Totalizador de Serviços", kC);
  t.AddLabel("QRLData1", width / 2, 28.8, "Período de : 99/99/9999 até 99/99/9999", A(10), kC);

  // A boxed column: its heading text and heading label name (empty when unnamed), its left and
  // right x, and the field, mask and alignment of its value.
  struct Box {
    const char* heading;
    const char* headingName;
    double from, to;
    const char* field;
    const char* mask;
    Align align;
  };
  const std::vector<Box> boxes = {{"Data", "", 0.0, 17.2, "Data", "", kL},
                                  {"O.S. Nº.", "", 18.3, 37.8, "Comanda", "", kL},
                                  {"Forma Pag.", "", 38.9, 58.7, "Pagamento", "", kL},
                                  {"Hora saída", "", 59.8, 76.2, "Hora1", "", kC},
                                  {"Hora inicial", "", 77.3, 93.9, "Hora2", "", kC},
                                  {"Hora final", "", 95.0, 109.3, "Hora3", "", kC},
                                  {"Tot. horas", "", 110.3, 125.1, "Hora4", "", kC},
                                  {"Val. por hora", "QRLabel14", 126.2, 145.5, "Valor", "##0.00", kR},
                                  {"Tx. Perimetro", "", 146.6, 165.9, "Taxa", "##0.00", kR},
                                  {"Val. Tot. da OS.", "QRLabel7", 167.0, 189.2, "Totval", "##0.00", kR}};
  Band& d = l->AddBand(BandKind::Detail, 11.9);
  Rule(d, 0, 0, width);
  d.AddLabel("QRLabel2", 0.3, 1.6, "Cliente :", A(10, true));
  d.AddDataText("Codigo", 19.1, 1.6, "Codigo", A(10));
  d.AddLabel("", 32.5, 1.6, "-", A(10));
  d.AddDataText("Cliente", 36.0, 1.6, "Cliente", A(10));
  Rule(d, 6.3, 0, width);
  // Each heading is centred over its box width. For the hourly value that is 145.5 - 126.2 = 19.3.
  for (const Box& b : boxes) d.AddLabel(b.headingName, b.from, 7.1, b.heading, A(9), kC, b.to - b.from);

  Band& sub = l->AddBand(BandKind::SubDetail, 5.0);
  // The sub-detail rows are tied to the master row through Codigo on both sides.
  sub.linkMaster = "Codigo";
  sub.linkDetail = "Codigo";
  Rule(sub, 0, 0, width);
  Rule(sub, 5.0, 0, width);
  // An amount wider than its box prints whole in smaller type.
  for (const Box& b : boxes)
    sub.AddDataText(b.field, b.from, 0.5, b.field, A(9), b.align, b.to - b.from, b.mask).shrinkToFit = *b.mask != '\0';

  Band& g = l->AddBand(BandKind::GroupFooter, 6.3);
  g.owner = &sub;
  Rule(g, 0, 0, width);
  Rule(g, 6.3, 0, width);
  g.AddLabel("QRLabel22", 165.1, 0.8, "SUB-TOTAL POR CLIENTE :", A(10, true), kR);
  // The labels end at 165.1 mm.
  auto& e2 = Within(g.AddExpression("QRExpr2", 190.0, 0.5, "SUM(TBRelatorio8_2.TotVal)", "#,#0.00", A(10)), 24.0);
  // The subtotal sums over the sub-detail rows and resets after each print, so each client starts
  // again from zero. The grand total below sums over the same band without a reset.
  e2.master = &sub;
  e2.resetAfterPrint = true;

  Band& s = l->AddBand(BandKind::Summary, 6.9);
  Rule(s, 0, 0, width);
  Rule(s, 6.3, 0, width);
  // Both totals have the right edge 190.0 and 24.0 of room, so they stay right of 166.0, past
  // labels that end at 165.1.
  s.AddLabel("", 165.1, 0.5, "TOTAL GERAL DOS SERVIÇOS:", A(10, true), kR);
  auto& e1 =
      Within(s.AddExpression("QRExpr1", 190.0, 0.5, "SUM(TBRelatorio8_2.TotVal)", "#,##0.00", A(10, true)), 24.0);
  e1.master = &sub;
  Footer(*l, 4.2, 139.4, 0, 189.9);
  return l;
}

// ---------------------------------------------------------------- 49_01 ... 4f_02

// The bill reports (invoices, accounts, slips): three shapes, one row per layout.
enum class BillShape { Invoices, Accounts, Slips };

// One bill report described as data. The fixed shared code in BuildBillLayout reads it, so a new
// report of an existing shape needs only a new row.
struct BillLayout {
  const char* code;  // the report's document code
  const char* cls;
  const char* jobTitle;
  BillShape shape;
  double titleBand;
  const char* title;
  double titleX, titleY, data1X, data1Y;
  double headY, ruleY;  // the headings and the rule under them (slips: the heading row's two rules)
  std::vector<Col> cols;
  const char* totalLabel;
  double totalX;
  Align totalAlign;
  double exprRight;
  // Slips: the borders of the boxed columns and the end of the rules.
  std::vector<double> borders = {};
  double ruleEnd = 0;
};

// By client the issued invoices stand further right than the open and paid
// ones; there the value has the room after the invoice number (its ten
// characters end before 48 mm).
std::vector<Col> InvoiceCols(const char* dateHeading, const char* dateField, bool byClient, bool issued = false) {
  // Only the by-client lists give the value 30.0 of room, because there the value follows the
  // invoice number instead of the client name.
  if (byClient && issued)
    return {{dateHeading, 0.0, dateField, "", kL, 0.0},
            {"Duplicata nº", 27.5, "Duplicata", "", kL, 27.5},
            {"Valor", 72.5, "Valor", "##0.00", kR, 84.9, 0, 30.0},
            {"Parcela", 95.8, "Parcela", "", kL, 97.9}};
  if (byClient)
    return {{dateHeading, 0.0, dateField, "", kL, 0.0},
            {"Duplicata nº", 21.2, "Duplicata", "", kL, 21.2},
            {"Valor", 66.1, "Valor", "##0.00", kR, 78.6, 0, 30.0},
            {"Parcela", 89.4, "Parcela", "", kL, 91.5}};
  return {{dateHeading, 0.0, dateField, "", kL, 0.0},
          {"Duplicata nº", 21.2, "Duplicata", "", kL, 21.2},
          {"Cliente", 44.5, "Cliente", "", kL, 44.5},
          {"Valor", 155.0, "Valor", "##0.00", kR, 169.6},
          {"Parcela", 180.4, "Parcela", "", kL, 182.6}};
}

// Receivables read Descricao and Entrada, payables DescDesp and Saida. The amount is the only
// right-aligned column, and BuildBillLayout relies on that to pick the field to sum.
std::vector<Col> AccountCols(bool receivables) {
  return {{"Nº do Lanc.", 0.0, "NumLanc", "", kC, 8.5},
          {"Descrição do Lançamento", 20.6, receivables ? "Descricao" : "DescDesp", "", kL, 20.6},
          receivables ? Col{"Total à Receber", 111.9, "Entrada", "#,##0.00", kR, 134.7}
                      : Col{"Total à Pagar", 115.1, "Saida", "#,##0.00", kR, 134.7},
          {"Data Vencimento", 138.9, "DtVenc", "", kC, 151.5},
          receivables ? Col{"Data Pagamento", 168.5, "DtPag", "", kC, 180.8}
                      : Col{"Data Pagamento", 168.5, "DtPag", "", kL, 174.9}};
}

// Unpaid slips show the protest date and paid slips the payment date. The by-client lists leave
// out the S A C A D O column.
std::vector<Col> SlipCols(bool paid, bool byClient) {
  const char* second = paid ? "Pagamento" : "Protesto";
  const char* field = paid ? "Pagamento" : "Protestar";
  if (byClient)
    return {{"Nº Documento", 1.3, "NumDoc", "", kL, 1.3},
            {"Nosso Número", 28.6, "NossNum", "", kL, 22.2},
            {"Vencimento", 56.4, "Vencimento", "", kL, 56.6},
            {second, paid ? 73.8 : 75.4, field, "", kL, 73.6},
            {"Valor", 94.2, "ValorDoc", "#,##0.00", kR, 105.0}};
  return {{"Nº Documento", 1.3, "NumDoc", "", kL, 1.3},
          {"Nosso Número", 28.6, "NossNum", "", kL, 22.2},
          {"S A C A D O", 92.1, "Cliente", "", kL, 56.6, 87.0},
          {"Vencimento", 145.8, "Vencimento", "", kL, 146.1},
          {second, paid ? 163.2 : 164.8, field, "", kL, 163.0},
          {"Valor", 183.6, "ValorDoc", "#,##0.00", kR, 194.5}};
}

const std::vector<BillLayout>& BillLayouts() {
  // Slip box borders: wide for the period lists with the S A C A D O column, narrow for the
  // by-client ones. In both, the last two borders frame the value column, 178.6 to 195.5 and 89.2
  // to 106.1.
  const std::vector<double> wide = {0, 20.9, 55.3, 144.7, 161.7, 178.6, 195.5};
  const std::vector<double> narrow = {0, 20.9, 55.3, 72.2, 89.2, 106.1};
  const char* openTotal = "TOTAL DE DUPLICATAS EM ABERTO :";
  const char* paidTotal = "TOTAL DE DUPLICATAS PAGAS :";
  const char* issuedTotal = "TOTAL DE DUPLICATAS EMITIDAS :";
  const auto I = BillShape::Invoices, A = BillShape::Accounts, S = BillShape::Slips;
  // Built once. Each row copies its border vector from the locals above. The builder table holds
  // references to these rows, so the vector must keep its place.
  static const std::vector<BillLayout> layouts = {
      {"49_01", "TTramelquin0049_012", "Duplicatas em aberto por período", I, 39.2, "DUPLICATAS EM ABERTO POR PERÍODO",
       44.2, 21.2, 69.3, 28.3, 33.9, 38.4, InvoiceCols("Data Venc.", "Dtvenc", false), openTotal, 73.3, kL, 169.9},
      {"49_02", "TTramelquin0049_022", "Duplicatas em aberto por  cliente", I, 44.7, "DUPLICATAS EM ABERTO POR CLIENTE",
       44.2, 21.2, 69.3, 28.3, 39.4, 44.2, InvoiceCols("Data Venc.", "Dtvenc", true), openTotal, 96.6, kL, 193.1},
      {"4a_01", "TTramelquin004a_012", "Duplicatas pagas por período", I, 38.9, "DUPLICATAS PAGAS POR PERÍODO", 48.9,
       21.7, 69.3, 28.3, 33.9, 38.6, InvoiceCols("Data Pag.", "Dtpag", false), paidTotal, 81.8, kL, 169.9},
      {"4a_02", "TTramelquin004a_022", "Duplicatas pagas por  cliente", I, 45.5, "DUPLICATAS PAGAS POR CLIENTE", 49.7,
       21.7, 69.3, 28.3, 40.2, 45.0, InvoiceCols("Data Pag.", "Dtpag", true), paidTotal, 105.0, kL, 193.1},
      {"4b_01", "TTramelquin004b_012", "Duplicatas emitidas por período", I, 39.2, "DUPLICATAS EMITIDAS POR PERÍODO",
       45.2, 21.7, 69.3, 28.3, 33.9, 38.6, InvoiceCols("Data Emis.", "Dtemissao", false), issuedTotal, 77.5, kL,
       169.9},
      {"4b_02", "TTramelquin004b_022", "Duplicatas emitidas por  cliente", I, 45.5, "DUPLICATAS EMITIDAS POR CLIENTE",
       45.5, 21.7, 69.3, 28.3, 40.2, 45.0, InvoiceCols("Data Emissão", "Dtemissao", true, true), issuedTotal, 100.8,
       kL, 193.1},
      {"4c_0", "TTramelquin004c_2", "Relatório de Contas à  Receber", A, 41.3, "Relatório de Contas à Receber", 55.8,
       21.7, 69.3, 30.4, 36.5, 41.0, AccountCols(true), "TOTAL GERAL À RECEBER  :", 120.7, kL, 193.4},
      {"4d_0", "TTramelquin004d_2", "Relatório de Contas à  Pagar", A, 41.5, "Relatório de Contas à Pagar", 55.8, 21.7,
       69.3, 30.4, 36.5, 41.0, AccountCols(false), "TOTAL GERAL À PAGAR      :", 120.7, kL, 193.4},
      {"4e_01", "TTramelquin004e_012", "Boletos em aberto por período", S, 38.6, "BOLETOS EM ABERTO POR PERÍODO", 45.2,
       21.7, 69.3, 28.3, 33.3, 38.6, SlipCols(false, false), "TOTAL DE BOLETOS EM ABERTO :", 177.5, kR, 194.5, wide,
       196.1},
      // The layouts by client keep the title of the layouts by period.
      {"4e_02", "TTramelquin004e_022", "Boletos em aberto por período", S, 42.9, "BOLETOS EM ABERTO POR PERÍODO", 46.8,
       21.7, 69.3, 28.3, 37.6, 42.9, SlipCols(false, true), "TOTAL DE BOLETOS EM ABERTO :", 29.6, kL, 105.0, narrow,
       106.4},
      {"4f_01", "TTramelquin004f_012", "Boletos pagos por período", S, 38.6, "BOLETOS PAGOS POR PERÍODO", 53.2, 21.7,
       67.5, 28.3, 33.3, 38.6, SlipCols(true, false), "TOTAL DE BOLETOS PAGOS :", 177.5, kR, 194.5, wide, 196.1},
      {"4f_02", "TTramelquin004f_022", "Boletos pagos por período", S, 42.9, "BOLETOS PAGOS POR PERÍODO", 53.2, 21.7,
       69.3, 28.3, 37.6, 42.9, SlipCols(true, true), "TOTAL DE BOLETOS PAGOS :", 29.6, kL, 105.0, narrow, 106.4},
  };
  return layouts;
}

// The vertical rules of a boxed row: at each border, `height` from `y`.
void Borders(Band& b, const std::vector<double>& xs, double y, double height) {
  for (double x : xs) b.AddVerticalLine(x, y, y + height);
}

// Builds one bill layout from its row, always on letter paper in portrait, with 9 mm side margins
// for accounts and 10 otherwise.
std::unique_ptr<Layout> BuildBillLayout(const BillLayout& m) {
  const bool accounts = m.shape == BillShape::Accounts;
  const bool slips = m.shape == BillShape::Slips;
  auto l = NewLayout(m.cls, m.jobTitle, false, true, accounts ? 9 : 10);
  // The one total sums the value column, the right-aligned one.
  std::string summed;
  // The last right-aligned column wins. Every column list here has exactly one, the amount, so
  // summed becomes for example SUM(Query1.Valor) or SUM(Query1.Entrada).
  for (const Col& c : m.cols)
    if (c.align == kR) summed = std::string("SUM(Query1.") + c.field + ")";
  const Font bold = A(10, true);

  Band& t = l->AddBand(BandKind::Title, m.titleBand);
  CompanyBlock(t);
  // Account titles use size 18, bold and not italic. The others use TitleLabel's bold italic size
  // 16.
  if (accounts) t.AddLabel("QRLabel1", m.titleX, m.titleY, m.title, A(18, true));
  else TitleLabel(t, m.titleX, m.titleY, m.title);
  t.AddLabel("QRLData1", m.data1X, m.data1Y, "Período de : 99/99/9999 até 99/99/9999", A(10));
  // The report window of the row's code decides whether the person line appears, not the shape.
  if (ReportWindowDescriptionOf(m.code).byClient()) t.AddLabel("QRLCod", 0, slips ? 33.1 : 33.9, "QRLCod", A(10));

  if (slips) {
    // The heading row, the rows and the total boxed by rules.
    const std::vector<double> totalBorders = {m.borders.front(), m.borders[m.borders.size() - 2], m.borders.back()};
    // Two rules at headY and ruleY enclose the heading row. Its borders start 0.3 below the first
    // rule and its headings 0.8 below.
    Rule(t, m.headY, 0, m.ruleEnd);
    Borders(t, m.borders, m.headY + 0.3, 5.0);
    Headings(t, m.cols, m.headY + 0.8, 8);
    Rule(t, m.ruleY, 0, m.ruleEnd);
    Band& d = l->AddBand(BandKind::Detail, 5.3);
    Rule(d, 0, 0, m.ruleEnd);
    Borders(d, m.borders, 0.3, 5.0);
    Values(d, m.cols, 0.8, 8, m.ruleEnd);
    // The value and its total keep to their boxes.
    const double valueBox = m.borders[m.borders.size() - 2];
    // The last element is taken as the value, the last column. Its vx is the right edge, so its
    // room runs to the box's left border plus 0.5: 194.5 - 178.6 - 0.5 = 15.4 in the wide slips.
    d.elements().back().room = m.cols.back().vx - valueBox - 0.5;
    Rule(d, 5.3, 0, m.ruleEnd);
    Band& s = l->AddBand(BandKind::Summary, 6.1);
    Rule(s, 0, 0, m.ruleEnd);
    Rule(s, 5.6, 0, m.ruleEnd);
    Borders(s, totalBorders, 0, 5.6);
    s.AddLabel("", m.totalX, 0.8, m.totalLabel, bold, m.totalAlign);
    // The total's room runs from its right edge back to the value box border, less 1.0. In the
    // narrow slips that is 105.0 - 89.2 - 1.0 = 14.8.
    Within(s.AddExpression("QRExpr1", m.exprRight, 0.8, summed, "#,##0.00", bold), m.exprRight - valueBox - 1.0);
  } else {
    // Accounts end their rules at 195.3 and invoices at 196.3.
    const double end = accounts ? 195.3 : 196.3;
    Headings(t, m.cols, m.headY, accounts ? 9 : 10);
    Rule(t, m.ruleY, -0.5, end);
    Band& d = l->AddBand(BandKind::Detail, accounts ? 5.3 : 5.6);
    Values(d, m.cols, accounts ? 0.5 : 0.3, accounts ? 8 : 10, end);
    for (auto& e : d.elements())
      if (e.field == "Cliente") e.font = A(8);
    Rule(d, accounts ? 4.2 : 5.0, -0.5, end);
    Band& s = l->AddBand(BandKind::Summary, accounts ? 6.1 : 5.6);
    const double y = accounts ? 1.1 : 0.5;
    s.AddLabel("", m.totalX, y, m.totalLabel, bold, m.totalAlign);
    // The invoice value prints with two decimals; its total through "R$ #,##0.00",
    // after its label (which ends 30 mm before it, 22 mm in the accounts).
    Within(s.AddExpression("QRExpr1", m.exprRight, y, summed, accounts ? "#,##0.00" : "R$ #,##0.00", bold),
           accounts ? 21.5 : 29.5);
  }
  // Every bill layout shares the same footer positions.
  Footer(*l, 4.2, 141.6, 0, 193.7);
  return l;
}

using Builder = std::function<std::unique_ptr<Layout>()>;

// Pairs each layout class with its builder, built once. The bill rows are appended after the fixed
// reports, and each lambda holds a reference into the static BillLayouts vector.
const std::vector<std::pair<std::string, Builder>>& Builders() {
  static const std::vector<std::pair<std::string, Builder>> builders = [] {
    std::vector<std::pair<std::string, Builder>> b = {
      {"TTramelquin0041_2", &CashByPeriod},
      {"TTramelquin0042_2", [] { return CashByPerson("TTramelquin0042_2", true, false); }},
      {"TTramelquin0042_3", [] { return CashByPerson("TTramelquin0042_3", true, true); }},
      {"TTramelquin0042_4", [] { return CashByPerson("TTramelquin0042_4", false, false); }},
      {"TTramelquin0042_5", [] { return CashByPerson("TTramelquin0042_5", false, true); }},
      {"TTramelquin0043_2", &DriverClosing},
      {"TTramelquin0044_2", [] { return DriverExpenses(false); }},
      {"TTramelquin0045_2", [] { return DriverHours("TTramelquin0045_2", false); }},
      {"TTramelquin0045_3", [] { return DriverHours("TTramelquin0045_3", true); }},
      {"TTramelquin0046_2", &OrderListing},
      {"TTramelquin0047_2", [] { return DriverExpenses(true); }},
      {"TTramelquin0048_2", &ServicesTotals},
    };
    for (const BillLayout& m : BillLayouts()) b.emplace_back(m.cls, [&m] { return BuildBillLayout(m); });
    return b;
  }();
  return builders;
}

}  // namespace

// Maps a bill document code to its layout class by a linear search. A code without a row throws,
// for example "41_0", since the cash reports have no bill row.
const char* BillLayoutClass(const std::string& code) {
  for (const BillLayout& m : BillLayouts())
    if (code == m.code) return m.cls;
  throw std::invalid_argument("Relatório sem layout: " + code);
}

// Class names in builder order, collected once from Builders.
const std::vector<std::string>& ReportLayoutClasses() {
  static const std::vector<std::string> classes = [] {
    std::vector<std::string> v;
    for (const auto& [cls, b] : Builders()) v.push_back(cls);
    return v;
  }();
  return classes;
}

// Builds a layout on its first request and caches it for the rest of the run. Later calls return
// the same object, so a change one caller makes is seen by every other.
Layout& ReportLayout(const std::string& layoutClass) {
  static std::map<std::string, std::unique_ptr<Layout>> layouts;
  auto& slot = layouts[layoutClass];
  if (!slot) {
    // The scan goes past a match, but class names in Builders are unique, so at most one builder
    // runs.
    for (const auto& [cls, build] : Builders())
      if (cls == layoutClass) slot = build();
    if (!slot) throw std::invalid_argument("Layout desconhecido: " + layoutClass);
  }
  return *slot;
}

}  // namespace tq::reports
