#include "issuing/tables.h"

#include <string>
#include <vector>

#include "platform/data/schema.h"

namespace tq::issuing {

namespace {

using tq::data::FieldDef;
using tq::data::FieldKind;
using tq::data::IndexDef;
using tq::data::TableDef;
using namespace tq::data::declare;


// Service orders. The four times are "hh:mm" texts (the end time may be
// "24:00"); the band totals are "hhh:mm" texts.
//
// What each stored total holds (every reader follows this; the two sides'
// totals are read through core/order_totals.h):
//
//   client side
//     VALORN, VALOR50, VALOR100  the client's value of each band: band
//                                minutes x the hour rate VALOR (x 1, 1,5, 2);
//                                0 with a client package
//     VALOR                      the client's hour rate, or the package value
//                                when PACOTE1 is "True"
//     TOTTAXA                    the client's fee total: PORCTAXA % of the
//                                base plus TAXAPERIM (never the insurance,
//                                never the package)
//     TOTVAL                     the client's total, "Valor Total" as the
//                                order window shows it: base + SEGURO +
//                                TOTTAXA, where the base is the three band
//                                values or the package value
//   driver side
//     VALMOT                     the driver's package value (PACOTE2 "True");
//                                0 without a package
//     TOTVALMOT                  the driver's band pay: band minutes x the
//                                driver's hour rate (x 1, 1,5, 2); 0 with a
//                                package
//     TOTTAXAM                   the driver's fee total: PORCTAXAM % of the
//                                base plus TAXAPERIMM (never the insurance,
//                                never the package)
//     (no field)                 the driver's total as the order window shows
//                                it: VALMOT + TOTVALMOT + SEGUROM + TOTTAXAM,
//                                the four texts added exactly and rounded
//                                once to the cent, half away from zero;
//                                but a TOTVALMOT + TOTTAXAM within their
//                                cutting at 15 significant digits of a half
//                                cent (two units of TOTVALMOT's 15th digit
//                                and one of TOTTAXAM's) is that half cent,
//                                while the cutting is finer than half the
//                                step between two pays, i.e. both below
//                                1.000.000,00; above, the sum as it stands
//                                (core/order_totals.h)
//   both
//     TOTHORN, TOTHOR50,         the minutes billed in each band, "hhh:mm"
//     TOTHOR100
//     HORA4                      the total hours shown, "hh:mm"
//     BASEHORA                   the time the order was billed from: "SAIDA"
//                                (HORA1), "INICIAL" (HORA2), or empty (none;
//                                also the orders stored before the field)
//
// Computed values are stored unrounded, at 15 significant digits (general
// number text); only TOTVAL is the rounded "##0.00" total the window shows.
//
// The previous version stored the package inside the fee totals of a package
// order with insurance, a fee or a percentage (TOTTAXA := TOTVAL - SEGURO,
// TOTTAXAM := the driver's total - SEGUROM); its rows are upgraded once, the
// package taken out of the fee totals, so that every total reads as above
// and equals what that version showed.
TableDef ServiceOrders() {
  TableDef t;
  t.name = "tbordem";
  t.fields = {Text("TOTHORN", 10),   Text("TOTHOR50", 10),   Text("TOTHOR100", 10),
              Money("VALORN"),       Money("VALOR50"),       Money("VALOR100"),
              Money("VALMOT"),       Money("TOTVALMOT"),     Money("TOTTAXA"),
              Money("TOTTAXAM"),     Text("COMANDA", 10),    Text("CODCLI", 6),
              Text("CLIENTE", 80),   Text("SOLICITANTE", 60), Text("HORA1", 5),
              Text("HORA2", 5),      Text("HORA3", 5),       Text("HORA4", 5),
              Money("VALOR"),        Money("SEGURO"),        Money("TAXAPERIM"),
              Number("PORCTAXA"),    Money("TOTVAL"),        Boolean("PACOTE1"),
              Text("CODMOT", 6),     Text("MOTOBOY", 60),    Money("SEGUROM"),
              Money("TAXAPERIMM"),   Number("PORCTAXAM"),    Boolean("PACOTE2"),
              Text("MARCA", 20),     Text("MODELO", 20),     Text("ANO", 9),
              Text("PLACAM", 8),     Text("VEICULO", 40),    Text("PLACA", 10),
              Text("PAGAMENTO", 8),  Text("DESCPAG", 10),    Memo("OBSERVACAO"),
              Text("ATENDENTE", 60), Date("DATA"),     Text("BASEHORA", 7)};
  t.indexes = {Primary({"COMANDA"}),
               // Look-up orders.
               Index("COMANDA", {"COMANDA"}),
               Index("CLIENTE", {"CLIENTE"}),
               Index("SOLICITANTE", {"SOLICITANTE"}),
               Index("MOTOBOY", {"MOTOBOY"}),
               Index("PLACA", {"PLACA"}),
               Index("VEICULO", {"VEICULO"}),
               // Report orders.
               Index("DATA", {"DATA"}),
               Index("PAGAMENTO_DATA", {"PAGAMENTO", "DATA"}),
               Index("CODMOT", {"CODMOT"}),
               Index("CODCLI_DATA", {"CODCLI", "DATA"}),
               Index("CODMOT_DATA", {"CODMOT", "DATA"}),
               Index("CODCLI_PAGAMENTO_DATA", {"CODCLI", "PAGAMENTO", "DATA"}),
               Index("CODMOT_PAGAMENTO_DATA", {"CODMOT", "PAGAMENTO", "DATA"})};
  // The package taken out of the fee totals. A file of the previous version
  // holds the older meaning in every row: a package order's fee total holds
  // the package wherever that version set it (a fee total of 0: no insurance,
  // fee or percentage, nothing to take out). A file the builds before this
  // step opened also holds the rows they wrote, already without the package:
  // there a row is rewritten only when its fee total is nearer to the older
  // meaning than to the new one, the client's judged by the total it shows
  // (TOTVAL less the insurance and the band values: the older meaning; less
  // the package too: the new), the driver's by its fees computed from the
  // row's own inputs (PORCTAXAM % of the package plus TAXAPERIMM: the new
  // meaning; plus the package: the older).
  // Each field as every reader of the program reads it: an empty text is
  // nothing, as NULL is (a row another program wrote).
  auto amount = [](const char* f) { return std::string("COALESCE(NULLIF(") + f + ", ''), 0)"; };
  const std::string clientBase = "(" + amount("TOTVAL") + " - " + amount("SEGURO") + " - " + amount("VALORN") +
                                 " - " + amount("VALOR50") + " - " + amount("VALOR100") + ")";
  const std::string driverFees =
      "(" + amount("PORCTAXAM") + " / 100.0 * " + amount("VALMOT") + " + " + amount("TAXAPERIMM") + ")";
  // A row is rewritten only where every field the rewrite reads holds an
  // amount (or nothing): SQL would read a text there ("1,5") by its leading
  // digits, and a number past the amounts is no fee. Such a row keeps what
  // it stores, named where it is read.
  auto amounts = [](std::initializer_list<const char*> fields) {
    std::string all;
    for (const char* f : fields)
      all += std::string(" AND (NULLIF(") + f + ", '') IS NULL OR (typeof(" + f + ") IN ('integer', 'real') AND ABS(" +
             f + ") < 92233720368547758))";
    return all;
  };
  const std::string clientRead = amounts({"TOTTAXA", "VALOR"});
  const std::string clientMixedRead = amounts({"TOTTAXA", "VALOR", "TOTVAL", "SEGURO", "VALORN", "VALOR50", "VALOR100"});
  const std::string driverRead = amounts({"TOTTAXAM", "VALMOT"});
  const std::string driverMixedRead = amounts({"TOTTAXAM", "VALMOT", "PORCTAXAM", "TAXAPERIMM"});
  const std::string tottaxa = amount("TOTTAXA"), valor = amount("VALOR");
  const std::string tottaxam = amount("TOTTAXAM"), valmot = amount("VALMOT");
  t.upgrade = {{"fee_totals_without_package",
                {"UPDATE tbordem SET TOTTAXA = " + tottaxa + " - " + valor + " WHERE PACOTE1 = 'True' AND " +
                     tottaxa + " <> 0" + clientRead,
                 "UPDATE tbordem SET TOTTAXAM = " + tottaxam + " - " + valmot + " WHERE PACOTE2 = 'True' AND " +
                     tottaxam + " <> 0" + driverRead},
                {"UPDATE tbordem SET TOTTAXA = TOTTAXA - VALOR WHERE PACOTE1 = 'True' AND " + tottaxa + " <> 0 AND " +
                     valor + " > 0 AND ABS(TOTTAXA - " + clientBase + ") < ABS(TOTTAXA + VALOR - " + clientBase + ")" +
                     clientMixedRead,
                 "UPDATE tbordem SET TOTTAXAM = TOTTAXAM - VALMOT WHERE PACOTE2 = 'True' AND " + tottaxam +
                     " <> 0 AND " + valmot + " > 0 AND ABS(TOTTAXAM - VALMOT - " + driverFees + ") < ABS(TOTTAXAM - " +
                     driverFees + ")" + driverMixedRead}}};
  return t;
}

TableDef Receipts() {
  TableDef t;
  t.name = "tbrecibo";
  t.fields = {Text("RECIBO", 10),    Text("COD", 6),    Text("CLIENTE", 80),
              Text("CNPJ", 30),      Text("INSCEST", 20), Money("VALOR"),
              Text("EXTENSO", 255),  Text("REFERENTE", 80), Text("LOCAL", 60),
              Date("DATA")};
  t.indexes = {Primary({"RECIBO"}), Index("RECIBO", {"RECIBO"}), Index("CLIENTE", {"CLIENTE"}),
               Index("CNPJ", {"CNPJ"}), Index("INSCEST", {"INSCEST"})};
  return t;
}

// The mailing selection: one row per client code, read by name or by code.
// A work table of the running program (tq::core::WorkTableDatabaseName()):
// each station has its own.
TableDef MailingSelection() {
  TableDef t;
  t.name = "tbmaladireta";
  t.scratch = true;
  t.fields = {Text("Codigo", 6),  Text("Nome", 80), Text("Endereco", 60), Text("Bairro", 30),
              Text("Cidade", 30), Text("Uf", 2),    Text("Cep", 9)};
  t.indexes = {Primary({"Codigo"}), Index("NOME", {"Nome"})};
  return t;
}

}  // namespace

void RegisterTables() {
  for (const TableDef& t : {ServiceOrders(), Receipts(), MailingSelection()}) tq::data::RegisterTable(t);
}

}  // namespace tq::issuing
