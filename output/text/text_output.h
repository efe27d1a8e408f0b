// The text writer's frame: ESC/P text for a 160-column dot-matrix printer, to
// the port "LPT1" or to the file Edcam + ".txt", in Windows-1252 with CR LF.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/company.h"
#include "output/output_file.h"
#include "output/writers.h"

namespace tq::output::text {

// Control codes (the only ones the writer uses), each behind
// kPrinterCode (written_text.h): in the file the byte after it alone.
inline constexpr const char* kEscM = "\xFF\x1b" "M";   // 12 characters per inch
inline constexpr const char* kSI = "\xFF\x0f";         // condensed: 160 columns
inline constexpr const char* kSO = "\xFF\x0e";         // double width to the line end
inline constexpr const char* kDC4 = "\xFF\x14";        // cancel double width
inline constexpr const char* kEscG = "\xFF\x1b" "G";   // double strike
inline constexpr const char* kEscH = "\xFF\x1b" "H";   // cancel double strike
inline constexpr const char* kEscA3 = "\xFF\x1b" "a3"; // full justification
inline constexpr const char* kEscA0 = "\xFF\x1b" "a0"; // back to left alignment
inline constexpr const char* kFF = "\xFF\x0c";         // form feed

// TextOutput: one document's output, opened for the dialog's choice.
class TextOutput {
 public:
  // Item 1 ("Matricial"): the port "LPT1"; the dialog's file item: the file
  // Edcam + ".txt" exactly as typed (a Windows path goes through the drive map).
  void Open(const OutputChoice& choice);
  // Writes one line: the text (UTF-8 with the control codes above, written
  // by WrittenBytes as Windows-1252) and CR LF.
  void Line(const std::string& text);
  // Writes a line as FitLines lays it within the form: one line or more.
  void FittedLine(const std::string& text);
  void FormFeed() { Line(kFF); }
  void Close() { file_.Commit(); }
  void Abandon() { file_.Abandon(); }
  bool toFile() const { return toFile_; }
  const std::filesystem::path& target() const { return file_.target(); }

 private:
  OutputFile file_;
  bool toFile_ = false;
};

// The pad of a value in a column of `width` characters: width - length
// spaces, or nothing when the value is as long or longer.
std::string PadColumn(const std::string& value, int width);
std::string LeftColumn(const std::string& value, int width);   // value + pad
std::string RightColumn(const std::string& value, int width);  // pad + value

// The six lines of the company header.
void TextCompanyHeader(TextOutput& out, const CompanyRow& company);

// Printed columns of a line: the control codes above and line breaks take
// none; characters between SO and DC4 (double width) take two each; any
// other control character prints as one '?'.
int PrintedColumns(const std::string& line);
// A line laid within the form's `columns` printed columns, every character
// of it kept: a line that passes the edge first gives up blanks of its runs
// of blanks (the longest run first; a run keeps one blank between two
// printed characters, none beside a bar "|" or at an end of the line); one
// still too wide breaks after its last bar or at its last blank within the
// form (a bar ends the line and starts the next one again) and goes on, after
// SI and the double strike and double width in force, on a line of its own,
// a row of a table (a line ending in a bar) flush with the form's right
// edge. Double width and double strike end on each line they start on.
std::vector<std::string> FitLines(const std::string& line, int columns = 160);

// ReservedTextBlock: a free text (a memo) and the lines reserved for it.
// An empty text gives `lines` lines holding SI alone; otherwise one line of
// SI, ESC a "3" (full justification), the text with its own line breaks
// (written CR LF) and ESC a "0", so that the justification ends with the
// block, then SI-alone lines up to the reserve, the text counted as
// ceil(L / 159) printed lines (L its length, a line break two characters).
void ReservedTextBlock(TextOutput& out, const std::string& text, int lines);

// SI, ESC G, SO, title, DC4, ESC H.
std::string TitleLine(const std::string& title);
// SI and 159 "-".
std::string SeparatorLine();

// Row pagination with the first-page capacity F and next-page capacity N.
class RowCounter {
 public:
  RowCounter(int firstPage, int nextPage) : f_(firstPage), n_(nextPage) {}
  // CountRow after a record. Returns true when it started a new run of N
  // (NextPageRow went back to 1): the documents clear their column-header flag there.
  bool CountRow(TextOutput& out);
  // The closing count of the lines after the last record.
  bool ClosingCount(TextOutput& out);
  int firstPageRow() const { return first_; }
  int nextPageRow() const { return next_; }

 private:
  int f_, n_;
  int first_ = 1, next_ = 1;
};

// The rows of a list, from the first: `columns` before the first row and again
// after every page run CountRow starts, then `row` for each row; the rows are
// counted for pages when `counted` (the printer port, or always). The body
// runs once even without rows (every value then empty).
template <class Rows, class Columns, class Row>
void TextRows(TextOutput& out, Rows& rows, RowCounter& pages, bool counted, Columns&& columns, Row&& row) {
  bool columnsDone = false;
  rows.First();
  do {
    if (!columnsDone) {
      columns();
      columnsDone = true;
    }
    row();
    if (!rows.Eof()) rows.Next();
    if (counted && pages.CountRow(out)) columnsDone = false;
  } while (!rows.Eof());
}

// FinishTextOutput: the form feed, the output closed, `deactivate` (the
// document's datasets), the completion message for the file choice, then the
// dialog closed and the window shown (not for "11_0", "12_0", "13_0").
void FinishTextOutput(TextOutput& out, const std::string& code, const OutputChoice& choice,
                      const std::function<void()>& deactivate = {});

}  // namespace tq::output::text
