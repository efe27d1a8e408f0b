/*
 * Tests the start of the program inside the test process. CreateProgramForms and StartUp build the
 * 99 objects of CreationOrder hidden, with the main window first and the data module last, and
 * DestroyAllForms undoes them. The cases cover a settings file that cannot be read, the frameless
 * splash, a first start whose default user is written by work held back for later, a registered
 * factory replacing a window, and a window that cannot be made. That last case stops the start and
 * leaves the windows made before it for DestroyAllForms.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/passwords.h"
#include "shell/first_start.h"
#include "shell/main_window.h"
#include "shell/new_password_window.h"
#include "shell/splash_window.h"
#include "shell/tests/shell_fixture.h"

namespace tq::shell {
namespace {

using namespace tq::core;

class StartupTest : public testing::ShellTest {};

// Reads the file as bytes into a string, so a zero-filled file compares in full instead of
// stopping at its first null.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(StartupTest, SettingsFileThatCannotBeReadStopsTheStartAndIsKept) {
  namespace fs = std::filesystem;
  const fs::path file = data->configPath();
  struct Case { const char* name; std::function<void()> spoil; };
  // Each spoiled form must stop the start with an error naming the settings path, create nothing,
  // make no data folder and leave the spoiled file or folder as it was.
  const Case cases[] = {
      {"zero-filled after a crash", [&] { std::ofstream(file, std::ios::binary) << std::string(512, '\0'); }},
      {"a folder in its place", [&] { fs::remove(file); fs::create_directories(file / "x"); }},
  };
  for (const Case& c : cases) {
    // Each case begins with no settings and no data folder, so a data folder found afterwards
    // could only come from this start.
    fs::remove_all(file);
    fs::remove_all(data->dataDir());
    c.spoil();
    // A folder in the file's place has no bytes to keep, so it is checked by its "x" entry
    // instead.
    const std::string before = fs::is_regular_file(file) ? ReadAll(file) : "";
    try {
      CreateProgramForms({});
      ADD_FAILURE() << c.name << ": the start went on";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(CreatedObjectCount(), 0) << c.name;
    EXPECT_FALSE(fs::exists(data->dataDir())) << c.name;
    if (fs::is_regular_file(file)) EXPECT_TRUE(ReadAll(file) == before) << c.name << ": written over";
    else EXPECT_TRUE(fs::is_directory(file / "x")) << c.name;
    // Run after every case so the next one starts with no objects.
    DestroyAllForms();
  }
  // The failure is reported only through the exception; no case may show a message box.
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
}

TEST_F(StartupTest, CreatesAllObjectsInOrderHidden) {
  const auto& order = CreationOrder();
  // Of the 99 entries, index 98 is the data module and the other 98 are windows, as the loop below
  // checks.
  ASSERT_EQ(order.size(), 99u);
  EXPECT_EQ(order.front(), "TTramelquin000_0");
  EXPECT_EQ(order[1], "TTramelquin0011_0");
  EXPECT_EQ(order[96], "TTramelquin00Inic_0");
  EXPECT_EQ(order[98], "TDataModule1");
  // The windows keep their order; the report layouts between them are made
  // by their writers.
  const std::vector<std::string> sample = {"TTramelquin0011_2", "TTramelquin0012_0", "TTramelquin0021_1",
                                           "TTramelquin0021_3", "TTramelquin0041_1", "TTramelquin0042_0",
                                           "TTramelquin0064_1", "TTramelquin0071_0"};
  // Returns the index of a name, or order.size() when it is absent. The layouts must be absent
  // because their writers make them, not the start.
  auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  for (size_t i = 1; i < sample.size(); ++i) EXPECT_LT(at(sample[i - 1]), at(sample[i])) << sample[i];
  for (const char* layout : {"TTramelquin0011_3", "TTramelquin0041_2", "TTramelquin004f_022", "TBoleto"})
    EXPECT_EQ(at(layout), static_cast<long>(order.size())) << layout;
  StartUp();
  EXPECT_EQ(CreatedObjectCount(), 99);
  EXPECT_NE(DataModule1, nullptr);
  for (const std::string& name : order) {
    if (name == "TDataModule1") continue;
    QWidget* w = FindForm(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->objectName().toStdString(), name);
    EXPECT_FALSE(w->isVisible()) << name;
  }
  EXPECT_EQ(FindForm("TTramelquin0021_0")->windowTitle(), "Emissão da Ordem de Serviço (OS)");
  EXPECT_EQ(FindForm("TTramelquin0014_021")->windowTitle(), "Minímo de Horas");
  EXPECT_EQ(tq::ui::MainForm(), FindForm("TTramelquin000_0"));
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
  DestroyAllForms();
  EXPECT_EQ(CreatedObjectCount(), 0);
  EXPECT_EQ(FindForm("TTramelquin0021_0"), nullptr);
  EXPECT_EQ(DataModule1, nullptr);
}

TEST_F(StartupTest, SplashHasNoCaptionAndNoBorder) {
  TTramelquin00Inic_0 splash;
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(splash.hasCloseBox());
  EXPECT_EQ(splash.size(), QSize(313, 121));
  EXPECT_EQ(splash.pos(), QPoint(240, 226));
  EXPECT_EQ(splash.windowTitle(), "");
}

TEST_F(StartupTest, LoginOnAFirstStartWaitsForTheFirstUsersHash) {
  struct Case {
    const char* name;
    bool started;  // the work left by the first start runs on other threads
  };
  for (const Case& c : {Case{"started", true}, Case{"not started", false}}) {
    SCOPED_TRACE(c.name);
    data.reset();  // restores the environment before the next folder sets it
    data = std::make_unique<tq::testing::TempDataFolder>();
    // StartWork::Later holds back the work that writes the default first user's row until
    // StartFirstStartWork runs or the forms are destroyed, as the next test shows.
    PrepareFirstStart(StartWork::Later);
    StartUp();
    TTramelquin000_0* main = Tramelquin000_0;
    main->FormActivate();
    // Index 0 means the default user is listed first even before its row is written.
    EXPECT_EQ(main->DBLCBUsuario->findText(kDefaultFirstUser), 0) << "listed before its row is written";
    if (c.started) StartFirstStartWork();
    main->DBLCBUsuario->setEditText(kDefaultFirstUser);
    main->Edsenha->setText("ERRADA");
    // A wrong password must be refused the same way whether or not the work has run yet.
    main->Btn_Ok->click();
    ASSERT_EQ(boxes->count(), 1u) << testing::BoxTexts(*boxes);
    EXPECT_EQ(boxes->last().text(), "Senha do usuário está incorreto!");
    EXPECT_EQ(CurrentUser(), "");
    boxes->Clear();
    // The published default password asks for a new one first.
    boxes->OnModalForm([](QWidget& form) {
      auto* w = dynamic_cast<TTramelquin000_1*>(&form);
      ASSERT_NE(w, nullptr);
      w->Edsenha1->setText("NOVA1");
      w->Edsenha2->setText("NOVA1");
      w->Btn_Confirmar->click();
    });
    main->Edsenha->setText(kDefaultFirstPassword);
    main->Btn_Ok->click();
    EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
    EXPECT_EQ(CurrentUser(), kDefaultFirstUser);
    // The stored value becomes a hash of the new password, not of the default one.
    EXPECT_TRUE(IsPasswordHash(StoredPassword(kDefaultFirstUser)));
    EXPECT_TRUE(CheckPassword(StoredPassword(kDefaultFirstUser), "NOVA1"));
    DestroyAllForms();
  }
}

TEST_F(StartupTest, TheEndOfTheProgramWritesTheFirstUserLeftForLater) {
  PrepareFirstStart(StartWork::Later);
  StartUp();
  StartFirstStartWork();
  // Destroying the forms finishes the held-back work, so the default password and the tables exist
  // afterwards.
  DestroyAllForms();
  EXPECT_TRUE(CheckPassword(StoredPassword(kDefaultFirstUser), kDefaultFirstPassword));
  EXPECT_TRUE(std::filesystem::exists(data->dataDir() / "tbclientes.db"));
}

// A minimal window under an existing name, with an Ed_Desp edit, counting how often its FormCreate
// runs.
class RealWindow : public tq::ui::Form {
 public:
  RealWindow() : tq::ui::Form("TTramelquin0013_0") {
    auto* e = new QLineEdit(this);
    e->setObjectName("Ed_Desp");
  }
  void FormCreate() override { ++created; }
  int created = 0;
};

TEST_F(StartupTest, RegisteredFactoryMakesTheWindowAndRunsItsCreate) {
  RealWindow* made = nullptr;
  // The factory takes that window's place in the order; the count staying at 99 shows it adds no
  // extra object.
  RegisterFormFactory("TTramelquin0013_0", [&](QWidget*) { return made = new RealWindow(); });
  StartUp();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(FindForm("TTramelquin0013_0"), made);
  EXPECT_EQ(made->created, 1);
  // FormCreate ran exactly once, called by the start rather than by the constructor.
  EXPECT_EQ(CreatedObjectCount(), 99);
}

// A window that cannot be made ends the start: no window stands in for it.
TEST_F(StartupTest, AWindowThatCannotBeMadeEndsTheStart) {
  struct Case {
    const char* name;
    FormFactory factory;
    const char* error;
  };
  const Case cases[] = {
      {"the factory throws", [](QWidget*) -> QWidget* { throw std::runtime_error("falha de teste"); },
       "falha de teste"},
      {"the factory makes nothing", [](QWidget*) -> QWidget* { return nullptr; },
       "A janela TTramelquin0012_0 não pôde ser criada."},
      {"no factory", {}, "A janela TTramelquin0012_0 não foi registrada."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty FormFactory counts as no factory registered, giving the "não foi registrada" error.
    RegisterFormFactory("TTramelquin0012_0", c.factory);
    try {
      // Each failure comes out of StartUp as an exception carrying the expected text.
      StartUp();
      ADD_FAILURE() << "the start went on";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(FindForm("TTramelquin0012_0"), nullptr);
    EXPECT_EQ(FindForm("TTramelquin0012_1"), nullptr) << "the windows after it are not made";
    // Windows made before the failing one stay registered, so DestroyAllForms can still remove
    // them.
    EXPECT_NE(FindForm("TTramelquin0011_0"), nullptr) << "the windows before it stay for the end";
    DestroyAllForms();
    EXPECT_EQ(FindForm("TTramelquin0011_0"), nullptr);
  }
}

}  // namespace
}  // namespace tq::shell
