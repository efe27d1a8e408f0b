// Bank 001 (Banco do Brasil): CNAB240 and CNAB400 remittance, CNAB400 return.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Bank code and name taken from the class, shared by every record builder and message below.
constexpr std::string_view kCodigo = TqbBanco001::kCodigo;
constexpr std::string_view kNome = TqbBanco001::kNome;

// ---------------------------------------------------------------------------
// CNAB240

std::string Especie240(TEspecieDocumento e) {
  // Gives the CNAB240 kind code of the document. Any kind without a case here, edOutros included,
  // is written as "99".
  switch (e) {
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edDuplicataRural: return "06";
    case edLetraCambio: return "07";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    case edNotaSeguro: return "16";
    case edRecibo: return "17";
    case edFatura: return "18";
    case edNotaDebito: return "19";
    case edMensalidadeEscolar: return "21";
    case edParcelaConsorcio: return "22";
    default: return "99";
  }
}

// Builds the file header. The cedente and account come from the first title, and the file date and
// number come from the collection. Each field starts where the one before ends (1 + 3 = 4, 4 + 4 =
// 8, up to 229 + 12 = 241), so together they cover places 1 to 240. Changing a length means moving
// every later start.
std::string FileHeader240(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(240, t);
  r.F(1, 3, kCodigo)
      .F(4, 4, "0000")
      .F(8, 1, "0")
      .Blanks(9, 9)
      .F(18, 1, InscricaoCedente240(ced.TipoInscricao))
      .R0(19, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(33, 20, ced.CodigoCedente, kCodigoCedente)
      .R0(53, 5, conta.CodigoAgencia, kAgencia)
      .R0(58, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(59, 12, conta.NumeroConta, kConta)
      .R0(71, 1, conta.DigitoConta, kDigitoConta)
      .F(72, 1, " ")
      .L(73, 30, ced.Nome)
      .L(103, 30, "BANCO DO BRASIL")
      .Blanks(133, 10)
      .F(143, 1, "1")
      .Date8(144, c.DataArquivo)
      .F(152, 6, "000000")
      .Num(158, 6, c.NumeroArquivo)
      .F(164, 3, "030")
      .Zeros(167, 5)
      .Blanks(172, 51)
      .F(223, 3, "CSP")
      .F(226, 3, "0  ")
      .Blanks(229, 12);
  return r.Take();
}

// Builds the lot header for the single lot 0001, with the same chaining of places ending at 208 +
// 33 = 241. The cedente's registry number takes 15 places here, against 14 in the file header.
std::string LoteHeader240(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(240, t);
  r.F(1, 3, kCodigo)
      .F(4, 4, "0001")
      .F(8, 1, "1")
      .F(9, 1, "R")
      .F(10, 2, "01")
      .F(12, 2, "00")
      .F(14, 3, "020")
      .F(17, 1, " ")
      .F(18, 1, InscricaoCedente240(ced.TipoInscricao))
      .R0(19, 15, ced.NumeroCPFCGC, kCpfCedente)
      .R0(34, 20, ced.CodigoCedente, kCodigoCedente)
      .R0(54, 5, conta.CodigoAgencia, kAgencia)
      .R0(59, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(60, 12, conta.NumeroConta, kConta)
      .R0(72, 1, conta.DigitoConta, kDigitoConta)
      .F(73, 1, " ")
      .L(74, 30, ced.Nome)
      .Blanks(104, 80)
      .Num(184, 8, c.NumeroArquivo)
      .Date8(192, c.DataArquivo)
      .F(200, 8, "0       ")
      .Blanks(208, 33);
  return r.Take();
}

std::string SegmentoP(const TqbTitulo& t, int i, const std::string& ocorrencia) {
  const auto& conta = t.Cedente.ContaBancaria;
  // Numbers segment P as 2*i+1, so each title takes two sequence places in the lot: title 0 gets 1
  // and title 1 gets 3.
  Record r(240, t);
  r.F(1, 3, kCodigo)
      .F(4, 4, "0001")
      .F(8, 1, "3")
      .Num(9, 5, 2 * i + 1)
      .F(14, 1, "P")
      .F(15, 1, " ")
      .F(16, 2, ocorrencia)
      .R0(18, 5, conta.CodigoAgencia, kAgencia)
      .R0(23, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(24, 12, conta.NumeroConta, kConta)
      .R0(36, 1, conta.DigitoConta, kDigitoConta)
      .F(37, 1, " ")
      .NossoNumero(38, 20, false)
      .F(58, 1, "1")
      .F(59, 1, "1")
      .F(60, 1, "1")
      .F(61, 2, Emissao240(t.EmissaoBoleto))
      .R0(63, 15, t.SeuNumero)
      .Date8(78, t.DataVencimento)
      .Amount(86, 15, t.ValorDocumento)
      .Zeros(101, 5)
      .F(106, 1, " ")
      .F(107, 2, Especie240(t.EspecieDocumento))
      .Encargos240("0", "00000000");
  return r.Take();
}

// ---------------------------------------------------------------------------
// CNAB400

std::string Ocorrencia400(TTipoOcorrencia o) {
  // Gives the CNAB400 occurrence code for the remittance. Any occurrence without a case, such as
  // an alteration of the due date's interest, gives an empty string, which Detail400 passes
  // through R0 with width 2.
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaDebitarEmConta: return "03";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaAlterarNumeroControle: return "07";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros: return "11";
    case toRemessaAlterarNomeEnderecoSacado: return "12";
    default: return {};
  }
}

// Gives the CNAB400 kind code. Kinds not listed, edDuplicataRural for example, give an empty
// string. This table differs from the CNAB240 one: edCheque is "10" here and "01" there.
std::string Especie400(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edNotaPromissoria: return "02";
    case edNotaSeguro: return "03";
    case edRecibo: return "05";
    case edLetraCambio: return "08";
    case edWarrant: return "09";
    case edCheque: return "10";
    case edDuplicataServico: return "12";
    case edNotaDebito: return "13";
    case edApoliceSeguro: return "15";
    case edDividaAtivaUniao: return "25";
    case edDividaAtivaEstado: return "26";
    case edDividaAtivaMunicipio: return "27";
    case edOutros: return "99";
    default: return {};
  }
}

// Builds record 1 of the CNAB400 remittance. The blanks at 108 run for 287 places up to 394, and
// the sequence at 395 is fixed at 000001, which is why Detail400 numbers from 2.
std::string Header400(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .RB(27, 4, conta.CodigoAgencia, kAgencia)
      .RB(31, 1, conta.DigitoAgencia, kDigitoAgencia)
      .L(32, 15, t.Cedente.CodigoCedente, kCodigoCedente)
      .Empresa400("BANCO DO BRASIL", t.DataProcessamento)
      .Num(101, 7, c.NumeroArquivo)
      .Blanks(108, 287)
      .F(395, 6, "000001");
  return r.Take();
}

// Builds the detail record for title index; index 0 gets sequence 2, right after the header. Its
// fields also chain end to end, with 352 + 43 reaching the sequence at 395.
std::string Detail400(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  Record r(400, t);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 4, conta.CodigoAgencia, kAgencia)
      .R0(22, 1, conta.DigitoAgencia, kDigitoAgencia)
      .L(23, 15, ced.CodigoCedente, kCodigoCedente)
      .L(38, 25, ced.DigitoCodigoCedente, kDigitoCodigoCedente)
      .NossoNumero(63, 16, false)
      .Blanks(79, 4)
      .F(83, 3, "AI ")
      .F(86, 3, "019")
      .F(89, 1, "0")
      .F(90, 5, "00000")
      .F(95, 1, "0")
      .F(96, 6, "000000")
      .Blanks(102, 5)
      .L(107, 2, t.Carteira)
      .Titulo400(R0(Ocorrencia400(t.TipoOcorrencia), 2), R0(Especie400(t.EspecieDocumento), 2))
      .F(157, 4, "0000")
      .Encargos400()
      .InscricaoSacado400()
      .L(235, 37, s.Nome)
      .Blanks(272, 3)
      .L(275, 37, Endereco3(s.Endereco))
      .Blanks(312, 15)
      .Praca400()
      .Blanks(352, 43)
      .Num(395, 6, index + 2);
  return r.Take();
}

// Texts of rejection motives 1 to 65, where entry n - 1 holds code n, as
// VerificaMotivoRejeicaoComando reads them. Inserting or removing an entry shifts every later
// code.
const char* const kMotivos001[] = {
    "01-Identificação inválida",
    "02-Variação da carteira inválida",
    "03-Valor dos juros por um dia inválido",
    "04-Valor do desconto inválido",
    "05-Espécie de título inválida para carteira",
    "06-Espécie de valor variável inválido",
    "07-Prefixo da agência usuária inválido",
    "08-Valor do título/apólice inválido",
    "09-Data de vencimento inválida",
    "10-Fora do prazo",
    "11-Inexistência de margem para desconto",
    "12-O Banco não tem agência na praça do sacado",
    "13-Razões cadastrais",
    "14-Sacado interligado com o sacador",
    "15-Título sacado contra orgão do Poder Público",
    "16-Título preenchido de forma irregular",
    "17-Título rasurado",
    "18-Endereço do sacado não localizado ou incompleto",
    "19-Código do cedente inválido",
    "20-Nome/endereco do cliente não informado /ECT/",
    "21-Carteira inválida",
    "22Quantidade de valor variável inválida",
    "23-Faixa nosso número excedida",
    "24-Valor do abatimento inválido",
    "25-Novo número do título dado pelo cedente inválido",
    "26-Valor do IOF de seguro inválido",
    "27-Nome do sacado/cedente inválido ou não informado",
    "28-Data do novo vencimento inválida",
    "29-Endereco não informado",
    "30-Registro de título já liquidado",
    "31-Numero do bordero inválido",
    "32-Nome da pessoa autorizada inválido",
    "33-Nosso número já existente",
    "34-Numero da prestação do contrato inválido",
    "35-Percentual de desconto inválido",
    "36-Dias para fichamento de protesto inválido",
    "37-Data de emissão do título inválida",
    "38-Data do vencimento anterior a data da emissão do título",
    "39-Comando de alteração indevido para a carteira",
    "40-Tipo de moeda inválido",
    "41-Abatimento não permitido",
    "42-CEP do sacado inválido /ECT/",
    "43-Codigo de unidade variavel incompativel com a data emissão do título",
    "44-Dados para debito ao sacado inválidos",
    "45-Carteira",
    "46-Convenio encerrado",
    "47-Título tem valor diverso do informado",
    "48-Motivo de baixa inválido para a carteira",
    "49-Abatimento a cancelar não consta do título",
    "50-Comando incompativel com a carteira",
    "51-Codigo do convenente inválido",
    "52-Abatimento igual ou maior que o valor do título",
    "53-Título já se encontra situação pretendida",
    "54-Título fora do prazo admitido para a conta 1",
    "55-Novo vencimento fora dos limites da carteira",
    "56-Título não pertence ao convenente",
    "57-Variação incompativel com a carteira",
    "58-Impossivel a transferencia para a carteira indicada",
    "59-Título vencido em transferencia para a carteira 51",
    "60-Título com prazo superior a 179 dias em transferencia para carteira 51",
    "61-Título já foi fichado para protesto",
    "62-Alteração da situação de debito inválida para o codigo de responsabilidade",
    "63-DV do nosso número inválido",
    "64-Título não passivel de debito/baixa - situação anormal",
    "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio",
};

// The details of the 7-digit agreements begin with "7" and have a layout of
// their own, which this reader does not read: refused before any slip, so
// that such a file never reads as one without payments.
void RecusarConvenio7(const TStringList& retorno) {
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    if (!retorno[i].empty() && retorno[i][0] == '7') {
      throw ExchangeError(Format("A leitura de arquivo de retorno para o %s não está disponível para os registros "
                                 "de detalhe do tipo 7 (convênio de 7 posições)",
                                 kNome));
    }
  }
}

