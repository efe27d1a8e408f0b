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
// holds keep their messages. Excluir deletes nothing but the record as the
// window shows it (changed, deleted, or deleted and its key re-used by a new
// record meanwhile), and the parameter editors write only over what they
// showed. A code a window proposed and another station stored meanwhile is
// never written over: the next free one is proposed, as often as it is
// taken again, or the record stored under it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/program_run.h"
#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/expense_entry_window.h"
#include "issuing/order_window.h"
#include "issuing/receipt_window.h"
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

// What the other station does to the case's row.
enum class Act {
  Change,  // changes the case's field
  Delete,  // deletes the row
  Reuse,   // deletes the row and stores a new record under its key (the case's field another)
};

const char* ActName(Act act) {
  switch (act) {
    case Act::Change:
      return "changed";
    case Act::Delete:
      return "deleted";
    case Act::Reuse:
      return "deleted and its key re-used by a new record";
  }
  return "";
}

// The other station: a second real process acting on the case's row.
std::string OtherStation(const ChangedMeanwhile& c, Act act = Act::Change) {
  std::vector<std::string> args = {c.table, c.keyField, c.key};
  if (act == Act::Delete) {
    args.push_back("delete");
  } else {
    args.insert(args.end(), {act == Act::Reuse ? "reuse" : "set", c.field, c.value});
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
  ASSERT_EQ(OtherStation(c, Act::Delete), "done");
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

// ------------------------------------------------ Excluir

// The questions Excluir asks before it deletes (the slip asks again behind
// its password).
int DeletionQuestions(const std::string& window) { return window == "TTramelquin0071_0" ? 2 : 1; }

// Excluir after another station acted on the record on view, each question
// answered Yes and the password given: nothing is deleted; a record changed
// or replaced under its key is shown as stored, and a deleted one is said.
void ExcluirAfterAnotherStation(const SeededData& seeded, const ChangedMeanwhile& c, Act act) {
  ProgramRun run(seeded);
  QWidget* w = run.Show(c.window);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  ASSERT_NE(form, nullptr);
  c.show(run, w);
  ASSERT_NE(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs)) << "the window shows the value before the change";
  ASSERT_EQ(OtherStation(c, act), "done");
  const size_t rows = Rows(c.table, c.keyField).size();
  const std::string stored = FieldOf(c.table, c.keyField, c.key, c.field);

  run.Boxes().Clear();
  for (int i = 0; i < DeletionQuestions(c.window); ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
  Click(w, "Btn_Excluir");
  PassGate();
  QApplication::setActiveWindow(w);

  EXPECT_EQ(Rows(c.table, c.keyField).size(), rows) << "nothing deleted";
  EXPECT_FALSE(form->HoldsRecordLock());
  ASSERT_FALSE(run.Boxes().empty());
  if (act == Act::Delete) {
    EXPECT_EQ(run.Boxes().last().text(), QString::fromUtf8(c.goneMessage));
    return;
  }
  EXPECT_EQ(run.Boxes().last().text(), QString::fromUtf8(tq::forms::kMsgRecordChangedNotDeleted));
  EXPECT_EQ(FieldOf(c.table, c.keyField, c.key, c.field), stored) << "the stored record stays";
  EXPECT_EQ(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs)) << "the window shows the record as stored";
  EXPECT_TRUE(w->findChild<QAbstractButton*>(QStringLiteral("Btn_Excluir"))->isEnabled());
}

TEST_F(ChangedMeanwhileTest, ExcluirDeletesOnlyTheRecordAsTheWindowShowsIt) {
  std::set<std::string> deleting;
  {
    ProgramRun probe(*seeded_);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w); form && form->description().hasExcluir)
        deleting.insert(w->objectName().toStdString());
  }
  int rows = 0;
  for (const ChangedMeanwhile& c : ChangesMeanwhile()) {
    if (!deleting.count(c.window)) continue;  // no Excluir (the settlement)
    for (Act act : {Act::Change, Act::Reuse, Act::Delete}) {
      SCOPED_TRACE(std::string(c.window) + " " + c.record + ": " + ActName(act) + " at another station");
      ExcluirAfterAnotherStation(*seeded_, c, act);
      ++rows;
    }
  }
  EXPECT_GT(rows, 0);
}

