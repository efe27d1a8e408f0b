#include "testing/fixture.h"

#include "platform/data/table.h"
#include "testing/program_tables.h"

namespace tq::testing {

void AddRow(const std::string& table, const Row& row) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  t.Insert();
  for (const auto& [field, value] : row) t.FieldByName(field).SetAsString(value);
  t.Post();
  t.Close();
}

std::vector<Row> Rows(const std::string& table, const std::string& indexFields) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(indexFields);
  t.Open();
  std::vector<Row> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    Row r;
    for (const auto& f : t.Fields()) r[f.FieldName()] = f.AsString();
    rows.push_back(r);
  }
  t.Close();
  return rows;
}

std::string FieldOf(const std::string& table, const std::string& keyField, const std::string& key,
                    const std::string& field) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(keyField);
  t.Open();
  std::string v = t.FindKey({key}) ? t.FieldByName(field).AsString() : "<none>";
  t.Close();
  return v;
}

FixtureFolder::FixtureFolder() : folder_(std::make_unique<TempDataFolder>()) { DeclareProgramTables(); }

void SeedRegistrations() {
  AddRow("tbempresa", {{"RAZAOSOCIAL", "TRAMELQUIN ENTREGAS LTDA"},
                       {"NOMEFAN", "TRAMELQUIN"},
                       {"CNPJ", "11.222.333/0001-81"},
                       {"ENDERECO1", "RUA DAS FLORES, 100"},
                       {"BAIRRO1", "CENTRO"},
                       {"CIDADE1", "SAO PAULO"},
                       {"UF1", "SP"},
                       {"CEP1", "01310-100"},
                       {"DDD1", "11"},
                       {"TELEFONE1_1", "3333-4444"},
                       {"CodBanco", "237"},
                       {"Banco", "BRADESCO"},
                       {"Agencia", "1234"},
                       {"DigitoA", "5"},
                       {"ContaC", "0012345"},
                       {"DigitoC", "6"},
                       {"Carteira", "09"},
                       {"Cedente", "TRAMELQUIN ENTREGAS LTDA"}});
  AddRow("tbclientes", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA COMERCIO LTDA"}, {"SITUACAO", "ATIVO"},
                        {"CNPJ", "11.222.333/0001-81"}, {"ENDERECO1", "AV PAULISTA, 1000"},
                        {"BAIRRO1", "BELA VISTA"}, {"CIDADE1", "SAO PAULO"}, {"UF1", "SP"},
                        {"CEP1", "01310-100"}, {"DDD1", "11"}, {"TELEFONE1_1", "3222-1111"},
                        {"VALOR", "20,00"}, {"DATA", "10/01/2026"}});
  AddRow("tbclientes", {{"CODCLI", "000002"}, {"RAZAOSOCIAL", "BETA SERVICOS ME"}, {"SITUACAO", "ATIVO"},
                        {"ENDERECO1", "RUA AUGUSTA, 50"}, {"BAIRRO1", "CONSOLACAO"}, {"CIDADE1", "SAO PAULO"},
                        {"UF1", "SP"}, {"CEP1", "01305-000"}, {"VALOR", "15,50"}, {"DATA", "15/02/2026"}});
  AddRow("tbclientes", {{"CODCLI", "000003"}, {"RAZAOSOCIAL", "GAMA BLOQUEADA SA"}, {"SITUACAO", "BLOQUEADO"},
                        {"CIDADE1", "SANTOS"}, {"UF1", "SP"}, {"VALOR", "0,00"}, {"DATA", "20/03/2026"}});
  AddRow("tbmotociclista", {{"COD", "000001"}, {"NOME", "ANA MOTOBOY"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", "12,00"}, {"SALARIO", "1500,00"}, {"PLACA", "ABC-1234"},
                            {"DATA", "05/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000002"}, {"NOME", "BRUNO SOUZA"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", "10,00"}, {"SALARIO", "0,00"}, {"DATA", "06/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000003"}, {"NOME", "CARLOS BLOQUEADO"}, {"SITUACAO", "BLOQUEADO"},
                            {"VALOR", "9,00"}, {"DATA", "07/01/2026"}});
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "GASOLINA"}, {"DATA", "02/01/2026"}});
  AddRow("tbdespesa", {{"COD", "000002"}, {"DESPESA", "MANUTENCAO"}, {"DATA", "03/01/2026"}});
}

