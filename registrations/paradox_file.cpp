/*
 * Reads a Paradox table held in memory into a table of texts. CheckParadoxBytes first checks the
 * header, the field list and the chain of data blocks by itself, before any of it is trusted, and
 * refuses a bad file with a ParadoxError message. ReadParadoxBytes then gives the same bytes to
 * pxlib through fmemopen, confirms that pxlib sees the same layout, and turns each chosen field of
 * each record into text with FieldText. Text is converted from the table's code page through
 * iconv. Raw texts also go to a CodePageCheck, whose candidate readings TakeReadings merges into
 * the result, and UseReading later applies one of the alternatives.
 */
#include "registrations/paradox_file.h"

#include <iconv.h>
extern "C" {  // pxlib's header declares C functions without saying so
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/system/ascii.h"
#include "platform/system/cp1252.h"
#include "platform/system/utf8.h"
#include "platform/system/value_formats.h"
#include "registrations/code_page_check.h"

namespace tq::registrations {

namespace {

// Compares field names ASCII case-insensitively, so "Nome" matches "NOME"; strings of different
// lengths never match.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return tq::ascii::ToLower(x) == tq::ascii::ToLower(y);
         });
}

// Every refusal in this file goes through here, so a caller only ever has to catch ParadoxError.
[[noreturn]] void Refuse(const std::string& what) { throw ParadoxError(what); }

// ---------------------------------------------------------------- header

// Offsets of the header (all numbers little-endian).
constexpr std::size_t kRecordSize = 0x00, kHeaderSize = 0x02, kFileType = 0x04, kBlockKb = 0x05,
                      kRecordCount = 0x06, kFileBlocks = 0x0C, kFirstBlock = 0x0E, kFieldCount = 0x21,
                      kEncryption1 = 0x25, kVersion = 0x39, kEncryption2 = 0x5C, kCodePage = 0x6A;
constexpr std::size_t kCommonHeader = 0x58;  // the header every file has
constexpr std::size_t kDataHeader = 0x78;    // with the data header of version 4 files and later
constexpr std::uint32_t kNoEncryption = 0xFF00FF00;  // encryption1 saying "see encryption2"
constexpr int kBlockHead = 6;                // next, previous, bytes of records - record size

// Little-endian reads from checked positions.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  std::size_t size() const { return b_.size(); }
  unsigned U8(std::size_t at) const { return static_cast<unsigned char>(b_[at]); }
  // Low byte first: the bytes 34 12 read as 0x1234.
  unsigned U16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
  // The same 16 bits read as signed: FF FF gives -1.
  int I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
  long I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // Reads of U8 are not bounds-checked, so every offset must be tested against size() first;
  // substr throws std::out_of_range only when at exceeds the size.
  std::string_view View(std::size_t at, std::size_t n) const { return b_.substr(at, n); }

 private:
  std::string_view b_;
};

std::string Number(long n) { return std::to_string(n); }

// Only the two data-table types pass; every index type is refused.
bool DataFile(int fileType) { return fileType == pxfFileTypIndexDB || fileType == pxfFileTypNonIndexDB; }

// The block size byte counts kilobytes.
bool KnownBlockSize(unsigned kb) { return (kb >= 1 && kb <= 4) || kb == 8 || kb == 16 || kb == 32; }

// The length a field of `type` takes in the record, given its size byte;
// -1 for a kind pxlib does not know.
int FieldLength(int type, int sizeByte) {
  // A fixed-size kind returns 0 when the size byte disagrees, which the caller refuses as
  // impossible: a pxfShort with size byte 4 gives 0.
  switch (type) {
    case pxfAlpha:
    case pxfBytes: return sizeByte;
    case pxfDate: case pxfLong: case pxfTime: case pxfAutoInc: return sizeByte == 4 ? 4 : 0;
    case pxfShort: return sizeByte == 2 ? 2 : 0;
    case pxfCurrency: case pxfNumber: case pxfTimestamp: return sizeByte == 8 ? 8 : 0;
    case pxfLogical: return sizeByte == 1 ? 1 : 0;
    // A BCD field always takes 17 bytes, whatever its decimals.
    case pxfBCD: return sizeByte <= 32 ? 17 : 0;  // the size byte counts the decimals
    case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: case pxfOLE: case pxfGraphic:
      return sizeByte >= 10 ? sizeByte : 0;  // a leader of 10 bytes and the start of the text
    default: return -1;
  }
}

