/*
 * Edits driver expense entries: an entry is the set of rows in tbentrdesp sharing one NUMDESP,
 * each row an item keyed by CONT, listed in the grid through Query1 and summed into Edtotentr.
 * Items are inserted, changed and deleted one at a time in the data module's shared table, each
 * change under a row lock checked against the grid so another station's change is not written
 * over; Gravar only ends editing. chosenItem holds the CONT of the grid row picked, and
 * numberTaken_ tells whether this window has stored an item under a new entry's proposed number;
 * KeepOwnState captures both so they can be put back. Deleting or cancelling an entry removes its
 * items in one transaction, only while they still match the grid. TTramelquin0031_1 is the entry
 * search dialog.
 */
#include "finance/expense_entry_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <vector>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/code_lookup.h"
#include "forms/person_fill.h"
#include "forms/window_helpers.h"
#include "forms/dataset_grid.h"
#include "forms/field_check_handlers.h"
#include "forms/next_code.h"
#include "forms/stored_write.h"
#include "platform/system/errors.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/text.h"

namespace tq::finance {

using tq::ui::U;

using namespace tq::forms;
using tq::ui::TodayText;

TTramelquin0031_0* Tramelquin0031_0 = nullptr;
TTramelquin0031_1* Tramelquin0031_1 = nullptr;

namespace {

constexpr char kMsgBlankItem[] = "Existem campos do pedido em branco!";
constexpr char kMsgZeroValue[] = "Valor digitado igual a zero.";
constexpr char kMsgNoItemToDelete[] = "Não existe nenhum item para excluir.";
constexpr char kMsgChooseItemToDelete[] = "Selecione o item para a exclusão.";
constexpr char kMsgChooseItemToChange[] = "Selecione o item para a alteração.";
constexpr char kMsgConfirmDelete[] = "Confirma exclusão?";
constexpr char kMsgWrongEntry[] = "Número da entrada está incorreto.";
constexpr char kMsgCancelItems[] = "Deseja cancelar todos os itens.";
// An item stored, then a read refused (%1 the entry's number).
constexpr char kMsgItemStored[] = "O item foi gravado na entrada nº %1.";
constexpr char kMsgItemChangeStored[] = "A alteração do item da entrada nº %1 foi gravada.";
// An item or an entry deleted, then a step after the deletion's commit refused.
constexpr char kMsgItemDeleted[] = "O item foi excluído da entrada nº %1.";
constexpr char kMsgEntryDeleted[] = "A entrada nº %1 foi excluída.";
constexpr char kMsgItemGone[] = "Este item não existe mais: foi excluído por outro usuário. Nada foi alterado.";

// The item fields the grid shows.
constexpr const char* kItemFields[] = {"CONT", "CODDESP", "DESPESA", "VALOR", "DATA"};

// Only Answer::Yes returns true; any other answer counts as No.
bool AskYesNo(const char* text, tq::ui::Icon icon) {
  return tq::ui::MessageBox(U(text), U(kAttention), icon, tq::ui::Buttons::YesNo, 2) == tq::ui::Answer::Yes;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  tq::ui::SetHint(b, U(hint));
  return b;
}

}  // namespace

// Entries are found and locked by NUMDESP, their items ordered by CONT; the caller tag is the one
// both person fills use.
RecordEditDescription TTramelquin0031_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0031_0");
  d.caption = U("Entrada das Despesas do Motorista");
  d.keyField = "NUMDESP";
  d.keyOrder = "CONT";
  d.codeWidth = 10;
  d.lookupClass = tq::core::kExpenseEntryLookup;
  d.callerTag = "entrada_despesa";
  d.launcher = &tq::core::OpenExpenseEntryLookup;
  return d;
}

// Picking a driver fills Edmotoboy and moves focus to the expense code; picking an expense type
// fills Eddespesa and moves focus to the amount.
std::vector<PersonFill> TTramelquin0031_0::PersonFills() {
  const PersonFill driver{
      .person = Person::Driver,
      .window = "TTramelquin0031_0",
      .callerTag = "entrada_despesa",
      .codeEdit = "Edcodmot",
      .button = "Btn_ConsMot",
      .fills = {{"NOME", "Edmotoboy"}},
      .pickedFocus = "Edcoddesp",
  };
  const PersonFill type{
      .person = Person::ExpenseType,
      .window = "TTramelquin0031_0",
      .callerTag = "entrada_despesa",
      .codeEdit = "Edcoddesp",
      .button = "Btn_ConsDesp",
      .fills = {{"DESPESA", "Eddespesa"}},
      .pickedFocus = "Edvalor",
  };
  return {driver, type};
}

