// The report window pattern: the parameter window of one period report. A
// member is a description (criteria, table, query, document code, messages);
// its document code names the window and its output choice dialog (the
// catalogue of output/document_codes.h). Registering the description
// registers the window, its dialog and the record picker's carries into it.
// The pattern builds the window from it and runs the print flow:
//   check the selection -> the period (its dates as stored dates are
//   checked) -> the window's table -> Query1 with
//   bound parameters -> "Intervalos inexistentes." or the window read once
//   into its view and the output choice dialog -> ClearReportWindow.
// Members with irregular steps derive and override only those (CheckSelection,
// BuildQuery, AfterQuery, BeforeCheck, DriverMode ...). The description names
// its document's writer on each output (preview, text, HTML); registering it
// registers them, each handed the window's view.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "output/writers.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tq::ui {
class Edit;
class MaskEdit;
class RadioGroup;
}  // namespace tq::ui

namespace tq::forms {

// Whom the window asks for besides the period.
enum class ReportPerson {
  None,
  Client,          // Edcodcli, Edcliente, Btn_ConsCli
  Driver,          // Edcodmot, Edmotoboy, Btn_ConsMot
  ClientOrDriver,  // Edcodcli, Edcliente, Btn_ConsCli: the member's mode decides
  EntryType,       // Edcod, Eddesc, Btn_ConsLanc: a cash-entry type, taken as typed
};

// A condition of Query1 on a fixed value (Status = "NAO").
struct ReportCondition {
  const char* field;
  const char* value;
};

// How the payment kind is chosen.
enum class ReportPayment {
  None,
  Pair,   // GroupBox1 with Rbavista "À Vista" and Rboutros "Outros"
  Group,  // radio group Edforma: "À Vista", "Outros", "Total"
};

// One item of Ed_Ord and the field it orders by (client mode, driver mode).
struct ReportOrderItem {
  const char* item;
  const char* field;
  const char* driverField = nullptr;  // nullptr: the same as `field`
};

// A check box of the member (Rbimp, Ed1).
struct ReportCheck {
  const char* name;
  const char* caption;
  bool clearedByClear;  // ClearReportWindow unchecks it
};

struct ReportWindowDescription;
struct ReportView;
class ReportWindow;

// The payment kind as the window shows it chosen.
enum class PaymentChoice { None, Cash, Billed, Total };

// A writer of a report's document: it reads the window's values from the view
// the pattern built, and the report's facts from its description.
using ReportWriter = void (*)(const ReportView& view, const tq::output::OutputChoice& choice);
// The window of a member with irregular steps (nullptr: the pattern itself).
using ReportWindowMaker = ReportWindow* (*)(QWidget* owner);

struct ReportWindowDescription {
  const char* code;  // document code "41_0"
  const char* caption;
  int left, top, width, height;
  bool dateLabel = false;  // Lbdata

  // The window's table object over the report's table, and Query1 over it.
  const char* tableObject = "TBOrdem";
  const char* tableName = "tbordem";
  const char* tableIndex = "";
  const char* keyField = "Comanda";  // empty on Query1's first row: nothing found
  bool precheckTable = false;        // an empty table is refused before the query

  // Query1: the rows of tableName whose dateField lies in the period (both
  // bounds included) and, where given, of the code and of the payment kind;
  // `fields` are the fields it reads ("*": every one).
  const char* fields = "*";
  const char* dateField = "Data";
  std::vector<ReportCondition> conditions;  // fixed values the rows must hold
  const char* codeField = "";   // client code field (or the only one)
  const char* driverCodeField = "";
  const char* paymentField = "Pagamento";

  ReportPerson person = ReportPerson::None;
  const char* clientTag = "";  // caller tags of the record picker
  const char* driverTag = "";
  const char* entryTypeTag = "";
  bool fixedSalaryOnly = false;  // drivers without a fixed salary are refused
  bool enterOpensPicker = false; // Enter in the empty code edit opens the picker

  ReportPayment payment = ReportPayment::None;
  // Edcomp "Completo" (every code) and Edlanc "por Lançamento" (the code in
  // the code edit): the code takes part in Query1 only with Edlanc.
  bool scopeChoice = false;

  std::vector<ReportOrderItem> orderItems;  // Ed_Ord; empty: no order choice
  ReportOrderItem otherOrder{"", ""};       // the order of any other text ("" field: none)
  std::vector<ReportCheck> checks;