// Numbers fields from 1: index 2 named NOME gives: o campo 3 ("NOME").
std::string FieldLabel(std::size_t i, const std::string& name) {
  return "o campo " + Number(static_cast<long>(i + 1)) + (name.empty() ? std::string() : " (\"" + name + "\")");
}

// The text with each control character (C0, DEL, C1) as its name between
// brackets: "JOAO[BEL]SINO".
std::string ControlsNamed(std::string_view utf8) {
  // Indexed by code point, 0 to 31.
  static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                         "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out;
  // NextCodePoint advances i. When decoding fails, the raw bytes from at to i are copied
  // unchanged.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    char32_t c = 0;
    const bool ok = tq::sys::NextCodePoint(utf8, i, c);
    if (ok && c < 0x20) {
      out += std::string("[") + kNames[c] + "]";
    } else if (ok && c == 0x7F) {
      out += "[DEL]";
    } else if (ok && c >= 0x80 && c < 0xA0) {
      char hex[8];
      // C1 code points have no names here and show as two hex digits: U+0085 gives [85].
      std::snprintf(hex, sizeof hex, "[%02X]", static_cast<unsigned>(c));
      out += hex;
    } else {
      out.append(utf8.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace

// Length counts code points, not bytes. A text one character over kQuotedCharacters shows its
// first kQuotedCharacters characters, then "…", then its full length in parentheses.
std::string QuotedValue(std::string_view utf8, bool quoted) {
  const std::string mark = quoted ? "\"" : "";
  const std::size_t length = tq::sys::Utf8Length(utf8);
  if (length <= kQuotedCharacters) return mark + ControlsNamed(utf8) + mark;
  return mark + ControlsNamed(tq::sys::Utf8Left(utf8, kQuotedCharacters)) + "…" + mark + " (" +
         std::to_string(length) + " caracteres)";
}

ParadoxLayout CheckParadoxBytes(std::string_view raw) {
  const Bytes b(raw);
  ParadoxLayout l;
  // Comes before any other read, so every fixed offset below kCommonHeader lies inside the bytes.
  if (b.size() < kCommonHeader)
    Refuse("o arquivo não é uma tabela Paradox (tem só " + Number(static_cast<long>(b.size())) + " bytes)");
  l.fileType = static_cast<int>(b.U8(kFileType));
  // Type numbers above the last index type are not Paradox types at all.
  if (l.fileType > pxfFileTypIncSecIndexG)
    Refuse("o arquivo não é uma tabela Paradox (tipo de arquivo " + Number(l.fileType) + " desconhecido)");
  if (!DataFile(l.fileType)) Refuse("o arquivo não é uma tabela de dados (é um índice)");
  const unsigned kb = b.U8(kBlockKb);
  if (!KnownBlockSize(kb))
    Refuse("o arquivo não é uma tabela Paradox (tamanho de bloco de " + Number(kb) + " KB desconhecido)");
  // Example: 2 KB gives blocks of 2048 bytes.
  l.blockSize = static_cast<int>(kb * 1024);
  l.version = static_cast<int>(b.U8(kVersion));
  if (l.version < 3 || l.version > 12)
    Refuse("o arquivo não é uma tabela Paradox (versão " + Number(l.version) + " desconhecida)");
  l.recordSize = static_cast<int>(b.U16(kRecordSize));
  l.headerSize = static_cast<int>(b.U16(kHeaderSize));
  if (l.recordSize == 0) Refuse("o cabeçalho declara registros de 0 bytes");
  // Version 5 and later keep field information after the data header; older files keep it right
  // after the common header.
  const std::size_t fieldInfo = l.version >= 5 ? kDataHeader : kCommonHeader;
  if (static_cast<std::size_t>(l.headerSize) < fieldInfo)
    Refuse("o cabeçalho declara só " + Number(l.headerSize) + " bytes de cabeçalho");
  // Together with the check above, this keeps the version-5 reads at kEncryption2 and kCodePage,
  // both past kCommonHeader, inside the bytes.
  if (static_cast<std::size_t>(l.headerSize) > b.size())
    Refuse("o arquivo termina antes do fim do cabeçalho (" + Number(static_cast<long>(b.size())) + " de " +
           Number(l.headerSize) + " bytes)");

  // Encryption: a table protected by a password cannot be read.
  std::uint32_t encryption = b.U32(kEncryption1);
  if (l.version >= 5 && encryption == kNoEncryption) encryption = b.U32(kEncryption2);
  if (encryption != 0) Refuse("a tabela é protegida por senha (criptografada)");
  // Earlier versions leave codePage at its default, and ReadParadoxBytes then uses
  // kUnrecordedCodePage.
  if (l.version >= 5) l.codePage = static_cast<int>(b.U16(kCodePage));

  // Fields: kinds, lengths, and names inside the header.
  const int fieldCount = b.I16(kFieldCount);
  if (fieldCount < 1) Refuse("o cabeçalho declara " + Number(fieldCount) + " campos");
  const std::size_t n = static_cast<std::size_t>(fieldCount);
  // The table name takes 261 bytes in version 12 and 79 bytes otherwise.
  const std::size_t tableName = l.version == 12 ? 261 : 79;
  // Names start after n type-and-size pairs, 4 bytes, n 4-byte pointers and the table name.
  // Example: version 7 with 3 fields gives 120 + 6 + 4 + 12 + 79 = 221.
  std::size_t at = fieldInfo + n * 2 + 4 + n * 4 + tableName;  // field kinds, pointers, table name
  if (at > static_cast<std::size_t>(l.headerSize))
    Refuse("os " + Number(fieldCount) + " campos declarados não cabem no cabeçalho");
  long sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ParadoxLayout::Field f;
    // Each name ends at a zero byte, which must lie inside the header.
    const std::size_t end = raw.find('\0', at);
    if (end == std::string_view::npos || end >= static_cast<std::size_t>(l.headerSize))
      Refuse("os nomes dos campos passam do fim do cabeçalho");
    if (end - at > 255) Refuse("o nome do campo " + Number(static_cast<long>(i + 1)) + " é longo demais");
    f.name = std::string(b.View(at, end - at));
    at = end + 1;
    // Pair i sits at fieldInfo + 2i: the kind first, then the size byte.
    f.type = static_cast<int>(b.U8(fieldInfo + 2 * i));
    const int sizeByte = static_cast<int>(b.U8(fieldInfo + 2 * i + 1));
    f.length = FieldLength(f.type, sizeByte);
    if (f.length < 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(f.type));
      Refuse(FieldLabel(i, f.name) + " é de um tipo desconhecido (" + hex + ")");
    }
    if (f.length == 0) Refuse(FieldLabel(i, f.name) + " declara um tamanho impossível (" + Number(sizeByte) + ")");
    // Kept so that FieldText can compare it with the decimals stored in each value.
    if (f.type == pxfBCD) f.decimals = sizeByte;
    sum += f.length;
    l.fields.push_back(std::move(f));
  }
  // The field lengths must add up to exactly the record size, or the offsets in ReadParadoxBytes
  // would not line up.
  if (sum != l.recordSize)
    Refuse("os tamanhos dos campos somam " + Number(sum) + " bytes, mas o registro tem " + Number(l.recordSize));
  // A block holds a 6-byte head and at least one record.
  if (l.recordSize > l.blockSize - kBlockHead)
    Refuse("o registro de " + Number(l.recordSize) + " bytes não cabe num bloco de " + Number(l.blockSize));

  // The chain of data blocks.
  const long blocksInFile = static_cast<long>((b.size() - static_cast<std::size_t>(l.headerSize)) /
                                              static_cast<std::size_t>(l.blockSize));
  const long fileBlocks = static_cast<long>(b.U16(kFileBlocks));
  if (fileBlocks > blocksInFile)
    Refuse("o cabeçalho declara " + Number(fileBlocks) + " blocos de dados, mas o arquivo só tem " +
           Number(blocksInFile));
  l.records = b.I32(kRecordCount);
  if (l.records < 0) Refuse("o cabeçalho declara " + Number(l.records) + " registros");
  const long firstBlock = static_cast<long>(b.U16(kFirstBlock));
  if (fileBlocks == 0 && firstBlock != 0)
    Refuse("o cabeçalho não declara blocos de dados, mas aponta o bloco " + Number(firstBlock) + " como o primeiro");
  // Block numbers start at 1, so index 0 is never used; 0 ends the chain.
  std::vector<bool> visited(static_cast<std::size_t>(blocksInFile) + 1, false);
  long held = 0;
  // Follows the next-block numbers from firstBlock. A revisit, a block outside the file, or more
  // blocks than declared all end the walk, so it cannot run forever.
  for (long block = firstBlock; block != 0;) {
    if (block > blocksInFile) Refuse("o bloco de dados " + Number(block) + " fica fora do arquivo");
    if (visited[static_cast<std::size_t>(block)])
      Refuse("a corrente de blocos de dados volta ao bloco " + Number(block));
    visited[static_cast<std::size_t>(block)] = true;
    l.blocks.push_back(static_cast<int>(block));
    if (static_cast<long>(l.blocks.size()) > fileBlocks)
      Refuse("a corrente de blocos de dados passa dos " + Number(fileBlocks) + " blocos declarados");
    // Block n starts at headerSize + (n - 1) * blockSize.
    const std::size_t at0 = static_cast<std::size_t>(l.headerSize) +
                            static_cast<std::size_t>(block - 1) * static_cast<std::size_t>(l.blockSize);
    // The head stores the used bytes minus one record. With 100-byte records, 200 means 3 records
    // and -100 means an empty block.
    const long used = b.I16(at0 + 4) + l.recordSize;  // bytes of records in the block
    if (used < 0 || used % l.recordSize != 0 || used > l.blockSize - kBlockHead)
      Refuse("o bloco de dados " + Number(block) + " declara " + Number(used) + " bytes de registros de " +
             Number(l.recordSize) + " bytes");
    held += used / l.recordSize;
    // The block's first two bytes give the next block.
    block = static_cast<long>(b.U16(at0));
  }
  // A chain shorter than declared is refused, just as a longer one is above.
  if (static_cast<long>(l.blocks.size()) != fileBlocks)
    Refuse("a corrente de blocos de dados tem " + Number(static_cast<long>(l.blocks.size())) +
           " blocos, mas o cabeçalho declara " + Number(fileBlocks));
  if (held != l.records)
    Refuse("o cabeçalho declara " + Number(l.records) + " registros, mas os blocos de dados guardam " + Number(held));
  return l;
}

// ---------------------------------------------------------------- values

namespace {

// Bytes of a code page to UTF-8; a byte the code page does not define
// becomes "?".
class ToUtf8 {
 public:
  // Example: code page 1252 opens "CP1252"; iconv refusing the name refuses the table.
  explicit ToUtf8(int codePage) : codePage_(codePage) {
    const std::string from = "CP" + std::to_string(codePage);
    cd_ = iconv_open("UTF-8", from.c_str());
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      Refuse("a página de código " + std::to_string(codePage) + " da tabela não é conhecida");
  }
  ~ToUtf8() { iconv_close(cd_); }
  int codePage() const { return codePage_; }
  ToUtf8(const ToUtf8&) = delete;
  ToUtf8& operator=(const ToUtf8&) = delete;

  // Resets the conversion state, then converts in 256-byte chunks. E2BIG only means the chunk is
  // full: the output so far is kept and the loop goes on.
  std::string operator()(const std::string& bytes) const {
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* o = buffer;
      size_t oLeft = sizeof buffer;
      size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
      out.append(buffer, static_cast<size_t>(o - buffer));
      // An undecodable or cut-off byte becomes "?" and is skipped, so conversion never stops
      // early.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {  // EILSEQ / EINVAL: skip one byte
        out += '?';
        ++in;
        --inLeft;
      }
    }
    return out;
  }

 private:
  int codePage_;
  iconv_t cd_;
};

