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
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <unordered_map>

#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/images.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::forms {

// Read-only rows of the dialog's table in its current order.
class LookupGridModel : public QAbstractTableModel {
 public:
  LookupGridModel(const std::vector<LookupColumn>& columns, std::string filterField, std::string filterValue,
                  QObject* parent)
      : QAbstractTableModel(parent),
        columns_(columns),
        filterField_(std::move(filterField)),
        filterValue_(std::move(filterValue)) {}

  void Load(tq::data::Table& t) {
    beginResetModel();
    rows_.clear();
    bookmarks_.clear();
    rowOf_.clear();
    if (t.Active() && !t.IsEmpty()) {
      const auto here = t.GetBookmark();
      std::vector<tq::data::Field*> fields;
      for (const auto& c : columns_) fields.push_back(&t.FieldByName(c.field));
      tq::data::Field* filter = filterField_.empty() ? nullptr : &t.FieldByName(filterField_);
      for (t.First(); !t.Eof(); t.Next()) {
        if (filter && filter->AsString() != filterValue_) continue;
        QStringList row;
        // Money shows two decimals ("300,00"), whatever the stored text.
        for (auto* f : fields)
          row << QString::fromStdString(f->Kind() == tq::data::FieldKind::Money ? tq::values::MoneyText(f->AsString())
                                                                                 : f->AsString());
        rows_.push_back(std::move(row));
        rowOf_[t.GetBookmark()] = int(bookmarks_.size());
        bookmarks_.push_back(t.GetBookmark());
      }
      t.GotoBookmark(here);
    }
    endResetModel();
  }
  void Clear() {
    beginResetModel();
    rows_.clear();
    bookmarks_.clear();
    rowOf_.clear();
    endResetModel();
  }
  int RowOf(tq::data::Table::Bookmark b) const {
    auto it = rowOf_.find(b);
    return it == rowOf_.end() ? -1 : it->second;
  }
  tq::data::Table::Bookmark BookmarkOf(int row) const { return bookmarks_.at(static_cast<size_t>(row)); }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return rows_[size_t(index.row())].value(index.column());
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
  std::vector<LookupColumn> columns_;
  std::string filterField_, filterValue_;
  std::vector<QStringList> rows_;
  std::vector<tq::data::Table::Bookmark> bookmarks_;
  std::unordered_map<tq::data::Table::Bookmark, int> rowOf_;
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

  Label1 = new QLabel(desc_.orders[size_t(desc_.defaultOrder)].prompt, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  auto* edit = new tq::ui::Edit(desc_.searchEdit, this);
  edit->SetCharCase(tq::ui::CharCase::Upper);
  Ed_Desc = edit;
  connect(Ed_Desc, &QLineEdit::textChanged, this, tq::ui::Guarded([this](const QString&) { Ed_DescChange(); }));

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  model_ = new LookupGridModel(desc_.columns, desc_.filterField, desc_.filterValue, this);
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
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          tq::ui::Guarded([this](const QModelIndex& current, const QModelIndex&) {
            if (syncing_ || !current.isValid() || !table_.Active()) return;
            table_.GotoBookmark(model_->BookmarkOf(current.row()));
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
  SyncGrid();
}

void LookupDialog::SyncGrid() {
  syncing_ = true;
  const int row = table_.Active() && !table_.IsEmpty() ? model_->RowOf(table_.GetBookmark()) : -1;
  if (row >= 0) {
    DBGrid1->selectRow(row);
    DBGrid1->setCurrentIndex(model_->index(row, 0));
    DBGrid1->scrollTo(model_->index(row, 0));
  } else {
    DBGrid1->clearSelection();
  }
  syncing_ = false;
}

void LookupDialog::FormShow() { FormRefresh(); }

void LookupDialog::FormRefresh() {
  if (!table_.Active()) return;
  tq::data::RefreshGroup::RefreshIfOpen(table_);
  SettleOnFilter();
  Reload();
}

void LookupDialog::ApplyOrder(int index) {
  const LookupOrder& o = desc_.orders[size_t(index)];
  table_.Close();
  model_->Clear();
  table_.SetIndexName(o.indexName);
  Label1->setText(o.prompt);
  table_.Open();
  if (desc_.endOnLastRow) table_.Last();
  SettleOnFilter();
  Reload();
}

bool LookupDialog::OnFilteredRow() {
  if (desc_.filterField.empty()) return true;
  return table_.Active() && !table_.IsEmpty() &&
         table_.FieldByName(desc_.filterField).AsString() == desc_.filterValue;
}

void LookupDialog::SettleOnFilter() {
  if (desc_.filterField.empty() || !table_.Active() || table_.IsEmpty() || OnFilteredRow()) return;
  const auto here = table_.GetBookmark();
  while (!OnFilteredRow()) {
    table_.Next();
    if (table_.Eof()) break;
  }
  if (OnFilteredRow()) return;
  table_.GotoBookmark(here);
  while (!OnFilteredRow()) {
    table_.Prior();
    if (table_.Bof()) break;
  }
}

void LookupDialog::FormActivate() {
  refresh_.InstallAsActivationHandler();
  QRadioButton* def = orderButtons[size_t(desc_.defaultOrder)];
  if (!def->isChecked()) def->setChecked(true);  // runs its own click handler first
  ApplyOrder(desc_.defaultOrder);
}

void LookupDialog::OrderClick(int index) {
  ApplyOrder(index);
  DBGrid1->viewport()->update();
  Ed_Desc->setFocus();
}

void LookupDialog::Ed_DescChange() {
  if (!table_.Active()) return;
  const std::string text = Ed_Desc->text().toStdString();
  if (text.empty())
    table_.First();
  else
    table_.FindNearest({text});
  SettleOnFilter();
  // A row stored by another station since the grid was read: read the grid
  // again, so the highlighted row is always the row a confirmation carries.
  if (!table_.IsEmpty() && OnFilteredRow() && model_->RowOf(table_.GetBookmark()) < 0)
    Reload();
  else
    SyncGrid();
}

void LookupDialog::Confirm() {
  // A row of another kind is never handed back.
  if (carry_ && !desc_.browseOnly && OnFilteredRow()) carry_(callerTag_);
}

void LookupDialog::ConfirmKey(char16_t& key) {
  if (key != 13) return;
  key = 0;
  Confirm();
}

void LookupDialog::Btn_RetornarClick() {
  if (desc_.browseOnly) {
    Close();
    table_.Close();
    model_->Clear();
    return;
  }
  Confirm();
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
