// CNAB400 return readers of every bank: header checks and refusals, detail
// fields, occurrence and rejection texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slips/exchange/banks.h"
#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/fixtures.h"
#include "slips/exchange/tests/return_lines.h"

namespace tq::slips::exchange::testing {
namespace {

const std::string kZeros13 = "0000000000000";

std::string Header(const std::string& banco) {
  return Linha(400)
      .Put(1, "02RETORNO01COBRANCA")
      .Put(47, "TRANSPORTES RAPIDOS MOTOBOY    ")
      .Put(77, banco)
      .Put(95, "150308");
}

// A header with the file number 7 where the bank reads it.
std::string HeaderComNumero(const std::string& banco) {
  Linha l(400);
  l.Put(1, Header(banco));
  if (banco == "001" || banco == "021") l.Put(101, "0000007");
  if (banco == "237" || banco == "341") l.Put(109, "00007");
  if (banco == "275" || banco == "356") l.Put(109, "00000007");
  if (banco == "389" || banco == "104") l.Put(390, "00007");
  if (banco == "291") l.Put(389, "000007");
  if (banco == "320") l.Put(109, "0000007");
  if (banco == "394") l.Put(109, "000007");
  if (banco == "353" || banco == "409" || banco == "422") l.Put(392, "007");
  if (banco == "479") l.Put(391, "0007");
  return l;
}

// A detail with every amount zero, occurrence and credit dates set.
Linha Detalhe(const std::string& ocorrencia, const std::string& banco = "") {
  Linha l(400);
  l.Put(1, "102123456780001950001000012345")
      .Put(38, "SEU NUMERO 1")
      .Put(63, "00000000123")
      .Put(109, ocorrencia)
      .Put(111, "150308")
      .Put(117, "DOC-1     ");
  for (int pos : {153, 176, 189, 202, 215, 228, 241, 267, 280}) l.Put(pos, kZeros13);
  // Credit dates: 286-291 (479), 294-299 (104), 296-301 (03/08/2008 for the
  // others); the rejection pairs of bank 291 (299-308) stay blank.
  l.Put(286, "170308").Put(294, "17030808").Put(302, "       ");
  if (banco == "291") l.Put(299, "          ");
  return l;
}

std::string Trailer() { return Linha(400).Put(1, "9").Put(395, "000003"); }

bool Ler(const std::string& banco, TqbCobranca& c, const TStringList& linhas) {
  return FindFileExchange(banco)->LerRetorno(c, linhas);
}

std::string Erro(const std::string& banco, TqbCobranca& c, const TStringList& linhas) {
  try {
    Ler(banco, c, linhas);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

// ---------------------------------------------------------------------------
// Header checks of every reader.

struct Reader {
  std::string banco;
  std::string nome;
  bool comLayout;          // header message with " com layout CNAB400"
  std::string tamanho399;  // text for a first line of 399 characters; empty: not tested
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> all = {
      {"001", "Banco do Brasil", true, "Tamanho de registro inválido: 399"},
      {"021", "Banestes S.A.", false, ""},
      {"104", "Caixa Economica Federal", true, "Tamanho de registro inválido: 399"},
      {"237", "Banco Bradesco S.A.", false, "Tamanho de registro inválido: 399"},
      {"275", "Banco Real S.A.", false, "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes"},
      {"356", "Banco ABN AMRO S.A.", false, "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes"},
      {"389", "Banco Mercantil do Brasil", false, ""},
      {"291", "Banco BCN S.A.", true, "Tamanho de registro inválido: 399"},
      {"320", "Banco Ind. e Com. S.A.", true, "Tamanho de registro inválido: 399"},
      {"341", "Banco Itaú S.A.", false, "Tamanho de registro inválido: 399"},
      {"353", "Banco Santander", true, "Tamanho de registro inválido: 399"},
      {"394", "Banco BMC S.A.", true, "Tamanho de registro inválido: 399"},
      {"409", "Unibanco", true, "Tamanho de registro inválido: 399"},
      {"422", "Banco Safra S.A.", true, "Tamanho de registro inválido: 399"},
      {"479", "Bank Boston", false, ""},
      {"745", "Banco Citibank S.A.", true, "Tamanho de registro inválido: 399"},
  };
  return all;
}

class EveryReader : public ::testing::TestWithParam<Reader> {
protected:
  void SetUp() override {
    c.NomeArquivo = "CB150308.RET";
    TqbTitulo velho;
    velho.NossoNumero = "velho";
    c.Titulos().AdicionarCopia(velho);
  }
  TqbCobranca c;
};

TEST_P(EveryReader, RefusesEmptyWrongHeaderAndWrongBank) {
  const Reader& r = GetParam();
  EXPECT_EQ(Erro(r.banco, c, {}), "O retorno está vazio. Não há dados para processar");
  EXPECT_EQ(c.Titulos().Count(), 0);

  std::string h = Header(r.banco);
  h.replace(0, 2, "01");
  EXPECT_EQ(Erro(r.banco, c, {h, Trailer(), Trailer()}),
            "CB150308.RET não é um arquivo de retorno de cobrança" + std::string(r.comLayout ? " com layout CNAB400" : ""));

  const std::string outro = r.banco == "237" ? "341" : "237";
  EXPECT_EQ(Erro(r.banco, c, {Header(outro), Trailer(), Trailer()}),
            "Este não é um retorno de cobrança do banco " + r.banco + " - " + r.nome);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST_P(EveryReader, RefusesOrAcceptsARecordLength) {
  const Reader& r = GetParam();
  if (r.tamanho399.empty()) GTEST_SKIP() << "the reader does not test the record length";
  std::string h = HeaderComNumero(r.banco);
  h.pop_back();
  EXPECT_EQ(Erro(r.banco, c, {h, Trailer(), Trailer()}), r.tamanho399);
  EXPECT_EQ(c.LayoutArquivo, laOutro);
}

TEST_P(EveryReader, HeaderAndTrailerOnlyGiveNoSlipButSetTheFileData) {
  const Reader& r = GetParam();
  const std::string h = HeaderComNumero(r.banco);
  const std::string umAoFim = r.banco == "104" ? std::string(Detalhe("01")) : Trailer();
  ASSERT_TRUE(Ler(r.banco, c, {h, r.banco == "104" ? Trailer() : umAoFim, umAoFim}));
  EXPECT_EQ(c.Titulos().Count(), 0);
  EXPECT_EQ(c.DataArquivo, D(15, 3, 2008));
  EXPECT_EQ(c.NumeroArquivo, r.banco == "745" ? 0 : 7);
}

TEST_P(EveryReader, TheLastLineIsNeverReadAndOtherLinesAreSkipped) {
  const Reader& r = GetParam();
  TStringList linhas{HeaderComNumero(r.banco), Linha(400).Put(1, "2ESTA LINHA NAO E DETALHE"), Detalhe("02", r.banco),
                     Detalhe("02", r.banco)};
  ASSERT_TRUE(Ler(r.banco, c, linhas));
  ASSERT_EQ(c.Titulos().Count(), 1);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.DataOcorrencia, D(15, 3, 2008));
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), r.banco);
  EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
}

TEST_P(EveryReader, BlankAmountsAndZeroDates) {
  // Bank 104 reads a blank amount and a zero date as zero; every other
  // reader stops at them with a conversion error, keeping the slips before.
  const Reader& r = GetParam();
  for (auto [pos, texto] : {std::pair{153, std::string(13, ' ')}, std::pair{111, std::string("000000")}}) {
    SCOPED_TRACE(pos);
    Linha ruim = Detalhe("02", r.banco);
    ruim.Put(pos, texto);
    const TStringList linhas{HeaderComNumero(r.banco), Detalhe("02", r.banco), ruim, Trailer()};
    if (r.banco == "104") {
      ASSERT_TRUE(Ler(r.banco, c, linhas));
      ASSERT_EQ(c.Titulos().Count(), 2);
      EXPECT_TRUE(pos == 153 ? c.Titulos().GetTitulo(1).ValorDocumento.IsZero()
                             : c.Titulos().GetTitulo(1).DataOcorrencia.IsEmpty());
    } else {
      EXPECT_THROW(Ler(r.banco, c, linhas), SlipConversionError);
      EXPECT_EQ(c.Titulos().Count(), 1);
    }
  }
}

TEST_P(EveryReader, AFirstLineOf240Characters) {
  const Reader& r = GetParam();
  if (r.banco == "104" || r.banco == "021" || r.banco == "389" || r.banco == "479" || r.banco == "275" ||
      r.banco == "356")
    GTEST_SKIP();
  std::string h = Linha(240).Put(1, "02RETORNO01COBRANCA");
  c.LayoutArquivo = laCNAB400;
  if (r.banco == "237") {
    EXPECT_EQ(Erro(r.banco, c, {h}),
              "A leitura de arquivo de retorno para o Banco Bradesco S.A. não está está disponível para o layout "
              "laCNAB240");
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    return;
  }
  // The shared dispatcher recognises the layout and refuses it: a CNAB240
  // return never reads as one without payments.
  EXPECT_EQ(Erro(r.banco, c, {h, Linha(240).Put(8, "3").Put(14, "T"), Linha(240).Put(8, "9")}),
            "A leitura de arquivo de retorno para o " + r.nome + " não está disponível para o layout laCNAB240");
  EXPECT_EQ(c.LayoutArquivo, laCNAB240);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Banks, EveryReader, ::testing::ValuesIn(Readers()),
                         [](const ::testing::TestParamInfo<Reader>& i) { return "b" + i.param.banco; });

TEST(ReturnNotAvailable, ModulesWithoutReturnReading) {
  for (auto [banco, nome] : {std::pair{"033", "Banespa"}, std::pair{"038", "Banestado"},
                             std::pair{"151", "Banco Nossa Caixa S.A."}, std::pair{"244", "Banco Cidade S.A."},
                             std::pair{"347", "Banco Sudameris"}, std::pair{"399", "HSBC Bank Brasil"}}) {
    TqbCobranca c;
    TqbTitulo t;
    c.Titulos().AdicionarCopia(t);
    EXPECT_EQ(Erro(banco, c, {Header(banco)}), std::string("Processamento de arquivo retorno não está disponível para o banco ") +
                                                   banco + " - " + nome);
    EXPECT_EQ(c.Titulos().Count(), 1);
  }
}

TEST(ReturnConversions, YearWindowAndImpossibleDates) {
  TqbCobranca c;
  std::string h = Linha(400).Put(1, Header("745")).Put(95, "010169");
  ASSERT_TRUE(Ler("745", c, {h, Trailer()}));
  EXPECT_EQ(c.DataArquivo, D(1, 1, 2069));
  h = Linha(400).Put(1, Header("745")).Put(95, "311270");
  ASSERT_TRUE(Ler("745", c, {h, Trailer()}));
  EXPECT_EQ(c.DataArquivo, D(31, 12, 1970));
  h = Linha(400).Put(1, Header("745")).Put(95, "310408");
  EXPECT_THROW(Ler("745", c, {h, Trailer()}), SlipConversionError);
  h = Linha(400).Put(1, Header("745")).Put(95, "000000");
  EXPECT_THROW(Ler("745", c, {h, Trailer()}), SlipConversionError);
}

TEST(ReturnConversions, ABadRecordStopsTheReadingAndKeepsTheSlipsBefore) {
  TqbCobranca c;
  Linha ruim = Detalhe("06", "291");
  ruim.Put(153, "00000000ABC00");
  EXPECT_THROW(Ler("291", c, {HeaderComNumero("291"), Detalhe("06", "291"), ruim, Detalhe("06", "291"), Trailer()}),
               SlipConversionError);
  EXPECT_EQ(c.Titulos().Count(), 1);
}

// ---------------------------------------------------------------------------
// Bank 237

TEST(Return237, ConfirmedSettledRejectedAndUnknown) {
  TqbCobranca c;
  Linha confirmada = Detalhe("02");
  Linha liquidada = Detalhe("06");
  liquidada.Put(153, "0000000123456").Put(280, "       000050");
  Linha rejeitada = Detalhe("03");
  rejeitada.Put(319, "17");
  Linha outros = Detalhe("24");
  outros.Put(319, "12").Put(296, "000000");
  Linha desconhecida = Detalhe("77");
  ASSERT_TRUE(Ler("237", c, {HeaderComNumero("237"), confirmada, liquidada, rejeitada, outros, desconhecida, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 5);
  const TqbTitulo& a = c.Titulos().GetTitulo(0);
  EXPECT_EQ(a.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(a.DescricaoOcorrenciaOriginal, "02-Entrada Confirmada");
  EXPECT_EQ(a.OcorrenciaOriginal, "02");
  EXPECT_EQ(a.MotivoRejeicaoComando, "");
  EXPECT_EQ(a.Cedente.Nome, "TRANSPORTES RAPIDOS MOTOBOY");
  EXPECT_EQ(a.NossoNumero, "123        ");
  const TqbTitulo& b = c.Titulos().GetTitulo(1);
  EXPECT_EQ(b.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(b.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
  EXPECT_EQ(b.ValorDocumento, Currency::FromCents(123456));
  EXPECT_EQ(b.ValorOutrosCreditos, Currency::FromCents(50));
  EXPECT_EQ(b.DataCredito, D(3, 8, 2008));
  const TqbTitulo& d = c.Titulos().GetTitulo(2);
  EXPECT_EQ(d.TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(d.DescricaoOcorrenciaOriginal, "03-Entrada Rejeitada");
  EXPECT_EQ(d.MotivoRejeicaoComando, "17 - Data de vencimento anterior a data de emissão");
  const TqbTitulo& e = c.Titulos().GetTitulo(3);
  EXPECT_EQ(e.DescricaoOcorrenciaOriginal, "23-Entrada rejeitada por CEP Irregular");
  EXPECT_EQ(e.MotivoRejeicaoComando, "12 - Outros motivos");
  EXPECT_TRUE(e.DataCredito.IsEmpty());
  const TqbTitulo& f = c.Titulos().GetTitulo(4);
  EXPECT_EQ(f.TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(f.DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(TqbBanco237::VerificaOcorrenciaOriginal("23"), "22-Entrada do Título em Cartório");
  EXPECT_EQ(TqbBanco237::VerificaOcorrenciaOriginal("  "), "");
}

TEST(Return237, BlankCodesAndAmountsStopTheReading) {
  TqbCobranca c;
  Linha semCodigo = Detalhe("  ");
  EXPECT_THROW(Ler("237", c, {HeaderComNumero("237"), semCodigo, Trailer()}), SlipConversionError);
  Linha semValor = Detalhe("02");
  semValor.Put(153, "             ");
  EXPECT_THROW(Ler("237", c, {HeaderComNumero("237"), semValor, Trailer()}), SlipConversionError);
}

// ---------------------------------------------------------------------------
// Bank 001

TEST(Return001, OccurrenceAndRejectionTables) {
  TqbCobranca c;
  Linha confirmada = Detalhe("01");
  Linha liquidada = Detalhe("21");
  Linha rejeitada = Detalhe("99");
  rejeitada.Put(81, "67");
  Linha semTexto = Detalhe("77");
  semTexto.Put(81, "70");
  ASSERT_TRUE(Ler("001", c, {HeaderComNumero("001"), confirmada, liquidada, rejeitada, semTexto, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 4);
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DataCredito, D(15, 3, 2008));
  EXPECT_EQ(c.Titulos().GetTitulo(2).TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(c.Titulos().GetTitulo(2).MotivoRejeicaoComando, "66-Título/carne rejeitado");
  EXPECT_EQ(c.Titulos().GetTitulo(3).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(3).MotivoRejeicaoComando, "");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("22"), "22Quantidade de valor variável inválida");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("65"),
            "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("99"), "99-Outros motivos");
  EXPECT_EQ(TqbBanco001::VerificaOcorrenciaOriginal("02"), "02-Confirmação de Entrada de Título");
}

// ---------------------------------------------------------------------------
// Banks 291, 320, 353

TEST(Return291, OccurrencesAndRejectionPairs) {
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(299, "01  1400  ");
  Linha b = Detalhe("01");
  b.Put(299, "          ");
  Linha d = Detalhe("99");
  d.Put(299, "49      11");
  ASSERT_TRUE(Ler("291", c, {HeaderComNumero("291"), a, b, d, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "02-Entrada Confirmada");
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "01  1400  ");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, "14-CEP inválido");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(2).TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(c.Titulos().GetTitulo(2).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(2).DataCredito, c.Titulos().GetTitulo(2).DataOcorrencia);
}

TEST(Return320, OwnTextsAndPositions) {
  TqbCobranca c;
  Linha a = Detalhe("07");
  a.Put(135, "12").Put(228, "0000000000100").Put(241, "0000000000200").Put(176, "0000000000300");
  Linha b = Detalhe("03");
  b.Put(135, "09");
  ASSERT_TRUE(Ler("320", c, {HeaderComNumero("320"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.TipoOcorrencia, toRetornoDadosAlterados);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "07-LIQUIDAÇÃO POR CONTA");
  EXPECT_EQ(t.MotivoRejeicaoComando, "12");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "12-Ocorrência não cadastrada");
  EXPECT_EQ(t.ValorAbatimento, Currency::FromCents(100));
  EXPECT_EQ(t.ValorDesconto, Currency::FromCents(200));
  EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromCents(300));
  EXPECT_EQ(t.NossoNumero, "00000000");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
}

TEST(Return353, NoRejectionAndOwnTexts) {
  TqbCobranca c;
  Linha a = Detalhe("01");
  a.Put(299, "0102030405");
  Linha b = Detalhe("04");
  ASSERT_TRUE(Ler("353", c, {HeaderComNumero("353"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "01-TÍTULO NÃO EXISTE");
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoAbatimentoCancelado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
}

// ---------------------------------------------------------------------------
// Bank 341

TEST(Return341, OccurrencesRejectionsSpeciesAndCreditDate) {
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(378, "03  1900").Put(174, "01").Put(296, "150307");
  Linha b = Detalhe("07");
  b.Put(174, "  ").Put(296, "      ");
  Linha d = Detalhe("06");
  d.Put(174, "10").Put(296, "000000").Put(325, "PADARIA PAO QUENTE");
  ASSERT_TRUE(Ler("341", c, {HeaderComNumero("341"), a, b, d, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA");
  EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
  EXPECT_EQ(t.DataCredito, D(15, 3, 2007));
  EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).EspecieDocumento, edOutros);
  EXPECT_TRUE(c.Titulos().GetTitulo(1).DataCredito.IsEmpty());
  EXPECT_EQ(c.Titulos().GetTitulo(2).EspecieDocumento, edOutros);
  EXPECT_TRUE(c.Titulos().GetTitulo(2).DataCredito.IsEmpty());
  EXPECT_EQ(c.Titulos().GetTitulo(2).Sacado.Nome, "PADARIA PAO QUENTE            ");
  EXPECT_EQ(TqbBanco341::VerificaMotivoRejeicaoComando("11      "), "CEP\t- CEP NÃO NUMÉRICO");
}

// ---------------------------------------------------------------------------
// Banks 745, 394, 409, 422

TEST(Return745, RejectionTextsAreAppended) {
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(302, "1622                ");
  Linha b = Detalhe("01");
  b.Put(302, "00                  ");
  ASSERT_TRUE(Ler("745", c, {Header("745"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando,
            "16-Id.registro de dados diferente de 1 (pos 1) 22-Número bancário inválido (pos 63) ");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
}

TEST(Return394, RawRejectionAndRenumberedTexts) {
  TqbCobranca c;
  Linha a = Detalhe("50");
  ASSERT_TRUE(Ler("394", c, {HeaderComNumero("394"), a, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 1);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "48-Pedido de baixa rejeitado");
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, std::string(50, ' '));
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, std::string(50, ' '));
  EXPECT_EQ(TqbBanco394::VerificaOcorrenciaOriginal("47"), "");
}

TEST(Return409, OneRejectionCodeAndNoIOF) {
  TqbCobranca c;
  Linha a = Detalhe("03");
  a.Put(380, "16").Put(215, "0000000000999").Put(18, "1234567890 ");
  ASSERT_TRUE(Ler("409", c, {HeaderComNumero("409"), a, Trailer()}));
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "03-ENTRADA REJEITADA");
  EXPECT_EQ(t.MotivoRejeicaoComando, "16");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "16-Data de vencimento inválida");
  EXPECT_TRUE(t.ValorIOF.IsZero());
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "567890");
}

TEST(Return422, ThreeDigitRejection) {
  TqbCobranca c;
  Linha a = Detalhe("03");
  a.Put(105, "050");
  Linha b = Detalhe("02");
  ASSERT_TRUE(Ler("422", c, {HeaderComNumero("422"), a, b, Trailer()}));
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando,
            "050-ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\"  (Entrada de Título)");
  EXPECT_EQ(c.Titulos().GetTitulo(1).MotivoRejeicaoComando, "   ");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
}

// ---------------------------------------------------------------------------
// Banks 021, 275, 389, 479: no occurrence texts

TEST(ReturnWithoutOccurrences, FieldsAndZeroDates) {
  {
    TqbCobranca c;
    c.LayoutArquivo = laOutro;
    ASSERT_TRUE(Ler("021", c, {HeaderComNumero("021"), Detalhe("06"), Trailer()}));
    const TqbTitulo& t = c.Titulos().GetTitulo(0);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.OcorrenciaOriginal, "");
    EXPECT_EQ(t.Cedente.CodigoCedente, "00010000123");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00010000123");
    EXPECT_EQ(c.LayoutArquivo, laOutro);
  }
  {
    TqbCobranca c;
    Linha sem = Detalhe("06");
    sem.Put(296, "000000");
    EXPECT_THROW(Ler("275", c, {HeaderComNumero("275"), Detalhe("06"), sem, Trailer()}), SlipConversionError);
    EXPECT_EQ(c.Titulos().Count(), 1);
    EXPECT_EQ(c.Titulos().GetTitulo(0).DataCredito, D(3, 8, 2008));
    EXPECT_EQ(c.Titulos().GetTitulo(0).SeuNumero, "SEU NUMERO 1             ");
  }
  {
    TqbCobranca c;
    ASSERT_TRUE(Ler("389", c, {HeaderComNumero("389"), Detalhe("02"), Trailer()}));
    EXPECT_EQ(c.Titulos().GetTitulo(0).Cedente.CodigoCedente, "45       ");
  }
  {
    TqbCobranca c;
    Linha a = Detalhe("90");
    a.Put(292, "PADARIA PAO QUENTE");
    Linha b = Detalhe("01");
    b.Put(286, "000000");
    EXPECT_THROW(Ler("479", c, {HeaderComNumero("479"), a, b, Trailer()}), SlipConversionError);
    ASSERT_EQ(c.Titulos().Count(), 1);
    EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
    EXPECT_EQ(c.Titulos().GetTitulo(0).DataCredito, D(17, 3, 2008));
  }
}

}  // namespace
}  // namespace tq::slips::exchange::testing
