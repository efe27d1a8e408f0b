#include "platform/ui/edits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "platform/system/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/message_box.h"

namespace tq::ui {

namespace {

// How a focus-in enters a control (by its reason alone: the window active
// again, or a popup closed, enter nothing).
using Entry = EntryClicks::Entry;

Entry EntryBy(const QFocusEvent* event) {
  switch (event->reason()) {
    case Qt::MouseFocusReason: return Entry::Click;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return Entry::Keyboard;
    case Qt::OtherFocusReason: return Entry::Code;
    default: return Entry::None;
  }
}

// A key that only holds a modifier down (Shift before a capital, Alt before a
// shortcut): no work in the edit yet.
bool IsModifierOnly(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return true;
    default:
      return false;
  }
}

// Character case, maximum length and text rule of one line edit. As a
// validator it sees every change of the text; textChanged catches text set
// by code.
class EditRules : public QValidator {
 public:
  explicit EditRules(QLineEdit* edit) : QValidator(edit), edit_(edit), accepted_(edit->text()) {
    setObjectName(QStringLiteral("tqEditRules"));
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
      OnChanged(text);
      accepted_ = edit_->text();
    });
    edit->installEventFilter(this);
  }

  // Only a change the user makes is judged (between BeginUser and EndUser),
  // never a text set by code nor the text as it stands.
  State validate(QString& input, int& /*pos*/) const override {
    if (asStored_) return Acceptable;
    input = Cased(input);
    if (!rule_ || userDepth_ == 0 || input == accepted_) return Acceptable;
    const QString inserted = Inserted(accepted_, input);
    if (inserted.isEmpty()) return Acceptable;  // a deletion
    Refusal why;
    if (!rule_(input))
      why = Refusal::BreaksRule;
    else if (maxLength_ > 0 && input.size() > maxLength_ && input.size() > accepted_.size())
      why = Refusal::TooLong;
    else
      return Acceptable;
    pending_ = Pending{inserted, why, input};
    return Invalid;
  }

  // The user's change runs between these two; EndUser tells a refused one
  // (the edit took it back) to the refusal handler.
  void BeginUser() { ++userDepth_; }
  void EndUser() {
    if (userDepth_ > 0) --userDepth_;
    if (userDepth_ > 0 || !pending_) return;
    const Pending refusal = *pending_;
    pending_.reset();
    if (edit_->text() == refusal.text) return;  // not taken back: nothing was refused
    auto refused = refused_;
    if (refused) refused(refusal.inserted, refusal.why);
  }
  bool HasRule() const { return static_cast<bool>(rule_); }

  // The length limit applies to what the user types or pastes; an edit with
  // a text rule leaves it to the validator, which refuses whole.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || maxLength_ <= 0 || rule_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int room = maxLength_ - (static_cast<int>(edit_->text().size()) -
                                   static_cast<int>(edit_->selectedText().size()));
    if (key == QKeySequence::Paste) {
      if (room > 0 && !edit_->isReadOnly()) edit_->insert(QApplication::clipboard()->text().left(room));
      return true;
    }
    const QString text = key->text();
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !text.isEmpty() && text[0].isPrint() && room < static_cast<int>(text.size()))
      return true;
    return false;
  }

  QString Cased(const QString& text) const {
    switch (charCase_) {
      case CharCase::Upper: return text.toUpper();
      case CharCase::Lower: return text.toLower();
      case CharCase::Normal: break;
    }
    return text;
  }

  void SetCharCase(CharCase c) {
    charCase_ = c;
    OnChanged(edit_->text());
  }
  void SetAsStored(const QString& text) {
    const bool fixing = std::exchange(fixing_, true), asStored = std::exchange(asStored_, true);
    edit_->setText(text);
    fixing_ = fixing;
    asStored_ = asStored;
  }
  CharCase charCase() const { return charCase_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  int maxLength() const { return maxLength_; }
  void SetRule(std::function<bool(const QString&)> rule, std::function<void(const QString&, Refusal)> refused) {
    rule_ = std::move(rule);
    refused_ = std::move(refused);
  }

 private:
  struct Pending {
    QString inserted;  // what the change would have put in
    Refusal why;
    QString text;      // the text it would have made
  };

  // The characters `after` has in place of those of `before` (the part
  // between their common beginning and their common end).
  static QString Inserted(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    return after.mid(head, after.size() - head - tail);
  }

  void OnChanged(const QString& text) {
    QString cased = Cased(text);
    if (cased != text && !fixing_) {
      fixing_ = true;
      int pos = edit_->cursorPosition();
      edit_->setText(cased);
      edit_->setCursorPosition(pos);
      fixing_ = false;
    }
  }

  QLineEdit* edit_;
  CharCase charCase_ = CharCase::Normal;
  int maxLength_ = 0;
  bool fixing_ = false;
  bool asStored_ = false;  // a stored text set as it stands (SetAsStored)
  std::function<bool(const QString&)> rule_;
  std::function<void(const QString&, Refusal)> refused_;
  QString accepted_;  // the text before the change being judged
  int userDepth_ = 0;
  mutable std::optional<Pending> pending_;
};

