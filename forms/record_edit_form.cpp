#include "forms/record_edit_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/images.h"
#include "platform/ui/message_box.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/dataset_grid.h"
#include "forms/field_checks.h"
#include "forms/input_check.h"
#include "forms/next_code.h"
#include "forms/stored_amount.h"
#include "forms/stored_write.h"
#include "forms/window_helpers.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "platform/ui/text.h"

namespace tq::forms {
namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// What a binding's control gets from its field in `row`: an amount in the
// money format, read from the column to the cent; a value no reading of the
// field takes as it stands, with its word (ReadStoredAmount).
StoredAmount LoadedValue(const FieldBinding& b, tq::data::Table& row) {
  if (b.kind == BindKind::Money || b.kind == BindKind::Percent) return ReadStoredAmount(row.FieldByName(b.field));
  StoredAmount v;
  try {
    v.text = FieldText(row, b.field.c_str()).toStdString();
  } catch (const tq::ConversionError& e) {
    v.word = e.what();
    v.text = row.FieldByName(b.field).DisplayText();
  }
  v.shown = QString::fromStdString(v.text);
  return v;
}

}  // namespace

void ShowAttention(const QString& text) {
  tq::ui::MessageBox(text, QString::fromUtf8(kAttention), tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
}

void ShowAttentionQuestion(const QString& text) {
  tq::ui::MessageBox(text, QString::fromUtf8(kAttention), tq::ui::Icon::Question, tq::ui::Buttons::Ok, 2);
}

RecordEditForm::RecordEditForm(RecordEditDescription description, QWidget* parent)
    : tq::ui::Form(description.className, parent), desc_(std::move(description)) {
  setWindowTitle(desc_.caption);
  SetBorderIcons(0);  // no close box: Retornar is the way out
  // Browsing shows the record in disabled inputs: keep their text readable.
  QPalette p = palette();
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(40, 40, 40));
  setPalette(p);
  BuildToolBar();
}

RecordEditForm::~RecordEditForm() = default;

QToolButton* RecordEditForm::AddButton(const char* name, const QString& caption, const QString& hint,
                                       int icon, void (RecordEditForm::*handler)(), TypedInput typed) {
  return AddToolButton(
      ToolBar1, name, caption, hint, static_cast<QStyle::StandardPixmap>(icon),
      [this, handler] {
        RunWhole([this, handler] {
          // Gravar stores only a record the window is making or changing.
          if (handler == &RecordEditForm::Btn_GravarClick && state_.mode == Mode::None) {
            SetBrowseState();
            return;
          }
          const bool editing = IsEditing();
          // Gravar and Excluir refused at a read before anything was written
          // say that nothing was stored or deleted, then why (the member's
          // own Gravar and Excluir too).
          if (handler == &RecordEditForm::Btn_GravarClick)
            NothingStoredIfRefused(kMsgNothingStored, [&] { (this->*handler)(); });
          else if (handler == &RecordEditForm::Btn_ExcluirClick)
            NothingStoredIfRefused(kMsgNothingDeleted, [&] { (this->*handler)(); });
          else
            (this->*handler)();
          // Novo or Alterar began the editing: what the inputs hold now is no typing.
          if (!editing && IsEditing()) KeepUntypedValues();
        });
      },
      typed);
}

QToolBar* RecordEditForm::BuildToolBar() {
  if (ToolBar1) return ToolBar1;
  ToolBar1 = MakeToolBar(this);
  Btn_Novo = AddButton("Btn_Novo", desc_.novoCaption, desc_.novoHint, QStyle::SP_FileIcon, &RecordEditForm::Btn_NovoClick);
  Btn_Alterar = AddButton("Btn_Alterar", "&Alterar", {}, QStyle::SP_FileDialogDetailedView,
                          &RecordEditForm::Btn_AlterarClick);
  Btn_Gravar = AddButton("Btn_Gravar", "&Gravar", "Gravar dados digitados", QStyle::SP_DialogSaveButton,
                         &RecordEditForm::Btn_GravarClick);
  Btn_Cancel = AddButton("Btn_Cancel", "&Cancelar", desc_.cancelHint, QStyle::SP_DialogCancelButton,
                         &RecordEditForm::Btn_CancelClick, TypedInput::Discard);
  Btn_Excluir = AddButton("Btn_Excluir", "&Excluir", QString::fromUtf8("Exclusão de dados"), QStyle::SP_TrashIcon,
                          &RecordEditForm::Btn_ExcluirClick);
  Btn_Consultar = AddButton("Btn_Consultar", "&Consultar", "Consultar dados", QStyle::SP_FileDialogContentsView,
                            &RecordEditForm::Btn_ConsultarClick, TypedInput::Discard);
  Btn_Limpar = AddButton("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton,
                         &RecordEditForm::Btn_LimparClick, TypedInput::Discard);
  Btn_Imprimir = AddButton("Btn_Imprimir", "&Imprimir", QString::fromUtf8("Imprimir relatório"),
                           QStyle::SP_FileDialogListView, &RecordEditForm::Btn_ImprimirClick);
  Btn_Retornar = AddButton("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack,
                           &RecordEditForm::Btn_RetornarClick, TypedInput::Discard);
  Btn_Gravar->setEnabled(false);
  Btn_Cancel->setEnabled(false);
  Btn_Consultar->setEnabled(desc_.hasConsultar);
  Btn_Imprimir->setEnabled(desc_.hasImprimir);
  Btn_Alterar->setEnabled(!desc_.singleRow && desc_.hasAlterar);
  Btn_Excluir->setEnabled(desc_.hasExcluir);
  return ToolBar1;
}

void RecordEditForm::SetBold(QWidget* w, bool bold) { tq::forms::SetBold(w, bold); }

namespace {

// What one control of the window shows, and whether it is on.
struct ControlLook {
  QPointer<QWidget> control;
  bool enabled = false;  // on, as far as it goes (a control in a disabled box stays off)
  bool bold = false;
  QString text;                       // an input's value, a label's or a button's caption
  QString hint;                       // a button's
  bool checked = false;               // a check or radio button's
  bool listStyle = false;             // a list that takes no typing
  std::optional<std::string> held;    // the word of a stored value no amount holds
  std::optional<tq::ui::KeptCheck> check;
  std::vector<std::vector<QString>> cells;  // a grid of cells
};

bool IsInnerEditor(const QWidget* w) {
  const QWidget* owner = w->parentWidget();
  return qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner);
}

// The look of a control of `window` (neither a grid nor an inner editor);
// none for a control that shows nothing of its own.
std::optional<ControlLook> LookOf(QWidget* w) {
  ControlLook look;
  look.control = w;
  look.enabled = !w->testAttribute(Qt::WA_Disabled);  // its own, not its parent's
  look.bold = w->font().bold();
  if (auto* table = qobject_cast<QTableWidget*>(w)) {
    look.cells.resize(static_cast<size_t>(table->rowCount()));
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->item(r, c);
        look.cells[static_cast<size_t>(r)].push_back(item ? item->text() : QString());
      }
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    look.text = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    look.text = button->text();
    look.hint = button->toolTip();
    look.checked = button->isChecked();
  } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
    look.text = tq::ui::ControlText(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) look.listStyle = !c->isEditable();
    look.held = HeldStoredValue(w);
    look.check = tq::ui::KeepCheck(w);
  } else {
    return std::nullopt;
  }
  return look;
}

