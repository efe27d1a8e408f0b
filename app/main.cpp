// TramelquinAdvanced: the office program.
#include "registrations/register_forms.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  return tq::shell::RunTramelquinAdvanced(argc, argv, [] {
    // The real windows of the other subsystems replace their stand-ins here:
    tq::registrations::RegisterForms();
  });
}
