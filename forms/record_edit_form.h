// The record-editing window pattern: a nine-button toolbar, a browsing and an
// editing state and six operations over one table. A member window gives its
// description and its field bindings; the pattern does the rest.
#pragma once

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/person_fill.h"
#include "forms/stored_amount.h"
#include "forms/window_helpers.h"
#include "platform/ui/form.h"

class QLineEdit;
class QToolBar;
class QToolButton;

namespace tq::data {
class EngineError;
class Table;
}

namespace tq::forms {

// How a bound control's text becomes its field's value and back.
enum class BindKind {
  Text,         // the control's text as it shows (a mask edit's text with its blanks)
  Money,        // the money rule; an empty edit writes "0,00"
  Date,         // a date edit; the blank mask writes no date
  Today,        // filled by the window: today's date when cleared and when written
  DateOrToday,  // a date edit cleared to today; a blank date is replaced by today when written
  Time,         // a time edit ("hh:mm"); the blank mask writes an empty value
  Flag,         // a check box: "True" when checked, "False" otherwise
  User,         // the logged-in user: cleared to it and written as the user at that moment
  Percent,      // a percentage kept as typed: "0" when cleared or empty, loaded in the money format
};

// Flags of a binding (combine with |).
enum BindFlag : unsigned {
  kKey = 1u << 0,           // the record's key: the code edit of Novo, seeks and Gravar
  kSystem = 1u << 1,        // filled by the system: never enabled, always bold
  kRequired = 1u << 2,      // must be filled (step 2 of ValidateRecord)
  kNoBlankTest = 1u << 3,   // left out of the all-fields-blank check (step 1)
  kNoCarry = 1u << 4,       // not copied by the window's own carry branch
  kManual = 1u << 5,        // enabled by the window's own handlers; EnableInputs leaves it as it is
  kNoWrite = 1u << 6,       // shown (loaded, cleared) but never written by the pattern
};

// Which control holds which field, and how. A binding without a field is an
// input with no field of its own (enabled while editing, never stored).
struct FieldBinding {
  QWidget* control = nullptr;
  std::string field;
  BindKind kind = BindKind::Text;
  unsigned flags = 0;
  const char* whenEmpty = nullptr;  // written instead of an empty text ("FATURADO")
};

// Added to the message of a blank required input, naming the blank ones.
inline constexpr char kMsgStillBlank[] = " Falta preencher: %1.";

// Gravar of a record whose inputs are all blank.
inline constexpr char kMsgAllBlank[] = "Impossível gravar este registro, pois todos os campos estão em branco";

// Gravar of a new record under a typed code a stored record holds.
inline constexpr char kMsgCodeExists[] = "Este código já está gravado em outro registro: digite outro código.";
// Gravar stored the record, then a read was refused (%1 the code stored).
inline constexpr char kMsgStoredThenRefused[] =
    "O registro foi gravado com o código %1. Depois da gravação, esta estação não conseguiu ler de novo a pasta "
    "de dados; a mensagem seguinte diz por quê.";
// Excluir deleted the record, then a step after the deletion's commit was
// refused (%1 the code deleted); the refusal follows.
inline constexpr char kMsgRecordDeleted[] = "O registro de código %1 foi excluído.";
// Gravar refused at a read, before anything was written: the refusal follows.
inline constexpr char kMsgNothingStored[] = "Nada foi gravado.";

// Gravar checks the typed record (ValidateRecord) in two steps, each refusal
// with its message and the focus on the first required input the user types
// into: 1. every input under the all-blank check is blank; 2. a required
// input is blank; then every value it stores as its input's check would
// (StoredValuesPass: the check of each input that has one, forms/input_check.h).
struct RecordEditDescription {
  QString className;        // "TTramelquin0013_0"
  QString caption;          // "Cadastro de Despesas"
  std::string keyField;     // "COD"
  std::string keyOrder;     // index field names the window orders by
  int codeWidth = 6;        // zero-padding of proposed and typed codes
  QString requiredMessage;  // step 2 of ValidateRecord
  // Names of the required inputs by control name: with them, step 2's
  // message goes on to name the blank ones ("Falta preencher: CEP.").
  std::vector<std::pair<std::string, QString>> requiredNames;
  // Step 1's message; empty: the window has no all-blank step.
  QString allBlankMessage = QString::fromUtf8(kMsgAllBlank);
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
  // Members without these buttons keep them disabled (and without handler).
  bool hasConsultar = true;
  bool hasImprimir = true;
  // Novo proposes the next code into the key's edit.
  bool proposesCode = true;
  // Steps 1 and 2 of ValidateRecord: a masked input holding only its blank
  // mask, and an amount of 0,00, count as blank.
  bool untypedIsBlank = false;
  // The table holds one record, its first row in key order, and the key is
  // typed (the company): Alterar is enabled only while a stored record is on
  // view; Gravar changes the row on view (found by the key it was loaded
  // with) or, after Novo, adds the record unless one has been stored
  // meanwhile.
  bool singleRow = false;
  // Members without Alterar or Excluir keep them disabled (and without handler).
  bool hasAlterar = true;
  bool hasExcluir = true;
  // The first toolbar button. With `novoChangesRecord` it does not propose a
  // new record: it takes the record on view for change as Alterar does (the
  // slip settlement's "&Baixar").
  QString novoCaption = QStringLiteral("&Novo");
  bool novoChangesRecord = false;
  // The code Novo proposes for an empty table (nullptr: the code 1, padded).
  std::string (*firstCode)() = nullptr;
  // A new record's key (a whole number) is given at the insert, inside its
  // transaction: the greatest stored one plus one, or firstCode() for an empty
  // table. Novo's proposal only shows what it will likely be.
  bool keyGivenAtInsert = false;
  // The window's own carry refuses a row when this gives true (after showing
  // why); the look-up stays open on it.
  bool (*carryRefusal)(tq::data::Table& row) = nullptr;
  // Imprimir without a code shows this message instead (empty: no check).
  QString printWithoutCode;
  // The document prints the record's amounts (a receipt, a slip): a record
  // holding a stored number no amount holds prints nothing
  // (StoredRecordToPrint).
  bool printsAmounts = false;
  // Alterar and Excluir pass through this parameters password gate (a
  // RecordGuardGate member) before they act; empty: they act at once.
  std::string guardClass;
  // Gravar of a new record whose typed code a stored record held before the
  // window took it as new (its key exit said so, or never ran): this
  // message (question icon), nothing stored, the code kept to mend.
  QString codeExistsMessage = QString::fromUtf8(kMsgCodeExists);
  // A code Novo proposed that another station stored meanwhile: Gravar
  // stores the record under the next free code at once and shows this
  // message (%1 the code proposed, %2 the code stored). Empty: Gravar
  // re-proposes and stores nothing.
  QString codeTakenStoredAs;
  // Said when the code on view is no stored record's, where the code can be
  // typed (empty: the record on view was deleted at another station).
  QString notStoredMessage;
  // Said when Gravar stored the record and a read after its commit was
  // refused (the read back of its row, a refresh), before that refusal: %1
  // the code stored.
  QString storedThenRefusedMessage = QString::fromUtf8(kMsgStoredThenRefused);
};

// Messages of the pattern (caption " A T E N Ç Ã O ! ! !").
inline constexpr const auto& kAttention = tq::ui::kAttentionCaption;
inline constexpr char kMsgSelectToChange[] = "Selecione o registro que será alterado.";
inline constexpr char kMsgSelectToDelete[] = "Selecione o registro que será excluído";
inline constexpr char kMsgLocked[] = "Este registro está sendo alterado por outro usuário.";
// The record on view was deleted at another station meanwhile.
inline constexpr char kMsgRecordGone[] =
    "Este registro não existe mais: foi excluído por outro usuário. Nada foi alterado.";
// Alterar (or Baixar) read the record under its lock and it differed from
// what the window showed: another station changed it meanwhile.
inline constexpr char kMsgRecordChangedMeanwhile[] =
    "Este registro foi alterado por outro usuário. A tela agora mostra os dados gravados: confira-os antes de "
    "gravar.";
// Excluir read the record under its lock and it differed from what the window
// showed: another station changed it, or deleted it and stored another record
// under its key. Nothing was deleted.
inline constexpr char kMsgRecordChangedNotDeleted[] =
    "Este registro foi alterado por outro usuário. A tela agora mostra os dados gravados: nada foi excluído.";
// The code proposed by Novo was stored by another station meanwhile (%1 the
// old code, %2 the new proposal).
inline constexpr char kMsgCodeTaken[] =
    "O código %1 já foi gravado por outro usuário. Foi proposto o código %2: grave novamente.";

// A stored record brought into the window (a pick in its own look-up, a
// typed existing key) while a new record or a change holds typing: the
// pattern's Cancelar question (question icon, Sim/Não, Não default).
inline constexpr char kMsgCancelInsertForStored[] =
    "A inclusão que está sendo digitada não foi gravada. Deseja cancelá-la e mostrar o registro já gravado?";
inline constexpr char kMsgCancelChangeForStored[] =
    "A alteração que está sendo digitada não foi gravada. Deseja cancelá-la e mostrar o registro já gravado?";

// Novo on a single-row table found empty, and another station stored its
// record before this Gravar.
inline constexpr char kMsgRecordStoredMeanwhile[] =
    "Outro usuário gravou este cadastro enquanto ele era digitado. Nada foi gravado: use Cancelar para ver "
    "os dados gravados.";

// The operations a guarded window hands to its password gate.
inline constexpr char kPendingChange[] = "Alterar";
inline constexpr char kPendingDelete[] = "Excluir";

// A document of the record asked for while the window makes or changes it:
// only the record as stored prints.
inline constexpr char kMsgPrintWhileEditing[] =
    "Este registro está sendo incluído ou alterado: grave-o ou cancele antes de imprimir. Só é impresso o "
    "registro gravado.";
// A document of the record asked for with no stored record on view (members
// without a message of their own).
inline constexpr char kMsgNothingStoredToPrint[] = "Nenhum registro gravado na tela para imprimir.";
// A document of the record on view asked for once another station deleted it.
inline constexpr char kMsgRecordGoneNotPrinted[] =
    "Este registro não existe mais: foi excluído por outro usuário. Nada foi impresso.";
// A document of the record on view asked for once another station changed it
// (or a person it names): the window shows it as stored, and so it prints.
inline constexpr char kMsgRecordChangedPrintsStored[] =
    "Este registro foi alterado por outro usuário. A tela agora mostra os dados gravados: são eles que serão "
    "impressos.";
// The same, when the record as stored does not print: the document's refusal
// follows in the same message.
inline constexpr char kMsgRecordChangedNotPrinted[] =
    "Este registro foi alterado por outro usuário. A tela agora mostra os dados gravados: nada foi impresso.";

// Gravar without a code (Novo could not propose one): nothing is stored.
inline constexpr char kMsgNoCode[] = "Não foi possível gravar: o registro está sem código.";

// The code does not fit the table's key field (%1 the code, %2 the size).
inline constexpr char kMsgCodeTooLong[] = "Não foi possível gravar: o código %1 tem mais de %2 dígitos.";

class RecordEditForm : public tq::ui::Form, public tq::core::UserWork, public tq::core::CarryTarget {
  Q_OBJECT
 public:
  enum class Mode { None, Inserting, Changing };

