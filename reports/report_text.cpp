// The report documents as ESC/P text ("41_0" to "48_0"), on the text
// writer's frame (output/text/text_output.h). Every line stays within the
// 160 printed columns of the form: a value longer than its column pushes the
// rest of its line to the right, and a line that would pass the form's edge
// is laid within it by FitLines, every value whole.
#include "reports/report_text.h"

#include "output/text/text_output.h"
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
using tq::output::text::TextRows;
using tq::output::text::kDC4;
using tq::output::text::kEscG;
using tq::output::text::kEscH;
using tq::output::text::kSI;
using tq::output::text::kSO;
using tq::output::text::LeftColumn;
using tq::output::text::RightColumn;
using tq::output::text::RowCounter;
using tq::output::text::SeparatorLine;
using tq::output::text::TextOutput;
using tq::output::text::TitleLine;
using tq::values::MoneyText;

// L and R pad a value to a column of w printed columns, on the left or the right, and are used by
// every row builder below; a row's widths and the literal bars between them fix where each
// following column starts.
std::string L(const std::string& v, int w) { return LeftColumn(v, w); }
std::string R(const std::string& v, int w) { return RightColumn(v, w); }
// n blanks, used to indent the titles and to pad header and row lines out to their closing bar.
std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Every line of every report goes through FittedLine, so the form-edge rule in the comment at the
// top holds for each line without any caller checking it.
void Line(TextOutput& out, const std::string& text) { out.FittedLine(text); }

// A bold double-width line: SI, ESC G, SO, text, DC4, ESC H.
std::string Wide(const std::string& text) { return TitleLine(text); }

// The period line: 27 blanks, then the view's from and to texts under "DE:" and "ATE:", all in the
// wide title format.
std::string PeriodLine(const ReportView& v) { return Wide(Sp(27) + "DE: " + v.from + "    ATE: " + v.to); }

// The header block every report starts with: output opened, company header,
// the title line, an empty line, the period line.
void HeaderBlock(TextOutput& out, const OutputChoice& c, const ReportView& v, const std::string& title) {
  // Open comes first: the company header and all later lines are written into the output it opens
  // for the choice c.
  out.Open(c);
  tq::output::text::TextCompanyHeader(out, tq::output::CurrentCompanyRow());
  Line(out, TitleLine(title));
  Line(out, kSI);
  Line(out, PeriodLine(v));
}

// A wide total line that would pass the form's edge: the label's last
// blanks, then its leader dots give way, so that the amount prints beside
// its label.
std::string WideTotal(const std::string& label, const std::string& amount) {
  // tooWide measures the candidate label with the amount, both through Wide, so that the escape
  // codes are measured exactly as they will be printed.
  auto tooWide = [&amount](const std::string& l) { return tq::output::text::PrintedColumns(Wide(l + amount)) > 160; };
  std::string l = label;
  while (!l.empty() && l.back() == ' ' && tooWide(l)) l.pop_back();
  // Only the last run of dots gives way. After each erase the loop looks one place to the left and
  // stops at the first character that is not a dot. Dots between the words of a label stay, and
  // the loop also stops as soon as the line fits.
  for (size_t dot = l.find_last_of('.');
       dot != std::string::npos && l[dot] == '.' && tooWide(l);
       dot = dot == 0 ? std::string::npos : dot - 1)
    l.erase(dot, 1);
  // If the line still passes 160 columns without those blanks and dots, it is returned as it is,
  // and Line's fitting lays it within the form.
  return Wide(l + amount);
}

// The current row's field as text, read through Field, as every report here reads it.
std::string F(tq::data::Query& q, const char* field) { return Field(q, field); }

// "Label : code - name" of the view's person after SI.
std::string PersonLine(const char* label, const ReportView& v) {
  // The label carries its own colon and blank, and the caller chooses it by mode. The code and
  // name are the view's, not the row's.
  return std::string(kSI) + label + v.code + " - " + v.name;
}

