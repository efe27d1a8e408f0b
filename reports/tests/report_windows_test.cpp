// The report window pattern over its eleven members: inputs -> the rows
// found and their order, or the message and the window's state after
// Imprimir; the code look-ups, the date check, the modes of "42_0", the work
// tables of "48_0" and the record picker's carries.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

#include "core/data_module.h"
#include "core/order_totals.h"
#include "core/work_tables.h"
#include "core/record_picker.h"
#include "forms/field_checks.h"
#include "output/document_codes.h"
#include "output/writers.h"
#include "platform/data/table.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/report_windows.h"
#include "reports/tests/reports_fixture.h"
#include "testing/today.h"

namespace tq::reports::testing {
namespace {

using tq::testing::IsToday;
using Setup = std::function<void(QWidget*)>;

struct Case {
  const char* name;
  const char* code;
  Setup setup;
  std::vector<std::string> rows;      // found, in this order (empty: refused)
  std::vector<const char*> messages;  // the boxes shown instead (none: the dialog)
  // The code's own check refused it before Imprimir acted: the inputs stay.
  bool refusedAtTheCode = false;
};

Setup Period(const char* from, const char* to, Setup more = {}) {
  return [=](QWidget* w) {
    if (more) more(w);
    ReportsTest::Set(w, "Eddata1", QString::fromLatin1(from));
    ReportsTest::Set(w, "Eddata2", QString::fromLatin1(to));
  };
}
Setup March(Setup more = {}) { return Period("01/03/2026", "31/03/2026", std::move(more)); }
Setup Inputs(std::function<void(QWidget*)> f) { return f; }

constexpr char kLongPayment[] = "Intervalos inexistentes ou selecione qual a forma de pagamento.";
constexpr char kNone[] = "Intervalos inexistentes.";
constexpr char kSelectPerson[] = "Selecione o cliente ou selecione qual a forma de pagamento.";
constexpr char kSelectDriver[] = "Selecione o motoboy.";
constexpr char kTotalsRefusal[] = "Intervalos inexistentes, tipo de relatório e qual a forma de pagamento.";

const std::vector<Case>& Cases() {
  using T = ReportsTest;
  static const std::vector<Case> cases = {
      // 41_0: one payment kind, by number or by date (bounds included).
      {"cash, à vista, by number", "41_0", March([](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); }),
       {"0000000002", "0000000005", "0000000007"}},
      {"cash, à vista, no order: by date", "41_0", March([](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", -1); }),
       {"0000000002", "0000000007", "0000000005"}},
      {"cash, outros: only FATURADO", "41_0", March([](QWidget* w) { T::Click(w, "Rboutros"); T::Choose(w, "Ed_Ord", 1); }),
       {"0000000003", "0000000004", "0000000008"}},
      {"cash, no payment kind", "41_0", March(), {}, {kLongPayment}},
      {"cash, empty date", "41_0", Period("  /  /    ", "31/03/2026", [](QWidget* w) { T::Click(w, "Rbavista"); }), {},
       {kLongPayment}},
      {"cash, impossible date", "41_0", Period("30/02/2026", "31/03/2026", [](QWidget* w) { T::Click(w, "Rbavista"); }),
       {}, {kLongPayment}},
      {"cash, nothing in the period", "41_0",
       Period("01/05/2026", "31/05/2026", [](QWidget* w) { T::Click(w, "Rbavista"); }), {}, {kNone}},
      {"cash, reversed period", "41_0", Period("31/03/2026", "01/03/2026", [](QWidget* w) { T::Click(w, "Rbavista"); }),
       {}, {kNone}},
      // 42_0: one client or one driver.
      {"by client, total, by number", "42_0",
       March([](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }),
       {"0000000002", "0000000004", "0000000008"}},
      {"by client, à vista", "42_0",
       March([](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 0); }),
       {"0000000002"}},
      {"by driver, total, by date", "42_0",
       March([](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); }),
       {"0000000002", "0000000005"}},
      {"by driver, outros", "42_0",
       March([](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 1); }),
       {"0000000003", "0000000004"}},
      {"by person, no mode", "42_0", March([](QWidget* w) { T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); }),
       {}, {kSelectPerson}},
      {"by person, no payment kind", "42_0", March([](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); }),
       {}, {kSelectPerson}},
      {"by person, empty period", "42_0",
       Period("  /  /    ", "  /  /    ", [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); }),
       {}, {kNone}},
      // 43_0, 45_0: the driver's orders.
      {"driver closing", "43_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }), {"0000000002", "0000000005"}},
      {"driver closing, no driver", "43_0", March(), {}, {kSelectDriver}},
      {"driver closing, no order in the period", "43_0",
       Period("01/05/2026", "31/05/2026", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); }), {}, {kNone}},
      {"driver hours, by number", "45_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000002"); T::Choose(w, "Ed_Ord", 0); }),
       {"0000000003", "0000000004"}},
      {"driver hours, a typed code is padded", "45_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "1"); T::Choose(w, "Ed_Ord", -1); }),
       {"0000000002", "0000000005"}},
      // 44_0, 47_0: the driver's expense items of the period.
      {"driver expenses", "44_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }), {"0000000002", "0000000003"}},
      {"driver expenses, other driver", "44_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000002"); }), {"0000000005"}},
      {"driver expenses, none in the period", "44_0",
       Period("01/01/2026", "31/01/2026", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }), {}, {kNone}},
      {"fixed salary, by description", "47_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 0); }),
       {"0000000003", "0000000002"}},
      {"fixed salary, by date", "47_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 1); }), {"0000000002", "0000000003"}},
      {"fixed salary, driver without salary", "47_0", March([](QWidget* w) { T::Set(w, "Edcodmot", "000002"); }), {},
       {"Este motociclista não tem salário fixo."}, true},
      // 46_0: every order of the period.
      {"order listing", "46_0", March(),
       {"0000000002", "0000000003", "0000000004", "0000000005", "0000000007", "0000000008"}},
      {"order listing, empty date", "46_0", Period("01/03/2026", "  /  /    "), {}, {kNone}},
      // 48_0: header and detail rows in the work tables.
      {"services totals by client, total", "48_0",
       March([](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }),
       {"H000001", "H000002", "H000003", "D000001:0000000002", "D000001:0000000004", "D000001:0000000008",
        "D000002:0000000003", "D000002:0000000005", "D000003:0000000007"}},
      {"services totals by driver, à vista", "48_0",
       March([](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 0); T::Choose(w, "Ed_Ord", 2); }),
       {"H000001", "H000003", "D000001:0000000002", "D000001:0000000005", "D000003:0000000007"}},
      {"services totals, no mode", "48_0", March([](QWidget* w) { T::Choose(w, "Edforma", 2); }), {}, {kTotalsRefusal}},
      {"services totals, nothing found", "48_0",
       Period("01/05/2026", "31/05/2026", [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 1); }), {}, {kNone}},
      // 49_01, 49_02, 4a_01: instalments.
      {"open by period", "49_01", March(), {"0000000012/1/1", "0000000010/1/3", "0000000011/2/2"}},
      {"open of one client", "49_02", March([](QWidget* w) { T::Set(w, "Edcodcli", "000001"); }), {"0000000010/1/3"}},
      {"open of no client", "49_02", March(), {}, {kNone}},
      {"paid by period, whatever the due date", "4a_01", March(), {"0000000011/1/2", "0000000010/2/3"}},
      {"paid, empty period", "4a_01", Period("  /  /    ", "31/03/2026"), {}, {kNone}},
  };
  return cases;
}

