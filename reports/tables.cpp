#include "reports/tables.h"

#include "platform/data/schema.h"

namespace tq::reports {
namespace {

using tq::data::TableDef;
using namespace tq::data::declare;

// One header row per client or driver code of the last fill.
TableDef WorkHeader() {
  TableDef t;
  t.name = kWorkHeaderTable;
  t.fields = {AutoInc("Cont"), Text("Codigo", 6), Text("Cliente", 80)};
  t.indexes = {Primary({"Cont"}), Index("Codigo", {"Codigo"})};
  t.scratch = true;
  return t;
}

// One detail row per order of the last fill.
TableDef WorkDetail() {
  TableDef t;
  t.name = kWorkDetailTable;
  t.fields = {AutoInc("Cont"),   Text("Codigo", 6),   Text("Cliente", 80), Text("Comanda", 10),
              Text("Solicitante", 60), Text("Hora1", 5), Text("Hora2", 5),   Text("Hora3", 5),
              Text("Hora4", 5),  Money("Valor"),      Money("Taxa"),       Money("TotVal"),
              Text("Pagamento", 8), Date("Data")};
  t.indexes = {Primary({"Cont"}), Index("Codigo", {"Codigo"})};
  t.scratch = true;
  return t;
}

}  // namespace

void RegisterTables() {
  tq::data::RegisterTable(WorkHeader());
  tq::data::RegisterTable(WorkDetail());
}

}  // namespace tq::reports
