// Field helpers shared by the remittance builders and the return readers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slips/exchange/exchange.h"
#include "slips/model.h"

namespace tq::slips::exchange::rec {

// ---------------------------------------------------------------------------
// Builders

// FormatarTexto in the four alignments of the record tables.
std::string L(std::string_view text, int width);   // left, blanks
std::string R0(std::string_view text, int width);  // right, zeros
std::string L0(std::string_view text, int width);  // left, zeros
std::string RB(std::string_view text, int width);  // right, blanks
std::string Blanks(int width);
std::string Zeros(int width);

// A whole number right-aligned and zero-filled, keeping its last digits.
std::string Num(std::int64_t value, int width);

// Names of the identifier fields in the builders' messages.
inline constexpr std::string_view kAgencia = "Agência";
inline constexpr std::string_view kDigitoAgencia = "Dígito da agência";
inline constexpr std::string_view kConta = "Conta";
inline constexpr std::string_view kDigitoConta = "Dígito da conta";
inline constexpr std::string_view kCodigoCedente = "Código do cedente";
inline constexpr std::string_view kDigitoCodigoCedente = "Dígito do código do cedente";
inline constexpr std::string_view kCodigoCedenteComDigito = "Código do cedente com dígito";
inline constexpr std::string_view kNossoNumero = "Nosso número";
inline constexpr std::string_view kNumeroDocumento = "Número do documento";
inline constexpr std::string_view kCpfCedente = "CPF/CNPJ do cedente";
inline constexpr std::string_view kCpfSacado = "CPF/CNPJ do sacado";
inline constexpr std::string_view kCep = "CEP do sacado";

// The identifier fields of one slip's records (agência, account, payee code,
// nosso número, document number, CPF/CNPJ, CEP). Each writes the value as the
// formatter of the same name above does, but a value the field would lose a
// character of raises ExchangeError naming the field, the value and the slip;
// a right-aligned field may drop leading zeros only. Texts (names,
// addresses, instructions) go through the plain formatters and are cut.
class Identificadores {
public:
  explicit Identificadores(const TqbTitulo& titulo) : titulo_(titulo) {}

  std::string R0(std::string_view valor, int width, std::string_view campo) const;
  std::string RB(std::string_view valor, int width, std::string_view campo) const;
  std::string L(std::string_view valor, int width, std::string_view campo) const;
  std::string L0(std::string_view valor, int width, std::string_view campo) const;
  // Refuses a value of more than `width` characters.
  void Cabe(std::string_view valor, int width, std::string_view campo) const;

  // The slip's nosso número as its bar code carries it, right-aligned and
  // zero-filled; with `comDigito`, followed by its check digit, as in the
  // bank's formatted number. A number the bank's slip rules refuse raises
  // the slip library's error.
  std::string NossoNumero(int width, bool comDigito) const;

private:
  std::string Campo(std::string_view valor, int width, bool esquerda, char fill, std::string_view campo,
                    std::string_view mostrado) const;
  [[noreturn]] void NaoCabe(std::string_view campo, std::string_view mostrado, int width) const;