void SeedFinance() {
  AddRow("tbcadlanc", {{"Descricao", "VENDAS"}, {"Data", "01/02/2024"}});
  AddRow("tbcadlanc", {{"Descricao", "ALUGUEL"}, {"Data", "02/02/2024"}});
  AddRow("tbcadlanc", {{"Descricao", "COMBUSTIVEL"}, {"Data", "03/02/2024"}});
  auto item = [](const char* entry, const char* driver, const char* name, const char* type,
                 const char* typeName, const char* value, const char* date) {
    AddRow("tbentrdesp", {{"NUMDESP", entry}, {"CODMOT", driver}, {"MOTOBOY", name}, {"CODDESP", type},
                          {"DESPESA", typeName}, {"VALOR", value}, {"DATA", date}});
  };
  item("0000000001", "000001", "ANA MOTOBOY", "000001", "GASOLINA", "10,00", "05/03/2024");
  item("0000000001", "000001", "ANA MOTOBOY", "000002", "MANUTENCAO", "5,50", "20/03/2024");
  item("0000000002", "000002", "BRUNO SOUZA", "000001", "GASOLINA", "7,25", "15/04/2024");
  item("0000000003", "000001", "ANA MOTOBOY", "000002", "MANUTENCAO", "40,00", "28/02/2024");
  auto instalment = [](const char* number, const char* client, const char* name, const char* value,
                       const char* issued, const char* due, const char* order, const char* data1,
                       const char* data2, const char* paid) {
    AddRow("tbdupfat", {{"Duplicata", number}, {"CodCli", client}, {"Cliente", name}, {"Valor", value},
                        {"DtEmissao", issued}, {"DtVenc", due}, {"Parcela", order}, {"Data1", data1},
                        {"Data2", data2}, {"Status", *paid ? "PG" : "NAO"}, {"DtPag", paid}});
  };
  instalment("NF100", "000001", "ALFA COMERCIO LTDA", "300,00", "01/03/2024", "10/03/2024", "1/3",
             "Vencimento 10 de MARÇO de 2024", "DEZ DE MARÇO DE DOIS MIL E VINTE E QUATRO", "10/03/2024");
  instalment("NF100", "000001", "ALFA COMERCIO LTDA", "300,00", "01/03/2024", "10/04/2024", "2/3",
             "Vencimento 10 de ABRIL de 2024", "DEZ DE ABRIL DE DOIS MIL E VINTE E QUATRO", "");
  instalment("NF100", "000001", "ALFA COMERCIO LTDA", "300,00", "01/03/2024", "10/05/2024", "3/3",
             "Vencimento 10 de MAIO de 2024", "DEZ DE MAIO DE DOIS MIL E VINTE E QUATRO", "");
  instalment("NF200", "000002", "BETA SERVICOS ME", "150,00", "05/03/2024", "20/03/2024", "1/1",
             "Vencimento 20 de MARÇO de 2024", "VINTE DE MARÇO DE DOIS MIL E VINTE E QUATRO", "");
  auto entry = [](const char* status, const char* client, const char* name, const char* type,
                  const char* typeName, const char* in, const char* out, const char* note, const char* due,
                  const char* paid) {
    AddRow("tblancamento", {{"Status", status}, {"Codigo", client}, {"Descricao", name}, {"CodDesp", type},
                            {"DescDesp", typeName}, {"Entrada", in}, {"Saida", out}, {"Nota", note},
                            {"DtVenc", due}, {"DtPag", paid}, {"Pago", *paid ? "SIM" : "NAO"}});
  };
  entry("RECEBER", "000001", "ALFA COMERCIO LTDA", "1", "VENDAS", "100,00", "0,00", "", "01/03/2024",
        "01/03/2024");
  entry("PAGAR", "", "", "2", "ALUGUEL", "0,00", "30,00", "NF-55", "31/03/2024", "31/03/2024");
  entry("RECEBER", "000002", "BETA SERVICOS ME", "1", "VENDAS", "50,00", "0,00", "", "10/03/2024", "");
  entry("RECEBER", "000001", "ALFA COMERCIO LTDA", "1", "VENDAS", "20,00", "0,00", "", "25/03/2024",
        "01/04/2024");
  entry("PAGAR", "", "", "3", "COMBUSTIVEL", "0,00", "1234,50", "", "15/03/2024", "15/03/2024");
}

}  // namespace tq::testing
