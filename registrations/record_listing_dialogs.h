// The registration listing dialogs: output choice dialogs that also ask which
// rows to list (all, a period of the last change, a range of codes) and in
// which order, and build the listing's query before the document goes out.
// Clients "11_0", drivers "12_0", expense types "13_0".
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "core/form_registry.h"
#include "forms/field_checks.h"
#include "forms/output_choice_dialog.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"

class QComboBox;
class QRadioButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

struct RecordListingOrder {
  QString caption;    // item of Ed_Ord
  std::string field;  // "Order By <field>"
};

struct RecordListingDescription {
  std::string code;         // "11_0"
  std::string tableObject;  // "TBCliente"
  std::string tableName;    // "tbclientes.DB"
  std::string keyField;     // "CodCli"
  std::string selectFrom;   // "TBClientes" (first line of the query)
  std::vector<RecordListingOrder> orders;
  tq::forms::DateCheckVariant endDateCheck = tq::forms::DateCheckVariant::Basic;
};

RecordListingDescription ClientListing();
RecordListingDescription DriverListing();
RecordListingDescription ExpenseTypeListing();

inline constexpr char kMsgChooseRecordListing[] = "Informe qual o tipo de relatório que deseja imprimir.";
inline constexpr char kMsgNoRows[] = "Intervalos inexistentes.";

class RecordListingDialog : public tq::forms::OutputChoiceDialog, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit RecordListingDialog(RecordListingDescription description, QWidget* parent = nullptr);
  ~RecordListingDialog() override;

  void FormActivate() override;
  void FormShow() override;
  void FormRefresh();
  void ClearDialog() override;
  void Btn_ImprimirClick() override;
  // Range choices: "Completo", "por Período", "por Intervalos".
  void Ed1Click();
  void Ed2Click();
  void Ed3Click();

  tq::data::Table* FormTable(const std::string& name) override;
  tq::data::Query* FormQuery(const std::string& name) override;

  const RecordListingDescription& description() const { return desc_; }
  // The order line of the query for the order chosen in Ed_Ord.
  std::string OrderField() const;

  QRadioButton *Ed1 = nullptr, *Ed2 = nullptr, *Ed3 = nullptr;
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr;
  tq::ui::Edit *Edcod1 = nullptr, *Edcod2 = nullptr;
  QComboBox* Ed_Ord = nullptr;
  tq::data::Query Query1;

 private:
  void SetDates(bool enabled);
  void SetCodes(bool enabled);
  // Runs the query of the chosen range; false (after its message) when it
  // finds no row.
  bool RunQuery();

  RecordListingDescription desc_;
  tq::data::Table table_;
  tq::data::RefreshGroup refresh_;
};

extern RecordListingDialog* Tramelquin0011_2;
extern RecordListingDialog* Tramelquin0012_2;
extern RecordListingDialog* Tramelquin0013_2;

// Registers the three dialogs with start-up.
void RegisterRecordListingDialogs();

}  // namespace tq::registrations
