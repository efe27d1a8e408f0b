// Return layouts: the fields of a record as rows (where, how it converts,
// into what), checked when the layout is made and applied by one engine
// (return_reader.h); a bank's CNAB400 return as a description (Leitor400).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "slips/exchange/returns.h"

namespace tq::slips::exchange::rec {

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

// What the trailer of a bank's CNAB400 file declares of its details, where
// the bank's layout has it: the number of detail records and the sum of
// their ValorDocumento in cents, in a trailer that begins with `marca` and
// has the positions `enchimento` filled with `caractere`. A trailer in that
// layout is compared with the details read (ConferirRodape400); a trailer
// of another (blanks where the number goes) declares nothing, nor does a
// field of zeros (the filler of a trailer that leaves it unset).
struct Rodape400 {
  std::string_view marca = "9";
  Faixa quantidade{};  // {0, 0}: the layout declares no count nor total
  Faixa total{};
  Faixa enchimento{};
  char caractere = ' ';
};

// A bank's CNAB400 return: the checks of the header and what it reads from
// it, the detail layout, the code tables and what its trailer declares.
struct Leitor400 {
  Abertura400 abertura = Abertura400::Marca;
  std::size_t minimoLinhas = 1;
  Faixa numeroArquivo{};          // NumeroArquivo, trimmed
  Faixa nomeCedente{47, 76};      // Cedente.Nome of every slip, trimmed
  Faixa codigoCedente{};          // Cedente.CodigoCedente of every slip
  bool zerosVazios = false;       // zeros are no date, no amount, file number 0
  Leiaute detalhe;
  Tabelas tabelas;
  Rodape400 rodape{};
  // Checks the lines before any slip is read (the header has been read).
  void (*antesDosDetalhes)(const TStringList& linhas) = nullptr;
};

}  // namespace tq::slips::exchange::rec
