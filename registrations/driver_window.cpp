/*
 * Builds the driver record window over TBMotociclista and binds its inputs to that table's fields.
 * The inputs are personal data, an address group, a motorcycle group, and pay, situation and
 * last-change date. Records are found through OpenDriverLookup, and the listing form opens without
 * being modal. The birth date is checked with the full date check when focus leaves it and again
 * as an input check. A new record starts with the situation ATIVO.
 */
#include "registrations/driver_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/data/table.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "forms/field_check_handlers.h"
#include "forms/input_check.h"
#include "forms/field_checks.h"
#include "forms/phone_plate.h"
#include "forms/window_helpers.h"
#include "core/record_picker.h"
#include "core/data_module.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0012_0* Tramelquin0012_0 = nullptr;

// COD is the key; the required message names the name field, which matches the kRequired flag on
// the NOME binding.
RecordEditDescription TTramelquin0012_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0012_0");
  d.caption = QStringLiteral("Cadastro de Motorista");
  d.keyField = "COD";
  d.keyOrder = "COD";
  d.requiredMessage = QStringLiteral("O campo nome deve ser preenchido.");
  d.deleteQuestion = QStringLiteral("Deseja excluir este motoboy?");
  d.lookupClass = tq::core::kDriverLookup;
  d.callerTag = "motociclista";
  d.launcher = &tq::core::OpenDriverLookup;
  d.listingClass = "TTramelquin0012_2";
  d.listingModal = false;
  return d;
}

