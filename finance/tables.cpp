/*
 * Declares the four finance tables, which are driver expense items, invoice instalments, cash
 * entry types and cash entries. Each is a name, a field list and an index list, and all four are
 * registered through RegisterTable.
 */
#include "finance/tables.h"

#include <string>
#include <vector>

#include "platform/data/schema.h"

namespace tq::finance {

namespace {

using tq::data::FieldDef;
using tq::data::FieldKind;
using tq::data::IndexDef;
using tq::data::TableDef;
using namespace tq::data::declare;


// Driver expense items; an entry is the items sharing NUMDESP.
TableDef ExpenseItems() {
  TableDef t;
  t.name = "tbentrdesp";
  // NUMDESP groups the items of one entry; the CODMOT_DATA index orders one driver's items by
  // date.
  t.fields = {AutoInc("CONT"),      Text("NUMDESP", 10), Text("CODMOT", 6),
              Text("MOTOBOY", 60),  Text("CODDESP", 6),  Text("DESPESA", 45),
              Money("VALOR"),       Date("DATA")};
  t.indexes = {Primary({"CONT"}),
               Index("NUMDESP", {"NUMDESP"}),
               Index("DESPESA", {"DESPESA"}),
               Index("MOTOBOY", {"MOTOBOY"}),
               Index("CODMOT_DATA", {"CODMOT", "DATA"})};
  return t;
}

// Invoice instalments; an invoice is the rows sharing CodCli and Duplicata.
TableDef Instalments() {
  TableDef t;
  t.name = "tbdupfat";
  // The field lengths fit what the windows write. CodCli is 6 like the client code edit and
  // Parcela holds the "n/count" order. Data1 and Data2 hold the due caption and the due date in
  // words from InstalmentSchedule, and Status 3 holds the "NAO" of an open instalment.
  t.fields = {AutoInc("Cont"),     Text("Duplicata", 10), Text("CodCli", 6),
              Text("Cliente", 80), Money("Valor"),        Date("DtEmissao"),
              Date("DtVenc"),      Text("Parcela", 10),   Text("Data1", 60),
              Text("Data2", 120),  Text("Status", 3),     Date("DtPag")};
  // CODCLI_DUPLICATA matches an invoice's key, CodCli plus Duplicata. CODCLI_STATUS matches the
  // settlement window's Codcli;Status index and its open-instalment filter.
  t.indexes = {Primary({"Cont"}),
               Index("CLIENTE", {"Cliente"}),
               Index("DUPLICATA", {"Duplicata"}),
               Index("CODCLI_DUPLICATA", {"CodCli", "Duplicata"}),
               Index("CODCLI_STATUS", {"CodCli", "Status"}),
               Index("STATUS_DTVENC", {"Status", "DtVenc"}),
               Index("CODCLI_STATUS_DTVENC", {"CodCli", "Status", "DtVenc"}),
               Index("DTPAG", {"DtPag"})};
  return t;
}

TableDef CashEntryTypes() {
  TableDef t;
  t.name = "tbcadlanc";
  t.fields = {AutoInc("Codigo"), Text("Descricao", 40), Date("Data")};
  t.indexes = {Primary({"Codigo"}), Index("Descricao", {"Descricao"}),
               Index("Codigo", {"Codigo"})};
  return t;
}

// Receivables (Status "RECEBER") and payables (Status "PAGAR").
TableDef Entries() {
  TableDef t;
  t.name = "tblancamento";
  // Status is 7 characters, exactly the length of "RECEBER", the longer of its two values.
  t.fields = {AutoInc("NumLanc"),   Text("Status", 7),   Text("Codigo", 6),
              Text("Descricao", 80), Text("CodDesp", 10), Text("DescDesp", 40),
              Money("Entrada"),     Money("Saida"),      Text("Nota", 8),
              Date("DtVenc"),       Date("DtPag"),       Text("Pago", 3)};
  t.indexes = {Primary({"NumLanc"}),
               Index("DescDesp", {"DescDesp"}),
               Index("CodDesp", {"CodDesp"}),
               Index("NumLanc", {"NumLanc"}),
               Index("DTVENC", {"DtVenc"}),
               Index("DTPAG", {"DtPag"}),
               Index("DTPAG_PAGO", {"DtPag", "Pago"})};
  return t;
}

}  // namespace

void RegisterTables() {
  // All four definitions are built into the list first and then registered one at a time, in list
  // order.
  for (const TableDef& t : {ExpenseItems(), Instalments(), CashEntryTypes(), Entries()})
    tq::data::RegisterTable(t);
}

}  // namespace tq::finance
