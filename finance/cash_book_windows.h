// The cash book: the cash-entry types (tbcadlanc) and the receivables and
// payables (tblancamento), each with its look-up. Keys come from the table
// when a record is stored.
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

// "Cadastro de Lançamentos".
class TTramelquin0061_0 : public tq::forms::RecordEditForm, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit TTramelquin0061_0(QWidget* parent = nullptr);
  ~TTramelquin0061_0() override;
  static tq::forms::RecordEditDescription Description();

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();
  void ClearForm() override;
  void ShowChosenEntryType(int row);

  tq::data::Table* FormTable(const std::string& name) override;

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Edcod = nullptr, *Eddesc = nullptr;
  tq::ui::MaskEdit* Eddata = nullptr;
  tq::forms::DatasetGrid* DBGrid1 = nullptr;
  tq::data::Table TBCadLanc;  // in description order: the grid and the listing

 protected:
  tq::data::Table& RecordTable() override;
  void ClearInputs() override;
  void WriteRecord(tq::data::Table& t) override;
  void AfterRetornar() override;

 private:
  tq::data::RefreshGroup refresh_;
};

// "Pesquisar Cadastro de Lançamentos", shared by the cash book windows and
// the reports by entry type.
class TTramelquin0061_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0061_1(QWidget* parent = nullptr);
};

// The receivables ("Contas à Receber") and payables ("Contas à Pagar")
// windows: one record window, two kinds.
class CashBookWindow : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  enum class Kind { Receivable, Payable };
  CashBookWindow(Kind kind, QWidget* parent);
  ~CashBookWindow() override;
  static tq::forms::RecordEditDescription Description(Kind kind);
  // The client (receivables only) and entry-type code edits.
  static std::vector<tq::forms::PersonFill> PersonFills(Kind kind);

  void FormActivate() override;
  void FormShow() override;
  void FormRefresh();
  void SetBrowseState() override;
  void Btn_NovoClick() override;
  void Btn_AlterarClick() override;

  Kind kind() const { return kind_; }

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Ednum = nullptr, *Edcod = nullptr, *Eddesc = nullptr, *Edval = nullptr;
  tq::ui::Edit *Edcodc = nullptr, *Edcli = nullptr;  // receivables only
  tq::ui::Edit* Ednota = nullptr;                    // payables only
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr;
  QPushButton *Btn_ConsCli = nullptr, *Btn_ConsLanc = nullptr;

 protected:
  tq::data::Table& RecordTable() override;
  void ClearInputs() override;
  void WriteFields(tq::data::Table& table) override;
  QWidget* NovoFocus() override;
  QWidget* AlterarFocus() override;

 private:
  void SetLookupButtons(bool enabled);
  Kind kind_;
  tq::data::RefreshGroup refresh_;
};

class TTramelquin0062_0 : public CashBookWindow {
  Q_OBJECT
 public:
  explicit TTramelquin0062_0(QWidget* parent = nullptr) : CashBookWindow(Kind::Receivable, parent) {}
  static tq::forms::RecordEditDescription Description() { return CashBookWindow::Description(Kind::Receivable); }
  static std::vector<tq::forms::PersonFill> PersonFills() { return CashBookWindow::PersonFills(Kind::Receivable); }
};

class TTramelquin0063_0 : public CashBookWindow {
  Q_OBJECT
 public:
  explicit TTramelquin0063_0(QWidget* parent = nullptr) : CashBookWindow(Kind::Payable, parent) {}
  static tq::forms::RecordEditDescription Description() { return CashBookWindow::Description(Kind::Payable); }
  static std::vector<tq::forms::PersonFill> PersonFills() { return CashBookWindow::PersonFills(Kind::Payable); }
};

// The look-ups of the two kinds: each lists only its own kind.
class TTramelquin0062_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0062_1(QWidget* parent = nullptr);
};

class TTramelquin0063_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0063_1(QWidget* parent = nullptr);
};

extern TTramelquin0061_0* Tramelquin0061_0;
extern TTramelquin0061_1* Tramelquin0061_1;
extern TTramelquin0062_0* Tramelquin0062_0;
extern TTramelquin0062_1* Tramelquin0062_1;
extern TTramelquin0063_0* Tramelquin0063_0;
extern TTramelquin0063_1* Tramelquin0063_1;

}  // namespace tq::finance
