// The report documents as HTML files ("41_0" to "48_0"), on the HTML
// writer's frame (output/html/html_output.h). The column tables are rows of
// HtmlColumn lists; every data text is escaped by the frame.
#include "reports/report_html.h"

#include "output/html/html_output.h"
#include "output/writers.h"
#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/value_formats.h"
#include "reports/window_reading.h"
#include "reports/window_settlement.h"
#include "reports/services_totals_rows.h"
#include "reports/printed_values.h"
#include "reports/report_windows.h"

namespace tq::reports {
namespace {

using tq::forms::ReportPerson;
using tq::forms::ReportView;
using tq::output::OutputChoice;
using tq::output::html::BlankedTime;
using tq::output::html::Escape;
using tq::output::html::HtmlColumn;
using tq::output::html::HtmlOutput;
using tq::output::html::kBlankLine;
using tq::output::html::kRule;
using tq::output::html::LeftBlock;
using tq::output::html::RunningTotal;
using tq::values::MoneyText;

// How a cell's text is made from its field.
enum class Treat { Plain, Time, Money, First15 };

// A table column as the HTML frame draws it, plus where its text comes from. field names the query
// field read for each row, and treat picks the conversion Cell applies to that field.
struct Column {
  HtmlColumn html;
  const char* field;
  Treat treat;
};

// Builds a column whose heading spans hw and whose data cells span dw. It is plain and
// left-aligned unless told otherwise. M is the same with Treat::Money and right alignment, so
// columns built with M always print right-aligned.
Column C(const char* label, int hw, const char* field, int dw, Treat t = Treat::Plain, bool right = false) {
  return {{label, hw, dw, right}, field, t};
}
Column M(const char* label, int hw, const char* field, int dw) { return C(label, hw, field, dw, Treat::Money, true); }

// Turns a raw field string into cell text by the column's treat. Time goes through BlankedTime and
// Money through MoneyText. First15 cuts the text to 15 through Utf8Left, so "ABCDEFGHIJKLMNOPQRST"
// shows as "ABCDEFGHIJKLMNO". Plain falls out of the switch unchanged.
std::string Cell(const Column& c, const std::string& text) {
  switch (c.treat) {
    case Treat::Time: return BlankedTime(text);
    case Treat::Money: return MoneyText(text);
    case Treat::First15: return tq::sys::Utf8Left(text, 15);
    case Treat::Plain: break;
  }
  return text;
}

// Strips the field bindings, leaving only the column shapes that TableStart and TableRow take. The
// loops below rebuild this list for every row.
std::vector<HtmlColumn> Html(const std::vector<Column>& cols) {
  std::vector<HtmlColumn> out;
  for (const Column& c : cols) out.push_back(c.html);
  return out;
}

// Reads one row's cell texts, in column order, from the query's current record. A column bound to
// kDriverTotalField takes DriverTotal(rows) computed from the row instead of a field read by name.
std::vector<std::string> Cells(const std::vector<Column>& cols, tq::data::Query& rows) {
  std::vector<std::string> v;
  for (const Column& c : cols)
    v.push_back(std::string(c.field) == kDriverTotalField ? DriverTotal(rows)
                                                           : Cell(c, rows.FieldByName(c.field).AsString()));
  return v;
}

// The data row with a line of its own after the last cell (the observation).
void RowWithExtra(HtmlOutput& out, const std::vector<Column>& cols, const std::vector<std::string>& values,
                  const std::string& extra) {
  // Writes the cells by hand, with the same align and width attributes as a table row, so that the
  // extra line can sit inside the <tr> after the last cell. The extra text is written as given, so
  // callers escape any data in it, as CashByPersonHtml does with the observation.
  out.Line("<tr>");
  // values must hold at least one entry per column. Cells always returns exactly one per column.
  for (size_t k = 0; k < cols.size(); ++k)
    out.Line(std::string("<td align=\"") + (cols[k].html.right ? "right" : "left") + "\" width=\"" +
             std::to_string(cols[k].html.dataWidth) + "\"><!-- @ -->" + Escape(values[k]) + "</td>");
  // An empty extra adds nothing, so the row then matches an ordinary one.
  if (!extra.empty()) out.Line(extra);
  out.Line("</tr>");
  out.Line("");
}

// The full cash table of the period report, built on first use and shared. CashByPersonHtml drops
// index 2 (Cliente) from it for the client report, so the order of these entries must stay as it
// is.
const std::vector<Column>& CashColumns() {
  static const std::vector<Column> cols = {
      C("Data", 50, "Data", 50),
      C("OS No.", 60, "Comanda", 60),
      C("Cliente", 150, "Cliente", 300, Treat::First15),
      C("Solicitante", 60, "Solicitante", 60),
      C("Hr.Saida", 50, "Hora1", 50, Treat::Time),
      C("Hr.Inicial", 50, "Hora2", 50, Treat::Time),
      C("Hr.Final", 50, "Hora3", 50, Treat::Time),
      C("Tot.Horas", 50, "Hora4", 50, Treat::Time),
      C("Hr.Normal", 80, "TotHorN", 80),
      C("Hr.50%", 80, "TotHor50", 80),
      C("Hr.100%", 80, "TotHor100", 80),
      M("Vlr.Normal", 80, "ValorN", 80),
      M("Vlr.50%", 80, "Valor50", 80),
      M("Vlr.100%", 80, "Valor100", 80),
      M("Seguro", 80, "Seguro", 80),
      M("Tx.Perim.", 80, "TaxaPerim", 90),
      M("%Tx.Perim.", 90, "PorcTaxa", 80),
      M("Vl.porHr.", 80, "Valor", 80),
      M("Vl.Tot.OS.", 80, "TotVal", 80)};
  return cols;
}

// Opens the file with a title, then writes the company header, the centred heading when it is not
// empty, an optional rule and the period line from the view's dates. Every document here starts
// through it before its tables.
void Head(HtmlOutput& out, const OutputChoice& c, const char* title, const char* heading, const ReportView& v,
          bool rule = true) {
  out.Open(c, std::string("<head><title>") + title + "</title></head>");
  tq::output::html::HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
  // An empty heading leaves out the <h1>. CashByPersonHtml passes one for a view that is neither a
  // client nor a driver.
  if (*heading) out.Line(std::string("<h1 align=\"center\">") + heading + "</h1>");
  if (rule) out.Line(kRule);
  out.Line(tq::output::html::PeriodLine(v.from, v.to));
}

void Table(HtmlOutput& out, int width, const std::vector<Column>& cols) {
  tq::output::html::TableStart(out, width, Html(cols));
}

// The file closed, its message, the dialog closed (the pattern closes the
// window's datasets after the writer).
void Finish(HtmlOutput& out, const ReportView& v, const OutputChoice& c) {
  // Each document calls this last, after writing its closing body and html tags, and passes the
  // view's report code on.
  tq::output::html::FinishHtmlOutput(out, v.report->code, c);
}

// "<div ...>Label : code - name" of the view's person.
std::string PersonBlock(const char* opening, const ReportView& v) { return LeftBlock(opening, v.code + " - " + v.name); }

// Writes the settlement block shared by the driver closing and driver hours documents, then closes
// body and html. The hour bands come first as time - value, with indexes 0, 1 and 2 for normal,
// 50% and 100%. Then come the fixed total, fees, insurance, expenses and the amount to receive.
void Summary(HtmlOutput& out, const DriverSettlement& s) {
  const char* bands[] = {"<div align=\"left\">Total de Horas Normais  : ", "<div align=\"left\">Total de Horas 50%      : ",
                         "<div align=\"left\">Total de Horas 100%     : "};
  for (int b = 0; b < 3; ++b) {
    // This band line is assembled by hand, so its two data texts are escaped here.
    out.Line(bands[b] + Escape(s.bandTime[b]) + " - " + Escape(s.bandValue[b]) + "</div><br>");
    out.Line(kBlankLine);
  }
  const std::pair<const char*, std::string> lines[] = {
      {"<div align=\"left\">Valor Total de OS Fixas : ", s.fixedTotal},
      {"<div align=\"left\">Taxa Extra Perimetro    : ", s.fees},
      {"<div align=\"left\">Seguro                  : ", s.insurance},
      {"<div align=\"left\">Total de Despesas       : ", s.expenses}};
  for (const auto& [opening, value] : lines) {
    out.Line(LeftBlock(opening, value));
    out.Line(kBlankLine);
  }
  out.Line(LeftBlock("<div align=\"left\">Total à Receber         : ", s.toReceive));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
}

// Shared by the two expense documents. fixedSalary picks the autonomous driver title, drops the
// entry number column, and adds the salary and net lines after the total.
void DriverExpenseList(const ReportView& v, const OutputChoice& c, bool fixedSalary) {
  tq::data::Query& q = v.rows();
  HtmlOutput out;
  if (fixedSalary)
    Head(out, c, "Listagem das Despesas do Motoboy Autonomo", "LISTAGEM DAS DESPESAS DO MOTOBOY AUTONOMO", v);
  else
    Head(out, c, "Despesas do Motoboy", "DESPESAS DO MOTOBOY", v);
  out.Line(kBlankLine);
  out.Line(PersonBlock("<div align=\"left\">Motoboy : ", v));
  out.Line(kBlankLine);
  std::vector<Column> cols = {C("Data", 50, "Data", 50), C("Entrada No.", 120, "NumDesp", 120),
                              C("Codigo", 60, "CodDesp", 60), C("Despesa", 510, "Despesa", 510),
                              M("Valor", 80, "Valor", 80)};
  // Erasing index 1 removes "Entrada No." and leaves four columns whose data widths sum to 700
  // (50+60+510+80), the width given to Table. With it, the five columns sum to 820.
  if (fixedSalary) cols.erase(cols.begin() + 1);
  RunningTotal total;
  Table(out, fixedSalary ? 700 : 820, cols);
  for (q.First(); !q.Eof(); q.Next()) {
    tq::output::html::TableRow(out, Html(cols), Cells(cols, q));
    // The total adds the raw Valor field, not the formatted cell text.
    total.Add(Field(q, "Valor"));
  }
  tq::output::html::TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">TOTAL DAS DESPESAS : ", total.Formatted()));
  if (fixedSalary) {
    // The driver's SALARIO is formatted and then parsed back, and the summed expenses are
    // subtracted from it. For example, a salary of 1500.00 with expenses of 320.50 nets 1179.50.
    const std::string salary = MoneyText(DriverField(v.code, "SALARIO"));
    const std::string net = (tq::values::Money::ParseOrZero(salary) - total.amount()).Text();
    out.Line(kBlankLine);
    out.Line(LeftBlock("<div align=\"left\">SALARIO DO MOTOBOY : ", salary));
    out.Line(kBlankLine);
    out.Line(LeftBlock("<div align=\"left\">TOTAL LIQUIDO À RECEBER : ", net));
  }
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  Finish(out, v, c);
}

}  // namespace

