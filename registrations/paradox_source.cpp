#include "registrations/paradox_source.h"

#include <iconv.h>
extern "C" {  // pxlib's header declares C functions without saying so
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/data/table.h"
#include "platform/system/paths.h"

namespace tq::registrations {

namespace fs = std::filesystem;
using tq::data::EngineError;

namespace {

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Paradox 3 files carry no code page; their default language driver is the
// DOS one.
constexpr int kDefaultCodePage = 437;

// Bytes of a code page to UTF-8; a byte the code page does not define
// becomes "?".
class ToUtf8 {
 public:
  explicit ToUtf8(int codePage) {
    const std::string from = "CP" + std::to_string(codePage);
    cd_ = iconv_open("UTF-8", from.c_str());
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw EngineError("A página de código " + std::to_string(codePage) + " da tabela não é conhecida.");
  }
  ~ToUtf8() { iconv_close(cd_); }
  ToUtf8(const ToUtf8&) = delete;
  ToUtf8& operator=(const ToUtf8&) = delete;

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
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {  // EILSEQ / EINVAL: skip one byte
        out += '?';
        ++in;
        --inLeft;
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::string TwoDigits(long v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02ld", v);
  return b;
}

// Days since 1 January of year 1 (day 1), as Paradox stores dates.
std::string DateText(long days) {
  int y = 0, m = 0, d = 0;
  PX_SdnToGregorian(days + 1721425, &y, &m, &d);
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d, m, y);
  return b;
}

std::string TimeText(long milliseconds) {
  long s = milliseconds / 1000;
  return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

struct PxMessages {
  std::string last;
};

void CollectError(pxdoc_t*, int level, const char* msg, void* data) {
  if (level == PX_Warning || !data || !msg) return;
  static_cast<PxMessages*>(data)->last = msg;
}

struct PxDocDeleter {
  void operator()(pxdoc_t* doc) const { PX_delete(doc); }
};

// An empty (null) value is stored as zero bytes. (pxlib's own test of a
// 4-byte value reads 8 bytes on 64-bit hosts, so it is not relied upon.)
bool IsNull(const char* data, int length) {
  return std::all_of(data, data + length, [](char c) { return c == 0; });
}

// One field's value from a raw record, as text.
std::string FieldText(pxdoc_t* doc, const pxfield_t& f, char* data, const ToUtf8& toUtf8) {
  if (IsNull(data, f.px_flen)) return {};
  switch (f.px_ftype) {
    case pxfAlpha: {
      char* value = nullptr;
      if (PX_get_data_alpha(doc, data, f.px_flen, &value) <= 0 || !value) return {};
      std::string bytes(value, strnlen(value, static_cast<size_t>(f.px_flen)));
      doc->free(doc, value);
      return tq::data::convert::TrimRight(toUtf8(bytes));  // texts read back without trailing blanks
    }
    case pxfDate: {
      long v = 0;
      return PX_get_data_long(doc, data, 4, &v) > 0 ? DateText(v) : std::string();
    }
    case pxfShort: {
      short v = 0;
      return PX_get_data_short(doc, data, 2, &v) > 0 ? std::to_string(v) : std::string();
    }
    case pxfLong:
    case pxfAutoInc: {
      long v = 0;
      return PX_get_data_long(doc, data, 4, &v) > 0 ? std::to_string(v) : std::string();
    }
    case pxfCurrency:
    case pxfNumber: {
      double v = 0;
      return PX_get_data_double(doc, data, 8, &v) > 0 ? tq::data::convert::NumberToText(v) : std::string();
    }
    case pxfLogical: {
      char v = 0;
      if (PX_get_data_byte(doc, data, 1, &v) <= 0) return {};
      return v ? "True" : "False";
    }
    case pxfTime: {
      long v = 0;
      return PX_get_data_long(doc, data, 4, &v) > 0 ? TimeText(v) : std::string();
    }
    case pxfTimestamp: {
      double v = 0;
      if (PX_get_data_double(doc, data, 8, &v) <= 0) return {};
      const long long ms = static_cast<long long>(v);
      return DateText(static_cast<long>(ms / 86400000)) + " " + TimeText(static_cast<long>(ms % 86400000));
    }
    case pxfBCD: {
      char* value = nullptr;
      if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), f.px_fdc, &value) <= 0 || !value) return {};
      std::string text(value);
      doc->free(doc, value);
      std::replace(text.begin(), text.end(), '.', ',');  // the decimal point of the C locale
      return text;
    }
    default:
      return {};  // refused before the first row (KindHoldsText)
  }
}

bool KindHoldsText(char type) {
  switch (type) {
    case pxfAlpha: case pxfDate: case pxfShort: case pxfLong: case pxfAutoInc: case pxfCurrency:
    case pxfNumber: case pxfLogical: case pxfTime: case pxfTimestamp: case pxfBCD:
      return true;
    default:
      return false;
  }
}

std::string MissingField(const std::string& field, const fs::path& file) {
  return "O campo \"" + field + "\" não existe na tabela \"" + file.filename().string() + "\".";
}

// Stable order of the rows by the key's text.
void SortByKey(TextTable& t, std::size_t key) {
  std::stable_sort(t.rows.begin(), t.rows.end(),
                   [key](const auto& a, const auto& b) { return a[key] < b[key]; });
}

TextTable ReadOwnTable(const std::string& databaseName, const std::string& tableName,
                       const std::vector<std::string>& fields, const fs::path& file) {
  tq::data::Table t(databaseName, tableName);
  t.Open();
  TextTable out;
  out.fields = fields;
  for (const auto& name : fields)
    if (!t.FindField(name)) throw EngineError(MissingField(name, file));
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<std::string> row;
    row.reserve(fields.size());
    for (const auto& name : fields) row.push_back(t.FieldByName(name).AsString());
    out.rows.push_back(std::move(row));
  }
  t.Close();
  return out;
}

}  // namespace

