// Only Gravar or Cancelar end a record lock. A window holds the lock of the
// record it changes; every reader of that record's table (code look-ups,
// documents, carries, look-up dialogs, reports) runs meanwhile; a second
// real process still finds the record locked, the data module's table is
// where it was, and the window's Gravar stores the change.
//
// Alterar shows the record as stored under its lock. Over every record
// window of the program, a second real process (another station) changes a
// field of the record on view before Alterar: Alterar shows the stored value
// and says so, and after a change of another field Gravar keeps the other
// station's change. A record deleted meanwhile and a record another station
// holds keep their messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/program_run.h"
#include "core/data_module.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "slips/ui/settlement_window.h"
#include "testing/child_process.h"
#include "testing/fixture.h"

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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
      {"driver closing: the driver's rate", &kDriver, [](ProgramRun& run) {
         TypeCode("TTramelquin0043_0", "Edcodmot", "1", "")(run);
         QWidget* w = run.Window("TTramelquin0043_0");
         ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Eddata1")), QStringLiteral("01012026"));
         ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Eddata2")), QStringLiteral("31032026"));
         Click(w, "Btn_Imprimir");
         EXPECT_FALSE(run.Take(w).document.empty()) << "printed through the dialog";
       }},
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

// ------------------------------------------------ changes made meanwhile

// A record window with a record on view, and the change another station
// makes to that record before Alterar.
struct ChangedMeanwhile {
  const char* window;
  const char* record;  // the record on view
  std::function<void(ProgramRun&, QWidget*)> show;
  // The record's row (a row of it: an invoice's instalment, an entry's item).
  const char* table;
  const char* keyField;
  const char* key;
  // The other station's change, and the control that shows it after Alterar.
  const char* field;
  const char* value;
  const char* shownIn;
  const char* shownAs;
  // The user's change of another field after Alterar, and what it stores
  // (no field: the window has no other field the user types).
  std::function<void(ProgramRun&, QWidget*)> edit;
  const char* editedField;
  const char* editedValue;
  const char* alterar = "Btn_Alterar";
  // Said by Alterar when the record was deleted meanwhile.
  const char* goneMessage = tq::forms::kMsgRecordGone;
};

QString Shown(QWidget* w, const char* control) {
  return tq::ui::ControlText(w->findChild<QWidget*>(QString::fromLatin1(control)));
}

std::string LastBox(ProgramRun& run) {
  return run.Boxes().empty() ? std::string() : run.Boxes().last().text().toStdString();
}

std::function<void(ProgramRun&, QWidget*)> Picked(const char* lookup, const char* search) {
  return [=](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick(lookup, QString::fromLatin1(search));
  };
}

// Types `text` into the input and leaves it with Tab.
std::function<void(ProgramRun&, QWidget*)> TypeInto(const char* input, const char* text,
                                                    const char* thenClick = nullptr) {
  return [=](ProgramRun&, QWidget* w) {
    QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(input));
    ASSERT_NE(c, nullptr) << input;
    ProgramRun::Type(c, QString::fromUtf8(text));
    ProgramRun::Tab(c);
    if (thenClick) Click(w, thenClick);
  };
}

void ChooseGridRow(QWidget* w, const char* grid, int row) {
  auto* view = w->findChild<QTableView*>(QString::fromLatin1(grid));
  ASSERT_NE(view, nullptr) << grid;
  ASSERT_GT(view->model()->rowCount(), row);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
  QApplication::processEvents();
}

