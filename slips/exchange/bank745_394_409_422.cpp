// Banks 745 (Banco Citibank S.A.), 394 (Banco BMC S.A.), 409 (Unibanco) and
// 422 (Banco Safra S.A.): CNAB400 remittance and return on the skeleton of
// bank 745.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// The tag selects each bank's variant of the shared builders. Detail745 serves 745, 394 and 422;
// 409 has its own Header409 and Detail409, and 422 has its own Header422.
enum class Banco { b745, b394, b409, b422 };

// Only registration, rebate and protest have codes; every other type is written as "00" rather
// than raised. Detail745 uses this table for both 745 and 422, so a write-off request for either
// bank goes out as "00".
std::string Ocorrencia745(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaProtestar: return "09";
    default: return "00";
  }
}

// Detail745 picks this table only when banco is b394. Unlisted types also become "00". For
// toRemessaBaixar it gives "02", where Ocorrencia745 gives "00".
std::string Ocorrencia394(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaConcederDesconto: return "18";
    case toRemessaCancelarDesconto: return "19";
    default: return "00";
  }
}

// Detail745 uses this for all three banks it serves. Only the commercial duplicata ("01") and
// edOutros ("07") have codes; any other species is written as "00".
std::string Especie745(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edOutros: return "07";
    default: return "00";
  }
}

// Occurrence table for Detail409; unlisted types become "00".
std::string Ocorrencia409(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    default: return "00";
  }
}

// Species table for Detail409. edOutros gets "99", and any other unlisted species becomes "00".
std::string Especie409(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edNotaPromissoria: return "02";
    case edRecibo: return "05";
    case edLetraCambio: return "10";
    case edDuplicataServico: return "11";
    case edOutros: return "99";
    default: return "00";
  }
}

// Header shared by 745 and 394; the other two banks have their own. The company block takes the
// title's DataProcessamento, not the batch's file date.
std::string Header745(const TqbCobranca& c, const TqbTitulo& t, Banco banco) {
  Record r(400, t);
  r.Remessa400()
      .L(27, 20, t.Cedente.CodigoCedente, kCodigoCedente)
      .Empresa400(banco == Banco::b394 ? "BMC" : "CITIBANK", t.DataProcessamento)
      .F(101, 5, "01600")
      .F(106, 3, "BPI");
  // Only 394 writes the file number, as six digits at 109-114, the range kLeitor394 reads as
  // numeroArquivo; 745 leaves 109-394 blank. Both branches end at 394, so the "000001" sequence
  // lands at 395-400.
  if (banco == Banco::b394) {
    r.Num(109, 6, c.NumeroArquivo).Blanks(115, 280);
  } else {
    r.Blanks(109, 286);
  }
  r.F(395, 6, "000001");
  return r.Take();
}

