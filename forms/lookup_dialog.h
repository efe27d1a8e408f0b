// The look-up dialog pattern: find a row of one table by typing the start of
// a value in a chosen order, and confirm it; the record picker's carry
// routine copies it into the calling window.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"
#include "core/form_registry.h"
#include "core/record_picker.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tq::forms {

// A row confirmed in a look-up that another station deleted since the grid
// was read (its place in the file perhaps taken by another record): nothing
// is carried, and the grid is read again.
inline constexpr char kMsgPickedRowGone[] =
    "Este registro não existe mais: foi excluído por outro usuário. Nada foi levado para a janela.";

struct LookupOrder {
  const char* radioName;  // "Rbrazsoc"
  QString caption;        // "Razão Social"
  std::string indexName;  // "RAZAOSOCIAL"
  QString prompt;         // put into Label1
};

struct LookupColumn {
  std::string field;
  QString title;  // empty: the field name
  int width = 0;  // 0: the grid's default; never narrower than the title
};

struct LookupDescription {
  QString className;  // "TTramelquin0011_1"
  QString caption;
  int width = 801, height = 601;
  std::string tableObject;        // "TBCliente"
  std::string tableName;          // "tbclientes.DB"
  std::string designOrder;        // index field names before the first activation
  QString searchEdit = QStringLiteral("Ed_Desc");
  std::vector<LookupOrder> orders;
  int defaultOrder = 0;
  std::vector<LookupColumn> columns;
  bool enterConfirms = true;   // Enter in the search edit or the grid confirms
  bool endOnLastRow = false;   // activation and order changes end on the last row
  // Tab order of the named controls (Ed_Desc, DBGrid1, GroupBox1, Btn_Cancel, Btn_Retornar).
  std::vector<const char*> tabOrder;
  // Only the rows whose `filterField` holds `filterValue` are listed,
  // sought and handed back (a look-up of one kind of the table's rows).
  std::string filterField, filterValue;
  // A window for browsing the rows, not a look-up: it has no Cancelar, its
  // Retornar closes it and its table, and it hands nothing back.
  bool browseOnly = false;
};

class LookupGridModel;

class LookupDialog : public tq::ui::Form, public tq::core::LookupSource, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit LookupDialog(LookupDescription description, QWidget* parent = nullptr);
  ~LookupDialog() override;

  // Form hooks.
  void FormShow() override;
  void FormActivate() override;
  void FormClose() override;
  void FormRefresh();

  // Handlers.
  void Ed_DescChange();
  void Btn_RetornarClick();
  // Members that do more on Cancelar (the invoice look-up) extend it.
  virtual void Btn_CancelClick();
  // The order radio button `index` was clicked (runs when it becomes
  // checked): the order's rows from its first row (the last with
  // endOnLastRow), and the search text, typed for the order left, emptied.
  void OrderClick(int index);
  // Enter in the search edit or the grid: confirms the highlighted row, as
  // Retornar does (a row deleted meanwhile carries nothing).
  void ConfirmKey(char16_t& key);

  // LookupSource.
  void Launch(const std::string& callerTag, tq::core::CarryRoutine carry) override;
  const std::string& CallerTag() const override { return callerTag_; }
  tq::data::Table& LookupTable() override { return table_; }
  QLineEdit* SearchEdit() override { return Ed_Desc; }
  void HideLookup() override { Close(); }
  QWidget* LookupWidget() override { return this; }

  // FormTables.
  tq::data::Table* FormTable(const std::string& name) override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  const LookupDescription& description() const { return desc_; }
  // The grid's highlighted row (-1 when none).
  int highlightedRow() const;

  QLineEdit* Ed_Desc = nullptr;
  QTableView* DBGrid1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QPushButton* Btn_Retornar = nullptr;
  QLabel* Label1 = nullptr;
  std::vector<QRadioButton*> orderButtons;

 private:
  void ApplyOrder(int index);
  void GoToStart();             // the first row, or the last with endOnLastRow
  // The current row is of the filter's kind (always, without a filter).
  bool OnFilteredRow();
  void Reload();                // re-reads the grid's rows from the table
  int CurrentGridRow() const;   // the grid row of the table's current row, -1 when none
  void SyncGrid(int row);       // highlights that row and shows it whole, mid-grid
  // Puts the table on the highlighted row, read again under the key the grid
  // showed, for a confirmation; a row deleted at another station since the
  // grid was read: says so, reads the grid again and gives false (nothing is
  // to be carried).
  bool OnHighlightedRow();
  // Confirm, on the highlighted row only.
  void ConfirmHighlighted();

 protected:
  // Passes the caller tag to the carry routine; members that do more before
  // the carry (the invoice look-up's picked flag) extend it.
  virtual void Confirm();

 private:

  LookupDescription desc_;
  tq::data::Table table_;
  tq::data::RefreshGroup refresh_;
  LookupGridModel* model_ = nullptr;
  std::string callerTag_;
  tq::core::CarryRoutine carry_ = nullptr;
  bool syncing_ = false;
  bool emptying_ = false;  // the search text is emptied by the dialog itself
};

}  // namespace tq::forms