  RecordEditForm(RecordEditDescription description, QWidget* parent = nullptr);
  ~RecordEditForm() override;

  // The field bindings, set once by the member after it built its controls.
  void SetBindings(std::vector<FieldBinding> bindings);
  const std::vector<FieldBinding>& bindings() const { return bindings_; }
  // Puts the fields of `row`'s current row into the bound controls, but for
  // the bindings with a flag of `skip`. A stored value no amount holds is
  // shown as stored and held in its input (stored_amount.h), and said
  // (SayUnreadValue), or, with `unread`, left there for the caller to say
  // once with what else it reads of the record.
  void LoadRecord(tq::data::Table& row, unsigned skip = 0, std::optional<std::string>* unread = nullptr);
  // What the window's own carry branch does with the confirmed row: by
  // default LoadRecord without the kNoCarry bindings, then AfterOwnCarry.
  virtual void CarryRecord(tq::data::Table& row);
  // A stored record is now on view (loaded by LoadRecord, or carried into the
  // controls by a branch of the record picker): Alterar and Excluir act on
  // it. Until then a code Novo or a clearing proposed is no record of the
  // window's, even when another station stores that code meanwhile.
  void ShowingStoredRecord() { state_.proposedCode.clear(); }

  // The window's own branch of the record picker: the confirmed row loaded
  // through the bindings (the description's caller tag, into this window):
  // ShowPickedRecord; when it gives false the look-up stays open on the row.
  static tq::core::CarryBranch OwnCarryBranch(const RecordEditDescription& description);
  // A stored record picked in the window's own look-up: whatever the window
  // was making or changing ends (EndEditingForStoredRecord), and the record
  // is shown for viewing (CarryRecord). False, nothing shown, when the user
  // kept the typing.
  bool ShowPickedRecord(tq::data::Table& row);
  // Runs `action` (a toolbar button's handler, a gate's answer, a pick, a
  // key exit that loads) whole: when it raises before it stored anything,
  // the window is put back as it was before it (its state, what every input,
  // list, grid and label showed, which inputs and buttons were on, what the
  // member keeps (KeepOwnState)); a record lock it took is let go; then the
  // refusal goes on to be shown. A refusal after a write's commit
  // (EngineError::WriteStored) leaves the window as the action left it: it
  // shows the file and says what was stored.
  void RunWhole(const std::function<void()>& action);
  // What RunWhole keeps and puts back, as text, one line each: every field
  // of the window's state, the pending operation, the record lock held,
  // each control's and grid's look (WindowLook), and what the member keeps
  // (OwnStateText). Two windows alike give the same lines.
  QStringList WholeState() const;
  // A carry into the window is one of its actions (RunWhole).
  void RunCarry(const std::function<void()>& carry) override { RunWhole(carry); }
  // A route that brings another stored record into the window (a pick in its
  // own look-up, a typed existing key) ends the insert or change on view as
  // Cancelar ends it: at once when nothing was typed since Novo or Alterar
  // left the inputs (HoldsTyping, `route` the inputs the route itself took);
  // otherwise after asking as Cancelar asks (CancelTyping). False when the
  // answer was No: the typing, the state and the lock stay as they were.
  bool EndEditingForStoredRecord(const QList<const QWidget*>& route = {});
  // Something was typed since Novo or Alterar (or Baixar) left the inputs:
  // an input of the window, but those of `route`, or what the member keeps
  // beside them (KeptValues) holds another value. True while editing without
  // such a start seen.
  bool HoldsTyping(const QList<const QWidget*>& route = {}) const;

