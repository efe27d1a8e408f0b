// The program's own set-up (the real windows where they exist, stand-ins for
// the rest), driven through the main menu as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "app/composition.h"
#include "app/tests/program_fixture.h"
#include "shell/first_start.h"
#include "core/form_registry.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "shell/standin_forms.h"
#include "shell/startup.h"

namespace {

using tq::core::FindForm;
using tq::shell::MenuItemDef;
using tq::shell::MenuStep;

std::string Boxes(const tq::ui::MessageBoxRecorder& recorder) {
  std::string out;
  for (const QString& t : recorder.texts()) out += "[" + t.toStdString() + "] ";
  return out;
}

class ProgramMenuTest : public tq::app::test::ProgramTest {};

TEST_F(ProgramMenuTest, TheUserComboListsTheUsersWhenTheProgramStarts) {
  EXPECT_TRUE(boxes->empty()) << Boxes(*boxes);
  ASSERT_EQ(main->DBLCBUsuario->count(), 1);
  EXPECT_EQ(main->DBLCBUsuario->itemText(0), tq::shell::kDefaultFirstUser);
  EXPECT_TRUE(main->Btn_Ok->isEnabled());
}

TEST_F(ProgramMenuTest, EveryMenuItemShowsItsWindowAndDoesItsStep) {
  Login(tq::shell::kDefaultFirstUser, tq::shell::kDefaultFirstPassword);
  ASSERT_EQ(tq::core::CurrentUser(), tq::shell::kDefaultFirstUser) << Boxes(*boxes);
  int shown = 0, real = 0;
  for (const MenuItemDef& item : tq::shell::MenuItems()) {
    if (item.shows.empty()) continue;
    SCOPED_TRACE(item.name + " -> " + item.shows);
    QWidget* form = FindForm(item.shows);
    ASSERT_NE(form, nullptr);
    // A stand-in only where neither another subsystem nor the shell has the window.
    const bool registered = tq::core::HasFormFactory(item.shows);
    const bool standIn = !registered && tq::shell::FindStandInDef(item.shows);
    EXPECT_EQ(dynamic_cast<tq::shell::StandInForm*>(form) != nullptr, standIn);
    if (registered) ++real;
    QWidget* control =
        item.stepArg.empty() ? nullptr : form->findChild<QWidget*>(QString::fromStdString(item.stepArg));
    ASSERT_TRUE(main->MenuAction(item.name)->isEnabled());
    for (int round = 0; round < 2; ++round) {  // the second time the window is already open
      if (item.step == MenuStep::ClearFocusEdsenha) {
        ASSERT_NE(qobject_cast<QLineEdit*>(control), nullptr);
        qobject_cast<QLineEdit*>(control)->setText("XYZ");
      }
      ASSERT_TRUE(main->ClickMenuItem(item.name));
      QApplication::processEvents();
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(tq::ui::ActiveForm(), dynamic_cast<tq::ui::FormBehaviour*>(form));
      switch (item.step) {
        case MenuStep::ClearFocusEdsenha:
          EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), "");
          EXPECT_EQ(form->focusWidget(), control);
          break;
        case MenuStep::Focus:
          ASSERT_NE(control, nullptr);
          EXPECT_EQ(form->focusWidget(), control);
          break;
        case MenuStep::SetAttendant:
          ASSERT_NE(qobject_cast<QLineEdit*>(control), nullptr);
          EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), tq::shell::kDefaultFirstUser);
          break;
        case MenuStep::OpenTable: {
          auto* owner = dynamic_cast<tq::core::FormTables*>(form);
          ASSERT_NE(owner, nullptr);
          ASSERT_NE(owner->FormTable(item.stepArg), nullptr);
          EXPECT_TRUE(owner->FormTable(item.stepArg)->Active());
          break;
        }
        default:
          break;
      }
    }
    ++shown;
    // Back to the main window, as Retornar does.
    dynamic_cast<tq::ui::FormBehaviour*>(form)->Close();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    main->ShowForm();
    QApplication::processEvents();
    EXPECT_TRUE(boxes->empty()) << Boxes(*boxes);
    boxes->Clear();
  }
  EXPECT_EQ(shown, 46);
  EXPECT_GE(real, 9);  // client, driver and expense windows and the six gates
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(tq::core::CurrentUser(), tq::shell::kDefaultFirstUser);
}

}  // namespace
