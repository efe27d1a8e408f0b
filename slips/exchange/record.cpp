/*
 * Builds and checks the fixed-width records of remittance and return files. On the remittance
 * side, Record appends fields strictly in position order, each one sized by the FormatarTexto
 * wrappers or by Identificadores, which throw an ExchangeError naming the field when a value would
 * lose characters; Take hands the line over only at its full length. On the return side,
 * ConferirRetorno400/240 and AbrirRetorno400 check lengths, bytes, sequence numbers and the
 * header, and RecusarRetorno empties the slips before throwing. The digitos parsers turn fields
 * into int, Currency and TDateTime, throwing ExchangeConversionError on bad text.
 */
#include "slips/exchange/record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/system/cp1252.h"
#include "slips/exchange/digits.h"
#include "slips/check_digits.h"

namespace tq::slips::exchange::rec {

namespace {

// Civil date of a serial day count since 30/12/1899 (the count the files of
// the original system used; 0 is 30/12/1899).
Ymd CivilFromSerial(std::int32_t serial) {
  // Days since 1970-01-01: 30/12/1899 is day -25569.
  std::int64_t z = static_cast<std::int64_t>(serial) - 25569 + 719468;
  // Shifts the epoch to 0000-03-01 (719468 days before 1970-01-01) and splits it into 400-year
  // eras of 146097 days; the negative branch makes the division round down. Serial 0 gives
  // z=693899, era 4, doe 109511, yoe 299, doy 304, mp 9, and so 30/12/1899.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March (mp 0), so February, the only month of varying length, comes last; 153
  // days fill each five months from March.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // mp 10 and 11 are January and February, which belong to the next civil year.
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return Ymd{y, m, d};
}

// Keeps only the last two digits: 7 gives "07", 123 gives "23".
std::string TwoDigits(int v) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + (v / 10) % 10);
  s[1] = static_cast<char>('0' + v % 10);
  return s;
}

// Last four digits, zero-filled: 987 gives "0987".
std::string FourDigits(int v) {
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero-fills the cents to the field's width, and refuses negative amounts and any amount with more
// digits than the field: 12345 cents in 13 digits gives "0000000012345".
std::string AmountOfCents(std::int64_t cents, int digits, const TqbTitulo& titulo) {
  std::string text = std::to_string(cents);
  if (cents < 0 || static_cast<int>(text.size()) > digits) {
    throw ExchangeError(Format("Valor inválido para o arquivo remessa: %s - Nosso número: %s / Seu número: %s",
                               std::to_string(cents), titulo.NossoNumero, titulo.SeuNumero));
  }
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string L(std::string_view text, int width) { return FormatarTexto(text, width, true, ' '); }
// The letter L or R names the side the text keeps, true for L (passed as esquerda in Campo); the
// second letter names the fill, '0' or B for blank.
std::string R0(std::string_view text, int width) { return FormatarTexto(text, width, false, '0'); }
std::string L0(std::string_view text, int width) { return FormatarTexto(text, width, true, '0'); }
std::string RB(std::string_view text, int width) { return FormatarTexto(text, width, false, ' '); }
std::string Blanks(int width) { return std::string(static_cast<std::size_t>(width), ' '); }
std::string Zeros(int width) { return std::string(static_cast<std::size_t>(width), '0'); }

// The decimal digits of the value, filled with zeros on the left to the width.
std::string Num(std::int64_t value, int width) { return R0(std::to_string(value), width); }

namespace {

// The text FormatarTexto fits into a field: cleaned, before the cut (blanks
// it made at the end left out).
std::string Limpo(std::string_view valor) {
  // Formatting to the text's own byte length leaves the width out of play, and the trailing blanks
  // are stripped so that padding does not count against a field's width.
  std::string limpo = L(valor, static_cast<int>(valor.size()));
  while (!limpo.empty() && limpo.back() == ' ') limpo.pop_back();
  return limpo;
}

}  // namespace

// These four show the value itself in the error message; NossoNumero shows a built text instead.
std::string Identificadores::R0(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, false, '0', campo, valor);
}

std::string Identificadores::RB(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, false, ' ', campo, valor);
}

std::string Identificadores::L(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, true, ' ', campo, valor);
}

std::string Identificadores::L0(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, true, '0', campo, valor);
}