// Only spaces are trimmed; an all-space text becomes empty because npos + 1 wraps to 0.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Paradox dates count days from 1 January of year 1 (day 1); years 1 to 9999.
constexpr long kLastDay = 3652059;  // 31/12/9999
constexpr long kDayMs = 86400000;

std::string TwoDigits(long v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02ld", v);
  return b;
}

std::string DateText(long days) {
  int y = 0, m = 0, d = 0;
  // The added offset moves Paradox's day 1 onto the serial day number pxlib converts, so day 1
  // prints as 01/01/0001.
  PX_SdnToGregorian(days + 1721425, &y, &m, &d);
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d, m, y);
  return b;
}

// Milliseconds are dropped: 45296789 gives 45296 s, or 12:34:56.
std::string TimeText(long milliseconds) {
  const long s = milliseconds / 1000;
  return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

// A BCD number as pxlib writes it: an optional sign, digits, one decimal
// point (of the C or the program's locale) and digits.
bool WellFormedDecimal(const std::string& text) {
  // Example: "-12,50" passes; "1.2.3" has two points and "-" has no digits, so both fail.
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  int points = 0, digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' || text[i] == ',') ++points;
    else if (text[i] >= '0' && text[i] <= '9') ++digits;
    else return false;
  }
  return points <= 1 && digits > 0;
}