// Each if or switch below fills the same column span for every bank, so the pieces always add up
// to 400 and the sequence lands at 395-400.
std::string Detail745(const TqbCobranca& c, const TqbTitulo& t, int index, Banco banco) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400, t);
  r.F(1, 1, "1").F(2, 2, Inscricao400(ced.TipoInscricao)).R0(4, 14, ced.NumeroCPFCGC, kCpfCedente);
  // The payee code field spans 18-37 in both branches: 14 characters plus 6 blanks for 422, 20
  // characters otherwise.
  if (banco == Banco::b422) {
    r.L(18, 14, ced.CodigoCedente, kCodigoCedente).Blanks(32, 6);
  } else {
    r.L(18, 20, ced.CodigoCedente, kCodigoCedente);
  }
  r.L(38, 25, t.SeuNumero);
  // Nosso número and the stretch up to 107 differ per bank. 394 writes 14 characters at 63-76 and
  // blanks to 107. 422 writes 9 characters at 63-71, blanks to 101 and fixed zero fields at
  // 102-107. 745, the default, writes "00" at 63-64, 12 characters at 65-76 and zeros to 107. Each
  // start and width matches the NossoNumero range of that bank's reader.
  switch (banco) {
    case Banco::b394: r.NossoNumero(63, 14, false).Blanks(77, 31); break;
    case Banco::b422:
      r.L(63, 9, t.NossoNumero, kNossoNumero)
          .Blanks(72, 30)
          .F(102, 1, "0")
          .F(103, 2, "00")
          .F(105, 1, " ")
          .F(106, 2, "00");
      break;
    default:
      r.F(63, 2, "00")
          .NossoNumero(65, 12, false)
          .F(77, 6, "000000")
          .F(83, 6, "000000")
          .Zeros(89, 13)
          .F(102, 6, "000000");
      break;
  }
  // Carteira goes at 108 and the occurrence at 109-110. Only 394 has its own occurrence table; 422
  // and 745 both use Ocorrencia745.
  r.L(108, 1, t.Carteira)
      .F(109, 2, banco == Banco::b394 ? Ocorrencia394(t.TipoOcorrencia) : Ocorrencia745(t.TipoOcorrencia))
      .L(111, 10, t.NumeroDocumento, kNumeroDocumento)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo());
  // 422 puts its four-digit agency and its digit at 143-147; the other banks write five zeros
  // there.
  if (banco == Banco::b422) {
    r.L(143, 4, conta.CodigoAgencia, kAgencia).RB(147, 1, conta.DigitoAgencia, kDigitoAgencia);
  } else {
    r.F(143, 5, "00000");
  }
  // Aceite is "A" only when AceiteDocumento is adSim and "N" otherwise. Encargos400 receives six
  // blanks for 422 and six zeros for the others.
  r.F(148, 2, Especie745(t.EspecieDocumento))
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .Date6(151, t.DataDocumento)
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400(banco == Banco::b422 ? "      " : "000000")
      .InscricaoSacado400()
      .L(235, 40, s.Nome)
      .L(275, 40, Endereco3(e));
  // The district fills 315-326 either way, as 10 characters plus 2 blanks for 422 and 12
  // characters otherwise, so Praca400 always starts at 327.
  if (banco == Banco::b422) {
    r.L(315, 10, e.Bairro).Blanks(325, 2);
  } else {
    r.L(315, 12, e.Bairro);
  }
  r.Praca400();
  // The tail covers 352-394. 422 has blanks to 388, the bank code at 389-391 and the file number
  // at 392-394. 394 has blanks to 393. 745 writes "00" at 392-393. Both 394 and 745 end with "9"
  // at 394.
  switch (banco) {
    case Banco::b422:
      r.Blanks(352, 37).R0(389, 3, conta.Banco.Codigo()).Num(392, 3, c.NumeroArquivo);
      break;
    case Banco::b394: r.Blanks(352, 40).Blanks(392, 2).F(394, 1, "9"); break;
    default: r.Blanks(352, 40).F(392, 2, "00").F(394, 1, "9"); break;
  }
  // With the header as record 1, the zero-based index puts the first detail at 2.
  r.Num(395, 6, index + 2);
  return r.Take();
}

// Agency (3) and its digit plus account (6) and its digit fill 27-37, with zeros to 46. Then come
// the company block with the title's processing date, "01600" and "BPI" at 101-108, and zeros up
// to 394.
std::string Header409(const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .R0(27, 3, conta.CodigoAgencia, kAgencia)
      .R0(30, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(31, 6, conta.NumeroConta, kConta)
      .L(37, 1, conta.DigitoConta, kDigitoConta)
      .Zeros(38, 9)
      .Empresa400("UNIBANCO", t.DataProcessamento)
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .Zeros(109, 286)
      .F(395, 6, "000001");
  return r.Take();
}

// Account and digit at 22-28 line up with the ranges kLeitor409 reads. The InstrucoesTexto text
// fills 74-103 and the fixed "R$14" fills 104-107. Titulo400 gets this bank's own occurrence and
// species codes, and 157-158 is "01" here where the other layouts write "00".
std::string Detail409(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  Record r(400, t);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 3, conta.CodigoAgencia, kAgencia)
      .R0(21, 1, conta.DigitoAgencia, kDigitoAgencia)
      .L0(22, 6, conta.NumeroConta, kConta)
      .L(28, 1, conta.DigitoConta, kDigitoConta)
      .Zeros(29, 9)
      .L(38, 25, t.SeuNumero)
      .NossoNumero(63, 11, true)
      .RB(74, 30, InstrucoesTexto(t))
      .F(104, 4, "R$14")
      .L(108, 1, t.Carteira)
      .Titulo400(Ocorrencia409(t.TipoOcorrencia), Especie409(t.EspecieDocumento))
      .F(157, 2, "01")
      .F(159, 2, "00")
      .Encargos400()
      .InscricaoSacado400()
      .L(235, 30, s.Nome)
      .Zeros(265, 10)
      .EnderecoSacado400()
      .Blanks(352, 30)
      .Zeros(382, 10)
      .F(392, 3, "000")
      .Num(395, 6, index + 2);
  return r.Take();
}

// The 14-character payee code sits at 27-40, with blanks to 46 and again from 101 to 391. The file
// number at 392-394 is the range kLeitor422 reads as numeroArquivo.
std::string Header422(const TqbCobranca& c, const TqbTitulo& t) {
  Record r(400, t);
  r.Remessa400()
      .L(27, 14, t.Cedente.CodigoCedente, kCodigoCedente)
      .Blanks(41, 6)
      .Empresa400("BANCO SAFRA", t.DataProcessamento)
      .Blanks(101, 291)
      .Num(392, 3, c.NumeroArquivo)
      .F(395, 6, "000001");
  return r.Take();
}

