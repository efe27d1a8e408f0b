/*
 * Builds the window for the single company row of TBEmpresa and binds its inputs to that row's
 * fields. The inputs are the name, a CNPJ/CPF number switched by two radio buttons, two address
 * blocks and a group of bank details. Novo is routed through a password gate, TTramelquin00Emp_1,
 * which the constructor creates and registers under guardClass. The gate's answer comes back
 * through NovoGranted, which sets novoGranted_ and calls Btn_NovoClick again. FormActivate reloads
 * the stored company unless a change is in progress. The bank code is checked against the bank
 * table when focus leaves it and again as an input check.
 */
#include "registrations/company_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/input_check.h"
#include "forms/number_input.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "registrations/bank_table.h"
#include "registrations/password_gates.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin00Emp_0* Tramelquin00Emp_0 = nullptr;

// The key is RAZAOSOCIAL, ordered by RazaoSocial, and there is no proposed code. guardClass is the
// name under which the constructor registers gate_ and the destructor clears it.
RecordEditDescription TTramelquin00Emp_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin00Emp_0");
  d.caption = QStringLiteral("Dados da Empresa");
  d.keyField = "RAZAOSOCIAL";
  d.keyOrder = "RazaoSocial";
  d.requiredMessage = QString::fromUtf8("Razão social da empresa deve ser preenchido.");
  d.deleteQuestion = QStringLiteral("Deseja excluir este item?");
  d.novoHint = QString::fromUtf8("Inclusão de dados");
  d.cancelHint = QString::fromUtf8("Cancelar operação");
  d.hasConsultar = false;
  d.hasImprimir = false;
  d.proposesCode = false;
  d.untypedIsBlank = true;
  d.singleRow = true;
  d.guardClass = "TTramelquin00Emp_1";
  return d;
}

namespace {

// Turns the bank table's std::string codes into the QStringList that MakeCombo takes for Ed_CodB.
QStringList BankCodes() {
  QStringList codes;
  for (const std::string& c : CompanyBankComboCodes()) codes << QString::fromStdString(c);
  return codes;
}

// The settings both address blocks share, with only the caption differing; captions go through
// fromUtf8 because they carry accented letters.
AddressBlockForm CompanyBlock(const char* caption) {
  AddressBlockForm form;
  form.caption = QString::fromUtf8(caption);
  form.streetLabel = QStringLiteral("Rua/Avenida :");
  form.stateLabel = QStringLiteral("Estado :");
  form.contactLabel = QString::fromUtf8("Responsável :");
  form.streetMaxLength = 50;
  return form;
}

}  // namespace

