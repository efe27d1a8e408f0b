// The office program as the whole-program tests and the start-up benchmark
// run it: the same code, watched from outside. TRAMELQUIN_UNATTENDED
// answers every box with its default button (written to the standard
// error); TRAMELQUIN_SHOWN_FD names a descriptor that gets one byte once the
// main window is shown. The office program itself reads neither.
#include <cstdlib>
#include <string>

#include "app/composition.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  tq::shell::ProgramWatch watch;
  if (const char* v = std::getenv("TRAMELQUIN_UNATTENDED")) watch.answerBoxes = *v && std::string(v) != "0";
  if (const char* fd = std::getenv("TRAMELQUIN_SHOWN_FD"); fd && *fd) watch.shownFd = std::atoi(fd);
  return tq::shell::RunTramelquinAdvanced(argc, argv, &tq::app::RegisterSubsystems, watch);
}