// ---------------------------------------------------------------------------
// Return

std::string Motivo745(int n) {
  // Reason texts for bank 745 keyed by two-digit code. An unlisted code gives an empty string,
  // which VerificaMotivoRejeicaoComando leaves out of the joined text.
  switch (n) {
    case 16: return "16-Id.registro de dados diferente de 1 (pos 1)";
    case 22: return "22-Número bancário inválido (pos 63)";
    case 24: return "24-Código de carteira inválido (pos 108)";
    case 25: return "25-Id.ocorrência inválido (pos.109)";
    case 26: return "26-Seu número inválido (pos 111)";
    case 27: return "27-Data de vencimento inválida (pos 121)";
    case 28: return "28-Valor do título inválido (pos 127)";
    case 29: return "29-Banco cobrador inválido (pos 140)";
    case 31: return "31-Espécie de título inválida (pos 148)";
    case 32: return "32-Código de aceite diferente de N (pos 150)";
    case 33: return "33-Data de emissão inválida (pos 151)";
    case 34: return "34-Código de instrução inválido (pos 157)";
    case 41: return "41-Id.inscrição sacado inválida (pos 219)";
    case 43: return "43-Falta nome do sacado (pos 235)";
    case 44: return "44-Falta endereço do sacado (pos 275)";
    case 46: return "46-Cep inválido (pos 330)";
    case 47: return "47-Falta Cidade do sacado (pos 335)";
    case 48: return "48-Falta sigla da UF do sacado (pos 350)";
    case 49: return "49-Sigla UF incompatível com o CEP";
    case 50: return "50-Número de seq. de dados inválida (pos 395)";
    case 52: return "52-Id.de trailler diferente de 9";
    case 53: return "53-Erro de sequência do trailler (pos 395)";
    case 57: return "57-Carteira incompatível (pos 108)";
    case 58: return "58-Dias de instrução inválidos (pos 159)";
    case 62: return "62-Valor do desconto maior que o valor do título";
    case 63: return "63-Data do desconto inválida na inclusão";
    case 68: return "68-Alteração inválida (título caucionado)";
    case 69: return "69-Data desconto inválida na alteração";
    case 71: return "71-Alteração para título não cadastrado";
    case 74: return "74-Alteração para título já baixado";
    case 75: return "75-Alteração para título já pago";
    case 76: return "76-Instrução para protesto de título já em cartório";
    case 78: return "78-Alteração de vencimento inválida";
    case 79: return "79-Alteração para desc.por antecipação inválida";
    case 80: return "80-Data de instrução de desconto inválida";
    case 81: return "81-Inclusão de título já cadastrado";
    case 84: return "84-Conta informada inválida";
    case 89: return "89-Tipo de moeda inválida (pos 394)";
    case 90: return "90-Prorrogação não permitida";
    case 91: return "91-Data para pagto. sem juros inválida (pos 386)";
    case 93: return "93-Alteração para título já protestado";
    case 94: return "94-Abatimento maior que o valor líquido (pos 206)";
    case 95: return "95-Vencimento não informado na alteração";
    case 96: return "96-Alteração com vencimento menor que o atual";
    case 97: return "97-Falta data de desconto em alteração desta data. Mantendo o vencimento original";
    default: return {};
  }
}