class ReportWindowsTest : public ReportsTest {};

// Registering a report window registers its document on each writer of the
// catalogue's entry, and on no other.
TEST_F(ReportWindowsTest, EveryReportHasItsDocumentOnEachWriterOfItsEntry) {
  for (const auto& d : ReportWindowDescriptions()) {
    SCOPED_TRACE(d.code);
    const tq::output::DocumentInfo* doc = tq::output::FindDocument(d.code);
    ASSERT_NE(doc, nullptr);
    for (tq::output::Writer w : {tq::output::kPreview, tq::output::kText, tq::output::kHtml})
      EXPECT_EQ(tq::output::HasDocument(w, d.code), (doc->writers & w) != 0) << "writer " << w;
  }
}

TEST_F(ReportWindowsTest, PrintFlowOverTheElevenWindows) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    tq::forms::ReportWindow* w = Window(c.code);
    w->ClearReportWindow();
    TakeBoxes();
    c.setup(w);
    const int order = w->Ed_Ord ? w->Ed_Ord->currentIndex() : -1;
    std::vector<std::string> found;
    const bool shown = Print(c.code, [&](tq::forms::OutputChoiceDialog& d) {
      found = Keys(c.code);
      d.Btn_RetornarClick();
    });
    const auto texts = TakeBoxes();
    if (!c.messages.empty()) {
      EXPECT_FALSE(shown);
      std::vector<QString> expected;
      for (const char* m : c.messages) expected.push_back(QString::fromUtf8(m));
      EXPECT_EQ(texts, expected);
    } else {
      EXPECT_TRUE(shown);
      EXPECT_TRUE(texts.empty()) << (texts.empty() ? "" : texts[0].toStdString());
      EXPECT_EQ(found, c.rows);
    }
    // The window after Imprimir: cleared (but 48_0 after its own refusal),
    // the order choice kept, the data closed.
    const bool kept = std::string(c.code) == "48_0" && !c.messages.empty() && c.messages[0] == kTotalsRefusal;
    if (c.refusedAtTheCode) {
      EXPECT_EQ(Text(w, "Eddata1"), "01/03/2026");
      EXPECT_EQ(w->CodeEdit->text(), "") << "the refused code emptied";
    } else if (!kept) {
      EXPECT_THAT(Text(w, "Eddata1"), IsToday());
      EXPECT_THAT(Text(w, "Eddata2"), IsToday());
      if (w->CodeEdit) EXPECT_TRUE(w->CodeEdit->text().isEmpty());
      if (w->Rbavista) EXPECT_FALSE(w->Rbavista->isChecked() || w->Rboutros->isChecked());
      if (w->Edforma) EXPECT_EQ(w->Edforma->ItemIndex(), -1);
      // The mode and the observation option are chosen again for every print.
      for (const char* box : {"Rbcliente", "Rbmotoboy", "Rbimp", "Rbcli", "Rbmot"})
        if (auto* b = qobject_cast<QAbstractButton*>(tq::ui::FindControl(w, QString::fromLatin1(box))))
          EXPECT_FALSE(b->isChecked()) << box;
    } else {
      EXPECT_EQ(Text(w, "Eddata1"), "01/03/2026");
      EXPECT_EQ(w->Edforma->ItemIndex(), 2);
    }
    if (w->Ed_Ord) EXPECT_EQ(w->Ed_Ord->currentIndex(), order);
    EXPECT_FALSE(w->query1().Active());
    EXPECT_FALSE(w->table().Active());
  }
}