EditRules* RulesOf(const QLineEdit* edit) {
  return edit->findChild<EditRules*>(QStringLiteral("tqEditRules"), Qt::FindDirectChildrenOnly);
}

EditRules* EnsureRules(QLineEdit* edit) {
  if (EditRules* r = RulesOf(edit)) return r;
  auto* r = new EditRules(edit);
  edit->setValidator(r);
  edit->setMaxLength(32767);  // the limit is ours; Qt's would cut text set by code
  return r;
}

}  // namespace

void SetCharCase(QLineEdit* edit, CharCase charCase) { EnsureRules(edit)->SetCharCase(charCase); }

void SetTextAsStored(QLineEdit* edit, const QString& text) {
  if (EditRules* r = RulesOf(edit)) r->SetAsStored(text);
  else edit->setText(text);
}

CharCase GetCharCase(const QLineEdit* edit) {
  const EditRules* r = RulesOf(edit);
  return r ? r->charCase() : CharCase::Normal;
}

void SetMaxLength(QLineEdit* edit, int maxLength) { EnsureRules(edit)->SetMaxLength(maxLength); }

void SetTextRule(Edit* edit, std::function<bool(const QString&)> rule,
                 std::function<void(const QString&, Refusal)> refused) {
  EnsureRules(edit)->SetRule(std::move(rule), std::move(refused));
}

bool IsMoneyInput(const QString& text) {
  static const QRegularExpression money(QStringLiteral("^[0-9]*(,[0-9]{0,2})?$"));
  return money.match(text).hasMatch();
}

void SetMoneyRule(Edit* edit, std::function<void(const QString&, Refusal)> refused) {
  SetTextRule(edit, &IsMoneyInput, std::move(refused));
}

int GetMaxLength(const QLineEdit* edit) {
  const EditRules* r = RulesOf(edit);
  return r ? r->maxLength() : 0;
}

namespace {

// The length limit of a memo: typed characters and pastes that would pass it
// are cut to what still fits.
class MemoLimit : public QObject {
 public:
  MemoLimit(QPlainTextEdit* memo, int maxLength) : QObject(memo), memo_(memo), max_(maxLength) {
    setObjectName(QStringLiteral("tqMemoLimit"));
    memo->installEventFilter(this);
  }
  void SetMax(int n) { max_ = n; }

  bool eventFilter(QObject*, QEvent* event) override {
    if (max_ <= 0 || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int room = max_ - (static_cast<int>(memo_->toPlainText().size()) -
                             static_cast<int>(memo_->textCursor().selectedText().size()));
    if (key == QKeySequence::Paste) {
      if (room > 0 && !memo_->isReadOnly()) memo_->insertPlainText(QApplication::clipboard()->text().left(room));
      return true;
    }
    const QString text = key->text();
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool adds = !text.isEmpty() && (text[0].isPrint() || key->key() == Qt::Key_Return ||
                                          key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab);
    return !command && adds && room < static_cast<int>(text.size());
  }

 private:
  QPlainTextEdit* memo_;
  int max_;
};

}  // namespace

void SetMaxLength(QPlainTextEdit* memo, int maxLength) {
  auto* limit = memo->findChild<MemoLimit*>(QStringLiteral("tqMemoLimit"), Qt::FindDirectChildrenOnly);
  if (!limit) limit = new MemoLimit(memo, maxLength);
  limit->SetMax(maxLength);
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

Edit::Edit(const QString& name, QWidget* parent) : QLineEdit(parent) { setObjectName(name); }

namespace {

// An event by which the user may put text into an edit.
bool PutsTextIn(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<const QKeyEvent*>(event);
      if (key->matches(QKeySequence::Paste)) return true;
      const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
      return !command && !key->text().isEmpty() && key->text()[0].isPrint();
    }
    case QEvent::MouseButtonRelease:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
    case QEvent::InputMethod:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Runs `change` as a change made by the user of `edit` (judged by its rule).
template <class Change>
void AsUserChange(QLineEdit* edit, Change change) {
  EditRules* rules = RulesOf(edit);
  if (!rules || !rules->HasRule()) {
    change();
    return;
  }
  QPointer<EditRules> guard(rules);
  rules->BeginUser();
  change();
  if (guard) guard->EndUser();
}

}  // namespace

bool Edit::event(QEvent* event) {
  if (!PutsTextIn(event)) return QLineEdit::event(event);
  bool handled = false;
  AsUserChange(this, [&] { handled = QLineEdit::event(event); });
  return handled;
}

// The standard menu, its paste a change made by the user.
void Edit::contextMenuEvent(QContextMenuEvent* event) {
  QPointer<QMenu> menu = createStandardContextMenu();
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The paste item, by its name where Qt gives one, else by its caption.
  const QString pasteCaption = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste") &&
        action->text().section(QLatin1Char('\t'), 0, 0) != pasteCaption)
      continue;
    QObject::disconnect(action, nullptr, this, nullptr);
    connect(action, &QAction::triggered, this, [this] { AsUserChange(this, [this] { paste(); }); });
  }
  menu->popup(event->globalPos());
}

