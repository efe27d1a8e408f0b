// Small helpers shared by the windows of every subsystem: labels, edits and
// combo boxes, money edits, the one toolbar of a window and its top row,
// check boxes set from code, look-up dialogs opened for a caller.
#pragma once

#include <QString>
#include <QStyle>

#include <functional>
#include <string>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace tq::data {
class Table;
}

namespace tq::core {
class TDataModule1;
}

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::forms {

// The data module; raises an engine error when start-up has not created it.
tq::core::TDataModule1& Data();

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr);
// Bold or regular font of a control (inputs typed into are regular while
// editing, the others bold).
void SetBold(QWidget* w, bool bold);
// Makes `edit` wide enough to show `longest` whole, in its normal and in its
// bold font (an input turns bold while it cannot be typed in).
void FitWidthTo(QLineEdit* edit, const QString& longest);
// `edit` keeps the width it has and widens, as its text changes, to show
// the text whole in its normal and in its bold font.
void WidenToText(QLineEdit* edit);
// The width a title bar needs to show `window`'s title whole: the title in
// bold, beside the window's icon and its three buttons.
int TitleBarWidth(const QWidget* window);
// The longest CNPJ as the edits show it (18 characters).
inline constexpr char kLongestCnpj[] = "00.000.000/0000-00";
// An edit with Enter-as-Tab; upper case unless `lower`.
tq::ui::Edit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool upper = true, bool lower = false);
tq::ui::MaskEdit* MakeMaskEdit(QWidget* parent, const char* name, const char* mask);
// A combo box with the given items (editable style) and Enter-as-Tab.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int maxLength);
// Switches a combo box between the list style and the editable style.
void SetListStyle(QComboBox* combo, bool list);
// The money keys of an edit: Enter moves on; what the user puts in by any
// way (a key, a paste, a drop) must keep the text an amount (digits, at most
// one comma and two decimals, no sign) within the edit's maximum length,
// else it is refused whole with a message (tq::ui::SetMoneyRule). The text
// is selected on entry.
void InstallMoneyKeys(tq::ui::Edit* edit);
// The property that marks an edit with the money keys (true).
inline constexpr char kMoneyEditProperty[] = "tqMoneyEdit";
inline constexpr char kMsgMoneyRefused[] =
    "\"%1\" não foi aceito neste campo: digite o valor só com algarismos e, para os centavos, uma vírgula "
    "seguida de até dois algarismos (sem sinal, sem ponto).";
inline constexpr char kMsgMoneyTooLong[] =
    "\"%1\" não foi aceito: o valor não cabe neste campo, que recebe até %2 caracteres.";
// Money edit: the money keys and the money format on exit (a text that is no
// number raises the conversion error, the focus staying there).
void InstallMoneyEdit(tq::ui::Edit* edit);
// The characters of every money edit: the widest amount the stored fields
// and the documents hold, up to 9999999999 or 9999999,99, fits whole.
inline constexpr int kMoneyEditLength = 10;
// The widest text a money edit of `maxLength` characters shows (the amount
// typed whole, with its two decimals): an edit that shows it whole.
QString WidestMoneyText(int maxLength = kMoneyEditLength);
// A right-aligned money edit of `maxLength` characters, wide enough to show
// the widest amount it takes.
tq::ui::Edit* MakeMoneyEdit(QWidget* parent, const char* name, int maxLength = kMoneyEditLength);
// An edit with the money keys whose amounts go no higher than `largest` (a
// money text, "999,99"): it takes as many characters as `largest` has, so
// the largest amount is typed whole, and a change that would make the
// amount larger is refused whole like any other, with `message` (%1 the
// amount it would have made). The edit keeps the largest amount in
// kMoneyLargestProperty and the message in kMoneyLimitMessageProperty.
void LimitMoneyEdit(tq::ui::Edit* edit, const QString& largest, const QString& message);
inline constexpr char kMoneyLargestProperty[] = "tqMoneyLargest";
inline constexpr char kMoneyLimitMessageProperty[] = "tqMoneyLimitMessage";
// A percentage of an order takes at most 999,99.
inline constexpr char kLargestPercent[] = "999,99";
inline constexpr char kMsgPercentTooLarge[] = "\"%1\" não foi aceito: a porcentagem vai até 999,99.";
void LimitPercentEdit(tq::ui::Edit* edit);

// What a button does with the input the user is typing: an action commits it
// first (its exit check runs; a refusal stops the action), a button that
// throws it away (Cancelar, Limpar, Retornar) does not.
enum class TypedInput { Commit, Discard };

// A window's tool bar ("ToolBar1", fixed) and its buttons, the caption under
// the icon; the handler runs guarded (an error goes to the default error
// display), after the commit of the typed input unless it discards it.
QToolBar* MakeToolBar(QWidget* owner);
QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, std::function<void()> handler,
                           TypedInput typed = TypedInput::Commit);
// The top row of a window: its toolbar and, on the right, its date label
// "Lbdata" (bold, right-aligned), which is returned through `date`.
QHBoxLayout* TopRow(QWidget* owner, QToolBar* bar, QLabel*& date);

// Checks or unchecks a check box or radio button from code (a radio button
// can be unchecked without checking another one).
void SetChecked(QAbstractButton* button, bool checked);

// Opens a look-up dialog for a calling window: the dialog's own table is
// closed, opened and saved, the launcher runs with the caller tag, and the
// dialog's search edit gets the focus.
void OpenLookupDialog(const std::string& lookupClass, void (*launcher)(const std::string& callerTag),
                      const std::string& callerTag);

// Field text helpers.
void SetField(tq::data::Table& t, const char* field, const QString& text);
QString FieldText(tq::data::Table& t, const char* field);
// The text `control` shows once code puts `text` into it (a mask edit's
// literals and blanks, an edit's letter case); the control is left as it is.
QString TextAsShownBy(const QWidget* control, const QString& text);

QStringList UfList();
QStringList PhoneKinds();
QStringList SituationItems();

}  // namespace tq::forms