  // The texts LoadRecord puts into the bound controls for `row` (by control
  // name, a check box "True" or "False"), the controls left as they are.
  std::map<QString, QString> TextsOnLoad(tq::data::Table& row) const;
  // The stored record on view, for its document: its row read again
  // (ReadRecordOnView) and shown in the window as stored (ShowLockedRecord),
  // or nullptr after saying why (no stored record on view: the description's
  // printWithoutCode; the record being made or changed: kMsgPrintWhileEditing;
  // deleted at another station: kMsgRecordGoneNotPrinted). The document's
  // own check (StoredRecordPrints) runs then, on the record as stored and
  // shown. When what the window showed of the record and of the persons it
  // names (PrintedValues) was not what is stored, one message says so: that
  // the stored record prints (kMsgRecordChangedPrintsStored), or the check's
  // refusal. A word the window said of a value it could not read is not said
  // again for the same value (SayUnreadValue); a document that prints the
  // record's amounts (printsAmounts) prints nothing of a record holding one,
  // nor does any document of a record holding a text no text holds (its
  // names printed as x'…'), that word saying why, once. The window's
  // Imprimir and every writer of the document go through it.
  std::unique_ptr<tq::data::Table> StoredRecordToPrint();

  // The six operations.
  virtual void ClearForm();
  virtual void SetEditButtons();
  virtual void EnableInputs();
  virtual void SetBrowseState();
  virtual void ValidateRecord();
  // The message the pattern's ValidateRecord refuses the record on view with,
  // without showing it (empty: accepted).
  QString ValidationRefusal() const;
  // Writes the bound fields into `t`'s current row (in edit or insert state)
  // and posts it.
  virtual void WriteRecord(tq::data::Table& t);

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

