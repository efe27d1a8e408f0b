#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include "app/tests/window_preparations.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {
using namespace tq::testing;

class WholeDateTest : public SeededProgramSuite {};

TEST_F(WholeDateTest, Repro) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0042_0");
  Click(w, "Btn_Limpar");
  Check(w, "Rbcliente");
  auto* code = w->findChild<QLineEdit*>("Edcodcli");
  QTest::keyClicks(code, "1");
  QTest::keyClick(code, Qt::Key_Tab);
  QApplication::processEvents();
  auto* from = w->findChild<tq::ui::MaskEdit*>("Eddata1");
  printf("focus %s from '%s' name '%s'\n", qPrintable(QApplication::focusWidget()->objectName()), qPrintable(from->text()),
         qPrintable(w->findChild<QLineEdit*>("Edcliente")->text()));
  const int x = from->fontMetrics().horizontalAdvance("14/12/20") + 3;
  QTest::mouseClick(from, Qt::LeftButton, Qt::NoModifier, QPoint(x, from->height() / 2));
  QTest::keyClicks(from, "20012026");
  QTest::keyClick(from, Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "28022026");
  printf("from '%s' to '%s'\n", qPrintable(from->text()), qPrintable(w->findChild<QLineEdit*>("Eddata2")->text()));
  w->findChild<tq::ui::RadioGroup*>("Edforma")->SetItemIndex(2);
  Click(w, "Btn_Imprimir");
  Outcome o = run.Take(w);
  printf("doc:\n%s\nboxes %zu\n", o.document.substr(0, 800).c_str(), o.boxes.size());
  for (auto& b : o.boxes) printf("box %s\n", qPrintable(b));
}
}  // namespace
}  // namespace tq::app::test
