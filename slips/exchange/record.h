// The layout vocabulary of the bank files: the fields, blocks and frames of
// the remittance builders, the field rows and layouts of the return readers
// (applied by return_reader.h) and the conversions of their fields.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

// Builds a CNAB400 remittance: header(collection, first slip) or
// header(first slip); for each slip the bank check and detail(slip, index);
// then trailer(count), or trailer(count, total) with the sum of the slips'
// ValorDocumento. The lines replace `remessa` only when the whole file is
// built, so a failure leaves the caller's list as it was.
template <typename Header, typename Detail, typename Trailer>
bool GerarRemessa400(const TqbCobranca& cobranca, TStringList& remessa, std::string_view codigo,
                     std::string_view nome, Header&& header, Detail&& detail, Trailer&& trailer) {
  constexpr bool comTotal = std::is_invocable_v<Trailer&, int, Currency>;
  const TqbTituloList& titulos = cobranca.Titulos();
  TStringList out;
  out.reserve(static_cast<std::size_t>(titulos.Count()) + 2);
  if constexpr (std::is_invocable_v<Header&, const TqbCobranca&, const TqbTitulo&>) {
    out.push_back(header(cobranca, PrimeiroTitulo(cobranca)));
  } else {
    out.push_back(header(PrimeiroTitulo(cobranca)));
  }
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
// first position (1-based) and its width once, so a field out of place is a
// programming error caught at once. A record made for a slip (a detail, or a
// header of the first slip) names it in the refusals of its identifiers and
// amounts.
class Record {
public:
  explicit Record(int length) : Record(length, nullptr) {}
  Record(int length, const TqbTitulo& titulo) : Record(length, &titulo) {}

  // A text of exactly `width` characters.
  Record& F(int position, int width, std::string_view text);
  // The formatters of the same names.
  Record& L(int position, int width, std::string_view text) { return F(position, width, rec::L(text, width)); }
  Record& R0(int position, int width, std::string_view text) { return F(position, width, rec::R0(text, width)); }
  Record& L0(int position, int width, std::string_view text) { return F(position, width, rec::L0(text, width)); }
  Record& RB(int position, int width, std::string_view text) { return F(position, width, rec::RB(text, width)); }
  Record& Blanks(int position, int width) { return F(position, width, rec::Blanks(width)); }
  Record& Zeros(int position, int width) { return F(position, width, rec::Zeros(width)); }
  Record& Num(int position, int width, std::int64_t value) { return F(position, width, rec::Num(value, width)); }
  Record& Date6(int position, TDateTime date) { return F(position, 6, rec::Date6(date)); }
  Record& Date8(int position, TDateTime date) { return F(position, 8, rec::Date8(date)); }
  Record& Date6Or(int position, TDateTime date, std::string_view whenEmpty) {
    return F(position, 6, rec::Date6Or(date, whenEmpty));
  }
  Record& Total(int position, int width, Currency value) { return F(position, width, rec::Total(value, width)); }
  // An identifier named `campo` of the record's slip (Identificadores):
  // a value the field would lose a character of is refused.
  Record& L(int position, int width, std::string_view valor, std::string_view campo) {
    return F(position, width, Id().L(valor, width, campo));
  }
  Record& R0(int position, int width, std::string_view valor, std::string_view campo) {
    return F(position, width, Id().R0(valor, width, campo));
  }
  Record& L0(int position, int width, std::string_view valor, std::string_view campo) {
    return F(position, width, Id().L0(valor, width, campo));
  }
  Record& RB(int position, int width, std::string_view valor, std::string_view campo) {
    return F(position, width, Id().RB(valor, width, campo));
  }
  Record& NossoNumero(int position, int width, bool comDigito) {
    return F(position, width, Id().NossoNumero(width, comDigito));
  }
  // Amounts of the record's slip (the functions of the same names).
  Record& Amount(int position, int width, Currency value) {
    return F(position, width, rec::Amount(value, width, Titulo()));
  }
  Record& AmountHalfEven(int position, int width, Currency value) {
    return F(position, width, rec::AmountHalfEven(value, width, Titulo()));
  }

  // Blocks that many banks' records share, of the record's slip.
  // CNAB400 header 1-26: "01REMESSA01" and "COBRANCA".
  Record& Remessa400();
  // CNAB400 header 47-100: the payee's name, the bank's code, the bank's
  // name as the bank's layout gives it, the file date.
  Record& Empresa400(std::string_view banco, TDateTime data);
  // CNAB400 detail 109-156: the occurrence and the kind of document as the
  // bank codes them, the document number, due date and amount, the bank's
  // code and five zeros (no collecting agency), the acceptance and the issue
  // date.
  Record& Titulo400(std::string_view ocorrencia, std::string_view especie);
  // CNAB400 detail 161-218: interest, discount date (`semDesconto` when it
  // has none), discount, IOF and rebate.
  Record& Encargos400(std::string_view semDesconto = "000000");
  // CNAB400 detail 219-351: the payer's inscription (219-234), name
  // (235-274) and address (275-351, EnderecoSacado400).
  Record& Sacado400();
  Record& InscricaoSacado400();
  // CNAB400 detail 275-351: street, number and complement, district, and
  // the CEP, city and state (Praca400, 327-351).
  Record& EnderecoSacado400();
  Record& Praca400();
  // CNAB240 segment P 109-240: acceptance, issue date, interest (code "1"
  // with its date and amount, else `semJuros` and zeros), discount (code "1"
  // with its amount and date, else `dataSemDesconto`), IOF, rebate, seu
  // número, protest and write-off days after the due date, currency "09".
  Record& Encargos240(std::string_view semJuros, std::string_view dataSemDesconto);

  std::string Take();

private:
  Record(int length, const TqbTitulo* titulo);
  const TqbTitulo& Titulo() const;
  Identificadores Id() const { return Identificadores(Titulo()); }

  int length_;
  const TqbTitulo* titulo_;
  std::string text_;
};

// A CNAB240 segment Q (the payer) of the slip at `index` of a lote of one
// slip's segments P and Q each, for the bank `codigo`.
std::string SegmentoQ240(std::string_view codigo, const TqbTitulo& t, int index, std::string_view ocorrencia);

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
[[gnu::always_inline]] inline std::string_view Sub(const Linha& line, int from, int to) {
  if (from >= 1 && to >= from && static_cast<std::size_t>(to) <= line.size())
    return {line.data() + (from - 1), static_cast<std::size_t>(to - from + 1)};
  return Sub(std::string_view(line), from, to);
}

// The same characters as UTF-8 text.
CompactText Text(std::string_view line, int from, int to);
[[gnu::always_inline]] inline CompactText Text(const Linha& line, int from, int to) {
  return line.Ascii() ? CompactText(Sub(line, from, to)) : Text(std::string_view(line), from, to);
}
// The same, without the blanks and control characters around it.
std::string_view Trim(std::string_view text);
CompactText TextTrim(std::string_view line, int from, int to);
[[gnu::always_inline]] inline CompactText TextTrim(const Linha& line, int from, int to) {
  return line.Ascii() ? CompactText(Trim(Sub(line, from, to))) : TextTrim(std::string_view(line), from, to);
}

namespace detalhe {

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

}  // namespace detalhe

// Conversions of the readers' fields (the fast forms of the same: digits.h).
// Integer conversion: optional leading blanks, optional sign, digits.
// Anything else raises ExchangeConversionError.
int ToInt(std::string_view text);
// An amount field: the number divided by 100.
Currency ToAmount(std::string_view text);
// The same of the field from..to of a record.
Currency ToAmount(const Linha& linha, int from, int to);
// ToAmount of the field without the blanks around it.
Currency ToAmountTrim(const Linha& linha, int from, int to);
// Day, month and two-digit year (above 69: 19yy, else 20yy).
TDateTime ToDate6(std::string_view text);
// Day, month and four-digit year.
TDateTime ToDate8(std::string_view text);
// Text read as "right, zeros" of its own width is all zeros.
bool AllZeros(std::string_view text);

// Inscription kind of CNAB400 returns: "01", "02", anything else tiOutro.
TTipoInscricao InscricaoRetorno(std::string_view code);

// "O retorno está vazio..." for fewer than `minimoLinhas` lines.
void CheckNaoVazio(const TStringList& linhas, std::size_t minimoLinhas = 1);

// A field of a return record that does not convert: the conversion's text
// and the field's first position in its line.
class CampoInvalido : public ExchangeConversionError {
public:
  CampoInvalido(int posicao, const std::string& texto) : ExchangeConversionError(texto), posicao_(posicao) {}
  int Posicao() const { return posicao_; }

private:
  int posicao_;
};

// Refuses a return at one of its lines (numbered from 1) and a position in
// it: a return is read whole or not at all, so the collection's slips are
// emptied; then raises ExchangeError (ExchangeConversionError when
// `conversao`) "O retorno <NomeArquivo> foi recusado na linha L, posição P:
// <motivo>. Nenhum título foi lido."
[[noreturn]] void RecusarRetorno(TqbCobranca& cobranca, std::size_t linha, std::size_t posicao,
                                 std::string_view motivo, bool conversao = false);

// Checks a whole CNAB400 return before any detail is read: every line of
// 400 characters without a NUL byte, the sequence number of each record
// (positions 395-400) the number of its line, the last line a trailer ("9"
// in position 1). A file cut short, one with records repeated, missing or
// out of order, and a damaged line are refused (RecusarRetorno) at the
// first line that fails.
void ConferirRetorno400(TqbCobranca& cobranca, const TStringList& linhas);

// The same for a CNAB240 return: every line of 240 characters without a NUL
// byte, the detail records (kind "3" in position 8) of each lote numbered
// from 1 (positions 9-13), the last two lines the lote's trailer (kind "5")
// and the file's (kind "9"), whose count of records (positions 24-29) is
// the number of lines.
void ConferirRetorno240(TqbCobranca& cobranca, const TStringList& linhas);

// The checks of a CNAB400 return's first line, in the order a reader makes
// them: its length of 400 bytes and the return mark (whose message may name
// the CNAB400 layout).
enum class Abertura400 : std::uint8_t {
  Marca,                // the mark only
  TamanhoEMarca,        // the length, then the mark
  TamanhoEMarcaCNAB400, // the length, then the mark naming the layout
  MarcaETamanho,        // the mark, then the length
};

// The opening steps of a CNAB400 reader: empties the slips, refuses a return
// of fewer than `minimoLinhas` lines, checks the first line as `checks` says
// and that it belongs to the bank; returns the first line.
const std::string& AbrirRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view codigo,
                                   std::string_view nome, Abertura400 checks, std::size_t minimoLinhas = 1);

