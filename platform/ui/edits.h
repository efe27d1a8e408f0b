// Edits with the original's text semantics: edit masks, character case,
// maximum length.
#pragma once

#include <functional>
#include <utility>

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <vector>

class QFocusEvent;
class QPlainTextEdit;

namespace tq::ui {

enum class CharCase { Normal, Upper, Lower };

// Character case for any line edit: the text is held in that case, also text
// that code puts into it (setText through any pointer).
void SetCharCase(QLineEdit* edit, CharCase charCase);
CharCase GetCharCase(const QLineEdit* edit);
// Puts `text` into the edit as it stands, its case kept (a stored value
// shown as stored); what the user types afterwards takes the edit's case.
void SetTextAsStored(QLineEdit* edit, const QString& text);

// Maximum length as the original had it: the user cannot type (or paste)
// beyond `maxLength` characters; text set by code is kept whole. 0 = no limit.
void SetMaxLength(QLineEdit* edit, int maxLength);
int GetMaxLength(const QLineEdit* edit);

class Edit;

// Why a change the user made to an edit was refused: the text would break
// the edit's rule, or would be longer than the edit's maximum length.
enum class Refusal { BreaksRule, TooLong };

// A rule on the whole text the user may give an edit, held by the edit's
// validator: whatever way the change comes (a key, Ctrl+V or Shift+Insert,
// the context menu's paste, a drop, a middle-click paste, an input method),
// a change whose text breaks `rule`, or that makes the text longer than the
// edit's maximum length, does not happen at all (nothing of it is kept, never
// a part of it), and once the user's action is over `refused` is told what
// was refused (the characters the change would have put in) and why.
// Deleting is never refused. Text set by code is not checked: it may be
// longer than the maximum (an amount read back), and the user may then
// shorten it or keep its length, not lengthen it.
void SetTextRule(Edit* edit, std::function<bool(const QString& text)> rule,
                 std::function<void(const QString& refused, Refusal why)> refused);

// The text of a money edit while typed: digits, at most one comma and at
// most two digits after it; no sign, no thousands mark, nothing else ("",
// "12", "12,", "1234,56" and "," pass; "-5", "1,2,3", "1,234", "1.234" not).
bool IsMoneyInput(const QString& text);
// The money rule (IsMoneyInput) as the edit's text rule.
void SetMoneyRule(Edit* edit, std::function<void(const QString& refused, Refusal why)> refused);

// Maximum length of a memo (QPlainTextEdit), as for line edits: the user
// cannot type (or paste) beyond `maxLength` characters; text set by code is
// kept whole. 0 = no limit.
void SetMaxLength(QPlainTextEdit* memo, int maxLength);

// A line edit with character case and maximum length (see above).
class Edit : public QLineEdit {
  Q_OBJECT
 public:
  explicit Edit(QWidget* parent = nullptr);
  // objectName = name.
  Edit(const QString& name, QWidget* parent);

  void SetCharCase(CharCase charCase) { tq::ui::SetCharCase(this, charCase); }
  CharCase charCase() const { return GetCharCase(this); }
  void SetMaxLength(int maxLength) { tq::ui::SetMaxLength(this, maxLength); }
  int maxLengthLimit() const { return GetMaxLength(this); }

 protected:
  // The user's own changes (see SetTextRule): keys, input method, drops and
  // the middle-click paste pass through here, the context menu's paste too.
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// Which click enters an edit (MaskEdit and DateEdit): the first left click, or
// double-click, since the focus came there, whoever brought it (the program,
// Tab or Enter, the click itself); once the user typed or clicked there, a
// click places the cursor. The window merely becoming active again, or a
// context menu closing, changes nothing.
class EntryClicks {
 public:
  // How a focus-in enters the edit: by a click (which places the cursor
  // after the focus-in), by the keyboard, by code, or not at all.
  enum class Entry { Click, Keyboard, Code, None };
  // A focus-in, and how it enters the edit. The window becoming active again
  // enters it by code when code gave the edit the focus while the window was
  // away (another edit had it then, or the window is shown for the first
  // time) or when `anew` (the text was set by code meanwhile); otherwise it
  // enters nothing and the cursor stays where it was.
  Entry FocusIn(const QFocusEvent* event, bool anew);
  void FocusOut(const QFocusEvent* event);
  // The focus the edit has, or gets next, is the program's.
  void Given() { untouched_ = given_ = true; }
  // Text set by code into the focused edit: the next click enters it again.
  void Reset() { untouched_ = true; }
  // A key of the user's (not a modifier alone).
  void Typed() { untouched_ = given_ = false; }
  // A button pressed at `time` (ms): true when the press enters the edit
  // (the second press of a double-click whose first one entered it too).
  bool Press(Qt::MouseButton button, quint64 time);
  // A double-click: true when it enters the edit (its first press entered
  // it, or came unseen).
  bool DoubleClick(Qt::MouseButton button, quint64 time);
  // The entering press selects the whole text once the button is up.
  void SelectOnRelease() { selectOnRelease_ = true; }
  bool Release() { return std::exchange(selectOnRelease_, false); }

