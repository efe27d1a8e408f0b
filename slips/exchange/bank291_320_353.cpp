// Banks 291 (Banco BCN S.A.), 320 (Banco Ind. e Com. S.A.) and 353 (Banco
// Santander): CNAB400 remittance; the return layout of bank 291 with the
// differences of the other two.
#include <iterator>

#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Codes shared by banks 291 and 320; unlike banks 275 and 356, an unmapped occurrence is written
// as 00 instead of stopping the remittance, and banco320 only changes the code for dispensing
// interest, which becomes 11.
std::string Ocorrencia291(TTipoOcorrencia o, bool banco320) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaDispensarJuros: return banco320 ? "11" : "00";
    default: return "00";
  }
}

// Bank 291 codes only two document kinds; every other kind is written as 00.
std::string Especie291(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edOutros: return "07";
    default: return "00";
  }
}

// Bank 320 has its own table; edOutros gives 99 while unlisted kinds give 00, so the two fallbacks
// stay distinct.
std::string Especie320(TEspecieDocumento e) {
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

// Bank 353 adds 07 for changing the control number, has no code for dispensing interest and writes
// 00 for anything else.
std::string Ocorrencia353(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaAlterarNumeroControle: return "07";
    case toRemessaProtestar: return "09";
    default: return "00";
  }
}

// Bank 353 numbers service duplicates 06, where bank 320 uses 11; unlisted kinds give 00.
std::string Especie353(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edNotaPromissoria: return "02";
    case edApoliceSeguro: return "03";
    case edRecibo: return "05";
    case edDuplicataServico: return "06";
    default: return "00";
  }
}