// The return dispatcher of the banks 001, 104, 291, 320, 341, 353, 394, 409,
// 422 and 745: empties the slips, sets the layout from the first line's
// length and calls reader400 (or reader240, where the bank reads CNAB240
// returns); any other length is refused.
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

// Adds one slip per detail record of a CNAB400 return (a line from the
// second to the next to last whose first character is "1"): fill(slip,
// line) sets the fields of a new slip from the Linha, built in place in the
// collection, which is reserved first for as many slips as the file has
// lines between its first and its last (the room that other records leave
// is never written).
template <typename Fill>
void LerDetalhes400(TqbCobranca& cobranca, const TStringList& linhas, Fill&& fill) {
  TqbTituloList& titulos = cobranca.Titulos();
  if (linhas.size() > 2) titulos.Reserve(titulos.Count() + static_cast<int>(linhas.size() - 2));
  for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
    if (linhas[i].empty() || linhas[i][0] != '1') continue;
    const Linha linha(linhas[i]);
    try {
      AdicionarLido(titulos, [&](TqbTitulo& t) { fill(t, linha); });
    } catch (const CampoInvalido& e) {
      RecusarRetorno(cobranca, i + 1, static_cast<std::size_t>(e.Posicao()), e.what(), true);
    }
  }
}

// The bank of a return file's header (its code as SetCodigo keeps it), set
// once per file and assigned to every slip.
TqbBanco BancoDoArquivo(std::string_view codigo);

