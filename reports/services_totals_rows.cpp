#include "reports/services_totals_rows.h"

#include <algorithm>

#include "forms/report_window.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::reports {

WorkDetailRows::WorkDetailRows(const tq::data::Table& detail) {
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

ServicesTotalsTables OpenServicesTotals(const tq::forms::ReportView& view) {
  tq::data::Table& header = view.Table("TBRelatorio8_1");
  tq::data::Table& detail = view.Table("TBRelatorio8_2");
  for (tq::data::Table* t : {&header, &detail}) {
    t->Close();
    t->SetIndexFieldNames("Codigo");
    t->Open();
  }
  return {header, WorkDetailRows(detail)};
}

std::pair<size_t, size_t> WorkDetailRows::Range(const std::string& code) const {
  auto less = [this](const std::vector<std::string>& r, const std::string& c) { return r[codigo_] < c; };
  auto greater = [this](const std::string& c, const std::vector<std::string>& r) { return c < r[codigo_]; };
  const auto first = std::lower_bound(rows_.begin(), rows_.end(), code, less);
  const auto last = std::upper_bound(first, rows_.end(), code, greater);
  return {static_cast<size_t>(first - rows_.begin()), static_cast<size_t>(last - rows_.begin())};
}

size_t WorkDetailRows::Column(const std::string& field) const {
  for (size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k].size() == field.size() &&
        std::equal(field.begin(), field.end(), fields_[k].begin(), [](char a, char b) {
          return tq::ascii::ToLower(a) == tq::ascii::ToLower(b);
        }))
      return k;
  throw tq::data::EngineError("Campo '" + field + "' não encontrado.");
}

}  // namespace tq::reports
