/*
 * Builds the clients' receipt window on RecordEditForm: Description supplies the key, look-up,
 * listing and messages, PersonFills links the client code to the client register, and SetBindings
 * maps each edit to a field of TBRecibo. The base form drives new, change and save and calls back
 * the overrides here: ClearForm proposes the next number, ValidateRecord demands a number and a
 * client, and WriteFields rewrites the amount in words just before the base writes. EdvalorExit
 * formats the amount and its words as the user leaves the box.
 */
#include "issuing/receipt_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/amount_in_words.h"
#include "forms/person_fill.h"
#include "forms/field_check_handlers.h"
#include "forms/input_check.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/text.h"

namespace tq::issuing {

using namespace tq::forms;

TTramelquin0023_0* Tramelquin0023_0 = nullptr;

namespace {

constexpr char kTag[] = "recibo";

}  // namespace

RecordEditDescription TTramelquin0023_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0023_0");
  d.caption = QString::fromUtf8("Emissão de Recibo  dos Clientes");
  d.keyField = "RECIBO";
  d.keyOrder = "RECIBO";
  // Ten characters, the same as the Edrecibo edit takes.
  d.codeWidth = 10;
  d.deleteQuestion = QString::fromUtf8("Deseja excluir este recibo?");
  d.lookupClass = tq::core::kReceiptLookup;
  d.callerTag = kTag;
  d.launcher = &tq::core::OpenReceiptLookup;
  d.listingClass = "TTramelquin0023_4";
  d.listingModal = false;
  d.printWithoutCode = QString::fromUtf8(kMsgNoReceipt);
  d.printsAmounts = true;
  d.codeTakenStoredAs = QString::fromUtf8(kMsgReceiptRenumbered);
  return d;
}

std::vector<PersonFill> TTramelquin0023_0::PersonFills() {
  // The client of a new receipt: Enter only moves on (the look-up opens from
  // Consultar).
  const PersonFill client{
      .person = Person::Client,
      .window = "TTramelquin0023_0",
      .callerTag = kTag,
      .codeEdit = "Edcodcli",
      .button = "Btn_ConsCli",
      .enterOpensLookup = false,
      .fills = {{"RAZAOSOCIAL", "Edcliente"}, {"CNPJ", "Edcnpj"}, {"INSCREST", "Edinscest"}},
      .pickedFocus = "Edvalor",
  };
  return {client};
}

TTramelquin0023_0::TTramelquin0023_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);
  Edrecibo = MakeEdit(this, "Edrecibo", 10);
  Edcodcli = MakeEdit(this, "Edcodcli", 6);
  Edcliente = MakeEdit(this, "Edcliente", 0);
  Btn_ConsCli = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "C&onsultar", this);
  Btn_ConsCli->setObjectName(QStringLiteral("Btn_ConsCli"));
  tq::ui::SetHint(Btn_ConsCli, QStringLiteral("Consultar dados"));
  Edcnpj = MakeEdit(this, "Edcnpj", 0, false);
  Edinscest = MakeEdit(this, "Edinscest", 15);
  // Built by hand rather than with MakeEdit, so it takes the money length, right alignment and
  // money keys.
  Edvalor = new tq::ui::Edit(QStringLiteral("Edvalor"), this);
  Edvalor->SetCharCase(tq::ui::CharCase::Upper);
  Edvalor->SetMaxLength(tq::forms::kMoneyEditLength);
  Edvalor->setAlignment(Qt::AlignRight);
  InstallMoneyKeys(Edvalor);
  Edextenso = MakeEdit(this, "Edextenso", 80);
  Edref = MakeEdit(this, "Edref", 80);
  Edlocal = MakeEdit(this, "Edlocal", 60);
  Eddata = MakeMaskEdit(this, "Eddata", "!99/99/9999;1;");

  Edrecibo->setFixedWidth(110);
  Edcodcli->setFixedWidth(70);
  Edcnpj->setFixedWidth(150);
  FitWidthTo(Edcnpj, QString::fromLatin1(tq::forms::kLongestCnpj));
  Edinscest->setFixedWidth(150);
  Edvalor->setFixedWidth(110);
  FitWidthTo(Edvalor, tq::forms::WidestMoneyText());
  Eddata->setFixedWidth(95);
  Edextenso->setMinimumWidth(560);

  auto label = [this](const char* text) { return MakeLabel(this, QString::fromUtf8(text)); };
  auto* grid = new QGridLayout;
  grid->addWidget(label("Recibo Nº. :"), 0, 0, Qt::AlignRight);
  auto* number = new QHBoxLayout;
  number->addWidget(Edrecibo);
  number->addStretch(1);
  number->addWidget(Lbdata);
  grid->addLayout(number, 0, 1);
  grid->addWidget(label("Cliente :"), 1, 0, Qt::AlignRight);
  auto* client = new QHBoxLayout;
  client->addWidget(Edcodcli);
  client->addWidget(Edcliente, 1);
  client->addWidget(Btn_ConsCli);
  grid->addLayout(client, 1, 1);
  grid->addWidget(label("C.N.P.J. / C.P.F. :"), 2, 0, Qt::AlignRight);
  auto* documents = new QHBoxLayout;
  documents->addWidget(Edcnpj);
  documents->addWidget(label("   Inscrição Estadual / R.G. :"));
  documents->addWidget(Edinscest);
  documents->addStretch(1);
  grid->addLayout(documents, 2, 1);
  grid->addWidget(label("Valor :"), 3, 0, Qt::AlignRight);
  auto* amount = new QHBoxLayout;
  amount->addWidget(Edvalor);
  amount->addWidget(Edextenso, 1);
  grid->addLayout(amount, 3, 1);
  grid->addWidget(label("Referente à :"), 4, 0, Qt::AlignRight);
  grid->addWidget(Edref, 4, 1);
  grid->addWidget(label("Local :"), 5, 0, Qt::AlignRight);
  auto* place = new QHBoxLayout;
  place->addWidget(Edlocal, 1);
  place->addWidget(label("   Data :"));
  place->addWidget(Eddata);
  grid->addLayout(place, 5, 1);
  grid->setColumnStretch(1, 1);

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(grid);
  root->addStretch(1);
  resize(820, 300);

  // Edrecibo, Edcliente and Edextenso are left out of the tab chain; each of them is bound with
  // kSystem below.
  QWidget* tabs[] = {Edcodcli, Btn_ConsCli, Edcnpj, Edinscest, Edvalor, Edref, Edlocal, Eddata};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);

  tq::ui::OnExit(Edvalor, [this] { EdvalorExit(); });
  tq::ui::OnExit(Eddata, [this] { EddataExit(); });
  // The same basic date check as leaving the box, run again as an input check.
  SetInputCheck(Eddata, [this] { return RecheckDateField(Eddata, DateCheckVariant::Basic); });

  InstallPersonFills(this, PersonFills());

  // VALOR is bound as money and DATA as DateOrToday; RECIBO is both key and kSystem.
  SetBindings({{Edrecibo, "RECIBO", BindKind::Text, kKey | kSystem},
               {Edcodcli, "COD"},
               {Edcliente, "CLIENTE", BindKind::Text, kSystem},
               {Edcnpj, "CNPJ"},
               {Edinscest, "INSCEST"},
               {Edvalor, "VALOR", BindKind::Money},
               {Edextenso, "EXTENSO", BindKind::Text, kSystem},
               {Edref, "REFERENTE"},
               {Edlocal, "LOCAL"},
               {Eddata, "DATA", BindKind::DateOrToday}});
  // The window starts empty and in browse state, with Btn_ConsCli disabled.
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0023_0::RecordTable() { return Data().TBRecibo; }

