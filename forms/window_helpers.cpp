/*
 * Builds and tunes the widgets the windows share: labels, plain, mask and money edits, combo
 * boxes, a toolbar with its buttons, and the top row with the date label. Widths come from the
 * metrics of both the regular and the bold font, so text stays whole when a control turns bold.
 * Money edits are layered: InstallMoneyKeys sets the money rule and its refusal message,
 * InstallMoneyEdit adds formatting on exit, and LimitMoneyEdit sets a text rule that also caps the
 * amount. Combo boxes keep their maximum length in a dynamic property so SetListStyle can reapply
 * it.
 */
#include "forms/window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/images.h"
#include "platform/ui/edits.h"
#include "platform/ui/plain_text.h"
#include "core/data_module.h"
#include "forms/record_edit_form.h"
#include "core/record_picker.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"

namespace tq::forms {

tq::core::TDataModule1& Data() {
  // Throws instead of returning a null reference, so every caller may use the result directly.
  if (!tq::core::DataModule1)
    throw tq::data::EngineError(tq::data::EngineError::Code::NotOpen, "O módulo de dados não foi criado.");
  return *tq::core::DataModule1;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
  auto* l = tq::ui::MakePlainLabel(text, parent);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  // Skips setFont when the weight already matches.
  if (f.bold() == bold) return;
  f.setBold(bold);
  w->setFont(f);
}

namespace {
// The width of `edit` that shows `text` whole in its normal and its bold font.
int WidthShowing(const QLineEdit* edit, const QString& text) {
  QFont bold = edit->font();
  bold.setBold(true);
  // The wider of the two advances is taken, so the text also fits once the control turns bold.
  const int advance = std::max(QFontMetrics(edit->font()).horizontalAdvance(text),
                               QFontMetrics(bold).horizontalAdvance(text));
  const QMargins margins = edit->textMargins();
  QStyleOptionFrame option;
  option.initFrom(edit);
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  // QLineEdit keeps 2 pixels of its own on each side of the text.
  return advance + margins.left() + margins.right() + 2 * frame + 2 * 2 + 2;
}
}  // namespace

void FitWidthTo(QLineEdit* edit, const QString& longest) {
  const int width = WidthShowing(edit, longest);
  // Bounds are only ever raised, never lowered. Raising the maximum first keeps the minimum from
  // passing it. For example, with a maximum of 100 and a needed 120, both become 120.
  if (edit->maximumWidth() < width) edit->setMaximumWidth(width);
  if (edit->minimumWidth() < width) edit->setMinimumWidth(width);
}

void WidenToText(QLineEdit* edit) {
  // Measured once, at install time, so the edit never shrinks below its designed width however
  // short its text gets.
  const int designed = std::max(edit->minimumWidth(), edit->width());
  const auto fit = [edit, designed] { edit->setFixedWidth(std::max(designed, WidthShowing(edit, edit->text()))); };
  QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
  // Runs once now for the text already present; later runs come from textChanged.
  fit();
}

int TitleBarWidth(const QWidget* window) {
  QFont bold = window->font();
  bold.setBold(true);
  // The icon, the three buttons and the room around them, each about a title
  // bar's height wide.
  const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  // For example, a title bar height of 30 adds 150 pixels to the bold title's advance.
  return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 5 * button;
}

tq::ui::Edit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool upper, bool lower) {
  auto* e = new tq::ui::Edit(QString::fromLatin1(name), parent);
  // Lower case wins when both flags are set; with both false the case is left as the edit has it.
  if (upper && !lower) e->SetCharCase(tq::ui::CharCase::Upper);
  if (lower) e->SetCharCase(tq::ui::CharCase::Lower);
  // A length of zero or less sets no limit.
  if (maxLength > 0) e->SetMaxLength(maxLength);
  tq::ui::InstallEnterAsTab(e);
  return e;
}

tq::ui::MaskEdit* MakeMaskEdit(QWidget* parent, const char* name, const char* mask) {
  auto* e = new tq::ui::MaskEdit(QString::fromLatin1(name), QString::fromLatin1(mask), parent);
  tq::ui::InstallEnterAsTab(e);
  return e;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int maxLength) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  // Kept on the widget because switching to list style and back replaces the line edit, which
  // loses its limit.
  c->setProperty("tqMaxLength", maxLength);
  c->setEditable(true);
  // Typed text is never added to the items.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  // Starts with nothing selected and a blank text, whatever the items are.
  c->setCurrentIndex(-1);
  c->setEditText(QString());
  if (maxLength > 0) tq::ui::SetMaxLength(c->lineEdit(), maxLength);
  tq::ui::InstallEnterAsTab(c);
  return c;
}