// TBEntrDesp here is the window's own table; RecordTable and the item actions use the data
// module's table of the same name.
TTramelquin0031_0::TTramelquin0031_0(QWidget* parent)
    : RecordEditForm(Description(), parent),
      TBEntrDesp("Tramelquin2007", "tbentrdesp.db"),
      refresh_([this] { FormRefresh(); }) {
  TBEntrDesp.SetIndexFieldNames("Numdesp");
  refresh_.WatchPosts(TBEntrDesp);
  Query1.DatabaseName = "Tramelquin2007";
  Query1.SetSQL("Select * from TBENTRDESP");
  resize(700, 520);

  Edentrada = MakeEdit(this, "Edentrada", 10);
  Edcodmot = MakeEdit(this, "Edcodmot", 6);
  Edmotoboy = MakeEdit(this, "Edmotoboy", 60);
  Btn_ConsMot = Button(this, "Btn_ConsMot", "C&onsultar", "Consultar dados");
  auto* items = new QGroupBox(U("Inclusão das Despesas"), this);
  items->setObjectName(QStringLiteral("Panel1"));
  Edcoddesp = MakeEdit(items, "Edcoddesp", 6);
  Eddespesa = MakeEdit(items, "Eddespesa", 45);
  Btn_ConsDesp = Button(items, "Btn_ConsDesp", "Co&nsultar", "Consultar dados");
  Edvalor = new tq::ui::Edit(QStringLiteral("Edvalor"), items);
  Edvalor->SetMaxLength(kMoneyEditLength);  // the amount stored is the amount typed
  Edvalor->setAlignment(Qt::AlignRight);
  InstallMoneyEdit(Edvalor);
  Eddata = MakeMaskEdit(items, "Eddata", "!99/99/9999;1;");
  InstallDateCheck(Eddata, DateCheckVariant::Basic);
  Btn_IncDesp = Button(items, "Btn_IncDesp", "I&ncluir", "Inclusão de despesas");
  Btn_AltDesp = Button(items, "Btn_AltDesp", "&Alterar", "Alteração de despesas");
  Btn_ExcDesp = Button(items, "Btn_ExcDesp", "&Excluir", "Exclusão de despesas");
  Btn_LimpDesp = Button(items, "Btn_LimpDesp", "&Limpar", "Limpar despesas");
  DBGrid1 = new DatasetGrid("DBGrid1",
                            {{"Coddesp", U("Código"), 70},
                             {"Despesa", {}, 260},
                             {"Valor", {}, 90, Qt::AlignRight | Qt::AlignVCenter},
                             {"Data", {}, 100}},
                            this);
  // Choosing a grid row copies that item into the item edits and makes its CONT the chosen item.
  DBGrid1->OnRowChosen([this](int row) { ShowChosenItem(row); });
  Edtotentr = MakeEdit(this, "Edtotentr", 0);
  Edtotentr->setAlignment(Qt::AlignRight);
  Edentrada->setFixedWidth(110);
  Edcodmot->setFixedWidth(80);
  Edcoddesp->setFixedWidth(80);
  Edvalor->setFixedWidth(90);
  FitWidthTo(Edvalor, WidestMoneyText());
  Eddata->setFixedWidth(100);
  Edtotentr->setFixedWidth(110);

  auto* head = new QGridLayout;
  head->addWidget(MakeLabel(this, U("Entrada Nº. :")), 0, 0, Qt::AlignRight);
  head->addWidget(Edentrada, 0, 1, Qt::AlignLeft);
  head->addWidget(MakeLabel(this, U("Motorista :")), 1, 0, Qt::AlignRight);
  auto* driver = new QHBoxLayout;
  driver->addWidget(Edcodmot);
  driver->addWidget(Edmotoboy, 1);
  driver->addWidget(Btn_ConsMot);
  head->addLayout(driver, 1, 1);
  auto* ig = new QGridLayout(items);
  ig->addWidget(MakeLabel(items, U("Despesa :")), 0, 0, Qt::AlignRight);
  auto* type = new QHBoxLayout;
  type->addWidget(Edcoddesp);
  type->addWidget(Eddespesa, 1);
  type->addWidget(Btn_ConsDesp);
  ig->addLayout(type, 0, 1, 1, 3);
  ig->addWidget(MakeLabel(items, U("Valor :")), 1, 0, Qt::AlignRight);
  ig->addWidget(Edvalor, 1, 1, Qt::AlignLeft);
  ig->addWidget(MakeLabel(items, U("Data :")), 1, 2, Qt::AlignRight);
  ig->addWidget(Eddata, 1, 3, Qt::AlignLeft);
  auto* itemButtons = new QHBoxLayout;
  for (QPushButton* b : {Btn_IncDesp, Btn_AltDesp, Btn_ExcDesp, Btn_LimpDesp}) itemButtons->addWidget(b);
  ig->addLayout(itemButtons, 2, 0, 1, 4);
  auto* total = new QHBoxLayout;
  total->addStretch(1);
  total->addWidget(MakeLabel(this, U("Total de despesas :")));
  total->addWidget(Edtotentr);
  auto* root = new QVBoxLayout(this);
  root->addLayout(TopRow(this, ToolBar1, Lbdata));
  root->addLayout(head);
  root->addWidget(items);
  root->addWidget(DBGrid1, 1);
  root->addLayout(total);
  QWidget* order[] = {Edcodmot, Btn_ConsMot, Edcoddesp, Btn_ConsDesp, Edvalor, Eddata, Btn_IncDesp};
  // Tab order is set pairwise along the list, from the driver code to Incluir.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Each of these three buttons runs its handler inside RunWhole; Limpar below is only guarded.
  auto connectButton = [this](QPushButton* b, void (TTramelquin0031_0::*handler)()) {
    tq::ui::OnClick(b, [this, handler] { RunWhole([this, handler] { (this->*handler)(); }); });
  };
  connectButton(Btn_IncDesp, &TTramelquin0031_0::IncluirItem);
  connectButton(Btn_AltDesp, &TTramelquin0031_0::AlterarItem);
  connectButton(Btn_ExcDesp, &TTramelquin0031_0::Btn_ExcDespClick);
  // Clearing the item throws its typed values away.
  connect(Btn_LimpDesp, &QPushButton::clicked, this, tq::ui::Guarded([this](bool) { Btn_LimpDespClick(); }));
  InstallPersonFills(this, PersonFills());

  // Edentrada is the key; it, the two name fields and the total are flagged kSystem, and the total
  // is bound to no field.
  SetBindings({{Edentrada, "NUMDESP", BindKind::Text, kKey | kSystem},
               {Edcodmot, "CODMOT"},
               {Edmotoboy, "MOTOBOY", BindKind::Text, kSystem},
               {Edcoddesp, "CODDESP"},
               {Eddespesa, "DESPESA", BindKind::Text, kSystem},
               {Edvalor, "VALOR", BindKind::Money},
               {Eddata, "DATA", BindKind::Date},
               {Edtotentr, "", BindKind::Text, kSystem}});
  ClearInputs();
  // Set after ClearInputs, which would otherwise empty it.
  Edtotentr->setText(QStringLiteral("0,00"));
  SetBrowseState();
}

