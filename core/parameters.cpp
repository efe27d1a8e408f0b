/*
 * Reads the single-row settings tables, tbsenha's times and texts and tbimpressora's path, and
 * writes their first row under a lock. Stored times are fixed-column "hh:mm" texts, turned into
 * minutes of the day, and a default applies only when the text is unset. Readers open a table
 * object of their own in the index order they need. The writer works on the given table itself: it
 * reopens the table in that order and closes it after the write or the refusal.
 */
#include "core/parameters.h"


#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/errors.h"
#include "platform/system/error_text.h"

namespace tq::core {
namespace {

// Characters [pos, pos + len) of `text` (1-based), shorter near the end.
std::string Part(const std::string& text, size_t pos, size_t len) {
  // pos is 1-based, so pos 4 of "08:30" is index 3 and gives "30". A start past the end gives an
  // empty text instead of letting substr throw.
  if (pos - 1 >= text.size()) return {};
  return text.substr(pos - 1, len);
}

// A part of a stored time: blanks count as 0, digits (blanks around them
// ignored) as their number; anything else is a conversion error.
int TimePart(const std::string& part, const std::string& whole) {
  // Only the blank ends are trimmed: " 8" reads 8, while "1 2" fails on its inner blank.
  const size_t b = part.find_first_not_of(' ');
  if (b == std::string::npos) return 0;
  const size_t e = part.find_last_not_of(' ');
  int value = 0;
  for (size_t i = b; i <= e; ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    // The message quotes the whole stored time, not just the failing part.
    if (!tq::ascii::IsDigit(c))
      throw tq::ConversionError(tq::sys::QuotedValue(whole, "'") + " não é um horário válido");
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Field(tq::data::Table& t, const char* name) { return t.FieldByName(name).AsString(); }

}  // namespace

bool IsUnsetTime(const std::string& stored) {
  const std::string t = tq::data::convert::TrimRight(stored);  // a blank edit's "  :  " is stored as "  :"
  // Only trailing blanks are cut. "  :" is the unset form, while "08:" is read as a time whose
  // empty minute part counts 0, giving 480.
  return t.empty() || t == "  :";
}

std::optional<int> StoredTimeMinutes(const std::string& stored) {
  if (IsUnsetTime(stored)) return std::nullopt;
  // The columns are fixed. "08:30" is 8*60+30 = 510 and " 8:3" is 8*60+3 = 483, but "8:30" throws
  // because its hour part "8:" holds the colon.
  return TimePart(Part(stored, 1, 2), stored) * 60 + TimePart(Part(stored, 4, 2), stored);
}

int StoredTimeMinutesOr(const std::string& stored, int fallback) {
  return StoredTimeMinutes(stored).value_or(fallback);
}

int InitialParameters::MinimumMinutes() const { return StoredTimeMinutesOr(minimoh, kDefaultMinimumMinutes); }
int InitialParameters::Band50StartMinutes() const {
  return StoredTimeMinutesOr(band50Start, kDefaultBand50StartMinutes);
}
int InitialParameters::Band50EndMinutes() const { return StoredTimeMinutesOr(band50End, kDefaultBand50EndMinutes); }
int InitialParameters::Band100StartMinutes() const {
  return StoredTimeMinutesOr(band100Start, kDefaultBand100StartMinutes);
}

std::string InitialParameters::MinimumHourPart() const {
  // Characters 1-2 are returned untrimmed and unchecked, so " 3" stays " 3". A non-numeric hour
  // part is returned as it stands, whereas MinimumWholeHours throws on it.
  return IsUnsetTime(minimoh) ? std::string("02") : Part(minimoh, 1, 2);
}

int InitialParameters::MinimumWholeHours() const {
  // Unset gives 120 / 60 = 2. A set value gives only its hour part, so "01:45" gives 1.
  return IsUnsetTime(minimoh) ? kDefaultMinimumMinutes / 60 : TimePart(Part(minimoh, 1, 2), minimoh);
}

std::string InitialParameters::TransportNotice() const {
  // The comparison is exact: any other text, including a notice that differs in case or has
  // trailing blanks, yields the empty notice.
  return transport == kNoticeNoCash || transport == kNoticeNoValues ? transport : std::string();
}

InitialParameters ReadInitialParameters(const tq::data::Table& shared) {
  // An empty table leaves every text empty and rowExists false, so each accessor falls back to its
  // default.
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(shared, "Ref");
  tq::data::Table& t = *own;
  InitialParameters p;
  if (!t.IsEmpty()) {
    p.rowExists = true;
    p.minimoh = Field(t, "MINIMOH");
    p.band50Start = Field(t, "50%1");
    p.band50End = Field(t, "50%2");
    p.band100Start = Field(t, "100%");
    p.text = Field(t, "TEXTO");
    p.transport = Field(t, "TRANSPORTE");
    p.impressora = Field(t, "IMPRESSORA");
  }
  return p;
}

InitialParameters CurrentInitialParameters() {
  // With no data module there is no shared TBSenha to open from, so this throws an engine error
  // instead of reading.
  if (!DataModule1) throw tq::data::EngineError("O módulo de dados não foi criado.");
  return ReadInitialParameters(DataModule1->TBSenha);
}

std::string ReadPrinterPath(const tq::data::Table& shared) {
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(shared, "Impressora");
  return t->IsEmpty() ? std::string() : Field(*t, "Impressora");
}

std::string LabelPrinterDestination(const tq::data::Table& t) {
  std::string path = ReadPrinterPath(t);
  // Only an empty stored path falls back to the local port.
  return path.empty() ? std::string(kLocalPrinterPort) : path;
}

void WriteFirstRow(tq::data::Table& t, const std::string& order,
                   const std::function<void(tq::data::Table&)>& assign) {
  // With nothing shown, both maps compared in WriteFirstRowAsShown are empty and therefore equal,
  // so this always goes on to write.
  WriteFirstRowAsShown(t, order, {}, assign);
}

FieldValues ReadFirstRowFields(const tq::data::Table& shared, const std::string& order,
                               const std::vector<std::string>& fields) {
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(shared, order);
  FieldValues values;
  // With no row, each requested field maps to an empty text, so the result holds every name asked
  // for.
  for (const std::string& f : fields) values[f] = t->IsEmpty() ? std::string() : Field(*t, f.c_str());
  return values;
}

std::optional<FieldValues> WriteFirstRowAsShown(tq::data::Table& t, const std::string& order,
                                                const FieldValues& shown,
                                                const std::function<void(tq::data::Table&)>& assign) {
  // Reopening sets the index order before First, so "first row" means first in `order`.
  t.Close();
  t.SetIndexFieldNames(order);
  t.Open();
  t.First();
  // On an empty table a row is inserted and every shown field is compared with an empty text. A
  // window that showed values of a row deleted since then therefore gets empty texts back.
  const bool none = t.IsEmpty();
  if (none)
    t.Insert();
  else
    t.Edit();  // the lock; the row is read again under it
  FieldValues stored;
  for (const auto& [field, value] : shown) stored[field] = none ? std::string() : Field(t, field.c_str());
  // Any difference from what the window showed cancels the edit, which releases the lock, and
  // returns the fields' current values for the window to show.
  if (stored != shown) {
    t.Cancel();
    t.Close();
    return stored;
  }
  try {
    assign(t);
    t.Post();
  } catch (const tq::data::EngineError& e) {
    // Not written: the row is given up, and its lock with it (a release
    // refused is tried again).
    if (!e.WriteStored()) {
      // A failing close is swallowed so that the original engine error is the one rethrown.
      try {
        t.Close();
      } catch (const tq::data::EngineError&) {
      }
    }
    throw;
  }
  // Save-and-flush runs only after a successful Post; the close that follows lets the row lock go.
  t.SaveAndFlush();
  t.Close();
  return std::nullopt;
}

}  // namespace tq::core
