/*
 * Declares the schema of six registration tables and hands each to the data layer. Each builder
 * returns a TableDef with a name, its fields in order and its indexes; clients and the company
 * append the shared address block twice, with suffixes "1" and "2", so their field order follows
 * the order of those calls. RegisterTables builds every definition on each call and passes them to
 * tq::data::RegisterTable one by one, expense types first.
 */
#include "registrations/tables.h"

#include <string>
#include <vector>

#include "platform/data/schema.h"

namespace tq::registrations {

namespace {

using tq::data::FieldDef;
using tq::data::FieldKind;
using tq::data::IndexDef;
using tq::data::TableDef;
using namespace tq::data::declare;


// The address block shared by clients and the company: street, district,
// postal code, city, state, area code, two phones with their kinds, contact.
void AddAddressBlock(TableDef& t, const std::string& n, int streetSize) {
  // Every field of the block is text; only the street's size differs between callers (60 for
  // clients, 50 for the company).
  auto add = [&](const std::string& name, int size) {
    t.fields.push_back({name, FieldKind::Text, size});
  };
  // Eleven fields per call; with n = "1" they are ENDERECO1, BAIRRO1, CEP1, CIDADE1, UF1, DDD1,
  // TELEFONE1_1, TIPOTEL1_1, TELEFONE1_2, TIPOTEL1_2 and CONTATO1.
  add("ENDERECO" + n, streetSize);
  add("BAIRRO" + n, 30);
  // Nine characters hold a postal code with its dash, as in "11010-000".
  add("CEP" + n, 9);
  add("CIDADE" + n, 30);
  add("UF" + n, 2);
  add("DDD" + n, 3);
  // The block number comes first and the phone's number after the underscore: block 2's second
  // phone is TELEFONE2_2.
  add("TELEFONE" + n + "_1", 10);
  add("TIPOTEL" + n + "_1", 10);
  add("TELEFONE" + n + "_2", 10);
  add("TIPOTEL" + n + "_2", 10);
  add("CONTATO" + n, 80);
}

TableDef ExpenseTypes() {
  TableDef t;
  t.name = "tbdespesa";
  t.fields = {Text("COD", 6), Text("DESPESA", 45), Date("DATA")};
  // COD is the primary key and also has an index of its own name; COD and DESPESA are the two
  // orders of the expense-type look-up.
  t.indexes = {Primary({"COD"}), Index("COD", {"COD"}), Index("DESPESA", {"DESPESA"}),
               Index("DATA", {"DATA"})};
  return t;
}

TableDef Clients() {
  TableDef t;
  t.name = "tbclientes";
  t.fields = {Text("CODCLI", 6), Text("RAZAOSOCIAL", 80), Text("CNPJ", 30), Text("INSCREST", 20),
              Text("NOMEFAN", 60), Text("EMAIL", 40)};
  AddAddressBlock(t, "1", 60);
  AddAddressBlock(t, "2", 60);
  // Inserted at the end, so these follow both address blocks.
  t.fields.insert(t.fields.end(), {Text("BANCO", 20), Text("AGENCIA", 10), Text("CONTAC", 10),
                                   Text("SITUACAO", 10), Money("VALOR"), Date("DATA")});
  // One index for each of the ten orders of the clients look-up, plus DATA, besides the primary
  // key on CODCLI.
  t.indexes = {Primary({"CODCLI"}),
               Index("CODCLI", {"CODCLI"}),
               Index("RAZAOSOCIAL", {"RAZAOSOCIAL"}),
               Index("CNPJ", {"CNPJ"}),
               Index("INSCREST", {"INSCREST"}),
               Index("CONTAC", {"CONTAC"}),
               Index("NOMEFAN", {"NOMEFAN"}),
               Index("ENDERECO1", {"ENDERECO1"}),
               Index("ENDERECO2", {"ENDERECO2"}),
               Index("TELEFONE1_1", {"TELEFONE1_1"}),
               Index("TELEFONE2_1", {"TELEFONE2_1"}),
               Index("DATA", {"DATA"})};
  return t;
}

// Drivers carry their own flat address fields (a single street, DDD1 and DDD2) instead of the
// shared block; 27 fields in all.
TableDef Drivers() {
  TableDef t;
  t.name = "tbmotociclista";
  // Sizes fit the masked texts the driver window stores: CPF 14 for "529.982.247-25", PLACA 8 for
  // "ABC-1234".
  t.fields = {Text("COD", 6),       Text("NOME", 60),     Text("CPF", 14),
              Text("RG", 20),       Text("CNH", 15),      Text("CATEGORIA", 6),
              Date("DTNASC"),       Text("ENDERECO", 60), Text("BAIRRO", 30),
              Text("CIDADE", 30),   Text("UF", 2),        Text("CEP", 9),
              Text("DDD1", 3),      Text("TELEFONE1", 10), Text("TIPOTEL1", 10),
              Text("DDD2", 3),      Text("TELEFONE2", 10), Text("TIPOTEL2", 10),
              Text("MARCA", 20),    Text("MODELO", 20),   Text("ANO", 9),
              Text("PLACA", 8),     Text("OBSERVACAO", 50), Money("VALOR"),
              Money("SALARIO"),     Text("SITUACAO", 10), Date("DATA")};
  // One index for each of the nine orders of the drivers look-up, plus DATA, besides the primary
  // key on COD.
  t.indexes = {Primary({"COD"}),
               Index("NOME", {"NOME"}),
               Index("COD", {"COD"}),
               Index("CPF", {"CPF"}),
               Index("RG", {"RG"}),
               Index("CATEGORIA", {"CATEGORIA"}),
               Index("CNH", {"CNH"}),
               Index("ENDERECO", {"ENDERECO"}),
               Index("TELEFONE1", {"TELEFONE1"}),
               Index("TELEFONE2", {"TELEFONE2"}),
               Index("DATA", {"DATA"})};
  return t;
}

// One row: the company. Read at its first row in name order.
TableDef Company() {
  TableDef t;
  t.name = "tbempresa";
  t.fields = {Text("RAZAOSOCIAL", 50), Text("CNPJ", 20), Text("INSCREST", 20),
              Text("NOMEFAN", 50),     Text("SITE", 40), Text("EMAIL", 40)};
  // The company's street takes 50 characters, against 60 for clients.
  AddAddressBlock(t, "1", 50);
  AddAddressBlock(t, "2", 50);
  t.fields.insert(t.fields.end(),
                  {Text("CODBANCO", 3), Text("BANCO", 60), Text("AGENCIA", 6), Text("DIGITOA", 3),
                   Text("CONTAC", 10), Text("DIGITOC", 3), Text("LOCALPAG", 60),
                   Text("CEDENTE", 60), Text("CARTEIRA", 6), Text("ESPECIE", 3), Date("DATA")});
  // The company table's only index: the name order it is read in.
  t.indexes = {Primary({"RAZAOSOCIAL"})};
  return t;
}

// One row of initial parameters. The four times are "hh:mm" texts: a blank
// edit is stored as it stands and reads back as "  :".
TableDef Parameters() {
  TableDef t;
  t.name = "tbsenha";
  // Each of the four times is five characters, exactly "hh:mm"; the field names "50%1", "50%2" and
  // "100%" stand as written.
  t.fields = {AutoInc("REF"),        Text("SENHA", 128), Text("MINIMOH", 5),
              Text("50%1", 5),       Text("50%2", 5),    Text("100%", 5),
              Text("TEXTO", 610),    Text("TRANSPORTE", 40), Text("IMPRESSORA", 5)};
  t.indexes = {Primary({"REF"})};
  return t;
}

// One row: where dot-matrix label text goes ("" = local port).
TableDef Printer() {
  TableDef t;
  t.name = "tbimpressora";
  // The only mixed-case field name in these tables, used both as the field and as the key.
  t.fields = {Text("Impressora", 30)};
  t.indexes = {Primary({"Impressora"})};
  return t;
}

}  // namespace

void RegisterTables() {
  // Every definition is built anew on each call before it is registered.
  for (const TableDef& t : {ExpenseTypes(), Clients(), Drivers(), Company(), Parameters(), Printer()})
    tq::data::RegisterTable(t);
}

}  // namespace tq::registrations
