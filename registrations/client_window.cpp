/*
 * Builds the client registration window on the generic record edit form. The constructor makes the
 * edits, two address blocks and a bank box, lays them out, sets the tab order, connects the
 * CNPJ/CPF controls and binds controls to fields of the client table. The overrides supply the
 * table, the focus targets, and the steps for a new client, clearing, a carried stored row and
 * Retornar. Only the number edit does lookups: leaving it searches clients by that number and may
 * load a stored client in place of the one being typed. Its input check refuses a number another
 * client holds.
 */
#include "registrations/client_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/data/table.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "forms/number_input.h"
#include "forms/input_check.h"
#include "forms/window_helpers.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "platform/ui/text.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0011_0* Tramelquin0011_0 = nullptr;

// CODCLI serves as both key field and key order. The listing class named here is the form whose
// TBCliente table AfterRetornar closes.
RecordEditDescription TTramelquin0011_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0011_0");
  d.caption = QStringLiteral("Cadastro de Clientes");
  d.keyField = "CODCLI";
  d.keyOrder = "CODCLI";
  d.requiredMessage = QString::fromUtf8("Razão social do cliente deve ser preenchido.");
  d.deleteQuestion = QStringLiteral("Deseja excluir este cliente?");
  d.novoHint = QString::fromUtf8("Inclusão de dados");
  d.cancelHint = QString::fromUtf8("Cancelar operação");
  d.lookupClass = tq::core::kClientLookup;
  d.callerTag = "clientes";
  d.launcher = &tq::core::OpenClientLookup;
  d.listingClass = "TTramelquin0011_2";
  d.listingModal = false;
  return d;
}