// Only checks that the cleaned text fits, with no leading-zero allowance, and builds nothing.
void Identificadores::Cabe(std::string_view valor, int width, std::string_view campo) const {
  if (Limpo(valor).size() > static_cast<std::size_t>(width)) NaoCabe(campo, valor, width);
}

// The digit is asked for before the branch, so a number the module refuses fails with or without
// its digit.
std::string Identificadores::NossoNumero(int width, bool comDigito) const {
  // The check digit comes from the bank module, which refuses a number the
  // bar code could not carry.
  const std::string digito = titulo_.GetDigitoNossoNumero();
  if (!comDigito) return Campo(titulo_.NossoNumero, width, false, '0', kNossoNumero, titulo_.NossoNumero);
  const std::string& nn = titulo_.NossoNumero;
  // The number keeps its own length, zero-filled by R0, and the digit is appended; the message
  // shows them as number-digit.
  const std::string numero = rec::R0(nn, static_cast<int>(nn.size())) + digito;
  return Campo(numero, width, false, '0', "Nosso número com dígito", nn + "-" + digito);
}

std::string Identificadores::Campo(std::string_view valor, int width, bool esquerda, char fill,
                                   std::string_view campo, std::string_view mostrado) const {
  const std::string limpo = Limpo(valor);
  const std::size_t w = static_cast<std::size_t>(width);
  // A left-kept value never fits when longer than the field. A right-kept value fits only if every
  // character to be cut is '0': "000123" fits in 4, because its first non-zero sits at index 3,
  // which is not below 6-4=2; "12345" fails in 4; an all-zero text always passes.
  if (limpo.size() > w && (esquerda || limpo.find_first_not_of('0') < limpo.size() - w)) {
    NaoCabe(campo, mostrado, width);
  }
  return FormatarTexto(valor, width, esquerda, fill);
}

void Identificadores::NaoCabe(std::string_view campo, std::string_view mostrado, int width) const {
  throw ExchangeError(std::string(campo) + " \"" + std::string(mostrado) + "\" não cabe em " + std::to_string(width) +
                      " posições do arquivo remessa - Nosso número: " + titulo_.NossoNumero +
                      " / Seu número: " + titulo_.SeuNumero);
}

// Goes by Currency::Cents; AmountHalfEven does its own rounding from the finer units.
std::string Amount(Currency value, int digits, const TqbTitulo& titulo) {
  return AmountOfCents(value.Cents(), digits, titulo);
}

std::string AmountHalfEven(Currency value, int digits, const TqbTitulo& titulo) {
  // Units are ten-thousandths: 100 units a cent.
  const std::int64_t units = value.Units();
  // C++ division truncates toward zero, so a negative remainder is moved up by 100 to give floor
  // division, and AmountOfCents then refuses the negative amount.
  std::int64_t q = units / 100;
  std::int64_t r = units % 100;
  if (r < 0) {
    r += 100;
    q -= 1;
  }
  // Rounds half to even: 12351 units give 124 cents; 12350 give 124 because 123 is odd; 12250 give
  // 122.
  if (r > 50 || (r == 50 && (q % 2 != 0))) q += 1;
  return AmountOfCents(q, digits, titulo);
}

// Same layout as AmountOfCents, but the message carries no slip numbers, since a total belongs to
// the whole file.
std::string Total(Currency value, int digits) {
  const std::string text = std::to_string(value.Cents());
  if (value.Cents() < 0 || static_cast<int>(text.size()) > digits) {
    throw ExchangeError("Valor total inválido para o arquivo remessa: " + text);
  }
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

// Day, month and year as ddmmyy; the year is taken modulo 100.
std::string Date6(TDateTime date) {
  const Ymd d = CivilFromSerial(date.Serial());
  return TwoDigits(d.day) + TwoDigits(d.month) + TwoDigits(d.year % 100);
}

std::string Date8(TDateTime date) {
  const Ymd d = CivilFromSerial(date.Serial());
  return TwoDigits(d.day) + TwoDigits(d.month) + FourDigits(d.year);
}

// An empty date writes whenEmpty verbatim, so it must have the field's width, or Record::F throws.
std::string Date6Or(TDateTime date, std::string_view whenEmpty) {
  return date.IsEmpty() ? std::string(whenEmpty) : Date6(date);
}

// Any type other than individual or company, including unset ones, gives "03".
std::string Inscricao400(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    default: return "03";
  }
}

// Street, number and complement joined by single blanks; empty parts still leave their blanks, and
// the field formatter cuts the result to width.
std::string Endereco3(const TqbEndereco& e) { return e.Rua + " " + e.Numero + " " + e.Complemento; }

