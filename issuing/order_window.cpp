#include "issuing/order_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/data_module.h"
#include "core/order_totals.h"
#include "core/parameters.h"
#include "core/person_read.h"
#include "core/record_picker.h"
#include "forms/person_fill.h"
#include "forms/field_check_handlers.h"
#include "forms/input_check.h"
#include "forms/field_checks.h"
#include "forms/phone_plate.h"
#include "forms/stored_amount.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/text.h"

namespace tq::issuing {

using tq::ui::Str;
using tq::ui::Q;

using namespace tq::forms;

TTramelquin0021_0* Tramelquin0021_0 = nullptr;

namespace {

constexpr char kTag[] = "ordem_servico";

// An amount in the money format. A stored number no amount holds stays as it
// stands (the load named it; Gravar refuses it until an amount replaces it).
QString Money(const QString& text) { return Q(tq::values::MoneyCellText(text.toStdString())); }

// An input's amount in the money format; a stored value no amount holds stays
// as stored until an amount is typed over it.
void ShowMoney(QLineEdit* input) {
  if (!HeldStoredValue(input)) input->setText(Money(input->text()));
}

// An edit whose keys the window handles itself (no Enter-as-Tab installed).
tq::ui::Edit* KeyEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new tq::ui::Edit(QString::fromLatin1(name), parent);
  e->SetCharCase(tq::ui::CharCase::Upper);
  e->SetMaxLength(maxLength);
  return e;
}

tq::ui::Edit* MoneyEdit(QWidget* parent, const char* name) {
  auto* e = KeyEdit(parent, name, kMoneyEditLength);
  e->setAlignment(Qt::AlignRight);
  e->setFixedWidth(80);
  FitWidthTo(e, WidestMoneyText());
  InstallMoneyKeys(e);
  return e;
}

QCheckBox* Box(QWidget* parent, const char* name) {
  auto* b = new QCheckBox(parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QRadioButton* Radio(QWidget* parent, const char* name) {
  auto* b = new QRadioButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// A person's hour rate into the order's value edit. A rate no amount holds
// is shown as stored and held there, named once: nothing is billed from it,
// and Gravar refuses it until an amount is typed over it.
void ShowRate(QLineEdit* edit, const StoredAmount& rate) {
  ShowStoredAmount(edit, rate);
  if (rate.word) tq::ui::ShowError(QString::fromStdString(*rate.word));
}

// A driver's hour rate as his value edit shows it: the rate billed, his
// record's VALOR to the cent ("0,00" when empty), or as stored, with its
// word, where no amount holds it.
StoredAmount DriverRateShown(const tq::core::PersonRecord& driver) {
  try {
    const std::string rate = *DriverRate(driver);
    return {rate, Money(Q(rate)), std::nullopt};
  } catch (const tq::ConversionError& e) {
    return {driver.Shown("VALOR"), Q(driver.Shown("VALOR")), e.what()};
  }
}

// The hour rate (VALOR) of the person of `code` as registered: "0,00" when
// there is none.
StoredAmount RateOf(Person person, const std::string& code) {
  const std::unique_ptr<tq::data::Table> own = tq::core::OpenPersonTable(person);
  if (!tq::core::SeekPerson(*own, person, code)) return {{}, QStringLiteral("0,00"), std::nullopt};
  return ReadStoredAmount(own->FieldByName("VALOR"));
}

// The person's hour rate into the order's value edit, unless the order's
// package box beside it is ticked (the typed package value stays).
void RateUnlessPackage(QWidget* window, tq::data::Table& row, const char* packageBox, const char* valueEdit) {
  auto* box = window->findChild<QAbstractButton*>(QString::fromLatin1(packageBox));
  if (box && box->isChecked()) return;
  if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(valueEdit)))
    ShowRate(edit, ReadStoredAmount(row.FieldByName("VALOR")));
}

// The time check of an order's time edit (its messages shown); true when
// it found nothing to say.
bool TimeAccepted(QLineEdit* edit) {
  const bool accepted = CheckTimeText(edit->text().toStdString(), TimeCheckVariant::ServiceOrder).messages.empty();
  CheckTimeField(edit, TimeCheckVariant::ServiceOrder);
  return accepted;
}

QLabel* Hidden(QWidget* parent, const char* name) {
  QLabel* l = MakeLabel(parent, QString(), name);
  l->hide();
  return l;
}

}  // namespace

RecordEditDescription TTramelquin0021_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0021_0");
  d.caption = QString::fromUtf8("Emissão da Ordem de Serviço (OS)");
  d.keyField = "COMANDA";
  d.keyOrder = "COMANDA";
  d.codeWidth = 10;
  d.deleteQuestion = QString::fromUtf8("Deseja excluir esta ordem de serviço?");
  d.lookupClass = tq::core::kServiceOrderLookup;
  d.callerTag = kTag;
  d.launcher = &tq::core::OpenServiceOrderLookup;
  d.listingClass = "TTramelquin0021_5";
  d.listingModal = false;
  d.printWithoutCode = QString::fromUtf8(kMsgNoOrder);
  d.guardClass = "TTramelquin0021_3";
  d.codeTakenStoredAs = QString::fromUtf8(kMsgOrderRenumbered);
  d.storedThenRefusedMessage = QString::fromUtf8(kMsgOrderStoredThenRefused);
  d.codeExistsMessage = QString::fromUtf8(kMsgOrderExists);
  return d;
}