// Description() is evaluated for the base class before the body runs; ToolBar1, placed first in
// the root layout, is not made in this body.
TTramelquin0011_0::TTramelquin0011_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Ed_Codcli = MakeEdit(this, "Ed_Codcli", 6);
  // Made without a mask: the radio handlers and the number helpers give it the CNPJ or CPF mask.
  Ed_Cnpj = MakeMaskEdit(this, "Ed_Cnpj", "");
  Rb_Cnpj = new QRadioButton(QStringLiteral("C.N.P.J."), this);
  Rb_Cnpj->setObjectName(QStringLiteral("Rb_Cnpj"));
  Rb_Cpf = new QRadioButton(QStringLiteral("C.P.F."), this);
  Rb_Cpf->setObjectName(QStringLiteral("Rb_Cpf"));
  Ed_Inscest = MakeEdit(this, "Ed_Inscest", 20);
  Ed_Data = MakeMaskEdit(this, "Ed_Data", "!99/99/9999;1;_");
  Ed_Razsoc = MakeEdit(this, "Ed_Razsoc", 80);
  Ed_Nomefan = MakeEdit(this, "Ed_Nomefan", 60);
  Ed_Email = MakeEdit(this, "Ed_Email", 40, false, true);
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);
  // Both address blocks share every setting except their number and caption.
  auto block = [this](int n, const char* caption) {
    AddressBlockForm form;
    form.caption = QString::fromUtf8(caption);
    form.streetLabel = QString::fromUtf8("Endereço :");
    form.stateLabel = QStringLiteral("UF :");
    form.contactLabel = QStringLiteral("Contato :");
    form.streetMaxLength = 60;
    form.phoneEdits = true;
    return BuildAddressBlock(this, n, form);
  };
  block1_ = block(1, "    Endereço Administrativo :     ");
  block2_ = block(2, "    Endereço para Faturamento :     ");
  // Runs before the layout and tab order below. Those use Endereco1, Endereco2, Ed_End1,
  // Ed_Contato1 and Ed_Contato2, members this body does not assign itself.
  NameAddressControls(this, block1_, block2_);

  Infobanco = new QGroupBox(QString::fromUtf8("    Informações Bancárias :    "), this);
  Infobanco->setObjectName(QStringLiteral("Infobanco"));
  Ed_Banco = MakeEdit(Infobanco, "Ed_Banco", 20);
  Ed_Agencia = MakeEdit(Infobanco, "Ed_Agencia", 10);
  Ed_CCor = MakeEdit(Infobanco, "Ed_CCor", 10);
  auto* bank = new QHBoxLayout(Infobanco);
  bank->addWidget(MakeLabel(Infobanco, QStringLiteral("Banco :")));
  bank->addWidget(Ed_Banco, 2);
  bank->addWidget(MakeLabel(Infobanco, QString::fromUtf8("Agência :")));
  bank->addWidget(Ed_Agencia, 1);
  bank->addWidget(MakeLabel(Infobanco, QStringLiteral("Conta Corrente :")));
  bank->addWidget(Ed_CCor, 1);

  Ed_Valor = MakeMoneyEdit(this, "Ed_Valor");
  Cb_Situacli = MakeCombo(this, "Cb_Situacli", SituationItems(), 10);
  Cb_Situacli->setFixedWidth(130);

  Ed_Codcli->setFixedWidth(80);
  Ed_Cnpj->setFixedWidth(150);
  Ed_Data->setFixedWidth(100);

  // Top block.
  auto* top = new QGridLayout;
  top->addWidget(MakeLabel(this, QStringLiteral("Código  :")), 0, 0, Qt::AlignRight);
  auto* row0 = new QHBoxLayout;
  row0->addWidget(Ed_Codcli);
  row0->addSpacing(16);
  row0->addWidget(MakeLabel(this, QStringLiteral("CNPJ / CPF :")));
  row0->addWidget(Ed_Cnpj);
  row0->addWidget(Rb_Cnpj);
  row0->addWidget(Rb_Cpf);
  row0->addStretch(1);
  row0->addWidget(Lbdata);
  top->addLayout(row0, 0, 1, 1, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("Insc. Estadual / R.G. :")), 1, 0, Qt::AlignRight);
  top->addWidget(Ed_Inscest, 1, 1);
  top->addWidget(MakeLabel(this, QString::fromUtf8("Data Últ. Alter. :")), 1, 2, Qt::AlignRight);
  top->addWidget(Ed_Data, 1, 3, Qt::AlignLeft);
  top->addWidget(MakeLabel(this, QString::fromUtf8("Razão Social :")), 2, 0, Qt::AlignRight);
  top->addWidget(Ed_Razsoc, 2, 1, 1, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("Nome Fantasia :")), 3, 0, Qt::AlignRight);
  top->addWidget(Ed_Nomefan, 3, 1, 1, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("e-mail :")), 4, 0, Qt::AlignRight);
  top->addWidget(Ed_Email, 4, 1, 1, 3);
  top->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(MakeLabel(this, QStringLiteral("Valor da Hora :")));
  bottom->addWidget(Ed_Valor);
  bottom->addSpacing(24);
  bottom->addWidget(MakeLabel(this, QString::fromUtf8("Situação :")));
  bottom->addWidget(Cb_Situacli);
  bottom->addStretch(1);

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(top);
  root->addWidget(Endereco1);
  root->addWidget(Endereco2);
  root->addWidget(Infobanco);
  root->addLayout(bottom);
  root->addStretch(1);
  resize(760, 600);

  QWidget* tabs[] = {Ed_Codcli, Ed_Cnpj, Ed_Inscest, Ed_Data, Ed_Razsoc, Ed_Nomefan, Ed_Email, Ed_End1};
  // Chains each pair in turn, from the code through the e-mail to the first street edit. The calls
  // after it jump on from each block's contact and put the two radio buttons last.
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);
  setTabOrder(Ed_Contato1, Ed_End2);
  setTabOrder(Ed_Contato2, Ed_Banco);
  setTabOrder(Ed_Banco, Ed_Agencia);
  setTabOrder(Ed_Agencia, Ed_CCor);
  setTabOrder(Ed_CCor, Ed_Valor);
  setTabOrder(Ed_Valor, Cb_Situacli);
  setTabOrder(Cb_Situacli, Rb_Cnpj);
  setTabOrder(Rb_Cnpj, Rb_Cpf);

  tq::ui::OnRadioButtonClick(Rb_Cnpj, [this] { Rb_CnpjClick(); });
  tq::ui::OnRadioButtonClick(Rb_Cpf, [this] { Rb_CpfClick(); });
  tq::ui::OnExit(Ed_Cnpj, [this] { RunWhole([this] { Ed_CnpjExit(); }); });
  // Because of the &&, the search for other clients runs only after the number passes its recheck.
  SetInputCheck(Ed_Cnpj, [this] { return RecheckNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf) && NumberNotAnotherClients(); });
  InstallAddressCopy(block1_, block2_);

  // E-mail, value and date are exempt from the blank test; the date is also a system field.
  constexpr unsigned kFree = kNoBlankTest;
  // Written in this order.
  std::vector<FieldBinding> bindings = {{Ed_Codcli, "CODCLI", BindKind::Text, kKey | kSystem},
                                        {Ed_Razsoc, "RAZAOSOCIAL", BindKind::Text, kRequired},
                                        {Ed_Cnpj, "CNPJ"},
                                        {Ed_Inscest, "INSCREST"},
                                        {Ed_Nomefan, "NOMEFAN"},
                                        {Ed_Email, "EMAIL", BindKind::Text, kFree}};
  for (int n : {1, 2}) {
    const std::vector<FieldBinding> block = AddressBindings(n == 1 ? block1_ : block2_, n);
    bindings.insert(bindings.end(), block.begin(), block.end());
  }
  bindings.insert(bindings.end(), {{Ed_Banco, "BANCO"},
                                   {Ed_Agencia, "AGENCIA"},
                                   {Ed_CCor, "CONTAC"},
                                   {Cb_Situacli, "SITUACAO"},
                                   {Ed_Valor, "VALOR", BindKind::Money, kFree},
                                   {Ed_Data, "DATA", BindKind::Today, kSystem | kFree},
                                   {Rb_Cnpj},
                                   {Rb_Cpf}});
  SetBindings(std::move(bindings));
  // Called from the constructor, ClearInputs resolves to this class's override, so the number edit
  // and its radio buttons are reset as well before SetBrowseState runs.
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0011_0::RecordTable() { return Data().TBClientes; }

