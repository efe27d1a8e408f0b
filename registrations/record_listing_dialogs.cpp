/*
 * Builds the three registration listing dialogs, each from one description. The constructor lays
 * out the range radio buttons, the date and code inputs and the order combo box, and the dialog
 * keeps its own table_ and Query1 on the description's table. Ed1 to Ed3 choose which input pair
 * is enabled. Btn_ImprimirClick needs a range chosen, then RunQuery checks the bounds and builds
 * and opens Query1, and only a query that finds rows reaches DispatchDocument.
 * RegisterRecordListingDialogs registers one factory per description, and each factory stores the
 * dialog it builds in a global pointer.
 */
#include "registrations/record_listing_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/field_check_handlers.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"

namespace tq::registrations {

using namespace tq::forms;

// Each points at the latest dialog its factory built and stays null until the first one is built.
RecordListingDialog* Tramelquin0011_2 = nullptr;
RecordListingDialog* Tramelquin0012_2 = nullptr;
RecordListingDialog* Tramelquin0013_2 = nullptr;

// The captions fill Ed_Ord in this order, and the first entry is the key field. Clients check the
// end date with the Basic variant, while the other two listings use YearRange.
RecordListingDescription ClientListing() {
  return {"11_0",
          "TBCliente",
          "tbclientes.DB",
          "CodCli",
          "TBClientes",
          {{QStringLiteral("Código"), "CodCli"},
           {QStringLiteral("Razão Social"), "RazaoSocial"},
           {QStringLiteral("Nome Fantasia"), "NomeFan"},
           {QStringLiteral("C.N.P.J. ou C.P.F."), "Cnpj"},
           {QStringLiteral("Inscrição Estadual ou R.G."), "InscrEst"},
           {QStringLiteral("Endereço Administrativo"), "Endereco1"},
           {QStringLiteral("Endereço Faturamento"), "Endereco2"}},
          DateCheckVariant::Basic};
}

RecordListingDescription DriverListing() {
  return {"12_0",
          "TBMotociclista",
          "tbmotociclista.DB",
          "Cod",
          "TBMotociclista",
          {{QStringLiteral("Código"), "Cod"},
           {QStringLiteral("Nome"), "Nome"},
           {QStringLiteral("C.P.F."), "Cpf"},
           {QStringLiteral("R.G."), "Rg"}},
          DateCheckVariant::YearRange};
}

RecordListingDescription ExpenseTypeListing() {
  return {"13_0",
          "TBDespesa",
          "tbdespesa.DB",
          "Cod",
          "TBDespesa",
          {{QStringLiteral("Código"), "Cod"}, {QStringLiteral("Despesa"), "Despesa"}},
          DateCheckVariant::YearRange};
}

// Query1 starts on a plain select of the whole table, and RunQuery replaces its SQL before each
// listing.
RecordListingDialog::RecordListingDialog(RecordListingDescription description, QWidget* parent)
    : OutputChoiceDialog(description.code, parent),
      Query1("Tramelquin2007", "Select * from " + description.selectFrom),
      desc_(std::move(description)),
      table_("Tramelquin2007", desc_.tableName),
      refresh_([this] { FormRefresh(); }) {
  table_.SetIndexFieldNames(desc_.keyField);
  refresh_.WatchPosts(table_);  // the dialog itself never posts

  auto* range = new QGroupBox(this);
  range->setObjectName(QStringLiteral("GroupBox1"));
  Ed1 = new QRadioButton(QStringLiteral("Completo"), range);
  Ed1->setObjectName(QStringLiteral("Ed1"));
  Ed2 = new QRadioButton(QString::fromUtf8("por Período"), range);
  Ed2->setObjectName(QStringLiteral("Ed2"));
  Ed3 = new QRadioButton(QStringLiteral("por Intervalos"), range);
  Ed3->setObjectName(QStringLiteral("Ed3"));
  tq::ui::OnRadioButtonClick(Ed1, [this] { Ed1Click(); });
  tq::ui::OnRadioButtonClick(Ed2, [this] { Ed2Click(); });
  tq::ui::OnRadioButtonClick(Ed3, [this] { Ed3Click(); });

  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  Edcod1 = MakeEdit(this, "Edcod1", 6);
  Edcod2 = MakeEdit(this, "Edcod2", 6);
  for (QLineEdit* e : {static_cast<QLineEdit*>(Eddata1), static_cast<QLineEdit*>(Eddata2)}) {
    e->setMaxLength(10);
    e->setFixedWidth(100);
  }
  for (QLineEdit* e : {static_cast<QLineEdit*>(Edcod1), static_cast<QLineEdit*>(Edcod2)}) e->setFixedWidth(80);
  // The start date always gets the Basic check, and the end date gets the description's variant.
  tq::ui::OnExit(Eddata1, [this] { CheckDateField(Eddata1, DateCheckVariant::Basic); });
  tq::ui::OnExit(Eddata2, [this] { CheckDateField(Eddata2, desc_.endDateCheck); });

  Ed_Ord = new QComboBox(this);
  Ed_Ord->setObjectName(QStringLiteral("Ed_Ord"));
  for (const RecordListingOrder& o : desc_.orders) Ed_Ord->addItem(o.caption);
  // With no item chosen, OrderField returns the key field, so a listing sorts by code until the
  // user picks an order.
  Ed_Ord->setCurrentIndex(-1);  // no item chosen at start
  tq::ui::InstallEnterAsTab(Ed_Ord);

  auto* grid = new QGridLayout(range);
  grid->addWidget(Ed1, 0, 0);
  grid->addWidget(Ed2, 1, 0);
  grid->addWidget(MakeLabel(this, QStringLiteral("De :"), "Label1"), 1, 1, Qt::AlignRight);
  grid->addWidget(Eddata1, 1, 2);
  grid->addWidget(MakeLabel(this, QString::fromUtf8("Até :"), "Label2"), 1, 3, Qt::AlignRight);
  grid->addWidget(Eddata2, 1, 4);
  grid->addWidget(Ed3, 2, 0);
  grid->addWidget(MakeLabel(this, QString::fromUtf8("Código de :"), "Label3"), 2, 1, Qt::AlignRight);
  grid->addWidget(Edcod1, 2, 2);
  grid->addWidget(MakeLabel(this, QString::fromUtf8("Até :"), "Label4"), 2, 3, Qt::AlignRight);
  grid->addWidget(Edcod2, 2, 4);
  grid->setColumnStretch(5, 1);
  auto* order = new QHBoxLayout;
  order->addWidget(MakeLabel(this, QStringLiteral("Ordenar por :"), "Label6"));
  order->addWidget(Ed_Ord);
  order->addStretch(1);
  CriteriaArea()->addWidget(range);
  CriteriaArea()->addLayout(order);

  QWidget::setTabOrder(Ed1, Ed2);
  QWidget::setTabOrder(Ed2, Ed3);
  QWidget::setTabOrder(Ed3, Eddata1);
  QWidget::setTabOrder(Eddata1, Eddata2);
  QWidget::setTabOrder(Eddata2, Edcod1);
  QWidget::setTabOrder(Edcod1, Edcod2);
  QWidget::setTabOrder(Edcod2, Ed_Ord);
  // Edtip belongs to OutputChoiceDialog, so the criteria are tabbed through before the output
  // choice.
  QWidget::setTabOrder(Ed_Ord, Edtip);

  // Both input pairs start disabled and no radio button is checked, so Btn_ImprimirClick refuses
  // until a range is picked.
  SetDates(false);
  SetCodes(false);
}

RecordListingDialog::~RecordListingDialog() = default;

// Both dates are reset to today on every activation, even when "por Período" is not the chosen
// range.
void RecordListingDialog::FormActivate() {
  refresh_.InstallAsActivationHandler();
  OutputChoiceDialog::FormActivate();
  Eddata1->SetText(tq::ui::TodayText());
  Eddata2->SetText(tq::ui::TodayText());
}

void RecordListingDialog::FormShow() { FormRefresh(); }

// Refreshes table_ only while it is open; RunQuery opens it, and a refused query or ClearDialog
// closes it.
void RecordListingDialog::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(table_); }