// ------------------------------------------------ another record brought in while a change waits

void CheckBox(QWidget* w, const char* box) {
  auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(box));
  ASSERT_NE(b, nullptr) << box;
  b->setChecked(true);
  QApplication::processEvents();
}

// The order window with its look-up left open beside it (Consultar), order
// 0000000001 loaded by its typed number, and Alterar: the order locked, the
// password gate on view.
void AlterarOfOrderOneAtTheGate(ProgramRun& run, QWidget* w) {
  Click(w, "Btn_Consultar");
  Click(w, "Btn_Novo");
  CheckBox(w, "Rbord");
  TypeInto("Edcomanda", "1")(run, w);  // a stored number: the order shown for viewing
  ASSERT_EQ(Shown(w, "Edcomanda"), "0000000001");
  Click(w, "Btn_Alterar");
}

// Order 0000000005, as another station changes it.
const ChangedMeanwhile kOrderFive{"TTramelquin0021_0", "ordem 0000000005", nullptr, "tbordem", "COMANDA",
                                  "0000000005", "SOLICITANTE", "PEDRO", "Edsolicit", "PEDRO",
                                  TypeInto("Edveiculo", "CARRO"), "VEICULO", "CARRO"};

// Order 0000000005 picked in the still-open look-up while order 0000000001
// waits for the password, then changed at another station: the password
// locks the order on view and shows it as stored, and says so; Gravar then
// keeps the other station's change and leaves order 0000000001 as it was.
TEST_F(ChangedMeanwhileTest, ARecordBroughtInBehindTheGateIsShownAsStoredWhenThePasswordIsGiven) {
  const ChangedMeanwhile& c = kOrderFive;
  ProgramRun run(*seeded_);
  QWidget* w = run.Show(c.window);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  ASSERT_NE(form, nullptr);
  AlterarOfOrderOneAtTheGate(run, w);
  ASSERT_TRUE(form->HoldsLockOn("0000000001"));
  run.Pick("TTramelquin0021_1", QString::fromLatin1(c.key));
  ASSERT_EQ(Shown(w, "Edcomanda"), QString::fromLatin1(c.key)) << "the other order is on view";
  ASSERT_NE(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs));
  const std::string orderOne = FieldOf(c.table, c.keyField, "0000000001", c.editedField);
  ASSERT_EQ(OtherStation(c), "done");
  const std::string stored = FieldOf(c.table, c.keyField, c.key, c.field);

  run.Boxes().Clear();
  PassGate();
  QApplication::setActiveWindow(w);
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordChangedMeanwhile)});
  EXPECT_EQ(Shown(w, c.shownIn), QString::fromUtf8(c.shownAs)) << "the order on view as stored";
  EXPECT_TRUE(form->HoldsLockOn(c.key));
  ASSERT_TRUE(form->IsEditing());

  // Seen now: the change is stored over the other station's.
  run.Boxes().Clear();
  c.edit(run, w);
  Click(w, "Btn_Gravar");
  EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
  EXPECT_EQ(FieldOf(c.table, c.keyField, c.key, c.field), stored) << "the other station's change survives";
  EXPECT_EQ(FieldOf(c.table, c.keyField, c.key, c.editedField), c.editedValue);
  EXPECT_EQ(FieldOf(c.table, c.keyField, "0000000001", c.editedField), orderOne) << "order 0000000001 untouched";
}

// ------------------------------------------------ a proposed code taken meanwhile

// How a window goes on when the code it proposed was stored by another
// station before its record: it proposes the next free code for the user to
// store again (each time it is taken), or it stores the record under the
// next free code at once.
enum class Taken { ProposedAgain, StoredUnderTheNext };

// A window with a proposed code: the inputs of a record typed after Novo,
// the button that stores it, and a field of the record so typed.
struct ProposedCode {
  const char* window;
  const char* table;
  const char* keyField;
  const char* codeEdit;
  const char* source;  // a stored record the other station stores again under the code
  std::function<void(ProgramRun&, QWidget*)> fill;
  const char* store;
  const char* markField;
  const char* markValue;
  Taken taken;
  const char* message;  // %1 the code taken, %2 the code proposed or stored ("": none)
};

