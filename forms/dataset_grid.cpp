/*
 * Shows the rows of a query or table in a Qt table view. The model copies each row's field texts
 * into maps keyed by lower-case field name, so the grid keeps no live link to the dataset's
 * cursor. DatasetGrid sends every reload, clear and row removal through WhenNotEditing, which
 * holds the action back while a cell editor is open and runs it from closeEditor. When EditInPlace
 * names a table, rows loaded from that table each keep a bookmark, and setData moves to the row by
 * bookmark, writes the field and posts. ColumnFitter keeps columns wide enough for their headings
 * and values, and KeepShown snapshots the rows and highlighted row for later restoring.
 */
#include "forms/dataset_grid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>

#include "forms/stored_amount.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"

namespace tq::forms {
namespace {

// Sets each column to the widest of its width at attach time, its heading's size hint and its
// longest value, and refits on model changes and on font, style or show events.
class ColumnFitter : public QObject {
 public:
  // A child of the header: it goes with the header, before the grid's model
  // (made after the header) is torn down.
  explicit ColumnFitter(QTableView* view) : QObject(view->horizontalHeader()), view_(view) {
    // The widths in force when the fitter is attached become floors that Fit never goes under.
    // DatasetGrid attaches it after setting widths, so a GridColumn width of 0 gives a floor of
    // 100.
    for (int c = 0; c < view->horizontalHeader()->count(); ++c) designed_.push_back(view->columnWidth(c));
    // Both the view and its header are filtered, since a font or style change can reach either
    // one.
    view->installEventFilter(this);
    view->horizontalHeader()->installEventFilter(this);
    // Only the model set at this moment is connected; Fit reads whatever model the view holds when
    // it runs.
    if (QAbstractItemModel* m = view->model()) {
      connect(m, &QAbstractItemModel::modelReset, this, &ColumnFitter::Fit);
      connect(m, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::Fit);
      connect(m, &QAbstractItemModel::dataChanged, this, &ColumnFitter::Fit);
      connect(m, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::Fit);
    }
    // Fits once at once, so the columns start out wide enough for any rows already loaded.
    Fit();
  }

  // Returns false so the event still reaches its target; the filter only refits after it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::Show)
      Fit();
    return false;
  }

  void Fit() {
    // view_ is a QPointer and reads null once the view is destroyed.
    if (!view_) return;
    QHeaderView* header = view_->horizontalHeader();
    const QAbstractItemModel* model = view_->model();
    if (!model) return;
    const QFontMetrics metrics(view_->font());
    // The item view's room around a value: a focus frame margin and a pixel on each side.
    const int margin = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 1;
    for (int c = 0; c < header->count(); ++c) {
      // A column added after attach takes its current width as its floor.
      if (c >= static_cast<int>(designed_.size())) designed_.push_back(view_->columnWidth(c));
      // Example: a floor of 100, a heading hint of 80 and a longest value of 120 px plus a 7 px
      // margin give 127. Every row of every column is measured on each fit.
      int need = std::max(designed_[size_t(c)], header->sectionSizeHint(c));
      for (int r = 0; r < model->rowCount(); ++r)
        need = std::max(need, metrics.horizontalAdvance(model->data(model->index(r, c)).toString()) + margin);
      // A column is resized only when its width differs, which avoids a relayout for each
      // unchanged column.
      if (view_->columnWidth(c) != need) view_->setColumnWidth(c, need);
    }
  }

 private:
  QPointer<QTableView> view_;
  std::vector<int> designed_;
};

}  // namespace

// No handle is returned; the fitter is owned by the header and is deleted with it.
void KeepColumnsWhole(QTableView* view) { new ColumnFitter(view); }

namespace {

// The in-place editor of a cell: an edit as long as the cell's field.
class CellEditor : public QStyledItemDelegate {
 public:
  // fieldSize maps a column to the most characters its editor accepts.
  CellEditor(std::function<int(int column)> fieldSize, QObject* parent)
      : QStyledItemDelegate(parent), fieldSize_(std::move(fieldSize)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* editor = new tq::ui::Edit(parent);
    // Frameless so that the edit sits inside the cell's own borders.
    editor->setFrame(false);
    // The limit is asked of the model each time an editor opens, so it follows the edit table's
    // fields as they are then.
    editor->SetMaxLength(fieldSize_(index.column()));
    return editor;
  }

 private:
  std::function<int(int)> fieldSize_;
};

}  // namespace

