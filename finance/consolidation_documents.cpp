/*
 * Produces the cash consolidation document from the Query1 of window TTramelquin0064_0, registered
 * under code "64_0" with three outputs: a banded preview, an HTML page and a text document for
 * printers. Each output finds the window by class name, takes the period from its Eddata1 and
 * Eddata2, and walks Query1 from its first row. The preview and the text output close the window's
 * datasets when they finish. The layout is built once and shared, and it is bound to the query
 * only for the length of one preview.
 */
#include "finance/consolidation_documents.h"

#include <string>
#include <vector>

#include "core/form_registry.h"
#include "finance/consolidation_window.h"
#include "output/html/html_output.h"
#include "output/preview/preview_filler.h"
#include "output/text/text_output.h"
#include "output/writers.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"

namespace tq::finance {

namespace {

using tq::output::OutputChoice;
using tq::report::Align;
using tq::report::BandKind;
using tq::report::Font;

constexpr char kCode[] = "64_0";
// The text document's title, 22 blanks in front.
constexpr char kTitle[] = "                      C O N S O L I D A C A O    D O    C A I X A";

// Throws EngineError when no window of that class is found, so no output runs without its query.
TTramelquin0064_0& Window() {
  auto* w = dynamic_cast<TTramelquin0064_0*>(tq::core::FindForm("TTramelquin0064_0"));
  if (!w) throw tq::data::EngineError("A janela TTramelquin0064_0 não foi criada.");
  return *w;
}

std::string Text(QWidget* control) { return tq::ui::ControlText(control).toStdString(); }

// The window's datasets made inactive after the document.
void CloseDatasets(TTramelquin0064_0& w) {
  w.TBLancamento.Close();
  w.Query1.Close();
}

tq::report::Layout& Layout() {
  // Built on first use and kept for every later preview; each preview sets and clears its data
  // source on the shared layout.
  static const std::unique_ptr<tq::report::Layout> layout = MakeConsolidationLayout();
  return *layout;
}

void Preview(const OutputChoice& choice) {
  TTramelquin0064_0& w = Window();
  tq::report::Layout& l = Layout();
  tq::report::DatasetSource<tq::data::Query> rows(w.Query1);
  l.data = &rows;
  // Clears the layout's data pointer on every way out, exceptions included, so the shared layout
  // never keeps pointing at the local rows source.
  struct Unbind {
    tq::report::Layout& l;
    ~Unbind() { l.data = nullptr; }
  } unbind{l};
  // Replaces the placeholder period text of the title band with the dates typed in the window.
  l.SetCaption("QRLData1", "Período de : " + Text(w.Eddata1) + " até " + Text(w.Eddata2));
  tq::output::preview::PreviewWithCompanyHeader(l, kCode, choice, [&w] { CloseDatasets(w); });
}

void Html(const OutputChoice& choice) {
  using namespace tq::output::html;
  TTramelquin0064_0& w = Window();
  tq::data::Query& q = w.Query1;
  const std::vector<HtmlColumn> columns = {{"No. Lançamento", 80, 80, false},
                                           {"Descrição do Lançamento", 500, 500, false},
                                           {"Entrada", 80, 80, true},
                                           {"Saida", 80, 80, true},
                                           {"Pagamento", 80, 80, false}};
  RunningTotal entries, exits;
  HtmlOutput out;
  out.Open(choice, "<head><title>Consolidação do Caixa</title></head>");
  HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
  out.Line("<h1 align=\"center\">CONSOLIDAÇÃO DO CAIXA</h1>");
  out.Line(kRule);
  out.Line(PeriodLine(Text(w.Eddata1), Text(w.Eddata2)));
  out.Line(kBlankLine);
  TableStart(out, 820, columns);
  auto field = [&q](const char* name) { return q.FieldByName(name).AsString(); };
  auto amount = [&q](const char* name) { return q.FieldByName(name).AsMoney(); };
  // The body runs once even without rows, every field then empty.
  q.First();
  do {
    // The entry's type, as the preview and the text show it (a payable has
    // no client name to show).
    const tq::values::Money entrada = amount("Entrada"), saida = amount("Saida");
    // Amounts are written as their money texts, and the description column joins the code and the
    // description with " - ".
    TableRow(out, columns,
             {field("NumLanc"), field("CodDesp") + " - " + field("DescDesp"), entrada.Text(), saida.Text(),
              field("DtPag")});
    entries.Add(entrada);
    exits.Add(saida);
    q.Next();
  } while (!q.Eof());
  TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">TOTAL DE ENTRADAS     : ", entries.Formatted()));
  out.Line(LeftBlock("<div align=\"left\">TOTAL DE SAÍDAS       : ", exits.Formatted()));
  // The balance is worked out from the two running amounts, not from their formatted texts.
  out.Line(LeftBlock("<div align=\"left\">CONSOLIDAÇÃO DO CAIXA : ", (entries.amount() - exits.amount()).Text()));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  FinishHtmlOutput(out, kCode, choice);
}

