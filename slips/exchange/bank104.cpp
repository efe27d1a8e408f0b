// Bank 104 (Caixa Economica Federal): CNAB240 and CNAB400 remittance and
// return.
#include "slips/check_digits.h"
#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Compared with positions 1–3 of a return header and passed to GerarRemessa240, GerarRemessa400
// and SegmentoQ240. The CNAB240 builders in this file write the same "104" as a literal.
constexpr std::string_view kCodigo = "104";
constexpr std::string_view kNome = "Caixa Economica Federal";

// Maps the document kind to the two-character code written at 107–108 of segment P. Kinds without
// a case are sent as "99".
std::string Especie(TEspecieDocumento e) {
  switch (e) {
    case edApoliceSeguro: return "20";
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataRural: return "06";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edFatura: return "18";
    case edLetraCambio: return "07";
    case edMensalidadeEscolar: return "21";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaDebito: return "19";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edNotaSeguro: return "16";
    case edParcelaConsorcio: return "22";
    case edRecibo: return "17";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    default: return "99";
  }
}

// Modulo 11 (weights up to 9, check-digit form) over the 5-digit branch and
// the 12-digit account.
std::string DigitoAgenciaConta(const TqbContaBancaria& conta) {
  // The result fills position 72 of the file header, 73 of the lote header and 37 of segment P, so
  // all three carry the same digit for one account.
  return Modulo11(R0(conta.CodigoAgencia, 5) + R0(conta.NumeroConta, 12), 9, false);
}

