/*
 * Builds the "Emissão de Boleto Bancário" editor over tbboleto on top of RecordEditForm. It
 * creates the widgets and layout, binds the edits to fields, and overrides the base's hooks for
 * new, change, write, print and delete. A new slip takes its bank data from TBEmpresa. Writing
 * first checks that the bank gives a check digit, then posts the row and writes the nosso número
 * parts in one transaction. Printing locks the stored row, rebuilds the slip from it and marks it
 * printed before the preview. Deletion sets pendingAction_ to "Excluir" and opens the password
 * gate, which calls back ExcluirConfirmado; a change sets "Alterar", and then the gate deletes
 * nothing.
 */
#include "slips/ui/slip_window.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/cnpj_cpf.h"
#include "forms/field_check_handlers.h"
#include "forms/input_check.h"
#include "forms/number_input.h"
#include "forms/stored_write.h"
#include "forms/window_helpers.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "slips/ui/slip_controls.h"
#include "slips/ui/slip_layout.h"
#include "slips/ui/slip_record.h"
#include "platform/ui/text.h"

namespace tq::slips_ui {

using tq::ui::U;

using namespace tq::forms;

TTramelquin0071_0* Tramelquin0071_0 = nullptr;

namespace {

// One mask shared by all seven date edits of the window.
constexpr char kDateMask[] = "!99/99/9999;1;_";

// The first slip number: the current year followed by 1.
std::string PrimeiroNumero() { return QDate::currentDate().toString(QStringLiteral("yyyy")).toStdString() + "1"; }

// The data module's slip table, and its company record.
tq::data::Table& Boletos() { return Data().TBBoleto; }

// The returned function holds the table by reference, so it must not outlive it; each call reads
// the field of whatever row is current at that moment.
FieldReader Reader(tq::data::Table& t) {
  return [&t](const std::string& f) { return FieldText(t, f.c_str()).toStdString(); };
}

// A slip counts as settled when it has a payment date or its Status is SIM. New slips are written
// with an empty Pagamento and Status NAO, so they start unsettled.
bool Settled(tq::data::Table& row) {
  return !FieldText(row, "Pagamento").isEmpty() || FieldText(row, "Status") == QLatin1String("SIM");
}

}  // namespace

RecordEditDescription TTramelquin0071_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0071_0");
  d.caption = U("Emissão de Boleto Bancário");
  d.keyField = "NumDoc";
  d.keyOrder = "NumDoc";
  // codeWidth is 1 here while the key is the whole document number.
  d.codeWidth = 1;
  d.requiredMessage = U(kMsgCamposObrigatorios);
  // Pairs each edit's object name with the name the required-fields message shows. The nine
  // entries match the nine kRequired bindings in the constructor.
  d.requiredNames = {{"Ed_Venc", U("Vencimento")}, {"Ed_Val", U("Valor do Documento")},
                     {"Ed_CodC", U("Cliente")},    {"Ed_Cnpj", U("CNPJ/CPF")},
                     {"Ed_End", U("Endereço")},    {"Ed_Bai", U("Bairro")},
                     {"Ed_Cid", U("Cidade")},      {"Ed_Uf", U("UF")},
                     {"Ed_Cep", U("CEP")}};
  d.untypedIsBlank = true;
  d.deleteQuestion = U(kMsgExcluirBoleto);
  d.novoHint = U("Inclusão de dados");
  d.cancelHint = U("Cancelar operação");
  d.lookupClass = tq::core::kBoletoLookup;
  d.callerTag = "boleto";
  d.launcher = &tq::core::OpenBoletoLookup;
  // PrimeiroNumero gives the four-digit year followed by 1, five characters in all, as the first
  // key when the table has none.
  d.firstCode = &PrimeiroNumero;
  d.keyGivenAtInsert = true;
  d.printsAmounts = true;
  return d;
}

std::vector<PersonFill> TTramelquin0071_0::PersonFills() {
  // The payer: the client with its billing address (block 2).
  const PersonFill client{
      .person = Person::Client,
      .window = "TTramelquin0071_0",
      .callerTag = "boleto",
      .codeEdit = "Ed_CodC",
      .button = "Btn_ConsCli",
      .fills = {{"RAZAOSOCIAL", "Ed_Cli"}, {"ENDERECO2", "Ed_End"}, {"BAIRRO2", "Ed_Bai"}, {"CIDADE2", "Ed_Cid"},
                {"UF2", "Ed_Uf"},          {"CEP2", "Ed_Cep"},      {"CNPJ", "Ed_Cnpj"}},
      // The payer's number with the kind its digits fit marked.
      .after =
          [](QWidget* window, tq::data::Table& row) {
            // The cast guards against a window of another class. ShowPayerNumber picks CNPJ or CPF
            // and the mask from the digits of the client's number.
            if (auto* w = dynamic_cast<TTramelquin0071_0*>(window)) w->ShowPayerNumber(FieldText(row, "CNPJ"));
          },
      .typedFocus = "Ed_End",
      .pickedFocus = "Ed_End",
  };
  return {client};
}