TTramelquin0031_0::~TTramelquin0031_0() = default;

// Record operations go to the data module's table, not the window's TBEntrDesp.
tq::data::Table& TTramelquin0031_0::RecordTable() { return Data().TBEntrDesp; }

tq::data::Table* TTramelquin0031_0::FormTable(const std::string& name) {
  return name == "TBEntrDesp" ? &TBEntrDesp : nullptr;
}

void TTramelquin0031_0::FormShow() { FormRefresh(); }
void TTramelquin0031_0::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBEntrDesp); }

void TTramelquin0031_0::FormActivate() {
  Lbdata->setText(TodayText());
  refresh_.InstallAsActivationHandler();
}

void TTramelquin0031_0::SetItemButtons(bool enabled) {
  // The consult buttons switch with the item buttons, so driver and type lookups are open only
  // while editing.
  for (QPushButton* b : {Btn_ConsMot, Btn_ConsDesp, Btn_IncDesp, Btn_AltDesp, Btn_ExcDesp, Btn_LimpDesp})
    b->setEnabled(enabled);
}

void TTramelquin0031_0::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_Imprimir->setEnabled(false);
  SetItemButtons(false);
}

// Forgetting numberTaken_ here means the next new entry's number counts as not yet stored by this
// window.
void TTramelquin0031_0::ClearForm() {
  RecordEditForm::ClearForm();
  Edtotentr->setText(QStringLiteral("0,00"));
  Eddata->setText(TodayText());
  TBEntrDesp.Close();
  Query1.Close();
  DBGrid1->Clear();
  chosenItem.clear();
  numberTaken_ = false;
}

void TTramelquin0031_0::ReloadItems() {
  LoadItems();
  ShowTotal();
}

// The window's table is reopened first; the query then lists only the items of the number in
// Edentrada, in CONT order.
void TTramelquin0031_0::LoadItems() {
  TBEntrDesp.Close();
  TBEntrDesp.Open();
  Query1.SetSQL("Select * from TBENTRDESP\nWhere NUMDESP = :numdesp\nOrder By CONT");
  Query1.ParamByName("numdesp").SetAsString(Edentrada->text().toStdString());
  Query1.Open();
  DBGrid1->Load(Query1);
}

