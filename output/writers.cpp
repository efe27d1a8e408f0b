/*
 * Routes a document request to the branch registered for its writer (preview, text or HTML) and
 * its catalogue code, and gives branches shared closing steps: the file-generated message and
 * closing the dialog. Registration checks the code against the document catalogue. Dispatch takes
 * the output choice from the caller, else from the installed ChoiceReader, else a default, and
 * sets its item count before calling the branch.
 */
#include "output/writers.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "output/preview/record_listing_preview.h"
#include "output/text/record_listing_text.h"
#include "platform/report/render.h"
#include "platform/ui/message_box.h"

namespace tq::output {
namespace {

// The branches by writer and code. The built-in lists are registered on the
// first use of the registry, so a branch registered or removed afterwards
// (a later document, a test's stand-in) is never overwritten by them.
std::map<std::pair<unsigned, std::string>, DocumentBranch>& Registry() {
  static std::map<std::pair<unsigned, std::string>, DocumentBranch> registry;
  static bool builtIns = false;
  // The flag is set before the registration calls, so RegisterDocument calling back into Registry
  // from inside them does not start the built-in registration again.
  if (!builtIns) {
    builtIns = true;
    preview::RegisterRecordListingPreviewDocuments();
    text::RegisterRecordListingTextDocuments();
  }
  return registry;
}

ChoiceReader& Reader() {
  static ChoiceReader reader;
  return reader;
}

void Dispatch(Writer writer, const std::string& code, const OutputChoice* choice) {
  for (const DocumentInfo& doc : DocumentCatalogue()) {
    // Every catalogue entry with this code and writer is visited, and a missing or empty branch is
    // skipped silently, so an unregistered document produces nothing.
    if (code != doc.code || !(doc.writers & writer)) continue;
    const auto it = Registry().find({writer, doc.code});
    if (it == Registry().end() || !it->second) continue;
    const DocumentBranch branch = it->second;  // a branch may re-register
    // An explicit choice wins over the reader, and with neither a default OutputChoice is used.
    OutputChoice c = choice ? *choice : Reader() ? Reader()(code) : OutputChoice{};
    // The code names its dialog, and so which item means the file.
    c.itemCount = ItemCount(doc);
    branch(c);
  }
}

}  // namespace

void RegisterDocument(Writer writer, const std::string& code, DocumentBranch branch) {
  const DocumentInfo* doc = FindDocument(code);
  if (!doc || !(doc->writers & writer))
    throw std::invalid_argument("Documento " + code + " não existe para este gerador.");
  Registry()[{writer, code}] = std::move(branch);
}

void RegisterDocument(const std::string& code, const DocumentBranches& branches) {
  // Only non-empty branches are registered, so an empty member leaves any earlier registration for
  // that writer in place.
  for (const auto& [writer, branch] : {std::pair{kPreview, &branches.preview}, std::pair{kText, &branches.text},
                                       std::pair{kHtml, &branches.html}})
    if (*branch) RegisterDocument(writer, code, *branch);
}

void UnregisterDocument(Writer writer, const std::string& code) { Registry().erase({writer, code}); }

bool HasDocument(Writer writer, const std::string& code) {
  return Registry().count({writer, code}) != 0;
}

void ImpDeskJet(const std::string& code, const OutputChoice& c) { Dispatch(kPreview, code, &c); }
void ImpMatricial(const std::string& code, const OutputChoice& c) { Dispatch(kText, code, &c); }
void ImpHtml(const std::string& code, const OutputChoice& c) { Dispatch(kHtml, code, &c); }
void SetChoiceReader(ChoiceReader reader) { Reader() = std::move(reader); }
void ImpDeskJet(const std::string& code) { Dispatch(kPreview, code, nullptr); }
void ImpMatricial(const std::string& code) { Dispatch(kText, code, nullptr); }
void ImpHtml(const std::string& code) { Dispatch(kHtml, code, nullptr); }

void CloseDialogAndShowWindow(const std::string& code, const OutputChoice& choice) {
  // Documents for which DialogStaysOpen holds skip both callbacks, and each callback runs only
  // when it is set.
  if (DialogStaysOpen(code)) return;
  if (choice.closeDialog) choice.closeDialog();
  if (choice.showWindow) choice.showWindow();
}

QString FileGeneratedMessage(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(file, ec);
  // When absolute fails, the path as given is shown instead.
  if (ec) full = file;
  return QString::fromUtf8("Arquivo gerado com sucesso.\n") + QString::fromStdString(full.lexically_normal().string());
}

void ShowFileGeneratedMessage(const std::filesystem::path& file) {
  tq::ui::MessageBox(FileGeneratedMessage(file), QString::fromUtf8("A T E N Ç Ã O"), tq::ui::Icon::Information,
                     tq::ui::Buttons::Ok);
}

void SayWherePrintedFilesGo() {
  // Installs a handler so that printing to a file from the report renderer also shows the
  // file-generated message.
  tq::report::SetPrintedToFileHandler([](const std::string& file) { ShowFileGeneratedMessage(file); });
}

}  // namespace tq::output
