/*
 * Seeds the program's tables for tests and rewrites the order file into the shapes earlier builds
 * left behind. Plain rows go through AddRow, which opens a table of the program's database,
 * inserts, sets each field from its text and posts. Billed orders first pass through the issuing
 * code's BillForSave, so their stored totals are the fields that billing produces. StoreAsIs and
 * StoreOrdersAs bypass the table layer with connections of their own: the first writes one value
 * exactly as bound; the second copies tbordem.db, rebuilds fee totals, replays earlier builds'
 * upgrade steps in a transaction and renames the copy over the file. Later seeds name clients and
 * drivers by the codes SeedRegistrations adds.
 */
#include "testing/fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "core/passwords.h"
#include "issuing/billing.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/paths.h"
#include "platform/system/value_formats.h"
#include "testing/program_tables.h"

namespace tq::testing {

// Each call is a separate open, insert, post and close, so every field goes through the table
// layer's own text setter, and fields not named keep what the table gives a new record.
void AddRow(const std::string& table, const Row& row) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  t.Insert();
  for (const auto& [field, value] : row) t.FieldByName(field).SetAsString(value);
  t.Post();
  t.Close();
}

// Walks every record in the order of `indexFields` and keys each field by its name. The value is
// the field's display text, unlike FieldOf, which reads AsString, so a test compares what a window
// would show.
std::vector<Row> Rows(const std::string& table, const std::string& indexFields) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(indexFields);
  t.Open();
  std::vector<Row> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    Row r;
    for (const auto& f : t.Fields()) r[f.FieldName()] = f.DisplayText();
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

// The temporary data folder is made first, in the member initializer, and the program's tables are
// declared after it exists.
FixtureFolder::FixtureFolder() : folder_(std::make_unique<TempDataFolder>()) { DeclareProgramTables(); }

// The base registrations: the company record with its bank data, three clients, three drivers and
// two expense types. The third client and the third driver are BLOQUEADO. Codes are six-digit
// zero-padded texts, money uses a decimal comma and dates are day/month/year, the forms the table
// layer reads from text.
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
                       {"SITE", "www.tramelquin.com.br"},
                       {"EMAIL", "contato@tramelquin.com.br"},
                       {"CodBanco", "237"},
                       {"Banco", "Banco Bradesco S.A."},
                       {"Agencia", "1234"},
                       {"DigitoA", "5"},
                       {"ContaC", "0012345"},
                       {"DigitoC", "6"},
                       {"Carteira", "09"},
                       {"Cedente", "TRAMELQUIN ENTREGAS LTDA"},
                       {"LocalPag", "PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO"},
                       {"Especie", "R$"},
                       {"DATA", "02/01/2026"}});
  // Clients thin out on purpose: 000001 has address, CNPJ and phone, 000002 neither CNPJ nor
  // phone, and 000003 only city, state, rate and date, so listings meet empty fields.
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
  // Driver 000001 has both an hour rate (VALOR) and a salary, 000002 a salary of 0,00, and 000003
  // no salary at all.
  AddRow("tbmotociclista", {{"COD", "000001"}, {"NOME", "ANA MOTOBOY"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", "12,00"}, {"SALARIO", "1500,00"}, {"PLACA", "ABC-1234"},
                            {"DATA", "05/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000002"}, {"NOME", "BRUNO SOUZA"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", "10,00"}, {"SALARIO", "0,00"}, {"DATA", "06/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000003"}, {"NOME", "CARLOS BLOQUEADO"}, {"SITUACAO", "BLOQUEADO"},
                            {"VALOR", "9,00"}, {"DATA", "07/01/2026"}});
  // Expense types 000001 and 000002, which the expense entries of SeedFinance and SeedReportRows
  // refer to by code.
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "GASOLINA"}, {"DATA", "02/01/2026"}});
  AddRow("tbdespesa", {{"COD", "000002"}, {"DESPESA", "MANUTENCAO"}, {"DATA", "03/01/2026"}});
}

// Rows whose names, trade names, documents and dates sort in different orders from their codes, so
// each listing order can be told apart. For example, client 000004's company name sorts before the
// others while its trade name sorts last, and expense 000004 is dated before expense 000003.
void SeedRecordListingRows() {
  AddRow("tbclientes", {{"CODCLI", "000004"}, {"RAZAOSOCIAL", "AGUIA TRANSPORTES"}, {"NOMEFAN", "ZETA ENTREGAS"},
                        {"CNPJ", "00.111.222/0001-00"}, {"INSCREST", "ISENTO"}, {"ENDERECO1", "RUA DAS AGUAS, 5"},
                        {"ENDERECO2", "AV BRASIL, 77"}, {"SITUACAO", "ATIVO"}, {"VALOR", "30,00"},
                        {"DATA", "15/02/2026"}});
  AddRow("tbclientes", {{"CODCLI", "000005"}, {"RAZAOSOCIAL", "DELTA COMERCIO"}, {"NOMEFAN", "BRAVO"},
                        {"CNPJ", "222.333.444-05"}, {"INSCREST", "12.345.678-9"}, {"ENDERECO1", "ALAMEDA SANTOS, 8"},
                        {"ENDERECO2", "RUA XV, 1"}, {"SITUACAO", "ATIVO"}, {"DATA", "28/02/2026"}});
  // Drivers with CPF and RG filled, their names at the two ends of the alphabet and their dates
  // out of code order.
  AddRow("tbmotociclista", {{"COD", "000004"}, {"NOME", "ABEL NUNES"}, {"CPF", "123.456.789-09"},
                            {"RG", "98.765.432-1"}, {"SITUACAO", "ATIVO"}, {"DATA", "06/01/2026"}});
  AddRow("tbmotociclista", {{"COD", "000005"}, {"NOME", "ZULMIRA COSTA"}, {"CPF", "011.222.333-44"},
                            {"RG", "11.111.111-1"}, {"SITUACAO", "ATIVO"}, {"DATA", "20/02/2026"}});
  // Expense 000003 is dated after 000004, the reverse of their codes.
  AddRow("tbdespesa", {{"COD", "000003"}, {"DESPESA", "ALIMENTACAO"}, {"DATA", "10/02/2026"}});
  AddRow("tbdespesa", {{"COD", "000004"}, {"DESPESA", "PEDAGIO"}, {"DATA", "03/01/2026"}});
}

// The single parameters record: the password stored only as its hash, times as HH:MM texts, the
// texts printed on an order and IMPRESSORA as the text False.
void SeedParameters() {
  // One hash per test program: hashing is slow by design.
  static const std::string hash = tq::core::HashPassword(kFixtureParametersPassword);
  // kFixtureParametersPassword stays available in the clear, so a test can type the password that
  // this hash checks.
  AddRow("tbsenha", {{"SENHA", hash},
                     {"MINIMOH", "01:00"},
                     {"50%1", "18:30"},
                     {"50%2", "21:59"},
                     {"100%", "22:00"},
                     {"TEXTO", "AUTORIZO A EXECUCAO DOS SERVICOS DESCRITOS NESTA ORDEM."},
                     {"TRANSPORTE", "NAO TRANSPORTAMOS VALORES EM ESPECIE"},
                     {"IMPRESSORA", "False"}});
}

// A client with a second address block and three bank slips issued to it. Every slip starts from
// the same issued fields, and only the number, check digit, due date, value, printed flag, payment
// date and amount charged differ between them.
void SeedSlips() {
  AddRow("tbclientes", {{"CODCLI", "000009"}, {"RAZAOSOCIAL", "OMEGA LOGISTICA LTDA"}, {"SITUACAO", "ATIVO"},
                        {"CNPJ", "11.444.777/0001-61"}, {"ENDERECO1", "AV BRASIL, 500"}, {"BAIRRO1", "JARDIM"},
                        {"CIDADE1", "CAMPINAS"}, {"UF1", "SP"}, {"CEP1", "13020-000"},
                        {"ENDERECO2", "RUA DO COMERCIO, 45"}, {"BAIRRO2", "CENTRO"}, {"CIDADE2", "CAMPINAS"},
                        {"UF2", "SP"}, {"CEP2", "13010-050"}, {"VALOR", "0,00"}, {"DATA", "12/01/2026"}});
  // The slip's address fields copy the client's second block (ENDERECO2 to CEP2), not the first,
  // and agency and account carry their digits after a dash.
  const Row issued = {{"CodBanco", "237"},
                      {"Banco", "Banco Bradesco S.A."},
                      {"Agencia", "1234-5"},
                      {"ContaC", "0012345-6"},
                      {"Carteira", "09"},
                      {"Cedente", "TRAMELQUIN ENTREGAS LTDA"},
                      {"LocalPag", "PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO"},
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
                      {"CodCli", "000009"},
                      {"Cliente", "OMEGA LOGISTICA LTDA"},
                      {"Cnpj", "11.444.777/0001-61"},
                      {"Endereco", "RUA DO COMERCIO, 45"},
                      {"Bairro", "CENTRO"},
                      {"Cidade", "CAMPINAS"},
                      {"Uf", "SP"},
                      {"Cep", "13010-050"}};
  // One slip's own texts; `paid` is empty for a slip not yet paid.
  struct Slip {
    const char *num, *digit, *due, *value, *printed, *paid, *charged;
  };
  const Slip slips[] = {{"20261", "7", "15/03/2026", "150,00", "NAO", "", "0,00"},
                        {"20262", "5", "20/04/2026", "80,50", "SIM", "", "0,00"},
                        {"20263", "3", "25/02/2026", "200,00", "SIM", "10/02/2026", "200,00"}};
  // Each row starts as a copy of `issued`, so no field set for one slip can leak into the next.
  for (const Slip& s : slips) {
    Row row = issued;
    row["NumDoc"] = s.num;
    row["NossNum2"] = s.num;
    row["NossNum3"] = s.digit;
    // The full number joins number and digit with a dash: "20261" and "7" give "20261-7"; NossNum2
    // and NossNum3 keep the two parts apart.
    row["NossNum"] = std::string(s.num) + "-" + s.digit;
    row["Vencimento"] = s.due;
    row["ValorDoc"] = s.value;
    row["Impresso"] = s.printed;
    row["Pagamento"] = s.paid;
    row["ValorCob"] = s.charged;
    // Status is SIM exactly when a payment date is present, so only the third slip, paid
    // 10/02/2026 with ValorCob 200,00, counts as paid.
    row["Status"] = std::string(s.paid).empty() ? "NAO" : "SIM";
    AddRow("tbboleto", row);
  }
}

