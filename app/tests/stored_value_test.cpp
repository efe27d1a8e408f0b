// Gravar checks every value it stores the way its input's check would,
// however the value got into the control: over every record window of the
// program, a stored record taken for change, each input with a check given a
// value its check refuses without any event (as code, a carry or any other
// route could put it there): Gravar refuses it and no row changes. A value
// the check took when it was typed and another station made refused before
// Gravar (a client's number stored for another client) is refused too.
#include <gtest/gtest.h>

#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "core/form_registry.h"
#include "testing/child_process.h"
#include "testing/program_run.h"
#include "forms/dataset_grid.h"
#include "forms/field_checks.h"
#include "forms/input_check.h"
#include "forms/record_edit_form.h"
#include "forms/stored_amount.h"
#include "issuing/order_window.h"
#include "core/order_totals.h"
#include "core/record_picker.h"
#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tq::app::test {
namespace {

using namespace tq::testing;

// A value the input's check refuses, written as the control shows it.
QString RefusedValue(QWidget* input) {
  const QString name = input->objectName();
  if (name == QLatin1String("Ed_CodB")) return QStringLiteral("999");
  if (name.contains(QLatin1String("plac"), Qt::CaseInsensitive)) return QStringLiteral("AB");
  if (auto* mask = qobject_cast<tq::ui::MaskEdit*>(input)) {
    const QString m = mask->editMask();
    if (m.contains(QLatin1String("99/99/9999"))) return QStringLiteral("13/12/1503");
    if (m.contains(QLatin1String("99:99"))) return QStringLiteral("25:99");
    if (m.contains(QLatin1String("99.999.999/9999-99"))) return QStringLiteral("11.111.111/1111-11");
    if (m.contains(QLatin1String("999.999.999-99"))) return QStringLiteral("111.111.111-11");
    if (name.contains(QLatin1String("Cnpj"))) return QStringLiteral("11111111111111");
  }
  // The code edits of clients, drivers, expense and entry types.
  return QStringLiteral("999999");
}

// How a stored record of the window is taken for change: by default the
// window's look-up picks its first row, then Alterar (and the password).
struct Change {
  std::string window;
  std::function<void(ProgramRun&, QWidget*)> take;
};

// The button that stores: Gravar, or the chosen item's Alterar where each
// item is stored by its own button (the driver expenses), or Confirmar in a
// window without Gravar (the parameter editors).
const char* StoringAction(const std::string& window) {
  if (window == "TTramelquin0031_0") return "Btn_AltDesp";
  QWidget* w = tq::core::FindForm(window);
  return w && !w->findChild<QAbstractButton*>(QStringLiteral("Btn_Gravar")) ? "Btn_Confirmar" : "Btn_Gravar";
}

void PickFirstAndAlter(ProgramRun& run, QWidget* w) {
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  Click(w, "Btn_Consultar");
  run.Pick(form->description().lookupClass, QString());
  Click(w, "Btn_Alterar");
  PassGate();
}

const std::map<std::string, std::function<void(ProgramRun&, QWidget*)>>& SpecialChanges() {
  static const std::map<std::string, std::function<void(ProgramRun&, QWidget*)>> list = {
      {"TTramelquin00Emp_0",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Alterar");
         PassGate();
       }},
      // Entry 0000000001 taken for change, its first item chosen.
      {"TTramelquin0031_0",
       [](ProgramRun& run, QWidget* w) {
         PickFirstAndAlter(run, w);
         if (auto* grid = w->findChild<tq::forms::DatasetGrid*>(QStringLiteral("DBGrid1"))) {
           grid->SelectRow(0);
           QTest::keyClick(grid, Qt::Key_Home);
         }
         QApplication::processEvents();
       }},
      {"TTramelquin0051_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0051_1", QStringLiteral("BETA"));
         Click(w, "Btn_Alterar");
         PassGate();
       }},
      {"TTramelquin0071_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Alterar");
       }},
      {"TTramelquin0072_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Novo");  // Baixar
         // An amount charged (a settlement of 0,00 asks first).
         QWidget* charged = w->findChild<QWidget*>(QStringLiteral("Ed_ValC"));
         ProgramRun::Type(charged, QStringLiteral("150"));
         ProgramRun::Tab(charged);
       }},
  };
  return list;
}

class StoredValueTest : public SeededProgramSuite {};

// How a window is taken where its storing action stores: a record window's
// stored record for change, any other window as shown.
std::function<void(ProgramRun&, QWidget*)> TakeForChange(QWidget* w) {
  const std::string name = w->objectName().toStdString();
  if (auto it = SpecialChanges().find(name); it != SpecialChanges().end()) return it->second;
  if (dynamic_cast<tq::forms::RecordEditForm*>(w)) return PickFirstAndAlter;
  return [](ProgramRun&, QWidget*) {};
}

TEST_F(StoredValueTest, GravarRefusesAValueItsInputsCheckRefusesHoweverItGotThere) {
  std::vector<Change> changes;
  {
    ProgramRun probe(*seeded_);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
      if (!form) continue;
      const std::string name = w->objectName().toStdString();
      if (auto it = SpecialChanges().find(name); it != SpecialChanges().end())
        changes.push_back({name, it->second});
      else if (!form->description().lookupClass.empty() && form->description().hasAlterar)
        changes.push_back({name, PickFirstAndAlter});
    }
  }
  int refusals = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.window);
    // The record taken for change and stored as it is: nothing refused.
    std::vector<QString> inputs;
    Outcome before;
    {
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(c.window);
      c.take(run, w);
      auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
      ASSERT_TRUE(form->IsEditing()) << "not taken for change";
      for (QWidget* input : w->findChildren<QWidget*>())
        if (tq::forms::HasInputCheck(input) && input->isEnabled() && input->isVisible())
          inputs.push_back(input->objectName());
      run.Boxes().Clear();
      before = run.Take(w);
      Click(w, StoringAction(c.window));
      EXPECT_TRUE(run.Boxes().empty()) << "the stored record itself is refused: "
                                       << run.Boxes().texts().front().toStdString();
    }
    for (const QString& input : inputs) {
      SCOPED_TRACE(input.toStdString());
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(c.window);
      c.take(run, w);
      QWidget* control = w->findChild<QWidget*>(input);
      const QString refused = RefusedValue(control);
      tq::ui::SetControlText(control, refused);  // no event: no check ran
      run.Boxes().Clear();
      Click(w, StoringAction(c.window));
      const Outcome after = run.Take(w);
      EXPECT_FALSE(after.boxes.empty()) << refused.toStdString() << " was taken";
      EXPECT_TRUE(after.tables == before.tables) << "a row changed:\n" << Difference(after, before);
      ++refusals;
    }
  }
  EXPECT_GT(refusals, 0);
}

