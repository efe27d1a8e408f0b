// The permission view: the first user in name order, its permissions ticked
// when exactly "True", and never a stored password.
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/passwords.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/permission_view.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"

namespace tq::registrations {
namespace {

using tq::testing::IsToday;

// Each test gets a fresh permission view from SetUp; Box and Reactivate are small helpers over
// that one view.
class PermissionViewTest : public RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    v = Keep(new TTramelquin0015_0, Tramelquin0015_0);
  }
  // Finds the checkbox for a permission field by scanning the view's permission list in order, and
  // returns nullptr when no entry names the field, which is how a field without a box is detected.
  QCheckBox* Box(const char* field) {
    for (const auto& p : v->permissions())
      if (std::string(p.field) == field) return p.box;
    return nullptr;
  }
  // Uses the fixture's reactivation on this view, so a test can see whether the view rereads
  // tbusuario after the table changes.
  void Reactivate() { RegistrationsTest::Reactivate(v); }

  TTramelquin0015_0* v = nullptr;
};

// ZECA is added first and is the current user, but ANA comes first in name order, so the view
// shows ANA. Only the exact text "True" ticks a box: Emissao2 holds "TRUE" and DupFat3 holds
// "true", and both stay unticked.
TEST_F(PermissionViewTest, ShowsTheFirstUserInNameOrderWithExactTrueTicked) {
  const std::string hash = tq::core::HashPassword("SEGREDO1");
  AddRow("tbusuario", {{"Usuario", "ZECA"}, {"Login1", hash}, {"Login2", hash}, {"Cadastro1", "True"}});
  AddRow("tbusuario", {{"Usuario", "ANA"},
                       {"Login1", tq::core::ScramblePassword("SENHA")},
                       {"Login2", tq::core::ScramblePassword("SENHA")},
                       {"Cadastro1", "True"},
                       {"Cadastro10", "True"},
                       {"Emissao2", "TRUE"},
                       {"Relatorio20", "True"},
                       {"DupFat3", "true"},
                       {"Boleto2", "True"},
                       {"Backup", "True"}});
  tq::core::SetCurrentUser("ZECA");
  v->ShowForm();
  EXPECT_EQ(v->Ed_Usuario->text(), "ANA") << "the first user, not the one logged in";
  ASSERT_EQ(v->permissions().size(), 44u);
  const std::vector<std::string> ticked = {"Cadastro1", "Cadastro10", "Relatorio20", "Boleto2"};
  for (const auto& p : v->permissions()) {
    const bool expect = std::find(ticked.begin(), ticked.end(), p.field) != ticked.end();
    EXPECT_EQ(p.box->isChecked(), expect) << p.field;
    EXPECT_FALSE(p.box->isEnabled());
  }
  // Box names do not follow field numbers: Cadastro10 is bound to Ed_Cd0.
  EXPECT_EQ(Box("Cadastro10")->objectName(), "Ed_Cd0");
  EXPECT_EQ(Box("Boleto2")->objectName(), "Ed_Bl2");
  EXPECT_EQ(Box("Backup"), nullptr) << "Backup has no box";
  EXPECT_THAT(v->Lbdata->text(), IsToday());
  EXPECT_FALSE(data->TBUsuario.Active());
  // Clears the current user so later tests do not start logged in as ZECA.
  tq::core::SetCurrentUser("");
}

// A fixed mask stands where a password is stored, whatever its form
// or length; the stored value is in no control.
TEST_F(PermissionViewTest, StoredPasswordsAreNeverShown) {
  // Each case pairs stored Login1/Login2 values with the text each edit must show. A hash and
  // scrambled values of lengths 1 and 10 all show the same mask, while empty stays empty.
  struct Case {
    std::string login1, login2;
    const char* shown1;
    const char* shown2;
  } cases[] = {
      {tq::core::HashPassword("ABC"), tq::core::HashPassword("ABC"), kStoredPasswordMask, kStoredPasswordMask},
      {tq::core::ScramblePassword("X"), tq::core::ScramblePassword("LONGASENHA"), kStoredPasswordMask,
       kStoredPasswordMask},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Empties tbusuario before each case so the single row added next is the only user the view
    // can read.
    tq::data::Table t("Tramelquin2007", "tbusuario");
    t.Open();
    t.EmptyTable();
    t.Close();
    AddRow("tbusuario", {{"Usuario", "ANA"}, {"Login1", c.login1}, {"Login2", c.login2}});
    Reactivate();
    EXPECT_EQ(v->Ed_Senha1->text(), c.shown1);
    EXPECT_EQ(v->Ed_Senha2->text(), c.shown2);
    EXPECT_EQ(v->Ed_Senha1->echoMode(), QLineEdit::Password);
    for (QWidget* w : v->findChildren<QWidget*>()) {
      const QString text = tq::ui::ControlText(w);
      // The empty case is skipped because every text contains the empty string.
      if (!c.login1.empty()) {
        EXPECT_FALSE(text.contains(QString::fromStdString(c.login1))) << w->objectName().toStdString();
      }
    }
  }
}

TEST_F(PermissionViewTest, EachActivationRereadsAndAnEmptyTableShowsNothing) {
  v->ShowForm();
  EXPECT_TRUE(v->Ed_Usuario->text().isEmpty());
  for (const auto& p : v->permissions()) EXPECT_FALSE(p.box->isChecked());

  AddRow("tbusuario", {{"Usuario", "ANA"}, {"Emissao1", "True"}});
  Reactivate();
  EXPECT_EQ(v->Ed_Usuario->text(), "ANA");
  EXPECT_TRUE(Box("Emissao1")->isChecked());

  // Edits the row through a separate table, outside the view, so the box can only clear if
  // reactivation rereads the stored value.
  tq::data::Table t("Tramelquin2007", "tbusuario");
  t.Open();
  t.First();
  t.Edit();
  t.FieldByName("Emissao1").SetAsString("False");
  t.Post();
  t.Close();
  Reactivate();
  EXPECT_FALSE(Box("Emissao1")->isChecked());
}

TEST_F(PermissionViewTest, OnlyRetornarIsUsable) {
  v->ShowForm();
  for (QToolButton* b : {v->Btn_Novo, v->Btn_Alterar, v->Btn_Gravar, v->Btn_Cancel, v->Btn_Excluir,
                         v->Btn_Consultar, v->Btn_Limpar, v->Btn_Imprimir})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_FALSE(v->Ed_Usuario->isEnabled());
  EXPECT_EQ(v->windowTitle(), QString::fromUtf8("Permissão de Acesso"));
  // Opens the user table first so the test can show that Retornar closes it along with the window.
  data->TBUsuario.Open();
  v->Btn_Retornar->click();
  EXPECT_FALSE(v->isVisible());
  EXPECT_FALSE(data->TBUsuario.Active());
}

}  // namespace
}  // namespace tq::registrations