// ---------------------------------------------------------------- EntryClicks

EntryClicks::Entry EntryClicks::FocusIn(const QFocusEvent* event, bool anew) {
  Entry entry = EntryBy(event);
  // The window active again with another edit focused when it went away:
  // code moved the focus here meanwhile.
  const bool away = std::exchange(away_, false);
  if (entry == Entry::None && (anew || (event->reason() == Qt::ActiveWindowFocusReason && !away)))
    entry = Entry::Code;
  const bool given = std::exchange(given_, false);
  if (entry != Entry::None || given) untouched_ = true;
  return entry;
}

void EntryClicks::FocusOut(const QFocusEvent* event) {
  selectOnRelease_ = false;
  away_ = event->reason() == Qt::ActiveWindowFocusReason;
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    untouched_ = given_ = false;
}

namespace {

bool WithinDoubleClick(quint64 from, quint64 to) {
  return to >= from && to - from <= static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

}  // namespace

bool EntryClicks::Press(Qt::MouseButton button, quint64 time) {
  if (button != Qt::LeftButton) return false;  // a context menu, a paste: no place chosen
  given_ = false;
  const bool second = pressEntered_ && WithinDoubleClick(pressTime_, time);
  pressEntered_ = std::exchange(untouched_, false) || second;
  pressTime_ = time;
  return pressEntered_;
}

bool EntryClicks::DoubleClick(Qt::MouseButton button, quint64 time) {
  if (button != Qt::LeftButton) return false;
  given_ = false;
  if (std::exchange(untouched_, false)) {
    pressEntered_ = true;
    pressTime_ = time;
  }
  return pressEntered_ && WithinDoubleClick(pressTime_, time);
}

void RefuseTyping(const QString& refused, const QString& text) {
  QApplication::beep();
  MessageBox(QString::fromUtf8(kMsgTypingRefused).arg(refused, text), QString::fromUtf8(kAttentionCaption),
             Icon::Exclamation, Buttons::Ok);
}

// ---------------------------------------------------------------- MaskEdit

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    const bool byCode = !normalizing_ && !userInput_;
    if (!hasFocus()) enterAnew_ = true;  // set by code: the next focus is an entry
    Normalize();
    if (byCode) EnterAfterCode();
  });
}

void MaskEdit::EnterAfterCode() {
  if (!hasFocus()) {
    enterAnew_ = true;  // the next focus is an entry
    return;
  }
  typedAt_ = -1;
  if (slots_.empty()) return;
  // Set by code while focused: entered again, so that typing goes in (the
  // cursor QLineEdit leaves after the text would take nothing more), and the
  // focus is the program's again.
  deselect();
  setCursorPosition(EntryPosition());
  clicks_.Reset();
}

void MaskEdit::setText(const QString& text) {
  const QString before = QLineEdit::text();
  QLineEdit::setText(text);
  // The same text again changes nothing QLineEdit tells (no textChanged) but
  // moves its cursor past the end: entered again all the same.
  if (QLineEdit::text() == before && !normalizing_ && !userInput_) EnterAfterCode();
}

bool MaskEdit::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // What the user does to the text is no text set by code.
      const bool outer = std::exchange(userInput_, true);
      const bool done = QLineEdit::event(event);
      userInput_ = outer;
      return done;
    }
    default:
      return QLineEdit::event(event);
  }
}

MaskEdit::MaskEdit(const QString& name, const QString& editMask, QWidget* parent)
    : MaskEdit(parent) {
  setObjectName(name);
  SetEditMask(editMask);
}

