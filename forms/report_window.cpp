/*
 * Builds a report criteria window from a ReportWindowDescription: a person code with its look-up,
 * a date period, optional order, scope, payment and check-box choices, and the
 * Limpar/Imprimir/Retornar toolbar. Imprimir checks the criteria, builds a parameterised SELECT on
 * the described table into Query1 and, when rows come back, freezes the inputs in view_ while the
 * document's output choice dialog runs. The writers registered for the document read that
 * ReportView and reach the window's datasets through it. RegisterReportWindow ties these together
 * by the report's code: the form factory, the dialog, the record-picker carries and the preview,
 * text and html branches.
 */
#include "forms/report_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <string_view>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/code_lookup.h"
#include "forms/field_check_handlers.h"
#include "forms/output_choice_dialog.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "output/document_codes.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"
#include "platform/system/error_text.h"

namespace tq::forms {

using tq::ui::U;
namespace {

// True only for a non-empty string of digit characters.
bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return !s.isEmpty();
}

}  // namespace

// Accepts only dd/mm/yyyy with separators at positions 2 and 5 and a real calendar day; a day 31
// in month 02 fails QDate::isValid and gives nullopt, while a valid text comes back unchanged.
std::optional<std::string> PeriodDate(const QString& text) {
  if (text.size() != 10 || text[2] != QLatin1Char('/') || text[5] != QLatin1Char('/')) return std::nullopt;
  const QString d = text.mid(0, 2), m = text.mid(3, 2), y = text.mid(6, 4);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y)) return std::nullopt;
  const QDate date(y.toInt(), m.toInt(), d.toInt());
  if (!date.isValid()) return std::nullopt;
  return text.toStdString();
}

// The test is on the formatted text, so any salary whose money text is not 0,00 counts as fixed.
bool HasFixedSalary(const std::string& salario) { return tq::values::MoneyText(salario) != "0,00"; }

ReportWindow::ReportWindow(ReportWindowDescription description, QWidget* parent)
    : tq::ui::Form(QString::fromLatin1(description.windowClass()), parent),
      desc_(std::move(description)),
      table_("Tramelquin2007", desc_.tableName),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(U(desc_.caption));
  SetBorderIcons(0);  // no close box: Retornar is the way out
  move(desc_.left, desc_.top);
  resize(desc_.width, desc_.height);
  table_.SetIndexFieldNames(desc_.tableIndex);
  refresh_.WatchPosts(table_);  // the window itself never posts
  // Query1 only gets its database here; its SQL is set on each print by BuildQuery.
  query1_.DatabaseName = "Tramelquin2007";
  BuildControls();
}

ReportWindow::~ReportWindow() = default;