// Holds copies of the rows in parallel vectors: rows_ (texts) and words_ (stored words) have one
// entry per row. bookmarks_ has one per row only when the rows came from the edit table, and is
// empty otherwise. money_ names the money fields.
class DatasetGridModel : public QAbstractTableModel {
 public:
  DatasetGridModel(std::vector<GridColumn> columns, QObject* parent)
      : QAbstractTableModel(parent), columns_(std::move(columns)) {}

  // A template, so one body serves both Query and Table; only a Table can record bookmarks.
  template <class Dataset>
  void Load(Dataset& ds) {
    // The reset brackets the refill so that attached views drop every index they hold into the old
    // rows.
    beginResetModel();
    rows_.clear();
    words_.clear();
    bookmarks_.clear();
    money_.clear();
    // An inactive dataset leaves every container empty, giving a grid with no rows.
    if (ds.Active()) {
      for (const tq::data::Field& f : ds.Fields())
        if (f.Kind() == tq::data::FieldKind::Money) money_.insert(Lower(f.FieldName()));
    }
    if (ds.Active() && !ds.IsEmpty()) {
      // Walking from First to Eof moves the dataset's cursor. DatasetGrid::Load(Table&) moves it
      // back afterwards.
      for (ds.First(); !ds.Eof(); ds.Next()) {
        std::map<std::string, std::string> row, words;
        for (const tq::data::Field& f : ds.Fields()) {
          // Keys are lower-cased so that Value and Amount find a field whatever the caller's
          // letter case.
          const StoredAmount v = ReadStoredAmount(f);
          row[Lower(f.FieldName())] = v.text;
          if (v.word) words[Lower(f.FieldName())] = *v.word;
        }
        rows_.push_back(std::move(row));
        words_.push_back(std::move(words));
        // Bookmarks are kept only when this exact table was given to EditInPlace beforehand. Rows
        // from a query or any other table are therefore never editable, and EditInPlace must come
        // before Load for the rows to be editable.
        if constexpr (std::is_same_v<Dataset, tq::data::Table>)
          if (&ds == editTable_) bookmarks_.push_back(ds.GetBookmark());
      }
    }
    endResetModel();
  }
  void RemoveRow(int row) {
    // An out-of-range row is ignored.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    // words_ and bookmarks_ are guarded by their own sizes because bookmarks_ can be empty.
    // Erasing at the same index keeps all vectors aligned with rows_.
    if (row < static_cast<int>(words_.size())) words_.erase(words_.begin() + row);
    if (row < static_cast<int>(bookmarks_.size())) bookmarks_.erase(bookmarks_.begin() + row);
    endRemoveRows();
  }
  void Clear() {
    // Empties rows_ and bookmarks_, so no row stays editable until the next Load.
    beginResetModel();
    rows_.clear();
    bookmarks_.clear();
    endResetModel();
  }
  // Only the pointer is kept: the table must outlive the model, and it takes effect from the next
  // Load.
  void EditInPlace(tq::data::Table& table) { editTable_ = &table; }
  // The rows as read, to be loaded back as they are.
  struct Kept {
    std::vector<std::map<std::string, std::string>> rows, words;
    std::vector<tq::data::Table::Bookmark> bookmarks;
    std::set<std::string> money;
  };
  // Returns copies, so later loads do not change a kept snapshot.
  Kept Keep() const { return {rows_, words_, bookmarks_, money_}; }
  // All four containers are replaced together, so bookmarks line up with their rows again.
  void PutBack(const Kept& kept) {
    beginResetModel();
    rows_ = kept.rows;
    words_ = kept.words;
    bookmarks_ = kept.bookmarks;
    money_ = kept.money;
    endResetModel();
  }
  // Characters the field of a column holds (0: no limit).
  int FieldSize(int column) const {
    // Field names are compared case-insensitively. Only a Text field limits its editor, for
    // example to 30 characters for a 30-character field; other kinds, unmatched columns or no edit
    // table give 0.
    if (!editTable_ || column < 0 || column >= static_cast<int>(columns_.size())) return 0;
    for (const tq::data::Field& f : editTable_->Fields())
      if (Lower(f.FieldName()) == Lower(columns_[size_t(column)].field))
        return f.Kind() == tq::data::FieldKind::Text ? f.Size() : 0;
    return 0;
  }
  std::string Value(int row, const std::string& field) const { return Cell(rows_, row, field); }
  // Example: a money field holding "300" and no word shows as MoneyText("300"). A row with a
  // stored word shows the stored text unchanged.
  StoredAmount Amount(int row, const std::string& field) const {
    StoredAmount v;
    v.text = Value(row, field);
    if (const std::string word = Cell(words_, row, field); !word.empty()) v.word = word;
    v.shown = QString::fromStdString(v.word ? v.text : tq::values::MoneyText(v.text));
    return v;
  }
  // A flat table: any valid parent has no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // Indexes come only from this model, so column() is within columns_.
    const GridColumn& c = columns_[size_t(index.column())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      // Money shows two decimals ("300,00"); a value no amount holds as stored.
      if (money_.count(Lower(c.field))) return Amount(index.row(), c.field).shown;
      return QString::fromStdString(Value(index.row(), c.field));
    }
    // Each column's alignment comes from its GridColumn.
    if (role == Qt::TextAlignmentRole) return int(c.align);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
      const GridColumn& c = columns_[size_t(section)];
      // An empty title falls back to the field name.
      return c.title.isEmpty() ? QString::fromStdString(c.field) : c.title;
    }
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, o, role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Cells are editable only on rows that Editable accepts; other rows stay selectable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (Editable(index.row()) ? Qt::ItemIsEditable : Qt::NoItemFlags);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || !Editable(index.row())) return false;
    const std::string field = columns_[size_t(index.column())].field;
    const std::string text = value.toString().toStdString();
    // Unchanged text returns false with no Edit or Post, so the table's after-post handler does
    // not run.
    if (text == Value(index.row(), field)) return false;
    tq::data::Table& t = *editTable_;
    // Where the table's cursor was, so it can be restored if the write fails.
    const auto here = t.GetBookmark();
    try {
      if (!t.GotoBookmark(bookmarks_[size_t(index.row())])) return false;  // gone meanwhile

      t.Edit();
      t.FieldByName(field).SetAsString(text);
      // The copy is updated before Post because Post's handler may reload the grid. Such a reload
      // is deferred by WhenNotEditing while the editor is still closing. The row's word is dropped
      // because the typed text is now what the row holds.
      rows_[size_t(index.row())][Lower(field)] = text;
      words_[size_t(index.row())].erase(Lower(field));
      t.Post();  // its after-post handler may load the grid again
    } catch (...) {
      // Cancel only when the table is still in an edit state, then return the cursor to where it
      // was.
      if (t.Active() && t.State() != tq::data::DatasetState::Browse) t.Cancel();
      if (t.Active()) t.GotoBookmark(here);
      // Returning false leaves the cell showing the value it had before.
      tq::ui::ShowCurrentException();
      return false;
    }
    // A reload during Post may have shortened the rows, so dataChanged is sent only for a row that
    // is still there.
    if (index.row() < static_cast<int>(rows_.size())) emit dataChanged(index, index);
    return true;
  }
  const std::vector<GridColumn>& columns() const { return columns_; }

 private:
  // Folds byte by byte through tq::ascii::ToLower.
  static std::string Lower(std::string s) {
    for (char& c : s) c = tq::ascii::ToLower(c);
    return s;
  }
  static std::string Cell(const std::vector<std::map<std::string, std::string>>& rows, int row,
                          const std::string& field) {
    // A row out of range, or a field the row lacks, gives "".
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    const auto& r = rows[static_cast<size_t>(row)];
    const auto it = r.find(Lower(field));
    return it == r.end() ? std::string() : it->second;
  }
  std::vector<GridColumn> columns_;
  // Rows loaded from the table edited in place, still open on them.
  bool Editable(int row) const {
    // bookmarks_ is filled only by a Load of editTable_, so its size bounds the editable rows.
    return editTable_ && editTable_->Active() && row >= 0 && row < static_cast<int>(bookmarks_.size());
  }
  std::vector<std::map<std::string, std::string>> rows_;
  // The words of the values no reading of their field takes, by row.
  std::vector<std::map<std::string, std::string>> words_;
  // Not owned; set by EditInPlace.
  tq::data::Table* editTable_ = nullptr;
  std::vector<tq::data::Table::Bookmark> bookmarks_;  // of the rows, when loaded from editTable_
  std::set<std::string> money_;  // the money fields, lower case
};