struct PxMessages {
  std::string last;
};

// Keeps only the last message that is not a warning; pxFailed adds it to its refusal.
void CollectError(pxdoc_t*, int level, const char* msg, void* data) {
  if (level == PX_Warning || !data || !msg) return;
  static_cast<PxMessages*>(data)->last = msg;
}

struct PxDocDeleter {
  void operator()(pxdoc_t* doc) const { PX_delete(doc); }
};
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// An empty (null) value is stored as zero bytes. (pxlib's own test of a
// 4-byte value reads 8 bytes on 64-bit hosts, so it is not relied upon.)
bool IsNull(const char* data, int length) {
  return std::all_of(data, data + length, [](char c) { return c == 0; });
}

// One field's value from a raw record, as text: the value of column
// `column` of row `row` (from 0, in file order) of the rows. A value that
// does not decode refuses the file: it never reads as empty. A text goes to
// `check` too, under the field's name `name`.
std::string FieldText(pxdoc_t* doc, const ParadoxLayout::Field& f, char* data, const ToUtf8& toUtf8, std::size_t row,
                      std::size_t column, CodePageCheck& check, const std::string& name) {
  // A field of all zero bytes is empty text, whatever its kind, and nothing is decoded.
  if (IsNull(data, f.length)) return {};
  // Records are numbered from 1 in messages.
  const long record = static_cast<long>(row) + 1;
  auto bad = [&](const std::string& what) {
    Refuse("o campo \"" + toUtf8(f.name) + "\" do registro " + Number(record) + " " + what);
  };
  switch (f.type) {
    case pxfAlpha: {
      char* value = nullptr;
      // pxlib reads a text that starts with a zero byte as empty: with bytes
      // after it, the value is damaged, not empty.
      if (PX_get_data_alpha(doc, data, f.length, &value) <= 0 || !value) bad("tem um texto danificado");
      // strnlen stops at the field length even if no zero byte comes sooner.
      std::string bytes(value, strnlen(value, static_cast<size_t>(f.length)));
      doc->free(doc, value);
      // The check gets the raw bytes before conversion, to weigh other code pages.
      check.Add(bytes, row, column, name);
      return TrimRight(toUtf8(bytes));  // texts read back without trailing blanks
    }
    case pxfDate: {
      long v = 0;
      PX_get_data_long(doc, data, 4, &v);
      // Valid days run from 1 to kLastDay.
      if (v < 1 || v > kLastDay) bad("tem uma data impossível (" + Number(v) + ")");
      return DateText(v);
    }
    case pxfShort: {
      short v = 0;
      PX_get_data_short(doc, data, 2, &v);
      return std::to_string(v);
    }
    case pxfLong:
    case pxfAutoInc: {
      long v = 0;
      PX_get_data_long(doc, data, 4, &v);
      return std::to_string(v);
    }
    case pxfCurrency:
    case pxfNumber: {
      double v = 0;
      PX_get_data_double(doc, data, 8, &v);
      if (!std::isfinite(v)) bad("tem um número impossível");
      return tq::values::NumberAsText(v);
    }
    case pxfLogical: {
      char v = 0;
      PX_get_data_byte(doc, data, 1, &v);
      // Only 0 and 1 are accepted, read back as "True" and "False".
      if (v != 0 && v != 1) bad("tem um valor lógico impossível (" + Number(v) + ")");
      return v ? "True" : "False";
    }
    case pxfTime: {
      long v = 0;
      PX_get_data_long(doc, data, 4, &v);
      // Valid times run from 0 up to, but not including, one full day.
      if (v < 0 || v >= kDayMs) bad("tem uma hora impossível (" + Number(v) + ")");
      return TimeText(v);
    }
    case pxfTimestamp: {
      double v = 0;
      PX_get_data_double(doc, data, 8, &v);
      // Must fall between the start of day 1 and the end of kLastDay, and the negated form refuses
      // NaN too. Example: 2 * 86400000 + 3600000 gives 02/01/0001 01:00:00.
      if (!(v >= static_cast<double>(kDayMs) && v < static_cast<double>(kLastDay + 1) * kDayMs))
        bad("tem uma data e hora impossível");
      const long long ms = static_cast<long long>(v);
      return DateText(static_cast<long>(ms / kDayMs)) + " " + TimeText(static_cast<long>(ms % kDayMs));
    }
    case pxfBCD: {
      // pxlib keeps its buffer when the stored count of decimals differs.
      if ((static_cast<unsigned char>(data[0]) & 0x3f) != f.decimals) bad("tem um número BCD impossível");
      char* value = nullptr;
      if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), f.decimals, &value) <= 0 || !value)
        bad("tem um número BCD impossível");
      std::string text(value);
      doc->free(doc, value);
      if (!WellFormedDecimal(text)) bad("tem um número BCD impossível");
      // A comma already there is kept; only points are replaced.
      std::replace(text.begin(), text.end(), '.', ',');  // the decimal point of the C locale
      return text;
    }
    default:
      return {};  // refused before the first row (ParadoxKindHoldsText)
  }
}