// The total is always the sum of the stored amounts of the items the grid
// lists (as read from the entry's rows). An amount no total holds is named
// and leaves it empty, never an old figure; the entry stays on view, its
// items to be chosen and corrected.
void TTramelquin0031_0::ShowTotal() {
  Edtotentr->clear();
  tq::values::Money total;
  try {
    // The first row whose amount throws a ConversionError ends the sum, so no partial total is
    // shown.
    for (int r = 0; r < DBGrid1->RowCount(); ++r)
      total += tq::values::Money::ParseOrZero(DBGrid1->Amount(r, "VALOR").Amount());
  } catch (const tq::ConversionError& e) {
    SayUnreadValue(std::string(e.what()));
    return;
  }
  Edtotentr->setText(QString::fromStdString(total.Text()));
}

// An empty number only clears Edentrada; otherwise the driver code and name come from the first
// listed item, or are cleared when the entry has no items.
void TTramelquin0031_0::LoadEntry(const std::string& number) {
  Edentrada->setText(QString::fromStdString(number));
  if (number.empty()) return;
  LoadItems();
  Query1.First();
  Edcodmot->setText(QString::fromStdString(Query1.IsEmpty() ? "" : Query1.FieldByName("CODMOT").AsString()));
  Edmotoboy->setText(QString::fromStdString(Query1.IsEmpty() ? "" : Query1.FieldByName("MOTOBOY").AsString()));
  MarkCodeOnView(Edcodmot);  // the entry's driver, as stored
  ShowTotal();
}

// Carrying a row loads the whole entry of its NUMDESP.
void TTramelquin0031_0::CarryRecord(tq::data::Table& row) { LoadEntry(FieldText(row, "NUMDESP").toStdString()); }

// The item fields are refreshed only when an item is chosen, since only then is the locked row
// that item; the grid and total are read again in every case.
void TTramelquin0031_0::ShowLockedRecord(tq::data::Table& row) {
  auto field = [&row](const char* name) { return QString::fromStdString(row.FieldByName(name).AsString()); };
  Edcodmot->setText(field("CODMOT"));
  Edmotoboy->setText(field("MOTOBOY"));
  if (!chosenItem.empty()) {
    Edcoddesp->setText(field("CODDESP"));
    Eddespesa->setText(field("DESPESA"));
    ShowStoredAmount(Edvalor, ReadStoredAmount(row.FieldByName("VALOR")));
  }
  ReloadItems();
}

// The total, then each grid row's values in kItemFields order.
QStringList TTramelquin0031_0::KeptValues() const {
  QStringList values{Edtotentr->text()};
  for (int r = 0; r < DBGrid1->RowCount(); ++r)
    for (const char* field : kItemFields) values << QString::fromStdString(DBGrid1->Value(r, field));
  return values;
}

// With no item chosen the entry is locked by NUMDESP, on the first of its rows found; with one
// chosen, that item is locked by CONT.
bool TTramelquin0031_0::LockEntry() {
  return chosenItem.empty()
             ? LockStoredRow("NUMDESP", {Edentrada->text().toStdString()}, tq::forms::kMsgRecordGone)
             : LockStoredRow("CONT", {chosenItem}, tq::forms::kMsgRecordGone);
}

bool TTramelquin0031_0::LockForDeletion() { return LockEntry(); }

RecordEditForm::Deletion TTramelquin0031_0::DeleteLockedRecord(tq::data::Table&) { return DeleteEntryItems(); }

QString TTramelquin0031_0::DeletedText() const { return U(kMsgEntryDeleted).arg(Edentrada->text()); }

// Compares type, name and amount by display text with the grid row of the chosen item; a chosen
// item the grid no longer lists counts as shown as stored.
bool TTramelquin0031_0::ShowsItemAsStored(tq::data::Table& item) const {
  for (int r = 0; r < DBGrid1->RowCount(); ++r) {
    if (DBGrid1->Value(r, "CONT") != chosenItem) continue;
    for (const char* field : {"CODDESP", "DESPESA", "VALOR"})
      if (DBGrid1->Value(r, field) != item.FieldByName(field).DisplayText()) return false;
  }
  return true;
}