// Builds the CNAB240 file header from the first slip's payee. dv is computed once by the caller
// and shared with the lote header.
std::string FileHeader240(const TqbCobranca& c, const TqbTitulo& t, const std::string& dv) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(240, t);
  // Position 8 holds 0 and position 143 holds 1 here; LerRetornoCNAB240 requires 0 and 2 at those
  // places in a return header. The test literal at 192–211 is written only when TipoMovimento is
  // tmRemessaTeste; otherwise the field is blank.
  r.F(1, 3, "104")
      .F(4, 4, "0000")
      .F(8, 1, "0")
      .Blanks(9, 9)
      .F(18, 1, InscricaoCedente240(ced.TipoInscricao))
      .R0(19, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(33, 4, conta.CodigoAgencia, kAgencia)
      .R0(37, 11, ced.CodigoCedente, kCodigoCedente)
      .R0(48, 1, ced.DigitoCodigoCedente, kDigitoCodigoCedente)
      .Blanks(49, 4)
      .R0(53, 5, conta.CodigoAgencia, kAgencia)
      .R0(58, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(59, 12, conta.NumeroConta, kConta)
      .R0(71, 1, conta.DigitoConta, kDigitoConta)
      .F(72, 1, dv)
      .L(73, 30, ced.Nome)
      .L(103, 30, "CAIXA ECONOMICA FEDERAL")
      .Blanks(133, 10)
      .F(143, 1, "1")
      .Date8(144, c.DataArquivo)
      .F(152, 6, "000000")
      .Num(158, 6, c.NumeroArquivo)
      .F(164, 3, "030")
      .Zeros(167, 5)
      .Blanks(172, 20)
      .L(192, 20, c.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : "")
      .Blanks(212, 29);
  return r.Take();
}

// Builds the single lote header. The lote number 0001 at 4–7 matches the one written in each
// segment P.
std::string LoteHeader240(const TqbCobranca& c, const TqbTitulo& t, const std::string& dv) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(240, t);
  // Positions 9–11 hold R01 here, while a return lote header must hold T01. The file number at
  // 184–191 and the date at 192–199 are the fields LerRetornoCNAB240 reads back from a return lote
  // header; the date is also written again at 200.
  r.F(1, 3, "104")
      .F(4, 4, "0001")
      .F(8, 1, "1")
      .F(9, 1, "R")
      .F(10, 2, "01")
      .F(12, 2, "00")
      .F(14, 3, "020")
      .F(17, 1, " ")
      .F(18, 1, InscricaoCedente240(ced.TipoInscricao))
      .R0(19, 15, ced.NumeroCPFCGC, kCpfCedente)
      .R0(34, 4, conta.CodigoAgencia, kAgencia)
      .R0(38, 11, ced.CodigoCedente, kCodigoCedente)
      .R0(49, 1, ced.DigitoCodigoCedente, kDigitoCodigoCedente)
      .Blanks(50, 4)
      .R0(54, 5, conta.CodigoAgencia, kAgencia)
      .R0(59, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(60, 12, conta.NumeroConta, kConta)
      .R0(72, 1, conta.DigitoConta, kDigitoConta)
      .F(73, 1, dv)
      .L(74, 30, ced.Nome)
      .Blanks(104, 80)
      .Num(184, 8, c.NumeroArquivo)
      .Date8(192, c.DataArquivo)
      .Date8(200, c.DataArquivo)
      .Blanks(208, 33);
  return r.Take();
}

// Builds segment P of slip i. Its sequence number in the lote is 2 * i + 1 because each slip takes
// two lines, so slip 3 gets 00007, with its segment Q following it.
std::string SegmentoP(const TqbTitulo& t, int i, const std::string& movimento) {
  const auto& conta = t.Cedente.ContaBancaria;
  // The emission code is split into its first and second characters, which are written at 61 and
  // 62.
  const std::string emissao = Emissao240(t.EmissaoBoleto);
  Record r(240, t);
  // The movement code comes from the caller, which passes the same value to segment Q so both
  // lines of a slip agree.
  r.F(1, 3, "104")
      .F(4, 4, "0001")
      .F(8, 1, "3")
      .Num(9, 5, 2 * i + 1)
      .F(14, 1, "P")
      .F(15, 1, " ")
      .F(16, 2, movimento)
      .R0(18, 5, conta.CodigoAgencia, kAgencia)
      .R0(23, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(24, 12, conta.NumeroConta, kConta)
      .R0(36, 1, conta.DigitoConta, kDigitoConta)
      .F(37, 1, DigitoAgenciaConta(conta))
      .Blanks(38, 9)
      .R0(47, 11, t.NossoNumero, kNossoNumero)
      .F(58, 1, "1")
      .F(59, 1, "1")
      .F(60, 1, "2")
      .F(61, 1, emissao.substr(0, 1))
      .F(62, 1, emissao.substr(1, 1))
      .R0(63, 11, t.SeuNumero)
      .Blanks(74, 4)
      .Date8(78, t.DataVencimento)
      .Amount(86, 15, t.ValorDocumento)
      .F(101, 5, "00000")
      .F(106, 1, "0")
      .F(107, 2, Especie(t.EspecieDocumento))
      .Encargos240("4", Date8(t.DataVencimento));
  return r.Take();
}

// CNAB400 header. The file number goes to 390–394, which is where kLeitor400 looks for it in a
// return.
std::string Header400(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .R0(27, 4, conta.CodigoAgencia, kAgencia)
      .R0(31, 11, conta.NumeroConta, kConta)
      .L(42, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(43, 4)
      .Empresa400("C ECON FEDERAL", c.DataArquivo)
      .Blanks(101, 289)
      .Num(390, 5, c.NumeroArquivo)
      .F(395, 6, "000001");
  return r.Take();
}

// CNAB400 detail. The sequence number is index + 2 because the header is record 000001.
std::string Detail400(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  // Agency 18–21, account 22–32 and digit 33 use the same positions kLeitor400 reads back, as do
  // the nosso número at 63–72 and the carteira at 107–108. The instruction text goes in 77–106.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 4, conta.CodigoAgencia, kAgencia)
      .R0(22, 11, conta.NumeroConta, kConta)
      .L(33, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(34, 2)
      .F(36, 2, "00")
      .L(38, 25, t.SeuNumero)
      .R0(63, 10, t.NossoNumero, kNossoNumero)
      .R0(73, 1, t.GetDigitoNossoNumero())
      .Blanks(74, 3)
      .L(77, 30, InstrucoesTexto(t))
      .R0(107, 2, t.Carteira)
      .F(109, 2, "01")
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, "09")
      .F(150, 1, "N")
      .Date6(151, t.DataDocumento)
      .Blanks(157, 4)
      .Zeros(161, 58)
      .Sacado400()
      .Zeros(352, 16)
      .Blanks(368, 22)
      .F(390, 2, "00")
      .F(392, 2, "00")
      .F(394, 1, "1")
      .Num(395, 6, index + 2);
  return r.Take();
}

// ---------------------------------------------------------------------------
// Return

TTipoOcorrencia Tipo240(int n) {
  // CNAB240 return codes. Several codes share a type: 3 and 30 both give
  // toRetornoRegistroRecusado, and 6 and 17 both give toRetornoLiquidado. Unknown codes become
  // toRetornoOutrasOcorrencias.
  switch (n) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 30: return toRetornoRegistroRecusado;
    case 6:
    case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
  }
}

// Numbered apart from Tipo240: code 2 gives toRetornoBaixado here but toRetornoRegistroConfirmado
// in Tipo240. Unknown codes become toRetornoOutrasOcorrencias.
TTipoOcorrencia Tipo400(int n) {
  switch (n) {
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
    case 12:
    // Codes 6 through 12 and code 30 all give toRetornoDadosAlterados.
    case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21: return toRetornoLiquidado;
    case 22: return toRetornoLiquidadoEmCartorio;
    case 23: return toRetornoBaixadoPorDevolucao;
    case 24: return toRetornoBaixadoFrancoPagamento;
    case 25: return toRetornoBaixaPorProtesto;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31: return toRetornoManutencaoTituloVencido;
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
  }
}

// Text for the refusal code read from segment T positions 214–215. A code without a case gives an
// empty string.
std::string Rejeicao240(int n) {
  switch (n) {
    case 1: return "01 - Codigo do banco invalido";
    case 2: return "02 - Código do registro invalido";
    case 3: return "03 - Código do segmento invalido";
    case 5: return "05 - Código de movimento invalido";
    case 6: return "06 - Tipo/numero de inscricao do cedente invalidos";
    case 7: return "07 - Agência/Conta/DV invalido";
    case 8: return "08 - Nosso numero invalido";
    case 9: return "09 - Nosso numero duplicado";
    case 10: return "10 - Carteira invalida";
    case 11: return "11 - Forma de cadastramento do titulo invalido";
    case 12: return "12 - Tipo de documento invalido";
    case 13: return "13 - Identificacao da emissao do bloqueto invalida";
    case 14: return "14 - Identificacao da distribuicao do bloqueto invalida";
    case 15: return "15 - Caracteristicas da cobrança incompativeis";
    case 16: return "16 - Data de vencimento invalida";
    case 20: return "20 - Valor do titulo invalido";
    case 21: return "21 - Especie do titulo invalida";
    case 23: return "23 - Aceite invalido";
    case 24: return "24 - Data da emissao invalida";
    case 26: return "26 - Codigo de juros de mora invalido";
    case 27: return "27 - Valor/Taxa de juros de mora invalido";
    case 28: return "28 - Codigo do desconto invalido";
    case 29: return "29 - Valor do desconto maior ou igual ao valor do titulo";
    case 30: return "30 - Desconto a conceder nao confere";
    case 32: return "32 - Valor do IOF invalido";
    case 33: return "33 - Valor do abatimento invalido";
    case 37: return "37 - Codigo para protesto invalido";
    case 38: return "38 - Prazo para protesto invalido";
    case 40: return "40 - Titulo com ordem de protesto emitida";
    case 42: return "42 - Codigo para baixa/devolucao invalido";
    case 43: return "43 - Prazo para baixa/devolucao invalido";
    case 44: return "44 - Codigo da moeda invalido";
    case 45: return "45 - Nome do sacado nao informado";
    case 46: return "46 - Tipo/numero de inscricao do sacado invalidos";
    case 47: return "47 - Endereco do sacado não informado";
    case 48: return "48 - CEP invalido";
    case 49: return "49 - CEP sem praca de cobranca (nao localizado)";
    case 52: return "52 - Unidade da federacao invalida";
    case 53: return "53 - Tipo/numero de inscricao do sacador/avalista invalidos";
    case 57: return "57 - Codigo da multa invalido";
    case 58: return "58 - Data da multa invalida";
    case 59: return "59 - Valor/Percentual da multa invalido";
    case 60: return "60 - Movimento para titulo nao cadastrado";
    case 61: return "61 - Agencia cobradora invalida";
    case 62: return "62 - Tipo de impressao invalido";
    case 63: return "63 - Entrada para titulo ja cadastrado";
    case 68: return "68 - Movimentacao invalida para o titulo";
    case 69: return "69 - Alteracao de dados invalida";
    case 70: return "70 - Apelido do cliente nao cadastrado";
    case 71: return "71 - Erro na composição do arquivo";
    case 72: return "72 - Lote de servico invalido";
    case 73: return "73 - Codigo do cedente invalido";
    case 74: return "74 - Cedente nao pertence a cobranca eletronica/apelido nao confere com cedente";
    case 75: return "75 - Nome da empresa invalido";
    case 76: return "76 - Nome do banco invalido";
    case 77: return "77 - Codigo da remessa invalido";
    case 78: return "78 - Data/Hora de geracao do arquivo invalida";
    case 79: return "79 - Numero sequencial do arquivo invalido";
    case 80: return "80 - Numero da versao do Layout do arquivo/lote invalido";
    case 81: return "81 - Literal 'REMESSA-TESTE' valida somente para fase de testes";
    case 82: return "82 - Literal 'REMESSA-TESTE' obrigatorio para fase de testes";
    case 83: return "83 - Tipo/numero de inscricao da empresa invalidos";
    case 84: return "84 - Tipo de operacao invalido";
    case 85: return "85 - Tipo de servico invalido";
    case 86: return "86 - Forma de lancamento invalido";
    case 87: return "87 - Numero da remessa invalido";
    case 88: return "88 - Numero da remessa menor/igual que da remessa anterior";
    case 89: return "89 - Lote de servico divergente";
    case 90: return "90 - Numero sequencial do registro invalido";
    case 91: return "91 - Erro na sequência de segmento do registro detalhe";
    case 92: return "92 - Código de movimento divergente entre grupo de segmentos";
    case 93: return "93 - Quantidade de registros no lote invalido";
    case 94: return "94 - Quantidade de registros no lote divergente";
    case 95: return "95 - Quantidade de lotes do arquivo invalido";
    case 96: return "96 - Quantidade de lotes no arquivo divergente";
    case 97: return "97 - Quantidade de registros no arquivo invalido";
    case 98: return "98 - Quantidade de registros no arquivo divergente";
    default: return {};
  }
}

// Refusal texts for CNAB400, read from detail positions 80–82. Unknown codes return an empty
// string.
std::string Rejeicao400(int n) {
  switch (n) {
    case 1: return "01 - Movimento sem Cedente Correspondente";
    case 2: return "02 - Movimento sem Titulo Correspondente";
    case 8: return "08 - Movimento para Titulo já com Movimentacao no dia";
    case 9: return "09 - Nosso Numero nao Pertence ao Cedente";
    case 10: return "10 - Inclusao de Titulo ja Existente";
    case 12: return "12 - Movimento  Duplicado";
    case 13: return "13 - Entrada Invalida para Cobranca Caucionada (Cedente nao possui conta Caucao)";
    case 20:
      return "20 - CEP do Sacado nao Encontrado (Nao foi possivel a Determinacao da Agencia Cobradora para o Titulo)";
    case 21:
      return "21 - Agencia Cobradora nao Encontrada (Agencia Designada para Cobradora nao Cadastrada no Sistema)";
    case 45: return "45 - Data de Vencimento com prazo mais de 1 ano";
    case 49: return "49 - Movimento Invalido para Titulo Baixado/Liquidado";
    case 50: return "50 - Movimento Invalido para Titulo Protestado";
    case 54: return "54 - Faixa de CEP da Agencia Cobradora nao Abrange CEP do Sacado";
    case 55: return "55 - Titulo ja com Opcao de Devolucao";
    case 56: return "56 - Processo de Protesto em Andamento";
    case 57: return "57 - Titulo ja com Opcao de Protesto";
    case 58: return "58 - Processo de Devolucao em Andamento";
    case 59: return "59 - Novo Prazo p/ Protesto/ Devolucao Invalido";
    case 76: return "76 - Alteracao de Prazo de Protesto Invalida";
    case 77: return "77 - Alteracao de  Prazo  de  Devolução  Inválida";
    case 81: return "81 - CEP  do  Sacado  Inválido";
    case 82: return "82 - CGC/CPF  do  Sacado  Inválido  (Dígito  não  Confere)";
    default: return {};
  }
}

using enum Alvo;

// Both readers of bank 104 read a field of zeros or blanks as no date, no
// amount and file number 0.

// CNAB240: the payee of every slip from the file header; a slip from a
// segment T and the segment U after it.
constexpr Leiaute kCedente240 = {
    Inscricao240(18, TipoInscricao),
    Texto(19, 32, NumeroCPFCGC),
    Texto(33, 47, CodigoCedente),
    Texto(48, 48, DigitoCodigoCedente),
    Texto(53, 57, CodigoAgencia),
    Texto(58, 58, DigitoAgencia),
    Texto(59, 70, NumeroConta),
    Texto(71, 71, DigitoConta),
    Aparado(73, 102, NomeCedente),
};

// The occurrence at 16–17 is read twice: once as raw text into OcorrenciaOriginal and once as the
// occurrence field itself.
constexpr Leiaute kSegmentoT = Leiaute{
    Texto(16, 17, OcorrenciaOriginal),
    Ocorrencia(16, 17),
    MotivoRecusa(214, 215),
    Texto(47, 56, NossoNumero),
    Texto(59, 69, SeuNumero),
    Data8(74, 81, DataVencimento),
    Valor(82, 96, ValorDocumento),
    Inscricao240(133, TipoInscricaoSacado),
    Texto(135, 148, NumeroCPFCGCSacado),
    Aparado(149, 188, NomeSacado),
    Valor(199, 213, ValorDespesaCobranca),
}.LerComOcorrencia({MotivoRejeicaoComando});

// Segment U adds its amounts and dates to the same slip its segment T started, so it makes a slip
// of its own only when no T comes before it.
constexpr Leiaute kSegmentoU = {
    Valor(18, 32, ValorMoraJuros),
    Valor(33, 47, ValorDesconto),
    Valor(48, 62, ValorAbatimento),
    Valor(63, 77, ValorIOF),
    ValorAparado(108, 122, ValorOutrasDespesas),
    ValorAparado(123, 137, ValorOutrosCreditos),
    Data8(138, 145, DataOcorrencia),
    Data8(146, 153, DataCredito),
};

// Tables the CNAB240 LeitorDeCampos uses: Tipo240 for occurrences and Rejeicao240 for refusal
// texts.
constexpr Tabelas kTabelas240 = {.ocorrencia = Tipo240, .motivoRecusa = Rejeicao240};

// The opening checks need the CNAB400 size and mark and at least three lines. The file number is
// read from 390–394, where Header400 writes it.
constexpr Leitor400 kLeitor400 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .minimoLinhas = 3,
    .numeroArquivo = {390, 394},
    .zerosVazios = true,
    .detalhe = kDetalhe400.Sem({SeuNumero, DescricaoOcorrenciaOriginal})
                   .Com({
                       Texto(18, 21, CodigoAgencia),
                       Texto(22, 32, NumeroConta),
                       Texto(33, 33, DigitoConta),
                       Texto(38, 62, NumeroDocumento),
                       Texto(63, 72, NossoNumero),
                       MotivoRecusa(80, 82),
                       Texto(107, 108, Carteira),
                       Data(294, 299, DataCredito),
                   })
                   .LerComOcorrencia({MotivoRejeicaoComando}),
    .tabelas = {.ocorrencia = Tipo400, .motivoRecusa = Rejeicao400},
};

}  // namespace