void SetListStyle(QComboBox* combo, bool list) {
  // Already in the requested style: nothing to do.
  if (combo->isEditable() == !list) return;
  // Captured before setEditable, which drops or recreates the line edit and its text.
  const QString text = combo->currentText();
  combo->setEditable(!list);
  if (list) {
    // A text that is not an item gives -1, leaving nothing selected.
    combo->setCurrentIndex(combo->findText(text));
  } else {
    const int max = combo->property("tqMaxLength").toInt();
    // The fresh line edit has no limit until the stored property is reapplied.
    if (max > 0) tq::ui::SetMaxLength(combo->lineEdit(), max);
    combo->setEditText(text);
  }
}

namespace {

// The message of a change a money edit refused.
void SayMoneyRefused(tq::ui::Edit* edit, const QString& refused, tq::ui::Refusal why) {
  QApplication::beep();
  // A too-long change also reports the edit's maximum length as %2.
  ShowAttention(why == tq::ui::Refusal::TooLong
                    ? QString::fromUtf8(kMsgMoneyTooLong).arg(refused).arg(tq::ui::GetMaxLength(edit))
                    : QString::fromUtf8(kMsgMoneyRefused).arg(refused));
}

}  // namespace

void InstallMoneyKeys(tq::ui::Edit* edit) {
  tq::ui::InstallEnterAsTab(edit);
  tq::ui::SelectAllOnEnter(edit);
  edit->setProperty(kMoneyEditProperty, true);
  // Keys, pastes and drops alike: what breaks the money rule or does not fit
  // is refused whole, with a message.
  tq::ui::SetMoneyRule(edit, [edit](const QString& refused, tq::ui::Refusal why) { SayMoneyRefused(edit, refused, why); });
}

void LimitMoneyEdit(tq::ui::Edit* edit, const QString& largest, const QString& message) {
  const tq::values::Money limit = tq::values::Money::ParseOrZero(largest.toStdString());
  // Room for the largest amount typed whole, and shown whole.
  edit->SetMaxLength(static_cast<int>(largest.size()));
  FitWidthTo(edit, largest);
  edit->setProperty(kMoneyLargestProperty, largest);
  edit->setProperty(kMoneyLimitMessageProperty, message);
  // The amount the last refused change would have made, when it was refused
  // for its size alone.
  auto above = std::make_shared<QString>();
  auto rule = [limit, above](const QString& text) {
    // Cleared on every check so a later refusal for another reason never shows a stale amount.
    above->clear();
    if (!tq::ui::IsMoneyInput(text)) return false;
    const std::optional<tq::values::Money> v = tq::values::Money::Parse(text.toStdString());
    // A text that passes IsMoneyInput but parses to no amount is let through. Only a parsed amount
    // above the limit is refused and remembered. For example, with 999,99 as the limit, "1000" is
    // stored for %1.
    if (v && *v > limit) {
      *above = text;
      return false;
    }
    return true;
  };
  tq::ui::SetTextRule(edit, rule, [edit, above, message](const QString& refused, tq::ui::Refusal why) {
    // The limit message is shown only for an amount over the limit; every other refusal gets the
    // general money message.
    if (why == tq::ui::Refusal::BreaksRule && !above->isEmpty()) {
      QApplication::beep();
      ShowAttention(message.arg(*above));
    } else {
      SayMoneyRefused(edit, refused, why);
    }
  });
}

void LimitPercentEdit(tq::ui::Edit* edit) {
  // Six characters, capped at 999,99.
  LimitMoneyEdit(edit, QString::fromLatin1(kLargestPercent), QString::fromUtf8(kMsgPercentTooLarge));
}

// For example, 10 gives "9999999999,00", 13 characters.
QString WidestMoneyText(int maxLength) { return QString(maxLength, QLatin1Char('9')) + QStringLiteral(",00"); }

void InstallMoneyEdit(tq::ui::Edit* edit) {
  InstallMoneyKeys(edit);
  tq::ui::OnExit(edit, [edit] {
    // A stored value no amount holds stays as stored until an amount is typed.
    if (HeldStoredValue(edit)) return;
    // Reformats the typed text as money text each time the edit is left.
    edit->setText(QString::fromStdString(tq::values::MoneyText(edit->text().toStdString())));
  });
}

tq::ui::Edit* MakeMoneyEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new tq::ui::Edit(QString::fromLatin1(name), parent);
  e->SetMaxLength(maxLength);
  e->setAlignment(Qt::AlignRight);
  // 90 pixels is kept unless the widest amount needs more, in which case FitWidthTo raises both
  // bounds.
  e->setFixedWidth(90);
  FitWidthTo(e, WidestMoneyText(maxLength));
  InstallMoneyEdit(e);
  return e;
}

QToolBar* MakeToolBar(QWidget* owner) {
  auto* bar = new QToolBar(owner);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setIconSize(QSize(24, 24));
  return bar;
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, std::function<void()> handler, TypedInput typed) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setIcon(tq::ui::StandardIcon(icon));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMinimumWidth(64);
  // Disabled, the caption greys as the icon does, whatever dark text the
  // window gives its disabled inputs.
  QPalette palette = b->palette();
  // Disabled colours come from the application palette, replacing any the window set on its
  // inputs.
  const QPalette standard = QApplication::palette(b);
  for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
    palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
  b->setPalette(palette);
  if (!hint.isEmpty()) tq::ui::SetHint(b, hint);
  bar->addWidget(b);
  // Commit goes through OnClick, which commits the typed input first. Discard connects clicked
  // directly, only guarding the handler.
  if (typed == TypedInput::Commit)
    tq::ui::OnClick(b, std::move(handler));
  else
    QObject::connect(b, &QToolButton::clicked, bar, tq::ui::Guarded([handler](bool) { handler(); }));
  return b;
}

QHBoxLayout* TopRow(QWidget* owner, QToolBar* bar, QLabel*& date) {
  date = MakeLabel(owner, QString(), "Lbdata");
  date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(date, true);
  auto* row = new QHBoxLayout;
  // The toolbar takes the spare room, pushing the date label to the right edge.
  row->addWidget(bar, 1);
  row->addWidget(date);
  return row;
}

void SetChecked(QAbstractButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  const bool exclusive = button->autoExclusive();
  // An auto-exclusive button refuses to be unchecked directly, so exclusivity is lifted for the
  // change and restored after.
  if (!checked) button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(exclusive);
}

void OpenLookupDialog(const std::string& lookupClass, void (*launcher)(const std::string& callerTag),
                      const std::string& callerTag) {
  tq::core::LookupSource* dialog = tq::core::FindLookup(lookupClass);
  // With no dialog found, only the launcher runs.
  if (dialog) {
    tq::data::Table& t = dialog->LookupTable();
    // Closing and reopening rereads the table before it is saved.
    t.Close();
    t.Open();
    t.SaveAndFlush();
  }
  if (launcher) launcher(callerTag);
  // Focus is set after the launcher, once the dialog has been shown.
  if (dialog && dialog->SearchEdit()) dialog->SearchEdit()->setFocus();
}

void SetField(tq::data::Table& t, const char* field, const QString& text) {
  t.FieldByName(field).SetAsString(text.toStdString());
}

QString FieldText(tq::data::Table& t, const char* field) {
  // An empty table gives an empty text without reading the field.
  if (t.IsEmpty()) return {};
  return QString::fromStdString(t.FieldByName(field).AsString());
}

QString TextAsShownBy(const QWidget* control, const QString& text) {
  if (auto* mask = qobject_cast<const tq::ui::MaskEdit*>(control)) {
    // A scratch edit with the same masks does the conversion, so the real control is not touched.
    tq::ui::MaskEdit shown;
    shown.SetEditMasks(mask->editMasks());
    tq::ui::SetControlText(&shown, text);
    return tq::ui::ControlText(&shown);
  }
  auto* edit = qobject_cast<const QLineEdit*>(control);
  // A combo box is judged by its line edit; a non-editable one has none and keeps the text's case.
  if (auto* combo = qobject_cast<const QComboBox*>(control)) edit = combo->lineEdit();
  switch (edit ? tq::ui::GetCharCase(edit) : tq::ui::CharCase::Normal) {
    case tq::ui::CharCase::Upper: return text.toUpper();
    case tq::ui::CharCase::Lower: return text.toLower();
    case tq::ui::CharCase::Normal: break;
  }
  return text;
}

QStringList UfList() {
  // The 27 codes in alphabetical order.
  return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

QStringList PhoneKinds() { return {"Linha", "Celular", "Fax"}; }

// The leading empty item lets no situation be chosen.
QStringList SituationItems() { return {"", "ATIVO", "BLOQUEADO"}; }

}  // namespace tq::forms