DatasetGrid::DatasetGrid(const char* name, std::vector<GridColumn> columns, QWidget* parent) : QTableView(parent) {
  setObjectName(QString::fromLatin1(name));
  model_ = new DatasetGridModel(std::move(columns), this);
  setModel(model_);
  // Read-only until EditInPlace enables the editing triggers.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows have a fixed 22 px height that the user cannot resize.
  verticalHeader()->setDefaultSectionSize(22);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  const auto& cols = model_->columns();
  // A GridColumn width of 0 gives 100 px.
  for (size_t i = 0; i < cols.size(); ++i) setColumnWidth(int(i), cols[i].width > 0 ? cols[i].width : 100);
  // Attached after the widths are set, so those widths become the fitter's floors.
  KeepColumnsWhole(this);
  // A click passes the current row to the row-chosen handler through Chosen.
  connect(this, &QTableView::clicked, this, tq::ui::Guarded([this](const QModelIndex&) { Chosen(); }));
}

void DatasetGrid::Load(tq::data::Query& query) {
  WhenNotEditing([this, &query] { model_->Load(query); });
}

void DatasetGrid::Load(tq::data::Table& table) {
  WhenNotEditing([this, &table] {
    // An inactive or empty table has no current row to return to.
    const bool keep = table.Active() && !table.IsEmpty();
    const auto here = keep ? table.GetBookmark() : tq::data::Table::Bookmark{};
    model_->Load(table);
    // Load leaves the cursor at Eof; this puts it back on the row it was on before.
    if (keep) table.GotoBookmark(here);
  });
}

