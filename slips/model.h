// Bank slip model: one slip (TqbTitulo) with its payee, payer, addresses,
// accounts and bank, and a collection of slips (TqbCobranca) for the
// remittance and return files. Plain C++, no Qt.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "slips/text.h"

namespace tq::slips {

// ---------------------------------------------------------------------------
// Errors

// General failure of the slip library; the text is a Portuguese message for
// the user (e.g. "Os boletos para o banco 756 não estão disponíveis").
class SlipError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A text that must hold only decimal digits holds something else.
class SlipConversionError : public SlipError {
public:
  using SlipError::SlipError;
};

// ---------------------------------------------------------------------------
// Value types

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A calendar date as a count of whole days since 30/12/1899; 0 is "no date".
class TDateTime {
public:
  constexpr TDateTime() = default;
  static constexpr TDateTime FromSerial(std::int32_t days) { return TDateTime(days); }
  // Throws SlipError for a date that does not exist.
  static TDateTime FromYmd(int year, int month, int day);
  // "dd/mm/yyyy"; an empty or blank text gives the empty date. Throws SlipError
  // for any other text that is not a valid date.
  static TDateTime Parse(std::string_view ddmmyyyy);

  constexpr std::int32_t Serial() const { return days_; }
  constexpr bool IsEmpty() const { return days_ == 0; }
  Ymd ToYmd() const;
  // Pattern letters: dd, mm, yyyy, yy; everything else is copied. The empty
  // date formats as an empty text.
  std::string Format(std::string_view pattern = "dd/mm/yyyy") const;
  int DayOfYear() const;  // 1..366

  friend constexpr auto operator<=>(TDateTime, TDateTime) = default;

private:
  constexpr explicit TDateTime(std::int32_t days) : days_(days) {}
  std::int32_t days_ = 0;
};

// Money in fixed point with four decimal places (exact, no binary rounding).
class Currency {
public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromUnits(std::int64_t tenThousandths) { return Currency(tenThousandths); }
  static constexpr Currency FromCents(std::int64_t cents) { return Currency(cents * 100); }
  // "1234,56", "1.234,56", "-5", "0,5"; throws SlipError on anything else.
  static Currency Parse(std::string_view text);

  constexpr std::int64_t Units() const { return units_; }
  // Whole cents, rounded half away from zero.
  std::int64_t Cents() const;
  constexpr bool IsZero() const { return units_ == 0; }
  // "#,##0.00" with the Brazilian separators: 1.234,56
  std::string Format() const;

