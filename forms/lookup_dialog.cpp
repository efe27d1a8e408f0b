#include "forms/lookup_dialog.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "forms/stored_amount.h"
#include "platform/ui/application.h"
#include "platform/ui/images.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/system/value_formats.h"

namespace tq::forms {

// Read-only rows of the dialog's table in its current order and filter. The
// rows are read as the grid shows them, a block at a time, through a table
// object of the model's own, so a table of any size opens at once.
class LookupGridModel : public QAbstractTableModel {
 public:
  LookupGridModel(const LookupDescription& d, QObject* parent)
      : QAbstractTableModel(parent),
        columns_(d.columns),
        filterField_(d.filterField),
        filterValue_(d.filterValue),
        reader_("Tramelquin2007", d.tableName) {}

  // Takes the row count of `t` in its order; rows read before are forgotten.
  void Load(tq::data::Table& t) {
    beginResetModel();
    blocks_.clear();
    anchor_ = {};
    count_ = 0;
    if (t.Active()) {
      reader_.SetFilter(filterField_, filterValue_);
      reader_.SetIndexFieldNames(t.IndexFieldNames());
      reader_.Open();
      count_ = static_cast<int>(t.RecordCount());
    }
    endResetModel();
  }
  void Clear() {
    beginResetModel();
    blocks_.clear();
    anchor_ = {};
    count_ = 0;
    reader_.Close();
    endResetModel();
  }
  // The dialog's table stands on `bookmark` at `row`: rows are read from
  // there rather than counted from an end of the order.
  void Anchor(int row, tq::data::Table::Bookmark bookmark) { anchor_ = {row, std::move(bookmark)}; }
  // The row shown at `row`, with the key it showed (none when there is no row).
  tq::data::Table::Bookmark BookmarkOf(int row) const {
    const Row* r = RowAt(row);
    return r ? r->bookmark : tq::data::Table::Bookmark{};
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const Row* r = RowAt(index.row());
    return r ? r->texts.value(index.column()) : QVariant();
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
      const auto& c = columns_[size_t(section)];
      return c.title.isEmpty() ? QString::fromStdString(c.field) : c.title;
    }
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, o, role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

 private:
  struct Row {
    tq::data::Table::Bookmark bookmark;
    QStringList texts;
  };
  static constexpr int kBlock = 64;        // rows read at a time
  static constexpr size_t kKeptBlocks = 64;

  // Money shows two decimals ("300,00"); a value no amount holds as stored.
  static std::string CellText(tq::data::Field& f) {
    return f.Kind() == tq::data::FieldKind::Money ? ReadStoredAmount(f).shown.toStdString() : f.DisplayText();
  }

  const Row* RowAt(int row) const {
    if (row < 0 || row >= count_ || !reader_.Active()) return nullptr;
    const std::vector<Row>& block = BlockAt(row / kBlock);
    const size_t i = size_t(row % kBlock);
    return i < block.size() ? &block[i] : nullptr;
  }
  const std::vector<Row>& BlockAt(int b) const {
    if (auto it = blocks_.find(b); it != blocks_.end()) return it->second;
    if (blocks_.size() >= kKeptBlocks) blocks_.clear();
    // A block next to one read, or around the dialog's row, is reached by
    // steps from a row read; any other block is sought by its position.
    bool there = WalkTo(b * kBlock);
    if (!there) there = reader_.MoveToRecNo(static_cast<long long>(b) * kBlock + 1);
    std::vector<Row> rows;
    if (there) {
      std::vector<tq::data::Field*> fields;
      for (const auto& c : columns_) fields.push_back(&reader_.FieldByName(c.field));
      for (int i = 0; i < kBlock && b * kBlock + i < count_ && !reader_.Eof(); ++i, reader_.Next()) {
        Row r{reader_.GetBookmark(), {}};
        for (auto* f : fields) r.texts << QString::fromStdString(CellText(*f));
        rows.push_back(std::move(r));
      }
    }
    return blocks_[b] = std::move(rows);
  }

