// The record-editing window pattern: a nine-button toolbar, a browsing and an
// editing state and six operations over one table. A member window gives its
// description and its field bindings; the pattern does the rest.
#pragma once

#include <QList>
#include <QString>

#include <string>
#include <vector>

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "platform/ui/form.h"

class QLineEdit;
class QToolBar;
class QToolButton;

namespace tq::data {
class Table;
}

namespace tq::forms {

// How a bound control's text becomes its field's value and back.
enum class BindKind {
  Text,   // the control's text as it shows (a mask edit's text with its blanks)
  Money,  // the money rule; an empty edit writes "0,00"
  Date,   // a date edit; the blank mask writes no date
  Today,  // filled by the window: today's date when cleared and when written
};

// Flags of a binding (combine with |).
enum BindFlag : unsigned {
  kKey = 1u << 0,           // the record's key: the code edit of Novo, seeks and Gravar
  kSystem = 1u << 1,        // filled by the system: never enabled, always bold
  kRequired = 1u << 2,      // must be filled (the description's requiredMessage)
  kNoBlankTest = 1u << 3,   // left out of the all-fields-blank check
  kNoCarry = 1u << 4,       // not copied by the window's own carry branch
};

// Which control holds which field, and how. A binding without a field is an
// input with no field of its own (enabled while editing, never stored).
struct FieldBinding {
  QWidget* control = nullptr;
  std::string field;
  BindKind kind = BindKind::Text;
  unsigned flags = 0;
};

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
  // Novo proposes the next code into the key's edit. Without it the key is
  // assigned by the table when the record is stored, and the edit stays
  // empty until then.
  bool proposesCode = true;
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

  // The field bindings, set once by the member after it built its controls.
  void SetBindings(std::vector<FieldBinding> bindings);
  const std::vector<FieldBinding>& bindings() const { return bindings_; }
  // Puts the fields of `row`'s current row into the bound controls, but for
  // the bindings with a flag of `skip`.
  void LoadRecord(tq::data::Table& row, unsigned skip = 0);

  // The window's own branch of the record picker: the confirmed row loaded
  // through the bindings (the description's caller tag, into this window).
  static tq::core::CarryBranch OwnCarryBranch(const RecordEditDescription& description);

  // The six operations.
  virtual void ClearForm();
  void SetEditButtons();
  virtual void EnableInputs();
  virtual void SetBrowseState();
  virtual void ValidateRecord();
  virtual void WriteRecord();

  // Toolbar handlers; a member whose operations differ from the pattern's
  // (items written as they are typed, a schedule instead of one row)
  // replaces them.
  virtual void Btn_NovoClick();
  virtual void Btn_AlterarClick();
  virtual void Btn_GravarClick();
  virtual void Btn_CancelClick();
  virtual void Btn_LimparClick();
  virtual void Btn_ExcluirClick();
  virtual void Btn_ConsultarClick();
  virtual void Btn_ImprimirClick();
  virtual void Btn_RetornarClick();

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
  // Derived from the bindings: the key's edit, the inputs the user types into
  // (enabled while editing), the inputs filled by the system (never enabled,
  // always bold), the inputs of step 1 of ValidateRecord (all empty:
  // refused) and the required input.
  QLineEdit* CodeEdit() const;
  QList<QWidget*> DataInputs() const;
  QList<QWidget*> SystemInputs() const;
  QList<QWidget*> BlankTestInputs() const;
  QWidget* RequiredInput() const;
  // Empties the bound inputs (ClearForm without the table); members with
  // further controls extend it.
  virtual void ClearInputs();
  // Sets the bound fields of the table's current row (in edit or insert state).
  virtual void WriteFields(tq::data::Table& table);
  // Member steps of Novo after the code proposal's table is open.
  virtual void AfterNovoOpen() {}
  virtual QWidget* NovoFocus() { return RequiredInput(); }
  virtual QWidget* AlterarFocus() { return RequiredInput(); }
  virtual void AfterRetornar() {}

  // The state the window is in for Gravar: set by members that switch the
  // window to a stored record (the client's number check).
  void SetMode(Mode mode) { mode_ = mode; }
  // The ok flag of a member's own ValidateRecord.
  void SetAccept(bool accept) { accept_ = accept; }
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
  std::vector<FieldBinding> bindings_;
  bool accept_ = false;
  Mode mode_ = Mode::None;
};

// Registers a record window class T (with its static Description()) with
// start-up, and its own branch with the record picker.
template <class T>
void RegisterRecordWindow(T*& global) {
  const RecordEditDescription d = T::Description();
  tq::core::RegisterForm(d.className.toStdString(), global);
  tq::core::RegisterCarryBranch(d.lookupClass, RecordEditForm::OwnCarryBranch(d));
}

// Shows the message box of the pattern: caption " A T E N Ç Ã O ! ! !",
// exclamation icon, OK (second button marked default, as every box).
void ShowAttention(const QString& text);
// Same with the question icon and OK (refused codes, blocked records).
void ShowAttentionQuestion(const QString& text);

}  // namespace tq::forms