// A period date no stored date could be (a year outside 1900 to 2100: a
// whole date typed over part of one gives 13/12/0101) is refused before
// any report runs: said naming the date, in every report window, the
// inputs kept and the focus on that date, no dialog, no query.
TEST_F(ReportWindowsTest, APeriodDateNoStoredDateCouldBeIsRefusedNamingIt) {
  using tq::forms::ReportPayment;
  using tq::forms::ReportPerson;
  for (const auto& d : ReportWindowDescriptions()) {
    for (const char* year : {"0101", "1899", "2101"})
      for (const char* edit : {"Eddata1", "Eddata2"}) {
        const QString bad = QStringLiteral("13/12/") + QLatin1String(year);
        SCOPED_TRACE(std::string(d.code) + " " + edit + " " + bad.toStdString());
        tq::forms::ReportWindow* w = Window(d.code);
        w->ShowForm();
        w->ClearReportWindow();
        // A selection the window takes.
        switch (d.person) {
          case ReportPerson::None: break;
          case ReportPerson::Client: Set(w, "Edcodcli", "000001"); break;
          case ReportPerson::Driver: Set(w, "Edcodmot", "000001"); break;
          case ReportPerson::ClientOrDriver:
            Click(w, "Rbcliente");
            Set(w, "Edcodcli", "000001");
            break;
          case ReportPerson::EntryType: Click(w, "Edcomp"); break;
        }
        if (d.payment == ReportPayment::Pair) Click(w, "Rbavista");
        if (d.payment == ReportPayment::Group) Choose(w, "Edforma", 2);
        if (std::string(d.code) == "48_0") Click(w, "Rbcli");
        Set(w, "Eddata1", "01/03/2026");
        Set(w, "Eddata2", "31/03/2026");
        Set(w, edit, bad);
        TakeBoxes();
        EXPECT_FALSE(Print(d.code)) << "the report ran";
        EXPECT_EQ(TakeBoxes(), std::vector<QString>{"'" + bad + QString::fromUtf8("' não é uma data válida.")});
        EXPECT_EQ(Text(w, edit), bad);
        EXPECT_EQ(w->focusWidget(), tq::ui::FindControl(w, QString::fromLatin1(edit)));
        EXPECT_FALSE(w->query1().Active());
        w->Btn_RetornarClick();
      }
  }
}

TEST_F(ReportWindowsTest, QueriesTakeTheirValuesAsParameters) {
  // The code and the period go in as parameters: no typed text in the SQL.
  tq::forms::ReportWindow* w = Window("44_0");
  March([](QWidget* x) { Set(x, "Edcodmot", "000001"); })(w);
  EXPECT_TRUE(Print("44_0", [](tq::forms::OutputChoiceDialog& d) { d.Btn_RetornarClick(); }));
  const std::string sql = w->query1().SQL();
  EXPECT_NE(sql.find(":code"), std::string::npos);
  EXPECT_EQ(sql.find("000001"), std::string::npos);
  EXPECT_EQ(sql.find("2026"), std::string::npos);
  // A code with quotes is refused by its look-up and breaks no query.
  tq::forms::ReportWindow* v = Window("49_02");
  March()(v);
  Set(v, "Edcodcli", QString::fromLatin1("1\" OR"));
  EXPECT_FALSE(Print("49_02"));
  EXPECT_EQ(TakeBoxes(), std::vector<QString>({"Código do cliente inexistente."}));
}

// Opening the window puts today into the period; coming back to it from
// another window keeps the period typed.
TEST_F(ReportWindowsTest, OpeningPutsTodayIntoThePeriodComingBackKeepsIt) {
  for (const char* code : {"41_0", "42_0", "45_0", "48_0", "49_02", "4a_02", "4b_01", "4c_0", "4d_0", "4e_01", "4f_02"}) {
    SCOPED_TRACE(code);
    tq::forms::ReportWindow* w = Window(code);
    // Of the invoice, account and slip windows those by period show no date label.
    const std::string c = code;
    if (c == "4b_01" || c == "4e_01") EXPECT_EQ(w->Lbdata, nullptr);
    if (c == "4a_02" || c == "4c_0" || c == "4d_0" || c == "4f_02") EXPECT_NE(w->Lbdata, nullptr);
    Reactivate(w);
    EXPECT_THAT(Text(w, "Eddata1"), IsToday());
    EXPECT_THAT(Text(w, "Eddata2"), IsToday());
    Set(w, "Eddata1", "01/03/2026");
    Set(w, "Eddata2", "31/03/2026");
    Reactivate(w);
    EXPECT_EQ(Text(w, "Eddata1"), "01/03/2026");
    EXPECT_EQ(Text(w, "Eddata2"), "31/03/2026");
    if (w->Lbdata) EXPECT_THAT(w->Lbdata->text(), IsToday());
    w->Btn_RetornarClick();
    EXPECT_FALSE(w->isVisible());
  }
}