// Reasons in code order from 1 to 99, so entry n - 1 holds code n. Code 11 sits at index 10,
// "011-NOSSO NÚMERO FORA DA FAIXA".
const char* const kMotivos422[] = {
    "001-MOEDA INVÁLIDA",
    "002-MOEDA INVÁLIDA PARA CARTEIRA",
    "003-CARTEIRA 3 INVÁLIDA PARA TIPO DE MOEDA",
    "004-TIPO DE IOF. INVÁLIDO PARA COBRANÇA DE SEGUROS",
    "005-TIPO DE IOF. INVÁLIDO PARA VALOR DE IOF (SEGUROS)",
    "006-VALOR DE IOF INVÁLIDO (SEGUROS)",
    "007-CEP NÃO CORRESPONDE UF",
    "008-VALOR JUROS MAIOR QUE 5% DO VALOR DO TÍTULO",
    "009-USO EXCLUSIVO NÃO NUMÉRICO PARA COBRANCA EXPRESS",
    "010-SEU NUMERO - NÃO NUMÉRICO PARA CHEQUE",
    "011-NOSSO NÚMERO FORA DA FAIXA",
    "012-CEP DE CIDADE INEXISTENTE",
    "013-CEP FORA DE FAIXA DA CIDADE",
    "014-UF INVALIDO PARA CEP DA CIDADE",
    "015-CEP ZERADO",
    "016-CEP NÃO CONSTA NA TABELA SAFRA",
    "017-CEP NÃO CONSTA TABELA BCO. CORRESPONDENTE",
    "018-DADOS DO CHEQUE NÃO NÚMERICO",
    "019-PROTESTO IMPRATICÁVEL",
    "020-PRIMEIRA INSTRUÇÃO DE COBRANÇA INVALIDA",
    "021-SEGUNDA INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "022-SEGUNDA INSTR. ( 10 ) E TERCEIRA INSTR. INVALIDA",
    "023-TERCEIRA INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "024-DIGITO VERIFICADOR  C1 INVÁLIDO",
    "025-DIGITO VERIFICADOR  C2 INVÁLIDO",
    "026-CÓDIGO DE OPERAÇÃO/OCORRÊNCIA INVÁLIDO",
    "027-OPERAÇÃO INVÁLIDA PARA O CLIENTE",
    "028-NOSSO NÚMERO NÃO NUMÉRICO OU ZERADO",
    "029-NOSSO NÚMERO COM DÍGITO DE CONTROLE ERRADO",
    "030-VALOR DO ABATIMENTO NÃO NUMÉRICO OU ZERADO",
    "031-SEU NÚMERO EM BRANCO",
    "032-CÓDIGO DA CARTEIRA INVÁLIDO",
    "033-DIGITO VERIFICADOR C3 INVÁLIDO",
    "034-CÓDIGO DO TÍTULO INVÁLIDO",
    "035-DATA DE MOVIMENTO INVÁLIDA",
    "036-DATA DE EMISSÃO INVÁLIDA",
    "037-DATA DE VENCIMENTO INVÁLIDA",
    "038-DEPOSITÁRIA INVÁLIDA",
    "039-DEPOSITÁRIA INVÁLIDA PARA O CLIENTE",
    "040-DEPOSITÁRIA NÃO CADASTRADA NO BANCO",
    "041-CÓDIGO DE ACEITE INVÁLIDO",
    "042-ESPÉCIE DE TÍTULO INVÁLIDO",
    "043-INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "044-VALOR DO TÍTULO NÃO NUMÉRICO OU ZERADO",
    "045-DATA  DE OPERAÇÃO INVALIDA",
    "046-VALOR DE JUROS NÃO NUMÉRICO OU ZERADO",
    "047-DATA LIMITE PARA DESCONTO INVÁLIDA",
    "048-VALOR DO DESCONTO INVÁLIDO",
    "049-VALOR IOF. NÃO NUMÉRICO OU ZERADO (SEGUROS)",
    "050-ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\"  (Entrada de Título)",
    "051-CÓDIGO DE INSCRIÇÃO DO SACADO INVÁLIDO",
    "052-CÓDIGO DE INSCRIÇÃO / NÚMERO DE INSCRIÇÃO DO SACADO INVÁLIDO",
    "053-NÚMERO DE INSCRIÇÃO DO SACADO NÃO NUMÉRICO OU DÍGITO ERRADO",
    "054-NOME DO SACADO EM BRANCO",
    "055-ENDEREÇO DO SACADO EM BRANCO",
    "056-CLIENTE NAO RECADASTRADO",
    "057-CLIENTE BLOQUEADO",
    "058-PROCESSO DE CARTÓRIO INVÁLIDO",
    "059-ESTADO DO SACADO INVÁLIDO",
    "060-CEP / ENDEREÇO DIVERGEM DO CORREIO",
    "061-INSTRUÇÃO AGENDADA PARA AGÊNCIA",
    "062-OPERAÇÃO INVÁLIDA PARA A CARTEIRA",
    "063-CÓDIGO NÃO PREVISTO",
    "064-TÍTULO INEXISTENTE (TFC)",
    "065-OPERAÇÃO JÁ EXISTENTE PARA O TÍTULO",
    "066-TÍTULO JÁ EXISTE       (TFC)",
    "067-DATA DE VENCIMENTO INVÁLIDA PARA PROTESTO",
    "068-CEP DO SACADO NÃO CONSTA NA TABELA",
    "069-PRAÇA NÃO ATENDIDA PELO SERVIÇO CARTÓRIO",
    "070-AGÊNCIA INVÁLIDA",
    "071-CLIENTE NÃO CADASTRADO",
    "072-TÍTULO JÁ EXISTE (COB)",
    "073-TAXA OPERAÇÃO NÃO NUMÉRICA OU ZERADA  (VENDOR)",
    "074-TÍTULO FORA DE SEQÜÊNCIA",
    "075-TAXA DE OPERAÇÃO ZERADA   (VENDOR)",
    "076-EQUALIZAÇÃO NÃO NUMÉRICA OU INVÁLIDA  (VENDOR)",
    "077-TAXA NEGOCIADA NÃO NUMÉRICA OU ZERADA  (VENDOR)",
    "078-TÍTULO INEXISTENTE (COB)",
    "079-OPERAÇÃO NÃO CONCLUIDA",
    "080-TÍTULO JÁ CADASTRADO",
    "081-TÍTULO NÃO DESCONTADO",
    "082-CÓDIGO NÃO PREVISTO",
    "083-PRORROGAÇÃO / ALTERAÇÃO DE VENCIMENTO INVÁLIDA",
    "084-MOVIMENTO IGUAL AO CADASTRO DE EXISTÊNCIA DO COB",
    "085-CÓDIGO OPERAÇÃO COM PCB INVÁLIDO  ( OPERAÇÃO INVÁLIDA P/ CARTEIRA )",
    "086-ABATIMENTO MAIOR QUE VALOR DO TÍTULO",
    "087-ALTERAÇÃO DE CARTÓRIO INVÁLIDA",
    "088-CÓDIGO NÃO PREVISTO",
    "089-ALTERAÇÃO DE DATA DE PROTESTO INVÁLIDA",
    "090-MODALIDADE DE VENDOR INVALIDO",
    "091-PCB CTO INVALIDA",
    "092-DATA DE OPERAÇÃO CTO INVÁLIDA",
    "093-BAIXA DE TÍTULO DE OUTRA AGÊNCIA",
    "094-ENTRADA TÍTULO COBRANÇA DIRETA INVÁLIDA",
    "095-BAIXA TÍTULO COBRANÇA DIRETA INVÁLIDA",
    "096-VALOR DO TÍTULO INVÁLIDO",
    "097-MOEDA INVÁLIDA PARA BANCO CORRESPONDENTE",
    "098-PCB DO TFC DIVERGEM DA PCB DO COB",
    "099-INCLUSÃO DE TERCEIRA MOEDA INVÁLIDA",
};

