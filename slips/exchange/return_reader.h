// The engine of the return layouts (private to the bank files): applies the
// rows of a layout to a record, and reads a CNAB400 return by a bank's
// description. A layout is a constant, so each row compiles to its own
// conversion and store.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "slips/exchange/digits.h"
#include "slips/exchange/return_layout.h"

namespace tq::slips::exchange::rec {

namespace leitura {

[[noreturn]] void AlvoInvalido();

[[gnu::always_inline]] inline CompactText& TextoDe(TqbTitulo& t, Alvo a) {
  switch (a) {
    case Alvo::NumeroCPFCGC: return t.Cedente.NumeroCPFCGC;
    case Alvo::NomeCedente: return t.Cedente.Nome;
    case Alvo::CodigoCedente: return t.Cedente.CodigoCedente;
    case Alvo::DigitoCodigoCedente: return t.Cedente.DigitoCodigoCedente;
    case Alvo::CodigoAgencia: return t.Cedente.ContaBancaria.CodigoAgencia;
    case Alvo::DigitoAgencia: return t.Cedente.ContaBancaria.DigitoAgencia;
    case Alvo::NumeroConta: return t.Cedente.ContaBancaria.NumeroConta;
    case Alvo::DigitoConta: return t.Cedente.ContaBancaria.DigitoConta;
    case Alvo::NumeroCPFCGCSacado: return t.Sacado.NumeroCPFCGC;
    case Alvo::NomeSacado: return t.Sacado.Nome;
    case Alvo::SeuNumero: return t.SeuNumero;
    case Alvo::NossoNumero: return t.NossoNumero;
    case Alvo::NumeroDocumento: return t.NumeroDocumento;
    case Alvo::Carteira: return t.Carteira;
    case Alvo::OcorrenciaOriginal: return t.OcorrenciaOriginal;
    case Alvo::DescricaoOcorrenciaOriginal: return t.DescricaoOcorrenciaOriginal;
    case Alvo::MotivoRejeicaoComando: return t.MotivoRejeicaoComando;
    case Alvo::DescricaoMotivoRejeicaoComando: return t.DescricaoMotivoRejeicaoComando;
    default: AlvoInvalido();
  }
}

[[gnu::always_inline]] inline Currency& ValorDe(TqbTitulo& t, Alvo a) {
  switch (a) {
    case Alvo::ValorDocumento: return t.ValorDocumento;
    case Alvo::ValorDespesaCobranca: return t.ValorDespesaCobranca;
    case Alvo::ValorOutrasDespesas: return t.ValorOutrasDespesas;
    case Alvo::ValorIOF: return t.ValorIOF;
    case Alvo::ValorAbatimento: return t.ValorAbatimento;
    case Alvo::ValorDesconto: return t.ValorDesconto;
    case Alvo::ValorMoraJuros: return t.ValorMoraJuros;
    case Alvo::ValorOutrosCreditos: return t.ValorOutrosCreditos;
    default: AlvoInvalido();
  }
}

[[gnu::always_inline]] inline TDateTime& DataDe(TqbTitulo& t, Alvo a) {
  switch (a) {
    case Alvo::DataVencimento: return t.DataVencimento;
    case Alvo::DataOcorrencia: return t.DataOcorrencia;
    case Alvo::DataCredito: return t.DataCredito;
    default: AlvoInvalido();
  }
}

[[gnu::always_inline]] inline TTipoInscricao& InscricaoDe(TqbTitulo& t, Alvo a) {
  if (a == Alvo::TipoInscricao) return t.Cedente.TipoInscricao;
  if (a == Alvo::TipoInscricaoSacado) return t.Sacado.TipoInscricao;
  AlvoInvalido();
}

inline bool Recusa(TTipoOcorrencia o) { return o == toRetornoRegistroRecusado || o == toRetornoComandoRecusado; }

}  // namespace leitura

// Applies layouts to records with a bank's code tables T; with ZerosVazios,
// a field of zeros or blanks is no amount and no date. The texts of the
// tables are looked up once per distinct field of the file (TextosPorCampo),
// so a reader serves one file.
template <const Tabelas& T, bool ZerosVazios = false>
class LeitorDeCampos {
public:
  LeitorDeCampos() : ocorrencias_(T.textoOcorrencia), motivos_(T.textoMotivo) {}

  // Sets the slip's targets from the record, in the layout's order; the
  // first field that does not convert raises its conversion error.
  // A field that does not convert raises CampoInvalido with its position.
  template <const Leiaute& L>
  void Ler(TqbTitulo& t, const Linha& d) {
    static_assert(LeiauteValido(L), "o leiaute deixa um campo sem ler ou lê a recusa antes da ocorrência");
    try {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (Ler<L[I]>(t, d), ...);
      }(std::make_index_sequence<L.Tamanho()>{});
    } catch (const CampoInvalido&) {
      throw;
    } catch (const SlipConversionError& e) {
      throw CampoInvalido(campo_, e.what());
    }
  }

private:
  using TabelaDeTextos = std::string (*)(std::string_view);