std::string Format(std::string_view pattern, std::string_view a);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b, std::string_view c);


// ---------------------------------------------------------------------------
// Return layouts: the fields of a record as rows (where, how it converts,
// into what), applied by one engine (return_reader.h).

// The slip property a field of a return record is read into, grouped by
// the kind of value.
enum class Alvo : std::uint8_t {
  Nenhum,
  // Texts: the payee's (Cedente) and its account's, the payer's (Sacado),
  // the slip's.
  NumeroCPFCGC,
  NomeCedente,
  CodigoCedente,
  DigitoCodigoCedente,
  CodigoAgencia,
  DigitoAgencia,
  NumeroConta,
  DigitoConta,
  NumeroCPFCGCSacado,
  NomeSacado,
  SeuNumero,
  NossoNumero,
  NumeroDocumento,
  Carteira,
  OcorrenciaOriginal,
  DescricaoOcorrenciaOriginal,
  MotivoRejeicaoComando,
  DescricaoMotivoRejeicaoComando,
  // Kinds of inscription: the payee's, the payer's.
  TipoInscricao,
  TipoInscricaoSacado,
  TipoOcorrencia,
  EspecieDocumento,
  DataVencimento,
  DataOcorrencia,
  DataCredito,
  ValorDocumento,
  ValorDespesaCobranca,
  ValorOutrasDespesas,
  ValorIOF,
  ValorAbatimento,
  ValorDesconto,
  ValorMoraJuros,
  ValorOutrosCreditos,
};