// Agency in two digits plus its check digit, account in six plus its digit, the processing date
// rather than a file date, and the file number six digits at 389-394, the same positions
// kLeitor291 reads the file number from on return.
std::string Header291(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .Blanks(27, 10)
      .R0(37, 2, conta.CodigoAgencia, kAgencia)
      .R0(39, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(40, 6, conta.NumeroConta, kConta)
      .L(46, 1, conta.DigitoConta, kDigitoConta)
      .Empresa400("BCN", t.DataProcessamento)
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .Blanks(109, 280)
      .Num(389, 6, c.NumeroArquivo)
      .F(395, 6, "000001");
  return r.Take();
}

// Each detail is numbered index + 2 after the header's 000001; Titulo400 fills the span after the
// carteira at 108 with the bank 291 occurrence and kind codes, and the trailer comes from the
// shared Trailer400.
std::string Detail291(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .Blanks(18, 10)
      .R0(28, 2, conta.CodigoAgencia, kAgencia)
      .R0(30, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(31, 6, conta.NumeroConta, kConta)
      .L(37, 1, conta.DigitoConta, kDigitoConta)
      .L(38, 25, t.SeuNumero)
      .Blanks(63, 12)
      .L(75, 8, t.NossoNumero, kNossoNumero)
      .Blanks(83, 25)
      .L(108, 1, t.Carteira)
      .Titulo400(Ocorrencia291(t.TipoOcorrencia, false), Especie291(t.EspecieDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400()
      .Sacado400()
      .Blanks(352, 40)
      .Blanks(392, 3)
      .Num(395, 6, index + 2);
  return r.Take();
}

// The header carries the cedent code instead of agency and account and has no file number: 109-115
// hold seven zeros, the positions kLeitor320 reads as the file number.
std::string Header320(const TqbTitulo& t) {
  Record r(400, t);
  r.Remessa400()
      .RB(27, 10, t.Cedente.CodigoCedente, kCodigoCedente)
      .Blanks(37, 10)
      .Empresa400("BIC BANCO", t.DataProcessamento)
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .F(109, 7, "0000000")
      .Blanks(116, 279)
      .F(395, 6, "000001");
  return r.Take();
}

// Passing banco320 = true turns dispensing interest into 11; NossoNumero writes eight characters
// at 63, the span kLeitor320 reads back, and 392-394 end in 009 before the sequence.
std::string Detail320(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  Record r(400, t);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .RB(18, 10, ced.CodigoCedente, kCodigoCedente)
      .Blanks(28, 10)
      .L(38, 25, t.SeuNumero)
      .NossoNumero(63, 8, false)
      .Blanks(71, 37)
      .L(108, 1, t.Carteira)
      .Titulo400(Ocorrencia291(t.TipoOcorrencia, true), Especie320(t.EspecieDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400()
      .Sacado400()
      .Blanks(352, 40)
      .F(392, 2, "00")
      .F(394, 1, "9")
      .Num(395, 6, index + 2);
  return r.Take();
}

// Agency three digits plus digit, account seven plus digit, then the cedent code, and a
// three-digit file number at 392-394, matching the numeroArquivo of kLeitor353.
std::string Header353(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .R0(27, 3, conta.CodigoAgencia, kAgencia)
      .R0(30, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(31, 7, conta.NumeroConta, kConta)
      .L(38, 1, conta.DigitoConta, kDigitoConta)
      .L(39, 8, t.Cedente.CodigoCedente, kCodigoCedente)
      .Empresa400("SANTANDER", t.DataProcessamento)
      .Zeros(101, 16)
      .Blanks(117, 275)
      .Num(392, 3, c.NumeroArquivo)
      .F(395, 6, "000001");
  return r.Take();
}

// The details repeat the header's agency, account and cedent code at 18-37 and call NossoNumero
// with true where bank 320 passes false; the fixed zeros and blanks fill 71-107 up to the carteira
// at 108.
std::string Detail353(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 3, conta.CodigoAgencia, kAgencia)
      .R0(21, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(22, 7, conta.NumeroConta, kConta)
      .L(29, 1, conta.DigitoConta, kDigitoConta)
      .L(30, 8, ced.CodigoCedente, kCodigoCedente)
      .L(38, 25, t.SeuNumero)
      .NossoNumero(63, 8, true)
      .F(71, 6, "000000")
      .F(77, 1, " ")
      .F(78, 1, "0")
      .F(79, 4, "0000")
      .F(83, 2, "00")
      .Zeros(85, 13)
      .Blanks(98, 4)
      .F(102, 6, "000000")
      .L(108, 1, t.Carteira)
      .Titulo400(Ocorrencia353(t.TipoOcorrencia), Especie353(t.EspecieDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400()
      .Sacado400()
      .Blanks(352, 30)
      .Blanks(382, 10)
      .F(392, 2, "00")
      .F(394, 1, " ")
      .Num(395, 6, index + 2);
  return r.Take();
}

// ---------------------------------------------------------------------------
// Return

const char* const kMotivos291[] = {
    "01-Código do banco inválido",
    "02-Código do registro detalhe inválido",
    "03-Data da remessa inválida",
    "04-Agência/conta/dígito inválido",
    "05-Código da carteira inválido",
    "06-Nosso número inválido",
    "07-Data de vencimento inválido",
    "08-Valor do título inválido",
    "09-Espécie de título inválido",
    "10-Data de emissão inválida 11 Código de aceite inválido",
    nullptr,
    "12-Valor do desconto inválido",
    "13-Data de desconto inválida",
    "14-CEP inválido",
    "15-Instrução 1 inválida",
    "16-Instrução 2 inválida",
    "17-Taxa de juro inválida",
    "18-Valor da mora inválido",
    "19-Nome do sacado inválido",
    "20-Endereço do sacado inválido",
    "21-Cidade do sacado inválido",
    "22-Bairro do sacado inválido",
    "23-Estado do sacado inválido",
    "24-Tipo de inscrição do sacado inválido",
    "25-Tipo de fita remessa inválida",
    "26-Tipo de moeda inválida",
    "27-Valor do IOF inválido",
    "28-Agência cobradora inválida",
    "29-Razão controle inválido",
    "30-Responsabilidade inválida",
    "31-Inscrição do Cedente inválido",
    "32-CGC do Cedente inválido",
    "33-Controle da empresa inválido",
    "34-Praça cobradora inválida",
    "35-Valor do abatimento inválido",
    "36-Sequência do registro inválido",
    "37-Data do vencimento inválido",
    "38-Espécie de título inválido para cheque",
    "39-Custódia/Caução de cheque bloqueado",
    "40-Cheque com tipo de cobrança inválido",
    nullptr,
    "42-Instrução especial inválida",
    "43-Taxa de juro inválido p/ Banco. Correspondente",
    "44-Mora inválido p/ Banco. Correspondente",
    "45-Sacador/avalista invalido para Banco Correspondente",
    "46-Instrução especial inválida para Banco Correspondente",
    "47-Espécie de título inválido para Banco Correspondente",
    "48-CEP não cadastrado 49 Cedente - Conta Garantida - ECC",
    nullptr,
    "50-Número de Título Inválido para Cliente Pré-impresso",
    "51-Registro de entrada em duplicidade",
    "52-Moeda não identificada",
    "53-CPF/CGC do sacado sem correspondente no BCNPag",
    "54-Registro com caracter minúsculo - Reg. Aceito",
    "55-Seu número  com caracter não EBCDIC - Reg. Aceito",
    "56-Nome do Sacado com caracter não EBCDIC - Reg. Aceito",
    "57-Endereço do sacado com caracter não EBCDIC - Reg. Aceito",
    "58-Cidade do sacado com caracter não EBCDIC - Reg. Aceito",
    "59-Bairro do sacado com caracter não EBCDIC - Reg. Aceito",
    "60-Estado do sacado com caracter não EBCDIC - Reg. Aceito",
    "61-Nome avalista com caracter não EBCDIC - Reg. Aceito",
    "62-CGC/CPF do sacado inválido - Reg. Aceito",
    "63-CGC/CPF do sacado dígito inválido - Reg. Aceito",
    "64-CGC/CPF do sacado inválido - Reg. Rejeitado",
    "65-CGC/CPF do sacado digito inválido - Reg. Rejeitado",
    nullptr,
    "67-CEP não cadastrado para praça BCN",
    "68-Praça do CEP não cumpre cartório",
    "69-Digito do nosso numero não confere",
    "70-IOF maior que valor do título",
    "71-Instrução de título bloqueada",
    "72-Registro sem  correspondente",
    "73-Instrução inválida para código de registro 003",
    "74-Inválido para vendor eletrônico",
    "75-Inválido envio de títulos com mensagem para Banco correspondente",
    "76-Número do CMC7 inválido",
    "77-Banco/Agência/Conta de Débito Inv. Ou não cadastrado",
    "78-Cobrança caução não aceita alteração Valor menor que o cadastrado",
    "79-Protesto inválido para espécie de título",
    "80-Protesto inválido - CGC do sacado inválido",
    "81-Data emissão maior que data do vencimento",
    "82-Banco/Ag. Cobradora não disponível p/ cob. Dólar",
    "83-Título não acolhido",
    nullptr,
    "85-Numero bancário do Banco  Correspondente - Dígito inválido",
    "86-Título não possui praça no Bradesco",
    "87-Título Vendor - Praça não atendida por BCN/Bradesco",
    "88-Sufixo do Cep inválido - Registro aceito",
};

// Exactly 88 slots, so code n maps to index n - 1 for n from 1 to 88; the null slots are codes 11,
// 41, 49, 66 and 84, which VerificaMotivoRejeicaoComando skips.
static_assert(std::size(kMotivos291) == 88);

using enum Alvo;

// The return of bank 291, which banks 320 and 353 follow: the collecting
// agency at 169-173, the occurrence and the rejection read after the
// amounts.
constexpr Leiaute kDetalhe291 =
    kDetalhe400.Com({Texto(169, 172, CodigoAgencia), Texto(173, 173, DigitoConta)})
        .LerPorUltimo({OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, MotivoRejeicaoComando,
                       DescricaoMotivoRejeicaoComando, ValorDespesaCobranca});

// Nosso número comes from 139-146, the collection expense from 202-214, and ten characters of
// rejection from 299-308, read as five two-digit codes by VerificaMotivoRejeicaoComando.
constexpr Leitor400 kLeitor291 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {389, 394},
    .detalhe = kDetalhe291.Com({
        Texto(139, 146, NossoNumero),
        Valor(202, 214, ValorDespesaCobranca),
        Texto(299, 308, MotivoRejeicaoComando),
        TextoMotivo(299, 308),
    }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco291::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco291::VerificaMotivoRejeicaoComando},
};

// The file number is read from the zeros the header writes at 109-115, nosso número from 63-70,
// and a single two-digit rejection code from 135-136, decoded by VeriRejeicao.
constexpr Leitor400 kLeitor320 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {109, 115},
    .detalhe = kDetalhe291.Com({
        Texto(63, 70, NossoNumero),
        Texto(135, 136, MotivoRejeicaoComando),
        TextoMotivo(135, 136),
    }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco320::VeriOcorrencia,
                .textoMotivo = &TqbBanco320::VeriRejeicao},
};

// No motive table is given, so only the occurrence text is looked up; nosso número is read from
// the eight characters Detail353 writes at 63.
constexpr Leitor400 kLeitor353 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {392, 394},
    .detalhe = kDetalhe291.Com({Texto(63, 70, NossoNumero)}),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno, .textoOcorrencia = &TqbBanco353::VerificaOcorrenciaOriginal},
    // The trailer as the module writes it: the number of details and their
    // total, then zeros.
    .rodape = {.quantidade = {2, 7}, .total = {8, 20}, .enchimento = {21, 394}, .caractere = '0'},
};

}  // namespace

// Uses the shared Trailer400, while bank 353 builds its own zero-filled trailer.
bool TqbBanco291::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header291, Detail291, Trailer400);
}

// Reading is driven entirely by kLeitor291, fixed at compile time as the template argument.
bool TqbBanco291::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor291>(cobranca, retorno, Codigo(), Nome());
}

// A blank code gives empty text before ToInt is tried; any code not listed, such as 04, also gives
// empty text.
std::string TqbBanco291::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-Entrada Confirmada";
    case 3: return "03-Entrada Rejeitada";
    case 6: return "06-Liquidação Normal";
    case 8: return "08-Liquidação em Cartório";
    case 9: return "09-Baixado Automaticamente (Condição de cadastro)";
    case 10: return "10-Baixado conf. Instrução";
    case 11: return "11-Títulos em Ser (posição mensal da carteira)";
    case 12: return "12-Abatimento concedido";
    case 13: return "13-Abatimento cancelado";
    case 14: return "14-Vencimento alterado";
    case 15: return "15-Protesto confirmado";
    case 20: return "20-Sustação de protesto confirmada";
    case 28: return "28-Debito de Custas Cartorárias";
    case 30: return "30-Alteração de outros dados rejeitados";
    case 33: return "33-Confirmação de Pedido de Alteração de  outros dados";
    case 52: return "52-Pedido de baixa rejeitado";
    case 54: return "54-Instrução de abatimento rejeitada";
    case 55: return "55-Cancelamento de abatimento rejeitado";
    case 56: return "56-Alteração de vencimento rejeitada";
    case 59: return "59-Protesto rejeitado";
    case 68: return "68-Sustação de protesto rejeitado";
    case 69: return "69-Instrução em processamento";
    case 90: return "90-Transferência de Carteira";
    case 91: return "91-Título Protestado";
    default: return {};
  }
}