// The CNAB240 generator is passed first and the CNAB400 generator second. This is the reverse of
// the argument order in LerRetorno.
bool TqbBanco104::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return DespacharRemessa(
      cobranca, remessa, [this](TqbCobranca& c, TStringList& r) { return GerarRemessaCNAB240(c, r); },
      [this](TqbCobranca& c, TStringList& r) { return GerarRemessaCNAB400(c, r); });
}

// GerarRemessa240 gets two builders: one that makes both headers from the first slip, and one that
// makes the P and Q lines of each slip from its index.
bool TqbBanco104::GerarRemessaCNAB240(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa240(
      cobranca, remessa, kCodigo, kNome,
      [&](const TqbTitulo& primeiro) {
        // The digit is computed once from the first slip's account and reused by both headers.
        const std::string dv = DigitoAgenciaConta(primeiro.Cedente.ContaBancaria);
        return std::array{FileHeader240(cobranca, primeiro, dv), LoteHeader240(cobranca, primeiro, dv)};
      },
      [](const TqbTitulo& t, int i) {
        // Computed once per slip so that segment P and segment Q carry the same movement code.
        const std::string movimento = Ocorrencia240(t);
        return std::array{SegmentoP(t, i, movimento), SegmentoQ240(kCodigo, t, i, movimento)};
      });
}