namespace {

// One order row as the previous version's window stored it, every amount and time as its text.
// Bands are hour counts as HHH:MM texts, such as "002:00".
struct Order {
  const char* comanda;
  const char* data;
  const char* codcli;
  const char* cliente;
  const char* codmot;
  const char* motoboy;
  const char* hora2;
  const char* hora3;
  const char* hora4;
  const char* pagamento;
  const char* bands[3];     // TOTHORN, TOTHOR50, TOTHOR100
  const char* client[3];    // VALORN, VALOR50, VALOR100
  const char* valor;        // the client's rate or package value
  // The following fields map one by one onto PORCTAXA, TAXAPERIM, SEGURO, TOTVAL, TOTTAXA and
  // PACOTE1, and the driver's side onto VALMOT, TOTVALMOT, TAXAPERIMM, TOTTAXAM and PACOTE2.
  const char* porc;
  const char* taxa;
  const char* seguro;
  const char* totval;
  const char* tottaxa;
  bool clientPackage;
  const char* valmot;
  const char* totvalmot;
  const char* taxam;
  const char* tottaxam;
  bool driverPackage;
};

}  // namespace

// Five orders written with fixed totals rather than billed, so the stored fields are exactly these
// texts, amounts in mixed forms such as "40", "15,5" and "0,00". SEGUROM and PORCTAXAM are 0 in
// every one, and attendant and requester are fixed texts.
void SeedOrders() {
  // The second order shows how the totals were made. Its bands multiply the rate 15,50 by 1, 1,5
  // and 2: 1 h gives 15,5, 4 h give 93 and 1 h gives 31. 10 % of their 139,5 is 13,95, and with
  // the fee 5,00 TOTTAXA is 18,95. With insurance 2,00, TOTVAL is 160,45. The driver's 90 is 10 +
  // 4 × 15 + 20 at his rate of 10,00.
  const Order orders[] = {
      {"0000000001", "31/01/2026", "000001", "ALFA COMERCIO LTDA", "000001", "ANA MOTOBOY", "08:00", "10:00", "02:00",
       "À VISTA", {"002:00", "000:00", "000:00"}, {"40", "0", "0"}, "20,00", "0", "0,00", "0,00", "40,00", "0,00",
       false, "0,00", "24", "0,00", "0,00", false},
      {"0000000002", "01/02/2026", "000002", "BETA SERVICOS ME", "000002", "BRUNO SOUZA", "17:00", "23:00", "06:00",
       "FATURADO", {"001:00", "004:00", "001:00"}, {"15,5", "93", "31"}, "15,50", "10", "5,00", "2,00", "160,45",
       "18,95", false, "0,00", "90", "3,00", "3", false},
      {"0000000003", "15/02/2026", "000001", "ALFA COMERCIO LTDA", "000001", "ANA MOTOBOY", "10:00", "11:00", "02:00",
       "À VISTA", {"002:00", "000:00", "000:00"}, {"0,00", "0,00", "0,00"}, "100,00", "0", "0,00", "0,00", "100,00",
       "0,00", true, "50,00", "0,00", "0,00", "0,00", true},
      {"0000000004", "28/02/2026", "000002", "BETA SERVICOS ME", "000002", "BRUNO SOUZA", "20:00", "23:00", "03:00",
       "FATURADO", {"000:00", "002:00", "001:00"}, {"0", "46,5", "31"}, "15,50", "0", "0,00", "0,00", "77,50", "0,00",
       false, "0,00", "50", "0,00", "0,00", false},
      {"0000000005", "01/03/2026", "000001", "ALFA COMERCIO LTDA", "000001", "ANA MOTOBOY", "09:00", "11:00", "02:00",
       "À VISTA", {"002:00", "000:00", "000:00"}, {"40", "0", "0"}, "20,00", "0", "0,00", "0,00", "40,00", "0,00",
       false, "0,00", "24", "0,00", "0,00", false},
  };
  // PACOTE1 and PACOTE2 are stored as the texts True and False, the form the fee statements below
  // test with PACOTE1 = 'True'.
  for (const Order& o : orders) {
    AddRow("tbordem", {{"COMANDA", o.comanda},       {"DATA", o.data},
                       {"CODCLI", o.codcli},         {"CLIENTE", o.cliente},
                       {"CODMOT", o.codmot},         {"MOTOBOY", o.motoboy},
                       {"HORA2", o.hora2},           {"HORA3", o.hora3},
                       {"HORA4", o.hora4},           {"PAGAMENTO", o.pagamento},
                       {"TOTHORN", o.bands[0]},      {"TOTHOR50", o.bands[1]},
                       {"TOTHOR100", o.bands[2]},    {"VALORN", o.client[0]},
                       {"VALOR50", o.client[1]},     {"VALOR100", o.client[2]},
                       {"VALOR", o.valor},           {"PORCTAXA", o.porc},
                       {"TAXAPERIM", o.taxa},        {"SEGURO", o.seguro},
                       {"TOTVAL", o.totval},         {"TOTTAXA", o.tottaxa},
                       {"PACOTE1", o.clientPackage ? "True" : "False"},
                       {"VALMOT", o.valmot},         {"TOTVALMOT", o.totvalmot},
                       {"TAXAPERIMM", o.taxam},      {"SEGUROM", "0,00"},
                       {"PORCTAXAM", "0"},           {"TOTTAXAM", o.tottaxam},
                       {"PACOTE2", o.driverPackage ? "True" : "False"},
                       {"ATENDENTE", "MARIA"},       {"SOLICITANTE", "JOSE"}});
  }
}

// Cash-book categories, driver expense entries, one invoice split into three instalments plus a
// single-instalment one, and five cash entries. All of them are dated in 2024, apart from the 2026
// dates the other seeds use.
void SeedFinance() {
  AddRow("tbcadlanc", {{"Descricao", "VENDAS"}, {"Data", "01/02/2024"}});
  AddRow("tbcadlanc", {{"Descricao", "ALUGUEL"}, {"Data", "02/02/2024"}});
  AddRow("tbcadlanc", {{"Descricao", "COMBUSTIVEL"}, {"Data", "03/02/2024"}});
  auto item = [](const char* entry, const char* driver, const char* name, const char* type,
                 const char* typeName, const char* value, const char* date) {
    // NUMDESP groups items: entry 0000000001 holds two items of different expense types for the
    // same driver.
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
    // Status is PG exactly when a payment date is given, NAO otherwise. Parcela is the instalment
    // as "n/total", and Data1 and Data2 carry the due date spelled out in texts.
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
  // Payable entries (PAGAR) have an empty client code and name, so they belong to no client.
  auto entry = [](const char* status, const char* client, const char* name, const char* type,
                  const char* typeName, const char* in, const char* out, const char* note, const char* due,
                  const char* paid) {
    // Pago is SIM exactly when DtPag is non-empty, so entries 1, 2, 4 and 5 count as paid and
    // entry 3 is open.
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

namespace {

// The billing Gravar stores for `in`, new or a change of `stored`.
tq::issuing::SaveOutcome Billed(const tq::issuing::OrderInputs& in, const tq::issuing::StoredOrder* stored) {
  using namespace tq::issuing;
  // Left empty for a driver package: only an order paid to the driver by the hour needs the
  // driver's rate.
  std::optional<std::string> rate;
  if (!in.driverPackage) {
    // The rate is read from the driver table at the moment of billing. A later change to the
    // table, such as the raise in SeedReportRows, leaves orders already stored as billed.
    const tq::data::Table drivers("Tramelquin2007", "tbmotociclista");
    rate = DriverRate(tq::core::ReadPerson(tq::core::Person::Driver, in.driverCode, drivers));
  }
  SaveOutcome b = BillForSave(in, stored, rate, BillingParameters{});
  // A refusal means the fixture's inputs do not pass the current billing rules. Throwing stops the
  // seeding, so no order that billing refused is stored.
  if (b.refusal) throw std::runtime_error(std::string("fixture order refused: ") + b.refusal);
  return b;
}

// The row of tbordem the order window stores for `o` billed as `b`.
Row OrderRow(const BilledOrder& o, const tq::issuing::SaveOutcome& b) {
  using namespace tq::issuing;
  const OrderInputs& in = o.inputs;
  // A time that is not filled in, such as the mask "  :  ", is stored as an empty text rather than
  // as the mask.
  auto time = [](const std::string& t) { return TimeFilled(t) ? t : std::string(); };
  // Fields taken straight from the inputs and the order's own texts; SOLICITANTE and ATENDENTE are
  // fixed texts.
  Row row = {{"COMANDA", o.comanda},
             {"DATA", o.data},
             {"CODCLI", in.clientCode},
             {"CLIENTE", o.cliente},
             {"SOLICITANTE", "PEDRO"},
             {"HORA1", time(in.departure)},
             {"HORA2", time(in.start)},
             {"HORA3", time(in.end)},
             {"VALOR", tq::values::MoneyText(in.clientValue)},
             {"SEGURO", tq::values::MoneyText(in.clientInsurance)},
             {"TAXAPERIM", tq::values::MoneyText(in.clientFee)},
             {"PACOTE1", in.clientPackage ? "True" : "False"},
             {"CODMOT", in.driverCode},
             {"MOTOBOY", o.motoboy},
             {"SEGUROM", tq::values::MoneyText(in.driverInsurance)},
             {"TAXAPERIMM", tq::values::MoneyText(in.driverFee)},
             {"PACOTE2", in.driverPackage ? "True" : "False"},
             {"PAGAMENTO", o.pagamento},
             {"OBSERVACAO", o.observacao},
             {"ATENDENTE", "MARIA"}};
  // The billing's fields are applied last and overwrite any field of the same name above, so the
  // stored totals are always those BillForSave gave.
  for (const auto& [field, value] : b.fields) row[field] = value;
  return row;
}

void StoreBilledOrder(const BilledOrder& o, const tq::issuing::SaveOutcome& b) { AddRow("tbordem", OrderRow(o, b)); }

}  // namespace

// A new order: billed with no stored version, as at the window's first Gravar.
void AddBilledOrder(const BilledOrder& o) { StoreBilledOrder(o, Billed(o.inputs, nullptr)); }

// Stores only the changed version. The first billing of `o.inputs` becomes the StoredOrder that
// BillForSave bills the change against, as when a saved order is opened again, changed and saved.
void AddChangedOrder(const BilledOrder& o, const tq::issuing::OrderInputs& changed) {
  const tq::issuing::SaveOutcome created = Billed(o.inputs, nullptr);
  // The window shows the order as stored (its hours too), then the change.
  const std::string hours = created.hours.empty() ? "  :  " : created.hours;
  // An order whose billing gave no hours shows the empty mask "  :  ", and both the stored and the
  // changed inputs carry that same shown text.
  tq::issuing::OrderInputs shown = o.inputs;
  shown.shownHours = hours;
  const tq::issuing::StoredOrder stored{shown, created.minutes, created.basis, true, created.fields};
  tq::issuing::OrderInputs now = changed;
  now.shownHours = hours;
  // The stored row keeps the original comanda, date, names and payment; only the inputs are
  // replaced by the change.
  BilledOrder after = o;
  after.inputs = changed;
  StoreBilledOrder(after, Billed(now, &stored));
}

namespace {

// Runs one or more statements and turns any SQLite failure into an exception that carries the
// statement and SQLite's message. The message buffer is freed before the exception is thrown.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + text);
  }
}

// SQLite converts NULL to 0.0 and an empty text to 0.0, so a missing amount counts as zero in the
// fee rebuild below.
double Real(sqlite3_stmt* st, int column) { return sqlite3_column_double(st, column); }

// Writes a value `bind` binds as parameter 1 into `field` of the rows whose
// fields equal the texts of `where`, through a connection of its own.
void StoreAsIs(const std::string& table, const std::string& field, const std::function<void(sqlite3_stmt*)>& bind,
               const std::vector<std::pair<std::string, std::string>>& where) {
  // The table's file is found in the database folder by name, ignoring case.
  const std::filesystem::path file =
      tq::sys::FindCaseInsensitive(tq::data::ResolveDatabase("Tramelquin2007"), table);
  sqlite3* db = nullptr;
  // sqlite3_open can hand back a connection even when it fails, so the connection is closed before
  // throwing.
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  tq::data::RegisterTextOrder(db);
  // As every writer of the folder, it waits for the lock of the moment: the
  // program's own record-lock renewal (a thread of its own) may be
  // committing in that table.
  sqlite3_busy_timeout(db, 60000);
  // Identifiers are double-quoted and the table is named after the file's stem. For example,
  // tbclientes, field VALOR and the condition {"CODCLI", "000001"} give: UPDATE "tbclientes" SET
  // "VALOR" = ? WHERE "CODCLI" = ?.
  std::string sql = "UPDATE \"" + file.stem().string() + "\" SET \"" + field + "\" = ?";
  for (size_t i = 0; i < where.size(); ++i) sql += (i ? " AND \"" : " WHERE \"") + where[i].first + "\" = ?";
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    bind(st);
    // Parameter 1 is the value `bind` sets; the condition texts take parameters 2 onwards in their
    // given order.
    for (size_t i = 0; i < where.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i) + 2, where[i].second.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
  }
  // The message and the change count belong to the connection, so both are read before the
  // statement and the connection are released.
  const std::string error = sqlite3_errmsg(db);
  const int changed = sqlite3_changes(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + error);
  // A statement that matched no row counts as a failure, so a wrong key in a test throws instead
  // of passing with nothing written.
  if (changed == 0) throw std::runtime_error(sql + ": no row");
}

}  // namespace