// The column header line after SI, and the separator under it.
void ColumnHeader(TextOutput& out, const std::string& header) {
  Line(out, std::string(kSI) + header);
  Line(out, SeparatorLine());
}

// The driver heading shared by 44_0 and 47_0: an empty SI line, the driver's code and name under
// "Motoboy :", and a separator.
void DriverHeading(TextOutput& out, const ReportView& v) {
  Line(out, kSI);
  Line(out, PersonLine("Motoboy : ", v));
  Line(out, SeparatorLine());
}

}  // namespace

// ---------------------------------------------------------------- 41_0

void CashByPeriodText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  TextOutput out;
  // 22 and 25 are shared with 42_0. The listings 44_0 to 47_0 construct their counters with 43 and
  // 50.
  RowCounter pages(22, 25);
  // The total adds each amount's printed money text, so the total line agrees with the sum of the
  // column as printed.
  PrintedTotal total;
  HeaderBlock(out, c, v, Sp(24) + "FECHAMENTO   DO   CAIXA   POR   PERIODO");
  Line(out, SeparatorLine());
  // TextRows is told by c.IsPort() whether to count rows toward pages. The first lambda writes the
  // two-line column header, and the second writes the current row's two lines.
  TextRows(out, q, pages, c.IsPort(), [&] {
        Line(out, std::string(kSI) +
                      "|   Data   | OS. Num. | Hor said | Hor inic | Hor final | Tot.horas | Val.hora | Hor.Nor | "
                      "Hor.50% | Hor.100% |  Valor N | Valor 50% | Valor 100% | Val.Tot.OS |");
        // 134 blanks carry the second header line out to the bar that closes it.
        Line(out, std::string(kSI) + "| Forma de Pag. | Cliente" + Sp(134) + "|");
        Line(out, SeparatorLine());
      },
      [&] {
        // The amounts the preview and the HTML print beside these, read as
        // they read them: an order holding one no amount holds is named on
        // every output alike.
        for (const char* amount : {"Seguro", "TaxaPerim", "PorcTaxa"}) (void)F(q, amount);
        // Formatted once, so the printed column and the running total use the same text.
        const std::string totVal = MoneyText(F(q, "TotVal"));
        Line(out, std::string(kSI) + "|" + L(F(q, "Data"), 10) + "|" + L(F(q, "Comanda"), 10) + "|  " +
                      R(F(q, "Hora1"), 6) + "  |  " + R(F(q, "Hora2"), 6) + " |  " + R(F(q, "Hora3"), 6) +
                      "   |  " + R(F(q, "Hora4"), 6) + "   | " + R(MoneyText(F(q, "Valor")), 8) + " |  " +
                      R(F(q, "TotHorN"), 6) + " |  " + R(F(q, "TotHor50"), 6) + " |  " + R(F(q, "TotHor100"), 6) +
                      "  |" + R(MoneyText(F(q, "ValorN")), 10) + "|" + R(MoneyText(F(q, "Valor50")), 10) + " | " +
                      R(MoneyText(F(q, "Valor100")), 10) + " | " + R(totVal, 10) + " |");
        // The second line of an order: payment in 13 columns, client in 60, then 81 blanks up to
        // the closing bar.
        Line(out, std::string(kSI) + "| " + L(F(q, "Pagamento"), 13) + " | " + L(F(q, "Cliente"), 60) + Sp(81) + "|");
        total.AddPrinted(totVal);
      });
  Line(out, SeparatorLine());
  // Only the port output keeps counting the lines after the rows, which is the same condition
  // TextRows was given.
  if (c.IsPort()) pages.ClosingCount(out);
  // The total is right-aligned in 10 columns after the label. A longer total pushes the line
  // right, as any overlong value does.
  Line(out, Wide("TOTAL GERAL DO CAIXA   :" + R(total.Text(), 10)));
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 42_0