  friend constexpr auto operator<=>(Currency, Currency) = default;
  friend constexpr Currency operator+(Currency a, Currency b) { return Currency(a.units_ + b.units_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return Currency(a.units_ - b.units_); }

private:
  constexpr explicit Currency(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

// ---------------------------------------------------------------------------
// Enumerations (stored in one byte, numbered from 0 in this order)

enum TTipoInscricao : std::uint8_t { tiPessoaFisica, tiPessoaJuridica, tiOutro };

enum TAceiteDocumento : std::uint8_t { adSim, adNao };

enum TEmissaoBoleto : std::uint8_t { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TLayoutArquivo : std::uint8_t { laCNAB240, laCNAB400, laOutro };

enum TTipoMovimento : std::uint8_t { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento : std::uint8_t {
  edAluguel,
  edApoliceSeguro,
  edCheque,
  edContrato,
  edContribuicaoConfederativa,
  edCosseguros,
  edDividaAtivaEstado,
  edDividaAtivaMunicipio,
  edDividaAtivaUniao,
  edDuplicataMercantil,
  edDuplicataMercantialIndicacao,
  edDuplicataRural,
  edDuplicataServico,
  edDuplicataServicoIndicacao,
  edFatura,
  edLetraCambio,
  edMensalidadeEscolar,
  edNotaCreditoComercial,
  edNotaCreditoExportacao,
  edNotaCreditoIndustrial,
  edNotaCreditoRural,
  edNotaDebito,
  edNotaPromissoria,
  edNotaPromissoriaRural,
  edNotaSeguro,
  edOutros,
  edParcelaConsorcio,
  edRecibo,
  edTriplicataMercantil,
  edTriplicataServico,
  edWarrant,
};

enum TTipoOcorrencia : std::uint8_t {
  toRemessaRegistrar,
  toRemessaBaixar,
  toRemessaDebitarEmConta,
  toRemessaConcederAbatimento,
  toRemessaCancelarAbatimento,
  toRemessaConcederDesconto,
  toRemessaCancelarDesconto,
  toRemessaAlterarVencimento,
  toRemessaProtestar,
  toRemessaCancelarInstrucaoProtesto,
  toRemessaDispensarJuros,
  toRemessaAlterarNomeEnderecoSacado,
  toRemessaAlterarNumeroControle,
  toRemessaOutrasOcorrencias,
  toRetornoRegistroConfirmado,
  toRetornoRegistroRecusado,
  toRetornoComandoRecusado,
  toRetornoLiquidado,
  toRetornoLiquidadoEmCartorio,
  toRetornoLiquidadoParcialmente,
  toRetornoLiquidadoSaldoRestante,
  toRetornoLiquidadoSemRegistro,
  toRetornoLiquidadoPorConta,
  toRetornoBaixaSolicitada,
  toRetornoBaixado,
  toRetornoBaixadoPorDevolucao,
  toRetornoBaixadoFrancoPagamento,
  toRetornoBaixaPorProtesto,
  toRetornoRecebimentoInstrucaoBaixar,
  toRetornoBaixaOuLiquidacaoEstornada,
  toRetornoTituloEmSer,
  toRetornoRecebimentoInstrucaoConcederAbatimento,
  toRetornoAbatimentoConcedido,
  toRetornoRecebimentoInstrucaoCancelarAbatimento,
  toRetornoAbatimentoCancelado,
  toRetornoRecebimentoInstrucaoConcederDesconto,
  toRetornoDescontoConcedido,
  toRetornoRecebimentoInstrucaoCancelarDesconto,
  toRetornoDescontoCancelado,
  toRetornoRecebimentoInstrucaoAlterarDados,
  toRetornoDadosAlterados,
  toRetornoRecebimentoInstrucaoAlterarVencimento,
  toRetornoVencimentoAlterado,
  toRetornoAlteracaoDadosNovaEntrada,
  toRetornoAlteracaoDadosBaixa,
  toRetornoRecebimentoInstrucaoProtestar,
  toRetornoProtestado,
  toRetornoRecebimentoInstrucaoSustarProtesto,
  toRetornoProtestoSustado,
  toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
  toRetornoDebitoEmConta,
  toRetornoRecebimentoInstrucaoAlterarNomeSacado,
  toRetornoNomeSacadoAlterado,
  toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
  toRetornoEnderecoSacadoAlterado,
  toRetornoEncaminhadoACartorio,
  toRetornoRetiradoDeCartorio,
  toRetornoRecebimentoInstrucaoDispensarJuros,
  toRetornoJurosDispensados,
  toRetornoManutencaoTituloVencido,
  toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
  toRetornoTipoCobrancaAlterado,
  toRetornoDespesasProtesto,
  toRetornoDespesasSustacaoProtesto,
  toRetornoDebitoCustasAntecipadas,
  toRetornoCustasCartorioDistribuidor,
  toRetornoCustasEdital,
  toRetornoProtestoOuSustacaoEstornado,
  toRetornoDebitoTarifas,
  toRetornoAcertoDepositaria,
  toRetornoOutrasOcorrencias,
};

// ---------------------------------------------------------------------------
// Model

// An address.
class TqbEndereco {
public:
  CompactText Rua;
  CompactText Numero;
  CompactText Complemento;
  CompactText Bairro;
  CompactText Cidade;
  CompactText EMail;

  // State: at most 2 characters; a longer text keeps its first two.
  const CompactText& Estado() const { return estado_; }
  void SetEstado(std::string_view value);
  // Postal code: at most 8 characters. The separators of a typed CEP
  // ("12345-678", "12.345-678") are dropped first, so the 8 digits stay.
  const CompactText& CEP() const { return cep_; }
  void SetCEP(std::string_view value);

  void CopiarDados(const TqbEndereco& source);

private:
  CompactText estado_;
  CompactText cep_;
};

class BankModule;

// The bank of an account: a three-character code or empty.
class TqbBanco {
public:
  std::string Codigo() const { return std::string(CodigoView()); }
  std::string_view CodigoView() const { return std::string_view(codigo_.data(), temCodigo_ ? 3 : 0); }
  // Formatted to 3 characters, right-aligned, zero-filled; "000" clears it.
  // The bank module of the code is found here, once.
  void SetCodigo(std::string_view value);
  // The bank module of the code, nullptr when the system knows no such bank
  // (and while the code is empty).
  const BankModule* Modulo() const { return modulo_; }
  // Modulo 11 check digit of the code (empty while the code is empty).
  std::string Digito() const;
  // The bank's name from its bank module; throws SlipError
  // "O banco %s não está disponível" when there is none.
  std::string Nome() const;

  void CopiarDados(const TqbBanco& source);

private:
  const BankModule* modulo_ = nullptr;
  std::array<char, 3> codigo_{};
  bool temCodigo_ = false;
};

class TqbContaBancaria {
public:
  CompactText CodigoAgencia;
  CompactText DigitoAgencia;
  CompactText NumeroConta;
  CompactText DigitoConta;
  CompactText NomeCliente;
  // The room the bank leaves after its code may take the inscription kind
  // of the party that holds the account.
  [[no_unique_address]] TqbBanco Banco;

  void CopiarDados(const TqbContaBancaria& source);
};

// A party of a slip (the payer is one).
class TqbPessoa {
public:
  CompactText NumeroCPFCGC;
  CompactText Nome;
  TqbEndereco Endereco;
  // TipoInscricao may take the room the account leaves after its bank.
  [[no_unique_address]] TqbContaBancaria ContaBancaria;
  TTipoInscricao TipoInscricao = tiPessoaFisica;

  void CopiarDados(const TqbPessoa& source);
};

// The payee.
class TqbCedente : public TqbPessoa {
public:
  CompactText CodigoCedente;
  CompactText DigitoCodigoCedente;

  void CopiarDados(const TqbCedente& source);
};

class TqbCobCodBar;

// Fixed buffers of a bar code (44 digits) and of its typeable line (54
// characters), for callers that make many of them.
using CodigoBarraDigitos = std::array<char, 44>;
using LinhaDigitavelTexto = std::array<char, 54>;

// The texts a bank writes on its slips (agência/código do cedente, nosso
// número with its check digit, carteira and espécie).
struct TqbTextosBoleto {
  std::string AgenciaCodigoCedente;
  std::string NossoNumero;
  std::string Carteira;
  std::string Especie;
};

inline constexpr std::string_view kLocalPagamentoPadrao = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";

// One bank slip. Every text is a CompactText (one word; the default place of
// payment is the library's constant).
class TqbTitulo {
public:
  CompactText Name;
  std::int64_t Tag = 0;

  CompactText OcorrenciaOriginal;
  CompactText DescricaoOcorrenciaOriginal;
  CompactText MotivoRejeicaoComando;
  CompactText DescricaoMotivoRejeicaoComando;
  CompactText LocalPagamento = CompactText::Fixed(kLocalPagamentoPadrao);
  // The payer is declared ahead of the payee, so that the fields the bar
  // code reads (the payee's account and code, the slip's numbers, due date
  // and amount) lie together.
  TqbPessoa Sacado;
  TqbCedente Cedente;
  CompactText SeuNumero;
  CompactText NossoNumero;  // without its check digit
  CompactText NumeroDocumento;
  CompactText Carteira;
  TDateTime DataVencimento;
  Currency ValorDocumento;
  TDateTime DataProcessamento;
  TDateTime DataDocumento;
  TDateTime DataOcorrencia;
  TDateTime DataCredito;
  TDateTime DataAbatimento;
  TDateTime DataDesconto;
  TDateTime DataMoraJuros;
  TDateTime DataProtesto;
  TDateTime DataBaixa;
  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  TAceiteDocumento AceiteDocumento = adNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  Currency ValorDespesaCobranca;
  Currency ValorAbatimento;
  Currency ValorDesconto;
  Currency ValorMoraJuros;
  Currency ValorIOF;
  Currency ValorOutrasDespesas;
  Currency ValorOutrosCreditos;
  std::vector<std::string> Instrucoes;

  // Copies every datum of the source except Name and Tag.
  void CopiarDados(const TqbTitulo& source);

  // Check digit of the nosso número by the slip's bank module (one character;
  // two for bank 021, three for bank 399). Throws SlipError when the bank has
  // no module or a field does not fit the bank's rules.
  std::string GetDigitoNossoNumero() const;
  // The 44-digit bar code. Throws SlipError (never a wrong code) for a bank
  // without module, non-digits, a due date before 07/10/1997, a negative
  // amount or one above 99.999.999,99, or a number too long for its field.
  TqbCobCodBar GerarCodigoBarra() const;
  // The same code written into a fixed buffer, and with it its typeable
  // line; fails as the form above.
  void GerarCodigoBarra(CodigoBarraDigitos& codigo) const;
  void GerarCodigoBarra(CodigoBarraDigitos& codigo, LinhaDigitavelTexto& linha) const;
  // The slip texts of the bank: what the printed slip shows and what is
  // stored as the formatted nosso número. Throws SlipError as
  // GetDigitoNossoNumero does.
  TqbTextosBoleto GetTextosBoleto() const;
};

// A list of slips that owns them. A slip keeps its place in memory while it
// is in the list (a reference to it stays good when others are added or
// deleted).
class TqbTituloList {
public:
  TqbTituloList();
  TqbTituloList(TqbTituloList&& other) noexcept;
  TqbTituloList& operator=(TqbTituloList&& other) noexcept;
  ~TqbTituloList();

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range with a clear text for an index outside the list.
  TqbTitulo& GetTitulo(int index);
  const TqbTitulo& GetTitulo(int index) const;
  // Appends a copy (CopiarDados) of the given slip; the given slip stays the
  // caller's.
  void AdicionarCopia(const TqbTitulo& titulo);
  // Appends a new slip (the values of a newly created TqbTitulo) and returns
  // it, for filling in place.
  TqbTitulo& Adicionar();
  // Makes room for `count` slips in all without moving the list again.
  void Reserve(int count);
  void Delete(int index);
  void Clear();

private:
  struct Lote;
  void* Lugar();
  void NovosLotes(std::size_t capacidade);
  template <typename Make>
  TqbTitulo& Inserir(Make&& make);

  std::vector<TqbTitulo*> items_;
  std::vector<Lote> lotes_;    // the memory of the slips
  std::size_t atual_ = 0;      // the run new slips are taken from
  std::vector<void*> livres_;  // places of deleted slips
};

// A collection of slips for one remittance or return file.
class TqbCobranca {
public:
  std::string Name;
  std::int64_t Tag = 0;

  std::string NomeArquivo;
  std::int32_t NumeroArquivo = 0;
  TDateTime DataArquivo;
  TLayoutArquivo LayoutArquivo = laCNAB400;
  TTipoMovimento TipoMovimento = tmRetorno;

  TqbTituloList& Titulos() { return titulos_; }
  const TqbTituloList& Titulos() const { return titulos_; }

private:
  TqbTituloList titulos_;
};

// A bar picture: one byte a pixel, row by row, 1 black and 0 white.
struct BarImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
  bool Black(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x] != 0; }
};

// The bar code of one slip.
class TqbCobCodBar {
public:
  std::string CodigoBarra;  // 44 digits

  // Interleaved 2 of 5 elements ("1" wide, "0" narrow), starting with a bar:
  // "0000" + the interleaved digits + "100"; "Erro" when the code holds a
  // character other than a digit.
  std::string GetBarras() const;
  // The typeable line "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE"
  // (54 characters, 47 digits). Throws SlipError unless the code is 44 digits.
  std::string GetLinhaDigitavel() const;
  // The same line written into a fixed buffer.
  void GetLinhaDigitavel(LinhaDigitavelTexto& linha) const;
  // The bar picture, 50 pixels high, narrow elements 1 pixel and wide ones 3;
  // for "Erro" a small picture that shows that word.
  BarImage GetImagem() const;
};

}  // namespace tq::slips