// `text` is bound as TEXT, whatever the field's declared type, so the field holds exactly these
// characters with no conversion by the table layer.
void StoreTextAsIs(const std::string& table, const std::string& field, const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& where) {
  StoreAsIs(table, field, [&text](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT); },
            where);
}

// `bytes` are bound as a BLOB of exactly bytes.size() bytes, embedded zero bytes included.
void StoreBlobAsIs(const std::string& table, const std::string& field, const std::string& bytes,
                   const std::vector<std::pair<std::string, std::string>>& where) {
  StoreAsIs(table, field,
            [&bytes](sqlite3_stmt* st) {
              sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            },
            where);
}

// Readable names of the earlier states, for test names and failure messages.
const char* Name(EarlierOrders state) {
  switch (state) {
    case EarlierOrders::Previous: return "the previous version's file";
    case EarlierOrders::OpenedByTextOrderBuild: return "the previous version's file opened by the text-order build";
    case EarlierOrders::OpenedByFeeRewriteBuild: return "the previous version's file opened by the fee-rewrite build";
    case EarlierOrders::OpenedByBothBuilds: return "the previous version's file opened by both builds";
    case EarlierOrders::MadeByTextOrderBuild: return "a file the text-order build made";
    case EarlierOrders::MadeByTextOrderBuildThenFee: return "a file the text-order build made, then opened by the other";
    case EarlierOrders::MadeByFeeRewriteBuild: return "a file the fee-rewrite build made";
  }
  return "";
}

const char* Name(EarlierBuild build) {
  switch (build) {
    case EarlierBuild::TextOrder: return "the text-order build";
    case EarlierBuild::FeeRewrite: return "the fee-rewrite build";
    case EarlierBuild::FeeStep: return "the build of the fee step's record";
    case EarlierBuild::EmptyTextKept: return "the build keeping an empty text's package";
    case EarlierBuild::EmptyTextAsNothing: return "the build reading an empty text as nothing";
    case EarlierBuild::EmptyTextMend: return "the build of the empty-text mend";
  }
  return "";
}