// A CNPJ or CPF the client window checked when it was typed (valid, no other
// client's), then stored for client 000002 at another station (a second real
// process) before Gravar: Gravar refuses it, and no second client holds it.
TEST_F(StoredValueTest, GravarRefusesANumberAnotherStationStoredForAnotherClientAfterItWasChecked) {
  struct Case {
    const char* name;
    bool alterar;       // client 000001 taken for change, else Novo
    const char* kind;   // the radio button chosen before typing (nullptr: as the record has it)
    const char* typed;  // valid and no client's
    const char* stored;
  } const cases[] = {
      {"Novo, a CNPJ", false, "Rb_Cnpj", "45371892000175", "45.371.892/0001-75"},
      {"Novo, a CPF", false, "Rb_Cpf", "52998224725", "529.982.247-25"},
      {"Alterar of client 000001, a CNPJ", true, nullptr, "45371892000175", "45.371.892/0001-75"},
  };
  auto holders = [](const char* number) {
    int n = 0;
    for (const Row& r : Rows("tbclientes", "CODCLI")) n += r.count("CNPJ") && r.at("CNPJ") == number;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show("TTramelquin0011_0");
    if (c.alterar) {
      Click(w, "Btn_Consultar");
      run.Pick("TTramelquin0011_1", QStringLiteral("ALFA"));
      Click(w, "Btn_Alterar");
    } else {
      Click(w, "Btn_Novo");
      QWidget* name = w->findChild<QWidget*>(QStringLiteral("Ed_Razsoc"));
      ProgramRun::Type(name, QStringLiteral("CLIENTE NOVO"));
      ProgramRun::Tab(name);
    }
    if (c.kind) Click(w, c.kind);
    QWidget* number = w->findChild<QWidget*>(QStringLiteral("Ed_Cnpj"));
    run.Boxes().Clear();
    ProgramRun::Type(number, QString::fromLatin1(c.typed));
    ProgramRun::Tab(number);
    ASSERT_TRUE(run.Boxes().empty()) << "the number was refused when typed";
    ASSERT_EQ(tq::ui::ControlText(number), QString::fromLatin1(c.stored));

    tq::testing::ChildProcess station(TQ_ROW_CHANGER, {"tbclientes", "CODCLI", "000002", "set", "CNPJ", c.stored});
    ASSERT_EQ(station.ReadLine().value_or("<none>"), "done");
    station.Wait();
    const auto clients = Rows("tbclientes", "CODCLI");
    const std::string ownNumber = FieldOf("tbclientes", "CODCLI", "000001", "CNPJ");

    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8("Número do CNPJ ou CPF já cadastrado.")});
    EXPECT_EQ(holders(c.stored), 1) << "stored twice";
    EXPECT_TRUE(Rows("tbclientes", "CODCLI") == clients) << "a client was stored or changed";
    EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "CNPJ"), ownNumber);
  }
}

// A time with a blank digit (shown "13:0_", "1_:00", "_3:00", "13:_0") is no
// time, though a conversion reads "13:0" as 13:00: over every time input of
// every window, its check refuses it when the input is left, and the
// window's storing action refuses it however it got there, storing nothing.
TEST_F(StoredValueTest, EveryTimeInputRefusesATimeWithABlankDigitWhenLeftAndWhenStored) {
  const auto isTime = [](const QWidget* c) {
    auto* mask = qobject_cast<const tq::ui::MaskEdit*>(c);
    return mask && mask->editMask().contains(QLatin1String("99:99")) && HasExitCheck(c);
  };
  const QString blankDigits[] = {QStringLiteral("13:0 "), QStringLiteral("1 :00"), QStringLiteral(" 3:00"),
                                 QStringLiteral("13: 0")};
  const QString message = QString::fromUtf8(tq::forms::kMsgBadHour);
  int rows = 0;
  for (const Preparation& p : AllPreparations(*seeded_, isTime)) {
    std::vector<QString> inputs;
    std::function<void(ProgramRun&, QWidget*)> take;
    {
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(p.window);
      take = TakeForChange(w);
      p.prepare(run, w);
      for (QWidget* c : w->findChildren<QWidget*>())
        if (isTime(c) && c->isVisible() && c->isEnabled()) inputs.push_back(c->objectName());
    }
    for (const QString& input : inputs)
      for (const QString& value : blankDigits) {
        SCOPED_TRACE(p.window + " " + input.toStdString() + " \"" + value.toStdString() + "\"");
        [&] {
          // Left with Tab: its check says so and keeps the user there.
          ProgramRun run(*seeded_);
          QWidget* w = run.Show(p.window);
          p.prepare(run, w);
          auto* edit = w->findChild<QLineEdit*>(input);
          edit->setFocus(Qt::TabFocusReason);
          QApplication::processEvents();
          tq::ui::SetControlText(edit, value);
          ASSERT_EQ(edit->text(), value);
          run.Boxes().Clear();
          ProgramRun::Tab(edit);
          ASSERT_FALSE(run.Boxes().empty()) << "taken when left";
          EXPECT_EQ(run.Boxes().texts().front(), message);
          EXPECT_EQ(QApplication::focusWidget(), edit);
        }();
        [&] {
          // Put there without any event, then stored: refused, nothing written.
          ProgramRun run(*seeded_);
          QWidget* w = run.Show(p.window);
          take(run, w);
          const Outcome before = run.Take(w);
          auto* edit = w->findChild<QLineEdit*>(input);
          ASSERT_TRUE(edit->isEnabled()) << "not taken for change";
          tq::ui::SetControlText(edit, value);
          run.Boxes().Clear();
          Click(w, StoringAction(p.window));
          const Outcome after = run.Take(w);
          EXPECT_FALSE(after.boxes.empty()) << "stored";
          EXPECT_TRUE(after.tables == before.tables) << "a row changed:\n" << Difference(after, before);
        }();
        ++rows;
      }
  }
  EXPECT_GE(rows, 4 * 7) << "the order's three times, the minimum hours and the three surcharge bands";
}