// The controls of `window` a look is kept of, and its grids.
template <class Control, class Grid>
void EachControl(const QWidget* window, Control control, Grid grid) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || IsInnerEditor(w)) continue;
    if (auto* g = qobject_cast<DatasetGrid*>(w))
      grid(g);
    else
      control(w);
  }
}

// A control's name in a window's look: its object name, else its kind and
// its place among the window's controls.
QString NameInLook(const QWidget* w, int place) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') +
                                         QString::number(place)
                                   : w->objectName();
}

}  // namespace

QStringList WindowLook(const QWidget* window) {
  QStringList lines;
  int place = 0;
  EachControl(
      window,
      [&](QWidget* w) {
        ++place;
        const std::optional<ControlLook> look = LookOf(w);
        if (!look) return;
        QString line = NameInLook(w, place) + (look->enabled ? QStringLiteral(" on") : QStringLiteral(" off")) +
                       (look->bold ? QStringLiteral(" bold") : QString()) + QStringLiteral(": ") + look->text;
        if (!look->hint.isEmpty()) line += QStringLiteral(" | dica ") + look->hint;
        if (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable())
          line += look->checked ? QStringLiteral(" | marcado") : QStringLiteral(" | desmarcado");
        if (look->listStyle) line += QStringLiteral(" | lista");
        if (look->held) line += QStringLiteral(" | não lido: ") + QString::fromStdString(*look->held);
        if (look->check)
          line += QStringLiteral(" | aceito: ") + look->check->accepted +
                  (look->check->touched ? QStringLiteral(" (tocado)") : QString());
        for (const std::vector<QString>& row : look->cells)
          line += QStringLiteral(" | ") + QStringList(row.begin(), row.end()).join(u';');
        lines << line;
      },
      [&](DatasetGrid* grid) {
        ++place;
        QString line = NameInLook(grid, place) + QStringLiteral(" linha ") + QString::number(grid->CurrentRow());
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
          QStringList cells;
          for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
          line += QStringLiteral(" | ") + cells.join(u';');
        }
        lines << line;
      });
  return lines;
}

struct RecordEditForm::Kept {
  State state;
  QString pendingOperation;
  unsigned long long locksTaken = 0;
  std::vector<ControlLook> controls;
  std::vector<std::function<void()>> grids;
  std::function<void()> own;
};

RecordEditForm::Kept RecordEditForm::KeepWindow() {
  Kept kept{state_, PendingOperation, locksTaken_, {}, {}, KeepOwnState()};
  EachControl(
      this,
      [&](QWidget* w) {
        if (std::optional<ControlLook> look = LookOf(w)) kept.controls.push_back(std::move(*look));
      },
      [&](DatasetGrid* grid) { kept.grids.push_back(grid->KeepShown()); });
  return kept;
}

QStringList RecordEditForm::WholeState() const {
  const auto yes = [](bool b) { return b ? QStringLiteral("sim") : QStringLiteral("não"); };
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  QStringList lines{
      QStringLiteral("modo: ") + QString::number(static_cast<int>(state_.mode)),
      QStringLiteral("chave na tela: ") + text(state_.shownKey),
      QStringLiteral("código proposto: ") + text(state_.proposedCode),
      QStringLiteral("chave de Alterar: ") + text(state_.keyOnView),
      QStringLiteral("valor não lido dito: ") + text(state_.unreadSaid),
      QStringLiteral("senha concedida: ") + yes(state_.guardGranted),
      QStringLiteral("aceito: ") + yes(state_.accept),
      QStringLiteral("operação pendente: ") + PendingOperation,
      QStringLiteral("registro bloqueado: ") +
          (lock_ ? text(lock_->FieldByName(desc_.keyField).AsString()) : QStringLiteral("nenhum")),
  };
  if (!state_.untyped) {
    lines << QStringLiteral("início da digitação: nenhum");
  } else {
    QStringList inputs;
    for (const auto& [input, value] : state_.untyped->inputs)
      inputs << (input->objectName().isEmpty() ? QString::fromLatin1(input->metaObject()->className())
                                               : input->objectName()) +
                    QLatin1Char('=') + value;
    inputs.sort();
    lines << QStringLiteral("início da digitação: ") + inputs.join(u';') + QStringLiteral(" | ") +
                 state_.untyped->kept.join(u';');
  }
  for (const auto& [input, forms] : state_.printedForms)
    lines << QStringLiteral("forma impressa em ") + input->objectName() + QStringLiteral(": ") + forms.first +
                 QStringLiteral(" por ") + forms.second;
  lines << WindowLook(this);
  for (const QString& own : OwnStateText()) lines << QStringLiteral("próprio: ") + own;
  return lines;
}

