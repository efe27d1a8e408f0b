/*
 * Builds the three look-up dialogs of clients, drivers and expense types: each constructor fills a
 * LookupDescription in a private builder and hands it to the LookupDialog base, which does all the
 * work. A description names the dialog class, its caption, the table object and file, the design
 * order, the search orders, the order checked at start, the grid columns and the tab order of the
 * controls. Each order holds a radio button's object name, its caption, a field name and the
 * prompt for the typed sequence. The three global pointers start null, and this file never assigns
 * them.
 */
#include "registrations/registration_lookups.h"
#include "platform/ui/text.h"

namespace tq::registrations {

using tq::ui::U;

using namespace tq::forms;

// Null at start; nothing in this file creates a dialog or stores one here.
TTramelquin0011_1* Tramelquin0011_1 = nullptr;
TTramelquin0012_1* Tramelquin0012_1 = nullptr;
TTramelquin0013_1* Tramelquin0013_1 = nullptr;

namespace {

// Ten search orders; the one checked at start is the second, "Rbrazsoc", on the same field as
// designOrder "Razaosocial".
LookupDescription Clients() {
  LookupDescription d;
  d.className = QStringLiteral("TTramelquin0011_1");
  d.caption = QStringLiteral("Pesquisa de Clientes");
  d.tableObject = "TBCliente";
  d.tableName = "tbclientes.DB";
  d.designOrder = "Razaosocial";
  // Each field named here (CODCLI, RAZAOSOCIAL, ...) has an index of the same name in tbclientes,
  // declared in tables.cpp.
  d.orders = {
      {"Rbcod", U("Código"), "CODCLI", U("Digite o código do cliente ou sequência :")},
      {"Rbrazsoc", U("Razão Social"), "RAZAOSOCIAL", U("Digite a razão social do cliente ou sequência :")},
      {"Rbcnpj", U("C.N.P.J. / C.P.F."), "CNPJ", U("Digite o número do CNPJ do cliente ou sequência :")},
      {"Rbinscrest", U("Insc. Est. / R.G."), "INSCREST",
       U("Digite o número da inscrição estadual ou R.G. do cliente ou sequência :")},
      {"Rbcontac", U("Conta Corrente"), "CONTAC", U("Digite o número da conta corrente do cliente ou sequência :")},
      {"Rbnomefan", U("Nome Fantasia"), "NOMEFAN", U("Digite o nome fantasia do cliente ou sequência :")},
      {"Rbend1", U("Endereço Administrativo"), "ENDERECO1",
       U("Digite o endereço administrativo do cliente ou sequência :")},
      {"Rbend2", U("Endereço Faturamento"), "ENDERECO2",
       U("Digite o endereço de faturamento do cliente ou sequência :")},
      {"Rbfone1", U("Telefone Administrativo"), "TELEFONE1_1",
       U("Digite o número do telefone administrativo do cliente ou sequência :")},
      {"Rbfone2", U("Telefone Faturamento"), "TELEFONE2_1",
       U("Digite o número do telefone de faturamento do cliente ou sequência :")},
  };
  // Counted from 0 into `orders`: 1 is "Rbrazsoc" (Razão Social), not the first entry "Rbcod".
  d.defaultOrder = 1;
  // Each column is a field name, a caption and an optional width; `{}` gives an empty caption, and
  // a column given only two values sets no width.
  d.columns = {{"CodCli", U("Código"), 60},
               {"RazaoSocial", U("Razão social"), 220},
               {"Cnpj", U("C.N.P.J./C.P.F."), 130},
               {"InscrEst", U("Insc. Estadual / R.G.")},
               {"NomeFan", U("Nome fantasia"), 160},
               {"Email", U("Endereço de e-mail"), 280},
               {"Endereco1", U("Endereço administrativo"), 200},
               {"Cep1", U("CEP")},
               {"Cidade1", U("Cidade")},
               {"Uf1", U("UF"), 40},
               {"Telefone1_1", U("Telefone")},
               {"TipoTel1_1", U("Tipo telefone")},
               {"Contato1", U("Contato")},
               {"Endereco2", U("Endereço para faturamento"), 200},
               {"Cep2", U("CEP")},
               {"Cidade2", U("Cidade")},
               {"Uf2", U("UF"), 40},
               {"Telefone2_1", U("Telefone")},
               {"TipoTel2_1", U("Tipo telefone")},
               {"Contato2", U("Contato")},
               {"Banco", {}},
               {"Agencia", U("Agência")},
               {"ContaC", U("Conta corrente")},
               {"Situacao", U("Situação")},
               {"Data", {}}};
  // Controls named in tab order; here GroupBox1 comes right after the grid, whereas the driver and
  // expense-type dialogs put it last.
  d.tabOrder = {"Ed_Desc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
  return d;
}

// Nine orders, the first "Rbnome" checked at start (defaultOrder 0), matching designOrder "Nome".
LookupDescription Drivers() {
  LookupDescription d;
  d.className = QStringLiteral("TTramelquin0012_1");
  d.caption = QStringLiteral("Pesquisa de Motorista");
  d.tableObject = "TBMotociclista";
  d.tableName = "tbmotociclista.db";
  d.designOrder = "Nome";
  d.orders = {
      {"Rbnome", U("Nome"), "NOME", U("Digite o nome do motorista ou sequência :")},
      {"Rbcod", U("Código"), "COD", U("Digite o código do motorista ou sequência :")},
      {"Rbcpf", U("C.P.F."), "CPF", U("Digite o número do CPF do motorista ou sequência :")},
      {"Rbrg", U("R.G."), "RG", U("Digite o número do RG do motorista ou sequência :")},
      {"Rbcat", U("Categoria C.N.H."), "CATEGORIA", U("Digite a categoria do motorista ou sequência :")},
      {"Rbcnh", U("C.N.H."), "CNH", U("Digite o número do CNH do motorista ou sequência :")},
      {"Rbend", U("Endereço"), "ENDERECO", U("Digite o endereço do motorista ou sequência :")},
      {"Rbfone1", U("1º Telefone"), "TELEFONE1", U("Digite o número do primeiro telefone ou sequência :")},
      {"Rbfone2", U("2º Telefone "), "TELEFONE2", U("Digite o número do segundo telefone ou sequência :")},
  };
  d.defaultOrder = 0;
  // "Nome", "Bairro", "Cidade", "Telefone1", "Valor", "Salario" and "Data" are given an empty
  // caption `{}`.
  d.columns = {{"Cod", U("Código"), 60},
               {"Nome", {}, 220},
               {"Cpf", U("C.P.F."), 110},
               {"Rg", U("R.G.")},
               {"Cnh", U("Nº da C.N.H.")},
               {"Categoria", U("Categoria da C.N.H.")},
               {"DtNasc", U("Dt. Nasc.")},
               {"Endereco", U("Endereço"), 200},
               {"Bairro", {}},
               {"Cidade", {}},
               {"Uf", U("UF"), 40},
               {"Cep", U("CEP")},
               {"Ddd1", U("DDD1"), 50},
               {"Telefone1", {}},
               {"Tipotel1", U("Tipo telefone")},
               {"Ddd2", U("DDD2"), 50},
               {"Telefone2", {}},
               {"Tipotel2", U("Tipo telefone")},
               {"Observacao", U("Observação"), 200},
               {"Situacao", U("Situação")},
               {"Valor", {}},
               {"Salario", {}},
               {"Data", {}}};
  d.tabOrder = {"Ed_Desc", "DBGrid1", "Btn_Cancel", "Btn_Retornar", "GroupBox1"};
  return d;
}

// The only description that sets a size, 665 by 565; the other two keep the description's own
// width and height.
LookupDescription ExpenseTypes() {
  LookupDescription d;
  d.className = QStringLiteral("TTramelquin0013_1");
  d.caption = QStringLiteral("Pesquisa de Despesas");
  d.width = 665;
  d.height = 565;
  d.tableObject = "TBDespesa";
  d.tableName = "tbdespesa.DB";
  d.designOrder = "Despesa";
  // Two orders, "Rbdesp" first, which defaultOrder 0 checks at start.
  d.orders = {
      {"Rbdesp", U("Despesa"), "DESPESA", U("Digite descrição da despesa ou sequência :")},
      {"Rbcod", U("Código"), "COD", U("Digite o código da despesa ou sequência :")},
  };
  d.defaultOrder = 0;
  // Three columns, each with a width: 70, 380 and 100.
  d.columns = {{"Cod", U("Código"), 70}, {"Despesa", {}, 380}, {"Data", {}, 100}};
  d.tabOrder = {"Ed_Desc", "DBGrid1", "Btn_Cancel", "Btn_Retornar", "GroupBox1"};
  return d;
}

}  // namespace

// Each constructor builds its description anew and passes it by value to LookupDialog; the classes
// add no state or behaviour of their own.
TTramelquin0011_1::TTramelquin0011_1(QWidget* parent) : LookupDialog(Clients(), parent) {}
TTramelquin0012_1::TTramelquin0012_1(QWidget* parent) : LookupDialog(Drivers(), parent) {}
TTramelquin0013_1::TTramelquin0013_1(QWidget* parent) : LookupDialog(ExpenseTypes(), parent) {}

}  // namespace tq::registrations
