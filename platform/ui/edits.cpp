#include "platform/ui/edits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

namespace tq::ui {

namespace {

// Character case and maximum length of one line edit. As a validator it
// sees what the user types; textChanged catches text set by code.
class EditRules : public QValidator {
 public:
  explicit EditRules(QLineEdit* edit) : QValidator(edit), edit_(edit) {
    setObjectName(QStringLiteral("tqEditRules"));
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { OnChanged(text); });
    edit->installEventFilter(this);
  }

  State validate(QString& input, int& /*pos*/) const override {
    input = Cased(input);
    return Acceptable;
  }

  // The length limit applies to what the user types or pastes.
  bool eventFilter(QObject*, QEvent* event) override {
    if (maxLength_ <= 0 || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int room = maxLength_ - (static_cast<int>(edit_->text().size()) -
                                   static_cast<int>(edit_->selectedText().size()));
    if (key == QKeySequence::Paste) {
      if (room > 0 && !edit_->isReadOnly())
        edit_->insert(QApplication::clipboard()->text().left(room));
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
  CharCase charCase() const { return charCase_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  int maxLength() const { return maxLength_; }

 private:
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

CharCase GetCharCase(const QLineEdit* edit) {
  const EditRules* r = RulesOf(edit);
  return r ? r->charCase() : CharCase::Normal;
}

void SetMaxLength(QLineEdit* edit, int maxLength) { EnsureRules(edit)->SetMaxLength(maxLength); }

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

// ---------------------------------------------------------------- MaskEdit

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { Normalize(); });
}

MaskEdit::MaskEdit(const QString& name, const QString& editMask, QWidget* parent)
    : MaskEdit(parent) {
  setObjectName(name);
  SetEditMask(editMask);
}

void MaskEdit::SetEditMask(const QString& editMask) {
  mask_ = editMask;
  slots_.clear();
  saveLiterals_ = true;

  // "mask;save;blank": the last two fields, when present, are options.
  QString body = editMask;
  QStringList parts;
  {
    // Split on ';' not escaped by a backslash.
    QString cur;
    for (int i = 0; i < body.size(); ++i) {
      if (body[i] == '\\' && i + 1 < body.size()) {
        cur += body[i];
        cur += body[++i];
      } else if (body[i] == ';') {
        parts << cur;
        cur.clear();
      } else {
        cur += body[i];
      }
    }
    parts << cur;
  }
  body = parts.value(0);
  if (parts.size() >= 2) saveLiterals_ = parts[1].trimmed() != QLatin1String("0");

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
    slots_.push_back(s);
  }
  normalizing_ = true;
  QLineEdit::setText(Fit(text()));
  normalizing_ = false;
}

QString MaskEdit::blankText() const {
  QString t;
  t.reserve(static_cast<int>(slots_.size()));
  for (const Slot& s : slots_) t += s.kind == Kind::Literal ? s.literal : QChar(' ');
  return t;
}

bool MaskEdit::Accepts(const Slot& slot, QChar c) const {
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

QChar MaskEdit::Cased(const Slot& slot, QChar c) const {
  if (slot.caseMode > 0) return c.toUpper();
  if (slot.caseMode < 0) return c.toLower();
  return c;
}

// Fits any text to the mask: a text with the literals in place keeps its
// characters where they are valid; otherwise its characters fill the open
// places in order, literals of the text skipped.
QString MaskEdit::Fit(const QString& input) const {
  if (slots_.empty()) return input;
  const int n = static_cast<int>(slots_.size());
  QString out = blankText();
  bool inPlace = input.size() == n;
  for (int i = 0; inPlace && i < n; ++i)
    if (slots_[static_cast<std::size_t>(i)].kind == Kind::Literal &&
        input[i] != slots_[static_cast<std::size_t>(i)].literal)
      inPlace = false;
  if (inPlace) {
    for (int i = 0; i < n; ++i) {
      const Slot& s = slots_[static_cast<std::size_t>(i)];
      if (s.kind != Kind::Literal && Accepts(s, input[i])) out[i] = Cased(s, input[i]);
    }
    return out;
  }
  int pos = 0;
  for (QChar c : input) {
    while (pos < n && slots_[static_cast<std::size_t>(pos)].kind == Kind::Literal) {
      if (c == slots_[static_cast<std::size_t>(pos)].literal) break;
      ++pos;
    }
    if (pos >= n) break;
    const Slot& s = slots_[static_cast<std::size_t>(pos)];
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
    }
  }
  return out;
}

void MaskEdit::Normalize() {
  if (normalizing_ || slots_.empty()) return;
  QString t = text();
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

void MaskEdit::TypeChar(QChar c) {
  int cur = cursorPosition();
  if (hasSelectedText()) {
    int start = selectionStart();
    BlankRange(start, start + static_cast<int>(selectedText().size()));
    cur = start;
  }
  // Typing the literal at the cursor steps over it.
  if (cur < static_cast<int>(slots_.size()) &&
      slots_[static_cast<std::size_t>(cur)].kind == Kind::Literal &&
      slots_[static_cast<std::size_t>(cur)].literal == c) {
    setCursorPosition(cur + 1);
    return;
  }
  int pos = NextOpen(cur);
  if (pos < 0) return;
  const Slot& s = slots_[static_cast<std::size_t>(pos)];
  if (!Accepts(s, c)) return;
  QString t = text();
  t[pos] = Cased(s, c);
  normalizing_ = true;
  QLineEdit::setText(t);
  normalizing_ = false;
  int next = NextOpen(pos + 1);
  setCursorPosition(next < 0 ? pos + 1 : next);
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  if (slots_.empty() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event == QKeySequence::Paste) {
    for (QChar c : QApplication::clipboard()->text()) TypeChar(c);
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
    for (QChar c : t) TypeChar(c);
    return;
  }
  QLineEdit::keyPressEvent(event);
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