// Each instruction ends in CRLF, the last one too; no instructions give an empty text.
std::string InstrucoesTexto(const TqbTitulo& titulo) {
  std::string text;
  for (const std::string& line : titulo.Instrucoes) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The header fields come from the first slip, so an empty collection is refused here before any
// record is built.
const TqbTitulo& PrimeiroTitulo(const TqbCobranca& cobranca) {
  if (cobranca.Titulos().Count() == 0) throw ExchangeError("Não há títulos para gerar remessa");
  return cobranca.Titulos().GetTitulo(0);
}

void CheckBanco400(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome) {
  // Both codes are zero-filled to 3, so "33" matches "033".
  if (R0(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != R0(codigo, 3)) {
    throw ExchangeError(Format("Titulo não pertence ao banco %s - %s", codigo, nome));
  }
}

void CheckBanco240(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome) {
  if (R0(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != R0(codigo, 3)) {
    throw ExchangeError(
        Format("O título (Nosso Número: %s) não pertence ao banco %s (%s)", titulo.NossoNumero, codigo, nome));
  }
}

void CheckSomenteCNAB400(const TqbCobranca& cobranca, std::string_view codigo, std::string_view nome) {
  if (cobranca.LayoutArquivo != laCNAB400) {
    throw ExchangeError(Format("CNAB400 é o único layout de cobrança disponível para o banco %s - %s", codigo, nome));
  }
}

// Header, quantidade detail records, then this trailer, whose sequence number is quantidade+2: 3
// details give "000005". 1+393+6 is 400 characters.
std::string Trailer400(int quantidade) { return "9" + Blanks(393) + Num(quantidade + 2, 6); }

namespace {

// Other types give "9" here, while InscricaoCedente240 gives "3".
std::string InscricaoSacado240(TTipoInscricao t) {
  return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "9";
}

}  // namespace

std::string SegmentoQ240(std::string_view codigo, const TqbTitulo& t, int index, std::string_view ocorrencia) {
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(240, t);
  // The number in the lote is 2*index+2, two records a slip with Q second: index 0 gives 00002,
  // index 1 gives 00004.
  r.F(1, 3, codigo)
      .F(4, 4, "0001")
      .F(8, 1, "3")
      .Num(9, 5, 2 * index + 2)
      .F(14, 1, "Q")
      .F(15, 1, " ")
      .F(16, 2, ocorrencia)
      .F(18, 1, InscricaoSacado240(s.TipoInscricao))
      .R0(19, 15, s.NumeroCPFCGC, kCpfSacado)
      .L(34, 40, s.Nome)
      .L(74, 40, Endereco3(e))
      .L(114, 15, e.Bairro)
      .L0(129, 8, e.CEP(), kCep)
      .L(137, 15, e.Cidade)
      .RB(152, 2, e.Estado())
      .F(154, 1, "0")
      .Zeros(155, 15)
      .Blanks(170, 71);
  return r.Take();
}

std::string TrailerLote240(std::string_view codigo, std::size_t registros) {
  Record r(240);
  // The record count is written as given; the widths sum to 240.
  r.F(1, 3, codigo)
      .F(4, 4, "0001")
      .F(8, 1, "5")
      .F(9, 9, Blanks(9))
      .F(18, 6, Num(static_cast<std::int64_t>(registros), 6))
      .F(24, 23, Zeros(23))
      .F(47, 23, Blanks(23))
      .F(70, 23, Zeros(23))
      .F(93, 148, Blanks(148));
  return r.Take();
}

std::string TrailerArquivo240(std::string_view codigo, std::size_t registros) {
  Record r(240);
  // The lote count is fixed at "000001", and the record count is registros+1, so the caller passes
  // the count of records before this trailer, which then counts itself.
  r.F(1, 3, codigo)
      .F(4, 4, "9999")
      .F(8, 1, "9")
      .F(9, 9, Blanks(9))
      .F(18, 6, "000001")
      .F(24, 6, Num(static_cast<std::int64_t>(registros) + 1, 6))
      .F(30, 211, Blanks(211));
  return r.Take();
}

// titulo may be null for records without slip fields; Titulo() then throws std::logic_error.
Record::Record(int length, const TqbTitulo* titulo) : length_(length), titulo_(titulo) {
  text_.reserve(static_cast<std::size_t>(length));
}

const TqbTitulo& Record::Titulo() const {
  if (titulo_ == nullptr) throw std::logic_error("campo de título num registro sem título");
  return *titulo_;
}

Record& Record::F(int position, int width, std::string_view text) {
  // Each field must start right after the last one and have exactly its width, so a layout that
  // skips, overlaps or misfits a field throws std::logic_error rather than ExchangeError.
  if (position != static_cast<int>(text_.size()) + 1 || static_cast<int>(text.size()) != width) {
    throw std::logic_error("campo fora de posição no registro: posição " + std::to_string(position) +
                           ", largura " + std::to_string(width) + ", texto de " + std::to_string(text.size()) +
                           " caracteres após " + std::to_string(text_.size()));
  }
  text_.append(text);
  return *this;
}

// Positions 1 to 26; Empresa400, Titulo400, Encargos400 and Sacado400 continue at fixed positions,
// so the caller fills any gap between them first.
Record& Record::Remessa400() { return F(1, 11, "01REMESSA01").L(12, 15, "COBRANCA"); }

Record& Record::Empresa400(std::string_view banco, TDateTime data) {
  const TqbCedente& cedente = Titulo().Cedente;
  return L(47, 30, cedente.Nome).R0(77, 3, cedente.ContaBancaria.Banco.Codigo()).L(80, 15, banco).Date6(95, data);
}

Record& Record::Titulo400(std::string_view ocorrencia, std::string_view especie) {
  const TqbTitulo& t = Titulo();
  // Positions 109 to 156; the caller's ocorrencia and especie must be exactly 2 characters.
  return F(109, 2, ocorrencia)
      .L(111, 10, t.NumeroDocumento, kNumeroDocumento)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, t.Cedente.ContaBancaria.Banco.Codigo())
      .F(143, 5, "00000")
      .F(148, 2, especie)
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .Date6(151, t.DataDocumento);
}

Record& Record::Encargos400(std::string_view semDesconto) {
  const TqbTitulo& t = Titulo();
  // Positions 161 to 218; semDesconto stands in for an empty discount date and must be 6
  // characters.
  return Amount(161, 13, t.ValorMoraJuros)
      .Date6Or(174, t.DataDesconto, semDesconto)
      .Amount(180, 13, t.ValorDesconto)
      .Amount(193, 13, t.ValorIOF)
      .Amount(206, 13, t.ValorAbatimento);
}

// Positions 219 to 351: inscription, name, then address, district, CEP, city and state.
Record& Record::Sacado400() { return InscricaoSacado400().L(235, 40, Titulo().Sacado.Nome).EnderecoSacado400(); }

Record& Record::InscricaoSacado400() {
  const TqbPessoa& s = Titulo().Sacado;
  return F(219, 2, Inscricao400(s.TipoInscricao)).R0(221, 14, s.NumeroCPFCGC, kCpfSacado);
}

Record& Record::EnderecoSacado400() {
  const TqbEndereco& e = Titulo().Sacado.Endereco;
  return L(275, 40, Endereco3(e)).L(315, 12, e.Bairro).Praca400();
}

Record& Record::Encargos240(std::string_view semJuros, std::string_view dataSemDesconto) {
  const TqbTitulo& t = Titulo();
  // Interest and discount count only when above zero; otherwise their flags, dates and amounts are
  // written as 'none'.
  const bool juros = t.ValorMoraJuros > Currency();
  const bool desconto = t.ValorDesconto > Currency();
  // Whole days after the due date; -1 for a date not after it.
  const auto depois = [&t](TDateTime data) -> std::int64_t {
    // A protest date 5 days after the due date gives 5, written as "1" and "05"; a date not after
    // it gives -1, written as "3" (protest) or "2" (write-off) with zero days.
    return data > t.DataVencimento ? static_cast<std::int64_t>(data.Serial()) - t.DataVencimento.Serial() : -1;
  };
  const std::int64_t diasProtesto = depois(t.DataProtesto);
  const std::int64_t diasBaixa = depois(t.DataBaixa);
  // semJuros is the interest flag written when there is no interest; it must be 1 character.
  F(109, 1, t.AceiteDocumento == adSim ? "A" : "N").Date8(110, t.DataDocumento).F(118, 1, juros ? "1" : semJuros);
  if (juros && !t.DataMoraJuros.IsEmpty()) {
    Date8(119, t.DataMoraJuros);
  } else {
    Zeros(119, 8);
  }
  Amount(127, 15, juros ? t.ValorMoraJuros : Currency()).F(142, 1, desconto ? "1" : "0");
  if (desconto && !t.DataDesconto.IsEmpty()) {
    Date8(143, t.DataDesconto);
  } else {
    // A missing discount writes the caller's text, which must be 8 characters.
    F(143, 8, dataSemDesconto);
  }
  // Fills 151 to 240, so the record ends complete at 240.
  return Amount(151, 15, desconto ? t.ValorDesconto : Currency())
      .Amount(166, 15, t.ValorIOF)
      .Amount(181, 15, t.ValorAbatimento)
      .L(196, 25, t.SeuNumero)
      .F(221, 1, diasProtesto >= 0 ? "1" : "3")
      .Num(222, 2, std::max<std::int64_t>(diasProtesto, 0))
      .F(224, 1, diasBaixa >= 0 ? "1" : "2")
      .Num(225, 3, std::max<std::int64_t>(diasBaixa, 0))
      .F(228, 2, "09")
      .Blanks(230, 11);
}

Record& Record::Praca400() {
  const TqbEndereco& e = Titulo().Sacado.Endereco;
  return L0(327, 8, e.CEP(), kCep).L(335, 15, e.Cidade).RB(350, 2, e.Estado());
}

// Refuses an incomplete record. The text is moved out, so a Record is taken once.
std::string Record::Take() {
  if (static_cast<int>(text_.size()) != length_) {
    throw std::logic_error("registro de " + std::to_string(text_.size()) + " caracteres; esperado " +
                           std::to_string(length_));
  }
  return std::move(text_);
}

// ---------------------------------------------------------------------------

namespace {

// Same test as in line.cpp: all bytes ORed, then each high bit checked; the final 16-byte load may
// overlap, which OR tolerates.
bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::uint64_t high = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (; i + 32 <= n; i += 32) {
      a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
      b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
    }
    // The last 16 bytes, which may overlap bytes already seen.
    a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
    if (i + 16 <= n) b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) == 0;
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    high |= w;
  }
  for (; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x8080808080808080ULL) == 0;
}

}  // namespace

