// Bank 479 (Bank Boston): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// An unlisted type returns an empty string, which the lambda in GerarRemessa turns into an
// ExchangeError naming the bank.
std::string Ocorrencia(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarNumeroControle: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaDispensarJuros: return "14";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaConcederDesconto: return "71";
    case toRemessaCancelarDesconto: return "72";
    case toRemessaAlterarVencimento: return "74";
    default: return {};
  }
}

// School fees and receipts share "RE". Every other unlisted species, duplicata variants included,
// becomes "OT".
std::string Especie(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "DM";
    case edDuplicataServico: return "DS";
    case edMensalidadeEscolar: return "RE";
    case edNotaDebito: return "ND";
    case edNotaSeguro: return "NS";
    case edRecibo: return "RE";
    default: return "OT";
  }
}

// "001" sits at 27-29 and the eight-digit payee code at 30-37, the range kLeitor reads back as
// codigoCedente. "01600BPI" fills 101-108, and the rest up to 394 is blanks and zeros.
std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  Record r(400, t);
  r.Remessa400()
      .F(27, 3, "001")
      .R0(30, 8, t.Cedente.CodigoCedente, kCodigoCedente)
      .Blanks(38, 9)
      .Empresa400("BANKBOSTON", c.DataArquivo)
      .F(101, 8, "01600BPI")
      .Blanks(109, 91)
      .Zeros(200, 8)
      .Blanks(208, 187)
      .F(395, 6, "000001");
  return r.Take();
}

// The module's field list fills 384 positions. The 16 missing ones are placed
// so that the fields stand where the CNAB400 detail records of the other
// banks (and this bank's own return) have them: two blanks more before the
// "3" (occurrence code at 109-110, seu número at 111-120), thirteen after the
// "00" at 157-158 (discount date at 174-179, payer at 219-351), three after
// the address (CEP at 327-334), and the "07" at 393-394 just before the
// sequence number at 395-400.
std::string Detail(const TqbTitulo& t, int index, const std::string& ocorrencia) {
  const auto& ced = t.Cedente;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400, t);
  // The address is built from street, number, complement and district, joined by spaces and " - ",
  // and placed left-aligned in the 37 positions at 275-311.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .Blanks(18, 20)
      .L(38, 25, t.SeuNumero)
      .R0(63, 9, t.NossoNumero, kNossoNumero)
      .Amount(72, 9, t.ValorDesconto)
      .F(81, 1, " ")
      .L(82, 4, "R$")
      .Blanks(86, 22)
      .F(108, 1, "3")
      .F(109, 2, ocorrencia)
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, ced.ContaBancaria.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, Especie(t.EspecieDocumento))
      .F(150, 1, "N")
      .Date6(151, t.DataDocumento)
      .F(157, 2, "00")
      .Blanks(159, 15)
      .Date6(174, t.DataDesconto)
      .Amount(180, 13, t.ValorDesconto)
      .Amount(193, 13, t.ValorIOF)
      .Amount(206, 13, t.ValorAbatimento)
      .InscricaoSacado400()
      .L(235, 40, s.Nome)
      .L(275, 37, e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro)
      .Blanks(312, 15)
      .Praca400()
      .Blanks(352, 41)
      .F(393, 2, "07")
      .Num(395, 6, index + 2);
  return r.Take();
}

// 9 and 90 both mean written off. Eleven codes (10, 14, 16, 18, 20, 21, 23, 26, 28, 30, 32) all
// mean a refused command. Any code not listed becomes toRetornoOutrasOcorrencias.
TTipoOcorrencia Tipo(int n) {
  switch (n) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6: return toRetornoLiquidado;
    case 9:
    case 90: return toRetornoBaixado;
    case 10:
    case 14:
    case 16:
    case 18:
    case 20:
    case 21:
    case 23:
    case 26:
    case 28:
    case 30:
    case 32: return toRetornoComandoRecusado;
    case 11: return toRetornoTituloEmSer;
    case 13: return toRetornoVencimentoAlterado;
    case 15: return toRetornoProtestado;
    case 17: return toRetornoAbatimentoConcedido;
    case 19: return toRetornoProtestoSustado;
    case 22: return toRetornoAbatimentoCancelado;
    case 24: return toRetornoLiquidadoEmCartorio;
    case 25: return toRetornoDadosAlterados;
    case 29: return toRetornoLiquidadoParcialmente;
    case 31: return toRetornoJurosDispensados;
    case 33: return toRetornoEncaminhadoACartorio;
    case 36: return toRetornoDespesasProtesto;
    case 91: return toRetornoBaixaSolicitada;
    case 92: return toRetornoBaixaPorProtesto;
    default: return toRetornoOutrasOcorrencias;
  }
}

using enum Alvo;

// Bank 479 reads the kind of the occurrence only, and the payee's code and
// name from the header.
constexpr Leitor400 kLeitor = {
    .numeroArquivo = {391, 394},
    .nomeCedente = {38, 76},
    .codigoCedente = {30, 37},
    .detalhe = kDetalhe400
                   .Sem({Carteira, OcorrenciaOriginal, DescricaoOcorrenciaOriginal, NumeroDocumento,
                         ValorDespesaCobranca, ValorAbatimento, ValorOutrosCreditos})
                   .Com({
                       Texto(63, 71, NossoNumero),
                       Valor(228, 240, ValorDesconto),
                       Data(286, 291, DataCredito),
                       Texto(292, 331, NomeSacado),
                   }),
    .tabelas = {.ocorrencia = Tipo},
};

}  // namespace

// CheckSomenteCNAB400 runs before GerarRemessa400 is called, ahead of any record.
bool TqbBanco479::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  CheckSomenteCNAB400(cobranca, Codigo(), Nome());
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), Header,
      [this](const TqbTitulo& t, int i) {
        // The occurrence is looked up per title inside the lambda, so the first title whose type
        // Ocorrencia does not map stops the remittance with an ExchangeError.
        const std::string ocorrencia = Ocorrencia(t.TipoOcorrencia);
        if (ocorrencia.empty()) throw ExchangeError(Format("Ocorrência não disponível para %s", Nome()));
        return Detail(t, i, ocorrencia);
      },
      Trailer400);
}

// The reader takes nosso número from 63-71, the nine positions Detail fills with R0(63, 9).
bool TqbBanco479::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange
