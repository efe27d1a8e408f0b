// Invoices (tbdupfat): "Emissão de Duplicatas e Faturas". An invoice of a
// client is issued as a schedule of monthly instalments, stored, printed as
// slips (one page per stored instalment), changed and deleted.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/form_registry.h"
#include "finance/invoice_slip.h"
#include "finance/invoice_store.h"
#include "finance/schedule.h"
#include "forms/record_edit_form.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tq::ui {
class DateEdit;
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::finance {

class TTramelquin0051_0 : public tq::forms::RecordEditForm, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit TTramelquin0051_0(QWidget* parent = nullptr);
  ~TTramelquin0051_0() override;
  static tq::forms::RecordEditDescription Description();
  // The client code edit.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void ClearForm() override;
  void SetBrowseState() override;
  void Btn_NovoClick() override;
  void Btn_AlterarClick() override;
  void Btn_GravarClick() override;
  void Btn_ExcluirClick() override;
  void Btn_ImprimirClick() override;
  void Btn_GerarClick();
  void EdqtdExit();
  void RefillInstalmentGrid();

  // The carry of a picked invoice (record picker, tag "duplicata_fatura"):
  // the client, the invoice's data and every stored instalment from `row`,
  // the look-up's current row.
  void LoadPickedInvoice(tq::data::Table& row);
  // After the deletion gate: the window emptied but for the instalment
  // lists, the picked flag and the toolbar.
  void ClearDeletedInvoice();

  // The grid's cell of column `col` and row `row` (row 1 is the first
  // instalment, as the original's grid counts them).
  QString Cell(int col, int row) const;
  const std::vector<Instalment>& schedule() const { return schedule_; }

  tq::data::Table* FormTable(const std::string& name) override;

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Edcod = nullptr, *Ednome = nullptr, *Edcnpj = nullptr, *Edinscest = nullptr;
  QPushButton* Btn_Conscli = nullptr;
  tq::ui::DateEdit *Edemis = nullptr, *Edvenc = nullptr;
  tq::ui::Edit *Edend1 = nullptr, *Edbai1 = nullptr, *Edcid1 = nullptr, *Eduf1 = nullptr, *Edfone1 = nullptr,
               *Edfone2 = nullptr;
  tq::ui::MaskEdit* Edcep1 = nullptr;
  tq::ui::Edit *Edend2 = nullptr, *Edbai2 = nullptr, *Edcid2 = nullptr, *Eduf2 = nullptr, *Edfone3 = nullptr,
               *Edfone4 = nullptr;
  tq::ui::MaskEdit* Edcep2 = nullptr;
  tq::ui::Edit *Edmat = nullptr, *Edvalor = nullptr, *Edqtd = nullptr;
  QPushButton* Btn_Gerar = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  tq::data::Table TBDupFat;

 protected:
  tq::data::Table& RecordTable() override;
  // Alterar: the invoice as stored under the lock of its first row (`row`),
  // its instalments read again.
  void ShowLockedRecord(tq::data::Table& row) override;
  // A picked invoice: LoadPickedInvoice.
  void CarryRecord(tq::data::Table& row) override;
  // Beside the bound fields: the client's name and the instalments.
  QStringList KeptValues() const override;
  // The invoice on view for its slips: its client and number; its first row.
  bool StoredRecordOnView() const override;
  std::unique_ptr<tq::data::Table> ReadRecordOnView() override;
  // The invoice's values and its client's block as the window shows them.
  QStringList PrintedValues() const override;
  // Excluir: the lock of Alterar, then every instalment deleted only as the
  // window read it.
  bool LockForDeletion() override;
  Deletion DeleteLockedRecord(tq::data::Table& row) override;
  std::function<void()> KeepOwnState() override;
  QStringList OwnStateText() const override;
  QString DeletedText() const override;

 private:
  QGroupBox* AddressGroup(const QString& title, int n);
  void EnterEditing();
  void SetDate(tq::ui::DateEdit* edit, const QString& ddmmyyyy);
  void ShowSchedule();
  // The slips of the stored invoice on view, as stored now (the client's
  // block from the client's row, the words from the stored value), read
  // through the document gate; nothing, after the window said why.
  std::optional<InvoiceSlipData> StoredInvoiceSlips();

  std::vector<Instalment> schedule_;  // the four instalment lists
  // The stored rows of the invoice on view, as LoadPickedInvoice read them.
  std::vector<StoredInstalment> storedRows_;
  // The client and number of the invoice Alterar locked: the only stored
  // invoice a save may replace.
  std::string changingCod_, changingMat_;
  InvoiceSlipLayout slip_;
  tq::data::RefreshGroup refresh_;
};

extern TTramelquin0051_0* Tramelquin0051_0;

inline constexpr char kMsgInvoiceSettledNoChange[] =
    "Esta duplicata/fatura tem parcela já paga: ela não pode ser alterada.";

}  // namespace tq::finance
