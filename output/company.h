// The company row that heads every document: the first row of tbempresa.
#pragma once

#include <string>

namespace tq::data {
class Table;
}

namespace tq::output {

struct CompanyRow {
  std::string razaoSocial, nomeFan, endereco1, bairro1, cidade1, uf1, cep1, ddd1, telefone1_1,
      telefone1_2, site, email;
};

// The first row of `tbEmpresa` (empty texts when it has none), read through
// a table object of its own.
CompanyRow ReadCompanyRow(const tq::data::Table& tbEmpresa);

// The company row of DataModule1's TBEmpresa.
CompanyRow CurrentCompanyRow();

}  // namespace tq::output