  const TqbTitulo& titulo_;
};

// The amount in whole cents (half away from zero), zero-filled to `digits`.
// A negative amount or one with more digits than the field raises
// ExchangeError naming the slip.
std::string Amount(Currency value, int digits, const TqbTitulo& titulo);
// As Amount, with the cents rounded half to even.
std::string AmountHalfEven(Currency value, int digits, const TqbTitulo& titulo);

// A file total in whole cents; ExchangeError when it does not fit.
std::string Total(Currency value, int digits);

// "ddmmyy", "ddmmyyyy"; the empty date is 30/12/1899 as in the files of the
// original system.
std::string Date6(TDateTime date);
std::string Date8(TDateTime date);
// "ddmmyy" of the date, or `whenEmpty` for the empty date.
std::string Date6Or(TDateTime date, std::string_view whenEmpty);

// Inscription kind in CNAB400 records: "01" / "02" / "03".
std::string Inscricao400(TTipoInscricao tipo);

// Rua + " " + Numero + " " + Complemento.
std::string Endereco3(const TqbEndereco& e);
// The lines of Instrucoes as one text, each line followed by a line break
// (CR LF), as a string list gives its text.
std::string InstrucoesTexto(const TqbTitulo& titulo);

// First slip of the collection; "Não há títulos para gerar remessa" when empty.
const TqbTitulo& PrimeiroTitulo(const TqbCobranca& cobranca);

// Bank checks of the builders.
void CheckBanco400(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome);
void CheckBanco240(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome);

// GerarRemessa of the banks that build both layouts (001, 104): gerar240 or
// gerar400 by the collection's layout; any other layout is refused.
template <typename Gerar240, typename Gerar400>
bool DespacharRemessa(TqbCobranca& cobranca, TStringList& remessa, Gerar240&& gerar240, Gerar400&& gerar400) {
  switch (cobranca.LayoutArquivo) {
    case laCNAB240: return gerar240(cobranca, remessa);
    case laCNAB400: return gerar400(cobranca, remessa);
    default: throw ExchangeError("Layout de arquivo inválido. Diferente de laCNAB240 e laCNAB400");
  }
}

// Refuses a collection whose layout is not CNAB400, naming the bank (the
// CNAB400-only banks 275, 356 and 479).
void CheckSomenteCNAB400(const TqbCobranca& cobranca, std::string_view codigo, std::string_view nome);

// The CNAB400 trailer of most banks: "9", blanks and the sequence number of
// a file with `quantidade` slips.
std::string Trailer400(int quantidade);

// Builds a CNAB400 remittance: header(first slip); for each slip the bank
// check and detail(slip, index); then trailer(count), or trailer(count,
// total) with the sum of the slips' ValorDocumento. The lines replace
// `remessa` only when the whole file is built, so a failure leaves the
// caller's list as it was.
template <typename Header, typename Detail, typename Trailer>
bool GerarRemessa400(const TqbCobranca& cobranca, TStringList& remessa, std::string_view codigo,
                     std::string_view nome, Header&& header, Detail&& detail, Trailer&& trailer) {
  constexpr bool comTotal = std::is_invocable_v<Trailer&, int, Currency>;
  const TqbTituloList& titulos = cobranca.Titulos();
  TStringList out;
  out.reserve(static_cast<std::size_t>(titulos.Count()) + 2);
  out.push_back(header(PrimeiroTitulo(cobranca)));
  [[maybe_unused]] Currency total;
  for (int i = 0; i < titulos.Count(); ++i) {
    const TqbTitulo& t = titulos.GetTitulo(i);
    CheckBanco400(t, codigo, nome);
    out.push_back(detail(t, i));
    if constexpr (comTotal) total = total + t.ValorDocumento;
  }
  if constexpr (comTotal) {
    out.push_back(trailer(titulos.Count(), total));
  } else {
    out.push_back(trailer(titulos.Count()));
  }
  remessa.swap(out);
  return true;
}

// The lote trailer (record type 5) and the file trailer (record type 9) of a
// CNAB240 remittance of one lote, given the number of records before them.
std::string TrailerLote240(std::string_view codigo, std::size_t registros);
std::string TrailerArquivo240(std::string_view codigo, std::size_t registros);

// Builds a CNAB240 remittance of one lote: the bank check of the first slip,
// the file and lote headers (headers(first slip)), for each slip the bank
// check and its segments P and Q (segmentos(slip, index)), then the lote and
// file trailers. headers and segmentos give two lines each (std::array).
// As in GerarRemessa400, the lines replace `remessa` only when the whole
// file is built.
template <typename Headers, typename Segmentos>
bool GerarRemessa240(const TqbCobranca& cobranca, TStringList& remessa, std::string_view codigo,
                     std::string_view nome, Headers&& headers, Segmentos&& segmentos) {
  const TqbTituloList& titulos = cobranca.Titulos();
  const TqbTitulo& primeiro = PrimeiroTitulo(cobranca);
  CheckBanco240(primeiro, codigo, nome);
  TStringList out;
  out.reserve(2 * static_cast<std::size_t>(titulos.Count()) + 4);
  for (std::string& linha : headers(primeiro)) out.push_back(std::move(linha));
  for (int i = 0; i < titulos.Count(); ++i) {
    const TqbTitulo& t = titulos.GetTitulo(i);
    CheckBanco240(t, codigo, nome);
    for (std::string& linha : segmentos(t, i)) out.push_back(std::move(linha));
  }
  out.push_back(TrailerLote240(codigo, out.size()));
  out.push_back(TrailerArquivo240(codigo, out.size()));
  remessa.swap(out);
  return true;
}

// Assembles one fixed-length record field by field. Each field states its
// first position (1-based) and width, so a field out of place is a
// programming error caught at once.
class Record {
public:
  explicit Record(int length);
  Record& F(int position, int width, std::string_view text);
  std::string Take();

private:
  int length_;
  std::string text_;
};

// ---------------------------------------------------------------------------
// Readers

// Characters from..to (1-based, inclusive) of a line; the part beyond the
// line's end is left out, as the platform's copy function does.
inline std::string_view Sub(std::string_view line, int from, int to) {
  if (from < 1) from = 1;
  if (to < from) return {};
  const std::size_t start = static_cast<std::size_t>(from - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(to - from + 1));
}
// A record of a return file as its readers take it: the line, and whether
// all its bytes are ASCII (then no field of it needs converting from
// Windows-1252).
class Linha {
public:
  explicit Linha(std::string_view texto);
  operator std::string_view() const { return texto_; }
  const char* data() const { return texto_.data(); }
  std::size_t size() const { return texto_.size(); }
  char operator[](std::size_t i) const { return texto_[i]; }
  bool Ascii() const { return ascii_; }

private:
  std::string_view texto_;
  bool ascii_;
};

// Sub of a record: a field within the line (the usual case) in one check.
inline std::string_view Sub(const Linha& line, int from, int to) {
  if (from >= 1 && to >= from && static_cast<std::size_t>(to) <= line.size())
    return {line.data() + (from - 1), static_cast<std::size_t>(to - from + 1)};
  return Sub(std::string_view(line), from, to);
}

// The same characters as UTF-8 text.
CompactText Text(std::string_view line, int from, int to);
inline CompactText Text(const Linha& line, int from, int to) {
  return line.Ascii() ? CompactText(Sub(line, from, to)) : Text(std::string_view(line), from, to);
}
// The same, without the blanks and control characters around it.
CompactText TextTrim(std::string_view line, int from, int to);
CompactText TextTrim(const Linha& line, int from, int to);
std::string_view Trim(std::string_view text);

namespace detalhe {

constexpr std::uint64_t kZeros8 = 0x3030303030303030ULL;

// Whether the eight characters of a word (the first one in its low byte)
// are all decimal digits: each byte's high nibble is 3 before and after
// adding 6.
inline bool Digitos8(std::uint64_t v) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
  return (v & kHigh) == kZeros8 && ((v + 0x0606060606060606ULL) & kHigh) == kZeros8;
}

// The value of the eight digit characters of a word: pairs, quads, then the
// whole.
inline std::uint64_t Valor8(std::uint64_t v) {
  v -= kZeros8;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
}

// The value of a field of 1 to 16 decimal digits and nothing else, the
// common case of a record's numeric field; -1 for any other field.
inline std::int64_t SoDigitos(std::string_view text) {
  const std::size_t n = text.size();
  const char* p = text.data();
  if (n - 1 >= 16) return -1;
  if (n < 8) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
      if (d > 9) return -1;
      value = value * 10 + d;
    }
    return value;
  }
  // The last eight characters as one word; those before them (up to eight)
  // as another, read from the first character and moved to the top of the
  // word over zeros.
  std::uint64_t tail;
  std::memcpy(&tail, p + n - 8, 8);
  const std::size_t head = n - 8;
  std::uint64_t top = kZeros8;
  if (head > 0) {
    std::memcpy(&top, p, 8);
    if (head < 8) top = (top << (8 * (8 - head))) | (kZeros8 >> (8 * head));
  }
  if (!Digitos8(tail) || !Digitos8(top)) return -1;
  return static_cast<std::int64_t>(Valor8(top) * 100000000 + Valor8(tail));
}