void TTramelquin0023_0::FormActivate() { Lbdata->setText(tq::ui::TodayText()); }

void TTramelquin0023_0::ClearForm() {
  RecordEditForm::ClearForm();
  // The window always shows the next free number.
  tq::data::Table& t = RecordTable();
  // The table is reopened in key order only to propose the number, then closed again so it is not
  // left open.
  ReopenInKeyOrder(t);
  ProposeIntoCodeEdit(t);
  t.Close();
}

void TTramelquin0023_0::SetEditButtons() {
  RecordEditForm::SetEditButtons();
  // Btn_ConsCli is enabled only while a receipt is being made or changed; SetBrowseState disables
  // it again.
  Btn_ConsCli->setEnabled(true);
}

void TTramelquin0023_0::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_ConsCli->setEnabled(false);
}

void TTramelquin0023_0::ValidateRecord() {
  // A number and a client code are both required; a code of spaces only counts as blank, and focus
  // goes to the client code.
  if (KeyText().empty() || Edcodcli->text().trimmed().isEmpty()) {
    ShowAttention(QString::fromUtf8(kMsgReceiptRequired));
    Edcodcli->setFocus();
    SetAccept(false);
    return;
  }
  SetAccept(true);
}

void TTramelquin0023_0::WriteFields(tq::data::Table& t) {
  // The words stored are those of the amount stored, whatever the box showed.
  Edextenso->setText(QString::fromStdString(AmountInWords(Edvalor->text().toStdString())));
  RecordEditForm::WriteFields(t);
}

// Printing becomes available once a receipt is saved.
void TTramelquin0023_0::AfterGravar() { Btn_Imprimir->setEnabled(true); }

QWidget* TTramelquin0023_0::NovoFocus() { return Edcodcli; }
QWidget* TTramelquin0023_0::AlterarFocus() { return Edcodcli; }

void TTramelquin0023_0::AfterRetornar() { Data().TBClientes.Close(); }

void TTramelquin0023_0::EdvalorExit() {
  // A stored value no amount holds stays as stored, its words with it, until
  // an amount is typed over it.
  if (HeldStoredValue(Edvalor)) return;
  // A blank amount becomes 0,00 and its words are cleared rather than keeping those of an earlier
  // amount.
  if (Edvalor->text().trimmed().isEmpty()) {
    Edvalor->setText(QStringLiteral("0,00"));
    Edextenso->clear();  // no amount, no words of an earlier one
    return;
  }
  // A text that is no number raises the conversion error: the words stay.
  const std::string amount = tq::values::MoneyText(Edvalor->text().toStdString());
  Edvalor->setText(QString::fromStdString(amount));
  Edextenso->setText(QString::fromStdString(AmountInWords(amount)));
}

void TTramelquin0023_0::EddataExit() { CheckDateField(Eddata, DateCheckVariant::Basic); }

}  // namespace tq::issuing