std::vector<PersonFill> TTramelquin0021_0::PersonFills() {
  auto order = [](QWidget* w) { return dynamic_cast<TTramelquin0021_0*>(w); };
  // The client's and the driver's hour rates, unless the order's package is
  // ticked; a typed code with the package ticked opens the package value
  // again (the client's also turns the time basis off).
  const PersonFill client{
      .person = Person::Client,
      .window = "TTramelquin0021_0",
      .callerTag = kTag,
      .codeEdit = "Edcodcli",
      .button = "Btn_ConsCli",
      .fills = {{"RAZAOSOCIAL", "Edcliente"}, {"ENDERECO1", "Edend"},     {"BAIRRO1", "Edbairro"},
                {"CIDADE1", "Edcid"},         {"UF1", "Eduf"},            {"CEP1", "Edcep"},
                {"DDD1", "Edddd"},            {"TELEFONE1_1", "Edfone1"}, {"TIPOTEL1_1", "Edlinha1"},
                {"TELEFONE1_2", "Edfone2"},   {"TIPOTEL1_2", "Edlinha2"}},
      .after =
          [order](QWidget* w, tq::data::Table& row) {
            RateUnlessPackage(w, row, "Rbvalor", "Edvalor");
            if (TTramelquin0021_0* o = order(w)) o->ShowSaveBilling();
          },
      .afterTyped =
          [order](QWidget* w, tq::data::Table&) {
            TTramelquin0021_0* o = order(w);
            if (!o || !o->Rbvalor->isChecked()) return;
            SetChecked(o->Rbhora1, false);
            SetChecked(o->Rbhora2, false);
            o->SetManual(o->Edvalor, true);
            ShowMoney(o->Edvalor);
            o->ShowSaveBilling();
          },
      .pickedFocus = "Eddata",
      .keptOnLoad = {"Edcliente"},
  };
  const PersonFill driver{
      .person = Person::Driver,
      .window = "TTramelquin0021_0",
      .callerTag = kTag,
      .codeEdit = "Edcodmot",
      .button = "Btn_ConsMot",
      .fills = {{"NOME", "Edmotoboy"}, {"MARCA", "Edmar"}, {"MODELO", "Edmod"}, {"ANO", "Edano"}, {"PLACA", "Edplac"}},
      .after =
          [order](QWidget* w, tq::data::Table& row) {
            RateUnlessPackage(w, row, "Rbvalmot", "Edvalmot");
            if (TTramelquin0021_0* o = order(w)) o->ShowSaveBilling();
          },
      .afterTyped =
          [order](QWidget* w, tq::data::Table&) {
            TTramelquin0021_0* o = order(w);
            if (!o || !o->Rbvalmot->isChecked()) return;
            o->SetManual(o->Edvalmot, true);
            ShowMoney(o->Edvalmot);
            o->ShowSaveBilling();
          },
      .pickedFocus = "Edsegurom",
      .pickedBlockedMessage = "Situação do Motoristarista BLOQUEADO.",
      // The order stores the driver's name and vehicle.
      .keptOnLoad = {"Edmotoboy", "Edmar", "Edmod", "Edano", "Edplac"},
  };
  return {client, driver};
}

