// The registration import: clients, drivers and expense types of the older
// edition copied into the current tables, matched on their code. No Qt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "registrations/paradox_source.h"

namespace tq::data {
class Table;
}

namespace tq::registrations {

// The older edition's folder.
inline constexpr char kOlderEditionFolder[] = "C:\\TramelquinXP";

// One kind of registration the import copies.
struct ImportKind {
  std::string sourceTable;          // file in the older edition's folder
  std::string key;                  // code field, in both tables
  std::vector<std::string> fields;  // copied by name, as text, in this order
  std::string emptied;              // emptied on every imported row ("" = none)
};

const ImportKind& ClientImport();       // tbclientes.db -> tbclientes
const ImportKind& DriverImport();       // tbmotociclista.DB -> tbmotociclista
const ImportKind& ExpenseTypeImport();  // tbdespesa.DB -> tbdespesa

// True when the folder holds at least one file whose name begins with "tb"
// (any letter case): the older edition has something to import.
bool OlderEditionHasTables(const std::string& folder = kOlderEditionFolder);

// Reads the kind's source table from the folder, rows in code order
// (tq::data::EngineError when it is missing or unreadable); a Paradox file is
// read off the calling thread (ReadOlderEditionTable with `wait`).
TextTable ReadImportSource(const ImportKind& kind, const std::string& folder = kOlderEditionFolder,
                           const ReadingWait& wait = {});

// A source that reads as text in more than one code page (TextTable's
// otherReadings): the import stores none of them unasked. Its readings are
// numbered from 1, the rows' own first, then the other readings in order.

// How many differing texts the question shows of each reading.
inline constexpr std::size_t kReadingExamples = 5;

// The question: the texts that differ between the readings as each reading
// gives them (the first kReadingExamples, in row order, a text repeated
// shown once, and how many more), each reading named by its code page, the
// one the table declares said so.
std::string ReadingsQuestion(const TextTable& source);

// The choices' captions, "Leitura 1", "Leitura 2" ..., one per reading.
std::vector<std::string> ReadingChoices(const TextTable& source);

// The source in reading number `choice` (from 1; UseReading), its rows in
// code order again; no other reading is left.
void UseChosenReading(TextTable& source, const ImportKind& kind, std::size_t choice);

struct ImportOutcome {
  int added = 0;     // rows inserted
  int replaced = 0;  // existing rows overwritten
  int skipped = 0;   // source rows without a code
  bool stopped = false;
  std::string stoppedAtCode;  // the code being written when the engine failed
  std::string error;          // the engine's text
};

// Copies every source row with a code into `destination` (its row of the
// same code, compared exactly, is replaced; otherwise a row is added): one
// open, seek, post, save-and-flush and close of the destination per row.
// Rows without a code are skipped. Before the first row is written every
// value is tried in its field of the destination: a value the field refuses
// (a date, time or number that does not convert, a text longer than the
// field, which would be stored cut, a text holding a control character, an
// amount past the range the money column reads back) throws tq::data::EngineError naming the
// source, the code, the field and the value (QuotedValue: a long one cut,
// with its length), and nothing is written. An engine error while writing (a row locked by
// another station) stops the copy at that row: the rows before it stay
// written and the outcome tells the code. `rowDone` runs after each source
// row (also a skipped one).
ImportOutcome ImportRows(const TextTable& source, const ImportKind& kind, tq::data::Table& destination,
                         const std::function<void()>& rowDone = {});

// The closing message: "Importação concluída com sucesso." with the counts,
// or where and why the import stopped.
std::string ImportOutcomeText(const ImportOutcome& outcome);

}  // namespace tq::registrations
