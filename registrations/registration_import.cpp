/*
 * Copies the rows of an older edition's client, driver or expense-type table into the current
 * table. Each ImportKind gives the source table, its key, the fields to copy and one field to
 * empty. After ReadImportSource reads the source, a source whose texts read differently under
 * other code pages is put to the user through ReadingsQuestion and ReadingChoices, and
 * UseChosenReading applies the answer. ImportRows then tries every value in a cancelled row before
 * writing any, writes row by row keyed on the code and stops at the first error. ImportOutcomeText
 * words the result.
 */
#include "registrations/registration_import.h"

#include <filesystem>
#include <set>
#include <utility>

#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"
#include "platform/system/utf8.h"
#include "registrations/paradox_source.h"

namespace tq::registrations {

namespace fs = std::filesystem;
using tq::data::EngineError;

// The key comes first in the field list, and fields are copied in list order. The last member
// names a field set empty on every written row: EMAIL for clients, DTNASC for drivers and none for
// expense types.
const ImportKind& ClientImport() {
  static const ImportKind kind{
      "tbclientes.db",
      "CODCLI",
      {"CODCLI",      "RAZAOSOCIAL", "CNPJ",        "INSCREST",    "NOMEFAN",     "ENDERECO1",   "BAIRRO1",
       "CEP1",        "CIDADE1",     "UF1",         "DDD1",        "TELEFONE1_1", "TIPOTEL1_1",  "TELEFONE1_2",
       "TIPOTEL1_2",  "CONTATO1",    "ENDERECO2",   "BAIRRO2",     "CEP2",        "CIDADE2",     "UF2",
       "DDD2",        "TELEFONE2_1", "TIPOTEL2_1",  "TELEFONE2_2", "TIPOTEL2_2",  "CONTATO2",    "BANCO",
       "AGENCIA",     "CONTAC",      "SITUACAO",    "VALOR",       "DATA"},
      "EMAIL"};
  return kind;
}

const ImportKind& DriverImport() {
  static const ImportKind kind{
      "tbmotociclista.DB",
      "COD",
      {"COD",      "NOME",     "CPF",       "RG",         "CNH",   "CATEGORIA", "ENDERECO", "BAIRRO",  "CIDADE",
       "UF",       "CEP",      "DDD1",      "TELEFONE1",  "TIPOTEL1", "DDD2",   "TELEFONE2", "TIPOTEL2", "OBSERVACAO",
       "MARCA",    "MODELO",   "ANO",       "PLACA",      "SITUACAO", "VALOR",  "SALARIO",  "DATA"},
      "DTNASC"};
  return kind;
}

const ImportKind& ExpenseTypeImport() {
  static const ImportKind kind{"tbdespesa.DB", "COD", {"COD", "DESPESA", "DATA"}, ""};
  return kind;
}

// Returns true at the first regular file whose name starts with "tb" in any letter case. A folder
// that cannot be read, or an error during iteration, ends the walk and gives false unless a match
// came first.
bool OlderEditionHasTables(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(tq::sys::ResolvePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 2 && (name[0] == 't' || name[0] == 'T') && (name[1] == 'b' || name[1] == 'B') &&
        it->is_regular_file(ec))
      return true;
  }
  return false;
}

TextTable ReadImportSource(const ImportKind& kind, const std::string& folder, const ReadingWait& wait) {
  return ReadOlderEditionTable(folder, kind.sourceTable, kind.key, kind.fields, wait);
}

// Collects every (row, column) that some other reading changes, then builds one vector per place.
// Each vector holds the current reading's text, followed by each other reading's text at that
// place, or the current text again when that reading leaves the place unchanged.
std::string ReadingsQuestion(const TextTable& source) {
  using Place = std::pair<std::size_t, std::size_t>;
  std::set<Place> places;
  for (const OtherReading& r : source.otherReadings)
    for (const OtherReading::Text& t : r.texts) places.insert({t.row, t.column});
  // Each place's texts, reading by reading; a repeated set counted once.
  std::vector<std::vector<std::string>> shown;  // the first kReadingExamples
  std::set<std::vector<std::string>> seen;
  // Each reading has one cursor that only moves forward, so each reading's texts must come in
  // ascending (row, column) order, the same order the set is walked in.
  std::vector<std::size_t> next(source.otherReadings.size(), 0);
  for (const Place& p : places) {
    std::vector<std::string> texts{source.rows[p.first][p.second]};
    for (std::size_t k = 0; k < source.otherReadings.size(); ++k) {
      const auto& own = source.otherReadings[k].texts;
      std::size_t& i = next[k];
      const bool here = i < own.size() && own[i].row == p.first && own[i].column == p.second;
      texts.push_back(here ? own[i++].text : texts.front());
    }
    // Identical vectors count once in seen, and only the first kReadingExamples distinct ones are
    // shown. The rest are counted in the " e mais N" tail, so showing three of seven gives " e
    // mais 4".
    if (seen.insert(texts).second && shown.size() < kReadingExamples) shown.push_back(std::move(texts));
  }

  const std::string from = source.source.empty() ? "de origem" : "\"" + source.source + "\"";
  const std::size_t readings = source.otherReadings.size() + 1;
  std::string text = "Os textos da tabela " + from + " se leem de " + std::to_string(readings) +
                     " formas, conforme a página de código, e os nomes mudam de uma para outra. Escolha a leitura "
                     "em que os nomes estão escritos como devem ficar; nada é gravado antes da escolha.";
  // When the table declares no code page, the reading in kUnrecordedCodePage is the one marked.
  const int declared = source.codePage > 0 ? source.codePage : kUnrecordedCodePage;
  for (std::size_t k = 0; k < readings; ++k) {
    // Reading 1 is the text as read, in readIn, and reading k+1 comes from otherReadings[k].
    const int page = k == 0 ? source.readIn : source.otherReadings[k - 1].codePage;
    text += "\n\nLeitura " + std::to_string(k + 1) + " (página de código " + std::to_string(page);
    if (page == declared)
      text += source.codePage > 0 ? ", a que a tabela declara" : ", a da versão anterior; a tabela não declara nenhuma";
    text += "): ";
    for (std::size_t i = 0; i < shown.size(); ++i) text += (i ? ", " : "") + QuotedValue(shown[i][k]);
    if (seen.size() > shown.size()) text += " e mais " + std::to_string(seen.size() - shown.size());
    text += ".";
  }
  return text;
}