// A missing or locked item closes t, is named, and the grid is reloaded. On a mismatch t is closed
// too, the given message shown, the grid reloaded and the item's stored values put back into the
// edits.
bool TTramelquin0031_0::LockChosenItemAsShown(tq::data::Table& t, const char* changedMessage) {
  t.Close();
  t.SetIndexFieldNames("CONT");
  t.Open();
  if (!StepOnRow(t, t.FindKey({chosenItem}), &tq::data::Table::Edit, kMsgItemGone)) {
    ReloadItems();
    return false;
  }
  // Read under the lock: an item another station changed since the grid
  // showed it is shown as stored now, and not written over.
  if (ShowsItemAsStored(t)) return true;
  t.Close();
  ShowAttention(U(changedMessage));
  ReloadItems();
  for (int r = 0; r < DBGrid1->RowCount(); ++r)
    if (DBGrid1->Value(r, "CONT") == chosenItem) ShowChosenItem(r);
  return false;
}

void TTramelquin0031_0::ShowChosenItem(int row) {
  // Nothing happens while Query1 is closed, so a grid row can't become the chosen item after the
  // form was cleared.
  if (!Query1.Active()) return;
  chosenItem = DBGrid1->Value(row, "CONT");
  Edcoddesp->setText(QString::fromStdString(DBGrid1->Value(row, "CODDESP")));
  Eddespesa->setText(QString::fromStdString(DBGrid1->Value(row, "DESPESA")));
  // An amount no amount holds is named at its choice, as stored.
  const StoredAmount value = DBGrid1->Amount(row, "VALOR");
  ShowStoredAmount(Edvalor, value);
  if (value.word) tq::ui::ShowError(QString::fromStdString(*value.word));
  MarkCodeOnView(Edcoddesp);  // the item's type, as stored
}

std::function<void()> TTramelquin0031_0::KeepOwnState() {
  // Both values are captured now, when the closure is made, not when it runs.
  return [this, item = chosenItem, taken = numberTaken_] {
    chosenItem = item;
    numberTaken_ = taken;
    // An item the action left being written (its write refused) is given
    // up, and its lock with it: refused, its release is tried again.
    tq::data::Table& t = Data().TBEntrDesp;
    try {
      // An engine error from the cancel is swallowed, so restoring never throws.
      if (t.Active() && t.State() != tq::data::DatasetState::Browse) t.Cancel();
    } catch (const tq::data::EngineError&) {
    }
  };
}

// numberTaken_ is written as 0 or 1.
QStringList TTramelquin0031_0::OwnStateText() const {
  return {QString::fromStdString("item escolhido: " + chosenItem),
          QStringLiteral("número tomado: ") + QString::number(numberTaken_)};
}

void TTramelquin0031_0::Btn_NovoClick() {
  ClearForm();
  SetEditButtons();
  EnableInputs();
  SetItemButtons(true);
  // The shared table is reordered by CONT, the order the item writes expect.
  tq::data::Table& shared = Data().TBEntrDesp;
  shared.Close();
  shared.SetIndexFieldNames("CONT");
  shared.Open();
  Edcodmot->setFocus();
  TBEntrDesp.Close();
  TBEntrDesp.SetIndexFieldNames("NUMDESP");
  TBEntrDesp.Open();
  TBEntrDesp.Last();
  // With no stored entry the proposal comes from NextCode of an empty string; otherwise from the
  // last NUMDESP in that order, ten characters wide.
  const std::string last = TBEntrDesp.IsEmpty() ? std::string() : TBEntrDesp.FieldByName("NUMDESP").AsString();
  Edentrada->setText(QString::fromStdString(NextCode(last, 10)));
  SetMode(Mode::Inserting);
}

bool TTramelquin0031_0::ItemInputsFilled() {
  // The driver fields are checked too, so no item is added before a driver is picked; focus goes
  // to the expense code whichever field is blank.
  for (tq::ui::Edit* e : {Edcodmot, Edmotoboy, Edcoddesp, Eddespesa, Edvalor})
    if (e->text().isEmpty()) {
      ShowAttention(U(kMsgBlankItem));
      Edcoddesp->setFocus();
      return false;
    }
  // Only the exact texts 0 and 0,00 count as zero.
  if (Edvalor->text() == QLatin1String("0") || Edvalor->text() == QLatin1String("0,00")) {
    ShowAttention(U(kMsgZeroValue));
    Edvalor->setFocus();
    return false;
  }
  return true;
}

// A refused write inside the click is reported as nothing stored.
void TTramelquin0031_0::IncluirItem() {
  NothingStoredIfRefused(tq::forms::kMsgNothingStored, [this] { Btn_IncDespClick(); });
}

void TTramelquin0031_0::AlterarItem() {
  NothingStoredIfRefused(tq::forms::kMsgNothingStored, [this] { Btn_AltDespClick(); });
}