  template <Campo C>
  [[gnu::always_inline]] void Ler(TqbTitulo& t, const Linha& d) {
    using namespace leitura;
    campo_ = C.de;
    constexpr bool kComZeros =
        ZerosVazios || C.conversao == Conversao::DataOuVazia;  // zeros are no date / no amount
    if constexpr (C.conversao == Conversao::Texto || C.conversao == Conversao::Aparado) {
      CompactText v = C.conversao == Conversao::Texto ? Text(d, C.de, C.ate) : TextTrim(d, C.de, C.ate);
      if constexpr (C.alvo2 != Alvo::Nenhum) TextoDe(t, C.alvo2) = v;
      TextoDe(t, C.alvo) = std::move(v);
    } else if constexpr (C.conversao == Conversao::Inscricao) {
      InscricaoDe(t, C.alvo) = InscricaoRetorno(Sub(d, C.de, C.ate));
    } else if constexpr (C.conversao == Conversao::Inscricao240) {
      const std::string_view v = Sub(d, C.de, C.ate);
      InscricaoDe(t, C.alvo) = v == "1" ? tiPessoaFisica : v == "2" ? tiPessoaJuridica : tiOutro;
    } else if constexpr (C.conversao == Conversao::InscricaoOutro) {
      InscricaoDe(t, C.alvo) = tiOutro;
    } else if constexpr (C.conversao == Conversao::Valor || C.conversao == Conversao::ValorAparado) {
      Currency& v = ValorDe(t, C.alvo);
      if (kComZeros && AllZeros(Sub(d, C.de, C.ate))) {
        v = Currency();
      } else {
        v = C.conversao == Conversao::Valor ? digitos::ToAmount(d, C.de, C.ate)
                                            : digitos::ToAmountTrim(d, C.de, C.ate);
      }
    } else if constexpr (C.conversao == Conversao::Data || C.conversao == Conversao::DataOuVazia ||
                         C.conversao == Conversao::Data8) {
      const std::string_view campo = Sub(d, C.de, C.ate);
      TDateTime v;
      if (!(kComZeros && AllZeros(campo))) {
        v = C.conversao == Conversao::Data8 ? ToDate8(campo) : digitos::ToDate6(campo);
      }
      DataDe(t, C.alvo) = v;
      if constexpr (C.alvo2 != Alvo::Nenhum) DataDe(t, C.alvo2) = v;
    } else if constexpr (C.conversao == Conversao::Ocorrencia) {
      t.TipoOcorrencia = T.ocorrencia(digitos::ToInt(Sub(d, C.de, C.ate)));
    } else if constexpr (C.conversao == Conversao::TextoOcorrencia) {
      TextoDe(t, C.alvo) = ocorrencias_(Sub(d, C.de, C.ate));
    } else if constexpr (C.conversao == Conversao::TextoMotivo) {
      TextoDe(t, C.alvo) = motivos_(Sub(d, C.de, C.ate));
    } else if constexpr (C.conversao == Conversao::MotivoRecusa) {
      if (Recusa(t.TipoOcorrencia)) {
        const std::string texto = T.motivoRecusa(digitos::ToInt(Sub(d, C.de, C.ate)));
        TextoDe(t, C.alvo) = texto.empty() ? Text(d, C.de, C.ate) + " - Outros motivos" : texto;
      }
    } else if constexpr (C.conversao == Conversao::Especie) {
      t.EspecieDocumento = T.especie(Sub(d, C.de, C.ate));
    }
  }

  TextosPorCampo<TabelaDeTextos> ocorrencias_;
  TextosPorCampo<TabelaDeTextos> motivos_;
  int campo_ = 0;  // the first position of the field being read
};

// What the header of a CNAB400 return gives every slip: the payee's name
// (and code), the bank.
class DoCabecalho400 {
public:
  void Dar(TqbTitulo& t) const {
    t.Cedente.Nome = nome_;
    t.Cedente.ContaBancaria.Banco = banco_;
    if (comCodigo_) t.Cedente.CodigoCedente = codigo_;
  }

private:
  friend DoCabecalho400 LerCabecalho400(const Leitor400&, TqbCobranca&, const TStringList&, std::string_view,
                                        std::string_view);
  CompactText nome_;
  CompactText codigo_;
  TqbBanco banco_;
  bool comCodigo_ = false;
};

// The steps of a CNAB400 reader before the details: empties the slips,
// checks the header (AbrirRetorno400) and the whole file
// (ConferirRetorno400), reads the file's date and number and what it gives
// the slips, then runs the reader's check of the lines.
DoCabecalho400 LerCabecalho400(const Leitor400& leitor, TqbCobranca& cobranca, const TStringList& retorno,
                               std::string_view codigo, std::string_view nome);

// Where the bank's trailer layout declares the number of details and their
// total (Rodape400) and the file's trailer is in that layout, compares them
// with the slips read: a file whose details were repeated, dropped or
// changed and then numbered again is refused at the trailer's field
// (RecusarRetorno). A field of zeros declares nothing.
void ConferirRodape400(const Rodape400& rodape, TqbCobranca& cobranca, const TStringList& retorno);

// Reads a CNAB400 return by the bank's description L: the header, then one
// slip per detail record (LerDetalhes400), then what the trailer declares
// of them (ConferirRodape400).
template <const Leitor400& L>
bool LerRetorno400(TqbCobranca& cobranca, const TStringList& retorno, std::string_view codigo,
                   std::string_view nome) {
  // Whole objects of their own, as template arguments must be.
  static constexpr Tabelas kTabelas = L.tabelas;
  static constexpr Leiaute kDetalhe = L.detalhe;
  const DoCabecalho400 cabecalho = LerCabecalho400(L, cobranca, retorno, codigo, nome);
  LeitorDeCampos<kTabelas, L.zerosVazios> campos;
  LerDetalhes400(cobranca, retorno, [&](TqbTitulo& t, const Linha& d) {
    cabecalho.Dar(t);
    campos.template Ler<kDetalhe>(t, d);
  });
  ConferirRodape400(L.rodape, cobranca, retorno);
  return true;
}

}  // namespace tq::slips::exchange::rec