// The code after `code`, as wide.
std::string NextOf(const std::string& code) {
  char next[32];
  std::snprintf(next, sizeof next, "%0*lld", static_cast<int>(code.size()), std::stoll(code) + 1);
  return next;
}

// The rows of `table` under `code` holding `value` in `field`.
size_t RowsOf(const char* table, const char* keyField, const std::string& code, const char* field,
              const std::string& value) {
  size_t n = 0;
  for (const Row& r : Rows(table, keyField))
    if (r.at(keyField) == code && r.at(field) == value) ++n;
  return n;
}

// Every window that proposes a code, two other stations' records stored
// under the codes it proposes in a row: the window proposes the next free
// code each time (the code Gravar re-proposed is the window's proposal as
// Novo's is), and stores the record under the third code once it is free;
// a window that stores under the next free code at once stores it there.
// Nothing overwrites another station's record.
TEST_F(ChangedMeanwhileTest, ACodeProposedAgainIsProposedAgainWhenItIsTakenToo) {
  const auto type = [](std::vector<std::pair<const char*, const char*>> inputs) {
    return [inputs](ProgramRun& run, QWidget* w) {
      for (const auto& [input, text] : inputs) TypeInto(input, text)(run, w);
    };
  };
  const std::vector<ProposedCode> rows = {
      {"TTramelquin0011_0", "tbclientes", "CODCLI", "Ed_Codcli", "000002", type({{"Ed_Razsoc", "CLIENTE PROPOSTO"}}),
       "Btn_Gravar", "RAZAOSOCIAL", "CLIENTE PROPOSTO", Taken::ProposedAgain, tq::forms::kMsgCodeTaken},
      {"TTramelquin0012_0", "tbmotociclista", "COD", "Ed_Cod", "000001", type({{"Ed_Nome", "MOTORISTA PROPOSTO"}}),
       "Btn_Gravar", "NOME", "MOTORISTA PROPOSTO", Taken::ProposedAgain, tq::forms::kMsgCodeTaken},
      {"TTramelquin0013_0", "tbdespesa", "COD", "Ed_Cod", "000001", type({{"Ed_Desp", "DESPESA PROPOSTA"}}),
       "Btn_Gravar", "DESPESA", "DESPESA PROPOSTA", Taken::ProposedAgain, tq::forms::kMsgCodeTaken},
      {"TTramelquin0031_0", "tbentrdesp", "NUMDESP", "Edentrada", "0000000001",
       type({{"Edcodmot", "1"}, {"Edcoddesp", "1"}, {"Edvalor", "3,21"}}), "Btn_IncDesp", "VALOR", "3,21",
       Taken::ProposedAgain, tq::finance::kMsgEntryNumberTaken},
      {"TTramelquin0021_0", "tbordem", "COMANDA", "Edcomanda", "0000000001",
       [&type](ProgramRun& run, QWidget* w) {
         type({{"Edcodcli", "000001"}, {"Eddata", "15052026"}, {"Edcodmot", "000001"}, {"Edhora2", "0800"},
               {"Edhora3", "0930"}, {"Edsolicit", "PROPOSTO"}})(run, w);
         Click(w, "Rbhora2");
       },
       "Btn_Gravar", "SOLICITANTE", "PROPOSTO", Taken::StoredUnderTheNext, tq::issuing::kMsgOrderRenumbered},
      {"TTramelquin0023_0", "tbrecibo", "RECIBO", "Edrecibo", "0000000001",
       type({{"Edcodcli", "000001"}, {"Edvalor", "150,50"}, {"Edref", "ENTREGAS"}, {"Edlocal", "PROPOSTO"},
             {"Eddata", "20052026"}}),
       "Btn_Gravar", "LOCAL", "PROPOSTO", Taken::StoredUnderTheNext, tq::issuing::kMsgReceiptRenumbered},
      // The slip's number is given at the insert: the proposal only shows it.
      {"TTramelquin0071_0", "tbboleto", "NumDoc", "Ed_NumD", "20261",
       type({{"Ed_CodC", "000009"}, {"Ed_Venc", "15062026"}, {"Ed_Val", "123,45"}}), "Btn_Gravar", "ValorDoc",
       "123,45", Taken::StoredUnderTheNext, ""},
  };
  std::set<std::string> covered;
  for (const ProposedCode& c : rows) {
    SCOPED_TRACE(c.window);
    covered.insert(c.window);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.window);
    auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
    ASSERT_NE(form, nullptr);
    Click(w, "Btn_Novo");
    const std::string first = Shown(w, c.codeEdit).toStdString();
    ASSERT_FALSE(first.empty()) << "Novo proposed a code";
    c.fill(run, w);
    ASSERT_TRUE(run.Boxes().empty()) << LastBox(run);
    const auto otherStores = [&](const std::string& code) {
      ChildProcess station(TQ_ROW_CHANGER, {c.table, c.keyField, c.source, "copy", c.keyField, code});
      ASSERT_EQ(station.ReadLine().value_or("<none>"), "done");
      station.Wait();
    };
    const std::string second = NextOf(first), third = NextOf(second);
    const std::string theirs = FieldOf(c.table, c.keyField, c.source, c.markField);
    if (c.taken == Taken::ProposedAgain) {
      for (const std::string& code : {first, second}) {
        SCOPED_TRACE(code + " taken");
        otherStores(code);
        run.Boxes().Clear();
        Click(w, c.store);
        EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(c.message).arg(
                                           QString::fromStdString(code), QString::fromStdString(NextOf(code)))});
        EXPECT_EQ(Shown(w, c.codeEdit).toStdString(), NextOf(code)) << "the next code proposed";
        EXPECT_TRUE(form->IsEditing());
        for (const std::string& stored : {first, second, third})
          EXPECT_EQ(RowsOf(c.table, c.keyField, stored, c.markField, c.markValue), 0u) << "nothing stored";
      }
    } else {
      otherStores(first);
      otherStores(second);
    }
    run.Boxes().Clear();
    Click(w, c.store);
    std::vector<QString> said;
    if (c.taken == Taken::StoredUnderTheNext && *c.message)
      said.push_back(QString::fromUtf8(c.message).arg(QString::fromStdString(first), QString::fromStdString(third)));
    EXPECT_EQ(run.Boxes().texts(), said);
    EXPECT_EQ(RowsOf(c.table, c.keyField, third, c.markField, c.markValue), 1u) << "stored under " << third;
    for (const std::string& code : {first, second}) {
      EXPECT_EQ(RowsOf(c.table, c.keyField, code, c.markField, c.markValue), 0u) << code;
      EXPECT_EQ(FieldOf(c.table, c.keyField, code, c.markField), theirs) << "the other station's record " << code;
    }
  }
  // Every window that proposes a code.
  ProgramRun probe(*seeded_);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w)) {
      const tq::forms::RecordEditDescription& d = form->description();
      if (d.proposesCode && !d.singleRow && !d.novoChangesRecord)
        EXPECT_TRUE(covered.count(w->objectName().toStdString())) << w->objectName().toStdString();
    }
}