using enum Alvo;

// Layout of the bank's CNAB400 return file, passed as a template argument to LerRetorno400. The
// detail fields are pairs of first and last place (22, 22 is a single character), added to the
// common kDetalhe400. The two tables turn occurrence and motive codes into texts, and
// RecusarConvenio7 runs before any detail is read.
constexpr Leitor400 kLeitor = {
    .abertura = Abertura400::TamanhoEMarcaCNAB400,
    .numeroArquivo = {101, 107},
    .detalhe = kDetalhe400.Com({
        Texto(18, 21, CodigoAgencia),
        Texto(22, 22, DigitoConta),
        Texto(63, 73, NossoNumero),
        TextoMotivo(81, 82, MotivoRejeicaoComando),
        Texto(107, 108, Carteira),
        Valor(189, 201, ValorDespesaCobranca),
        Texto(347, 376, NomeSacado),
    }),
    .tabelas = {.ocorrencia = TipoOcorrenciaRetorno,
                .textoOcorrencia = &TqbBanco001::VerificaOcorrenciaOriginal,
                .textoMotivo = &TqbBanco001::VerificaMotivoRejeicaoComando},
    .antesDosDetalhes = RecusarConvenio7,
};

}  // namespace

// The generators of both layouts go to DespacharRemessa as callbacks; the choice between CNAB240
// and CNAB400 is made there.
bool TqbBanco001::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return DespacharRemessa(
      cobranca, remessa, [this](TqbCobranca& c, TStringList& r) { return GerarRemessaCNAB240(c, r); },
      [this](TqbCobranca& c, TStringList& r) { return GerarRemessaCNAB400(c, r); });
}

