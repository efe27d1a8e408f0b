/*
 * Shows the first record of the shared TBUsuario table, read-only: its user name, whether each of
 * the two passwords is set, and 44 permission flags. The constructor builds the toolbar, the user
 * row and seven group boxes from the Groups table. Each check box is paired with its field name in
 * permissions_. Each time the window is activated, FormActivate reopens the table, copies the
 * first record into the disabled controls and closes the table again. Only Retornar stays enabled.
 */
#include "registrations/permission_view.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data_module.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/images.h"
#include "platform/ui/edits.h"
#include "platform/ui/text.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0015_0* Tramelquin0015_0 = nullptr;

namespace {

// field is the column of the user record that the check box shows, name is the check box's object
// name, and caption is its text.
struct BoxDef {
  const char* field;
  const char* name;
  const char* caption;
};

// columns must be at least 1, since it is used as a divisor; the boxes fill the columns top to
// bottom.
struct GroupDef {
  const char* name;
  const char* caption;
  int columns;
  std::vector<BoxDef> boxes;
};

// The order of the groups must match the targets array in the constructor, because group g is
// stored through targets[g]. Reordering one without the other assigns the boxes to the wrong
// members.
std::vector<GroupDef> Groups() {
  return {
      {"Cadastro", "    C A D A S T R O    ", 2,
       {{"Cadastro1", "Ed_Cd1", "Clientes"},
        {"Cadastro2", "Ed_Cd2", "Motorista"},
        {"Cadastro3", "Ed_Cd3", "Despesa"},
        {"Cadastro4", "Ed_Cd4", "Alt. Senha"},
        {"Cadastro5", "Ed_Cd5", "Min. Horas"},
        {"Cadastro6", "Ed_Cd6", "Import. Dados"},
        {"Cadastro7", "Ed_Cd7", "Texto OS"},
        {"Cadastro8", "Ed_Cd8", "Ajust. Tarifa"},
        {"Cadastro9", "Ed_Cd9", "Conf. Imp."},
        {"Cadastro10", "Ed_Cd0", "Perm. Acesso"}}},
      {"Emissao", "    E M I S S Ã O    ", 1,
       {{"Emissao1", "Ed_Em1", "Ordem Serviço"},
        {"Emissao2", "Ed_Em2", "Excluir OS"},
        {"Emissao3", "Ed_Em3", "Recibo"},
        {"Emissao4", "Ed_Em4", "Mala Direta"}}},
      {"Despesas", "    D E S P E S A S    ", 1, {{"Despesa1", "Ed_Dp1", "Desp. Motoboy"}}},
      {"Relatorios", "    R E L A T Ó R I O S    ", 5,
       {{"Relatorio1", "Ed_Rl1", "Fec. Caixa por Período"},
        {"Relatorio2", "Ed_Rl2", "Fec. Caixa por Cliente"},
        {"Relatorio3", "Ed_Rl3", "Fechamento Motorista"},
        {"Relatorio4", "Ed_Rl4", "Despesa do Motorista"},
        {"Relatorio5", "Ed_Rl5", "List. Horas Motorista"},
        {"Relatorio6", "Ed_Rl6", "List. OS Emitidas"},
        {"Relatorio7", "Ed_Rl7", "List. Desp. Mot. Sal. Fixo"},
        {"Relatorio8", "Ed_Rl8", "Rel. Totalizador Serviço"},
        {"Relatorio9", "Ed_Rl9", "Dup./Fat. em Abert. por Per."},
        {"Relatorio10", "Ed_Rl10", "Dup./Fat. em Abert. pro Cliente"},
        {"Relatorio11", "Ed_Rl11", "Dup./Fat. Pagas por Período"},
        {"Relatorio12", "Ed_Rl12", "Dup./Fat. Pagas por Cliente"},
        {"Relatorio13", "Ed_Rl13", "Dup./Fat. Emit. por Período"},
        {"Relatorio14", "Ed_Rl14", "Dup./Fat. Emit. por Cliente"},
        {"Relatorio15", "Ed_Rl15", "Contas à Receber"},
        {"Relatorio16", "Ed_Rl16", "Contas à Pagar"},
        {"Relatorio17", "Ed_Rl17", "Boleto em Abert. por Períod"},
        {"Relatorio18", "Ed_Rl18", "Boleto em Abert. pro Cliente"},
        {"Relatorio19", "Ed_Rl19", "Boleto Pagos por Período"},
        {"Relatorio20", "Ed_Rl20", "Boleto Pagos por Cliente"}}},
      {"DuplicataFatura", "    D U P L I C A T A / F A T U R A    ", 1,
       {{"DupFat1", "Ed_Df1", "Emissão Duplicata/Fatura"},
        {"DupFat2", "Ed_Df2", "Consultar Duplicata/Fatura"},
        {"DupFat3", "Ed_Df3", "Baixar Duplicata/Fatura"}}},
      {"Caixa", "    F L U X O    D E    C A I X A    ", 2,
       {{"Caixa1", "Ed_Cx1", "Cadastro de Lançamento"},
        {"Caixa2", "Ed_Cx2", "Contas à Receber"},
        {"Caixa3", "Ed_Cx3", "Contas à Pagar"},
        {"Caixa4", "Ed_Cx4", "Consolidação do Caixa"}}},
      {"Boleto", "    B O L E T O S    B A N C Á R I O S    ", 1,
       {{"Boleto1", "Ed_Bl1", "Emissão de Boleto Bancário"}, {"Boleto2", "Ed_Bl2", "Baixa de Boletos"}}},
  };
}

// The edit is bold and disabled, so it can only show values. With password set, its text is echoed
// as dots.
tq::ui::Edit* ShownEdit(QWidget* parent, const char* name, int maxLength, bool password) {
  auto* e = MakeEdit(parent, name, maxLength);
  if (password) e->setEchoMode(QLineEdit::Password);
  SetBold(e, true);
  e->setEnabled(false);
  return e;
}

}  // namespace

