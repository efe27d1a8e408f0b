// The HTML writer's frame: one HTML file at Edcam + ".html", Windows-1252,
// CR LF lines. Every data text goes in escaped; the fixed markup as given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/company.h"
#include "output/output_file.h"
#include "output/writers.h"
#include "platform/system/money.h"

namespace tq::output::html {

// A data text made safe for HTML: & < > " become entities.
std::string Escape(const std::string& text);

class HtmlOutput {
 public:
  // Opens Edcam + ".html" (a Windows path goes through the drive map) and
  // writes "<html>", the title line and "<body>". `titleLine` is the stored
  // line, such as "<head><title>Despesas do Motoboy</title></head>".
  void Open(const OutputChoice& choice, const std::string& titleLine);
  // One line of markup as it stands (UTF-8 in, Windows-1252 out, CR LF).
  void Line(const std::string& markup);
  void Close() { file_.Commit(); }
  void Abandon() { file_.Abandon(); }
  const std::filesystem::path& target() const { return file_.target(); }

 private:
  OutputFile file_;
};

// HtmlCompanyHeader: two or three lines from the company row.
void HtmlCompanyHeader(HtmlOutput& out, const CompanyRow& company);

// "<div align="center">Periodo de D1 ate D2</div><br>"
std::string PeriodLine(const std::string& from, const std::string& to);
// A left block: opening (fixed), value (data, escaped), "</div><br>".
std::string LeftBlock(const std::string& opening, const std::string& value);
inline const char* kBlankLine = " <br>";
inline const char* kRule = "<hr size=3></hr>";

struct HtmlColumn {
  std::string label;   // header label (fixed text)
  int headerWidth = 0;
  int dataWidth = 0;
  bool right = false;  // money columns
};

// The table line, "<Font size="0">" and the header row.
void TableStart(HtmlOutput& out, int tableWidth, const std::vector<HtmlColumn>& columns);
// One data row: "<tr>", one line per cell (values escaped), "</tr>", an empty line.
void TableRow(HtmlOutput& out, const std::vector<HtmlColumn>& columns,
              const std::vector<std::string>& values);
// "</font></table>"
void TableEnd(HtmlOutput& out);

// A blanked time column: ":  " is written as the empty text.
std::string BlankedTime(const std::string& text);

// The running total of a money column: each row's amount as the column
// prints it (to the cent), the sum in whole cents, so that no cent of a later
// row is lost however large the sum grows.
class RunningTotal {
 public:
  // Adds a row's field text ("0,00" when empty).
  void Add(const std::string& fieldText);
  void Add(tq::values::Money amount) { total_ += amount; }
  // The sum as a number text ("12,75", "10").
  std::string text() const;
  std::string Formatted() const;  // money format
  tq::values::Money amount() const { return total_; }

 private:
  tq::values::Money total_;
};

// FinishHtmlOutput: the file closed, the message (Edtip item 2), `deactivate`
// (the document's datasets), the dialog closed and the window shown.
void FinishHtmlOutput(HtmlOutput& out, const std::string& code, const OutputChoice& choice,
                      const std::function<void()>& deactivate = {});

}  // namespace tq::output::html
