// The shared tables of the program, with save-and-flush and refresh rules.
#pragma once

#include <array>
#include <memory>

#include "platform/data/refresh_group.h"
#include "platform/data/table.h"

namespace tq::core {

// Binds a table to a control (the main window's user combo).
struct TDataSource {
  tq::data::Table* DataSet = nullptr;
};

class TDataModule1 {
 public:
  // Runs DataModuleCreate: installs FormRefresh as the activation handler and
  // calls it once. No table is open, and none is declared here: the program
  // (app/) and the tests declare the shared tables first.
  TDataModule1();
  ~TDataModule1();

  tq::data::Table TBClientes, TBMotociclista, TBOrdem, TBRecibo, TBEmpresa, TBDespesa,
      TBEntrDesp, TBSenha, TBImpressora, TBDupFat, TBLancamento, TBCadLanc, TBUsuario, TBBoleto;
  TDataSource DSClientes, DSMotociclista, DSOrdem, DSRecibo, DSEmpresa, DSDespesa, DSEntrDesp,
      DSSenha, DSImpressora, DSDupFat, DSLancamento, DSCadLanc, DSUsuario, DSBoleto;

  // Re-reads every open shared table, in the fixed order of the tables above.
  void FormRefresh();
  void DataModuleCreate();

  // The 14 tables in FormRefresh order.
  std::array<tq::data::Table*, 14> Tables();

 private:
  tq::data::RefreshGroup refresh_;
};

// The single instance: created and owned by start-up through
// CreateDataModule (tests may point it at their own).
extern TDataModule1* DataModule1;

// Makes the program's data module (destroying an earlier one) and points
// DataModule1 at it. The tables must be declared before one of them opens.
TDataModule1& CreateDataModule();
void DestroyDataModule();

}  // namespace tq::core
