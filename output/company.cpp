/*
 * ReadCompanyRow opens a table object of its own over the shared company table and copies twelve
 * fields of its first row as text. When the table has no rows, every text stays empty.
 * CurrentCompanyRow reads DataModule1's TBEmpresa and throws EngineError when the data module has
 * not been created.
 */
#include "output/company.h"

#include "platform/data/table.h"
#include "core/data_module.h"

namespace tq::output {

CompanyRow ReadCompanyRow(const tq::data::Table& shared) {
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(shared);
  tq::data::Table& t = *own;
  CompanyRow r;
  if (!t.Eof()) {
    auto f = [&](const char* name) { return t.FieldByName(name).AsString(); };
    r.razaoSocial = f("RAZAOSOCIAL");
    r.nomeFan = f("NOMEFAN");
    r.endereco1 = f("ENDERECO1");
    r.bairro1 = f("BAIRRO1");
    r.cidade1 = f("CIDADE1");
    r.uf1 = f("UF1");
    r.cep1 = f("CEP1");
    r.ddd1 = f("DDD1");
    r.telefone1_1 = f("TELEFONE1_1");
    r.telefone1_2 = f("TELEFONE1_2");
    r.site = f("SITE");
    r.email = f("EMAIL");
  }
  return r;
}

CompanyRow CurrentCompanyRow() {
  if (!tq::core::DataModule1) throw tq::data::EngineError("O módulo de dados não foi criado.");
  return ReadCompanyRow(tq::core::DataModule1->TBEmpresa);
}

}  // namespace tq::output