void TTramelquin0031_0::Btn_IncDespClick() {
  if (!StoredValuesPass() || !ItemInputsFilled()) return;
  tq::data::Table& t = Data().TBEntrDesp;
  // The first item of a new entry takes its number, unless another station
  // stored items under it meanwhile: then the next free number is proposed.
  const bool first = mode() == Mode::Inserting && !numberTaken_;
  const std::string number = Edentrada->text().toStdString();
  std::string next;
  t.Close();
  // The NUMDESP order serves only to look the new number up; later items are inserted under the
  // CONT order.
  t.SetIndexFieldNames(first ? "NUMDESP" : "CONT");
  t.Open();
  t.RunInTransaction([&] {
    // If the number is already stored, the last row's NUMDESP seeds the next free one and nothing
    // is inserted.
    if (first && t.FindKey({number})) {
      t.Last();
      next = NextCode(t.FieldByName("NUMDESP").AsString(), 10);
      return;
    }
    t.Insert();
    WriteFields(t);  // NUMDESP .. DATA from the edits
    t.Post();
  });
  // Saved and closed on both paths, also when only a next number was found.
  t.SaveAndFlush();
  t.Close();
  // The item edits are left as typed, so Incluir again stores the item under the new number.
  if (!next.empty()) {
    Edentrada->setText(QString::fromStdString(next));
    ShowAttention(U(kMsgEntryNumberTaken).arg(QString::fromStdString(number), QString::fromStdString(next)));
    return;
  }
  // The item is stored: a read refused after it leaves it so.
  std::optional<tq::data::EngineError> refused;
  // Marked before the reload, so a refused read still leaves the number as this window's.
  numberTaken_ = true;
  Edcoddesp->clear();
  Eddespesa->clear();
  Edvalor->setText(QStringLiteral("0,00"));
  Edcoddesp->setFocus();
  ReadAfterStored(refused, [&] { ReloadItems(); });
  if (refused)
    tq::forms::SayStoredThenRefused(U(kMsgItemStored).arg(QString::fromStdString(number)) + U(kMsgThenRefused),
                                    *refused);
}

void TTramelquin0031_0::Btn_AltDespClick() {
  if (!StoredValuesPass() || !ItemInputsFilled()) return;
  if (chosenItem.empty()) {
    ShowAttention(U(kMsgChooseItemToChange));
    Edcoddesp->setFocus();
    return;
  }
  ReleaseRecordLock();  // the entry's Alterar lock goes with its first written item
  tq::data::Table& t = Data().TBEntrDesp;
  if (!LockChosenItemAsShown(t, kMsgRecordChangedMeanwhile)) return;
  SetField(t, "CODDESP", Edcoddesp->text());
  SetField(t, "DESPESA", Eddespesa->text());
  SetField(t, "VALOR", Edvalor->text());
  // DATA is written with today's date, not the date in Eddata.
  SetField(t, "DATA", TodayText());
  std::optional<tq::data::EngineError> refused = StoredOrRefused([&] { t.Post(); });
  t.SaveAndFlush();
  t.Close();
  Edcoddesp->clear();
  Eddespesa->clear();
  // Unlike Incluir, the amount is emptied rather than set to 0,00.
  Edvalor->clear();
  Edcoddesp->setFocus();
  ReadAfterStored(refused, [&] { ReloadItems(); });
  if (refused)
    tq::forms::SayStoredThenRefused(U(kMsgItemChangeStored).arg(Edentrada->text()) + U(kMsgThenRefused), *refused);
}

void TTramelquin0031_0::Btn_ExcDespClick() {
  if (Edentrada->text().trimmed().isEmpty()) {
    ShowAttention(U(kMsgNoItemToDelete));
    return;
  }
  // chosenItem is tested with each edit, so deleting needs a chosen item and filled driver and
  // item fields.
  for (tq::ui::Edit* e : {Edcodmot, Edmotoboy, Edcoddesp, Eddespesa, Edvalor})
    if (e->text().isEmpty() || chosenItem.empty()) {
      ShowAttention(U(kMsgChooseItemToDelete));
      Edcoddesp->setFocus();
      return;
    }
  if (!AskYesNo(kMsgConfirmDelete, tq::ui::Icon::Question)) return;
  std::optional<tq::data::EngineError> refused;  // after the deletion's commit
  bool deleted = false;
  NothingStoredIfRefused(kMsgNothingDeleted, [&] {
    ReleaseRecordLock();
    tq::data::Table& t = Data().TBEntrDesp;
    // A lock, a missing item or a mismatch returns before deleted is set, leaving the edits and
    // chosen item as they were.
    if (!LockChosenItemAsShown(t, kMsgRecordChangedNotDeleted)) return;
    refused = StoredOrRefused([&] { t.Delete(); });
    ReadAfterStored(refused, [&] { t.SaveAndFlush(); });
    t.Close();
    deleted = true;
  });
  if (!deleted) return;
  const std::string item = chosenItem;
  Edcoddesp->clear();
  Eddespesa->clear();
  Edvalor->clear();
  Edcoddesp->setFocus();
  chosenItem.clear();
  ReadAfterStored(refused, [&] { ReloadItems(); });
  if (refused) {
    // Not read again: the items as listed, but the one deleted, and their total.
    for (int r = DBGrid1->RowCount(); r-- > 0;)
      if (DBGrid1->Value(r, "CONT") == item) DBGrid1->RemoveRow(r);
    ShowTotal();
  }
  // A new entry left without items no longer holds its number.
  if (mode() == Mode::Inserting && DBGrid1->RowCount() == 0) numberTaken_ = false;
  if (refused)
    tq::forms::SayStoredThenRefused(U(kMsgItemDeleted).arg(Edentrada->text()) + U(kMsgThenRefusedAfterDeletion),
                                    *refused);
}