// How the characters of a field become its target's value. A reader that
// reads zeros as empty (Leitor400::zerosVazios) takes a field of zeros or
// blanks as no amount and no date in every amount and date conversion.
enum class Conversao : std::uint8_t {
  Texto,            // as read (Windows-1252 to UTF-8)
  Aparado,          // as read, without the blanks and control characters around it
  Inscricao,        // "01" tiPessoaFisica, "02" tiPessoaJuridica, anything else tiOutro
  Inscricao240,     // "1" tiPessoaFisica, "2" tiPessoaJuridica, anything else tiOutro
  InscricaoOutro,   // no field: tiOutro
  Valor,            // a number of cents
  ValorAparado,     // the same, the blanks around it left out
  Data,             // "ddmmyy"
  DataOuVazia,      // "ddmmyy"; a field of zeros is no date
  Data8,            // "ddmmyyyy"
  Ocorrencia,       // the kind of the occurrence number (Tabelas::ocorrencia)
  TextoOcorrencia,  // the text of the occurrence code (Tabelas::textoOcorrencia)
  TextoMotivo,      // the text of the rejection field (Tabelas::textoMotivo)
  MotivoRecusa,     // only when the occurrence is a rejection: the text of the number
                    // (Tabelas::motivoRecusa), or the field and " - Outros motivos"
  Especie,          // the kind of document of the code (Tabelas::especie)
};

// One field of a record: positions de..ate (1-based, inclusive), its
// conversion and its target; a second target takes the same value.
struct Campo {
  std::int16_t de = 0;
  std::int16_t ate = 0;
  Conversao conversao = Conversao::Texto;
  Alvo alvo = Alvo::Nenhum;
  Alvo alvo2 = Alvo::Nenhum;
};

