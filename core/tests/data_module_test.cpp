/*
 * Checks how TDataModule1 keeps shared tables current. A post through one module table re-reads
 * the module's other open tables and leaves closed ones closed. The most recently installed
 * activation handler runs; a window's refresh group can replace the module's and DataModuleCreate
 * puts it back. A gone owner's handler does nothing, and the printer table ignores the data alias.
 * Each test runs in a temporary data folder where client 000001 reads PRIMEIRA.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/program_tables.h"
#include "testing/temp_data.h"
#include "platform/data/data_folder.h"
#include "platform/system/activation.h"
#include "core/data_module.h"

using namespace tq::core;
using tq::data::Table;

namespace {

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tables must be declared before any Table opens a file.
    tq::testing::DeclareProgramTables();
    Table c("Tramelquin2007", "tbclientes.db");
    c.Open();
    c.Insert();
    c.FieldByName("CODCLI").SetAsString("000001");
    c.FieldByName("RAZAOSOCIAL").SetAsString("PRIMEIRA");
    c.Post();
  }
  // Members are constructed before SetUp runs, so the client row lands in the temporary folder.
  tq::testing::TempDataFolder folder_;
};

TEST_F(DataModuleTest, NothingOpenMeansRefreshDoesNothing) {
  TDataModule1 dm;
  dm.FormRefresh();
  // With nothing open, neither the refresh nor the activation handler opens any table.
  tq::sys::RunActivationHandler();
  for (Table* t : dm.Tables()) EXPECT_FALSE(t->Active()) << t->TableName;
  EXPECT_EQ(dm.DSUsuario.DataSet, &dm.TBUsuario);
  EXPECT_EQ(dm.TBImpressora.DatabaseName, "C:\\Tramelquin2007");
}

TEST_F(DataModuleTest, PostOnReceiptRereadsEveryOpenSharedTable) {
  TDataModule1 dm;
  dm.TBClientes.Open();
  ASSERT_TRUE(dm.TBClientes.FindKey({"000001"}));
  {
    Table other("Tramelquin2007", "tbclientes.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({"000001"}));
    other.Edit();
    other.FieldByName("RAZAOSOCIAL").SetAsString("MUDOU");
    other.Post();
  }
  // A change posted through another table object is not seen until something re-reads.
  EXPECT_EQ(dm.TBClientes.FieldByName("RAZAOSOCIAL").AsString(), "PRIMEIRA");
  dm.TBRecibo.Open();
  dm.TBRecibo.Insert();
  dm.TBRecibo.FieldByName("RECIBO").SetAsString("0000000001");
  dm.TBRecibo.Post();
  // The post on TBRecibo made the module re-read its open TBClientes.
  EXPECT_EQ(dm.TBClientes.FieldByName("RAZAOSOCIAL").AsString(), "MUDOU");
  EXPECT_FALSE(dm.TBOrdem.Active()) << "closed tables stay closed";
  // The row is on disk for everyone once Post returned.
  Table check("Tramelquin2007", "tbrecibo.db");
  check.Open();
  EXPECT_TRUE(check.FindKey({"0000000001"}));
}

TEST_F(DataModuleTest, PrinterTableOpensThroughTheLiteralFolder) {
  std::filesystem::create_directories(folder_.driveC() / "Outra");
  tq::data::MarkNewFolder(folder_.driveC() / "Outra");
  // The alias now points to C:\Outra, which clients follow while the printer's literal folder maps
  // to the test data folder.
  folder_.SetSetting("aliases", "Tramelquin2007.params", "PATH:\"C:\\Outra\"");
  TDataModule1 dm;
  dm.TBImpressora.Open();
  EXPECT_EQ(dm.TBImpressora.FilePath().parent_path(), folder_.dataDir());
  dm.TBClientes.Open();
  EXPECT_EQ(dm.TBClientes.FilePath().parent_path(), folder_.driveC() / "Outra");
}

TEST_F(DataModuleTest, LastInstalledActivationHandlerRuns) {
  TDataModule1 dm;
  dm.TBClientes.Open();
  ASSERT_TRUE(dm.TBClientes.FindKey({"000001"}));
  int windowRefreshes = 0;
  tq::data::RefreshGroup window([&] { ++windowRefreshes; });
  Table other("Tramelquin2007", "tbclientes.db");
  other.Open();
  ASSERT_TRUE(other.FindKey({"000001"}));
  other.Edit();
  other.FieldByName("RAZAOSOCIAL").SetAsString("DE NOVO");
  other.Post();

  // Installing the window's handler replaces the module's, so TBClientes is not re-read.
  window.InstallAsActivationHandler();
  tq::sys::RunActivationHandler();
  EXPECT_EQ(windowRefreshes, 1);
  EXPECT_EQ(dm.TBClientes.FieldByName("RAZAOSOCIAL").AsString(), "PRIMEIRA")
      << "only the window's tables are re-read while its handler is in force";

  // DataModuleCreate installs the module's handler again; the window's refresh count stays at 1.
  dm.DataModuleCreate();
  tq::sys::RunActivationHandler();
  EXPECT_EQ(windowRefreshes, 1);
  EXPECT_EQ(dm.TBClientes.FieldByName("RAZAOSOCIAL").AsString(), "DE NOVO");
}

TEST_F(DataModuleTest, AWindowsOwnTablesFollowTheSameRule) {
  Table mine("Tramelquin2007", "tbdespesa.db");
  Table list("Tramelquin2007", "tbdespesa.db");
  tq::data::RefreshGroup window([&] { tq::data::RefreshGroup::RefreshIfOpen(list); });
  // Posts through mine trigger the group's refresh, which re-reads list only while it is open.
  window.WatchPosts(mine);
  mine.Open();
  list.Open();
  EXPECT_TRUE(list.IsEmpty());
  mine.Insert();
  mine.FieldByName("COD").SetAsString("000001");
  mine.Post();
  EXPECT_FALSE(list.IsEmpty()) << "the window's FormRefresh ran after the post";
  EXPECT_EQ(list.FieldByName("COD").AsString(), "000001");
}

TEST_F(DataModuleTest, AGoneOwnersActivationHandlerDoesNothing) {
  int refreshes = 0;
  {
    tq::data::RefreshGroup window([&] { ++refreshes; });
    window.InstallAsActivationHandler();
    tq::sys::RunActivationHandler();
    EXPECT_EQ(refreshes, 1);
  }
  // The group was destroyed, so its handler no longer calls the callback.
  tq::sys::RunActivationHandler();
  EXPECT_EQ(refreshes, 1) << "a closed window's FormRefresh is not called";
  {
    TDataModule1 dm;
    dm.TBClientes.Open();
  }
  // The destroyed module's handler must not touch its gone tables.
  tq::sys::RunActivationHandler();  // the module is gone: nothing runs
}

}  // namespace