// Each optional control is made only when the description asks for it; the rest of the window
// tests these pointers for null before use.
void ReportWindow::BuildControls() {
  auto* root = new QVBoxLayout(this);
  rows_ = new QVBoxLayout;

  ToolBar1 = MakeToolBar(this);
  // Wraps AddToolButton so each button calls a member handler; Limpar and Retornar pass
  // TypedInput::Discard, Imprimir keeps the Commit default.
  auto button = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                       void (ReportWindow::*handler)(), TypedInput typed = TypedInput::Commit) {
    return AddToolButton(ToolBar1, name, QString::fromUtf8(caption), QString::fromUtf8(hint), icon,
                         [this, handler] { (this->*handler)(); }, typed);
  };
  Btn_Limpar = button("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton,
                      &ReportWindow::Btn_LimparClick, TypedInput::Discard);
  Btn_Imprimir = button("Btn_Imprimir", "&Imprimir", "Imprimir relatório", QStyle::SP_FileDialogListView,
                        &ReportWindow::Btn_ImprimirClick);
  Btn_Retornar = button("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack,
                        &ReportWindow::Btn_RetornarClick, TypedInput::Discard);
  auto* top = new QHBoxLayout;
  top->addWidget(ToolBar1);
  top->addStretch(1);
  if (desc_.dateLabel) {
    Lbdata = MakeLabel(this, QString(), "Lbdata");
    Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBold(Lbdata, true);
    top->addWidget(Lbdata);
  }
  root->addLayout(top);
  root->addLayout(rows_);

  // The person: code, name and the look-up button.
  if (desc_.person != ReportPerson::None) {
    struct Names {
      const char *label, *code, *name, *button, *caption;
      int nameLength;
    };
    // Each person kind picks its own control names, which the carry registration and the
    // description's focus names refer to; Client and ClientOrDriver windows both get the client
    // names, and only the entry-type line passes a length (40) to its name edit.
    const Names names = desc_.person == ReportPerson::Driver
                            ? Names{"Motoboy :", "Edcodmot", "Edmotoboy", "Btn_ConsMot", "C&onsultar", 0}
                        : desc_.person == ReportPerson::EntryType
                            ? Names{"Lançamento :", "Edcod", "Eddesc", "Btn_ConsLanc", "&Consultar", 40}
                            : Names{"Cliente :", "Edcodcli", "Edcliente", "Btn_ConsCli", "C&onsultar", 0};
    auto* line = new QHBoxLayout;
    Label3 = MakeLabel(this, U(names.label), "Label3");
    CodeEdit = new tq::ui::Edit(QString::fromLatin1(names.code), this);
    CodeEdit->SetCharCase(tq::ui::CharCase::Upper);
    CodeEdit->SetMaxLength(6);
    CodeEdit->setFixedWidth(60);
    tq::ui::OnKeyPress(CodeEdit, [this](char16_t& key) { CodeKeyPress(key); });
    tq::ui::OnExit(CodeEdit, [this] { CodeExit(); });
    NameEdit = MakeEdit(this, names.name, names.nameLength);
    // The name edit is disabled, so only look-ups and carries fill it.
    NameEdit->setEnabled(false);
    SetBold(NameEdit, true);
    NameEdit->setMinimumWidth(340);
    Btn_Consultar = new QToolButton(this);
    Btn_Consultar->setObjectName(QString::fromLatin1(names.button));
    Btn_Consultar->setText(U(names.caption));
    Btn_Consultar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Btn_Consultar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tq::ui::SetHint(Btn_Consultar, QStringLiteral("Consultar dados"));
    tq::ui::OnClick(Btn_Consultar, [this] { Btn_ConsultarClick(); });
    line->addWidget(Label3);
    line->addWidget(CodeEdit);
    line->addWidget(NameEdit, 1);
    line->addWidget(Btn_Consultar);
    root->addLayout(line);
  }

  // The period.
  auto* period = new QHBoxLayout;
  Label1 = MakeLabel(this, QStringLiteral("De :"), "Label1");
  Label2 = MakeLabel(this, QString::fromUtf8("Até :"), "Label2");
  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  for (auto* e : {Eddata1, Eddata2}) {
    e->setFixedWidth(90);
    if (desc_.basicDateCheck) {
      // A text the check cannot convert ends in the invalid-date error.
      tq::ui::OnExit(e, [e] { CheckDateField(e, DateCheckVariant::Basic); });
      continue;
    }
    tq::ui::OnExit(e, [e] {
      // The date check shows its messages; a text it cannot convert is left
      // for Imprimir, which refuses it with the window's own message.
      try {
        CheckDateField(e, DateCheckVariant::BlankSkipping);
      } catch (const tq::ConversionError&) {
      }
    });
  }
  period->addWidget(Label1);
  period->addWidget(Eddata1);
  period->addWidget(Label2);
  period->addWidget(Eddata2);
  period->addStretch(1);

  if (!desc_.orderItems.empty()) {
    Label6 = MakeLabel(this, QStringLiteral("Ordenar por :"), "Label6");
    Ed_Ord = new QComboBox(this);
    Ed_Ord->setObjectName(QStringLiteral("Ed_Ord"));
    for (const ReportOrderItem& item : desc_.orderItems) Ed_Ord->addItem(U(item.item));
    // No order is selected at first; OrderField then finds no matching item and falls back to
    // desc_.otherOrder.
    Ed_Ord->setCurrentIndex(-1);
    Ed_Ord->setMinimumWidth(200);
    tq::ui::InstallEnterAsTab(Ed_Ord);
  }
  root->addLayout(period);

  if (desc_.scopeChoice) {
    // One group of their own: checking one unchecks the other.
    auto* scope = new QWidget(this);
    scope->setObjectName(QStringLiteral("Scope"));
    auto* row = new QHBoxLayout(scope);
    row->setContentsMargins(0, 0, 0, 0);
    Edcomp = new QRadioButton(QStringLiteral("Completo"), scope);
    Edcomp->setObjectName(QStringLiteral("Edcomp"));
    Edlanc = new QRadioButton(QString::fromUtf8("por Lançamento"), scope);
    Edlanc->setObjectName(QStringLiteral("Edlanc"));
    row->addWidget(Edcomp);
    row->addWidget(Edlanc);
    row->addStretch(1);
    root->addWidget(scope);
  }

  if (desc_.payment == ReportPayment::Pair) {
    GroupBox1 = new QGroupBox(QStringLiteral("Forma de Pagamento :"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* pay = new QHBoxLayout(GroupBox1);
    Rbavista = new QRadioButton(QString::fromUtf8("À Vista"), GroupBox1);
    Rbavista->setObjectName(QStringLiteral("Rbavista"));
    Rboutros = new QRadioButton(QStringLiteral("Outros"), GroupBox1);
    Rboutros->setObjectName(QStringLiteral("Rboutros"));
    pay->addStretch(1);
    pay->addWidget(Rbavista);
    pay->addWidget(Rboutros);
    root->addWidget(GroupBox1);
  } else if (desc_.payment == ReportPayment::Group) {
    // Three items read by index in PaymentKind and ReadView: 0 cash, 1 billed, 2 total; index 2
    // adds no payment condition to the query.
    Edforma = new tq::ui::RadioGroup(QStringLiteral("Edforma"), QStringLiteral("  Forma de Pagamento :  "),
                                     {QString::fromUtf8("À Vista"), QStringLiteral("Outros"), QStringLiteral("Total")},
                                     3, this);
    root->addWidget(Edforma);
  }
  // The order line goes below the payment choice, though Ed_Ord was made with the period controls.
  if (Ed_Ord) {
    auto* order = new QHBoxLayout;
    order->addWidget(Label6);
    order->addWidget(Ed_Ord, 1);
    root->addLayout(order);
  }
  // Check boxes are kept in desc_.checks order, which ClearReportWindow and ReportView::Checked
  // rely on to match a box to its description by index.
  for (const ReportCheck& c : desc_.checks) {
    auto* box = new QCheckBox(U(c.caption), this);
    box->setObjectName(QString::fromLatin1(c.name));
    Checks.push_back(box);
    root->addWidget(box);
  }
  root->addStretch(1);

  // Tab (and Enter) lead from the code to the period, then to the order or
  // the scope choice; the look-up button follows them.
  if (CodeEdit) {
    QWidget* previous = CodeEdit;
    // Controls not made are skipped so the chain stays unbroken; a window without a code edit
    // keeps Qt's default order.
    for (QWidget* next : std::initializer_list<QWidget*>{Eddata1, Eddata2, Ed_Ord, Edcomp, Edlanc})
      if (next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
      }
  }

  // The design state.
  for (auto* e : {Eddata1, Eddata2}) e->SetText(e->blankText());
}

// ---------------------------------------------------------------- handlers

void ReportWindow::FormShow() {
  // The period starts as today when the window opens; a period typed stays
  // when the user comes back from another window.
  const QString today = tq::ui::TodayText();
  Eddata1->SetText(today);
  Eddata2->SetText(today);
  FormRefresh();
}

void ReportWindow::FormActivate() {
  // The date label is refreshed at each activation, so it shows the current day when the user
  // comes back to the window.
  refresh_.InstallAsActivationHandler();
  if (Lbdata) Lbdata->setText(tq::ui::TodayText());
}

void ReportWindow::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(table_); }

