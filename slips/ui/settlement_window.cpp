#include "slips/ui/settlement_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/field_check_handlers.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/system/money.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "slips/ui/slip_controls.h"
#include "platform/ui/text.h"

namespace tq::slips_ui {

using tq::ui::U;

using namespace tq::forms;

TTramelquin0072_0* Tramelquin0072_0 = nullptr;

namespace {

constexpr char kDateMask[] = "!99/99/9999;1;_";

bool Settled(tq::data::Table& row) { return !FieldText(row, "Pagamento").isEmpty(); }

// The look-up refuses a settled slip and stays on it.
bool RefuseSettled(tq::data::Table& row) {
  if (!Settled(row)) return false;
  ShowAttention(U(kMsgJaDadoBaixa));
  return true;
}

}  // namespace

RecordEditDescription TTramelquin0072_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0072_0");
  d.caption = QStringLiteral("Baixar Boletos Emitidos");
  d.keyField = "NumDoc";
  d.keyOrder = "NumDoc";
  d.codeWidth = 1;
  // Nothing of the settlement typed; a settlement without its slip's number.
  d.allBlankMessage = U(kMsgBaixaVazia);
  d.requiredMessage = U(kMsgDocumentoInexistente);
  d.untypedIsBlank = true;
  d.novoCaption = QStringLiteral("&Baixar");
  d.novoHint = QString();
  d.cancelHint = U("Cancelar operação");
  d.novoChangesRecord = true;
  d.hasAlterar = d.hasExcluir = d.hasImprimir = false;
  d.lookupClass = tq::core::kBoletoLookup;
  d.callerTag = "baixa";
  d.launcher = &tq::core::OpenBoletoLookup;
  d.carryRefusal = &RefuseSettled;
  d.notStoredMessage = U(kMsgDocumentoInexistente);
  return d;
}