MaskEdit::Mask MaskEdit::Parse(const QString& editMask) {
  Mask m;
  m.text = editMask;

  // "mask;save;blank": the last two fields, when present, are options.
  QStringList parts;
  {
    // Split on ';' not escaped by a backslash.
    QString cur;
    for (int i = 0; i < editMask.size(); ++i) {
      if (editMask[i] == '\\' && i + 1 < editMask.size()) {
        cur += editMask[i];
        cur += editMask[++i];
      } else if (editMask[i] == ';') {
        parts << cur;
        cur.clear();
      } else {
        cur += editMask[i];
      }
    }
    parts << cur;
  }
  const QString body = parts.value(0);
  if (parts.size() >= 2) m.saveLiterals = parts[1].trimmed() != QLatin1String("0");

  int caseMode = 0;
  for (int i = 0; i < body.size(); ++i) {
    QChar c = body[i];
    Slot s;
    s.caseMode = caseMode;
    switch (c.unicode()) {
      case '!': continue;
      case '>':
        if (i + 1 < body.size() && body[i + 1] == '<') {
          ++i;
          caseMode = 0;
        } else {
          caseMode = 1;
        }
        continue;
      case '<': caseMode = -1; continue;
      case '\\':
        if (i + 1 < body.size()) s.literal = body[++i];
        else s.literal = c;
        break;
      case '0': s.kind = Kind::Digit; s.required = true; break;
      case '9': s.kind = Kind::Digit; break;
      case '#': s.kind = Kind::DigitOrSign; break;
      case 'L': s.kind = Kind::Letter; s.required = true; break;
      case 'l': s.kind = Kind::Letter; break;
      case 'A': s.kind = Kind::AlphaNum; s.required = true; break;
      case 'a': s.kind = Kind::AlphaNum; break;
      case 'C': s.kind = Kind::Any; s.required = true; break;
      case 'c': s.kind = Kind::Any; break;
      case '_': s.literal = QChar(' '); break;
      default: s.literal = c; break;
    }
    m.places.push_back(s);
  }
  return m;
}

void MaskEdit::SetEditMask(const QString& editMask) { SetEditMasks({editMask}); }

QStringList MaskEdit::editMasks() const {
  QStringList out;
  for (const Mask& m : masks_) out << m.text;
  return out;
}

void MaskEdit::SetEditMasks(const QStringList& editMasks) {
  masks_.clear();
  for (const QString& m : editMasks) masks_.push_back(Parse(m));
  if (masks_.empty()) masks_.push_back(Parse(QString()));
  current_ = 0;
  const QString old = text();
  UseMask(MaskFor(old));
  normalizing_ = true;
  QLineEdit::setText(Fit(old));
  normalizing_ = false;
  if (!slots_.empty()) setCursorPosition(EntryPosition());
}

void MaskEdit::UseMask(std::size_t index) {
  current_ = index < masks_.size() ? index : 0;
  const Mask& m = masks_[current_];
  mask_ = m.text;
  slots_ = m.places;
  saveLiterals_ = m.saveLiterals;
}

QString MaskEdit::BlankOf(const std::vector<Slot>& places) {
  QString t;
  t.reserve(static_cast<int>(places.size()));
  for (const Slot& s : places) t += s.kind == Kind::Literal ? s.literal : QChar(' ');
  return t;
}

QString MaskEdit::blankText() const { return BlankOf(slots_); }

bool MaskEdit::Accepts(const Slot& slot, QChar c) {
  ushort u = c.unicode();
  bool digit = u >= '0' && u <= '9';
  switch (slot.kind) {
    case Kind::Literal: return false;
    case Kind::Digit: return digit;
    case Kind::DigitOrSign: return digit || u == '+' || u == '-';
    case Kind::Letter: return c.isLetter();
    case Kind::AlphaNum: return c.isLetterOrNumber();
    case Kind::Any: return c.isPrint();
  }
  return false;
}

QChar MaskEdit::Cased(const Slot& slot, QChar c) {
  if (slot.caseMode > 0) return c.toUpper();
  if (slot.caseMode < 0) return c.toLower();
  return c;
}

// Fits any text to the mask: a text with the literals in place keeps its
// characters where they are valid; otherwise its characters fill the open
// places in order, literals of the text skipped.
QString MaskEdit::FitTo(const std::vector<Slot>& places, const QString& input, int* lost) {
  int dropped = 0;
  auto done = [&](const QString& out) {
    if (lost) *lost = dropped;
    return out;
  };
  if (places.empty()) return done(input);
  const int n = static_cast<int>(places.size());
  QString out = BlankOf(places);
  bool inPlace = input.size() == n;
  for (int i = 0; inPlace && i < n; ++i)
    if (places[static_cast<std::size_t>(i)].kind == Kind::Literal &&
        input[i] != places[static_cast<std::size_t>(i)].literal)
      inPlace = false;
  if (inPlace) {
    for (int i = 0; i < n; ++i) {
      const Slot& s = places[static_cast<std::size_t>(i)];
      if (s.kind == Kind::Literal) continue;
      if (Accepts(s, input[i]))
        out[i] = Cased(s, input[i]);
      else if (input[i] != QChar(' '))
        ++dropped;
    }
    return done(out);
  }
  int pos = 0;
  for (int k = 0; k < input.size(); ++k) {
    const QChar c = input[k];
    while (pos < n && places[static_cast<std::size_t>(pos)].kind == Kind::Literal) {
      if (c == places[static_cast<std::size_t>(pos)].literal) break;
      ++pos;
    }
    if (pos >= n) {
      for (; k < input.size(); ++k)
        if (input[k] != QChar(' ')) ++dropped;
      break;
    }
    const Slot& s = places[static_cast<std::size_t>(pos)];
    if (s.kind == Kind::Literal) {  // the text's own literal
      ++pos;
      continue;
    }
    if (c == QChar(' ')) {
      ++pos;  // a blank keeps its place open
      continue;
    }
    if (Accepts(s, c)) {
      out[pos] = Cased(s, c);
      ++pos;
    } else {
      ++dropped;
    }
  }
  return done(out);
}