  // The code on view as it is looked up and stored: trimmed, and a number
  // shorter than the description's width padded with zeros ("5" -> "0000000005").
  std::string KeyText() const;
  // The key of the stored record the window shows (LoadRecord, a carry), the
  // code Novo proposed, or the key its key exit last took; empty once the
  // inputs are cleared. A key exit that loads acts only on another key.
  const std::string& ShownKey() const { return state_.shownKey; }
  bool KeyUnchanged() const;
  // A change is being typed (Gravar is enabled).
  bool IsEditing() const;
  // The record being changed is locked by this window (from Alterar until
  // Gravar or Cancelar), and which one.
  bool HoldsRecordLock() const { return lock_ != nullptr; }
  bool HoldsLockOn(const std::string& code) const;

  // The user logs out: a change being typed, and the end of the window's
  // work (Cancelar's steps without the member's questions, then Retornar).
  bool ChangeBeingTyped() const override { return IsEditing(); }
  void EndUserWork() override;

  // The password gate's side (guarded windows). GuardAnswered runs the
  // pending operation on the right password, one action of the window
  // (RunWhole): a change puts the window into editing with the lock Alterar
  // took and shows it; a deletion asks first and deletes the record on view.
  // Then `gateDone` hides the gate (true). On No to the deletion nothing is
  // done and the gate stays (false); refused partway, the window is as it
  // was before the password and the gate stays on view. GuardClosed: the
  // gate was left without a granted change; the lock is released.
  bool GuardAnswered(const std::function<void()>& gateDone);
  void GuardClosed();
  // "Alterar" or "Excluir": the last operation handed to the gate, or empty
  // (cleared by ClearForm).
  QString PendingOperation;