// Days since 30/12/1899 of a valid civil date.
constexpr std::int32_t SerialDe(int year, int month, int day) {
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}
static_assert(SerialDe(1899, 12, 30) == 0 && SerialDe(2008, 3, 15) == 39522);

constexpr bool DataValida(int year, int month, int day) {
  constexpr std::uint8_t kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDias[month - 1] + (month == 2 && leap);
}

// The years of a six-digit date (yy: 00 to 69 are 2000 to 2069, 70 to 99
// are 1970 to 1999): the serial day of each month's first day and the days
// of each month.
struct Ano {
  std::array<std::int32_t, 12> inicio;
  std::array<std::uint8_t, 12> dias;
};
inline constexpr std::array<Ano, 100> kAnos6 = [] {
  std::array<Ano, 100> anos{};
  for (int yy = 0; yy < 100; ++yy) {
    const int year = yy + (yy > 69 ? 1900 : 2000);
    for (int m = 1; m <= 12; ++m) {
      anos[static_cast<std::size_t>(yy)].inicio[static_cast<std::size_t>(m - 1)] = SerialDe(year, m, 1);
      int dias = 31;
      while (!DataValida(year, m, dias)) --dias;
      anos[static_cast<std::size_t>(yy)].dias[static_cast<std::size_t>(m - 1)] = static_cast<std::uint8_t>(dias);
    }
  }
  return anos;
}();

