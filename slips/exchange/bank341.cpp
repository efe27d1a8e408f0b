// Bank 341 (Banco Itaú S.A.): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Maps the title's TipoOcorrencia to the two-digit movement code written into the detail record.
// Any type outside the eight listed aborts the whole remittance with an ExchangeError that names
// the title's nosso número and seu número. For example, a title marked toRemessaConcederDesconto
// never reaches Detail.
std::string Ocorrencia(const TqbTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaDispensarJuros: return "47";
    default:
      throw ExchangeError(Format("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", t.NossoNumero,
                                 t.SeuNumero));
  }
}

// Turns the document species into the bank's two-digit code. Some species share a code: both
// duplicata mercantil variants give "01", both promissory notes "02" and both service duplicatas
// "08". Every unlisted species, edOutros included, is written as "99".
std::string EspecieRemessa(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";
  }
}

// Fields are given as 1-based start and length: agency at 27-30, the fixed "00" at 31-32, account
// at 33-37 and its digit at 38, then blanks and the company block. Blanks run from 101 to 394 so
// that the fixed sequence "000001" fills 395-400 and closes the 400 columns. Agency and account
// come from the title passed in; the file date comes from the batch.
std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .R0(27, 4, conta.CodigoAgencia, kAgencia)
      .F(31, 2, "00")
      .R0(33, 5, conta.NumeroConta, kConta)
      .L(38, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(39, 8)
      .Empresa400(conta.Banco.Nome(), c.DataArquivo)
      .Blanks(101, 294)
      .F(395, 6, "000001");
  return r.Take();
}

// kLeitor mirrors this layout on the return side. Agency at 18-21, account at 24-28, its digit at
// 29 and nosso número at 63-70 are the ranges it reads back, so moving a field here means moving
// its Texto range there too. The occurrence code arrives as a string because the caller computes
// it, and may throw, before any field is written.
std::string Detail(const TqbTitulo& t, int index, const std::string& ocorrencia) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  Record r(400, t);
  // The fixed "I" at 108 is followed by Titulo400, which takes the occurrence and species codes
  // and covers the span up to 156, where the explicit "00" pairs resume. The sequence at 395-400
  // is index + 2 because the header holds 1. With the zero-based index, the first detail is 2 and
  // the last of n details is n + 1.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 4, conta.CodigoAgencia, kAgencia)
      .F(22, 2, "00")
      .R0(24, 5, conta.NumeroConta, kConta)
      .L(29, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(30, 8)
      .L(38, 25, t.SeuNumero)
      .R0(63, 8, t.NossoNumero, kNossoNumero)
      .Zeros(71, 13)
      .R0(84, 3, t.Carteira)
      .Blanks(87, 21)
      .F(108, 1, "I")
      .Titulo400(ocorrencia, EspecieRemessa(t.EspecieDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400()
      .InscricaoSacado400()
      .L(235, 30, s.Nome)
      .Blanks(265, 10)
      .EnderecoSacado400()
      .Blanks(352, 30)
      .Blanks(382, 4)
      .F(386, 6, "000000")
      .F(392, 2, "00")
      .F(394, 1, " ")
      .Num(395, 6, index + 2);
  return r.Take();
}

// Several return codes collapse into one kind. 6 (normal) and 8 (paid at the notary) both become
// toRetornoLiquidado, and 16 and 17 both mean a refused command. The long run of fee and charge
// codes becomes toRetornoDebitoTarifas, except 32, 34/45 and 35/46, which get their own kinds.
// Codes not listed, such as 4, 5 or 10, fall to toRetornoOutrasOcorrencias.
// VerificaOcorrenciaOriginal, set as textoOcorrencia in kLeitor, still gives them distinct labels.
TTipoOcorrencia Tipo(int n) {
  switch (n) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56: return toRetornoDebitoTarifas;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    default: return toRetornoOutrasOcorrencias;
  }
}

// Reverses EspecieRemessa for the species field, which kLeitor reads at 174-175. A blank field
// returns edOutros before ToInt runs. Shared codes come back as one species only: a title sent as
// edNotaPromissoriaRural goes out as "02" and returns as edNotaPromissoria. The "99" that
// EspecieRemessa writes for unlisted species comes back as edOutros.
TEspecieDocumento EspecieRetorno(std::string_view campo) {
  if (Trim(campo).empty()) return edOutros;
  switch (ToInt(campo)) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
  }
}