  // Excluir's last step, after its question (and password): the record on
  // view is locked (LockForDeletion) and read again under the lock
  // (ShowRecordUnderLock), and deleted (DeleteLockedRecord) only when it is
  // still what the window showed. Otherwise nothing is deleted and the window
  // says why: gone, held at another station, or changed (kMsgRecordChangedNotDeleted,
  // the window then shows the record as stored). True when deleted, also
  // when a step after the deletion's commit was refused: the window says it
  // was deleted (DeletedText), then the refusal. A read refused before
  // anything was deleted goes on saying that nothing was (kMsgNothingDeleted).
  bool DeleteRecordOnView();

  bool acceptFlag() const { return state_.accept; }
  Mode mode() const { return state_.mode; }
  const RecordEditDescription& description() const { return desc_; }

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Novo = nullptr, *Btn_Alterar = nullptr, *Btn_Gravar = nullptr, *Btn_Cancel = nullptr,
              *Btn_Excluir = nullptr, *Btn_Consultar = nullptr, *Btn_Limpar = nullptr,
              *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;

 protected:
  // Says the value a record's load could not read (ReadStoredAmount), once: a
  // reload of the record on view (under its lock, or for its document) that
  // finds the same says nothing.
  void SayUnreadValue(const std::optional<std::string>& unread);
  // The last record shown holds a value it could not read, and said so.
  bool SaidUnreadValue() const { return !state_.unreadSaid.empty(); }
  // The record the load is showing holds a text no text holds (`word`) that
  // its bindings do not show (a person's name filled from the person's row):
  // no document of it prints (StoredRecordToPrint). Called after LoadRecord.
  void NoteUnreadText(const std::string& word);
  // The member's table (the data module's shared table object).
  virtual tq::data::Table& RecordTable() = 0;
  // Derived from the bindings: the key's edit, the inputs the user types into
  // (enabled while editing), the inputs filled by the system (never enabled,
  // always bold) and the first required input the user types into.
  QLineEdit* CodeEdit() const;
  QList<QWidget*> DataInputs() const;
  QList<QWidget*> SystemInputs() const;
  QWidget* RequiredInput() const;
  // Empties the bound inputs (ClearForm without the table); members with
  // further controls extend it.
  virtual void ClearInputs();
  // Sets the bound fields of the table's current row (in edit or insert state).
  virtual void WriteFields(tq::data::Table& table);
  // Member steps of Novo after the code proposal's table is open.
  virtual void AfterNovoOpen() {}
  // Member steps once Alterar (or the gate) has put the window into editing.
  virtual void AfterAlterar() {}
  // After a stored Gravar (the window back in browsing): by default cleared.
  virtual void AfterGravar() { ClearForm(); }
  // Every enabled input's check (SetInputCheck) on the value it holds: false
  // at the first refusal (its message shown, the focus on it). Gravar runs it
  // after ValidateRecord; members with a Gravar of their own too.
  bool StoredValuesPass();
  // The ok flag, for members with a ValidateRecord of their own.
  void SetAccept(bool accept) { state_.accept = accept; }
  // Novo goes on only when this gives true (the member shows why not).
  virtual bool MayStartNovo() { return true; }
  // The record on view, locked for change by Alterar (or Baixar): false (after
  // the member's message) refuses the change and releases the record.
  virtual bool MayChange(tq::data::Table& row) { (void)row; return true; }
  // Gravar of a stored record, under its lock: false (after the member's
  // message) writes nothing.
  virtual bool MayWrite(tq::data::Table& row) { (void)row; return true; }
  // Excluir after its question: deletes the record on view
  // (DeleteRecordOnView) and clears the window. Members that guard the
  // deletion put their gate here and call the pattern's deletion once it
  // opens.
  virtual void DeleteShownRecord();
  // After DeleteRecordOnView deleted the record: the window cleared
  // (ClearForm, AfterDelete) as the deletion stored left it.
  void ClearAfterDeletion();
  // Locks the record on view for its deletion (the window's lock, as
  // LockStoredRecord or LockStoredRow): by default the row of the key on
  // view; a member whose record is several rows locks the one its Alterar
  // locks. False, with the message shown, when it is gone or held.
  virtual bool LockForDeletion();
  // What deleting the locked record came to.
  enum class Deletion {
    Deleted,
    Refused,  // nothing deleted; the member said why
    Changed,  // a row was no longer what the window showed: nothing deleted
  };
  // Deletes the record whose row `row` the window locked and showed as read
  // under the lock: by default that row. A member whose record is several
  // rows deletes them all in one transaction, each only as the window shows
  // it (Changed otherwise).
  virtual Deletion DeleteLockedRecord(tq::data::Table& row);
  // What a deletion whose commit went through says before the refusal of a
  // step after it (the window's words for the record deleted).
  virtual QString DeletedText() const;
  // Post of the current row: an insert with a key given at the insert gets
  // it here (and the code edit shows it).
  void PostRecord(tq::data::Table& table);
  // After the window's own carry loaded a row.
  virtual void AfterOwnCarry(tq::data::Table& row) { (void)row; }
  // Shows the stored record again after Gravar, Cancelar and Limpar
  // (single-row members load it; the others show nothing).
  virtual void ShowStoredRecord() {}
  // After Excluir deleted the record on view and cleared the window.
  virtual void AfterDelete() {}
  virtual QWidget* NovoFocus() { return RequiredInput(); }
  virtual QWidget* AlterarFocus() { return RequiredInput(); }
  virtual void AfterRetornar() {}

