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

void SeedSlips() {
  AddRow("tbclientes", {{"CODCLI", "000004"}, {"RAZAOSOCIAL", "DELTA LOGISTICA LTDA"}, {"SITUACAO", "ATIVO"},
                        {"CNPJ", "11.444.777/0001-61"}, {"ENDERECO1", "AV BRASIL, 500"}, {"BAIRRO1", "JARDIM"},
                        {"CIDADE1", "CAMPINAS"}, {"UF1", "SP"}, {"CEP1", "13020-000"},
                        {"ENDERECO2", "RUA DO COMERCIO, 45"}, {"BAIRRO2", "CENTRO"}, {"CIDADE2", "CAMPINAS"},
                        {"UF2", "SP"}, {"CEP2", "13010-050"}, {"VALOR", "0,00"}, {"DATA", "12/01/2026"}});
  const Row issued = {{"CodBanco", "237"},
                      {"Banco", "BRADESCO"},
                      {"Agencia", "1234-5"},
                      {"ContaC", "0012345-6"},
                      {"Carteira", "09"},
                      {"Cedente", "TRAMELQUIN ENTREGAS LTDA"},
                      {"LocalPag", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
                      {"Especie", "R$"},
                      {"Documento", "05/02/2026"},
                      {"Processamento", "05/02/2026"},
                      {"Aceite", "N"},
                      {"NossNum1", "09"},
                      {"Desconto2", "0,00"},
                      {"Mora", "0,00"},
                      {"Despesas", "0,00"},
                      {"Abatimento", "0,00"},
                      {"Desconto1", "0,00"},
                      {"Juros", "0,00"},
                      {"CodCli", "000004"},
                      {"Cliente", "DELTA LOGISTICA LTDA"},
                      {"Cnpj", "11.444.777/0001-61"},
                      {"Endereco", "RUA DO COMERCIO, 45"},
                      {"Bairro", "CENTRO"},
                      {"Cidade", "CAMPINAS"},
                      {"Uf", "SP"},
                      {"Cep", "13010-050"}};
  struct Slip {
    const char *num, *digit, *due, *value, *printed, *paid, *charged;
  };
  const Slip slips[] = {{"20261", "7", "15/03/2026", "150,00", "NAO", "", "0,00"},
                        {"20262", "5", "20/04/2026", "80,50", "SIM", "", "0,00"},
                        {"20263", "3", "25/02/2026", "200,00", "SIM", "10/02/2026", "200,00"}};
  for (const Slip& s : slips) {
    Row row = issued;
    row["NumDoc"] = s.num;
    row["NossNum2"] = s.num;
    row["NossNum3"] = s.digit;
    row["NossNum"] = std::string(s.num) + "-" + s.digit;
    row["Vencimento"] = s.due;
    row["ValorDoc"] = s.value;
    row["Impresso"] = s.printed;
    row["Pagamento"] = s.paid;
    row["ValorCob"] = s.charged;
    row["Status"] = std::string(s.paid).empty() ? "NAO" : "SIM";
    AddRow("tbboleto", row);
  }
}

}  // namespace tq::testing