// Up to eight bytes as the low bytes of a word, zeros above.
inline std::uint64_t Palavra(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | (std::uint64_t{b} << (8 * (n - 4)));
  }
  if (n >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, p, 2);
    std::memcpy(&b, p + n - 2, 2);
    return a | (std::uint64_t{b} << (8 * (n - 2)));
  }
  return n == 1 ? static_cast<unsigned char>(p[0]) : 0;
}

#if defined(__SSE2__)
// The value of the n digits (9 to 16) that end at `end`, read with the 16
// bytes that end there (those before the field count as zeros); -1 when the
// field holds anything but digits.
alignas(16) inline constexpr unsigned char kMantidos[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline std::int64_t Digitos16(const char* end, std::size_t n) {
  const __m128i zeros = _mm_set1_epi8('0');
  const __m128i mantidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMantidos + n));
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
  v = _mm_or_si128(_mm_and_si128(v, mantidos), _mm_andnot_si128(mantidos, zeros));
  const __m128i d = _mm_sub_epi8(v, zeros);
  const __m128i fora = _mm_or_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_cmplt_epi8(d, _mm_setzero_si128()));
  if (_mm_movemask_epi8(fora) != 0) return -1;
  // Pairs of digits in 16-bit lanes, then fours in 32-bit lanes, then eights.
  const __m128i dezenas = _mm_mullo_epi16(_mm_and_si128(d, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10));
  const __m128i pares = _mm_add_epi16(dezenas, _mm_srli_epi16(d, 8));
  const __m128i quatros = _mm_madd_epi16(pares, _mm_set1_epi32(0x00010064));
  const __m128i oitos = _mm_madd_epi16(_mm_packs_epi32(quatros, quatros), _mm_set1_epi32(0x00012710));
  const std::uint64_t alto = static_cast<std::uint32_t>(_mm_cvtsi128_si32(oitos));
  const std::uint64_t baixo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(oitos, 4)));
  return static_cast<std::int64_t>(alto * 100000000 + baixo);
}
#endif

// The value of the field from..to of a record when it is 1 to 16 digits and
// nothing else; -1 otherwise.
inline std::int64_t DigitosDoCampo(const Linha& linha, int from, int to) {
#if defined(__SSE2__)
  const int n = to - from + 1;
  if (n >= 9 && n <= 16 && from >= 1 && to >= 16 && static_cast<std::size_t>(to) <= linha.size())
    return Digitos16(linha.data() + to, static_cast<std::size_t>(n));
#endif
  return SoDigitos(Sub(linha, from, to));
}

int ToIntGeral(std::string_view text);
Currency ToAmountGeral(std::string_view text);
TDateTime ToDate6Geral(std::string_view text);

}  // namespace detalhe

// Integer conversion: optional leading blanks, optional sign, digits.
// Anything else raises ExchangeConversionError.
inline int ToInt(std::string_view text) {
  if (text.size() <= 9) {
    if (const std::int64_t v = detalhe::SoDigitos(text); v >= 0) return static_cast<int>(v);
  }
  return detalhe::ToIntGeral(text);
}
// An amount field: the number divided by 100.
inline Currency ToAmount(std::string_view text) {
  if (const std::int64_t cents = detalhe::SoDigitos(text); cents >= 0) return Currency::FromCents(cents);
  return detalhe::ToAmountGeral(text);
}
// The same of the field from..to of a record: a field of 9 to 16 digits is
// read as the 16 bytes that end with it, when the record has them.
inline Currency ToAmount(const Linha& linha, int from, int to) {
  if (const std::int64_t cents = detalhe::DigitosDoCampo(linha, from, to); cents >= 0) return Currency::FromCents(cents);
  return ToAmount(Sub(linha, from, to));
}
// ToAmount of the field without the blanks around it.
inline Currency ToAmountTrim(const Linha& linha, int from, int to) {
  // A field of digits only is its own trimmed form.
  if (const std::int64_t cents = detalhe::DigitosDoCampo(linha, from, to); cents >= 0) return Currency::FromCents(cents);
  return ToAmount(Trim(Sub(linha, from, to)));
}
// Day, month and two-digit year (above 69: 19yy, else 20yy).
inline TDateTime ToDate6(std::string_view text) {
  if (text.size() == 6) {
    std::uint16_t dd, mm, yy;
    std::memcpy(&dd, text.data(), 2);
    std::memcpy(&mm, text.data() + 2, 2);
    std::memcpy(&yy, text.data() + 4, 2);
    const std::uint64_t six = dd | (std::uint64_t{mm} << 16) | (std::uint64_t{yy} << 32) | (0x3030ULL << 48);
    if (detalhe::Digitos8(six)) {
      const auto two = [](std::uint16_t v) { return (v & 0x0F) * 10 + ((v >> 8) & 0x0F); };
      const int day = two(dd), month = two(mm), yy2 = two(yy);
      if (month >= 1 && month <= 12 && day >= 1) {
        const detalhe::Ano& ano = detalhe::kAnos6[static_cast<std::size_t>(yy2)];
        if (day <= ano.dias[month - 1]) return TDateTime::FromSerial(ano.inicio[month - 1] + day - 1);
      }
    }
  }
  return detalhe::ToDate6Geral(text);
}
// Day, month and four-digit year.
TDateTime ToDate8(std::string_view text);
// Text read as "right, zeros" of its own width is all zeros.
bool AllZeros(std::string_view text);

