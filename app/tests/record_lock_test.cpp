// Only Gravar or Cancelar end a record lock. A window holds the lock of the
// record it changes; every reader of that record's table (code look-ups,
// documents, carries, look-up dialogs, reports) runs meanwhile; a second
// real process still finds the record locked, the data module's table is
// where it was, and the window's Gravar stores the change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "testing/program_run.h"
#include "core/data_module.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

using tq::testing::ChildProcess;

void Click(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  ASSERT_NE(b, nullptr) << button;
  b->click();
  QApplication::processEvents();
}

void PassGate() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* password = w->findChild<QLineEdit*>(QStringLiteral("Edsenha"));
    if (!w->isVisible() || !password || w->objectName() == QLatin1String("TTramelquin000_0")) continue;
    password->setText(QString::fromLatin1(tq::testing::kFixtureParametersPassword));
    Click(w, "Btn_Confirmar");
  }
}

// The window that changes one record, and how it takes it.
struct Holder {
  const char* window;
  const char* table;
  const char* keyField;
  const char* key;
  tq::data::Table tq::core::TDataModule1::*shared;
  std::function<void(ProgramRun&, QWidget*)> take;
  const char* typedInto;  // an input the change types into before Gravar
};

std::function<void(ProgramRun&, QWidget*)> PickAndAlter(const char* lookup, const char* search) {
  return [=](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick(lookup, QString::fromLatin1(search));
    Click(w, "Btn_Alterar");
    PassGate();
  };
}

const Holder kClient{"TTramelquin0011_0", "tbclientes", "CODCLI", "000001", &tq::core::TDataModule1::TBClientes,
                     PickAndAlter("TTramelquin0011_1", "ALFA"), "Ed_Nomefan"};
const Holder kDriver{"TTramelquin0012_0", "tbmotociclista", "COD", "000001",
                     &tq::core::TDataModule1::TBMotociclista, PickAndAlter("TTramelquin0012_1", "ANA"), "Ed_Obs"};
const Holder kOrder{"TTramelquin0021_0", "tbordem", "COMANDA", "0000000001", &tq::core::TDataModule1::TBOrdem,
                    PickAndAlter("TTramelquin0021_1", "0000000001"), "Edsolicit"};
const Holder kCompany{"TTramelquin00Emp_0", "tbempresa", "RAZAOSOCIAL", "TRAMELQUIN ENTREGAS LTDA",
                      &tq::core::TDataModule1::TBEmpresa,
                      [](ProgramRun&, QWidget* w) {
                        Click(w, "Btn_Alterar");
                        PassGate();
                      },
                      "Ed_Nomefan"};
const Holder kSlip{"TTramelquin0071_0", "tbboleto", "NumDoc", "20261", &tq::core::TDataModule1::TBBoleto,
                   PickAndAlter("TTramelquin0071_1", "20261"), "Ed_Aceit"};

// A reader of the held record's table, in another window of the program.
struct Reader {
  const char* name;
  const Holder* holder;
  std::function<void(ProgramRun&)> read;
};