void DatasetGrid::Clear() {
  WhenNotEditing([this] { model_->Clear(); });
}

void DatasetGrid::RemoveRow(int row) {
  WhenNotEditing([this, row] { model_->RemoveRow(row); });
}

// Only the latest deferred action is kept. For example, a Load followed by a Clear while a cell is
// being edited runs only the Clear.
void DatasetGrid::WhenNotEditing(std::function<void()> load) {
  // A model reset under an open (or committing) editor would tear it down
  // while the view still uses it.
  if (state() == QAbstractItemView::EditingState) {
    pendingLoad_ = std::move(load);
    return;
  }
  // An action run now supersedes any deferred one, which would otherwise run later over newer
  // rows.
  pendingLoad_ = nullptr;
  load();
}

void DatasetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The base call runs first so the view can leave EditingState before the deferred action resets
  // the model.
  QTableView::closeEditor(editor, hint);
  // std::exchange empties pendingLoad_ before the call, so an action that defers another through
  // WhenNotEditing is not overwritten or run twice.
  if (pendingLoad_ && state() != QAbstractItemView::EditingState) std::exchange(pendingLoad_, nullptr)();
}

void DatasetGrid::EditInPlace(tq::data::Table& table) {
  model_->EditInPlace(table);
  // The delegate is a child of the grid and asks the model for each column's field size.
  setItemDelegate(new CellEditor([this](int column) { return model_->FieldSize(column); }, this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
}
int DatasetGrid::RowCount() const { return model_->rowCount({}); }
std::string DatasetGrid::Value(int row, const std::string& field) const { return model_->Value(row, field); }
StoredAmount DatasetGrid::Amount(int row, const std::string& field) const { return model_->Amount(row, field); }

std::function<void()> DatasetGrid::KeepShown() const {
  // Shared, so copies of the returned function share one snapshot.
  auto kept = std::make_shared<const DatasetGridModel::Kept>(model_->Keep());
  const int row = CurrentRow();
  // const_cast is needed because a QPointer<DatasetGrid> cannot be made from a const this.
  QPointer<DatasetGrid> grid = const_cast<DatasetGrid*>(this);
  return [grid, kept, row] {
    // Does nothing once the grid has been destroyed.
    if (!grid) return;
    grid->WhenNotEditing([grid, kept] { grid->model_->PutBack(*kept); });
    // SelectRow runs at once against the rows the model holds then; a row outside them clears the
    // selection.
    grid->SelectRow(row);
  };
}

int DatasetGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DatasetGrid::SelectRow(int row) {
  // Example: -1, or a row at or past RowCount, clears both the selection and the current index.
  if (row < 0 || row >= RowCount()) {
    clearSelection();
    setCurrentIndex({});
    return;
  }
  setCurrentIndex(model_->index(row, 0));
  selectRow(row);
}

void DatasetGrid::OnRowChosen(std::function<void(int row)> handler) { chosen_ = std::move(handler); }

void DatasetGrid::Chosen() {
  // Nothing happens without a handler or without a current row.
  if (chosen_ && CurrentRow() >= 0) chosen_(CurrentRow());
}

void DatasetGrid::keyReleaseEvent(QKeyEvent* event) {
  // Runs the handler after every key release, whether or not the key moved the selection.
  QTableView::keyReleaseEvent(event);
  Chosen();
}

}  // namespace tq::forms
