// The record listings as text (every record of a register table): clients "11_0", drivers "12_0", expense types "13_0"
// and cash-entry types "61_0". One family: a description table of their
// record lines and paging, one routine that writes any member.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/company.h"
#include "output/writers.h"

namespace tq::report {
class DataSource;
}

namespace tq::output::text {

// One piece of a record line.
struct RowPiece {
  enum class Kind { Text, Field, Money };
  Kind kind = Kind::Text;
  const char* text = "";  // the fixed text (control codes included), or the field's name
  int width = 0;          // padded to this width (PadColumn); 0: no pad
  int cut = 0;            // the value cut to its first `cut` characters; 0: whole
  bool right = false;     // the pad before the value instead of after it
};

// The text of a piece for the current row of `rows` (fields empty at its end):
// a money field in the money format, cut, then padded.
std::string RowPieceText(const RowPiece& piece, tq::report::DataSource& rows);

struct RecordListingTextMember {
  const char* code;
  const char* title;  // after SI, ESC G, SO; then DC4, ESC H
  // The record's lines, each after SI; the separator line follows them.
  std::vector<std::vector<RowPiece>> lines;
  int firstPage, nextPage;  // F and N of CountRow (printer port only)
  // The rows: the query or table object `source` of the window `sourceWindow`,
  // or the data module's table `source` (in `sourceOrder`) when that is empty.
  const char* sourceWindow;
  const char* source;
  const char* sourceOrder;
  // The datasets made inactive at the end, in this order (of the source's owner).
  std::vector<const char*> deactivate;
};

// The members, in catalogue order.
const std::vector<RecordListingTextMember>& RecordListingTextMembers();
const RecordListingTextMember* FindRecordListingTextMember(const std::string& code);

// Writes the listing of `rows` (from its first row) for the dialog's choice,
// then `deactivate` and the end of the document (FinishTextOutput). Every
// line stays within 160 printed columns.
void WriteRecordListingText(const RecordListingTextMember& member, const OutputChoice& choice,
                      tq::report::DataSource& rows, const CompanyRow& company,
                      const std::function<void()>& deactivate = {});

// The document branch: the rows from the member's source, the company row of
// the data module; registered for the four codes.
void RecordListingText(const RecordListingTextMember& member, const OutputChoice& choice);
void RegisterRecordListingTextDocuments();

}  // namespace tq::output::text
