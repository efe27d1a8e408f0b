/*
 * Registers every window of the registration subsystem with the form registry at start-up. The
 * record-editing windows go through RegisterRecordWindow, and the look-ups and parameter windows
 * are registered by class name with RegisterForm. The listing dialogs and the import windows
 * register through their own functions.
 */
#include "registrations/register.h"

#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "registrations/client_window.h"
#include "registrations/company_window.h"
#include "registrations/driver_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/record_listing_dialogs.h"
#include "registrations/parameter_editors.h"
#include "registrations/import_window.h"
#include "registrations/password_gates.h"
#include "registrations/permission_view.h"
#include "registrations/registration_lookups.h"

namespace tq::registrations {

void RegisterWindows() {
  using tq::core::RegisterForm;
  // The four record-editing windows use the edit pattern's own registration rather than
  // RegisterForm.
  tq::forms::RegisterRecordWindow(Tramelquin0011_0);
  tq::forms::RegisterRecordWindow(Tramelquin0012_0);
  tq::forms::RegisterRecordWindow(Tramelquin0013_0);
  tq::forms::RegisterRecordWindow(Tramelquin00Emp_0);
  RegisterForm("TTramelquin0011_1", Tramelquin0011_1);
  RegisterForm("TTramelquin0012_1", Tramelquin0012_1);
  RegisterForm("TTramelquin0013_1", Tramelquin0013_1);
  RegisterForm("TTramelquin0014_01", Tramelquin0014_01);
  RegisterForm("TTramelquin0014_011", Tramelquin0014_011);
  RegisterForm("TTramelquin0014_02", Tramelquin0014_02);
  RegisterForm("TTramelquin0014_04", Tramelquin0014_04);
  RegisterForm("TTramelquin0014_05", Tramelquin0014_05);
  RegisterForm("TTramelquin0014_06", Tramelquin0014_06);
  // The listing dialogs register under the dialog names their documents give, not under names
  // written here.
  RegisterRecordListingDialogs();  // TTramelquin0011_2, TTramelquin0012_2, TTramelquin0013_2
  RegisterForm("TTramelquin0014_021", Tramelquin0014_021);
  RegisterForm("TTramelquin0014_041", Tramelquin0014_041);
  RegisterForm("TTramelquin0014_051", Tramelquin0014_051);
  RegisterForm("TTramelquin0014_061", Tramelquin0014_061);
  RegisterForm("TTramelquin0015_0", Tramelquin0015_0);
  // The import window and its two follow-up windows register together in one call.
  RegisterImportWindows();  // TTramelquin0014_03 (the import's gate), _031, _032
}

}  // namespace tq::registrations