  // Puts the reader on row `n` by steps from a row whose place is known
  // within a block's length of it (the end of the block above, the start of
  // the block below, the dialog's row); false when there is none.
  bool WalkTo(int n) const {
    auto from = [&](int known, const tq::data::Table::Bookmark& bookmark) {
      if (!bookmark || std::abs(known - n) > kBlock || !reader_.GotoBookmark(bookmark)) return false;
      for (; known < n; ++known)
        if (reader_.Next(), reader_.Eof()) return false;
      for (; known > n; --known)
        if (reader_.Prior(), reader_.Bof()) return false;
      return true;
    };
    const int b = n / kBlock;
    if (auto above = blocks_.find(b - 1); above != blocks_.end() && !above->second.empty() &&
                                         from(b * kBlock - 1, above->second.back().bookmark))
      return true;
    if (auto below = blocks_.find(b + 1); below != blocks_.end() && !below->second.empty() &&
                                         from((b + 1) * kBlock, below->second.front().bookmark))
      return true;
    return from(anchor_.row, anchor_.bookmark);
  }

  struct Anchored {
    int row = 0;
    tq::data::Table::Bookmark bookmark;
  };

  std::vector<LookupColumn> columns_;
  std::string filterField_, filterValue_;
  mutable tq::data::Table reader_;
  int count_ = 0;
  Anchored anchor_;
  mutable std::unordered_map<int, std::vector<Row>> blocks_;
};

LookupDialog::LookupDialog(LookupDescription description, QWidget* parent)
    : tq::ui::Form(description.className, parent),
      desc_(std::move(description)),
      table_("Tramelquin2007", desc_.tableName),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(desc_.caption);
  SetBorderIcons(0);  // left only by Cancelar, Retornar or a confirmed row
  resize(desc_.width, desc_.height);
  table_.SetIndexFieldNames(desc_.designOrder);
  table_.SetFilter(desc_.filterField, desc_.filterValue);
  refresh_.WatchPosts(table_);  // the dialog itself never posts