// Walks the field two characters at a time, skipping blank pairs, codes outside 1-88 and null
// slots; each recognised code overwrites the result, so only the last one survives. With 0306
// followed by six blanks the result is 06-Nosso número inválido, and an all-blank field gives
// empty text.
std::string TqbBanco291::VerificaMotivoRejeicaoComando(std::string_view campo) {
  std::string result;
  for (std::size_t i = 0; i < campo.size(); i += 2) {
    const std::string_view par = campo.substr(i, 2);
    if (par == "  ") continue;
    const int n = ToInt(par);
    if (n >= 1 && n <= 88 && kMotivos291[n - 1] != nullptr) result = kMotivos291[n - 1];
  }
  return result;
}

// Same assembly as bank 291, with the bank 320 header and detail and the shared Trailer400.
bool TqbBanco320::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header320, Detail320, Trailer400);
}

// kLeitor320 is the only reader here that supplies both an occurrence and a rejection table.
bool TqbBanco320::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor320>(cobranca, retorno, Codigo(), Nome());
}

// Upper-case occurrence texts for bank 320; a blank pair or an unlisted code gives empty text.
std::string TqbBanco320::VeriOcorrencia(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 2: return "02-ENTRADA CONFIRMADA";
    case 3: return "03-ENTRADA REJEITADA";
    case 4: return "04-TRANSFERÊNCIA DE CARTEIRA - ENTRADA";
    case 5: return "05-TRANSFERÊNCIA DE CARTEIRA - BAIXA";
    case 6: return "06-LIQUIDAÇÃO NORMAL";
    case 7: return "07-LIQUIDAÇÃO POR CONTA";
    case 8: return "08-LIQUIDAÇÃO POR SALDO";
    case 9: return "09-BAIXADO AUTOMATICAMENTE";
    case 10: return "10-BAIXADO CONFORME INSTRUÇÕES";
    case 11: return "11-EM SER (POSIÇÃO EM ABERTO)";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 13: return "13-ABATIMENTO CANCELADO";
    case 14: return "14-VENCIMENTO ALTERADO";
    case 15: return "15-LIQUIDAÇÃO EM CARTÓRIO";
    case 16: return "16-DEVOLUÇÃO DO CARTÓRIO";
    case 17: return "17-CONFIRMAÇÃO ENVIO P/ CARTÓRIO";
    case 18: return "18-TÍTULO NÃO PROCESSADO";
    case 19: return "19-BAIXA POR CRÉDITO MANUAL";
    default: return {};
  }
}

