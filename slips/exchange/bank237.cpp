// Bank 237 (Banco Bradesco S.A.): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Both values come from TqbBanco237, so the code checked by the shared routines and the name in
// the error texts match the class.
constexpr std::string_view kCodigo = TqbBanco237::kCodigo;
constexpr std::string_view kNome = TqbBanco237::kNome;

// The carteira goes to 30–33 of the header. The file number at 111–117 follows the literal MX at
// 109–110.
std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .F(27, 3, "000")
      .R0(30, 4, t.Carteira)
      .R0(34, 5, conta.CodigoAgencia, kAgencia)
      .R0(39, 7, conta.NumeroConta, kConta)
      .L(46, 1, conta.DigitoConta, kDigitoConta)
      .Empresa400(conta.Banco.Nome(), c.DataArquivo)
      .Blanks(101, 8)
      .F(109, 2, "MX")
      .Num(111, 7, c.NumeroArquivo)
      .Blanks(118, 277)
      .F(395, 6, "000001");
  return r.Take();
}

// Joins the address parts with single spaces and does not skip empty parts, so an empty
// Complemento leaves two spaces in a row. The result goes to 275–314 of the detail.
std::string EnderecoCompleto(const TqbEndereco& e) {
  return e.Rua + " " + e.Numero + " " + e.Complemento + " " + e.Bairro + " " + e.Cidade + " " + e.Estado();
}

// Positions 2–20 hold zeros instead of the payee's inscription. The carteira, agency, account and
// digit at 22–37 are the positions kLeitor reads back from a return.
std::string Detail(const TqbTitulo& t, int index) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  // The sequence number at 395 is index + 2, after the header's 000001. The instruction text fills
  // 335–394.
  r.F(1, 1, "1")
      .Zeros(2, 19)
      .F(21, 1, "0")
      .R0(22, 3, t.Carteira)
      .R0(25, 5, conta.CodigoAgencia, kAgencia)
      .R0(30, 7, conta.NumeroConta, kConta)
      .L(37, 1, conta.DigitoConta, kDigitoConta)
      .L(38, 25, t.SeuNumero)
      .R0(63, 3, conta.Banco.Codigo())
      .F(66, 5, "00000")
      .R0(71, 11, t.NossoNumero, kNossoNumero)
      .R0(82, 1, t.GetDigitoNossoNumero())
      .Zeros(83, 10)
      .F(93, 2, "1N")
      .Blanks(95, 11)
      .F(106, 1, "2")
      .Blanks(107, 2)
      .F(109, 2, "01")
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, "05")
      .F(150, 1, "N")
      .Date6(151, t.DataDocumento)
      .Blanks(157, 4)
      .Zeros(161, 13)
      .Blanks(174, 6)
      .Zeros(180, 13)
      .Zeros(193, 13)
      .Zeros(206, 13)
      .InscricaoSacado400()
      .L(235, 40, t.Sacado.Nome)
      .L(275, 40, EnderecoCompleto(t.Sacado.Endereco))
      .Blanks(315, 12)
      .L0(327, 8, t.Sacado.Endereco.CEP(), kCep)
      .L(335, 60, InstrucoesTexto(t))
      .Num(395, 6, index + 2);
  return r.Take();
}

// Codes 3, 24 and 99 all give toRetornoRegistroRecusado, and codes 27, 30 and 32 all give
// toRetornoComandoRecusado. Any unlisted code becomes toRetornoOutrasOcorrencias.
TTipoOcorrencia Tipo(int code) {
  switch (code) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6: return toRetornoLiquidado;
    case 9:
    case 10: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 15: return toRetornoLiquidadoEmCartorio;
    case 17: return toRetornoLiquidadoSemRegistro;
    case 18: return toRetornoAcertoDepositaria;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 21: return toRetornoDadosAlterados;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRegistroRecusado;
    case 27:
    case 30:
    case 32: return toRetornoComandoRecusado;
    case 28: return toRetornoDebitoTarifas;
    case 33: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 34: return toRetornoRetiradoDeCartorio;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
  }
}

// Code 0 has its own text for an accepted occurrence. Codes without a case return an empty string.
std::string MotivoRejeicao(int code) {
  switch (code) {
    case 0: return "00 - Ocorrencia aceita";
    case 17: return "17 - Data de vencimento anterior a data de emissão";
    case 21: return "21 - Espécie do Título inválido";
    case 24: return "24 - Data da emissão inválida";
    case 38: return "38 - Prazo para protesto inválido";
    case 39: return "39 - Pedido para protesto não permitido para título";
    case 43: return "43 - Prazo para baixa e devolução inválido";
    case 45: return "45 - Nome do Sacado inválido";
    case 46: return "46 - Tipo/num. de inscrição do Sacado inválidos";
    case 47: return "47 - Endereço do Sacado não informado";
    case 48: return "48 - CEP irregular";
    case 50: return "50 - CEP referente a Banco correspondente";
    case 53: return "53 - Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)";
    case 54: return "54 - Sacador/avalista não informado";
    case 67: return "67 - Débito automático agendado";
    case 68: return "68 - Débito não agendado - erro nos dados de remessa";
    case 69: return "69 - Débito não agendado - Sacado não consta no cadastro de autorizante";
    case 70: return "70 - Débito não agendado - Cedente não autorizado pelo Sacado";
    case 71: return "71 - Débito não agendado - Cedente não participa da modalidade de débito automático";
    case 72: return "72 - Débito não agendado - Código de moeda diferente de R$";
    case 73: return "73 - Débito não agendado -  Data de vencimento inválida";
    case 75: return "75 - Débito não agendado - Tipo do número de inscrição do sacado debitado inválido";
    case 86: return "86 - Seu número do documento inválido";
    default: return {};
  }
}