std::size_t MaskEdit::MaskFor(const QString& input) const {
  if (masks_.size() < 2) return current_;
  // A text with one mask's literals in place is read by that mask.
  for (std::size_t i = 0; i < masks_.size(); ++i) {
    const std::vector<Slot>& places = masks_[i].places;
    if (input.size() != static_cast<int>(places.size())) continue;
    bool literals = true;
    for (std::size_t k = 0; literals && k < places.size(); ++k)
      if (places[k].kind == Kind::Literal && input[static_cast<int>(k)] != places[k].literal) literals = false;
    int lost = 0;
    if (literals && (FitTo(places, input, &lost), lost == 0)) return i;
  }
  for (std::size_t i = 0; i < masks_.size(); ++i) {
    int lost = 0;
    FitTo(masks_[i].places, input, &lost);
    if (lost == 0) return i;
  }
  return current_;
}

QString MaskEdit::Typed() const {
  const QString t = text();
  QString out;
  for (int i = 0; i < t.size() && i < static_cast<int>(slots_.size()); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal && t[i] != QChar(' ')) out += t[i];
  return out;
}

// `c` typed at `cursor` finds no place in the mask in force: the first
// other mask that takes the characters typed so far with `c` among them.
bool MaskEdit::TypeIntoOtherMask(QChar c, int cursor) {
  if (masks_.size() < 2) return false;
  const QString t = text();
  QString typed;
  int before = 0;  // characters typed before the cursor
  for (int i = 0; i < t.size() && i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[static_cast<std::size_t>(i)].kind == Kind::Literal || t[i] == QChar(' ')) continue;
    if (i < cursor) ++before;
    typed += t[i];
  }
  typed.insert(before, c);
  for (std::size_t m = 0; m < masks_.size(); ++m) {
    if (m == current_) continue;
    int lost = 0;
    const QString fitted = FitTo(masks_[m].places, typed, &lost);
    if (lost != 0) continue;
    UseMask(m);
    normalizing_ = true;
    QLineEdit::setText(fitted);
    normalizing_ = false;
    // After the place that took `c`: the (before+1)-th filled open place.
    int seen = 0, at = static_cast<int>(fitted.size());
    for (int i = 0; i < fitted.size(); ++i) {
      if (slots_[static_cast<std::size_t>(i)].kind == Kind::Literal || fitted[i] == QChar(' ')) continue;
      if (seen++ == before) {
        at = i + 1;
        break;
      }
    }
    const int next = NextOpen(at);
    setCursorPosition(next < 0 ? at : next);
    return true;
  }
  return false;
}

// Leaving the edit: the first mask that holds every character typed.
void MaskEdit::SettleMask() {
  if (masks_.size() < 2) return;
  const QString typed = Typed();
  for (std::size_t m = 0; m < masks_.size(); ++m) {
    int lost = 0;
    const QString fitted = FitTo(masks_[m].places, typed, &lost);
    if (lost != 0) continue;
    if (m == current_) return;
    UseMask(m);
    setText(fitted);
    return;
  }
}

int MaskEdit::EntryPosition() const {
  const QString t = text();
  for (int i = 0; i < static_cast<int>(slots_.size()) && i < t.size(); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal && t[i] == QChar(' ')) return i;
  const int first = NextOpen(0);
  return first < 0 ? 0 : first;
}

bool MaskEdit::HasBlankPlace() const {
  const QString t = text();
  for (int i = 0; i < static_cast<int>(slots_.size()) && i < t.size(); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal && t[i] == QChar(' ')) return true;
  return false;
}

void MaskEdit::showEvent(QShowEvent* event) {
  QLineEdit::showEvent(event);
  if (!hasFocus()) enterAnew_ = true;  // its window shown: the focus it gets then is an entry
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
  typedAt_ = -1;
  QLineEdit::focusInEvent(event);
  const Entry entry = clicks_.FocusIn(event, std::exchange(enterAnew_, false));
  if (slots_.empty()) return;
  switch (entry) {
    case Entry::Click:  // the click places the cursor after this
      break;
    case Entry::Keyboard:
    case Entry::Code:
      deselect();
      setCursorPosition(EntryPosition());
      break;
    case Entry::None:  // the window merely coming back: the cursor stays where it was
      break;
  }
}

void MaskEdit::mousePressEvent(QMouseEvent* event) {
  typedAt_ = -1;
  QLineEdit::mousePressEvent(event);
  const bool entering = clicks_.Press(event->button(), event->timestamp());
  if (slots_.empty()) return;
  if (!HasBlankPlace()) {
    // Entering a complete text: selected once the button is up (unless the
    // user drags a selection), so that a whole value typed replaces it. A
    // later click keeps the place clicked (to mend a digit).
    if (entering) clicks_.SelectOnRelease();
    return;
  }
  // Entering, or a click past every filled place (where typing would go
  // nowhere): the first blank place.
  if (!entering && FilledFrom(cursorPosition())) return;
  deselect();
  setCursorPosition(EntryPosition());
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (clicks_.Release() && !hasSelectedText()) selectAll();
}