bool TqbBanco001::GerarRemessaCNAB240(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa240(
      cobranca, remessa, kCodigo, kNome,
      [&](const TqbTitulo& primeiro) {
        // The file header comes first, then the lot header, both built from the first title.
        return std::array{FileHeader240(cobranca, primeiro), LoteHeader240(cobranca, primeiro)};
      },
      [](const TqbTitulo& t, int i) {
        // The occurrence is computed once so that segments P and Q of a title carry the same code,
        // with P before Q.
        const std::string ocorrencia = Ocorrencia240(t);
        return std::array{SegmentoP(t, i, ocorrencia), SegmentoQ240(kCodigo, t, i, ocorrencia)};
      });
}

// Header400, Detail400 and Trailer400 are handed to the shared CNAB400 writer as functions.
bool TqbBanco001::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, kCodigo, kNome, Header400, Detail400, Trailer400);
}

// Only the CNAB400 return is read for this bank; DespacharRetorno400 is given the reader as a
// lambda.
bool TqbBanco001::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return DespacharRetorno400(cobranca, retorno, kNome,
                             [this](TqbCobranca& c, const TStringList& r) { LerRetornoCNAB400(c, r); });
}

// kLeitor is a template argument, so the return layout is fixed at compile time.
bool TqbBanco001::LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, kCodigo, kNome);
}