constexpr Campo FazerCampo(Conversao c, int de, int ate, Alvo a, Alvo a2 = Alvo::Nenhum) {
  return {static_cast<std::int16_t>(de), static_cast<std::int16_t>(ate), c, a, a2};
}
constexpr Campo Texto(int de, int ate, Alvo a, Alvo a2 = Alvo::Nenhum) {
  return FazerCampo(Conversao::Texto, de, ate, a, a2);
}
constexpr Campo Aparado(int de, int ate, Alvo a) { return FazerCampo(Conversao::Aparado, de, ate, a); }
constexpr Campo Inscricao(int de, int ate, Alvo a) { return FazerCampo(Conversao::Inscricao, de, ate, a); }
constexpr Campo Inscricao240(int de, Alvo a) { return FazerCampo(Conversao::Inscricao240, de, de, a); }
constexpr Campo InscricaoOutro(Alvo a) { return FazerCampo(Conversao::InscricaoOutro, 0, 0, a); }
constexpr Campo Valor(int de, int ate, Alvo a) { return FazerCampo(Conversao::Valor, de, ate, a); }
constexpr Campo ValorAparado(int de, int ate, Alvo a) { return FazerCampo(Conversao::ValorAparado, de, ate, a); }
constexpr Campo Data(int de, int ate, Alvo a, Alvo a2 = Alvo::Nenhum) {
  return FazerCampo(Conversao::Data, de, ate, a, a2);
}
constexpr Campo DataOuVazia(int de, int ate, Alvo a) { return FazerCampo(Conversao::DataOuVazia, de, ate, a); }
constexpr Campo Data8(int de, int ate, Alvo a) { return FazerCampo(Conversao::Data8, de, ate, a); }
constexpr Campo Ocorrencia(int de, int ate) { return FazerCampo(Conversao::Ocorrencia, de, ate, Alvo::TipoOcorrencia); }
constexpr Campo TextoOcorrencia(int de, int ate) {
  return FazerCampo(Conversao::TextoOcorrencia, de, ate, Alvo::DescricaoOcorrenciaOriginal);
}
constexpr Campo TextoMotivo(int de, int ate, Alvo a = Alvo::DescricaoMotivoRejeicaoComando) {
  return FazerCampo(Conversao::TextoMotivo, de, ate, a);
}
constexpr Campo MotivoRecusa(int de, int ate) {
  return FazerCampo(Conversao::MotivoRecusa, de, ate, Alvo::MotivoRejeicaoComando);
}
constexpr Campo Especie(int de, int ate) { return FazerCampo(Conversao::Especie, de, ate, Alvo::EspecieDocumento); }

// The fields of a record in the order a reader reads them: by position,
// except the targets the layout reads with the occurrence or last. The
// order decides which of two unreadable fields of a record is reported.
// Every row is checked when the layout is made, and the whole layout when a
// reader is made of it (LeiauteValido): a constant layout that breaks a rule
// does not compile.
class Leiaute {
public:
  static constexpr std::size_t kMaximo = 32;

  constexpr Leiaute() = default;
  constexpr Leiaute(std::initializer_list<Campo> campos) {
    for (const Campo& c : campos) Incluir(c);
    Ordenar();
  }

  // This layout with the given rows in place of the rows of their targets.
  constexpr Leiaute Com(std::initializer_list<Campo> campos) const {
    Leiaute l = *this;
    for (const Campo& c : campos) {
      l.Tirar(c.alvo);
      l.Tirar(c.alvo2);
      l.Incluir(c);
    }
    l.Ordenar();
    return l;
  }
  // This layout without the rows of these targets.
  constexpr Leiaute Sem(std::initializer_list<Alvo> alvos) const {
    Leiaute l = *this;
    for (Alvo a : alvos) l.Tirar(a);
    l.Ordenar();
    return l;
  }
  // The rows of these targets are read right after the occurrence's kind.
  constexpr Leiaute LerComOcorrencia(std::initializer_list<Alvo> alvos) const {
    Leiaute l = *this;
    for (Alvo a : alvos) l.comOcorrencia_[Mais(l.nComOcorrencia_)] = a;
    l.Ordenar();
    return l;
  }
  // The rows of these targets are read after all the others, in this order.
  constexpr Leiaute LerPorUltimo(std::initializer_list<Alvo> alvos) const {
    Leiaute l = *this;
    for (Alvo a : alvos) l.porUltimo_[Mais(l.nPorUltimo_)] = a;
    l.Ordenar();
    return l;
  }

  // The rows in reading order.
  constexpr std::size_t Tamanho() const { return lidos_; }
  constexpr const Campo& operator[](std::size_t i) const { return ordem_[i]; }
  constexpr const Campo* begin() const { return ordem_.data(); }
  constexpr const Campo* end() const { return ordem_.data() + lidos_; }
  // Whether every row is read (those read with the occurrence need one).
  constexpr bool Completo() const { return lidos_ == n_; }

private:
  static constexpr std::size_t kMaximoAlvos = 8;
  enum class Tipo { Texto, Inscricao, Valor, Data, TipoOcorrencia, Especie, Nenhum };
  static constexpr Tipo TipoDe(Alvo a);
  static constexpr Tipo TipoDe(Conversao c);