// ---------------------------------------------------------------- 41_0, 42_0

void CashByPeriodHtml(const ReportView& v, const OutputChoice& c) {
  // Lists every order of the period in the full cash table and sums TotVal into the grand total.
  // There is no rule under the heading.
  tq::data::Query& q = v.rows();
  HtmlOutput out;
  Head(out, c, "Fechamento do Caixa por Periodo", "FECHAMENTO DO CAIXA POR PERIODO", v, false);
  RunningTotal total;
  Table(out, 1450, CashColumns());
  for (q.First(); !q.Eof(); q.Next()) {
    tq::output::html::TableRow(out, Html(CashColumns()), Cells(CashColumns(), q));
    total.Add(Field(q, "TotVal"));
  }
  tq::output::html::TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">TOTAL GERAL DO CAIXA : ", total.Formatted()));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body></html>");
  Finish(out, v, c);
}

// Writes the cash table for one client or one driver. A client view uses the cash columns without
// Cliente and totals TotVal. A driver view uses the driver's own fields (SeguroM, ValMot and so
// on) and totals DriverTotal. A view of neither gets no heading, no person line and no table, only
// the total of no rows.
void CashByPersonHtml(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  const bool client = v.person == ReportPerson::Client;
  const bool driver = v.person == ReportPerson::Driver;
  HtmlOutput out;
  Head(out, c, "Fechamento do Caixa por Cliente ou Motorista",
       client ? "FECHAMENTO DO CAIXA POR CLIENTE" : driver ? "FECHAMENTO DO CAIXA POR MOTORISTA" : "", v, false);
  if (client) out.Line(PersonBlock("<div align=\"left\">Cliente : ", v));
  if (driver) out.Line(PersonBlock("<div align=\"left\">Motorista : ", v));
  // The payment line appears only when a payment choice other than None is set.
  if (v.payment != tq::forms::PaymentChoice::None)
    out.Line(std::string("<div align=\"left\">Forma de Pagamento : ") + PaymentWord(v.payment) + "</div><br>");
  RunningTotal total;
  // Hours and minutes are summed separately, from the client rows' Hora4 only, and carried only
  // when printed.
  long long hours = 0, minutes = 0;
  if (client || driver) {
    std::vector<Column> cols;
    if (client) {
      for (size_t k = 0; k < CashColumns().size(); ++k)
        if (k != 2) cols.push_back(CashColumns()[k]);
    } else {
      cols = {C("Data", 50, "Data", 50),
              C("OS No.", 60, "Comanda", 60),
              C("Solicitante", 60, "Solicitante", 60),
              C("Hr.Saida", 50, "Hora1", 50, Treat::Time),
              C("Hr.Inicial", 50, "Hora2", 50, Treat::Time),
              C("Hr.Final", 50, "Hora3", 50, Treat::Time),
              C("Tot.Horas", 50, "Hora4", 50, Treat::Time),
              C("Hr.Normal", 80, "TotHorN", 80),
              C("Hr.50%", 80, "TotHor50", 80),
              C("Hr.100%", 80, "TotHor100", 80),
              M("Seguro", 80, "SeguroM", 80),
              M("Tx.Perim.", 80, "TaxaPerimM", 90),
              M("%Tx.Perim.", 90, "PorcTaxaM", 80),
              M("Vl.porHr.", 80, "ValMot", 80),
              M("Vl.Tot.OS.", 80, kDriverTotalField, 80)};
    }
    // With the Rbimp check set, each row carries its escaped Observacao on a line of its own
    // inside the row.
    const bool observation = v.Checked("Rbimp");
    Table(out, 1300, cols);
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string extra =
          observation ? "<div align=\"left\">Observacao : " + Escape(Field(q, "Observacao")) + "</div>" : "";
      RowWithExtra(out, cols, Cells(cols, q), extra);
      // In driver mode the row's DriverTotal is added, the same value its last column shows.
      total.Add(client ? Field(q, "TotVal") : DriverTotal(q));
      if (client) AddTimeParts(Field(q, "Hora4"), hours, minutes);
    }
    tq::output::html::TableEnd(out);
  }
  if (client) {
    out.Line(kBlankLine);
    // Minutes carry into hours only here. A sum of 7 hours and 135 minutes prints as 9:15, since
    // 135 / 60 = 2 and 135 % 60 = 15.
    out.Line("<div align=\"left\">TOTAL GERAL DE HORAS : " + tq::values::WholeText(hours + minutes / 60) + ":" +
             tq::values::WholeText(minutes % 60) + "</div><br>");
  }
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">TOTAL GERAL DO CAIXA : ", total.Formatted()));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  Finish(out, v, c);
}

