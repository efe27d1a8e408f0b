/*
 * Checks the main window through the shell test fixture: the permission and menu tables, the
 * stored layout, login and logout with the menu states they set, the replacement of the published
 * default password, and the side panels. Each test starts from a started-up program whose main
 * form has been activated, with user ADMIN/SENHA1 in the user table and the list of message boxes
 * emptied. Tests drive the window through its public widgets, ClickMenuItem and simulated keys.
 * They read back CurrentUser, StoredPassword and the recorded boxes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <set>

#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "shell/new_password_window.h"
#include "core/passwords.h"
#include "shell/tests/shell_fixture.h"
#include "testing/today.h"

namespace tq::shell {
namespace {

using namespace tq::core;

using tq::shell::testing::BoxTexts;

// Fixture whose SetUp leaves the main form activated, with only ADMIN known. Most tests then log
// in through Login and read menu states through Enabled.
class MainWindowTest : public testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The user must be in the table before StartUp so the activated form lists it in the user box.
    AddUser("ADMIN", HashPassword("SENHA1"));
    StartUp();
    main = Tramelquin000_0;
    ASSERT_NE(main, nullptr);
    // FormActivate fills the user box and may show boxes of its own; clearing afterwards leaves
    // each test with only the boxes it causes.
    main->FormActivate();
    boxes->Clear();
  }

  // Types a user and a password and presses "Entrar".
  void Login(const std::string& user, const std::string& password) {
    main->DBLCBUsuario->setEditText(QString::fromStdString(user));
    main->Edsenha->setText(QString::fromStdString(password));
    main->Btn_Ok->click();
  }

  // An unknown item name adds a failure through EXPECT_NE and returns false, so a misspelt name
  // never reads as a disabled item and never dereferences null.
  bool Enabled(const std::string& item) {
    QAction* a = main->MenuAction(item);
    EXPECT_NE(a, nullptr) << item;
    return a && a->isEnabled();
  }

  TTramelquin000_0* main = nullptr;
};

// Every permission pairs one database field with one menu item. Both columns have no duplicates,
// and no permission may name a top menu, because the top menus must stay clickable for every user.
TEST(MenuTable, FortyFivePermissionsNeverOnTopMenus) {
  const auto& perms = Permissions();
  ASSERT_EQ(perms.size(), 45u);
  std::set<std::string> fields, items;
  for (const PermissionDef& p : perms) {
    fields.insert(p.field);
    items.insert(p.item);
  }
  EXPECT_EQ(fields.size(), 45u);
  EXPECT_EQ(items.size(), 45u);
  EXPECT_EQ(perms.front().field, "Cadastro1");
  EXPECT_EQ(perms.back().field, "Backup");
  for (const std::string& top : TopMenus()) EXPECT_EQ(items.count(top), 0u) << top;
  // The field named Boleto1 governs the item EmissodeBoletosBancrios1 and not the item that shares
  // its name; exactly one such pairing must exist.
  EXPECT_EQ(std::count_if(perms.begin(), perms.end(),
                          [](const PermissionDef& p) { return p.field == "Boleto1" && p.item == "EmissodeBoletosBancrios1"; }),
            1);
}

TEST_F(MainWindowTest, StoredFormAndStatusBar) {
  EXPECT_EQ(main->windowTitle(), "Tramelquin Advanced - Sistema para Controle de Empresa de MotoBoy");
  EXPECT_FALSE(main->hasCloseBox());
  EXPECT_EQ(main->StatusPanel(1)->text(), "Quelvar Informática");
  // Each width is also the panel's maximum width, so resizing the window leaves the four panels at
  // 380, 100, 70 and 55 pixels.
  const int widths[] = {380, 100, 70, 55};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(main->StatusPanel(i)->width(), widths[i]) << "panel " << i;
    EXPECT_EQ(main->StatusPanel(i)->maximumWidth(), widths[i]) << "panel " << i << " does not stretch";
  }
  EXPECT_LT(main->StatusPanel(0)->x(), main->StatusPanel(1)->x());
  // The tool-tip hint must appear after 100 ms.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100) << "the hint pause";
  EXPECT_THAT(main->StatusPanel(2)->text(), tq::testing::IsToday());
  EXPECT_THAT(main->Ed_Dat->text(), tq::testing::IsToday());
  // The tick is called directly rather than waiting on the timer, so panel 3 holds a time in
  // hh:mm:ss at once.
  main->Timer1Timer();
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(main->StatusPanel(3)->text()).hasMatch());
  EXPECT_EQ(main->Timer1->interval(), 100);
  // Hints of any window go to panel 0.
  QStatusTipEvent tip(QStringLiteral("Cadastro de clientes"));
  // The status tip is sent to the action's parent menu, not to the main window, to show that hints
  // from any widget reach panel 0.
  QApplication::sendEvent(main->MenuAction("Clientes1")->parent(), &tip);
  EXPECT_EQ(main->StatusPanel(0)->text(), "Cadastro de clientes");
  EXPECT_EQ(main->Label3->text(), "Usuário Padrão :  TRAMELQUIN ADVANCED");
  EXPECT_EQ(main->findChild<QLabel*>("Label4")->text(), "");
  // The eight top menus in order, with their captions.
  const char* captions[] = {"Cadastro", "Emissão", "Despesas", "Relatórios", "Duplicatas/Faturas",
                            "Fluxo de Caixa", "Boleto", "Sair"};
  const auto actions = main->menuBar()->actions();
  ASSERT_EQ(actions.size(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(captions[i]));
    // Top menus are matched to TopMenus() by position as well as by caption, so reordering either
    // side fails here.
    EXPECT_EQ(actions[i]->objectName().toStdString(), TopMenus()[i]);
    EXPECT_TRUE(actions[i]->isEnabled());
  }
  EXPECT_EQ(main->MenuAction("FluxodeCaixa1")->statusTip(), "Fluxo de caixa");
}

// Before anyone logs in, every item governed by a permission is disabled except
// AbandonaroSistema1. The four items checked below are governed by no permission and stay enabled.
TEST_F(MainWindowTest, BeforeLoginOnlyUngovernedItemsWork) {
  for (const PermissionDef& p : Permissions()) {
    if (p.item != "AbandonaroSistema1") EXPECT_FALSE(Enabled(p.item)) << p.item;
  }
  EXPECT_TRUE(Enabled("AbandonaroSistema1"));
  EXPECT_TRUE(Enabled("DadosdaEmpresa1"));
  EXPECT_TRUE(Enabled("DescriodosMdulosdoSistema1"));
  EXPECT_TRUE(Enabled("TrocardeUsurio1"));
  EXPECT_TRUE(main->Btn_Ok->isEnabled());
  EXPECT_EQ(CurrentUser(), "");
}

TEST_F(MainWindowTest, EveryMenuItemShowsItsWindowAndDoesItsStep) {
  {
    // A company row with bank data is stored first, so that the Prepare step of the boleto windows
    // has fields to copy. A field missing from the table is skipped rather than failing the test.
    tq::data::Table company("Tramelquin2007", "tbempresa.db");
    company.Open();
    company.Insert();
    const std::pair<const char*, const char*> fields[] = {
        {"RazaoSocial", "EMPRESA"}, {"CodBanco", "237"}, {"Banco", "BRADESCO"},
        {"Agencia", "1234"},        {"DigitoA", "5"},    {"ContaC", "98765"},
        {"DigitoC", "0"},           {"Carteira", "09"},  {"Especie", "DM"}};
    for (const auto& [f, v] : fields) {
      if (company.FindField(f)) company.FieldByName(f).SetAsString(v);
    }
    company.Post();
  }
  Login("ADMIN", "SENHA1");
  ASSERT_EQ(CurrentUser(), "ADMIN") << BoxTexts(*boxes);
  int shown = 0;
  // Only items that show a window are exercised; the loop expects 46 of them, and ADMIN must have
  // every right for each click to go through.
  for (const MenuItemDef& item : MenuItems()) {
    if (item.shows.empty()) continue;
    SCOPED_TRACE(item.name);
    QWidget* form = FindForm(item.shows);
    ASSERT_NE(form, nullptr);
    QWidget* control = item.stepArg.empty() ? nullptr : form->findChild<QWidget*>(QString::fromStdString(item.stepArg));
    // The password edit is filled beforehand so that finding it empty afterwards proves the menu
    // step cleared it.
    if (item.step == MenuStep::ClearFocusEdsenha) {
      ASSERT_NE(control, nullptr);
      qobject_cast<QLineEdit*>(control)->setText("XYZ");
    }
    ASSERT_TRUE(Enabled(item.name));
    ASSERT_TRUE(main->ClickMenuItem(item.name));
    EXPECT_TRUE(form->isVisible());
    ++shown;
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
        EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), "ADMIN");
        break;
      case MenuStep::OpenTable: {
        auto* owner = dynamic_cast<FormTables*>(form);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(owner->FormTable(item.stepArg), nullptr);
        EXPECT_TRUE(owner->FormTable(item.stepArg)->Active());
        // The table is closed again so the next item whose step opens it starts from a closed
        // table.
        owner->FormTable(item.stepArg)->Close();
        break;
      }
      case MenuStep::Prepare:
        if (auto* e = form->findChild<QLineEdit*>("Ed_CodB")) EXPECT_EQ(e->text(), "237");
        // The agency is built from Agencia and DigitoA joined by a hyphen: "1234" and "5" give
        // "1234-5". The account is built the same way: "98765" and "0" give "98765-0".
        if (auto* e = form->findChild<QLineEdit*>("Ed_Agen")) EXPECT_EQ(e->text(), "1234-5");
        if (auto* e = form->findChild<QLineEdit*>("Ed_CodCd")) EXPECT_EQ(e->text(), "98765-0");
        break;
      default:
        break;
    }
    // Choosing the item again while the window is open repeats the step.
    if (item.step == MenuStep::ClearFocusEdsenha) {
      qobject_cast<QLineEdit*>(control)->setText("ABC");
      main->ClickMenuItem(item.name);
      EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), "");
    }
    // Hiding the window makes the next click that shows it start from a hidden window again.
    form->hide();
  }
  EXPECT_EQ(shown, 46);
  EXPECT_TRUE(boxes->empty()) << BoxTexts(*boxes);
}

TEST_F(MainWindowTest, LoginCases) {
  AddUser("MARIA", HashPassword("M123"));
  // Cases run in order against one form. Every failing case must leave nobody logged in, so the
  // last case logs in from a clean state.
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    const char* message;  // nullptr: logged in
  };
  // Names match exactly and with case: a prefix or a lowercase spelling counts as an unknown user.
  // An empty password is refused before the password itself is compared.
  const Case cases[] = {
      {"unknown name", "JOSE", "M123", "Nome do usuário inexistente!"},
      {"prefix of a name", "MAR", "M123", "Nome do usuário inexistente!"},
      {"other case", "maria", "M123", "Nome do usuário inexistente!"},
      {"empty password", "MARIA", "", "Digite o login do usuário!"},
      {"wrong password", "MARIA", "M124", "Senha do usuário está incorreto!"},
      {"right password", "MARIA", "M123", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes->Clear();
    Login(c.user, c.password);
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u) << BoxTexts(*boxes);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.message));
      EXPECT_EQ(boxes->last().caption(), "ATENÇÃO !!!");
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
      EXPECT_EQ(CurrentUser(), "");
      EXPECT_FALSE(Enabled("Clientes1"));
      EXPECT_TRUE(main->Edsenha->isEnabled());
      // Only a wrong password clears the password edit and moves focus back to it; an unknown name
      // sends focus to the user box instead.
      if (std::string(c.name) == "wrong password") {
        EXPECT_EQ(main->Edsenha->text(), "");
        EXPECT_EQ(main->focusWidget(), main->Edsenha);
      }
      if (std::string(c.message) == "Nome do usuário inexistente!") {
        EXPECT_EQ(main->focusWidget(), main->DBLCBUsuario);
      }
    } else {
      EXPECT_TRUE(boxes->empty()) << BoxTexts(*boxes);
      EXPECT_EQ(CurrentUser(), "MARIA");
      EXPECT_TRUE(Enabled("Clientes1"));
      // After a good login the user box is disabled and shown in bold, and the password edit and
      // "Entrar" are disabled, so nobody can log in over the current user.
      EXPECT_FALSE(main->DBLCBUsuario->isEnabled());
      EXPECT_TRUE(main->DBLCBUsuario->font().bold());
      EXPECT_FALSE(main->Edsenha->isEnabled());
      EXPECT_EQ(main->Edsenha->text(), "");
      EXPECT_FALSE(main->Btn_Ok->isEnabled());
    }
  }
  // Back at the main window "Entrar" is enabled again; pressing it asks for the password.
  main->FormActivate();
  EXPECT_TRUE(main->Btn_Ok->isEnabled());
  boxes->Clear();
  main->Btn_Ok->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), "Digite o login do usuário!");
  EXPECT_EQ(CurrentUser(), "MARIA");
}

TEST_F(MainWindowTest, OnlyExactTrueEnablesAndSecondLoginReenables) {
  // Only the exact text "True" enables an item: "true", "TRUE" and "" leave their items disabled.
  // "True " enables because the stored field drops its trailing blank.
  AddUser("LIMITADO", HashPassword("L1"),
          {{"Cadastro1", "true"}, {"Cadastro2", "TRUE"}, {"Cadastro3", ""}, {"Emissao1", "True "},
           {"Boleto1", "False"}, {"Despesa1", "False"}, {"Backup", "False"}});
  Login("LIMITADO", "L1");
  ASSERT_EQ(CurrentUser(), "LIMITADO") << BoxTexts(*boxes);
  EXPECT_FALSE(Enabled("Clientes1"));
  EXPECT_FALSE(Enabled("Motociclista1"));
  EXPECT_FALSE(Enabled("Despesas1"));
  // Text fields keep no trailing blanks: "True " reads back "True".
  EXPECT_TRUE(Enabled("OrdemdeServio1"));
  EXPECT_TRUE(Enabled("Recibodocliente1"));
  // Fields named like the top menus govern items, never the top menus.
  EXPECT_FALSE(Enabled("EmissodeBoletosBancrios1"));
  EXPECT_FALSE(Enabled("DespesasdoMotoboy1"));
  // The items Boleto1 and Despesa1 stay enabled although the fields of the same names are "False".
  EXPECT_TRUE(Enabled("Boleto1"));
  EXPECT_TRUE(Enabled("Despesa1"));
  EXPECT_TRUE(Enabled("BaixadosBoletosEmitidos1"));
  // Without the Backup right the user cannot leave; logging out can.
  EXPECT_FALSE(Enabled("AbandonaroSistema1"));
  // Logging out brings back the state from before the login: items governed by permissions are
  // disabled again, AbandonaroSistema1 is enabled, and the user box and password edit are
  // editable.
  main->ClickMenuItem("TrocardeUsurio1");
  EXPECT_EQ(CurrentUser(), "");
  EXPECT_TRUE(Enabled("AbandonaroSistema1"));
  EXPECT_FALSE(Enabled("OrdemdeServio1"));
  EXPECT_TRUE(main->DBLCBUsuario->isEnabled());
  EXPECT_FALSE(main->DBLCBUsuario->font().bold());
  EXPECT_TRUE(main->Edsenha->isEnabled());
  EXPECT_TRUE(main->Btn_Ok->isEnabled());
  Login("ADMIN", "SENHA1");
  EXPECT_EQ(CurrentUser(), "ADMIN");
  // A second login sets each item from the new user's rights, so the items LIMITADO lacked come
  // back for ADMIN.
  for (const PermissionDef& p : Permissions()) EXPECT_TRUE(Enabled(p.item)) << p.item;
}

TEST_F(MainWindowTest, ScrambledPasswordLogsInOnceAndIsReplacedByHash) {
  // A password stored in the older scrambled form still logs in. That first login rewrites the
  // stored value as a hash.
  AddUser("ANTIGO", ScramblePassword("VELHA"));
  Login("ANTIGO", "VELHA");
  ASSERT_EQ(CurrentUser(), "ANTIGO") << BoxTexts(*boxes);
  const std::string stored = StoredPassword("ANTIGO");
  EXPECT_TRUE(IsPasswordHash(stored)) << stored;
  main->ClickMenuItem("TrocardeUsurio1");
  Login("ANTIGO", "VELHA");
  EXPECT_EQ(CurrentUser(), "ANTIGO");
  // The second login finds a hash already stored and leaves it unchanged.
  EXPECT_EQ(StoredPassword("ANTIGO"), stored);
  main->ClickMenuItem("TrocardeUsurio1");
  boxes->Clear();
  Login("ANTIGO", "OUTRA");
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8("Senha do usuário está incorreto!"));
  EXPECT_EQ(boxes->last().caption(), QString::fromUtf8("ATENÇÃO !!!"));
  EXPECT_EQ(CurrentUser(), "");
}

// A login with the published default password asks for a new password
// (typed twice, in capitals as the login edit holds them), stores its hash
// and only then logs the user in. Without an accepted new password nobody
// is logged in and the stored password stays as it was.
TEST_F(MainWindowTest, TheDefaultPasswordIsReplacedAtItsFirstLogin) {
  // In each case, first and second are typed into the new password and its confirmation, and boxes
  // lists the expected messages in order. Every refused case ends with the message that the
  // default password was kept.
  struct Case {
    const char* name;
    std::string stored;
    const char *first, *second;  // nullptr: Retornar
    std::vector<QString> boxes;
    bool loggedIn;
  };
  const QString kept = QString::fromUtf8(kMsgDefaultPasswordKept);
  const Case cases[] = {
      {"a new password", HashPassword(kPublishedDefaultPassword), "nova1", "nova1", {}, true},
      {"the default still scrambled", ScramblePassword(kPublishedDefaultPassword), "NOVA1", "NOVA1", {}, true},
      {"Retornar", HashPassword(kPublishedDefaultPassword), nullptr, nullptr, {kept}, false},
      {"no new password", HashPassword(kPublishedDefaultPassword), "", "", {QString::fromUtf8(kMsgNewPasswordEmpty), kept},
       false},
      {"the default again", HashPassword(kPublishedDefaultPassword), "TRAMELQUIN", "TRAMELQUIN",
       {QString::fromUtf8(kMsgNewPasswordIsDefault), kept}, false},
      {"a confirmation that differs", HashPassword(kPublishedDefaultPassword), "NOVA1", "NOVA2",
       {QString::fromUtf8(kMsgNewPasswordMismatch), kept}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own user, PADRAO1 to PADRAO6, so a password changed in one case cannot
    // affect the next. FormActivate reloads the user box to include it.
    const std::string user = "PADRAO" + std::to_string(++n);
    AddUser(user, c.stored);
    main->FormActivate();
    int asked = 0;
    // The callback runs when the new-password window opens modally. It either presses Retornar or
    // types the two texts and confirms.
    boxes->OnModalForm([&](QWidget& form) {
      ++asked;
      auto* w = dynamic_cast<TTramelquin000_1*>(&form);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->Edsenha1->echoMode(), QLineEdit::Password);
      if (!c.first) {
        w->Btn_Retornar->click();
        return;
      }
      w->Edsenha1->setText(c.first);
      w->Edsenha2->setText(c.second);
      w->Btn_Confirmar->click();
    });
    boxes->Clear();
    Login(user, kPublishedDefaultPassword);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes->texts(), c.boxes);
    EXPECT_EQ(CurrentUser(), c.loggedIn ? user : "");
    EXPECT_EQ(Enabled("Clientes1"), c.loggedIn);
    const std::string stored = StoredPassword(user);
    // From here on any further modal window is only counted, so asked staying at 1 shows the
    // default is asked about only once.
    boxes->OnModalForm([&](QWidget&) { ++asked; });
    if (!c.loggedIn) {
      EXPECT_EQ(stored, c.stored) << "the stored password stays";
      continue;
    }
    EXPECT_TRUE(IsPasswordHash(stored));
    // "nova1" was typed in lowercase yet the hash matches "NOVA1", because the new-password edits
    // hold capitals.
    EXPECT_TRUE(CheckPassword(stored, "NOVA1"));
    {
      tq::data::Table users("Tramelquin2007", "tbusuario.db");
      users.Open();
      ASSERT_TRUE(users.FindKey({user}));
      // The confirmation field Login2 must hold the same hash as the password, or a later check
      // against it would disagree.
      EXPECT_EQ(users.FieldByName("Login2").AsString(), stored) << "the confirmation too";
    }
    EXPECT_FALSE(CheckPassword(stored, kPublishedDefaultPassword));
    main->ClickMenuItem("TrocardeUsurio1");
    boxes->Clear();
    Login(user, kPublishedDefaultPassword);
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromUtf8("Senha do usuário está incorreto!")});
    Login(user, "NOVA1");
    EXPECT_EQ(CurrentUser(), user);
    EXPECT_EQ(asked, 1) << "asked only at the login with the default";
    main->ClickMenuItem("TrocardeUsurio1");
  }
}

// The clerk types the user, Enter, the password and Enter, with real keys:
// Enter in the user goes on to "Senha", Enter in "Senha" logs in as
// "Entrar" does; in "Troca da Senha Padrão" Enter in the new password goes on
// to its confirmation, and Enter there confirms.
TEST_F(MainWindowTest, EnterInThePasswordActsAsTheButtonBesideIt) {
  AddUser("PADRAO", HashPassword(kPublishedDefaultPassword));
  struct Case {
    const char* name;
    const char *user, *typed;
    std::vector<QString> boxes;
    const char* loggedIn;  // "" nobody
    bool changesThePassword = false;
  };
  const Case cases[] = {
      {"the right password", "ADMIN", "senha1", {}, "ADMIN"},
      {"a wrong password", "ADMIN", "SENHA2", {QString::fromUtf8("Senha do usuário está incorreto!")}, ""},
      {"no password", "ADMIN", "", {QString::fromUtf8("Digite o login do usuário!")}, ""},
      {"the default password, a new one typed with Enter", "PADRAO", "tramelquin", {}, "PADRAO", true},
  };
  // The window is shown so its widgets can take keyboard focus, which the focus assertions below
  // need.
  main->ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Logs out whoever the previous case left logged in, so every case starts from the login
    // state.
    if (!CurrentUser().empty()) main->ClickMenuItem("TrocardeUsurio1");
    main->FormActivate();
    boxes->Clear();
    int asked = 0;
    boxes->OnModalForm([&](QWidget& form) {
      ++asked;
      auto* w = dynamic_cast<TTramelquin000_1*>(&form);
      ASSERT_NE(w, nullptr);
      // "nova1" typed as keys ends up as NOVA1 in the password edit, which the final CheckPassword
      // relies on.
      QTest::keyClicks(w->Edsenha1, "nova1");
      QTest::keyClick(w->Edsenha1, Qt::Key_Return);
      QApplication::processEvents();
      ASSERT_EQ(w->focusWidget(), w->Edsenha2);
      ASSERT_TRUE(w->isVisible()) << "Enter in the new password confirmed it unconfirmed";
      QTest::keyClicks(w->Edsenha2, "nova1");
      QTest::keyClick(w->Edsenha2, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(w->isVisible()) << "Enter in the confirmation did not confirm";
    });
    main->DBLCBUsuario->setFocus();
    // Selecting the existing text lets the typed name replace it instead of being appended.
    main->DBLCBUsuario->lineEdit()->selectAll();
    QTest::keyClicks(main->DBLCBUsuario->lineEdit(), c.user);
    QTest::keyClick(main->DBLCBUsuario->lineEdit(), Qt::Key_Return);
    // Pending events are processed so that the focus move caused by Enter has happened before
    // focus is checked.
    QApplication::processEvents();
    ASSERT_EQ(main->focusWidget(), main->Edsenha);
    // "senha1" in lowercase logs ADMIN in, because the typed keys reach the edit as capitals.
    QTest::keyClicks(main->Edsenha, c.typed);
    QTest::keyClick(main->Edsenha, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(boxes->texts(), c.boxes);
    EXPECT_EQ(CurrentUser(), c.loggedIn);
    EXPECT_EQ(asked, c.changesThePassword ? 1 : 0);
    if (c.changesThePassword) EXPECT_TRUE(CheckPassword(StoredPassword(c.user), "NOVA1"));
  }
}

// A user added after start-up appears once the form is activated again, so the list is read from
// the table at activation.
TEST_F(MainWindowTest, UserListComesFromTheUserTable) {
  AddUser("ZECA", HashPassword("Z"));
  main->FormActivate();
  QStringList names;
  for (int i = 0; i < main->DBLCBUsuario->count(); ++i) names << main->DBLCBUsuario->itemText(i);
  EXPECT_EQ(names, QStringList({"ADMIN", "ZECA"}));
}

TEST_F(MainWindowTest, AbandonarClosesTheMainWindow) {
  main->ShowForm();
  ASSERT_TRUE(main->isVisible());
  main->ClickMenuItem("AbandonaroSistema1");
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(boxes->empty());
}

// A short date format of "dd.mm.yyyy" with the separator "." is accepted without a box.
// "yyyy/mm/dd" shows the format message and hides the main window.
TEST_F(MainWindowTest, DateFormatGuard) {
  main->ShowForm();
  data->SetSetting("locale", "ShortDateFormat", "dd.mm.yyyy");
  data->SetSetting("locale", "DateSeparator", ".");
  main->FormActivate();
  EXPECT_TRUE(boxes->empty()) << BoxTexts(*boxes);
  EXPECT_TRUE(main->isVisible());
  data->SetSetting("locale", "ShortDateFormat", "yyyy/mm/dd");
  main->FormActivate();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(),
            "A formatação da data exigida pelo sistema está incompativel com a configurada no seu "
            "sistema operacional. Formato exigido da data \"dd/mm/aaaa\".");
  EXPECT_EQ(boxes->last().caption(), "ATENÇÃO !!!");
  EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, ModuleDescriptionWindow) {
  main->ClickMenuItem("DescriodosMdulosdoSistema1");
  QWidget* w = FindForm("TTramelquin00Sbr_0");
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Descrição dos Módulos do Sistema Tramelquin2007");
  auto* text = w->findChild<QTextEdit*>("RichEdit1");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  for (const char* heading : {"MENU CADASTRO", "MENU EMISSÃO", "MENU DESPESAS", "MENU RELATORIOS",
                              "DUPLICATAS/FATURAS", "FLUXO DE CAIXA", "MENU BOLETO", "MENU BACKUP",
                              "MENU SAIR"}) {
    // Each heading must be followed by a line that starts with "---".
    EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8(heading) + "\n---")) << heading;
  }
  w->findChild<QPushButton*>("Btn_Retornar")->click();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, ConnectionPanel) {
  // When the first and last addresses are equal, Ed_IpW stays empty; otherwise it shows the last
  // one. Offline, both are empty except Ed_Ip, and the kind reads "Não existe conexão".
  struct Case { bool online; const char* first; const char* last; const char* ipw; const char* kind; };
  const Case cases[] = {
      {true, "10.0.0.1", "10.0.0.1", "", "Lan"},            // a single address
      {true, "10.0.0.1", "192.168.0.5", "192.168.0.5", "Lan"},
      {false, "10.0.0.1", "", "", "Não existe conexão"},
  };
  for (const Case& c : cases) {
    main->ShowConnection(c.online, c.first, c.last);
    EXPECT_EQ(main->Ed_1->isChecked(), c.online);
    EXPECT_EQ(main->Ed_2->isChecked(), !c.online);
    EXPECT_EQ(main->Ed_Ip->text(), c.first);
    EXPECT_EQ(main->Ed_IpW->text(), c.ipw);
    EXPECT_EQ(main->Ed_Tip->text(), QString::fromUtf8(c.kind));
  }
}

TEST_F(MainWindowTest, NewsPicturesOpenTheVendorPage) {
  QStringList opened;
  // The URL opener is replaced so clicks are recorded instead of opening a browser, and it is
  // reset to empty at the end so later tests get the default opener.
  TTramelquin000_0::SetUrlOpener([&](const QString& url) { opened << url; });
  main->ImageClick();
  EXPECT_TRUE(opened.isEmpty());  // no page configured: nothing opens
  data->SetSetting("vendor", "url", "https://example.invalid/");
  // Emitting the clicked signal of the fourth picture must reach the same handler as ImageClick
  // and open the configured vendor URL once.
  emit main->Images[3]->clicked();
  EXPECT_EQ(opened, QStringList({"https://example.invalid/"}));
  TTramelquin000_0::SetUrlOpener({});
}

}  // namespace
}  // namespace tq::shell
