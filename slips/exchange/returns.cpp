/*
 * Implements the return readers' field conversions and the checks that refuse a return. The
 * integer, amount and date readers parse fixed-width fields and raise ExchangeConversionError on
 * anything else. ConferirRetorno400 and ConferirRetorno240 check each line's length, NUL bytes and
 * sequence numbers before any detail is read. AbrirRetorno400 clears the slips and checks the
 * header in the order the bank's reader asks for. Every refusal goes through RecusarRetorno, which
 * empties the collection before raising, so a return is read whole or not at all.
 */
#include "slips/exchange/returns.h"

#include <array>
#include <stdexcept>

#include "platform/system/cp1252.h"
#include "slips/check_digits.h"
#include "slips/exchange/digits.h"

namespace tq::slips::exchange::rec {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `i` past the leading blanks and a sign; whether the sign is "-".
bool BlanksAndSign(std::string_view text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
  // Only one sign is taken, and a "+" is consumed but returns false. For " -12", i ends at 2 and
  // the result is true.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) return text[i++] == '-';
  return false;
}

}  // namespace

int digitos::ToIntGeral(std::string_view text) {
  std::size_t i = 0;
  const bool negative = BlanksAndSign(text, i);
  // Empty text, blanks alone, or a sign with nothing after it is not an integer.
  if (i == text.size()) {
    throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    // This guard runs before each multiplication. A value above 214748364 would reach at least
    // 2147483650 with one more digit; a value of exactly 214748364 can still reach 2147483649,
    // which the check after the loop catches. Leading zeros never trip it: "0000000001" keeps
    // value at 0 until its last digit.
    if (!IsDigit(text[i]) || value > 214748364) {
      throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
    }
    value = value * 10 + (text[i] - '0');
  }
  // The limit applies to the magnitude before the sign, so "2147483648" and "-2147483648" both
  // fail here.
  if (value > 2147483647) {
    throw ExchangeConversionError("'" + tq::sys::Cp1252ToUtf8(text) + "' não é um valor inteiro válido");
  }
  return static_cast<int>(negative ? -value : value);
}

Currency digitos::ToAmountGeral(std::string_view text) {
  std::size_t i = 0;
  const bool negative = BlanksAndSign(text, i);
  // This counts every character after the blanks and the sign, not only digits. Capping it at 16
  // keeps the cents below 10^16, well within int64.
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
  // The digits are cents: "0000000012345" is 12345 cents, that is 123.45.
  return Currency::FromCents(negative ? -cents : cents);
}

namespace {

TDateTime EncodeDate(int year, int month, int day, std::string_view text) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The date is validated here before FromYmd is called; text is used only in the message.
  bool ok = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1;
  if (ok) {
    int max = kDays[static_cast<std::size_t>(month - 1)];
    // This is the Gregorian leap rule: February 2000 has 29 days, February 1900 has 28.
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) max = 29;
    ok = day <= max;
  }
  if (!ok) throw ExchangeConversionError("Data inválida: " + tq::sys::Cp1252ToUtf8(text));
  return TDateTime::FromYmd(year, month, day);
}

}  // namespace

TDateTime digitos::ToDate6Geral(std::string_view text) {
  // ToInt accepts blanks and a sign, so " 1" is day 1. A day of "-1" converts to -1 and is then
  // refused by EncodeDate.
  const int day = ToInt(Sub(text, 1, 2));
  const int month = ToInt(Sub(text, 3, 4));
  int year = ToInt(Sub(text, 5, 6));
  // The two-digit year pivots at 70: "010170" is 1970, and "010169" is 2069.
  year += year > 69 ? 1900 : 2000;
  return EncodeDate(year, month, day, text);
}

int ToInt(std::string_view text) { return digitos::ToInt(text); }
Currency ToAmount(std::string_view text) { return digitos::ToAmount(text); }
Currency ToAmount(const Linha& linha, int from, int to) { return digitos::ToAmount(linha, from, to); }
Currency ToAmountTrim(const Linha& linha, int from, int to) { return digitos::ToAmountTrim(linha, from, to); }
TDateTime ToDate6(std::string_view text) { return digitos::ToDate6(text); }

TDateTime ToDate8(std::string_view text) {
  const int day = ToInt(Sub(text, 1, 2));
  const int month = ToInt(Sub(text, 3, 4));
  const int year = ToInt(Sub(text, 5, 8));
  return EncodeDate(year, month, day, text);
}