TTramelquin00Emp_0::TTramelquin00Emp_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Ed_Razsoc = MakeEdit(this, "Ed_Razsoc", 50, false);
  Rb_Cnpj = new QRadioButton(QStringLiteral("C.N.P.J."), this);
  Rb_Cnpj->setObjectName(QStringLiteral("Rb_Cnpj"));
  Rb_Cpf = new QRadioButton(QStringLiteral("C.P.F."), this);
  Rb_Cpf->setObjectName(QStringLiteral("Rb_Cpf"));
  Ed_Cnpj = MakeMaskEdit(this, "Ed_Cnpj", "");
  tq::ui::SetMaxLength(Ed_Cnpj, 20);
  Ed_Inscest = MakeEdit(this, "Ed_Inscest", 20);
  Ed_Nomefan = MakeEdit(this, "Ed_Nomefan", 50, false);
  Ed_Site = MakeEdit(this, "Ed_Site", 40, false);
  Ed_Email = MakeEdit(this, "Ed_Email", 40, false);

  block1_ = BuildAddressBlock(this, 1, CompanyBlock("    Endereço Administrativo :    "));
  block2_ = BuildAddressBlock(this, 2, CompanyBlock("    Endereço de Logística :    "));
  // The company's texts keep the case they are typed in; only the state
  // registration, the place of payment and the payee are held in capitals.
  for (const AddressBlock* b : {&block1_, &block2_})
    for (QLineEdit* e : {static_cast<QLineEdit*>(b->end), static_cast<QLineEdit*>(b->bairro),
                         static_cast<QLineEdit*>(b->cid), static_cast<QLineEdit*>(b->ddd), b->tel1, b->tel2,
                         static_cast<QLineEdit*>(b->contato)})
      tq::ui::SetCharCase(e, tq::ui::CharCase::Normal);
  // Comes before the layout and tab order below, which use the address members by name (Endereco1,
  // Endereco2, Ed_End1, Ed_Contato1, Ed_Contato2 and the block combos).
  NameAddressControls(this, block1_, block2_);

  // The bank inputs are children of this group box; `ib` is only a shorter name for it as their
  // parent.
  Infobanco = new QGroupBox(QString::fromUtf8("    Informações Bancárias para Emissão de Boletos :    "), this);
  Infobanco->setObjectName(QStringLiteral("Infobanco"));
  QWidget* ib = Infobanco;
  Ed_CodB = MakeCombo(ib, "Ed_CodB", BankCodes(), 3);
  Ed_Banco = MakeEdit(ib, "Ed_Banco", 60, false);
  Ed_Agencia = MakeEdit(ib, "Ed_Agencia", 6, false);
  Ed_DigA = MakeEdit(ib, "Ed_DigA", 3, false);
  Ed_CCor = MakeEdit(ib, "Ed_CCor", 10, false);
  Ed_DigC = MakeEdit(ib, "Ed_DigC", 3, false);
  Ed_Loc = MakeEdit(ib, "Ed_Loc", 60);
  Ed_Ced = MakeEdit(ib, "Ed_Ced", 60);
  Ed_Cart = MakeEdit(ib, "Ed_Cart", 6, false);
  Ed_Esp = MakeEdit(ib, "Ed_Esp", 3, false);
  // A date mask; the value is bound below as BindKind::Today with kSystem, not as typed free text.
  Ed_Data = MakeMaskEdit(ib, "Ed_Data", "!99/99/9999;1;_");
  Ed_CodB->setFixedWidth(70);
  Ed_Banco->setMinimumWidth(200);
  Ed_DigA->setFixedWidth(40);
  Ed_DigC->setFixedWidth(40);
  Ed_Agencia->setFixedWidth(70);
  Ed_CCor->setFixedWidth(100);
  Ed_Cart->setFixedWidth(80);
  Ed_Esp->setFixedWidth(50);
  Ed_Data->setFixedWidth(100);
  Ed_Cnpj->setFixedWidth(160);

  // Four columns: labels in 0 and 2, inputs in 1 and 3. Only column 1 stretches, so in the first
  // row the bank name grows beside the fixed-width code.
  auto* bank = new QGridLayout(Infobanco);
  bank->addWidget(MakeLabel(ib, QStringLiteral("Banco :")), 0, 0, Qt::AlignRight);
  auto* bankRow = new QHBoxLayout;
  bankRow->addWidget(Ed_CodB);
  bankRow->addWidget(Ed_Banco, 1);
  bank->addLayout(bankRow, 0, 1);
  bank->addWidget(MakeLabel(ib, QString::fromUtf8("Agência : ")), 0, 2, Qt::AlignRight);
  auto* account = new QHBoxLayout;
  account->addWidget(Ed_Agencia);
  account->addWidget(Ed_DigA);
  account->addSpacing(12);
  account->addWidget(MakeLabel(ib, QStringLiteral("Conta Corrente :")));
  account->addWidget(Ed_CCor);
  account->addWidget(Ed_DigC);
  bank->addLayout(account, 0, 3);
  bank->addWidget(MakeLabel(ib, QStringLiteral("Local Pagamento :")), 1, 0, Qt::AlignRight);
  bank->addWidget(Ed_Loc, 1, 1, 1, 3);
  bank->addWidget(MakeLabel(ib, QStringLiteral("Cedente :")), 2, 0, Qt::AlignRight);
  bank->addWidget(Ed_Ced, 2, 1, 1, 3);
  bank->addWidget(MakeLabel(ib, QStringLiteral("Carteira :")), 3, 0, Qt::AlignRight);
  auto* last = new QHBoxLayout;
  last->addWidget(Ed_Cart);
  last->addSpacing(16);
  last->addWidget(MakeLabel(ib, QString::fromUtf8("Espécie :")));
  last->addWidget(Ed_Esp);
  last->addStretch(1);
  last->addWidget(MakeLabel(ib, QString::fromUtf8("Data da Última Alteração:")));
  last->addWidget(Ed_Data);
  bank->addLayout(last, 3, 1, 1, 3);
  bank->setColumnStretch(1, 1);

  // Name, nickname and site span the stretching columns 1 and 3; the radio buttons, number and
  // state registration share one row.
  auto* top = new QGridLayout;
  top->addWidget(MakeLabel(this, QString::fromUtf8("Razão Social :")), 0, 0, Qt::AlignRight);
  top->addWidget(Ed_Razsoc, 0, 1, 1, 3);
  auto* number = new QHBoxLayout;
  number->addWidget(Rb_Cnpj);
  number->addWidget(Rb_Cpf);
  number->addWidget(Ed_Cnpj);
  number->addSpacing(16);
  number->addWidget(MakeLabel(this, QStringLiteral("Insc. Est. / R.G. :")));
  number->addWidget(Ed_Inscest, 1);
  top->addLayout(number, 1, 1, 1, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("Nome Fantasia :")), 2, 0, Qt::AlignRight);
  top->addWidget(Ed_Nomefan, 2, 1, 1, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("Site :")), 3, 0, Qt::AlignRight);
  top->addWidget(Ed_Site, 3, 1);
  top->addWidget(MakeLabel(this, QStringLiteral("e-mail :")), 3, 2, Qt::AlignRight);
  top->addWidget(Ed_Email, 3, 3);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);

  // ToolBar1 belongs to the base form; the stretch at the end keeps the groups at the top when the
  // window is taller than its contents.
  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(top);
  root->addWidget(Endereco1);
  root->addWidget(Endereco2);
  root->addWidget(Infobanco);
  root->addStretch(1);
  resize(900, 660);

  // The tab chain runs from the name through the number inputs into the first address block at
  // Ed_End1. It then jumps from Ed_Contato1 to Ed_End2, and from Ed_Contato2 through every bank
  // input. Tab order inside each block is not set here.
  QWidget* tabs[] = {Ed_Razsoc, Rb_Cnpj, Rb_Cpf, Ed_Cnpj, Ed_Inscest, Ed_Nomefan, Ed_Site, Ed_Email, Ed_End1};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);
  setTabOrder(Ed_Contato1, Ed_End2);
  QWidget* bankTabs[] = {Ed_Contato2, Ed_CodB, Ed_Banco, Ed_Agencia, Ed_DigA, Ed_CCor,
                         Ed_DigC,     Ed_Loc,  Ed_Ced,   Ed_Cart,    Ed_Esp,  Ed_Data};
  for (size_t i = 1; i < std::size(bankTabs); ++i) setTabOrder(bankTabs[i - 1], bankTabs[i]);

  tq::ui::OnRadioButtonClick(Rb_Cnpj, [this] { Rb_CnpjClick(); });
  tq::ui::OnRadioButtonClick(Rb_Cpf, [this] { Rb_CpfClick(); });
  tq::ui::OnExit(Ed_Cnpj, [this] { Ed_CnpjExit(); });
  // The same number check as on exit, run again as an input check that returns whether the number
  // is accepted.
  SetInputCheck(Ed_Cnpj, [this] { return RecheckNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf); });
  tq::ui::OnExit(Ed_CodB, [this] { Ed_CodBExit(); });
  // Lets Gravar refuse an unknown bank code even when focus never left the combo.
  SetInputCheck(Ed_CodB, [this] { return CheckBankCode(); });
  InstallAddressCopy(block1_, block2_);

  // Written in this order; the inputs marked kNoBlankTest are not looked at
  // by the all-blank check.
  constexpr unsigned kFree = kNoBlankTest;
  // Only the company name is key and required; the site and e-mail are left out of the all-blank
  // check.
  std::vector<FieldBinding> bindings = {{Ed_Razsoc, "RAZAOSOCIAL", BindKind::Text, kKey | kRequired},
                                        {Ed_Cnpj, "CNPJ"},
                                        {Ed_Inscest, "INSCREST"},
                                        {Ed_Nomefan, "NOMEFAN"},
                                        {Ed_Site, "SITE", BindKind::Text, kFree},
                                        {Ed_Email, "EMAIL", BindKind::Text, kFree}};
  // Each block's bindings go between the top fields and the bank fields: block 1 first, then block
  // 2.
  for (int n : {1, 2}) {
    const std::vector<FieldBinding> block = AddressBindings(n == 1 ? block1_ : block2_, n);
    bindings.insert(bindings.end(), block.begin(), block.end());
  }
  // The two radio buttons are bound without a field name, at the end of the list.
  bindings.insert(bindings.end(), {{Ed_CodB, "CODBANCO", BindKind::Text, kFree},
                                   {Ed_Banco, "BANCO", BindKind::Text, kSystem},
                                   {Ed_Agencia, "AGENCIA"},
                                   {Ed_DigA, "DIGITOA", BindKind::Text, kFree},
                                   {Ed_CCor, "CONTAC"},
                                   {Ed_DigC, "DIGITOC", BindKind::Text, kFree},
                                   {Ed_Loc, "LOCALPAG", BindKind::Text, kFree},
                                   {Ed_Ced, "CEDENTE", BindKind::Text, kFree},
                                   {Ed_Cart, "CARTEIRA", BindKind::Text, kFree},
                                   {Ed_Esp, "ESPECIE", BindKind::Text, kFree},
                                   {Ed_Data, "DATA", BindKind::Today, kSystem | kFree},
                                   {Rb_Cnpj},
                                   {Rb_Cpf}});
  // ClearInputs needs the bindings already in place; it also resets the number input and fills the
  // espécie with "R$".
  SetBindings(std::move(bindings));
  ClearInputs();
  SetBrowseState();

  // Registering the gate under guardClass lets code that looks the form up by that class name
  // reach this window's gate.
  gate_ = std::make_unique<TTramelquin00Emp_1>();
  tq::core::SetForm(description().guardClass, gate_.get());
}

