// Bank 479 (Bank Boston): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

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

std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 3, "001")
      .F(30, 8, id.R0(t.Cedente.CodigoCedente, 8, kCodigoCedente))
      .F(38, 9, Blanks(9))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, "479")
      .F(80, 15, L("BANKBOSTON", 15))
      .F(95, 6, Date6(c.DataArquivo))
      .F(101, 8, "01600BPI")
      .F(109, 91, Blanks(91))
      .F(200, 8, Zeros(8))
      .F(208, 187, Blanks(187))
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
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 20, Blanks(20))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 9, id.R0(t.NossoNumero, 9, kNossoNumero))
      .F(72, 9, Amount(t.ValorDesconto, 9, t))
      .F(81, 1, " ")
      .F(82, 4, L("R$", 4))
      .F(86, 22, Blanks(22))
      .F(108, 1, "3")
      .F(109, 2, ocorrencia)
      .F(111, 10, L(t.SeuNumero, 10))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 13, Amount(t.ValorDocumento, 13, t))
      .F(140, 3, R0(ced.ContaBancaria.Banco.Codigo(), 3))
      .F(143, 5, Zeros(5))
      .F(148, 2, Especie(t.EspecieDocumento))
      .F(150, 1, "N")
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 2, "00")
      .F(159, 15, Blanks(15))
      .F(174, 6, Date6(t.DataDesconto))
      .F(180, 13, Amount(t.ValorDesconto, 13, t))
      .F(193, 13, Amount(t.ValorIOF, 13, t))
      .F(206, 13, Amount(t.ValorAbatimento, 13, t))
      .F(219, 2, Inscricao400(s.TipoInscricao))
      .F(221, 14, id.R0(s.NumeroCPFCGC, 14, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 37, L(e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro, 37))
      .F(312, 15, Blanks(15))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2))
      .F(352, 41, Blanks(41))
      .F(393, 2, "07")
      .F(395, 6, Num(index + 2, 6));
  return r.Take();
}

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

bool TqbBanco479::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  CheckSomenteCNAB400(cobranca, Codigo(), Nome());
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header(cobranca, primeiro); },
      [this](const TqbTitulo& t, int i) {
        const std::string ocorrencia = Ocorrencia(t.TipoOcorrencia);
        if (ocorrencia.empty()) throw ExchangeError(Format("Ocorrência não disponível para %s", Nome()));
        return Detail(t, i, ocorrencia);
      },
      Trailer400);
}

bool TqbBanco479::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange
