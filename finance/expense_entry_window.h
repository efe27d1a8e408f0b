// Driver expense entries (tbentrdesp): "Entrada das Despesas do Motorista".
// An entry is the items sharing one 10-digit number; each item is written as
// soon as it is added, changed or removed, so Gravar only ends the editing.
#pragma once

#include <QString>

#include <string>

#include "core/form_registry.h"
#include "forms/lookup_dialog.h"
#include "forms/record_edit_form.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"

class QLabel;
class QPushButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::forms {
class DatasetGrid;
}

namespace tq::finance {

class TTramelquin0031_0 : public tq::forms::RecordEditForm, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit TTramelquin0031_0(QWidget* parent = nullptr);
  ~TTramelquin0031_0() override;
  static tq::forms::RecordEditDescription Description();
  // The driver and expense-type code edits.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void ClearForm() override;
  void SetBrowseState() override;
  void Btn_NovoClick() override;
  void Btn_AlterarClick() override;
  void Btn_GravarClick() override;
  void Btn_CancelClick() override;
  void Btn_ExcluirClick() override;
  void Btn_LimparClick() override;
  void Btn_ImprimirClick() override {}  // the window prints nothing
  void Btn_IncDespClick();
  void Btn_AltDespClick();
  // The item buttons' routes: refused at a read before the item was
  // written, they say that nothing was stored, then why.
  void IncluirItem();
  void AlterarItem();
  void Btn_ExcDespClick();
  void Btn_LimpDespClick();
  void ShowChosenItem(int row);

  // The carry of an entry (record picker, tag "entrada_despesa").
  void LoadEntry(const std::string& number);
  // Reads the entry's items into Query1 and the grid and shows their total.
  void ReloadItems();
  void LoadItems();
  void ShowTotal();

  tq::data::Table* FormTable(const std::string& name) override;

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Edentrada = nullptr, *Edcodmot = nullptr, *Edmotoboy = nullptr, *Edcoddesp = nullptr,
               *Eddespesa = nullptr, *Edvalor = nullptr, *Edtotentr = nullptr;
  tq::ui::MaskEdit* Eddata = nullptr;
  QPushButton *Btn_ConsMot = nullptr, *Btn_ConsDesp = nullptr, *Btn_IncDesp = nullptr, *Btn_AltDesp = nullptr,
              *Btn_ExcDesp = nullptr, *Btn_LimpDesp = nullptr;
  tq::forms::DatasetGrid* DBGrid1 = nullptr;
  tq::data::Table TBEntrDesp;
  tq::data::Query Query1;

  // The CONT of the item last chosen in the grid (empty when none).
  std::string chosenItem;

 protected:
  tq::data::Table& RecordTable() override;
  // Alterar: the entry as stored under the lock of its chosen (or first)
  // item, `row`: the driver and the chosen item's inputs from that row, the
  // items and their total read again.
  void ShowLockedRecord(tq::data::Table& row) override;
  // A picked entry (one of its items' rows): LoadEntry of its number.
  void CarryRecord(tq::data::Table& row) override;
  // Beside the bound fields: the total and the items.
  QStringList KeptValues() const override;
  // With items stored, Cancelar's question over them ("Deseja cancelar todos
  // os itens."), Sim deleting them all; otherwise the pattern's.
  bool CancelTyping() override;
  // Excluir: the lock of Alterar, then every item deleted only as the grid
  // shows it.
  bool LockForDeletion() override;
  Deletion DeleteLockedRecord(tq::data::Table& row) override;
  std::function<void()> KeepOwnState() override;
  QStringList OwnStateText() const override;
  QString DeletedText() const override;

 private:
  void SetItemButtons(bool enabled);
  // The entry holds items Cancelar asks about (read again into the grid).
  bool ItemsToCancel();
  // Deletes every item of the entry after Cancelar's Sim; false, with the
  // message shown, when none was deleted (a change keeps its lock then).
  bool DeleteItemsOnCancel();
  bool ItemInputsFilled();
  // Locks the chosen item, or the entry's first one (Alterar, Excluir).
  bool LockEntry();
  // The chosen item's row, read under its lock, is as the grid shows it.
  bool ShowsItemAsStored(tq::data::Table& item) const;
  // The chosen item locked in `t` (opened by CONT) and read under the lock,
  // as the grid shows it; otherwise false with the table closed and the
  // message shown: gone, held, or changed (`changedMessage`, the items then
  // shown as stored).
  bool LockChosenItemAsShown(tq::data::Table& t, const char* changedMessage);
  // Deletes every item of the entry on view in one transaction, each only as
  // the grid shows it (Changed: none deleted); Refused (with the message
  // shown, nothing deleted) when another station holds an item.
  Deletion DeleteEntryItems();
  // Runs `step` (Edit or Delete) on the row a seek `found`; false, with the
  // message shown and the table closed, when the row is gone or another
  // station holds it.
  bool StepOnRow(tq::data::Table& t, bool found, void (tq::data::Table::*step)(), const char* goneMessage);

  tq::data::RefreshGroup refresh_;
  // A new entry's number is this window's once it stored an item under it.
  bool numberTaken_ = false;
};

// Incluir of a new entry's first item found its proposed number stored by
// another station meanwhile (%1 that number, %2 the new proposal).
inline constexpr char kMsgEntryNumberTaken[] =
    "A entrada %1 já foi usada por outro usuário. Foi proposta a entrada %2: inclua o item novamente.";

// "Pesquisa de Entrada de Despesas do Motorista".
class TTramelquin0031_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0031_1(QWidget* parent = nullptr);
};

extern TTramelquin0031_0* Tramelquin0031_0;
extern TTramelquin0031_1* Tramelquin0031_1;

}  // namespace tq::finance