// A number typed for a new order that another station stores before Gravar:
// the window proposes the next free number, and that number is the window's
// own proposal, as Novo's is: the number's input opened and left as it
// stands keeps the order typed (no new number was typed), and the proposal
// taken too stores the order under the next free number, saying so, as a
// proposal taken does.
TEST_F(ChangedMeanwhileTest, ANumberProposedForATypedOneTakenIsTheOrderWindowsProposal) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0021_0");
  ASSERT_NE(w, nullptr);
  QWidget* number = w->findChild<QWidget*>(QStringLiteral("Edcomanda"));
  ASSERT_NE(number, nullptr);
  const auto otherStores = [](const std::string& code) {
    ChildProcess station(TQ_ROW_CHANGER, {"tbordem", "COMANDA", "0000000001", "copy", "COMANDA", code});
    ASSERT_EQ(station.ReadLine().value_or("<none>"), "done");
    station.Wait();
  };
  const std::string typed = "0000000050", proposed = "0000000051", stored = "0000000052";
  Click(w, "Btn_Novo");
  Click(w, "Rbord");
  ASSERT_TRUE(number->isEnabled());
  TypeInto("Edcomanda", "50")(run, w);
  ASSERT_EQ(Shown(w, "Edcomanda").toStdString(), typed);
  for (const auto& [input, text] : std::vector<std::pair<const char*, const char*>>{
           {"Edcodcli", "000001"}, {"Eddata", "15052026"}, {"Edcodmot", "000001"}, {"Edhora2", "0800"},
           {"Edhora3", "0930"}, {"Edsolicit", "PROPOSTO"}})
    TypeInto(input, text)(run, w);
  Click(w, "Rbhora2");
  ASSERT_TRUE(run.Boxes().empty()) << LastBox(run);

  otherStores(typed);
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgCodeTaken)
                                                          .arg(QString::fromStdString(typed),
                                                               QString::fromStdString(proposed))});
  EXPECT_EQ(Shown(w, "Edcomanda").toStdString(), proposed);

  // The number's box checked, its input entered and left by Tab as it stands.
  run.Boxes().Clear();
  Click(w, "Rbord");
  ASSERT_TRUE(number->isEnabled());
  QApplication::setActiveWindow(w);
  number->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ProgramRun::Tab(number);
  EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
  EXPECT_EQ(Shown(w, "Edcomanda").toStdString(), proposed);
  EXPECT_EQ(Shown(w, "Edsolicit"), "PROPOSTO") << "the order typed stays";
  EXPECT_EQ(Shown(w, "Edcodcli"), "000001");

  otherStores(proposed);
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::issuing::kMsgOrderRenumbered)
                                                          .arg(QString::fromStdString(proposed),
                                                               QString::fromStdString(stored))});
  EXPECT_EQ(RowsOf("tbordem", "COMANDA", stored, "SOLICITANTE", "PROPOSTO"), 1u) << "stored under " << stored;
  const std::string theirs = FieldOf("tbordem", "COMANDA", "0000000001", "SOLICITANTE");
  for (const std::string& code : {typed, proposed})
    EXPECT_EQ(FieldOf("tbordem", "COMANDA", code, "SOLICITANTE"), theirs) << "the other station's order " << code;
}