struct LookupCase {
  const char* code;
  const char* mode;  // 42_0: "Rbcliente" or "Rbmotoboy"
  const char* typed;
  const char* code_after;
  const char* name_after;
  const char* message;
};

TEST_F(ReportWindowsTest, CodeLookUpsOnLeavingTheCodeEdit) {
  const LookupCase cases[] = {
      {"49_02", "", "1", "000001", "ALFA COMERCIO LTDA", ""},
      {"49_02", "", "9", "", "", "Código do cliente inexistente."},
      {"49_02", "", "3", "", "", "Situação do Cliente BLOQUEADO."},
      {"42_0", "Rbcliente", "2", "000002", "BETA SERVICOS ME", ""},
      {"42_0", "Rbmotoboy", "2", "000002", "BRUNO SOUZA", ""},
      {"42_0", "Rbmotoboy", "42", "", "", "Código do Motociclista inexistente."},
      {"42_0", "Rbmotoboy", "3", "", "", "Situação do Motociclista BLOQUEADO."},
      {"42_0", "", "7", "000007", "", ""},  // no mode: padded only
      {"43_0", "", "000002", "000002", "BRUNO SOUZA", ""},
      {"44_0", "", "3", "", "", "Situação do Motoboy BLOQUEADO."},
      {"45_0", "", "42", "", "", "Código do motoboy inexistente."},
      {"44_0", "", "2", "000002", "BRUNO SOUZA", ""},
      {"47_0", "", "2", "", "", "Este motociclista não tem salário fixo."},
      {"47_0", "", "1", "000001", "ANA MOTOBOY", ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.typed);
    tq::forms::ReportWindow* w = Window(c.code);
    w->ClearReportWindow();
    if (*c.mode) Click(w, c.mode);
    TakeBoxes();
    w->CodeEdit->setText(QString::fromLatin1(c.typed));
    w->CodeExit();
    EXPECT_EQ(w->CodeEdit->text(), QString::fromLatin1(c.code_after));
    EXPECT_EQ(w->NameEdit->text(), QString::fromLatin1(c.name_after));
    if (*c.message) {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.message));
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
    }
    const auto texts = TakeBoxes();
    if (*c.message) {
      ASSERT_EQ(texts.size(), 1u);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    EXPECT_FALSE(data->TBClientes.Active());
    EXPECT_FALSE(data->TBMotociclista.Active());
  }
}

TEST_F(ReportWindowsTest, UnknownCodeKeepsTheNameShownBefore) {
  tq::forms::ReportWindow* w = Window("44_0");
  w->CodeEdit->setText("1");
  w->CodeExit();
  w->CodeEdit->setText("99");
  w->CodeExit();
  EXPECT_EQ(w->CodeEdit->text(), "");
  EXPECT_EQ(w->NameEdit->text(), "ANA MOTOBOY");
}

TEST_F(ReportWindowsTest, SwitchingModeEmptiesTheCodeAndTheName) {
  auto* w = dynamic_cast<CashByPersonWindow*>(Window("42_0"));
  ASSERT_NE(w, nullptr);
  Click(w, "Rbcliente");
  EXPECT_EQ(w->Label3->text(), "Cliente : ");
  w->CodeEdit->setText("1");
  w->CodeExit();
  ASSERT_EQ(w->NameEdit->text(), "ALFA COMERCIO LTDA");
  Click(w, "Rbmotoboy");
  EXPECT_FALSE(w->Rbcliente->isChecked());
  EXPECT_EQ(w->Label3->text(), QString::fromUtf8("Motociclista : "));
  EXPECT_EQ(w->CodeEdit->text(), "");
  EXPECT_EQ(w->NameEdit->text(), "");
  // A code typed under no mode is emptied when a mode is chosen: nothing
  // prints under a heading the code was never looked up for.
  w->ClearReportWindow();
  w->CodeEdit->setText("3");
  w->CodeExit();
  Click(w, "Rbcliente");
  EXPECT_EQ(w->CodeEdit->text(), "");
  Choose(w, "Edforma", 2);
  March()(w);
  TakeBoxes();
  EXPECT_FALSE(Print("42_0"));
  EXPECT_EQ(TakeBoxes(), std::vector<QString>({kSelectPerson}));
  EXPECT_EQ(w->Label3->text(), "Cliente : ");  // the label keeps the last mode's caption
}