TTramelquin0071_0::TTramelquin0071_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);

  Ed_CodB = MakeEdit(this, "Ed_CodB", 6);
  Ed_Banco = MakeEdit(this, "Ed_Banco", 60, false);
  Ed_CBar = MakeEdit(this, "Ed_CBar", 60);
  Ed_Loc = MakeEdit(this, "Ed_Loc", 60);
  Ed_Venc = MakeMaskEdit(this, "Ed_Venc", kDateMask);
  Ed_Ced = MakeEdit(this, "Ed_Ced", 60);
  Ed_Agen = MakeEdit(this, "Ed_Agen", 6);
  Ed_CodCd = MakeEdit(this, "Ed_CodCd", 10);
  Ed_Doc = MakeMaskEdit(this, "Ed_Doc", kDateMask);
  Ed_NumD = MakeEdit(this, "Ed_NumD", 10);
  Ed_Aceit = MakeEdit(this, "Ed_Aceit", 2);
  Ed_Proc = MakeMaskEdit(this, "Ed_Proc", kDateMask);
  Ed_NumN1 = MakeEdit(this, "Ed_NumN1", 10);
  Ed_NumN2 = MakeEdit(this, "Ed_NumN2", 10);
  Ed_NumN3 = MakeEdit(this, "Ed_NumN3", 10);
  Ed_NumN = MakeEdit(this, "Ed_NumN", 10);
  Ed_Cart = MakeEdit(this, "Ed_Cart", 6);
  Ed_Esp = MakeEdit(this, "Ed_Esp", 2);
  Ed_Val = MakeMoneyEdit(this, "Ed_Val", 10);
  // Ed_Val gets the document-value limit on top of the money edit's own width.
  LimitDocumentValue(Ed_Val);
  Ed_Prot = MakeMaskEdit(this, "Ed_Prot", kDateMask);
  Ed_Desp = MakeMoneyEdit(this, "Ed_Desp", 10);
  Ed_ValA = MakeMoneyEdit(this, "Ed_ValA", 10);
  Ed_DataA = MakeMaskEdit(this, "Ed_DataA", kDateMask);
  Ed_ValD = MakeMoneyEdit(this, "Ed_ValD", 10);
  Ed_DataD = MakeMaskEdit(this, "Ed_DataD", kDateMask);
  Ed_ValJ = MakeMoneyEdit(this, "Ed_ValJ", 10);
  Ed_DataJ = MakeMaskEdit(this, "Ed_DataJ", kDateMask);
  Ed_Desc = MakeMoneyEdit(this, "Ed_Desc", 10);
  Ed_Mult = MakeMoneyEdit(this, "Ed_Mult", 10);
  Ed_ValC = MakeMoneyEdit(this, "Ed_ValC", 10);
  Ed_CodC = new tq::ui::Edit(QStringLiteral("Ed_CodC"), this);  // Enter opens the look-up when empty
  Ed_CodC->SetCharCase(tq::ui::CharCase::Upper);
  Ed_CodC->SetMaxLength(6);
  Ed_Cli = MakeEdit(this, "Ed_Cli", 60);
  Ed_End = MakeEdit(this, "Ed_End", 60);
  Ed_Bai = MakeEdit(this, "Ed_Bai", 30);
  Ed_Cid = MakeEdit(this, "Ed_Cid", 30);
  Ed_Uf = MakeCombo(this, "Ed_Uf", UfList(), 2);
  Ed_Cep = MakeMaskEdit(this, "Ed_Cep", "99999-999;1;_");
  Ed_1 = new QRadioButton(QStringLiteral("C.N.P.J."), this);
  Ed_1->setObjectName(QStringLiteral("Ed_1"));
  Ed_2 = new QRadioButton(QStringLiteral("C.P.F."), this);
  Ed_2->setObjectName(QStringLiteral("Ed_2"));
  Ed_Cnpj = MakeMaskEdit(this, "Ed_Cnpj", "");
  Btn_ConsCli = new QToolButton(this);
  Btn_ConsCli->setObjectName(QStringLiteral("Btn_ConsCli"));
  Btn_ConsCli->setText(QStringLiteral("&Consultar"));
  Btn_ConsCli->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Btn_ConsCli->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tq::ui::SetHint(Btn_ConsCli, QStringLiteral("Consultar dados"));
  // Enabled only by EnableInputs, so the client look-up is usable only while a slip is being
  // edited.
  Btn_ConsCli->setEnabled(false);
  // The short code edits share one width; the casts give the initializer list a single element
  // type.
  for (QWidget* w : {static_cast<QWidget*>(Ed_CodB), static_cast<QWidget*>(Ed_Agen), static_cast<QWidget*>(Ed_Cart),
                     static_cast<QWidget*>(Ed_Esp), static_cast<QWidget*>(Ed_Aceit)})
    w->setFixedWidth(70);
  for (QWidget* w : {Ed_Venc, Ed_Doc, Ed_Proc, Ed_Prot, Ed_DataA, Ed_DataD, Ed_DataJ}) w->setFixedWidth(90);
  Ed_CodC->setFixedWidth(70);
  Ed_Cep->setFixedWidth(90);
  Ed_Uf->setFixedWidth(60);
  Ed_Cnpj->setFixedWidth(150);

  // The nosso número: its three parts under the formatted text.
  auto* nosso = new QWidget(this);
  auto* parts = new QWidget(nosso);
  auto* partsRow = new QHBoxLayout(parts);
  partsRow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : {Ed_NumN1, Ed_NumN2, Ed_NumN3}) {
    w->setParent(parts);
    partsRow->addWidget(w);
  }
  Ed_NumN->setParent(nosso);
  auto* stack = new QStackedLayout(nosso);
  stack->addWidget(parts);
  stack->addWidget(Ed_NumN);
  // Ed_NumN is made current so the stack shows "number-digit" and keeps the parts hidden.
  stack->setCurrentWidget(Ed_NumN);

  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  grid->addWidget(Box(this, "    Banco :    ", {Ed_CodB, Ed_Banco}), 0, 0, 1, 3);
  grid->addWidget(Box(this, "    Código de Barras :    ", {Ed_CBar}), 0, 3, 1, 3);
  grid->addWidget(Box(this, "  Local de Pagamento :  ", {Ed_Loc}), 1, 0, 1, 5);
  grid->addWidget(Box(this, "  Vencimento :  ", {Ed_Venc}), 1, 5);
  grid->addWidget(Box(this, "  Cedente :  ", {Ed_Ced}), 2, 0, 1, 4);
  grid->addWidget(Box(this, "  Agência / Código Cedente :  ", {Ed_Agen, Ed_CodCd}), 2, 4, 1, 2);
  grid->addWidget(Box(this, "  Data do Documento :  ", {Ed_Doc}), 3, 0);
  grid->addWidget(Box(this, "  Número do Documento :  ", {Ed_NumD}), 3, 1);
  grid->addWidget(Box(this, "  Espécie Doc. :  ", {}), 3, 2);
  grid->addWidget(Box(this, "  Aceite :  ", {Ed_Aceit}), 3, 3);
  grid->addWidget(Box(this, "  Data do Processamento :  ", {Ed_Proc}), 3, 4);
  grid->addWidget(Box(this, "  Nosso Número :  ", {nosso}), 3, 5);
  grid->addWidget(Box(this, "  Uso do Banco :  ", {}), 4, 0);
  grid->addWidget(Box(this, "  Carteira :  ", {Ed_Cart}), 4, 1);
  grid->addWidget(Box(this, "  Espécie :  ", {Ed_Esp}), 4, 2);
  grid->addWidget(Box(this, "  Quantidade :  ", {}), 4, 3);
  grid->addWidget(Box(this, "  Valor :  ", {}), 4, 4);
  grid->addWidget(Box(this, "  (=) Valor do Documento :  ", {Ed_Val}), 4, 5);

  QGroupBox* instr = InstructionsBox(this, Ed_Prot, Ed_Desp, Ed_ValA, Ed_DataA, Ed_ValD, Ed_DataD, Ed_ValJ, Ed_DataJ);
  grid->addWidget(instr, 5, 0, 3, 5);
  grid->addWidget(Box(this, "  (-) Desconto / Abatimento :  ", {Ed_Desc}), 5, 5);
  grid->addWidget(Box(this, "  (+) Mora / Multa :  ", {Ed_Mult}), 6, 5);
  grid->addWidget(Box(this, "  (=) Valor Cobrado :  ", {Ed_ValC}), 7, 5);

  auto* sacado = new QGroupBox(QStringLiteral("  Sacado :"), this);
  auto* sg = new QGridLayout(sacado);
  sg->setContentsMargins(6, 2, 6, 4);
  for (QWidget* w : std::initializer_list<QWidget*>{Ed_CodC, Ed_Cli, Ed_End, Ed_Bai, Ed_Cid, Ed_Uf, Ed_Cep, Ed_1,
                                                    Ed_2, Ed_Cnpj})
    w->setParent(sacado);
  sg->addWidget(MakeLabel(sacado, QStringLiteral("Cliente :")), 0, 0, Qt::AlignRight);
  auto* r0 = new QHBoxLayout;
  r0->addWidget(Ed_CodC);
  r0->addWidget(Ed_Cli, 1);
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
  auto* r3 = new QHBoxLayout;
  r3->addWidget(Ed_Cep);
  r3->addSpacing(16);
  r3->addWidget(Ed_1);
  r3->addWidget(Ed_2);
  r3->addWidget(Ed_Cnpj);
  r3->addStretch(1);
  sg->addLayout(r3, 3, 1, 1, 5);
  sg->setColumnStretch(1, 1);
  sg->setColumnStretch(3, 1);
  auto* payer = new QHBoxLayout;
  payer->addWidget(sacado, 1);
  auto* side = new QVBoxLayout;
  side->addStretch(1);
  side->addWidget(Btn_ConsCli);
  payer->addLayout(side);

  auto* top = new QHBoxLayout;
  top->addWidget(ToolBar1, 1);
  top->addWidget(Lbdata);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(grid);
  root->addLayout(payer);
  root->addStretch(1);
  resize(785, 573);

  // Only these edits are chained, pair by pair in this order; the company bank edits, the document
  // number and the nosso número stay out of the tab chain.
  QWidget* tabs[] = {Ed_Venc, Ed_Doc, Ed_Aceit, Ed_Proc, Ed_Val, Ed_Prot, Ed_Desp, Ed_ValA, Ed_DataA, Ed_ValD,
                     Ed_DataD, Ed_ValJ, Ed_DataJ, Ed_CodC, Ed_End, Ed_Bai, Ed_Cid, Ed_Uf, Ed_Cep, Ed_1, Ed_2,
                     Ed_Cnpj};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);

  // Each date edit is checked on leaving; BlankSkipping lets an empty mask through.
  for (tq::ui::MaskEdit* e : {Ed_Venc, Ed_Doc, Ed_Proc, Ed_Prot, Ed_DataA, Ed_DataD, Ed_DataJ})
    InstallDateCheck(e, DateCheckVariant::BlankSkipping);
  InstallPersonFills(this, PersonFills());
  tq::ui::OnExit(Ed_Cnpj, [this] { Ed_CnpjExit(); });
  // The input check rechecks the typed number against whichever of the two radio buttons is set.
  SetInputCheck(Ed_Cnpj, [this] { return RecheckNumberInput(Ed_Cnpj, Ed_1, Ed_2); });
  tq::ui::OnRadioButtonClick(Ed_1, [this] { Ed_1Click(); });
  tq::ui::OnRadioButtonClick(Ed_2, [this] { Ed_2Click(); });

  // The company's bank data is written only into a new slip: a stored slip
  // keeps what it was issued with. The settlement's amounts are the
  // settlement window's. Required: the due date, the amount and the payer.
  constexpr unsigned kIssued = kSystem | kNoWrite;
  constexpr unsigned kUntested = kIssued | kNoBlankTest;
  // NossNum2, Desconto2, Mora and ValorCob carry kIssued alone, so unlike the kUntested ones they
  // are not excluded from the blank test. Ed_1 and Ed_2 carry no field at all.
  SetBindings({{Ed_CodB, "CodBanco", BindKind::Text, kUntested},
               {Ed_Banco, "Banco", BindKind::Text, kUntested},
               {Ed_Loc, "LocalPag", BindKind::Text, kUntested},
               {Ed_Ced, "Cedente", BindKind::Text, kUntested},
               {Ed_Agen, "Agencia", BindKind::Text, kUntested},
               {Ed_CodCd, "ContaC", BindKind::Text, kUntested},
               {Ed_Cart, "Carteira", BindKind::Text, kUntested},
               {Ed_Esp, "Especie", BindKind::Text, kUntested},
               {Ed_Venc, "Vencimento", BindKind::Date, kRequired},
               {Ed_Doc, "Documento", BindKind::Date},
               {Ed_NumD, "NumDoc", BindKind::Text, kKey | kSystem},
               {Ed_Aceit, "Aceite"},
               {Ed_Proc, "Processamento", BindKind::Date},
               {Ed_NumN1, "NossNum1", BindKind::Text, kUntested},
               {Ed_NumN2, "NossNum2", BindKind::Text, kIssued},
               {Ed_NumN3, "NossNum3", BindKind::Text, kUntested},
               {Ed_NumN, "NossNum", BindKind::Text, kUntested},
               {Ed_Val, "ValorDoc", BindKind::Money, kRequired},
               {Ed_Desc, "Desconto2", BindKind::Money, kIssued},
               {Ed_Mult, "Mora", BindKind::Money, kIssued},
               {Ed_ValC, "ValorCob", BindKind::Money, kIssued},
               {Ed_Prot, "Protestar", BindKind::Date},
               {Ed_Desp, "Despesas", BindKind::Money, kNoBlankTest},
               {Ed_ValA, "Abatimento", BindKind::Money},
               {Ed_DataA, "DtAbatimento", BindKind::Date},
               {Ed_ValD, "Desconto1", BindKind::Money},
               {Ed_DataD, "DtDesconto", BindKind::Date},
               {Ed_ValJ, "Juros", BindKind::Money},
               {Ed_DataJ, "DtJuros", BindKind::Date},
               {Ed_CodC, "CodCli", BindKind::Text, kRequired},
               {Ed_Cli, "Cliente", BindKind::Text, kSystem},
               {Ed_Cnpj, "Cnpj", BindKind::Text, kRequired},
               {Ed_End, "Endereco", BindKind::Text, kRequired},
               {Ed_Bai, "Bairro", BindKind::Text, kRequired},
               {Ed_Cid, "Cidade", BindKind::Text, kRequired},
               {Ed_Uf, "Uf", BindKind::Text, kRequired},
               {Ed_Cep, "Cep", BindKind::Text, kRequired},
               {Ed_1},
               {Ed_2}});
  // Runs after SetBindings so the bound edits start empty; Especie is set afterwards because
  // clearing would blank it.
  ClearInputs();
  Ed_Esp->setText(QStringLiteral("R$"));
  SetBrowseState();
  Ed_CBar->setEnabled(false);  // written by the preview only
  SetBold(Ed_CBar, true);
}