bool AllZeros(std::string_view text) {
  // A field of digits only, the usual one: zeros or not.
  const std::size_t n = text.size();
  if (n >= 1 && n <= 8) {
    // This fast path handles 1 to 8 characters. The field's bytes are loaded into a word with zero
    // bytes above them, and acima fills those upper bytes with "0" characters so that Digitos8 can
    // test a full word of digits. A field of digits is all zeros only when w equals n "0" bytes.
    const std::uint64_t w = slips::internal::BytesOfWord(text.data(), n);                          // zeros above the field
    const std::uint64_t acima = n == 8 ? 0 : digitos::kZeros8 << (8 * n);  // "0"s above instead
    if (digitos::Digitos8(w | acima)) return w == (digitos::kZeros8 >> (8 * (8 - n)));
  }
  // FormatarTexto keeps digits as they are and only trims or blanks the
  // rest: any other digit than 0 is kept, and a text of zeros stays zeros.
  if (text.find_first_of("123456789") != std::string_view::npos) return false;
  if (text.find_first_not_of('0') == std::string_view::npos) return true;
  // For mixed text, such as blanks among zeros, FormatarTexto is run at the text's own width with
  // '0' as the filler. The text counts as zeros only when nothing but '0' remains.
  const std::string f = FormatarTexto(tq::sys::Cp1252ToUtf8(text), static_cast<int>(text.size()), false, '0');
  return f.find_first_not_of('0') == std::string::npos;
}

void RecusarRetorno240(std::string_view nome) {
  throw ExchangeError(
      Format("A leitura de arquivo de retorno para o %s não está disponível para o layout laCNAB240", nome));
}

TqbBanco BancoDoArquivo(std::string_view codigo) {
  TqbBanco banco;
  banco.SetCodigo(codigo);
  return banco;
}

TTipoInscricao InscricaoRetorno(std::string_view code) {
  // Only the exact two-character codes match, so "1" or " 1" gives tiOutro.
  if (code == "01") return tiPessoaFisica;
  if (code == "02") return tiPessoaJuridica;
  return tiOutro;
}

void CheckNaoVazio(const TStringList& linhas, std::size_t minimoLinhas) {
  if (linhas.size() < minimoLinhas) throw ExchangeError("O retorno está vazio. Não há dados para processar");
}

void RecusarRetorno(TqbCobranca& cobranca, std::size_t linha, std::size_t posicao, std::string_view motivo,
                    bool conversao) {
  // The slips are cleared before the message is built and thrown, so nothing read before the
  // failing line survives. The file name is left out of the message when NomeArquivo is empty.
  cobranca.Titulos().Clear();
  const std::string texto = "O retorno " + (cobranca.NomeArquivo.empty() ? std::string() : cobranca.NomeArquivo + " ") +
                            "foi recusado na linha " + std::to_string(linha) + ", posição " + std::to_string(posicao) +
                            ": " + std::string(motivo) + ". Nenhum título foi lido.";
  // conversao selects ExchangeConversionError, the type the field conversions raise; otherwise a
  // plain ExchangeError is raised.
  if (conversao) throw ExchangeConversionError(texto);
  throw ExchangeError(texto);
}

namespace {

// The checks every line of a return gets, whatever its kind: its length,
// then its bytes.
void ConferirLinha(TqbCobranca& cobranca, const std::string& linha, std::size_t numero, std::size_t tamanho) {
  if (linha.size() != tamanho) {
    // The position given is the first character past the shorter of the two lengths. A line of 398
    // characters is refused at position 399, and one of 402 at position 401.
    RecusarRetorno(cobranca, numero, std::min(linha.size(), tamanho) + 1,
                   "a linha tem " + std::to_string(linha.size()) + " caracteres, e um registro CNAB" +
                       std::to_string(tamanho) + " tem " + std::to_string(tamanho) +
                       (linha.size() < tamanho ? " (a linha foi cortada)" : " (a linha passa do registro)"));
  }
  // RecusarRetorno does not return, so the search for a NUL byte runs only on lines of the right
  // length.
  const std::size_t nulo = linha.find('\0');
  if (nulo != std::string::npos)
    RecusarRetorno(cobranca, numero, nulo + 1, "a linha tem um byte nulo (o arquivo está danificado)");
}

std::string Seis(std::size_t n) {
  std::string s = std::to_string(n);
  // Seis pads to six digits, so 7 becomes "000007".
  return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s;
}

}  // namespace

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
  // By this point every line has 400 characters, so indexing [0] is in range, and the last line
  // must begin with '9'.
  if (!linhas.empty() && linhas.back()[0] != '9')
    RecusarRetorno(cobranca, linhas.size(), 1,
                   "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 1): o arquivo está "
                   "incompleto");
}