// Novo starts at the number; Alterar starts at the state registration, past the key and the
// number.
QWidget* TTramelquin0011_0::NovoFocus() { return Ed_Cnpj; }
QWidget* TTramelquin0011_0::AlterarFocus() { return Ed_Inscest; }

void TTramelquin0011_0::AfterNovoOpen() {
  // The six combos of the two address blocks get their list style when a new client opens, and the
  // situation starts as ATIVO.
  for (QComboBox* c : {Cb_Est1, Cb_Tipofone1_1, Cb_Tipofone1_2, Cb_Est2, Cb_Tipofone2_1, Cb_Tipofone2_2})
    SetListStyle(c, true);
  Cb_Situacli->setEditText(QStringLiteral("ATIVO"));
}

void TTramelquin0011_0::ClearInputs() {
  RecordEditForm::ClearInputs();
  // The base clears the bound controls first; the number edit's mask and radio choice are reset
  // after it.
  ResetNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf);
}

void TTramelquin0011_0::AfterOwnCarry(tq::data::Table& row) {
  ShowNumber(Ed_Cnpj, Rb_Cnpj, Rb_Cpf, FieldText(row, "CNPJ"));
}

// Closes the client table, then the client lookup's table and the listing form's TBCliente table.
// Each of the last two is closed only when its lookup, form or table is found.
void TTramelquin0011_0::AfterRetornar() {
  RecordTable().Close();
  if (tq::core::LookupSource* lookup = tq::core::FindLookup(tq::core::kClientLookup))
    lookup->LookupTable().Close();
  if (auto* listing = dynamic_cast<tq::core::FormTables*>(tq::core::FindForm("TTramelquin0011_2")))
    if (tq::data::Table* t = listing->FormTable("TBCliente")) t->Close();
}

// Rewritten on every activation, so the label follows the current date even while the window stays
// open.
void TTramelquin0011_0::FormActivate() { Lbdata->setText(tq::ui::TodayText()); }