// Pins the table at 99 entries, the upper bound that TqbBanco422::VerificaMotivoRejeicaoComando
// checks before indexing. Adding or dropping an entry breaks the build.
static_assert(sizeof(kMotivos422) / sizeof(kMotivos422[0]) == 99);

using enum Alvo;

// The return of bank 745, which banks 394, 409 and 422 follow: the
// occurrence, the rejection, the other credits and the collection expenses
// read after the other amounts.
constexpr Leiaute kDetalhe745 = kDetalhe400.LerPorUltimo(
    {OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, MotivoRejeicaoComando,
     DescricaoMotivoRejeicaoComando, ValorOutrosCreditos, ValorDespesaCobranca});

// Nosso número is read at 65-76, where Detail745 writes it for 745, and the agency at 169-173. The
// rejection field at 302-321 holds ten two-digit reasons for VerificaMotivoRejeicaoComando. Other
// credits are dropped from the layout.
constexpr Leitor400 kLeitor745 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .detalhe = kDetalhe745.Sem({ValorOutrosCreditos})
                   .Com({
                       Texto(65, 76, NossoNumero),
                       Texto(169, 173, CodigoAgencia),
                       Texto(302, 321, MotivoRejeicaoComando),
                       TextoMotivo(302, 321),
                   }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco745::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco745::VerificaMotivoRejeicaoComando},
};

// Bank 394 keeps the raw rejection field as its text.
constexpr Leitor400 kLeitor394 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {109, 114},
    .detalhe = kDetalhe745.Com({
        Texto(63, 76, NossoNumero),
        Texto(169, 172, CodigoAgencia),
        Texto(173, 173, DigitoConta),
        Texto(302, 351, MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando),
    }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno, .textoOcorrencia = &TqbBanco394::VerificaOcorrenciaOriginal},
    // Its trailer: "91", the number of details and their total.
    .rodape = {.marca = "91", .quantidade = {3, 10}, .total = {11, 23}, .enchimento = {24, 391}},
};

// Agency, account and digit come from 18-28 and nosso número from 63-72. The reason is a single
// two-digit code at 380-381, which is why TqbBanco409::VerificaMotivoRejeicaoComando parses one
// code rather than pairs. IOF and other credits are not read.
constexpr Leitor400 kLeitor409 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {392, 394},
    .detalhe = kDetalhe745.Sem({ValorIOF, ValorOutrosCreditos})
                   .Com({
                       Texto(18, 21, CodigoAgencia),
                       Texto(22, 27, NumeroConta),
                       Texto(28, 28, DigitoConta),
                       Texto(63, 72, NossoNumero),
                       Texto(380, 381, MotivoRejeicaoComando),
                       TextoMotivo(380, 381),
                   }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco409::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco409::VerificaMotivoRejeicaoComando},
};