void ConferirRetorno240(TqbCobranca& cobranca, const TStringList& linhas) {
  std::size_t noLote = 0;  // detail records of the current lote
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const std::string& linha = linhas[i];
    ConferirLinha(cobranca, linha, i + 1, 240);
    // Index 7 is position 8, the record kind. The line is known to have 240 characters here.
    const char tipo = linha[7];
    // A lote header (kind '1') restarts the numbering of details.
    if (tipo == '1') noLote = 0;
    if (tipo != '3') continue;
    const std::string_view sequencia = Sub(linha, 9, 13);
    // substr(1) keeps five digits, so the third detail of a lote must read "00003".
    const std::string esperada = Seis(++noLote).substr(1);
    if (sequencia != esperada)
      RecusarRetorno(cobranca, i + 1, 9,
                     "o número do registro no lote é \"" + tq::sys::Cp1252ToUtf8(sequencia) + "\", e não \"" +
                         esperada + "\" (o arquivo tem registros repetidos, a mais, a menos ou fora de ordem)");
  }
  const std::size_t n = linhas.size();
  // A file of fewer than 2 lines is refused here, before linhas[n - 2] is read; the short-circuit
  // also keeps n == 0 from indexing anything.
  if (n < 2 || linhas[n - 1][7] != '9')
    RecusarRetorno(cobranca, n, 8,
                   "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 8): o arquivo está "
                   "incompleto");
  if (linhas[n - 2][7] != '5')
    RecusarRetorno(cobranca, n - 1, 8,
                   "a penúltima linha não é o registro final do lote (trailer de lote, \"5\" na posição 8): o "
                   "arquivo está incompleto");
  // The trailer's count must equal the number of lines: a file of 4 lines must declare "000004".
  const std::string_view quantidade = Sub(linhas[n - 1], 24, 29);
  if (quantidade != Seis(n))
    RecusarRetorno(cobranca, n, 24,
                   "o registro final declara \"" + tq::sys::Cp1252ToUtf8(quantidade) + "\" registros, e o arquivo tem " +
                       Seis(n) + " (o arquivo tem registros repetidos, a mais ou a menos)");
}

namespace {

void CheckLength400(TqbCobranca& cobranca, const std::string& primeira) {
  if (primeira.size() != 400) {
    // The layout is recorded as laOutro before throwing; a length of exactly 400 sets laCNAB400.
    cobranca.LayoutArquivo = laOutro;
    throw ExchangeError("Tamanho de registro diferente de 400 bytes. Tamanho = " + std::to_string(primeira.size()) +
                        " bytes");
  }
  cobranca.LayoutArquivo = laCNAB400;
}

void CheckCabecalho(const TqbCobranca& cobranca, const std::string& primeira, bool comLayout) {
  if (Sub(primeira, 1, 19) != "02RETORNO01COBRANCA") {
    throw ExchangeError(cobranca.NomeArquivo + (comLayout ? " não é um arquivo de retorno de cobrança com layout CNAB400"
                                                          : " não é um arquivo de retorno de cobrança"));
  }
}

void CheckBancoRetorno(const std::string& primeira, std::string_view codigo, std::string_view nome) {
  if (Sub(primeira, 77, 79) != codigo) {
    throw ExchangeError(Format("Este não é um retorno de cobrança do banco %s - %s", codigo, nome));
  }
}

}  // namespace

const std::string& AbrirRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view codigo,
                                   std::string_view nome, Abertura400 checks, std::size_t minimoLinhas) {
  cobranca.Titulos().Clear();
  CheckNaoVazio(retorno, minimoLinhas);
  const std::string& h = retorno.front();
  // The order decides which message a wrong file gets. A 240-character line without the mark gets
  // the mark's message under Marca and MarcaETamanho, and the length's message under the two
  // Tamanho orders.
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
  // The bank code is read from positions 77 to 79 and is checked last, after the line's form.
  CheckBancoRetorno(h, codigo, nome);
  // This returns a reference into retorno, which is valid only as long as the list is.
  return h;
}

TTipoOcorrencia TipoOcorrenciaRetorno(int code) {
  switch (code) {
    case 1: return toRetornoRegistroConfirmado;
    case 2: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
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
    // Any code without a case here, such as 13 to 19 or 34 to 98, becomes
    // toRetornoOutrasOcorrencias.
    default: return toRetornoOutrasOcorrencias;
  }
}

}  // namespace tq::slips::exchange::rec