void RecordEditForm::PutBack(const Kept& kept) {
  // A lock the action took goes; one held before it stays (or, let go by the
  // action, is taken again by Gravar, which compares the row under it).
  if (locksTaken_ != kept.locksTaken) ReleaseRecordLock();
  for (const ControlLook& look : kept.controls) {
    QWidget* w = look.control;
    if (!w) continue;
    const QSignalBlocker quiet(w);
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      table->setRowCount(static_cast<int>(look.cells.size()));
      for (size_t r = 0; r < look.cells.size(); ++r)
        for (size_t c = 0; c < look.cells[r].size(); ++c) {
          QTableWidgetItem* item = table->item(static_cast<int>(r), static_cast<int>(c));
          if (!item) table->setItem(static_cast<int>(r), static_cast<int>(c), item = new QTableWidgetItem);
          item->setText(look.cells[r][c]);
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(look.text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(look.text);
      button->setToolTip(look.hint);
      if (button->isCheckable()) SetChecked(button, look.checked);
    } else {
      if (auto* c = qobject_cast<QComboBox*>(w)) SetListStyle(c, look.listStyle);
      auto* edit = qobject_cast<QLineEdit*>(w);
      if (edit && look.held) {
        HoldStoredValue(edit, look.text, *look.held);
      } else {
        DropStoredValue(w);
        tq::ui::SetControlText(w, look.text);
      }
      if (look.check) tq::ui::PutBackCheck(w, *look.check);
    }
    w->setEnabled(look.enabled);
    SetBold(w, look.bold);
  }
  for (const std::function<void()>& grid : kept.grids) grid();
  if (kept.own) kept.own();
  state_ = kept.state;
  PendingOperation = kept.pendingOperation;
}

void RecordEditForm::RunWhole(const std::function<void()>& action) {
  const Kept before = KeepWindow();
  try {
    action();
  } catch (const tq::data::EngineError& e) {
    if (!e.WriteStored()) PutBack(before);
    throw;
  } catch (...) {
    PutBack(before);
    throw;
  }
}

void RecordEditForm::Warn(const QString& text) { ShowAttention(text); }

void RecordEditForm::SetBindings(std::vector<FieldBinding> bindings) { bindings_ = std::move(bindings); }

QLineEdit* RecordEditForm::CodeEdit() const {
  for (const FieldBinding& b : bindings_)
    if (b.flags & kKey) return qobject_cast<QLineEdit*>(b.control);
  return nullptr;
}

QList<QWidget*> RecordEditForm::DataInputs() const {
  QList<QWidget*> out;
  for (const FieldBinding& b : bindings_)
    if (!(b.flags & kSystem)) out.push_back(b.control);
  return out;
}

QList<QWidget*> RecordEditForm::SystemInputs() const {
  QList<QWidget*> out;
  for (const FieldBinding& b : bindings_)
    if (b.flags & kSystem) out.push_back(b.control);
  return out;
}

QWidget* RecordEditForm::RequiredInput() const {
  for (const FieldBinding& b : bindings_)
    if ((b.flags & kRequired) && !(b.flags & kSystem)) return b.control;
  for (const FieldBinding& b : bindings_)
    if (b.flags & kRequired) return b.control;
  return nullptr;
}

void RecordEditForm::ClearInputs() {
  NewCarryState();
  state_.printedForms.clear();
  state_.shownKey.clear();
  for (const FieldBinding& b : bindings_) {
    if (auto* button = qobject_cast<QAbstractButton*>(b.control)) {
      SetChecked(button, false);
      continue;
    }
    DropStoredValue(b.control);
    if (b.field.empty() && !qobject_cast<QLineEdit*>(b.control) && !qobject_cast<QComboBox*>(b.control)) continue;
    if (b.kind == BindKind::Money) {
      tq::ui::SetControlText(b.control, QStringLiteral("0,00"));
    } else if (b.kind == BindKind::Today || b.kind == BindKind::DateOrToday) {
      tq::ui::SetControlText(b.control, tq::ui::TodayText());
    } else if (b.kind == BindKind::User) {
      tq::ui::SetControlText(b.control, QString::fromStdString(tq::core::CurrentUser()));
    } else if (b.kind == BindKind::Percent) {
      tq::ui::SetControlText(b.control, QStringLiteral("0"));
    } else if (auto* c = qobject_cast<QComboBox*>(b.control)) {
      SetListStyle(c, false);
      c->setEditText(QString());
    } else if (auto* e = qobject_cast<QLineEdit*>(b.control)) {
      e->clear();  // a mask edit goes back to its blank mask
    } else {
      tq::ui::SetControlText(b.control, QString());
    }
  }
}

void RecordEditForm::WriteFields(tq::data::Table& t) {
  for (const FieldBinding& b : bindings_) {
    if (b.field.empty() || (b.flags & kNoWrite)) continue;
    (void)InputAmount(b.control);  // a stored value no amount holds, still on view, raises
    QString text = tq::ui::ControlText(b.control);
    switch (b.kind) {
      case BindKind::Money:
        if (text.isEmpty()) text = QStringLiteral("0,00");
        break;
      case BindKind::Date:
        if (text == QLatin1String(kBlankDate)) text.clear();
        break;
      case BindKind::DateOrToday:
        if (text == QLatin1String(kBlankDate) || text.trimmed().isEmpty()) {
          text = tq::ui::TodayText();
          tq::ui::SetControlText(b.control, text);
        }
        break;
      case BindKind::Today:
        text = tq::ui::TodayText();
        break;
      case BindKind::Time:
        if (text == QLatin1String(kBlankTime)) text.clear();
        break;
      case BindKind::Flag: {
        auto* button = qobject_cast<QAbstractButton*>(b.control);
        text = button && button->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
        break;
      }
      case BindKind::User:
        text = QString::fromStdString(tq::core::CurrentUser());
        break;
      case BindKind::Percent:
        if (text.isEmpty()) text = QStringLiteral("0");
        break;
      case BindKind::Text:
        break;
    }
    if (text.isEmpty() && b.whenEmpty) text = QString::fromUtf8(b.whenEmpty);
    // An amount goes in as its cents; a text that is no amount raises the
    // conversion error.
    if (b.kind == BindKind::Money)
      t.FieldByName(b.field).SetAsMoney(tq::values::Money::ParseOrZero(text.toStdString()));
    else
      SetField(t, b.field.c_str(), text);
  }
}

void RecordEditForm::LoadRecord(tq::data::Table& row, unsigned skip, std::optional<std::string>* unreadOut) {
  NewCarryState();
  ShowingStoredRecord();
  std::optional<std::string> unread;
  std::optional<std::string>& said = unreadOut ? *unreadOut : unread;
  state_.unreadText.clear();
  for (const FieldBinding& b : bindings_) {
    if (b.field.empty() || (b.flags & skip)) continue;
    const StoredAmount value = LoadedValue(b, row);
    const QString& text = value.shown;
    if (value.word && !said) said = value.word;
    if (value.word && state_.unreadText.empty() && b.kind != BindKind::Money && b.kind != BindKind::Percent)
      state_.unreadText = *value.word;
    auto* edit = qobject_cast<QLineEdit*>(b.control);
    if (b.kind == BindKind::Flag) {
      if (auto* button = qobject_cast<QAbstractButton*>(b.control)) SetChecked(button, text == QLatin1String("True"));
    } else if (auto* c = qobject_cast<QComboBox*>(b.control)) {
      SetListStyle(c, false);
      c->setEditText(text);
    } else if (edit && value.word) {
      HoldStoredValue(edit, text, *value.word);
    } else {
      DropStoredValue(b.control);
      tq::ui::SetControlText(b.control, text);
    }
    tq::ui::AcceptInput(b.control);
  }
  // The stored record's person codes are on view with what it stored.
  for (const FieldBinding& b : bindings_)
    if (!b.field.empty() && !(b.flags & skip)) MarkCodeOnView(qobject_cast<QLineEdit*>(b.control));
  state_.shownKey = CodeEdit() ? KeyText() : std::string();
  tq::ui::RecordLoaded(this);
  if (!unreadOut) SayUnreadValue(unread);
}

void RecordEditForm::NoteUnreadText(const std::string& word) {
  if (state_.unreadText.empty()) state_.unreadText = word;
}

void RecordEditForm::SayUnreadValue(const std::optional<std::string>& unread) {
  const std::string said = unread.value_or(std::string());
  const bool repeated = reloadingShownRecord_ && said == state_.unreadSaid;
  state_.unreadSaid = said;
  if (unread && !repeated) tq::ui::ShowError(QString::fromStdString(said));
}

std::map<QString, QString> RecordEditForm::TextsOnLoad(tq::data::Table& row) const {
  std::map<QString, QString> texts;
  for (const FieldBinding& b : bindings_) {
    if (b.field.empty()) continue;
    const QString text = LoadedValue(b, row).shown;
    texts[b.control->objectName()] =
        b.kind == BindKind::Flag ? (text == QLatin1String("True") ? text : QStringLiteral("False"))
                                 : TextAsShownBy(b.control, text);
  }
  return texts;
}

tq::core::CarryBranch RecordEditForm::OwnCarryBranch(const RecordEditDescription& d) {
  tq::core::CarryBranch branch;
  branch.tag = d.callerTag;
  branch.target = d.className.toStdString();
  branch.finish = [](QWidget* target, tq::data::Table& row) {
    auto* form = dynamic_cast<RecordEditForm*>(target);
    return !form || form->ShowPickedRecord(row);
  };
  if (d.carryRefusal) branch.refuse = d.carryRefusal;
  branch.showsStoredRecord = true;
  return branch;
}

bool RecordEditForm::ShowPickedRecord(tq::data::Table& row) {
  // Nothing is stored from a stored record brought in: the window views it.
  bool shown = false;
  RunWhole([&] {
    if (!EndEditingForStoredRecord()) return;
    CarryRecord(row);
    shown = true;
  });
  return shown;
}

bool RecordEditForm::EndEditingForStoredRecord(const QList<const QWidget*>& route) {
  if (state_.mode == Mode::None && !IsEditing()) return true;
  if (HoldsTyping(route)) return CancelTyping();
  EndEditing();
  return true;
}

std::map<const QWidget*, QString> RecordEditForm::InputValues() const {
  std::map<const QWidget*, QString> values;
  for (const QWidget* w : findChildren<QWidget*>()) {
    const QWidget* owner = w->parentWidget();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) continue;  // its edit
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->isCheckable()) values[w] = button->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    } else if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w)) {
      values[w] = tq::ui::ControlText(w);
    }
  }
  return values;
}

