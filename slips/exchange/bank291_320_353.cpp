// Banks 291 (Banco BCN S.A.), 320 (Banco Ind. e Com. S.A.) and 353 (Banco
// Santander): CNAB400 remittance; the return layout of bank 291 with the
// differences of the other two.
#include <iterator>

#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

std::string Aceite(const TqbTitulo& t) { return t.AceiteDocumento == adSim ? "A" : "N"; }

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

std::string Especie291(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edOutros: return "07";
    default: return "00";
  }
}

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

// Positions 109-394 of the details of banks 291 and 320, from the occurrence
// code to the payer's state and the blanks after it.
void DetalheComum(Record& r, const TqbTitulo& t, const std::string& ocorrencia, const std::string& especie) {
  const Identificadores id(t);
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  r.F(109, 2, ocorrencia)
      .F(111, 10, id.L(t.NumeroDocumento, 10, kNumeroDocumento))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 13, Amount(t.ValorDocumento, 13, t))
      .F(140, 3, R0(t.Cedente.ContaBancaria.Banco.Codigo(), 3))
      .F(143, 5, "00000")
      .F(148, 2, especie)
      .F(150, 1, Aceite(t))
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .F(161, 13, Amount(t.ValorMoraJuros, 13, t))
      .F(174, 6, Date6Or(t.DataDesconto, "000000"))
      .F(180, 13, Amount(t.ValorDesconto, 13, t))
      .F(193, 13, Amount(t.ValorIOF, 13, t))
      .F(206, 13, Amount(t.ValorAbatimento, 13, t))
      .F(219, 2, Inscricao400(s.TipoInscricao))
      .F(221, 14, id.R0(s.NumeroCPFCGC, 14, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 40, L(Endereco3(e), 40))
      .F(315, 12, L(e.Bairro, 12))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2));
}

std::string Header291(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 10, Blanks(10))
      .F(37, 2, id.R0(conta.CodigoAgencia, 2, kAgencia))
      .F(39, 1, id.R0(conta.DigitoAgencia, 1, kDigitoAgencia))
      .F(40, 6, id.R0(conta.NumeroConta, 6, kConta))
      .F(46, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(conta.Banco.Codigo(), 3))
      .F(80, 15, L("BCN", 15))
      .F(95, 6, Date6(t.DataProcessamento))
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .F(109, 280, Blanks(280))
      .F(389, 6, Num(c.NumeroArquivo, 6))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail291(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 10, Blanks(10))
      .F(28, 2, id.R0(conta.CodigoAgencia, 2, kAgencia))
      .F(30, 1, id.R0(conta.DigitoAgencia, 1, kDigitoAgencia))
      .F(31, 6, id.R0(conta.NumeroConta, 6, kConta))
      .F(37, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 12, Blanks(12))
      .F(75, 8, id.L(t.NossoNumero, 8, kNossoNumero))
      .F(83, 25, Blanks(25))
      .F(108, 1, L(t.Carteira, 1));
  DetalheComum(r, t, Ocorrencia291(t.TipoOcorrencia, false), Especie291(t.EspecieDocumento));
  r.F(352, 40, Blanks(40)).F(392, 3, Blanks(3)).F(395, 6, Num(index + 2, 6));
  return r.Take();
}

std::string Header320(const TqbTitulo& t) {
  const Identificadores id(t);
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 10, id.RB(t.Cedente.CodigoCedente, 10, kCodigoCedente))
      .F(37, 10, Blanks(10))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(t.Cedente.ContaBancaria.Banco.Codigo(), 3))
      .F(80, 15, L("BIC BANCO", 15))
      .F(95, 6, Date6(t.DataProcessamento))
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .F(109, 7, "0000000")
      .F(116, 279, Blanks(279))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail320(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 10, id.RB(ced.CodigoCedente, 10, kCodigoCedente))
      .F(28, 10, Blanks(10))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 8, id.NossoNumero(8, false))
      .F(71, 37, Blanks(37))
      .F(108, 1, L(t.Carteira, 1));
  (void)conta;
  DetalheComum(r, t, Ocorrencia291(t.TipoOcorrencia, true), Especie320(t.EspecieDocumento));
  r.F(352, 40, Blanks(40)).F(392, 2, "00").F(394, 1, "9").F(395, 6, Num(index + 2, 6));
  return r.Take();
}

