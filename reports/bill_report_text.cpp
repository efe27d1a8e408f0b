// The bill reports as ESC/P text. Every line stays within
// the 160 printed columns of the form: the client's name of the rows by
// period is cut at its 60 columns, the instalment text of the invoice rows by
// period keeps the closing bar in column 160 (the blanks before the bar give
// way to an instalment text of more than 3 characters), and a line that
// any other value would push past the edge is laid within it by FitLines,
// every value whole.
#include <string>
#include <vector>

#include "output/text/text_output.h"
#include "output/company.h"
#include "platform/data/table.h"
#include "platform/report/layout.h"
#include "reports/bill_reports.h"
#include "reports/printed_values.h"
#include "reports/report_windows.h"

namespace tq::reports {
namespace {

using tq::output::OutputChoice;
using tq::output::text::RowPiece;
using Kind = RowPiece::Kind;

// T emits fixed text. L, R and M read a field into the given width, and L may also take a cut. R
// and M set the last member true, and M differs by kind Money.
RowPiece T(const char* text) { return {Kind::Text, text}; }
RowPiece L(const char* field, int width, int cut = 0) { return {Kind::Field, field, width, cut}; }
RowPiece R(const char* field, int width) { return {Kind::Field, field, width, 0, true}; }
RowPiece M(const char* field, int width) { return {Kind::Money, field, width, 0, true}; }

std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }
// `n` blanks, then the text.
std::string Indented(int n, const char* text) {
  std::string out(static_cast<size_t>(n), ' ');
  out.append(text);
  return out;
}

// The three kinds of invoice lists: title, date column, total label.
struct InvoiceKind {
  std::string title;
  const char* dateHeading;
  const char* dateField;
  const char* totalLabel;
};

// A list by client has its own columns.
bool ByClient(const char* code) { return ReportWindowDescriptionOf(code).byClient(); }

// The member starts with an empty header and row, sums "Valor" and uses 45/52 rows per page. The
// by-client branch fills in its own header and row and lowers the page counts to 43/50.
BillReportTextMember Invoices(const char* code, const InvoiceKind& k) {
  BillReportTextMember m{code, k.title, "", {}, "Valor", k.totalLabel, 45, 52};
  if (ByClient(code)) {
    m.columnHeader = std::string(k.dateHeading) + " Duplicata No. | Valor Parcela | Parcela |";
    m.row = {T("|    "), L(k.dateField, 10), T("   |   "), R("Duplicata", 10), T("  |   "), M("Valor", 10),
             T("  |    "), R("Parcela", 2), T("   |")};
    // The comma operator sets both page counts in one statement.
    m.firstPage = 43, m.nextPage = 50;
  } else {
    // The 89 blanks carry the header across the 60-column client name so "| Valor Parcela |" lines
    // up over the money field of the row.
    m.columnHeader =
        std::string(k.dateHeading) + " Duplicata No. | Cliente" + Indented(89, "| Valor Parcela | Parcela |");
    // The client name is cut at 60, which keeps the closing bar of this row at column 160.
    m.row = {T("|    "), L(k.dateField, 10), T("   |   "), R("Duplicata", 10), T("  | "), L("CodCli", 6), T(" - "),
             L("Cliente", 60, 60), T("                           |   "), M("Valor", 10), T("  |    "),
             L("Parcela", 6), T("|")};
  }
  return m;
}

// Both account reports share one layout and page counts of 45/52. They differ only in title,
// header labels, description field, amount field and total label; the amount field is also the
// summed one.
BillReportTextMember Accounts(const char* code, const std::string& title, const char* headerLead,
                        const char* headerAmount, const char* description, const char* amount,
                        const char* totalLabel) {
  return {code,
          title,
          std::string("| Lancamento No. | ") + headerLead + Sp(38) + headerAmount +
              " | Data Vencimento | Data Pagamento |",
          {T("|    "), R("NumLanc", 10), T("    | "), L(description, 60), T(" |    "), M(amount, 10), T("   |    "),
           L("DtVenc", 10), T("   |   "), L("DtPag", 10), T("   |")},
          amount,
          totalLabel,
          45,
          52};
}

BillReportTextMember Slips(const char* code, const std::string& title, const char* secondHeading,
                     const char* secondField, const char* totalLabel) {
  // This header start is shared by both slip layouts: 7 blanks before "Nosso Numero", then 6
  // blanks and a bar.
  const std::string lead = "| No. Documento  |" + Indented(7, "Nosso Numero") + Indented(6, "|");
  BillReportTextMember m{code, title, "", {}, "ValorDoc", totalLabel, 45, 52};
  // Slips of one client drop the CodCli/Cliente pieces from the row and the S A C A D O heading
  // from the header, and take 43/50 rows per page.
  if (ByClient(code)) {
    m.columnHeader = lead + " Vencimento |" + secondHeading + "|  Valor Boleto |";
    m.row = {T("|   "), L("NumDoc", 10), T("   |  "), L("NossNum", 22), T(" | "), L("Vencimento", 10), T(" |  "),
             L(secondField, 10), T("  |    "), M("ValorDoc", 10), T(" |")};
    m.firstPage = 43, m.nextPage = 50;
  } else {
    m.columnHeader =
        lead + Indented(29, "S A C A D O") + Indented(31, "| Vencimento |") + secondHeading + "| Valor Boleto |";
    m.row = {T("|   "), L("NumDoc", 10), T("   |  "), L("NossNum", 22), T(" | "), L("CodCli", 6), T(" - "),
             L("Cliente", 60, 60), T(" | "), L("Vencimento", 10), T(" |  "), L(secondField, 10), T("  |   "),
             M("ValorDoc", 10), T(" |")};
  }
  return m;
}

// The codes match those of the HTML list, and BillMember finds each member by code. The two
// by-client slip lists differ from the by-period ones in their totals.
std::vector<BillReportTextMember> Build() {
  const InvoiceKind open{Indented(24, "D U P I C A T A S    E M    A B E R T O"), "| Data Vencimento |", "DtVenc",
                         "TOTAL DE DUPLICATAS EM ABERTO : "};
  const InvoiceKind paid{Indented(28, "D U P I C A T A S     P A G A S"), "| Data Pagamento  |", "DtPag",
                         "TOTAL DE DUPLICATAS PAGAS : "};
  const InvoiceKind issued{Indented(25, "D U P I C A T A S     E M I T I D A S"), "|   Data Emissao  |", "DtEmissao",
                           "TOTAL DE DUPLICATAS EMITIDAS : "};
  const std::string openSlips = Indented(27, "B O L E T O S   E M   A B E R T O");
  const std::string openSlipsOf = Indented(25, "B O L E T O S    E M    A B E R T O S");
  const std::string paidSlips = Indented(30, "B O L E T O S     P A G O S");
  return {
      Invoices("49_01", open),
      Invoices("49_02", open),
      Invoices("4a_01", paid),
      Invoices("4a_02", paid),
      Invoices("4b_01", issued),
      Invoices("4b_02", issued),
      Accounts("4c_0", Indented(27, "C O N T A S    A    R E C E B E R"), "Razao Social do Cliente",
               "| Total a Receber", "Descricao", "Entrada", "TOTAL GERAL A RECEBER : "),
      Accounts("4d_0", Indented(29, "C O N T A S    A    P A G A R"), "Descricao do Lancamento",
               "| Total à Pagar  ", "DescDesp", "Saida", "TOTAL GERAL A PAGAR : "),
      Slips("4e_01", openSlips, "   Protestar  ", "Protestar", "TOTAL DE BOLETOS EM ABERTOS  : "),
      Slips("4e_02", openSlipsOf, "   Protestar  ", "Protestar", "TOTAL DE BOLETOS EM ABERTO   : "),
      Slips("4f_01", paidSlips, "   Pagamento  ", "Pagamento", "TOTAL DE BOLETOS PAGOS       : "),
      Slips("4f_02", paidSlips, "   Pagamento  ", "Pagamento", "TOTAL DE BOLETOS PAGOS       : "),
  };
}

}  // namespace