// One choice per reading, numbered from 1, so two other readings give three choices.
std::vector<std::string> ReadingChoices(const TextTable& source) {
  std::vector<std::string> choices;
  for (std::size_t k = 0; k <= source.otherReadings.size(); ++k) choices.push_back("Leitura " + std::to_string(k + 1));
  return choices;
}

void UseChosenReading(TextTable& source, const ImportKind& kind, std::size_t choice) {
  // choice counts from 1, as ReadingChoices does: 1 keeps the rows as read, 2 applies
  // otherReadings[0], and so on. A new reading can change codes, so the rows are ordered by the
  // key again.
  if (choice >= 2) {
    UseReading(source, choice - 2);
    OrderByKey(source, kind.key);
  }
  // The other readings are cleared in every case, so this source is not questioned again.
  source.otherReadings.clear();
}

namespace {

// What a conversion error says of `value`, without the value it quotes
// first ("'31/02/2002' não é uma data válida"): the refusal quotes the value
// itself, cut when long; a value it quotes elsewhere is cut there.
std::string WhyNot(std::string what, const std::string& value) {
  // For the value 31/02/2002 and the message "'31/02/2002' não é uma data válida." the result is
  // "não é uma data válida".
  const std::string first = tq::sys::QuotedValue(value, "'") + " ";
  if (what.rfind(first, 0) == 0) {
    what.erase(0, first.size());
  } else if (!value.empty()) {
    const std::string cut = QuotedValue(value, false);
    // The search resumes after the inserted cut, so a cut that still contains the value is not
    // replaced again.
    for (std::size_t at = what.find(value); at != std::string::npos; at = what.find(value, at + cut.size()))
      what.replace(at, value.size(), cut);
  }
  // The trailing period is dropped because the refusal adds its own period after this text.
  if (!what.empty() && what.back() == '.') what.pop_back();
  return what;
}

// A control character: C0, DEL or C1.
bool HasControl(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    // Tab, newline and carriage return are below 0x20, so they also count as control characters.
    if (tq::sys::NextCodePoint(utf8, i, c) && (c < 0x20 || (c >= 0x7F && c < 0xA0))) return true;
  }
  return false;
}