// A number typed for a new order, taken by another station before Gravar:
// the number Gravar proposes in its place is the window's, as Novo's is, not
// typing. Nothing else typed, an order picked in the look-up open beside
// ends the new order without a question and is shown for viewing; nothing is
// stored.
TEST_F(ChangedMeanwhileTest, ANumberProposedForATypedOneTakenIsNoTyping) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0021_0");
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  const std::string typed = "0000000050", proposed = "0000000051";
  // The order look-up open beside the window.
  Click(w, "Btn_Consultar");
  Click(w, "Btn_Novo");
  ASSERT_FALSE(form->HoldsTyping()) << "after Novo";
  Click(w, "Rbord");
  TypeInto("Edcomanda", "50")(run, w);
  ASSERT_EQ(Shown(w, "Edcomanda").toStdString(), typed);
  ASSERT_TRUE(run.Boxes().empty()) << LastBox(run);
  ChildProcess station(TQ_ROW_CHANGER, {"tbordem", "COMANDA", "0000000001", "copy", "COMANDA", typed});
  ASSERT_EQ(station.ReadLine().value_or("<none>"), "done");
  station.Wait();
  const auto orders = Rows("tbordem", "COMANDA");
  Click(w, "Btn_Gravar");
  ASSERT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgCodeTaken)
                                                          .arg(QString::fromStdString(typed),
                                                               QString::fromStdString(proposed))});
  ASSERT_EQ(Shown(w, "Edcomanda").toStdString(), proposed);
  EXPECT_FALSE(form->HoldsTyping()) << "the number proposed is typing";
  run.Boxes().Clear();
  run.Pick(tq::core::kServiceOrderLookup, QStringLiteral("0000000001"));
  EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
  EXPECT_FALSE(form->IsEditing());
  EXPECT_EQ(Shown(w, "Edcomanda"), QStringLiteral("0000000001"));
  EXPECT_TRUE(Rows("tbordem", "COMANDA") == orders) << "an order was stored";
}