Linha::Linha(std::string_view texto) : texto_(texto), ascii_(IsAscii(texto)) {}

CompactText Text(std::string_view line, int from, int to) {
  const std::string_view bytes = Sub(line, from, to);
  // Bytes up to 0x7F are the same in Windows-1252 and UTF-8.
  return IsAscii(bytes) ? CompactText(bytes) : CompactText(tq::sys::Cp1252ToUtf8(bytes));
}

// Bytes up to 0x20 are single bytes in both encodings, so trimming before or after converting cuts
// the same characters.
std::string_view Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

CompactText TextTrim(std::string_view line, int from, int to) {
  const std::string_view bytes = Sub(line, from, to);
  if (IsAscii(bytes)) return CompactText(Trim(bytes));
  return CompactText(Trim(tq::sys::Cp1252ToUtf8(bytes)));
}

// Leading spaces and one sign are allowed; trailing blanks are not. Checking value > 214748364
// before each step keeps value*10+9 within 2147483649, and the check after the loop then refuses
// anything above 2147483647, so "-2147483648" is refused too. "  -12" gives -12; "", "-" and "12 "
// throw.
int digitos::ToIntGeral(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) {
    throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i]) || value > 214748364) {
      throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
    }
    value = value * 10 + (text[i] - '0');
  }
  if (value > 2147483647) {
    throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
  }
  return static_cast<int>(negative ? -value : value);
}