TEST_F(ReportWindowsTest, DateCheckOnLeavingAPeriodEdit) {
  struct DateCase {
    const char* text;
    std::vector<QString> messages;
  };
  const DateCase cases[] = {
      {"31/04/2008", {QString::fromUtf8(tq::forms::kMsgNoDay31)}},
      {"29/02/2007", {QString::fromUtf8(tq::forms::kMsgNoDay29to31)}},
      {"30/02/2008", {QString::fromUtf8(tq::forms::kMsgNoDay30or31)}},
      {"29/02/2008", {}},
      {"32/01/2008", {QString::fromUtf8(tq::forms::kMsgBadDay)}},
      {"15/13/2008", {QString::fromUtf8(tq::forms::kMsgBadMonth)}},
      {"00/00/2008", {QString::fromUtf8(tq::forms::kMsgBadDay), QString::fromUtf8(tq::forms::kMsgBadMonth)}},
      {"  /  /    ", {}},  // left to Imprimir, which refuses it with the window's message
  };
  // The invoice, account and slip windows check in the basic form: the
  // blank text ends in the invalid-date error at once.
  for (const char* code : {"46_0", "4f_01"}) {
    const bool basic = std::string(code) == "4f_01";
    tq::forms::ReportWindow* w = Window(code);
    w->ShowForm();
    for (const DateCase& c : cases) {
      SCOPED_TRACE(std::string(code) + " " + c.text);
      Set(w, "Eddata1", QString::fromLatin1(c.text));
      TakeBoxes();
      Leave(w, "Eddata1");
      const bool blank = std::string(c.text) == "  /  /    ";
      EXPECT_EQ(TakeBoxes(), basic && blank ? std::vector<QString>({QString::fromUtf8("'  /  /    ' não é uma data válida.")})
                                            : c.messages);
      EXPECT_EQ(Text(w, "Eddata1"), QString::fromLatin1(c.text));
    }
    w->Btn_RetornarClick();
  }
}

TEST_F(ReportWindowsTest, WorkTablesCopyTheOrdersByMode) {
  auto* w = dynamic_cast<ServicesTotalsWindow*>(Window("48_0"));
  ASSERT_NE(w, nullptr);
  March([](QWidget* x) { Click(x, "Rbmot"); Choose(x, "Edforma", 1); })(w);
  std::vector<tq::testing::Row> detail;
  int barMax = -1;
  ASSERT_TRUE(Print("48_0", [&](tq::forms::OutputChoiceDialog& d) {
    tq::data::Table& t = *w->FormTable("TBRelatorio8_2");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      tq::testing::Row r;
      for (const auto& f : t.Fields()) r[f.FieldName()] = f.AsString();
      detail.push_back(r);
    }
    t.Close();
    barMax = w->Ed_Bar->maximum();
    d.Btn_RetornarClick();
  }));
  ASSERT_EQ(detail.size(), 3u);
  EXPECT_EQ(barMax, 3);
  EXPECT_EQ(w->Ed_Bar->value(), 0);
  // Driver mode: Valor <- the order's driver total, TotVal <- ValMot, Taxa <-
  // TotTaxaM by the fee rule.
  EXPECT_EQ(detail[0].at("Comanda"), "0000000003");
  EXPECT_EQ(detail[0].at("Cliente"), "BRUNO SOUZA");
  EXPECT_EQ(detail[0].at("Valor"), "70");
  EXPECT_EQ(detail[0].at("TotVal"), "0");
  EXPECT_EQ(detail[0].at("Taxa"), "0");
  EXPECT_EQ(detail[1].at("Comanda"), "0000000004");
  EXPECT_EQ(detail[1].at("Valor"), "41") << "package 25, fee 7, insurance 9";
  EXPECT_EQ(detail[1].at("TotVal"), "25");
  EXPECT_EQ(detail[1].at("Taxa"), "7");
  EXPECT_EQ(detail[2].at("Cliente"), "DIEGO SALARIO FIXO");
  EXPECT_EQ(detail[2].at("Valor"), "9") << "a fixed-salary driver: fee 6 and insurance 3";
  EXPECT_FALSE(w->Rbmot->isChecked());
}

// The work tables as read back: the header rows in Codigo order, the
// detail rows in Codigo order and a code's rows as they were added, every
// field but the row number.
std::vector<std::vector<std::string>> WorkRows(const char* table) {
  tq::data::Query q(tq::core::WorkTableDatabaseName(), std::string("SELECT * FROM ") + table + " ORDER BY Codigo, Cont");
  q.Open();
  std::vector<std::vector<std::string>> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> row;
    for (const auto& f : q.Fields())
      if (f.FieldName() != "Cont") row.push_back(f.FieldName() + "=" + f.AsString());
    rows.push_back(row);
  }
  return rows;
}