// A double-click entering the edit does what an entering click does (the
// whole complete text selected, or the cursor on the first blank place)
// instead of selecting the part clicked.
void MaskEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (slots_.empty() || !clicks_.DoubleClick(event->button(), event->timestamp())) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  if (!HasBlankPlace()) {
    selectAll();
  } else {
    deselect();
    setCursorPosition(EntryPosition());
  }
}

bool MaskEdit::FilledFrom(int from) const {
  const QString t = text();
  for (int i = qMax(from, 0); i < static_cast<int>(slots_.size()) && i < t.size(); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal && t[i] != QChar(' ')) return true;
  return false;
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
  clicks_.FocusOut(event);
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) SettleMask();
  QLineEdit::focusOutEvent(event);
}

void MaskEdit::Normalize() {
  if (normalizing_ || slots_.empty()) return;
  QString t = text();
  const std::size_t m = MaskFor(t);
  if (m != current_) UseMask(m);
  QString fitted = Fit(t);
  if (fitted == t) return;
  normalizing_ = true;
  int pos = cursorPosition();
  QLineEdit::setText(fitted);
  setCursorPosition(qMin(pos, static_cast<int>(fitted.size())));
  normalizing_ = false;
}

QString MaskEdit::Text() const {
  QString t = text();
  if (saveLiterals_ || slots_.empty()) return t;
  QString out;
  for (int i = 0; i < t.size() && i < static_cast<int>(slots_.size()); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal) out += t[i];
  return out;
}

void MaskEdit::SetText(const QString& text) { setText(text); }

bool MaskEdit::isComplete() const {
  QString t = text();
  for (int i = 0; i < static_cast<int>(slots_.size()) && i < t.size(); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.kind != Kind::Literal && s.required && t[i] == QChar(' ')) return false;
  }
  return true;
}

int MaskEdit::NextOpen(int from) const {
  for (int i = qMax(from, 0); i < static_cast<int>(slots_.size()); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal) return i;
  return -1;
}

int MaskEdit::PrevOpen(int before) const {
  for (int i = qMin(before, static_cast<int>(slots_.size())) - 1; i >= 0; --i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal) return i;
  return -1;
}

void MaskEdit::BlankRange(int from, int to) {
  QString t = text();
  for (int i = qMax(from, 0); i < to && i < t.size(); ++i)
    if (slots_[static_cast<std::size_t>(i)].kind != Kind::Literal) t[i] = QChar(' ');
  normalizing_ = true;
  QLineEdit::setText(t);
  normalizing_ = false;
  setCursorPosition(from);
}

bool MaskEdit::EndPartAt(QChar c, int cursor) {
  if (c != QLatin1Char('/') && c != QLatin1Char(':')) return false;
  const int first = cursor - 1;
  if (first < 0 || first != typedAt_) return false;
  const auto digitAt = [this](int i) {
    return i >= 0 && i < static_cast<int>(slots_.size()) && slots_[static_cast<std::size_t>(i)].kind == Kind::Digit;
  };
  // The part's two places, the separator after them.
  if (!digitAt(first) || !digitAt(cursor) || digitAt(first - 1)) return false;
  const std::size_t end = static_cast<std::size_t>(cursor) + 1;
  if (end >= slots_.size() || slots_[end].kind != Kind::Literal || slots_[end].literal != c) return false;
  QString t = text();
  t[cursor] = t[first];
  t[first] = QLatin1Char('0');
  normalizing_ = true;
  QLineEdit::setText(t);
  normalizing_ = false;
  typedAt_ = -1;
  const int next = NextOpen(cursor + 2);
  setCursorPosition(next < 0 ? cursor + 2 : next);
  return true;
}

bool MaskEdit::TypeChar(QChar c) {
  int cur = cursorPosition();
  if (hasSelectedText()) {
    int start = selectionStart();
    BlankRange(start, start + static_cast<int>(selectedText().size()));
    cur = start;
  } else if (EndPartAt(c, cur)) {
    return true;
  }
  typedAt_ = -1;
  // Typing the literal at the cursor steps over it.
  if (cur < static_cast<int>(slots_.size()) &&
      slots_[static_cast<std::size_t>(cur)].kind == Kind::Literal &&
      slots_[static_cast<std::size_t>(cur)].literal == c) {
    setCursorPosition(cur + 1);
    return true;
  }
  int pos = NextOpen(cur);
  if (pos < 0 || !Accepts(slots_[static_cast<std::size_t>(pos)], c))
    // A character the place refuses is left out; one past every place is
    // refused (told), unless another mask takes it.
    return TypeIntoOtherMask(c, cur) || pos >= 0;
  const Slot& s = slots_[static_cast<std::size_t>(pos)];
  QString t = text();
  t[pos] = Cased(s, c);
  normalizing_ = true;
  QLineEdit::setText(t);
  normalizing_ = false;
  int next = NextOpen(pos + 1);
  setCursorPosition(next < 0 ? pos + 1 : next);
  typedAt_ = pos;
  return true;
}