tq::data::Table& TTramelquin0071_0::RecordTable() { return Boletos(); }

void TTramelquin0071_0::FormActivate() { Lbdata->setText(tq::ui::TodayText()); }

// Opens its own copy of TBEmpresa, closed when the pointer leaves scope. Agency and account are
// shown as number-hyphen-digit: Agencia 1234 with DigitoA 5 shows "1234-5", which SplitDigit later
// splits back. Only a true argument also puts the carteira into Ed_NumN1; ClearForm passes false.
void TTramelquin0071_0::CarregarDadosEmpresa(bool carteiraNoNossoNumero) {
  const std::unique_ptr<tq::data::Table> company = tq::data::OpenOwnTable(Data().TBEmpresa);
  tq::data::Table& t = *company;
  auto f = [&t](const char* name) { return FieldText(t, name); };
  Ed_CodB->setText(f("CodBanco"));
  Ed_Banco->setText(f("Banco"));
  Ed_Loc->setText(f("LocalPag"));
  Ed_Ced->setText(f("Cedente"));
  Ed_Agen->setText(f("Agencia") + "-" + f("DigitoA"));
  Ed_CodCd->setText(f("ContaC") + "-" + f("DigitoC"));
  Ed_Cart->setText(f("Carteira"));
  if (carteiraNoNossoNumero) Ed_NumN1->setText(f("Carteira"));
  Ed_Esp->setText(f("Especie"));
  auto s = [&](const char* name) { return f(name).toStdString(); };
  // Besides the edits, qbTitulo1 gets the payee, account and the company's address, which the
  // print uses.
  CarregarCedente(qbTitulo1, {s("CodBanco"), s("Agencia"), s("DigitoA"), s("ContaC"), s("DigitoC"),
                              Ed_Cart->text().toStdString(), s("Cedente")});
  tq::slips::TqbEndereco& e = qbTitulo1.Cedente.Endereco;
  e.Bairro = s("Bairro1");
  e.Cidade = s("Cidade1");
  e.SetCEP(s("Cep1"));
  e.Complemento.clear();
  e.EMail = s("Email");
  e.SetEstado(s("Uf1"));
  e.Numero.clear();
  e.Rua = s("Endereco1");
  qbTitulo1.Cedente.NumeroCPFCGC = s("Cnpj");
}