// Fixed position and size, with the window placed at the left edge, 30 pixels down.
TTramelquin0015_0::TTramelquin0015_0(QWidget* parent) : tq::ui::Form(QStringLiteral("TTramelquin0015_0"), parent) {
  setWindowTitle(QString::fromUtf8("Permissão de Acesso"));
  move(0, 30);
  resize(801, 395);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  // Each entry points at the member that receives the button, so the loop fills the nine members
  // in table order.
  struct ButtonDef {
    QToolButton** button;
    const char* name;
    const char* caption;
    QStyle::StandardPixmap icon;
  };
  const ButtonDef buttons[] = {
      {&Btn_Novo, "Btn_Novo", "&Novo", QStyle::SP_FileIcon},
      {&Btn_Alterar, "Btn_Alterar", "&Alterar", QStyle::SP_FileDialogDetailedView},
      {&Btn_Gravar, "Btn_Gravar", "&Gravar", QStyle::SP_DialogSaveButton},
      {&Btn_Cancel, "Btn_Cancel", "&Cancelar", QStyle::SP_DialogCancelButton},
      {&Btn_Excluir, "Btn_Excluir", "&Excluir", QStyle::SP_TrashIcon},
      {&Btn_Consultar, "Btn_Consultar", "&Consultar", QStyle::SP_FileDialogContentsView},
      {&Btn_Limpar, "Btn_Limpar", "&Limpar", QStyle::SP_DialogResetButton},
      {&Btn_Imprimir, "Btn_Imprimir", "&Imprimir", QStyle::SP_FileDialogListView},
      {&Btn_Retornar, "Btn_Retornar", "&Retornar", QStyle::SP_ArrowBack},
  };
  // Every button starts disabled; only Retornar is enabled again below.
  for (const ButtonDef& d : buttons) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(d.name));
    b->setText(QString::fromLatin1(d.caption));
    b->setIcon(tq::ui::StandardIcon(d.icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setEnabled(false);  // a view: nothing to do but return
    ToolBar1->addWidget(b);
    *d.button = b;
  }
  // Retornar is the only way out of this window, and its click goes through Guarded.
  Btn_Retornar->setEnabled(true);
  tq::ui::SetHint(Btn_Retornar, QStringLiteral("Retornar ao menu"));
  connect(Btn_Retornar, &QToolButton::clicked, this, tq::ui::Guarded([this] { Btn_RetornarClick(); }));

  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);
  Ed_Usuario = ShownEdit(this, "Ed_Usuario", 60, false);
  Ed_Senha1 = ShownEdit(this, "Ed_Senha1", 10, true);
  Ed_Senha2 = ShownEdit(this, "Ed_Senha2", 10, true);

  auto* user = new QHBoxLayout;
  user->addWidget(MakeLabel(this, QString::fromUtf8("Usuário :"), "Label1"));
  user->addWidget(Ed_Usuario, 3);
  user->addWidget(MakeLabel(this, QStringLiteral("Senha :"), "Label2"));
  user->addWidget(Ed_Senha1, 1);
  user->addWidget(MakeLabel(this, QStringLiteral("Conf. Senha :"), "Label3"));
  user->addWidget(Ed_Senha2, 1);
  user->addWidget(Lbdata, 1);

  // These are matched to Groups() by index: Cadastro, Emissao, Despesas, Relatorios,
  // DuplicataFatura, Caixa, Boleto.
  QGroupBox** targets[] = {&Cadastro, &Emissao, &Despesas, &Relatorios, &DuplicataFatura, &Caixa, &Boleto};
  const std::vector<GroupDef> groups = Groups();
  for (size_t g = 0; g < groups.size(); ++g) {
    const GroupDef& def = groups[g];
    auto* box = new QGroupBox(QString::fromUtf8(def.caption), this);
    box->setObjectName(QString::fromLatin1(def.name));
    auto* grid = new QGridLayout(box);
    // Rounds up. For Relatorios, 20 boxes in 5 columns gives 4 rows, so box 5 goes to row 5 % 4 =
    // 1, column 5 / 4 = 1. For Cadastro, 10 boxes in 2 columns gives 5 rows, so box 7 goes to row
    // 2, column 1.
    const int rows = (static_cast<int>(def.boxes.size()) + def.columns - 1) / def.columns;
    for (size_t i = 0; i < def.boxes.size(); ++i) {
      auto* check = new QCheckBox(QString::fromUtf8(def.boxes[i].caption), box);
      check->setObjectName(QString::fromLatin1(def.boxes[i].name));
      check->setEnabled(false);
      // Columns filled top to bottom.
      grid->addWidget(check, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
      // permissions_ keeps the order of Groups(), group after group.
      permissions_.push_back({def.boxes[i].field, check});
    }
    *targets[g] = box;
  }

  // Cadastro and Caixa take the spare width in their rows, and Relatorios fills the last row by
  // itself.
  auto* row1 = new QHBoxLayout;
  row1->addWidget(Cadastro, 1);
  row1->addWidget(Emissao);
  row1->addWidget(DuplicataFatura);
  auto* row2 = new QHBoxLayout;
  row2->addWidget(Caixa, 1);
  row2->addWidget(Boleto);
  row2->addWidget(Despesas);
  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(user);
  root->addLayout(row1);
  root->addLayout(row2);
  root->addWidget(Relatorios);
}

