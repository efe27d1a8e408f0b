/*
 * Ties a code edit to its person table. InstallCodeLookup puts one shared description behind three
 * handlers. Leaving the edit runs RunCodeLookup, which seeks the code and then refuses it or fills
 * the window; the input check runs StoredCodeExists; Enter moves on or opens the look-up dialog.
 * Two dynamic properties on the edit carry the state: one marks it as having a look-up, the other
 * holds the text last shown filled. A changed text clears that second property, and MarkCodeOnView
 * sets it for loaded records.
 */
#include "forms/code_lookup.h"

#include <QLineEdit>
#include <QPointer>

#include <cstddef>
#include <memory>
#include <vector>

#include "forms/input_check.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "core/record_picker.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::forms {

namespace {

// The code a code edit shows filled, and the mark of an edit with a look-up.
constexpr char kCodeOnView[] = "tqCodeOnView";
constexpr char kHasCodeLookup[] = "tqCodeLookup";

// How a person's code is completed and refused, and its look-up dialog.
struct PersonKind {
  // True pads the typed code to six characters through CompleteCode before it is sought.
  bool pad;
  const char* notFound;
  const char* blocked;  // "": no blocked state
  const char* lookupClass;
  void (*launcher)(const std::string& callerTag);
};

const PersonKind& KindOf(Person person) {
  static const PersonKind kinds[] = {
      {true, "Código do cliente inexistente.", "Situação do Cliente BLOQUEADO.", tq::core::kClientLookup,
       &tq::core::OpenClientLookup},
      {true, "Código do motorista inexistente.", "Situação do Motorista BLOQUEADO.", tq::core::kDriverLookup,
       &tq::core::OpenDriverLookup},
      {true, "Código da despesa inexistente.", "", tq::core::kExpenseTypeLookup, &tq::core::OpenExpenseTypeLookup},
      {false, "Código do lançamento inexistente.", "", tq::core::kEntryTypeLookup, &tq::core::OpenEntryTypeLookup},
  };
  // The rows must follow the order of Person's values, since the enum is cast straight to an
  // index.
  return kinds[static_cast<int>(person)];
}

}  // namespace

CodeLookupDescription PersonCodeLookup(Person person) {
  const PersonKind& k = KindOf(person);
  CodeLookupDescription d;
  d.person = person;
  d.pad = k.pad;
  d.notFoundMessage = QString::fromUtf8(k.notFound);
  d.blockedMessage = QString::fromUtf8(k.blocked);
  d.lookupClass = k.lookupClass;
  d.launcher = k.launcher;
  return d;
}

std::string CompleteCode(const std::string& typed) {
  std::string code = typed;
  // An empty text stays empty; "123" gives "000123", and "1234567" is kept as is.
  if (!code.empty() && code.size() < 6) code.insert(0, 6 - code.size(), '0');
  return code;
}

CodeLookupDescription EntryTypeCodeLookup(const std::string& descriptionControl, const std::string& focus) {
  CodeLookupDescription d = PersonCodeLookup(Person::EntryType);
  d.fills = {{"Descricao", descriptionControl}};
  d.focus = focus;
  d.launcher = nullptr;  // the report windows open it from their Consultar button
  return d;
}

namespace {

// Only padded kinds are completed; a cash-entry type's code is sought exactly as typed.
std::string CodeOf(const QLineEdit* edit, const CodeLookupDescription& d) {
  return d.pad ? CompleteCode(edit->text().toStdString()) : edit->text().toStdString();
}

}  // namespace

bool StoredCodeExists(QLineEdit* edit, const CodeLookupDescription& d) {
  // A blank code has nothing to check and is accepted.
  if (edit->text().trimmed().isEmpty()) return true;
  // A table is opened for each check and closed when the pointer goes out of scope.
  const std::unique_ptr<tq::data::Table> own = tq::core::OpenPersonTable(d.person);
  if (tq::core::SeekPerson(*own, d.person, CodeOf(edit, d))) return true;
  ShowAttentionQuestion(d.notFoundMessage);
  edit->setFocus();
  return false;
}