// ------------------------------------------------ the parameter editors

// An editor of the initial parameters opened through its gate, and another
// station changing a field of the parameters' row before Confirmar.
struct EditorChange {
  const char* name;
  const char* gate;
  const char* editor;
  const char* field;  // the other station's change
  const char* value;
  // The control that shows the field and how it shows the other station's
  // value (a check box or radio button: "x" checked); nullptr: the editor
  // does not show the field.
  const char* shownIn;
  const char* shownAs;
  // The user's change in the editor and what it stores.
  std::function<void(QWidget*)> edit;
  const char* editedField;
  const char* editedValue;
  // The editor's one-row table, in its order, and the key of its row.
  const char* table = "tbsenha";
  const char* order = "REF";
  const char* key = "1";
  // Done before the editor is opened.
  std::function<void(ProgramRun&)> prepare = {};
};

std::function<void(QWidget*)> TypeIntoEditor(const char* input, const char* text) {
  return [=](QWidget* w) {
    QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(input));
    ASSERT_NE(c, nullptr) << input;
    if (auto* text_edit = qobject_cast<QPlainTextEdit*>(c)) {
      text_edit->setPlainText(QString::fromUtf8(text));
      return;
    }
    ProgramRun::Type(c, QString::fromUtf8(text));
    ProgramRun::Tab(c);
  };
}

std::function<void(QWidget*)> ClickInEditor(const char* button) {
  return [=](QWidget* w) { Click(w, button); };
}

QString ShownState(QWidget* w, const char* control) {
  auto* c = w->findChild<QWidget*>(QString::fromLatin1(control));
  if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable()) return b->isChecked() ? "x" : "";
  return tq::ui::ControlText(c);
}

const std::vector<EditorChange>& EditorChanges() {
  constexpr const char* kBands = "TTramelquin0014_051";
  constexpr const char* kText = "TTramelquin0014_041";
  constexpr const char* kMinimum = "TTramelquin0014_021";
  static const std::vector<EditorChange> list = {
      // The surcharge bands (stored 18:30, 21:59, 22:00).
      {"bands: the 100 % start", "TTramelquin0014_05", kBands, "100%", "23:00", "Ed100", "23:00",
       TypeIntoEditor("Ed501", "1900"), "50%1", "19:00"},
      {"bands: the 50 % start", "TTramelquin0014_05", kBands, "50%1", "17:00", "Ed501", "17:00",
       TypeIntoEditor("Ed100", "2300"), "100%", "23:00"},
      {"bands: the 50 % end", "TTramelquin0014_05", kBands, "50%2", "20:00", "Ed502", "20:00",
       TypeIntoEditor("Ed501", "1900"), "50%1", "19:00"},
      {"bands: the minimum hours", "TTramelquin0014_05", kBands, "MINIMOH", "03:00", nullptr, nullptr,
       TypeIntoEditor("Ed501", "1900"), "50%1", "19:00"},
      // The order text (stored: a text, the notice "em especie", Enter refused).
      {"order text: the text", "TTramelquin0014_04", kText, "TEXTO", "OUTRO TEXTO", "EdTexto", "OUTRO TEXTO",
       ClickInEditor("Ed2"), "TRANSPORTE", "NAO TRANSPORTAMOS VALORES"},
      {"order text: the notice", "TTramelquin0014_04", kText, "TRANSPORTE", "NAO TRANSPORTAMOS VALORES", "Ed2", "x",
       TypeIntoEditor("EdTexto", "TEXTO NOVO"), "TEXTO", "TEXTO NOVO"},
      {"order text: the Enter rule", "TTramelquin0014_04", kText, "IMPRESSORA", "True", "Edimp_Sim", "x",
       TypeIntoEditor("EdTexto", "TEXTO NOVO"), "TEXTO", "TEXTO NOVO"},
      {"order text: the 100 % start", "TTramelquin0014_04", kText, "100%", "23:00", nullptr, nullptr,
       TypeIntoEditor("EdTexto", "TEXTO NOVO"), "TEXTO", "TEXTO NOVO"},
      // The minimum hours (stored 01:00).
      {"minimum hours: the minimum", "TTramelquin0014_02", kMinimum, "MINIMOH", "03:00", "Edmin", "03:00",
       TypeIntoEditor("Edmin", "0130"), "MINIMOH", "01:30"},
      {"minimum hours: the order text", "TTramelquin0014_02", kMinimum, "TEXTO", "OUTRO TEXTO", nullptr, nullptr,
       TypeIntoEditor("Edmin", "0130"), "MINIMOH", "01:30"},
      // The dot-matrix printer, a network path stored first.
      {"printer: the path", "TTramelquin0014_06", "TTramelquin0014_061", "Impressora", "\\\\OUTRO\\LX300",
       "Edcam", "\\\\OUTRO\\LX300", ClickInEditor("Ed1"), "Impressora", "", "tbimpressora", "Impressora",
       "\\\\SERVIDOR\\EPSON", [](ProgramRun& run) {
         run.Show("TTramelquin0014_06");
         PassGate();
         QWidget* editor = run.Window("TTramelquin0014_061");
         Click(editor, "Ed2");
         TypeIntoEditor("Edcam", "\\\\SERVIDOR\\EPSON")(editor);
         Click(editor, "Btn_Confirmar");
         ASSERT_EQ(tq::testing::Rows("tbimpressora", "Impressora").at(0).at("Impressora"), "\\\\SERVIDOR\\EPSON");
       }},
  };
  return list;
}

