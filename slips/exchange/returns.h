// The return readers' helpers: the conversions of their fields, the
// refusals and whole-file checks, the opening and dispatch of a return and
// the reading of its detail records into slips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "slips/exchange/record.h"

namespace tq::slips::exchange::rec {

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
      chave[0] = slips::internal::BytesOfWord(campo.data(), n);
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

// Return occurrence code -> kind, a table the banks 001, 291, 320, 353, 745,
// 394, 409 and 422 share word for word.
TTipoOcorrencia TipoOcorrenciaRetorno(int code);

}  // namespace tq::slips::exchange::rec