// A false found becomes a NotFound error so both cases share one path: only RecordLocked and
// NotFound close t and show a message; any other engine error propagates.
bool TTramelquin0031_0::StepOnRow(tq::data::Table& t, bool found, void (tq::data::Table::*step)(),
                                  const char* goneMessage) {
  using Code = tq::data::EngineError::Code;
  try {
    if (!found) throw tq::data::EngineError(Code::NotFound, goneMessage);
    (t.*step)();
    return true;
  } catch (const tq::data::EngineError& e) {
    if (e.code() != Code::RecordLocked && e.code() != Code::NotFound) throw;
    t.Close();
    ShowAttention(U(e.code() == Code::RecordLocked ? kMsgLocked : goneMessage));
    return false;
  }
}

// Only the item edits are reset; the chosen item is kept.
void TTramelquin0031_0::Btn_LimpDespClick() {
  Edcoddesp->clear();
  Eddespesa->clear();
  Edvalor->setText(QStringLiteral("0,00"));
  Edcoddesp->setFocus();
}

// The grid rows are keyed by CONT with their kItemFields values, CONT first. Every stored item of
// the number is compared with its grid row and deleted; e.g. the grid lists CONT 1 and 2 and the
// table holds 1, 2 and 3: the third row throws and none is deleted.
RecordEditForm::Deletion TTramelquin0031_0::DeleteEntryItems() {
  const std::string number = Edentrada->text().toStdString();
  // The items as the grid shows them, by CONT.
  std::map<std::string, std::vector<std::string>> shown;
  for (int r = 0; r < DBGrid1->RowCount(); ++r) {
    std::vector<std::string>& values = shown[DBGrid1->Value(r, "CONT")];
    for (const char* field : kItemFields) values.push_back(DBGrid1->Value(r, field));
  }
  ReleaseRecordLock();
  struct NotAsShown {};
  tq::data::Table& t = Data().TBEntrDesp;
  t.Close();
  t.SetIndexFieldNames("NUMDESP");
  t.Open();
  try {
    t.RunInTransaction([&] {
      size_t deleted = 0;
      if (t.FindKey({number})) {
        // Delete moves to the next row, so the loop ends at the first row of another number or at
        // the end.
        for (; !t.Eof() && !t.IsEmpty() && t.FieldByName("NUMDESP").AsString() == number; ++deleted) {
          std::vector<std::string> values;
          for (const char* field : kItemFields) values.push_back(t.FieldByName(field).DisplayText());
          const auto it = shown.find(values.front());
          if (it == shown.end() || it->second != values) throw NotAsShown{};
          t.Delete();  // moves to the next item
        }
      }
      // Catches items the grid lists that are no longer stored.
      if (deleted != shown.size()) throw NotAsShown{};
    });
  } catch (const NotAsShown&) {
    t.Close();
    return Deletion::Changed;  // none was deleted
  } catch (const tq::data::EngineError& e) {
    t.Close();
    if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
    ShowAttention(U(kMsgLocked));  // another station holds an item: none was deleted
    return Deletion::Refused;
  }
  t.Close();
  return Deletion::Deleted;
}

void TTramelquin0031_0::Btn_ExcluirClick() {
  if (Edentrada->text().trimmed().isEmpty()) {
    ShowAttention(U(kMsgSelectToDelete));
    return;
  }
  // The items are compared with the grid when they are deleted: it is not
  // read again before the question.
  const bool stored = [&] {
    const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(RecordTable(), "NUMDESP");
    return t->FindKey({Edentrada->text().toStdString()});
  }();
  if (!stored) {
    ShowAttention(U(kMsgWrongEntry));
  } else if (AskYesNo(kMsgConfirmDelete, tq::ui::Icon::Question) && DeleteRecordOnView()) {
    ClearForm();  // a refused deletion leaves the entry on view
  }
  // Reloaded whenever a number is still on view, also after a refused deletion or a wrong number.
  if (!Edentrada->text().isEmpty()) ReloadItems();
}

