/*
 * Builds the read-only window that describes the program's modules: ModuleDescriptionText
 * assembles a plain-text list of menu sections, each heading underlined with dashes and each item
 * indented by two tabs, and the constructor shows it in a scrolling text edit beside a return
 * button that closes the form. The constructor also records the window in the global
 * Tramelquin00Sbr_0 pointer, which stays null until the first window is built.
 */
#include "shell/description_window.h"

#include "platform/ui/application.h"

namespace tq::shell {

TTramelquin00Sbr_0* Tramelquin00Sbr_0 = nullptr;

QString ModuleDescriptionText() {
  struct Section {
    const char* heading;
    std::vector<const char*> items;
  };
  // The texts are UTF-8 source literals converted with fromUtf8 below, so accented headings and
  // items keep their letters.
  const Section sections[] = {
      {"MENU CADASTRO",
       {"Cliente: cadastro dos clientes da empresa, com endereço de cobrança e de entrega, telefones, "
        "dados bancários, situação e valor padrão do serviço.",
        "Motorista: cadastro dos motoristas (motoboys), com documentos, endereço, telefones, dados do "
        "veículo, valor por serviço e salário fixo.",
        "Despesas: cadastro dos tipos de despesa lançados para os motoristas.",
        "Parâmetros iniciais: protegidos pela senha de acesso. Alteração de Senha troca a senha de "
        "acesso; Mínimo de Horas ajusta o tempo mínimo cobrado; Importação de Dados traz os cadastros "
        "da versão anterior; Texto para a Ordem de Serviço define o texto impresso nas ordens; Ajustes "
        "de Acréscimos de Tarifas define as faixas de horário com acréscimo; Configuração da "
        "Impressora Matricial indica a impressora usada nas etiquetas.",
        "Permissões de acesso: mostra as permissões dos usuários do sistema."}},
      {"MENU EMISSÃO",
       {"Ordem de Serviço: emissão, consulta, alteração e impressão das ordens de serviço, com o "
        "cálculo do valor do cliente e do motorista.",
        "Exclusão de Ordem de Serviço por Período: exclui as ordens emitidas num período.",
        "Recibo do Cliente: emissão dos recibos com o valor por extenso.",
        "Mala Direta: seleção de clientes e impressão de etiquetas de endereçamento."}},
      {"MENU DESPESAS",
       {"Despesas do Motorista: lançamento das despesas de cada motorista."}},
      {"MENU RELATORIOS",
       {"Fechamento do caixa por período, por cliente ou motorista; fechamento, despesas, horas e "
        "pagamento dos motoristas; listagem das ordens emitidas; totalizador de serviços.",
        "Duplicatas/faturas em aberto, pagas e emitidas, por período ou por cliente; contas a receber "
        "e a pagar; boletos em aberto e pagos, por período ou por cliente."}},
      {"DUPLICATAS/FATURAS",
       {"Emissão, consulta e baixa das duplicatas e faturas, com as parcelas e seus vencimentos."}},
      {"FLUXO DE CAIXA",
       {"Cadastro dos tipos de lançamento, contas a receber, contas a pagar e consolidação do caixa "
        "de um período."}},
      {"MENU BOLETO",
       {"Emissão de boletos bancários com código de barras e linha digitável, e baixa dos boletos "
        "pagos."}},
      {"MENU BACKUP",
       {"A permissão de backup do usuário libera a saída do sistema pelo menu Sair."}},
      {"MENU SAIR",
       {"Abandonar o Sistema: encerra o programa.",
        "Dados da Empresa: cadastro da empresa, com os dados bancários usados nos boletos.",
        "Descrição dos Módulos do Sistema: esta descrição.",
        "Trocar de Usuário: encerra a sessão do usuário atual e libera a entrada de outro usuário."}},
  };
  QString text;
  for (const Section& s : sections) {
    const QString heading = QString::fromUtf8(s.heading);
    // The underline has one dash per QChar of the heading: "MENU EMISSÃO" is 12 characters and
    // gets 12 dashes, although its UTF-8 form is 13 bytes.
    text += heading + "\n" + QString(heading.size(), QLatin1Char('-')) + "\n";
    for (const char* item : s.items) text += "\t\t" + QString::fromUtf8(item) + "\n";
    // A blank line follows every section, the last one included, so the text ends with an empty
    // line.
    text += "\n";
  }
  return text;
}

TTramelquin00Sbr_0::TTramelquin00Sbr_0(QWidget* owner)
    : tq::ui::Form(QStringLiteral("TTramelquin00Sbr_0"), owner) {
  Tramelquin00Sbr_0 = this;
  setWindowTitle(QStringLiteral("Descrição dos Módulos do Sistema Tramelquin2007"));
  SetBorderIcons(0);
  setGeometry(0, 0, 801, 601);
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName("RichEdit1");
  // The text edit spans 8..785 across and 8..529 down, leaving the strip from 540 to 570 for the
  // button.
  RichEdit1->setGeometry(8, 8, 777, 521);
  RichEdit1->setReadOnly(true);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text is set once at construction and does not change while the window is open.
  RichEdit1->setPlainText(ModuleDescriptionText());
  Btn_Retornar = new QPushButton(QStringLiteral("&Retornar"), this);
  Btn_Retornar->setObjectName("Btn_Retornar");
  Btn_Retornar->setGeometry(690, 540, 95, 30);
  tq::ui::SetHint(Btn_Retornar, QStringLiteral("Retornar ao menu"));
  connect(Btn_Retornar, &QPushButton::clicked, this, tq::ui::Guarded([this] { Btn_RetornarClick(); }));
}

// Retornar only closes the form; the global pointer keeps its value.
void TTramelquin00Sbr_0::Btn_RetornarClick() { Close(); }

}  // namespace tq::shell
