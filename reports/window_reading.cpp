#include "reports/window_reading.h"

#include <QAbstractButton>
#include <QWidget>

#include "core/form_registry.h"
#include "core/order_totals.h"
#include "output/window_data.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"

namespace tq::reports {
namespace {

QWidget* Control(const char* window, const char* control) {
  QWidget* w = tq::core::FindForm(window);
  return w ? tq::ui::FindControl(w, QString::fromLatin1(control)) : nullptr;
}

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

}  // namespace tq::reports