void RecordEditForm::KeepUntypedValues() { state_.untyped = Untyped{InputValues(), KeptValues(), ShownValues()}; }

bool RecordEditForm::HoldsTyping(const QList<const QWidget*>& route) const {
  if (!state_.untyped) return true;
  if (KeptValues() != state_.untyped->kept) return true;
  for (const auto& [input, value] : InputValues()) {
    if (route.contains(input)) continue;
    const auto before = state_.untyped->inputs.find(input);
    if (before != state_.untyped->inputs.end() && before->second != value) return true;
  }
  return false;
}

bool RecordEditForm::CancelAnswered() const {
  const char* question = state_.mode == Mode::Changing ? kMsgCancelChangeForStored : kMsgCancelInsertForStored;
  return tq::ui::MessageBox(QString::fromUtf8(question), QString::fromUtf8(kAttention), tq::ui::Icon::Question,
                            tq::ui::Buttons::YesNo, 2) == tq::ui::Answer::Yes;
}

bool RecordEditForm::CancelTyping() {
  if (!CancelAnswered()) return false;
  EndEditing();
  return true;
}

bool RecordEditForm::MayDropTypingFor(const QList<const QWidget*>& route) {
  return !HoldsTyping(route) || CancelAnswered();
}

void RecordEditForm::CarryRecord(tq::data::Table& row) {
  LoadRecord(row, kNoCarry);
  AfterOwnCarry(row);
}

