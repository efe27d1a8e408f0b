/*
 * Reads a field into a StoredAmount (the text to compute with, the text to show, and a word when
 * no amount holds it), shows it in a line edit, and reads the edit back. A held value is marked by
 * a HeldValue child object named "tqHeldValue" on the edit. HoldStoredValue replaces any earlier
 * holder, DropStoredValue deletes it, and HeldOf finds it. InputAmount throws the word while the
 * held value still stands, and otherwise returns the edit's text.
 */
#include "forms/stored_amount.h"

#include <QLineEdit>

#include "platform/data/table.h"
#include "platform/system/errors.h"
#include "platform/ui/edits.h"

namespace tq::forms {
namespace {

// The stored value an input shows as it stands, until the user changes it.
class HeldValue : public QObject {
 public:
  HeldValue(QLineEdit* input, QString shown, std::string word)
      : QObject(input), shown_(std::move(shown)), word_(std::move(word)) {
    // HeldOf finds the holder by this name.
    setObjectName(QStringLiteral("tqHeldValue"));
    // Any other text, the user's or the program's, lets it go.
    connect(input, &QLineEdit::textChanged, this, [this] { edited_ = true; });
    connect(input, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  }
  std::optional<std::string> Word(const QLineEdit* input) const {
    // Once edited, the value stays released even if the text is set back to `shown`.
    if (edited_ || input->text() != shown_) return std::nullopt;
    return word_;
  }

 private:
  QString shown_;
  std::string word_;
  bool edited_ = false;
};

HeldValue* HeldOf(const QWidget* input) {
  // Only a direct child counts, so a holder on a nested widget is never taken for this input's.
  return input->findChild<HeldValue*>(QStringLiteral("tqHeldValue"), Qt::FindDirectChildrenOnly);
}

}  // namespace

const std::string& StoredAmount::Amount() const {
  if (word) throw tq::ConversionError(*word);
  return text;
}

StoredAmount ReadStoredAmount(const tq::data::Field& field) {
  StoredAmount v;
  // Only money and number fields go through AsMoney. Other kinds show their text unchanged.
  if (field.Kind() != tq::data::FieldKind::Money && field.Kind() != tq::data::FieldKind::Number) {
    if (field.Kind() == tq::data::FieldKind::Integer || field.Kind() == tq::data::FieldKind::AutoInc) {
      v.text = field.DisplayText();
    } else {
      try {
        v.text = field.AsString();
      } catch (const tq::ConversionError& e) {
        v.word = e.what();
        v.text = field.DisplayText();
      }
    }
    v.shown = QString::fromStdString(v.text);
    return v;
  }
  try {
    v.text = field.AsString();
    // If AsMoney throws, `text` is reset to DisplayText too, so text and shown agree.
    v.shown = QString::fromStdString(field.AsMoney().Text());
  } catch (const tq::ConversionError& e) {
    v.word = e.what();
    v.text = field.DisplayText();
    v.shown = QString::fromStdString(v.text);
  }
  return v;
}

void HoldStoredValue(QLineEdit* input, const QString& shown, const std::string& word) {
  // Deleting first keeps at most one holder per input.
  delete HeldOf(input);
  tq::ui::SetTextAsStored(input, shown);
  // The holder is created after the text is set, so setting the text does not release it.
  new HeldValue(input, shown, word);
}

void ShowStoredAmount(QLineEdit* input, const StoredAmount& value) {
  if (value.word) {
    HoldStoredValue(input, value.shown, *value.word);
    return;
  }
  // A holder left from an earlier value is dropped before the new text is shown.
  DropStoredValue(input);
  input->setText(value.shown);
}

void DropStoredValue(QWidget* input) { delete HeldOf(input); }

std::optional<std::string> HeldStoredValue(const QWidget* input) {
  const auto* edit = qobject_cast<const QLineEdit*>(input);
  const HeldValue* held = edit ? HeldOf(edit) : nullptr;
  return held ? held->Word(edit) : std::nullopt;
}

std::string InputAmount(const QWidget* input) {
  if (const std::optional<std::string> word = HeldStoredValue(input)) throw tq::ConversionError(*word);
  const auto* edit = qobject_cast<const QLineEdit*>(input);
  // An input that is not a QLineEdit gives an empty string.
  return edit ? edit->text().toStdString() : std::string();
}

}  // namespace tq::forms