// The last two digits are the cents: "0000000012345" gives 123.45. At most 16 digits keeps the
// total below 10^16, well inside int64; a field of only blanks or a sign throws.
Currency digitos::ToAmountGeral(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t digits = text.size() - i;
  if (digits == 0 || digits > 16) {
    throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor numérico válido");
  }
  std::int64_t cents = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) {
      throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor numérico válido");
    }
    cents = cents * 10 + (text[i] - '0');
  }
  return Currency::FromCents(negative ? -cents : cents);
}

namespace {

TDateTime EncodeDate(int year, int month, int day, std::string_view text) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 29/02/2000 is accepted, 29/02/1900 is refused; years outside 1 to 9999
  // are refused.
  bool ok = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1;
  if (ok) {
    int max = kDays[static_cast<std::size_t>(month - 1)];
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) max = 29;
    ok = day <= max;
  }
  if (!ok) throw ExchangeConversionError("Data inválida: " + tq::sys::Cp1252ToUtf8(text));
  return TDateTime::FromYmd(year, month, day);
}

}  // namespace

TDateTime digitos::ToDate6Geral(std::string_view text) {
  const int day = ToInt(Sub(text, 1, 2));
  const int month = ToInt(Sub(text, 3, 4));
  int year = ToInt(Sub(text, 5, 6));
  // Two-digit years 70 to 99 map to 1970 to 1999, 00 to 69 to 2000 to 2069. "310299" gives
  // 31/02/1999, refused because February has 28 days.
  year += year > 69 ? 1900 : 2000;
  return EncodeDate(year, month, day, text);
}