bool TTramelquin0031_0::ItemsToCancel() {
  // A new entry has items only once this window stored one: rows under its
  // proposed number are another station's otherwise.
  if (mode() == Mode::Inserting && !numberTaken_) return false;
  ReloadItems();
  return !Query1.IsEmpty();
}

bool TTramelquin0031_0::DeleteItemsOnCancel() {
  // The lock is noted first because DeleteEntryItems releases it; a Changed or Refused outcome
  // takes the entry's lock again.
  const bool locked = HoldsRecordLock();
  const Deletion outcome = DeleteEntryItems();
  if (outcome == Deletion::Changed) {
    ReloadItems();
    ShowAttention(U(kMsgRecordChangedNotDeleted));
  }
  // Nothing deleted: the change goes on as it was, under its lock.
  if (outcome != Deletion::Deleted && locked) LockEntry();
  return outcome == Deletion::Deleted;
}

void TTramelquin0031_0::Btn_CancelClick() {
  // A refused deletion leaves the window editing the entry; No keeps the items.
  bool kept = false;
  NothingStoredIfRefused(kMsgNothingDeleted, [&] {
    // kept is true only when there are items, the answer is Yes and the deletion fails; No leaves
    // the items stored and editing ends.
    kept = ItemsToCancel() && AskYesNo(kMsgCancelItems, tq::ui::Icon::Exclamation) && !DeleteItemsOnCancel();
  });
  if (!kept) EndEditing();
}

bool TTramelquin0031_0::CancelTyping() {
  bool items = false, deleted = false;
  NothingStoredIfRefused(kMsgNothingDeleted, [&] {
    if (!(items = ItemsToCancel())) return;
    deleted = AskYesNo(kMsgCancelItems, tq::ui::Icon::Exclamation) && DeleteItemsOnCancel();
  });
  // With no items the base class decides; with items, true is returned, and editing ends, only
  // once they are deleted.
  if (!items) return RecordEditForm::CancelTyping();
  if (!deleted) return false;
  EndEditing();
  return true;
}

void TTramelquin0031_0::Btn_AlterarClick() {
  if (Edentrada->text().isEmpty()) {
    ShowAttention(U(kMsgSelectToChange));
    return;
  }
  // The lock of the chosen item, or of the entry's first item, held by the
  // window until the items are written, Gravar or Cancelar.
  if (!LockEntry()) return;
  ShowRecordUnderLock();
  SetEditButtons();
  EnableInputs();
  SetItemButtons(true);
  Edcodmot->setEnabled(false);  // a stored entry keeps its driver
  SetBold(Edcodmot, true);
  SetMode(Mode::Changing);
  Edcoddesp->setFocus();
}

void TTramelquin0031_0::Btn_GravarClick() {
  SetBrowseState();  // every item is stored already
  ClearForm();
}

void TTramelquin0031_0::Btn_LimparClick() { ClearForm(); }

namespace {

// Three search orders, by NUMDESP, DESPESA and MOTOBOY, each with its own option and prompt.
LookupDescription EntrySearch() {
  LookupDescription d;
  d.className = QStringLiteral("TTramelquin0031_1");
  d.caption = U("Pesquisa de Entrada de Despesas do Motorista");
  d.tableObject = "TBEntrDesp";
  d.tableName = "tbentrdesp.db";
  d.designOrder = "NUMDESP";
  d.orders = {{"Rbentrada", U("Nº da Entrada"), "NUMDESP", U("Digite o número da entrada ou sequência :")},
              {"Rbdespesa", U("Descrição"), "DESPESA", U("Digite a descrição da despesa ou sequência :")},
              {"Rbmotoboy", U("Motorista"), "MOTOBOY", U("Digite o nome do motorista ou sequência :")}};
  d.columns = {{"NumDesp", U("Núm. despesa"), 100},
               {"Despesa", {}, 220},
               {"Motoboy", U("Motorista"), 220},
               {"Valor", {}, 80},
               {"Data", {}, 90}};
  d.tabOrder = {"Ed_Desc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
  return d;
}

}  // namespace

TTramelquin0031_1::TTramelquin0031_1(QWidget* parent) : LookupDialog(EntrySearch(), parent) {}

}  // namespace tq::finance