  // The check of Imprimir: what it requires and its message ("" no check).
  const char* refusal = "";
  bool needsPeriod = false, needsCode = false, needsPayment = false, needsMode = false;
  const char* refusalFocus = "Eddata1";
  bool keepInputsOnRefusal = false;
  // The refusal of an empty code where the code takes part in Query1 (focus
  // on the code edit, inputs kept; "" no such refusal).
  const char* codeRefusal = "";
  // The refusal of an empty or invalid period: the window's own message.
  const char* periodRefusal = "Intervalos inexistentes.";
  // A period text that is no date raises the platform's invalid-date error
  // instead: the print step ends, Query1 stays closed, the inputs are kept.
  bool periodRaises = false;
  // The date check on leaving a period edit in its basic form: a blank or
  // unreadable text ends in the invalid-date error (else it is left to Imprimir).
  bool basicDateCheck = false;
  // Query1 found no row.
  const char* noRows = "Intervalos inexistentes.";
  // After the output choice dialog the window keeps its inputs.
  bool keepInputsAfterDialog = false;

  const char* firstInput = "Eddata1";  // focused by ClearReportWindow ("" none)

  // Code look-up messages (question icon).
  const char* unknownClient = "Código do cliente inexistente.";
  const char* blockedClient = "Situação do Cliente BLOQUEADO.";
  const char* unknownDriver = "Código do motoboy inexistente.";
  const char* blockedDriver = "Situação do Motoboy BLOQUEADO.";
  const char* noSalary = "Este motociclista não tem salário fixo.";

  // Its document on each writer of the catalogue's entry.
  ReportWriter preview = nullptr, text = nullptr, html = nullptr;
  // The writers (tq::output::Writer bits) after which the pattern closes the
  // window's datasets; after the others they stay open.
  unsigned closesAfter = 0;
  // The member's window class when it has irregular steps.
  ReportWindowMaker make = nullptr;

  // The window class: the catalogue's window of the code ("TTramelquin0041_0").
  const char* windowClass() const;
  // The client line under the period: the window asks for one client.
  bool byClient() const { return person == ReportPerson::Client; }
};

inline constexpr char kMsgNoRows[] = "Intervalos inexistentes.";
// The record picker's refusals of a person carried into a report window.
inline constexpr char kMsgCarryBlockedClient[] = "Situação do Cliente BLOQUEADO.";
inline constexpr char kMsgCarryBlockedDriver[] = "Situação do Motorista BLOQUEADO.";
inline constexpr char kMsgCarryNoSalary[] = "Este motorista não tem salário fixo.";

// A period edit's text as a date "dd/mm/yyyy" (four-digit year, a real
// calendar date); nothing for an empty, partly typed or impossible date.
std::optional<std::string> PeriodDate(const QString& text);

// A code of 1 to 5 characters left-padded with zeros to 6.
QString PadCode(const QString& code);

// The fixed-salary rule: SALARIO read as text (empty = "0,00") and formatted
// "##0.00" is not "0,00".
bool HasFixedSalary(const std::string& salario);

// What a report's writers read of its window: the values it shows, read once
// from its controls after the commit step of Imprimir, and its datasets.
struct ReportView {
  const ReportWindowDescription* report = nullptr;
  std::string from, to;                        // the period as the edits show it
  ReportPerson person = ReportPerson::None;    // whom the code names (the mode)
  std::string code, name;                      // the code edit and the name beside it
  PaymentChoice payment = PaymentChoice::None;
  std::vector<bool> checks;                    // the description's checks, in order
  tq::core::FormTables* datasets = nullptr;

  // Query1, and the window's other datasets by name (raise
  // tq::data::EngineError when the window has none of that name).
  tq::data::Query& rows() const { return Query("Query1"); }
  tq::data::Query& Query(const std::string& name) const;
  tq::data::Table& Table(const std::string& name) const;
  // The check box of the description named `name`; a name the description
  // lacks raises std::logic_error.
  bool Checked(const char* name) const;
};

class ReportWindow : public tq::ui::Form, public tq::core::FormTables, public tq::core::CarryTarget {
  Q_OBJECT
 public:
  explicit ReportWindow(ReportWindowDescription description, QWidget* parent = nullptr);
  ~ReportWindow() override;

  const ReportWindowDescription& description() const { return desc_; }