bool RunCodeLookup(QLineEdit* edit, const CodeLookupDescription& d) {
  // An empty text is not sought and gives no message.
  if (edit->text().isEmpty()) return false;
  const std::string code = CodeOf(edit, d);
  const QVariant onView = edit->property(kCodeOnView);
  if (edit->property(kHasCodeLookup).toBool() && onView.isValid() && onView.toString() == edit->text())
    return true;  // left as it was shown
  const std::unique_ptr<tq::data::Table> own = tq::core::OpenPersonTable(d.person);
  tq::data::Table& t = *own;
  QString refusal;
  const bool found = tq::core::SeekPerson(t, d.person, code);
  // Refusals are tested in order: not found, then blocked, then the window's own check; the first
  // one found is shown.
  if (!found)
    refusal = d.notFoundMessage;
  else if (!d.blockedMessage.isEmpty() && t.FieldByName("SITUACAO").AsString() == "BLOQUEADO")
    refusal = d.blockedMessage;
  else if (d.check)
    refusal = d.check(t);
  if (!refusal.isEmpty()) {
    ShowAttentionQuestion(refusal);
    // Clearing changes the text, which also drops the on-view mark.
    edit->clear();
    edit->setFocus();
    return false;
  }
  QWidget* window = edit->window();
  // Every value read before any is shown: one no reading holds (a name
  // stored as a BLOB of no text) is refused with its word, the window as
  // it was.
  const std::string key = t.FieldByName(tq::core::PersonFileOf(d.person).keyField).AsString();
  std::vector<QString> texts;
  for (const CodeFill& f : d.fills) {
    const std::string text = t.FieldByName(f.field).AsString();
    texts.push_back(QString::fromStdString(f.money ? tq::values::MoneyText(text) : text));
  }
  // The edit gets the stored key, so a padded code replaces what was typed.
  edit->setText(QString::fromStdString(key));
  for (std::size_t i = 0; i < d.fills.size(); ++i)
    tq::ui::SetControlText(tq::ui::FindControl(window, QString::fromStdString(d.fills[i].control)), texts[i]);
  if (d.further) d.further(window, t);
  // Set after every write to the edit, since setText fires textChanged, which would otherwise
  // clear this mark.
  edit->setProperty(kCodeOnView, edit->text());
  if (!d.focus.empty()) tq::ui::FocusAfterExit(tq::ui::FindControl(window, QString::fromStdString(d.focus)));
  return true;
}

void MarkCodeOnView(QLineEdit* edit) {
  if (edit && edit->property(kHasCodeLookup).toBool() && !edit->text().isEmpty())
    edit->setProperty(kCodeOnView, edit->text());
}

void InstallCodeLookup(QLineEdit* edit, CodeLookupDescription description) {
  auto d = std::make_shared<const CodeLookupDescription>(std::move(description));
  edit->setProperty(kHasCodeLookup, true);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    // Edited (typed over, emptied by the window): looked up again on leaving.
    if (text != edit->property(kCodeOnView).toString()) edit->setProperty(kCodeOnView, QVariant());
  });
  // The QPointer lets each handler do nothing once the edit has been deleted.
  QPointer<QLineEdit> e = edit;
  tq::ui::OnExit(edit, [e, d] {
    if (e) RunCodeLookup(e, *d);
  });
  SetInputCheck(edit, [e, d] { return !e || StoredCodeExists(e, *d); });
  tq::ui::OnKeyPress(edit, [e, d](char16_t& key) {
    if (key != 13 || !e) return;
    if (!e->text().isEmpty() || !d->launcher) {
      tq::ui::EnterAsTab(e, key);
      return;
    }
    // Zeroing the key swallows the Enter, so it does nothing else before the dialog opens.
    key = 0;
    OpenLookupDialog(d->lookupClass, d->launcher, d->callerTag);
  });
}

}  // namespace tq::forms