TTramelquin0021_0::TTramelquin0021_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  // Header.
  Edatend = MakeEdit(this, "Edatend", 10);
  Edcomanda = KeyEdit(this, "Edcomanda", 10);
  Rbord = Box(this, "Rbord");
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);

  // Client.
  Edcodcli = KeyEdit(this, "Edcodcli", 6);
  Edcliente = MakeEdit(this, "Edcliente", 0);
  Btn_ConsCli = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "C&onsultar", this);
  Btn_ConsCli->setObjectName(QStringLiteral("Btn_ConsCli"));
  Eddata = MakeMaskEdit(this, "Eddata", "!99/99/9999;1;");
  Edend = MakeEdit(this, "Edend", 50);
  Edbairro = MakeEdit(this, "Edbairro", 30);
  Edcid = MakeEdit(this, "Edcid", 30);
  Eduf = MakeCombo(this, "Eduf", UfList(), 2);
  Edcep = MakeMaskEdit(this, "Edcep", "99999-999;1;_");
  Edddd = MakeEdit(this, "Edddd", 3);
  Edfone1 = MakeEdit(this, "Edfone1", 10);
  Edlinha1 = MakeCombo(this, "Edlinha1", PhoneKinds(), 10);
  Edfone2 = MakeEdit(this, "Edfone2", 10);
  Edlinha2 = MakeCombo(this, "Edlinha2", PhoneKinds(), 10);
  Rbtel = Box(this, "Rbtel");
  Edsolicit = MakeEdit(this, "Edsolicit", 60);

  // Times and the client's money.
  Edhora1 = MakeMaskEdit(this, "Edhora1", "!99:99;1;_");
  Rbhora1 = Radio(this, "Rbhora1");
  Edhora2 = MakeMaskEdit(this, "Edhora2", "!99:99;1;_");
  Rbhora2 = Radio(this, "Rbhora2");
  Edhora3 = MakeMaskEdit(this, "Edhora3", "!99:99;1;_");
  Edhora4 = MakeMaskEdit(this, "Edhora4", "!99:99;1;_");
  Edvalor = MoneyEdit(this, "Edvalor");
  Rbvalor = Box(this, "Rbvalor");
  Edseguro = MoneyEdit(this, "Edseguro");
  Edtaxap = MoneyEdit(this, "Edtaxap");
  Edporc = MoneyEdit(this, "Edporc");
  LimitPercentEdit(Edporc);
  Edtotval = MoneyEdit(this, "Edtotval");

  // Driver.
  Edcodmot = KeyEdit(this, "Edcodmot", 6);
  Edmotoboy = MakeEdit(this, "Edmotoboy", 0);
  Btn_ConsMot = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "Co&nsultar", this);
  Btn_ConsMot->setObjectName(QStringLiteral("Btn_ConsMot"));
  Edvalmot = MoneyEdit(this, "Edvalmot");
  Rbvalmot = Box(this, "Rbvalmot");
  Edsegurom = MoneyEdit(this, "Edsegurom");
  Edtaxam = MoneyEdit(this, "Edtaxam");
  Edporcm = MoneyEdit(this, "Edporcm");
  LimitPercentEdit(Edporcm);
  Edtotvalm = MoneyEdit(this, "Edtotvalm");
  Edmar = MakeEdit(this, "Edmar", 20);
  Edmod = MakeEdit(this, "Edmod", 20);
  Edano = MakeMaskEdit(this, "Edano", "!9999/9999;1;_");
  Edplac = MakePlateEdit(this, "Edplac");  // ABC-1234 or the Mercosul ABC1D23
  Edveiculo = MakeEdit(this, "Edveiculo", 40);
  Edplaca = MakeEdit(this, "Edplaca", 10);

  // Payment and observation.
  Cbpag = MakeCombo(this, "Cbpag", {QString::fromUtf8("À VISTA"), QStringLiteral("FATURADO")}, 8);
  Edpag = MakeEdit(this, "Edpag", 10);
  Edobs = new QTextEdit(this);
  Edobs->setObjectName(QStringLiteral("Edobs"));
  Edobs->setAcceptRichText(false);
  Edobs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Edobs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Edobs->setFixedHeight(96);
  Lbtotval = Hidden(this, "Lbtotval");
  Lbtottax = Hidden(this, "Lbtottax");
  Lbtotvalm = Hidden(this, "Lbtotvalm");
  Lbtottaxm = Hidden(this, "Lbtottaxm");
  tq::ui::SetHint(Btn_ConsCli, QStringLiteral("Consultar dados"));
  tq::ui::SetHint(Btn_ConsMot, QStringLiteral("Consultar dados"));
  Btn_ConsCli->setEnabled(false);
  Btn_ConsMot->setEnabled(false);
  Btn_Imprimir->setEnabled(false);

  for (QWidget* w : std::initializer_list<QWidget*>{Edcomanda, Edatend}) w->setFixedWidth(110);
  WidenToText(Edatend);  // the user's whole name
  for (QWidget* w : std::initializer_list<QWidget*>{Edcodcli, Edcodmot, Edddd}) w->setFixedWidth(70);
  for (QWidget* w : std::initializer_list<QWidget*>{Eddata, Edcep, Edano, Edplac, Edfone1, Edfone2, Edlinha1,
                                                     Edlinha2})
    w->setFixedWidth(95);
  for (QWidget* w : std::initializer_list<QWidget*>{Edhora1, Edhora2, Edhora3, Edhora4}) w->setFixedWidth(60);
  Eduf->setFixedWidth(60);
  Cbpag->setFixedWidth(110);

  // Layout.
  auto label = [this](const char* text) { return MakeLabel(this, QString::fromUtf8(text)); };
  auto row = [](std::initializer_list<QWidget*> ws, bool stretch = true) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : ws) h->addWidget(w);
    if (stretch) h->addStretch(1);
    return h;
  };
  auto* head = row({label("Atendente :"), Edatend, label("   Ordem de Serviço  Nº.  :"), Edcomanda, Rbord});
  head->addWidget(Lbdata);

  auto* clientBox = new QGroupBox(this);
  auto* cg = new QGridLayout(clientBox);
  cg->addWidget(label("Cliente :"), 0, 0, Qt::AlignRight);
  auto* c0 = row({Edcodcli}, false);
  c0->addWidget(Edcliente, 1);
  c0->addWidget(Btn_ConsCli);
  c0->addWidget(label("   Data :"));
  c0->addWidget(Eddata);
  cg->addLayout(c0, 0, 1);
  cg->addWidget(label("Endereço :"), 1, 0, Qt::AlignRight);
  cg->addWidget(Edend, 1, 1);
  cg->addWidget(label("Bairro :"), 2, 0, Qt::AlignRight);
  auto* c2 = row({}, false);
  c2->addWidget(Edbairro, 1);
  c2->addWidget(label("Cidade :"));
  c2->addWidget(Edcid, 1);
  c2->addWidget(label("Estado :"));
  c2->addWidget(Eduf);
  c2->addWidget(label("CEP :"));
  c2->addWidget(Edcep);
  cg->addLayout(c2, 2, 1);
  cg->addWidget(label("Telefones :  DDD"), 3, 0, Qt::AlignRight);
  cg->addLayout(row({Edddd, Edfone1, Edlinha1, label("Telefone 2 :"), Edfone2, Edlinha2, Rbtel}), 3, 1);
  cg->addWidget(label("Solicitante :"), 4, 0, Qt::AlignRight);
  cg->addWidget(Edsolicit, 4, 1);

  auto* valuesBox = new QGroupBox(this);
  auto* vg = new QGridLayout(valuesBox);
  vg->addWidget(label("Hora Saída :"), 0, 0, Qt::AlignRight);
  vg->addLayout(row({Edhora1, Rbhora1}), 0, 1);
  vg->addWidget(label("Hora Inicial :"), 0, 2, Qt::AlignRight);
  vg->addLayout(row({Edhora2, Rbhora2}), 0, 3);
  vg->addWidget(label("Hora Final :"), 0, 4, Qt::AlignRight);
  vg->addWidget(Edhora3, 0, 5);
  vg->addWidget(label("Total de Horas :"), 0, 6, Qt::AlignRight);
  vg->addWidget(Edhora4, 0, 7);
  vg->addWidget(label("Valor :"), 1, 0, Qt::AlignRight);
  vg->addLayout(row({Edvalor, Rbvalor}), 1, 1);
  vg->addWidget(label("Seguro :"), 1, 2, Qt::AlignRight);
  vg->addWidget(Edseguro, 1, 3);
  vg->addWidget(label("Tx. Perim. :"), 1, 4, Qt::AlignRight);
  vg->addWidget(Edtaxap, 1, 5);
  vg->addLayout(row({Edporc, label("%")}), 1, 6);
  vg->addWidget(label("Valor Total :"), 1, 8, Qt::AlignRight);
  vg->addWidget(Edtotval, 1, 9);

  auto* driverBox = new QGroupBox(this);
  auto* dg = new QGridLayout(driverBox);
  dg->addWidget(label("Motorista :"), 0, 0, Qt::AlignRight);
  auto* d0 = row({Edcodmot}, false);
  d0->addWidget(Edmotoboy, 1);
  d0->addWidget(Btn_ConsMot);
  dg->addLayout(d0, 0, 1, 1, 9);
  dg->addWidget(label("Valor :"), 1, 0, Qt::AlignRight);
  dg->addLayout(row({Edvalmot, Rbvalmot}), 1, 1);
  dg->addWidget(label("Seguro :"), 1, 2, Qt::AlignRight);
  dg->addWidget(Edsegurom, 1, 3);
  dg->addWidget(label("Taxa Extra Perimetro :"), 1, 4, Qt::AlignRight);
  dg->addWidget(Edtaxam, 1, 5);
  dg->addLayout(row({Edporcm, label("%")}), 1, 6);
  dg->addWidget(label("Valor Total :"), 1, 8, Qt::AlignRight);
  dg->addWidget(Edtotvalm, 1, 9);
  dg->addWidget(label("Marca :"), 2, 0, Qt::AlignRight);
  dg->addLayout(row({Edmar, label("Modelo :"), Edmod, label("Ano :"), Edano, label("Placa :"), Edplac}), 2, 1, 1, 9);

  auto* jobBox = new QGroupBox(this);
  auto* jg = new QGridLayout(jobBox);
  jg->addWidget(label("Veículo :"), 0, 0, Qt::AlignRight);
  jg->addLayout(row({Edveiculo, label("Placa :"), Edplaca, label("   Forma de Pagamento :"), Cbpag, label("-"), Edpag}),
                0, 1);
  jg->addWidget(label("Observação :"), 1, 0, Qt::AlignRight | Qt::AlignTop);
  jg->addWidget(Edobs, 1, 1);

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(head);
  root->addWidget(clientBox);
  root->addWidget(valuesBox);
  root->addWidget(driverBox);
  root->addWidget(jobBox);
  root->addStretch(1);
  resize(900, 700);

  QWidget* tabs[] = {Edcodcli, Btn_ConsCli, Eddata, Edend, Edbairro, Edcid, Eduf, Edcep, Edddd, Edfone1,
                     Edlinha1, Edfone2, Edlinha2, Rbtel, Edsolicit, Edhora1, Rbhora1, Edhora2, Rbhora2, Edhora3,
                     Edvalor, Rbvalor, Edseguro, Edtaxap, Edporc, Edcodmot, Btn_ConsMot, Edvalmot, Rbvalmot,
                     Edsegurom, Edtaxam, Edporcm, Edveiculo, Edplaca, Cbpag, Edpag, Edobs};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);

  // Handlers.
  tq::ui::OnKeyPress(Edcomanda, [this](char16_t& key) {
    if (key == 13) {
      tq::ui::EnterAsTab(Edcomanda, key);
    } else if (key != 8 && !(key >= u'0' && key <= u'9') && key != 0) {
      key = 0;
      QApplication::beep();
    }
  });
  tq::ui::OnExit(Edcomanda, [this] { RunWhole([this] { EdcomandaExit(); }); });
  tq::ui::OnCheckBoxClick(Rbord, [this] { RbordClick(); });
  tq::ui::OnExit(Eddata, [this] { EddataExit(); });
  tq::ui::OnExit(Edhora1, [this] { Edhora1Exit(); });
  tq::ui::OnExit(Edhora2, [this] { Edhora2Exit(); });
  tq::ui::OnExit(Edhora3, [this] { Edhora3Exit(); });
  SetInputCheck(Eddata, [this] { return RecheckDateField(Eddata, DateCheckVariant::BlankSkipping); });
  for (QLineEdit* e : {Edhora1, Edhora2, Edhora3})
    SetInputCheck(e, [e] { return RecheckTimeField(e, TimeCheckVariant::ServiceOrder); });
  tq::ui::OnRadioButtonClick(Rbhora1, [this] { TimeBasisClick(); });
  tq::ui::OnRadioButtonClick(Rbhora2, [this] { TimeBasisClick(); });
  tq::ui::OnCheckBoxClick(Rbvalor, [this] { RbvalorClick(); });
  tq::ui::OnCheckBoxClick(Rbvalmot, [this] { RbvalmotClick(); });
  tq::ui::OnExit(Edvalor, [this] { EdvalorExit(); });
  tq::ui::OnExit(Edvalmot, [this] { EdvalmotExit(); });
  for (QWidget* w : {static_cast<QWidget*>(Edseguro), static_cast<QWidget*>(Edtaxap), static_cast<QWidget*>(Edporc)})
    tq::ui::OnExit(w, [this, w] { ClientTotalExit(w); });
  for (QWidget* w : {static_cast<QWidget*>(Edsegurom), static_cast<QWidget*>(Edtaxam), static_cast<QWidget*>(Edporcm)})
    tq::ui::OnExit(w, [this, w] { DriverTotalExit(w); });
  connect(Cbpag, &QComboBox::currentTextChanged, this, tq::ui::Guarded([this] { CbpagChange(); }));
  tq::ui::OnExit(Cbpag, [this] { CbpagChange(); });
  tq::ui::OnKeyPress(Edobs, [this](char16_t& key) { EdobsKeyPress(key); });
  connect(Edobs, &QTextEdit::textChanged, this, [this] {
    // The length limit holds for pasted text too.
    const QString text = Edobs->toPlainText();
    if (text.size() <= kObservationLength) return;
    Edobs->setPlainText(text.left(kObservationLength));
    Edobs->moveCursor(QTextCursor::End);
  });

  InstallPersonFills(this, PersonFills());

  // Fields 11 to 41 of the order. The billing's fields (the computed ten,
  // TOTVAL, the two percentages, HORA4) are written by WriteFields from the
  // billing alone; their controls only show them.
  // The two package boxes come first, so that loading a row runs their click
  // handlers before the values are put in.
  SetBindings({{Edcomanda, "COMANDA", BindKind::Text, kKey | kSystem},
               {Rbvalor, "PACOTE1", BindKind::Flag},
               {Rbvalmot, "PACOTE2", BindKind::Flag},
               {Edcodcli, "CODCLI"},
               {Edcliente, "CLIENTE", BindKind::Text, kSystem},
               {Edsolicit, "SOLICITANTE"},
               {Edhora1, "HORA1", BindKind::Time},
               {Edhora2, "HORA2", BindKind::Time},
               {Edhora3, "HORA3", BindKind::Time},
               {Edhora4, "HORA4", BindKind::Time, kSystem | kNoWrite},
               {Edvalor, "VALOR", BindKind::Money, kManual},
               {Edseguro, "SEGURO", BindKind::Money},
               {Edtaxap, "TAXAPERIM", BindKind::Money},
               {Edporc, "PORCTAXA", BindKind::Percent, kNoWrite},
               {Edtotval, "TOTVAL", BindKind::Money, kSystem | kNoWrite},
               {Edcodmot, "CODMOT"},
               {Edmotoboy, "MOTOBOY", BindKind::Text, kSystem},
               {Edsegurom, "SEGUROM", BindKind::Money},
               {Edtaxam, "TAXAPERIMM", BindKind::Money},
               {Edporcm, "PORCTAXAM", BindKind::Percent, kNoWrite},
               {Edmar, "MARCA", BindKind::Text, kSystem},
               {Edmod, "MODELO", BindKind::Text, kSystem},
               {Edano, "ANO", BindKind::Text, kSystem},
               {Edplac, "PLACAM", BindKind::Text, kSystem},
               {Edveiculo, "VEICULO"},
               {Edplaca, "PLACA"},
               {Cbpag, "PAGAMENTO", BindKind::Text, 0, "FATURADO"},
               {Edpag, "DESCPAG"},
               {Edobs, "OBSERVACAO"},
               {Edatend, "ATENDENTE", BindKind::User, kSystem},
               {Eddata, "DATA", BindKind::DateOrToday},
               // Inputs without a field of their own.
               {Rbord},
               {Edend},
               {Edbairro},
               {Edcid},
               {Eduf},
               {Edcep},
               {Edddd},
               {Edfone1},
               {Edlinha1},
               {Edfone2},
               {Edlinha2},
               {Rbtel},
               {Rbhora1},
               {Rbhora2},
               {Edvalmot, {}, BindKind::Money, kManual},
               {Edtotvalm, {}, BindKind::Money, kSystem}});
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0021_0::RecordTable() { return Data().TBOrdem; }