// The rec-level names forward to the digitos versions.
int ToInt(std::string_view text) { return digitos::ToInt(text); }
Currency ToAmount(std::string_view text) { return digitos::ToAmount(text); }
Currency ToAmount(const Linha& linha, int from, int to) { return digitos::ToAmount(linha, from, to); }
Currency ToAmountTrim(const Linha& linha, int from, int to) { return digitos::ToAmountTrim(linha, from, to); }
TDateTime ToDate6(std::string_view text) { return digitos::ToDate6(text); }

// ddmmyyyy with the four-digit year taken as it stands.
TDateTime ToDate8(std::string_view text) {
  const int day = ToInt(Sub(text, 1, 2));
  const int month = ToInt(Sub(text, 3, 4));
  const int year = ToInt(Sub(text, 5, 8));
  return EncodeDate(year, month, day, text);
}

// An empty text finds no digit 1 to 9 and no character other than '0', so it counts as all zeros.
bool AllZeros(std::string_view text) {
  // A field of digits only, the usual one: zeros or not.
  const std::size_t n = text.size();
  if (n >= 1 && n <= 8) {
    const std::uint64_t w = detalhe::Palavra(text);                          // zeros above the field
    const std::uint64_t acima = n == 8 ? 0 : digitos::kZeros8 << (8 * n);  // "0"s above instead
    if (digitos::Digitos8(w | acima)) return w == (digitos::kZeros8 >> (8 * (8 - n)));
  }
  // FormatarTexto keeps digits as they are and only trims or blanks the
  // rest: any other digit than 0 is kept, and a text of zeros stays zeros.
  if (text.find_first_of("123456789") != std::string_view::npos) return false;
  if (text.find_first_not_of('0') == std::string_view::npos) return true;
  // Other characters count as zeros only if formatting the text right-aligned with '0' fill at its
  // own length leaves only zeros.
  const std::string f = R0(tq::sys::Cp1252ToUtf8(text), static_cast<int>(text.size()));
  return f.find_first_not_of('0') == std::string::npos;
}

// Always throws; it returns nothing to its callers.
void RecusarRetorno240(std::string_view nome) {
  throw ExchangeError(
      Format("A leitura de arquivo de retorno para o %s não está disponível para o layout laCNAB240", nome));
}

// A bank that has only its code set.
TqbBanco BancoDoArquivo(std::string_view codigo) {
  TqbBanco banco;
  banco.SetCodigo(codigo);
  return banco;
}

// Any other code, including blanks, gives tiOutro.
TTipoInscricao InscricaoRetorno(std::string_view code) {
  if (code == "01") return tiPessoaFisica;
  if (code == "02") return tiPessoaJuridica;
  return tiOutro;
}

// Fewer lines than minimoLinhas count as empty, even when some lines exist.
void CheckNaoVazio(const TStringList& linhas, std::size_t minimoLinhas) {
  if (linhas.size() < minimoLinhas) throw ExchangeError("O retorno está vazio. Não há dados para processar");
}

void RecusarRetorno(TqbCobranca& cobranca, std::size_t linha, std::size_t posicao, std::string_view motivo,
                    bool conversao) {
  // Clears the slips first, so after a refusal the collection holds none, as the message states;
  // conversao picks the exception type.
  cobranca.Titulos().Clear();
  const std::string texto = "O retorno " + (cobranca.NomeArquivo.empty() ? std::string() : cobranca.NomeArquivo + " ") +
                            "foi recusado na linha " + std::to_string(linha) + ", posição " + std::to_string(posicao) +
                            ": " + std::string(motivo) + ". Nenhum título foi lido.";
  if (conversao) throw ExchangeConversionError(texto);
  throw ExchangeError(texto);
}

