#include "reports/services_totals_rows.h"

#include <algorithm>

#include "forms/report_window.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::reports {

WorkDetailRows::WorkDetailRows(const tq::data::Table& detail) {
  // The rows in the order they were added, then gathered under their exact
  // code: the row a code finds never depends on how texts sort.
  tq::data::Query q(detail.DatabaseName, "SELECT * FROM tbrelatorio8_2 ORDER BY Cont");
  q.Open();
  for (const auto& f : q.Fields()) fields_.push_back(f.FieldName());
  for (size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k] == "Codigo") codigo_ = k;
  std::vector<std::vector<std::string>> added;
  std::vector<std::pair<size_t, size_t>*> rangeOf;  // each added row's code
  std::vector<std::pair<size_t, size_t>*> codes;    // in the order they first come
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> row;
    for (const auto& f : q.Fields()) row.push_back(f.AsString());
    const auto [it, first] = ranges_.try_emplace(row[codigo_]);
    if (first) codes.push_back(&it->second);
    ++it->second.second;  // the code's rows, counted
    rangeOf.push_back(&it->second);
    added.push_back(std::move(row));
  }
  q.Close();
  size_t next = 0;
  for (auto* range : codes) {
    range->first = next;
    next += range->second;
    range->second = range->first;  // where its next row goes
  }
  rows_.resize(added.size());
  for (size_t r = 0; r < added.size(); ++r) rows_[rangeOf[r]->second++] = std::move(added[r]);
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
  const auto it = ranges_.find(code);
  return it == ranges_.end() ? std::pair<size_t, size_t>{0, 0} : it->second;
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