bool TTramelquin0021_0::Editing() const { return Btn_Gravar->isEnabled(); }

void TTramelquin0021_0::SetManual(QWidget* control, bool enabled) {
  control->setEnabled(enabled);
  SetBold(control, !enabled);
}

void TTramelquin0021_0::FormActivate() {
  Lbdata->setText(tq::ui::TodayText());
  ReadObservationRule();
}

// ------------------------------------------------------------ operations

void TTramelquin0021_0::ClearInputs() {
  ++quiet_;
  RecordEditForm::ClearInputs();
  --quiet_;
  // Every clear starts both sides' working values afresh.
  for (QLabel* l : {Lbtotval, Lbtottax, Lbtotvalm, Lbtottaxm}) l->setText(QStringLiteral("0,00"));
  stored_.reset();
  written_ = StoredOrder{};
}

void TTramelquin0021_0::ClearForm() {
  RecordEditForm::ClearForm();
  Btn_Imprimir->setEnabled(false);  // no stored order on view any more
  tq::data::Table& t = RecordTable();
  ReopenInKeyOrder(t);
  ProposeIntoCodeEdit(t);
  t.Close();
}

void TTramelquin0021_0::SetEditButtons() {
  RecordEditForm::SetEditButtons();
  Btn_ConsCli->setEnabled(true);
  Btn_ConsMot->setEnabled(true);
}