// Shows today's date, then reads the table afresh on each activation by closing and reopening it.
void TTramelquin0015_0::FormActivate() {
  Lbdata->setText(tq::ui::TodayText());
  tq::data::Table& users = Data().TBUsuario;
  users.Close();
  users.Open();
  users.First();
  // On an empty table, field returns empty text, so the user name and both password edits stay
  // blank and every box is unchecked.
  const bool any = !users.IsEmpty();
  auto field = [&](const char* name) { return any ? FieldText(users, name) : QString(); };
  Ed_Usuario->setText(field("Usuario"));
  // A stored password (hash or older scrambled form) is never shown.
  for (auto [edit, name] : {std::pair{Ed_Senha1, "Login1"}, std::pair{Ed_Senha2, "Login2"}})
    edit->setText(field(name).isEmpty() ? QString() : QString::fromLatin1(kStoredPasswordMask));
  // A box is checked only when its field's text is exactly True. Any other text, such as true,
  // False or empty, leaves it unchecked.
  for (const Permission& p : permissions_) p.box->setChecked(field(p.field) == QLatin1String("True"));
  // The table is closed again right away, so the window holds no open table while it is on view.
  users.Close();
}

// Closes the window and the shared TBUsuario table.
void TTramelquin0015_0::Btn_RetornarClick() {
  Close();
  Data().TBUsuario.Close();
}

}  // namespace tq::registrations