// What Imprimir of a record holding a stored number no amount holds does:
// prints it without naming the number again, names the number once and
// prints nothing (its document would print it), or nothing (the window
// prints no record).
enum class Printing { Printed, Named, Off };

// A stored value no amount holds, as the program shows it (a number by its
// shortest digits, infinity as its inputs show it; a text as stored) and its
// own refusal: a number past the amounts, an infinity too, in one word, a
// text in the other, whatever number it spells.
struct PastTheRange {
  double stored;
  QString text, refusal;
  std::string storedText = {};  // when set, a text stored in place of a number
  std::string storedBlob = {};  // when set, a BLOB of these bytes (shown and quoted as `text`)
  // The word that names it in `field` of the record `record` of `table`.
  QString Said(const std::string& table, const std::string& record, const std::string& field) const {
    return refusal.chopped(1) + QString::fromStdString(" (" + table + ", registro " + record + ", campo " + field + ").");
  }
};
std::vector<PastTheRange> PastTheRangeValues() {
  std::vector<PastTheRange> values;
  const QString notANumber = QString::fromUtf8(" não é um valor numérico válido.");
  for (double stored : {1e17, -1e300}) {
    const std::string text = tq::values::ShortestNumberText(stored);
    values.push_back({stored, QString::fromStdString(text),
                      QString::fromStdString(tq::sys::QuotedValue(text, "'")) +
                          QString::fromUtf8(" não é um valor válido: passa do maior valor que o programa guarda.")});
  }
  for (double stored : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    const std::string text = stored > 0 ? "INF" : "-INF";
    values.push_back({stored, QString::fromStdString(text),
                      QString::fromStdString(tq::sys::QuotedValue(text, "'")) +
                          QString::fromUtf8(" não é um valor válido: passa do maior valor que o programa guarda.")});
  }
  // A word where a number belongs, one that begins with digits (in lower
  // case, shown and quoted as stored in an upper-case input), the words a
  // reading of numbers may take for a number, and texts that read as
  // amounts where a text is typed.
  for (const char* text : {"ABC", "12abc", "NaN", "Infinity", "1,5", "1.234,56"})
    values.push_back({0, QString::fromLatin1(text),
                      QString::fromStdString(tq::sys::QuotedValue(text, "'")) + notANumber, text});
  // A BLOB (the program writes none), quoted by its bytes: digits, and a NUL
  // among them.
  values.push_back({0, QStringLiteral("x'3135'"), QStringLiteral("x'3135'") + notANumber, {}, "15"});
  values.push_back(
      {0, QStringLiteral("x'310035'"), QStringLiteral("x'310035'") + notANumber, {}, std::string("1\0" "5", 3)});
  return values;
}
// 1e17 and a text that reads as an amount where a text is typed.
std::vector<PastTheRange> TwoKinds() {
  std::vector<PastTheRange> two;
  for (const PastTheRange& v : PastTheRangeValues())
    if (v.stored == 1e17 || v.storedText == "1,5") two.push_back(v);
  return two;
}

// Plants `value` in `field` of the row of `table` whose `keyField` is `key`.
void Plant(const PastTheRange& value, const char* table, const char* keyField, const char* key, const char* field) {
  if (!value.storedBlob.empty()) {
    tq::testing::StoreBlobAsIs(table, field, value.storedBlob, {{keyField, key}});
    return;
  }
  if (!value.storedText.empty()) {
    tq::testing::StoreTextAsIs(table, field, value.storedText, {{keyField, key}});
    return;
  }
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(keyField);
  t.Open();
  ASSERT_TRUE(t.FindKey({key}));
  t.Edit();
  t.FieldByName(field).SetAsFloat(value.stored);
  t.Post();
}

// The word that names the value no amount holds in `field` of the row of
// `table` whose `keyField` is `key`, as the data layer reads it.
QString WordOf(const char* table, const char* keyField, const char* key, const char* field) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(keyField);
  t.Open();
  if (!t.FindKey({key})) return QStringLiteral("<no row>");
  const tq::forms::StoredAmount value = tq::forms::ReadStoredAmount(t.FieldByName(field));
  return value.word ? QString::fromStdString(*value.word) : QStringLiteral("<an amount>");
}

// The order window of a run, its orders picked in its look-up.
struct OrderWindow {
  explicit OrderWindow(ProgramRun& r)
      : run(r), w(r.Show("TTramelquin0021_0")), form(dynamic_cast<tq::forms::RecordEditForm*>(w)) {}
  void Pick(const char* number) {
    Click(w, "Btn_Consultar");
    run.Pick(form->description().lookupClass, QString::fromLatin1(number));
    ASSERT_EQ(tq::ui::ControlText(w->findChild<QWidget*>(QStringLiteral("Edcomanda"))), number);
  }
  // Every control as `expected` gives it (a control taken back from view
  // keeps its mark).
  void ExpectControls(std::map<QString, QString> expected, const std::map<const char*, QString>& changed) {
    for (const auto& [control, text] : changed) {
      QString& v = expected[QString::fromLatin1(control)];
      v = text + (v.endsWith(QLatin1String(" (off)")) ? QStringLiteral(" (off)") : QString());
    }
    const std::map<QString, QString> shown = run.Take(w).controls;
    for (const auto& [control, text] : expected) {
      const auto it = shown.find(control);
      EXPECT_EQ(it == shown.end() ? QStringLiteral("<none>") : it->second, text) << control.toStdString();
    }
  }
  ProgramRun& run;
  QWidget* w;
  tq::forms::RecordEditForm* form;
};