void TTramelquin0021_0::EnableInputs() {
  RecordEditForm::EnableInputs();
  SetManual(Edvalor, Rbvalor->isChecked());
  SetManual(Edvalmot, Rbvalmot->isChecked());
  SetManual(Edcomanda, Rbord->isChecked());
  CbpagChange();
}

void TTramelquin0021_0::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_Imprimir->setEnabled(false);
  Btn_ConsCli->setEnabled(false);
  Btn_ConsMot->setEnabled(false);
}

void TTramelquin0021_0::AfterNovoOpen() {
  SetListStyle(Cbpag, true);
  ReadObservationRule();
}
QWidget* TTramelquin0021_0::NovoFocus() { return Edcodcli; }
QWidget* TTramelquin0021_0::AlterarFocus() { return Edcodcli; }
void TTramelquin0021_0::AfterAlterar() {
  SetListStyle(Cbpag, false);
  ReadObservationRule();
  // The order being changed keeps its number.
  Rbord->setEnabled(false);
  SetManual(Edcomanda, false);
}

std::function<void()> TTramelquin0021_0::KeepOwnState() {
  return [this, stored = stored_, written = written_, observation = enterInObservation_] {
    stored_ = stored;
    written_ = written;
    enterInObservation_ = observation;
  };
}

namespace {

QStringList StoredOrderText(const char* what, const StoredOrder& o) {
  const OrderInputs& in = o.inputs;
  QStringList lines{QString::fromLatin1(what) + QStringLiteral(" entradas: ") +
                    QString::fromStdString(in.departure + ";" + in.start + ";" + in.end + ";" +
                                           std::to_string(in.departureChecked) + std::to_string(in.startChecked) +
                                           ";" + in.clientCode + ";" + in.driverCode + ";" +
                                           std::to_string(in.clientPackage) + ";" + in.clientValue + ";" +
                                           in.clientPercent + ";" + in.clientFee + ";" + in.clientInsurance + ";" +
                                           std::to_string(in.driverPackage) + ";" + in.driverValue + ";" +
                                           in.driverPercent + ";" + in.driverFee + ";" + in.driverInsurance + ";" +
                                           in.shownHours)};
  lines << QString::fromLatin1(what) + QStringLiteral(" minutos: ") +
               QString::fromStdString(std::to_string(o.minutes.normal) + ";" + std::to_string(o.minutes.band50) +
                                      ";" + std::to_string(o.minutes.band100) + " base " +
                                      std::to_string(static_cast<int>(o.basis)) + (o.basisKnown ? "" : "?"));
  QStringList fields;
  for (const auto& [field, value] : o.fields) fields << QString::fromStdString(field + "=" + value);
  for (const std::string& field : o.unread) fields << QString::fromStdString("não lido " + field);
  lines << QString::fromLatin1(what) + QStringLiteral(" campos: ") + fields.join(u';');
  return lines;
}

}  // namespace

QStringList TTramelquin0021_0::OwnStateText() const {
  QStringList lines{QStringLiteral("observação com Enter: ") + QString::number(enterInObservation_)};
  if (stored_)
    lines << StoredOrderText("gravada", *stored_);
  else
    lines << QStringLiteral("gravada: nenhuma");
  return lines + StoredOrderText("gravando", written_);
}

void TTramelquin0021_0::AfterGravar() {
  Btn_Imprimir->setEnabled(true);
  stored_ = written_;
  stored_->inputs = Inputs();
}

