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
  // fee or percentage, nothing to take out). A file a build of this program
  // opened also holds rows written without the package, and the rows earlier
  // builds rewrote: there each side of a package order is judged by what it
  // holds now, its fee total T against witnesses of the fees under the new
  // meaning, each read from the order's own fields: the driver's fees
  // (PORCTAXAM % of the package plus TAXAPERIMM); the client's fees
  // (PORCTAXA % of the package plus TAXAPERIM) and the total it shows less
  // the rest (TOTVAL less SEGURO, the band values and the package). A
  // witness w says the total lacks the package when T is w, holds it when T
  // is w plus the package, each within half a cent (TOTVAL is rounded to
  // the cent) and the noise of the 15 digits the amounts are stored at.
  // The package is taken out only where some witness says it holds it and
  // none says it lacks it: then that witness says it lacks it, so the
  // judgement never takes it out twice. Where an earlier build's judgement
  // took it out twice (the total is a witness less the package), it is
  // given back the same way. Where no witness gives the fee total (a field
  // no longer what the order was billed with), or they disagree, the totals
  // stay as stored: nothing can tell.
  //
  // Each field as every reader of the program reads it: an empty text is
  // nothing, as NULL is (a row another program wrote); a fee total of
  // nothing holds no package.
  auto amount = [](const std::string& f) { return "COALESCE(NULLIF(" + f + ", ''), 0)"; };
  // A row is rewritten only where every field the rewrite reads holds an
  // amount (or nothing): SQL would read a text there ("1,5") by its leading
  // digits, and a number past the amounts is no fee. Such a row keeps what
  // it stores, named where it is read.
  auto amounts = [](const std::vector<const char*>& fields) {
    std::string all;
    for (const char* f : fields)
      all += std::string(" AND (NULLIF(") + f + ", '') IS NULL OR (typeof(" + f + ") IN ('integer', 'real') AND ABS(" +
             f + ") < 92233720368547758))";
    return all;
  };
  // A side of the order: its package flag, fee total, package, the fields
  // its witnesses read besides them, and the witnesses.
  struct Side {
    const char* flag;
    const char* total;
    const char* package;
    std::vector<const char*> read;
    std::vector<std::string> witnesses;
  };
  const std::string valor = amount("VALOR"), valmot = amount("VALMOT");
  const Side client{"PACOTE1",
                    "TOTTAXA",
                    "VALOR",
                    {"TOTTAXA", "VALOR", "PORCTAXA", "TAXAPERIM", "TOTVAL", "SEGURO", "VALORN", "VALOR50", "VALOR100"},
                    {amount("PORCTAXA") + " / 100.0 * " + valor + " + " + amount("TAXAPERIM"),
                     amount("TOTVAL") + " - " + amount("SEGURO") + " - " + amount("VALORN") + " - " +
                         amount("VALOR50") + " - " + amount("VALOR100") + " - " + valor}};
  const Side driver{"PACOTE2",
                    "TOTTAXAM",
                    "VALMOT",
                    {"TOTTAXAM", "VALMOT", "PORCTAXAM", "TAXAPERIMM"},
                    {amount("PORCTAXAM") + " / 100.0 * " + valmot + " + " + amount("TAXAPERIMM")}};
  using tq::data::UpgradeStatement;
  // Every package order's fee total less its package (a file of the
  // previous version).
  auto all = [&](const Side& s, const std::vector<const char*>& read) {
    const std::string total = amount(s.total), package = amount(s.package);
    return UpgradeStatement{std::string(s.total) + " = " + total + " - " + package,
                            std::string(s.flag) + " = 'True' AND " + total + " <> 0 AND " + package + " <> 0" +
                                amounts(read)};
  };
  // The judgement (a file a build of this program opened): the package
  // taken out where a witness says the total holds it, given back where a
  // witness says it was taken out twice (the total is the witness less the
  // package), none saying it lacks it nor otherwise.
  auto judged = [&](const Side& s, bool back) {
    const std::string total = amount(s.total), package = amount(s.package);
    std::string scale = "ABS(" + total + ")";
    for (const char* f : s.read) scale += " + ABS(" + amount(f) + ")";
    auto near = [&](const std::string& w) {
      return "ABS(" + total + " - (" + w + ")) <= 0.005 + 1e-14 * (" + scale + ")";
    };
    std::string holds, twice, lacks;
    for (const std::string& w : s.witnesses) {
      holds += (holds.empty() ? "" : " OR ") + near(w + " + " + package);
      twice += (twice.empty() ? "" : " OR ") + near(w + " - " + package);
      lacks += (lacks.empty() ? "" : " OR ") + near(w);
    }
    const std::string says = back ? twice : holds, other = back ? holds : twice;
    return UpgradeStatement{std::string(s.total) + " = " + total + (back ? " + " : " - ") + package,
                            std::string(s.flag) + " = 'True' AND " + total + " <> 0 AND " + package + " > 0 AND (" +
                                says + ") AND NOT (" + lacks + " OR " + other + ")" + amounts(s.read)};
  };
  const std::vector<UpgradeStatement> judgement = {judged(client, false), judged(driver, false),
                                                   judged(client, true), judged(driver, true)};
  t.upgrade = {
      {"fee_totals_without_package",
       {all(client, {"TOTTAXA", "VALOR"}), all(driver, {"TOTTAXAM", "VALMOT"})},
       judgement},
      // Earlier builds judged a file they opened by the nearest meaning (a
      // fee total nearer to the older one lost the package), which takes it
      // out again wherever the fields give a fee below the stored one by
      // more than half the package, and read an empty text in ways of their
      // own; the last of them mended, by that rule, only the orders still
      // holding an empty text. Every file a build of this program opened is
      // judged once more by the judgement above, under a record of its own,
      // also where those builds recorded the rewrite or that mend. Judging a
      // row already judged changes nothing, so where the rewrite runs now
      // too the two steps may run in either order. A file of the previous
      // version gets the rewrite only: every package order there holds the
      // package, whatever its fields give.
      {"fee_totals_without_package_judged", {}, judgement},
      // That mend's own record, kept so that a station of the build that
      // declared it finds it done in a file this one opened or made (its
      // work is the step above's).
      {"fee_totals_without_package_empty_text", {}, {}}};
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