// ---------------------------------------------------------------- 43_0, 45_0


void DriverClosingHtml(const ReportView& v, const OutputChoice& c) {
  // Takes all its figures from WindowSettlement and writes only the person line and the summary,
  // with no table.
  const DriverSettlement s = WindowSettlement(v);
  HtmlOutput out;
  Head(out, c, "Fechamento do Motoboy", "FECHAMENTO DO MOTOBOY", v);
  out.Line(kBlankLine);
  out.Line(PersonBlock("<div align=\"left\">Motoboy : ", v));
  out.Line(kBlankLine);
  Summary(out, s);
  Finish(out, v, c);
}

// Lists the driver's orders with their hours and values, then the hourly rate, then the same
// settlement summary as the closing document. The settlement is read before any output is written.
void DriverHoursHtml(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  const DriverSettlement s = WindowSettlement(v);
  HtmlOutput out;
  Head(out, c, "Listagem das Horas do Motoboy", "LISTAGEM DAS HORAS DO MOTOBOY", v);
  out.Line(kBlankLine);
  out.Line(PersonBlock("<div align=\"left\">Motoboy : ", v));
  // Static, so it is built once and shared by every call.
  static const std::vector<Column> cols = {
      C("Data", 50, "Data", 50),
      C("OS No.", 60, "Comanda", 60),
      C("Hr.Saida", 50, "Hora1", 50, Treat::Time),
      C("Hr.Inicial", 50, "Hora2", 50, Treat::Time),
      C("Hr.Final", 50, "Hora3", 50, Treat::Time),
      C("Tot.Horas", 50, "Hora4", 50, Treat::Time),
      C("Hr.Normal", 80, "TotHorN", 80),
      C("Hr.50%", 80, "TotHor50", 80),
      C("Hr.100%", 80, "TotHor100", 80),
      M("Valor das OS", 80, "TotValMot", 80),
      M("Valor OS Fixas", 100, "ValMot", 80)};
  Table(out, 730, cols);
  for (q.First(); !q.Eof(); q.Next()) tq::output::html::TableRow(out, Html(cols), Cells(cols, q));
  tq::output::html::TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">Valor Hora do Motoboy   : ", s.rate));
  out.Line(kBlankLine);
  Summary(out, s);
  Finish(out, v, c);
}