OrderInputs TTramelquin0021_0::Inputs() const {
  OrderInputs in;
  in.departure = Str(Edhora1);
  in.start = Str(Edhora2);
  in.end = Str(Edhora3);
  in.departureChecked = Rbhora1->isChecked();
  in.startChecked = Rbhora2->isChecked();
  in.clientCode = Str(Edcodcli);
  in.driverCode = Str(Edcodmot);
  in.clientPackage = Rbvalor->isChecked();
  in.clientValue = Str(Edvalor);
  in.clientPercent = Str(Edporc);
  in.clientFee = Str(Edtaxap);
  in.clientInsurance = Str(Edseguro);
  in.driverPackage = Rbvalmot->isChecked();
  in.driverValue = Str(Edvalmot);
  in.driverPercent = Str(Edporcm);
  in.driverFee = Str(Edtaxam);
  in.driverInsurance = Str(Edsegurom);
  in.shownHours = Str(Edhora4);
  return in;
}

void TTramelquin0021_0::ValidateRecord() {
  // What Gravar stores is what the window shows: a billing that differs
  // from the totals on view (an input changed without its exit, a rate
  // changed meanwhile) is shown and the save refused. So is a rate no amount
  // holds read from the driver's record: the refusal leaves it on view, as
  // stored, with no totals (the window shows the file; it is no action cut
  // halfway to undo).
  SaveOutcome s;
  try {
    s = SaveBillingNow();
  } catch (const tq::ConversionError& e) {
    tq::ui::ShowException(e);
    SetAccept(false);
    return;
  }
  if (s.refusal) {
    ShowAttentionQuestion(QString::fromUtf8(s.refusal));
    QWidget* focus = s.refusal == kMsgSelectBasis ? static_cast<QWidget*>(Rbhora2)
                     : !TimeFilled(Str(Edhora3))  ? static_cast<QWidget*>(Edhora3)
                     : Rbhora1->isChecked()       ? static_cast<QWidget*>(Edhora1)
                                                  : static_cast<QWidget*>(Edhora2);
    focus->setFocus();
    SetAccept(false);
    return;
  }
  if (Str(Edtotval) != s.clientTotal || Str(Edtotvalm) != s.driverTotal ||
      (TimeFilled(Str(Edhora4)) ? Str(Edhora4) : std::string()) != s.hours) {
    ShowOutcome(s);
    ShowAttentionQuestion(QString::fromUtf8(kMsgTotalsRecomputed));
    SetAccept(false);
    return;
  }
  ShowOutcome(s);
  written_ = StoredOrder{Inputs(), s.minutes, s.basis, true, s.fields};
  SetAccept(true);
}

void TTramelquin0021_0::WriteFields(tq::data::Table& t) {
  for (const auto& [field, value] : written_.fields) SetField(t, field.c_str(), Q(value));
  // The percentages show as the billing stored them.
  for (auto [e, field] : {std::pair{Edporc, "PORCTAXA"}, std::pair{Edporcm, "PORCTAXAM"}}) {
    const QString stored = Q(written_.Field(field));
    if (e->text() != stored) e->setText(stored);
  }
  RecordEditForm::WriteFields(t);
}

void TTramelquin0021_0::CarryRecord(tq::data::Table& row) {
  LoadOrder(row);
  Btn_Imprimir->setEnabled(true);
}

QStringList TTramelquin0021_0::PrintedValues() const {
  return ShownValues() + PersonTextsOnView(this, PersonFills());
}

void TTramelquin0021_0::LoadOrder(tq::data::Table& row) {
  ++quiet_;
  struct Loud {
    int& quiet;
    ~Loud() { --quiet; }
  } loud{quiet_};
  // A stored number no amount holds, in whichever field, is shown as it
  // stands with the rest of the order, and named once (the first one).
  std::optional<std::string> unread;
  LoadRecord(row, 0, &unread);
  // The address comes from the client's current record.
  if (const std::optional<std::string> person = FillPersonsOnLoad(this, PersonFills())) {
    if (!unread) unread = person;
    NoteUnreadText(*person);
  }

  // The bases and fee totals the order was saved with (their meaning is
  // written with tbordem's declaration), each read once: an amount, or a
  // value no amount holds, shown as stored, named once and summed nowhere.
  std::map<std::string, StoredAmount> parts;
  auto part = [&row, &parts, &unread](const char* name) -> const StoredAmount& {
    auto [it, added] = parts.try_emplace(name);
    if (added && !row.IsEmpty()) {
      it->second = ReadStoredAmount(row.FieldByName(name));
      if (it->second.word && !unread) unread = it->second.word;
    }
    return it->second;
  };
  auto field = [&part](const char* name) { return part(name).text; };
  auto amount = [&part](const char* name) { return part(name).Amount(); };
  auto orZero = [](const std::string& v) { return v.empty() ? QStringLiteral("0,00") : Q(v); };
  // A figure of the stored parts; none where a part no amount holds leaves
  // it unsummed.
  auto figure = [](const std::function<std::string()>& of) {
    try {
      return Q(of());
    } catch (const tq::ConversionError&) {
      return QString();
    }
  };
  using tq::values::Exact;
  Lbtotval->setText(Rbvalor->isChecked() ? Edvalor->text() : figure([&amount] {
    Exact bands;
    for (const char* name : {"VALORN", "VALOR50", "VALOR100"}) bands += Exact::ParseOrZero(amount(name));
    return bands.GeneralText();
  }));
  Lbtottax->setText(orZero(field("TOTTAXA")));
  // The driver's value edit shows his package, else his current rate (as
  // stored, named, where no amount holds it).
  const std::optional<tq::core::PersonRecord> driver = tq::core::ReadPerson(Person::Driver, Str(Edcodmot));
  DropStoredValue(Edvalmot);
  if (Rbvalmot->isChecked()) {
    ShowStoredAmount(Edvalmot, part("VALMOT"));
  } else if (driver) {
    const StoredAmount rate = DriverRateShown(*driver);
    ShowStoredAmount(Edvalmot, rate);
    if (rate.word && !unread) unread = rate.word;
  } else {
    ShowStoredAmount(Edvalmot, part("VALMOT"));
  }
  Lbtotvalm->setText(part(Rbvalmot->isChecked() ? "VALMOT" : "TOTVALMOT").shown);
  Lbtottaxm->setText(orZero(field("TOTTAXAM")));
  Edtotvalm->setText(figure([&amount] {
    return tq::core::OrderDriverTotal(amount("VALMOT"), amount("TOTVALMOT"), amount("SEGUROM"), amount("TOTTAXAM"));
  }));
  // The billing as stored, which a change keeps where it touches none of its
  // inputs; the fields no amount holds, which it prices afresh.
  std::vector<std::pair<std::string, std::string>> stored;
  for (const char* name : {"TOTHORN", "TOTHOR50", "TOTHOR100", "VALORN", "VALOR50", "VALOR100", "VALMOT",
                           "TOTVALMOT", "TOTTAXA", "TOTTAXAM", "BASEHORA", "TOTVAL", "HORA4"})
    stored.emplace_back(name, field(name));
  std::set<std::string> unreadFields;
  for (const char* name : {"VALORN", "VALOR50", "VALOR100", "VALMOT", "TOTVALMOT", "TOTTAXA", "TOTTAXAM", "TOTVAL",
                           "VALOR", "PORCTAXA", "TAXAPERIM", "SEGURO", "PORCTAXAM", "TAXAPERIMM", "SEGUROM"})
    if (part(name).word) unreadFields.insert(name);
  auto bandMinutes = [&field](const char* name) {
    return static_cast<int>(tq::values::TimeTotalMinutes(field(name)));
  };
  const BandMinutes minutes{bandMinutes("TOTHORN"), bandMinutes("TOTHOR50"), bandMinutes("TOTHOR100")};
  // The time it was billed from; an order stored before the basis was kept
  // shows the one its band minutes tell, if any.
  const std::optional<BillingBasis> basis =
      StoredBasis(field("BASEHORA"), Inputs(), minutes, ReadBillingParameters(Data().TBSenha));
  for (auto [button, checked] : {std::pair<QRadioButton*, bool>{Rbhora1, basis == BillingBasis::Departure},
                                 std::pair<QRadioButton*, bool>{Rbhora2, basis == BillingBasis::Start}}) {
    const QSignalBlocker quiet(button);
    SetChecked(button, checked);
  }

  const bool editing = Editing();
  SetManual(Edvalor, editing && Rbvalor->isChecked());
  SetManual(Edvalmot, editing && Rbvalmot->isChecked());
  stored_ = StoredOrder{Inputs(), minutes, basis.value_or(BillingBasis::None), basis.has_value(), std::move(stored),
                        std::move(unreadFields)};
  SayUnreadValue(unread);
}

