// The preview filler's frame: company header labels, the logo, the modal
// preview of a layout and the end of a document.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/company.h"
#include "output/writers.h"
#include "platform/report/layout.h"

namespace tq::output::preview {

// Names of one set of company header labels.
struct HeaderLabels {
  std::string fan = "QRLFan", end = "QRLEnd", bair = "QRLBair", fone = "QRLFone",
              site = "QRLSite";
};

// LayoutCompanyHeader: fills each set from the company row (all empty when
// RAZAOSOCIAL is empty). `code` chooses " - Telefones : (" for the documents
// that use it.
void LayoutCompanyHeader(tq::report::Layout& layout, const CompanyRow& company,
                         const std::string& code,
                         const std::vector<HeaderLabels>& sets = {HeaderLabels{}});

// The company logo "C:\Tramelquin2007\logo.bmp".
inline constexpr const char* kLogoPath = "C:\\Tramelquin2007\\logo.bmp";

// Loads the logo into the named images when the file exists; when it does not,
// the images keep the picture they hold. A file that is not a readable
// picture throws std::runtime_error.
void LoadLogo(tq::report::Layout& layout, const std::vector<std::string>& images = {"QRImage1"});

// The picture of an image element to draw on: made white at the element's
// size (96 dots per inch) when the element holds none.
QImage& ImageCanvas(tq::report::Layout& layout, const std::string& image);

// ShowLayoutPreview: shows the layout's pages in the modal print preview,
// which opens on the first page and lays out the rest while it is open;
// returns when it is closed.
void ShowLayoutPreview(tq::report::Layout& layout);

// Tests and tools can take the page model instead of the preview window
// (an empty hook restores the window).
using PreviewHook = std::function<void(const tq::report::PageModel&)>;
void SetPreviewHook(PreviewHook hook);

// End of a document after its preview: `deactivate` (the datasets its Part
// names), then the dialog closed and the window shown (not for the listings).
void FinishPreview(const std::string& code, const OutputChoice& choice,
                   const std::function<void()>& deactivate = {});

// The common course of most documents: the company header from the company
// row and the logo into the layout, the modal preview, then FinishPreview.
void PreviewWithCompanyHeader(tq::report::Layout& layout, const std::string& code,
                              const OutputChoice& choice,
                              const std::function<void()>& deactivate = {});

}  // namespace tq::output::preview
