// The invoice, account and slip lists ("49_01" to "4f_02"): instalments open,
// paid or issued, receivables and payables, slips open or paid, by period or
// by client. One family of one shape on each writer: a description table per
// writer and one routine that renders any member of it.
#pragma once

#include <string>
#include <vector>

#include "output/html/html_output.h"
#include "output/text/listing_text.h"
#include "output/writers.h"

namespace tq::reports {

// ---------------------------------------------------------------- text

struct ListTextMember {
  const char* code;
  const char* window;       // report window: Eddata1, Eddata2 (Edcodcli, Edcliente), Query1
  const char* tableObject;  // the window's table object, made inactive with Query1 at the end
  std::string title;        // the title line's text, its leading blanks included
  bool byClient;            // the client line under the period
  std::string columnHeader; // after SI
  std::vector<tq::output::text::ListingPiece> row;  // the row line after SI
  const char* amountField;  // summed as printed
  const char* totalLabel;
  int firstPage, nextPage;  // F and N of CountRow (printer port only)
};

const std::vector<ListTextMember>& ListTextMembers();
void WriteListText(const ListTextMember& member, const tq::output::OutputChoice& choice);

// ---------------------------------------------------------------- HTML

struct ListHtmlColumn {
  tq::output::html::HtmlColumn html;
  const char* field;
  bool money;  // the money format; else the text as it stands
};

struct ListHtmlMember {
  const char* code;
  const char* window;
  const char* titleLine;  // "<head><title>...</title></head>"
  const char* heading;    // the text of <h1 align="center">
  bool byClient;          // the client line under the period
  int tableWidth;
  std::vector<ListHtmlColumn> columns;
  const char* summedField;
  const char* totalOpening;  // "<div align="left">TOTAL ... : "
};

const std::vector<ListHtmlMember>& ListHtmlMembers();
void WriteListHtml(const ListHtmlMember& member, const tq::output::OutputChoice& choice);

// ---------------------------------------------------------------- preview

struct ListPreviewMember {
  const char* code;
  const char* window;
  const char* layout;       // layout class (reports/report_layouts.h)
  const char* tableObject;  // closed after the preview, then Query1
  bool byClient;            // QRLCod := "Cliente : " + Edcodcli + " - " + Edcliente
};

const std::vector<ListPreviewMember>& ListPreviewMembers();
void ShowListPreview(const ListPreviewMember& member, const tq::output::OutputChoice& choice);

// Registers the three writers' branches of every member.
void RegisterListDocuments();

}  // namespace tq::reports