TTramelquin00Emp_0::~TTramelquin00Emp_0() {
  // Clears the registry entry only while it still points at this window's gate, so a gate
  // registered there later is left in place.
  if (tq::core::FindForm(description().guardClass) == gate_.get()) tq::core::SetForm(description().guardClass, nullptr);
}

// Without a grant, the click only records "Novo" as pending and shows the gate with an empty,
// focused password edit. The grant is spent before the base Novo runs, so the next Novo asks for
// the password again.
void TTramelquin00Emp_0::Btn_NovoClick() {
  if (!novoGranted_) {
    PendingOperation = QString::fromLatin1(kPendingNovo);
    gate_->ShowForm();
    gate_->Edsenha->clear();
    gate_->Edsenha->setFocus();
    return;
  }
  novoGranted_ = false;
  RecordEditForm::Btn_NovoClick();
}

void TTramelquin00Emp_0::NovoGranted(const std::function<void()>& gateDone) {
  // A gate answer for any pending operation other than Novo is ignored here.
  if (PendingOperation != QLatin1String(kPendingNovo)) return;
  ShowForm();
  // The lambda captures `gateDone` by reference; this works because RunWhole is called and
  // finishes within this call.
  RunWhole([&] {
    novoGranted_ = true;
    Btn_NovoClick();
    gateDone();  // only once Novo went through: refused, the gate stays
  });
}