// The members are built once on the first call and shared by reference afterwards.
const std::vector<BillReportTextMember>& BillReportTextMembers() {
  static const std::vector<BillReportTextMember> members = Build();
  return members;
}

void BillReportText(const tq::forms::ReportView& view, const OutputChoice& choice) {
  using namespace tq::output::text;
  const BillReportTextMember& m = BillMember(BillReportTextMembers(), view.report->code);
  tq::report::DatasetSource<tq::data::Query> rows(view.rows());
  TextOutput out;
  out.Open(choice);
  // Every line goes through FittedLine, headers and totals as well as rows.
  auto line = [&out](const std::string& text) { out.FittedLine(text); };
  // The page counter starts from the member's first-page and next-page row counts, so by-client
  // lists get two rows less on each page.
  RowCounter pages(m.firstPage, m.nextPage);
  PrintedTotal total;
  TextCompanyHeader(out, tq::output::CurrentCompanyRow());
  line(TitleLine(m.title));
  line(kSI);
  line(TitleLine(Indented(23, "PERIODO DE: ") + view.from + "    ATE: " + view.to));
  // By-client reports add a blank shift-in line and the client code and name under the period.
  if (view.report->byClient()) {
    line(kSI);
    line(std::string(kSI) + "Cliente : " + view.code + " - " + view.name);
  }
  line(SeparatorLine());
  // The body runs once even when Query1 holds no row (every value empty).
  TextRows(out, rows, pages, choice.IsPort(), [&] {
        line(std::string(kSI) + m.columnHeader);
        line(SeparatorLine());
      },
      [&] {
        std::string row = kSI;
        // Each row starts with kSI and joins the member's pieces in order, each read from the
        // current row of `rows`.
        for (const RowPiece& p : m.row) row += RowPieceText(p, rows);
        line(row);
        // On the empty pass an empty text is added instead of reading a field from a query with no
        // row.
        total.Add(rows.Eof() ? std::string() : rows.FieldText(m.amountField));
      });
  line(SeparatorLine());
  // Only port output has the closing page count written before the total.
  if (choice.IsPort()) pages.ClosingCount(out);
  // The total text is right-aligned in 10 columns after the member's label.
  line(TitleLine(m.totalLabel + RightColumn(total.Text(), 10)));
  FinishTextOutput(out, m.code, choice);
}

}  // namespace tq::reports
