/*
 * Turns label rows into printed labels in two ways. LabelSheetPages fills the twenty-label sheet
 * layout once for each group of twenty rows and collects each run as a page. MatrixLabelText lays
 * the rows out in pairs as fixed-width text for a dot-matrix printer. The sheet layout is shared
 * and keeps its captions between runs, so every page rewrites all twenty labels. PrintMatrixLabels
 * sends the whole text through one output file and commits it once.
 */
#include "issuing/label_printing.h"

#include "issuing/document_layouts.h"
#include "output/output_file.h"
#include "output/text/text_output.h"
#include "output/written_text.h"
#include "platform/report/render.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"

namespace tq::issuing {
namespace {

constexpr size_t kLeftWidth = 55;
constexpr int kLabelsPerSheet = 20;

// Used for both columns; for an odd last row, MatrixLabelText leaves the right city line empty
// rather than writing " -  - ".
std::string CityLine(const LabelRow& r) { return r.city + " - " + r.uf + " - " + r.cep; }

// A left text: its first 55 characters (as written), filled with blanks to 55.
std::string Left(const std::string& text) {
  // Width counts UTF-8 characters, not bytes, so the padding is 55 minus the character count of
  // the cut text.
  std::string cut = tq::sys::Utf8Left(tq::output::WrittenText(text), kLeftWidth);
  const size_t length = tq::sys::Utf8Length(cut);
  return cut + std::string(kLeftWidth - length, ' ');
}

}  // namespace

std::vector<tq::report::PageModel> LabelSheetPages(const std::vector<LabelRow>& rows) {
  tq::report::Layout& sheet = LabelSheetLayout();
  std::vector<tq::report::PageModel> pages;
  // With no rows, no page is made. 25 rows make two pages: the second holds rows 21 to 25 on
  // labels 1 to 5.
  for (size_t first = 0; first < rows.size(); first += kLabelsPerSheet) {
    for (int i = 1; i <= kLabelsPerSheet; ++i) {
      const size_t row = first + static_cast<size_t>(i - 1);
      const LabelRow empty;
      // Labels past the last row get an empty row, so no text from the previous page stays on the
      // sheet.
      const LabelRow& r = row < rows.size() ? rows[row] : empty;
      const LabelNames n = SheetLabel(i);
      sheet.SetCaption(n.nome, r.name);
      sheet.SetCaption(n.end, r.address);
      sheet.SetCaption(n.bairro, r.bairro);
      sheet.SetCaption(n.cid, r.city);
      sheet.SetCaption(n.uf, r.uf);
      sheet.SetCaption(n.cep, r.cep);
    }
    pages.push_back(sheet.Run());
  }
  return pages;
}

void PrintLabelSheets(const std::vector<LabelRow>& rows) {
  tq::report::PrintOrPreview(LabelSheetPages(rows));
}

std::string MatrixLabelText(const std::vector<LabelRow>& rows) {
  const std::string si = tq::output::text::kSI;
  const std::string gap(10, ' ');
  std::string text;
  for (size_t i = 0; i < rows.size(); i += 2) {
    const LabelRow& l = rows[i];
    const LabelRow empty;
    // With three rows, the second block holds row 3 on the left and blanks on the right.
    const bool pair = i + 1 < rows.size();
    const LabelRow& r = pair ? rows[i + 1] : empty;
    const std::string rightCity = pair ? CityLine(r) : std::string();
    text += si + Left(l.name) + gap + r.name + "\r\n";
    text += si + Left(l.address) + gap + r.address + "\r\n";
    text += si + Left(l.bairro) + gap + r.bairro + "\r\n";
    text += si + Left(CityLine(l)) + gap + rightCity + "\r\n";
    // Two lines holding only SI end each six-line block.
    text += si + "\r\n";
    text += si + "\r\n";
  }
  return text;
}

void PrintMatrixLabels(const std::vector<LabelRow>& rows, const std::string& destination) {
  // Every block in one job: a file keeps them all, a printer gets them together.
  tq::output::OutputFile out;
  // A printer port is opened as it is named; any other destination is resolved as a path, and the
  // messages passed here name the printer and where to correct its path.
  if (tq::sys::IsPrinterPort(destination))
    out.OpenPort(destination);
  else
    out.OpenDevice(tq::sys::ResolvePath(destination), "a impressora " + destination,
                   "Corrija o caminho em Cadastro, Parametros Iniciais, Configuração da Impressora Matricial.");
  out.Write(tq::output::WrittenBytes(MatrixLabelText(rows)));
  // Commit runs once, after the whole text is written, so all blocks go out together.
  out.Commit();
}

}  // namespace tq::issuing