// Ed_CBar has no binding, so the base's clearing would leave it.
void TTramelquin0071_0::ClearInputs() {
  RecordEditForm::ClearInputs();
  Ed_CBar->clear();
}

void TTramelquin0071_0::ClearForm() {
  RecordEditForm::ClearForm();
  ResetNumberInput(Ed_Cnpj, Ed_1, Ed_2);
  // Dropping the pending action here means a gate opened later finds neither Excluir nor Alterar.
  pendingAction_.clear();
  // The company's bank, read last: refused (after a deletion's commit), the
  // window is cleared all the same.
  CarregarDadosEmpresa(false);
}

void TTramelquin0071_0::EnableInputs() {
  RecordEditForm::EnableInputs();
  Btn_ConsCli->setEnabled(true);
}

void TTramelquin0071_0::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_Imprimir->setEnabled(false);  // a slip on view enables it
  Btn_ConsCli->setEnabled(false);
}

// Any of the four fields blank after trimming refuses the new slip with one message; the bank name
// and payee name are not checked.
bool TTramelquin0071_0::MayStartNovo() {
  // The company record must give the slips their bank, agency, account and carteira.
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(Data().TBEmpresa);
  bool ok = true;
  for (const char* field : {"Agencia", "ContaC", "Carteira", "CodBanco"})
    if (FieldText(*t, field).trimmed().isEmpty()) ok = false;
  if (!ok) ShowAttention(U(kMsgDadosEmpresa));
  return ok;
}