void RecordEditForm::ClearForm() {
  ClearInputs();
  NoChangeUnderWay();
  RecordTable().Close();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void RecordEditForm::NoChangeUnderWay() {
  ReleaseRecordLock();
  state_.mode = Mode::None;
  state_.proposedCode.clear();  // no proposal on view any more
  state_.keyOnView.clear();     // nor a record locked
  state_.accept = false;
  PendingOperation.clear();
  state_.guardGranted = false;
  state_.untyped.reset();
}

bool RecordEditForm::KeyUnchanged() const { return !state_.shownKey.empty() && CodeEdit() && KeyText() == state_.shownKey; }

std::string RecordEditForm::KeyText() const {
  // A typed key of a single-row member is stored as typed, without trailing blanks.
  if (desc_.singleRow) return tq::data::convert::TrimRight(CodeEdit()->text().toStdString());
  std::string code = Trimmed(CodeEdit()->text());
  const bool digits = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
  if (digits && static_cast<int>(code.size()) < desc_.codeWidth) code.insert(0, desc_.codeWidth - code.size(), '0');
  return code;
}

void RecordEditForm::SetEditButtons() {
  for (QToolButton* b : {Btn_Novo, Btn_Alterar, Btn_Excluir, Btn_Consultar, Btn_Limpar, Btn_Imprimir, Btn_Retornar})
    b->setEnabled(false);
  Btn_Gravar->setEnabled(true);
  Btn_Cancel->setEnabled(true);
}

void RecordEditForm::EnableInputs() {
  for (QWidget* w : SystemInputs()) {
    w->setEnabled(false);
    SetBold(w, true);
  }
  for (const FieldBinding& b : bindings_) {
    if (b.flags & (kSystem | kManual)) continue;
    b.control->setEnabled(true);
    SetBold(b.control, false);
  }
}

void RecordEditForm::SetMode(Mode mode) {
  if (mode != state_.mode) NewCarryState();
  state_.mode = mode;
}

void RecordEditForm::SetBrowseState() {
  NewCarryState();
  for (QToolButton* b : {Btn_Novo, Btn_Limpar, Btn_Retornar}) b->setEnabled(true);
  Btn_Excluir->setEnabled(desc_.hasExcluir);
  // A single-row member enables Alterar once a stored record is on view.
  Btn_Alterar->setEnabled(!desc_.singleRow && desc_.hasAlterar);
  Btn_Consultar->setEnabled(desc_.hasConsultar);
  Btn_Imprimir->setEnabled(desc_.hasImprimir);
  Btn_Gravar->setEnabled(false);
  Btn_Cancel->setEnabled(false);
  for (QWidget* w : SystemInputs() + DataInputs()) {
    w->setEnabled(false);
    SetBold(w, true);
  }
}

bool RecordEditForm::IsEditing() const { return Btn_Gravar->isEnabled(); }

void RecordEditForm::EndUserWork() {
  SetBrowseState();
  ClearForm();  // the typing and the record lock go
  Btn_RetornarClick();
}

bool RecordEditForm::IsBlankInput(const FieldBinding& b, bool required) const {
  QString text = tq::ui::ControlText(b.control);
  // A required key of blanks would be stored as an empty key no load finds.
  if (required && (b.flags & kKey)) text = text.trimmed();
  if (text.isEmpty()) return true;
  if (!desc_.untypedIsBlank) return false;
  if (auto* m = qobject_cast<tq::ui::MaskEdit*>(b.control); m && !m->editMask().isEmpty() && m->isBlank()) return true;
  return b.kind == BindKind::Money && text == QLatin1String("0,00");
}

QString RecordEditForm::ValidationRefusal() const {
  if (!desc_.allBlankMessage.isEmpty()) {
    const bool allBlank = std::all_of(bindings_.begin(), bindings_.end(), [this](const FieldBinding& b) {
      return b.field.empty() || (b.flags & kNoBlankTest) || IsBlankInput(b, false);
    });
    if (allBlank) return desc_.allBlankMessage;
  }
  QStringList blank;
  for (const FieldBinding& b : bindings_)
    if ((b.flags & kRequired) && IsBlankInput(b, true))
      for (const auto& [control, name] : desc_.requiredNames)
        if (b.control->objectName().toStdString() == control) blank << name;
  for (const FieldBinding& b : bindings_)
    if ((b.flags & kRequired) && IsBlankInput(b, true))
      return blank.isEmpty() ? desc_.requiredMessage
                             : desc_.requiredMessage + QString::fromUtf8(kMsgStillBlank).arg(blank.join(", "));
  return {};
}

void RecordEditForm::ValidateRecord() {
  const QString refusal = ValidationRefusal();
  state_.accept = refusal.isEmpty();
  if (state_.accept) return;
  Warn(refusal);
  if (QWidget* w = RequiredInput()) w->setFocus();
}

bool RecordEditForm::StoredValuesPass() {
  // However a value got into its input, it is stored only as its check takes it.
  for (QWidget* w : DataInputs())
    if (w->isEnabled() && !RunInputCheck(w)) return false;
  return true;
}

void RecordEditForm::PostRecord(tq::data::Table& t) {
  if (t.State() != tq::data::DatasetState::Insert || !desc_.keyGivenAtInsert) {
    // A new record the table numbers (its key left blank): stored, and a read
    // after it refused, the window names the number it got.
    const bool numbered = t.State() == tq::data::DatasetState::Insert && KeyText().empty();
    try {
      t.Post();
    } catch (const tq::data::EngineError& e) {
      if (numbered && e.WriteStored() && CodeEdit())
        CodeEdit()->setText(QString::fromStdString(t.FieldByName(desc_.keyField).AsString()));
      throw;
    }
    return;
  }
  auto given = [&](long long code) {
    if (QLineEdit* e = CodeEdit()) e->setText(QString::number(code));
    state_.mode = Mode::Changing;  // stored: a Gravar again changes this record
  };
  try {
    given(t.PostNewKey(desc_.keyField, std::stoll(FirstCode())));
  } catch (const tq::data::EngineError& e) {
    if (!e.WriteStored()) throw;
    given(t.FieldByName(desc_.keyField).AsInteger());  // numbered in the write
    throw;
  }
}

void RecordEditForm::WriteRecord(tq::data::Table& t) {
  WriteFields(t);
  PostRecord(t);  // the table's after-post rule saves, flushes and refreshes
  t.SaveAndFlush();
  // Stored, unless a transaction around it holds it: a refusal of what
  // follows leaves it stored.
  auto reopen = [&] {
    t.Close();
    t.Open();
    t.Close();
  };
  if (t.InTransaction())
    reopen();
  else
    AfterStored(reopen);
}

void RecordEditForm::ReopenInKeyOrder(tq::data::Table& t) {
  t.Close();
  t.SetIndexFieldNames(desc_.keyOrder);
  t.Open();
}

std::string RecordEditForm::FirstCode() const {
  return desc_.firstCode ? desc_.firstCode() : NextCode(std::string(), desc_.codeWidth);
}

std::string RecordEditForm::ProposeCode(tq::data::Table& t) {
  t.Last();
  const std::string last = t.IsEmpty() ? std::string() : t.FieldByName(desc_.keyField).AsString();
  if (last.empty()) return FirstCode();
  return NextFreeCode(
      last, [&t](const std::string& code) { return t.FindKey({code}); }, desc_.codeWidth);
}

void RecordEditForm::ProposeIntoCodeEdit(tq::data::Table& t) {
  state_.proposedCode = ProposeCode(t);
  CodeEdit()->setText(QString::fromStdString(state_.proposedCode));
  state_.shownKey = state_.proposedCode;
}

void RecordEditForm::WarnNotStored(const std::string& code, const char* selectMessage) {
  if (code == state_.proposedCode)
    Warn(QString::fromUtf8(selectMessage));
  else
    Warn(desc_.notStoredMessage.isEmpty() ? QString::fromUtf8(kMsgRecordGone) : desc_.notStoredMessage);
}

void RecordEditForm::Btn_NovoClick() {
  if (desc_.novoChangesRecord) {
    ChangeShownRecord();
    return;
  }
  if (!MayStartNovo()) return;
  ClearForm();
  SetEditButtons();
  EnableInputs();
  tq::data::Table& t = RecordTable();
  ReopenInKeyOrder(t);
  if (QWidget* w = NovoFocus()) w->setFocus();
  AfterNovoOpen();
  state_.mode = Mode::Inserting;
  if (desc_.proposesCode) ProposeIntoCodeEdit(t);
}

bool RecordEditForm::LockRecordOnView() {
  const std::string code = KeyText();
  if (ProposalOnView(code)) {
    Warn(QString::fromUtf8(kMsgSelectToChange));
    return false;
  }
  return LockStoredRecord(code, kMsgSelectToChange);
}

bool RecordEditForm::LockStoredRecord(const std::string& code, const char* selectMessage) {
  return LockFoundRow(desc_.keyOrder, {code}, [&] { WarnNotStored(code, selectMessage); });
}

bool RecordEditForm::LockStoredRow(const std::string& order, const std::vector<std::string>& key,
                                   const char* goneMessage) {
  return LockFoundRow(order, key, [&] { Warn(QString::fromUtf8(goneMessage)); });
}

bool RecordEditForm::LockFoundRow(const std::string& order, const std::vector<std::string>& key,
                                  const std::function<void()>& notStored) {
  ReleaseRecordLock();
  std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(RecordTable(), order);
  if (!own->FindKey(key)) {
    notStored();
    return false;
  }
  try {
    own->Edit();  // the record lock against other stations; the row is read again under it
  } catch (const tq::data::EngineError& e) {
    if (e.code() == tq::data::EngineError::Code::NotFound) {  // deleted since the seek
      notStored();
      return false;
    }
    if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
    Warn(QString::fromUtf8(kMsgLocked));
    return false;
  }
  state_.keyOnView = own->FieldByName(desc_.keyField).AsString();
  lock_ = std::move(own);
  ++locksTaken_;
  return true;
}

void RecordEditForm::ReleaseRecordLock() { lock_.reset(); }

QStringList RecordEditForm::ShownValues() const {
  QStringList values;
  for (const FieldBinding& b : bindings_) {
    // Today's date and the user are written afresh by every Gravar.
    if (b.field.empty() || b.kind == BindKind::Today || b.kind == BindKind::User) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(b.control)) {
      values << (button->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
      continue;
    }
    // As the field holds it: an amount in one format, a blank mask empty, a
    // printed form as the value it was printed from.
    QString text = tq::ui::ControlText(b.control);
    if (const auto printed = state_.printedForms.find(b.control);
        printed != state_.printedForms.end() && text == printed->second.first)
      text = printed->second.second;
    if ((b.kind == BindKind::Money || b.kind == BindKind::Percent) && !HeldStoredValue(b.control)) {
      try {
        text = QString::fromStdString(tq::values::MoneyText(text.toStdString()));
      } catch (const std::exception&) {
        // not an amount: compared as it shows
      }
    } else if ((b.kind == BindKind::Date || b.kind == BindKind::DateOrToday) && text == QLatin1String(kBlankDate)) {
      text.clear();
    } else if (b.kind == BindKind::Time && text == QLatin1String(kBlankTime)) {
      text.clear();
    }
    if (text.isEmpty() && b.whenEmpty) text = QString::fromUtf8(b.whenEmpty);
    values << text;
  }
  return values + KeptValues();
}

void RecordEditForm::ShowPrintedForm(QLineEdit* edit, const QString& printed, const QString& stored) {
  edit->setText(printed);
  state_.printedForms[edit] = {printed, stored};
}

bool RecordEditForm::ShowRecordUnderLock(const char* message) {
  if (!lock_) return false;
  const QStringList before = ShownValues();
  {
    const QScopedValueRollback<bool> reloading(reloadingShownRecord_, true);
    ShowLockedRecord(*lock_);
  }
  if (ShownValues() == before) return false;
  Warn(QString::fromUtf8(message));
  return true;
}

bool RecordEditForm::ShowRecordChangedSinceChangeBegan() {
  if (!lock_ || !state_.untyped) return ShowRecordUnderLock();
  const Kept typing = KeepWindow();
  {
    const QScopedValueRollback<bool> reloading(reloadingShownRecord_, true);
    ShowLockedRecord(*lock_);
  }
  if (ShownValues() == state_.untyped->shown) {
    PutBack(typing);
    return false;
  }
  Warn(QString::fromUtf8(kMsgRecordChangedMeanwhile));
  ChangeStartsHere();
  return true;
}

bool RecordEditForm::HoldsLockOn(const std::string& code) const {
  if (!lock_ || lock_->State() != tq::data::DatasetState::Edit) return false;
  const tq::data::Field& key = lock_->FieldByName(desc_.keyField);
  if (key.Kind() == tq::data::FieldKind::Integer || key.Kind() == tq::data::FieldKind::AutoInc) {
    // A whole-number key shows padded with zeros: "000001" is the row of key 1.
    long long n = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), n);
    return error == std::errc() && end == code.data() + code.size() && n == key.AsInteger();
  }
  return key.AsString() == code;
}