// The row of the text document, laid out to the bars of its column header
// (columns 1, 18, 101, 121, 139 and 159), so that it stays within the line:
// an amount wider than ten characters takes the blanks before it.
std::string TextRow(const std::string& numLanc, const std::string& codDesp, const std::string& descDesp,
                    const std::string& entrada, const std::string& saida, const std::string& dtPag) {
  using namespace tq::output::text;
  return std::string(kSI) + "|    " + RightColumn(numLanc, 10) + "  | " + LeftColumn(codDesp, 6) + " - " +
         LeftColumn(descDesp, 60) + std::string(12, ' ') + "|" + RightColumn(entrada, 15) + "    |" +
         RightColumn(saida, 14) + "   |     " + LeftColumn(dtPag, 10) + "    |";
}

void TextDocument(const OutputChoice& choice) {
  using namespace tq::output::text;
  TTramelquin0064_0& w = Window();
  tq::data::Query& q = w.Query1;
  // The 58 blanks widen the description heading so the later bars match TextRow's columns.
  const std::string columnHeader = "| Lancamento No. | Descricao do Lancamento" + std::string(58, ' ') +
                                   "| Total de Entradas | Total de Saidas | Data do Pagamento |";
  // The company header and period are written once; the column header is written again whenever
  // the row counter starts a new page.
  bool headerDone = false, columnHeaderDone = false;
  tq::values::Money entries, exits;
  RowCounter counter(43, 50);
  TextOutput out;
  out.Open(choice);
  auto field = [&q](const char* name) { return q.FieldByName(name).AsString(); };
  q.First();
  do {
    if (!headerDone) {
      TextCompanyHeader(out, tq::output::CurrentCompanyRow());
      out.Line(TitleLine(kTitle));
      out.Line(kSI);
      out.Line(std::string(kSI) + kEscG + kSO + std::string(23, ' ') + "PERIODO DE: " + Text(w.Eddata1) +
               "    ATE: " + Text(w.Eddata2) + kDC4 + kEscH);
      out.Line(SeparatorLine());
      headerDone = true;
    }
    if (!columnHeaderDone) {
      out.Line(std::string(kSI) + columnHeader);
      out.Line(SeparatorLine());
      columnHeaderDone = true;
    }
    const tq::values::Money entrada = q.FieldByName("Entrada").AsMoney(), saida = q.FieldByName("Saida").AsMoney();
    // The totals add the amounts as they are printed, in whole cents.
    entries += entrada;
    exits += saida;
    out.Line(TextRow(field("NumLanc"), field("CodDesp"), field("DescDesp"), entrada.Text(), saida.Text(),
                     field("DtPag")));
    q.Next();
    // Only output to a port counts rows. When CountRow reports a new page, the column header is
    // repeated before the next row.
    if (choice.IsPort() && counter.CountRow(out)) columnHeaderDone = false;
  } while (!q.Eof());
  out.Line(SeparatorLine());
  if (choice.IsPort()) counter.ClosingCount(out);
  auto total = [&out](const char* label, const std::string& amount) {
    out.Line(std::string(kSI) + kEscG + kSO + label + RightColumn(amount, 10) + kDC4 + kEscH);
  };
  total("TOTAL GERAL DE ENTRADAS : ", entries.Text());
  counter.ClosingCount(out);
  total("TOTAL GERAL DE SAIDAS   : ", exits.Text());
  counter.ClosingCount(out);
  // The closing balance is the entries total minus the exits total, so it is negative when more
  // money went out than came in.
  total("CONSOLIDACAO DO CAIXA   : ", (entries - exits).Text());
  FinishTextOutput(out, kCode, choice, [&w] { CloseDatasets(w); });
}

}  // namespace

// "R$ #,##0.00", with the minus sign leading a negative total.
constexpr char kTotalMask[] = "R$ #,##0.00;-R$ #,##0.00";