// ---------------------------------------------------------------- 44_0, 47_0


void DriverExpensesHtml(const ReportView& v, const OutputChoice& c) { DriverExpenseList(v, c, false); }
// The fixed-salary variant of the expense list. It has the same rows without the entry number,
// plus the salary and the net amount.
void FixedSalaryHtml(const ReportView& v, const OutputChoice& c) { DriverExpenseList(v, c, true); }

// ---------------------------------------------------------------- 46_0

void OrderListingHtml(const ReportView& v, const OutputChoice& c) {
  // The first pass sums Hora4 over all rows. The query is then walked again from the start to
  // write the table.
  tq::data::Query& q = v.rows();
  long long hours = 0, minutes = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string t = Field(q, "Hora4");
    // An empty time or the unfilled mask "  :" counts as 00:00, so AddTimeParts gets a full hh:mm
    // text for blank entries.
    if (t.empty() || t == "  :") t = "00:00";
    AddTimeParts(t, hours, minutes);
  }
  // HoursMinutesTotal builds the printed total from the separate hour and minute sums.
  const std::string time = tq::values::HoursMinutesTotal(hours, minutes);
  HtmlOutput out;
  Head(out, c, "Listagem das OS Emitidas", "LISTAGEM DAS OS EMITIDAS", v);
  out.Line(kBlankLine);
  static const std::vector<Column> cols = {C("Data", 50, "Data", 50), C("OS No.", 60, "Comanda", 60),
                                           C("Cliente", 500, "Cliente", 500),
                                           C("Total Horas", 100, "Hora4", 100, Treat::Time)};
  Table(out, 710, cols);
  for (q.First(); !q.Eof(); q.Next()) tq::output::html::TableRow(out, Html(cols), Cells(cols, q));
  tq::output::html::TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">Total de Horas : ", time));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  Finish(out, v, c);
}