// Inscription kind of CNAB400 returns: "01", "02", anything else tiOutro.
TTipoInscricao InscricaoRetorno(std::string_view code);

// The header checks of the CNAB400 readers.
// "O retorno está vazio..." for fewer than `minimoLinhas` lines.
void CheckNaoVazio(const TStringList& linhas, std::size_t minimoLinhas = 1);
void CheckLength400(TqbCobranca& cobranca, const std::string& primeira);
void CheckCabecalho(const TqbCobranca& cobranca, const std::string& primeira, bool comLayout);
void CheckBancoRetorno(const std::string& primeira, std::string_view codigo, std::string_view nome);

// The checks of a CNAB400 return's first line, in the order a reader makes
// them: the 400-byte length (CheckLength400) and the return mark
// (CheckCabecalho, whose message may name the CNAB400 layout).
enum class Cabecalho400 {
  Marca,                // the mark only
  TamanhoEMarca,        // the length, then the mark
  TamanhoEMarcaCNAB400, // the length, then the mark naming the layout
  MarcaETamanho,        // the mark, then the length
};

// The opening steps of a CNAB400 reader: empties the slips, refuses a return
// of fewer than `minimoLinhas` lines, checks the first line as `checks` says
// and that it belongs to the bank; returns the first line.
const std::string& AbrirRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view codigo,
                                   std::string_view nome, Cabecalho400 checks, std::size_t minimoLinhas = 1);

// The return dispatcher of the banks 001, 104, 291, 320, 341, 353, 394, 409,
// 422 and 745: empties the slips, sets the layout from the first line's
// length and calls reader400 (or reader240, where the bank reads CNAB240
// returns); any other length is refused.
template <typename Reader400, typename Reader240>
bool DespacharRetorno(TqbCobranca& cobranca, const TStringList& retorno, Reader400&& reader400,
                      Reader240&& reader240);

// A CNAB240 return handed to a bank that reads only CNAB400 returns
// (`nome`: the bank's name as its messages spell it).
[[noreturn]] void RecusarRetorno240(std::string_view nome);

// The dispatcher of the banks that read only CNAB400 returns: a CNAB240 one
// is recognised (LayoutArquivo laCNAB240) and refused, never read as empty.
template <typename Reader400>
bool DespacharRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view nome,
                         Reader400&& reader400) {
  return DespacharRetorno(cobranca, retorno, reader400,
                          [nome](TqbCobranca&, const TStringList&) { RecusarRetorno240(nome); });
}

// The texts of a code table (a function of the field) for the fields of one
// file: each distinct field of up to 24 bytes is looked up once, and its
// text is then shared by the slips.
template <typename Tabela>
class TextosPorCampo {
public:
  explicit TextosPorCampo(Tabela tabela) : tabela_(std::move(tabela)) {}

