// A stored number field as a window shows and reads it. An amount shows in
// the money format; a stored value no amount holds (a number past the
// amounts, an infinity, a text in a number field: a damaged or crafted file)
// shows as it stands, with one word naming it, its field and its record
// (tq::data::StoredValueError), and is read as no amount anywhere: nothing
// sums it, and an input holding it is refused wherever its value would be
// stored, settled or printed until an amount is typed over it. A text field
// holding a BLOB no text holds is read, shown and held the same way.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QLineEdit;
class QWidget;

namespace tq::data {
class Field;
}

namespace tq::forms {

struct StoredAmount {
  // The field's text (Field::AsString: "21,6666666666667"), or as shown when
  // no amount holds it.
  std::string text;
  // As a money input shows it: "##0.00" ("0,00" when empty), or as stored.
  QString shown;
  // Set when no amount holds it: the word that names it.
  std::optional<std::string> word;

  // `text` to compute with; throws tq::ConversionError with the word when
  // no amount holds it.
  const std::string& Amount() const;
};

// A number or money field of the current row; a whole-number field as its
// DisplayText; a text field (a memo, a date...) as its text, or, where it
// holds a BLOB no text holds, as stored (x'4A00') with the word that names
// it.
StoredAmount ReadStoredAmount(const tq::data::Field& field);

// Shows `value` in `input` (value.shown). One no amount holds is put there
// as stored (its case kept) and held (HoldStoredValue).
void ShowStoredAmount(QLineEdit* input, const StoredAmount& value);
// Puts `shown` into `input` as it stands and holds it: until the user or the
// program changes the input's text the input has no value:
// its check refuses it with `word` (RunInputCheck) and InputAmount throws it.
void HoldStoredValue(QLineEdit* input, const QString& shown, const std::string& word);
// `input` holds no stored value any more, whatever its text.
void DropStoredValue(QWidget* input);
// The word of the stored value `input` holds (ShowStoredAmount), if any.
std::optional<std::string> HeldStoredValue(const QWidget* input);
// The text of an amount input, to compute with or store; throws
// tq::ConversionError with the word while it holds a stored value no amount
// holds.
std::string InputAmount(const QWidget* input);

}  // namespace tq::forms
