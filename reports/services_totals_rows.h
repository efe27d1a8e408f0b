// The services-totals report's rows: the work tables the "48_0" window
// filled, read back for the writers.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tq::data {
class Query;
class Table;
}  // namespace tq::data

namespace tq::forms {
struct ReportView;
}

namespace tq::reports {

// The detail rows of the services-totals work table (tbrelatorio8_2), read
// once and grouped by their exact code, rows of one code in the order they
// were added; `detail` is the table object (only its database is used).
class WorkDetailRows {
 public:
  explicit WorkDetailRows(const tq::data::Table& detail);
  // The rows [first, last) of a code (none for a code without rows).
  std::pair<size_t, size_t> Range(const std::string& code) const;
  const std::string& Get(size_t row, const std::string& field) const { return rows_[row][Column(field)]; }
  // A field's column (matched without regard to case), for At.
  size_t Column(const std::string& field) const;
  const std::string& At(size_t row, size_t column) const { return rows_[row][column]; }
  size_t size() const { return rows_.size(); }

 private:
  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> rows_;
  std::unordered_map<std::string, std::pair<size_t, size_t>> ranges_;
  size_t codigo_ = 0;
};

// The "48_0" window's work-table objects (TBRelatorio8_1, TBRelatorio8_2)
// reopened in Codigo order, with the detail rows read once.
struct ServicesTotalsTables {
  tq::data::Table& header;
  WorkDetailRows rows;
};
ServicesTotalsTables OpenServicesTotals(const tq::forms::ReportView& view);

}  // namespace tq::reports