 private:
  bool untouched_ = false;        // the focus came; no key or left click of the user since
  bool given_ = false;            // Given: the focus-in still to come is the program's too
  bool away_ = false;             // the edit had the focus when its window was left
  bool pressEntered_ = false;     // the last left press entered the edit
  quint64 pressTime_ = 0;         // and when
  bool selectOnRelease_ = false;
};

// Characters typed into an edit that find no place there (past a mask's
// end): a beep and a box naming what was refused and the text the edit
// keeps.
void RefuseTyping(const QString& refused, const QString& text);
inline constexpr char kMsgTypingRefused[] =
    "\"%1\" não foi aceito: não há lugar para ele onde está o cursor. O campo ficou \"%2\"; para trocar o "
    "valor inteiro, selecione-o todo e digite-o de novo.";

// A masked edit taking the original's mask strings, "mask;save literals;blank
// char", e.g. "!99/99/9999;1;_" (date), "!99:99;1;_" (time), "99999-999;1;_"
// (CEP), "99.999.999/9999-99;1;_" (CNPJ), "999.999.999-99;1;_" (CPF).
// Mask characters: 0 digit, 9 optional digit, # digit or sign, L letter,
// l optional letter, A letter or digit, a optional, C any character,
// c optional; > upper case, < lower case, <> no case change; \x literal x;
// _ a literal blank; ! and anything else not listed is a literal.
//
// QLineEdit::text() always holds the text with every literal in place and
// the open places as blanks: a blank date edit reads "  /  /    ". Typing
// overwrites the open places and skips the literals; Backspace and Delete
// blank them. Text set by code is fitted to the mask (a text with the
// literals in place is taken as it is; otherwise its characters fill the
// open places in order).
//
// Entering the edit (by Tab, by code, by its window being shown) puts the
// cursor on the first open place still blank (the first open place when none
// is blank), so that typing goes into the edit; so does text set by code
// while the edit has the focus. The first click or double-click since the
// focus came there (by the program, by Tab or Enter, by the click itself)
// enters the edit: a complete text is selected whole (a whole value typed
// replaces it), an incomplete one gets the cursor on its first blank place.
// Once the user typed or clicked there, a click keeps the place clicked (to
// mend a digit), except one past every filled place of an incomplete text,
// which goes to the first blank place. Text set by code while focused makes
// the next click an entry again. A window that merely becomes active again
// keeps the cursor where it was, unless code set the text meanwhile.
// A character typed where no open place is left after the cursor is refused
// visibly (RefuseTyping), never dropped unseen. A separator typed right after
// the first digit of a part of two digits that it ends (a date's day or
// month, a time's hour) makes that digit the part, a 0 before it: "5/1/2027"
// gives 05/01/2027, "9:30" 09:30. Elsewhere a separator is stepped over
// where the cursor is on it and left out before an open place ("05/01/2027"
// gives 05/01/2027).
//
// An edit may take several masks, for numbers written in more than one way
// ("9999-9999" and "99999-9999"; "LLL-0000" and "LLL0L00"): it shows the
// first; typing a character the current mask has no place for moves the
// characters typed so far to the first other mask that takes them all with
// the new one; leaving the edit, and text set by code, use the first mask
// that holds every character.
class MaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskEdit(QWidget* parent = nullptr);
  MaskEdit(const QString& name, const QString& editMask, QWidget* parent);

  void SetEditMask(const QString& editMask);
  // Several masks, the first one the usual.
  void SetEditMasks(const QStringList& editMasks);
  // The mask in force.
  const QString& editMask() const { return mask_; }
  // Every mask, the usual one first.
  QStringList editMasks() const;

  // The original's Text: with "save literals" 1 (all masks of this system)
  // the same as text(); with 0, the characters of the open places only.
  QString Text() const;
  void SetText(const QString& text);
  // QLineEdit::setText, which also enters the edit again when the text set
  // is the text it holds (a reset to today's date on today's date).
  void setText(const QString& text);
  // The focus the edit has, or gets next, is the program's (GiveFocus).
  void FocusIsTheProgramsNow() { clicks_.Given(); }