// ---------------------------------------------------------------- 48_0

void ServicesTotalsHtml(const ReportView& v, const OutputChoice& c) {
  // Groups the orders under each header row, a client or a driver according to the view's person.
  // Each group gets its own table and subtotal, and a grand total follows all groups.
  const bool client = v.person == ReportPerson::Client;
  HtmlOutput out;
  Head(out, c, "Relatorio Totalizador de Servicos", "RELATORIO TOTALIZADOR DE SERVIÇOS", v);
  out.Line(kBlankLine);
  const std::vector<Column> cols = {
      C("Data", 50, "Data", 50),
      C("OS No.", 60, "Comanda", 60),
      C("Forma Pagamento", 100, "Pagamento", 100),
      C("Hora Saida", 100, "Hora1", 100),
      C("Hora Inicial", 100, "Hora2", 100),
      C("Hora Final", 100, "Hora3", 100),
      C("Total de Horas", 100, "Hora4", 100),
      C(client ? "Valor por Hora" : "Valor das OS", 100, "Valor", 100, Treat::Money),
      M(client ? "Valor Total OS" : "Valor OS Fixas", 150, "TotVal", 150)};
  // OpenServicesTotals gives the group headers and the detail rows. rows.Range(code) is the
  // half-open index span [first, last) of that code's rows.
  const auto [header, rows] = OpenServicesTotals(v);
  PrintedTotal grand;
  for (header.First(); !header.Eof(); header.Next()) {
    const std::string code = header.FieldByName("Codigo").AsString();
    const std::string name = header.FieldByName("Cliente").AsString();
    PrintedTotal sub;
    bool group = false;
    const auto [first, last] = rows.Range(code);
    for (size_t r = first; r < last; ++r) {
      // The group's person line and table heading are written just before its first row.
      if (!group) {
        out.Line(LeftBlock(client ? "<div align=\"left\">Cliente : " : "<div align=\"left\">Motoboy : ",
                           code + " - " + name));
        out.Line(kBlankLine);
        Table(out, 860, cols);
        group = true;
      }
      std::vector<std::string> values;
      for (const Column& col : cols) values.push_back(Cell(col, rows.Get(r, col.field)));
      tq::output::html::TableRow(out, Html(cols), values);
      // The order's total: the client's in client mode, the driver's in driver mode.
      sub.Add(rows.Get(r, client ? "TotVal" : "Valor"));
    }
    tq::output::html::TableEnd(out);
    out.Line(kBlankLine);
    out.Line(LeftBlock(client ? "<div align=\"left\">SUB-TOTAL POR CLIENTE : " : "<div align=\"left\">SUB-TOTAL POR MOTOBOY : ",
                       sub.Text()));
    out.Line(kBlankLine);
    out.Line(kRule);
    // The grand total is the sum of the printed subtotal texts, not of the raw rows, so it adds
    // what the page shows.
    grand.AddPrinted(sub.Text());
  }
  // This line is assembled by hand, so the total text is escaped here.
  out.Line("<div align=\"left\">TOTAL GERAL DOS SERVICOS : " + Escape(grand.Text()) + " </div><br>");
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  Finish(out, v, c);
}


}  // namespace tq::reports