// The work tables filled one order at a time through the table objects, as
// the window's steps say: the query's rows in its order, each a detail row
// inserted and posted, then its code sought in the header table (nearest)
// and a header row inserted when the row found holds another code.
void FillOneOrderAtATime(bool driver, int payment, const char* order, const char* from, const char* to) {
  tq::data::Table detail(tq::core::WorkTableDatabaseName(), "tbrelatorio8_2");
  tq::data::Table header(tq::core::WorkTableDatabaseName(), "tbrelatorio8_1");
  header.SetIndexFieldNames("Codigo");
  for (tq::data::Table* t : {&detail, &header}) {
    t->Open();
    t->EmptyTable();
  }
  tq::data::Query q("Tramelquin2007", std::string("SELECT * FROM tbordem WHERE ") +
                                          (payment < 2 ? "Pagamento = :kind AND " : "") +
                                          "Data >= :d1 AND Data <= :d2 ORDER BY " + order + ", rowid");
  if (payment < 2) q.ParamByName("kind").SetAsString(payment == 0 ? "À VISTA" : "FATURADO");
  q.ParamByName("d1").SetAsDate(from);
  q.ParamByName("d2").SetAsDate(to);
  q.Open();
  auto in = [&q](const char* field) { return q.FieldByName(field).AsString(); };
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string code = in(driver ? "CodMot" : "CodCli"), name = in(driver ? "Motoboy" : "Cliente");
    detail.Insert();
    auto out = [&detail](const char* field, const std::string& text) { detail.FieldByName(field).SetAsString(text); };
    out("Codigo", code);
    out("Cliente", name);
    for (const char* f : {"Comanda", "Solicitante", "Hora1", "Hora2", "Hora3", "Hora4", "Pagamento", "Data"}) out(f, in(f));
    out("Valor", driver ? tq::core::OrderDriverTotal(in("ValMot"), in("TotValMot"), in("SeguroM"), in("TotTaxaM"))
                        : in("Valor"));
    out("Taxa", WorkTableFee(in(driver ? "TotTaxaM" : "TotTaxa")));
    out("TotVal", in(driver ? "ValMot" : "TotVal"));
    detail.Post();
    header.FindNearest({code});
    if (header.FieldByName("Codigo").AsString() != code) {
      header.Insert();
      header.FieldByName("Codigo").SetAsString(code);
      header.FieldByName("Cliente").SetAsString(name);
      header.Post();
    }
  }
}

// The window's fill against the one-order-at-a-time fill, in each mode,
// payment kind and order of the query: the same rows, under the same codes,
// in the same order.
TEST_F(ReportWindowsTest, WorkTablesHoldWhatTheOneOrderAtATimeFillWrites) {
  AddAugustOrders();
  auto* w = dynamic_cast<ServicesTotalsWindow*>(Window("48_0"));
  ASSERT_NE(w, nullptr);
  struct Order {
    int item;
    const char *client, *driver;
  };
  const Order orders[] = {{0, "CodCli", "CodMot"}, {1, "Cliente", "Motoboy"}, {2, "Data", "Data"}};
  const char *from = "01/01/2026", *to = "31/12/2026";
  for (const char* mode : {"Rbcli", "Rbmot"})
    for (int payment = 0; payment < 3; ++payment)
      for (const Order& order : orders) {
        SCOPED_TRACE(std::string(mode) + " payment " + std::to_string(payment) + " order " + order.client);
        const bool driver = std::string(mode) == "Rbmot";
        Period(from, to, [&](QWidget* x) {
          Click(x, mode);
          Choose(x, "Edforma", payment);
          Choose(x, "Ed_Ord", order.item);
        })(w);
        std::vector<std::vector<std::string>> header, detail;
        ASSERT_TRUE(Print("48_0", [&](tq::forms::OutputChoiceDialog& d) {
          header = WorkRows("tbrelatorio8_1");
          detail = WorkRows("tbrelatorio8_2");
          d.Btn_RetornarClick();
        }));
        EXPECT_GE(header.size(), 2u);
        EXPECT_GE(detail.size(), 30u);
        FillOneOrderAtATime(driver, payment, driver ? order.driver : order.client, from, to);
        EXPECT_EQ(header, WorkRows("tbrelatorio8_1"));
        EXPECT_EQ(detail, WorkRows("tbrelatorio8_2"));
      }
}

TEST_F(ReportWindowsTest, FeeRule) {
  EXPECT_EQ(WorkTableFee(""), "0,00");
  EXPECT_EQ(WorkTableFee("-5"), "0,00");
  EXPECT_EQ(WorkTableFee("-0,5"), "0,00");
  EXPECT_EQ(WorkTableFee("0"), "0");
  EXPECT_EQ(WorkTableFee("12,5"), "12,5");
  EXPECT_EQ(WorkTableFee(" 3"), "0,00");  // sorts before "0"
}

TEST_F(ReportWindowsTest, RefusedTotalsRequestLeavesTheWorkTablesEmpty) {
  tq::forms::ReportWindow* w = Window("48_0");
  March([](QWidget* x) { Click(x, "Rbcli"); Choose(x, "Edforma", 2); })(w);
  ASSERT_TRUE(Print("48_0", [](tq::forms::OutputChoiceDialog& d) { d.Btn_RetornarClick(); }));
  EXPECT_FALSE(Keys("48_0").empty());
  March()(w);  // no mode: refused
  EXPECT_FALSE(Print("48_0"));
  EXPECT_TRUE(Keys("48_0").empty());
}