void CashByPersonText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  // With neither Client nor Driver (ReportPerson::None), no title and no person line are printed.
  // Every other client test is then false, so the rows take the driver columns, DriverTotal and
  // the M fields.
  const bool client = v.person == ReportPerson::Client;
  const bool driverTexts = v.person == ReportPerson::Driver;
  TextOutput out;
  RowCounter pages(22, 25);
  PrintedTotal total;
  // Hours and minutes of the client rows' Hora4, summed apart and carried only at the end.
  long long hours = 0, minutes = 0;
  out.Open(c);
  tq::output::text::TextCompanyHeader(out, tq::output::CurrentCompanyRow());
  if (client) Line(out, TitleLine(Sp(24) + "FECHAMENTO   DO   CAIXA   POR   CLIENTE"));
  else if (driverTexts) Line(out, TitleLine(Sp(22) + "FECHAMENTO   DO   CAIXA   POR   MOTORISTA"));
  Line(out, kSI);
  Line(out, PeriodLine(v));
  Line(out, kSI);
  if (client || driverTexts) Line(out, PersonLine(client ? "Cliente : " : "Motorista : ", v));
  Line(out, kSI);
  // The payment line appears only when a payment was chosen. Its word sits between SO and DC4, the
  // double-width pair that Wide also uses.
  if (v.payment != tq::forms::PaymentChoice::None)
    Line(out, std::string(kSI) + "Forma de Pagamento : " + kSO + PaymentWord(v.payment) + kDC4);
  Line(out, SeparatorLine());
  TextRows(out, q, pages, c.IsPort(), [&] {
        // The client header has three value columns more: normal, 50% and 100% values.
        ColumnHeader(out, client ? "|   Data   | OS. Num. |Hr Said|Hr Inic|Hr Final|Tot Hr|Hr Norm|Hr 50%|Hr 100%|"
                                   "Vl Normal|Val. 50% |Val. 100%| Seguro |Tx Perim.|% Tx Perim|Vl por Hr|Val.Tot.OS.|"
                                 : "|   Data   | OS. Num. |Hr Said|Hr Inic|Hr Final|Tot Hr|Hr Norm|Hr 50%|Hr 100%|"
                                   " Seguro |Tx Perim.|% Tx Perim|Vl por Hr|Val.Tot.OS.|");
      },
      [&] {
        // The client total is the row's TotVal. The driver total comes from DriverTotal of the
        // row.
        const std::string totVal = client ? MoneyText(F(q, "TotVal")) : DriverTotal(q);
        std::string line = std::string(kSI) + "|" + L(F(q, "Data"), 10) + "|" + L(F(q, "Comanda"), 10) + "|" +
                           R(F(q, "Hora1"), 6) + " |" + R(F(q, "Hora2"), 6) + " | " + R(F(q, "Hora3"), 6) + " |" +
                           R(F(q, "Hora4"), 6) + "|" + R(F(q, "TotHorN"), 6) + " |" + R(F(q, "TotHor50"), 6) + "|" +
                           R(F(q, "TotHor100"), 6) + " |";
        if (client)
          line += R(MoneyText(F(q, "ValorN")), 8) + " |" + R(MoneyText(F(q, "Valor50")), 8) + " |" +
                  R(MoneyText(F(q, "Valor100")), 8) + " |";
        // The client reads Seguro, TaxaPerim, PorcTaxa and Valor; the driver reads their M
        // counterparts and ValMot.
        line += R(MoneyText(F(q, client ? "Seguro" : "SeguroM")), 8) + "|" +
                R(MoneyText(F(q, client ? "TaxaPerim" : "TaxaPerimM")), 8) + " |   " +
                R(PercentText(F(q, client ? "PorcTaxa" : "PorcTaxaM")), 5) + "  |" +
                R(MoneyText(F(q, client ? "Valor" : "ValMot")), 8) + " |" + R(totVal, 10) + " |";
        Line(out, line);
        // Only client rows feed the hours total, which is printed only in client mode.
        if (client) AddTimeParts(F(q, "Hora4"), hours, minutes);
        total.AddPrinted(totVal);
      });
  Line(out, SeparatorLine());
  if (c.IsPort()) pages.ClosingCount(out);
  if (client) {
    // Minutes carry into hours: 10 hours and 135 minutes give h = 10 + 2 = 12 and m = 15.
    const long long h = hours + minutes / 60, m = minutes % 60;
    Line(out, kSI);
    Line(out, Wide("TOTAL GERAL DE HORAS   :" + tq::values::WholeText(h) + ":" + tq::values::WholeText(m)));
    Line(out, kSI);
  }
  if (c.IsPort()) pages.ClosingCount(out);
  // WideTotal trims the trailing blanks and the last run of leader dots, but only while the line
  // is too wide. This keeps the 10-column total beside its label.
  Line(out, WideTotal("T O T A L    G E R A L    D O    C A I X A .........................R$  ",
                      R(total.Text(), 10)));
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 43_0

