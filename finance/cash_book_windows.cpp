/*
 * Builds the cash-book windows: an entry-type record window with its own grid, one record window
 * class that serves both receivables and payables through its Kind, and a look-up dialog for each.
 * Each record window hands a RecordEditDescription to RecordEditForm and ties its edits to table
 * fields with SetBindings; the base class then runs clearing, browsing, new, change and storing,
 * and the overrides here add extra fields, focus targets and look-up button states. The entry-type
 * window writes through the data module's TBCadLanc but lists rows from a TBCadLanc of its own,
 * which it rereads after each store. Receivables and payables share TBLancamento and are told
 * apart by the Status that WriteFields stores and that the look-ups filter on.
 */
#include "finance/cash_book_windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/stored_write.h"
#include "forms/code_lookup.h"
#include "forms/person_fill.h"
#include "forms/window_helpers.h"
#include "forms/dataset_grid.h"
#include "forms/field_check_handlers.h"
#include "forms/field_checks.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/text.h"

namespace tq::finance {

using tq::ui::U;

using namespace tq::forms;
using tq::ui::TodayText;

// The six window pointers start null.
TTramelquin0061_0* Tramelquin0061_0 = nullptr;
TTramelquin0061_1* Tramelquin0061_1 = nullptr;
TTramelquin0062_0* Tramelquin0062_0 = nullptr;
TTramelquin0062_1* Tramelquin0062_1 = nullptr;
TTramelquin0063_0* Tramelquin0063_0 = nullptr;
TTramelquin0063_1* Tramelquin0063_1 = nullptr;

namespace {

constexpr char kPrintHint[] = "Imprimir caderneta de vacinação";

// Every look-up button made here has the same caption and hint, and only its object name differs;
// PersonFills finds the buttons by that name ("Btn_ConsLanc", "Btn_ConsCli"). Turning off
// auto-default keeps the button from becoming the default button that Enter would press.
QPushButton* Button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(QStringLiteral("&Consultar"), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  tq::ui::SetHint(b, QStringLiteral("Consultar dados"));
  return b;
}

}  // namespace

// ------------------------------------------------------------ entry types

RecordEditDescription TTramelquin0061_0::Description() {
  // Entry types are keyed on Codigo, and proposesCode is false, so no code is offered while
  // typing. The all-blank message is cleared, which leaves the required-description message as the
  // one refusal text set here.
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0061_0");
  d.caption = U("Cadastro de Lançamentos");
  d.keyField = "Codigo";
  d.keyOrder = "Codigo";
  d.requiredMessage = U("A descrição do lançamento deve ser preenchido.");
  d.allBlankMessage.clear();
  d.deleteQuestion = U("Deseja excluir este lançamento?");
  d.novoHint = U("Inclusão de dados");
  d.cancelHint = U("Cancelar operação");
  d.lookupClass = tq::core::kEntryTypeLookup;
  d.callerTag = "cad_lanc";
  d.launcher = &tq::core::OpenEntryTypeLookup;
  d.listingClass = "TTramelquin0061_2";
  d.listingModal = false;
  d.proposesCode = false;
  return d;
}

// TBCadLanc is a second handle on "tbcadlanc.db" under the alias "Tramelquin2007". It is indexed
// by Descricao, so the grid lists in description order, while RecordTable stores through the data
// module's table. refresh_ calls FormRefresh when posts to it are watched, and ClearInputs
// followed by SetBrowseState leaves the window browsing with today's date in Eddata.
TTramelquin0061_0::TTramelquin0061_0(QWidget* parent)
    : RecordEditForm(Description(), parent),
      TBCadLanc("Tramelquin2007", "tbcadlanc.db"),
      refresh_([this] { FormRefresh(); }) {
  resize(640, 480);
  TBCadLanc.SetIndexFieldNames("Descricao");
  refresh_.WatchPosts(TBCadLanc);
  tq::ui::SetHint(Btn_Imprimir, U(kPrintHint));
  Edcod = MakeEdit(this, "Edcod", 6);
  Eddesc = MakeEdit(this, "Eddesc", 40);
  // The mask takes eight digits with the slashes kept in the text and '_' in places not yet typed.
  Eddata = MakeMaskEdit(this, "Eddata", "!99/99/9999;1;_");
  Edcod->setFixedWidth(80);
  Eddata->setFixedWidth(100);
  DBGrid1 = new DatasetGrid("DBGrid1",
                            {{"Codigo", U("Código"), 70},
                             {"Descricao", U("Descrição"), 300},
                             {"Data", U("Data da última atualização"), 160}},
                            this);
  // Choosing a row copies it into the edits; ShowChosenEntryType ignores the choice while a new
  // record or a change is in progress.
  DBGrid1->OnRowChosen([this](int row) { ShowChosenEntryType(row); });
  auto* g = new QGridLayout;
  g->addWidget(MakeLabel(this, U("Código :")), 0, 0, Qt::AlignRight);
  g->addWidget(Edcod, 0, 1, Qt::AlignLeft);
  g->addWidget(MakeLabel(this, U("Descrição :")), 1, 0, Qt::AlignRight);
  g->addWidget(Eddesc, 1, 1);
  g->addWidget(MakeLabel(this, U("Data da Última Atualização :")), 2, 0, Qt::AlignRight);
  g->addWidget(Eddata, 2, 1, Qt::AlignLeft);
  g->setColumnStretch(1, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(TopRow(this, ToolBar1, Lbdata));
  root->addLayout(g);
  root->addWidget(DBGrid1, 1);
  // Codigo is the key and, like Data, is marked kSystem; Descricao is the one kRequired field of
  // this window.
  SetBindings({{Edcod, "Codigo", BindKind::Text, kKey | kSystem},
               {Eddesc, "Descricao", BindKind::Text, kRequired},
               {Eddata, "Data", BindKind::Date, kSystem}});
  ClearInputs();
  SetBrowseState();
}

TTramelquin0061_0::~TTramelquin0061_0() = default;

// Stores go to the data module's table, not to the window's own TBCadLanc. The grid shows the
// result only after WriteRecord rereads that table.
tq::data::Table& TTramelquin0061_0::RecordTable() { return Data().TBCadLanc; }

// Resolves the window's table by its object name, the same "TBCadLanc" the look-up description
// gives as tableObject; any other name gives nullptr.
tq::data::Table* TTramelquin0061_0::FormTable(const std::string& name) {
  return name == "TBCadLanc" ? &TBCadLanc : nullptr;
}

void TTramelquin0061_0::FormShow() {
  // The main menu opens the window's table with it: open, the grid lists it.
  if (!TBCadLanc.Active()) TBCadLanc.Open();
  FormRefresh();
}

void TTramelquin0061_0::FormRefresh() {
  // Once AfterRetornar has closed the table, a refresh does nothing and the emptied grid stays
  // empty until FormShow opens the table again.
  if (!TBCadLanc.Active()) return;
  tq::data::RefreshGroup::RefreshIfOpen(TBCadLanc);
  DBGrid1->Load(TBCadLanc);
}

void TTramelquin0061_0::FormActivate() {
  Lbdata->setText(TodayText());
  refresh_.InstallAsActivationHandler();
}

void TTramelquin0061_0::ClearInputs() {
  RecordEditForm::ClearInputs();
  Eddata->setText(TodayText());  // the date a new type gets; a change keeps the stored one
}

void TTramelquin0061_0::ClearForm() {
  RecordEditForm::ClearForm();
  FormRefresh();
}

void TTramelquin0061_0::WriteRecord(tq::data::Table& t) {
  // The list is reread only after the base store has finished. Closing and then opening TBCadLanc
  // makes the new or changed row appear in description order before the grid reloads.
  RecordEditForm::WriteRecord(t);
  // Stored: a refusal of the list's read leaves it so.
  tq::forms::AfterStored([&] {
    TBCadLanc.Close();
    TBCadLanc.Open();
    FormRefresh();
  });
}

// Leaving through Retornar closes the window's table, empties its grid and closes the entry-type
// look-up's table if that look-up exists. FormShow reopens the table the next time the window is
// shown.
void TTramelquin0061_0::AfterRetornar() {
  TBCadLanc.Close();
  DBGrid1->Clear();
  if (tq::core::LookupSource* lookup = tq::core::FindLookup(tq::core::kEntryTypeLookup))
    lookup->LookupTable().Close();
}

void TTramelquin0061_0::ShowChosenEntryType(int row) {
  // An enabled Gravar or Cancel button means a new record or a change is being typed; filling the
  // edits from the grid then would replace that typing.
  if (Btn_Gravar->isEnabled() || Btn_Cancel->isEnabled()) return;  // browsing only
  // The edits are filled from the grid's own cell texts, not by reading the table.
  Edcod->setText(QString::fromStdString(DBGrid1->Value(row, "Codigo")));
  Eddesc->setText(QString::fromStdString(DBGrid1->Value(row, "Descricao")));
  Eddata->setText(QString::fromStdString(DBGrid1->Value(row, "Data")));
}

// The entry-type search lists Codigo, Descricao and Data and searches by description or by code.
// It is built from an inline description, so the class adds nothing else to LookupDialog.
TTramelquin0061_1::TTramelquin0061_1(QWidget* parent)
    : LookupDialog(
          [] {
            LookupDescription d;
            d.className = QStringLiteral("TTramelquin0061_1");
            d.caption = U("Pesquisar Cadastro de Lançamentos");
            d.tableObject = "TBCadLanc";
            d.tableName = "tbcadlanc.db";
            d.designOrder = "Descricao";
            d.searchEdit = QStringLiteral("Eddesc");
            d.orders = {{"Rbdesc", U("Descrição"), "Descricao", U("Digite a descrição do lançamento ou sequência :")},
                        {"Rbcod", U("Código"), "Codigo", U("Digite o código do lançamento ou sequência :")}};
            d.columns = {{"Codigo", U("Código"), 70},
                         {"Descricao", U("Descrição"), 300},
                         {"Data", U("Data da última atualização"), 160}};
            d.enterConfirms = false;  // only Retornar hands the row back
            d.tabOrder = {"Eddesc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
            return d;
          }(),
          parent) {}

// ------------------------------------------------- receivables and payables

RecordEditDescription CashBookWindow::Description(Kind kind) {
  // Both kinds are keyed on NumLanc in the same table; only the captions, the delete question, the
  // caller tag and the look-up class and launcher differ between them. untypedIsBlank is set for
  // both kinds.
  const bool in = kind == Kind::Receivable;
  RecordEditDescription d;
  d.className = in ? QStringLiteral("TTramelquin0062_0") : QStringLiteral("TTramelquin0063_0");
  d.caption = in ? U("Contas à Receber") : U("Contas à Pagar");
  d.keyField = "NumLanc";
  d.keyOrder = "NumLanc";
  d.allBlankMessage = U("Todos os campos devem ser preenchidos.");
  d.requiredMessage = U("O código do lançamento e a data devem ser preenchidos.");
  d.untypedIsBlank = true;
  d.deleteQuestion = in ? U("Deseja excluir esta entrada?") : U("Deseja excluir esta saída?");
  d.novoHint = U("Inclusão de dados");
  d.cancelHint = U("Cancelar operação");
  d.lookupClass = in ? tq::core::kReceivableLookup : tq::core::kPayableLookup;
  d.callerTag = in ? "entrada" : "saida";
  d.launcher = in ? &tq::core::OpenReceivableLookup : &tq::core::OpenPayableLookup;
  d.proposesCode = false;
  return d;
}

// The layout differs by kind: a receivable has a client row after the number, and a payable has a
// note row at the end. Either way the grid has six rows: the number, the client, the entry type,
// the amount and the two dates for a receivable, and the number, the entry type, the amount, the
// two dates and the note for a payable.
CashBookWindow::CashBookWindow(Kind kind, QWidget* parent)
    : RecordEditForm(Description(kind), parent), kind_(kind), refresh_([this] { FormRefresh(); }) {
  const bool in = kind == Kind::Receivable;
  resize(620, 330);
  tq::ui::SetHint(Btn_Imprimir, U(kPrintHint));
  Ednum = MakeEdit(this, "Ednum", 10);
  Edcod = MakeEdit(this, "Edcod", 6);
  Eddesc = MakeEdit(this, "Eddesc", 40);
  Btn_ConsLanc = Button(this, "Btn_ConsLanc");
  Edval = new tq::ui::Edit(QStringLiteral("Edval"), this);
  Edval->SetMaxLength(kMoneyEditLength);  // the amount stored is the amount typed
  Edval->setAlignment(Qt::AlignRight);
  InstallMoneyEdit(Edval);
  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  // Both the due date and the payment date get the same width and the same date check.
  for (tq::ui::MaskEdit* d : {Eddata1, Eddata2}) {
    d->setFixedWidth(100);
    InstallDateCheck(d, DateCheckVariant::BlankSkipping);
  }
  Ednum->setFixedWidth(110);
  Edcod->setFixedWidth(80);
  Edval->setFixedWidth(90);
  FitWidthTo(Edval, WidestMoneyText());
  auto* g = new QGridLayout;
  // row only goes up as each row is placed, so a kind's optional row shifts every row after it;
  // for a payable the entry type lands on row 1, for a receivable on row 2.
  int row = 0;
  g->addWidget(MakeLabel(this, in ? U("Entrada nº :") : U("Saída nº :")), row, 0, Qt::AlignRight);
  g->addWidget(Ednum, row++, 1, Qt::AlignLeft);
  if (in) {
    Edcodc = MakeEdit(this, "Edcodc", 6);
    Edcodc->setFixedWidth(80);
    Edcli = MakeEdit(this, "Edcli", 40);
    Btn_ConsCli = Button(this, "Btn_ConsCli");
    auto* client = new QHBoxLayout;
    client->addWidget(Edcodc);
    client->addWidget(Edcli, 1);
    client->addWidget(Btn_ConsCli);
    g->addWidget(MakeLabel(this, QStringLiteral("Cliente :")), row, 0, Qt::AlignRight);
    g->addLayout(client, row++, 1);
  }
  auto* type = new QHBoxLayout;
  type->addWidget(Edcod);
  type->addWidget(Eddesc, 1);
  type->addWidget(Btn_ConsLanc);
  g->addWidget(MakeLabel(this, U("Lançamento :")), row, 0, Qt::AlignRight);
  g->addLayout(type, row++, 1);
  g->addWidget(MakeLabel(this, QStringLiteral("Valor :")), row, 0, Qt::AlignRight);
  g->addWidget(Edval, row++, 1, Qt::AlignLeft);
  g->addWidget(MakeLabel(this, QStringLiteral("Data de Vencimento :")), row, 0, Qt::AlignRight);
  g->addWidget(Eddata1, row++, 1, Qt::AlignLeft);
  g->addWidget(MakeLabel(this, QStringLiteral("Data do Pagamento :")), row, 0, Qt::AlignRight);
  g->addWidget(Eddata2, row++, 1, Qt::AlignLeft);
  if (!in) {
    Ednota = MakeEdit(this, "Ednota", 8);
    Ednota->setFixedWidth(100);
    g->addWidget(MakeLabel(this, U("Nº da Nota :")), row, 0, Qt::AlignRight);
    g->addWidget(Ednota, row++, 1, Qt::AlignLeft);
  }
  g->setColumnStretch(1, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(TopRow(this, ToolBar1, Lbdata));
  root->addLayout(g);
  root->addStretch(1);
  std::vector<QWidget*> order = {Ednum};
  if (in) order.insert(order.end(), {Edcodc, Edcli});
  order.insert(order.end(), {Edcod, Eddesc, Edval, Eddata1, Eddata2});
  if (!in) order.push_back(Ednota);
  // Each edit tabs to the next one in the list. For a receivable the order runs Ednum, Edcodc,
  // Edcli, Edcod, Eddesc, Edval, Eddata1, Eddata2.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // The client-code and entry-type-code edits fill in their names and move the focus on, as
  // PersonFills describes.
  InstallPersonFills(this, PersonFills(kind));

  // The entry type, its amount and its dates are under the all-blank check;
  // the entry type, the due date and a receivable's client are required (a
  // refusal puts the focus on the entry type).
  constexpr unsigned kShown = kSystem | kNoBlankTest;
  // The amount is bound to Entrada for a receivable and to Saida for a payable, with no flags, so
  // it falls under the all-blank check. The other amount field is written by WriteFields instead.
  std::vector<FieldBinding> b = {{Ednum, "NumLanc", BindKind::Text, kKey | kShown},
                                 {Edcod, "CodDesp", BindKind::Text, kRequired},
                                 {Eddesc, "DescDesp", BindKind::Text, kShown}};
  if (in) {
    b.push_back({Edcodc, "Codigo", BindKind::Text, kRequired | kNoBlankTest});
    b.push_back({Edcli, "Descricao", BindKind::Text, kShown});
  }
  b.push_back({Edval, in ? "Entrada" : "Saida", BindKind::Money});
  b.push_back({Eddata1, "DtVenc", BindKind::Date, kRequired});
  b.push_back({Eddata2, "DtPag", BindKind::Date});
  if (!in) b.push_back({Ednota, "Nota", BindKind::Text, kNoBlankTest});
  SetBindings(std::move(b));
  ClearInputs();
  Eddata1->clear();  // the blank mask until the first clearing
  SetBrowseState();
}

CashBookWindow::~CashBookWindow() = default;

tq::data::Table& CashBookWindow::RecordTable() { return Data().TBLancamento; }

void CashBookWindow::FormActivate() {
  Lbdata->setText(TodayText());
  refresh_.InstallAsActivationHandler();
}

void CashBookWindow::FormShow() { FormRefresh(); }

void CashBookWindow::FormRefresh() {
  // Nothing is refreshed while the data module does not exist.
  if (tq::core::DataModule1) tq::data::RefreshGroup::RefreshIfOpen(tq::core::DataModule1->TBLancamento);
}

void CashBookWindow::ClearInputs() {
  RecordEditForm::ClearInputs();
  Eddata1->setText(TodayText());
}

// A new record or a change starts at the first code the user types: the client code for a
// receivable and the entry-type code for a payable.
QWidget* CashBookWindow::NovoFocus() { return kind_ == Kind::Receivable ? Edcodc : Edcod; }
QWidget* CashBookWindow::AlterarFocus() { return NovoFocus(); }

void CashBookWindow::SetLookupButtons(bool enabled) {
  Btn_ConsLanc->setEnabled(enabled);
  if (Btn_ConsCli) Btn_ConsCli->setEnabled(enabled);
}

void CashBookWindow::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_Imprimir->setEnabled(false);  // nothing to print in any state
  SetLookupButtons(false);
}

// The look-up buttons are enabled only after the base switch to a new record; SetBrowseState turns
// them off again.
void CashBookWindow::Btn_NovoClick() {
  RecordEditForm::Btn_NovoClick();
  SetLookupButtons(true);
}

void CashBookWindow::Btn_AlterarClick() {
  RecordEditForm::Btn_AlterarClick();
  // The buttons are enabled only when the base click actually entered Changing mode; otherwise
  // they stay off as browsing left them.
  if (mode() == Mode::Changing) SetLookupButtons(true);
}

// Status is written before the bound fields, and the other kind's amount and Pago are written
// after them. For example, a payable of 150,00 with no payment date is stored with Status "PAGAR",
// Saida "150,00", Entrada "0,00" and Pago "NAO". The consolidation selects rows on Pago "SIM" and
// sums both amounts.
void CashBookWindow::WriteFields(tq::data::Table& t) {
  const bool in = kind_ == Kind::Receivable;
  SetField(t, "Status", in ? QStringLiteral("RECEBER") : QStringLiteral("PAGAR"));
  RecordEditForm::WriteFields(t);
  SetField(t, in ? "Saida" : "Entrada", QStringLiteral("0,00"));
  SetField(t, "Pago", Eddata2->isBlank() ? QStringLiteral("NAO") : QStringLiteral("SIM"));
}

// The entry-type code fills Eddesc from Descricao and sends the focus to the amount. A receivable
// puts its client fill first, following the tab order: the client code fills Edcli from
// RAZAOSOCIAL and sends the focus to the entry-type code.
std::vector<PersonFill> CashBookWindow::PersonFills(Kind kind) {
  const bool in = kind == Kind::Receivable;
  const std::string window = in ? "TTramelquin0062_0" : "TTramelquin0063_0";
  const PersonFill type{
      .person = Person::EntryType,
      .window = window,
      .callerTag = in ? "lanc_entr" : "lanc_said",
      .codeEdit = "Edcod",
      .button = "Btn_ConsLanc",
      .fills = {{"Descricao", "Eddesc"}},
      .typedFocus = "Edval",
      .pickedFocus = "Edval",
  };
  if (!in) return {type};
  const PersonFill client{
      .person = Person::Client,
      .window = window,
      .callerTag = "entrada",
      .codeEdit = "Edcodc",
      .button = "Btn_ConsCli",
      .fills = {{"RAZAOSOCIAL", "Edcli"}},
      .typedFocus = "Edcod",
      .pickedFocus = "Edcod",
  };
  return {client, type};
}

namespace {

// Both kinds search TBLancamento by number, code or description. filterField and filterValue
// restrict each list to the rows whose Status its own window stores. The Status column is listed
// with an empty heading.
LookupDescription EntrySearch(bool in) {
  LookupDescription d;
  d.className = in ? QStringLiteral("TTramelquin0062_1") : QStringLiteral("TTramelquin0063_1");
  d.caption = in ? U("Pesquisa de Contas à Receber") : U("Pesquisar Contas à Pagar");
  d.tableObject = "TBLancamento";
  d.tableName = in ? "tblancamento.DB" : "tblancamento.db";
  d.designOrder = "DescDesp";
  d.searchEdit = QStringLiteral("Eddesc");
  d.orders = {{"Rbnum", in ? U("Nº da Entrada") : U("Nº da Saída"), "NumLanc",
               in ? U("Digite o número da entrada ou sequência :") : U("Digite o número da saída ou sequência :")},
              {"Rbcod", U("Código"), "CodDesp", U("Digite o código do lançamento ou sequência :")},
              {"Rbdesc", U("Descrição"), "DescDesp", U("Digite a descrição do lançamento ou sequência :")}};
  d.defaultOrder = 2;
  d.columns = {{"Status", {}, 80},
               {"NumLanc", U("Nº do Lanc."), 90},
               {"CodDesp", U("Código"), 70},
               {"DescDesp", U("Descrição"), 240},
               {in ? "Entrada" : "Saida", U("Valor"), 90},
               {"DtVenc", U("Data da venc."), 100},
               {"DtPag", U("Data de pag."), 100}};
  d.filterField = "Status";
  d.filterValue = in ? "RECEBER" : "PAGAR";
  d.tabOrder = {"Eddesc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
  return d;
}

}  // namespace

// The two look-ups differ only in the kind handed to EntrySearch.
TTramelquin0062_1::TTramelquin0062_1(QWidget* parent) : LookupDialog(EntrySearch(true), parent) {}
TTramelquin0063_1::TTramelquin0063_1(QWidget* parent) : LookupDialog(EntrySearch(false), parent) {}

}  // namespace tq::finance
