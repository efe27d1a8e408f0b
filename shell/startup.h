// Start-up of TramelquinAdvanced: splash, single running copy, title, the
// creation of every window in order, and the message loop.
#pragma once

#include <functional>

namespace tq::shell {

inline constexpr const char* kApplicationTitle =
    "Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy";
inline constexpr const char* kInstanceMutex = "CodigoParaExcucaoUnicaDoAplicativo";

// Creates the objects of CreationOrder(): the main window first (its
// FormCreate runs under the default error display), then each window from
// its registered factory, the data module last. A class without a factory,
// or a factory that fails, ends it with that error (the windows made so far
// stay for DestroyAllForms). Needs the application object and the tables
// declared.
void CreateAllForms();
// Objects created by the last CreateAllForms (0 after DestroyAllForms).
int CreatedObjectCount();
// Destroys the windows (last created first) and the data module.
void DestroyAllForms();

// What the program does between the single-instance check and showing the
// main window: the subsystems' tables, windows, carries and menu
// preparations (`registerSubsystems`, from app/), the first start, every window.
// Throws, before anything is written, when the settings file cannot be read
// (or, at a first start, written: StartNotPossible), the data folder is
// missing its tables or its share does not pass the locks between the
// stations (PrepareFirstStart). Once the program is ending (a signal of its
// session, tq::sys::Ending) no window is made.
void CreateProgramForms(const std::function<void()>& registerSubsystems);

// How a run of the whole program is watched from outside. The office program
// runs with none of it; the test programs built from the same code set it.
struct ProgramWatch {
  // Every box answered with its default button and written to the standard
  // error (whole-program tests and benchmarks). With it or boxesByHand, the
  // program's first wait for another program's write is written too
  // ("[espera]").
  bool answerBoxes = false;
  // Every box shown for real (offscreen too) and waited on until it is
  // answered by hand or the program ends; each written to the standard
  // error once on screen ("[box up] caption | text") and once answered.
  bool boxesByHand = false;
  // A descriptor that gets one byte once the main window is shown, then is
  // closed (start-up measured from outside); -1: none.
  int shownFd = -1;
  // Run by the message loop once the main window is shown.
  std::function<void()> whenShown;
};

// The whole program; `registerSubsystems` as above. Returns the exit code.
int RunTramelquinAdvanced(int argc, char** argv, const std::function<void()>& registerSubsystems,
                          const ProgramWatch& watch = {});

}  // namespace tq::shell
