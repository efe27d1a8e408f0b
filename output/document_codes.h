// The 27 document codes and what every writer needs to know of each.
#pragma once

#include <string>
#include <vector>

namespace tq::output {

// Writers of a document: P = ImpDeskJet (preview), T = ImpMatricial (text),
// H = ImpHtml (HTML file).
enum Writer : unsigned { kPreview = 1, kText = 2, kHtml = 4 };

// Facts of a document its writers act on.
enum DocumentFlag : unsigned {
  kDialogStaysOpen = 1,  // the dialog is the calling window and stays open after the document
  kPhonesPlural = 2,     // the preview's company header says "Telefones"
};

struct DocumentInfo {
  const char* code;         // "41_0"
  const char* dialog;       // output choice dialog class
  char itemList;            // 'A', 'B' or 'C' (items of Edtip)
  const char* window;       // window whose controls and queries the writers read
  const char* title;        // title of the layout
  const char* defaultPath;  // base of Edcam (21_0 and 23_0 add the number)
  unsigned writers;         // Writer bits
  unsigned flags = 0;       // DocumentFlag bits
};

// The catalogue, in the order every writer tests the codes.
const std::vector<DocumentInfo>& DocumentCatalogue();

// The entry of `code` (compared exactly, letter case included), or nullptr.
const DocumentInfo* FindDocument(const std::string& code);

// Items of the dialog's Edtip (3 for lists A and B, 4 for list C) and the item
// that means "Criar um Arquivo".
int ItemCount(const DocumentInfo& doc);
int FileItem(const DocumentInfo& doc);

// The documents whose dialog is the calling window and stays open after the
// document (the registration listings): kDialogStaysOpen.
bool DialogStaysOpen(const std::string& code);

}  // namespace tq::output
