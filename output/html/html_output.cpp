/*
 * An HTML document is built line by line: Open writes the frame's first three lines, and each Line
 * converts its markup through WrittenBytes and adds CR LF before handing it to the OutputFile. The
 * helpers build the company header, period line, blocks and table rows. They escape data texts
 * with Escape and pass labels and fixed markup through as given. FinishHtmlOutput closes in a
 * fixed order: commit the file, then the message, the datasets, the dialog and the window.
 */
#include "output/html/html_output.h"

#include "output/written_text.h"
#include "platform/system/value_formats.h"
#include "platform/system/paths.h"

namespace tq::output::html {

// Only these four characters are replaced; a single quote and every other byte, including each
// byte of a UTF-8 letter, is copied unchanged. The reserve is only a lower bound, since entities
// make the text longer.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void HtmlOutput::Open(const OutputChoice& choice, const std::string& titleLine) {
  RequirePath(choice);
  // RequirePath runs before any file is opened, and ".html" is appended to the chosen path before
  // the drive map resolves it.
  file_.OpenFile(tq::sys::ResolvePath(choice.path + ".html"), choice.makeFolder);
  Line("<html>");
  Line(titleLine);
  Line("<body>");
}

void HtmlOutput::Line(const std::string& markup) {
  file_.Write(WrittenBytes(markup) + "\r\n");
}

void HtmlCompanyHeader(HtmlOutput& out, const CompanyRow& c) {
  out.Line(Escape(c.nomeFan) + " <br>");
  out.Line(Escape(c.endereco1) + " - " + Escape(c.bairro1) + " - " + Escape(c.cidade1) + " - " +
           Escape(c.uf1) + " <br>");
  // With both site and e-mail empty, the whole third line (CEP and phones) is left out and the
  // header has two lines. A row without data still writes " <br>" and " -  -  -  <br>".
  if (c.site.empty() && c.email.empty()) return;
  std::string line = Escape(c.cep1) + " Telefone : (" + Escape(c.ddd1) + ") " +
                     Escape(c.telefone1_1) + " / " + Escape(c.telefone1_2);
  // The third line has three shapes: e-mail only, site only, or site then e-mail joined by " - ".
  if (c.site.empty()) line += " e-mail : " + Escape(c.email);
  else if (c.email.empty()) line += " Site : " + Escape(c.site);
  else line += " Site : " + Escape(c.site) + " - e-mail : " + Escape(c.email);
  out.Line(line + " <br>");
}

std::string PeriodLine(const std::string& from, const std::string& to) {
  return "<div align=\"center\">Periodo de " + Escape(from) + " ate " + Escape(to) + "</div><br>";
}

std::string LeftBlock(const std::string& opening, const std::string& value) {
  return opening + Escape(value) + "</div><br>";
}

// Labels go in unescaped. The first cell line opens "<tr>" and the last closes it, so a single
// column puts both on one line, and an empty column list writes no header row at all.
void TableStart(HtmlOutput& out, int tableWidth, const std::vector<HtmlColumn>& columns) {
  out.Line("<table align=\"center\" width=\"" + std::to_string(tableWidth) + "\" Border=\"1\">");
  out.Line("<Font size=\"0\">");
  for (size_t k = 0; k < columns.size(); ++k) {
    std::string line = k == 0 ? "<tr>" : "";
    line += "<td align=\"center\" width=\"" + std::to_string(columns[k].headerWidth) + "\">" +
            columns[k].label + "</td>";
    if (k + 1 == columns.size()) line += "</tr>";
    out.Line(line);
  }
}

void TableRow(HtmlOutput& out, const std::vector<HtmlColumn>& columns,
              const std::vector<std::string>& values) {
  out.Line("<tr>");
  // Missing values become empty cells and values beyond the column count are ignored, so each row
  // always has exactly columns.size() cells.
  for (size_t k = 0; k < columns.size(); ++k)
    out.Line(std::string("<td align=\"") + (columns[k].right ? "right" : "left") + "\" width=\"" +
             std::to_string(columns[k].dataWidth) + "\"><!-- @ -->" +
             Escape(k < values.size() ? values[k] : std::string()) + "</td>");
  out.Line("</tr>");
  out.Line("");
}

void TableEnd(HtmlOutput& out) { out.Line("</font></table>"); }

// Only the exact text ":  " is blanked; "  :" or "01:30" pass through unchanged.
std::string BlankedTime(const std::string& text) { return text == ":  " ? std::string() : text; }

// ParseOrZero turns an empty field into zero; the tests show that a text such as "abc" throws
// ConversionError.
void RunningTotal::Add(const std::string& fieldText) { total_ += tq::values::Money::ParseOrZero(fieldText); }

// The "0.##" pattern drops trailing zeros: 10,5 + 0 + 2,25 gives "12,75", and a sum of ten gives
// "10".
std::string RunningTotal::text() const { return total_.Format("0.##"); }

std::string RunningTotal::Formatted() const { return total_.Text(); }

void FinishHtmlOutput(HtmlOutput& out, const std::string& code, const OutputChoice& choice,
                      const std::function<void()>& deactivate) {
  // The file is committed first, so if Close throws, no message is shown and the dialog is neither
  // closed nor the window shown.
  out.Close();
  // Only Edtip item 2 shows the "file generated" message.
  if (choice.itemIndex == 2) ShowFileGeneratedMessage(out.target());
  if (deactivate) deactivate();
  CloseDialogAndShowWindow(code, choice);
}

}  // namespace tq::output::html