// A new slip's due, document and processing dates all start at today's date.
void TTramelquin0071_0::AfterNovoOpen() {
  for (tq::ui::MaskEdit* e : {Ed_Venc, Ed_Doc, Ed_Proc}) e->setText(tq::ui::TodayText());
}

// Shared by MayChange and MayWrite. Settled is checked first; then any Impresso other than exactly
// NAO refuses, empty included.
bool TTramelquin0071_0::Alteravel(tq::data::Table& row) {
  if (Settled(row)) {
    ShowAttention(U(kMsgJaBaixado));
    return false;
  }
  if (FieldText(row, "Impresso") != QLatin1String("NAO")) {
    ShowAttention(U(kMsgJaImpresso));
    return false;
  }
  return true;
}

bool TTramelquin0071_0::MayChange(tq::data::Table& row) {
  if (!Alteravel(row)) return false;
  // The gate reads this marker; with Alterar pending it deletes nothing.
  pendingAction_ = QStringLiteral("Alterar");
  return true;
}

// Checked again at write time without touching pendingAction_, so a slip settled or printed
// meanwhile is still refused.
bool TTramelquin0071_0::MayWrite(tq::data::Table& row) { return Alteravel(row); }

// The current value is captured by copy at this call; running the returned function puts it back.
std::function<void()> TTramelquin0071_0::KeepOwnState() {
  return [this, pending = pendingAction_] { pendingAction_ = pending; };
}