// Types a code into a window's edit (after `prepare`) and leaves it.
std::function<void(ProgramRun&)> TypeCode(const char* window, const char* edit, const char* code,
                                          const char* prepare = "Btn_Novo") {
  return [=](ProgramRun& run) {
    QWidget* w = run.Show(window);
    if (*prepare) Click(w, prepare);
    QWidget* e = w->findChild<QWidget*>(QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    ProgramRun::Type(e, QString::fromLatin1(code));
    ProgramRun::Tab(e);
    EXPECT_EQ(tq::ui::ControlText(e), "000001") << "the code was looked up";
  };
}

// Prints the record on view of a window to a text file through its dialog.
std::function<void(ProgramRun&)> PrintPicked(const char* window, const char* lookup, const char* search) {
  return [=](ProgramRun& run) {
    QWidget* w = run.Show(window);
    Click(w, "Btn_Consultar");
    run.Pick(lookup, QString::fromLatin1(search));
    Click(w, "Btn_Imprimir");
    EXPECT_FALSE(run.Take(w).document.empty()) << "printed through the dialog";
  };
}

// A look-up dialog opened and searched.
std::function<void(ProgramRun&)> Search(const char* window, const char* button, const char* lookup,
                                        const char* search) {
  return [=](ProgramRun& run) {
    QWidget* w = run.Show(window);
    Click(w, "Btn_Novo");
    Click(w, button);
    run.Pick(lookup, QString::fromLatin1(search));
  };
}

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> list = {
      {"order window: typed client code", &kClient, TypeCode("TTramelquin0021_0", "Edcodcli", "1")},
      {"receipt window: typed client code", &kClient, TypeCode("TTramelquin0023_0", "Edcodcli", "1")},
      {"slip window: typed client code", &kClient, TypeCode("TTramelquin0071_0", "Ed_CodC", "1")},
      {"invoice window: typed client code", &kClient, TypeCode("TTramelquin0051_0", "Edcod", "1")},
      {"report by client: typed code", &kClient, TypeCode("TTramelquin0049_02", "Edcodcli", "1", "")},
      {"order window: client carried from its look-up", &kClient,
       Search("TTramelquin0021_0", "Btn_ConsCli", "TTramelquin0011_1", "ALFA")},
      {"order document: the client's address", &kClient,
       PrintPicked("TTramelquin0021_0", "TTramelquin0021_1", "0000000001")},
      {"order window: typed driver code", &kDriver, TypeCode("TTramelquin0021_0", "Edcodmot", "1")},
      {"expense entry: typed driver code", &kDriver, TypeCode("TTramelquin0031_0", "Edcodmot", "1")},
      {"driver report: typed code", &kDriver, TypeCode("TTramelquin0043_0", "Edcodmot", "1", "")},
      {"order document: the driver's phone", &kDriver,
       PrintPicked("TTramelquin0021_0", "TTramelquin0021_1", "0000000005")},
      {"receipt document: the company and the client", &kCompany,
       PrintPicked("TTramelquin0023_0", "TTramelquin0023_1", "0000000001")},
      {"slip window: the company's bank at Novo", &kCompany, [](ProgramRun& run) {
         Click(run.Show("TTramelquin0071_0"), "Btn_Novo");
       }},
      {"order look-up dialog", &kOrder, Search("TTramelquin0023_0", "Btn_Consultar", "TTramelquin0023_1", "1")},
      {"receipt document", &kOrder, PrintPicked("TTramelquin0023_0", "TTramelquin0023_1", "0000000001")},
      {"open slips report", &kSlip, [](ProgramRun& run) {
         QWidget* w = run.Show("TTramelquin004e_01");
         ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Eddata1")), QStringLiteral("01032026"));
         ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Eddata2")), QStringLiteral("31032026"));
         Click(w, "Btn_Imprimir");
         EXPECT_FALSE(run.Take(w).document.empty()) << "printed through the dialog";
       }},
  };
  return list;
}

class RecordLockTest : public tq::testing::SeededProgramSuite {
 protected:
  static std::string TryFromAnotherProcess(const Holder& h) {
    ChildProcess probe(TQ_LOCK_HOLDER, {h.table, h.keyField, h.key, "try"});
    return probe.ReadLine().value_or("<none>");
  }
};


TEST_F(RecordLockTest, NoReaderEndsTheLockOfTheRecordBeingChanged) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.name);
    const Holder& h = *r.holder;
    ProgramRun run(*seeded_);
    QWidget* holder = run.Show(h.window);
    h.take(run, holder);
    auto* form = dynamic_cast<tq::forms::RecordEditForm*>(holder);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->HoldsLockOn(h.key)) << h.window;
    ASSERT_EQ(TryFromAnotherProcess(h), "busy");
    // The data module's table open at a window, on a row.
    tq::data::Table& shared = tq::core::DataModule1->*(h.shared);
    shared.Open();
    shared.Last();
    const auto bookmark = shared.GetBookmark();

    r.read(run);

    EXPECT_EQ(TryFromAnotherProcess(h), "busy") << "the lock still holds";
    EXPECT_TRUE(shared.Active()) << "no reader closes a table a window uses";
    EXPECT_EQ(shared.GetBookmark(), bookmark) << "nor moves it";
    // The change goes on and is stored.
    run.Boxes().Clear();
    QApplication::setActiveWindow(holder);
    auto* input = holder->findChild<QLineEdit*>(QString::fromLatin1(h.typedInto));
    ASSERT_NE(input, nullptr) << h.typedInto;
    input->setText(QStringLiteral("ALTERADO"));
    Click(holder, "Btn_Gravar");
    EXPECT_TRUE(run.Boxes().empty()) << (run.Boxes().empty() ? "" : run.Boxes().last().text().toStdString());
    EXPECT_FALSE(form->HoldsRecordLock());
    EXPECT_EQ(TryFromAnotherProcess(h), "ok");
  }
}

}  // namespace
}  // namespace tq::app::test