  GroupBox1 = new QGroupBox(QStringLiteral("Tipo de pesquisa:"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* radios = new QGridLayout(GroupBox1);
  const int perRow = 4;
  for (size_t i = 0; i < desc_.orders.size(); ++i) {
    auto* rb = new QRadioButton(desc_.orders[i].caption, GroupBox1);
    rb->setObjectName(QString::fromLatin1(desc_.orders[i].radioName));
    radios->addWidget(rb, int(i) / perRow, int(i) % perRow);
    orderButtons.push_back(rb);
  }
  orderButtons[size_t(desc_.defaultOrder)]->setChecked(true);
  for (size_t i = 0; i < orderButtons.size(); ++i)
    tq::ui::OnRadioButtonClick(orderButtons[i], [this, i] { OrderClick(int(i)); });

  Btn_Cancel = new QPushButton(tq::ui::StandardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Retornar = new QPushButton(tq::ui::StandardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Retornar"), this);
  Btn_Retornar->setObjectName(QStringLiteral("Btn_Retornar"));
  for (QPushButton* b : {Btn_Cancel, Btn_Retornar}) {
    b->setAutoDefault(false);
    b->setMinimumSize(96, 36);
  }
  connect(Btn_Cancel, &QPushButton::clicked, this, tq::ui::Guarded([this](bool) { Btn_CancelClick(); }));
  connect(Btn_Retornar, &QPushButton::clicked, this, tq::ui::Guarded([this](bool) { Btn_RetornarClick(); }));

  Label1 = tq::ui::MakePlainLabel(desc_.orders[size_t(desc_.defaultOrder)].prompt, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  auto* edit = new tq::ui::Edit(desc_.searchEdit, this);
  edit->SetCharCase(tq::ui::CharCase::Upper);
  Ed_Desc = edit;
  connect(Ed_Desc, &QLineEdit::textChanged, this, tq::ui::Guarded([this](const QString&) { Ed_DescChange(); }));

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  model_ = new LookupGridModel(desc_, this);
  DBGrid1->setModel(model_);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // read-only: no editing, no deletion
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setTabKeyNavigation(true);
  DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // A column is never narrower than its title.
  for (size_t i = 0; i < desc_.columns.size(); ++i)
    DBGrid1->setColumnWidth(int(i), qMax(desc_.columns[i].width > 0 ? desc_.columns[i].width : 110,
                                         DBGrid1->horizontalHeader()->sectionSizeHint(int(i))));
  DBGrid1->viewport()->installEventFilter(this);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          tq::ui::Guarded([this](const QModelIndex& current, const QModelIndex&) {
            if (syncing_ || !current.isValid() || !table_.Active()) return;
            if (const auto row = model_->BookmarkOf(current.row())) table_.GotoBookmark(row);
          }));

  if (desc_.enterConfirms) {
    tq::ui::OnKeyPress(Ed_Desc, [this](char16_t& key) { ConfirmKey(key); });
    tq::ui::OnKeyPress(DBGrid1, [this](char16_t& key) { ConfirmKey(key); });
  }

  if (desc_.browseOnly) Btn_Cancel->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox1, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Btn_Cancel);
  buttons->addWidget(Btn_Retornar);
  buttons->addStretch(1);
  top->addLayout(buttons);
  auto* search = new QHBoxLayout;
  search->addWidget(Label1);
  search->addWidget(Ed_Desc, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(search);
  root->addWidget(DBGrid1, 1);

  std::vector<QWidget*> tabs;
  for (const char* name : desc_.tabOrder)
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) tabs.push_back(w);
  for (size_t i = 1; i < tabs.size(); ++i) setTabOrder(tabs[i - 1], tabs[i]);
}

LookupDialog::~LookupDialog() = default;

tq::data::Table* LookupDialog::FormTable(const std::string& name) {
  return name == desc_.tableObject ? &table_ : nullptr;
}

int LookupDialog::highlightedRow() const {
  const QModelIndex i = DBGrid1->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void LookupDialog::Reload() {
  syncing_ = true;
  model_->Load(table_);
  syncing_ = false;
  const int row = CurrentGridRow();
  if (row >= 0) model_->Anchor(row, table_.GetBookmark());
  SyncGrid(row);
}

int LookupDialog::CurrentGridRow() const {
  return table_.Active() && !table_.IsEmpty() ? static_cast<int>(table_.RecNo()) - 1 : -1;
}

void LookupDialog::SyncGrid(int row) {
  syncing_ = true;
  if (row >= 0 && row < model_->rowCount({})) {
    DBGrid1->selectRow(row);
    DBGrid1->setCurrentIndex(model_->index(row, 0));
    // The row sought in the middle of the grid (as near as the first and
    // last rows allow), clear of its edges.
    DBGrid1->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
  } else {
    DBGrid1->clearSelection();
  }
  syncing_ = false;
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
  // The grid's room shrank (a scroll bar came, the window was made
  // smaller): the highlighted row, whole before, stays whole.
  if (watched == DBGrid1->viewport() && event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    const QModelIndex current = DBGrid1->currentIndex();
    const QRect row = current.isValid() ? DBGrid1->visualRect(current) : QRect();
    if (row.isValid() && QRect(QPoint(0, 0), resize->oldSize()).contains(row) &&
        !QRect(QPoint(0, 0), resize->size()).contains(row))
      // Once the grid has taken its new size (and scroll range).
      QMetaObject::invokeMethod(
          this,
          [this, at = QPersistentModelIndex(current)] {
            if (at.isValid() && at == DBGrid1->currentIndex()) DBGrid1->scrollTo(at, QAbstractItemView::EnsureVisible);
          },
          Qt::QueuedConnection);
  }
  return tq::ui::Form::eventFilter(watched, event);
}

void LookupDialog::FormShow() { FormRefresh(); }

void LookupDialog::FormRefresh() {
  if (!table_.Active()) return;
  tq::data::RefreshGroup::RefreshIfOpen(table_);
  Reload();
}

void LookupDialog::FormClose() { model_->Clear(); }

void LookupDialog::ApplyOrder(int index) {
  const LookupOrder& o = desc_.orders[size_t(index)];
  table_.Close();
  model_->Clear();
  table_.SetIndexName(o.indexName);
  Label1->setText(o.prompt);
  table_.Open();
  GoToStart();
  Reload();
}

void LookupDialog::GoToStart() {
  if (desc_.endOnLastRow) table_.Last();
  else table_.First();
}

bool LookupDialog::OnFilteredRow() {
  if (desc_.filterField.empty()) return true;
  return table_.Active() && !table_.IsEmpty() &&
         table_.FieldByName(desc_.filterField).AsString() == desc_.filterValue;
}

void LookupDialog::FormActivate() {
  refresh_.InstallAsActivationHandler();
  QRadioButton* def = orderButtons[size_t(desc_.defaultOrder)];
  if (!def->isChecked()) def->setChecked(true);  // runs its own click handler first (the text goes)
  ApplyOrder(desc_.defaultOrder);
  // A text still there was typed for this order: the highlight goes to the row it names.
  if (!Ed_Desc->text().isEmpty()) Ed_DescChange();
}

void LookupDialog::OrderClick(int index) {
  ApplyOrder(index);
  // What is typed next is a search of this order alone, not more of a text
  // typed for another one.
  emptying_ = true;
  Ed_Desc->clear();
  emptying_ = false;
  DBGrid1->viewport()->update();
  Ed_Desc->setFocus();
}

void LookupDialog::Ed_DescChange() {
  if (!table_.Active() || emptying_) return;
  const std::string text = Ed_Desc->text().toStdString();
  if (text.empty())
    GoToStart();
  else
    table_.FindNearest({text});
  // A row stored or removed by another station since the grid was read:
  // read the grid again, so the highlighted row is always the row a
  // confirmation carries.
  const int row = CurrentGridRow();
  if (row >= 0) model_->Anchor(row, table_.GetBookmark());
  if (row >= 0 && (row >= model_->rowCount({}) || model_->BookmarkOf(row) != table_.GetBookmark()))
    Reload();
  else
    SyncGrid(row);
}

void LookupDialog::Confirm() {
  // A row of another kind is never handed back.
  if (carry_ && !desc_.browseOnly && OnFilteredRow()) carry_(callerTag_);
}

bool LookupDialog::OnHighlightedRow() {
  const int row = highlightedRow();
  const tq::data::Table::Bookmark bookmark =
      row >= 0 && table_.Active() ? model_->BookmarkOf(row) : tq::data::Table::Bookmark{};
  // The row is read again only under the key the grid showed: deleted since,
  // or its place in the file taken by another record, it is gone. A failed
  // move leaves the table on the row it was on, which is not the row picked:
  // that row is never carried instead.
  if (!bookmark || table_.GotoBookmark(bookmark)) return true;
  tq::ui::MessageBox(QString::fromUtf8(kMsgPickedRowGone), QString::fromUtf8(tq::ui::kAttentionCaption),
                     tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
  FormRefresh();
  return false;
}

void LookupDialog::ConfirmHighlighted() {
  if (OnHighlightedRow()) Confirm();
}

void LookupDialog::ConfirmKey(char16_t& key) {
  if (key != 13) return;
  key = 0;
  // The row on view, as Retornar confirms it: never sought again first, which
  // would read a grid gone stale again and confirm whatever row the search
  // lands on now instead of the one the user saw.
  ConfirmHighlighted();
}

void LookupDialog::Btn_RetornarClick() {
  if (desc_.browseOnly) {
    Close();
    table_.Close();
    model_->Clear();
    return;
  }
  ConfirmHighlighted();
}

void LookupDialog::Btn_CancelClick() {
  Close();
  table_.Close();
  model_->Clear();
}

void LookupDialog::Launch(const std::string& callerTag, tq::core::CarryRoutine carry) {
  ShowForm();
  Ed_Desc->clear();
  Ed_Desc->setFocus();
  callerTag_ = callerTag;
  carry_ = carry;
}

}  // namespace tq::forms
