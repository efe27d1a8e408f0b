/*
 * Settles a client's open instalments one at a time. The client code, typed or picked through the
 * client look-up, drives LoadOpenInstalments, which queries that client's rows with Status "NAO"
 * into Query1 and the grid. Choosing a grid row copies its Cont and client into ChosenCont and
 * chosenClient_ and its values into the labels. Confirmar Pagamento then settles that Cont with
 * the typed date and reads the list again, so the settled row drops out. ResetSettlementWindow
 * returns all of this state to its empty start.
 */
#include "finance/settlement_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/invoice_store.h"
#include "forms/input_check.h"
#include "forms/code_lookup.h"
#include "forms/person_fill.h"
#include "forms/window_helpers.h"
#include "forms/dataset_grid.h"
#include "forms/field_check_handlers.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "platform/ui/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/text.h"

namespace tq::finance {

using tq::ui::U;

using namespace tq::forms;
using tq::ui::TodayText;

namespace {
// An instalment settled, then a read refused (%1 the instalment, %2 the invoice).
constexpr char kMsgInstalmentSettledThenRefused[] = "O pagamento da parcela %1 da duplicata %2 foi gravado.";
}  // namespace

// The window pointer that RegisterWindows hands to RegisterForm; it starts null.
TTramelquin0053_0* Tramelquin0053_0 = nullptr;

namespace {
constexpr char kMsgChooseInstalment[] = "Selecione a duplicata/fatura que será paga.";
}  // namespace

std::vector<PersonFill> TTramelquin0053_0::PersonFills() {
  // Casts the look-up's host widget back to this window; when the cast gives null, each callback
  // below does nothing.
  auto settlement = [](QWidget* w) { return dynamic_cast<TTramelquin0053_0*>(w); };
  PersonFill client;
  client.person = Person::Client;
  client.window = "TTramelquin0053_0";
  client.callerTag = "pagar_duplic";
  client.codeEdit = "Edcodcli";
  client.button = "Btn_ConsCli";
  client.beforeOpen = [settlement](QWidget* w) {
    if (TTramelquin0053_0* s = settlement(w)) s->ResetSettlementWindow();
  };
  client.fills = {{"RAZAOSOCIAL", "Edcliente"}};
  // A client without open instalments: a typed code resets the window; a
  // picked row leaves the look-up open for another choice.
  client.afterTyped = [settlement](QWidget* w, tq::data::Table&) {
    TTramelquin0053_0* s = settlement(w);
    if (!s || s->LoadOpenInstalments()) return;
    ShowAttentionQuestion(U(kMsgNoOpenInstalment));
    s->ResetSettlementWindow();
  };
  client.pickedFinish = [settlement](QWidget* w, tq::data::Table&) {
    TTramelquin0053_0* s = settlement(w);
    // Returns true, letting the pick finish, when the window is missing, the client has open
    // instalments, or no code was carried. Otherwise it shows the message, empties and focuses the
    // look-up's search edit, and returns false.
    if (!s || s->LoadOpenInstalments() || s->Edcodcli->text().isEmpty()) return true;
    ShowAttentionQuestion(U(kMsgNoOpenInstalment));
    if (tq::core::LookupSource* lookup = tq::core::FindLookup(tq::core::kClientLookup)) {
      lookup->SearchEdit()->clear();
      lookup->SearchEdit()->setFocus();
    }
    return false;
  };
  client.pickedFocus = "Eddata";
  return {client};
}

TTramelquin0053_0::TTramelquin0053_0(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0053_0"), parent),
      TBDupFat("Tramelquin2007", "tbdupfat.db"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(U("Baixa de Duplicatas/Faturas em Aberto"));
  SetBorderIcons(0);
  resize(640, 480);
  // The index is on Codcli;Status, the pair LoadOpenInstalments filters on. Posts to this table
  // are watched so that refresh_ runs FormRefresh.
  TBDupFat.SetIndexFieldNames("Codcli;Status");
  refresh_.WatchPosts(TBDupFat);
  Query1.DatabaseName = "Tramelquin2007";
  Query1.SetSQL("Select * from TBDUPFAT");

  ToolBar1 = MakeToolBar(this);
  Btn_Limpar = AddToolButton(ToolBar1, "Btn_Limpar", QStringLiteral("&Limpar"), QStringLiteral("Limpar campos"),
                             QStyle::SP_DialogResetButton, [this] { Btn_LimparClick(); });
  Btn_Retornar = AddToolButton(ToolBar1, "Btn_Retornar", QStringLiteral("&Retornar"),
                               QStringLiteral("Retornar ao menu"), QStyle::SP_ArrowBack, [this] { Btn_RetornarClick(); });
  QFont bold = font();
  bold.setBold(true);

  Edcodcli = MakeEdit(this, "Edcodcli", 6);
  Edcodcli->setFixedWidth(80);
  Edcliente = MakeEdit(this, "Edcliente", 80);
  Edcliente->setEnabled(false);
  Edcliente->setFont(bold);
  Btn_ConsCli = new QPushButton(QStringLiteral("&Consultar"), this);
  Btn_ConsCli->setObjectName(QStringLiteral("Btn_ConsCli"));
  Btn_ConsCli->setAutoDefault(false);
  tq::ui::SetHint(Btn_ConsCli, QStringLiteral("Consultar dados"));
  Eddata = MakeMaskEdit(this, "Eddata", "!99/99/9999;1;_");
  Eddata->setFixedWidth(100);
  InstallDateCheck(Eddata, DateCheckVariant::Basic);
  Btn_ConfPag = new QPushButton(QStringLiteral("C&onfirmar Pagamento"), this);
  Btn_ConfPag->setObjectName(QStringLiteral("Btn_ConfPag"));
  Btn_ConfPag->setAutoDefault(false);
  tq::ui::SetHint(Btn_ConfPag, QStringLiteral("Confirmar pagamento"));
  Lbduplic = MakeLabel(this, QString(), "Lbduplic");
  Lbvalor = MakeLabel(this, QString(), "Lbvalor");
  Lbvalor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Lbvenc = MakeLabel(this, QString(), "Lbvenc");
  Lbpag = MakeLabel(this, QString(), "Lbpag");
  Lbparc = MakeLabel(this, QString(), "Lbparc");
  Lbstatus = MakeLabel(this, QString(), "Lbstatus");
  DBGrid1 = new DatasetGrid("DBGrid1",
                            {{"Duplicata", U("Duplicata/Fatura"), 89},
                             {"Valor", {}, 84, Qt::AlignRight | Qt::AlignVCenter},
                             {"Dtvenc", U("Vencimento"), 75},
                             {"Dtpag", U("Pagamento"), 77},
                             {"Parcela", {}},
                             {"Status", {}}},
                            this);
  // Choosing a grid row fills ChosenCont, chosenClient_ and the labels through
  // ShowChosenInstalment.
  DBGrid1->OnRowChosen([this](int row) { ShowChosenInstalment(row); });

  auto* root = new QVBoxLayout(this);
  root->addLayout(TopRow(this, ToolBar1, Lbdata));
  auto* g = new QGridLayout;
  g->addWidget(MakeLabel(this, QStringLiteral("Cliente :")), 0, 0, Qt::AlignRight);
  auto* client = new QHBoxLayout;
  client->addWidget(Edcodcli);
  client->addWidget(Edcliente, 1);
  client->addWidget(Btn_ConsCli);
  g->addLayout(client, 0, 1);
  g->addWidget(MakeLabel(this, QStringLiteral("Data do pagamento :")), 1, 0, Qt::AlignRight);
  auto* date = new QHBoxLayout;
  date->addWidget(Eddata);
  date->addWidget(Btn_ConfPag);
  date->addStretch(1);
  g->addLayout(date, 1, 1);
  root->addLayout(g);
  auto* labels = new QHBoxLayout;
  for (QLabel* l : {Lbduplic, Lbvalor, Lbvenc, Lbpag, Lbparc, Lbstatus}) labels->addWidget(l, 1);
  root->addLayout(labels);
  root->addWidget(DBGrid1, 1);
  setTabOrder(Edcodcli, Btn_ConsCli);
  setTabOrder(Btn_ConsCli, Eddata);
  setTabOrder(Eddata, Btn_ConfPag);

  tq::ui::OnClick(Btn_ConfPag, [this] { Btn_ConfPagClick(); });

  // Hooks the client code edit and the Consultar button to the client look-up as PersonFills
  // describes them.
  InstallPersonFills(this, PersonFills());
}

TTramelquin0053_0::~TTramelquin0053_0() = default;

tq::data::Table* TTramelquin0053_0::FormTable(const std::string& name) {
  // Only TBDupFat is reachable by name; any other name gives null.
  return name == "TBDupFat" ? &TBDupFat : nullptr;
}

void TTramelquin0053_0::FormShow() {
  // The payment date starts as today when the window opens; a date typed
  // stays when the user comes back from another window.
  Eddata->setText(TodayText());
  FormRefresh();
}

void TTramelquin0053_0::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBDupFat); }