tq::data::Table& TTramelquin00Emp_0::RecordTable() { return Data().TBEmpresa; }

void TTramelquin00Emp_0::ClearInputs() {
  RecordEditForm::ClearInputs();
  ResetNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf);
  // R$ is the default espécie for every cleared form, including the start of a new company.
  Ed_Esp->setText(QStringLiteral("R$"));
}

void TTramelquin00Emp_0::AfterNovoOpen() {
  for (QComboBox* c : {Ed_CodB, Cb_Est1, Cb_Est2, Cb_Tipofone1_1, Cb_Tipofone1_2, Cb_Tipofone2_1, Cb_Tipofone2_2})
    SetListStyle(c, true);
  // The CNPJ mask without a radio button: the number is not checked.
  Ed_Cnpj->SetEditMask(QString::fromLatin1(kCnpjMask));
}

// Reads the company afresh with the key order from Description and looks only at the first row. A
// row whose RAZAOSOCIAL is empty counts as no company, and the button states are left as they
// were. The table is closed again afterwards, so it is not left open between loads.
void TTramelquin00Emp_0::LoadCompany() {
  tq::data::Table& t = RecordTable();
  t.Close();
  t.SetIndexFieldNames(description().keyOrder);
  t.Open();
  t.First();
  if (!t.IsEmpty() && !t.FieldByName("RAZAOSOCIAL").AsString().empty()) {
    CarryRecord(t);
    // With a company stored, Novo is turned off: the table holds a single row, so only Alterar is
    // offered.
    Btn_Novo->setEnabled(false);
    Btn_Alterar->setEnabled(true);
  }
  t.Close();
}

void TTramelquin00Emp_0::AfterOwnCarry(tq::data::Table& row) {
  // Passes the stored CNPJ text to ShowNumber, which marks the radio button that matches its
  // digits.
  ShowNumber(Ed_Cnpj, Rb_Cnpj, Rb_Cpf, FieldText(row, "CNPJ"));
}

void TTramelquin00Emp_0::FormActivate() {
  // A change keeps its typing and its lock, also while the gate asks for
  // its password.
  if (IsEditing() || RecordTable().State() == tq::data::DatasetState::Edit) return;
  // Closing the table first makes LoadCompany reopen it with its own index order.
  RecordTable().Close();
  LoadCompany();
}

void TTramelquin00Emp_0::Rb_CnpjClick() { SetNumberMask(Ed_Cnpj, kCnpjMask); }

void TTramelquin00Emp_0::Rb_CpfClick() { SetNumberMask(Ed_Cnpj, kCpfMask); }

void TTramelquin00Emp_0::Ed_CnpjExit() { CheckNumberInput(Ed_Cnpj, Rb_Cnpj, Rb_Cpf); }

void TTramelquin00Emp_0::Ed_CodBExit() { CheckBankCode(); }

// The combo's current text is what gets checked, whether typed or picked from the list; an empty
// code is accepted and Ed_Banco is left as it is.
bool TTramelquin00Emp_0::CheckBankCode() {
  const QString code = tq::ui::ControlText(Ed_CodB);
  if (code.isEmpty()) return true;
  if (auto name = CompanyBankName(code.toStdString())) {
    Ed_Banco->setText(QString::fromStdString(*name));
    return true;
  }
  ShowAttentionQuestion(QString::fromUtf8(kMsgUnknownBank));
  Ed_CodB->setFocus();
  return false;
}

}  // namespace tq::registrations
