/*
 * Turns one PersonFill row into the pieces that serve a person code edit: a typed-code look-up
 * description installed on the edit, a button click that opens the look-up dialog, and a
 * record-picker branch registered under the look-up's class. Because all three come from the same
 * row, a typed code and a picked row copy the same fields. On a stored record's load, LoadedFills
 * picks the fills the record does not keep and LoadedPersonTexts reads them from the person's row.
 * FillPersonsOnLoad then writes those texts into the controls, while PersonTextsOnLoad only
 * computes them and PersonTextsOnView reads the same controls back in the same order.
 */
#include "forms/person_fill.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>

#include "forms/stored_amount.h"
#include "forms/window_helpers.h"
#include "platform/ui/control_events.h"
#include "platform/system/errors.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"

namespace tq::forms {

CodeLookupDescription PersonTypedLookup(const PersonFill& fill) {
  CodeLookupDescription d = PersonCodeLookup(fill.person);
  d.fills = fill.fills;
  // A typed code runs `after` first, then `afterTyped`, skipping whichever is empty. The
  // init-captures copy both functions, so the closure does not depend on `fill` staying alive.
  d.further = [after = fill.after, afterTyped = fill.afterTyped](QWidget* window, tq::data::Table& row) {
    if (after) after(window, row);
    if (afterTyped) afterTyped(window, row);
  };
  d.focus = fill.typedFocus;
  d.callerTag = fill.callerTag;
  // Only the launcher is dropped here; the fills, focus and caller tag stay as they are.
  if (!fill.enterOpensLookup) d.launcher = nullptr;
  return d;
}

void OpenPersonLookup(QWidget* window, const PersonFill& fill) {
  if (fill.beforeOpen) fill.beforeOpen(window);
  // Only the look-up class and the launcher of the person's description are used, and the tag
  // comes from the row.
  const CodeLookupDescription d = PersonCodeLookup(fill.person);
  OpenLookupDialog(d.lookupClass, d.launcher, fill.callerTag);
}

void InstallPersonFill(QWidget* window, const PersonFill& fill) {
  if (auto* edit = qobject_cast<QLineEdit*>(tq::ui::FindControl(window, QString::fromStdString(fill.codeEdit))))
    InstallCodeLookup(edit, PersonTypedLookup(fill));
  // A row with no button name stops after the code edit. A name that matches no control of the
  // needed type is skipped silently.
  if (fill.button.empty()) return;
  if (auto* button =
          qobject_cast<QAbstractButton*>(tq::ui::FindControl(window, QString::fromStdString(fill.button)))) {
    // The QPointer becomes null once the window is destroyed, so a later click does nothing.
    // `fill` is copied into the lambda.
    QPointer<QWidget> w = window;
    tq::ui::OnClick(button, [w, fill] {
      if (w) OpenPersonLookup(w, fill);
    });
  }
}

void InstallPersonFills(QWidget* window, const std::vector<PersonFill>& fills) {
  for (const PersonFill& f : fills) InstallPersonFill(window, f);
}

tq::core::CarryBranch PersonCarryBranch(const PersonFill& fill) {
  const CodeLookupDescription d = PersonCodeLookup(fill.person);
  tq::core::CarryBranch b;
  b.tag = fill.callerTag;
  b.target = fill.window;
  // The row's own blocked message wins, and an empty one falls back to the look-up description's.
  b.blockedMessage =
      !fill.pickedBlockedMessage.empty() ? fill.pickedBlockedMessage : d.blockedMessage.toStdString();
  // The picked row's key field goes into the code edit first, followed by the row's own fills in
  // their order.
  b.copies.push_back({tq::core::PersonFileOf(fill.person).keyField, fill.codeEdit});
  b.copies.insert(b.copies.end(), fill.fills.begin(), fill.fills.end());
  // The code carried is on view with its fills: leaving it unchanged fills nothing again.
  b.further = [after = fill.after, codeEdit = fill.codeEdit](QWidget* window, tq::data::Table& row) {
    if (after) after(window, row);
    MarkCodeOnView(qobject_cast<QLineEdit*>(tq::ui::FindControl(window, QString::fromStdString(codeEdit))));
  };
  b.focus = fill.pickedFocus;
  b.finish = fill.pickedFinish;
  return b;
}

namespace {

// The fills of `fill` a stored record's load gives from the person's row:
// those the record does not keep itself.
std::vector<const CodeFill*> LoadedFills(const PersonFill& fill) {
  // Kept controls are matched by name, so an empty keptOnLoad loads every fill. The pointers point
  // into fill.fills, which means `fill` must outlive the result.
  std::vector<const CodeFill*> loaded;
  for (const CodeFill& f : fill.fills)
    if (std::find(fill.keptOnLoad.begin(), fill.keptOnLoad.end(), f.control) == fill.keptOnLoad.end())
      loaded.push_back(&f);
  return loaded;
}

// What a stored record's load gives a control of a person's row.
struct LoadedText {
  std::string control;
  QString text;
  // Set for a value its field does not read (a name stored as a BLOB of no
  // text): shown as stored, with the word that names it.
  std::optional<std::string> word;
};

// The texts a stored record's load gives the controls of `fill` it does not
// keep itself, for the person code `code`: the person's row of that code, or
// all empty when there is none.
std::vector<LoadedText> LoadedPersonTexts(const PersonFill& fill, const std::string& code) {
  const std::vector<const CodeFill*> loaded = LoadedFills(fill);
  std::vector<LoadedText> texts;
  // When every fill is kept, nothing is read from the person file.
  if (loaded.empty()) return texts;
  // An empty code reads no row, so every loaded control gets an empty text.
  const std::optional<tq::core::PersonRecord> row =
      code.empty() ? std::nullopt : tq::core::ReadPerson(fill.person, code);
  for (const CodeFill* f : loaded) {
    LoadedText t{f->control, {}, std::nullopt};
    if (row) {
      try {
        const std::string& value = row->Field(f->field);
        // A money fill is reformatted by MoneyText. When either the read or the format raises
        // ConversionError, the field's shown text is used and the error message becomes the word.
        t.text = QString::fromStdString(f->money ? tq::values::MoneyText(value) : value);
      } catch (const tq::ConversionError& e) {
        t.text = QString::fromStdString(row->Shown(f->field));
        t.word = e.what();
      }
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

}  // namespace

std::map<QString, QString> PersonTextsOnLoad(const QWidget* window, const std::vector<PersonFill>& fills,
                                             const std::map<QString, QString>& codes) {
  std::map<QString, QString> shown;
  for (const PersonFill& fill : fills) {
    // A code edit missing from `codes` counts as an empty code, so its controls come back empty.
    auto code = codes.find(QString::fromStdString(fill.codeEdit));
    for (const LoadedText& t :
         LoadedPersonTexts(fill, code == codes.end() ? std::string() : code->second.toStdString())) {
      // Nothing prints a value no reading holds.
      if (t.word) throw tq::ConversionError(*t.word);
      const QString control = QString::fromStdString(t.control);
      // Nothing is written to the window. A control named by two rows keeps the later row's text.
      shown[control] = TextAsShownBy(tq::ui::FindControl(window, control), t.text);
    }
  }
  return shown;
}

// The controls are read in LoadedFills order, row after row, which matches what FillPersonsOnLoad
// fills.
QStringList PersonTextsOnView(const QWidget* window, const std::vector<PersonFill>& fills) {
  QStringList texts;
  for (const PersonFill& fill : fills)
    for (const CodeFill* f : LoadedFills(fill))
      texts << tq::ui::ControlText(tq::ui::FindControl(window, QString::fromStdString(f->control)));
  return texts;
}

std::optional<std::string> FillPersonsOnLoad(QWidget* window, const std::vector<PersonFill>& fills) {
  std::optional<std::string> unread;
  for (const PersonFill& fill : fills) {
    const std::string code =
        tq::ui::ControlText(tq::ui::FindControl(window, QString::fromStdString(fill.codeEdit))).toStdString();
    for (const LoadedText& t : LoadedPersonTexts(fill, code)) {
      QWidget* control = tq::ui::FindControl(window, QString::fromStdString(t.control));
      auto* edit = qobject_cast<QLineEdit*>(control);
      // Only the first word is returned. Later unread values are still held in their own edits.
      if (t.word && !unread) unread = t.word;
      // A combo box gets its edit text, and a line edit with an unread value holds the stored text
      // with its word. Any other control drops a held value and gets plain text; every control is
      // then accepted as loaded.
      if (auto* c = qobject_cast<QComboBox*>(control)) {
        SetListStyle(c, false);
        c->setEditText(t.text);
      } else if (edit && t.word) {
        HoldStoredValue(edit, t.text, *t.word);
      } else {
        DropStoredValue(control);
        tq::ui::SetControlText(control, t.text);
      }
      tq::ui::AcceptInput(control);
    }
  }
  return unread;
}

void RegisterPersonFills(const std::vector<PersonFill>& fills) {
  // Each row registers its branch under its person's look-up class.
  for (const PersonFill& f : fills)
    tq::core::RegisterCarryBranch(PersonCodeLookup(f.person).lookupClass, PersonCarryBranch(f));
}

}  // namespace tq::forms