// Bank 320 returns a single rejection code, so unlike bank 291 there is no pairing; only the six
// listed codes produce text.
std::string TqbBanco320::VeriRejeicao(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 8: return "08-Vencimento não válido";
    case 12: return "12-Ocorrência não cadastrada";
    case 13: return "13-Cep não cadastrado - não atendido";
    case 14: return "14-Agência cobradora não permitida";
    case 15: return "15-Erro digito nosso número";
    case 16: return "16-Título vencido";
    default: return {};
  }
}

// The module's trailer field list is 404 characters long; the count and the
// total are written at 2-7 (six digits) and 8-20 (thirteen digits), where
// the CNAB400 trailers with a count and a total carry them, so the 374 zeros
// and the sequence number keep their places (21-394, 395-400).
bool TqbBanco353::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header353, Detail353, [](int n, Currency total) {
    Record r(400);
    // With ten details the count reads 000010 and the sequence 000012, since the header is 1 and
    // the details run from 2 to 11.
    r.F(1, 1, "9").Num(2, 6, n).Total(8, 13, total).Zeros(21, 374).Num(395, 6, n + 2);
    return r.Take();
  });
}

// kLeitor353 expects the zero-filled trailer written above and passes no motive table.
bool TqbBanco353::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor353>(cobranca, retorno, Codigo(), Nome());
}