namespace {

// The checks every line of a return gets, whatever its kind: its length,
// then its bytes.
void ConferirLinha(TqbCobranca& cobranca, const std::string& linha, std::size_t numero, std::size_t tamanho) {
  // The reported position is the first byte past the shorter of the two lengths: a 398-byte line
  // in a CNAB400 file is refused at position 399.
  if (linha.size() != tamanho) {
    RecusarRetorno(cobranca, numero, std::min(linha.size(), tamanho) + 1,
                   "a linha tem " + std::to_string(linha.size()) + " caracteres, e um registro CNAB" +
                       std::to_string(tamanho) + " tem " + std::to_string(tamanho) +
                       (linha.size() < tamanho ? " (a linha foi cortada)" : " (a linha passa do registro)"));
  }
  const std::size_t nulo = linha.find('\0');
  if (nulo != std::string::npos)
    RecusarRetorno(cobranca, numero, nulo + 1, "a linha tem um byte nulo (o arquivo está danificado)");
}

// Zero-fills to at least 6 digits; longer numbers stay whole, so they never equal a 6-byte field.
std::string Seis(std::size_t n) {
  std::string s = std::to_string(n);
  return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s;
}

}  // namespace

// Every line, header and trailer included, must be 400 long and carry its own 1-based line number
// at positions 395 to 400. An empty list passes.
void ConferirRetorno400(TqbCobranca& cobranca, const TStringList& linhas) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const std::string& linha = linhas[i];
    ConferirLinha(cobranca, linha, i + 1, 400);
    const std::string_view sequencia = Sub(linha, 395, 400);
    if (sequencia != Seis(i + 1))
      RecusarRetorno(cobranca, i + 1, 395,
                     "o número sequencial do registro é \"" + tq::sys::Cp1252ToUtf8(sequencia) + "\", e não \"" +
                         Seis(i + 1) + "\" (o arquivo tem registros repetidos, a mais, a menos ou fora de ordem)");
  }
  // Indexing is within bounds here, since every line has been checked to be 400 bytes long.
  if (!linhas.empty() && linhas.back()[0] != '9')
    RecusarRetorno(cobranca, linhas.size(), 1,
                   "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 1): o arquivo está "
                   "incompleto");
}

// The record type is the byte at position 8. A '1' (lote header) restarts the count, and only '3'
// detail records are numbered, 00001, 00002 and on, within their lote.
void ConferirRetorno240(TqbCobranca& cobranca, const TStringList& linhas) {
  std::size_t noLote = 0;  // detail records of the current lote
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const std::string& linha = linhas[i];
    ConferirLinha(cobranca, linha, i + 1, 240);
    const char tipo = linha[7];
    if (tipo == '1') noLote = 0;
    if (tipo != '3') continue;
    const std::string_view sequencia = Sub(linha, 9, 13);
    // Seis gives 6 digits and substr drops the first, so the number has 5; from 100000 on it has 6
    // and never matches.
    const std::string esperada = Seis(++noLote).substr(1);
    if (sequencia != esperada)
      RecusarRetorno(cobranca, i + 1, 9,
                     "o número do registro no lote é \"" + tq::sys::Cp1252ToUtf8(sequencia) + "\", e não \"" +
                         esperada + "\" (o arquivo tem registros repetidos, a mais, a menos ou fora de ordem)");
  }
  const std::size_t n = linhas.size();
  // n < 2 is tested first, so an empty or one-line file is refused before any indexing;
  // RecusarRetorno throws, so n-2 below is in range.
  if (n < 2 || linhas[n - 1][7] != '9')
    RecusarRetorno(cobranca, n, 8,
                   "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 8): o arquivo está "
                   "incompleto");
  if (linhas[n - 2][7] != '5')
    RecusarRetorno(cobranca, n - 1, 8,
                   "a penúltima linha não é o registro final do lote (trailer de lote, \"5\" na posição 8): o "
                   "arquivo está incompleto");
  // The trailer's count at 24 to 29 must equal the number of lines, itself included.
  const std::string_view quantidade = Sub(linhas[n - 1], 24, 29);
  if (quantidade != Seis(n))
    RecusarRetorno(cobranca, n, 24,
                   "o registro final declara \"" + tq::sys::Cp1252ToUtf8(quantidade) + "\" registros, e o arquivo tem " +
                       Seis(n) + " (o arquivo tem registros repetidos, a mais ou a menos)");
}