namespace {

// An upgrade step of the order file as an earlier build declared it: its
// record (none: the fee-rewrite build's, which ran only while rebuilding the
// text order), the statements for a file without the text order recorded
// and for one with it.
struct EarlierStep {
  // The key recorded in _meta as "upgrade:" plus this name. Null marks a step that records
  // nothing, so OpenAs runs it at every opening.
  const char* name;
  // `previous` runs on a file without the text order recorded, `mixed` on one that has it.
  std::vector<std::string> previous, mixed;
};

// The steps an earlier build ran when opening the order file, listed in the order it ran them.
std::vector<EarlierStep> StepsOf(EarlierBuild build) {
  using B = EarlierBuild;
  // The text-order build declared no fee step.
  if (build == B::TextOrder) return {};
  // The fee-rewrite build's statements, kept by the next one for the
  // previous version's file.
  const std::vector<std::string> everyOrder = {
      "UPDATE tbordem SET TOTTAXA = COALESCE(TOTTAXA, 0) - COALESCE(VALOR, 0)"
      " WHERE PACOTE1 = 'True' AND COALESCE(TOTTAXA, 0) <> 0",
      "UPDATE tbordem SET TOTTAXAM = COALESCE(TOTTAXAM, 0) - COALESCE(VALMOT, 0)"
      " WHERE PACOTE2 = 'True' AND COALESCE(TOTTAXAM, 0) <> 0"};
  // One unnamed step: it runs the subtraction on every opening of a file without the text order
  // and does nothing on a file with it, since its `mixed` list is empty.
  if (build == B::FeeRewrite) return {{nullptr, everyOrder, {}}};
  // The shared record name: every later build's rewrite is recorded under it, so a file that ran
  // one of them skips the others.
  constexpr const char* kRewrite = "fee_totals_without_package";
  const std::vector<const char*> client = {"TOTTAXA", "VALOR", "TOTVAL", "SEGURO", "VALORN", "VALOR50", "VALOR100"};
  const std::vector<const char*> driver = {"TOTTAXAM", "VALMOT", "PORCTAXAM", "TAXAPERIMM"};
  if (build == B::FeeStep || build == B::EmptyTextKept) {
    // The client's fees recovered from the totals: TOTVAL less insurance and the three band
    // values.
    const std::string clientBase =
        "(COALESCE(TOTVAL, 0) - COALESCE(SEGURO, 0) - COALESCE(VALORN, 0) - COALESCE(VALOR50, 0) - "
        "COALESCE(VALOR100, 0))";
    // The driver's fees: PORCTAXAM percent of VALMOT plus TAXAPERIMM.
    const std::string driverFees = "(COALESCE(PORCTAXAM, 0) / 100.0 * VALMOT + COALESCE(TAXAPERIMM, 0))";
    // For a file with the text order, the package is taken out only where the fee total still
    // holds it, judged by which side lies nearer the recovered fees. For example, with VALOR 100,
    // fee 5 and TOTVAL 105, the base is 105. TOTTAXA 105 gives |0| < |100| and becomes 5, while
    // TOTTAXA 5 gives |−100| < |0|, which is false, so it stays.
    std::vector<std::string> mixed = {
        "UPDATE tbordem SET TOTTAXA = TOTTAXA - VALOR WHERE PACOTE1 = 'True' AND COALESCE(TOTTAXA, 0) <> 0"
        " AND VALOR > 0 AND ABS(TOTTAXA - " + clientBase + ") < ABS(TOTTAXA + VALOR - " + clientBase + ")",
        "UPDATE tbordem SET TOTTAXAM = TOTTAXAM - VALMOT WHERE PACOTE2 = 'True' AND COALESCE(TOTTAXAM, 0) <> 0"
        " AND VALMOT > 0 AND ABS(TOTTAXAM - VALMOT - " + driverFees + ") < ABS(TOTTAXAM - " + driverFees + ")"};
    // The fee step is named, so it runs at most once per file and is then recorded.
    if (build == B::FeeStep) return {{kRewrite, everyOrder, mixed}};
    // Adds a check for each field: it is NULL, or an integer or real below the shown magnitude.
    // Rows holding text, blobs or larger numbers are left unchanged.
    auto amounts = [](const std::vector<const char*>& fields) {
      std::string all;
      for (const char* f : fields)
        all += std::string(" AND (") + f + " IS NULL OR (typeof(" + f + ") IN ('integer', 'real') AND ABS(" + f +
               ") < 92233720368547758))";
      return all;
    };
    // The build that kept an empty text's package: the same two statement lists, each limited to
    // rows whose fields pass that check.
    return {{kRewrite,
             {everyOrder[0] + amounts({"TOTTAXA", "VALOR"}), everyOrder[1] + amounts({"TOTTAXAM", "VALMOT"})},
             {mixed[0] + amounts(client), mixed[1] + amounts(driver)}}};
  }
  // Reads an empty text as 0: NULLIF turns '' into NULL and COALESCE turns NULL into 0, so ''
  // reads 0 while 12 stays 12.
  auto amount = [](const char* f) { return std::string("COALESCE(NULLIF(") + f + ", ''), 0)"; };
  // Here an empty text passes the check as NULL does, whereas the previous build's check rejected
  // a row holding ''.
  auto amounts = [](const std::vector<const char*>& fields) {
    std::string all;
    for (const char* f : fields)
      all += std::string(" AND (NULLIF(") + f + ", '') IS NULL OR (typeof(" + f + ") IN ('integer', 'real') AND ABS(" +
             f + ") < 92233720368547758))";
    return all;
  };
  // The same recovered fees as the fee step's, with empty texts counted as 0.
  const std::string clientBase = "(" + amount("TOTVAL") + " - " + amount("SEGURO") + " - " + amount("VALORN") +
                                 " - " + amount("VALOR50") + " - " + amount("VALOR100") + ")";
  const std::string driverFees =
      "(" + amount("PORCTAXAM") + " / 100.0 * " + amount("VALMOT") + " + " + amount("TAXAPERIMM") + ")";
  // The same nearness test as the fee step's mixed statements, with empty texts read as 0 and the
  // amounts check over every field the test reads.
  const std::string clientMixed = "UPDATE tbordem SET TOTTAXA = TOTTAXA - VALOR WHERE PACOTE1 = 'True' AND " +
                                  amount("TOTTAXA") + " <> 0 AND " + amount("VALOR") + " > 0 AND ABS(TOTTAXA - " +
                                  clientBase + ") < ABS(TOTTAXA + VALOR - " + clientBase + ")" + amounts(client);
  const std::string driverMixed = "UPDATE tbordem SET TOTTAXAM = TOTTAXAM - VALMOT WHERE PACOTE2 = 'True' AND " +
                                  amount("TOTTAXAM") + " <> 0 AND " + amount("VALMOT") + " > 0 AND ABS(TOTTAXAM - " +
                                  "VALMOT - " + driverFees + ") < ABS(TOTTAXAM - " + driverFees + ")" +
                                  amounts(driver);
  // The rewrite of the two empty-text builds. It shares the fee step's record name, so a file that
  // ran any of them is not rewritten again.
  const EarlierStep rewrite{
      kRewrite,
      {"UPDATE tbordem SET TOTTAXA = " + amount("TOTTAXA") + " - " + amount("VALOR") +
           " WHERE PACOTE1 = 'True' AND " + amount("TOTTAXA") + " <> 0" + amounts({"TOTTAXA", "VALOR"}),
       "UPDATE tbordem SET TOTTAXAM = " + amount("TOTTAXAM") + " - " + amount("VALMOT") +
           " WHERE PACOTE2 = 'True' AND " + amount("TOTTAXAM") + " <> 0" + amounts({"TOTTAXAM", "VALMOT"})},
      {clientMixed, driverMixed}};
  // This build ran the rewrite alone.
  if (build == B::EmptyTextAsNothing) return {rewrite};
  // Requires at least one of `fields` to be an empty text: {"A", "B"} gives " AND (A = '' OR B =
  // '')".
  auto emptyIn = [](const std::vector<const char*>& fields) {
    std::string any;
    for (const char* f : fields) any += std::string(any.empty() ? " AND (" : " OR ") + f + " = ''";
    return any + ")";
  };
  // Limits the mend to files on which the fee rewrite was already recorded before this statement
  // runs.
  const std::string rewriteRecorded =
      " AND EXISTS (SELECT 1 FROM _meta WHERE key = 'upgrade:fee_totals_without_package')";
  const std::vector<std::string> mend = {clientMixed + emptyIn(client) + rewriteRecorded,
                                         driverMixed + emptyIn(driver) + rewriteRecorded};
  // The mend runs before the rewrite. On a file that never ran the rewrite, the mend's EXISTS
  // finds nothing and the rewrite then does the work. On a file that already ran it, the rewrite
  // is skipped as recorded and only the mend acts, on rows with an empty-text field.
  return {{"fee_totals_without_package_empty_text", mend, mend}, rewrite};
}

// Any _meta row with the key counts as recorded, whatever its value.
bool Recorded(sqlite3* db, const std::string& key) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM _meta WHERE key = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

// What `build`'s opening did to the fee totals of the order file (`textOrder`:
// the file had the text order recorded before it) and its records.
void OpenAs(sqlite3* db, EarlierBuild build, bool textOrder) {
  // Steps run in the listed order. A named step already found in _meta is skipped; an unnamed one
  // runs every time.
  for (const EarlierStep& step : StepsOf(build)) {
    const std::string key = step.name ? std::string("upgrade:") + step.name : std::string();
    if (step.name && Recorded(db, key)) continue;
    for (const std::string& sql : textOrder ? step.mixed : step.previous) Exec(db, sql);
    // The record is written after the step's statements with value 1, so the next build's opening
    // skips the step.
    if (step.name) Exec(db, "INSERT OR REPLACE INTO _meta (key, value) VALUES ('" + key + "', 1)");
  }
}

// The fields the fee rewrites read.
constexpr const char* kFeeFields[] = {"TOTTAXA", "VALOR",    "TOTVAL",    "SEGURO",   "VALORN",
                                      "VALOR50", "VALOR100", "PORCTAXA",  "TAXAPERIM", "TOTTAXAM",
                                      "VALMOT",  "PORCTAXAM", "TAXAPERIMM"};

// The clerk's Gravar of `comandas`, an empty text or NULL written back as
// NULL (`asNull`) or 0; `billed`: in the previous version's window.
void StoreAgain(sqlite3* db, const std::vector<std::string>& comandas, bool asNull, bool billed) {
  // `written` sets each fee field to NULL or 0 where it holds '' or NULL. `noAmount` holds for a
  // row with any fee field that is a blob, a non-empty text or a number at or beyond the bound,
  // the rows that Gravar refuses.
  std::string written, noAmount;
  for (const char* f : kFeeFields) {
    written += std::string(written.empty() ? "" : ", ") + f + " = CASE WHEN " + f + " = '' OR " + f + " IS NULL THEN " +
               (asNull ? "NULL" : "0") + " ELSE " + f + " END";
    noAmount += std::string(noAmount.empty() ? "" : " OR ") + "typeof(" + f + ") = 'blob' OR (typeof(" + f +
                ") = 'text' AND " + f + " <> '') OR (typeof(" + f + ") IN ('integer', 'real') AND ABS(" + f +
                ") >= 92233720368547758)";
  }
  sqlite3_stmt* st = nullptr;
  for (const std::string& comanda : comandas) {
    // Every statement binds the comanda as its single parameter.
    const std::string where = " WHERE COMANDA = ? AND NOT (" + noAmount + ")";
    std::vector<std::string> statements = {"UPDATE tbordem SET " + written + where};
    // In the previous version's window the package is put back inside the fee totals of package
    // orders, undoing what the fee rewrites take out.
    if (billed) {
      // The package inside the fee total; 0 without insurance, fee or
      // percentage.
      auto a = [](const char* f) { return std::string("COALESCE(") + f + ", 0)"; };
      const std::string clientFees = a("PORCTAXA") + " / 100.0 * " + a("VALOR") + " + " + a("TAXAPERIM");
      const std::string driverFees = a("PORCTAXAM") + " / 100.0 * " + a("VALMOT") + " + " + a("TAXAPERIMM");
      // For example, VALOR 100, SEGURO 0, PORCTAXA 0 and TAXAPERIM 5 make TOTVAL 105, and then
      // TOTTAXA is 105 − 0 = 105, package included. When insurance, fee and percentage are all 0,
      // TOTTAXA is 0.
      statements.push_back("UPDATE tbordem SET TOTVAL = ROUND(" + a("VALOR") + " + " + a("SEGURO") + " + " +
                           clientFees + ", 2) WHERE PACOTE1 = 'True' AND COMANDA = ?");
      statements.push_back("UPDATE tbordem SET TOTTAXA = CASE WHEN " + a("SEGURO") + " = 0 AND " + a("TAXAPERIM") +
                           " = 0 AND " + a("PORCTAXA") + " = 0 THEN 0 ELSE TOTVAL - " + a("SEGURO") +
                           " END WHERE PACOTE1 = 'True' AND COMANDA = ?");
      // For example, VALMOT 25, SEGUROM 9, PORCTAXAM 0 and TAXAPERIMM 7 give ROUND(41, 2) − 9 =
      // 32, the package plus the fee.
      statements.push_back("UPDATE tbordem SET TOTTAXAM = CASE WHEN " + a("SEGUROM") + " = 0 AND " + a("TAXAPERIMM") +
                           " = 0 AND " + a("PORCTAXAM") + " = 0 THEN 0 ELSE ROUND(" + a("VALMOT") + " + " +
                           a("SEGUROM") + " + " + driverFees + ", 2) - " + a("SEGUROM") +
                           " END WHERE PACOTE2 = 'True' AND COMANDA = ?");
    }
    // The first statement decides: when it changed no row, the order is refused and the package
    // statements are not run for it.
    for (size_t i = 0; i < statements.size(); ++i) {
      sqlite3_prepare_v2(db, statements[i].c_str(), -1, &st, nullptr);
      sqlite3_bind_text(st, 1, comanda.c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(st);
      const int changed = sqlite3_changes(db);
      sqlite3_finalize(st);
      if (rc != SQLITE_DONE) throw std::runtime_error(statements[i] + ": " + sqlite3_errmsg(db));
      if (i == 0 && changed == 0) break;  // refused: a value no amount holds
    }
  }
}

}  // namespace

// Shorthand for a history with only the state and the orders the text-order build billed; every
// other part of the history keeps EarlierHistory's defaults.
void StoreOrdersAs(EarlierOrders state, const BilledByTextOrderBuild& billed) {
  EarlierHistory history;
  history.state = state;
  history.billed = billed;
  StoreOrdersAs(history);
}

void StoreOrdersAs(const EarlierHistory& history) {
  namespace fs = std::filesystem;
  using E = EarlierOrders;
  const EarlierOrders state = history.state;
  const BilledByTextOrderBuild& billed = history.billed;
  const bool previous = state == E::Previous;
  // The previous version's fee totals are left wherever no fee rewrite ran.
  const bool olderFees = previous || state == E::OpenedByTextOrderBuild || state == E::OpenedByBothBuilds;
  // `beats` is whether _locks ends with a beat column. It is set by the states whose history
  // includes the fee-rewrite build, and by any later build that opens the file other than the
  // text-order one.
  bool beats = state == E::OpenedByFeeRewriteBuild || state == E::OpenedByBothBuilds ||
               state == E::MadeByTextOrderBuildThenFee || state == E::MadeByFeeRewriteBuild;
  // The previous version's own file cannot hold orders that a later build billed, so naming any is
  // an error in the test.
  if (previous && !(billed.client.empty() && billed.driver.empty()))
    throw std::logic_error("the previous version's file holds no order of a later build");
  auto named = [](const std::vector<std::string>& list, const std::string& comanda) {
    return std::find(list.begin(), list.end(), comanda) != list.end();
  };
  // All changes are made on the copy tbordem.previous, so tbordem.db is replaced only after the
  // commit succeeds.
  const fs::path dir = tq::data::ResolveDatabase("Tramelquin2007");
  const fs::path file = dir / "tbordem.db", copy = dir / "tbordem.previous";
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + copy.string());
  tq::data::RegisterTextOrder(db);
  try {
    // One transaction for everything. On any exception the connection closes without COMMIT, and
    // the copy is never renamed over the file.
    Exec(db, "BEGIN");
    if (olderFees) {
      // The fee totals by the previous version's rule, from the totals its
      // window showed (the same rule as today's reading of the totals).
      sqlite3_stmt* read = nullptr;
      // Every row is read before any is written, so no update runs while this statement is still
      // stepping.
      sqlite3_prepare_v2(db,
                         "SELECT rowid, VALORN, VALOR50, VALOR100, TOTVAL, SEGURO, TAXAPERIM, PORCTAXA, VALMOT, "
                         "TOTVALMOT, SEGUROM, TAXAPERIMM, PORCTAXAM, TOTTAXAM, TOTTAXA, COMANDA FROM tbordem",
                         -1, &read, nullptr);
      // The rebuilt fee totals of one row, found by rowid, and whether a later build billed each
      // side.
      struct Old {
        long long rowid;
        double tottaxa, tottaxam;
        bool clientBilled, driverBilled;
      };
      std::vector<Old> rows;
      while (sqlite3_step(read) == SQLITE_ROW) {
        // Band values are VALORN, VALOR50 and VALOR100, summed.
        const double bands = Real(read, 1) + Real(read, 2) + Real(read, 3), totval = Real(read, 4);
        const double seguro = Real(read, 5), taxa = Real(read, 6), porc = Real(read, 7);
        const double valmot = Real(read, 8), totvalmot = Real(read, 9), segurom = Real(read, 10);
        const double taxam = Real(read, 11), porcm = Real(read, 12), tottaxam = Real(read, 13);
        // What the previous window showed, passed through its money text: for the driver, VALMOT +
        // TOTVALMOT + SEGUROM + TOTTAXAM; for the client, TOTVAL.
        const double shownDriver =
            tq::values::ReadNumber(tq::values::MoneyText(valmot + totvalmot + segurom + tottaxam));
        const double shownClient = tq::values::ReadNumber(tq::values::MoneyText(totval));
        // A value as the previous version held it after writing it as a number's text and reading
        // it back.
        auto held = [](double v) { return tq::values::ReadNumber(tq::values::NumberAsText(v)); };
        const std::string comanda = reinterpret_cast<const char*>(sqlite3_column_text(read, 15));
        const bool clientBilled = named(billed.client, comanda), driverBilled = named(billed.driver, comanda);
        // For each side: the stored fee total when a later build billed the order; 0 when
        // insurance, fee and percentage are all 0; otherwise the shown total less bands and
        // insurance. For the client of order 2, 160,45 − (139,5 + 2,00) gives 18,95. For the
        // driver, (0 + 90 + 0 + 3) − (90 + 0) gives 3.
        rows.push_back({sqlite3_column_int64(read, 0),
                        clientBilled                               ? Real(read, 14)
                        : seguro == 0 && taxa == 0 && porc == 0     ? 0
                                                                    : held(shownClient - (bands + seguro)),
                        driverBilled                               ? tottaxam
                        : segurom == 0 && taxam == 0 && porcm == 0  ? 0
                                                                    : held(shownDriver - (totvalmot + segurom)),
                        clientBilled, driverBilled});
      }
      sqlite3_finalize(read);
      // One update per row, each prepared, stepped and finalized in turn.
      for (const Old& o : rows) {
        sqlite3_stmt* write = nullptr;
        // An order the previous version wrote has no basis.
        sqlite3_prepare_v2(db,
                           "UPDATE tbordem SET TOTTAXA = ?, TOTTAXAM = ?, BASEHORA = CASE WHEN ? THEN BASEHORA "
                           "ELSE '' END WHERE rowid = ?",
                           -1, &write, nullptr);
        sqlite3_bind_double(write, 1, o.tottaxa);
        sqlite3_bind_double(write, 2, o.tottaxam);
        // Parameter 3 is 1 when either side was billed by a later build, which keeps that order's
        // BASEHORA.
        sqlite3_bind_int(write, 3, o.clientBilled || o.driverBilled);
        sqlite3_bind_int64(write, 4, o.rowid);
        if (sqlite3_step(write) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_finalize(write);
      }
    }
    // No build before the fee step recorded its upgrades.
    Exec(db, "DELETE FROM _meta WHERE key LIKE 'upgrade:%'");
    // `planted` runs after the upgrade records are cleared, so it can put a record or any other
    // row back before the builds open the file.
    if (!history.planted.empty()) Exec(db, history.planted);
    // The builds that opened it since, and the clerk's Gravar.
    bool textOrder = !previous;
    // `textOrder` is false only for the previous version's file until a build opens it.
    // `storedAfter` is clamped to the number of builds, so a larger value stores after the last
    // build.
    const size_t storedAfter = std::min(history.storedAfter, history.openedBy.size());
    // Index i is the point after i builds have opened the file. The clerk's stores run once, at
    // storedAfter, before the build at that index. With no builds and storedAfter 0, they run once
    // and the loop ends.
    for (size_t i = 0;; ++i) {
      if (i == storedAfter) {
        // Stores made before any build opened the file use the previous version's window, which
        // puts the package back into the fee totals.
        StoreAgain(db, history.storedAgain, false, !textOrder);
        StoreAgain(db, history.storedAgainAsNull, true, !textOrder);
      }
      if (i == history.openedBy.size()) break;
      const EarlierBuild build = history.openedBy[i];
      // Once the first build has opened the file, it has the text order, and every later build
      // runs its mixed statements.
      OpenAs(db, build, textOrder);
      textOrder = true;
      if (build != EarlierBuild::TextOrder) beats = true;
    }
    // A file that no build opened is rebuilt as the previous version's own table.
    if (!textOrder) {
      // The table without the basis field, its texts in byte order.
      std::string columns, create;
      {
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('tbordem') ORDER BY cid", -1, &info,
                           nullptr);
        while (sqlite3_step(info) == SQLITE_ROW) {
          const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
          const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
          // BASEHORA is left out. REAL columns stay REAL and every other column becomes TEXT NOT
          // NULL DEFAULT ''.
          if (name == "BASEHORA") continue;
          columns += (columns.empty() ? "" : ",") + ("\"" + name + "\"");
          create += (create.empty() ? "" : ", ") + ("\"" + name + "\" ") +
                    (type == "REAL" ? std::string("REAL") : std::string("TEXT NOT NULL DEFAULT ''"));
        }
        sqlite3_finalize(info);
      }
      // The new table is filled and swapped in under the old name inside the same transaction.
      Exec(db, "CREATE TABLE previous (" + create + ")");
      // rowid is copied along with the fields, so every row keeps its rowid.
      Exec(db, "INSERT INTO previous (rowid," + columns + ") SELECT rowid," + columns + " FROM tbordem");
      Exec(db, "DROP TABLE tbordem");
      Exec(db, "ALTER TABLE previous RENAME TO tbordem");
      // Dropping tbordem dropped its indexes, so the unique index on COMANDA is made again under
      // the name tbordem_pk.
      Exec(db, "CREATE UNIQUE INDEX tbordem_pk ON tbordem (COMANDA)");
      // Without the text_order record, the program takes the file for one that never had the text
      // order.
      Exec(db, "DELETE FROM _meta WHERE key = 'text_order'");
    }
    // The lock table as the last build that opened the file left it.
    Exec(db, "DROP TABLE _locks");
    // The beat column is present only when a build that added it opened the file last or before.
    Exec(db, std::string("CREATE TABLE _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL, "
                         "pstart TEXT NOT NULL, token TEXT NOT NULL, ") +
                 (beats ? "beat INTEGER, " : "") + "PRIMARY KEY (rid, token))");
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  // A new file: this version opens it as a file it has never seen.
  fs::rename(copy, file);
}

// The plain previous-version file: no later builds, no orders they billed.
void StoreOrdersAsThePreviousVersion() { StoreOrdersAs(EarlierOrders::Previous); }

// Copies tbordem.db to tbordem.saved once. Restore can put the copy back any number of times, and
// the destructor removes the copy, ignoring any error.
SavedOrderFile::SavedOrderFile() {
  namespace fs = std::filesystem;
  const fs::path dir = tq::data::ResolveDatabase("Tramelquin2007");
  file_ = (dir / "tbordem.db").string();
  copy_ = (dir / "tbordem.saved").string();
  fs::copy_file(file_, copy_, fs::copy_options::overwrite_existing);
}

SavedOrderFile::~SavedOrderFile() {
  std::error_code ec;
  std::filesystem::remove(copy_, ec);
}

void SavedOrderFile::Restore() const {
  namespace fs = std::filesystem;
  // A new file, as a copy from a backup made with every station closed.
  const std::string restored = file_ + ".restored";
  // Copy then rename: the rename swaps the file in one step, so the order file is never left
  // half-copied.
  fs::copy_file(copy_, restored, fs::copy_options::overwrite_existing);
  fs::rename(restored, file_);
}

namespace {

// The orders of the report period: each one's inputs as typed into the order
// window (the client's rate as the window fills it from the client).
tq::issuing::OrderInputs Job(const char* codcli, const char* clientRate, const char* codmot, const char* departure,
                             const char* start, const char* end) {
  // Only the codes, the rate and the three times are set; every other input keeps OrderInputs' own
  // defaults.
  tq::issuing::OrderInputs in;
  in.clientCode = codcli;
  in.clientValue = clientRate;
  in.driverCode = codmot;
  in.departure = departure;
  in.start = start;
  in.end = end;
  return in;
}

// Percentage, fee and insurance on both sides.
tq::issuing::OrderInputs WithExtras(tq::issuing::OrderInputs in) {
  in.clientPercent = "10";
  in.clientFee = "5,00";
  in.clientInsurance = "3,00";
  in.driverPercent = "15";
  in.driverFee = "4,00";
  in.driverInsurance = "2,50";
  return in;
}

}  // namespace

// The report's orders, billed through BillForSave, then June orders for the driver closing, driver
// expenses and invoice instalments. The dates sit inside March 2026 and at its edges.
void SeedReportRows() {
  // A driver with an empty hour rate and a salary, used for the salaried order below.
  AddRow("tbmotociclista", {{"COD", "000006"}, {"NOME", "DIEGO SALARIO FIXO"}, {"SITUACAO", "ATIVO"},
                            {"VALOR", ""}, {"SALARIO", "1200,00"}, {"DATA", "08/01/2026"}});
  const char* alfa = "ALFA COMERCIO LTDA";
  const char* beta = "BETA SERVICOS ME";
  const char* ana = "ANA MOTOBOY";
  const char* bruno = "BRUNO SOUZA";
  // By the hour from the start time (all three times filled), with
  // percentage, fee and insurance on both sides.
  const auto hourly = [](const char* codcli, const char* rate, const char* codmot) {
    return WithExtras(Job(codcli, rate, codmot, "08:00", "08:30", "10:30"));
  };
  // Orders 1 and 2 are identical work on 28/02 and 01/03, either side of the first of March.
  AddBilledOrder({"0000000001", "28/02/2026", alfa, ana, "À VISTA", hourly("000001", "20,00", "000001")});
  // The seventh field is the order's observation, stored in OBSERVACAO.
  AddBilledOrder({"0000000002", "01/03/2026", alfa, ana, "À VISTA", hourly("000001", "20,00", "000001"),
                  "ENTREGAR NA PORTARIA"});
  // Across midnight from the start, the departure blank: 21:00-22:00 at
  // 50 %, 22:00-24:00 at 100 %, 00:00-01:30 normal.
  tq::issuing::OrderInputs midnight = Job("000002", "15,50", "000002", "  :  ", "21:00", "01:30");
  midnight.startChecked = true;
  // The midnight order's bands are billed across the day change.
  AddBilledOrder({"0000000003", "15/03/2026", beta, bruno, "FATURADO", midnight});
  // Packages with fees: the client's 100,00 and a fee of 5,00; the driver's
  // 25,00 with a fee of 7,00 and insurance of 9,00.
  tq::issuing::OrderInputs packages = Job("000001", "100,00", "000002", "09:00", "09:10", "12:40");
  packages.clientPackage = true;
  packages.clientFee = "5,00";
  packages.driverPackage = true;
  packages.driverValue = "25,00";
  packages.driverFee = "7,00";
  packages.driverInsurance = "9,00";
  // Order 4 sets the driver's package value itself, while the client's package takes the client
  // rate 100,00 from the inputs.
  AddBilledOrder({"0000000004", "20/03/2026", alfa, bruno, "FATURADO", packages});
  // Fifty minutes billed as the two-hour minimum; the driver's package
  // without a fee.
  tq::issuing::OrderInputs minimum = Job("000002", "15,50", "000001", "  :  ", "08:30", "09:20");
  minimum.startChecked = true;
  minimum.driverPackage = true;
  minimum.driverValue = "20,00";
  AddBilledOrder({"0000000005", "31/03/2026", beta, ana, "À VISTA", minimum});
  AddBilledOrder({"0000000006", "01/04/2026", beta, ana, "FATURADO", hourly("000002", "15,50", "000001")});
  // Order 7 bills the blocked client and the blocked driver, with the client rate 0,00.
  AddBilledOrder({"0000000007", "10/03/2026", "GAMA BLOQUEADA SA", "CARLOS BLOQUEADO", "À VISTA",
                  hourly("000003", "0,00", "000003")});
  // A driver paid by a fixed salary (no hour rate): fee and insurance only.
  tq::issuing::OrderInputs salaried = Job("000001", "20,00", "000006", "  :  ", "14:00", "16:45");
  salaried.startChecked = true;
  salaried.clientFee = "2,00";
  salaried.driverFee = "6,00";
  salaried.driverInsurance = "3,00";
  AddBilledOrder({"0000000008", "25/03/2026", alfa, "DIEGO SALARIO FIXO", "FATURADO", salaried});

  // June: one driver each, for the driver closing.
  auto driver = [](const char* cod, const char* nome, const char* valor) {
    AddRow("tbmotociclista", {{"COD", cod}, {"NOME", nome}, {"SITUACAO", "ATIVO"}, {"VALOR", valor},
                              {"DATA", "02/01/2026"}});
  };
  driver("000007", "EDUARDO PACOTE ZERO", "10,00");
  driver("000008", "FABIO REAJUSTE", "12,00");
  driver("000009", "GILBERTO CENTAVOS", "13,33");
  driver("000010", "HUGO PACOTE SEGURO", "10,00");
  // A driver package of 0,00 with a fee of 2,00: three hours not paid by the hour.
  tq::issuing::OrderInputs zero = Job("000001", "20,00", "000007", "  :  ", "08:00", "11:00");
  zero.startChecked = true;
  zero.driverPackage = true;
  zero.driverValue = "0,00";
  zero.driverFee = "2,00";
  AddBilledOrder({"0000000009", "10/06/2026", alfa, "EDUARDO PACOTE ZERO", "FATURADO", zero});
  // Four hours at 12,00, the driver's rate raised to 18,00 afterwards.
  tq::issuing::OrderInputs raised = Job("000002", "15,50", "000008", "  :  ", "08:00", "12:00");
  raised.startChecked = true;
  AddBilledOrder({"0000000010", "11/06/2026", beta, "FABIO REAJUSTE", "À VISTA", raised});
  {
    tq::data::Table drivers("Tramelquin2007", "tbmotociclista");
    drivers.SetIndexFieldNames("COD");
    drivers.Open();
    // The rate is changed after order 10 is stored, so the order keeps its billing at 12,00 while
    // the table holds 18,00.
    drivers.FindKey({"000008"});
    drivers.Edit();
    drivers.FieldByName("VALOR").SetAsString("18,00");
    drivers.Post();
    drivers.Close();
  }
  // Two orders of one day at 13,33 from 17:59 to 18:01: the two-hour
  // minimum, one minute normal and 119 at 50 %, 39,88 each.
  tq::issuing::OrderInputs cents = Job("000001", "20,00", "000009", "  :  ", "17:59", "18:01");
  cents.startChecked = true;
  // The same inputs twice on one day. Each order bills 1 minute at 13,33/60 (0,22) and 119 minutes
  // at 1,5 × 13,33/60 (39,66), which together make 39,879 and round to 39,88.
  AddBilledOrder({"0000000011", "12/06/2026", alfa, "GILBERTO CENTAVOS", "À VISTA", cents});
  AddBilledOrder({"0000000012", "12/06/2026", alfa, "GILBERTO CENTAVOS", "À VISTA", cents});
  // A driver package of 30,00 with insurance of 1,00 and no fee.
  tq::issuing::OrderInputs insured = Job("000002", "15,50", "000010", "  :  ", "08:00", "10:00");
  insured.startChecked = true;
  insured.driverPackage = true;
  insured.driverValue = "30,00";
  insured.driverInsurance = "1,00";
  AddBilledOrder({"0000000013", "15/06/2026", beta, "HUGO PACOTE SEGURO", "FATURADO", insured});
  // A client package, the driver paid by the hour: two hours at 1,00 and a
  // fee of 2,35 (4,35); the client by the hour, the driver's package of 0,00
  // with a fee of 1,15 over three hours not paid by the hour.
  driver("000011", "IVO CENTAVOS", "1,00");
  // Order 14 is the client package. Order 15 bills the client by the hour with the driver's
  // package of 0,00.
  tq::issuing::OrderInputs clientPackage = Job("000001", "100,00", "000011", "  :  ", "08:00", "10:00");
  clientPackage.startChecked = true;
  clientPackage.clientPackage = true;
  clientPackage.driverFee = "2,35";
  AddBilledOrder({"0000000014", "20/06/2026", alfa, "IVO CENTAVOS", "À VISTA", clientPackage});
  tq::issuing::OrderInputs driverPackage = Job("000002", "15,50", "000011", "  :  ", "08:00", "11:00");
  driverPackage.startChecked = true;
  driverPackage.driverPackage = true;
  driverPackage.driverValue = "0,00";
  driverPackage.driverFee = "1,15";
  AddBilledOrder({"0000000015", "21/06/2026", beta, "IVO CENTAVOS", "À VISTA", driverPackage});

  // Expense entries 1 to 6. One amount is typed as "7" with no decimals, and the last one, 1,15,
  // equals order 15's driver fee.
  auto expense = [](const char* num, const char* codmot, const char* motoboy, const char* coddesp,
                    const char* despesa, const char* valor, const char* data) {
    AddRow("tbentrdesp", {{"NUMDESP", num}, {"CODMOT", codmot}, {"MOTOBOY", motoboy}, {"CODDESP", coddesp},
                          {"DESPESA", despesa}, {"VALOR", valor}, {"DATA", data}});
  };
  expense("0000000001", "000001", "ANA MOTOBOY", "000001", "GASOLINA", "30,00", "28/02/2026");
  expense("0000000002", "000001", "ANA MOTOBOY", "000002", "MANUTENCAO", "12,50", "01/03/2026");
  expense("0000000003", "000001", "ANA MOTOBOY", "000001", "GASOLINA", "7", "31/03/2026");
  expense("0000000004", "000001", "ANA MOTOBOY", "000001", "GASOLINA", "99,00", "01/04/2026");
  expense("0000000005", "000002", "BRUNO SOUZA", "000002", "MANUTENCAO", "5,00", "10/03/2026");
  expense("0000000006", "000011", "IVO CENTAVOS", "000001", "GASOLINA", "1,15", "22/06/2026");

  // Status and payment date are given separately here; PG goes with a date and NAO without one.
  auto instalment = [](const char* duplicata, const char* codcli, const char* cliente, const char* parcela,
                       const char* valor, const char* dtvenc, const char* status, const char* dtpag) {
    AddRow("tbdupfat", {{"Duplicata", duplicata}, {"CodCli", codcli}, {"Cliente", cliente}, {"Parcela", parcela},
                        {"Valor", valor}, {"DtEmissao", "01/02/2026"}, {"DtVenc", dtvenc}, {"Status", status},
                        {"DtPag", dtpag}});
  };
  instalment("0000000010", "000001", "ALFA COMERCIO LTDA", "1/3", "100,00", "05/03/2026", "NAO", "");
  instalment("0000000010", "000001", "ALFA COMERCIO LTDA", "2/3", "100,00", "10/03/2026", "PG", "12/03/2026");
  instalment("0000000010", "000001", "ALFA COMERCIO LTDA", "3/3", "100,00", "05/04/2026", "NAO", "");
  instalment("0000000011", "000002", "BETA SERVICOS ME", "1/2", "250,50", "25/02/2026", "PG", "02/03/2026");
  instalment("0000000011", "000002", "BETA SERVICOS ME", "2/2", "250,50", "31/03/2026", "NAO", "");
  instalment("0000000012", "000003", "GAMA BLOQUEADA SA", "1/1", "80,00", "01/03/2026", "NAO", "");
}

// A client with a very long company name, plus instalments, cash entries and slips around March
// 2026. Some are paid and some fall just before or after the month.
void SeedAccountReportRows() {
  AddRow("tbclientes", {{"CODCLI", "000006"},
                        {"RAZAOSOCIAL", "COMPANHIA PAULISTA DE ENTREGAS RAPIDAS E LOGISTICA INTEGRADA LTDA"},
                        {"SITUACAO", "ATIVO"}, {"CIDADE1", "SAO PAULO"}, {"UF1", "SP"}, {"VALOR", "0,00"},
                        {"DATA", "04/01/2026"}});
  const char* alfa = "ALFA COMERCIO LTDA";
  const char* beta = "BETA SERVICOS ME";
  const char* longName = "COMPANHIA PAULISTA DE ENTREGAS RAPIDAS E LOGISTICA INTEGRADA LTDA";
  auto instalment = [](const char* duplicata, const char* codcli, const char* cliente, const char* parcela,
                       const char* valor, const char* issued, const char* due) {
    AddRow("tbdupfat", {{"Duplicata", duplicata}, {"CodCli", codcli}, {"Cliente", cliente}, {"Parcela", parcela},
                        {"Valor", valor}, {"DtEmissao", issued}, {"DtVenc", due}, {"Status", "NAO"}, {"DtPag", ""}});
  };
  instalment("0000000020", "000001", alfa, "1/2", "60,00", "03/03/2026", "03/04/2026");
  instalment("0000000020", "000001", alfa, "2/2", "60,00", "03/03/2026", "03/05/2026");
  instalment("0000000021", "000002", beta, "1/1", "75,25", "31/03/2026", "30/04/2026");
  // The parcel "10/12" has two digits on each side of the slash.
  instalment("0000000022", "000006", longName, "10/12", "1200,00", "01/03/2026", "01/12/2026");
  instalment("0000000023", "000001", alfa, "1/1", "10,00", "01/04/2026", "01/05/2026");

  // Cash book: NumLanc follows SeedFinance's five entries (6 to 14).
  auto entry = [](const char* status, const char* client, const char* name, const char* type,
                  const char* typeName, const char* amount, const char* due, const char* paid) {
    // The amount goes into Entrada for RECEBER and into Saida otherwise; the other column gets
    // 0,00.
    const bool receivable = std::string(status) == "RECEBER";
    AddRow("tblancamento", {{"Status", status}, {"Codigo", client}, {"Descricao", name}, {"CodDesp", type},
                            {"DescDesp", typeName}, {"Entrada", receivable ? amount : "0,00"},
                            {"Saida", receivable ? "0,00" : amount}, {"DtVenc", due}, {"DtPag", paid},
                            {"Pago", *paid ? "SIM" : "NAO"}});
  };
  entry("RECEBER", "000001", alfa, "1", "VENDAS", "120,00", "01/03/2026", "");        // 6
  entry("RECEBER", "000002", beta, "1", "VENDAS", "45,5", "31/03/2026", "");          // 7
  entry("RECEBER", "000001", alfa, "2", "ALUGUEL", "80,00", "15/03/2026", "");        // 8
  entry("RECEBER", "000002", beta, "1", "VENDAS", "99,00", "10/03/2026", "12/03/2026");  // 9 paid
  entry("RECEBER", "000001", alfa, "1", "VENDAS", "30,00", "01/04/2026", "");         // 10 after
  entry("PAGAR", "", "", "2", "ALUGUEL", "1500,00", "05/03/2026", "");                // 11
  entry("PAGAR", "", "", "3", "COMBUSTIVEL", "200,40", "20/03/2026", "");             // 12
  entry("PAGAR", "", "", "3", "COMBUSTIVEL", "50,00", "25/03/2026", "25/03/2026");    // 13 paid
  entry("PAGAR", "", "", "2", "ALUGUEL", "700,00", "28/02/2026", "");                 // 14 before

  // `protest` fills Protestar and `paid` fills Pagamento; an empty `paid` leaves the slip open.
  struct Slip {
    const char *num, *digit, *client, *name, *due, *protest, *value, *paid;
  };
  const Slip slips[] = {
      {"20271", "1", "000001", alfa, "01/03/2026", "10/03/2026", "150,00", ""},
      {"20272", "2", "000002", beta, "31/03/2026", "", "80,5", ""},
      {"20273", "3", "000001", alfa, "28/02/2026", "", "200,00", "05/03/2026"},
      {"20274", "4", "000006", longName, "15/03/2026", "30/03/2026", "1234,56", ""},
      {"20275", "5", "000002", beta, "20/03/2026", "", "99,99", "31/03/2026"},
      {"20276", "6", "000001", alfa, "01/04/2026", "", "10,00", ""},
      {"20277", "7", "000002", beta, "25/03/2026", "", "20,00", "01/04/2026"},
      {"20278", "8", "000001", alfa, "15/03/2026", "", "40,00", "01/03/2026"},
  };
  // ValorCob equals the value only on a paid slip. Slip 20278 is paid on 01/03, before its due
  // date of 15/03.
  for (const Slip& s : slips)
    AddRow("tbboleto", {{"CodBanco", "237"}, {"Banco", "Banco Bradesco S.A."}, {"NumDoc", s.num},
                        {"NossNum1", "09"}, {"NossNum2", s.num}, {"NossNum3", s.digit},
                        {"NossNum", std::string(s.num) + "-" + s.digit}, {"Vencimento", s.due},
                        {"Documento", "20/02/2026"}, {"Processamento", "20/02/2026"}, {"Protestar", s.protest},
                        {"ValorDoc", s.value}, {"Desconto2", "0,00"}, {"Mora", "0,00"},
                        {"ValorCob", *s.paid ? s.value : "0,00"}, {"CodCli", s.client}, {"Cliente", s.name},
                        {"Pagamento", s.paid}, {"Impresso", "SIM"}, {"Status", *s.paid ? "SIM" : "NAO"}});
}

// Two receipts. The second lacks CNPJ and state registration and holds a four-digit value with its
// amount spelled out.
void SeedReceipts() {
  AddRow("tbrecibo", {{"RECIBO", "0000000001"}, {"COD", "000001"}, {"CLIENTE", "ALFA COMERCIO LTDA"},
                      {"CNPJ", "11.222.333/0001-81"}, {"INSCEST", "110.042.490.114"}, {"VALOR", "150,00"},
                      {"EXTENSO", "CENTO E CINQUENTA REAIS"}, {"REFERENTE", "ENTREGAS DE JANEIRO"},
                      {"LOCAL", "SAO PAULO"}, {"DATA", "31/01/2026"}});
  AddRow("tbrecibo", {{"RECIBO", "0000000002"}, {"COD", "000002"}, {"CLIENTE", "BETA SERVICOS ME"},
                      {"VALOR", "1001,00"}, {"EXTENSO", "HUM MIL E UM REAIS"}, {"REFERENTE", "FRETE"},
                      {"LOCAL", "SANTOS"}, {"DATA", "15/02/2026"}});
}

// Puts kLargestAmount into every amount that clients, drivers, orders, expenses, instalments, cash
// entries and slips can hold, for tests of the widest values.
void SeedWidestAmounts() {
  const char* client = "VALOR MAXIMO LTDA";
  const char* driver = "VALOR MAXIMO MOTOBOY";
  const std::string most = kLargestAmount;
  AddRow("tbclientes", {{"CODCLI", "000020"}, {"RAZAOSOCIAL", client}, {"NOMEFAN", "VALOR MAXIMO"},
                        {"SITUACAO", "ATIVO"}, {"ENDERECO1", "AV PAULISTA, 1000"}, {"BAIRRO1", "BELA VISTA"},
                        {"CIDADE1", "SAO PAULO"}, {"UF1", "SP"}, {"CEP1", "01310-100"}, {"VALOR", most},
                        {"DATA", "01/07/2026"}});
  AddRow("tbmotociclista", {{"COD", "000020"}, {"NOME", driver}, {"SITUACAO", "ATIVO"}, {"VALOR", most},
                            {"SALARIO", most}, {"DATA", "01/07/2026"}});
  // Order 901 is packages on both sides, with every fee and insurance at the largest amount.
  tq::issuing::OrderInputs packages = Job("000020", kLargestAmount, "000020", "  :  ", "08:00", "10:00");
  packages.startChecked = true;
  packages.clientPackage = packages.driverPackage = true;
  packages.driverValue = packages.clientFee = packages.clientInsurance = most;
  packages.driverFee = packages.driverInsurance = most;
  AddBilledOrder({"0000000901", "01/07/2026", client, driver, "À VISTA", packages});
  // Order 902 is billed by the hour over the same two hours, with 999,99 % on both sides.
  tq::issuing::OrderInputs hourly = Job("000020", kLargestAmount, "000020", "  :  ", "08:00", "10:00");
  hourly.startChecked = true;
  hourly.clientFee = hourly.clientInsurance = hourly.driverFee = hourly.driverInsurance = most;
  hourly.clientPercent = hourly.driverPercent = "999,99";
  AddBilledOrder({"0000000902", "31/07/2026", client, driver, "À VISTA", hourly});

  // One expense per order, each on its order's date.
  for (const auto& [num, date] : {std::pair{"0000000901", "01/07/2026"}, std::pair{"0000000902", "31/07/2026"}})
    AddRow("tbentrdesp", {{"NUMDESP", num}, {"CODMOT", "000020"}, {"MOTOBOY", driver}, {"CODDESP", "000001"},
                          {"DESPESA", "GASOLINA"}, {"VALOR", most}, {"DATA", date}});

  struct Instalment {
    const char *parcela, *due, *paid;
  };
  // Four instalments of one invoice, two due on the month's last day, one open and one paid each.
  for (const Instalment& i : {Instalment{"1/4", "10/07/2026", ""}, Instalment{"2/4", "31/07/2026", ""},
                              Instalment{"3/4", "15/07/2026", "15/07/2026"},
                              Instalment{"4/4", "31/07/2026", "31/07/2026"}})
    AddRow("tbdupfat", {{"Duplicata", "0000000901"}, {"CodCli", "000020"}, {"Cliente", client},
                        {"Parcela", i.parcela}, {"Valor", most}, {"DtEmissao", "01/07/2026"}, {"DtVenc", i.due},
                        {"Status", *i.paid ? "PG" : "NAO"}, {"DtPag", i.paid}});

  // Three cash entries each way, the third of them paid on 20/07/2026.
  for (const char* status : {"RECEBER", "PAGAR"}) {
    const bool receivable = std::string(status) == "RECEBER";
    for (const char* paid : {"", "", "20/07/2026"})
      AddRow("tblancamento", {{"Status", status}, {"Codigo", receivable ? "000020" : ""},
                              {"Descricao", receivable ? client : ""}, {"CodDesp", receivable ? "1" : "2"},
                              {"DescDesp", receivable ? "VENDAS" : "ALUGUEL"}, {"Entrada", receivable ? most : "0,00"},
                              {"Saida", receivable ? "0,00" : most}, {"DtVenc", "20/07/2026"}, {"DtPag", paid},
                              {"Pago", *paid ? "SIM" : "NAO"}});
  }

  struct Slip {
    const char *num, *digit, *due, *paid;
  };
  // Slips 20901 to 20904 mirror the instalments' due and payment dates.
  for (const Slip& s : {Slip{"20901", "1", "10/07/2026", ""}, Slip{"20902", "2", "31/07/2026", ""},
                        Slip{"20903", "3", "15/07/2026", "15/07/2026"}, Slip{"20904", "4", "31/07/2026", "31/07/2026"}})
    AddRow("tbboleto", {{"CodBanco", "237"}, {"Banco", "Banco Bradesco S.A."}, {"NumDoc", s.num},
                        {"NossNum1", "09"}, {"NossNum2", s.num}, {"NossNum3", s.digit},
                        {"NossNum", std::string(s.num) + "-" + s.digit}, {"Vencimento", s.due},
                        {"Documento", "01/07/2026"}, {"Processamento", "01/07/2026"}, {"Protestar", ""},
                        {"ValorDoc", "99999999,99"}, {"Desconto2", "0,00"}, {"Mora", "0,00"},
                        {"ValorCob", *s.paid ? "99999999,99" : "0,00"}, {"CodCli", "000020"}, {"Cliente", client},
                        {"Pagamento", s.paid}, {"Impresso", "SIM"}, {"Status", *s.paid ? "SIM" : "NAO"}});
}

// Eight identical widest orders across May plus three one-cent package orders on its last two
// days, for sums over one month.
void SeedWidestSums() {
  const char* client = "SOMA EXATA LTDA";
  const char* driver = "SOMA EXATA MOTOBOY";
  const std::string most = kLargestAmount;
  AddRow("tbclientes", {{"CODCLI", "000030"}, {"RAZAOSOCIAL", client}, {"SITUACAO", "ATIVO"}, {"VALOR", most},
                        {"DATA", "01/05/2026"}});
  AddRow("tbmotociclista", {{"COD", "000030"}, {"NOME", driver}, {"SITUACAO", "ATIVO"}, {"VALOR", most},
                            {"DATA", "01/05/2026"}});
  // The start 00:01 and the end 00:00 make the order run past midnight, up to one minute short of
  // a full day.
  tq::issuing::OrderInputs widest = Job("000030", kLargestAmount, "000030", "  :  ", "00:01", "00:00");
  widest.startChecked = true;
  widest.clientFee = widest.clientInsurance = widest.driverFee = widest.driverInsurance = most;
  widest.clientPercent = widest.driverPercent = "999,99";
  for (int k = 0; k < 8; ++k) {
    char comanda[16], day[16];
    // %010d pads to ten digits, so k 0 gives 0000000951 and k 7 gives 0000000958. The days run 01,
    // 05, up to 29.
    std::snprintf(comanda, sizeof comanda, "%010d", 951 + k);
    std::snprintf(day, sizeof day, "%02d/05/2026", 1 + 4 * k);
    AddBilledOrder({comanda, day, client, driver, "À VISTA", widest});
  }
  // Packages of 0,01 on both sides; 960 and 961 share the last day of the month.
  tq::issuing::OrderInputs cent = Job("000030", "0,01", "000030", "  :  ", "08:00", "10:00");
  cent.startChecked = true;
  cent.clientPackage = cent.driverPackage = true;
  cent.driverValue = "0,01";
  for (const auto& [comanda, day] : {std::pair{"0000000959", "30/05/2026"}, std::pair{"0000000960", "31/05/2026"},
                                     std::pair{"0000000961", "31/05/2026"}})
    AddBilledOrder({comanda, day, client, driver, "À VISTA", cent});
}

// An order written directly, with the driver's totals as long decimal texts. TOTVALMOT is 37 min
// at 10,00/h (6,1667) plus 15 min at 15,00/h (3,75), giving 9,9167. TOTTAXAM is 50 % of that
// (4,9583) plus 11,72, giving 16,6783.
void AddHalfCentOrder(const std::string& comanda, const std::string& data) {
  AddRow("tbordem", {{"COMANDA", comanda}, {"DATA", data}, {"CODCLI", "000001"}, {"CLIENTE", "ALFA COMERCIO LTDA"},
                     {"CODMOT", "000002"}, {"MOTOBOY", "BRUNO SOUZA"}, {"HORA2", "18:00"}, {"HORA3", "18:52"},
                     {"BASEHORA", "INICIAL"}, {"TOTHORN", "000:37"}, {"TOTHOR50", "000:15"}, {"TOTHOR100", "000:00"},
                     {"VALMOT", "0"}, {"TOTVALMOT", "9,91666666666667"}, {"SEGUROM", "0"}, {"PORCTAXAM", "50"},
                     {"TAXAPERIMM", "11,72"}, {"TOTTAXAM", "16,6783333333333"}, {"VALOR", "20"}, {"TOTVAL", "20,00"},
                     {"PAGAMENTO", "À VISTA"}});
}

// One widest package order, then `small` package orders of 15,90 written in a single AppendRows
// pass.
void SeedOneLargeThenManySmall(int small) {
  const char* client = "UM GRANDE E MUITOS";
  const char* driver = "MUITOS PEQUENOS";
  AddRow("tbclientes", {{"CODCLI", "000040"}, {"RAZAOSOCIAL", client}, {"SITUACAO", "ATIVO"}, {"VALOR", "15,90"},
                        {"DATA", "01/05/2027"}});
  AddRow("tbmotociclista", {{"COD", "000040"}, {"NOME", driver}, {"SITUACAO", "ATIVO"}, {"VALOR", "15,90"},
                            {"DATA", "01/05/2027"}});
  auto packages = [](const char* amount) {
    tq::issuing::OrderInputs in = Job("000040", amount, "000040", "  :  ", "08:00", "10:00");
    in.startChecked = true;
    in.clientPackage = in.driverPackage = true;
    in.driverValue = amount;
    return in;
  };
  // The large order is billed and stored through AddBilledOrder like any other.
  AddBilledOrder({"0000200000", "01/05/2027", client, driver, "À VISTA", packages(kLargestAmount)});
  // The small orders as the window stores each of them, written at once.
  const BilledOrder one{"0000200001", "02/05/2027", client, driver, "À VISTA", packages("15,90")};
  // Billed once: every small order is this same row with its own comanda and date, so the billing
  // runs once however many orders are written.
  Row row = OrderRow(one, Billed(one.inputs, nullptr));
  std::vector<std::string> names;
  // The field names follow the map's order. The fill loop walks the same map, whose keys never
  // change, so each row's texts line up with `names`.
  for (const auto& [field, value] : row) names.push_back(field);
  tq::data::Table orders("Tramelquin2007", "tbordem");
  orders.Open();
  int k = 0;
  // AppendRows calls this function for each row, and the function fills `texts` in the order of
  // `names`.
  orders.AppendRows(names, [&](std::vector<std::string>& texts) {
    // Returning false ends the appending after `small` rows. With `small` 0, the first call
    // returns before the division below.
    if (k == small) return false;
    char comanda[16], day[16];
    std::snprintf(comanda, sizeof comanda, "%010d", 200001 + k);
    // The days spread over May. With `small` 60, k 0 and 1 fall on day 2, k 2 and 3 on day 3, and
    // k 59 on day 31.
    std::snprintf(day, sizeof day, "%02d/05/2027", 2 + k * 30 / small);
    row["COMANDA"] = comanda;
    row["DATA"] = day;
    size_t i = 0;
    for (const auto& [field, value] : row) texts[i++] = value;
    ++k;
    return true;
  });
}

// Clients 000101 to 000121 for labels, dated 01/04 to 21/04/2026. The first two have long company
// names, and client 000122 has neither city, state nor CEP.
void SeedLabelClients() {
  for (int n = 101; n <= 121; ++n) {
    const std::string number = std::to_string(n);
    const int day = n - 100;
    std::string name = "CLIENTE ETIQUETA " + number;
    // The two long names replace the numbered name for clients 101 and 102.
    if (n == 101) name = "TRANSPORTADORA DE ENCOMENDAS E MERCADORIAS DO INTERIOR LTD 1";
    if (n == 102) name = "DISTRIBUIDORA DE PECAS E ACESSORIOS PARA MOTOCICLETAS LTDA 2";
    // CEP and address end in the client's number (13000-101), and the day is zero-padded, so
    // client 105 is dated 05/04/2026.
    AddRow("tbclientes", {{"CODCLI", "000" + number},
                          {"RAZAOSOCIAL", name},
                          {"SITUACAO", "ATIVO"},
                          {"ENDERECO1", "RUA DAS ETIQUETAS, " + number},
                          {"BAIRRO1", "JARDIM PAULISTA"},
                          {"CIDADE1", "CAMPINAS"},
                          {"UF1", "SP"},
                          {"CEP1", "13000-" + number},
                          {"DATA", (day < 10 ? "0" : "") + std::to_string(day) + "/04/2026"}});
  }
  // A client with address and district but no city, state or CEP.
  AddRow("tbclientes", {{"CODCLI", "000122"}, {"RAZAOSOCIAL", "SEM CIDADE LTDA"}, {"SITUACAO", "ATIVO"},
                        {"ENDERECO1", "TRAVESSA SEM NOME"}, {"BAIRRO1", "VILA VAZIA"}, {"DATA", "30/04/2026"}});
}

}  // namespace tq::testing
