/*
 * Describes every report window of "41_0" to "4f_02": caption, geometry, table and index, order
 * choices, checks, refusal texts, the conditions that must hold, and the preview, text and HTML
 * writers. Build fills the list once, and ReportWindowDescriptionOf finds an entry by code, as the
 * window constructors do. Shared settings are set on base descriptions that are copied and then
 * changed per report. CashByPersonWindow, DriverOrdersWindow and ServicesTotalsWindow add their
 * own controls and datasets. ServicesTotalsWindow empties its two work tables before the check and
 * refills them from the query in AfterQuery.
 */
#include "reports/report_windows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "core/form_registry.h"
#include "core/order_totals.h"
#include "platform/ui/message_box.h"
#include "core/work_tables.h"
#include "forms/window_helpers.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/bill_reports.h"
#include "reports/report_html.h"
#include "reports/report_preview.h"
#include "reports/report_text.h"
#include "reports/tables.h"

namespace tq::reports {
namespace {

using tq::forms::ReportCheck;
using tq::forms::ReportOrderItem;
using tq::forms::ReportPayment;
using tq::forms::ReportPerson;
using tq::forms::ReportWindowDescription;

// The order-number label shared by the order choices of 41_0, 42_0 and 45_0.
constexpr char kOrderNumber[] = "Nº Ordem de Serviço";

// Each description is pushed as a copy, so changing a base after a push does not change the
// descriptions already in the list.
std::vector<ReportWindowDescription> Build() {
  std::vector<ReportWindowDescription> all;

  ReportWindowDescription d41;
  d41.caption = "Fechamento do  Caixa";
  d41.code = "41_0";
  // The writers declared in report_preview.h, report_text.h and report_html.h.
  d41.preview = &CashByPeriodPreview, d41.text = &CashByPeriodText, d41.html = &CashByPeriodHtml;
  d41.left = 236, d41.top = 30, d41.width = 329, d41.height = 179;
  d41.dateLabel = true;
  // Index fields are separated by semicolons, most significant first.
  d41.tableIndex = "Pagamento;Data";
  d41.precheckTable = true;
  d41.payment = ReportPayment::Pair;
  d41.orderItems = {{kOrderNumber, "Comanda"}, {"Data", "Data"}};
  d41.otherOrder = {"", "Data"};
  d41.refusal = "Intervalos inexistentes ou selecione qual a forma de pagamento.";
  // closesAfter is a set of output flags joined with |, as 43_0 shows. Here only the HTML output
  // is listed.
  d41.closesAfter = tq::output::kHtml;
  d41.needsPeriod = d41.needsPayment = true;
  d41.periodRefusal = d41.refusal;
  all.push_back(d41);

  ReportWindowDescription d42;
  d42.caption = "Fechamento do Caixa  por Cliente";
  d42.code = "42_0";
  d42.preview = &CashByPersonPreview, d42.text = &CashByPersonText, d42.html = &CashByPersonHtml;
  d42.left = 112, d42.top = 30, d42.width = 577, d42.height = 211;
  d42.dateLabel = true;
  d42.tableIndex = "CodCli;Pagamento;Data";
  d42.precheckTable = true;
  d42.codeField = "CodCli";
  d42.driverCodeField = "CodMot";
  // ClientOrDriver: the mode comes from CashByPersonWindow's two check boxes.
  d42.person = ReportPerson::ClientOrDriver;
  d42.clientTag = d42.driverTag = "fechamento_cliente";
  d42.enterOpensPicker = true;
  d42.payment = ReportPayment::Group;
  d42.orderItems = {{kOrderNumber, "Comanda"}, {"Data", "Data"}};
  d42.otherOrder = {"", "Data"};
  // Each check entry gives the control's name, its caption and a flag.
  d42.checks = {{"Rbimp",
                 "Imprimir o Campo de Observação da Ordem de Serviço (OBS: IMPRIME SOMENTE EM JATO DE TINTA)",
                 true}};
  d42.refusal = "Selecione o cliente ou selecione qual a forma de pagamento.";
  d42.needsCode = d42.needsPayment = d42.needsMode = true;
  d42.refusalFocus = "Edcodcli";
  d42.firstInput = "";
  d42.unknownDriver = "Código do Motociclista inexistente.";
  d42.blockedDriver = "Situação do Motociclista BLOQUEADO.";
  d42.closesAfter = tq::output::kHtml;
  // make builds the window class that adds the mode boxes. Descriptions without make get no class
  // of their own here.
  d42.make = [](QWidget* owner) -> tq::forms::ReportWindow* { return new CashByPersonWindow(owner); };
  all.push_back(d42);

  // The base for 43_0, 44_0 and 45_0, and through 44_0 also for 47_0. It has no caption, code or
  // writers of its own.
  ReportWindowDescription driver;  // 43_0, 44_0, 45_0, 47_0
  driver.left = 112, driver.top = 30, driver.width = 577, driver.height = 147;
  driver.dateLabel = true;
  driver.person = ReportPerson::Driver;
  driver.codeField = "CodMot";
  driver.refusal = "Selecione o motoboy.";
  driver.needsCode = true;
  driver.refusalFocus = "Edcodmot";
  driver.firstInput = "Edcodmot";
  driver.closesAfter = tq::output::kHtml;

  ReportWindowDescription d43 = driver;
  d43.caption = "Fechamento do motoboy";
  d43.code = "43_0";
  d43.preview = &DriverClosingPreview, d43.text = &DriverClosingText, d43.html = &DriverClosingHtml;
  d43.tableIndex = "Codmot";
  d43.driverTag = "fechamento_motoboy";
  d43.otherOrder = {"", "Comanda"};  // the key order of the orders table
  // 43_0 lists all three outputs in closesAfter, unlike the other driver reports.
  d43.closesAfter = tq::output::kPreview | tq::output::kText | tq::output::kHtml;
  // 43_0 and 45_0 share DriverOrdersWindow, which behaves differently by the code it is given.
  d43.make = [](QWidget* owner) -> tq::forms::ReportWindow* { return new DriverOrdersWindow("43_0", owner); };
  all.push_back(d43);

  ReportWindowDescription d44 = driver;
  d44.caption = "Despesas do Motoboy";
  d44.code = "44_0";
  d44.preview = &DriverExpensesPreview, d44.text = &DriverExpensesText, d44.html = &DriverExpensesHtml;
  // 44_0 lists the expense table instead of the orders, keyed on Cont.
  d44.tableObject = "TBEntrDesp";
  d44.tableName = "tbentrdesp";
  d44.tableIndex = "CodMot;Data";
  d44.keyField = "Cont";
  d44.driverTag = "despesa_motoboy";
  all.push_back(d44);

  ReportWindowDescription d45 = driver;
  d45.caption = "Listagem das Horas do Motoboy";
  d45.code = "45_0";
  d45.preview = &DriverHoursPreview, d45.text = &DriverHoursText, d45.html = &DriverHoursHtml;
  d45.tableIndex = "CodMot;Data";
  d45.driverTag = "listagem_horas";
  d45.orderItems = {{kOrderNumber, "Comanda"}, {"Data", "Data"}};
  d45.otherOrder = {"", "Data"};
  d45.checks = {{"Ed1", "com a Razão Social do Cliente", false}};
  d45.make = [](QWidget* owner) -> tq::forms::ReportWindow* { return new DriverOrdersWindow("45_0", owner); };
  all.push_back(d45);

  ReportWindowDescription d46;
  d46.caption = "Listagem das OS Emitidas";
  d46.code = "46_0";
  d46.preview = &OrderListingPreview, d46.text = &OrderListingText, d46.html = &OrderListingHtml;
  d46.left = 260, d46.top = 30, d46.width = 281, d46.height = 115;
  d46.tableIndex = "Data";
  d46.precheckTable = true;
  d46.otherOrder = {"", "Comanda"};  // the key order of the orders table
  d46.refusal = "Intervalos inexistentes.";
  d46.needsPeriod = true;
  d46.closesAfter = tq::output::kHtml;
  all.push_back(d46);

  // 47_0 starts from 44_0, so it keeps the expense table, index and key, and changes the rest.
  ReportWindowDescription d47 = d44;
  d47.caption = "Pagamento do Motoboy Autônomo";
  d47.code = "47_0";
  d47.preview = &FixedSalaryPreview, d47.text = &FixedSalaryText, d47.html = &FixedSalaryHtml;
  d47.driverTag = "mot_fixo";
  d47.fixedSalaryOnly = true;
  d47.orderItems = {{"Despesa", "Despesa"}, {"Data", "Data"}};
  d47.otherOrder = {"", "Data"};
  all.push_back(d47);

  ReportWindowDescription d48;
  d48.caption = "Relatório Totalizador de Serviços por Período";
  d48.code = "48_0";
  d48.preview = &ServicesTotalsPreview, d48.text = &ServicesTotalsText, d48.html = &ServicesTotalsHtml;
  d48.left = 196, d48.top = 30, d48.width = 409, d48.height = 219;
  d48.precheckTable = true;
  // The orders' fields the work tables take, read once by the fill.
  d48.fields =
      "CodCli, CodMot, Cliente, Motoboy, Comanda, Solicitante, Hora1, Hora2, Hora3, Hora4, Valor, TotTaxa, TotTaxaM, "
      "TotVal, ValMot, TotValMot, SeguroM, Pagamento, Data";
  d48.payment = ReportPayment::Group;
  // Three-part items give a label, then the field used for clients and the field used for drivers.
  d48.orderItems = {{"Código", "CodCli", "CodMot"}, {"Cliente ou Motoboy", "Cliente", "Motoboy"}, {"Data", "Data"}};
  d48.otherOrder = {"", "Data"};
  d48.refusal = "Intervalos inexistentes, tipo de relatório e qual a forma de pagamento.";
  d48.needsPeriod = d48.needsPayment = true;
  // The inputs stay filled after a refused request.
  d48.keepInputsOnRefusal = true;
  d48.periodRefusal = d48.refusal;
  d48.closesAfter = tq::output::kHtml;
  d48.make = [](QWidget* owner) -> tq::forms::ReportWindow* { return new ServicesTotalsWindow(owner); };
  all.push_back(d48);

  ReportWindowDescription bills;  // 49_01 ... 4f_02
  bills.preview = &BillReportPreview, bills.text = &BillReportText, bills.html = &BillReportHtml;
  // The bill reports' closesAfter leaves out the HTML flag.
  bills.closesAfter = tq::output::kPreview | tq::output::kText;  // the HTML file leaves them open

  ReportWindowDescription invoices = bills;  // 49_01, 49_02, 4a_01
  invoices.left = 268, invoices.top = 30, invoices.width = 265, invoices.height = 115;
  invoices.tableObject = "TBDupFat";
  invoices.tableName = "tbdupfat";
  invoices.keyField = "Cont";

  // 49_01 has one condition: Status must be "NAO".
  ReportWindowDescription d4901 = invoices;
  d4901.caption = "Duplicatas em Aberto por Período";
  d4901.code = "49_01";
  d4901.tableIndex = "Status;Dtvenc";
  d4901.dateField = "Dtvenc";
  d4901.conditions = {{"Status", "NAO"}};
  d4901.otherOrder = {"", "DtVenc"};
  all.push_back(d4901);

  // 49_02 copies 49_01, so it keeps the table, the Status condition and the date field, and adds
  // the client.
  ReportWindowDescription d4902 = d4901;
  d4902.caption = "Duplicatas em Aberto por Cliente";
  d4902.code = "49_02";
  d4902.left = 112, d4902.width = 577, d4902.height = 147;
  d4902.dateLabel = true;
  d4902.tableIndex = "Codcli;Status;Dtvenc";
  d4902.person = ReportPerson::Client;
  d4902.codeField = "CodCli";
  d4902.clientTag = "duplic_aberto";
  d4902.firstInput = "Edcodcli";
  all.push_back(d4902);

  ReportWindowDescription d4a01 = invoices;
  d4a01.caption = "Duplicatas Pagas por Período";
  d4a01.code = "4a_01";
  d4a01.tableIndex = "Dtpag";
  d4a01.dateField = "Dtpag";
  d4a01.otherOrder = {"", "DtPag"};
  all.push_back(d4a01);

  // The invoice, account and slip reports: a period that is no date ends in
  // the invalid-date error, as does leaving a period edit with such a text.
  ReportWindowDescription byPeriod = bills;
  byPeriod.left = 268, byPeriod.top = 30, byPeriod.width = 265, byPeriod.height = 115;
  byPeriod.periodRaises = byPeriod.basicDateCheck = true;
  ReportWindowDescription byClient = byPeriod;
  byClient.left = 112, byClient.width = 577, byClient.height = 147;
  byClient.dateLabel = true;
  byClient.person = ReportPerson::Client;
  byClient.codeField = "CodCli";
  byClient.firstInput = "Edcodcli";
  // d is taken by value, so the base passed in stays unchanged for later members. The tag defaults
  // to empty.
  auto member = [&all](ReportWindowDescription d, const char* code, const char* caption,
                       const char* tag = "") {
    d.caption = caption;
    d.code = code;
    d.clientTag = tag;
    all.push_back(d);
  };
  // The key names both the index and the key field; the order field is the second part of
  // otherOrder.
  auto over = [](ReportWindowDescription d, const char* object, const char* table, const char* key,
                 const char* dateField, const char* order) {
    d.tableObject = object;
    d.tableName = table;
    d.tableIndex = key;
    d.keyField = key;
    d.dateField = dateField;
    d.otherOrder = {"", order};
    return d;
  };
  member(over(byClient, "TBDupFat", "tbdupfat", "Cont", "Dtpag", "DtPag"), "4a_02",
         "Duplicatas Pagas por Cliente", "duplic_paga");
  member(over(byPeriod, "TBDupFat", "tbdupfat", "Cont", "Dtemissao", "DtEmissao"), "4b_01",
         "Duplicatas Emitidas por Período");
  member(over(byClient, "TBDupFat", "tbdupfat", "Cont", "Dtemissao", "DtEmissao"), "4b_02",
         "Duplicatas Emitidas por Cliente", "duplic_emit");

  // The account reports choose an entry type by code and a scope, on top of the period.
  ReportWindowDescription accounts = over(byPeriod, "TBLancamento", "tblancamento", "NumLanc", "DtVenc", "DtVenc");
  accounts.left = 112, accounts.width = 577, accounts.height = 179;
  accounts.dateLabel = true;
  accounts.person = ReportPerson::EntryType;
  accounts.codeField = "CodDesp";
  accounts.scopeChoice = true;
  accounts.refusal = "Data inválidas ou marcar qual tipo de relatório que deseja imprimir.";
  accounts.needsPeriod = accounts.needsMode = true;
  accounts.keepInputsOnRefusal = true;
  accounts.codeRefusal = "Selecine o tipo de lançamento que deseja imprimir o relatório.";
  accounts.keepInputsAfterDialog = true;
  accounts.firstInput = "Edcod";
  ReportWindowDescription receivables = accounts;
  // Receivables and payables differ only by their Status condition, tag and no-rows text.
  receivables.conditions = {{"Status", "RECEBER"}, {"Pago", "NAO"}};
  receivables.entryTypeTag = "rel_entr";
  receivables.noRows = "Não tem nenhuma conta à receber neste período.";
  member(receivables, "4c_0", "Contas à Receber");
  ReportWindowDescription payables = accounts;
  payables.conditions = {{"Status", "PAGAR"}, {"Pago", "NAO"}};
  payables.entryTypeTag = "rel_said";
  payables.noRows = "Não tem nenhuma conta à pagar neste período.";
  member(payables, "4d_0", "Contas à Pagar");

  ReportWindowDescription open = over(byPeriod, "TBBoleto", "tbboleto", "NumDoc", "Vencimento", "Vencimento");
  open.conditions = {{"Status", "NAO"}};
  member(open, "4e_01", "Boletos em Aberto por Período");
  ReportWindowDescription openOf = over(byClient, "TBBoleto", "tbboleto", "NumDoc", "Vencimento", "Vencimento");
  // over starts from byClient, which has no conditions, so open's Status condition is copied in.
  openOf.conditions = open.conditions;
  openOf.enterOpensPicker = true;
  member(openOf, "4e_02", "Boletos em Aberto por Cliente", "boleto_aberto");
  // The paid slips by period have no condition; only the date field and order change.
  member(over(byPeriod, "TBBoleto", "tbboleto", "NumDoc", "Pagamento", "Pagamento"), "4f_01",
         "Boletos Pagos por Período");
  ReportWindowDescription paidOf = over(byClient, "TBBoleto", "tbboleto", "NumDoc", "Pagamento", "Pagamento");
  paidOf.enterOpensPicker = true;
  member(paidOf, "4f_02", "Boletos Pagos por Cliente", "boleto_pago");
  return all;
}

}  // namespace

const std::vector<ReportWindowDescription>& ReportWindowDescriptions() {
  // Built on the first call only; every later call returns the same list.
  static const std::vector<ReportWindowDescription> all = Build();
  return all;
}

const ReportWindowDescription& ReportWindowDescriptionOf(const std::string& code) {
  for (const auto& d : ReportWindowDescriptions())
    if (code == d.code) return d;
  // Every constructor here passes a fixed code that Build adds, so this throw is reached only for
  // other codes.
  throw std::invalid_argument("Relatório desconhecido: " + code);
}

// ---------------------------------------------------------------- 42_0

CashByPersonWindow::CashByPersonWindow(QWidget* parent)
    : ReportWindow(ReportWindowDescriptionOf("42_0"), parent) {
  // Two check boxes, not radio buttons; ModeChosen keeps at most one of them checked.
  auto* modes = new QHBoxLayout;
  Rbcliente = new QCheckBox(QStringLiteral("por Cliente"), this);
  Rbcliente->setObjectName(QStringLiteral("Rbcliente"));
  Rbmotoboy = new QCheckBox(QStringLiteral("por Motociclista"), this);
  Rbmotoboy->setObjectName(QStringLiteral("Rbmotoboy"));
  modes->addStretch(1);
  modes->addWidget(Rbcliente);
  modes->addWidget(Rbmotoboy);
  modes->addStretch(1);
  Rows()->addLayout(modes);
  tq::ui::OnCheckBoxClick(Rbcliente, [this] { RbclienteClick(); });
  tq::ui::OnCheckBoxClick(Rbmotoboy, [this] { RbmotoboyClick(); });
}

ReportPerson CashByPersonWindow::CurrentPerson() const {
  // Each box is null-tested before use. With neither checked, the person is None.
  if (Rbcliente && Rbcliente->isChecked()) return ReportPerson::Client;
  if (Rbmotoboy && Rbmotoboy->isChecked()) return ReportPerson::Driver;
  return ReportPerson::None;
}

void CashByPersonWindow::ModeChosen(QCheckBox* chosen, QCheckBox* other, const char* label) {
  // Unchecking the chosen box does nothing further: the other box stays off, and the mode becomes
  // None.
  if (!chosen->isChecked()) return;
  other->setChecked(false);
  Label3->setText(QString::fromUtf8(label));
  // A code of the other mode (or of none) never stands under this mode's
  // heading: the person is typed or picked again.
  ForgetCode();
  CodeEdit->setFocus();
}

void CashByPersonWindow::RbclienteClick() {
  ModeChosen(Rbcliente, Rbmotoboy, "Cliente : ");
}

void CashByPersonWindow::RbmotoboyClick() {
  ModeChosen(Rbmotoboy, Rbcliente, "Motociclista : ");
}

void CashByPersonWindow::ClearReportWindow() {
  // The base clears the shared inputs first, then both mode boxes are turned off.
  ReportWindow::ClearReportWindow();
  Rbcliente->setChecked(false);
  Rbmotoboy->setChecked(false);
}

// ---------------------------------------------------------------- 43_0, 45_0

DriverOrdersWindow::DriverOrdersWindow(const std::string& code, QWidget* parent)
    : ReportWindow(ReportWindowDescriptionOf(code), parent), expenses_("Tramelquin2007", "tbentrdesp") {
  // The same index as the 44_0 expense report: by driver, then date.
  expenses_.SetIndexFieldNames("CodMot;Data");
  // Only the 43_0 window hands its expense table to refresh_'s WatchPosts.
  if (code == "43_0") refresh_.WatchPosts(expenses_);
  // Query2 uses the same database as the expense table.
  query2_.DatabaseName = "Tramelquin2007";
}

void DriverOrdersWindow::FormRefresh() {
  ReportWindow::FormRefresh();
  // The expense table is refreshed only if it is open.
  tq::data::RefreshGroup::RefreshIfOpen(expenses_);
}

void DriverOrdersWindow::CloseDatasets() {
  ReportWindow::CloseDatasets();
  expenses_.Close();
  query2_.Close();
}

void DriverOrdersWindow::ClearReportWindow() {
  ReportWindow::ClearReportWindow();
  expenses_.Close();
  query2_.Close();
}

tq::data::Table* DriverOrdersWindow::FormTable(const std::string& name) {
  // Names that are not this window's own fall through to the base lookup.
  return name == "TBEntrDesp" ? &expenses_ : ReportWindow::FormTable(name);
}

tq::data::Query* DriverOrdersWindow::FormQuery(const std::string& name) {
  return name == "Query2" ? &query2_ : ReportWindow::FormQuery(name);
}

// After the main query, the expense table is reopened at its first row. Query2 then selects the
// expenses of the driver whose code is in CodeEdit, passed as a parameter rather than joined into
// the SQL.
void DriverOrdersWindow::AfterQuery(const Period&) {
  expenses_.Close();
  expenses_.Open();
  expenses_.First();
  query2_.Close();
  query2_.SetSQL("SELECT * FROM tbentrdesp WHERE CodMot = :code");
  query2_.ParamByName("code").SetAsString(CodeEdit->text().toStdString());
  query2_.Open();
  query2_.First();
}

// ---------------------------------------------------------------- 48_0

std::string WorkTableFee(const std::string& fee) {
  // A fee text that is empty, starts with '-', or sorts below "0" becomes "0,00". For example, ""
  // and "-3,50" become "0,00", and so does " 5", because a blank sorts below '0'. "12,00" is kept
  // as it is.
  if (fee.empty() || fee < std::string("0") || fee[0] == '-') return "0,00";
  return fee;
}

ServicesTotalsWindow::ServicesTotalsWindow(QWidget* parent)
    : ReportWindow(ReportWindowDescriptionOf("48_0"), parent),
      header_(tq::core::WorkTableDatabaseName(), kWorkHeaderTable),
      detail_(tq::core::WorkTableDatabaseName(), kWorkDetailTable) {
  // Both work tables are indexed on Codigo, the key that AfterQuery groups by.
  header_.SetIndexFieldNames("Codigo");
  detail_.SetIndexFieldNames("Codigo");
  auto* modes = new QHBoxLayout;
  Rbcli = new QRadioButton(QStringLiteral("Cliente"), this);
  Rbcli->setObjectName(QStringLiteral("Rbcli"));
  Rbmot = new QRadioButton(QStringLiteral("Motoboy"), this);
  Rbmot->setObjectName(QStringLiteral("Rbmot"));
  modes->addWidget(Rbcli);
  modes->addWidget(Rbmot);
  modes->addStretch(1);
  Rows()->addLayout(modes);
  // The progress bar, moved by AfterQuery's fill and reset to 0 when it ends.
  Ed_Bar = new QProgressBar(this);
  Ed_Bar->setObjectName(QStringLiteral("Ed_Bar"));
  Ed_Bar->setMinimum(0);
  Ed_Bar->setMaximum(100);
  Ed_Bar->setValue(0);
  layout()->addWidget(Ed_Bar);
}

bool ServicesTotalsWindow::DriverMode() const { return Rbmot && Rbmot->isChecked(); }

// Client is tested first, then driver; with neither checked, the mode is None.
ReportPerson ServicesTotalsWindow::Mode() const {
  if (Rbcli && Rbcli->isChecked()) return ReportPerson::Client;
  return DriverMode() ? ReportPerson::Driver : ReportPerson::None;
}

void ServicesTotalsWindow::CloseDatasets() {
  ReportWindow::CloseDatasets();
  header_.Close();
  detail_.Close();
}

void ServicesTotalsWindow::ClearReportWindow() {
  ReportWindow::ClearReportWindow();
  tq::forms::SetChecked(Rbcli, false);
  tq::forms::SetChecked(Rbmot, false);
  detail_.Close();
  header_.Close();
}

tq::data::Table* ServicesTotalsWindow::FormTable(const std::string& name) {
  if (name == "TBRelatorio8_1") return &header_;
  if (name == "TBRelatorio8_2") return &detail_;
  return ReportWindow::FormTable(name);
}

void ServicesTotalsWindow::BeforeCheck() {
  // Emptied before anything is checked: a refused request leaves them empty.
  for (tq::data::Table* t : {&detail_, &header_}) {
    // Each table is opened only long enough to be emptied, and is left closed.
    t->Close();
    t->Open();
    t->EmptyTable();
    t->Close();
  }
}

bool ServicesTotalsWindow::CheckSelection() {
  // Beyond the base checks, a mode must be chosen.
  return ReportWindow::CheckSelection() && (Rbcli->isChecked() || Rbmot->isChecked());
}

void ServicesTotalsWindow::AfterQuery(const Period&) {
  const bool driver = DriverMode();
  tq::data::Query& q = query1_;
  const int count = static_cast<int>(q.RecordCount());
  Ed_Bar->setMaximum(count);
  Ed_Bar->setValue(0);
  // The bar moves by a thousandth at least: each move costs the bar's own
  // look at whether it must be painted again.
  const int step = std::max(1, count / 1000);
  // The fields, found once.
  auto in = [&q](const char* field) { return &q.FieldByName(field); };
  // The code, name, fee and total fields depend on the mode; the rest are the same for both.
  tq::data::Field *code = in(driver ? "CodMot" : "CodCli"), *name = in(driver ? "Motoboy" : "Cliente"),
                  *comanda = in("Comanda"), *solicitante = in("Solicitante"), *valor = in("Valor"),
                  *taxa = in(driver ? "TotTaxaM" : "TotTaxa"), *totVal = in(driver ? "ValMot" : "TotVal"),
                  *pagamento = in("Pagamento"), *data = in("Data");
  tq::data::Field* hours[] = {in("Hora1"), in("Hora2"), in("Hora3"), in("Hora4")};
  // The driver-total fields are found in both modes but read only in driver mode.
  tq::data::Field *valMot = in("ValMot"), *totValMot = in("TotValMot"), *seguroM = in("SeguroM"),
                  *totTaxaM = in("TotTaxaM");
  const std::vector<std::string> fields = {"Codigo", "Cliente", "Comanda", "Solicitante", "Hora1", "Hora2", "Hora3",
                                           "Hora4",  "Valor",   "Taxa",    "TotVal",      "Pagamento", "Data"};
  // The codes in the order they come, each with its header row's name, and
  // each order's code.
  std::vector<std::string> codes, names;
  std::unordered_map<std::string, int> codeIds;
  std::vector<int> codeOf;
  codeOf.reserve(static_cast<size_t>(count));
  for (q.First(); !q.Eof(); q.Next()) {
    // A code seen for the first time gets the next id, and its name comes from that first row.
    const auto [it, added] = codeIds.try_emplace(code->AsString(), static_cast<int>(codes.size()));
    if (added) {
      codes.push_back(it->first);
      names.push_back(name->AsString());
    }
    codeOf.push_back(it->second);
  }
  // The detail rows written grouped by code, each code's rows in the query's
  // order: the table's index on Codigo takes them in far less time, and its
  // order (a code's rows as they were added) is the same.
  std::vector<int> byCode(codes.size()), rank(codes.size()), order(codeOf.size());
  std::iota(byCode.begin(), byCode.end(), 0);
  std::sort(byCode.begin(), byCode.end(), [&codes](int a, int b) { return codes[a] < codes[b]; });
  for (size_t r = 0; r < byCode.size(); ++r) rank[static_cast<size_t>(byCode[r])] = static_cast<int>(r);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return rank[static_cast<size_t>(codeOf[static_cast<size_t>(a)])] <
           rank[static_cast<size_t>(codeOf[static_cast<size_t>(b)])];
  });
  detail_.Close();
  detail_.Open();
  header_.Close();
  header_.Open();
  // The rows reach the private work tables in one write each; a failure
  // leaves them empty (the tables are closed before a commit).
  detail_.BeginBatch();
  header_.BeginBatch();
  int done = 0;
  detail_.AppendRows(fields, [&](std::vector<std::string>& row) {
    // Returning false ends the append after the last ordered row.
    if (static_cast<size_t>(done) == order.size()) return false;
    // Record numbers count from 1, so order entry 0 moves to record 1.
    q.MoveToRecNo(order[static_cast<size_t>(done)] + 1);
    row[0] = code->AsString();
    row[1] = name->AsString();
    row[2] = comanda->AsString();
    row[3] = solicitante->AsString();
    for (int h = 0; h < 4; ++h) row[4 + h] = hours[h]->AsString();
    // Driver mode: the order's driver total, as the order window shows it.
    row[8] = driver ? tq::core::OrderDriverTotal(valMot->AsString(), totValMot->AsString(), seguroM->AsString(),
                                                 totTaxaM->AsString())
                    : valor->AsString();
    // The fee passes through WorkTableFee, so an empty or negative fee is stored as "0,00".
    row[9] = WorkTableFee(taxa->AsString());
    row[10] = totVal->AsString();
    row[11] = pagamento->AsString();
    row[12] = data->AsString();
    // The bar is updated every step rows and at the last row.
    if (++done % step == 0 || done == count) Ed_Bar->setValue(done);
    return true;
  });
  size_t next = 0;
  // One header row per code, in the order the codes first appeared.
  header_.AppendRows({"Codigo", "Cliente"}, [&](std::vector<std::string>& row) {
    if (next == codes.size()) return false;
    row = {codes[next], names[next]};
    ++next;
    return true;
  });
  // The query is closed before the commits; after them, both tables are closed and the bar is
  // reset to 0.
  q.Close();
  detail_.CommitBatch();
  header_.CommitBatch();
  detail_.Close();
  header_.Close();
  Ed_Bar->setValue(0);
}

// ---------------------------------------------------------------- registration

void RegisterReportWindows() {
  // Every description in Build's list is registered, in the order they were built.
  for (const ReportWindowDescription& d : ReportWindowDescriptions()) tq::forms::RegisterReportWindow(d);
}

}  // namespace tq::reports
