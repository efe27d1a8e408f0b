// The record listings in the print preview: clients "11_0", drivers "12_0", expense
// types "13_0" and cash-entry types "61_0". One family: a description table
// of their layouts, one routine that builds and previews any member.
#pragma once

#include <string>
#include <vector>

#include "output/writers.h"
#include "platform/report/layout.h"

namespace tq::output::preview {

// A caption or a bound field of a layout line.
struct RecordListingCell {
  const char* text;  // the caption, or the bound field's name
  double x;          // mm from the band's left edge
  bool field = false;
  bool bold = false;
  const char* name = "";  // element name; a field is named after it when empty
  const char* mask = "";  // a bound field's number mask ("##0.00" for money)
};

struct RecordListingLine {
  double y;  // mm from the band's top
  std::vector<RecordListingCell> cells;
};

struct RecordListingPreviewMember {
  const char* code;
  const char* layout;       // layout class "TTramelquin0011_3"
  const char* report;       // report "QRCliente"
  const char* reportTitle;  // the print job's name
  // Title band: company header, title, column headings.
  double titleBand;
  const char* title;
  double titleX, titleY, titleSize;
  std::vector<double> companyX;  // x of QRLFan, QRLEnd, QRLBair, QRLFone, QRLSite
  std::vector<RecordListingLine> headings;
  std::vector<double> headingRules;  // y of rules across the title band
  // Detail band: one block per row.
  double detailBand, detailSize;
  std::vector<RecordListingLine> detail;
  std::vector<double> detailRules;
  // Page footer: date and time, the page number.
  double footerBand, footerSize, dateTimeX;
  const char* pageCaption;  // a caption before the number ("" none)
  double pageCaptionX;
  const char* pagePrefix;   // text joined to the number
  double pageX;             // the number's left edge, or its right edge when right-aligned
  bool pageRight;
  // The rows: the query or table object `source` of the window `sourceWindow`
  // (a closed table is opened in `sourceOrder` for the preview).
  const char* sourceWindow;
  const char* source;
  const char* sourceOrder;
};

const std::vector<RecordListingPreviewMember>& RecordListingPreviewMembers();
const RecordListingPreviewMember* FindRecordListingPreviewMember(const std::string& code);

// The member's layout: made on first use and kept (it keeps its captions and
// logo between documents, as every layout does).
tq::report::Layout& RecordListingLayout(const RecordListingPreviewMember& member);

// The document branch: the company header and the logo into the layout, the
// rows from the member's source, the modal preview, the end of the document.
void RecordListingPreview(const RecordListingPreviewMember& member, const OutputChoice& choice);
void RegisterRecordListingPreviewDocuments();

}  // namespace tq::output::preview
