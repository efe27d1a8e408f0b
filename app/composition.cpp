/*
 * Runs every subsystem's registration in a fixed order: all tables are declared first, then each
 * subsystem's windows, and last SayWherePrintedFilesGo.
 */
#include "app/composition.h"

#include "app/tables.h"
#include "finance/register.h"
#include "issuing/register.h"
#include "output/writers.h"
#include "registrations/register.h"
#include "reports/register.h"
#include "slips/ui/register.h"

namespace tq::app {

void RegisterSubsystems() {
  RegisterTables();
  tq::registrations::RegisterWindows();
  tq::issuing::RegisterWindows();
  tq::finance::RegisterWindows();
  tq::slips_ui::RegisterWindows();
  tq::reports::RegisterWindows();
  tq::output::SayWherePrintedFilesGo();
}

}  // namespace tq::app
