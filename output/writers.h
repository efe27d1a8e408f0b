// The three document writers and the registration of their documents.
//
// A document branch is registered once per writer and code with
// RegisterDocument by the subsystem that owns the document's window; the
// registration listings' branches, which live here, join on the registry's
// first use. The entry points compare the code with the catalogue in order;
// a code outside the catalogue, one the writer does not know, or one without
// a registered branch does nothing at all.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "output/document_codes.h"

namespace tq::output {

// What the writers read of an output choice dialog, filled by the dialog
// before it calls a writer.
struct OutputChoice {
  int itemIndex = -1;       // Edtip's ItemIndex (1 = "Matricial", the port)
  int itemCount = 4;        // 3 or 4 items (the writers set it from the code)
  std::string path;         // Edcam: the file's path without extension
  bool makeFolder = false;  // the path lies in the dialog's default folder: made when missing
  bool oneCopy = false;     // Ed1 ("1 Via ou Formulario Carbonado")
  bool twoCopies = false;   // Ed2 ("2 Vias ou Formulario Comum")
  bool barcode = false;     // Ed_Bar (order dialog, preview only)
  std::function<void()> closeDialog;  // the dialog's Close
  std::function<void()> showWindow;   // the document window's Show

  bool IsPort() const { return itemIndex == 1; }
  bool IsFile() const { return itemIndex == itemCount - 1; }
};

// The branch that produces one document with one writer; it gets what the
// dialog holds and reads the rest from its window and the shared tables.
using DocumentBranch = std::function<void(const OutputChoice&)>;

// Registers (or replaces) a writer's branch for a code of the catalogue that
// the writer knows; throws std::invalid_argument otherwise.
void RegisterDocument(Writer writer, const std::string& code, DocumentBranch branch);
// A document's branch on each writer (an empty branch: none on that writer).
struct DocumentBranches {
  DocumentBranch preview, text, html;
};
void RegisterDocument(const std::string& code, const DocumentBranches& branches);
void UnregisterDocument(Writer writer, const std::string& code);
bool HasDocument(Writer writer, const std::string& code);

// The writers, called by an output choice dialog's DispatchDocument with its
// document code and its choices. A code outside the catalogue, one the writer
// does not know (ImpHtml has no "11_0", "12_0", "13_0", "61_0") or one with
// no branch yet does nothing: no file, no message, no window touched.
// ImpDeskJet: the document's layout in the modal print preview.
void ImpDeskJet(const std::string& code, const OutputChoice& choice);
// ImpMatricial: the document as ESC/P text to the port "LPT1" or a text file.
void ImpMatricial(const std::string& code, const OutputChoice& choice);
// ImpHtml: the document as an HTML file.
void ImpHtml(const std::string& code, const OutputChoice& choice);

// The one-argument forms take the choices from the reader installed by the
// dialogs (an empty choice when none is installed).
using ChoiceReader = std::function<OutputChoice(const std::string& code)>;
void SetChoiceReader(ChoiceReader reader);
void ImpDeskJet(const std::string& code);
void ImpMatricial(const std::string& code);
void ImpHtml(const std::string& code);

// End of a document: closes the dialog and shows the window again, except
// for the three registration listings, whose dialog stays open.
void CloseDialogAndShowWindow(const std::string& code, const OutputChoice& choice);

// "Arquivo gerado com sucesso." and, on the next line, the full path of the
// file written, with the caption "A T E N Ç Ã O", the information icon and
// an OK button.
QString FileGeneratedMessage(const std::filesystem::path& file);
void ShowFileGeneratedMessage(const std::filesystem::path& file);
// A document the print preview printed to a file says so the same way.
void SayWherePrintedFilesGo();

}  // namespace tq::output