TEST_F(ReportWindowsTest, RecordPickerCarriesIntoTheReportWindows) {
  FakeLookup clients(tq::core::kClientLookup, "tbclientes", "CODCLI");
  FakeLookup drivers(tq::core::kDriverLookup, "tbmotociclista", "COD");
  FakeLookup types(tq::core::kEntryTypeLookup, "tbcadlanc", "Codigo");
  tq::core::SetForm(tq::core::kClientLookup, &clients);
  tq::core::SetForm(tq::core::kDriverLookup, &drivers);
  tq::core::SetForm(tq::core::kEntryTypeLookup, &types);
  struct CarryCase {
    const char* code;
    const char* mode;
    FakeLookup* lookup;
    const char* chosen;
    const char* codeAfter;
    const char* nameAfter;
    const char* message;
  };
  const CarryCase cases[] = {
      {"49_02", "", &clients, "000002", "000002", "BETA SERVICOS ME", ""},
      {"49_02", "", &clients, "000003", "", "", "Situação do Cliente BLOQUEADO."},
      {"42_0", "Rbcliente", &clients, "000001", "000001", "ALFA COMERCIO LTDA", ""},
      {"42_0", "Rbmotoboy", &drivers, "000002", "000002", "BRUNO SOUZA", ""},
      {"43_0", "", &drivers, "000003", "", "", "Situação do Motorista BLOQUEADO."},
      {"44_0", "", &drivers, "000002", "000002", "BRUNO SOUZA", ""},
      {"45_0", "", &drivers, "000001", "000001", "ANA MOTOBOY", ""},
      {"47_0", "", &drivers, "000002", "", "", "Este motorista não tem salário fixo."},
      {"47_0", "", &drivers, "000001", "000001", "ANA MOTOBOY", ""},
      {"4a_02", "", &clients, "000002", "000002", "BETA SERVICOS ME", ""},
      {"4b_02", "", &clients, "000006", "000006", "COMPANHIA PAULISTA DE ENTREGAS RAPIDAS E LOGISTICA INTEGRADA LTDA", ""},
      {"4e_02", "", &clients, "000001", "000001", "ALFA COMERCIO LTDA", ""},
      {"4f_02", "", &clients, "000003", "", "", "Situação do Cliente BLOQUEADO."},
      {"4c_0", "", &types, "2", "2", "ALUGUEL", ""},
      {"4d_0", "", &types, "3", "3", "COMBUSTIVEL", ""},
  };
  for (const CarryCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.chosen);
    tq::ui::Form menu(QStringLiteral("TOutraJanela"));  // the main window between two reports
    menu.ShowForm();
    tq::forms::ReportWindow* w = Window(c.code);
    w->ClearReportWindow();
    if (*c.mode) Click(w, c.mode);
    TakeBoxes();
    w->Btn_ConsultarClick();
    ASSERT_TRUE(c.lookup->isVisible());
    Set(w, "Eddata1", "01/03/2026");
    c.lookup->Confirm(c.chosen);
    EXPECT_EQ(w->CodeEdit->text(), QString::fromLatin1(c.codeAfter));
    EXPECT_EQ(w->NameEdit->text(), QString::fromLatin1(c.nameAfter));
    const auto texts = TakeBoxes();
    if (*c.message) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], QString::fromUtf8(c.message));
      EXPECT_TRUE(c.lookup->isVisible());  // the dialog stays open
    } else {
      EXPECT_TRUE(texts.empty());
      EXPECT_FALSE(c.lookup->isVisible());
      EXPECT_THAT(Text(w, "Eddata1"), IsToday());  // shown again: the period is today
    }
    c.lookup->hide();
    w->Btn_RetornarClick();
  }
  // A carried driver code prints as the driver's in "42_0" (no second look-up).
  tq::forms::ReportWindow* w = Window("42_0");
  Click(w, "Rbmotoboy");
  w->Btn_ConsultarClick();
  drivers.Confirm("000002");
  Choose(w, "Edforma", 2);
  March()(w);
  std::vector<std::string> found;
  EXPECT_TRUE(Print("42_0", [&](tq::forms::OutputChoiceDialog& d) {
    found = Keys("42_0");
    d.Btn_RetornarClick();
  }));
  EXPECT_EQ(found, std::vector<std::string>({"0000000003", "0000000004"}));
  // A client carried into "42_0" is never taken for the driver of that code:
  // a mode switched after the choice, or while the look-up is open, empties it.
  for (bool switchFirst : {false, true}) {
    SCOPED_TRACE(switchFirst ? "switched while the look-up is open" : "switched after the choice");
    Click(w, "Rbcliente");
    w->Btn_ConsultarClick();
    ASSERT_TRUE(clients.isVisible());
    if (switchFirst) Click(w, "Rbmotoboy");
    clients.Confirm("000001");
    if (!switchFirst) {
      EXPECT_EQ(w->NameEdit->text(), QStringLiteral("ALFA COMERCIO LTDA"));
      Click(w, "Rbmotoboy");
    }
    clients.hide();
    EXPECT_EQ(w->CodeEdit->text(), QString());
    EXPECT_EQ(w->NameEdit->text(), QString());
  }
  tq::core::SetForm(tq::core::kClientLookup, nullptr);
  tq::core::SetForm(tq::core::kDriverLookup, nullptr);
  tq::core::SetForm(tq::core::kEntryTypeLookup, nullptr);
}

