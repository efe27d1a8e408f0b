/*
 * Reads what the report documents need from their windows: control texts and states by window
 * class and control name, a driver's field from the drivers table, and a window's orders and
 * expense items, which WindowSettlement hands to SettleDriver. The services-totals detail rows are
 * loaded once, sorted by Codigo, so Range finds a code's rows by binary search. The printed-value
 * helpers keep their total as a rounded double.
 */
#include "reports/report_data.h"

#include <QWidget>

#include <algorithm>
#include <cctype>

#include "core/form_registry.h"
#include "core/order_totals.h"
#include "output/window_data.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"

#include <QAbstractButton>

namespace tq::reports {
namespace {

// Null when the form is not open or lacks the control; the readers below turn that into an empty
// text, false or -1.
QWidget* Control(const char* window, const char* control) {
  QWidget* w = tq::core::FindForm(window);
  return w ? tq::ui::FindControl(w, QString::fromLatin1(control)) : nullptr;
}

// Rounds a number to what its text form holds by writing it out and reading it back.
double Held(double v) { return tq::values::ReadNumber(tq::values::NumberAsText(v)); }

}  // namespace

std::string ControlText(const char* window, const char* control) {
  QWidget* c = Control(window, control);
  return c ? tq::ui::ControlText(c).toStdString() : std::string();
}

bool Checked(const char* window, const char* control) {
  auto* b = qobject_cast<QAbstractButton*>(Control(window, control));
  return b && b->isChecked();
}

int ItemIndex(const char* window, const char* control) {
  auto* g = qobject_cast<tq::ui::RadioGroup*>(Control(window, control));
  return g ? g->ItemIndex() : -1;
}

std::string DriverField(const std::string& code, const char* field) {
  tq::data::Table& t = tq::output::DataModuleTable("TBMotociclista");
  // Reopened so Locate sees current rows, and closed again after the value is read.
  t.Close();
  t.Open();
  const bool found = !code.empty() && t.Locate({"COD"}, {code});
  std::string value = found ? t.FieldByName(field).AsString() : std::string();
  t.Close();
  return value;
}

std::string Field(tq::data::Query& q, const char* field) { return q.FieldByName(field).AsString(); }

std::string DriverTotal(tq::data::Query& q) {
  return tq::core::OrderDriverTotal([&q](const char* field) { return Field(q, field); });
}

std::vector<SettlementOrder> SettlementOrders(tq::data::Query& q) {
  std::vector<SettlementOrder> orders;
  q.First();
  // An empty Comanda on the first row counts as no orders at all.
  if (Field(q, "Comanda").empty()) return orders;
  for (; !q.Eof(); q.Next())
    orders.push_back({Field(q, "ValMot"),
                      {Field(q, "TotHorN"), Field(q, "TotHor50"), Field(q, "TotHor100")},
                      Field(q, "SeguroM"),
                      Field(q, "TotTaxaM")});
  // Rewound so the writers read the query from its start.
  q.First();
  return orders;
}

std::vector<SettlementExpense> SettlementExpenses(tq::data::Query& q, const char* keyField) {
  std::vector<SettlementExpense> items;
  q.First();
  // The key field of the first row decides emptiness, as Comanda does for orders.
  if (Field(q, keyField).empty()) return items;
  for (; !q.Eof(); q.Next()) items.push_back({Field(q, "Data"), Field(q, "Valor")});
  q.First();
  return items;
}

DriverSettlement WindowSettlement(const char* window) {
  const std::string code = ControlText(window, "Edcodmot");
  tq::data::Query& orders = tq::output::WindowQuery(window, "Query1");
  tq::data::Query& expenses = tq::output::WindowQuery(window, "Query2");
  // Only the driver-hours window rebuilds Query2, selecting every expense item of the driver in
  // Edcodmot; filtering by period is left to SettleDriver.
  const bool rebuild = std::string(window) == kDriverHours;
  if (rebuild) {
    tq::data::Table& t = tq::output::WindowTable(window, "TBEntrDesp");
    t.Close();
    t.Open();
    expenses.Close();
    expenses.SetSQL("SELECT * FROM tbentrdesp WHERE CodMot = :code");
    expenses.ParamByName("code").SetAsString(code);
    expenses.Open();
  }
  const std::vector<SettlementOrder> o = SettlementOrders(orders);
  const std::vector<SettlementExpense> e = expenses.Active() ? SettlementExpenses(expenses) : std::vector<SettlementExpense>{};
  // The rebuilt query and its table are closed once the items are copied out.
  if (rebuild) {
    tq::output::WindowTable(window, "TBEntrDesp").Close();
    expenses.Close();
  }
  return SettleDriver(o, e, DriverField(code, "VALOR"), ControlText(window, "Eddata1"),
                      ControlText(window, "Eddata2"));
}

WorkDetailRows::WorkDetailRows(const tq::data::Table& detail) {
  // A separate query on the detail table's database, sorted by Codigo then Cont, which is the
  // order Range's binary search needs.
  tq::data::Query q(detail.DatabaseName, "SELECT * FROM tbrelatorio8_2 ORDER BY Codigo, Cont");
  q.Open();
  for (const auto& f : q.Fields()) fields_.push_back(f.FieldName());
  for (size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k] == "Codigo") codigo_ = k;
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> row;
    for (const auto& f : q.Fields()) row.push_back(f.AsString());
    rows_.push_back(std::move(row));
  }
  q.Close();
}

