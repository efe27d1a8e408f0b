// A grid of the rows of a query or a table (the windows' DBGrid1 over a
// query or a table object of their own): whole-row selection, the chosen
// row's fields readable by name. Read-only unless EditInPlace is called; no
// row can be deleted in it.
#pragma once

#include <QString>
#include <QTableView>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/stored_amount.h"

namespace tq::data {
class Query;
class Table;
}  // namespace tq::data

namespace tq::forms {

struct GridColumn {
  std::string field;
  QString title;  // empty: the field's name
  int width = 0;  // 0: the grid's default
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

class DatasetGridModel;

// Keeps every column of `view` at least as wide as its heading and its
// longest value in the fonts in force (a bold grid has bold headings),
// never narrower than the width it has now; refitted when the rows, the
// headings or the font change.
void KeepColumnsWhole(QTableView* view);

class DatasetGrid : public QTableView {
  Q_OBJECT
 public:
  DatasetGrid(const char* name, std::vector<GridColumn> columns, QWidget* parent);

  // Reads every row from the first to the end (a table keeps its current row).
  void Load(tq::data::Query& query);
  void Load(tq::data::Table& table);
  void Clear();
  // Takes a row off the grid, its dataset untouched: a row the window knows
  // is gone from the file where it could not read the file again.
  void RemoveRow(int row);

  // The rows loaded from `table` can be edited in place while the grid is
  // enabled (double click, F2 or typing over a cell): a changed cell is
  // written to its row (Edit, the field's text, Post, so the table's
  // after-post handler runs). An error (a row another station is editing)
  // goes to the default error display and the row stays as it was. A cell's
  // editor takes no more characters than its field holds. Rows loaded again
  // while an editor is open (the after-post handler's refresh) are loaded
  // once it has closed.
  void EditInPlace(tq::data::Table& table);

  int RowCount() const;
  // The text of a field of a row as it was read (every field of the
  // dataset, shown or not); "" for a row or field that is not there.
  std::string Value(int row, const std::string& field) const;
  // An amount field of a row as read: shown in the money format, or as
  // stored with its word where no amount holds it (stored_amount.h).
  StoredAmount Amount(int row, const std::string& field) const;
  // What the grid shows (its rows as read and the highlighted one), put back
  // by the function given (a window's action refused partway).
  std::function<void()> KeepShown() const;
  // The highlighted row, -1 when none.
  int CurrentRow() const;
  void SelectRow(int row);

  // Runs when the user chooses a row: a click, a key moving the selection,
  // a mouse button on a row (the original's cell click, key and mouse events).
  void OnRowChosen(std::function<void(int row)> handler);

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void Chosen();
  // Runs `load` now, or once no editor is open.
  void WhenNotEditing(std::function<void()> load);
  DatasetGridModel* model_ = nullptr;
  std::function<void(int)> chosen_;
  std::function<void()> pendingLoad_;
};

}  // namespace tq::forms
