/*
 * Writes real Paradox table files through pxlib so tests can feed fixtures in the older edition's
 * layouts. WriteParadoxTable parses each "NAME:KIND" declaration into a pxlib field, creates the
 * file and sets its header, then turns each row's texts into pxlib values: texts are re-encoded
 * from UTF-8, "dd/mm/yyyy" dates become day numbers, and comma decimals become doubles. The three
 * layout functions return fixed declaration lists to pass in as `layout`.
 */
#include "registrations/tests/paradox_writer.h"
#include "testing/locales.h"

#include <iconv.h>
extern "C" {  // pxlib's header declares C functions without saying so
#include <paradox.h>
}

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tq::registrations::testing {

namespace {

// Re-encodes UTF-8 into the single-byte code page "CP<n>" with one iconv call. For example, "ção"
// is 5 UTF-8 bytes, so the buffer is 11; CP850 writes 3 bytes, oLeft ends at 8, and the result is
// resized to 3. Any failed conversion throws, including a character the code page lacks.
std::string FromUtf8(const std::string& text, int codePage) {
  const std::string to = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open(to.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no code page " + to);
  std::string out(text.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* o = out.data();
  size_t oLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("\"" + text + "\" does not fit " + to);
  out.resize(out.size() - oLeft);
  return out;
}

// One parsed declaration: `type` is a pxlib field type and `length` is the field length handed to
// pxlib.
struct FieldDecl {
  std::string name;
  char type;
  int length;
};

// "CIDADE1:A30" gives name "CIDADE1", kind "A30" and length atoi("30") = 30. Every kind but alpha
// has a fixed length. An empty kind reaches the throw, because kind[0] is then the string's
// terminating null.
FieldDecl Parse(const std::string& decl) {
  const size_t colon = decl.find(':');
  const std::string name = decl.substr(0, colon);
  const std::string kind = decl.substr(colon + 1);
  switch (kind[0]) {
    case 'A': return {name, pxfAlpha, std::atoi(kind.c_str() + 1)};
    case 'D': return {name, pxfDate, 4};
    case '$': return {name, pxfCurrency, 8};
    case 'N': return {name, pxfNumber, 8};
    case 'S': return {name, pxfShort, 2};
    case 'L': return {name, pxfLogical, 1};
    case 'M': return {name, pxfMemoBLOb, 20};
  }
  throw std::invalid_argument("field kind of " + decl);
}

// Takes day, month and year from fixed positions 0, 3 and 6, so "25/12/2007" gives 25, 12 and
// 2007; the separators are never checked.
long DaysOf(const std::string& ddmmyyyy) {
  const int d = std::atoi(ddmmyyyy.substr(0, 2).c_str());
  const int m = std::atoi(ddmmyyyy.substr(3, 2).c_str());
  const int y = std::atoi(ddmmyyyy.substr(6, 4).c_str());
  return PX_GregorianToSdn(y, m, d) - 1721425;
}

// "12,5" whatever the program's locale.
double NumberOf(std::string text) {
  // Every comma becomes a point before PointNumber parses the text, so "12,5" reads as 12.5.
  for (char& c : text)
    if (c == ',') c = '.';
  return tq::testing::PointNumber(text);
}

}  // namespace

void WriteParadoxTable(const std::filesystem::path& file, const PxLayout& layout, const std::vector<PxRow>& rows,
                       int codePage, bool keyed, int recordedCodePage) {
  // Every declaration is parsed before pxlib is touched, so a bad kind throws before any file
  // exists.
  std::vector<FieldDecl> decls;
  for (const auto& s : layout) decls.push_back(Parse(s));
  pxdoc_t* doc = PX_new();
  // pxlib owns the field list from here on (PX_delete frees it).
  auto* fields = static_cast<pxfield_t*>(std::malloc(sizeof(pxfield_t) * decls.size()));
  // Each name is strdup'ed because the field list, and with it the names, passes to pxlib.
  for (size_t i = 0; i < decls.size(); ++i)
    fields[i] = {strdup(decls[i].name.c_str()), decls[i].type, decls[i].length, 0};
  // If creation fails, the document is deleted before the throw; a keyed table gets the indexed
  // file type.
  if (PX_create_file(doc, fields, static_cast<int>(decls.size()), file.c_str(),
                     keyed ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0) {
    PX_delete(doc);
    throw std::runtime_error("cannot create " + file.string());
  }
  // -1 means the header records `codePage`; any other value, 0 included, is recorded as given
  // while the texts still use `codePage`.
  doc->px_head->px_doscodepage = recordedCodePage == -1 ? codePage : recordedCodePage;
  // One primary key field, which is the first field of the layout.
  if (keyed) PX_set_value(doc, "numprimkeys", 1);
  PX_set_parameter(doc, "tablename", file.stem().c_str());  // writes the header again

  for (const PxRow& row : rows) {
    // `values` and `texts` are sized before the loop, so the pointers taken into them stay valid
    // until PX_insert_record. Filling `texts[i]` moves no other element.
    std::vector<pxval_t> values(decls.size());
    std::vector<pxval_t*> pointers;
    std::vector<std::string> texts(decls.size());
    for (size_t i = 0; i < decls.size(); ++i) {
      pxval_t& v = values[i];
      // Zeroing clears isnull and every value member before only the member matching the type is
      // set.
      std::memset(&v, 0, sizeof v);
      v.type = decls[i].type;
      pointers.push_back(&v);
      const auto it = row.find(decls[i].name);
      // A field the row leaves out is written as null.
      if (it == row.end()) {
        v.isnull = 1;
        continue;
      }
      switch (decls[i].type) {
        case pxfAlpha:
          texts[i] = FromUtf8(it->second, codePage);
          // The length check counts bytes after conversion, so the limit is in code-page
          // characters.
          if (texts[i].size() > static_cast<size_t>(decls[i].length))
            throw std::invalid_argument(decls[i].name + " longer than its field");
          v.value.str.val = texts[i].data();
          v.value.str.len = static_cast<int>(texts[i].size());
          break;
        case pxfDate: v.value.lval = DaysOf(it->second); break;
        case pxfCurrency:
        case pxfNumber: v.value.dval = NumberOf(it->second); break;
        case pxfShort: v.value.lval = std::atoi(it->second.c_str()); break;
        // Only the exact text "True" is true; any other text, "False" included, stores 0.
        case pxfLogical: v.value.lval = it->second == "True" ? 1 : 0; break;
        // Memo fields, and any other type not handled above, are written as null even when the row
        // has a value.
        default: v.isnull = 1; break;
      }
    }
    // A failed insert deletes the document without PX_close, then throws.
    if (PX_insert_record(doc, pointers.data()) < 0) {
      PX_delete(doc);
      throw std::runtime_error("cannot write a row of " + file.string());
    }
  }
  // PX_close finishes the file before PX_delete frees the document and the field list.
  PX_close(doc);
  PX_delete(doc);
}

// Built once, on the first call; the returned reference stays valid for the whole run.
const PxLayout& OlderClientLayout() {
  static const PxLayout layout{
      "CodCli:A6",       "RAZAOSOCIAL:A60", "CNPJ:A20",        "INSCREST:A20",    "NOMEFAN:A60",
      "EMAIL:A40",       "ENDERECO1:A60",   "BAIRRO1:A30",     "CEP1:A9",         "CIDADE1:A30",
      "UF1:A2",          "DDD1:A3",         "TELEFONE1_1:A10", "TIPOTEL1_1:A10",  "TELEFONE1_2:A10",
      "TIPOTEL1_2:A10",  "CONTATO1:A40",    "ENDERECO2:A60",   "BAIRRO2:A30",     "CEP2:A9",
      "CIDADE2:A30",     "UF2:A2",          "DDD2:A3",         "TELEFONE2_1:A10", "TIPOTEL2_1:A10",
      "TELEFONE2_2:A10", "TIPOTEL2_2:A10",  "CONTATO2:A40",    "BANCO:A20",       "AGENCIA:A10",
      "CONTAC:A10",      "SITUACAO:A10",    "VALOR:$",         "DATA:D"};
  return layout;
}

const PxLayout& OlderDriverLayout() {
  static const PxLayout layout{
      "Cod:A6",       "NOME:A60",     "CPF:A14",      "RG:A20",        "CNH:A15",      "CATEGORIA:A6",
      "DTNASC:D",     "ENDERECO:A60", "BAIRRO:A30",   "CIDADE:A30",    "UF:A2",        "CEP:A9",
      "DDD1:A3",      "TELEFONE1:A10", "TIPOTEL1:A10", "DDD2:A3",      "TELEFONE2:A10", "TIPOTEL2:A10",
      "MARCA:A20",    "MODELO:A20",   "ANO:A9",       "PLACA:A8",      "OBSERVACAO:A50", "VALOR:$",
      "SALARIO:$",    "SITUACAO:A10", "DATA:D"};
  return layout;
}

const PxLayout& OlderExpenseTypeLayout() {
  static const PxLayout layout{"Cod:A6", "DESPESA:A45", "DATA:D"};
  return layout;
}

}  // namespace tq::registrations::testing
