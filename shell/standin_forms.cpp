/*
 * Holds window definitions by class name and builds a generic window from any of them. BuildDefs
 * lists each class as "TTramelquin" plus a suffix, with its caption, the object names of its line
 * edits and its named table files. Defs turns that list into a map once, and FindStandInDef looks
 * a class up there. StandInForm lays out a note, one labelled edit per name and a Retornar button
 * that closes the window. It also creates one tq::data::Table per table entry, reachable through
 * FormTable.
 */
#include "shell/standin_forms.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/data/table.h"

namespace tq::shell {

using namespace tq::core;
namespace {

using Edits = std::vector<std::string>;
// Password gate windows get a single Edsenha edit, the control the menu's ClearFocusEdsenha step
// empties and focuses.
const Edits kGate = {"Edsenha"};
const Edits kPeriod = {"Eddata1", "Eddata2"};
// Driver and client report windows get code and name edits plus the period bounds Eddata1 and
// Eddata2.
const Edits kDriver = {"Edcodmot", "Edmotoboy", "Eddata1", "Eddata2"};
const Edits kClient = {"Edcodcli", "Edcliente", "Eddata1", "Eddata2"};
const Edits kEntryType = {"Edcod", "Eddesc", "Eddata1", "Eddata2"};

std::vector<StandInDef> BuildDefs() {
  std::vector<StandInDef> s;
  auto add = [&](const std::string& suffix, const std::string& caption, Edits edits = {},
                 std::vector<std::pair<std::string, std::string>> tables = {}) {
    // Each class name is "TTramelquin" followed by the suffix, so "0011_0" gives
    // TTramelquin0011_0.
    s.push_back({"TTramelquin" + suffix, caption, std::move(edits), std::move(tables)});
  };
  // Caption shared by the print-type dialogs; windows added with "" show their class name as
  // title.
  const std::string kDialog = "Tipos de Impressão";
  add("0011_0", "Cadastro de Clientes");
  add("0011_1", "Pesquisa de Clientes", {"Ed_Desc"});
  add("0011_2", kDialog);
  add("0011_3", "");
  add("0012_0", "Cadastro de Motorista");
  add("0012_1", "Pesquisa de Motorista", {"Ed_Desc"});
  add("0012_2", kDialog);
  add("0012_3", "");
  add("0013_0", "Cadastro de Despesas");
  add("0013_1", "Pesquisa de Despesas", {"Ed_Desc"});
  add("0013_2", kDialog);
  add("0013_3", "");
  add("0014_01", "Parametros Iniciais", kGate);
  add("0014_011", "Alteração da Senha de Acesso");
  add("0014_02", "Senha de Acesso", kGate);
  add("0014_021", "Minímo de Horas");
  add("0014_03", "Senha de Acesso", kGate);
  add("0014_031", "Importação de Dados");
  add("0014_032", "Importação de Dados");
  add("0014_04", "Senha de Acesso", kGate);
  add("0014_041", "Texto para a Ordem de Serviço");
  add("0014_05", "Senha de Acesso", kGate);
  add("0014_051", "Ajuste de Acréscimos nas Tarifas");
  add("0014_06", "Senha de Acesso", kGate);
  add("0014_061", "Configuração da Impressora Matricial");
  add("0015_0", "Permissão de Acesso");
  add("0021_0", "Emissão da Ordem de Serviço (OS)", {"Edcomanda", "Edatend"});
  add("0021_1", "Pesquisa de Ordens de Serviços", {"Ed_Desc"});
  add("0021_2", "");
  add("0021_3", "Senha de Acesso", kGate);
  add("0021_4", "");
  add("0021_5", kDialog);
  add("0022_0", "Exclusão de Ordens de Serviço por Período", kPeriod);
  add("0022_1", "Senha de Acesso", kGate);
  add("0022_2", "Exclusão de Ordens de Serviço por Período");
  add("0023_0", "Emissão de Recibo  dos Clientes");
  add("0023_1", "Pesquisa de Recibo dos Clientes", {"Ed_Desc"});
  add("0023_2", "");
  add("0023_3", "");
  add("0023_4", kDialog);
  add("0024_0", "Emissão de Mala Direta", {"Edcodcli", "Edcliente"});
  add("0024_1", "");
  add("0031_0", "Entrada das Despesas do Motorista", {"Edcodmot", "Edmotoboy"});
  add("0031_1", "Pesquisa de Entrada de Despesas do Motorista", {"Ed_Desc"});
  // layouts counts the windows that follow each report's print dialog.
  struct Report { const char* suffix; const char* caption; const Edits* edits; int layouts; };
  const Report reports[] = {
      {"0041", "Fechamento do  Caixa", &kPeriod, 1},
      {"0042", "Fechamento do Caixa  por Cliente", &kClient, 4},
      {"0043", "Fechamento do motoboy", &kDriver, 1},
      {"0044", "Despesas do Motoboy", &kDriver, 1},
      {"0045", "Listagem das Horas do Motoboy", &kDriver, 2},
      {"0046", "Listagem das OS Emitidas", &kPeriod, 1},
      {"0047", "Pagamento do Motoboy Autônomo", &kDriver, 1},
      {"0048", "Relatório Totalizador de Serviços por Período", &kPeriod, 1},
  };
  for (const Report& r : reports) {
    add(std::string(r.suffix) + "_0", r.caption, *r.edits);
    add(std::string(r.suffix) + "_1", kDialog);
    // Numbering starts at 2, after _0 and _1: "0042" with 4 layouts gives TTramelquin0042_0 to
    // TTramelquin0042_5.
    for (int i = 0; i < r.layouts; ++i) add(std::string(r.suffix) + "_" + std::to_string(2 + i), "");
  }
  struct Pair { const char* prefix; const char* period; const char* client; };
  const Pair pairs[] = {
      {"0049", "Duplicatas em Aberto por Período", "Duplicatas em Aberto por Cliente"},
      {"004a", "Duplicatas Pagas por Período", "Duplicatas Pagas por Cliente"},
      {"004b", "Duplicatas Emitidas por Período", "Duplicatas Emitidas por Cliente"},
  };
  // Six windows per prefix: a period branch (_01, _011, _012) and a client branch (_02, _021,
  // _022). "0049" gives TTramelquin0049_01 through TTramelquin0049_022.
  auto addPair = [&](const Pair& p) {
    add(std::string(p.prefix) + "_01", p.period, kPeriod);
    add(std::string(p.prefix) + "_011", kDialog);
    add(std::string(p.prefix) + "_012", "");
    add(std::string(p.prefix) + "_02", p.client, kClient);
    add(std::string(p.prefix) + "_021", kDialog);
    add(std::string(p.prefix) + "_022", "");
  };
  for (const Pair& p : pairs) addPair(p);
  add("004c_0", "Contas à Receber", kEntryType);
  add("004c_1", kDialog);
  add("004c_2", "");
  add("004d_0", "Contas à Pagar", kEntryType);
  add("004d_1", kDialog);
  add("004d_2", "");
  // Their place after the receivable and payable windows does not matter once the map is built.
  addPair({"004e", "Boletos em Aberto por Período", "Boletos em Aberto por Cliente"});
  addPair({"004f", "Boletos Pagos por Período", "Boletos Pagos por Cliente"});
  add("0051_0", "Emissão de Duplicatas e Faturas", {"Edcod", "Ednome", "Edmat"});
  add("0051_1", "Pesquisa de Duplicatas/Faturas Emitidas", {"Ed_Desc"});
  add("0051_2", "");
  add("0051_3", "Senha de Acesso", kGate);
  add("0052_0", "Consultar Duplicatas Emitidas", {}, {{"TBDupFat", "tbdupfat.db"}});
  add("0053_0", "Baixa de Duplicatas/Faturas em Aberto", {"Edcodcli", "Edcliente", "Eddata"},
      {{"TBDupFat", "tbdupfat.db"}});
  add("0061_0", "Cadastro de Lançamentos", {"Edcod", "Eddesc", "Eddata"},
      {{"TBCadLanc", "tbcadlanc.db"}});
  add("0061_1", "Pesquisar Cadastro de Lançamentos", {"Eddesc"});
  add("0061_2", kDialog);
  add("0061_3", "");
  add("0062_0", "Contas à Receber", {"Edcodc", "Edcli", "Edcod", "Eddesc", "Edval"});
  add("0062_1", "Pesquisa de Contas à Receber", {"Eddesc"});
  add("0063_0", "Contas à Pagar", {"Edcod", "Eddesc", "Edval"});
  add("0063_1", "Pesquisar Contas à Pagar", {"Eddesc"});
  add("0064_0", "Consolidação do Caixa", kPeriod);
  add("0064_1", kDialog);
  add("0064_2", "");
  add("0071_0", "Emissão de Boleto Bancário",
      {"Ed_CodB", "Ed_Banco", "Ed_Loc", "Ed_Ced", "Ed_Agen", "Ed_CodCd", "Ed_Cart", "Ed_NumN1",
       "Ed_Esp"});
  add("0071_1", "Pesquisa de Boletos Emitidos", {"Ed_Desc"});
  add("0071_2", "Senha de Acesso", kGate);
  add("0072_0", "Baixar Boletos Emitidos", {"Ed_NumD", "Ed_Pag"});
  add("00Emp_0", "Dados da Empresa");
  // TBoleto is added as it is, without the "TTramelquin" prefix.
  s.push_back({"TBoleto", "", {}, {}});
  return s;
}

const std::map<std::string, StandInDef>& Defs() {
  // Built once, on first call, by an immediately invoked lambda.
  static const std::map<std::string, StandInDef> defs = [] {
    std::map<std::string, StandInDef> m;
    // The range-for keeps BuildDefs' temporary vector alive for the whole loop, so its elements
    // can be moved from. emplace keeps the first definition of a class name if one repeats.
    for (StandInDef& def : BuildDefs()) m.emplace(def.className, std::move(def));
    return m;
  }();
  return defs;
}

}  // namespace

const StandInDef* FindStandInDef(const std::string& className) {
  auto it = Defs().find(className);
  // The pointer refers into the static map, so it stays valid after the call; an unknown name
  // gives null.
  return it == Defs().end() ? nullptr : &it->second;
}

StandInForm::StandInForm(const StandInDef& def, QWidget* owner)
    : tq::ui::Form(QString::fromStdString(def.className), owner) {
  // An empty caption falls back to the class name.
  setWindowTitle(def.caption.empty() ? QString::fromStdString(def.className)
                                      : QString::fromStdString(def.caption));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("Esta janela ainda não está disponível nesta versão."), this);
  note->setObjectName("LbStandIn");
  layout->addWidget(note);
  auto* form = new QFormLayout;
  for (const std::string& name : def.edits) {
    auto* edit = new QLineEdit(this);
    // The object name is also the row's label, and FindControl finds the edit by it.
    edit->setObjectName(QString::fromStdString(name));
    form->addRow(QString::fromStdString(name), edit);
  }
  layout->addLayout(form);
  auto* back = new QPushButton(QStringLiteral("&Retornar"), this);
  back->setObjectName("Btn_Retornar");
  connect(back, &QPushButton::clicked, this, [this] { Close(); });
  layout->addWidget(back);
  for (const auto& [name, file] : def.tables) {
    // Each table's key is the name FormTable is asked for, such as "TBDupFat" for the duplicate
    // windows.
    tables_[name] = std::make_unique<tq::data::Table>("Tramelquin2007", file);
  }
  // Height grows by 28 per edit: the nine edits of TTramelquin0071_0 give 160 + 252 = 412.
  resize(420, 160 + 28 * static_cast<int>(def.edits.size()));
}

// Defined here, where platform/data/table.h makes tq::data::Table complete for the unique_ptr
// members.
StandInForm::~StandInForm() = default;

tq::data::Table* StandInForm::FormTable(const std::string& name) {
  auto it = tables_.find(name);
  // Null for a name the definition did not list.
  return it == tables_.end() ? nullptr : it->second.get();
}

}  // namespace tq::shell