// Bank 353 also has 01 for a title that does not exist and 16 for one already written off or
// settled; blank or unlisted codes give empty text.
std::string TqbBanco353::VerificaOcorrenciaOriginal(std::string_view codigo) {
  if (codigo == "  ") return {};
  switch (ToInt(codigo)) {
    case 1: return "01-TÍTULO NÃO EXISTE";
    case 2: return "02-ENTRADA TÍT. CONFIRMADA";
    case 3: return "03-ENTRADA TÍT. REJEITADA";
    case 6: return "06-LIQUIDAÇÃO";
    case 7: return "07-LIQUIDAÇÃO POR CONTA";
    case 8: return "08-LIQUIDAÇÃO POR SALDO";
    case 9: return "09-BAIXA AUTOMÁTICA";
    case 10: return "10-TÍT. BAIX. CONF. INSTRUÇÃO";
    case 11: return "11-EM SER";
    case 12: return "12-ABATIMENTO CONCEDIDO";
    case 13: return "13-ABATIMENTO CANCELADO";
    case 14: return "14-PRORROGAÇÃO DE VENCIMENTO";
    case 15: return "15-CONFIRMAÇÃO DE PROTESTO";
    case 16: return "16-TÍT. JÁ BAIXADO/LIQUIDADO";
    case 17: return "17-LIQUIDADO EM CARTÓRIO";
    default: return {};
  }
}

}  // namespace tq::slips::exchange
