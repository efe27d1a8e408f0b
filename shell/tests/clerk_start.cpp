// A clerk's start of the program in a process of its own (the tests run it
// as another user): every window made as the program makes them, the main
// window shown, then the log-in typed into whatever has the focus.
//
//   shell_clerk_start <user> <password>
//
// Prints each message box as "[box] <text>" as it comes, then (when the
// start went on) "LOGIN <user field>|<password field>", "NEWS <the news
// text, its line ends as \n>", "WORK <the work tables this start took:
// tbrelatorio8_1.db tbrelatorio8_2.db>", and "END <exit code>".
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/composition.h"
#include "core/work_tables.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "shell/first_start.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/work_tables.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string OneLine(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

int Run(int argc, char** argv) {
  tq::ui::Application app(argc, argv);
  tq::ui::MessageBoxRecorder boxes;
  boxes.OnBox([](const tq::ui::RecordedBox& box) { Say("[box] " + OneLine(box.text())); });
  try {
    tq::shell::CreateProgramForms(&tq::app::RegisterSubsystems);
  } catch (const std::exception& e) {
    tq::ui::ShowException(e);
    tq::shell::DestroyAllForms();
    return 1;
  }
  tq::shell::TTramelquin000_0* main = tq::shell::Tramelquin000_0;
  main->ShowForm();
  QApplication::processEvents();
  tq::shell::StartFirstStartWork();
  tq::shell::FinishFirstStart();
  QApplication::processEvents();
  // Typed as the clerk types it: into the field that has the focus, the
  // user's name, Tab, the password.
  auto focused = [&]() -> QWidget* {
    QWidget* w = QApplication::focusWidget();
    return w ? w : main->DBLCBUsuario->lineEdit();
  };
  QTest::keyClicks(focused(), QString::fromUtf8(argc > 1 ? argv[1] : ""));
  QTest::keyClick(focused(), Qt::Key_Tab);
  QTest::keyClicks(focused(), QString::fromUtf8(argc > 2 ? argv[2] : ""));
  QApplication::processEvents();
  Say("LOGIN " + main->DBLCBUsuario->currentText().toStdString() + "|" + main->Edsenha->text().toStdString());
  Say("NEWS " + OneLine(main->Ed_Texto->toPlainText()));
  std::string work;
  for (const char* table : {"tbrelatorio8_1.db", "tbrelatorio8_2.db"})
    if (std::filesystem::exists(tq::core::PrivateWorkTableFolder() / table)) work += std::string(" ") + table;
  Say("WORK" + work);
  tq::shell::DestroyAllForms();
  tq::shell::RemovePrivateWorkTables();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = Run(argc, argv);
  Say("END " + std::to_string(rc));
  return rc;
}