std::size_t TextTable::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (SameText(fields[i], name)) return i;
  return npos;
}

bool IsOwnTableFile(const fs::path& file) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::ifstream in(file, std::ios::binary);
  char head[16] = {};
  return in.read(head, sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

TextTable ReadParadoxFile(const fs::path& file, const std::vector<std::string>& only) {
  PxMessages messages;
  std::unique_ptr<pxdoc_t, PxDocDeleter> doc(PX_new3(CollectError, nullptr, nullptr, nullptr, &messages));
  if (!doc) throw EngineError("Sem memória para ler a tabela \"" + file.string() + "\".");
  auto fail = [&](const std::string& what) -> EngineError {
    std::string text = "Não foi possível ler a tabela Paradox \"" + file.string() + "\": " + what;
    if (!messages.last.empty()) text += " (" + messages.last + ")";
    return EngineError(text + ".");
  };
  if (PX_open_file(doc.get(), file.c_str()) < 0) throw fail("o arquivo não é uma tabela Paradox legível");
  const pxhead_t& head = *doc->px_head;
  if (head.px_filetype != pxfFileTypIndexDB && head.px_filetype != pxfFileTypNonIndexDB)
    throw fail("o arquivo não é uma tabela de dados");

  const int fieldCount = PX_get_num_fields(doc.get());
  const pxfield_t* fields = PX_get_fields(doc.get());
  std::vector<int> offsets(static_cast<size_t>(fieldCount));
  for (int i = 0, at = 0; i < fieldCount; ++i) {
    offsets[static_cast<size_t>(i)] = at;
    at += fields[i].px_flen;
  }

  // Which fields to keep, in the order asked for.
  std::vector<int> keep;
  TextTable out;
  out.codePage = head.px_doscodepage;
  auto fieldNamed = [&](const std::string& name) {
    for (int i = 0; i < fieldCount; ++i)
      if (fields[i].px_fname && SameText(fields[i].px_fname, name)) return i;
    return -1;
  };
  if (only.empty()) {
    for (int i = 0; i < fieldCount; ++i) keep.push_back(i);
  } else {
    for (const auto& name : only) {
      const int i = fieldNamed(name);
      if (i < 0) throw EngineError(MissingField(name, file));
      keep.push_back(i);
    }
  }
  for (int i : keep) {
    if (!KindHoldsText(fields[i].px_ftype))
      throw EngineError("O campo \"" + std::string(fields[i].px_fname ? fields[i].px_fname : "") +
                        "\" da tabela \"" + file.filename().string() + "\" é de um tipo que não pode ser importado.");
    out.fields.push_back(fields[i].px_fname ? fields[i].px_fname : "");
  }

  const ToUtf8 toUtf8(out.codePage > 0 ? out.codePage : kDefaultCodePage);
  const int records = PX_get_num_records(doc.get());
  std::vector<char> data(static_cast<size_t>(std::max(PX_get_recordsize(doc.get()), 1)));
  out.rows.reserve(static_cast<size_t>(std::max(records, 0)));
  for (int r = 0; r < records; ++r) {
    if (!PX_get_record(doc.get(), r, data.data())) throw fail("o registro " + std::to_string(r + 1) + " não pôde ser lido");
    std::vector<std::string> row;
    row.reserve(keep.size());
    for (int i : keep)
      row.push_back(FieldText(doc.get(), fields[i], data.data() + offsets[static_cast<size_t>(i)], toUtf8));
    out.rows.push_back(std::move(row));
  }
  return out;
}

TextTable ReadOlderEditionTable(const std::string& databaseName, const std::string& tableName,
                                const std::string& keyField, const std::vector<std::string>& fields) {
  const fs::path folder = tq::sys::ResolvePath(databaseName);
  const fs::path file = tq::sys::FindCaseInsensitive(folder, tableName);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw EngineError("A tabela \"" + tableName + "\" não existe na pasta \"" + databaseName + "\".");
  std::vector<std::string> wanted = fields;
  if (std::none_of(wanted.begin(), wanted.end(), [&](const std::string& f) { return SameText(f, keyField); }))
    wanted.push_back(keyField);
  TextTable t = IsOwnTableFile(file) ? ReadOwnTable(databaseName, tableName, wanted, file)
                                     : ReadParadoxFile(file, wanted);
  SortByKey(t, t.FieldIndex(keyField));
  return t;
}

}  // namespace tq::registrations
