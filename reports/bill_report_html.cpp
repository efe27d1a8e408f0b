// The invoice, account and slip lists as HTML files, on the HTML writer's
// frame (every data text escaped). The stored titles, headings and total
// lines stand as the system has them, their misspellings included.
#include <string>
#include <vector>

#include "output/window_data.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "reports/list_documents.h"
#include "reports/report_data.h"

namespace tq::reports {
namespace {

using tq::output::OutputChoice;

ListHtmlColumn Plain(const char* label, int width, const char* field) { return {{label, width, width, false}, field, false}; }
ListHtmlColumn Money(const char* label, const char* field) { return {{label, 80, 80, true}, field, true}; }

// Set I (by period) or I2 (of one client: no client column).
std::vector<ListHtmlColumn> Instalments(const char* dateLabel, const char* dateField, bool byClient) {
  std::vector<ListHtmlColumn> c = {Plain(dateLabel, 80, dateField), Plain("Duplicata No.", 80, "Duplicata")};
  if (!byClient) c.push_back(Plain("Cliente", 500, "Cliente"));
  c.push_back(Money("Valor", "Valor"));
  c.push_back(Plain("Parcela", 60, "Parcela"));
  return c;
}

// Set L.
std::vector<ListHtmlColumn> Entries(const char* description, const char* amountLabel, const char* amount) {
  return {Plain("No. Lançamento", 80, "NumLanc"), Plain("Descrição do Lançamento", 500, description),
          Money(amountLabel, amount), Plain("Vencimento", 80, "DtVenc"), Plain("Pagamento", 80, "DtPag")};
}

// Set S (by period) or S2 (of one client: no payer column). The paid lists
// too show the protest date.
std::vector<ListHtmlColumn> Slips(bool byClient) {
  std::vector<ListHtmlColumn> c = {Plain("No. Documento", 80, "NumDoc"), Plain("Nosso Numero", 80, "NossNum")};
  if (!byClient) c.push_back(Plain("Sacado", 500, "Cliente"));
  c.push_back(Plain("Vencimento", 80, "Vencimento"));
  c.push_back(Plain("Protesto", 80, "Protestar"));
  c.push_back(Money("Valor", "ValorDoc"));
  return c;
}

std::vector<ListHtmlMember> Build() {
  const char* openTotal = "<div align=\"left\">TOTAL DE DUPLICATAS EM ABERTO : ";
  const char* paidTotal = "<div align=\"left\">TOTAL DE DUPLICATAS PAGAS : ";
  const char* issuedTotal = "<div align=\"left\">TOTAL DE DUPLICATAS EMITIDAS : ";
  const char* openSlips = "<div align=\"left\">TOTAL DE BOLETOS EM ABERTO : ";
  return {
      {"49_01", "TTramelquin0049_01",
       "<head><title>Relatorio de Duplicatas/Faturas em Aberto por Período</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS WM ABERTO POR PERIODO", false, 800,
       Instalments("Vencimento", "DtVenc", false), "Valor", openTotal},
      {"49_02", "TTramelquin0049_02",
       "<head><title>Relatorio de Duplicatas/Faturas em Aberto por Cliene</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS EM ABERTO POR CLIENTE", true, 300, Instalments("Vencimento", "DtVenc", true),
       "Valor", openTotal},
      {"4a_01", "TTramelquin004a_01", "<head><title>Relatorio de Duplicatas/Faturas Pagas por Periodo</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR PERIODO", false, 800, Instalments("Pagamento", "DtPag", false),
       "Valor", paidTotal},
      {"4a_02", "TTramelquin004a_02", "<head><title>Relatorio de Duplicatas/Faturas Pagas por Cliente</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR CLIENE", true, 300, Instalments("Pagamento", "DtPag", true), "Valor",
       paidTotal},
      {"4b_01", "TTramelquin004b_01",
       "<head><title>Relatorio de Duplicatas/Faturas Emitidas por Periodo</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", false, 800,
       Instalments("Emissão", "DtEmissao", false), "Valor", issuedTotal},
      {"4b_02", "TTramelquin004b_02",
       "<head><title>Relatorio de Duplicatas/Faturas Emitidas por Cliente</title></head>",
       "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", true, 300, Instalments("Emissão", "DtEmissao", true),
       "Valor", issuedTotal},
      {"4c_0", "TTramelquin004c_0", "<head><title>Relatorio de Contas à Receber</title></head>",
       "RELATORIO DE CONTAS À RECEBER", false, 820, Entries("Descricao", "Total à Receber", "Entrada"), "Entrada",
       "<div align=\"left\">TOTAL GERAL À RECEBER : "},
      {"4d_0", "TTramelquin004d_0", "<head><title>Relatorio de Contas à Pagar</title></head>",
       "RELATORIO DE CONTAS À PAGAR", false, 820, Entries("DescDesp", "Total à Pagar", "Saida"), "Saida",
       "<div align=\"left\">TOTAL GERAL À PAGAR : "},
      {"4e_01", "TTramelquin004e_01", "<head><title>Relatorio de Boletos em Aberto por Período</title></head>",
       "RELATORIO DE BOLETOS EM ABERTO POR PERIODO", false, 900, Slips(false), "ValorDoc", openSlips},
      {"4e_02", "TTramelquin004e_02", "<head><title>Relatorio de Boletos em Aberto por Cliente</title></head>",
       "RELATORIO DE BOLETOS EM ABERTO POR CLIENTE", true, 400, Slips(true), "ValorDoc", openSlips},
      {"4f_01", "TTramelquin004f_01", "<head><title>Relatorio de Boletos Pagos por Período</title></head>",
       "RELATORIO DE BOLETOS PAGOS POR PERIODO", false, 900, Slips(false), "ValorDoc",
       "<div align=\"left\">TOTAL DE BOLETOS PAGOS: "},
      {"4f_02", "TTramelquin004f_02", "<head><title>Relatorio de Boletos Pagos por Cliente</title></head>",
       "RELATORIO DE BOLETOS PAGOS POR CLIENTE", true, 400, Slips(true), "ValorDoc",
       "<div align=\"left\">TOTAL DE BOLETOS PAGOS : "},
  };
}

}  // namespace

const std::vector<ListHtmlMember>& ListHtmlMembers() {
  static const std::vector<ListHtmlMember> members = Build();
  return members;
}

void WriteListHtml(const ListHtmlMember& m, const OutputChoice& choice) {
  using namespace tq::output::html;
  tq::data::Query& q = tq::output::WindowQuery(m.window, "Query1");
  std::vector<HtmlColumn> columns;
  for (const ListHtmlColumn& c : m.columns) columns.push_back(c.html);
  RunningTotal total;
  HtmlOutput out;
  out.Open(choice, m.titleLine);
  HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
  out.Line(std::string("<h1 align=\"center\">") + m.heading + "</h1>");
  out.Line(kRule);
  out.Line(PeriodLine(ControlText(m.window, "Eddata1"), ControlText(m.window, "Eddata2")));
  if (m.byClient)
    out.Line(LeftBlock("<div align=\"left\">Cliente : ",
                       ControlText(m.window, "Edcodcli") + " - " + ControlText(m.window, "Edcliente")));
  out.Line(kBlankLine);
  TableStart(out, m.tableWidth, columns);
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> values;
    for (const ListHtmlColumn& c : m.columns) {
      const std::string text = q.FieldByName(c.field).AsString();
      values.push_back(c.money ? tq::values::MoneyText(text) : text);
    }
    TableRow(out, columns, values);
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