// A stored amount no amount holds (another program's, a damaged copy, an
// import of an earlier version): over every window that shows an amount of a
// stored record, the record is shown whole with the value as stored and one
// word naming it (at each Consultar of it); Imprimir says it at most once
// (Printing); Alterar takes it for change without saying it again;
// Gravar refuses it as it stands with the same word, storing nothing; an
// amount typed over it is stored.
TEST_F(StoredValueTest, AStoredAmountPastTheRangeIsNamedOnceAndCanBeCorrected) {
  struct Case {
    const char* window;
    const char* table;
    const char* key;    // the field of the record's key
    const char* field;  // the amount
    const char* input;
    const char* pick = "";             // the look-up's search text
    const char* keyInput = nullptr;    // the key's control (nullptr: the window's code)
    const char* clientInput = nullptr;  // the record's client, where the key is a client's own number
    Printing imprimir = Printing::Named;
    const char* record = nullptr;  // as the word names it, where its key is not the record's
  } const cases[] = {
      {"TTramelquin0011_0", "tbclientes.db", "CODCLI", "VALOR", "Ed_Valor"},
      {"TTramelquin0012_0", "tbmotociclista.db", "COD", "VALOR", "Ed_Valor"},
      {"TTramelquin0012_0", "tbmotociclista.db", "COD", "SALARIO", "Ed_Salario"},
      {"TTramelquin0021_0", "tbordem.db", "COMANDA", "SEGURO", "Edseguro", "", nullptr, nullptr, Printing::Printed},
      {"TTramelquin0023_0", "tbrecibo.db", "RECIBO", "VALOR", "Edvalor"},
      {"TTramelquin0051_0", "tbdupfat.DB", "Duplicata", "Valor", "Edvalor", "BETA", "Edmat", "Edcod",
       Printing::Named, "Cont 4"},
      {"TTramelquin0062_0", "tblancamento.DB", "NumLanc", "Entrada", "Edval", "", nullptr, nullptr, Printing::Off,
       "NumLanc 1"},
      {"TTramelquin0071_0", "tbboleto.DB", "NumDoc", "ValorDoc", "Ed_Val", "20261"},
  };
  for (const PastTheRange& value : PastTheRangeValues())
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.field + " " + value.text.left(20).toStdString());
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.window);
    auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
    ASSERT_NE(form, nullptr);
    auto pick = [&] {
      Click(w, "Btn_Consultar");
      run.Pick(form->description().lookupClass, QString::fromLatin1(c.pick));
    };
    pick();
    const std::string key =
        c.keyInput ? tq::ui::ControlText(w->findChild<QWidget*>(c.keyInput)).toStdString() : form->ShownKey();
    const std::string client =
        c.clientInput ? tq::ui::ControlText(w->findChild<QWidget*>(c.clientInput)).toStdString() : std::string();
    std::string table = c.table;
    table = QString::fromStdString(table.substr(0, table.find('.'))).toLower().toStdString();
    const QString said = value.Said(table, c.record ? c.record : std::string(c.key) + " " + key, c.field);
    // Each row of the record, by its key (and client) as stored.
    auto eachRow = [&](const std::function<void(tq::data::Table&)>& act) {
      tq::data::Table t("Tramelquin2007", c.table);
      t.Open();
      int rows = 0;
      for (t.First(); !t.Eof(); t.Next()) {
        const std::string k = t.FieldByName(c.key).AsString();
        const bool ofKey = k == key || (k.size() < key.size() && std::string(key.size() - k.size(), '0') + k == key);
        if (ofKey && (client.empty() || t.FieldByName("CodCli").AsString() == client)) {
          act(t);
          ++rows;
        }
      }
      return rows;
    };
    std::vector<std::vector<std::pair<std::string, std::string>>> asText;
    ASSERT_GT(eachRow([&](tq::data::Table& t) {
                if (!value.storedText.empty() || !value.storedBlob.empty()) {
                  asText.push_back({{c.key, t.FieldByName(c.key).StoredForm()}});
                  if (c.clientInput) asText.back().emplace_back("CodCli", t.FieldByName("CodCli").StoredForm());
                  return;
                }
                t.Edit();
                t.FieldByName(c.field).SetAsFloat(value.stored);
                t.Post();
              }),
              0)
        << "no row of key " << key;
    for (const auto& where : asText) {
      if (!value.storedBlob.empty()) tq::testing::StoreBlobAsIs(c.table, c.field, value.storedBlob, where);
      else tq::testing::StoreTextAsIs(c.table, c.field, value.storedText, where);
    }

    run.Boxes().Clear();
    pick();
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
    // Consulted again: the word again, once.
    run.Boxes().Clear();
    pick();
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown again";
    QWidget* input = w->findChild<QWidget*>(c.input);
    EXPECT_EQ(tq::ui::ControlText(input), value.text) << "the input shows what the word quotes";
    run.Boxes().Clear();
    Click(w, "Btn_Imprimir");
    const Outcome printed = run.Take(w);
    if (c.imprimir == Printing::Printed) {
      EXPECT_EQ(std::count(printed.boxes.begin(), printed.boxes.end(), said), 0) << "Imprimir: " << Describe(printed);
      EXPECT_NE(printed.document.find(key), std::string::npos) << "not printed: " << Describe(printed);
    } else {
      EXPECT_EQ(printed.boxes, c.imprimir == Printing::Named ? std::vector<QString>{said} : std::vector<QString>{})
          << "Imprimir";
      EXPECT_EQ(printed.document, "") << "printed";
    }
    run.Boxes().Clear();
    Click(w, "Btn_Alterar");
    PassGate();
    EXPECT_TRUE(run.Boxes().empty()) << "Alterar said " << run.Boxes().texts().front().toStdString();
    ASSERT_TRUE(form->IsEditing());
    ASSERT_TRUE(input->isEnabled());

    const Outcome before = run.Take(w);
    run.Boxes().Clear();
    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
    EXPECT_TRUE(run.Take(w).tables == before.tables) << "a row changed";
    EXPECT_TRUE(form->IsEditing());

    run.Boxes().Clear();
    ProgramRun::Type(input, QStringLiteral("12,34"));
    ProgramRun::Tab(input);
    Click(w, "Btn_Gravar");
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    eachRow([&](tq::data::Table& t) { EXPECT_EQ(t.FieldByName(c.field).AsString(), "12,34"); });
  }
}

