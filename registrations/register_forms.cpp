/*
 * Registers one factory per registration window class name; each factory builds the window with
 * the owner it is given and records it in the matching global pointer.
 */
#include "registrations/register_forms.h"

#include "registrations/client_window.h"
#include "registrations/driver_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/password_gate.h"
#include "registrations/registration_lookups.h"
#include "shell/form_registry.h"

namespace tq::registrations {
namespace {

// global is a namespace-level pointer captured by reference. Every call builds a new T and
// overwrites it, so the pointer holds the latest window.
template <class T>
void Register(const char* className, T*& global) {
  tq::shell::RegisterFormFactory(className, [&global](QWidget* owner) -> QWidget* {
    auto* form = new T(owner);
    global = form;
    return form;
  });
}

}  // namespace

void RegisterForms() {
  Register("TTramelquin0011_0", Tramelquin0011_0);
  Register("TTramelquin0011_1", Tramelquin0011_1);
  Register("TTramelquin0012_0", Tramelquin0012_0);
  Register("TTramelquin0012_1", Tramelquin0012_1);
  Register("TTramelquin0013_0", Tramelquin0013_0);
  Register("TTramelquin0013_1", Tramelquin0013_1);
  Register("TTramelquin0014_01", Tramelquin0014_01);
  Register("TTramelquin0014_011", Tramelquin0014_011);
  Register("TTramelquin0014_02", Tramelquin0014_02);
  Register("TTramelquin0014_03", Tramelquin0014_03);
  Register("TTramelquin0014_04", Tramelquin0014_04);
  Register("TTramelquin0014_05", Tramelquin0014_05);
  Register("TTramelquin0014_06", Tramelquin0014_06);
}

}  // namespace tq::registrations