// Nosso número comes from 63-71 and a three-digit reason from 105-107 that indexes kMotivos422.
// The agency is at 169-172 and the account digit at 173. The trailer ranges 369-376 and 377-391
// are where TqbBanco422::GerarRemessaCNAB400 writes the count and the total.
constexpr Leitor400 kLeitor422 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {392, 394},
    .detalhe = kDetalhe745.Com({
        Texto(63, 71, NossoNumero),
        Texto(105, 107, MotivoRejeicaoComando),
        TextoMotivo(105, 107),
        Texto(169, 172, CodigoAgencia),
        Texto(173, 173, DigitoConta),
    }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco422::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco422::VerificaMotivoRejeicaoComando},
    // Its trailer: blanks, then the number of details and their total.
    .rodape = {.quantidade = {369, 376}, .total = {377, 391}, .enchimento = {2, 368}},
};

}  // namespace

// Header745 and Detail745 need the batch and the bank tag as well as the title, so each is wrapped
// in a lambda that captures cobranca by reference and fixes Banco::b745.
bool TqbBanco745::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& t) { return Header745(cobranca, t, Banco::b745); },
      [&](const TqbTitulo& t, int i) { return Detail745(cobranca, t, i, Banco::b745); }, Trailer400);
}

bool TqbBanco745::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor745>(cobranca, retorno, Codigo(), Nome());
}

// Two blanks or an unlabelled code, for example "07", give an empty string.
std::string TqbBanco745::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-ENTRADA CONFIRMADA";
    case 3: return "03-TRANSAÇÃO REJEITADA";
    case 6: return "06-LIQUIDAÇÃO/PAGAMENTO";
    case 10: return "10-BAIXA";
    case 11: return "11-Em Ser (a vencer)";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 14: return "14-VENCIMENTO ALTERADO";
    case 15: return "15-PAGO EM CARTÓRIO";
    case 23: return "23-TÍTULO ENVIADO A CARTÓRIO";
    case 34: return "34-TÍTULO RETIRADO DE CARTÓRIO";
    case 51: return "51-CUSTO DE DISTRIBUIÇÃO";
    case 52: return "52-CUSTO DE PROTESTO";
    case 53: return "53-CUSTO DE SUSTAÇÃO";
    default: return {};
  }
}

// Reads the 20-character field as up to ten reasons and joins every known text, each followed by a
// space; unlike bank 341, no reason replaces another. For "2228" followed by 16 blanks, the result
// is "22-Número bancário inválido (pos 63) 28-Valor do título inválido (pos 127) ", trailing space
// included.
std::string TqbBanco745::VerificaMotivoRejeicaoComando(std::string_view campo) {
  std::string result;
  // The early return needs both blank content and exactly 20 characters. An all-blank field of
  // another length still goes through the loop, where every blank pair is skipped, so it too ends
  // empty.
  if (Trim(campo).empty() && campo.size() == 20) return result;
  for (std::size_t i = 0; i < campo.size() && i < 20; i += 2) {
    const std::string_view par = campo.substr(i, 2);
    if (par == "  ") continue;
    const std::string texto = Motivo745(ToInt(par));
    // Unknown codes add nothing, so a field holding only unlisted codes such as "01" returns an
    // empty string.
    if (!texto.empty()) result += texto + " ";
  }
  return result;
}

// 394 reuses Header745 and Detail745 with b394. It differs from 745 in the header's file number,
// the nosso número width and position, the occurrence table and its own trailer.
bool TqbBanco394::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& t) { return Header745(cobranca, t, Banco::b394); },
      [&](const TqbTitulo& t, int i) { return Detail745(cobranca, t, i, Banco::b394); },
      [&](int n, Currency total) {
        // Laid out as kLeitor394's rodape reads it: "91" at 1-2, the detail count at 3-10, the
        // total at 11-23, blanks to 391, the file number at 392-394, and the sequence n + 2, one
        // past the last detail at n + 1.
        Record r(400);
        r.F(1, 2, "91")
            .Num(3, 8, n)
            .Total(11, 13, total)
            .Blanks(24, 368)
            .Num(392, 3, cobranca.NumeroArquivo)
            .Num(395, 6, n + 2);
        return r.Take();
      });
}

bool TqbBanco394::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor394>(cobranca, retorno, Codigo(), Nome());
}