void TTramelquin0011_0::Rb_CnpjClick() { SetNumberMask(Ed_Cnpj, kCnpjMask); }

void TTramelquin0011_0::Rb_CpfClick() { SetNumberMask(Ed_Cnpj, kCpfMask); }

void TTramelquin0011_0::Ed_CnpjExit() {
  // A number typed before the choice is a CNPJ or a CPF by its digits, and
  // is looked up and checked as such.
  if (!ChooseNumberKind(Ed_Cnpj, Rb_Cnpj, Rb_Cpf)) {
    // No kind fits the digits: the number is marked invalid and nothing is looked up.
    numberValid = false;
    return;
  }
  const QString T = tq::ui::ControlText(Ed_Cnpj);
  if (IsBlankNumber(Ed_Cnpj)) {
    numberValid = CheckNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf);  // a radio choice left blank
  } else {
    // Searches a second table made from RecordTable() with "CNPJ" and owned by `own`, so it is
    // released on every return.
    const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(RecordTable(), "CNPJ");
    tq::data::Table& t = *own;
    if (!t.IsEmpty()) t.FindNearest({T.toStdString()});
    // FindNearest may stop on a different number. Only an exact match counts as a stored client;
    // otherwise the number is only checked.
    if (!t.IsEmpty() && FieldText(t, "CNPJ") == T) {
      // The client being changed (locked by Alterar) finds itself among the
      // clients of that number.
      const std::string onView = KeyText();
      // Scans the rows of the same number only when this form holds a lock on the key on view.
      // Example: if clients 10 and 12 share the number and 12 is locked on view, the scan finds 12
      // and the method returns. With 15 on view instead, the table goes back to the bookmark,
      // client 10, which is then announced and carried.
      const bool itself = HoldsLockOn(onView) && [&] {
        const auto first = t.GetBookmark();
        for (; !t.Eof() && FieldText(t, "CNPJ") == T; t.Next())
          if (t.FieldByName("CODCLI").AsString() == onView) return true;
        t.GotoBookmark(first);
        return false;
      }();
      // Its own number: nothing to say or load, what was typed stays (the
      // lock keeps the row as Alterar showed it).
      if (itself) return;
      ShowAttentionQuestion(QString::fromUtf8("Número do CNPJ ou CPF já cadastrado."));
      // Another client is shown for viewing: changing it goes through
      // Alterar, which locks it and reads it again. The client typed so far
      // ends as Cancelar ends it, after its question; kept, the number stays
      // for the user to mend.
      if (!EndEditingForStoredRecord({Ed_Cnpj, Rb_Cnpj, Rb_Cpf})) {
        Ed_Cnpj->setFocus();
        return;
      }
      CarryRecord(t);
    } else if (Rb_Cnpj->isChecked() || Rb_Cpf->isChecked()) {
      numberValid = CheckNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf);
    }
  }
}

bool TTramelquin0011_0::NumberNotAnotherClients() {
  if (IsBlankNumber(Ed_Cnpj)) return true;
  const std::string number = tq::ui::ControlText(Ed_Cnpj).toStdString();
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(RecordTable(), "CNPJ");
  tq::data::Table& t = *own;
  const std::string code = KeyText();
  // Walks every row holding exactly this number, and any row whose CODCLI differs from the key on
  // view refuses. Example: saving client 10 passes if 10 alone holds the number. If 12 also holds
  // it, the check shows the message and puts focus on the number.
  for (t.FindNearest({number}); !t.Eof() && t.FieldByName("CNPJ").AsString() == number; t.Next())
    if (t.FieldByName("CODCLI").AsString() != code) {
      ShowAttentionQuestion(QString::fromUtf8("Número do CNPJ ou CPF já cadastrado."));
      Ed_Cnpj->setFocus();
      return false;
    }
  return true;
}

void TTramelquin0011_0::CopyAddressBlock() { tq::forms::CopyAddressBlock(block1_, block2_); }

}  // namespace tq::registrations