void DriverClosingText(const ReportView& v, const OutputChoice& c) {
  // The settlement values arrive as texts, so the lines below only align them. There are no rows
  // and no page counter here.
  const DriverSettlement s = WindowSettlement(v);
  TextOutput out;
  HeaderBlock(out, c, v, Sp(21) + "F E C H A M E N T O   D O   M O T O R I S T A");
  Line(out, kSI);
  Line(out, PersonLine("Motorista : ", v));
  Line(out, SeparatorLine());
  // Each band b pairs its time s.bandTime[b] with its value s.bandValue[b], in the order normal,
  // 50%, 100%.
  const char* bands[] = {"TOTAL DE HORAS NORMAIS   : ", "TOTAL DE HORAS 50%       : ", "TOTAL DE HORAS 100%      : "};
  for (int b = 0; b < 3; ++b) Line(out, Wide(bands[b] + R(s.bandTime[b], 6) + " - " + R(s.bandValue[b], 10)));
  Line(out, Wide("VALOR TOTAL DE OS FIXAS  : " + R(s.fixedTotal, 10)));
  Line(out, Wide("TOTAL DE DESPESAS        : " + R(s.expenses, 10)));
  Line(out, Wide("TAXA EXTRA PERIMETRO     : " + R(s.fees, 10)));
  Line(out, Wide("SEGURO                   : " + R(s.insurance, 10)));
  Line(out, Wide("TOTAL A RECEBER          : " + R(s.toReceive, 10)));
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 44_0, 47_0

void DriverExpensesText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  TextOutput out;
  RowCounter pages(43, 50);
  PrintedTotal total;
  HeaderBlock(out, c, v, Sp(23) + "D E S P E S A S    D O    M O T O B O Y");
  DriverHeading(out, v);
  TextRows(out, q, pages, c.IsPort(), [&] {
        ColumnHeader(out, "|    Data    | Entrada No. | Despesas" + Sp(47) + "|    Valor   |");
      },
      [&] {
        // Formatted once: the same text is printed and added to the total.
        const std::string value = MoneyText(F(q, "Valor"));
        Line(out, std::string(kSI) + "| " + L(F(q, "Data"), 10) + " |  " + L(F(q, "Numdesp"), 10) + " | " +
                      L(F(q, "Coddesp"), 6) + " - " + L(F(q, "Despesa"), 45) + " | " + R(value, 10) + " |");
        total.AddPrinted(value);
      });
  Line(out, SeparatorLine());
  if (c.IsPort()) pages.ClosingCount(out);
  Line(out, Wide("TOTAL DAS DESPESAS     :" + R(total.Text(), 10)));
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

void FixedSalaryText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  PrintedTotal spent;
  // The expenses are summed in a pass of their own, each row once. The do-while adds the row at
  // the cursor, steps, and stops when the step reaches the end.
  q.First();
  do {
    spent.Add(MoneyText(F(q, "Valor")));
    if (!q.Eof()) q.Next();
  } while (!q.Eof());
  TextOutput out;
  RowCounter pages(43, 50);
  HeaderBlock(out, c, v, Sp(21) + "PAGAMENTO  DO  MOTOBOY  COM  SALARIO  FIXO");
  DriverHeading(out, v);
  TextRows(out, q, pages, c.IsPort(), [&] {
        ColumnHeader(out, "|    Data    | Despesas" + Sp(47) + "|    Valor   |");
      },
      [&] {
        Line(out, std::string(kSI) + "| " + L(F(q, "Data"), 10) + " | " + L(F(q, "Coddesp"), 6) + " - " +
                      L(F(q, "Despesa"), 45) + " | " + R(MoneyText(F(q, "Valor")), 10) + " |");
      });
  // The port-only line count, used between the three closing totals.
  auto closing = [&] {
    if (c.IsPort()) pages.ClosingCount(out);
  };
  Line(out, SeparatorLine());
  closing();
  const std::string expenses = spent.Text();
  Line(out, Wide("TOTAL DAS DESPESAS      : " + R(expenses, 10)));
  Line(out, kSI);
  closing();
  // The salary comes from the driver's SALARIO field, looked up by the view's code rather than
  // from the rows.
  const std::string salary = MoneyText(DriverField(v.code, "SALARIO"));
  Line(out, Wide("SALARIO DO MOTOBOY      : " + R(salary, 10)));
  Line(out, kSI);
  closing();
  // The net is the salary, parsed or else zero, minus the summed expenses. For example, a salary
  // of 1200 and expenses of 350 give 850.
  const std::string net = (tq::values::Money::ParseOrZero(salary) - spent.amount()).Text();
  Line(out, Wide("TOTAL LIQUIDO A RECEBER : " + R(net, 10)));
  Line(out, kSI);
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 45_0

void DriverHoursText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  // An empty Comanda on the first row is taken as no orders. No output is opened, and
  // CloseDialogAndShowWindow is called with the code and choice instead.
  q.First();
  if (F(q, "Comanda").empty()) {
    tq::output::CloseDialogAndShowWindow(v.report->code, c);
    return;
  }
  const DriverSettlement s = WindowSettlement(v);
  // "Ed1" is the "com a Razão Social do Cliente" check of the 45_0 description. When checked, it
  // adds a client column and narrows the others.
  const bool withClient = v.Checked("Ed1");
  TextOutput out;
  RowCounter pages(43, 50);
  HeaderBlock(out, c, v, Sp(12) + "L I S T A G E M    D A S   H O R A S   D O   M O T O R I S T A");
  Line(out, kSI);
  Line(out, PersonLine("Motorista : ", v));
  Line(out, SeparatorLine());
  // Rows are counted toward pages on every output, not only the port.
  TextRows(out, q, pages, true /* counted in a file too */, [&] {
        ColumnHeader(out, withClient ? "|    Data    | Cliente                    | Ord. Serv. | H.Saida | H.Inicial | "
                                       "H.Final | Tot.Horas | H.Normais | Horas 50% | Horas 100% | Valor OS | OS Fixas |"
                                     : "|    Data    | Ord. Serv. No. | Hora saida | Hora inicial | Hora final | "
                                       "Total de horas | Horas normais | Horas 50% | Horas 100% | Valor das OS | "
                                       "Val OS Fixas |");
      },
      [&] {
        // The value by time is TotValMot; the fixed value is ValMot.
        const std::string byTime = MoneyText(F(q, "TotValMot")), fixed = MoneyText(F(q, "ValMot"));
        if (withClient)
          Line(out, std::string(kSI) + "| " + L(F(q, "Data"), 10) + " | " +
                        L(tq::sys::Utf8Left(F(q, "Cliente"), 26), 26) + " | " + L(F(q, "Comanda"), 10) +
                        " |  " + R(F(q, "Hora1"), 6) + " |    " + R(F(q, "Hora2"), 6) + " |  " + R(F(q, "Hora3"), 6) +
                        " |    " + R(F(q, "Hora4"), 6) + " |    " + R(F(q, "TotHorN"), 6) + " |    " +
                        R(F(q, "TotHor50"), 6) + " |     " + R(F(q, "TotHor100"), 6) + " | " + R(byTime, 8) + " | " +
                        R(fixed, 9) + " |");
        else
          Line(out, std::string(kSI) + "| " + L(F(q, "Data"), 10) + " |   " + L(F(q, "Comanda"), 10) + "   |   " +
                        R(F(q, "Hora1"), 6) + "   |    " + R(F(q, "Hora2"), 6) + "    |   " + R(F(q, "Hora3"), 6) +
                        "   |     " + R(F(q, "Hora4"), 6) + "     |    " + R(F(q, "TotHorN"), 6) + "     |  " +
                        R(F(q, "TotHor50"), 6) + "   |   " + R(F(q, "TotHor100"), 6) + "   |   " + R(byTime, 8) +
                        "   |   " + R(fixed, 9) + "  |");
      });
  Line(out, SeparatorLine());
  pages.ClosingCount(out);
  // Settlement, two empty lines, a signature rule, then the date blanks with the driver's name on
  // the line under the rule.
  const std::vector<std::string> block = {
      Wide("VALOR HORA DO MOTORISTA : " + R(s.rate, 10)),
      Wide("TOTAL DE HORAS NORMAIS  : " + R(s.bandTime[0], 6) + " - " + R(s.bandValue[0], 10)),
      Wide("TOTAL DE HORAS 50%      : " + R(s.bandTime[1], 6) + " - " + R(s.bandValue[1], 10)),
      Wide("TOTAL DE HORAS 100%     : " + R(s.bandTime[2], 6) + " - " + R(s.bandValue[2], 10)),
      Wide("VALOR TOTAL DE OS FIXAS : " + R(s.fixedTotal, 10)),
      Wide("TAXA EXTRA PERIMETRO    : " + R(s.fees, 10)),
      Wide("SEGURO                  : " + R(s.insurance, 10)),
      Wide("TOTAL DE DESPESAS       : " + R(s.expenses, 10)),
      Wide("TOTAL A RECEBER         : " + R(s.toReceive, 10)),
      kSI,
      kSI,
      std::string(kSI) + Sp(100) + std::string(60, '_'),
      std::string(kSI) + "Data : ______/______/______" + Sp(73) + v.name};
  // Every line but the last is counted, so a page break can fall inside the block but not after
  // it.
  for (size_t k = 0; k < block.size(); ++k) {
    Line(out, block[k]);
    if (k + 1 < block.size()) pages.ClosingCount(out);
  }
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 46_0

void OrderListingText(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  long long hours = 0, minutes = 0;
  q.First();
  // The hours total is computed before printing. An empty Hora4, or one that is only its mask ("
  // :" or "  :  "), counts as 00:00.
  do {
    std::string t = F(q, "Hora4");
    if (t.empty() || t == "  :" || t == "  :  ") t = "00:00";
    AddTimeParts(t, hours, minutes);
    if (!q.Eof()) q.Next();
  } while (!q.Eof());
  // HoursMinutesTotal carries the minutes into hours and gives the text printed in the 6-column
  // total.
  const std::string totalTime = tq::values::HoursMinutesTotal(hours, minutes);
  TextOutput out;
  RowCounter pages(43, 50);
  HeaderBlock(out, c, v, Sp(23) + "LISTAGEM   DAS   ORDENS   DE   SERVICOS");
  Line(out, SeparatorLine());
  TextRows(out, q, pages, c.IsPort(), [&] {
        ColumnHeader(out, "|    Data    |  OS. Num.  | Cliente" + Sp(54) + "| Total horas |");
      },
      [&] {
        Line(out, std::string(kSI) + "| " + L(F(q, "Data"), 10) + " | " + L(F(q, "Comanda"), 10) + " | " +
                      L(F(q, "Cliente"), 60) + " |    " + R(F(q, "Hora4"), 6) + "   |");
      });
  Line(out, SeparatorLine());
  if (c.IsPort()) pages.ClosingCount(out);
  Line(out, Wide("TOTAL DE HORAS         : " + R(totalTime, 6)));
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}

// ---------------------------------------------------------------- 48_0

void ServicesTotalsText(const ReportView& v, const OutputChoice& c) {
  const bool client = v.person == ReportPerson::Client;
  TextOutput out;
  int nextPageRow = 0;
  // The lines are counted only when counted is true and the output is the port. The 60th counted
  // line starts a new page, and the count restarts at 1.
  auto line = [&](const std::string& text, bool counted = true) {
    Line(out, text);
    if (!counted || !c.IsPort()) return;
    if (++nextPageRow >= 60) {
      nextPageRow = 1;
      out.FormFeed();
    }
  };
  HeaderBlock(out, c, v, Sp(19) + "RELATORIO TOTALIZADOR DE SERVICOS POR PERIODO");
  // The header block is written without the lambda, and counting resumes at 9 after it.
  nextPageRow = 9;
  // The totals come from the work tables of the 48_0 window: header, one row per code, and rows,
  // the detail lines.
  const auto [header, rows] = OpenServicesTotals(v);
  PrintedTotal grand;
  for (header.First(); !header.Eof(); header.Next()) {
    const std::string code = header.FieldByName("Codigo").AsString();
    const std::string name = header.FieldByName("Cliente").AsString();
    PrintedTotal sub;
    // A code's heading, separators and column header are printed before its first detail row only.
    // A code with no detail rows prints nothing and adds nothing.
    bool group = false;
    // The detail rows of the code, in the index's order.
    const auto [first, last] = rows.Range(code);
    for (size_t r = first; r < last; ++r) {
      if (!group) {
        line(SeparatorLine());
        line(Wide((client ? " Cliente : " : " Motoboy : ") + code + " - " + name));
        line(SeparatorLine());
        line(std::string(kSI) +
             (client ? "|    Data    | OS Numero  | Forma de Pagamento | Hora saida | Hora inicial | Hora final | "
                       "Total de horas | Valor por Hora | Valor Total OS |"
                     : "|    Data    | OS Numero  | Forma de Pagamento | Hora saida | Hora inicial | Hora final | "
                       "Total de horas |  Valor das OS  | Valor OS Fixas |"));
        line(SeparatorLine());
        group = true;
      }
      auto d = [&rows, r](const char* f) { return rows.Get(r, f); };
      const std::string valor = MoneyText(d("Valor")), totVal = MoneyText(d("TotVal"));
      // Unlike the other listings, the times here are left-aligned in their 6 columns.
      line(std::string(kSI) + "| " + L(d("Data"), 10) + " | " + L(d("Comanda"), 10) + " | " + L(d("Pagamento"), 13) +
           "      |   " + L(d("Hora1"), 6) + "   |    " + L(d("Hora2"), 6) + "    |   " + L(d("Hora3"), 6) +
           "   |     " + L(d("Hora4"), 6) + "     |    " + R(valor, 8) + "    |   " + R(totVal, 10) + "   |");
      // The order's total: the client's in client mode, the driver's in driver mode.
      sub.AddPrinted(client ? totVal : valor);
    }
    if (group) {
      line(SeparatorLine());
      line(Wide(Sp(25) + (client ? "SUB-TOTAL POR CLIENTE    :" : "SUB-TOTAL POR MOTOBOY    :") + R(sub.Text(), 10)));
      // The grand total adds each subtotal's printed text, so it matches the subtotals on the
      // page.
      grand.AddPrinted(sub.Text());
    }
  }
  line(SeparatorLine());
  // The final total is not counted, so it never sends a form feed of its own.
  line(Wide(Sp(25) + "TOTAL GERAL DOS SERVICOS :" + R(grand.Text(), 10)), false);
  tq::output::text::FinishTextOutput(out, v.report->code, c);
}


}  // namespace tq::reports
