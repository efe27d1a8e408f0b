// The remittance builders' vocabulary: the formatters and identifier
// fields, the fields and blocks of a record (Record) and the frames of a
// CNAB400 and a CNAB240 remittance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "slips/exchange/record.h"

namespace tq::slips::exchange::rec {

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

// Code tables of the CNAB240 remittances several banks share word for word.

// CNAB240 inscription kind of the payee (banks 001 and 104).
std::string InscricaoCedente240(TTipoInscricao t);
// CNAB240 movement code of a slip's occurrence (banks 001 and 104).
std::string Ocorrencia240(const TqbTitulo& t);
// CNAB240 code of who issues the slip (banks 001 and 104).
std::string Emissao240(TEmissaoBoleto e);

}  // namespace tq::slips::exchange::rec