// -------------------------------------------------------------- handlers

void TTramelquin0021_0::EdcomandaExit() {
  // The number is typed for a new order only: an order being changed keeps its number.
  if (Edcomanda->text().isEmpty() || mode() == Mode::Changing) return;
  // The number on view (proposed, taken or loaded): the inputs typed since stay.
  if (KeyUnchanged()) return;
  const std::string number = KeyText();
  Edcomanda->setText(Q(number));
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(RecordTable(), description().keyOrder);
  if (!t->FindKey({number})) {
    // A new number: the rest of the window starts afresh.
    ClearInputs();
    Edcomanda->setText(Q(number));
    SetShownKey(number);
    Btn_Novo->setText(QStringLiteral("&Novo"));
    tq::ui::SetHint(Btn_Novo, QString::fromUtf8("Inclusão de dados"));
    PendingOperation.clear();
    SetMode(Mode::Inserting);
    return;
  }
  // An existing number shows that order, for viewing: a change goes through
  // Alterar (the password and the lock), never through Gravar of a new order.
  // The new order typed so far ends as Cancelar ends it, after its question;
  // kept, the number stays for the user to mend.
  ShowAttentionQuestion(QString::fromUtf8(kMsgOrderExists));
  if (!EndEditingForStoredRecord({Edcomanda, Rbord})) {
    Edcomanda->setFocus();
    return;
  }
  LoadOrder(*t);
  Btn_Imprimir->setEnabled(true);
}

void TTramelquin0021_0::RbordClick() { SetManual(Edcomanda, Rbord->isChecked()); }

void TTramelquin0021_0::EddataExit() { CheckDateField(Eddata, DateCheckVariant::BlankSkipping); }

void TTramelquin0021_0::Edhora1Exit() {
  if (TimeAccepted(Edhora1)) ShowSaveBilling();
}
void TTramelquin0021_0::Edhora2Exit() {
  if (TimeAccepted(Edhora2)) ShowSaveBilling();
}

void TTramelquin0021_0::Edhora3Exit() {
  if (!TimeAccepted(Edhora3)) return;
  if (EndBeforeStart(Str(Edhora1), Str(Edhora2), Str(Edhora3))) {
    ShowAttentionQuestion(QString::fromUtf8(kMsgOpenAnotherOrder));
    Edhora3->setText(QStringLiteral("24:00"));
  }
  ShowSaveBilling();
}

void TTramelquin0021_0::TimeBasisClick() {
  // With the client package on, the click only turns the package off.
  SetChecked(Rbvalor, false);
  if (!Rbhora1->isChecked() && !Rbhora2->isChecked()) return;
  auto refuse = [this](const char* message) {
    ShowAttentionQuestion(QString::fromUtf8(message));
    SetChecked(Rbhora1, false);
    SetChecked(Rbhora2, false);
    ShowSaveBilling();
  };
  if (!TimeFilled(Str(Edhora3))) {
    refuse(kMsgFillEndFirst);
  } else if (Rbhora1->isChecked()) {
    if (TimeFilled(Str(Edhora1))) ComputeBillingFromDeparture();
    else refuse(kMsgFillDeparture);
  } else if (Rbhora2->isChecked()) {
    if (TimeFilled(Str(Edhora2))) ComputeBillingFromStart();
    else refuse(kMsgFillStart);
  }
}

void TTramelquin0021_0::RbvalorClick() {
  SetChecked(Rbhora1, false);
  SetChecked(Rbhora2, false);
  if (Rbvalor->isChecked()) {
    SetManual(Edvalor, true);
    Edtotval->setText(Edvalor->text());
  } else {
    SetManual(Edvalor, false);
    // The package value is no hour rate: the client's rate comes back (a
    // record loaded or a window cleared puts its own value there).
    if (quiet_ == 0) ShowRate(Edvalor, RateOf(Person::Client, Str(Edcodcli)));
  }
  ShowSaveBilling();
}

void TTramelquin0021_0::RbvalmotClick() {
  SetManual(Edvalmot, Rbvalmot->isChecked());
  if (!Rbvalmot->isChecked() && quiet_ == 0) ShowRate(Edvalmot, RateOf(Person::Driver, Str(Edcodmot)));
  ShowSaveBilling();
}

