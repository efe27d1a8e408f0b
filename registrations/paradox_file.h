// Paradox table files (.DB) of the older edition. A file is read from its
// bytes: its header and its chain of data blocks are checked first, so that
// pxlib only ever sees a table it can read to the end; then every record is
// read with pxlib and each value turned into text, a value that does not
// decode refusing the whole file. Plain C++ (pxlib, iconv); no Qt, no tables.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/error_text.h"

namespace tq::registrations {

// A table file that cannot be read; the text says what is wrong with it, in
// Portuguese, without naming the file.
class ParadoxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another reading of a table's texts, in another code page: each text it
// reads otherwise than the table's rows hold, in the order of the rows and,
// within a row, of the fields.
struct OtherReading {
  struct Text {
    std::size_t row = 0, column = 0;
    std::string text;  // UTF-8
  };
  int codePage = 0;
  std::vector<Text> texts;
};

// Rows of one table, every value as text the way the windows exchange
// values: dates "dd/mm/yyyy", numbers with a decimal comma, logicals
// "True"/"False", an empty text for an empty (null) value.
struct TextTable {
  std::vector<std::string> fields;             // names as stored
  std::vector<std::vector<std::string>> rows;  // one value per field
  int codePage = 0;                            // the one a Paradox file records; 0 none, or no Paradox file
  int readIn = 0;                              // of the rows' texts, for a Paradox file; 0 otherwise
  // Of a Paradox file, the readings of its texts besides the rows' one that
  // read as text too and differ (CodePageCheck): when there is one, which
  // reading is stored is the user's choice (UseReading).
  std::vector<OtherReading> otherReadings;
  std::string source;                          // the file read, for messages

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Position of a field, matched without regard to ASCII case; npos if none.
  std::size_t FieldIndex(const std::string& name) const;
};

// The rows take the texts of `table.otherReadings[reading]` and `readIn` its
// code page; the other readings are dropped (the choice is made).
void UseReading(TextTable& table, std::size_t reading);

// A value as a message of the import quotes it: whole, between double quotes
// (none when `quoted` is false), up to kQuotedCharacters characters; a longer
// one cut there, with "…" and its length in characters after it
// ("\"XXX…\" (1000000 caracteres)"), so that no value makes a message long.
// A control character shows as its name between brackets ("[TAB]", "[LF]",
// "[ESC]", "[DEL]"; one of C1 as its code, "[85]").
inline constexpr std::size_t kQuotedCharacters = tq::sys::kQuotedCharacters;
std::string QuotedValue(std::string_view utf8, bool quoted = true);

// What the header and the data blocks of a table file declare.
struct ParadoxLayout {
  struct Field {
    std::string name;  // bytes as stored (the table's code page)
    int type = 0;      // pxlib's pxf... codes
    int length = 0;    // bytes in the record
    int decimals = 0;  // of a BCD field
  };
  int fileType = 0;
  int version = 0;     // the header's version byte (3 to 12)
  int recordSize = 0;
  int headerSize = 0;
  int blockSize = 0;   // bytes
  int codePage = 0;    // 0 when the file records none
  long records = 0;
  std::vector<Field> fields;
  std::vector<int> blocks;  // data blocks in chain order, numbered from 1
};

// True for the kinds of field whose values read as text (not memo, graphic,
// bytes ...).
bool ParadoxKindHoldsText(int type);

// A file that records no code page (0, or a Paradox 3 or 4 file, which has
// no field for it) is read as if it declared the code page of the older
// edition's tables, DOS Latin-1.
inline constexpr int kUnrecordedCodePage = 850;

// Files larger than this are refused before they are read.
inline constexpr std::uintmax_t kMaxParadoxFileBytes = 256u * 1024u * 1024u;

// Checks the bytes of a table file: a data table of a known version and
// block size, not encrypted, whose fields have known kinds and lengths that
// add up to the record size and whose field names lie in the header, and
// whose data blocks form one chain inside the file that visits each block
// once, holds whole records and as many blocks and records as the header
// says. Throws ParadoxError with what is wrong.
ParadoxLayout CheckParadoxBytes(std::string_view bytes);

// Reads every row of a table file's bytes, in file order, with the fields
// named in `only` (all fields when empty), matched without regard to ASCII
// case. Throws ParadoxError when the bytes fail CheckParadoxBytes, a field is
// missing or of a kind that holds no text (memo, graphic ...), or a value
// does not decode (a date, time or number out of range, a logical other than
// true or false, a malformed BCD number), or no code page reads the texts
// as text (CodePageCheck). The rows hold the texts in the code page the
// file records (850 when it records none) when they read as text there,
// otherwise in the one other candidate that reads them as Portuguese text;
// `otherReadings` holds the other candidates that read them as Portuguese
// text too, differently. When `abandoned` turns true the reading stops
// between two records (with a ParadoxError).
TextTable ReadParadoxBytes(std::string_view bytes, const std::vector<std::string>& only = {},
                           const std::atomic<bool>* abandoned = nullptr);

}  // namespace tq::registrations