// Two blanks or an unlisted code give an empty string; for example 47, 48 and 60 have no label.
std::string TqbBanco394::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-Entrada confirmada";
    case 3: return "03-Transação rejeitada";
    case 4: return "04-Transf. de carteira (entrada)";
    case 5: return "05-Transf. de carteira (Baixa)";
    case 6: return "06-Liquidação normal";
    case 7: return "07-Liquidação por conta";
    case 8: return "08-Liquidação por saldo";
    case 9: return "09-Baixa automática";
    case 10: return "10-Baixa por instrução";
    case 11: return "11-Em ser";
    case 12: return "12-Abatimento concedido";
    case 13: return "13-Abatimento cancelado";
    case 14: return "14-Vencimento alterado";
    case 15: return "15-Liquidação em cartório";
    case 16: return "16-Liquidação por compensação";
    case 17: return "17-Outras liquidações";
    case 18: return "18-Juros dispensados";
    case 19: return "19-Tarifas bancárias";
    case 20: return "20-Outras baixas";
    case 21: return "21-Liquidação - baixado / devolvido";
    case 22: return "22-Entrada por transferência";
    case 23: return "23-Campo especial alterado";
    case 24: return "24-Confirmação recebimento instrução não protestar";
    case 25: return "25-Enviado para cartório";
    case 26: return "26-Protesto sustado";
    case 27: return "27-Protesto não sustado";
    case 28: return "28-Protesto devolvido para cartório";
    case 29: return "29-Débito custas cartoriais";
    case 30: return "30-Baixa por transferência";
    case 31: return "31-Entrada de sustação de protesto";
    case 32: return "32-Instrução de protesto acatada";
    case 33: return "33-Entrada de pedido de protesto";
    case 34: return "34-Emissão de carta de protesto";
    case 35: return "35-Cancelamento de protesto";
    case 36: return "36-Confirmação de recebimento de instrução protestar";
    case 37: return "37-Confirmação de recebimento de instrução sustar protesto e baixar o título";
    case 38: return "38-Confirmação de recebimento de instrução sustar protesto";
    case 39: return "39-Desconto concedido";
    case 40: return "40-Desconto cancelado";
    case 41: return "41-Protesto efetivado";
    case 42: return "42-Liquidação parcial";
    case 43: return "43-Outras tarifas";
    case 44: return "44-Pagamento de título protestado";
    case 45: return "45-Baixa por liquidação";
    case 46: return "46-Baixa por ter sido protestado";
    case 49: return "47-Pedido de baixa acatado";
    case 50: return "48-Pedido de baixa rejeitado";
    case 51: return "49-Pedido de alteração rejeitado";
    case 52: return "50-Pedido de alteração acatada";
    case 53: return "51-Prazo de devolução alterado";
    case 54: return "52-Alteração com reemissão de bloquete confirmada";
    case 55: return "53-Alteração da opção de protesto para devolução confirmada";
    case 56: return "54-Alteração da opção de devolução para protesto confirmada";
    case 86: return "55-Pagamento";
    case 87: return "56-Cobrança parcial";
    case 88: return "57-Pagamento após a baixa";
    case 98: return "58-Amortizações";
    case 99: return "59-Outros";
    default: return {};
  }
}

bool TqbBanco409::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  // This trailer takes only the count: "9" at 1, zeros at 2-391, the file number at 392-394 and
  // the sequence n + 2.
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header409, Detail409, [&](int n) {
    Record r(400);
    r.F(1, 1, "9").Zeros(2, 390).Num(392, 3, cobranca.NumeroArquivo).Num(395, 6, n + 2);
    return r.Take();
  });
}

bool TqbBanco409::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor409>(cobranca, retorno, Codigo(), Nome());
}

// Empty for two blanks or for codes without a label, such as 11.
std::string TqbBanco409::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-ENTRADA CONFIRMADA";
    case 3: return "03-ENTRADA REJEITADA";
    case 6: return "06-LIQUIDAÇÃO NORMAL";
    case 7: return "07-LIQUIDAÇÃO POR CONTA";
    case 8: return "08-LIQUIDAÇÃO POR SALDO";
    case 9: return "09-BAIXADO AUTOMATICAMENTE";
    case 10: return "10-BAIXADO CONFORME INSTRUÇÃO";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 14: return "14-VENCIMENTO ALTERADO";
    case 16: return "16-SEU NUMERO ALTERADO";
    case 18: return "18-DESPESA DE PROTESTO EFETIVADO";
    case 19: return "19-DESPESA DE SUSTAÇÃO DE TÍTULO";
    case 20: return "20-DESPESA COM ENTRADA EM CARTÓRIO";
    case 21: return "21-SOLICITAÇÃO DE SUSTAÇÃO CONFIRMADA";
    case 22: return "22-ENTRADA POR TRANSFERÊNCIA";
    case 23: return "23-EMISSÇO DE CARTA DE PROTESTO";
    case 30: return "30-BAIXA POR TRANSFERÉNCIA";
    case 31: return "31-SUSTAÇÃO EFETIVADA";
    case 33: return "33-PEDIDO DE PROTESTO CONFIRMADO";
    case 34: return "34-INÍCIO DO PROCESSO DE PROTESTO";
    case 35: return "35-TARIFA DE SUSTAÇÃO DE PROTESTO";
    case 36: return "36-TARIFA DE PROTESTO";
    case 37: return "37-TARIFA DE PERMANÊNCIA EM CARTEIRA";
    case 38: return "38-TARIFA DE REAPRESENTAÇÃO";
    case 39: return "39-TARIFA DE GARANTIA DE CRÉDITO";
    case 41: return "41-ENTRADA EM CARTÓRIO CONFIRMADA";
    case 45: return "45-DÉBITO DE TARIFA ACUMULADA";
    case 77: return "77-INSTRUÇÃO REJEITADA";
    case 86: return "86-PAGAMENTO INFORMATIVO";
    case 87: return "87-PAGAMENTO PARCIAL INFORMATIVO";
    case 88: return "88-PAGAMENTO APÓS BAIXA INFORMATIVO";
    case 89: return "89-TÍTULO PAGO EM CARTÓRIO INFORMATIVO";
    case 98: return "98-PAGAMENTO APÓS BAIXA";
    case 99: return "99-PAGAMENTO EM CARTÓRIO";
    default: return {};
  }
}