QStringList TTramelquin0071_0::OwnStateText() const { return {QStringLiteral("ação pendente: ") + pendingAction_}; }

// The base writes the bound fields; the kNoWrite bank fields, the zeroed settlement amounts and
// the NAO marks are written only on insert, so a stored slip keeps what it was issued with.
void TTramelquin0071_0::WriteFields(tq::data::Table& t) {
  RecordEditForm::WriteFields(t);
  if (t.State() != tq::data::DatasetState::Insert) return;  // a stored slip keeps the rest
  for (const auto& [field, edit] : {std::pair<const char*, QLineEdit*>{"CodBanco", Ed_CodB},
                                    {"Banco", Ed_Banco},
                                    {"LocalPag", Ed_Loc},
                                    {"Cedente", Ed_Ced},
                                    {"Agencia", Ed_Agen},
                                    {"ContaC", Ed_CodCd},
                                    {"Carteira", Ed_Cart},
                                    {"Especie", Ed_Esp}})
    SetField(t, field, edit->text());
  for (const char* field : {"Desconto2", "Mora", "ValorCob"}) SetField(t, field, QStringLiteral("0,00"));
  SetField(t, "Pagamento", QString());
  // Impresso NAO is what later lets Alteravel allow changes until the slip is printed.
  SetField(t, "Impresso", QStringLiteral("NAO"));
  SetField(t, "Status", QStringLiteral("NAO"));
}

// Works on a throwaway slip: Agencia "1234-5" fills agency "1234" with digit "5", and the document
// number stands as nosso número so the bank's digit rule runs on it.
void TTramelquin0071_0::ConferirBanco(const tq::data::Table& t) {
  // For a new slip: its bank data is what the window shows.
  if (t.State() != tq::data::DatasetState::Insert) return;
  tq::slips::TqbTitulo slip;
  const auto [agencia, digitoA] = SplitDigit(Ed_Agen->text().toStdString());
  const auto [conta, digitoC] = SplitDigit(Ed_CodCd->text().toStdString());
  CarregarCedente(slip, {Ed_CodB->text().toStdString(), agencia, digitoA, conta, digitoC,
                         Ed_Cart->text().toStdString(), Ed_Ced->text().toStdString()});
  slip.NossoNumero = Ed_NumD->text().trimmed().toStdString();
  slip.GetDigitoNossoNumero();  // throws the bank's refusal before anything is stored
}

