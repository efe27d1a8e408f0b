// The output choice dialog pattern ("Tipos de Impressão"): the user picks
// where a document goes (print preview, dot-matrix port, HTML file, text
// file) and, for a file, its path; Imprimir hands the document code and the
// choices to a writer. Built once; each of the 27 members is a row of the
// document catalogue (output/document_codes) plus the few flags below.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "output/document_codes.h"
#include "output/writers.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tq::ui {
class Edit;
class RadioGroup;
}  // namespace tq::ui

namespace tq::forms {

// What a member holds beyond its catalogue row.
struct OutputChoiceMember {
  enum class Extras {
    None,              // the plain form
    RecordListing,     // range and order criteria and a query of its own (a subclass)
    Copies,            // Ed1 / Ed2: one copy or two, one of them required
    CopiesAndBarcode,  // the copies and Ed_Bar (bar code on the preview)
  };
  const char* code;
  bool modal;            // its window shows it modally
  bool htmlPath;         // the HTML item edits the path as the file item does
  Extras extras;
  bool resetAfterPrint;  // Imprimir resets and closes the dialog whatever the outcome
  const char* numberControl;  // control of the window whose text ends the default path
};

// The 27 members, in catalogue order.
const std::vector<OutputChoiceMember>& OutputChoiceMembers();
// The member of a document code or of a dialog class; nullptr when none.
const OutputChoiceMember* FindOutputChoiceMember(const std::string& codeOrDialogClass);

inline constexpr char kOutputChoiceCaption[] = "Tipos de Impressão";
inline constexpr char kMsgChooseOutputToPrint[] = "Informe qual o tipo de impressão que deseja imprimir.";
inline constexpr char kMsgChooseOutput[] = "Informe qual o tipo de impressão que deseja.";
inline constexpr char kMsgPathNeeded[] = "Informe o caminho aonde deve ser gravado e o nome do arquivo.";
inline constexpr char kFolderBrowserCaption[] = "Selecione a Pasta - [Banco de Dados]";

class OutputChoiceDialog : public tq::ui::Form {
  Q_OBJECT
 public:
  // The member of document `code`; its class name is the catalogue's dialog.
  explicit OutputChoiceDialog(const std::string& code, QWidget* parent = nullptr);
  ~OutputChoiceDialog() override;

  const OutputChoiceMember& member() const { return member_; }
  const tq::output::DocumentInfo& document() const { return doc_; }

  // Back to the start state: no item chosen, the default path in a disabled
  // bold path edit, the folder button disabled, the copy choices cleared.
  virtual void ClearDialog();
  // Sends the document to the writer the chosen item names.
  void DispatchDocument();

  // Handlers. Showing and activating the dialog make the path follow the
  // document on view (FollowDocumentOnView).
  void FormShow() override;
  void FormActivate() override;
  void Btn_LimparClick();
  void Btn_RetornarClick();
  virtual void Btn_ImprimirClick();
  void EdtipClick();
  void Btn_CaminhoClick();
  void Ed1Click();
  void Ed2Click();

  // The member's default path: the catalogue's, plus the number shown in the
  // window for the order and the receipt.
  QString DefaultPath() const;
  // For the order and the receipt: when the window shows another document
  // than the one the path was built for, the path becomes the default path
  // of the document on view (the choice and the path edit's state stay), so
  // a file never lands on another document's. A path edit still empty as
  // designed (first showing) stays empty.
  void FollowDocumentOnView();
  // True when item `index` lets the user edit the path.
  bool PathEditedFor(int index) const;
  // What the writers read of the dialog.
  tq::output::OutputChoice Choice();

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;
  QLabel* Lbdata = nullptr;
  tq::ui::RadioGroup* Edtip = nullptr;
  QLabel* Label5 = nullptr;
  tq::ui::Edit* Edcam = nullptr;
  QToolButton* Btn_Caminho = nullptr;
  QCheckBox *Ed1 = nullptr, *Ed2 = nullptr, *Ed_Bar = nullptr;  // copy members only

 protected:
  // Where members put their criteria: between the tool bar and the choice.
  QVBoxLayout* CriteriaArea() const { return criteria_; }
  // Shows a message of the dialog (" A T E N Ç Ã O ! ! !", exclamation, OK).
  static void Warn(const char* text);

 private:
  void SetPathEditable(bool editable);
  // Refuses a blank path for the items that write a file.
  bool PathGiven();
  // What the user typed into the document's window (when it is another
  // window) is committed as that window's own buttons commit it; false when
  // a check stopped it, and nothing prints.
  bool CommitDocumentWindow();
  // The number shown in the window (order, receipt); empty for the others.
  QString NumberOnView() const;

  OutputChoiceMember member_;
  QString pathNumber_;  // the number the path was built with
  bool pathProposed_ = false;  // false while the path edit is as designed (empty)
  tq::output::DocumentInfo doc_;
  QVBoxLayout* criteria_ = nullptr;
};

// Makes `dialogClass` (a member of the table) a window of the program: a plain
// dialog, or the one `make` builds (members with criteria of their own).
// Registered by the subsystem that owns the member's window.
using OutputChoiceFactory = std::function<OutputChoiceDialog*(QWidget* owner)>;
void RegisterOutputChoiceDialog(const std::string& dialogClass, OutputChoiceFactory make = {});

// Shows a member's dialog as its window does: modally or not. Returns the
// modal result (mrNone when shown modelessly or not created).
int ShowOutputChoiceDialog(const std::string& dialogClass);

}  // namespace tq::forms