namespace {

// Sets LayoutArquivo either way, laOutro even when it then throws.
void CheckLength400(TqbCobranca& cobranca, const std::string& primeira) {
  if (primeira.size() != 400) {
    cobranca.LayoutArquivo = laOutro;
    throw ExchangeError("Tamanho de registro diferente de 400 bytes. Tamanho = " + std::to_string(primeira.size()) +
                        " bytes");
  }
  cobranca.LayoutArquivo = laCNAB400;
}

// The first 19 bytes must be the fixed return marker; comLayout only lengthens the message.
void CheckCabecalho(const TqbCobranca& cobranca, const std::string& primeira, bool comLayout) {
  if (Sub(primeira, 1, 19) != "02RETORNO01COBRANCA") {
    throw ExchangeError(cobranca.NomeArquivo + (comLayout ? " não é um arquivo de retorno de cobrança com layout CNAB400"
                                                          : " não é um arquivo de retorno de cobrança"));
  }
}

void CheckBancoRetorno(const std::string& primeira, std::string_view codigo, std::string_view nome) {
  // Compared byte for byte, so codigo must be given as three digits.
  if (Sub(primeira, 77, 79) != codigo) {
    throw ExchangeError(Format("Este não é um retorno de cobrança do banco %s - %s", codigo, nome));
  }
}

}  // namespace

const std::string& AbrirRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view codigo,
                                   std::string_view nome, Abertura400 checks, std::size_t minimoLinhas) {
  // Slips are cleared before any check, so a refused file leaves none.
  cobranca.Titulos().Clear();
  CheckNaoVazio(retorno, minimoLinhas);
  const std::string& h = retorno.front();
  // The order picks which message a file failing several checks gets, and whether LayoutArquivo is
  // set before a marker failure.
  switch (checks) {
    case Abertura400::Marca: CheckCabecalho(cobranca, h, false); break;
    case Abertura400::TamanhoEMarca:
      CheckLength400(cobranca, h);
      CheckCabecalho(cobranca, h, false);
      break;
    case Abertura400::TamanhoEMarcaCNAB400:
      CheckLength400(cobranca, h);
      CheckCabecalho(cobranca, h, true);
      break;
    case Abertura400::MarcaETamanho:
      CheckCabecalho(cobranca, h, false);
      CheckLength400(cobranca, h);
      break;
  }
  CheckBancoRetorno(h, codigo, nome);
  // A reference into retorno, valid as long as the caller's list is.
  return h;
}

namespace {

std::string FormatN(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto it = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Each %s or %d takes the next argument in order: Format("banco %s - %s", "237", "X") gives
    // "banco 237 - X". Markers beyond the arguments stay literal, extra arguments are ignored, and
    // "%%" has no special meaning.
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
        it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string Format(std::string_view pattern, std::string_view a) { return FormatN(pattern, {a}); }
std::string Format(std::string_view pattern, std::string_view a, std::string_view b) {
  return FormatN(pattern, {a, b});
}
std::string Format(std::string_view pattern, std::string_view a, std::string_view b, std::string_view c) {
  return FormatN(pattern, {a, b, c});
}

TTipoOcorrencia TipoOcorrenciaRetorno(int code) {
  switch (code) {
    case 1: return toRetornoRegistroConfirmado;
    case 2: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    // Codes 6 to 12 and 30 all mean changed data; 2, 23 and 24 all mean written off.
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 23:
    case 24: return toRetornoBaixado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 30: return toRetornoDadosAlterados;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    // Any unlisted code, such as 0, 13 to 19 or 34, gives other events.
    default: return toRetornoOutrasOcorrencias;
  }
}

// Other types give "3", while the payer's inscription in SegmentoQ240 uses "9".
std::string InscricaoCedente240(TTipoInscricao t) {
  return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "3";
}

std::string Emissao240(TEmissaoBoleto e) {
  switch (e) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    // Any value not listed gives "52".
    default: return "52";
  }
}

std::string Ocorrencia240(const TqbTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    // Codes follow the bank's numbering, not the enum's order; dispensing interest and changing
    // the payer's name or address share "31".
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    // Any other event is refused, naming the slip, before a record is written.
    default:
      throw ExchangeError(Format("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", t.NossoNumero,
                                 t.SeuNumero));
  }
}

}  // namespace tq::slips::exchange::rec