  // The text of the blank edit ("  /  /    ").
  QString blankText() const;
  bool isBlank() const { return text() == blankText(); }
  // True when every required place is filled.
  bool isComplete() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  enum class Kind { Literal, Digit, DigitOrSign, Letter, AlphaNum, Any };
  struct Slot {
    Kind kind = Kind::Literal;
    QChar literal;
    bool required = false;
    int caseMode = 0;  // 0 none, 1 upper, -1 lower
  };
  struct Mask {
    QString text;
    std::vector<Slot> places;
    bool saveLiterals = true;
  };
  static Mask Parse(const QString& editMask);
  static bool Accepts(const Slot& slot, QChar c);
  static QChar Cased(const Slot& slot, QChar c);
  static QString BlankOf(const std::vector<Slot>& places);
  // `text` fitted to `places`; `lost` counts its characters left out.
  static QString FitTo(const std::vector<Slot>& places, const QString& text, int* lost);
  QString Fit(const QString& text) const { return FitTo(slots_, text, nullptr); }
  // The mask (index into masks_) that holds every character of `text`.
  std::size_t MaskFor(const QString& text) const;
  void UseMask(std::size_t index);
  // The characters of the open places, blanks left out.
  QString Typed() const;
  bool TypeIntoOtherMask(QChar c, int cursor);
  void SettleMask();
  int EntryPosition() const;
  // Text set by code: the focused edit entered again, else its next focus.
  void EnterAfterCode();
  bool HasBlankPlace() const;
  // An open place at or after `from` holds a character.
  bool FilledFrom(int from) const;
  void Normalize();
  // False when no open place is left for `c` (in any mask).
  bool TypeChar(QChar c);
  // `c` typed at `cursor` is the separator after a part of two digits whose
  // first one was typed just before: that digit made the part, a 0 before it.
  bool EndPartAt(QChar c, int cursor);
  // Types `text`; what finds no place is refused visibly.
  void TypeText(const QString& text);
  void BlankRange(int from, int to);
  int NextOpen(int from) const;
  int PrevOpen(int before) const;

  std::vector<Mask> masks_;
  std::size_t current_ = 0;
  QString mask_;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  bool normalizing_ = false;
  bool enterAnew_ = true;  // the window shown or the text set by code: the next focus is an entry
  EntryClicks clicks_;
  bool userInput_ = false;  // an input event of the user is being handled
  int typedAt_ = -1;        // the place the last key typed into, -1 after any other step
};

// A date picker: a masked date ("!99/99/9999;1;_") typed as every masked
// date of the program is (digits with or without their slashes, Backspace,
// a digit mended in place, a part selected and typed over, the first click
// or double-click selecting the whole), with a calendar beside it opened by
// its arrow, F4 or Alt+Down.
//
// Leaving the edit (Tab, Enter where it moves on, a click elsewhere, an
// action checking the inputs) or Enter takes its text only when the whole
// text is a calendar date: any other text (a day or month no calendar has,
// a part left blank) is refused with a word (kMsgNotADate) and stays, the
// focus back there, to be mended; it is never completed from the date shown
// before, clamped or carried.
//
// The calendar opens on the edit's date (today's when the text is none). A
// key that moves its mark shows that day in the edit at once; a click on a
// day or Enter chooses the day and closes it; a click outside it closes it
// keeping the day the keys chose, once the button is up, and goes on to the
// control clicked (one on the edit or its arrow only closes it); Escape
// closes it giving the edit back the text it had when it opened; Tab and
// Shift+Tab close it on the keys' day and move the focus on.
class DateEdit : public MaskEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);

  // The text as a calendar date within the edit's range (14/09/1752 to
  // 31/12/9999); invalid when it is none.
  QDate date() const;
  // Shows `date` as "dd/MM/yyyy"; an invalid date blanks the edit.
  void setDate(QDate date);
  // Opens the calendar below the edit (above it where the screen ends) when
  // the edit has the focus: a press on the arrow gives it the focus as a
  // click does, unless the check of the input left refuses.
  void ShowCalendar();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Refuses a text that is no calendar date: a ConversionError naming it.
  void TakeTypedDate() const;

  QWidget* calendar_ = nullptr;  // made at its first opening
};

// A date picker's text that is no calendar date, refused on leaving it.
inline constexpr char kMsgNotADate[] = "'%1' não é uma data válida.";

// Code gives `control` the focus. A mask edit (a date picker too) that had
// it already (the user tabbed there before a handler sent the focus there)
// counts it as the program's all the same: the user's next click enters it.
void GiveFocus(QWidget* control);

// Entering the edit (by Tab, by a click, by code) selects its whole text
// (the money edits), so that typing replaces it.
void SelectAllOnEnter(QLineEdit* edit);

// The text a control shows, the way the writers read it: MaskEdit::Text,
// QLineEdit::text, QComboBox::currentText, QTextEdit/QPlainTextEdit plain
// text, QLabel/QAbstractButton text, QSpinBox text; empty for others.
QString ControlText(const QWidget* control);
// Sets what ControlText reads: a line edit's text (a mask edit fits it to its
// mask), an editable combo box's edit text or the item with that text, a
// memo's plain text, a label's or button's text. Other controls: nothing.
void SetControlText(QWidget* control, const QString& text);
// The control of that objectName inside `form` (nullptr when absent).
QWidget* FindControl(const QWidget* form, const QString& name);

}  // namespace tq::ui
