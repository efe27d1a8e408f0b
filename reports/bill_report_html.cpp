// The bill reports as HTML files, on the HTML writer's
// frame (every data text escaped). The stored titles, headings and total
// lines stand as the system has them, their misspellings included.
#include <functional>
#include <string>
#include <vector>

#include "output/company.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "reports/bill_reports.h"
#include "reports/report_windows.h"

namespace tq::reports {
namespace {

using tq::output::OutputChoice;

// Plain columns print the field text as read, and the width fills both width slots. Money columns
// are fixed at 80 and set both flags true, so BillReportHtml passes their text through MoneyText.
BillReportColumn Plain(const char* label, int width, const char* field) {
  return {{label, width, width, false}, field, false};
}
BillReportColumn Money(const char* label, const char* field) { return {{label, 80, 80, true}, field, true}; }

// The columns of a list by period or of one client.
using Columns = std::function<std::vector<BillReportColumn>(bool byClient)>;

// Set I (by period) or I2 (of one client: no client column).
Columns Instalments(const char* dateLabel, const char* dateField) {
  // The labels are captured by value; they point at string literals, so they outlive the lambda.
  // By period the order is date, Duplicata No., Cliente, Valor, Parcela (five columns); by client
  // the Cliente column is left out, giving four.
  return [=](bool byClient) {
    std::vector<BillReportColumn> c = {Plain(dateLabel, 80, dateField), Plain("Duplicata No.", 80, "Duplicata")};
    if (!byClient) c.push_back(Plain("Cliente", 500, "Cliente"));
    c.push_back(Money("Valor", "Valor"));
    c.push_back(Plain("Parcela", 60, "Parcela"));
    return c;
  };
}

// Set L.
Columns Entries(const char* description, const char* amountLabel, const char* amount) {
  // The byClient flag is ignored: both account reports have the same five columns whichever way
  // they are listed.
  return [=](bool) -> std::vector<BillReportColumn> {
    return {Plain("No. Lançamento", 80, "NumLanc"), Plain("Descrição do Lançamento", 500, description),
            Money(amountLabel, amount), Plain("Vencimento", 80, "DtVenc"), Plain("Pagamento", 80, "DtPag")};
  };
}

// Set S (by period) or S2 (of one client: no payer column). The paid lists
// too show the protest date.
std::vector<BillReportColumn> SlipColumns(bool byClient) {
  // Example: 4e_01 (by period) gets six columns with Sacado third, and 4e_02 (by client) gets
  // five. Both keep the Protesto column.
  std::vector<BillReportColumn> c = {Plain("No. Documento", 80, "NumDoc"), Plain("Nosso Numero", 80, "NossNum")};
  if (!byClient) c.push_back(Plain("Sacado", 500, "Cliente"));
  c.push_back(Plain("Vencimento", 80, "Vencimento"));
  c.push_back(Plain("Protesto", 80, "Protestar"));
  c.push_back(Money("Valor", "ValorDoc"));
  return c;
}

// Each member's columns come from byClient of the report window description for its code. So
// whether a client column appears follows that description, not the code's suffix.
std::vector<BillReportHtmlMember> Build() {
  std::vector<BillReportHtmlMember> all;
  // The columns are built here, once per member, and stored in the member. Nothing rebuilds them
  // per report run.
  auto add = [&all](const char* code, const char* titleLine, const char* heading, int tableWidth,
                    const Columns& columns, const char* summedField, const char* totalOpening) {
    all.push_back({code, titleLine, heading, tableWidth, columns(ReportWindowDescriptionOf(code).byClient()),
                   summedField, totalOpening});
  };
  // These openings end just before the total; LeftBlock appends the formatted sum after them.
  const char* openTotal = "<div align=\"left\">TOTAL DE DUPLICATAS EM ABERTO : ";
  const char* paidTotal = "<div align=\"left\">TOTAL DE DUPLICATAS PAGAS : ";
  const char* issuedTotal = "<div align=\"left\">TOTAL DE DUPLICATAS EMITIDAS : ";
  const char* openSlips = "<div align=\"left\">TOTAL DE BOLETOS EM ABERTO : ";
  // Table widths follow the list kind: 800 for instalments by period, 300 for instalments of one
  // client, 820 for accounts, 900 and 400 for slips by period and by client.
  add("49_01", "<head><title>Relatorio de Duplicatas/Faturas em Aberto por Período</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS WM ABERTO POR PERIODO", 800, Instalments("Vencimento", "DtVenc"), "Valor",
      openTotal);
  add("49_02", "<head><title>Relatorio de Duplicatas/Faturas em Aberto por Cliene</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS EM ABERTO POR CLIENTE", 300, Instalments("Vencimento", "DtVenc"), "Valor",
      openTotal);
  add("4a_01", "<head><title>Relatorio de Duplicatas/Faturas Pagas por Periodo</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR PERIODO", 800, Instalments("Pagamento", "DtPag"), "Valor", paidTotal);
  add("4a_02", "<head><title>Relatorio de Duplicatas/Faturas Pagas por Cliente</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR CLIENE", 300, Instalments("Pagamento", "DtPag"), "Valor", paidTotal);
  add("4b_01", "<head><title>Relatorio de Duplicatas/Faturas Emitidas por Periodo</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", 800, Instalments("Emissão", "DtEmissao"), "Valor",
      issuedTotal);
  add("4b_02", "<head><title>Relatorio de Duplicatas/Faturas Emitidas por Cliente</title></head>",
      "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", 300, Instalments("Emissão", "DtEmissao"), "Valor",
      issuedTotal);
  // For accounts the summed field is the same field as the money column ("Entrada" here, "Saida"
  // for 4d_0).
  add("4c_0", "<head><title>Relatorio de Contas à Receber</title></head>", "RELATORIO DE CONTAS À RECEBER", 820,
      Entries("Descricao", "Total à Receber", "Entrada"), "Entrada", "<div align=\"left\">TOTAL GERAL À RECEBER : ");
  add("4d_0", "<head><title>Relatorio de Contas à Pagar</title></head>", "RELATORIO DE CONTAS À PAGAR", 820,
      Entries("DescDesp", "Total à Pagar", "Saida"), "Saida", "<div align=\"left\">TOTAL GERAL À PAGAR : ");
  add("4e_01", "<head><title>Relatorio de Boletos em Aberto por Período</title></head>",
      "RELATORIO DE BOLETOS EM ABERTO POR PERIODO", 900, SlipColumns, "ValorDoc", openSlips);
  add("4e_02", "<head><title>Relatorio de Boletos em Aberto por Cliente</title></head>",
      "RELATORIO DE BOLETOS EM ABERTO POR CLIENTE", 400, SlipColumns, "ValorDoc", openSlips);
  add("4f_01", "<head><title>Relatorio de Boletos Pagos por Período</title></head>",
      "RELATORIO DE BOLETOS PAGOS POR PERIODO", 900, SlipColumns, "ValorDoc",
      "<div align=\"left\">TOTAL DE BOLETOS PAGOS: ");
  add("4f_02", "<head><title>Relatorio de Boletos Pagos por Cliente</title></head>",
      "RELATORIO DE BOLETOS PAGOS POR CLIENTE", 400, SlipColumns, "ValorDoc",
      "<div align=\"left\">TOTAL DE BOLETOS PAGOS : ");
  return all;
}

}  // namespace

// The function-local static is built on the first call only, so every later call returns the same
// vector by reference.
const std::vector<BillReportHtmlMember>& BillReportHtmlMembers() {
  static const std::vector<BillReportHtmlMember> members = Build();
  return members;
}

void BillReportHtml(const tq::forms::ReportView& view, const OutputChoice& choice) {
  using namespace tq::output::html;
  // BillMember picks the member whose code matches the view's report. Title, heading, width,
  // columns and total all come from it.
  const BillReportHtmlMember& m = BillMember(BillReportHtmlMembers(), view.report->code);
  tq::data::Query& q = view.rows();
  std::vector<HtmlColumn> columns;
  // The HTML column specs are copied out once, so TableStart and every TableRow use the same list.
  for (const BillReportColumn& c : m.columns) columns.push_back(c.html);
  RunningTotal total;
  HtmlOutput out;
  out.Open(choice, m.titleLine);
  HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
  out.Line(std::string("<h1 align=\"center\">") + m.heading + "</h1>");
  out.Line(kRule);
  out.Line(PeriodLine(view.from, view.to));
  // Only by-client reports print the client block, built from the view's code and name.
  if (view.report->byClient()) out.Line(LeftBlock("<div align=\"left\">Cliente : ", view.code + " - " + view.name));
  out.Line(kBlankLine);
  TableStart(out, m.tableWidth, columns);
  // Values are gathered in the member's column order, with money columns formatted by MoneyText.
  // When Query1 has no row the loop body never runs: the table has a header only and the total
  // keeps its starting value.
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> values;
    for (const BillReportColumn& c : m.columns) {
      const std::string text = q.FieldByName(c.field).AsString();
      values.push_back(c.money ? tq::values::MoneyText(text) : text);
    }
    TableRow(out, columns, values);
    // The sum reads summedField directly from the query row rather than from the printed values,
    // so it uses the unformatted text.
    total.Add(q.FieldByName(m.summedField).AsString());
  }
  TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock(m.totalOpening, total.Formatted()));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  // The window's table object and Query1 stay open.
  FinishHtmlOutput(out, m.code, choice);
}

}  // namespace tq::reports