ServicesTotalsTables OpenServicesTotals(const char* window) {
  tq::data::Table& header = tq::output::WindowTable(window, "TBRelatorio8_1");
  tq::data::Table& detail = tq::output::WindowTable(window, "TBRelatorio8_2");
  for (tq::data::Table* t : {&header, &detail}) {
    t->Close();
    // Both tables are reopened on their Codigo index.
    t->SetIndexFieldNames("Codigo");
    t->Open();
  }
  return {header, WorkDetailRows(detail)};
}

std::pair<size_t, size_t> WorkDetailRows::Range(const std::string& code) const {
  // For example, a code whose rows sit at indices 4 to 6 gives {4, 7}; an absent code gives an
  // empty range.
  auto less = [this](const std::vector<std::string>& r, const std::string& c) { return r[codigo_] < c; };
  auto greater = [this](const std::string& c, const std::vector<std::string>& r) { return c < r[codigo_]; };
  const auto first = std::lower_bound(rows_.begin(), rows_.end(), code, less);
  const auto last = std::upper_bound(first, rows_.end(), code, greater);
  return {static_cast<size_t>(first - rows_.begin()), static_cast<size_t>(last - rows_.begin())};
}

size_t WorkDetailRows::Column(const std::string& field) const {
  // Same length, then each letter compared ignoring case; the first match wins, and an unknown
  // name throws EngineError.
  for (size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k].size() == field.size() &&
        std::equal(field.begin(), field.end(), fields_[k].begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return k;
  throw tq::data::EngineError("Campo '" + field + "' não encontrado.");
}

std::string PercentText(const std::string& text) {
  const auto v = tq::values::ParseDecimal(text);
  return (v ? tq::values::FormatFloat("##0", *v) : std::string("0")) + " %";
}

std::string PrintedTotal::Add(const std::string& moneyField) {
  const std::string printed = tq::values::MoneyText(moneyField);
  AddPrinted(printed);
  return printed;
}

void PrintedTotal::AddPrinted(const std::string& printed) {
  // Each sum is rounded through Held, so the total stays at what its text shows after every line.
  value_ = Held(value_ + tq::values::ReadNumber(printed));
}

std::string PrintedTotal::Text() const { return tq::values::MoneyText(value_); }

void AddTimeParts(const std::string& time, long long& hours, long long& minutes) {
  auto part = [](const std::string& s) -> long long {
    std::string t = s;
    if (t.empty() || t == "  " || t == " ") return 0;
    return static_cast<long long>(tq::values::ReadNumber(t));
  };
  if (time.empty()) return;
  // Hours come from characters 1-2 and minutes from 4-5: "07:45" adds 7 and 45, and three
  // characters or fewer add hours only.
  hours += part(time.substr(0, 2));
  if (time.size() > 3) minutes += part(time.substr(3, 2));
}

}  // namespace tq::reports
