#include "slips/ui/tables.h"

#include <string>
#include <vector>

#include "platform/data/schema.h"

namespace tq::slips_ui {

namespace {

using tq::data::FieldDef;
using tq::data::FieldKind;
using tq::data::IndexDef;
using tq::data::TableDef;
using namespace tq::data::declare;


// Bank slips, one row per slip. NumDoc is a whole number so that the last
// row in NumDoc order carries the greatest document number; a new slip's
// number is given at its insert (Table::PostNewKey).
TableDef Slips() {
  TableDef t;
  t.name = "tbboleto";
  t.fields = {Text("CodBanco", 6),     Text("Banco", 60),       Date("Vencimento"),
              Date("Documento"),       Integer("NumDoc"),       Text("Aceite", 2),
              Date("Processamento"),   Text("NossNum1", 10),    Text("NossNum2", 10),
              Text("NossNum3", 10),    Money("ValorDoc"),       Money("Desconto2"),
              Money("Mora"),           Money("ValorCob"),       Date("Protestar"),
              Money("Despesas"),       Money("Abatimento"),     Date("DtAbatimento"),
              Money("Desconto1"),      Date("DtDesconto"),      Money("Juros"),
              Date("DtJuros"),         Text("CodCli", 6),       Text("Cliente", 80),
              Text("Cnpj", 30),        Text("Endereco", 60),    Text("Bairro", 30),
              Text("Cidade", 30),      Text("Uf", 2),           Text("Cep", 9),
              Date("Pagamento"),       Text("Impresso", 3),     Text("Status", 3),
              Text("NossNum", 25),     Text("CodBarras", 60),
              // What the slip was issued with, so that a reprint rebuilds
              // the same slip after the company's bank changed: the
              // agency and account as shown ("1234-5"), the carteira, the
              // payee's name, the place of payment and the currency sign.
              Text("Agencia", 10),     Text("ContaC", 14),      Text("Carteira", 6),
              Text("Cedente", 60),     Text("LocalPag", 60),    Text("Especie", 3)};
  t.indexes = {Primary({"NumDoc"}),
               // Slip search orders; CNPJ and CPF both search the one Cnpj field.
               Index("NUMDOC", {"NumDoc"}),
               Index("NOSSONUM", {"NossNum"}),
               Index("CLIENTE", {"Cliente"}),
               Index("ENDERECO", {"Endereco"}),
               Index("CNPJ", {"Cnpj"}),
               Index("CPF", {"Cnpj"}),
               // Report orders.
               Index("STATUS_VENCIMENTO", {"Status", "Vencimento"}),
               Index("CODCLI_STATUS_VENCIMENTO", {"CodCli", "Status", "Vencimento"}),
               Index("PAGAMENTO", {"Pagamento"}),
               Index("CODCLI_PAGAMENTO", {"CodCli", "Pagamento"})};
  return t;
}

}  // namespace

void RegisterTables() { tq::data::RegisterTable(Slips()); }

}  // namespace tq::slips_ui