// A field of the editor's one row as stored.
std::string Parameter(const EditorChange& e, const char* field) {
  const std::vector<Row> rows = tq::testing::Rows(e.table, e.order);
  return rows.empty() ? "<none>" : rows.front().at(field);
}

// The other station: a second real process changing the editor's row.
std::string OtherStationParameter(const EditorChange& e) {
  ChildProcess station(TQ_ROW_CHANGER, {e.table, e.order, e.key, "set", e.field, e.value});
  const std::string said = station.ReadLine().value_or("<none>");
  station.Wait();
  return said;
}

// Confirmar writes over the parameters only while the fields the editor
// showed hold what it showed: a field it shows changed at another station
// is shown as stored, said, and nothing is written; a field it does not show
// keeps the other station's value.
TEST_F(ChangedMeanwhileTest, TheParameterEditorsWriteOnlyOverWhatTheyShowed) {
  for (const EditorChange& e : EditorChanges()) {
    SCOPED_TRACE(e.name);
    ProgramRun run(*seeded_);
    if (e.prepare) e.prepare(run);
    run.Show(e.gate);
    PassGate();
    QWidget* editor = run.Window(e.editor);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    QApplication::setActiveWindow(editor);
    if (e.shownIn) ASSERT_NE(ShownState(editor, e.shownIn), QString::fromUtf8(e.shownAs));
    const std::string before = Parameter(e, e.editedField);
    ASSERT_EQ(OtherStationParameter(e), "done");
    e.edit(editor);

    run.Boxes().Clear();
    Click(editor, "Btn_Confirmar");
    EXPECT_EQ(Parameter(e, e.field), e.value) << "the other station's value stays";
    if (!e.shownIn) {
      EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
      EXPECT_FALSE(editor->isVisible());
      EXPECT_EQ(Parameter(e, e.editedField), e.editedValue);
      continue;
    }
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordChangedMeanwhile)});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(ShownState(editor, e.shownIn), QString::fromUtf8(e.shownAs)) << "the editor shows the stored value";
    EXPECT_EQ(Parameter(e, e.editedField), e.editedField == std::string(e.field) ? e.value : before)
        << "nothing written";

    // Seen now: the change is written.
    run.Boxes().Clear();
    e.edit(editor);
    Click(editor, "Btn_Confirmar");
    EXPECT_TRUE(run.Boxes().empty()) << LastBox(run);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Parameter(e, e.editedField), e.editedValue);
    if (e.editedField != std::string(e.field)) EXPECT_EQ(Parameter(e, e.field), e.value);
  }
}

}  // namespace
}  // namespace tq::app::test
