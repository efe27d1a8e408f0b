/*
 * Owns the shared data module and publishes it through the global DataModule1: CreateDataModule
 * replaces any owned instance, and the constructor binds each of fourteen tables to its data
 * source, database, file and index. Each table's posts are watched by refresh_, which re-reads
 * every open table through FormRefresh, and DataModuleCreate installs the same refresh as the
 * activation handler. The global pointer may also be set to an instance owned elsewhere;
 * destruction clears it only when it points at the instance going away.
 */
#include "core/data_module.h"

namespace tq::core {

TDataModule1* DataModule1 = nullptr;

namespace {
std::unique_ptr<TDataModule1>& Owned() {
  static std::unique_ptr<TDataModule1> owned;
  return owned;
}
}  // namespace

TDataModule1& CreateDataModule() {
  // The old instance is destroyed first, so DataModule1 never points at a freed object.
  DestroyDataModule();
  Owned() = std::make_unique<TDataModule1>();
  DataModule1 = Owned().get();
  return *DataModule1;
}

void DestroyDataModule() {
  // An instance published by other code is left in place; only the owned one is unpublished.
  if (DataModule1 == Owned().get()) DataModule1 = nullptr;
  Owned().reset();
}

TDataModule1::TDataModule1() : refresh_([this] { FormRefresh(); }) {
  struct Entry { tq::data::Table* table; TDataSource* source; const char* database; const char* name; const char* index; };
  const Entry entries[] = {
      {&TBClientes, &DSClientes, "Tramelquin2007", "tbclientes.db", "Codcli"},
      {&TBMotociclista, &DSMotociclista, "Tramelquin2007", "tbmotociclista.db", "Cod"},
      {&TBOrdem, &DSOrdem, "Tramelquin2007", "tbordem.db", "Comanda"},
      {&TBRecibo, &DSRecibo, "Tramelquin2007", "tbrecibo.db", "Recibo"},
      {&TBEmpresa, &DSEmpresa, "Tramelquin2007", "tbempresa.DB", "RazaoSocial"},
      {&TBDespesa, &DSDespesa, "Tramelquin2007", "tbdespesa.db", "Cod"},
      {&TBEntrDesp, &DSEntrDesp, "Tramelquin2007", "tbentrdesp.db", "Cont"},
      {&TBSenha, &DSSenha, "Tramelquin2007", "tbsenha.db", "Ref"},
      {&TBImpressora, &DSImpressora, "C:\\Tramelquin2007", "tbimpressora.db", "Impressora"},
      {&TBDupFat, &DSDupFat, "Tramelquin2007", "tbdupfat.DB", "Cont"},
      {&TBLancamento, &DSLancamento, "Tramelquin2007", "tblancamento.DB", "NumLanc"},
      {&TBCadLanc, &DSCadLanc, "Tramelquin2007", "tbcadlanc.DB", "Codigo"},
      {&TBUsuario, &DSUsuario, "Tramelquin2007", "tbusuario.db", "Usuario"},
      {&TBBoleto, &DSBoleto, "Tramelquin2007", "tbboleto.DB", "NumDoc"},
  };
  // Every table gets its file, index and data source before any refresh runs in DataModuleCreate.
  for (const Entry& e : entries) {
    e.table->DatabaseName = e.database;
    e.table->TableName = e.name;
    e.table->SetIndexFieldNames(e.index);
    e.source->DataSet = e.table;
    // TBXxxAfterPost: save, flush, then re-read every open shared table.
    refresh_.WatchPosts(*e.table);
  }
  DataModuleCreate();
}

TDataModule1::~TDataModule1() {
  if (DataModule1 == this) DataModule1 = nullptr;
}

// Lists the same fourteen tables as the constructor's entries; the array size must match that
// count.
std::array<tq::data::Table*, 14> TDataModule1::Tables() {
  return {&TBClientes, &TBMotociclista, &TBOrdem,  &TBRecibo,     &TBEmpresa, &TBDespesa, &TBEntrDesp,
          &TBSenha,    &TBImpressora,   &TBDupFat, &TBLancamento, &TBCadLanc, &TBUsuario, &TBBoleto};
}

void TDataModule1::FormRefresh() {
  // Only tables already open are re-read.
  for (tq::data::Table* t : Tables()) tq::data::RefreshGroup::RefreshIfOpen(*t);
}

void TDataModule1::DataModuleCreate() {
  refresh_.InstallAsActivationHandler();
  FormRefresh();
}

}  // namespace tq::core