  const CompactText& operator()(std::string_view campo) {
    const std::size_t n = campo.size();
    if (n > kMaiorCampo) return Longo(campo);
    // The field as three words, zeros after its end, and its size.
    std::array<std::uint64_t, 3> chave{};
    if (n <= 8) {
      chave[0] = detalhe::Palavra(campo);
    } else {
      std::memcpy(chave.data(), campo.data(), n);
    }
    const std::uint64_t hash = (chave[0] ^ (chave[1] * 31) ^ (chave[2] * 961) ^ n) * 0x9E3779B97F4A7C15ull;
    Entrada& e = entradas_[hash >> 58];
    if (e.tamanho == n + 1 && e.chave == chave) return e.texto;
    return Guardar(e, campo, chave);
  }

private:
  static constexpr std::size_t kMaiorCampo = 24;
  struct Entrada {
    std::array<std::uint64_t, 3> chave{};
    std::size_t tamanho = 0;  // the field's size plus one; 0: no field yet
    CompactText texto;
  };
  [[gnu::noinline]] const CompactText& Longo(std::string_view campo) {
    longo_ = CompactText(tabela_(campo));
    return longo_;
  }
  [[gnu::noinline]] const CompactText& Guardar(Entrada& e, std::string_view campo,
                                               const std::array<std::uint64_t, 3>& chave) {
    e.texto = CompactText(tabela_(campo));
    e.chave = chave;
    e.tamanho = campo.size() + 1;
    return e.texto;
  }

  Tabela tabela_;
  std::array<Entrada, 64> entradas_{};
  CompactText longo_;
};

// Whether a line between the first and the last is a detail record of a
// CNAB400 return (its first character is "1").
inline bool IsDetail400(const std::string& linha) { return !linha.empty() && linha[0] == '1'; }

// Calls fn(line) for each line from the second to the next to last whose
// first character is "1" (the detail records of a CNAB400 return).
template <typename Fn>
void ForEachDetail(const TStringList& linhas, Fn&& fn) {
  for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
    if (IsDetail400(linhas[i])) fn(linhas[i]);
  }
}

// Appends a new slip to the list and fills it in place with fill(slip); when
// fill fails, the slip is taken out again, so the list keeps only the slips
// read in full.
template <typename Fill>
TqbTitulo& AdicionarLido(TqbTituloList& titulos, Fill&& fill) {
  TqbTitulo& t = titulos.Adicionar();
  try {
    fill(t);
  } catch (...) {
    titulos.Delete(titulos.Count() - 1);
    throw;
  }
  return t;
}

// Adds one slip per detail record (as ForEachDetail finds them):
// fill(slip, line) sets the fields of a new slip from the Linha, built in
// place in the collection, which is reserved first for as many slips as the
// file has lines between its first and its last (the room that other
// records leave is never written).
template <typename Fill>
void LerDetalhes400(TqbCobranca& cobranca, const TStringList& linhas, Fill&& fill) {
  TqbTituloList& titulos = cobranca.Titulos();
  if (linhas.size() > 2) titulos.Reserve(titulos.Count() + static_cast<int>(linhas.size() - 2));
  ForEachDetail(linhas, [&](const std::string& d) {
    const Linha linha(d);
    AdicionarLido(titulos, [&](TqbTitulo& t) { fill(t, linha); });
  });
}

// The bank of a return file's header (its code as SetCodigo keeps it), set
// once per file and assigned to every slip.
TqbBanco BancoDoArquivo(std::string_view codigo);

std::string Format(std::string_view pattern, std::string_view a);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b, std::string_view c);

// ---------------------------------------------------------------------------

template <typename Reader400, typename Reader240>
bool DespacharRetorno(TqbCobranca& cobranca, const TStringList& retorno, Reader400&& reader400,
                      Reader240&& reader240) {
  cobranca.Titulos().Clear();
  CheckNaoVazio(retorno);
  const std::size_t n = retorno.front().size();
  if (n == 240) {
    cobranca.LayoutArquivo = laCNAB240;
    reader240(cobranca, retorno);
    return true;
  }
  if (n == 400) {
    cobranca.LayoutArquivo = laCNAB400;
    reader400(cobranca, retorno);
    return true;
  }
  cobranca.LayoutArquivo = laOutro;
  throw ExchangeError("Tamanho de registro inválido: " + std::to_string(n));
}

// ---------------------------------------------------------------------------
// Code tables several banks share word for word.

// Return occurrence code -> kind, for banks 001, 291, 320, 353, 745, 394, 409, 422.
TTipoOcorrencia TipoOcorrenciaRetorno(int code);
// CNAB240 inscription kinds of payee and payer (banks 001 and 104).
std::string InscricaoCedente240(TTipoInscricao t);
std::string InscricaoSacado240(TTipoInscricao t);
// CNAB240 movement code of a slip's occurrence (banks 001 and 104).
std::string Ocorrencia240(const TqbTitulo& t);

}  // namespace tq::slips::exchange::rec