  constexpr void Incluir(const Campo& c) {
    if (c.alvo == Alvo::Nenhum || TipoDe(c.alvo) != TipoDe(c.conversao) ||
        (c.alvo2 != Alvo::Nenhum && TipoDe(c.alvo2) != TipoDe(c.conversao)) ||
        (c.conversao != Conversao::InscricaoOutro && (c.de < 1 || c.ate < c.de))) {
      throw std::logic_error("campo de leiaute inválido");
    }
    if (n_ == kMaximo) throw std::logic_error("leiaute com campos demais");
    std::size_t i = n_++;
    for (; i > 0 && campos_[i - 1].de > c.de; --i) campos_[i] = campos_[i - 1];
    campos_[i] = c;
  }
  constexpr void Tirar(Alvo a) {
    if (a == Alvo::Nenhum) return;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      if (campos_[i].alvo == a) continue;
      if (campos_[i].alvo2 == a) campos_[i].alvo2 = Alvo::Nenhum;
      campos_[k++] = campos_[i];
    }
    n_ = k;
  }
  // The place of one more target in a list of targets.
  static constexpr std::size_t Mais(std::size_t& n) {
    if (n == kMaximoAlvos) throw std::logic_error("leiaute com alvos demais numa ordem");
    return n++;
  }
  static constexpr bool Contem(const std::array<Alvo, kMaximoAlvos>& lista, std::size_t n, Alvo a) {
    for (std::size_t i = 0; i < n; ++i)
      if (lista[i] == a) return true;
    return false;
  }
  constexpr void Ordenar() {
    std::size_t k = 0;
    const auto incluirDe = [&](Alvo a) {
      for (std::size_t i = 0; i < n_; ++i)
        if (campos_[i].alvo == a) ordem_[k++] = campos_[i];
    };
    for (std::size_t i = 0; i < n_; ++i) {
      const Campo& c = campos_[i];
      if (Contem(comOcorrencia_, nComOcorrencia_, c.alvo) || Contem(porUltimo_, nPorUltimo_, c.alvo)) continue;
      ordem_[k++] = c;
      if (c.conversao == Conversao::Ocorrencia) {
        for (std::size_t j = 0; j < nComOcorrencia_; ++j) incluirDe(comOcorrencia_[j]);
      }
    }
    for (std::size_t j = 0; j < nPorUltimo_; ++j) incluirDe(porUltimo_[j]);
    lidos_ = k;
  }

  std::array<Campo, kMaximo> campos_{};  // by position
  std::array<Campo, kMaximo> ordem_{};   // as read
  std::size_t n_ = 0;
  std::size_t lidos_ = 0;
  std::array<Alvo, kMaximoAlvos> comOcorrencia_{};
  std::size_t nComOcorrencia_ = 0;
  std::array<Alvo, kMaximoAlvos> porUltimo_{};
  std::size_t nPorUltimo_ = 0;
};

constexpr Leiaute::Tipo Leiaute::TipoDe(Alvo a) {
  if (a == Alvo::Nenhum) return Tipo::Nenhum;
  if (a <= Alvo::DescricaoMotivoRejeicaoComando) return Tipo::Texto;
  if (a <= Alvo::TipoInscricaoSacado) return Tipo::Inscricao;
  if (a == Alvo::TipoOcorrencia) return Tipo::TipoOcorrencia;
  if (a == Alvo::EspecieDocumento) return Tipo::Especie;
  return a <= Alvo::DataCredito ? Tipo::Data : Tipo::Valor;
}

constexpr Leiaute::Tipo Leiaute::TipoDe(Conversao c) {
  switch (c) {
    case Conversao::Inscricao:
    case Conversao::Inscricao240:
    case Conversao::InscricaoOutro: return Tipo::Inscricao;
    case Conversao::Valor:
    case Conversao::ValorAparado: return Tipo::Valor;
    case Conversao::Data:
    case Conversao::DataOuVazia:
    case Conversao::Data8: return Tipo::Data;
    case Conversao::Ocorrencia: return Tipo::TipoOcorrencia;
    case Conversao::Especie: return Tipo::Especie;
    default: return Tipo::Texto;
  }
}