// The view the writers read, over every report description and each of its
// modes and payment choices: the window typed through its controls' names
// (a renamed control fails here) names the typed period, person and payment,
// read after the commit step and again by the print itself.
TEST_F(ReportWindowsTest, TheViewNamesWhatTheWindowWasTyped) {
  using tq::forms::PaymentChoice;
  using tq::forms::ReportPayment;
  using tq::forms::ReportPerson;
  struct Mode {
    const char* control;  // clicked ("" none)
    ReportPerson person;
  };
  struct Payment {
    const char* control;  // clicked, or the radio group chosen
    int item;             // -1: clicked
    PaymentChoice choice;
  };
  struct Person {
    const char *edit, *typed, *code, *name;
  };
  auto modesOf = [](const tq::forms::ReportWindowDescription& d) -> std::vector<Mode> {
    if (d.code == std::string("42_0"))
      return {{"Rbcliente", ReportPerson::Client}, {"Rbmotoboy", ReportPerson::Driver}};
    if (d.code == std::string("48_0")) return {{"Rbcli", ReportPerson::Client}, {"Rbmot", ReportPerson::Driver}};
    if (d.scopeChoice) return {{"Edcomp", d.person}, {"Edlanc", d.person}};
    return {{"", d.person}};
  };
  auto paymentsOf = [](const tq::forms::ReportWindowDescription& d) -> std::vector<Payment> {
    switch (d.payment) {
      case ReportPayment::Pair:
        return {{"Rbavista", -1, PaymentChoice::Cash}, {"Rboutros", -1, PaymentChoice::Billed}};
      case ReportPayment::Group:
        return {{"Edforma", 0, PaymentChoice::Cash},
                {"Edforma", 1, PaymentChoice::Billed},
                {"Edforma", 2, PaymentChoice::Total}};
      case ReportPayment::None: break;
    }
    return {{"", -1, PaymentChoice::None}};
  };
  // The person typed into the code edit of each kind (the client mode of
  // "42_0" and its driver mode share the client's edits).
  auto personOf = [](const tq::forms::ReportWindowDescription& d, ReportPerson p) -> Person {
    const bool clientEdits = d.person != ReportPerson::Driver;
    switch (p) {
      case ReportPerson::Client: return {"Edcodcli", "2", "000002", "BETA SERVICOS ME"};
      case ReportPerson::Driver:
        return {clientEdits ? "Edcodcli" : "Edcodmot", "1", "000001", "ANA MOTOBOY"};
      case ReportPerson::EntryType: return {"Edcod", "1", "1", "VENDAS"};
      default: return {"", "", "", ""};
    }
  };
  size_t printed = 0;
  for (const auto& d : ReportWindowDescriptions()) {
    for (const Mode& mode : modesOf(d))
      for (const Payment& pay : paymentsOf(d)) {
        SCOPED_TRACE(std::string(d.code) + " " + mode.control + " " + pay.control + std::to_string(pay.item));
        tq::forms::ReportWindow* w = Window(d.code);
        w->ClearReportWindow();
        if (*mode.control) Click(w, mode.control);
        // The code only where it takes part: a window without a person has none.
        const Person person = d.person == ReportPerson::None ? Person{"", "", "", ""} : personOf(d, mode.person);
        if (*person.edit) {
          Set(w, person.edit, QString::fromLatin1(person.typed));
          Leave(w, person.edit);
        }
        if (pay.item >= 0) Choose(w, pay.control, pay.item);
        else if (*pay.control) Click(w, pay.control);
        for (const auto& check : d.checks) {
          auto* box = qobject_cast<QAbstractButton*>(tq::ui::FindControl(w, QString::fromLatin1(check.name)));
          ASSERT_NE(box, nullptr) << check.name;
          box->setChecked(true);
        }
        Set(w, "Eddata1", "02/03/2026");
        Set(w, "Eddata2", "30/03/2026");
        ASSERT_TRUE(tq::ui::CommitInputs(w));
        auto expectTyped = [&](const tq::forms::ReportView& v) {
          EXPECT_EQ(v.report, &w->description());
          EXPECT_EQ(v.from, "02/03/2026");
          EXPECT_EQ(v.to, "30/03/2026");
          EXPECT_EQ(v.person, mode.person);
          EXPECT_EQ(v.code, person.code);
          EXPECT_EQ(v.name, person.name);
          EXPECT_EQ(v.payment, pay.choice);
          for (const auto& check : d.checks) EXPECT_TRUE(v.Checked(check.name)) << check.name;
          EXPECT_THROW(v.Checked("Rbnada"), std::logic_error);
          EXPECT_EQ(&v.rows(), &w->query1());
        };
        expectTyped(w->View());
        // The print hands its writers the view it read once, after the commit.
        if (Print(d.code, [&](tq::forms::OutputChoiceDialog& dialog) {
              expectTyped(w->View());
              dialog.Btn_RetornarClick();
            }))
          ++printed;
        TakeBoxes();
      }
  }
  EXPECT_GT(printed, 0u);
}

}  // namespace
}  // namespace tq::reports::testing