const std::vector<ChangedMeanwhile>& ChangesMeanwhile() {
  static const std::vector<ChangedMeanwhile> list = {
      {"TTramelquin0011_0", "cliente 000001", Picked("TTramelquin0011_1", "ALFA"), "tbclientes", "CODCLI",
       "000001", "NOMEFAN", "ALFA DA OUTRA ESTACAO", "Ed_Nomefan", "ALFA DA OUTRA ESTACAO",
       TypeInto("Ed_Inscest", "123456"), "INSCREST", "123456"},
      // A registered number typed after Novo shows that client, for viewing.
      {"TTramelquin0011_0", "cliente 000001 achado pelo CNPJ",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Novo");
         Click(w, "Rb_Cnpj");
         TypeInto("Ed_Cnpj", "11222333000181")(run, w);
         ASSERT_EQ(Shown(w, "Ed_Codcli"), "000001");
       },
       "tbclientes", "CODCLI", "000001", "NOMEFAN", "ALFA DA OUTRA ESTACAO", "Ed_Nomefan", "ALFA DA OUTRA ESTACAO",
       TypeInto("Ed_Inscest", "123456"), "INSCREST", "123456"},
      {"TTramelquin0012_0", "motorista 000001", Picked("TTramelquin0012_1", "ANA"), "tbmotociclista", "COD",
       "000001", "VALOR", "15,00", "Ed_Valor", "15,00", TypeInto("Ed_Obs", "OBS NOVA"), "OBSERVACAO",
       "OBS NOVA"},
      // The description is the one field a user types.
      {"TTramelquin0013_0", "despesa 000001", Picked("TTramelquin0013_1", "GASOLINA"), "tbdespesa", "COD",
       "000001", "DESPESA", "GASOLINA COMUM", "Ed_Desp", "GASOLINA COMUM", [](ProgramRun&, QWidget*) {}, nullptr,
       nullptr},
      {"TTramelquin00Emp_0", "a empresa", [](ProgramRun&, QWidget*) {}, "tbempresa", "RAZAOSOCIAL",
       "TRAMELQUIN ENTREGAS LTDA", "SITE", "WWW.OUTRA.COM.BR", "Ed_Site", "WWW.OUTRA.COM.BR",
       TypeInto("Ed_Nomefan", "NOVA FANTASIA"), "NOMEFAN", "NOVA FANTASIA"},
      {"TTramelquin0021_0", "ordem 0000000001 (solicitante)", Picked("TTramelquin0021_1", "0000000001"),
       "tbordem", "COMANDA", "0000000001", "SOLICITANTE", "PEDRO", "Edsolicit", "PEDRO",
       TypeInto("Edveiculo", "CARRO"), "VEICULO", "CARRO"},
      // A billing input: the order is billed against the stored one.
      {"TTramelquin0021_0", "ordem 0000000001 (hora final)", Picked("TTramelquin0021_1", "0000000001"),
       "tbordem", "COMANDA", "0000000001", "HORA3", "11:00", "Edhora3", "11:00", TypeInto("Edveiculo", "CARRO"),
       "VEICULO", "CARRO"},
      {"TTramelquin0023_0", "recibo 0000000001", Picked("TTramelquin0023_1", "0000000001"), "tbrecibo", "RECIBO",
       "0000000001", "VALOR", "1500,00", "Edvalor", "1500,00", TypeInto("Edlocal", "CAMPINAS"), "LOCAL",
       "CAMPINAS"},
      // The chosen item of entry 0000000001 (GASOLINA 10,00).
      {"TTramelquin0031_0", "entrada 0000000001, item 1",
       [](ProgramRun& run, QWidget* w) {
         Picked("TTramelquin0031_1", "0000000001")(run, w);
         ChooseGridRow(w, "DBGrid1", 0);
       },
       "tbentrdesp", "CONT", "1", "VALOR", "12,34", "Edvalor", "12,34",
       [](ProgramRun& run, QWidget* w) {
         TypeInto("Edcoddesp", "2", "Btn_AltDesp")(run, w);
         ASSERT_EQ(tq::ui::ControlText(w->findChild<QWidget*>(QStringLiteral("Eddespesa"))), "")
             << "the item was written";
       },
       "CODDESP", "000002"},
      // The invoice's one instalment (its rows are written again by Gravar).
      {"TTramelquin0051_0", "duplicata NF200", Picked("TTramelquin0051_1", "BETA"), "tbdupfat", "Duplicata",
       "NF200", "DtVenc", "25/03/2024", "Edvenc", "25/03/2024", TypeInto("Edvalor", "160"), "Valor", "160"},
      {"TTramelquin0061_0", "lançamento 1", Picked("TTramelquin0061_1", "VENDAS"), "tbcadlanc", "Codigo", "1",
       "Data", "15/02/2024", "Eddata", "15/02/2024", TypeInto("Eddesc", "VENDAS A VISTA"), "Descricao",
       "VENDAS A VISTA"},
      {"TTramelquin0062_0", "entrada 1", Picked("TTramelquin0062_1", "VENDAS"), "tblancamento", "NumLanc", "1",
       "Entrada", "110,00", "Edval", "110,00", TypeInto("Eddata2", "02032024"), "DtPag", "02/03/2024"},
      {"TTramelquin0063_0", "saída 2", Picked("TTramelquin0063_1", "ALUGUEL"), "tblancamento", "NumLanc", "2",
       "Nota", "NF-77", "Ednota", "NF-77", TypeInto("Edval", "35"), "Saida", "35"},
      {"TTramelquin0071_0", "boleto 20261", Picked("TTramelquin0071_1", "20261"), "tbboleto", "NumDoc", "20261",
       "Endereco", "RUA NOVA, 1", "Ed_End", "RUA NOVA, 1", TypeInto("Ed_Aceit", "S"), "Aceite", "S"},
      // Baixar takes the slip for its settlement.
      {"TTramelquin0072_0", "boleto 20261", Picked("TTramelquin0071_1", "20261"), "tbboleto", "NumDoc", "20261",
       "Mora", "2,00", "Ed_Mult", "2,00", TypeInto("Ed_ValC", "152"), "ValorCob", "152", "Btn_Novo",
       tq::slips_ui::kMsgDocumentoInexistente},
  };
  return list;
}