void RecordEditForm::EnterChange() {
  NewCarryState();
  SetEditButtons();
  EnableInputs();
  state_.mode = Mode::Changing;
  AfterAlterar();
  if (QWidget* w = AlterarFocus()) w->setFocus();
  KeepUntypedValues();  // also after the gate, which no toolbar button ends
}

void RecordEditForm::ShowGuard() {
  state_.guardGranted = false;
  auto* gate = tq::core::FindForm(desc_.guardClass);
  if (!gate) return;
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(gate)) form->ShowForm();
  if (auto* edit = qobject_cast<QLineEdit*>(tq::ui::FindControl(gate, QStringLiteral("Edsenha")))) {
    edit->clear();
    edit->setFocus();
  }
}

void RecordEditForm::Btn_AlterarClick() {
  if (!desc_.hasAlterar) return;
  ChangeShownRecord();
}

void RecordEditForm::ChangeShownRecord() {
  if (CodeEdit()->text().isEmpty()) {
    Warn(QString::fromUtf8(kMsgSelectToChange));
    return;
  }
  if (!LockRecordOnView()) return;
  if (!MayChange(*lock_)) {
    ReleaseRecordLock();
    return;
  }
  // What the window showed may be older than the row now locked.
  ShowRecordUnderLock();
  if (!desc_.guardClass.empty()) {
    // The lock stays taken behind the gate, until Gravar or Cancelar.
    PendingOperation = QString::fromLatin1(kPendingChange);
    ShowGuard();
    return;
  }
  EnterChange();
}

bool RecordEditForm::GuardAnswered(const std::function<void()>& gateDone) {
  bool granted = false;
  RunWhole([&] {
    if (!(granted = GrantPending())) return;
    EnterGrantedChange();
    gateDone();  // only once the operation went through: refused, the gate stays
  });
  return granted;
}