// Works on the single two-character code that kLeitor409 reads at 380-381, not on pairs. "09"
// gives "09-Nosso número duplicado"; "14" or two blanks give an empty string.
std::string TqbBanco409::VerificaMotivoRejeicaoComando(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 5: return "05-Tipo de transação / código do movimento inválido";
    case 7: return "07-Agência / conta e dígito inválido";
    case 8: return "08-Nosso número inválido";
    case 9: return "09-Nosso número duplicado";
    case 10: return "10-Carteira inválida";
    case 11: return "11-Forma de cadastramento do título inválida (Cliente não é troca de fitas)";
    case 12: return "12-Tipo de documento inválido";
    case 13: return "13-Identificação de emissão de bloqueto inválido";
    case 15: return "15-Características cobrança incompatível";
    case 16: return "16-Data de vencimento inválida";
    case 18: return "18-Vencimento fora do prazo de operação";
    default: return {};
  }
}

// Safra combines its own Header422 with the shared Detail745 in the b422 variant. Its trailer
// holds "9", blanks to 368, the count at 369-376 and the total at 377-391, the ranges kLeitor422's
// rodape reads, then the file number and the sequence n + 2.
bool TqbBanco422::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), Header422,
      [&](const TqbTitulo& t, int i) { return Detail745(cobranca, t, i, Banco::b422); },
      [&](int n, Currency total) {
        Record r(400);
        r.F(1, 1, "9")
            .Blanks(2, 367)
            .Num(369, 8, n)
            .Total(377, 15, total)
            .Num(392, 3, cobranca.NumeroArquivo)
            .Num(395, 6, n + 2);
        return r.Take();
      });
}

bool TqbBanco422::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor422>(cobranca, retorno, Codigo(), Nome());
}

// Empty for two blanks or for unlabelled codes such as 8.
std::string TqbBanco422::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-ENTRADA CONFIRMADA";
    case 3: return "03-ENTRADA REJEITADA";
    case 4: return "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)";
    case 5: return "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)";
    case 6: return "06-LIQUIDAÇÃO NORMAL";
    case 7: return "07-LIQUIDAÇÃO PARCIAL";
    case 9: return "09-BAIXADO AUTOMATICAMENTE";
    case 10: return "10-BAIXADO CONFORME INSTRUÇÕES";
    case 11: return "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 13: return "13-ABATIMENTO CANCELADO";
    case 14: return "14-VENCIMENTO ALTERADO";
    case 15: return "15-LIQUIDAÇÃO EM CARTÓRIO";
    case 16: return "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO";
    case 19: return "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO";
    case 20: return "20-CONFIRMAÇÃO DE SUSTAR PROTESTO";
    case 21: return "21-TRANSFERÊNCIA DE CEDENTE";
    case 23: return "23-TÍTULO ENVIADO A CARTÓRIO";
    case 40: return "40-BAIXA DE TÍTULO PROTESTADO";
    case 41: return "41-LIQUIDAÇÃO DE TÍTULO BAIXADO";
    case 42: return "42-TÍTULO RETIRADO DO CARTÓRIO";
    case 43: return "43-DESPESA DE CARTÓRIO";
    case 51: return "51-VALOR DO TÍTULO ALTERADO";
    default: return {};
  }
}

// A blank code gives an empty string. Otherwise ToInt and the 1-99 check pick kMotivos422[n - 1],
// so "011" yields "011-NOSSO NÚMERO FORA DA FAIXA" and "000" yields an empty string.
std::string TqbBanco422::VerificaMotivoRejeicaoComando(std::string_view codigo) {
  if (Trim(codigo).empty()) return {};
  const int n = ToInt(codigo);
  return n >= 1 && n <= 99 ? kMotivos422[n - 1] : std::string();
}

}  // namespace tq::slips::exchange