bool TqbBanco104::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, kCodigo, kNome, Header400, Detail400, Trailer400);
}

// Here the CNAB400 reader comes first and the CNAB240 reader second. The lambdas call the readers
// without returning their result.
bool TqbBanco104::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return DespacharRetorno(
      cobranca, retorno, [this](TqbCobranca& c, const TStringList& r) { LerRetornoCNAB400(c, r); },
      [this](TqbCobranca& c, const TStringList& r) { LerRetornoCNAB240(c, r); });
}

// Checks the file header, takes the payee from it and the file date and number from the lote
// header, then turns each segment T, together with the segment U after it, into one slip.
bool TqbBanco104::LerRetornoCNAB240(TqbCobranca& cobranca, const TStringList& retorno) const {
  // Slips are cleared before any check, so a refused file leaves no slips from an earlier read.
  cobranca.Titulos().Clear();
  // Four lines are the fewest a return can have: file header, lote header and the two last lines
  // that the loop below stops short of.
  if (retorno.size() < 4) throw ExchangeError("O retorno está vazio. Não há dados para processar");
  const std::string& h = retorno.front();
  if (h.size() != 240) {
    // The layout is set to laOutro before the throw so the caller can see the file was not
    // CNAB240. Once this check passes, the layout is laCNAB240 even if a later check throws.
    cobranca.LayoutArquivo = laOutro;
    throw ExchangeError("Tamanho de registro diferente de 240 bytes. Tamanho = " + std::to_string(h.size()) +
                        " bytes");
  }
  cobranca.LayoutArquivo = laCNAB240;
  // A return header carries 2 at position 143, where FileHeader240 writes 1 for a remittance.
  if (Sub(h, 143, 143) != "2") {
    throw ExchangeError(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
  }
  if (Sub(h, 1, 3) != kCodigo) {
    throw ExchangeError(Format("Este não é um retorno de cobrança do banco %s - %s", kCodigo, kNome));
  }
  // Record type 0 at position 8 marks a file header, the same value FileHeader240 writes.
  if (Sub(h, 8, 8) != "0") {
    throw ExchangeError("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  }
  ConferirRetorno240(cobranca, retorno);

  LeitorDeCampos<kTabelas240, true> campos;
  std::size_t i = 0;  // the line being read
  try {
    // The payee of the file header, given to the slip of every segment T.
    TqbTitulo arquivo;
    // The payee is read into a scratch slip and later copied into each slip that starts with a
    // segment T. The bank code is set separately from positions 1–3.
    campos.Ler<kCedente240>(arquivo, Linha(h));
    arquivo.Cedente.ContaBancaria.Banco.SetCodigo(Sub(h, 1, 3));

    // i always holds the line about to be read, so a CampoInvalido is reported on the right line.
    i = 1;
    const std::string& lote = retorno[1];
    // Lote header positions 9–11 must read T01; the remittance lote header built here has R01
    // there.
    if (Sub(lote, 9, 11) != "T01") throw ExchangeError("Este não é um lote de retorno de cobrança");
    const std::string_view data = Sub(lote, 192, 199);
    try {
      // Eight zeros give an empty TDateTime instead of a conversion error. Other text goes through
      // ToDate8, and a failure there is rethrown as CampoInvalido at position 192.
      cobranca.DataArquivo = AllZeros(data) ? TDateTime() : ToDate8(data);
    } catch (const SlipConversionError& e) {
      throw CampoInvalido(192, e.what());
    }
    try {
      // Zeros give file number 0. Otherwise the trimmed text is converted, and a failure is
      // reported at position 184.
      cobranca.NumeroArquivo = AllZeros(Sub(lote, 184, 191)) ? 0 : ToInt(Trim(Sub(lote, 184, 191)));
    } catch (const SlipConversionError& e) {
      throw CampoInvalido(184, e.what());
    }

    // Groups of a segment T and the segment U after it. A line of any other
    // segment (or of another lote) is skipped without a slip.
    const std::size_t fim = retorno.size() - 2;
    i = 2;
    while (i < fim) {
      const std::string_view segmento = Sub(retorno[i], 14, 14);
      // A line whose segment is neither T nor U advances i without adding a slip.
      if (segmento != "T" && segmento != "U") {
        ++i;
        continue;
      }
      // Each call of the lambda advances i by one or two, so the loop always moves on. A T is
      // consumed together with a U right after it, and a lone U is consumed on its own.
      AdicionarLido(cobranca.Titulos(), [&](TqbTitulo& t) {
        if (segmento == "T") {
          // Each slip gets the payee from the file header before its segment T fields are read.
          t.Cedente = arquivo.Cedente;
          campos.Ler<kSegmentoT>(t, Linha(retorno[i]));
          ++i;
        }
        // A U is read only while it is still before fim. A U with no T before it reaches here
        // directly and is read into a slip that has no payee.
        if (i < fim && Sub(retorno[i], 14, 14) == "U") {
          campos.Ler<kSegmentoU>(t, Linha(retorno[i]));
          ++i;
        }
      });
    }
  } catch (const CampoInvalido& e) {
    RecusarRetorno(cobranca, i + 1, static_cast<std::size_t>(e.Posicao()), e.what(), true);
  }
  // Also reached after a refused field, once RecusarRetorno returns.
  return true;
}

// CNAB400 reading goes through the shared reader, configured by kLeitor400.
bool TqbBanco104::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor400>(cobranca, retorno, kCodigo, kNome);
}

}  // namespace tq::slips::exchange
