// The record-editing window pattern: a nine-button toolbar, a browsing and an
// editing state and six operations over one table. A member window gives its
// description and its inputs; the pattern does the rest.
#pragma once

#include <QList>
#include <QString>

#include <string>

#include "platform/ui/form.h"

class QLineEdit;
class QToolBar;
class QToolButton;

namespace tq::data {
class Table;
}

namespace tq::registrations {

struct RecordEditDescription {
  QString className;        // "TTramelquin0013_0"
  QString caption;          // "Cadastro de Despesas"
  std::string keyField;     // "COD"
  std::string keyOrder;     // index field names the window orders by
  int codeWidth = 6;        // zero-padding of proposed codes
  QString requiredMessage;  // step 2 of ValidateRecord
  QString deleteQuestion;   // "Deseja excluir esta despesa?"
  QString novoHint = QStringLiteral("Incluir novos dados");
  QString cancelHint = QStringLiteral("Cancelar a operação");
  // The look-up opened by Consultar.
  std::string lookupClass;  // "TTramelquin0013_1"
  std::string callerTag;    // "despesa"
  void (*launcher)(const std::string& callerTag) = nullptr;
  // The listing dialog shown by Imprimir, modally or not.
  std::string listingClass;
  bool listingModal = false;
};

// Messages of the pattern (caption " A T E N Ç Ã O ! ! !").
inline constexpr char kAttention[] = " A T E N Ç Ã O ! ! !";
inline constexpr char kMsgAllBlank[] = "Impossível gravar este registro, pois todos os campos estão em branco";
inline constexpr char kMsgSelectToChange[] = "Selecione o registro que será alterado.";
inline constexpr char kMsgSelectToDelete[] = "Selecione o registro que será excluído";
inline constexpr char kMsgLocked[] = "Este registro está sendo alterado por outro usuário.";
// The record on view was deleted at another station meanwhile.
inline constexpr char kMsgRecordGone[] =
    "Este registro não existe mais: foi excluído por outro usuário. Nada foi alterado.";
// The code proposed by Novo was stored by another station meanwhile (%1 the
// old code, %2 the new proposal).
inline constexpr char kMsgCodeTaken[] =
    "O código %1 já foi gravado por outro usuário. Foi proposto o código %2: grave novamente.";

// Gravar without a code (Novo could not propose one): nothing is stored.
inline constexpr char kMsgNoCode[] = "Não foi possível gravar: o registro está sem código.";

// The code does not fit the table's key field (%1 the code, %2 the size).
inline constexpr char kMsgCodeTooLong[] = "Não foi possível gravar: o código %1 tem mais de %2 dígitos.";

class RecordEditForm : public tq::ui::Form {
  Q_OBJECT
 public:
  enum class Mode { None, Inserting, Changing };

  RecordEditForm(RecordEditDescription description, QWidget* parent = nullptr);
  ~RecordEditForm() override;

  // The six operations.
  virtual void ClearForm();
  void SetEditButtons();
  virtual void EnableInputs();
  virtual void SetBrowseState();
  virtual void ValidateRecord();
  virtual void WriteRecord();

  // Toolbar handlers.
  void Btn_NovoClick();
  void Btn_AlterarClick();
  void Btn_GravarClick();
  void Btn_CancelClick();
  void Btn_LimparClick();
  void Btn_ExcluirClick();
  void Btn_ConsultarClick();
  void Btn_ImprimirClick();
  void Btn_RetornarClick();

  bool acceptFlag() const { return accept_; }
  Mode mode() const { return mode_; }
  const RecordEditDescription& description() const { return desc_; }

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Novo = nullptr, *Btn_Alterar = nullptr, *Btn_Gravar = nullptr, *Btn_Cancel = nullptr,
              *Btn_Excluir = nullptr, *Btn_Consultar = nullptr, *Btn_Limpar = nullptr,
              *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;

 protected:
  // The member's table (the data module's shared table object).
  virtual tq::data::Table& RecordTable() = 0;
  virtual QLineEdit* CodeEdit() = 0;
  // Inputs the user types into (enabled while editing).
  virtual QList<QWidget*> DataInputs() = 0;
  // Inputs filled by the system (never enabled, always bold).
  virtual QList<QWidget*> SystemInputs() = 0;
  // Inputs of step 1 of ValidateRecord (all empty: refused).
  virtual QList<QWidget*> BlankTestInputs() = 0;
  virtual QWidget* RequiredInput() = 0;
  // Empties the inputs in the member's order (ClearForm without the table).
  virtual void ClearInputs() = 0;
  // Sets the fields of the table's current row (in edit or insert state).
  virtual void WriteFields(tq::data::Table& table) = 0;
  // Member steps of Novo after the code proposal's table is open.
  virtual void AfterNovoOpen() {}
  virtual QWidget* NovoFocus() { return RequiredInput(); }
  virtual QWidget* AlterarFocus() { return RequiredInput(); }
  virtual void AfterRetornar() {}

  // The state the window is in for Gravar: set by members that switch the
  // window to a stored record (the client's number check).
  void SetMode(Mode mode) { mode_ = mode; }
  // Next free code after the last one of the table (open, in key order).
  std::string ProposeCode(tq::data::Table& table);
  void ReopenInKeyOrder(tq::data::Table& table);
  // Adds the toolbar at the bottom of `layout`'s owner; members call it once
  // they have built their inputs.
  QToolBar* BuildToolBar();

  static void SetBold(QWidget* w, bool bold);
  static QString Today();

 private:
  QToolButton* AddButton(const char* name, const QString& caption, const QString& hint, int icon,
                         void (RecordEditForm::*handler)());
  // Shows a pattern message with the exclamation icon and OK.
  void Warn(const QString& text);

  RecordEditDescription desc_;
  bool accept_ = false;
  Mode mode_ = Mode::None;
};

// Shows the message box of the pattern: caption " A T E N Ç Ã O ! ! !",
// exclamation icon, OK (second button marked default, as every box).
void ShowAttention(const QString& text);
// Same with the question icon and OK (refused codes, blocked records).
void ShowAttentionQuestion(const QString& text);

}  // namespace tq::registrations