// An order of each kind (hourly, over the three bands, with packages)
// holding a value no amount holds in a part it stores: the pick shows the
// whole order, the value as stored wherever the window shows it and the
// figures summed from it empty, with one word naming it and its field;
// Alterar takes it for change without a word; leaving an input says nothing.
// A part an input shows (the insurances; the driver's package in a package
// order) is refused at Gravar with the same word until an amount is typed
// over it; a part no input of the order's kind shows (the driver's package
// of an hourly order, his band pay, his fee total, a client's band value) is
// priced afresh as Gravar prices that kind, the new totals shown before they
// are stored. Either way the order is stored as the kind it was, every other
// column as it was.
TEST_F(StoredValueTest, AnOrderHoldingAValueNoAmountHoldsIsCorrectedAsTheKindItIs) {
  struct Kind {
    const char* name;
    const char* order;
    bool package;
  } const kinds[] = {{"hourly", "0000000001", false}, {"bands", "0000000002", false}, {"package", "0000000003", true}};
  struct Part {
    const char* field;
    // [0] an order without packages, [1] one with them.
    std::vector<const char*> shows[2];     // the controls that show the value
    std::vector<const char*> unsummed[2];  // the figures summed from it, left empty
    const char* input[2];                  // the input that shows it, where one does
  } const parts[] = {
      {"VALMOT", {{}, {"Edvalmot", "Lbtotvalm"}}, {{"Edtotvalm"}, {"Edtotvalm"}}, {nullptr, "Edvalmot"}},
      {"TOTVALMOT", {{"Lbtotvalm"}, {}}, {{"Edtotvalm"}, {"Edtotvalm"}}, {nullptr, nullptr}},
      {"TOTTAXAM", {{"Lbtottaxm"}, {"Lbtottaxm"}}, {{"Edtotvalm"}, {"Edtotvalm"}}, {nullptr, nullptr}},
      {"SEGUROM", {{"Edsegurom"}, {"Edsegurom"}}, {{"Edtotvalm"}, {"Edtotvalm"}}, {"Edsegurom", "Edsegurom"}},
      {"SEGURO", {{"Edseguro"}, {"Edseguro"}}, {{}, {}}, {"Edseguro", "Edseguro"}},
      {"VALORN", {{}, {}}, {{"Lbtotval"}, {}}, {nullptr, nullptr}},
  };
  const QString recomputed = QString::fromUtf8(tq::issuing::kMsgTotalsRecomputed);
  for (const PastTheRange& value : TwoKinds())
    for (const Kind& k : kinds)
      for (const Part& p : parts) [&] {
        SCOPED_TRACE(std::string(k.name) + " " + p.field + " " + value.text.toStdString());
        const QString said = value.Said("tbordem", std::string("COMANDA ") + k.order, p.field);
        ProgramRun run(*seeded_);
        OrderWindow order(run);
        QWidget* w = order.w;
        tq::forms::RecordEditForm* form = order.form;
        // The order as it shows, and as a Gravar of it unchanged stores it,
        // before the damage.
        order.Pick(k.order);
        Click(w, "Btn_Alterar");
        PassGate();
        Click(w, "Btn_Gravar");
        ASSERT_FALSE(form->IsEditing()) << "not stored as it is";
        order.Pick(k.order);
        const std::map<QString, QString> whole = run.Take(w).controls;
        auto row = [&k] {
          for (const Row& r : Rows("tbordem", "COMANDA"))
            if (r.at("COMANDA") == k.order) return r;
          return Row{};
        };
        const Row before = row();
        ASSERT_EQ(before.at("PACOTE2"), k.package ? "True" : "False");
        Plant(value, "tbordem.db", "COMANDA", k.order, p.field);
        // Shown after another order: every control of the order, none left
        // from the one before.
        order.Pick("0000000004");
        run.Boxes().Clear();
        order.Pick(k.order);
        EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
        std::map<const char*, QString> changed;
        for (const char* control : p.shows[k.package]) changed[control] = value.text;
        for (const char* control : p.unsummed[k.package]) changed[control] = QString();
        order.ExpectControls(whole, changed);

        run.Boxes().Clear();
        Click(w, "Btn_Alterar");
        PassGate();
        EXPECT_TRUE(run.Boxes().empty()) << "Alterar said " << run.Boxes().texts().front().toStdString();
        ASSERT_TRUE(form->IsEditing());
        for (const char* control : p.shows[k.package])
          EXPECT_EQ(tq::ui::ControlText(w->findChild<QWidget*>(QString::fromLatin1(control))), value.text) << control;
        // Leaving an input bills the order again and says nothing; an input
        // holding the value leaves no totals rather than the ones before.
        QWidget* end = w->findChild<QWidget*>(QStringLiteral("Edhora3"));
        end->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ProgramRun::Tab(end);
        EXPECT_TRUE(run.Boxes().empty()) << "leaving an input said " << run.Boxes().texts().front().toStdString();
        if (const char* input = p.input[k.package]) {
          for (const char* total : {"Edtotval", "Edtotvalm"})
            EXPECT_EQ(tq::ui::ControlText(w->findChild<QWidget*>(QString::fromLatin1(total))), QString()) << total;
          // Refused with the same word, nothing stored, until an amount
          // (the one it held before the damage) is typed over it.
          const Outcome refused = run.Take(w);
          run.Boxes().Clear();
          Click(w, "Btn_Gravar");
          EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
          EXPECT_TRUE(run.Take(w).tables == refused.tables) << "a row changed:\n" << Difference(run.Take(w), refused);
          ASSERT_TRUE(form->IsEditing());
          QWidget* typed = w->findChild<QWidget*>(QString::fromLatin1(input));
          ASSERT_TRUE(typed->isEnabled()) << input;
          ProgramRun::Type(typed, QString::fromStdString(tq::values::MoneyText(before.at(p.field))));
          ProgramRun::Tab(typed);
        }
        // Stored: at once, or after the totals Gravar prices are shown.
        run.Boxes().Clear();
        Click(w, "Btn_Gravar");
        if (run.Boxes().texts() == std::vector<QString>{recomputed}) {
          run.Boxes().Clear();
          Click(w, "Btn_Gravar");
        }
        EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
        EXPECT_FALSE(form->IsEditing()) << "not stored";
        const Row after = row();
        for (const auto& [field, text] : before)
          EXPECT_EQ(after.count(field) ? after.at(field) : "<none>", text) << field;
      }();
}

