// A second program for the tests: runs "48_0" by client over one period
// into a text file, on the data folder its environment names. Arguments:
// first date, last date, output base path, barrier folder. After filling its
// work tables it waits until as many programs as the barrier folder expects
// (its file "expected") have filled theirs, then prints.
#include <QApplication>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/output_choice_dialog.h"
#include "forms/report_window.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "reports/register.h"
#include "testing/program_tables.h"

#include <QRadioButton>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  tq::ui::EnsureApplication();
  tq::testing::DeclareProgramTables();
  tq::core::TDataModule1 data;
  tq::core::DataModule1 = &data;
  tq::reports::RegisterWindows();
  QWidget* window = tq::core::FindFormFactory("TTramelquin0048_0")(nullptr);
  tq::core::SetForm("TTramelquin0048_0", window);
  QWidget* dialog = tq::core::FindFormFactory("TTramelquin0048_1")(nullptr);
  tq::core::SetForm("TTramelquin0048_1", dialog);
  tq::ui::MessageBoxRecorder boxes;
  const fs::path barrier = argv[4];
  boxes.OnModalForm([&](QWidget& form) {
    auto* d = dynamic_cast<tq::forms::OutputChoiceDialog*>(&form);
    if (!d) return;
    std::ofstream(barrier / std::to_string(::getpid())) << "filled\n";
    int expected = 0;
    std::ifstream(barrier / "expected") >> expected;
    for (int i = 0; i < 400; ++i) {
      int filled = 0;
      for (const auto& e : fs::directory_iterator(barrier)) filled += e.path().filename() != "expected";
      if (filled >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    d->Edtip->SetItemIndex(3);
    d->Edcam->setText(QString::fromLocal8Bit(argv[3]));
    d->Btn_ImprimirClick();
  });
  auto* w = dynamic_cast<tq::forms::ReportWindow*>(window);
  tq::ui::SetControlText(tq::ui::FindControl(w, "Eddata1"), QString::fromLatin1(argv[1]));
  tq::ui::SetControlText(tq::ui::FindControl(w, "Eddata2"), QString::fromLatin1(argv[2]));
  qobject_cast<QRadioButton*>(tq::ui::FindControl(w, "Rbcli"))->setChecked(true);
  w->Edforma->SetItemIndex(2);
  w->Btn_ImprimirClick();
  for (const auto& b : boxes.boxes()) std::cout << b.text().toStdString() << "\n";
  std::cout << "done" << std::endl;
  delete dialog;
  delete window;
  tq::core::DataModule1 = nullptr;
  return 0;
}