TTramelquin0072_0::TTramelquin0072_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);

  Ed_NumD = new tq::ui::Edit(QStringLiteral("Ed_NumD"), this);
  Ed_NumD->SetCharCase(tq::ui::CharCase::Upper);
  Ed_NumD->SetMaxLength(10);
  Ed_NumN1 = MakeEdit(this, "Ed_NumN1", 10);
  Ed_NumN2 = MakeEdit(this, "Ed_NumN2", 10);
  Ed_NumN3 = MakeEdit(this, "Ed_NumN3", 10);
  Ed_NumN = MakeEdit(this, "Ed_NumN", 10);
  Ed_Venc = MakeMaskEdit(this, "Ed_Venc", kDateMask);
  Ed_Pag = MakeMaskEdit(this, "Ed_Pag", kDateMask);
  Ed_Val = MakeMoneyEdit(this, "Ed_Val", 10);
  LimitDocumentValue(Ed_Val);
  Ed_Desc = MakeMoneyEdit(this, "Ed_Desc", 10);
  Ed_Mult = MakeMoneyEdit(this, "Ed_Mult", 10);
  Ed_ValC = MakeMoneyEdit(this, "Ed_ValC", 10);
  Ed_Prot = MakeMaskEdit(this, "Ed_Prot", kDateMask);
  Ed_Desp = MakeMoneyEdit(this, "Ed_Desp", 10);
  Ed_ValA = MakeMoneyEdit(this, "Ed_ValA", 10);
  Ed_DataA = MakeMaskEdit(this, "Ed_DataA", kDateMask);
  Ed_ValD = MakeMoneyEdit(this, "Ed_ValD", 10);
  Ed_DataD = MakeMaskEdit(this, "Ed_DataD", kDateMask);
  Ed_ValJ = MakeMoneyEdit(this, "Ed_ValJ", 10);
  Ed_DataJ = MakeMaskEdit(this, "Ed_DataJ", kDateMask);
  Ed_CodC = MakeEdit(this, "Ed_CodC", 6);
  Ed_Cli = MakeEdit(this, "Ed_Cli", 60);
  Ed_Cnpj = MakeMaskEdit(this, "Ed_Cnpj", "");
  Ed_End = MakeEdit(this, "Ed_End", 60);
  Ed_Bai = MakeEdit(this, "Ed_Bai", 30);
  Ed_Cid = MakeEdit(this, "Ed_Cid", 30);
  Ed_Uf = MakeCombo(this, "Ed_Uf", UfList(), 2);
  Ed_Cep = MakeMaskEdit(this, "Ed_Cep", "99999-999;1;_");
  for (QWidget* w : {Ed_Venc, Ed_Pag, Ed_Prot, Ed_DataA, Ed_DataD, Ed_DataJ}) w->setFixedWidth(90);
  for (QWidget* w : {static_cast<QWidget*>(Ed_NumD), static_cast<QWidget*>(Ed_NumN1), static_cast<QWidget*>(Ed_NumN2),
                     static_cast<QWidget*>(Ed_NumN3), static_cast<QWidget*>(Ed_NumN)})
    w->setFixedWidth(100);
  Ed_CodC->setFixedWidth(70);
  Ed_Cep->setFixedWidth(90);
  Ed_Uf->setFixedWidth(60);
  Ed_Cnpj->setFixedWidth(150);

  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  grid->addWidget(Box(this, "  Número do Documento :  ", {Ed_NumD}), 0, 0);
  grid->addWidget(Box(this, "  Nosso Número :  ", {Ed_NumN1, Ed_NumN2, Ed_NumN3, Ed_NumN}), 0, 1, 1, 2);
  grid->addWidget(Box(this, "  Vencimento :  ", {Ed_Venc}), 0, 3);
  grid->addWidget(Box(this, "  Pagamento :  ", {Ed_Pag}), 1, 0);
  grid->addWidget(Box(this, "  (=) Valor do Documento :  ", {Ed_Val}), 1, 1);
  grid->addWidget(Box(this, "  (-) Desconto / Abatimento :  ", {Ed_Desc}), 1, 2);
  grid->addWidget(Box(this, "  (+) Mora / Multa :  ", {Ed_Mult}), 1, 3);
  grid->addWidget(Box(this, "  (=) Valor Cobrado :  ", {Ed_ValC}), 2, 3);

  QGroupBox* instr = InstructionsBox(this, Ed_Prot, Ed_Desp, Ed_ValA, Ed_DataA, Ed_ValD, Ed_DataD, Ed_ValJ, Ed_DataJ);

  auto* sacado = new QGroupBox(QStringLiteral("  Sacado :"), this);
  auto* sg = new QGridLayout(sacado);
  sg->setContentsMargins(6, 2, 6, 4);
  for (QWidget* w : std::initializer_list<QWidget*>{Ed_CodC, Ed_Cli, Ed_Cnpj, Ed_End, Ed_Bai, Ed_Cid, Ed_Uf, Ed_Cep})
    w->setParent(sacado);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("Cliente :")), 0, 0, Qt::AlignRight);
  auto* r0 = new QHBoxLayout;
  r0->addWidget(Ed_CodC);
  r0->addWidget(Ed_Cli, 1);
  r0->addWidget(Ed_Cnpj);
  sg->addLayout(r0, 0, 1, 1, 5);
  sg->addWidget(MakeLabel(sacado, U("Endereço :")), 1, 0, Qt::AlignRight);
  sg->addWidget(Ed_End, 1, 1, 1, 5);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("Bairro :")), 2, 0, Qt::AlignRight);
  sg->addWidget(Ed_Bai, 2, 1);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("Cidade :")), 2, 2, Qt::AlignRight);
  sg->addWidget(Ed_Cid, 2, 3);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("UF :")), 2, 4, Qt::AlignRight);
  sg->addWidget(Ed_Uf, 2, 5, Qt::AlignLeft);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("CEP :")), 3, 0, Qt::AlignRight);
  sg->addWidget(Ed_Cep, 3, 1, Qt::AlignLeft);
  sg->setColumnStretch(1, 1);
  sg->setColumnStretch(3, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(ToolBar1, 1);
  top->addWidget(Lbdata);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(grid);
  root->addWidget(instr);
  root->addWidget(sacado);
  root->addStretch(1);
  resize(785, 520);
  setTabOrder(Ed_NumD, Ed_Pag);
  setTabOrder(Ed_Pag, Ed_Desc);
  setTabOrder(Ed_Desc, Ed_Mult);
  setTabOrder(Ed_Mult, Ed_ValC);

  // The document number takes the money keys (digits, Backspace, ",").
  tq::ui::OnKeyPress(Ed_NumD, [this](char16_t& key) {
    if (key == 13) {
      tq::ui::EnterAsTab(Ed_NumD, key);
    } else if (key != 0 && !tq::ui::MoneyKeyAllowed(key)) {
      key = 0;
      QApplication::beep();
    }
  });
  tq::ui::OnExit(Ed_NumD, [this] { RunWhole([this] { Ed_NumDExit(); }); });
  InstallDateCheck(Ed_Pag, DateCheckVariant::BlankSkipping);

  // Only the settlement's five fields are written.
  constexpr unsigned kShown = kSystem | kNoWrite | kNoBlankTest;
  SetBindings({{Ed_NumD, "NumDoc", BindKind::Text, kKey | kNoWrite | kRequired},
               {Ed_NumN, "NossNum", BindKind::Text, kShown},
               {Ed_NumN1, "NossNum1", BindKind::Text, kShown},
               {Ed_NumN2, "NossNum2", BindKind::Text, kShown},
               {Ed_NumN3, "NossNum3", BindKind::Text, kShown},
               {Ed_Venc, "Vencimento", BindKind::Date, kShown},
               {Ed_Val, "ValorDoc", BindKind::Money, kShown},
               {Ed_Desc, "Desconto2", BindKind::Money, kNoBlankTest},
               {Ed_Mult, "Mora", BindKind::Money, kNoBlankTest},
               {Ed_ValC, "ValorCob", BindKind::Money},
               {Ed_Pag, "Pagamento", BindKind::Date},
               {Ed_Prot, "Protestar", BindKind::Date, kShown},
               {Ed_Desp, "Despesas", BindKind::Money, kShown},
               {Ed_ValA, "Abatimento", BindKind::Money, kShown},
               {Ed_DataA, "DtAbatimento", BindKind::Date, kShown},
               {Ed_ValD, "Desconto1", BindKind::Money, kShown},
               {Ed_DataD, "DtDesconto", BindKind::Date, kShown},
               {Ed_ValJ, "Juros", BindKind::Money, kShown},
               {Ed_DataJ, "DtJuros", BindKind::Date, kShown},
               {Ed_CodC, "CodCli", BindKind::Text, kShown},
               {Ed_Cli, "Cliente", BindKind::Text, kShown},
               {Ed_Cnpj, "Cnpj", BindKind::Text, kShown},
               {Ed_End, "Endereco", BindKind::Text, kShown},
               {Ed_Bai, "Bairro", BindKind::Text, kShown},
               {Ed_Cid, "Cidade", BindKind::Text, kShown},
               {Ed_Uf, "Uf", BindKind::Text, kShown},
               {Ed_Cep, "Cep", BindKind::Text, kShown}});
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0072_0::RecordTable() { return Data().TBBoleto; }

void TTramelquin0072_0::FormActivate() { Lbdata->setText(tq::ui::TodayText()); }

QWidget* TTramelquin0072_0::AlterarFocus() { return Ed_NumD; }

void TTramelquin0072_0::AfterOwnCarry(tq::data::Table&) { Ed_Pag->setText(tq::ui::TodayText()); }

std::vector<std::pair<QLineEdit*, const char*>> TTramelquin0072_0::InstructionAmounts() const {
  return {{Ed_Desp, "Despesas"}, {Ed_ValA, "Abatimento"}, {Ed_ValD, "Desconto1"}, {Ed_ValJ, "Juros"}};
}

bool TTramelquin0072_0::MayChange(tq::data::Table& row) { return !RefuseSettled(row); }

bool TTramelquin0072_0::MayWrite(tq::data::Table& row) {
  // Read again under the lock: settled meanwhile (at another station) stays as it was.
  if (RefuseSettled(row)) return false;
  // A slip holding an amount no amount holds is settled by nobody: its word.
  (void)row.FieldByName("ValorDoc").AsMoney();
  for (const auto& [edit, field] : InstructionAmounts()) (void)row.FieldByName(field).AsMoney();
  if (Ed_Pag->isBlank()) {
    // A settlement without its payment date is refused as the date conversion would.
    tq::ui::ShowError(U("'") + Ed_Pag->text() + U("' não é uma data válida"));
    Ed_Pag->setFocus();
    return false;
  }
  // A slip written off may be meant; a forgotten amount must not pass unseen.
  if (tq::values::Money::ParseOrZero(Ed_ValC->text().toStdString()).Cents() == 0 &&
      tq::ui::MessageBox(U(kMsgValorCobradoZero), U(tq::ui::kAttentionCaption), tq::ui::Icon::Question,
                         tq::ui::Buttons::YesNo, 2) != tq::ui::Answer::Yes) {
    Ed_ValC->setFocus();
    return false;
  }
  return true;
}

void TTramelquin0072_0::WriteFields(tq::data::Table& t) {
  RecordEditForm::WriteFields(t);
  SetField(t, "Status", QStringLiteral("SIM"));
}

void TTramelquin0072_0::Ed_NumDExit() {
  const QString number = Ed_NumD->text().trimmed();
  // The number of the slip on view: nothing to load again (the typed
  // settlement and the focus stay where the user put them).
  if (!number.isEmpty() && KeyUnchanged()) return;
  if (number.isEmpty()) {
    ShowAttention(U(kMsgDocumentoInexistente));
    Ed_NumD->setFocus();
    return;
  }
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(RecordTable(), description().keyOrder);
  bool whole = false;
  number.toLongLong(&whole);
  if (!whole || !t->FindKey({number.toStdString()})) {
    ShowAttention(U(kMsgDocumentoInexistente));
    Ed_NumD->setFocus();
    return;
  }
  if (Settled(*t)) {
    ShowAttention(U(kMsgJaDadoBaixa));
    Ed_NumD->setFocus();
    return;
  }
  // During Baixar the lock goes with the slip on view, which shows the slip
  // as read under it. A settlement typed for the slip on view never goes to
  // another slip: the number asks as Cancelar asks; Sim drops the typing,
  // Não keeps it on its slip and puts the slip's number back.
  tq::data::Table* row = t.get();
  const bool baixar = mode() == Mode::Changing;
  if (baixar) {
    if (!MayDropTypingFor({Ed_NumD})) {
      // Não: the typed settlement stays with the slip on view, and so does
      // its number.
      Ed_NumD->setText(QString::fromStdString(ShownKey()));
      tq::ui::AcceptInput(Ed_NumD);
      Ed_NumD->setFocus();
      return;
    }
    if (!HoldsLockOn(number.toStdString()) && !LockStoredRecord(number.toStdString(), kMsgSelectToChange)) {
      Ed_NumD->setFocus();
      return;
    }
    row = LockedRow();
    if (Settled(*row)) {  // settled at another station meanwhile
      ReleaseRecordLock();
      ShowAttention(U(kMsgJaDadoBaixa));
      Ed_NumD->setFocus();
      return;
    }
  }
  // A value no amount holds is shown as stored and named once, after the
  // whole slip is in.
  std::optional<std::string> unread;
  LoadRecord(*row, 0, &unread);
  // The instruction amounts as the table gives them, without the money format.
  for (const auto& [edit, field] : InstructionAmounts()) {
    const StoredAmount value = ReadStoredAmount(row->FieldByName(field));
    if (value.word && !unread) unread = value.word;
    edit->setText(QString::fromStdString(value.text));
  }
  Ed_Pag->setText(tq::ui::TodayText());
  SayUnreadValue(unread);
  // The settlement of this slip is typed from here.
  if (baixar) ChangeStartsHere();
  tq::ui::FocusAfterExit(Ed_Pag);
}

}  // namespace tq::slips_ui