// The rows, read in the declared code page, take the first of `readings`
// (each holding its texts that differ from the declared reading); the
// others become the table's other readings, each holding its texts that
// differ from the first.
void TakeReadings(TextTable& t, std::vector<OtherReading> readings) {
  using Text = OtherReading::Text;
  // Readings is never empty here. The merge walks both lists in (row, column) order, so each must
  // already be sorted that way.
  const OtherReading& first = readings.front();
  auto before = [](const Text& a, const Text& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
  for (std::size_t k = 1; k < readings.size(); ++k) {
    std::vector<Text> texts;
    auto f = first.texts.begin();
    for (auto o = readings[k].texts.begin(); o != readings[k].texts.end() || f != first.texts.end();) {
      if (f == first.texts.end() || (o != readings[k].texts.end() && before(*o, *f))) {
        texts.push_back(std::move(*o++));  // the first reads the declared text here
      } else if (o == readings[k].texts.end() || before(*f, *o)) {
        texts.push_back({f->row, f->column, t.rows[f->row][f->column]});  // this one reads the declared text
        ++f;
      } else {
        // Where both readings hold a text for the cell, it is kept only if they differ.
        if (o->text != f->text) texts.push_back(std::move(*o));
        ++o, ++f;
      }
    }
    t.otherReadings.push_back({readings[k].codePage, std::move(texts)});
  }
  // Applied only after the loop, because the merge above reads the declared text from t.rows.
  for (const Text& x : first.texts) t.rows[x.row][x.column] = x.text;
  t.readIn = first.codePage;
}

}  // namespace

