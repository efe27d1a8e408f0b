/*
 * Declares the tables by calling each layer's own RegisterTables in turn, core first and the
 * feature layers after.
 */
#include "app/tables.h"

#include "core/tables.h"
#include "finance/tables.h"
#include "issuing/tables.h"
#include "registrations/tables.h"
#include "reports/tables.h"
#include "slips/ui/tables.h"

namespace tq::app {

void RegisterTables() {
  tq::core::RegisterTables();
  tq::registrations::RegisterTables();
  tq::issuing::RegisterTables();
  tq::finance::RegisterTables();
  tq::slips_ui::RegisterTables();
  tq::reports::RegisterTables();
}

}  // namespace tq::app
