// Drawing a page model: on any paint device, to PDF, to a printer, in the
// modal print preview.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/page_model.h"

class QPainter;
class QPrinter;
class QWidget;

namespace tq::report {

// Draws one page; `dotsPerMm` maps millimetres to the painter's device units.
void RenderPage(const PageModel& model, int pageIndex, QPainter& painter, double dotsPerMm);

// Where a text item prints on its page, in millimetres: the run of its
// glyphs (the part within its box for a boxed text), the line it takes, the
// point size it prints in, and whether it prints whole (a boxed text without
// `shrinkToFit` that is wider than its box is cut at the box's edges).
struct TextExtent {
  double left = 0, right = 0, top = 0, bottom = 0;
  double pointSize = 0;
  bool whole = true;
};
TextExtent MeasureText(const TextItem& item);
// Whether a rich text's text fits its box whole (it is cut at the box's height).
bool RichTextWhole(const RichTextItem& item);

// Writes every page to a PDF file (throws std::runtime_error when it cannot).
void RenderToPdf(const PageModel& model, const std::string& path, int dpi = 1200);

// One page as a white image at `dpi`.
QImage RenderToImage(const PageModel& model, int pageIndex, int dpi = 150);

// Sends every page to `printer` (its paper set from the model).
void PrintModel(const PageModel& model, QPrinter& printer);

// The same on a printer set to print to a file (its outputFileName, as the
// print dialog's "Print to File" sets it; a relative name is taken in the
// working folder): the pages are printed into a file of the program's
// private folder (tq::sys::ProgramPrivateFolder), which is then written to
// the chosen file as the writers write theirs (tq::sys::OutputFile: the
// folders walked without following another user's link, only a regular
// file replaced, the file whole or not at all). Returns the file's absolute
// path; throws std::runtime_error (a refusal naming the file) otherwise.
std::string PrintModelToFile(const PageModel& model, QPrinter& printer);

// Prepares a printer for the model: paper size and orientation, no margins
// (the model holds its own), document name.
void SetUpPrinter(const PageModel& model, QPrinter& printer);

// The file name a PDF of a document titled `title` is proposed under: the
// whole title, each character a file name cannot hold ("/", "\", control
// characters, and ':' '*' '?' '"' '<' '>' '|', which Windows shares refuse)
// made "-", without blanks around it nor dots at its end, then ".pdf"
// ("documento.pdf" for a title with nothing left).
std::string ProposedPdfFileName(const std::string& title);

// The preview's printer: SetUpPrinter, with the proposed PDF file name as
// the document name (the print dialog proposes a PDF file by it).
void SetUpPreviewPrinter(const PageModel& model, QPrinter& printer);

// Prints on the default printer without a dialog (label sheets, invoice
// slips); throws std::runtime_error when there is no printer.
void PrintToDefaultPrinter(const PageModel& model);

// Tests and tools can take the page models PrintToDefaultPrinter gets, one
// call a print job, instead of the printer (an empty hook restores it).
using PrintHook = std::function<void(const PageModel&)>;
void SetDefaultPrinterHook(PrintHook hook);

// The modal print preview (paging, zoom, print; preview_dialog.h); returns
// when it is closed.
void ShowPreview(const PageModel& model, QWidget* parent = nullptr);
// The same for a layout run: the preview opens on the first page and lays out
// the rest while it is open. An error of the layout closes it and is raised
// here.
void ShowPreview(LayoutRun& run, QWidget* parent = nullptr);
// Tests can take the page models ShowPreview gets instead of the preview.
void SetPreviewHook(PrintHook hook);

// Runs after the preview printed to a file (a PDF chosen in its print
// dialog) with the file's absolute path, so the program can say where it
// went; none: nothing is said.
using PrintedToFileHandler = std::function<void(const std::string& file)>;
void SetPrintedToFileHandler(PrintedToFileHandler handler);
void TellPrintedToFile(const std::string& file);

// Whether the system has a default printer (the default printer hook counts
// as one). Tests can give the answer instead (an empty check restores it).
bool HasDefaultPrinter();
void SetPrinterCheck(std::function<bool()> check);

// Documents that go straight to the printer: each job printed on the default
// printer when there is one; without one, the pages of every job in one
// modal print preview, from which they can be printed (to a PDF file too).
void PrintOrPreview(const std::vector<PageModel>& jobs);

}  // namespace tq::report