  // What the member keeps of its record beside its controls, put back by the
  // function given when an action is refused partway (empty: nothing).
  virtual std::function<void()> KeepOwnState() { return {}; }
  // What KeepOwnState keeps, as text, read from the member as it is now
  // (part of WholeState).
  virtual QStringList OwnStateText() const { return {}; }


  // Locks the stored record of `code` for the change (releasing any lock
  // held before); false, with the message shown, when it is not stored or
  // another station holds it.
  bool LockStoredRecord(const std::string& code, const char* selectMessage);
  // Locks the stored row found by `key` (one value per field of `order`;
  // a member whose record is several rows: one of them); false, with
  // `goneMessage` or the lock message shown, when it is not stored or
  // another station holds it.
  bool LockStoredRow(const std::string& order, const std::vector<std::string>& key, const char* goneMessage);
  // Lets the lock go (a member that writes the locked rows itself).
  void ReleaseRecordLock();
  // The locked row as read under the lock (nullptr without a lock).
  tq::data::Table* LockedRow() const { return lock_.get(); }
  // After the lock of a change is taken (Alterar, Baixar): the window shows
  // the record as read under it (ShowLockedRecord), and says so (`message`)
  // when that differs from what it showed, so Gravar writes only what the
  // user saw; true when it differed.
  bool ShowRecordUnderLock(const char* message = kMsgRecordChangedMeanwhile);
  // Gravar of a change whose lock was let go meanwhile (a Cancelar refused
  // after it let the lock go) has taken it again: the row under the lock is
  // compared with the record the change began from, never with the typing.
  // Changed since (true): the window shows the row as stored and says so,
  // and the change starts there; otherwise the typing stays on view.
  bool ShowRecordChangedSinceChangeBegan();
  // Puts the record read under the lock (`row`, the locked row), or read
  // again for its document, into the window, with everything else the window
  // keeps of it (a member with rows of its own reads them again); by default
  // as its own carry shows a picked row.
  virtual void ShowLockedRecord(tq::data::Table& row) { CarryRecord(row); }
  // The stored values the window shows, compared before and after
  // ShowLockedRecord: every bound control with a field, as the field holds it
  // (amounts in one format, blank masks empty; today's date and the user left
  // out, as Gravar writes them afresh), then what the member keeps besides
  // (KeptValues).
  QStringList ShownValues() const;
  // Shows in a bound edit the form a document printed its field's value in
  // (`printed`, for the stored `stored`): while the edit shows it, the
  // window's compares take it for the stored value (ShownValues).
  void ShowPrintedForm(QLineEdit* edit, const QString& printed, const QString& stored);

  // Cancelar's question over the typing on view, then its steps, for a route
  // that brings another stored record: false (nothing changed) on No or when
  // the member refused the end (after saying why). By default the pattern's
  // question (kMsgCancelInsertForStored, kMsgCancelChangeForStored), then
  // EndEditing.
  virtual bool CancelTyping();
  // A route that moves the change on view to another stored record and goes
  // on changing that one (the settlement's number during Baixar): true at
  // once when nothing was typed since the change began (HoldsTyping, but
  // the inputs of `route`), otherwise only when the pattern's Cancelar
  // question is answered Sim; on Não false, nothing changed. The member
  // then shows the other record under its lock and calls ChangeStartsHere.
  bool MayDropTypingFor(const QList<const QWidget*>& route);
  // What the window shows now is where the change starts: typing is what
  // differs from it from now on.
  void ChangeStartsHere() { KeepUntypedValues(); }
  // Cancelar's steps without a question (Limpar's too): the browsing state,
  // the inputs cleared and the lock let go, then ShowStoredRecord.
  void EndEditing();
  // What the member shows beside its bound fields (rows, totals): part of
  // ShownValues, and typing when it changes.
  virtual QStringList KeptValues() const { return {}; }
  // A stored record is on view for its document (not an empty window nor a
  // code Novo proposed): by default its key.
  virtual bool StoredRecordOnView() const;
  // The document's own check of the stored record, run by StoredRecordToPrint
  // once the window shows the record as stored: false (after its message)
  // prints nothing. `changed`: the window has just shown the record as
  // another station left it, and a refusal says that in its one message
  // (kMsgRecordChangedNotPrinted). By default every record prints.
  virtual bool StoredRecordPrints(bool changed) { (void)changed; return true; }
  // The stored row of the record on view, read again through a table object
  // of its own (nullptr when none is stored): by default the row of its key;
  // a member whose record is several rows reads the one its Alterar locks.
  virtual std::unique_ptr<tq::data::Table> ReadRecordOnView();
  // What the window shows of its record and of the persons the record names,
  // compared by StoredRecordToPrint before and after the stored record is
  // shown: ShownValues, and a member that shows a person's fields from the
  // person's row adds them (PersonTextsOnView).
  virtual QStringList PrintedValues() const { return ShownValues(); }

  // The state the window is in for Gravar: set by members with operations of
  // their own (a typed new order number, an Alterar of their own).
  void SetMode(Mode mode);
  // The key exit took the key on view (a new number for a new record).
  void SetShownKey(std::string key) { state_.shownKey = std::move(key); }
  // Next free code after the last one of the table (open, in key order).
  std::string ProposeCode(tq::data::Table& table);
  // Proposes into the code edit and remembers the proposal (an unstored
  // code on view: Alterar and Excluir ask to select a record).
  void ProposeIntoCodeEdit(tq::data::Table& table);
  void ReopenInKeyOrder(tq::data::Table& table);
  // Adds the toolbar at the bottom of `layout`'s owner; members call it once
  // they have built their inputs.
  QToolBar* BuildToolBar();

  static void SetBold(QWidget* w, bool bold);

 private:
  // Buttons that act on the typed input commit it first; Cancelar,
  // Consultar (which clears the window), Limpar and Retornar throw it away.
  QToolButton* AddButton(const char* name, const QString& caption, const QString& hint, int icon,
                         void (RecordEditForm::*handler)(), TypedInput typed = TypedInput::Commit);
  // Shows a pattern message with the exclamation icon and OK.
  void Warn(const QString& text);
  // Locks the record on view (the window's lock); false, with the message
  // shown, when it is not stored or another station holds it.
  bool LockRecordOnView();
  // Locks the row of `key` in `order`; `notStored` shows why when it is not.
  bool LockFoundRow(const std::string& order, const std::vector<std::string>& key,
                    const std::function<void()>& notStored);
  // Gravar of the locked record.
  void GravarLockedRecord();
  // GuardAnswered's steps.
  bool GrantPending();
  void EnterGrantedChange();
  // Gravar's work (Btn_GravarClick says what a refused read left).
  void GravarRecord();
  // Said once the window shows the record stored: it is stored under
  // `code`, then the refusal of a read after its commit.
  void SayStoredThenRefused(const std::string& code, const tq::data::EngineError& refusal);
  // The lock of the stored record being changed: a table object of the
  // window's own, in edit state on the row, from Alterar (or Baixar) until
  // Gravar or Cancelar. Nothing else reaches it, so no reader can end it.
  std::unique_ptr<tq::data::Table> lock_;
  void EnterChange();
  // Gravar of a single-row member, after ValidateRecord accepted.
  void GravarSingleRow();
  // No record being made or changed any more, the inputs left as they are:
  // no lock, proposal, key locked, pending operation, grant nor typing start.
  void NoChangeUnderWay();
  // Blank for ValidateRecord: nothing typed (a required key of blanks too).
  bool IsBlankInput(const FieldBinding& b, bool required) const;
  // Alterar's steps (and Baixar's): the record on view found by its exact key
  // and locked, then the gate or the editing state.
  void ChangeShownRecord();
  std::string FirstCode() const;
  void ShowGuard();
  // The message for a code that is not stored: never stored (a proposal) or
  // deleted meanwhile.
  void WarnNotStored(const std::string& code, const char* selectMessage);
  // The code on view is the window's own proposal, not a stored record.
  bool ProposalOnView(const std::string& code) const {
    return !state_.proposedCode.empty() && code == state_.proposedCode;
  }
  bool reloadingShownRecord_ = false;
  // The last deletion said a refusal met after its commit.
  bool deletionRefusalSaid_ = false;
  // Each input of the window (an edit, a list, a date, a check or radio
  // button) with what it holds.
  std::map<const QWidget*, QString> InputValues() const;
  // The inputs and kept values as Novo or Alterar left them (none: cleared
  // since, or the editing began otherwise).
  struct Untyped {
    std::map<const QWidget*, QString> inputs;
    QStringList kept;
    QStringList shown;  // ShownValues then: the stored record the change began from
  };
  void KeepUntypedValues();
  // The pattern's Cancelar question over typing: true on Sim.
  bool CancelAnswered() const;

  // The window's state, one value: what it is doing (idle, a new record, a
  // change) and on which key. Which inputs and buttons are on, and what they
  // show, go with it (RunWhole keeps and puts back all of it).
  struct State {
    Mode mode = Mode::None;
    // The key of the stored record on view, the code Novo proposed, or the
    // key the key exit last took (ShownKey).
    std::string shownKey;
    // The code the window proposed, while no stored record is on view.
    std::string proposedCode;
    // Key of the stored row Alterar locked (the row a single-row Gravar changes).
    std::string keyOnView;
    // The stored value the last record shown could not read, as said; a
    // reload of that record on view does not say it again.
    std::string unreadSaid;
    // The word of the first text the last record loaded holds that no text
    // holds (a BLOB of no text in a name): no document prints the record.
    std::string unreadText;
    bool guardGranted = false;
    // The inputs as Novo or Alterar left them.
    std::optional<Untyped> untyped;
    bool accept = false;
    // Each edit's printed form on view (ShowPrintedForm) and the stored
    // value it stands for.
    std::map<const QWidget*, std::pair<QString, QString>> printedForms;
  };
  State state_;
  // Record locks taken so far: a lock taken by an action refused partway is
  // let go when the window is put back.
  unsigned long long locksTaken_ = 0;
  // What RunWhole puts back.
  struct Kept;
  Kept KeepWindow();
  void PutBack(const Kept& kept);

  RecordEditDescription desc_;
  std::vector<FieldBinding> bindings_;
};

// Registers a record window class T (with its static Description()) with
// start-up, its own branch with the record picker (members with a look-up)
// and the branches of its person code edits (members with a static
// PersonFills()).
template <class T>
void RegisterRecordWindow(T*& global) {
  const RecordEditDescription d = T::Description();
  tq::core::RegisterForm(d.className.toStdString(), global);
  if (!d.lookupClass.empty()) tq::core::RegisterCarryBranch(d.lookupClass, RecordEditForm::OwnCarryBranch(d));
  if constexpr (requires { T::PersonFills(); }) RegisterPersonFills(T::PersonFills());
}

// What a window shows, one line per control of its own (not of the windows
// it holds): its name, whether it is on (its own setting) and bold, and its
// text (an input's value, a label's or a button's caption; a button's hint
// and check; a list's style; a stored value no amount holds; the value its
// check last accepted; a table's cells), and each grid's highlighted row and
// the rows it lists.
QStringList WindowLook(const QWidget* window);

// Shows the message box of the pattern: caption " A T E N Ç Ã O ! ! !",
// exclamation icon, OK (second button marked default, as every box).
void ShowAttention(const QString& text);
// Same with the question icon and OK (refused codes, blocked records).
void ShowAttentionQuestion(const QString& text);

}  // namespace tq::forms