// An hourly order whose driver's rate holds a value no amount holds: the
// order shows whole, the rate as stored in the driver's value edit, named
// once with the driver's record and field; the order's billing, which pays
// that rate, stores nothing until the rate is corrected.
TEST_F(StoredValueTest, AnOrderWhoseDriversRateNoAmountHoldsIsShownWhole) {
  for (const PastTheRange& value : TwoKinds()) {
    SCOPED_TRACE(value.text.toStdString());
    ProgramRun run(*seeded_);
    OrderWindow order(run);
    QWidget* w = order.w;
    tq::forms::RecordEditForm* form = order.form;
    order.Pick("0000000001");
    const std::map<QString, QString> whole = run.Take(w).controls;
    Plant(value, "tbmotociclista.db", "COD", "000001", "VALOR");
    order.Pick("0000000004");
    run.Boxes().Clear();
    order.Pick("0000000001");
    const QString said = value.Said("tbmotociclista", "COD 000001", "VALOR");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
    order.ExpectControls(whole, {{"Edvalmot", value.text}});
    Click(w, "Btn_Alterar");
    PassGate();
    ASSERT_TRUE(form->IsEditing());
    const Outcome before = run.Take(w);
    run.Boxes().Clear();
    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
    EXPECT_TRUE(run.Take(w).tables == before.tables) << "a row changed:\n" << Difference(run.Take(w), before);
  }
}

// An order holding "1,5" as a text in an input's field: the same text typed
// over it is typed, an amount (1,50 of insurance, 1,5 %), which Gravar
// stores, billed.
TEST_F(StoredValueTest, AnOrderTakesTheSameTextTypedOverAValueItHolds) {
  const struct Case {
    const char *field, *input;
    const char *billed, *total;  // a total stored with it
  } cases[] = {{"SEGURO", "Edseguro", "TOTVAL", "159,95"},
               {"SEGUROM", "Edsegurom", "TOTTAXAM", "3"},
               {"PORCTAXAM", "Edporcm", "TOTTAXAM", "4,35"}};
  const PastTheRange text{0, {}, {}, "1,5"};
  ProgramRun run(*seeded_);
  OrderWindow order(run);
  QWidget* w = order.w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Plant(text, "tbordem.db", "COMANDA", "0000000002", c.field);
    const QString said = WordOf("tbordem.db", "COMANDA", "0000000002", c.field);
    run.Boxes().Clear();
    order.Pick("0000000002");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said});
    Click(w, "Btn_Alterar");
    PassGate();
    ASSERT_TRUE(order.form->IsEditing());
    QWidget* input = w->findChild<QWidget*>(QString::fromLatin1(c.input));
    ASSERT_EQ(tq::ui::ControlText(input), QStringLiteral("1,5"));
    run.Boxes().Clear();
    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "held";
    ProgramRun::Type(input, QStringLiteral("1,5"));
    ProgramRun::Tab(input);
    run.Boxes().Clear();
    Click(w, "Btn_Gravar");
    if (run.Boxes().texts() == std::vector<QString>{QString::fromUtf8(tq::issuing::kMsgTotalsRecomputed)}) {
      run.Boxes().Clear();
      Click(w, "Btn_Gravar");
    }
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    ASSERT_FALSE(order.form->IsEditing()) << "not stored";
    EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000002", c.field), "1,5");
    EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000002", c.billed), c.total);
  }
}

// An order holding two values no amount holds (texts that read as amounts
// where a text is typed, in the client's and the driver's insurance): the
// pick names the first, once; Gravar refuses the first, and once an amount
// is typed over it, the second, which stays as stored until an amount is
// typed over it too; the order is then stored as it was before the damage.
TEST_F(StoredValueTest, AnOrderHoldingTwoValuesNoAmountHoldsRefusesEachUntilTypedOver) {
  ProgramRun run(*seeded_);
  OrderWindow order(run);
  QWidget* w = order.w;
  auto row = [] {
    for (const Row& r : Rows("tbordem", "COMANDA"))
      if (r.at("COMANDA") == "0000000002") return r;
    return Row{};
  };
  // As a Gravar of it unchanged stores it, before the damage.
  order.Pick("0000000002");
  Click(w, "Btn_Alterar");
  PassGate();
  Click(w, "Btn_Gravar");
  ASSERT_FALSE(order.form->IsEditing()) << "not stored as it is";
  const Row before = row();
  const PastTheRange first{0, {}, {}, "1,5"}, second{0, {}, {}, "1.234,56"};
  Plant(first, "tbordem.db", "COMANDA", "0000000002", "SEGURO");
  Plant(second, "tbordem.db", "COMANDA", "0000000002", "SEGUROM");
  const QString firstSaid = WordOf("tbordem.db", "COMANDA", "0000000002", "SEGURO");
  const QString secondSaid = WordOf("tbordem.db", "COMANDA", "0000000002", "SEGUROM");
  run.Boxes().Clear();
  order.Pick("0000000002");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{firstSaid}) << "shown";
  Click(w, "Btn_Alterar");
  PassGate();
  ASSERT_TRUE(order.form->IsEditing());
  QWidget* insurance = w->findChild<QWidget*>(QStringLiteral("Edseguro"));
  QWidget* driversInsurance = w->findChild<QWidget*>(QStringLiteral("Edsegurom"));
  const std::vector<Row> orders = Rows("tbordem", "COMANDA");
  run.Boxes().Clear();
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{firstSaid}) << "Gravar";
  ProgramRun::Type(insurance, QStringLiteral("2,00"));
  ProgramRun::Tab(insurance);
  EXPECT_EQ(tq::ui::ControlText(driversInsurance), QStringLiteral("1.234,56")) << "the second as stored";
  run.Boxes().Clear();
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{secondSaid}) << "Gravar, the first typed over";
  EXPECT_TRUE(Rows("tbordem", "COMANDA") == orders) << "stored";
  ASSERT_TRUE(order.form->IsEditing());
  ProgramRun::Type(driversInsurance, QStringLiteral("0,00"));
  ProgramRun::Tab(driversInsurance);
  run.Boxes().Clear();
  Click(w, "Btn_Gravar");
  EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
  EXPECT_FALSE(order.form->IsEditing()) << "not stored";
  const Row after = row();
  for (const auto& [field, text] : before) EXPECT_EQ(after.count(field) ? after.at(field) : "<none>", text) << field;
}