// The detail record of a CNAB400 return as most banks lay it out. A bank's
// layout is this one with its own rows in place of some (Com), without
// others (Sem) and with its reading order where it differs.
inline constexpr Leiaute kDetalhe400 = {
    Inscricao(2, 3, Alvo::TipoInscricao),
    Texto(4, 17, Alvo::NumeroCPFCGC),
    Texto(38, 62, Alvo::SeuNumero),
    Texto(108, 108, Alvo::Carteira),
    Texto(109, 110, Alvo::OcorrenciaOriginal),
    TextoOcorrencia(109, 110),
    Ocorrencia(109, 110),
    Data(111, 116, Alvo::DataOcorrencia, Alvo::DataCredito),
    Texto(117, 126, Alvo::NumeroDocumento),
    Valor(153, 165, Alvo::ValorDocumento),
    Valor(176, 188, Alvo::ValorDespesaCobranca),
    Valor(215, 227, Alvo::ValorIOF),
    Valor(228, 240, Alvo::ValorAbatimento),
    Valor(241, 253, Alvo::ValorDesconto),
    Valor(267, 279, Alvo::ValorMoraJuros),
    ValorAparado(280, 292, Alvo::ValorOutrosCreditos),
};

// A code table a bank's reader does not have: a layout row that needs it
// is a programming error.
template <typename Resultado, typename Argumento>
Resultado SemTabela(Argumento) {
  throw std::logic_error("o leiaute de retorno usa uma tabela que o banco não tem");
}

// The code tables of a bank's reader.
struct Tabelas {
  TTipoOcorrencia (*ocorrencia)(int numero) = SemTabela<TTipoOcorrencia, int>;
  std::string (*textoOcorrencia)(std::string_view codigo) = SemTabela<std::string, std::string_view>;
  std::string (*textoMotivo)(std::string_view campo) = SemTabela<std::string, std::string_view>;
  std::string (*motivoRecusa)(int numero) = SemTabela<std::string, int>;
  TEspecieDocumento (*especie)(std::string_view codigo) = SemTabela<TEspecieDocumento, std::string_view>;
};

// Whether a reader can read a layout: it reads every row, and no rejection
// by occurrence (MotivoRecusa) before the occurrence.
constexpr bool LeiauteValido(const Leiaute& leiaute) {
  if (!leiaute.Completo()) return false;
  bool ocorrencia = false;
  for (const Campo& c : leiaute) {
    if (c.conversao == Conversao::Ocorrencia) ocorrencia = true;
    if (c.conversao == Conversao::MotivoRecusa && !ocorrencia) return false;
  }
  return true;
}

// Positions de..ate of a header field; {0, 0}: the field is not read.
struct Faixa {
  std::int16_t de = 0;
  std::int16_t ate = 0;
};

// A bank's CNAB400 return: the checks of the header and what it reads from
// it, the detail layout and the code tables.
struct Leitor400 {
  Abertura400 abertura = Abertura400::Marca;
  std::size_t minimoLinhas = 1;
  Faixa numeroArquivo{};          // NumeroArquivo, trimmed
  Faixa nomeCedente{47, 76};      // Cedente.Nome of every slip, trimmed
  Faixa codigoCedente{};          // Cedente.CodigoCedente of every slip
  bool zerosVazios = false;       // zeros are no date, no amount, file number 0
  Leiaute detalhe;
  Tabelas tabelas;
  // Checks the lines before any slip is read (the header has been read).
  void (*antesDosDetalhes)(const TStringList& linhas) = nullptr;
};

// ---------------------------------------------------------------------------
// Code tables several banks share word for word.

// Return occurrence code -> kind, for banks 001, 291, 320, 353, 745, 394, 409, 422.
TTipoOcorrencia TipoOcorrenciaRetorno(int code);
// CNAB240 inscription kind of the payee (banks 001 and 104).
std::string InscricaoCedente240(TTipoInscricao t);
// CNAB240 movement code of a slip's occurrence (banks 001 and 104).
std::string Ocorrencia240(const TqbTitulo& t);
// CNAB240 code of who issues the slip (banks 001 and 104).
std::string Emissao240(TEmissaoBoleto e);

}  // namespace tq::slips::exchange::rec