void MaskEdit::TypeText(const QString& text) {
  QString refused;
  for (QChar c : text)
    if (!TypeChar(c)) refused += c;
  if (!refused.isEmpty()) RefuseTyping(refused, QLineEdit::text());
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  if (!IsModifierOnly(event)) clicks_.Typed();  // the user is at work in the edit: a click now mends
  const bool typesText = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                         !event->text().isEmpty() && event->text()[0].isPrint();
  if (!typesText && !IsModifierOnly(event)) typedAt_ = -1;
  if (slots_.empty() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event == QKeySequence::Paste) {
    TypeText(QApplication::clipboard()->text());
    return;
  }
  if (event == QKeySequence::Cut) {
    if (hasSelectedText()) {
      QApplication::clipboard()->setText(selectedText());
      int start = selectionStart();
      BlankRange(start, start + static_cast<int>(selectedText().size()));
    }
    return;
  }
  switch (event->key()) {
    case Qt::Key_Backspace: {
      if (hasSelectedText()) {
        int start = selectionStart();
        BlankRange(start, start + static_cast<int>(selectedText().size()));
      } else {
        int pos = PrevOpen(cursorPosition());
        if (pos >= 0) BlankRange(pos, pos + 1);
      }
      return;
    }
    case Qt::Key_Delete: {
      if (hasSelectedText()) {
        int start = selectionStart();
        BlankRange(start, start + static_cast<int>(selectedText().size()));
      } else {
        int cur = cursorPosition();
        int pos = NextOpen(cur);
        if (pos >= 0) {
          BlankRange(pos, pos + 1);
          setCursorPosition(cur);
        }
      }
      return;
    }
    default: break;
  }
  const QString t = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!command && !t.isEmpty() && t[0].isPrint()) {
    TypeText(t);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- DateEdit

namespace {

constexpr char kDateMask[] = "!99/99/9999;1;_";
// The dates a date edit takes (those the toolkit's date edit took).
const QDate kFirstDate(1752, 9, 14);
const QDate kLastDate(9999, 12, 31);

QString DateText(QDate date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// The arrow beside the text: a drop-down arrow as the style draws it.
QIcon DropDownArrow(const QWidget* edit) {
  const int side = 16;
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOption option;
  option.initFrom(edit);
  option.rect = QRect(3, 4, side - 6, side - 8);
  option.state = QStyle::State_Enabled;
  edit->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, edit);
  return QIcon(pixmap);
}

// The calendar of a date edit, a pop-up below it. The edit shows the day
// the keys mark at once; a click on a day or Enter chooses it and closes;
// Escape closes giving the edit back the text it had at the opening; Tab
// and Shift+Tab close on the keys' day and move the focus on. A click
// outside closes it choosing nothing more and goes on to the control
// clicked (PassClicksOutside).
class CalendarPopup : public QFrame {
 public:
  explicit CalendarPopup(DateEdit* edit) : QFrame(edit, Qt::Popup), edit_(edit) {
    setObjectName(QStringLiteral("tqCalendarPopup"));
    setFrameShape(QFrame::Box);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("tqCalendar"));
    calendar_->setDateEditEnabled(false);  // no typing of a date here: the edit's own
    calendar_->setDateRange(kFirstDate, kLastDate);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { Show(calendar_->selectedDate()); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) { Choose(date); });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { Choose(date); });
    calendar_->installEventFilter(this);
    for (QWidget* w : calendar_->findChildren<QWidget*>()) w->installEventFilter(this);
    PassClicksOutside(this);
  }

  void Open() {
    opening_ = edit_->text();
    const QDate date = edit_->date();
    {
      const QSignalBlocker quiet(calendar_);
      calendar_->setSelectedDate(date.isValid() ? date : QDate::currentDate());
      calendar_->setCurrentPage(calendar_->selectedDate().year(), calendar_->selectedDate().month());
    }
    adjustSize();
    // Below the edit, above it where the screen ends.
    const QSize size = sizeHint();
    const QRect screen = edit_->screen()->availableGeometry();
    QPoint at = edit_->mapToGlobal(QPoint(0, edit_->height()));
    if (at.y() + size.height() > screen.bottom() + 1) at.setY(edit_->mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::max(at.y(), screen.top()));
    setGeometry(QRect(at, size));
    show();
    calendar_->setFocus(Qt::PopupFocusReason);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isVisible()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Cancel)) {
      close();
      edit_->setText(opening_);
      return true;
    }
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !mods) {
      QPointer<DateEdit> edit = edit_;
      close();
      if (!edit) return true;
      QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
      QCoreApplication::sendEvent(edit, &tab);
      return true;
    }
    return false;
  }

 private:
  void Show(QDate date) {
    if (isVisible() && date.isValid() && edit_->date() != date) edit_->setDate(date);
  }
  void Choose(QDate date) {
    if (!isVisible()) return;
    Show(date);
    close();
  }

  DateEdit* edit_;
  QCalendarWidget* calendar_;
  QString opening_;
};

}  // namespace