// ConferirBanco runs before the transaction, so a bank refusal leaves nothing posted.
void TTramelquin0071_0::WriteRecord(tq::data::Table& t) {
  ConferirBanco(t);
  // The slip and its nosso número reach the file in one transaction: a slip
  // is never stored without it.
  t.RunInTransaction([&] {
    WriteFields(t);
    PostRecord(t);  // a new slip gets its number here
    GravarNossoNumero(t);
  });
  // Runs once the transaction has committed. Closing, opening and closing the table again leaves
  // it closed before the other windows refresh.
  AfterStored([&] {
    t.SaveAndFlush();
    t.Close();
    t.Open();
    t.Close();
    Data().FormRefresh();  // the other windows see the slip with its nosso número
  });
}

// Called inside WriteRecord's transaction after PostRecord, so NumDoc already holds the key. The
// bank data is read back from the row just posted. With NumDoc "123" and digit "4", it writes
// NossNum "123-4", NossNum1 the carteira, NossNum2 "123" and NossNum3 "4", and mirrors them into
// the four edits.
void TTramelquin0071_0::GravarNossoNumero(tq::data::Table& t) {
  // An optional hook run before the digit is computed; nothing happens when it is unset.
  if (beforeNossoNumero) beforeNossoNumero();
  // The check digit of the bank the slip was issued with.
  tq::slips::TqbTitulo slip = BoletoDaLinha(Reader(t)).titulo;
  const std::string code = FieldText(t, "NumDoc").trimmed().toStdString();
  slip.NossoNumero = code;
  qbTitulo1.NossoNumero = code;
  const QString carteira = FieldText(t, "Carteira");
  const QString numero = QString::fromStdString(code);
  const QString digito = QString::fromStdString(slip.GetDigitoNossoNumero());
  // A second edit and post of the same row, still within the transaction.
  t.Edit();
  SetField(t, "NossNum", numero + "-" + digito);
  SetField(t, "NossNum1", carteira);
  SetField(t, "NossNum2", numero);
  SetField(t, "NossNum3", digito);
  t.Post();
  Ed_NumN1->setText(carteira);
  Ed_NumN2->setText(numero);
  Ed_NumN3->setText(digito);
  Ed_NumN->setText(numero + "-" + digito);
}

void TTramelquin0071_0::AfterGravar() {
  SetBrowseState();
  Btn_Imprimir->setEnabled(true);
}

// Without a change at another station, the full validation runs and acceptFlag gives its result.
// With one, the refusal text is built, and an empty refusal means the slip prints.
bool TTramelquin0071_0::StoredRecordPrints(bool changed) {
  if (!changed) {
    ValidateRecord();
    if (acceptFlag()) return true;
    ShowAttention(U(kMsgImpressaoVazia));
    return false;
  }
  // Blanked at another station: one message says so and what is missing.
  const QString refusal = ValidationRefusal();
  if (refusal.isEmpty()) return true;
  ShowAttention(U(tq::forms::kMsgRecordChangedNotPrinted) + U(" ") + refusal);
  return false;
}

void TTramelquin0071_0::Btn_ImprimirClick() {
  // The slip as stored, shown in the window and checked before it prints.
  // Marked printed, then a step after the mark's commit refused; refused
  // before the mark (the slip's read too), nothing was stored.
  std::optional<tq::data::EngineError> refused;
  // The whole print runs inside NothingStoredIfRefused; refused is set only when the mark itself
  // was posted.
  NothingStoredIfRefused(kMsgNothingStored, [&] {
    std::unique_ptr<tq::data::Table> t = StoredRecordToPrint();
    // A null table means no stored slip could be printed, and StoredRecordToPrint has already
    // answered that.
    if (!t) return;
    // The slip is locked and marked printed before its preview shows: a slip
    // in the user's hands can no longer be changed at another station, and a
    // slip another station holds is not printed.
    try {
      t->Edit();
    } catch (const tq::data::EngineError& e) {
      if (e.code() == tq::data::EngineError::Code::NotFound) {  // deleted since it was read
        ShowAttention(U(kMsgRecordGoneNotPrinted));
        return;
      }
      // Only the two expected codes are turned into messages here; any other engine error goes on
      // to NothingStoredIfRefused.
      if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
      ShowAttention(U(kMsgLocked));
      return;
    }
    // The slip as it was issued, whatever the company's bank is now.
    const BoletoArmazenado stored = BoletoDaLinha(Reader(*t));
    const QString storedNosso = FieldText(*t, "NossNum");
    // qbTitulo1 takes the stored slip's data and keeps the payee address CarregarDadosEmpresa gave
    // it.
    qbTitulo1.CopiarDados(stored.titulo);
    // The callback runs once Visualizar has built the slip: it stores the linha digitável and the
    // printed mark, and its answer decides whether the preview shows.
    const BoletoPreparado printed = Visualizar(qbTitulo1, stored.opcoes, [&](const BoletoPreparado& slip) {
      SetField(*t, "CodBarras", QString::fromStdString(slip.linhaDigitavel));
      SetField(*t, "Impresso", QStringLiteral("SIM"));
      refused = StoredOrRefused([&] { t->Post(); });
      // Each step after the post goes through ReadAfterStored with the post's outcome.
      ReadAfterStored(refused, [&] { t->SaveAndFlush(); });
      t->Close();
      ReadAfterStored(refused, [&] { tq::data::RefreshGroup::RefreshIfOpen(Boletos()); });
      return !refused;  // marked, but the station could not go on: no preview
    });
    // Ed_CBar is written only here, from the slip as prepared for print.
    Ed_CBar->setText(QString::fromStdString(printed.linhaDigitavel));
    // Shown as printed, compared as stored.
    ShowPrintedForm(Ed_NumN, QString::fromStdString(printed.nossoNumero), storedNosso);
  });
  // The message names the slip by the document number the window shows.
  if (refused)
    tq::forms::SayStoredThenRefused(U(kMsgBoletoMarcadoImpresso).arg(Ed_NumD->text()) + U(kMsgThenRefused), *refused);
}

// Replaces the base deletion: only the marker is set here, and the gate does the rest. Without a
// gate, Excluir stays pending and nothing opens.
void TTramelquin0071_0::DeleteShownRecord() {
  // The deletion goes behind the parameters password.
  pendingAction_ = QStringLiteral("Excluir");
  auto* gate = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm("TTramelquin0071_2"));
  if (!gate) return;
  gate->ShowForm();
  if (QWidget* edit = tq::ui::FindControl(gate->widget(), QStringLiteral("Edsenha"))) edit->setFocus();
}

QString TTramelquin0071_0::DeletedText() const { return U(kMsgBoletoExcluido).arg(Ed_NumD->text()); }

// Called by the gate's SuccessAction. The base deletion leaves Ed_NumD empty once it has gone
// through, and that is what the return value reports. On success the nosso número and Despesas
// texts taken before the deletion are put back into their edits.
bool TTramelquin0071_0::ExcluirConfirmado() {
  const QString nosso = Ed_NumN->text();
  const QString despesas = Ed_Desp->text();
  RecordEditForm::DeleteShownRecord();
  if (!Ed_NumD->text().isEmpty()) return false;  // refused: the window still shows the slip
  Ed_NumN->setText(nosso);
  Ed_Desp->setText(despesas);
  return true;
}

// Runs after a stored row is carried into the window: the payer's number gets its kind and mask,
// and printing is enabled.
void TTramelquin0071_0::AfterOwnCarry(tq::data::Table& row) {
  ShowPayerNumber(FieldText(row, "Cnpj"));
  Btn_Imprimir->setEnabled(true);
}

void TTramelquin0071_0::ShowPayerNumber(const QString& number) { ShowNumber(Ed_Cnpj, Ed_1, Ed_2, number); }

// C.N.P.J. chosen: the edit takes the CNPJ mask.
void TTramelquin0071_0::Ed_1Click() { SetNumberMask(Ed_Cnpj, kCnpjMask); }

// C.P.F. chosen: the edit takes the CPF mask.
void TTramelquin0071_0::Ed_2Click() { SetNumberMask(Ed_Cnpj, kCpfMask); }

// An empty edit or a blank mask of either kind passes. So does any number when neither radio
// button is set. An invalid number shows its message, is cleared and takes the focus back.
void TTramelquin0071_0::Ed_CnpjExit() {
  const QString text = Ed_Cnpj->text();
  if (text.isEmpty() || text == QLatin1String(kBlankCnpjMask) || text == QLatin1String(kBlankCpfMask)) return;
  if (Ed_1->isChecked() && !IsValidCnpj(text.toStdString())) {
    ShowAttentionQuestion(U("Número do CNPJ invalido."));
  } else if (Ed_2->isChecked() && !IsValidCpf(text.toStdString())) {
    ShowAttentionQuestion(U("Número do CPF invalido."));
  } else {
    return;
  }
  Ed_Cnpj->clear();
  Ed_Cnpj->setFocus();
}

}  // namespace tq::slips_ui
