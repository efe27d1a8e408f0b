// TramelquinAdvanced: the office program.
#include "app/composition.h"
#include "shell/startup.h"

int main(int argc, char** argv) { return tq::shell::RunTramelquinAdvanced(argc, argv, &tq::app::RegisterSubsystems); }