void TTramelquin0053_0::FormActivate() {
  refresh_.InstallAsActivationHandler();
  // Lbdata is set to today on every activation, not only when the window first opens.
  Lbdata->setText(TodayText());
}

bool TTramelquin0053_0::LoadOpenInstalments() {
  // Closing and reopening TBDupFat reads it afresh before the query runs.
  TBDupFat.Close();
  TBDupFat.Open();
  // Replaces the constructor's SQL with the parameterised filter: the typed client's rows with
  // Status "NAO", in Cont order. Both parameters are bound before Open.
  Query1.SetSQL("Select * from TBDupFat\nWhere Codcli = :cod and Status = :status\nOrder By Cont");
  Query1.ParamByName("cod").SetAsString(Edcodcli->text().toStdString());
  Query1.ParamByName("status").SetAsString("NAO");
  Query1.Open();
  DBGrid1->Load(Query1);
  // A choice kept for the same client survives the reload and its labels stay filled; a choice for
  // another client is cleared.
  if (chosenClient_ != Edcodcli->text().toStdString()) ClearChosenInstalment();
  return !Query1.IsEmpty();
}

void TTramelquin0053_0::ClearChosenInstalment() {
  ChosenCont.clear();
  chosenClient_.clear();
  for (QLabel* l : {Lbduplic, Lbvalor, Lbvenc, Lbpag, Lbparc, Lbstatus}) l->clear();
}