using enum Alvo;

// The detail drops SeuNumero and reads the text at 38–62 as NumeroDocumento. The credit date at
// 296–301 goes through DataOuVazia, and the refusal reason is read from 319–320 through
// MotivoRejeicao.
constexpr Leitor400 kLeitor = {
    .numeroArquivo = {109, 113},
    .detalhe = kDetalhe400.Sem({SeuNumero}).Com({
        Texto(22, 24, Carteira),
        Texto(25, 29, CodigoAgencia),
        Texto(30, 36, NumeroConta),
        Texto(37, 37, DigitoConta),
        Texto(38, 62, NumeroDocumento),
        Texto(71, 81, NossoNumero),
        Valor(189, 201, ValorOutrasDespesas),
        DataOuVazia(296, 301, DataCredito),
        MotivoRecusa(319, 320),
    }),
    .tabelas = {.ocorrencia = Tipo,
                .textoOcorrencia = &TqbBanco237::VerificaOcorrenciaOriginal,
                .motivoRecusa = MotivoRejeicao},
};

}  // namespace

bool TqbBanco237::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  // Only laCNAB400 is generated. laCNAB240 gets its own message, and any other layout gets the
  // generic one.
  switch (cobranca.LayoutArquivo) {
    case laCNAB240:
      throw ExchangeError(Format(
          "A geração de arquivo de remessa para o %s não está está disponível para o layout laCNAB240", kNome));
    case laCNAB400: return GerarRemessaCNAB400(cobranca, remessa);
    default: throw ExchangeError("Layout de arquivo inválido. Diferente de laCNAB400");
  }
}

bool TqbBanco237::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, kCodigo, kNome, Header, Detail, Trailer400);
}

bool TqbBanco237::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  // Slips are cleared before the checks, so any failure below leaves the collection empty.
  cobranca.Titulos().Clear();
  CheckNaoVazio(retorno);
  // The length of the first line picks the case. A length of 240 is refused as unsupported without
  // changing LayoutArquivo. Any length other than 400 sets laOutro before throwing. A length of
  // 400 sets laCNAB400 and goes on to the reader.
  const std::size_t n = retorno.front().size();
  if (n == 240) {
    throw ExchangeError(Format(
        "A leitura de arquivo de retorno para o %s não está está disponível para o layout laCNAB240", kNome));
  }
  if (n != 400) {
    cobranca.LayoutArquivo = laOutro;
    throw ExchangeError("Tamanho de registro inválido: " + std::to_string(n));
  }
  cobranca.LayoutArquivo = laCNAB400;
  return LerRetornoCNAB400(cobranca, retorno);
}

bool TqbBanco237::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, kCodigo, kNome);
}

// Gives the text for an original occurrence code. Two blanks return an empty string before ToInt
// is called, and codes without a case also return an empty string.
std::string TqbBanco237::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-Entrada Confirmada";
    case 3: return "03-Entrada Rejeitada";
    case 6: return "06-Liquidação  normal";
    case 9: return "09-Baixado Automaticamente via Arquivo";
    case 10: return "10-Baixado conforme instruções da Agência";
    case 11: return "11-Em Ser - Arquivo de Títulos pendentes";
    case 12: return "12-Abatimento Concedido";
    case 13: return "13-Abatimento Cancelado";
    case 14: return "14-Vencimento Alterado";
    case 15: return "15-Liquidação em Cartório";
    case 17: return "17-Liquidação após baixa ou Título não registrado";
    case 18: return "18-Acerto de Depositária";
    case 19: return "19-Confirmação Recebimento Instrução de Protesto";
    case 20: return "20-Confirmação Recebimento Instrução Sustação de Protesto";
    case 21: return "21-Acerto do Controle do Participante";
    case 23: return "22-Entrada do Título em Cartório";
    case 24: return "23-Entrada rejeitada por CEP Irregular";
    case 27: return "27-Baixa Rejeitada";
    case 28: return "28-Débito de tarifas/custas";
    case 30: return "30-Alteração de Outros Dados Rejeitados";
    case 32: return "32-Instrução Rejeitada";
    case 33: return "33-Confirmação Pedido Alteração Outros Dados";
    case 34: return "34-Retirado de Cartório e Manutenção Carteira";
    case 35: return "35-Desagendamento do débito automático";
    case 68: return "68-Acerto dos dados do rateio de Crédito";
    case 69: return "69-Cancelamento dos dados do rateio";
    default: return {};
  }
}

}  // namespace tq::slips::exchange