std::string TqbBanco001::VerificaOcorrenciaOriginal(std::string_view codigo) {
  // Two blanks mean no occurrence and give an empty text without parsing.
  if (codigo == "  ") return {};
  // The code is parsed with ToInt; a number without a case below, 4 for example, gives an empty
  // text.
  switch (ToInt(codigo)) {
    case 2: return "02-Confirmação de Entrada de Título";
    case 3: return "03-Comando recusado";
    case 5: return "05-Liquidado sem registro";
    case 6: return "06-Liquidação Normal";
    case 7: return "07-Liquidação por Conta";
    case 8: return "08-Liquidação por Saldo";
    case 9: return "09-Baixa de Título";
    case 10: return "10-Baixa Solicitada";
    case 11: return "11-Titulos em Ser";
    case 12: return "12-Abatimento Concedido";
    case 13: return "13-Abatimento Cancelado";
    case 14: return "14-Alteração de Vencimento do Titulo";
    case 15: return "15-Liquidação em Cartório";
    case 19: return "19-Confirmação de recebimento de instruções para protesto";
    case 20: return "20-Débito em Conta";
    case 21: return "21-Alteração do Nome do Sacado";
    case 22: return "22-Alteração do Endereço do Sacado";
    case 23: return "23-Indicação de encaminhamento a cartório";
    case 24: return "24-Sustar Protesto";
    case 25: return "25-Dispensar Juros";
    case 28: return "28-Manutenção de titulo vencido";
    case 72: return "72-Alteração de tipo de cobrança";
    case 96: return "96-Despesas de Protesto";
    case 97: return "97-Despesas de Sustação de Protesto";
    case 98: return "98-Débito de Custas Antecipadas";
    default: return {};
  }
}

std::string TqbBanco001::VerificaMotivoRejeicaoComando(std::string_view codigo) {
  // Two blanks mean no motive.
  if (codigo == "  ") return {};
  const int n = ToInt(codigo);
  // Codes 1 to 65 come from kMotivos001: "07" reads entry 6, "07-Prefixo da agência usuária
  // inválido". Higher codes are matched one by one below, and any other gives an empty text.
  if (n >= 1 && n <= 65) return kMotivos001[n - 1];
  switch (n) {
    case 67: return "66-Título/carne rejeitado";
    case 80: return "80-Nosso número inválido";
    case 81: return "81-Data para concessão do desconto inválida";
    case 82: return "82-CEP do sacado inválido";
    case 83: return "83-Carteira/variação não localizada no cedente";
    case 84: return "84-Título não localizado na existencia";
    case 99: return "99-Outros motivos";
    default: return {};
  }
}

}  // namespace tq::slips::exchange