// Every value of the rows with a code set, in a row inserted and then
// cancelled, so that the fields convert them as a post would; nothing is
// written. A text longer than its field is refused like a value that does
// not convert: it would be stored cut; so is a text holding a control
// character, and an amount the money column would not read back (past the
// range of a count of cents).
void TryValues(const TextTable& source, const ImportKind& kind, const std::vector<std::size_t>& columns,
               std::size_t key, tq::data::Table& destination) {
  // A single row is inserted and never posted; each value is set into it in turn, and Close
  // discards it.
  destination.Close();
  destination.Open();
  destination.Insert();
  for (const auto& row : source.rows) {
    // Rows without a code are left out here, as ImportRows also skips them.
    if (row[key].empty()) continue;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string& value = row[columns[i]];
      // refuse closes the table, which cancels the row, and then throws, so nothing after a
      // refusing call runs.
      auto refuse = [&](const std::string& why) {
        destination.Close();
        const std::string from = source.source.empty() ? kind.sourceTable : source.source;
        throw EngineError("O valor " + QuotedValue(value) + " do campo " + kind.fields[i] + " no código " +
                          QuotedValue(row[key], false) + " da tabela \"" + from + "\" não pode ser gravado: " + why +
                          ". Nada foi importado; corrija a tabela de origem e repita a importação.");
      };
      if (HasControl(value)) refuse("tem caracteres de controle, que um cadastro não guarda");
      tq::data::Field& field = destination.FieldByName(kind.fields[i]);
      // A text's length first, without a copy of it (a value may be huge).
      if (field.Kind() == tq::data::FieldKind::Text && field.Size() > 0) {
        const std::string_view view(value);
        // Trailing spaces do not count, and length is measured in code points, so "ABC  " has
        // length 3. For an all-space value, find_last_not_of gives npos and npos + 1 wraps to 0,
        // so the length is 0.
        const std::size_t length = tq::sys::Utf8Length(view.substr(0, view.find_last_not_of(' ') + 1));
        if (length > static_cast<std::size_t>(field.Size()))
          refuse("tem " + std::to_string(length) + " caracteres, e o campo guarda " + std::to_string(field.Size()));
      }
      try {
        field.SetAsString(value);
      } catch (const tq::ConversionError& e) {
        refuse(WhyNot(e.what(), value));
      }
      // An amount as the money column reads it back.
      if (field.Kind() == tq::data::FieldKind::Money) {
        try {
          field.AsMoney();
        } catch (const tq::ConversionError&) {
          refuse("passa do maior valor que o programa guarda");
        }
      }
    }
  }
  destination.Close();  // cancels the row
}

ImportOutcome& Stop(ImportOutcome& outcome, tq::data::Table& destination, const std::string& code,
                    const std::exception& error) {
  destination.Close();  // cancels the row and releases its lock
  outcome.stopped = true;
  outcome.stoppedAtCode = code;
  outcome.error = error.what();
  return outcome;
}
}  // namespace

ImportOutcome ImportRows(const TextTable& source, const ImportKind& kind, tq::data::Table& destination,
                         const std::function<void()>& rowDone) {
  // Every listed field must exist in the source; a missing one throws before anything is tried or
  // written.
  std::vector<std::size_t> columns;
  for (const auto& f : kind.fields) {
    columns.push_back(source.FieldIndex(f));
    if (columns.back() == TextTable::npos) throw EngineError("O campo \"" + f + "\" não existe na tabela de origem.");
  }
  const std::size_t key = source.FieldIndex(kind.key);
  if (key == TextTable::npos) throw EngineError("O campo \"" + kind.key + "\" não existe na tabela de origem.");
  // All values are tried before the first write, so a value that will not convert or fit stops the
  // import with nothing stored.
  TryValues(source, kind, columns, key, destination);

  ImportOutcome outcome;
  for (const auto& row : source.rows) {
    const std::string& code = row[key];
    if (code.empty()) {
      ++outcome.skipped;
    } else {
      try {
        // Each row gets its own close, open, post, flush and close cycle, so a failure leaves only
        // the earlier rows stored.
        destination.Close();
        destination.SetIndexFieldNames(kind.key);
        destination.Open();
        destination.FindNearest({code});
        // FindNearest can land on a larger code or on no row at all. The row counts as existing
        // only when its key equals the code exactly, and the IsEmpty check stops an empty table
        // from being read.
        const bool exists = !destination.IsEmpty() && destination.FieldByName(kind.key).AsString() == code;
        if (exists)
          destination.Edit();
        else
          destination.Insert();
        for (std::size_t i = 0; i < columns.size(); ++i)
          destination.FieldByName(kind.fields[i]).SetAsString(row[columns[i]]);
        // The named field is emptied on every written row, whether it replaces a row or adds a new
        // one.
        if (!kind.emptied.empty()) destination.FieldByName(kind.emptied).SetAsString("");
        destination.Post();
        destination.SaveAndFlush();
        destination.Close();
        ++(exists ? outcome.replaced : outcome.added);
      } catch (const EngineError& e) {
        // Only engine and conversion errors stop the import; the outcome keeps the counts so far
        // and the code of the failing row.
        return Stop(outcome, destination, code, e);
      } catch (const tq::ConversionError& e) {
        return Stop(outcome, destination, code, e);
      }
    }
    // Called after every row, including skipped ones, but not for the row that stopped the import.
    if (rowDone) rowDone();
  }
  return outcome;
}

std::string ImportOutcomeText(const ImportOutcome& o) {
  const std::string counts =
      "incluídos: " + std::to_string(o.added) + "; substituídos: " + std::to_string(o.replaced);
  // Three rows added and two replaced give "incluídos: 3; substituídos: 2". Skipped rows are
  // reported only when the import completed.
  if (o.stopped)
    return "Importação interrompida no código " + QuotedValue(o.stoppedAtCode, false) + ".\n" + o.error +
           "\nOs registros anteriores a ele ficaram gravados (" + counts + ").";
  std::string text = "Importação concluída com sucesso.\nRegistros " + counts + ".";
  if (o.skipped > 0) text += "\nRegistros sem código, não importados: " + std::to_string(o.skipped) + ".";
  return text;
}

}  // namespace tq::registrations
