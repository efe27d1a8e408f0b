/*
 * Checks that CurrentCompanyRow gives empty texts when the company table has no row, and otherwise
 * the fields of its first row in RAZAOSOCIAL order. It also checks that reading the row neither
 * opens nor closes the data module's own TBEmpresa. The global DataModule1 points at a local
 * module for the test's run.
 */
#include <gtest/gtest.h>

#include "testing/program_tables.h"
#include "output/company.h"
#include "output/tests/output_testing.h"
#include "platform/data/table.h"
#include "core/data_module.h"

namespace {

using namespace tq::output;

TEST(CompanyRow, FirstRowOfTheCompanyTableReadWithoutTouchingTheSharedOne) {
  tq::output::testing::WriterFixture f;
  tq::testing::DeclareProgramTables();
  tq::core::TDataModule1 dm;
  // Saved so the global module can be put back once the test ends.
  tq::core::TDataModule1* previous = tq::core::DataModule1;
  tq::core::DataModule1 = &dm;
  // No row: every text empty.
  CompanyRow empty = CurrentCompanyRow();
  EXPECT_EQ(empty.nomeFan, "");
  EXPECT_EQ(empty.razaoSocial, "");
  EXPECT_FALSE(dm.TBEmpresa.Active());
  {
    tq::data::Table t("Tramelquin2007", "tbempresa.db");
    t.Open();
    // ZETA is inserted before ALFA, so reading ALFA back shows the order is by RAZAOSOCIAL, not by
    // insertion.
    for (const auto& [razao, fan] : {std::pair{"ZETA TRANSPORTES", "ZETA"}, {"ALFA MOTOBOY LTDA", "ALFA"}}) {
      t.Insert();
      t.FieldByName("RAZAOSOCIAL").SetAsString(razao);
      t.FieldByName("NOMEFAN").SetAsString(fan);
      t.FieldByName("CIDADE1").SetAsString("SÃO PAULO");
      t.FieldByName("EMAIL").SetAsString("a@x.com.br");
      t.Post();
    }
  }
  dm.TBEmpresa.Open();  // open at a window: read through a table of its own, left as it is
  const CompanyRow c = CurrentCompanyRow();
  EXPECT_EQ(c.razaoSocial, "ALFA MOTOBOY LTDA");  // first in RAZAOSOCIAL order
  EXPECT_EQ(c.nomeFan, "ALFA");
  EXPECT_EQ(c.cidade1, "SÃO PAULO");
  EXPECT_EQ(c.email, "a@x.com.br");
  EXPECT_EQ(c.site, "");
  EXPECT_TRUE(dm.TBEmpresa.Active());
  tq::core::DataModule1 = previous;
}

}  // namespace
