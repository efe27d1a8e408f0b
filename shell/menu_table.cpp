/*
 * Builds the main window's fixed menu table once, as a flat vector where each entry names its
 * parent entry. An empty parent marks a top menu, and a name used as a parent, such as
 * "ParametrosIniciais1", makes that entry a submenu holder. Permissions() derives the permission
 * list from that table in table order, and TopMenus() lists the top menu names by hand. All three
 * return references to function-local statics, so each list is built on first call and shared
 * afterwards.
 */
#include "shell/menu_table.h"

namespace tq::shell {
namespace {

// Entries are pushed in exactly the order written below. The helper lambdas only fix which fields
// stay empty for each kind of entry.
std::vector<MenuItemDef> Build() {
  using S = MenuStep;
  // Every lambda except win captures this vector by reference, so each call appends to it.
  std::vector<MenuItemDef> m;
  // A top menu has an empty parent and its name, caption and hint. It has no window, no step, no
  // argument and no permission, so it never adds to Permissions().
  auto top = [&](const char* name, const char* caption, const char* hint) {
    m.push_back({"", name, caption, hint, "", S::None, "", ""});
  };
  // Adds an entry named "-" under the parent, with every other text empty and step None.
  auto sep = [&](const char* parent) { m.push_back({parent, "-", "", "", "", S::None, "", ""}); };
  // Takes every field literally. It is used where an entry opens no window ("" for shows), such as
  // submenu holders and the Quit and SwitchUser rows.
  auto item = [&](const char* parent, const char* name, const char* caption, const char* hint,
                  const char* shows, S step, const char* arg, const char* perm) {
    m.push_back({parent, name, caption, hint, shows, step, arg, perm});
  };
  // Prefixes the window suffix, for example "0011_0" becomes "TTramelquin0011_0".
  auto win = [](const char* suffix) { return std::string("TTramelquin") + suffix; };
  // Same as item, except that the shown window's name is built by win from the suffix.
  auto w = [&](const char* parent, const char* name, const char* caption, const char* hint,
               const char* suffix, S step, const char* arg, const char* perm) {
    m.push_back({parent, name, caption, hint, win(suffix), step, arg, perm});
  };

  top("Cadastro1", "Cadastro", "Cadastro");
  w("Cadastro1", "Clientes1", "Clientes", "Cadastro de clientes", "0011_0", S::None, "", "Cadastro1");
  w("Cadastro1", "Motociclista1", "Motorista", "Cadastro de motorista", "0012_0", S::None, "", "Cadastro2");
  w("Cadastro1", "Despesas1", "Despesas", "Cadastro de despesas", "0013_0", S::None, "", "Cadastro3");
  sep("Cadastro1");
  // Opens no window and has no permission. The six entries below name it as their parent, which
  // nests them one level under Cadastro1.
  item("Cadastro1", "ParametrosIniciais1", "Parametros Iniciais", "Parametros iniciais", "", S::None, "", "");
  // The step comes with an argument naming a control, here "Edsenha". Entries with step None pass
  // "" instead.
  w("ParametrosIniciais1", "AlteraodeSenha1", "Alteração de Senha", "Alteração de senha", "0014_01",
    S::ClearFocusEdsenha, "Edsenha", "Cadastro4");
  w("ParametrosIniciais1", "MnimodeHoras1", "Mínimo de Horas", "Mínimo de horas", "0014_02",
    S::ClearFocusEdsenha, "Edsenha", "Cadastro5");
  w("ParametrosIniciais1", "InportaodeDados1", "Importação de Dados", "Importação de dados", "0014_03",
    S::ClearFocusEdsenha, "Edsenha", "Cadastro6");
  w("ParametrosIniciais1", "TextoparaaOrdemdeServio1", "Texto para a Ordem de Serviço",
    "Texto para a ordem de serviço", "0014_04", S::ClearFocusEdsenha, "Edsenha", "Cadastro7");
  w("ParametrosIniciais1", "AjustesdeAcrscimosdeTarifas1", "Ajustes de Acréscimos de Tarifas",
    "Ajustes de acréscimos de tarifas", "0014_05", S::ClearFocusEdsenha, "Edsenha", "Cadastro8");
  w("ParametrosIniciais1", "ConfiguraodaImpressoraMatricial1", "Configuração da Impressora Matricial",
    "Configuração da impressora matricial", "0014_06", S::ClearFocusEdsenha, "Edsenha", "Cadastro9");
  sep("Cadastro1");
  w("Cadastro1", "PermissodeAcesso1", "Permissão de Acesso", "Permissão de acesso", "0015_0", S::None, "",
    "Cadastro10");

  top("Emisso1", "Emissão", "Emissão");
  // The only entry with SetAttendant, and its argument is "Edatend".
  w("Emisso1", "OrdemdeServio1", "Ordem de Serviço", "Emissão de ordem de serviço", "0021_0",
    S::SetAttendant, "Edatend", "Emissao1");
  w("Emisso1", "ExclusodeOrdemdeServioporPerodo1", "Exclusão de Ordem de Serviço por Período",
    "Exclusão de ordem de serviço por período", "0022_0", S::None, "", "Emissao2");
  sep("Emisso1");
  w("Emisso1", "Recibodocliente1", "Recibo do Cliente", "Emissão de recibo do cliente", "0023_0", S::None,
    "", "Emissao3");
  sep("Emisso1");
  w("Emisso1", "MalaDireta1", "Mala Direta", "Emissão de mala direta", "0024_0", S::None, "", "Emissao4");

  top("Despesa1", "Despesas", "Despesas");
  w("Despesa1", "DespesasdoMotoboy1", "Despesas do Motorista", "Entrada das despesas do motorista",
    "0031_0", S::None, "", "Despesa1");

  top("Relatrios1", "Relatórios", "Relatórios");
  // Short alias for the parent name, used by every Relatórios entry. Its text must stay equal to
  // the name given to top() just above.
  const char* R = "Relatrios1";
  w(R, "FechamentodoCaixaporperodo1", "Fechamento do Caixa por Período", "Fechamento do caixa por período",
    "0041_0", S::Focus, "Eddata1", "Relatorio1");
  w(R, "FechamentodoCaixaporCliente1", "Fechamento do Caixa por Cliente ou Motorista",
    "Fechamento do caixa por cliente ou motorista", "0042_0", S::None, "", "Relatorio2");
  w(R, "FechamentodoMotoboy1", "Fechamento do Motorista", "Fechamento do motorista", "0043_0", S::Focus,
    "Edcodmot", "Relatorio3");
  w(R, "DespesasdoMotoboy2", "Despesas do Motorita", "Relatório das despesas do motorista", "0044_0",
    S::Focus, "Edcodmot", "Relatorio4");
  w(R, "ListagemdasHorasdoMotoboy1", "Listagem das Horas do Motorista", "Relatório das horas do motorista",
    "0045_0", S::Focus, "Edcodmot", "Relatorio5");
  w(R, "ListagemdasOSEmitidas1", "Listagem das OS Emitidas", "Listagem das OS emitidas", "0046_0",
    S::Focus, "Eddata1", "Relatorio6");
  w(R, "ListagemdasDespesasdoMotoboycomSalrio1", "Listagem das Despesas do Motorista Autônomo",
    "Listagem das despesas do motorista autônomo", "0047_0", S::Focus, "Edcodmot", "Relatorio7");
  w(R, "RelatrioTotalizadordeServios1", "Relatório Totalizador de Serviços",
    "Relatório totalizador de serviços", "0048_0", S::Focus, "Eddata1", "Relatorio8");
  sep(R);
  // A second-level holder, and its two children below use it as parent. This gives three levels:
  // Relatrios1, this holder, then its children.
  item(R, "DuplicatasFaturasemAberto1", "Duplicatas/Faturas em Aberto",
       "Relatório de duplicatas/faturas em aberto", "", S::None, "", "");
  w("DuplicatasFaturasemAberto1", "PorPerodo1", "Por Período", "Por período", "0049_01", S::Focus,
    "Eddata1", "Relatorio9");
  w("DuplicatasFaturasemAberto1", "PorCliente1", "Por Cliente", "Por cliente", "0049_02", S::Focus,
    "Edcodcli", "Relatorio10");
  item(R, "DuplicatasFaturasPagas1", "Duplicatas/Faturas Pagas", "Relatório de duplicatas/faturas pagas por",
       "", S::None, "", "");
  w("DuplicatasFaturasPagas1", "PorPerodo2", "Por Período", "Por período", "004a_01", S::Focus, "Eddata1",
    "Relatorio11");
  w("DuplicatasFaturasPagas1", "PorCliente2", "Por Cliente", "Por cliente", "004a_02", S::Focus,
    "Edcodcli", "Relatorio12");
  item(R, "DuplicatasFaturasEmitidas1", "Duplicatas/Faturas Emitidas",
       "Relatório de duplicatas/faturas emitidas por", "", S::None, "", "");
  w("DuplicatasFaturasEmitidas1", "PorPerodo3", "Por Período", "Por Período", "004b_01", S::Focus,
    "Eddata1", "Relatorio13");
  w("DuplicatasFaturasEmitidas1", "PorCliente3", "Por Cliente", "Por cliente", "004b_02", S::Focus,
    "Edcodcli", "Relatorio14");
  sep(R);
  w(R, "ContasReceber1", "Contas à Receber", "Relatório de contas à receber", "004c_0", S::None, "",
    "Relatorio15");
  w(R, "RelatriodeContasPagar1", "Contas à Pagar", "Relatório de contas à pagar", "004d_0", S::None, "",
    "Relatorio16");
  sep(R);
  item(R, "BoletosemAberto1", "Boletos em Aberto", "Relatório de boletos em aberto", "", S::None, "", "");
  w("BoletosemAberto1", "PorPerodo4", "Por Período", "Por período", "004e_01", S::Focus, "Eddata1",
    "Relatorio17");
  w("BoletosemAberto1", "PorCliente4", "Por Cliente", "Por cliente", "004e_02", S::Focus, "Edcodcli",
    "Relatorio18");
  item(R, "BoletosPagos1", "Boletos Pagos", "Relatório de boletos pagos", "", S::None, "", "");
  w("BoletosPagos1", "PorPerodo5", "Por Período", "Por período", "004f_01", S::Focus, "Eddata1",
    "Relatorio19");
  w("BoletosPagos1", "PorCliente5", "Por Cliente", "Por cliente", "004f_02", S::Focus, "Edcodcli",
    "Relatorio20");

  top("DuplicatasFaturas1", "Duplicatas/Faturas", "Duplicatas/Faturas");
  const char* D = "DuplicatasFaturas1";
  w(D, "EmissodeDuplicatasFaturas1", "Emissão de Duplicatas/Faturas",
    "Controle de emissão de duplicatas/faturas", "0051_0", S::None, "", "DupFat1");
  sep(D);
  w(D, "ConsultasdeDuplicatasFaturas1", "Consultas de Duplicatas/Faturas", "Consultar duplicatas/faturas",
    "0052_0", S::OpenTable, "TBDupFat", "DupFat2");
  sep(D);
  w(D, "BaixadeDuplicatasFaturas1", "Baixa de Duplicatas/Faturas", "Baixar duplicatas/faturas", "0053_0",
    S::Focus, "Edcodcli", "DupFat3");

  top("FluxodeCaixa1", "Fluxo de Caixa", "Fluxo de caixa");
  const char* F = "FluxodeCaixa1";
  w(F, "CadastrodeLanamento1", "Cadastro de Lançamento", "Cadastro de lançamento", "0061_0", S::OpenTable,
    "TBCadLanc", "Caixa1");
  sep(F);
  w(F, "ContasReceber2", "Contas à Receber", "Contas à receber", "0062_0", S::None, "", "Caixa2");
  w(F, "ContasPagar2", "Contas à Pagar", "Contas à pagar", "0063_0", S::None, "", "Caixa3");
  sep(F);
  w(F, "ConsolidaodoCaixa1", "Consolidação do Caixa", "Consolidação do caixa", "0064_0", S::Focus,
    "Eddata1", "Caixa4");

  top("Boleto1", "Boleto", "Boleto");
  // Prepare is given no argument.
  w("Boleto1", "EmissodeBoletosBancrios1", "Emissão de Boletos Bancários", "Emissão de boletos bancários",
    "0071_0", S::Prepare, "", "Boleto1");
  w("Boleto1", "BaixadosBoletosEmitidos1", "Baixa dos Boletos Emitidos", "Baixa dos boletos emitidos",
    "0072_0", S::None, "", "Boleto2");

  top("Sair1", "Sair", "Sair");
  // The only entry with step Quit. It opens no window but still has permission "Backup", so
  // Permissions() lists it.
  item("Sair1", "AbandonaroSistema1", "Abandonar o Sistema", "Abandonar o sistema", "", S::Quit, "",
       "Backup");
  sep("Sair1");
  // The empty permission keeps this entry, and the next one, out of Permissions().
  w("Sair1", "DadosdaEmpresa1", "Dados da Empresa", "Dados da empresa", "00Emp_0", S::None, "", "");
  sep("Sair1");
  w("Sair1", "DescriodosMdulosdoSistema1", "Descrição dos Módulos do Sistema",
    "Descrição dos Módulos do Sistema", "00Sbr_0", S::None, "", "");
  sep("Sair1");
  // Has step SwitchUser and no permission, so Permissions() never lists it.
  item("Sair1", "TrocardeUsurio1", "Trocar de Usuário", "Trocar de usuário", "", S::SwitchUser, "", "");
  return m;
}

}  // namespace

const std::vector<MenuItemDef>& MenuItems() {
  // Build runs only on the first call, and the local static's initialization is thread-safe in
  // C++11 and later.
  static const std::vector<MenuItemDef> items = Build();
  return items;
}

const std::vector<PermissionDef>& Permissions() {
  // Runs once and reads MenuItems(), which builds the menu table first if it does not exist yet.
  static const std::vector<PermissionDef> perms = [] {
    std::vector<PermissionDef> p;
    for (const MenuItemDef& m : MenuItems()) {
      // Each pair is {permission, item name}. For example, Clientes1 gives {"Cadastro1",
      // "Clientes1"}, so a permission key can share its text with a top menu's name. Entries with
      // an empty permission, which include every top menu and every divider, are skipped.
      if (!m.permission.empty()) p.push_back({m.permission, m.name});
    }
    return p;
  }();
  return perms;
}

const std::vector<std::string>& TopMenus() {
  // Kept by hand in the same order as the top() calls in Build. A new top menu needs an entry here
  // as well.
  static const std::vector<std::string> tops = {"Cadastro1", "Emisso1", "Despesa1",
                                                "Relatrios1", "DuplicatasFaturas1",
                                                "FluxodeCaixa1", "Boleto1", "Sair1"};
  return tops;
}

}  // namespace tq::shell