bool RecordEditForm::GrantPending() {
  if (PendingOperation == QLatin1String(kPendingChange)) {
    if (HoldsLockOn(KeyText())) {
      state_.guardGranted = true;
    } else if (LockRecordOnView()) {
      ShowRecordUnderLock();
      state_.guardGranted = true;
    }
    return true;
  }
  if (PendingOperation == QLatin1String(kPendingDelete)) {
    const auto answer = tq::ui::MessageBox(desc_.deleteQuestion, QString::fromUtf8(kAttention),
                                           tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
    if (answer != tq::ui::Answer::Yes) return false;
    if (DeleteRecordOnView()) ClearAfterDeletion();
    return true;
  }
  return false;
}

void RecordEditForm::EnterGrantedChange() {
  if (!state_.guardGranted || PendingOperation != QLatin1String(kPendingChange)) return;
  if (state_.mode == Mode::Changing && Btn_Gravar->isEnabled()) return;  // already editing
  ShowForm();
  EnterChange();
}

void RecordEditForm::GuardClosed() {
  if (state_.guardGranted && state_.mode == Mode::Changing) return;  // the change goes on with its lock
  ReleaseRecordLock();
}

void RecordEditForm::Btn_GravarClick() { GravarRecord(); }

void RecordEditForm::SayStoredThenRefused(const std::string& code, const tq::data::EngineError& refusal) {
  tq::forms::SayStoredThenRefused(desc_.storedThenRefusedMessage.arg(QString::fromStdString(code)), refusal);
}

void RecordEditForm::GravarRecord() {
  // A stored value no amount holds is refused before anything is computed
  // from the inputs that show it.
  for (QWidget* w : DataInputs())
    if (w->isEnabled() && HeldStoredValue(w) && !RunInputCheck(w)) return;
  ValidateRecord();
  if (!state_.accept || !StoredValuesPass()) return;
  if (desc_.singleRow) {
    GravarSingleRow();
    return;
  }
  std::string code = KeyText();
  if (CodeEdit()->text() != QString::fromStdString(code)) CodeEdit()->setText(QString::fromStdString(code));
  if (state_.mode == Mode::Changing) {
    // The row Alterar locked and showed is written, so no other station can
    // take it in between. A record on view other than the locked one is
    // locked now; when the row read under that lock is not what the window
    // shows, the window shows the row and nothing is written: the user sees
    // it first and acts again.
    if (!HoldsLockOn(code) &&
        (!LockStoredRecord(code, kMsgSelectToChange) || ShowRecordChangedSinceChangeBegan()))
      return;
    GravarLockedRecord();
    return;
  }
  tq::data::Table& t = RecordTable();
  ReopenInKeyOrder(t);
  // A key given at the insert is neither checked nor sought: it is new.
  const bool given = desc_.keyGivenAtInsert && state_.mode == Mode::Inserting;
  const tq::data::FieldDef* key = given ? nullptr : t.Definition().Field(desc_.keyField);
  // A typed key left empty would store a row no window can reach again.
  if (key && key->kind == tq::data::FieldKind::Text && code.empty()) {
    t.Close();
    Warn(QString::fromUtf8(kMsgNoCode));
    return;
  }
  // A longer code would be cut by the field and land on another row's key.
  if (key && key->kind == tq::data::FieldKind::Text && key->size > 0 &&
      static_cast<int>(code.size()) > key->size) {
    t.Close();
    Warn(QString::fromUtf8(kMsgCodeTooLong).arg(QString::fromStdString(code)).arg(key->size));
    return;
  }
  bool found = !given && t.FindKey({code});
  // The next free code becomes the window's proposal, as Novo's was: taken
  // again before the next Gravar, it is proposed again.
  auto reproposeCode = [&] {
    const std::string next = ProposeCode(t);
    t.Close();
    state_.proposedCode = state_.shownKey = next;
    CodeEdit()->setText(QString::fromStdString(next));
    tq::ui::AcceptInput(CodeEdit());
    // Nothing the user typed: a pick or a stored key brought in asks only
    // over the other inputs.
    if (state_.untyped) state_.untyped->inputs[CodeEdit()] = tq::ui::ControlText(CodeEdit());
    Warn(QString::fromUtf8(kMsgCodeTaken).arg(QString::fromStdString(code), QString::fromStdString(next)));
  };
  // A proposed code another station stored meanwhile: the next free one.
  const bool renumber = !desc_.codeTakenStoredAs.isEmpty() && code == state_.proposedCode;
  const std::string takenCode = code;
  auto renumbered = [&] {
    state_.proposedCode = code = ProposeCode(t);
    CodeEdit()->setText(QString::fromStdString(code));
    found = false;
  };
  if (state_.mode == Mode::Inserting && found) {
    // A typed code the window never took as new (neither its proposal nor
    // a key its key exit found free) was stored before: nobody stored it
    // meanwhile.
    if (code != state_.shownKey && code != state_.proposedCode) {
      t.Close();
      ShowAttentionQuestion(desc_.codeExistsMessage);
      if (CodeEdit()->isEnabled()) CodeEdit()->setFocus();
      return;
    }
    if (!renumber) {
      reproposeCode();  // never overwrite another station's row
      return;
    }
    renumbered();
  }
  // A new record is only ever inserted: a code stored meanwhile was
  // proposed again or renumbered above, never written over.
  t.Insert();
  std::optional<tq::data::EngineError> refused;  // after the commit
  for (;;) {
    try {
      WriteRecord(t);
      break;
    } catch (const tq::data::EngineError& e) {
      if (e.WriteStored()) {
        refused = e;
        t.Close();
        break;
      }
      if (e.code() != tq::data::EngineError::Code::KeyViolation) throw;
      t.Cancel();  // stored by another station between the seek and the post
      if (!renumber) {
        reproposeCode();
        return;
      }
      renumbered();
      t.Insert();
    }
  }
  if (code != takenCode)
    Warn(desc_.codeTakenStoredAs.arg(QString::fromStdString(takenCode), QString::fromStdString(code)));
  state_.mode = Mode::None;
  const std::string stored = KeyText();  // the code given, before the window is cleared
  ShowingStoredRecord();  // stored: the record on view until the window is cleared
  SetBrowseState();
  ReadAfterStored(refused, [&] { AfterGravar(); });  // its refresh comes after the commit
  if (refused) SayStoredThenRefused(stored, *refused);
}

void RecordEditForm::GravarLockedRecord() {
  tq::data::Table& row = *lock_;
  if (!MayWrite(row)) return;  // the member said why; the lock stays
  std::optional<tq::data::EngineError> refused;  // after the commit
  try {
    WriteRecord(row);
  } catch (const tq::data::EngineError& e) {
    if (e.WriteStored()) {
      refused = e;
    } else {
      if (e.code() != tq::data::EngineError::Code::NotFound) throw;  // the record and its lock stay
      ReleaseRecordLock();
      Warn(QString::fromUtf8(kMsgRecordGone));
      return;
    }
  }
  ReleaseRecordLock();
  ReadAfterStored(refused, [&] { tq::data::RefreshGroup::RefreshIfOpen(RecordTable()); });
  state_.mode = Mode::None;
  const std::string stored = KeyText();
  ShowingStoredRecord();
  SetBrowseState();
  ReadAfterStored(refused, [&] { AfterGravar(); });
  if (refused) SayStoredThenRefused(stored, *refused);
}

void RecordEditForm::GravarSingleRow() {
  tq::data::Table& t = RecordTable();
  std::optional<tq::data::EngineError> refused;  // after the commit
  if (state_.mode == Mode::Changing) {
    // Locked again (its lock let go meanwhile): written only when the row
    // under the lock is what the window shows, else shown first.
    if (!lock_ &&
        (!LockStoredRecord(state_.keyOnView, kMsgSelectToChange) || ShowRecordChangedSinceChangeBegan()))
      return;
    try {
      WriteRecord(*lock_);
    } catch (const tq::data::EngineError& e) {
      if (!e.WriteStored()) throw;
      refused = e;
    }
    ReleaseRecordLock();
    ReadAfterStored(refused, [&] { tq::data::RefreshGroup::RefreshIfOpen(t); });
  } else {
    ReopenInKeyOrder(t);
    t.First();
    if (!t.IsEmpty() && !t.FieldByName(desc_.keyField).AsString().empty()) {
      t.Close();
      Warn(QString::fromUtf8(kMsgRecordStoredMeanwhile));  // never overwrite it
      return;
    }
    t.Insert();
    try {
      WriteRecord(t);
    } catch (const tq::data::EngineError& e) {
      if (!e.WriteStored() && e.code() != tq::data::EngineError::Code::KeyViolation) throw;
      t.Close();
      if (!e.WriteStored()) {
        Warn(QString::fromUtf8(kMsgRecordStoredMeanwhile));
        return;
      }
      refused = e;
    }
  }
  SetBrowseState();
  // Shown as stored, or, where it cannot be read, as typed (what was stored):
  // no record being made or changed any more.
  if (!refused) {
    ClearForm();
    ReadAfterStored(refused, [&] { ShowStoredRecord(); });
  } else {
    NoChangeUnderWay();
    tq::ui::AcceptInputs(this);
  }
  if (refused) SayStoredThenRefused(KeyText(), *refused);
}

void RecordEditForm::EndEditing() {
  SetBrowseState();
  ClearForm();
  ShowStoredRecord();
}

void RecordEditForm::Btn_CancelClick() { EndEditing(); }

void RecordEditForm::Btn_LimparClick() { EndEditing(); }

void RecordEditForm::Btn_ExcluirClick() {
  if (!desc_.hasExcluir) return;
  const std::string code = KeyText();
  if (code.empty() || ProposalOnView(code)) {
    Warn(QString::fromUtf8(kMsgSelectToDelete));
    return;
  }
  if (!desc_.guardClass.empty()) {
    // Only a stored record on view goes to the gate.
    tq::data::Table& t = RecordTable();
    ReopenInKeyOrder(t);
    const bool stored = t.FindKey({code});
    t.Close();
    if (!stored) {
      WarnNotStored(code, kMsgSelectToDelete);
      return;
    }
    PendingOperation = QString::fromLatin1(kPendingDelete);
    ShowGuard();
    return;
  }
  const auto answer = tq::ui::MessageBox(desc_.deleteQuestion, QString::fromUtf8(kAttention),
                                         tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
  if (answer != tq::ui::Answer::Yes) return;
  DeleteShownRecord();
}

void RecordEditForm::DeleteShownRecord() {
  const std::string code = KeyText();
  if (code.empty()) {
    Warn(QString::fromUtf8(kMsgSelectToDelete));
    return;
  }
  if (DeleteRecordOnView()) ClearAfterDeletion();
}

void RecordEditForm::ClearAfterDeletion() {
  // The deletion is stored: a refusal here (the next number's read) leaves
  // the window cleared. Unless the deletion already said one, the deletion
  // is told, then the refusal (its caller's).
  const QString deleted = DeletedText();
  try {
    AfterStored([this] {
      ClearForm();
      AfterDelete();
    });
  } catch (const tq::data::EngineError&) {
    if (std::exchange(deletionRefusalSaid_, false)) return;
    ShowAttention(deleted + QString::fromUtf8(kMsgThenRefusedAfterDeletion));
    throw;
  }
  deletionRefusalSaid_ = false;
}

bool RecordEditForm::LockForDeletion() { return LockStoredRecord(KeyText(), kMsgSelectToDelete); }

bool RecordEditForm::DeleteRecordOnView() {
  std::optional<tq::data::EngineError> refused;  // after the deletion's commit
  Deletion outcome = Deletion::Refused;
  NothingStoredIfRefused(kMsgNothingDeleted, [&] {
    if (!LockForDeletion()) return;
    // Whatever now has the key is shown, not deleted, unless it is what the
    // window showed.
    if (ShowRecordUnderLock(kMsgRecordChangedNotDeleted)) {
      ReleaseRecordLock();
      return;
    }
    refused = StoredOrRefused([&] { outcome = DeleteLockedRecord(*lock_); });
    if (refused) outcome = Deletion::Deleted;
    ReleaseRecordLock();
    if (outcome == Deletion::Changed) {
      // A row of the record changed after it was read: shown as stored now.
      if (LockForDeletion() && !ShowRecordUnderLock(kMsgRecordChangedNotDeleted))
        Warn(QString::fromUtf8(kMsgRecordChangedNotDeleted));
      ReleaseRecordLock();
    }
  });
  // Deleted, and a step after its commit refused: the window is cleared
  // as after any deletion, having said so.
  deletionRefusalSaid_ = refused.has_value();
  if (refused)
    tq::forms::SayStoredThenRefused(DeletedText() + QString::fromUtf8(kMsgThenRefusedAfterDeletion), *refused);
  return outcome == Deletion::Deleted;
}

QString RecordEditForm::DeletedText() const {
  return QString::fromUtf8(kMsgRecordDeleted).arg(QString::fromStdString(CodeEdit() ? KeyText() : std::string()));
}

RecordEditForm::Deletion RecordEditForm::DeleteLockedRecord(tq::data::Table& row) {
  row.Delete();  // the row read under the lock: no other station changed it since
  AfterStored([&] {
    row.SaveAndFlush();
    tq::data::RefreshGroup::RefreshIfOpen(RecordTable());
  });
  return Deletion::Deleted;
}

void RecordEditForm::Btn_ConsultarClick() {
  if (!desc_.hasConsultar) return;
  ClearForm();
  OpenLookupDialog(desc_.lookupClass, desc_.launcher, desc_.callerTag);
}

bool RecordEditForm::StoredRecordOnView() const {
  const std::string code = CodeEdit() ? KeyText() : std::string();
  return !code.empty() && !ProposalOnView(code);
}

std::unique_ptr<tq::data::Table> RecordEditForm::ReadRecordOnView() {
  std::unique_ptr<tq::data::Table> row = tq::data::OpenOwnTable(RecordTable(), desc_.keyOrder);
  if (!row->FindKey({KeyText()})) row.reset();
  return row;
}

std::unique_ptr<tq::data::Table> RecordEditForm::StoredRecordToPrint() {
  if (state_.mode != Mode::None || IsEditing()) {
    Warn(QString::fromUtf8(kMsgPrintWhileEditing));
    return nullptr;
  }
  // Only a stored record prints: not an empty window, nor a code Novo
  // proposed, nor a record deleted since it was shown.
  if (!StoredRecordOnView()) {
    Warn(desc_.printWithoutCode.isEmpty() ? QString::fromUtf8(kMsgNothingStoredToPrint) : desc_.printWithoutCode);
    return nullptr;
  }
  std::unique_ptr<tq::data::Table> row = ReadRecordOnView();
  if (!row) {
    Warn(QString::fromUtf8(kMsgRecordGoneNotPrinted));
    return nullptr;
  }
  // The window shows what prints: the record and its persons as stored now.
  const QStringList before = PrintedValues();
  const std::string named = state_.unreadSaid;
  {
    const QScopedValueRollback<bool> reloading(reloadingShownRecord_, true);
    ShowLockedRecord(*row);
  }
  const bool changed = PrintedValues() != before;
  // The document would print a name no text holds as x'…', or a stored
  // number no amount holds: nothing prints, its word saying why unless
  // showing the record has just said it.
  std::string unprintable = state_.unreadText;
  if (unprintable.empty() && desc_.printsAmounts) unprintable = state_.unreadSaid;
  if (!unprintable.empty()) {
    const bool justSaid = state_.unreadSaid != named && state_.unreadSaid == unprintable;
    if (!justSaid) tq::ui::ShowError(QString::fromStdString(unprintable));
    return nullptr;
  }
  // Checked as stored, never as the window showed it before, and only then
  // said what prints.
  if (!StoredRecordPrints(changed)) return nullptr;
  if (changed) Warn(QString::fromUtf8(kMsgRecordChangedPrintsStored));
  return row;
}

void RecordEditForm::Btn_ImprimirClick() {
  if (!desc_.hasImprimir) return;
  if (!desc_.printWithoutCode.isEmpty() && !StoredRecordToPrint()) return;
  auto* listing = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm(desc_.listingClass));
  if (!listing) return;
  if (desc_.listingModal)
    listing->ShowModalForm();
  else
    listing->ShowForm();
}

void RecordEditForm::Btn_RetornarClick() {
  // A single-row member keeps its record on view (shown again on activation).
  if (desc_.singleRow)
    RecordTable().Close();
  else
    ClearForm();
  SetBrowseState();
  Close();
  AfterRetornar();
}

}  // namespace tq::forms