// Returns the window to its start state: today's period, no person, scope or payment chosen, and
// both datasets closed; check boxes are reset only where the description marks them
// clearedByClear.
void ReportWindow::ClearReportWindow() {
  NewCarryState();  // a look-up opened for the criteria cleared carries nothing
  const QString today = tq::ui::TodayText();
  Eddata1->SetText(today);
  Eddata2->SetText(today);
  if (CodeEdit) {
    CodeEdit->clear();
    NameEdit->clear();
    CodeEdit->setEnabled(true);  // the entry-type carry disables it
  }
  if (Edcomp) {
    SetChecked(Edcomp, false);
    SetChecked(Edlanc, false);
  }
  if (Rbavista) {
    SetChecked(Rbavista, false);
    SetChecked(Rboutros, false);
  }
  if (Edforma) Edforma->SetItemIndex(-1);
  for (size_t k = 0; k < Checks.size(); ++k)
    if (desc_.checks[k].clearedByClear) Checks[k]->setChecked(false);
  table_.Close();
  query1_.Close();
  // An empty firstInput leaves the focus where it is.
  if (*desc_.firstInput) Focus(desc_.firstInput);
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void ReportWindow::Btn_LimparClick() { ClearReportWindow(); }

void ReportWindow::Btn_RetornarClick() {
  // Clearing first means the next opening finds no person, choices or open datasets left from this
  // use.
  ClearReportWindow();
  Close();
}

void ReportWindow::Warn(const char* text) { ShowAttention(U(text)); }

void ReportWindow::Focus(const char* control) {
  tq::ui::GiveFocus(tq::ui::FindControl(this, U(control)));
}

void ReportWindow::ForgetCode() {
  if (!CodeEdit) return;
  CodeEdit->clear();
  NameEdit->clear();
}

void ReportWindow::CodeCarried(ReportPerson person) {
  // Clears the code and name when the carried kind differs from the window's current person.
  if (person != CurrentPerson()) ForgetCode();
}

ReportPerson ReportWindow::CurrentPerson() const {
  // ClientOrDriver is reported as None, so Enter, the code exit and the look-up button all treat
  // such a window as having no person chosen.
  return desc_.person == ReportPerson::ClientOrDriver ? ReportPerson::None : desc_.person;
}

tq::data::Table* ReportWindow::FormTable(const std::string& name) {
  // Names the window's datasets for ReportView::Table and Query; any other name gives null, which
  // Existing turns into an error.
  return name == desc_.tableObject ? &table_ : nullptr;
}

tq::data::Query* ReportWindow::FormQuery(const std::string& name) {
  return name == "Query1" ? &query1_ : nullptr;
}

// ---------------------------------------------------------------- code edit

void ReportWindow::CodeKeyPress(char16_t& key) {
  // Enter on an empty code opens the picker instead of moving on when the description allows it;
  // setting key to 0 swallows the key.
  if (key == 13 && desc_.enterOpensPicker && CodeEdit->text().isEmpty()) {
    if (CurrentPerson() == ReportPerson::None) return;  // not swallowed: nothing happens
    key = 0;
    Btn_ConsultarClick();
    return;
  }
  tq::ui::EnterAsTab(CodeEdit, key);
}

void ReportWindow::CodeExit() {
  const QString typed = CodeEdit->text();
  // An empty code is left alone; otherwise the look-up used depends on the current person.
  if (typed.isEmpty()) return;
  const ReportPerson person = CurrentPerson();
  if (person == ReportPerson::EntryType) {
    const CodeLookupDescription d = EntryTypeCodeLookup(NameEdit->objectName().toStdString(), "Eddata1");
    RunCodeLookup(CodeEdit, d);
    return;
  }
  if (person == ReportPerson::None) {  // no mode: only padded
    CodeEdit->setText(QString::fromStdString(CompleteCode(typed.toStdString())));
    return;
  }
  // The person's look-up with this report's refusals.
  const bool client = person == ReportPerson::Client;
  CodeLookupDescription d = PersonCodeLookup(client ? Person::Client : Person::Driver);
  d.notFoundMessage = U(client ? desc_.unknownClient : desc_.unknownDriver);
  d.blockedMessage = U(client ? desc_.blockedClient : desc_.blockedDriver);
  // For driver reports limited to a fixed salary, a driver whose SALARIO formats as 0,00 is
  // refused with desc_.noSalary; the empty QString lets the row through.
  if (!client && desc_.fixedSalaryOnly)
    d.check = [this](tq::data::Table& row) {
      return HasFixedSalary(row.FieldByName("SALARIO").AsString()) ? QString() : U(desc_.noSalary);
    };
  d.fills = {{client ? "RAZAOSOCIAL" : "NOME", NameEdit->objectName().toStdString()}};
  RunCodeLookup(CodeEdit, d);
}

// Reopens the look-up's table so the picker shows current rows, launches it with the same tag the
// carry branches were registered under, then puts the focus into the picker's search box.
void ReportWindow::Btn_ConsultarClick() {
  Person person = Person::Client;
  const char* tag = "";
  switch (CurrentPerson()) {
    case ReportPerson::None:
    case ReportPerson::ClientOrDriver: return;
    case ReportPerson::Client: person = Person::Client, tag = desc_.clientTag; break;
    case ReportPerson::Driver: person = Person::Driver, tag = desc_.driverTag; break;
    case ReportPerson::EntryType: person = Person::EntryType, tag = desc_.entryTypeTag; break;
  }
  const CodeLookupDescription d = PersonCodeLookup(person);
  if (tq::core::LookupSource* lookup = tq::core::FindLookup(d.lookupClass)) {
    tq::data::Table& t = lookup->LookupTable();
    t.Close();
    t.Open();
    t.SaveAndFlush();
  }
  d.launcher(tag);
  // Looked up again after launching, so a picker the launch has just made also gets the focus.
  if (tq::core::LookupSource* lookup = tq::core::FindLookup(d.lookupClass))
    if (QLineEdit* search = lookup->SearchEdit()) search->setFocus();
}

// ---------------------------------------------------------------- print

std::string ReportWindow::PaymentKind() const {
  if (Rbavista && Rbavista->isChecked()) return "À VISTA";
  if (Rboutros && Rboutros->isChecked()) return "FATURADO";
  if (Edforma && Edforma->ItemIndex() == 0) return "À VISTA";
  if (Edforma && Edforma->ItemIndex() == 1) return "FATURADO";
  return {};
}

bool ReportWindow::PaymentChosen() const {
  switch (desc_.payment) {
    case ReportPayment::None: return true;
    case ReportPayment::Pair: return Rbavista->isChecked() || Rboutros->isChecked();
    case ReportPayment::Group: return Edforma->ItemIndex() >= 0;
  }
  // Reached only with a value outside the three enumerators.
  return false;
}

std::string ReportWindow::OrderField() const {
  const bool driver = DriverMode();
  auto fieldOf = [driver](const ReportOrderItem& i) {
    // In driver mode an item's driverField, when set, replaces its field.
    return std::string(driver && i.driverField ? i.driverField : i.field);
  };
  if (Ed_Ord) {
    const QString text = Ed_Ord->currentText();
    for (const ReportOrderItem& i : desc_.orderItems)
      if (text == U(i.item)) return fieldOf(i);
  }
  return fieldOf(desc_.otherOrder);
}

std::string ReportWindow::CodeField() const {
  // An empty result means the query does not filter by code; with a scope choice that holds unless
  // por Lançamento is checked.
  if (desc_.scopeChoice && !Edlanc->isChecked()) return {};
  return DriverMode() && *desc_.driverCodeField ? desc_.driverCodeField : desc_.codeField;
}

bool ReportWindow::CheckSelection() {
  // A description without a refusal message never refuses here; otherwise each needs flag demands
  // its part, e.g. needsPeriod wants both dates non-blank and needsMode wants a kind chosen on
  // ClientOrDriver windows and a scope button checked.
  if (!*desc_.refusal) return true;
  const bool periodGiven = !Eddata1->isBlank() && !Eddata2->isBlank();
  const bool codeGiven = !CodeEdit || !CodeEdit->text().isEmpty();
  const bool modeGiven = (desc_.person != ReportPerson::ClientOrDriver || CurrentPerson() != ReportPerson::None) &&
                         (!desc_.scopeChoice || Edcomp->isChecked() || Edlanc->isChecked());
  return (!desc_.needsPeriod || periodGiven) && (!desc_.needsCode || codeGiven) &&
         (!desc_.needsPayment || PaymentChosen()) && (!desc_.needsMode || modeGiven);
}

void ReportWindow::BuildQuery(tq::data::Query& q, const Period& period) {
  // With a code, a cash payment and one condition the text reads SELECT fields FROM table WHERE
  // code = :code AND payment = :kind AND cond0 = :c0 AND (date >= :d1 AND date <= :d2) ORDER BY
  // ...; each part ends in AND, so the date range always closes the WHERE.
  std::string sql = std::string("SELECT ") + desc_.fields + " FROM " + desc_.tableName + " WHERE ";
  const std::string codeField = CodeField();
  if (!codeField.empty()) sql += codeField + " = :code AND ";
  const std::string kind = PaymentKind();
  if (desc_.payment != ReportPayment::None && !kind.empty()) sql += std::string(desc_.paymentField) + " = :kind AND ";
  for (size_t k = 0; k < desc_.conditions.size(); ++k)
    sql += std::string(desc_.conditions[k].field) + " = :c" + std::to_string(k) + " AND ";
  sql += std::string("(") + desc_.dateField + " >= :d1 AND " + desc_.dateField + " <= :d2)";
  const std::string order = OrderField();
  // Without an order the rows come in the table's stored order.
  sql += order.empty() ? std::string(" ORDER BY rowid") : " ORDER BY " + order + ", rowid";
  // Closed before SetSQL so the new text and its parameters apply to a closed query.
  q.Close();
  q.SetSQL(sql);
  // Each parameter is bound under the same test that added its placeholder, so the two must stay
  // in step.
  if (!codeField.empty()) q.ParamByName("code").SetAsString(CodeEdit->text().toStdString());
  if (desc_.payment != ReportPayment::None && !kind.empty()) q.ParamByName("kind").SetAsString(kind);
  for (size_t k = 0; k < desc_.conditions.size(); ++k)
    q.ParamByName("c" + std::to_string(k)).SetAsString(desc_.conditions[k].value);
  q.ParamByName("d1").SetAsDate(period.from);
  q.ParamByName("d2").SetAsDate(period.to);
}

void ReportWindow::Refuse(const char* message, const QString& focus) {
  Warn(message);
  if (QWidget* w = tq::ui::FindControl(this, focus)) w->setFocus();
  // Windows that keep inputs let the user correct the criteria; the others clear everything, and
  // the clear then moves the focus to firstInput.
  if (!desc_.keepInputsOnRefusal) ClearReportWindow();
}

void ReportWindow::Btn_ImprimirClick() {
  BeforeCheck();
  if (!CheckSelection()) {
    Refuse(desc_.refusal, U(desc_.refusalFocus));
    return;
  }
  // An empty code is refused only when the query would filter by code.
  if (*desc_.codeRefusal && !CodeField().empty() && CodeEdit->text().isEmpty()) {
    Refuse(desc_.codeRefusal, CodeEdit->objectName());
    return;
  }
  RunPrint();
}

void ReportWindow::RunPrint() {
  const auto from = PeriodDate(Eddata1->text());
  const auto to = PeriodDate(Eddata2->text());
  // A periodRaises window goes on with a bad date and reaches the conversion error below instead
  // of this refusal.
  if ((!from || !to) && !desc_.periodRaises) {
    Refuse(desc_.periodRefusal, QStringLiteral("Eddata1"));
    return;
  }
  // A date no stored date could be (13/12/0101) is said and left to mend.
  if (!PeriodPasses({Eddata1, Eddata2})) return;
  table_.Close();
  table_.Open();
  table_.First();
  // An empty key field on the first row is taken as an empty table, and printing stops before any
  // query.
  if (desc_.precheckTable && table_.FieldByName(desc_.keyField).AsString().empty()) {
    Warn(kMsgNoRows);
    ClearReportWindow();
    return;
  }
  query1_.Close();
  if (!from || !to) {
    // The platform's invalid-date error ends the step: no query, no reset.
    const QString bad = from ? Eddata2->text() : Eddata1->text();
    throw tq::ConversionError(tq::sys::QuotedValue(bad.toStdString(), "'") + " não é uma data válida.");
  }
  const Period period{*from, *to};
  BuildQuery(query1_, period);
  query1_.Open();
  query1_.First();
  // The same empty-key test on the query's first row means no row matched the criteria.
  if (query1_.FieldByName(desc_.keyField).AsString().empty()) {
    Warn(desc_.noRows);
    ClearReportWindow();
    return;
  }
  AfterQuery(period);
  // The view is frozen before the dialog so writers called from it see these inputs; Forget resets
  // it on every way out, an exception included, after which View reads the live controls again.
  view_ = ReadView();
  struct Forget {
    std::optional<ReportView>& view;
    ~Forget() { view.reset(); }
  } forget{view_};
  const tq::output::DocumentInfo* doc = tq::output::FindDocument(desc_.code);
  if (doc) ShowOutputChoiceDialog(doc->dialog);
  // Windows that keep inputs after the dialog leave the criteria for another print.
  if (!desc_.keepInputsAfterDialog) ClearReportWindow();
}

// Snapshots the controls; payment comes from the radio pair or the group's index 0 to 2 and keeps
// its default when nothing is chosen. datasets points back to this window, which needs the
// const_cast because ReadView is const.
ReportView ReportWindow::ReadView() const {
  ReportView v;
  v.report = &desc_;
  v.from = tq::ui::ControlText(Eddata1).toStdString();
  v.to = tq::ui::ControlText(Eddata2).toStdString();
  v.person = Mode();
  if (CodeEdit) {
    v.code = tq::ui::ControlText(CodeEdit).toStdString();
    v.name = tq::ui::ControlText(NameEdit).toStdString();
  }
  if (Rbavista && Rbavista->isChecked()) v.payment = PaymentChoice::Cash;
  else if (Rboutros && Rboutros->isChecked()) v.payment = PaymentChoice::Billed;
  else if (Edforma) {
    const PaymentChoice items[] = {PaymentChoice::Cash, PaymentChoice::Billed, PaymentChoice::Total};
    const int item = Edforma->ItemIndex();
    if (item >= 0 && item <= 2) v.payment = items[item];
  }
  for (QCheckBox* box : Checks) v.checks.push_back(box->isChecked());
  v.datasets = const_cast<ReportWindow*>(this);
  return v;
}

ReportView ReportWindow::View() const { return view_ ? *view_ : ReadView(); }

// Called by a document branch after writing when the description's closesAfter includes that
// writer.
void ReportWindow::CloseDatasets() {
  table_.Close();
  query1_.Close();
}

namespace {

// A dataset the view's window lacks.
template <class Dataset>
Dataset& Existing(Dataset* dataset, const ReportView& view, const std::string& name) {
  // Throws the engine's not-found error naming the report's window class and the dataset asked
  // for.
  if (!dataset)
    throw tq::data::EngineError(tq::data::EngineError::Code::NotFound, std::string("A janela ") +
                                                                           view.report->windowClass() +
                                                                           " não tem o conjunto de dados " + name + ".");
  return *dataset;
}

}  // namespace

tq::data::Query& ReportView::Query(const std::string& name) const {
  return Existing(datasets ? datasets->FormQuery(name) : nullptr, *this, name);
}

tq::data::Table& ReportView::Table(const std::string& name) const {
  return Existing(datasets ? datasets->FormTable(name) : nullptr, *this, name);
}

bool ReportView::Checked(const char* name) const {
  for (size_t k = 0; k < report->checks.size(); ++k)
    if (std::string_view(report->checks[k].name) == name) return k < checks.size() && checks[k];
  throw std::logic_error(std::string("O relatório ") + report->code + " não tem a opção " + name + ".");
}

const char* ReportWindowDescription::windowClass() const {
  // The window class comes from the document registered under the report's code; a code with no
  // document throws logic_error.
  const tq::output::DocumentInfo* doc = tq::output::FindDocument(code);
  if (!doc) throw std::logic_error(std::string("Relatório sem documento: ") + code);
  return doc->window;
}

namespace {

// The carries of the record picker into a report window: the person goes into
// the code and name edits, the window learns which kind of person it got and
// the period gets the focus.
void RegisterReportCarries(const ReportWindowDescription& d) {
  using tq::core::CarryBranch;
  using tq::core::RegisterCarryBranch;
  const std::string window = d.windowClass();
  auto mark = [](ReportPerson person) {
    return [person](QWidget* target, tq::data::Table&) {
      if (auto* w = dynamic_cast<ReportWindow*>(target)) w->CodeCarried(person);
    };
  };
  // The client mode of a window with a mode shares the client's edits.
  const bool driverEdits = d.person == ReportPerson::Driver;
  const char* code = driverEdits ? "Edcodmot" : "Edcodcli";
  const char* name = driverEdits ? "Edmotoboy" : "Edcliente";
  // Each branch is registered only when the description gives its tag.
  if (*d.clientTag)
    RegisterCarryBranch(tq::core::kClientLookup,
                        CarryBranch{d.clientTag, window, kMsgCarryBlockedClient,
                                    {{"CODCLI", code}, {"RAZAOSOCIAL", name}}, mark(ReportPerson::Client),
                                    "Eddata1", {}});
  if (*d.driverTag) {
    CarryBranch b{d.driverTag, window, kMsgCarryBlockedDriver, {{"COD", code}, {"NOME", name}},
                  mark(ReportPerson::Driver), "Eddata1", {}};
    // The refusal shows its own message box and returns true to stop the carry; a fixed salary
    // returns false and the carry goes ahead.
    if (d.fixedSalaryOnly)
      b.refuse = [](tq::data::Table& row) {
        if (HasFixedSalary(row.FieldByName("SALARIO").AsString())) return false;
        tq::ui::MessageBoxFlags(U(kMsgCarryNoSalary), U(tq::core::kAttentionCaption), 0x120);
        return true;
      };
    RegisterCarryBranch(tq::core::kDriverLookup, b);
  }
  // An entry type carried in: the code edit stays disabled until the window
  // is cleared.
  if (*d.entryTypeTag)
    RegisterCarryBranch(tq::core::kEntryTypeLookup,
                        CarryBranch{d.entryTypeTag, window, "", {{"Codigo", "Edcod"}, {"Descricao", "Eddesc"}},
                                    [](QWidget* target, tq::data::Table&) {
                                      if (auto* w = dynamic_cast<ReportWindow*>(target)) {
                                        w->CodeCarried(ReportPerson::EntryType);
                                        w->CodeEdit->setEnabled(false);
                                      }
                                    },
                                    "Eddata1", {}});
}

}  // namespace

void RegisterReportWindow(const ReportWindowDescription& description) {
  const ReportWindowMaker make = description.make;
  // description is captured by value, so the factory holds its own copy after the caller's object
  // is gone; a set make builds the window instead.
  tq::core::RegisterFormFactory(description.windowClass(), [description, make](QWidget* owner) -> QWidget* {
    return make ? make(owner) : new ReportWindow(description, owner);
  });
  // Dereferenced without a test: windowClass above has already thrown for a code with no document.
  RegisterOutputChoiceDialog(tq::output::FindDocument(description.code)->dialog);
  RegisterReportCarries(description);
  // Captures description by reference only while called here; the lambda it returns copies window,
  // write and closes.
  auto branch = [&description](ReportWriter write, tq::output::Writer writer) -> tq::output::DocumentBranch {
    if (!write) return {};
    const std::string window = description.windowClass();
    // closesAfter is used as a bit set of writers: holding only kPreview, preview closes the
    // datasets after writing while text and html leave them open.
    const bool closes = description.closesAfter & writer;
    return [window, write, closes](const tq::output::OutputChoice& c) {
      // The window is found anew on each call, and View gives the frozen criteria while the dialog
      // runs and the live ones otherwise.
      auto* w = dynamic_cast<ReportWindow*>(tq::core::FindForm(window));
      if (!w)
        throw tq::data::EngineError(tq::data::EngineError::Code::NotFound, "A janela " + window + " não existe.");
      const ReportView view = w->View();
      write(view, c);
      if (closes) w->CloseDatasets();
    };
  };
  tq::output::RegisterDocument(description.code,
                               {.preview = branch(description.preview, tq::output::kPreview),
                                .text = branch(description.text, tq::output::kText),
                                .html = branch(description.html, tq::output::kHtml)});
}

}  // namespace tq::forms