void TTramelquin0021_0::EdvalorExit() {
  if (Edvalor->text().isEmpty()) Edvalor->setText(QStringLiteral("0,00"));
  else if (Rbvalor->isChecked()) ShowMoney(Edvalor);
  ShowSaveBilling();
}

void TTramelquin0021_0::EdvalmotExit() {
  if (Edvalmot->text().isEmpty()) Edvalmot->setText(QStringLiteral("0,00"));
  else if (Rbvalmot->isChecked()) ShowMoney(Edvalmot);
  ShowSaveBilling();
}

void TTramelquin0021_0::ClientTotalExit(QWidget* left) {
  auto* edit = static_cast<QLineEdit*>(left);
  const bool emptied = edit->text().isEmpty();
  if (left == Edporc) {
    if (emptied) Edporc->setText(QStringLiteral("0"));
  } else {
    if (emptied) edit->setText(QStringLiteral("0,00"));
    else ShowMoney(edit);
    if (left == Edtaxap && emptied && Rbvalor->isChecked()) Edporc->setText(QStringLiteral("0"));
  }
  ShowSaveBilling();
}

void TTramelquin0021_0::DriverTotalExit(QWidget* left) {
  auto* edit = static_cast<QLineEdit*>(left);
  const bool emptied = edit->text().isEmpty();
  if (emptied) edit->setText(left == Edporcm ? Money(QStringLiteral("0")) : QStringLiteral("0,00"));
  else ShowMoney(edit);
  if (left == Edtaxam && emptied && Rbvalmot->isChecked()) Edporcm->setText(QStringLiteral("0,00"));
  ShowSaveBilling();
}

void TTramelquin0021_0::CbpagChange() {
  if (!Editing()) return;
  SetManual(Edpag, Cbpag->currentText() != QString::fromUtf8("À VISTA"));
}

void TTramelquin0021_0::ReadObservationRule() {
  enterInObservation_ = tq::core::CurrentInitialParameters().EnterInObservation();
}

int TTramelquin0021_0::ObservationLines() const {
  QTextDocument* doc = Edobs->document();
  doc->setTextWidth(Edobs->viewport()->width());
  doc->documentLayout()->documentSize();  // lays the text out at the box's width
  int lines = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
  return lines;
}

namespace {

// Keys that put text into a memo: characters, Enter, Tab, and paste, undo
// and redo (Ctrl+V, Ctrl+Z, Ctrl+Y), which may put text back.
bool AddsText(char16_t key) {
  return (key >= 32 && key != 127) || key == 13 || key == 10 || key == 9 || key == 22 || key == 26 || key == 25;
}

}  // namespace

void TTramelquin0021_0::EdobsKeyPress(char16_t& key) {
  if (key == 0) return;
  if (!enterInObservation_) {
    tq::ui::EnterAsTab(Edobs, key);
    return;
  }
  if (!AddsText(key)) return;  // copying, cutting, deleting pass in a full box
  if (ObservationLines() > kObservationLines) {
    key = 0;
    ShowAttentionQuestion(QString::fromUtf8(kMsgObservationFull));
  }
}

// --------------------------------------------------------------- billing

void TTramelquin0021_0::ComputeBillingFromDeparture() { RunBilling(true); }
void TTramelquin0021_0::ComputeBillingFromStart() { RunBilling(false); }

void TTramelquin0021_0::RunBilling(bool) {
  // The basis button just checked: the billing from its time, with the
  // money inputs in their formats.
  for (tq::ui::Edit* e : {Edporc, Edporcm})
    if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
  ShowMoney(Edvalor);
  ShowMoney(Edvalmot);
  ShowSaveBilling();
}

SaveOutcome TTramelquin0021_0::SaveBillingNow() {
  // Without his package the driver's value edit shows his rate, which the
  // billing reads from his record: it shows the rate billed, as his record
  // holds it now (another station may have changed it since it was shown),
  // one no amount holds as stored.
  std::optional<tq::core::PersonRecord> driver;
  if (!Rbvalmot->isChecked()) {
    driver = tq::core::ReadPerson(Person::Driver, Str(Edcodmot));
    if (driver) {
      const StoredAmount rate = DriverRateShown(*driver);
      if (Edvalmot->text() != rate.shown || HeldStoredValue(Edvalmot) != rate.word) ShowStoredAmount(Edvalmot, rate);
    }
  }
  // An input holding a stored value no amount holds bills nothing: its word,
  // and no totals on view (Gravar shows it too).
  try {
    for (QLineEdit* e : {Edvalor, Edseguro, Edtaxap, Edporc, Edvalmot, Edsegurom, Edtaxam, Edporcm})
      (void)InputAmount(e);
  } catch (const tq::ConversionError&) {
    Edtotval->clear();
    Edtotvalm->clear();
    throw;
  }
  const OrderInputs now = Inputs();
  const std::optional<std::string> rate = now.driverPackage ? std::nullopt : DriverRate(driver);
  const bool change = mode() == Mode::Changing && stored_;
  return BillForSave(now, change ? &*stored_ : nullptr, rate, ReadBillingParameters(Data().TBSenha));
}

void TTramelquin0021_0::ShowSaveBilling() {
  if (quiet_ > 0 || !Editing()) return;
  SaveOutcome s;
  try {
    s = SaveBillingNow();
  } catch (const tq::ConversionError&) {
    // A value no amount holds, named when the order was shown and again by
    // Gravar: no totals rather than old ones until an amount replaces it.
    Edtotval->clear();
    Edtotvalm->clear();
    return;
  }
  if (!s.refusal) ShowOutcome(s);
}

void TTramelquin0021_0::ShowOutcome(const SaveOutcome& s) {
  Lbtotval->setText(Q(s.clientBase));
  Lbtottax->setText(Q(s.clientFees));
  Edtotval->setText(Q(s.clientTotal));
  Lbtotvalm->setText(Q(s.driverBase));
  Lbtottaxm->setText(Q(s.driverFees));
  Edtotvalm->setText(Q(s.driverTotal));
  if ((TimeFilled(Str(Edhora4)) ? Str(Edhora4) : std::string()) != s.hours) Edhora4->setText(Q(s.hours));
}

}  // namespace tq::issuing
