/*
 * Supplies the shared steps of a preview document: company header captions from the company row,
 * the logo from disk, the layout run into a page model and shown, then the document's end.
 * PreviewWithCompanyHeader chains these steps in that order. A process-wide hook can take the page
 * model in place of the preview window.
 */
#include "output/preview/preview_filler.h"

#include <QImageReader>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "output/document_codes.h"
#include "platform/report/render.h"
#include "platform/system/paths.h"

namespace tq::output::preview {
namespace {

PreviewHook& Hook() {
  static PreviewHook hook;
  return hook;
}

bool UsesTelefones(const std::string& code) {
  const DocumentInfo* doc = FindDocument(code);
  // An unknown code counts as singular.
  return doc && (doc->flags & kPhonesPlural);
}

}  // namespace

void LayoutCompanyHeader(tq::report::Layout& layout, const CompanyRow& c, const std::string& code,
                         const std::vector<HeaderLabels>& sets) {
  // An empty razaoSocial blanks every caption, so a cached layout does not keep an earlier
  // company's text.
  const bool filled = !c.razaoSocial.empty();
  const std::string phone = UsesTelefones(code) ? " - Telefones : (" : " - Telefone : (";
  for (const HeaderLabels& s : sets) {
    layout.SetCaption(s.fan, filled ? c.nomeFan : "");
    layout.SetCaption(s.end, filled ? c.endereco1 : "");
    layout.SetCaption(s.bair, filled ? c.bairro1 + " - " + c.cidade1 + " - " + c.uf1 : "");
    // Example: cep1 "01000-000", ddd1 "11" and phones "1111" and "2222" give "01000-000 - Telefone
    // : (11) - 1111 / 2222".
    layout.SetCaption(s.fone, filled ? c.cep1 + phone + c.ddd1 + ") - " + c.telefone1_1 + " / " +
                                           c.telefone1_2
                                     : "");
    layout.SetCaption(s.site, filled ? "Site : " + c.site + " - e-mail : " + c.email : "");
  }
}

void LoadLogo(tq::report::Layout& layout, const std::vector<std::string>& images) {
  const std::filesystem::path path = tq::sys::ResolvePath(kLogoPath);
  std::error_code ec;
  // A missing path or a failed check, which is reported through ec rather than thrown, leaves the
  // pictures as they are.
  if (!std::filesystem::is_regular_file(path, ec)) return;
  // The format is fixed as BMP rather than detected from the file's content.
  QImageReader reader(QString::fromStdString(path.string()), "BMP");
  QImage logo = reader.read();
  if (logo.isNull())
    throw std::runtime_error("Não foi possível carregar a figura " + std::string(kLogoPath) + ": " +
                             reader.errorString().toStdString());
  for (const std::string& name : images) layout.SetPicture(name, logo);
}

QImage& ImageCanvas(tq::report::Layout& layout, const std::string& image) {
  tq::report::Element& e = layout.Get(image);
  if (e.picture.isNull()) {
    // Millimetres to pixels at 96 dpi, at least 1 pixel: a 26.5 x 7.4 mm element gives 100 x 28.
    const int w = std::max(1, static_cast<int>(std::lround(e.width / 25.4 * 96)));
    const int h = std::max(1, static_cast<int>(std::lround(e.height / 25.4 * 96)));
    e.picture = QImage(w, h, QImage::Format_RGB32);
    e.picture.fill(Qt::white);
  }
  // The reference is the element's own picture, so drawing on it changes the layout directly.
  return e.picture;
}

void ShowLayoutPreview(tq::report::Layout& layout) {
  const tq::report::PageModel model = layout.Run();
  if (Hook()) Hook()(model);
  else tq::report::ShowPreview(model);
}

void SetPreviewHook(PreviewHook hook) { Hook() = std::move(hook); }

void FinishPreview(const std::string& code, const OutputChoice& choice,
                   const std::function<void()>& deactivate) {
  // The datasets are released before the dialog closes and the window is shown.
  if (deactivate) deactivate();
  CloseDialogAndShowWindow(code, choice);
}

void PreviewWithCompanyHeader(tq::report::Layout& layout, const std::string& code,
                              const OutputChoice& choice, const std::function<void()>& deactivate) {
  LayoutCompanyHeader(layout, CurrentCompanyRow(), code);
  LoadLogo(layout);
  ShowLayoutPreview(layout);
  FinishPreview(code, choice, deactivate);
}

}  // namespace tq::output::preview