// Enabling or disabling always resets both dates to today, so switching range discards any typed
// dates.
void RecordListingDialog::SetDates(bool enabled) {
  Eddata1->SetText(tq::ui::TodayText());
  Eddata2->SetText(tq::ui::TodayText());
  Eddata1->setEnabled(enabled);
  Eddata2->setEnabled(enabled);
}

// Likewise both codes are emptied on every switch, whether the pair is being enabled or disabled.
void RecordListingDialog::SetCodes(bool enabled) {
  Edcod1->clear();
  Edcod2->clear();
  Edcod1->setEnabled(enabled);
  Edcod2->setEnabled(enabled);
}

void RecordListingDialog::Ed1Click() {
  SetDates(false);
  SetCodes(false);
}

void RecordListingDialog::Ed2Click() {
  SetDates(true);
  SetCodes(false);
  Eddata1->setFocus();
}

void RecordListingDialog::Ed3Click() {
  SetDates(false);
  SetCodes(true);
  Edcod1->setFocus();
}

void RecordListingDialog::ClearDialog() {
  SetDates(false);
  SetCodes(false);
  // A checked auto-exclusive radio button ignores setChecked(false), so exclusivity is dropped
  // just long enough to uncheck each button and then restored.
  for (QRadioButton* b : {Ed1, Ed2, Ed3}) {
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  OutputChoiceDialog::ClearDialog();
  // Closing both data sets leaves the next RunQuery to reopen them from scratch.
  table_.Close();
  Query1.Close();
}

std::string RecordListingDialog::OrderField() const {
  const int i = Ed_Ord->currentIndex();
  // Any index out of range, including the -1 set by the constructor, gives the key field. For
  // clients, index 1 ("Razão Social") gives "RazaoSocial".
  if (i < 0 || i >= static_cast<int>(desc_.orders.size())) return desc_.keyField;
  return desc_.orders[static_cast<size_t>(i)].field;
}

bool RecordListingDialog::RunQuery() {
  const bool period = Ed2->isChecked(), codes = Ed3->isChecked();
  // refuse shows the no-rows message and re-enables the chosen range's inputs with focus on the
  // first one. Because SetDates and SetCodes reset those inputs, the dates come back as today and
  // the codes come back empty.
  auto refuse = [&] {
    ShowAttention(QString::fromUtf8(kMsgNoRows));
    if (period) {
      SetDates(true);
      Eddata1->setFocus();
    } else if (codes) {
      SetCodes(true);
      Edcod1->setFocus();
    }
    return false;
  };
  if (period && (Eddata1->isBlank() || Eddata2->isBlank())) return refuse();
  // When PeriodPasses fails, this returns false without refuse's message.
  if (period && !PeriodPasses({Eddata1, Eddata2})) return false;
  if (codes && (Edcod1->text().isEmpty() || Edcod2->text().isEmpty())) return refuse();

  table_.Close();
  Query1.Close();
  // A period listing opens the table ordered by Data; any other range opens it in key order.
  table_.SetIndexFieldNames(period ? "Data" : desc_.keyField);
  table_.Open();
  table_.First();

  // Every bound goes in as a parameter; codes as typed, dates as dates.
  std::string sql = "Select * from " + desc_.selectFrom;
  if (period) sql += "\nWhere Data >= :d1 and Data <= :d2";
  // The three buttons are auto-exclusive, so at most one of period and codes is set and at most
  // one Where clause is added.
  if (codes) sql += "\nWhere " + desc_.keyField + " >= :c1 and " + desc_.keyField + " <= :c2";
  const std::string order = OrderField();
  // Rows of equal value keep the order of their codes.
  sql += "\nOrder By " + order + (order == desc_.keyField ? "" : ", " + desc_.keyField);
  Query1.SetSQL(sql);
  if (period) {
    Query1.ParamByName("d1").SetAsDate(Eddata1->Text().toStdString());
    Query1.ParamByName("d2").SetAsDate(Eddata2->Text().toStdString());
  }
  if (codes) {
    Query1.ParamByName("c1").SetAsString(Edcod1->text().toStdString());
    Query1.ParamByName("c2").SetAsString(Edcod2->text().toStdString());
  }
  Query1.Open();
  Query1.First();
  // A first row with an empty key counts as no rows, the same as an empty result, and both data
  // sets are closed before refusing.
  if (Query1.Eof() || Query1.FieldByName(desc_.keyField).AsString().empty()) {
    table_.Close();
    Query1.Close();
    return refuse();
  }
  return true;
}

void RecordListingDialog::Btn_ImprimirClick() {
  // With no range chosen, the handler stops here before any query runs.
  if (!Ed1->isChecked() && !Ed2->isChecked() && !Ed3->isChecked()) {
    ShowAttention(QString::fromUtf8(kMsgChooseRecordListing));
    return;
  }
  if (RunQuery()) DispatchDocument();
}

// Lookup by object name: the description's tableObject gives table_, "Query1" gives the query, and
// any other name gives null.
tq::data::Table* RecordListingDialog::FormTable(const std::string& name) {
  return name == desc_.tableObject ? &table_ : nullptr;
}

tq::data::Query* RecordListingDialog::FormQuery(const std::string& name) {
  return name == "Query1" ? &Query1 : nullptr;
}

void RegisterRecordListingDialogs() {
  // describe runs once here only to find the document's dialog name, and runs again on every
  // factory call, so each dialog gets a fresh description. Each listing code must already name a
  // registered document when this runs.
  auto add = [](RecordListingDescription (*describe)(), RecordListingDialog*& global) {
    const RecordListingDescription d = describe();
    const std::string dialog = tq::output::FindDocument(d.code)->dialog;
    // global is captured by reference, but it names a namespace-level pointer, so the reference
    // stays valid after this call returns.
    RegisterOutputChoiceDialog(dialog, [describe, &global](QWidget* owner) {
      global = new RecordListingDialog(describe(), owner);
      return global;
    });
  };
  add(&ClientListing, Tramelquin0011_2);
  add(&DriverListing, Tramelquin0012_2);
  add(&ExpenseTypeListing, Tramelquin0013_2);
}

}  // namespace tq::registrations