  // Handlers.
  void FormShow() override;
  void FormActivate() override;
  virtual void FormRefresh();
  virtual void ClearReportWindow();
  void Btn_LimparClick();
  void Btn_RetornarClick();
  void Btn_ImprimirClick();
  void CodeExit();            // EdcodcliExit / EdcodmotExit / EdcodExit
  void Btn_ConsultarClick();  // Btn_ConsCliClick / Btn_ConsMotClick / Btn_ConsLancClick

  // The mode of the code edit: Client or Driver (None for a member with a
  // mode and none chosen).
  virtual ReportPerson CurrentPerson() const;
  // Driver mode of a member with a mode (the query's driver fields).
  virtual bool DriverMode() const { return CurrentPerson() == ReportPerson::Driver; }
  // Whom the report names as the writers print it: CurrentPerson, or the
  // member's own mode choice.
  virtual ReportPerson Mode() const { return CurrentPerson(); }

  // The view of the print under way (the pattern builds it once after
  // Query1 found rows); outside a print, one read now.
  ReportView View() const;
  // Makes the window's datasets inactive (Query1 and its table object; a
  // member adds its own).
  virtual void CloseDatasets();

  // The record picker carried a code of this kind into the code edit. A
  // person of another kind than the window's mode now (the mode was switched
  // while the look-up was open) is not kept: no report prints one person's
  // rows under another's name.
  void CodeCarried(ReportPerson person);

  // FormTables: the window's table objects and queries by name.
  tq::data::Table* FormTable(const std::string& name) override;
  tq::data::Query* FormQuery(const std::string& name) override;

  tq::data::Table& table() { return table_; }
  tq::data::Query& query1() { return query1_; }

  // The controls (objectName as the member names them).
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;
  QLabel* Lbdata = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label6 = nullptr;
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr;
  // Edcodcli/Edcliente, Edcodmot/Edmotoboy or Edcod/Eddesc.
  tq::ui::Edit *CodeEdit = nullptr, *NameEdit = nullptr;
  QToolButton* Btn_Consultar = nullptr;
  QRadioButton *Edcomp = nullptr, *Edlanc = nullptr;  // scopeChoice
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton *Rbavista = nullptr, *Rboutros = nullptr;
  tq::ui::RadioGroup* Edforma = nullptr;
  QComboBox* Ed_Ord = nullptr;
  std::vector<QCheckBox*> Checks;

 protected:
  struct Period {
    std::string from, to;  // "dd/mm/yyyy"
  };

  // Irregular steps of members.
  // Before anything is checked (48_0 empties its work tables).
  virtual void BeforeCheck() {}
  // The selection check; false when refused (the pattern shows the refusal).
  virtual bool CheckSelection();
  // Query1's text and parameters.
  virtual void BuildQuery(tq::data::Query& query, const Period& period);
  // After Query1 found rows, before the dialog (43_0/45_0 Query2, 48_0 fill).
  virtual void AfterQuery(const Period&) {}

  // The payment kind of the choice: "À VISTA", "FATURADO", or "" for none
  // (Total, or no payment choice).
  std::string PaymentKind() const;
  bool PaymentChosen() const;
  // The field Ed_Ord's text orders by ("" none).
  std::string OrderField() const;
  // The field Query1 compares with the code edit ("" when the code takes no part).
  std::string CodeField() const;
  void Warn(const char* text);
  void Focus(const char* control);
  // Clears the code and the name (a change of mode).
  void ForgetCode();
  // The rows where members put their own controls.
  QVBoxLayout* Rows() const { return rows_; }

  ReportWindowDescription desc_;
  QVBoxLayout* rows_ = nullptr;
  tq::data::Table table_;
  tq::data::Query query1_;
  tq::data::RefreshGroup refresh_;

 private:
  void BuildControls();
  void CodeKeyPress(char16_t& key);
  // Refusal: message, focus, and the window cleared unless the member keeps
  // its inputs.
  void Refuse(const char* message, const QString& focus);
  void RunPrint();
  ReportView ReadView() const;

  std::optional<ReportView> view_;
};

// Registers a member window (the pattern itself, or the description's `make`),
// the output choice dialog of its code, the record picker's carry of each
// caller tag of the description into its code and name edits, and its
// document's writers: each is handed the window's view, and the pattern
// closes the window's datasets after the writers of `closesAfter`.
void RegisterReportWindow(const ReportWindowDescription& description);

}  // namespace tq::forms