DateEdit::DateEdit(QWidget* parent) : MaskEdit(parent) {
  SetEditMask(QString::fromLatin1(kDateMask));
  QAction* arrow = addAction(DropDownArrow(this), QLineEdit::TrailingPosition);
  arrow->setObjectName(QStringLiteral("tqCalendarArrow"));
  connect(arrow, &QAction::triggered, this, Guarded([this] { ShowCalendar(); }));
  // Leaving the edit takes a whole calendar date, or refuses the text.
  OnExit(this, [this] { TakeTypedDate(); });
}

QDate DateEdit::date() const {
  const QString t = text();
  if (t.size() != 10 || t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/')) return {};
  int parts[3] = {0, 0, 0};
  const int from[3] = {0, 3, 6}, length[3] = {2, 2, 4};
  for (int p = 0; p < 3; ++p)
    for (int i = from[p]; i < from[p] + length[p]; ++i) {
      if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return {};
      parts[p] = parts[p] * 10 + (t[i].unicode() - u'0');
    }
  const QDate d(parts[2], parts[1], parts[0]);
  return d.isValid() && d >= kFirstDate && d <= kLastDate ? d : QDate();
}

void DateEdit::setDate(QDate date) {
  if (date.isValid())
    setText(DateText(date));
  else
    clear();
}

void DateEdit::TakeTypedDate() const {
  if (!date().isValid()) throw ConversionError(QString::fromUtf8(kMsgNotADate).arg(text()).toStdString());
}

void DateEdit::ShowCalendar() {
  // (The press on the arrow gave the edit the focus, once the input left
  // passed its check.)
  if (!isEnabled() || isReadOnly() || window()->focusWidget() != this) return;
  if (!calendar_) calendar_ = new CalendarPopup(this);
  static_cast<CalendarPopup*>(calendar_)->Open();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if ((event->key() == Qt::Key_F4 && !mods) || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
    ShowCalendar();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly()) {
    // Enter takes the date as leaving does, or refuses the text.
    try {
      TakeTypedDate();
    } catch (const std::exception& e) {
      ShowException(e);
      return;
    }
  }
  MaskEdit::keyPressEvent(event);
}

namespace {

// Selects the whole text of a line edit when it is entered.
class SelectOnEnter : public QObject {
 public:
  explicit SelectOnEnter(QLineEdit* edit) : QObject(edit), edit_(edit) {
    setObjectName(QStringLiteral("tqSelectOnEnter"));
    edit->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
        switch (EntryBy(static_cast<QFocusEvent*>(event))) {
          case Entry::Click:
            afterClick_ = true;  // the click places the cursor first
            break;
          case Entry::Keyboard:
          case Entry::Code:
            edit_->selectAll();
            break;
          case Entry::None:
            break;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (afterClick_) {
          afterClick_ = false;
          if (!edit_->hasSelectedText()) edit_->selectAll();  // unless the user dragged a selection
        }
        break;
      case QEvent::FocusOut:
        afterClick_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QLineEdit* edit_;
  bool afterClick_ = false;
};

}  // namespace

void GiveFocus(QWidget* control) {
  if (!control) return;
  control->setFocus();
  if (auto* mask = qobject_cast<MaskEdit*>(control)) mask->FocusIsTheProgramsNow();
}

void SelectAllOnEnter(QLineEdit* edit) {
  if (!edit->findChild<SelectOnEnter*>(QStringLiteral("tqSelectOnEnter"), Qt::FindDirectChildrenOnly))
    new SelectOnEnter(edit);
}

QString ControlText(const QWidget* control) {
  if (!control) return {};
  if (auto* m = qobject_cast<const MaskEdit*>(control)) return m->Text();
  if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
  if (auto* t = qobject_cast<const QTextEdit*>(control)) return t->toPlainText();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(control)) return p->toPlainText();
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
  return {};
}

void SetControlText(QWidget* control, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    e->setText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(control)) {
    if (c->isEditable())
      c->setEditText(text);
    else
      c->setCurrentIndex(c->findText(text));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    p->setPlainText(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
    t->setPlainText(text);
  } else if (auto* l = qobject_cast<QLabel*>(control)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
    b->setText(text);
  }
}

QWidget* FindControl(const QWidget* form, const QString& name) {
  return form ? form->findChild<QWidget*>(name) : nullptr;
}

}  // namespace tq::ui
