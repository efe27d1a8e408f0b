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
#include "forms/cnpj_cpf.h"
#include "forms/window_helpers.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0011_0* Tramelquin0011_0 = nullptr;

namespace {

constexpr char kCnpjMask[] = "!99.999.999/9999-99;1;";
constexpr char kCpfMask[] = "!999.999.999-99;1;";

}  // namespace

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

namespace {

struct Block {
  tq::ui::Edit*& end;
  tq::ui::Edit*& bairro;
  tq::ui::Edit*& cid;
  QComboBox*& est;
  tq::ui::MaskEdit*& cep;
  tq::ui::Edit*& ddd;
  tq::ui::MaskEdit*& tel1;
  QComboBox*& tipo1;
  tq::ui::MaskEdit*& tel2;
  QComboBox*& tipo2;
  tq::ui::Edit*& contato;
};

}  // namespace

QGroupBox* TTramelquin0011_0::BuildAddressBlock(int n) {
  const QString s = QString::number(n);
  auto name = [&](const char* base, const char* suffix = "") {
    return QByteArray(base) + s.toLatin1() + QByteArray(suffix);
  };
  Block b = n == 1 ? Block{Ed_End1, Ed_Bairro1, Ed_Cid1, Cb_Est1, Ed_Cep1, Ed_Ddd1, Ed_Tel1_1, Cb_Tipofone1_1,
                           Ed_Tel1_2, Cb_Tipofone1_2, Ed_Contato1}
                   : Block{Ed_End2, Ed_Bairro2, Ed_Cid2, Cb_Est2, Ed_Cep2, Ed_Ddd2, Ed_Tel2_1, Cb_Tipofone2_1,
                           Ed_Tel2_2, Cb_Tipofone2_2, Ed_Contato2};
  auto* box = new QGroupBox(n == 1 ? QString::fromUtf8("    Endereço Administrativo :     ")
                                   : QString::fromUtf8("    Endereço para Faturamento :     "),
                            this);
  box->setObjectName(n == 1 ? QStringLiteral("Endereco1") : QStringLiteral("Endereco2"));
  b.end = MakeEdit(box, name("Ed_End"), 60);
  b.bairro = MakeEdit(box, name("Ed_Bairro"), 30);
  b.cid = MakeEdit(box, name("Ed_Cid"), 30);
  b.est = MakeCombo(box, name("Cb_Est"), UfList(), 2);
  b.cep = MakeMaskEdit(box, name("Ed_Cep"), "99999-999;1;_");
  b.ddd = MakeEdit(box, name("Ed_Ddd"), 3);
  b.tel1 = MakeMaskEdit(box, name("Ed_Tel", "_1"), "9999-9999;1;_");
  b.tipo1 = MakeCombo(box, name("Cb_Tipofone", "_1"), PhoneKinds(), 10);
  b.tel2 = MakeMaskEdit(box, name("Ed_Tel", "_2"), "9999-9999;1;_");
  b.tipo2 = MakeCombo(box, name("Cb_Tipofone", "_2"), PhoneKinds(), 10);
  b.contato = n == 1 ? new tq::ui::Edit(QStringLiteral("Ed_Contato1"), box) : MakeEdit(box, name("Ed_Contato"), 80);
  if (n == 1) {
    b.contato->SetCharCase(tq::ui::CharCase::Upper);
    b.contato->SetMaxLength(80);
  }
  b.est->setFixedWidth(60);
  b.cep->setFixedWidth(90);
  b.ddd->setFixedWidth(50);
  b.tel1->setFixedWidth(90);
  b.tel2->setFixedWidth(90);
  b.tipo1->setFixedWidth(90);
  b.tipo2->setFixedWidth(90);

  auto* g = new QGridLayout(box);
  g->addWidget(MakeLabel(box, QString::fromUtf8("Endereço :")), 0, 0, Qt::AlignRight);
  g->addWidget(b.end, 0, 1, 1, 5);
  g->addWidget(MakeLabel(box, QStringLiteral("Bairro :")), 1, 0, Qt::AlignRight);
  g->addWidget(b.bairro, 1, 1);
  g->addWidget(MakeLabel(box, QStringLiteral("Cidade :")), 1, 2, Qt::AlignRight);
  g->addWidget(b.cid, 1, 3);
  g->addWidget(MakeLabel(box, QStringLiteral("UF :")), 1, 4, Qt::AlignRight);
  g->addWidget(b.est, 1, 5, Qt::AlignLeft);
  g->addWidget(MakeLabel(box, n == 1 ? QStringLiteral("CEP :") : QStringLiteral("CEP:")), 2, 0, Qt::AlignRight);
  g->addWidget(b.cep, 2, 1, Qt::AlignLeft);
  auto* phones = new QHBoxLayout;
  phones->addWidget(b.ddd);
  phones->addWidget(b.tel1);
  phones->addWidget(b.tipo1);
  phones->addStretch(1);
  g->addWidget(MakeLabel(box, QStringLiteral("Telefones :  DDD")), 2, 2, Qt::AlignRight);
  g->addLayout(phones, 2, 3, 1, 3);
  auto* phone2 = new QHBoxLayout;
  phone2->addWidget(b.tel2);
  phone2->addWidget(b.tipo2);
  phone2->addStretch(1);
  g->addWidget(MakeLabel(box, QStringLiteral("Telefone 2 :")), 3, 0, Qt::AlignRight);
  g->addLayout(phone2, 3, 1);
  g->addWidget(MakeLabel(box, QStringLiteral("Contato :")), 3, 2, Qt::AlignRight);
  g->addWidget(b.contato, 3, 3, 1, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  QWidget* order[] = {b.end, b.bairro, b.cid, b.est, b.cep, b.ddd, b.tel1, b.tipo1, b.tel2, b.tipo2, b.contato};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  return box;
}

TTramelquin0011_0::TTramelquin0011_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Ed_Codcli = MakeEdit(this, "Ed_Codcli", 6);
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
  Endereco1 = BuildAddressBlock(1);
  Endereco2 = BuildAddressBlock(2);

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
  tq::ui::OnExit(Ed_Cnpj, [this] { Ed_CnpjExit(); });
  tq::ui::OnKeyPress(Ed_Contato1, [this](char16_t& key) {
    if (key != 13) return;
    tq::ui::EnterAsTab(Ed_Contato1, key);
    CopyAddressBlock();
  });

  constexpr unsigned kFree = kNoBlankTest;
  SetBindings({{Ed_Codcli, "CODCLI", BindKind::Text, kKey | kSystem},
               {Ed_Razsoc, "RAZAOSOCIAL", BindKind::Text, kRequired},
               {Ed_Cnpj, "CNPJ"},
               {Ed_Inscest, "INSCREST"},
               {Ed_Nomefan, "NOMEFAN"},
               {Ed_Email, "EMAIL", BindKind::Text, kFree},
               {Ed_End1, "ENDERECO1"},
               {Ed_Bairro1, "BAIRRO1", BindKind::Text, kFree},
               {Ed_Cep1, "CEP1"},
               {Ed_Cid1, "CIDADE1"},
               {Cb_Est1, "UF1"},
               {Ed_Ddd1, "DDD1"},
               {Ed_Tel1_1, "TELEFONE1_1"},
               {Cb_Tipofone1_1, "TIPOTEL1_1"},
               {Ed_Tel1_2, "TELEFONE1_2"},
               {Cb_Tipofone1_2, "TIPOTEL1_2"},
               {Ed_Contato1, "CONTATO1"},
               {Ed_End2, "ENDERECO2"},
               {Ed_Bairro2, "BAIRRO2", BindKind::Text, kFree},
               {Ed_Cep2, "CEP2"},
               {Ed_Cid2, "CIDADE2"},
               {Cb_Est2, "UF2"},
               {Ed_Ddd2, "DDD2", BindKind::Text, kFree},
               {Ed_Tel2_1, "TELEFONE2_1"},
               {Cb_Tipofone2_1, "TIPOTEL2_1"},
               {Ed_Tel2_2, "TELEFONE2_2"},
               {Cb_Tipofone2_2, "TIPOTEL2_2"},
               {Ed_Contato2, "CONTATO2"},
               {Ed_Banco, "BANCO"},
               {Ed_Agencia, "AGENCIA"},
               {Ed_CCor, "CONTAC"},
               {Cb_Situacli, "SITUACAO"},
               {Ed_Valor, "VALOR", BindKind::Money, kFree},
               {Ed_Data, "DATA", BindKind::Today, kSystem | kFree},
               {Rb_Cnpj},
               {Rb_Cpf}});
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0011_0::RecordTable() { return Data().TBClientes; }

QWidget* TTramelquin0011_0::NovoFocus() { return Ed_Cnpj; }
QWidget* TTramelquin0011_0::AlterarFocus() { return Ed_Inscest; }

void TTramelquin0011_0::AfterNovoOpen() {
  for (QComboBox* c : {Cb_Est1, Cb_Tipofone1_1, Cb_Tipofone1_2, Cb_Est2, Cb_Tipofone2_1, Cb_Tipofone2_2})
    SetListStyle(c, true);
  Cb_Situacli->setEditText(QStringLiteral("ATIVO"));
}

void TTramelquin0011_0::ClearInputs() {
  RecordEditForm::ClearInputs();
  Ed_Cnpj->SetEditMask(QString());
  Ed_Cnpj->clear();
  for (QRadioButton* r : {Rb_Cnpj, Rb_Cpf}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}

void TTramelquin0011_0::AfterRetornar() {
  RecordTable().Close();
  if (tq::core::LookupSource* lookup = tq::core::FindLookup(tq::core::kClientLookup))
    lookup->LookupTable().Close();
  if (auto* listing = dynamic_cast<tq::core::FormTables*>(tq::core::FindForm("TTramelquin0011_2")))
    if (tq::data::Table* t = listing->FormTable("TBCliente")) t->Close();
}

void TTramelquin0011_0::FormActivate() { Lbdata->setText(Today()); }

void TTramelquin0011_0::Rb_CnpjClick() {
  Ed_Cnpj->SetEditMask(QString());
  Ed_Cnpj->clear();
  Ed_Cnpj->SetEditMask(QString::fromLatin1(kCnpjMask));
  Ed_Cnpj->setFocus();
}

void TTramelquin0011_0::Rb_CpfClick() {
  Ed_Cnpj->SetEditMask(QString());
  Ed_Cnpj->clear();
  Ed_Cnpj->SetEditMask(QString::fromLatin1(kCpfMask));
  Ed_Cnpj->setFocus();
}

void TTramelquin0011_0::Ed_CnpjExit() {
  const QString T = tq::ui::ControlText(Ed_Cnpj);
  tq::data::Table& t = RecordTable();
  if (!(T == QLatin1String(kBlankCnpjMask) || T == QLatin1String(kBlankCpfMask) || T.isEmpty())) {
    t.Close();
    t.SetIndexFieldNames("CNPJ");
    t.Open();
    if (!t.IsEmpty()) t.FindNearest({T.toStdString()});
    if (!t.IsEmpty() && FieldText(t, "CNPJ") == T) {
      ShowAttentionQuestion(QString::fromUtf8("Número do CNPJ ou CPF já cadastrado."));
      LoadRecord(t);
      SetMode(Mode::Changing);  // Gravar now changes this client
      Ed_Inscest->setFocus();
    } else if (Rb_Cnpj->isChecked() && !(numberValid = IsValidCnpj(T.toStdString()))) {
      ShowAttentionQuestion(QString::fromUtf8("Número do CNPJ invalido."));
      Ed_Cnpj->clear();
      Ed_Cnpj->setFocus();
    } else if (Rb_Cpf->isChecked() && !(numberValid = IsValidCpf(T.toStdString()))) {
      ShowAttentionQuestion(QString::fromUtf8("Número do CPF invalido."));
      Ed_Cnpj->clear();
      Ed_Cnpj->setFocus();
    }
  }
  t.Close();
  t.SetIndexFieldNames("CODCLI");
  t.Open();
  t.Close();
}

void TTramelquin0011_0::CopyAddressBlock() {
  const std::pair<QWidget*, QWidget*> pairs[] = {
      {Ed_End1, Ed_End2},     {Ed_Bairro1, Ed_Bairro2}, {Ed_Cep1, Ed_Cep2},
      {Ed_Cid1, Ed_Cid2},     {Cb_Est1, Cb_Est2},       {Ed_Ddd1, Ed_Ddd2},
      {Ed_Tel1_1, Ed_Tel2_1}, {Cb_Tipofone1_1, Cb_Tipofone2_1}, {Ed_Tel1_2, Ed_Tel2_2},
      {Cb_Tipofone1_2, Cb_Tipofone2_2}, {Ed_Contato1, Ed_Contato2}};
  for (auto [from, to] : pairs) {
    const QString v = tq::ui::ControlText(from);
    if (auto* c = qobject_cast<QComboBox*>(to)) {
      SetListStyle(c, false);
      c->setEditText(v);
    } else if (auto* e = qobject_cast<QLineEdit*>(to)) {
      e->setText(v);
    }
  }
}

}  // namespace tq::registrations
