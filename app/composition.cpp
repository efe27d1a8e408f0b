#include "app/composition.h"

#include "app/tables.h"
#include "issuing/register.h"
#include "registrations/register.h"
#include "slips/ui/register.h"

namespace tq::app {

void RegisterSubsystems() {
  RegisterTables();
  tq::registrations::RegisterWindows();
  tq::issuing::RegisterWindows();
  tq::slips_ui::RegisterWindows();
}

}  // namespace tq::app