// A client's or a driver's registered rate, or an order's percentage, that
// no amount holds (a text in the number field, a number past the amounts),
// brought into the order window by each route that brings it there: a typed
// code (an order's typed number), a row picked in the look-up, the package
// box turned off (the person's rate comes back), a stored order shown. It
// shows as stored in its input, never 0,00 nor the value of the person or
// order on view before; one word names it with its record and field; the
// side's total is not summed from it; Gravar refuses it with the same word
// and stores nothing, until an amount is typed over it (a package typed over
// a person's rate, which no input takes otherwise; a percentage typed over
// it), or, for the driver's rate of a stored order, his record is corrected.
// One program per value, its order window used by every case.
TEST_F(StoredValueTest, ARateOrPercentageNoAmountHoldsIsShownAsStoredAndNeverBilled) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Value {
    const char* name;
    double stored;
    const char* text;      // stored as a text in place of the number
    std::string blob = {};  // else, when set, a BLOB of these bytes
  } const values[] = {{"'1,5'", 0, "1,5"},           {"'1.234,56'", 0, "1.234,56"}, {"'12abc'", 0, "12abc"},
                      {"'NaN'", 0, "NaN"},           {"'Infinity'", 0, "Infinity"}, {"1e17", 1e17, nullptr},
                      {"+inf", inf, nullptr},        {"-inf", -inf, nullptr},       {"-1e300", -1e300, nullptr},
                      {"x'3135'", 0, nullptr, "15"}, {"x'310035'", 0, nullptr, std::string("1\0" "5", 3)}};
  enum class Route { TypedCode, LookUp, PackageOff, StoredOrder };
  struct Source {
    const char* name;
    const char *table, *keyField, *key, *field;  // where the value lies
    const char* input;                            // where it shows
    const char* total;                            // the total summed from it ("": the stored one stays)
    const char* another;                          // the person or order on view before it
    std::vector<Route> routes;
  };
  const Source sources[] = {
      {"client's rate", "tbclientes.db", "CODCLI", "000001", "VALOR", "Edvalor", "Edtotval", "000002",
       {Route::TypedCode, Route::LookUp, Route::PackageOff}},
      {"driver's rate", "tbmotociclista.db", "COD", "000002", "VALOR", "Edvalmot", "Edtotvalm", "000001",
       {Route::TypedCode, Route::LookUp, Route::PackageOff, Route::StoredOrder}},
      {"client's percentage", "tbordem.db", "COMANDA", "0000000001", "PORCTAXA", "Edporc", "Edtotval", "0000000005",
       {Route::TypedCode, Route::LookUp}},
      {"driver's percentage", "tbordem.db", "COMANDA", "0000000003", "PORCTAXAM", "Edporcm", "Edtotvalm",
       "0000000005", {Route::TypedCode, Route::LookUp}},
  };
  const char* const routeNames[] = {"typed code", "look-up", "package off", "stored order"};
  const QString recomputed = QString::fromUtf8(tq::issuing::kMsgTotalsRecomputed);
  const QString orderExists = QString::fromUtf8(tq::issuing::kMsgOrderExists);
  auto setField = [](const char* table, const char* keyField, const char* key, const char* field, const char* text) {
    tq::data::Table t("Tramelquin2007", table);
    t.SetIndexFieldNames(keyField);
    t.Open();
    ASSERT_TRUE(t.FindKey({key}));
    t.Edit();
    t.FieldByName(field).SetAsString(text);
    t.Post();
  };
  for (const Value& value : values) {
    SCOPED_TRACE(value.name);
    const PastTheRange planted{value.stored, {}, {}, value.text ? value.text : "", value.blob};
    ProgramRun run(*seeded_);
    OrderWindow order(run);
    QWidget* w = order.w;
    tq::forms::RecordEditForm* form = order.form;
    // The order on view before a damaged one: valid percentages of its own.
    setField("tbordem.db", "COMANDA", "0000000005", "PORCTAXA", "25");
    setField("tbordem.db", "COMANDA", "0000000005", "PORCTAXAM", "25");
    for (const Source& src : sources)
      for (const Route route : src.routes)
        for (const bool anotherFirst : {false, true}) [&] {
          SCOPED_TRACE(std::string(src.name) + ", " + routeNames[static_cast<int>(route)] +
                       (anotherFirst ? ", another first" : ", fresh"));
          Plant(planted, src.table, src.keyField, src.key, src.field);
          // As the data layer reads it: the text shown and the word.
          tq::forms::StoredAmount expected;
          {
            tq::data::Table t("Tramelquin2007", src.table);
            t.SetIndexFieldNames(src.keyField);
            t.Open();
            ASSERT_TRUE(t.FindKey({src.key}));
            expected = tq::forms::ReadStoredAmount(t.FieldByName(src.field));
          }
          ASSERT_TRUE(expected.word) << "read as an amount: " << expected.text;
          const QString said = QString::fromStdString(*expected.word);
          const QString shown = expected.shown;
          std::string table = src.table;
          table = table.substr(0, table.find('.'));
          const std::string names =
              " (" + table + ", registro " + src.keyField + " " + src.key + ", campo " + src.field + ").";
          EXPECT_TRUE(said.endsWith(QString::fromStdString(names))) << said.toStdString();
          ASSERT_NE(shown, QStringLiteral("0,00"));

          if (form->IsEditing()) Click(w, "Btn_Cancel");
          Click(w, "Btn_Limpar");
          run.Boxes().Clear();
          auto* input = w->findChild<QLineEdit*>(QString::fromLatin1(src.input));
          const bool person = src.table != std::string("tbordem.db");
          const bool client = src.table == std::string("tbclientes.db");
          const char* codeEdit = client ? "Edcodcli" : "Edcodmot";
          const char* consult = client ? "Btn_ConsCli" : "Btn_ConsMot";
          const char* lookup = client ? tq::core::kClientLookup : tq::core::kDriverLookup;
          const char* package = client ? "Rbvalor" : "Rbvalmot";
          // Brings the person or order `key` into the window by the route.
          auto bring = [&](const char* key) {
            if (route == Route::StoredOrder || (!person && route == Route::LookUp)) {
              order.Pick(route == Route::StoredOrder && key == std::string(src.key) ? "0000000004" : key);
            } else if (!person) {
              Click(w, "Btn_Novo");
              Check(w, "Rbord");
              ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Edcomanda")), QString::fromLatin1(key));
              ProgramRun::Tab(w->findChild<QWidget*>(QStringLiteral("Edcomanda")));
            } else if (route == Route::LookUp) {
              // Searched by name: ALFA and BETA, ANA and BRUNO.
              const bool first = key == std::string("000001");
              Click(w, consult);
              run.Pick(lookup, QString::fromLatin1(client ? (first ? "ALFA" : "BETA") : (first ? "ANA" : "BRUNO")));
            } else {
              QWidget* code = w->findChild<QWidget*>(QString::fromLatin1(codeEdit));
              ProgramRun::Type(code, QString::fromLatin1(key));
              ProgramRun::Tab(code);
            }
          };
          const bool newOrder = person && route != Route::StoredOrder;
          if (newOrder) {
            Click(w, "Btn_Novo");
            if (route == Route::PackageOff) Check(w, package);
            // A driver's order for a client whose rate reads.
            if (!client) {
              QWidget* code = w->findChild<QWidget*>(QStringLiteral("Edcodcli"));
              ProgramRun::Type(code, QStringLiteral("000002"));
              ProgramRun::Tab(code);
            }
          }
          if (anotherFirst) {
            bring(route == Route::StoredOrder ? "0000000005" : src.another);
            const std::vector<QString> none, exists{orderExists};
            ASSERT_TRUE(run.Boxes().texts() == (!person && route == Route::TypedCode ? exists : none))
                << run.Boxes().texts().front().toStdString();
            run.Boxes().Clear();
            ASSERT_NE(input->text(), shown);
          }
          bring(src.key);
          if (route == Route::PackageOff) {
            EXPECT_TRUE(run.Boxes().empty()) << "the rate named while the package stands";
            Click(w, package);  // turned off: the person's rate comes back
          }
          std::vector<QString> words{said};
          if (!person && route == Route::TypedCode) words.insert(words.begin(), orderExists);
          EXPECT_EQ(run.Boxes().texts(), words) << "shown";
          EXPECT_EQ(input->text(), shown) << "as stored";
          if (newOrder)
            EXPECT_EQ(tq::ui::ControlText(w->findChild<QWidget*>(QString::fromLatin1(src.total))), QString())
                << "a total summed from it";
          if (!newOrder) {
            run.Boxes().Clear();
            Click(w, "Btn_Alterar");
            PassGate();
            EXPECT_TRUE(run.Boxes().empty()) << "Alterar said " << run.Boxes().texts().front().toStdString();
            ASSERT_TRUE(form->IsEditing());
            EXPECT_EQ(input->text(), shown) << "taken for change";
          }
          // Gravar: the same word, nothing stored.
          const std::vector<Row> orders = Rows("tbordem", "COMANDA");
          run.Boxes().Clear();
          Click(w, "Btn_Gravar");
          EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
          EXPECT_TRUE(Rows("tbordem", "COMANDA") == orders) << "an order was stored";
          ASSERT_TRUE(form->IsEditing());
          if (person && newOrder) {
            // The package box on: the rate shown is no package either.
            if (route != Route::PackageOff) {
              Check(w, package);
              run.Boxes().Clear();
              Click(w, "Btn_Gravar");
              EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar with the package on";
              EXPECT_TRUE(Rows("tbordem", "COMANDA") == orders) << "an order was stored";
            } else {
              Check(w, package);
            }
          }
          // Mended: an amount typed over it, or the driver's record corrected.
          if (route == Route::StoredOrder) {
            setField(src.table, src.keyField, src.key, src.field, "12,34");
          } else {
            ProgramRun::Type(input, QStringLiteral("12,5"));
            ProgramRun::Tab(input);
          }
          run.Boxes().Clear();
          Click(w, "Btn_Gravar");
          if (run.Boxes().texts() == std::vector<QString>{recomputed}) {
            run.Boxes().Clear();
            Click(w, "Btn_Gravar");
          }
          EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
          ASSERT_FALSE(form->IsEditing()) << "not stored";
          const std::string stored = form->ShownKey();
          if (route == Route::StoredOrder) {
            EXPECT_EQ(input->text(), QStringLiteral("12,34")) << "the rate billed";
          } else {
            const char* field = person ? (client ? "VALOR" : "VALMOT") : src.field;
            EXPECT_EQ(FieldOf("tbordem", "COMANDA", stored, field), "12,5") << stored;
          }
        }();
  }
}

}  // namespace
}  // namespace tq::app::test
