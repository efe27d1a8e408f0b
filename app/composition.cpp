#include "app/composition.h"

#include "app/tables.h"
#include "finance/register.h"
#include "issuing/carries.h"
#include "registrations/register.h"
#include "slips/ui/register.h"

namespace tq::app {

void RegisterSubsystems() {
  RegisterTables();
  tq::registrations::RegisterWindows();
  tq::issuing::RegisterCarryBranches();
  tq::finance::RegisterWindows();
  tq::slips_ui::RegisterWindows();
}

}  // namespace tq::app
