// The bill reports ("49_01" to "4f_02"): the bills the company issued or
// owes, listed by period or by client — instalments (duplicatas) open, paid
// or issued, receivables and payables, slips (boletos) open or paid. One
// family of one shape on each writer: a table of members per writer, keyed by
// the document code, and one routine that renders any member of it. What a
// member reads of its window comes in the window's view (the period, the
// client, Query1), whether it names a client from the report window's
// description, which names these routines as its writers
// (reports/report_windows.cpp).
#pragma once

#include <string>
#include <vector>

#include <stdexcept>

#include "forms/report_window.h"
#include "output/html/html_output.h"
#include "output/text/record_listing_text.h"
#include "output/writers.h"

namespace tq::reports {

// The member of `code` in a writer's table.
template <class Member>
const Member& BillMember(const std::vector<Member>& members, const std::string& code) {
  for (const Member& m : members)
    if (code == m.code) return m;
  throw std::invalid_argument("Relatório desconhecido: " + code);
}

// ---------------------------------------------------------------- text

struct BillReportTextMember {
  const char* code;          // its view: the period (the client), Query1
  std::string title;         // the title line's text, its leading blanks included
  std::string columnHeader;  // after SI
  std::vector<tq::output::text::RowPiece> row;  // the row line after SI
  const char* amountField;                      // summed as printed
  const char* totalLabel;
  int firstPage, nextPage;  // F and N of CountRow (printer port only)
};

const std::vector<BillReportTextMember>& BillReportTextMembers();

// ---------------------------------------------------------------- HTML

struct BillReportColumn {
  tq::output::html::HtmlColumn html;
  const char* field;
  bool money;  // the money format; else the text as it stands
};

struct BillReportHtmlMember {
  const char* code;
  const char* titleLine;  // "<head><title>...</title></head>"
  const char* heading;    // the text of <h1 align="center">
  int tableWidth;
  std::vector<BillReportColumn> columns;
  const char* summedField;
  const char* totalOpening;  // "<div align="left">TOTAL ... : "
};

const std::vector<BillReportHtmlMember>& BillReportHtmlMembers();

// ---------------------------------------------------------------- preview

// The layout of each member: BillLayoutClass (reports/report_layouts.h).

// ---------------------------------------------------------------- writers

// The member of the report's code on each writer, rendered.
void BillReportText(const tq::forms::ReportView& view, const tq::output::OutputChoice& choice);
void BillReportHtml(const tq::forms::ReportView& view, const tq::output::OutputChoice& choice);
void BillReportPreview(const tq::forms::ReportView& view, const tq::output::OutputChoice& choice);

}  // namespace tq::reports
