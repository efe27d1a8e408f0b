// The office program as the whole-program tests and the start-up benchmark
// run it: the same code, watched from outside. TRAMELQUIN_UNATTENDED
// answers every box with its default button (written to the standard
// error); TRAMELQUIN_BOXES_BY_HAND shows every box for real, offscreen too,
// and waits for its answer (each written as it shows and once answered);
// TRAMELQUIN_SHOWN_FD names a descriptor that gets one byte once the main
// window is shown; TRAMELQUIN_ALTERAR_ORDEM names an order the order window
// takes into Alterar once the main window is shown ("[alterar] <order>"
// written then). The office program itself reads none of them.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/composition.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/lookup_dialog.h"
#include "platform/ui/form.h"
#include "shell/startup.h"

namespace {

void Click(QWidget* window, const char* name) {
  if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
  QApplication::processEvents();
}

// The order window with `order` picked through its look-up, then Alterar.
void AlterOrder(const std::string& order) {
  QWidget* window = tq::core::FindForm("TTramelquin0021_0");
  auto* form = dynamic_cast<tq::ui::FormBehaviour*>(window);
  if (!form) return;
  form->ShowForm();
  QApplication::processEvents();
  Click(window, "Btn_Consultar");
  if (tq::core::LookupSource* lookup = tq::core::FindLookup("TTramelquin0021_1")) {
    lookup->SearchEdit()->setText(QString::fromStdString(order));
    if (auto* dialog = dynamic_cast<tq::forms::LookupDialog*>(lookup->LookupWidget())) dialog->Btn_Retornar->click();
    QApplication::processEvents();
  }
  Click(window, "Btn_Alterar");
  const auto* number = window->findChild<QLineEdit*>(QStringLiteral("Edcomanda"));
  std::fprintf(stderr, "[alterar] %s\n", number ? number->text().toUtf8().constData() : "");
  std::fflush(stderr);
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string(v) != "0";
}

}  // namespace

int main(int argc, char** argv) {
  tq::shell::ProgramWatch watch;
  watch.answerBoxes = Set("TRAMELQUIN_UNATTENDED");
  watch.boxesByHand = Set("TRAMELQUIN_BOXES_BY_HAND");
  if (const char* fd = std::getenv("TRAMELQUIN_SHOWN_FD"); fd && *fd) watch.shownFd = std::atoi(fd);
  if (const char* order = std::getenv("TRAMELQUIN_ALTERAR_ORDEM"); order && *order)
    watch.whenShown = [order = std::string(order)] { AlterOrder(order); };
  return tq::shell::RunTramelquinAdvanced(argc, argv, &tq::app::RegisterSubsystems, watch);
}
