// The program's own set-up, every window registered by its subsystem, driven
// through the main menu as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/report/render.h"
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
#include "shell/startup.h"
#include "core/passwords.h"
#include "registrations/company_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/password_gates.h"
#include "testing/child_process.h"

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

// A document the print preview printed to a file says where it went, as the
// writers say of theirs: the program installs the message.
TEST_F(ProgramMenuTest, APrintToAFileFromThePreviewSaysWhereTheFileWent) {
  const std::string file = "/home/escritorio/Fechamento do Caixa.pdf";
  tq::report::TellPrintedToFile(file);
  ASSERT_EQ(boxes->count(), 1u) << Boxes(*boxes);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8("Arquivo gerado com sucesso.\n") + QString::fromStdString(file));
  EXPECT_EQ(boxes->last().caption(), QString::fromUtf8("A T E N Ç Ã O"));
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Information);
}

TEST_F(ProgramMenuTest, EveryMenuItemShowsItsWindowAndDoesItsStep) {
  LoginAsFirstUser();
  ASSERT_EQ(tq::core::CurrentUser(), tq::shell::kDefaultFirstUser) << Boxes(*boxes);
  int shown = 0;
  for (const MenuItemDef& item : tq::shell::MenuItems()) {
    if (item.shows.empty()) continue;
    SCOPED_TRACE(item.name + " -> " + item.shows);
    QWidget* form = FindForm(item.shows);
    ASSERT_NE(form, nullptr);
    // A subsystem's window, or the shell's own module description.
    EXPECT_TRUE(tq::core::HasFormFactory(item.shows) || item.shows == "TTramelquin00Sbr_0");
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
      // No parameters password is set yet: "Alteração de Senha" brings the
      // password change over its gate, to set the first one.
      QWidget* active = item.shows == "TTramelquin0014_01" ? FindForm("TTramelquin0014_011") : form;
      EXPECT_EQ(tq::ui::ActiveForm(), dynamic_cast<tq::ui::FormBehaviour*>(active));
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
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(tq::core::CurrentUser(), tq::shell::kDefaultFirstUser);
}

// A user with every permission and a password of his own.
void AddUser(const std::string& name, const std::string& password) {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  users.Insert();
  users.FieldByName("Usuario").SetAsString(name);
  const std::string hash = tq::core::HashPassword(password);
  users.FieldByName("Login1").SetAsString(hash);
  users.FieldByName("Login2").SetAsString(hash);
  for (const tq::shell::PermissionDef& p : tq::shell::Permissions()) users.FieldByName(p.field).SetAsString("True");
  users.Post();
}

// What another station gets when it tries to lock the company now.
std::string OtherStationTriesTheCompany() {
  tq::testing::ChildProcess other(TQ_LOCK_HOLDER, {"tbempresa", "RAZAOSOCIAL", "EMPRESA", "try"});
  return other.ReadLine().value_or("<nothing>");
}

// "Trocar de Usuário" closes every window of the user who leaves. A window
// where a change is being typed asks first: No keeps the user logged in and
// every window open; Yes drops the typing and lets the record locks go.
TEST_F(ProgramMenuTest, SwitchingUserClosesThePreviousUsersWindows) {
  AddUser("ADMIN", "SENHA1");
  {
    tq::data::Table company("Tramelquin2007", "tbempresa.db");
    company.Open();
    company.Insert();
    company.FieldByName("RAZAOSOCIAL").SetAsString("EMPRESA");
    company.Post();
    tq::data::Table senha("Tramelquin2007", "tbsenha.db");
    senha.Open();
    senha.Insert();
    senha.FieldByName("SENHA").SetAsString(tq::core::HashPassword("SEGREDO"));
    senha.Post();
  }
  main->FormActivate();
  Login("ADMIN", "SENHA1");
  ASSERT_EQ(tq::core::CurrentUser(), "ADMIN") << Boxes(*boxes);
  using tq::registrations::Tramelquin00Emp_0;
  using tq::registrations::Tramelquin0013_0;
  // The company under change behind its password (its lock taken), a new
  // expense type being typed, the clients window browsing, a menu gate.
  main->ClickMenuItem("DadosdaEmpresa1");
  Tramelquin00Emp_0->Btn_Alterar->click();
  auto* gate = dynamic_cast<tq::registrations::TTramelquin00Emp_1*>(FindForm("TTramelquin00Emp_1"));
  ASSERT_TRUE(gate && gate->isVisible());
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  ASSERT_TRUE(Tramelquin00Emp_0->IsEditing()) << Boxes(*boxes);
  main->ClickMenuItem("Despesas1");
  Tramelquin0013_0->Btn_Novo->click();
  Tramelquin0013_0->Ed_Desp->setText("PEDAGIO");
  main->ClickMenuItem("Clientes1");
  main->ClickMenuItem("MnimodeHoras1");
  const std::vector<std::string> open = {"TTramelquin00Emp_0", "TTramelquin0013_0", "TTramelquin0011_0",
                                         "TTramelquin0014_02"};
  for (const std::string& name : open) ASSERT_TRUE(FindForm(name)->isVisible()) << name;
  EXPECT_EQ(OtherStationTriesTheCompany(), "busy");
  const QString companyQuestion = QString::fromUtf8(tq::shell::kMsgDiscardOnSwitch).arg("Dados da Empresa");
  const QString expenseQuestion = QString::fromUtf8(tq::shell::kMsgDiscardOnSwitch).arg("Cadastro de Despesas");
  boxes->Clear();

  boxes->QueueAnswer(tq::ui::Answer::No);
  main->ClickMenuItem("TrocardeUsurio1");
  ASSERT_EQ(boxes->count(), 1u) << Boxes(*boxes);
  EXPECT_TRUE(boxes->last().text() == companyQuestion || boxes->last().text() == expenseQuestion)
      << Boxes(*boxes);
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
  EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::YesNo);
  EXPECT_EQ(boxes->last().defaultButton(), 2);
  EXPECT_EQ(tq::core::CurrentUser(), "ADMIN");
  EXPECT_FALSE(main->Edsenha->isEnabled()) << "the login panel stays locked";
  for (const std::string& name : open) EXPECT_TRUE(FindForm(name)->isVisible()) << name;
  EXPECT_TRUE(Tramelquin00Emp_0->IsEditing());
  EXPECT_EQ(Tramelquin0013_0->Ed_Desp->text(), "PEDAGIO");
  EXPECT_EQ(OtherStationTriesTheCompany(), "busy");

  boxes->Clear();
  boxes->QueueAnswers({tq::ui::Answer::Yes, tq::ui::Answer::Yes});
  main->ClickMenuItem("TrocardeUsurio1");
  std::vector<QString> asked = boxes->texts();
  std::sort(asked.begin(), asked.end());
  std::vector<QString> expected = {companyQuestion, expenseQuestion};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(tq::core::CurrentUser(), "");
  EXPECT_TRUE(main->Edsenha->isEnabled());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_FALSE(Tramelquin00Emp_0->IsEditing());
  EXPECT_FALSE(Tramelquin0013_0->IsEditing());
  EXPECT_EQ(OtherStationTriesTheCompany(), "ok") << "the lock went with the change";
  tq::data::Table types("Tramelquin2007", "tbdespesa.db");
  types.Open();
  EXPECT_TRUE(types.IsEmpty()) << "nothing typed was stored";
  EXPECT_FALSE(main->MenuAction("Clientes1")->isEnabled());

  // Nothing being typed: the windows close without a question.
  Login("ADMIN", "SENHA1");
  main->ClickMenuItem("Clientes1");
  boxes->Clear();
  main->ClickMenuItem("TrocardeUsurio1");
  EXPECT_TRUE(boxes->empty()) << Boxes(*boxes);
  EXPECT_FALSE(FindForm("TTramelquin0011_0")->isVisible());
  EXPECT_EQ(tq::core::CurrentUser(), "");
}

}  // namespace