// Blob, memo, OLE and graphic kinds hold no text and are refused when asked for.
bool ParadoxKindHoldsText(int type) {
  switch (type) {
    case pxfAlpha: case pxfDate: case pxfShort: case pxfLong: case pxfAutoInc: case pxfCurrency:
    case pxfNumber: case pxfLogical: case pxfTime: case pxfTimestamp: case pxfBCD:
      return true;
    default:
      return false;
  }
}

// Returns the first case-insensitive match, or npos.
std::size_t TextTable::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (SameText(fields[i], name)) return i;
  return npos;
}

TextTable ReadParadoxBytes(std::string_view bytes, const std::vector<std::string>& only,
                           const std::atomic<bool>* abandoned) {
  const ParadoxLayout layout = CheckParadoxBytes(bytes);
  const std::size_t fieldCount = layout.fields.size();
  TextTable out;
  out.codePage = layout.codePage;
  // A code page of 0, as in files older than version 5, falls back to kUnrecordedCodePage.
  const ToUtf8 toUtf8(out.codePage > 0 ? out.codePage : kUnrecordedCodePage);

  // Which fields to keep, in the order asked for.
  std::vector<std::size_t> keep;
  auto fieldNamed = [&](const std::string& name) {
    for (std::size_t i = 0; i < fieldCount; ++i)
      if (SameText(layout.fields[i].name, name)) return i;
    return TextTable::npos;
  };
  // An empty list keeps every field in file order; otherwise the order of the list wins, and a
  // name listed twice becomes two columns.
  if (only.empty()) {
    for (std::size_t i = 0; i < fieldCount; ++i) keep.push_back(i);
  } else {
    for (const auto& name : only) {
      const std::size_t i = fieldNamed(name);
      if (i == TextTable::npos) Refuse("o campo \"" + name + "\" não existe na tabela");
      keep.push_back(i);
    }
  }
  // Kinds without text are refused here, before any row is read, so FieldText's default case is
  // never reached.
  for (std::size_t i : keep) {
    const std::string name = toUtf8(layout.fields[i].name);
    if (!ParadoxKindHoldsText(layout.fields[i].type))
      Refuse("o campo \"" + name + "\" é de um tipo que não pode ser importado");
    out.fields.push_back(name);
  }
  // Offsets are the running sum of lengths over all fields: lengths 4, 30 and 8 give 0, 4 and 34.
  std::vector<int> offsets(fieldCount);
  for (std::size_t i = 0, at = 0; i < fieldCount; ++i) {
    offsets[i] = static_cast<int>(at);
    at += static_cast<std::size_t>(layout.fields[i].length);
  }

  // pxlib reads the same bytes, from memory.
  std::unique_ptr<FILE, FileCloser> stream(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r"));
  if (!stream) Refuse("sem memória para ler a tabela");
  PxMessages messages;
  std::unique_ptr<pxdoc_t, PxDocDeleter> doc(PX_new3(CollectError, nullptr, nullptr, nullptr, &messages));
  if (!doc) Refuse("sem memória para ler a tabela");
  auto pxFailed = [&](const std::string& what) {
    Refuse(what + (messages.last.empty() ? std::string() : " (" + messages.last + ")"));
  };
  if (PX_open_fp(doc.get(), stream.get()) < 0) pxFailed("a biblioteca Paradox não abriu a tabela");
  const pxhead_t& head = *doc->px_head;
  // pxlib's header must match the layout checked above, so the offsets computed from it fit the
  // records pxlib returns.
  bool same = head.px_recordsize == layout.recordSize && head.px_numrecords == layout.records &&
              head.px_numfields == static_cast<int>(fieldCount);
  for (std::size_t i = 0; same && i < fieldCount; ++i)
    same = head.px_fields[i].px_ftype == layout.fields[i].type && head.px_fields[i].px_flen == layout.fields[i].length;
  if (!same) Refuse("a biblioteca Paradox leu o cabeçalho de outra forma");

  std::vector<char> data(static_cast<std::size_t>(layout.recordSize));
  // Capped at 100000 so a large declared count does not reserve everything up front.
  out.rows.reserve(static_cast<std::size_t>(std::min(layout.records, 100000L)));
  CodePageCheck check(toUtf8.codePage());
  for (long r = 0; r < layout.records; ++r) {
    // Checked once per record; another thread ends the read by setting it.
    if (abandoned && abandoned->load()) Refuse("a leitura foi abandonada");
    if (!PX_get_record(doc.get(), static_cast<int>(r), data.data()))
      pxFailed("o registro " + Number(r + 1) + " não pôde ser lido");
    std::vector<std::string> row;
    row.reserve(keep.size());
    // Output column k comes from file field keep[k].
    for (std::size_t k = 0; k < keep.size(); ++k)
      row.push_back(FieldText(doc.get(), layout.fields[keep[k]], data.data() + offsets[keep[k]], toUtf8,
                              static_cast<std::size_t>(r), k, check, out.fields[k]));
    out.rows.push_back(std::move(row));
  }
  // Texts that no code page reads as text would store wrong names over the
  // rows of the same codes: the table is refused whole.
  std::vector<OtherReading> readings = check.Readings();
  if (readings.empty()) Refuse(check.Refusal());
  TakeReadings(out, std::move(readings));
  return out;
}

// at() throws for an index past the list. Afterwards every other reading is dropped, so only one
// choice can ever be applied.
void UseReading(TextTable& table, std::size_t reading) {
  OtherReading& r = table.otherReadings.at(reading);
  for (OtherReading::Text& t : r.texts) table.rows[t.row][t.column] = std::move(t.text);
  table.readIn = r.codePage;
  table.otherReadings.clear();
}

}  // namespace tq::registrations