std::string Header353(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 3, id.R0(conta.CodigoAgencia, 3, kAgencia))
      .F(30, 1, id.R0(conta.DigitoAgencia, 1, kDigitoAgencia))
      .F(31, 7, id.R0(conta.NumeroConta, 7, kConta))
      .F(38, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(39, 8, id.L(t.Cedente.CodigoCedente, 8, kCodigoCedente))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(conta.Banco.Codigo(), 3))
      .F(80, 15, L("SANTANDER", 15))
      .F(95, 6, Date6(t.DataProcessamento))
      .F(101, 16, Zeros(16))
      .F(117, 275, Blanks(275))
      .F(392, 3, Num(c.NumeroArquivo, 3))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail353(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 3, id.R0(conta.CodigoAgencia, 3, kAgencia))
      .F(21, 1, id.R0(conta.DigitoAgencia, 1, kDigitoAgencia))
      .F(22, 7, id.R0(conta.NumeroConta, 7, kConta))
      .F(29, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(30, 8, id.L(ced.CodigoCedente, 8, kCodigoCedente))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 8, id.NossoNumero(8, true))
      .F(71, 6, "000000")
      .F(77, 1, " ")
      .F(78, 1, "0")
      .F(79, 4, "0000")
      .F(83, 2, "00")
      .F(85, 13, Zeros(13))
      .F(98, 4, Blanks(4))
      .F(102, 6, "000000")
      .F(108, 1, L(t.Carteira, 1));
  DetalheComum(r, t, Ocorrencia353(t.TipoOcorrencia), Especie353(t.EspecieDocumento));
  r.F(352, 30, Blanks(30)).F(382, 10, Blanks(10)).F(392, 2, "00").F(394, 1, " ").F(395, 6, Num(index + 2, 6));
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

static_assert(std::size(kMotivos291) == 88);

using enum Alvo;

// The return of bank 291, which banks 320 and 353 follow: the collecting
// agency at 169-173, the occurrence and the rejection read after the
// amounts.
constexpr Leiaute kDetalhe291 =
    kDetalhe400.Com({Texto(169, 172, CodigoAgencia), Texto(173, 173, DigitoConta)})
        .LerPorUltimo({OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, MotivoRejeicaoComando,
                       DescricaoMotivoRejeicaoComando, ValorDespesaCobranca});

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

constexpr Leitor400 kLeitor353 = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {392, 394},
    .detalhe = kDetalhe291.Com({Texto(63, 70, NossoNumero)}),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno, .textoOcorrencia = &TqbBanco353::VerificaOcorrenciaOriginal},
};

}  // namespace

bool TqbBanco291::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header291(cobranca, primeiro); }, Detail291, Trailer400);
}

bool TqbBanco291::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor291>(cobranca, retorno, Codigo(), Nome());
}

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

bool TqbBanco320::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header320, Detail320, Trailer400);
}

bool TqbBanco320::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor320>(cobranca, retorno, Codigo(), Nome());
}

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
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header353(cobranca, primeiro); },
      Detail353, [](int n, Currency total) {
        Record r(400);
        r.F(1, 1, "9")
            .F(2, 6, Num(n, 6))
            .F(8, 13, Total(total, 13))
            .F(21, 374, Zeros(374))
            .F(395, 6, Num(n + 2, 6));
        return r.Take();
      });
}

bool TqbBanco353::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor353>(cobranca, retorno, Codigo(), Nome());
}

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