// The layout prints on Letter paper and still prints when there are no rows (printIfEmpty). The
// company labels of the title band start empty, and QRLData1 holds a placeholder until Preview
// replaces it.
std::unique_ptr<tq::report::Layout> MakeConsolidationLayout() {
  auto layout = std::make_unique<tq::report::Layout>("QRConsolidacao");
  tq::report::Layout& l = *layout;
  l.title = "Consolidação do caixa";
  l.paper = tq::report::Paper::Letter();
  l.margins = {10.0, 10.0, 9.0, 9.0};
  l.printIfEmpty = true;
  const Font head{"Arial", 9, true, true, false};
  const Font body{"Arial", 10, false, false, false};
  const Font bold{"Arial", 10, true, false, false};
  const Font small{"Arial", 8, false, false, false};
  tq::report::Band& title = l.AddBand(BandKind::Title, 41.8);
  title.AddImage("QRImage1", 0, 2.1, 38.4, 17.2, true);
  title.AddLabel("QRLFan", 40.5, 0, "", head);
  title.AddLabel("QRLEnd", 40.5, 4.2, "", head);
  title.AddLabel("QRLBair", 40.2, 8.5, "", head);
  title.AddLabel("QRLFone", 40.2, 12.7, "", head);
  title.AddLabel("QRLSite", 40.2, 16.9, "", head);
  title.AddLabel("QRLabel1", 63.5, 21.7, "Consolidação do Caixa", Font{"Arial", 18, true, false, false});
  title.AddLabel("QRLData1", 68.5, 30.4, "Período de : 99/99/9999 até 99/99/9999", body);
  title.AddLabel("QRLabel2", 0, 36.5, "Nº do Lanc.", body);
  title.AddLabel("QRLabel4", 20.6, 36.5, "Descrição do Lançamento", body);
  title.AddLabel("QRLabel5", 127.0, 36.5, "Entrada", body);
  title.AddLabel("QRLabel10", 154.0, 36.5, "Saída", body);
  title.AddLabel("QRLabel11", 171.4, 36.5, "Dt. Pagamento", body);
  title.AddLine(0, l.BandWidth(), 41.3).name = "QRShape1";
  // Right-aligned and centred texts are anchored at their right edge or
  // centre; the amounts are shown with two decimals. The largest amount the
  // edits take (ten digits) fits between the description and the exits; a
  // wider one prints whole in smaller type.
  tq::report::Band& detail = l.AddBand(BandKind::Detail, 5.82);
  detail.AddDataText("QRDBText2", 9.6, 0.5, "NumLanc", body, Align::Center);
  detail.AddDataText("QRDBText1", 32.2, 0.5, "CodDesp", body, Align::Right);
  detail.AddLabel("QRLabel9", 33.1, 0.5, "-", body);
  detail.AddDataText("QRDBText5", 35.5, 0.5, "DescDesp", body, Align::Left, 81.5).shrinkToFit = true;
  detail.AddDataText("QRDBText3", 143.0, 0.5, "Entrada", body, Align::Right, 0, "##0.00").room = 25.0;
  detail.AddDataText("QRDBText6", 170.0, 0.5, "Saida", body, Align::Right, 0, "##0.00").room = 26.0;
  detail.AddDataText("QRDBText4", 189.0, 0.5, "DtPag", body, Align::Center);
  detail.AddLine(0, l.BandWidth(), 4.8).name = "QRShape3";
  // The labels end where the widest totals begin, so that a total keeps its
  // sign and every digit clear of them.
  tq::report::Band& summary = l.AddBand(BandKind::Summary, 18.79);
  summary.AddLabel("QRLabel8", 150.0, 1.1, "TOTAL DE ENTRADAS         :", bold, Align::Right);
  // The summary totals sum Query1's Entrada and Saida columns, and the third subtracts one sum
  // from the other. Each is shown with kTotalMask, anchored at its right edge and given 39 units
  // of room.
  summary.AddExpression("QRExpr1", 190.0, 1.1, "SUM(Query1.Entrada)", kTotalMask, bold, Align::Right).room = 39.0;
  summary.AddLabel("QRLabel12", 150.0, 7.4, "TOTAL DE SAÍDAS              :", bold, Align::Right);
  summary.AddExpression("QRExpr2", 190.0, 7.4, "SUM(Query1.Saida)", kTotalMask, bold, Align::Right).room = 39.0;
  summary.AddLabel("QRLabel13", 150.0, 13.8, "CONSOLIDAÇÃO DO CAIXA :", bold, Align::Right);
  summary.AddExpression("QRExpr3", 190.0, 13.8, "SUM(Query1.Entrada) -  SUM(Query1.Saida)", kTotalMask, bold,
                        Align::Right)
      .room = 39.0;
  tq::report::Band& footer = l.AddBand(BandKind::PageFooter, 4.23);
  footer.AddSystemData("QRSysData1", 141.6, 0, tq::report::SystemDataKind::DateTime, "", small);
  footer.AddSystemData("QRSysData2", l.BandWidth(), 0, tq::report::SystemDataKind::PageNumber, "Página Nº. : ", small,
                       Align::Right);
  return layout;
}

// Registers the preview, text and HTML outputs under the window's code "64_0".
void RegisterConsolidationDocuments() {
  tq::output::RegisterDocument(kCode, {.preview = &Preview, .text = &TextDocument, .html = &Html});
}

}  // namespace tq::finance