void TTramelquin0053_0::ShowChosenInstalment(int row) {
  // Ignored while no query is open, as after a reset.
  if (!Query1.Active()) return;
  auto v = [&](const char* field) { return QString::fromStdString(DBGrid1->Value(row, field)); };
  // Cont and CodCli come from the row itself, so Btn_ConfPagClick can check later that the choice
  // still belongs to the client in Edcodcli.
  ChosenCont = DBGrid1->Value(row, "Cont");
  chosenClient_ = DBGrid1->Value(row, "CodCli");
  Lbduplic->setText(v("Duplicata"));
  // A value no amount holds is shown as stored, the instalment whole, and
  // named once.
  const StoredAmount value = DBGrid1->Amount(row, "Valor");
  Lbvalor->setText(value.text.empty() ? QString() : value.shown);
  Lbvenc->setText(v("Dtvenc"));
  Lbpag->setText(v("Dtpag"));
  Lbparc->setText(v("Parcela"));
  Lbstatus->setText(v("Status"));
  Eddata->setFocus();
  // The error about the stored value is shown only after the labels and the focus are set.
  if (value.word) tq::ui::ShowError(QString::fromStdString(*value.word));
}

void TTramelquin0053_0::Btn_ConfPagClick() {
  // Lbduplic is empty when nothing is chosen, after ClearChosenInstalment or a reset.
  if (!Query1.Active() || Lbduplic->text().isEmpty()) {
    ShowAttentionQuestion(U(kMsgChooseInstalment));
    return;
  }
  // Only an instalment of the client on view is settled.
  if (chosenClient_ != Edcodcli->text().toStdString()) {
    // The client code was changed after the choice was made, so the stale choice is dropped before
    // asking again.
    ClearChosenInstalment();
    ShowAttentionQuestion(U(kMsgChooseInstalment));
    return;
  }
  SettleOutcome outcome = SettleOutcome::Settled;
  // Refused at a read before the payment was stored (the input checks'
  // own): said so.
  std::optional<tq::data::EngineError> refused;
  // Stays true unless the input checks fail; a failure returns at once, with no outcome message.
  bool checked = true;
  NothingStoredIfRefused(kMsgNothingStored, [&] {
    // The payment date as its check would take it.
    if (!(checked = RunInputChecks(this))) return;
    // A refusal raised while settling is caught into `refused` instead of leaving the handler.
    // outcome stays Settled unless SettleInstalment returns another value.
    refused = StoredOrRefused(
        [&] { outcome = SettleInstalment(Data().TBDupFat, ChosenCont, Eddata->text().toStdString()); });
  });
  if (!checked) return;
  // Settled shows nothing here; each other outcome shows its own attention message.
  switch (outcome) {
    case SettleOutcome::Settled:
      break;
    case SettleOutcome::AlreadySettled:
      ShowAttention(U(kMsgInstalmentSettled));
      break;
    case SettleOutcome::Gone:
      ShowAttention(U(kMsgInstalmentGone));
      break;
    case SettleOutcome::Locked:
      ShowAttention(U(kMsgLocked));
      break;
  }
  if (!refused) {
    // A settled instalment leaves the grid; read again after the payment's
    // commit, a refusal leaves it stored.
    if (outcome != SettleOutcome::Settled) {
      // Nothing was settled, so the list is read again to show the stored state, and nothing more
      // is said.
      LoadOpenInstalments();
      return;
    }
    // `refused` is checked again after this read; control goes past the next line only when it
    // then holds a value.
    ReadAfterStored(refused, [&] { LoadOpenInstalments(); });
    if (!refused) return;
  }
  // Settled, its grid not read again: the instalment is no longer chosen.
  const QString settled = U(kMsgInstalmentSettledThenRefused).arg(Lbparc->text(), Lbduplic->text());
  ClearChosenInstalment();
  // The read is tried once more, then the stored payment and the refusal are reported together.
  ReadAfterStored(refused, [&] { LoadOpenInstalments(); });
  SayStoredThenRefused(settled + U(kMsgThenRefused), *refused);
}

void TTramelquin0053_0::ResetSettlementWindow() {
  NewCarryState();  // a client look-up opened before carries nothing
  ClearChosenInstalment();
  // With the table and query closed, ShowChosenInstalment and Btn_ConfPagClick do nothing useful
  // until a client is loaded again.
  TBDupFat.Close();
  Query1.Close();
  DBGrid1->Clear();
  Edcodcli->clear();
  Edcliente->clear();
  Eddata->setText(TodayText());
  Edcodcli->setFocus();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void TTramelquin0053_0::Btn_LimparClick() { ResetSettlementWindow(); }

void TTramelquin0053_0::Btn_RetornarClick() {
  ResetSettlementWindow();
  Close();
  // After the window closes, the data module's own TBDupFat is closed as well, when the data
  // module exists.
  if (tq::core::DataModule1) tq::core::DataModule1->TBDupFat.Close();
}

}  // namespace tq::finance