// Gives the text for one two-digit rejection reason. An unlisted number, 0 included, yields an
// empty string, and VerificaMotivoRejeicaoComando then leaves its result unchanged for that pair.
std::string Motivo(int n) {
  switch (n) {
    case 3: return "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA  PELO CEP OU CEP INVÁLIDO";
    case 4: return "ESTADO - SIGLA DO ESTADO INVÁLIDA";
    case 5: return "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO";
    case 7: return "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00";
    case 8: return "NOME DO SACADO - NÃO INFORMADO OU DESLOCADO";
    case 9: return "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA";
    case 10: return "LOGRADOURO - NÃO INFORMADO OU DESLOCADO";
    case 11: return "CEP\t- CEP NÃO NUMÉRICO";
    case 12: return "SACADOR / AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)";
    case 13: return "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO";
    case 14: return "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA";
    case 15: return "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO";
    case 18: return "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA";
    case 19: return "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA";
    case 21:
      return "AG. COBRADORA - CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE/ESTADO DA AGÊNCIA DIFERENTE DO ESTADO DO "
             "SACADO/AG. COBRADORA NÃO CONSTA NO CADASTRO OU  ENCERRANDO";
    case 22: return "CARTEIRA - CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)";
    case 27: return "CGC INAPTO - CGC DO CEDENTE INAPTO";
    case 29: return "CÓDIGO EMPRESA - CATEGORIA DA CONTA INVÁLIDA";
    case 35: return "VALOR DO IOF - IOF MAIOR QUE 5%";
    case 36: return "QTDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO";
    case 37: return "CGC/CPF DO SACADO - NÃO NUMÉRICO OU IGUAL A ZEROS";
    case 42: return "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA";
    case 52: return "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE";
    case 53: return "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE  - COBRANÇA MENSAGEM";
    case 54: return "DATA DE VENCTO - BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS";
    case 55: return "DEP/BCO CORRESP - CEP NÃO PERTENCE A DEPOSITÁRIA INFORMADA";
    case 56: return "DT VENCTO/BCO CORRESP - VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA";
    case 57: return "DATA DE VENCTO - CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS";
    case 60: return "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO";
    case 61: return "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO";
    case 62: return "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO";
    case 63: return "IMPORTÂNCIA POR DIA DE DESCONTO - NÃO PERMITIDO";
    case 64: return "EMISSÃO DO TÍTULO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA (VENDOR)";
    case 65: return "TAXA FINANCTO - TAXA INVÁLIDA (VENDOR)";
    case 66: return "DATA DE VENCTO - INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)";
    case 67: return "VALOR/QTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO";
    case 68: return "CARTEIRA - CARTEIRA INVÁLIDA";
    case 98:
      return "FLASH INVÁLIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO";
    case 99:
      return "FLASH INVÁLIDO - CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE";
    default: return {};
  }
}

using enum Alvo;

// Each Texto range covers both ends, so 18-21 holds the four-digit agency and 63-70 the
// eight-digit nosso número that Detail writes. The fields at 24-28 and 29 each feed two targets,
// the account and the payee code, from the same characters. The rejection field at 378-385 is read
// twice: raw into MotivoRejeicaoComando, and once more through TextoMotivo alongside the
// textoMotivo entry of tabelas.
constexpr Leitor400 kLeitor = {
    .abertura = Abertura400::MarcaETamanho,
    .numeroArquivo = {109, 113},
    .detalhe = kDetalhe400.Sem({NumeroDocumento})
                   .Com({
                       Texto(18, 21, CodigoAgencia),
                       Texto(24, 28, NumeroConta, CodigoCedente),
                       Texto(29, 29, DigitoConta, DigitoCodigoCedente),
                       Texto(63, 70, NossoNumero),
                       Texto(83, 85, Carteira),
                       Especie(174, 175),
                       DataOuVazia(296, 301, DataCredito),
                       InscricaoOutro(TipoInscricaoSacado),
                       Texto(325, 354, NomeSacado),
                       Texto(378, 385, MotivoRejeicaoComando),
                       TextoMotivo(378, 385),
                   })
                   .LerComOcorrencia({MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando}),
    .tabelas = {.ocorrencia = Tipo,
                .textoOcorrencia = &TqbBanco341::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco341::VerificaMotivoRejeicaoComando,
                .especie = EspecieRetorno},
};

}  // namespace

// Hands the shared CNAB400 writer this bank's header, the detail builder and the common
// Trailer400. Ocorrencia runs inside the lambda for each title, so an unsupported occurrence stops
// generation at that title, with its numbers in the message.
bool TqbBanco341::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), Header,
      [](const TqbTitulo& t, int i) { return Detail(t, i, Ocorrencia(t)); }, Trailer400);
}

bool TqbBanco341::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  // The reader layout is a template argument, so kLeitor is fixed at compile time and
  // LerRetorno400 receives only the batch, the lines and the bank's code and name.
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

// Two blanks return an empty string without calling ToInt. A code with no label, such as 7, also
// returns empty. For "06" the result is "06-LIQUIDAÇÃO NORMAL", and Tipo maps the same code to
// toRetornoLiquidado.
std::string TqbBanco341::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-ENTRADA CONFIRMADA";
    case 3: return "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)";
    case 4: return "04-ALTERAÇÃO DE DADOS - NOVA ENTRADA";
    case 5: return "05-ALTERAÇÃO DE DADOS - BAIXA";
    case 6: return "06-LIQUIDAÇÃO NORMAL";
    case 8: return "08-LIQUIDAÇÃO EM CARTÓRIO";
    case 9: return "09-BAIXA SIMPLES";
    case 10: return "10-BAIXA POR TER SIDO LIQUIDADO";
    case 11: return "11-EM SER (SÓ NO RETORNO MENSAL)";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 13: return "13-ABATIMENTO CANCELADO";
    case 14: return "14-VENCIMENTO ALTERADO";
    case 15: return "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)";
    case 16: return "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)";
    case 17: return "17-ALTERAÇÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)";
    case 18: return "18-COBRANÇA CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)";
    case 19: return "19-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO";
    case 20: return "20-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA";
    case 21: return "21-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR";
    case 23: return "23-PROTESTO ENVIADO A CARTÓRIO/TARIFA";
    case 24: return "24-INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)";
    case 25: return "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)";
    case 26: return "26-TARIFA DE AVISO DE COBRANÇA";
    case 27: return "27-TARIFA DE EXTRATO POSIÇÃO (B40X)";
    case 28: return "28-TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES";
    case 29: return "29-TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS";
    case 30: return "30-DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)";
    case 32: return "32-BAIXA POR TER SIDO PROTESTADO";
    case 33: return "33-CUSTAS DE PROTESTO";
    case 34: return "34-CUSTAS DE SUSTAÇÃO";
    case 35: return "35-CUSTAS DE CARTÓRIO DISTRIBUIDOR";
    case 36: return "36-CUSTAS DE EDITAL";
    case 37: return "37-TARIFA DE EMISSÃO DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA";
    case 38: return "38-TARIFA DE INSTRUÇÃO";
    case 39: return "39-TARIFA DE OCORRÊNCIAS";
    case 40: return "40-TARIFA MENSAL DE EMISSÃO DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA";
    case 41: return "41-DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)";
    case 42: return "42-DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES";
    case 43: return "43-DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS";
    case 44: return "44-DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS";
    case 45: return "45-DÉBITO MENSAL DE TARIFAS - PROTESTO";
    case 46: return "46-DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO";
    case 47: return "47-BAIXA COM TRANSFERÊNCIA PARA DESCONTO";
    case 48: return "48-CUSTAS DE SUSTAÇÃO JUDICIAL";
    case 51: return "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA";
    case 52: return "52-TARIFA MENSAL BAIXAS NA CARTEIRA";
    case 53: return "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA";
    case 54: return "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA";
    case 55: return "55-TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA";
    case 56: return "56-CUSTAS DE IRREGULARIDADE";
    case 57: return "57-INSTRUÇÃO CANCELADA(NOTA 20 - TABELA 8)";
    default: return {};
  }
}

// Reads the 8-character rejection field as up to four two-digit reasons. An all-blank field
// returns at once, a blank pair is skipped, and a pair with no known text leaves result alone.
// Each known reason overwrites the previous one, so only the last known reason survives. For
// "03040000", the text for 3 is replaced by the text for 4, "ESTADO - SIGLA DO ESTADO INVÁLIDA",
// and the two "00" pairs have no text.
std::string TqbBanco341::VerificaMotivoRejeicaoComando(std::string_view campo) {
  std::string result;
  if (campo == "        ") return result;
  // The i < 8 bound caps reading at four pairs even if the view is longer. A shorter view ends the
  // loop early, and an odd length leaves a final one-character pair.
  for (std::size_t i = 0; i < campo.size() && i < 8; i += 2) {
    const std::string_view par = campo.substr(i, 2);
    if (par == "  ") continue;
    const std::string texto = Motivo(ToInt(par));
    if (!texto.empty()) result = texto;
  }
  return result;
}

}  // namespace tq::slips::exchange