// The last argument of MakeEdit is each input's maximum length, e.g. 6 for the code and 60 for the
// name.
TTramelquin0012_0::TTramelquin0012_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Ed_Cod = MakeEdit(this, "Ed_Cod", 6);
  Ed_Nome = MakeEdit(this, "Ed_Nome", 60);
  // The CPF has a fixed mask here; unlike the company window there is no switch to a CNPJ mask.
  Ed_Cpf = MakeMaskEdit(this, "Ed_Cpf", "999.999.999-99;1;_");
  Ed_Rg = MakeEdit(this, "Ed_Rg", 20);
  Ed_Cnh = MakeEdit(this, "Ed_Cnh", 15);
  Ed_Cat = MakeEdit(this, "Ed_Cat", 6);
  Ed_DtNasc = MakeMaskEdit(this, "Ed_DtNasc", "99/99/9999;1;_");
  Ed_Obs = MakeEdit(this, "Ed_Obs", 50);

  Endereco1 = new QGroupBox(QString::fromUtf8("    Endereço de Administrativo :    "), this);
  Endereco1->setObjectName(QStringLiteral("Endereco1"));
  Ed_End = MakeEdit(Endereco1, "Ed_End", 60);
  Ed_Bairro = MakeEdit(Endereco1, "Ed_Bairro", 30);
  Ed_Cid = MakeEdit(Endereco1, "Ed_Cid", 30);
  // UF combo holding two-character state abbreviations from UfList.
  Cb_Est = MakeCombo(Endereco1, "Cb_Est", UfList(), 2);
  Ed_Cep = MakeMaskEdit(Endereco1, "Ed_Cep", "99999-999;1;_");
  Ed_Ddd1 = MakeEdit(Endereco1, "Ed_Ddd1", 3);
  Ed_Tel1 = MakePhoneEdit(Endereco1, "Ed_Tel1");
  Cb_Tipofone1 = MakeCombo(Endereco1, "Cb_Tipofone1", PhoneKinds(), 10);
  Ed_Ddd2 = MakeEdit(Endereco1, "Ed_Ddd2", 3);
  Ed_Tel2 = MakePhoneEdit(Endereco1, "Ed_Tel2");
  Cb_Tipofone2 = MakeCombo(Endereco1, "Cb_Tipofone2", PhoneKinds(), 10);
  // CEP, both phone numbers and both phone kinds share one width so the two phone rows line up.
  for (QWidget* w : std::initializer_list<QWidget*>{Ed_Cep, Ed_Tel1, Ed_Tel2, Cb_Tipofone1, Cb_Tipofone2})
    w->setFixedWidth(90);
  Ed_Ddd1->setFixedWidth(50);
  Ed_Ddd2->setFixedWidth(50);
  Cb_Est->setFixedWidth(60);
  {
    // Six columns: the street spans columns 1 to 5, and only the input columns 1 and 3 stretch.
    auto* g = new QGridLayout(Endereco1);
    g->addWidget(MakeLabel(Endereco1, QString::fromUtf8("Endereço :")), 0, 0, Qt::AlignRight);
    g->addWidget(Ed_End, 0, 1, 1, 5);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("Bairro :")), 1, 0, Qt::AlignRight);
    g->addWidget(Ed_Bairro, 1, 1);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("Cidade :")), 1, 2, Qt::AlignRight);
    g->addWidget(Ed_Cid, 1, 3);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("Estado :")), 1, 4, Qt::AlignRight);
    g->addWidget(Cb_Est, 1, 5, Qt::AlignLeft);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("CEP :")), 2, 0, Qt::AlignRight);
    g->addWidget(Ed_Cep, 2, 1, Qt::AlignLeft);
    auto* p1 = new QHBoxLayout;
    p1->addWidget(Ed_Ddd1);
    p1->addWidget(Ed_Tel1);
    p1->addWidget(Cb_Tipofone1);
    p1->addStretch(1);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("Telefones :  DDD")), 2, 2, Qt::AlignRight);
    g->addLayout(p1, 2, 3, 1, 3);
    auto* p2 = new QHBoxLayout;
    p2->addWidget(Ed_Ddd2);
    p2->addWidget(Ed_Tel2);
    p2->addWidget(Cb_Tipofone2);
    p2->addStretch(1);
    g->addWidget(MakeLabel(Endereco1, QStringLiteral("Telefone 2 :")), 3, 2, Qt::AlignRight);
    g->addLayout(p2, 3, 3, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
  }

  GroupBox1 = new QGroupBox(QStringLiteral("    Dados da Moto :    "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Ed_Mar = MakeEdit(GroupBox1, "Ed_Mar", 20);
  Ed_Mod = MakeEdit(GroupBox1, "Ed_Mod", 20);
  // A year/year mask, bound below to ANO as plain text and left out of the all-blank check.
  Ed_Ano = MakeMaskEdit(GroupBox1, "Ed_Ano", "!9999/9999;1;_");
  Ed_Plac = MakePlateEdit(GroupBox1, "Ed_Plac");
  Ed_Ano->setFixedWidth(90);
  Ed_Plac->setFixedWidth(90);
  {
    auto* h = new QHBoxLayout(GroupBox1);
    h->addWidget(MakeLabel(GroupBox1, QStringLiteral("Marca :")));
    h->addWidget(Ed_Mar, 1);
    h->addWidget(MakeLabel(GroupBox1, QStringLiteral("Modelo :")));
    h->addWidget(Ed_Mod, 1);
    h->addWidget(MakeLabel(GroupBox1, QStringLiteral("Ano :")));
    h->addWidget(Ed_Ano);
    h->addWidget(MakeLabel(GroupBox1, QStringLiteral("Placa :")));
    h->addWidget(Ed_Plac);
  }

  Ed_Valor = MakeMoneyEdit(this, "Ed_Valor");
  Ed_Salario = MakeMoneyEdit(this, "Ed_Salario");
  // The situation list starts empty on a cleared form; AfterNovoOpen fills ATIVO when a new record
  // begins.
  Cb_Sit = MakeCombo(this, "Cb_Sit", SituationItems(), 10);
  Cb_Sit->setFixedWidth(130);
  Ed_Data = MakeMaskEdit(this, "Ed_Data", "!99/99/9999;1;_");
  Ed_Data->setFixedWidth(100);
  Ed_Cod->setFixedWidth(80);
  Ed_Cpf->setFixedWidth(130);
  Ed_DtNasc->setFixedWidth(100);

  auto* top = new QGridLayout;
  top->addWidget(MakeLabel(this, QStringLiteral("Código :")), 0, 0, Qt::AlignRight);
  top->addWidget(Ed_Cod, 0, 1, Qt::AlignLeft);
  top->addWidget(MakeLabel(this, QStringLiteral("Nome :")), 1, 0, Qt::AlignRight);
  top->addWidget(Ed_Nome, 1, 1, 1, 5);
  top->addWidget(MakeLabel(this, QStringLiteral("C.P.F. :")), 2, 0, Qt::AlignRight);
  top->addWidget(Ed_Cpf, 2, 1, Qt::AlignLeft);
  top->addWidget(MakeLabel(this, QStringLiteral("R.G. :")), 2, 2, Qt::AlignRight);
  top->addWidget(Ed_Rg, 2, 3);
  top->addWidget(MakeLabel(this, QString::fromUtf8("Nº da CNH :")), 3, 0, Qt::AlignRight);
  top->addWidget(Ed_Cnh, 3, 1);
  top->addWidget(MakeLabel(this, QStringLiteral("Categoria :")), 3, 2, Qt::AlignRight);
  top->addWidget(Ed_Cat, 3, 3);
  top->addWidget(MakeLabel(this, QStringLiteral("Dt. Nasc. :")), 3, 4, Qt::AlignRight);
  top->addWidget(Ed_DtNasc, 3, 5, Qt::AlignLeft);
  top->addWidget(MakeLabel(this, QString::fromUtf8("Observações :")), 4, 0, Qt::AlignRight);
  top->addWidget(Ed_Obs, 4, 1, 1, 5);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);

  // Money inputs, situation and the last-change date share one row, with a stretch pushing the
  // date to the right edge.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(MakeLabel(this, QStringLiteral("Valor por  Hora :")));
  bottom->addWidget(Ed_Valor);
  bottom->addWidget(MakeLabel(this, QString::fromUtf8("Salário :")));
  bottom->addWidget(Ed_Salario);
  bottom->addWidget(MakeLabel(this, QString::fromUtf8("Situação : ")));
  bottom->addWidget(Cb_Sit);
  bottom->addStretch(1);
  bottom->addWidget(MakeLabel(this, QString::fromUtf8("Data da Última Alteração :")));
  bottom->addWidget(Ed_Data);

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(top);
  root->addWidget(Endereco1);
  root->addWidget(GroupBox1);
  root->addLayout(bottom);
  root->addStretch(1);
  resize(760, 520);

  // One chain in screen order, from the code through the address and motorcycle inputs to the
  // last-change date.
  QWidget* tabs[] = {Ed_Cod, Ed_Nome, Ed_Cpf, Ed_Rg, Ed_Cnh, Ed_Cat, Ed_DtNasc, Ed_Obs, Ed_End, Ed_Bairro,
                     Ed_Cid, Cb_Est, Ed_Cep, Ed_Ddd1, Ed_Tel1, Cb_Tipofone1, Ed_Ddd2, Ed_Tel2, Cb_Tipofone2,
                     Ed_Mar, Ed_Mod, Ed_Ano, Ed_Plac, Ed_Valor, Ed_Salario, Cb_Sit, Ed_Data};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);

  tq::ui::OnExit(Ed_DtNasc, [this] { Ed_DtNascExit(); });
  // The same full date check as on exit, run again as an input check so the birth date is judged
  // even when focus never left it.
  SetInputCheck(Ed_DtNasc, [this] { return RecheckDateField(Ed_DtNasc, DateCheckVariant::Full); });

  // The code is key and filled by the system; the birth date, motorcycle data, money values and
  // last-change date are left out of the all-blank check. OBSERVACAO is bound after the motorcycle
  // fields although its edit sits in the top grid.
  constexpr unsigned kFree = kNoBlankTest;
  SetBindings({{Ed_Cod, "COD", BindKind::Text, kKey | kSystem},
               {Ed_Nome, "NOME", BindKind::Text, kRequired},
               {Ed_Cpf, "CPF"},
               {Ed_Rg, "RG"},
               {Ed_Cnh, "CNH"},
               {Ed_Cat, "CATEGORIA"},
               {Ed_DtNasc, "DTNASC", BindKind::Date, kFree},
               {Ed_End, "ENDERECO"},
               {Ed_Bairro, "BAIRRO"},
               {Ed_Cid, "CIDADE"},
               {Cb_Est, "UF"},
               {Ed_Cep, "CEP"},
               {Ed_Ddd1, "DDD1"},
               {Ed_Tel1, "TELEFONE1"},
               {Cb_Tipofone1, "TIPOTEL1"},
               {Ed_Ddd2, "DDD2"},
               {Ed_Tel2, "TELEFONE2"},
               {Cb_Tipofone2, "TIPOTEL2"},
               {Ed_Mar, "MARCA", BindKind::Text, kFree},
               {Ed_Mod, "MODELO", BindKind::Text, kFree},
               {Ed_Ano, "ANO", BindKind::Text, kFree},
               {Ed_Plac, "PLACA", BindKind::Text, kFree},
               {Ed_Obs, "OBSERVACAO"},
               {Ed_Valor, "VALOR", BindKind::Money, kFree},
               {Ed_Salario, "SALARIO", BindKind::Money, kFree},
               {Cb_Sit, "SITUACAO"},
               {Ed_Data, "DATA", BindKind::Today, kSystem | kFree}});
  // Clears through the new bindings, then puts the window in its browse state.
  ClearInputs();
  SetBrowseState();
}

void TTramelquin0012_0::Ed_DtNascExit() { CheckDateField(Ed_DtNasc, DateCheckVariant::Full); }

tq::data::Table& TTramelquin0012_0::RecordTable() { return Data().TBMotociclista; }

void TTramelquin0012_0::AfterNovoOpen() {
  // The combos get their list style only when a new record opens, and the situation is preset to
  // ATIVO.
  for (QComboBox* c : {Cb_Est, Cb_Tipofone1, Cb_Tipofone2}) SetListStyle(c, true);
  Cb_Sit->setEditText(QStringLiteral("ATIVO"));
}

}  // namespace tq::registrations