// The other station: changes the field of the case's row, or deletes it.
std::string OtherStation(const ChangedMeanwhile& c, bool remove = false) {
  std::vector<std::string> args = {c.table, c.keyField, c.key};
  if (remove) {
    args.push_back("delete");
  } else {
    args.insert(args.end(), {"set", c.field, c.value});
  }
  ChildProcess station(TQ_ROW_CHANGER, args);
  const std::string said = station.ReadLine().value_or("<none>");
  station.Wait();
  return said;
}

void Alterar(QWidget* w, const ChangedMeanwhile& c) {
  Click(w, c.alterar);
  PassGate();
  QApplication::setActiveWindow(w);
}

std::string Trace(const ChangedMeanwhile& c) {
  return std::string(c.window) + " " + c.record + ": " + c.field + " changed at another station";
}

class ChangedMeanwhileTest : public tq::testing::SeededProgramSuite {};

TEST_F(ChangedMeanwhileTest, EveryRecordWindowHasARow) {
  ProgramRun probe(*seeded_);
  std::set<std::string> covered;
  for (const ChangedMeanwhile& c : ChangesMeanwhile()) covered.insert(c.window);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<tq::forms::RecordEditForm*>(w))
      EXPECT_TRUE(covered.count(w->objectName().toStdString())) << w->objectName().toStdString();
}

// One row each (a refused assertion ends its row only).
void AlterarAfterAChangeMeanwhile(const SeededData& seeded, const ChangedMeanwhile& c) {
  ProgramRun run(seeded);
  QWidget* w = run.Show(c.window);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  ASSERT_NE(form, nullptr);
  c.show(run, w);
  ASSERT_NE(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs)) << "the window shows the value before the change";
  ASSERT_EQ(OtherStation(c), "done");
  const std::string stored = FieldOf(c.table, c.keyField, c.key, c.field);

  run.Boxes().Clear();
  Alterar(w, c);
  ASSERT_TRUE(form->HoldsRecordLock());
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordChangedMeanwhile)});
  EXPECT_EQ(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs)) << "Alterar shows the row as stored";

  c.edit(run, w);
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts().size(), 1u) << "Gravar said " << LastBox(run);
  EXPECT_FALSE(form->HoldsRecordLock()) << "stored";
  EXPECT_EQ(FieldOf(c.table, c.keyField, c.key, c.field), stored) << "the other station's change survives";
  if (c.editedField) EXPECT_EQ(FieldOf(c.table, c.keyField, c.key, c.editedField), c.editedValue);
}

void AlterarOfAHeldRecord(const SeededData& seeded, const ChangedMeanwhile& c) {
  ProgramRun run(seeded);
  QWidget* w = run.Show(c.window);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  ASSERT_NE(form, nullptr);
  c.show(run, w);
  // Another station holds the row: Alterar says so and takes nothing.
  ChildProcess holder(TQ_LOCK_HOLDER, {c.table, c.keyField, c.key, "hold"});
  ASSERT_EQ(holder.ReadLine().value_or("<none>"), "held");
  run.Boxes().Clear();
  Alterar(w, c);
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgLocked)});
  EXPECT_FALSE(form->HoldsRecordLock());
  EXPECT_FALSE(form->IsEditing());
  holder.WriteLine("");
  holder.Wait();
  // Free again and unchanged: Alterar takes it without a word.
  run.Boxes().Clear();
  Alterar(w, c);
  EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
  EXPECT_TRUE(form->HoldsRecordLock());
  EXPECT_TRUE(form->IsEditing());
}

void AlterarOfADeletedRecord(const SeededData& seeded, const ChangedMeanwhile& c) {
  ProgramRun run(seeded);
  QWidget* w = run.Show(c.window);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  ASSERT_NE(form, nullptr);
  c.show(run, w);
  ASSERT_EQ(OtherStation(c, true), "done");
  run.Boxes().Clear();
  Alterar(w, c);
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(c.goneMessage)});
  EXPECT_FALSE(form->HoldsRecordLock());
  EXPECT_FALSE(form->IsEditing());
}

TEST_F(ChangedMeanwhileTest, AlterarShowsTheStoredRowAndGravarKeepsTheOtherStationsChange) {
  for (const ChangedMeanwhile& c : ChangesMeanwhile()) {
    SCOPED_TRACE(Trace(c));
    AlterarAfterAChangeMeanwhile(*seeded_, c);
  }
}

TEST_F(ChangedMeanwhileTest, ARecordHeldOrDeletedAtAnotherStationKeepsItsMessage) {
  for (const ChangedMeanwhile& c : ChangesMeanwhile()) {
    SCOPED_TRACE(Trace(c));
    AlterarOfAHeldRecord(*seeded_, c);
    AlterarOfADeletedRecord(*seeded_, c);
  }
}

}  // namespace
}  // namespace tq::app::test
