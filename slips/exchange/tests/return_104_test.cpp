// Return files of bank 104: CNAB240 (segments T and U) and CNAB400.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "slips/exchange/banks.h"
#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/fixtures.h"
#include "slips/exchange/tests/return_lines.h"

namespace tq::slips::exchange::testing {
namespace {

std::string FileHeader() {
  // Put takes 1-based columns. The reader takes the bank from column 1, the record type '0' from
  // column 8, and the return mark '2' from column 143. Payee inscription type, CNPJ, payee code
  // and digit, agency and account come from columns 18 to 70, and the name starts at column 73,
  // trailing blanks trimmed on reading.
  return Linha(240)
      .Put(1, "104")
      .Put(8, "0")
      .Put(18, "2")
      .Put(19, "12345678000195")
      .Put(33, "000000001234567")
      .Put(48, "8")
      .Put(53, "01234")
      .Put(58, "5")
      .Put(59, "000000067890")
      .Put(71, "1")
      .Put(73, "TRANSPORTES RAPIDOS MOTOBOY   ")
      .Put(143, "2");
}

// Column 8 '1' marks a lote header and "T01" at column 9 a return lote. Column 184 gives file
// number 7 and the date 15/03/2008.
std::string LoteHeader() { return Linha(240).Put(1, "1040001").Put(8, "1").Put(9, "T01").Put(184, "0000000715032008"); }

Linha SegmentoT(const std::string& ocorrencia, const std::string& rejeicao = "  ") {
  // Column 8 '3' marks a detail. The sequence number in columns 9-13 is left blank for Numeradas
  // to fill. The occurrence is at column 16 and the rejection code at column 214. Dates are
  // ddmmyyyy and amounts are cents.
  return Linha(240)
      .Put(1, "10400013")
      .Put(14, "T")
      .Put(16, ocorrencia)
      .Put(47, "0000000123")
      .Put(59, "SN0001     ")
      .Put(74, "10042008")
      .Put(82, "000000000123456")
      .Put(133, "1")
      .Put(135, "00012345678909")
      .Put(149, "JOSE DA SILVA")
      .Put(199, "000000000000250")
      .Put(214, rejeicao);
}

Linha SegmentoU() {
  // Columns 48-62 are blank to show blanks read as a zero amount. The last field holds the
  // occurrence date 15/04/2008 followed by the credit date 17/04/2008.
  return Linha(240)
      .Put(1, "10400013")
      .Put(14, "U")
      .Put(18, "000000000000150")
      .Put(33, "000000000001000")
      .Put(48, "               ")
      .Put(63, "000000000000025")
      .Put(108, "          00099")
      .Put(123, "000000000000000")
      .Put(138, "1504200817042008");
}

// Column 8 '5' marks the lote trailer and '9' the file trailer. The refusal texts below name
// exactly these positions.
std::string LoteTrailer() { return Linha(240).Put(1, "10400015").Put(14, "U"); }
std::string FileTrailer() { return Linha(240).Put(1, "10499999").Put(14, "T"); }

const BankFileExchange& Caixa() { return *FindFileExchange("104"); }

// Reads the lines as the bank numbers them (Numeradas).
bool Ler(TqbCobranca& c, const TStringList& linhas) { return Caixa().LerRetorno(c, Numeradas(linhas)); }

// Returns the exception text, or "(sem erro)" when the read does not throw.
std::string Erro(TqbCobranca& c, const TStringList& linhas) {
  try {
    Ler(c, linhas);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

TEST(Return104Cnab240, SegmentsTAndUMakeOneSlip) {
  TqbCobranca c;
  // Six records: file header, lote header, one T with its U, lote trailer, file trailer.
  ASSERT_TRUE(Ler(c, {FileHeader(), LoteHeader(), SegmentoT("06"), SegmentoU(), LoteTrailer(),
                                      FileTrailer()}));
  EXPECT_EQ(c.LayoutArquivo, laCNAB240);
  EXPECT_EQ(c.DataArquivo, D(15, 3, 2008));
  EXPECT_EQ(c.NumeroArquivo, 7);
  ASSERT_EQ(c.Titulos().Count(), 1);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(t.OcorrenciaOriginal, "06");
  EXPECT_EQ(t.MotivoRejeicaoComando, "");
  EXPECT_EQ(t.NossoNumero, "0000000123");
  EXPECT_EQ(t.SeuNumero, "SN0001     ");
  EXPECT_EQ(t.DataVencimento, D(10, 4, 2008));
  EXPECT_EQ(t.ValorDocumento, Currency::FromCents(123456));
  EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromCents(250));
  EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(t.Sacado.NumeroCPFCGC, "00012345678909");
  EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
  EXPECT_EQ(t.ValorMoraJuros, Currency::FromCents(150));
  EXPECT_EQ(t.ValorDesconto, Currency::FromCents(1000));
  // Columns 48-62 of segment U are blank in the builder, yet they read as a zero amount.
  EXPECT_TRUE(t.ValorAbatimento.IsZero());  // blanks read as zero
  EXPECT_EQ(t.ValorIOF, Currency::FromCents(25));
  EXPECT_EQ(t.ValorOutrasDespesas, Currency::FromCents(99));
  EXPECT_EQ(t.DataOcorrencia, D(15, 4, 2008));
  EXPECT_EQ(t.DataCredito, D(17, 4, 2008));
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "104");
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t.Cedente.CodigoCedente, "000000001234567");
  EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "8");
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "01234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "000000067890");
  // The trailing blanks of the header's name field are trimmed.
  EXPECT_EQ(t.Cedente.Nome, "TRANSPORTES RAPIDOS MOTOBOY");
}

TEST(Return104Cnab240, GroupsWithoutUAndUWithoutT) {
  TqbCobranca c;
  // A U joins only the T right before it that has no U yet. In T, T, U, U the first T stays alone,
  // the second takes the first U, and the second U becomes a slip of its own.
  ASSERT_TRUE(Ler(c, {FileHeader(), LoteHeader(), SegmentoT("03", "04"), SegmentoT("02"),
                                      SegmentoU(), SegmentoU(), LoteTrailer(), FileTrailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  const TqbTitulo& a = c.Titulos().GetTitulo(0);
  EXPECT_EQ(a.TipoOcorrencia, toRetornoRegistroRecusado);
  // The two-character rejection code is expanded into the bank's text.
  EXPECT_EQ(a.MotivoRejeicaoComando, "04 - Outros motivos");
  EXPECT_TRUE(a.ValorMoraJuros.IsZero());
  EXPECT_TRUE(a.DataCredito.IsEmpty());
  const TqbTitulo& b = c.Titulos().GetTitulo(1);
  EXPECT_EQ(b.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(b.MotivoRejeicaoComando, "");
  EXPECT_EQ(b.ValorMoraJuros, Currency::FromCents(150));
  const TqbTitulo& u = c.Titulos().GetTitulo(2);
  // A slip built only from a U carries no occurrence from the bank and keeps toRemessaRegistrar.
  EXPECT_EQ(u.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(u.NossoNumero, "");
  EXPECT_EQ(u.ValorDesconto, Currency::FromCents(1000));
  // The payee data of the file header come with a segment T only: a U on its
  // own gives a slip with nothing but the fields of segment U.
  EXPECT_EQ(u.Cedente.NumeroCPFCGC, "");
  EXPECT_EQ(u.Cedente.Nome, "");
  EXPECT_EQ(u.Cedente.ContaBancaria.Banco.Codigo(), "");
  EXPECT_EQ(b.Cedente.NumeroCPFCGC, "12345678000195");
}

TEST(Return104Cnab240, RejectionTextsAndUnknownSegments) {
  TqbCobranca c;
  // A segment R gives no slip. A second lote header in the middle of the file is accepted and the
  // reading goes on.
  Linha outro = Linha(240).Put(1, "10400013").Put(14, "R");
  Linha segundoLote = Linha(240).Put(1, "1040002").Put(8, "1").Put(9, "T01");
  ASSERT_TRUE(Ler(c, {FileHeader(), LoteHeader(), outro, SegmentoT("26", "01"), segundoLote,
                                      SegmentoT("30", "98"), SegmentoT("99"), LoteTrailer(), FileTrailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoComandoRecusado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "01 - Codigo do banco invalido");
  EXPECT_EQ(c.Titulos().GetTitulo(1).MotivoRejeicaoComando, "98 - Quantidade de registros no arquivo divergente");
  // An occurrence outside the table becomes toRetornoOutrasOcorrencias. Its rejection field of two
  // blanks gives an empty text.
  EXPECT_EQ(c.Titulos().GetTitulo(2).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(2).MotivoRejeicaoComando, "");
}

TEST(Return104Cnab240, TrailersOnlyGiveNoSlipThreeLinesAreEmpty) {
  TqbCobranca c;
  // Four records with no detail read as a valid file with no slips. Three records are refused as
  // empty.
  ASSERT_TRUE(Ler(c, {FileHeader(), LoteHeader(), LoteTrailer(), FileTrailer()}));
  EXPECT_EQ(c.Titulos().Count(), 0);
  EXPECT_EQ(Erro(c, {FileHeader(), LoteHeader(), LoteTrailer()}), "O retorno está vazio. Não há dados para processar");
}

// A CNAB240 return is read whole or refused naming the line and position
// where it fails: without its trailers, cut short, a line longer or
// shorter than a record, a NUL byte, every detail twice, a count of
// records that is not the file's.
TEST(Return104Cnab240, ATruncatedDamagedOrDoubledFileIsRefusedNamingTheLine) {
  TqbCobranca c;
  c.NomeArquivo = "RET.TXT";
  // Eight records, numbered once. Each case below damages a copy of this list.
  const TStringList inteiro = Numeradas(
      {FileHeader(), LoteHeader(), SegmentoT("06"), SegmentoU(), SegmentoT("02"), SegmentoU(), LoteTrailer(),
       FileTrailer()});
  ASSERT_TRUE(Caixa().LerRetorno(c, inteiro));
  ASSERT_EQ(c.Titulos().Count(), 2) << "the whole file reads";
  // Suffix of the sequence-number refusal. The count refusal uses a shorter wording.
  const std::string repetido =
      " (o arquivo tem registros repetidos, a mais, a menos ou fora de ordem)";
  struct Caso {
    const char* what;
    std::function<void(TStringList&)> muda;
    int linha, posicao;
    std::string diz;
  };
  const Caso casos[] = {
      {"without its file trailer", [](TStringList& l) { l.pop_back(); }, 7, 8,
       "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 8): o arquivo está incompleto"},
      {"without both trailers",
       [](TStringList& l) { l.resize(6); }, 6, 8,
       "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 8): o arquivo está incompleto"},
      {"without the lote's trailer", [](TStringList& l) { l.erase(l.end() - 2); }, 6, 8,
       "a penúltima linha não é o registro final do lote (trailer de lote, \"5\" na posição 8): o arquivo está "
       "incompleto"},
      {"cut in its last line", [](TStringList& l) { l.back().resize(100); }, 8, 101,
       "a linha tem 100 caracteres, e um registro CNAB240 tem 240 (a linha foi cortada)"},
      {"a segment of 239 columns", [](TStringList& l) { l[3].pop_back(); }, 4, 240,
       "a linha tem 239 caracteres, e um registro CNAB240 tem 240 (a linha foi cortada)"},
      {"a segment of 241 columns", [](TStringList& l) { l[2] += ' '; }, 3, 241,
       "a linha tem 241 caracteres, e um registro CNAB240 tem 240 (a linha passa do registro)"},
      {"a NUL byte", [](TStringList& l) { l[4][100] = '\0'; }, 5, 101,
       "a linha tem um byte nulo (o arquivo está danificado)"},
      {"every detail twice", [](TStringList& l) {
         const TStringList detalhes(l.begin() + 2, l.begin() + 6);
         l.insert(l.begin() + 6, detalhes.begin(), detalhes.end());
       }, 7, 9,
       "o número do registro no lote é \"00001\", e não \"00005\"" + repetido},
      {"a count of records that is not the file's",
       [](TStringList& l) { l.back().replace(23, 6, "000010"); }, 8, 24,
       "o registro final declara \"000010\" registros, e o arquivo tem 000008 (o arquivo tem registros repetidos, a "
       "mais ou a menos)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.what);
    // A fresh copy for each case. LerRetorno is called directly, so the damaged numbering is seen
    // as it is instead of being renumbered by Ler.
    TStringList linhas = inteiro;
    caso.muda(linhas);
    std::string erro;
    try {
      Caixa().LerRetorno(c, linhas);
    } catch (const ExchangeError& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, "O retorno RET.TXT foi recusado na linha " + std::to_string(caso.linha) + ", posição " +
                        std::to_string(caso.posicao) + ": " + caso.diz + ". Nenhum título foi lido.");
    // c still held two slips from the whole read, so a refused read also clears the slips read
    // before.
    EXPECT_EQ(c.Titulos().Count(), 0);
  }
  // A segment whose date does not convert: its line and the field's position.
  TStringList ruim = inteiro;
  ruim[4].replace(73, 8, "31042008");
  EXPECT_EQ(Erro(c, ruim), "O retorno RET.TXT foi recusado na linha 5, posição 74: Data inválida: 31042008. Nenhum "
                           "título foi lido.");
  EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(Return104Cnab240, HeaderRefusals) {
  TqbCobranca c;
  c.NomeArquivo = "RET.TXT";
  const TStringList resto{LoteHeader(), LoteTrailer(), FileTrailer()};
  // Puts the given file header before the lote header and the two trailers.
  auto com = [&](std::string h) {
    TStringList l{h};
    l.insert(l.end(), resto.begin(), resto.end());
    return l;
  };
  std::string h = FileHeader();
  // Index 142 is column 143: '1' instead of '2' marks the file as something other than a return.
  h[142] = '1';
  EXPECT_EQ(Erro(c, com(h)), "RET.TXT não é um arquivo de retorno de cobrança com layout CNAB240");
  h = FileHeader();
  h.replace(0, 3, "001");
  EXPECT_EQ(Erro(c, com(h)), "Este não é um retorno de cobrança do banco 104 - Caixa Economica Federal");
  h = FileHeader();
  // Index 7 is column 8, the record type, which must be '0' for a file header.
  h[7] = '1';
  EXPECT_EQ(Erro(c, com(h)),
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  std::string lote = LoteHeader();
  lote[8] = 'R';
  EXPECT_EQ(Erro(c, {FileHeader(), lote, LoteTrailer(), FileTrailer()}), "Este não é um lote de retorno de cobrança");
  EXPECT_EQ(Erro(c, {FileHeader() + " ", LoteHeader(), LoteTrailer(), FileTrailer()}),
            "Tamanho de registro inválido: 241");
  // A length refusal leaves the collection's layout as laOutro.
  EXPECT_EQ(c.LayoutArquivo, laOutro);
  TqbBanco104 banco;
  // The bank's own CNAB240 reader, called without the generic entry, refuses the same
  // 241-character header with its own text. So the generic length check runs first when LerRetorno
  // is used.
  EXPECT_EQ([&] {
    try {
      banco.LerRetornoCNAB240(c, {FileHeader() + " ", LoteHeader(), LoteTrailer(), FileTrailer()});
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  }(),
            "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes");
}

TEST(Return104Cnab240, ZeroDatesAndNumbers) {
  TqbCobranca c;
  // The lote header is copied into a blank record, then its number and date at column 184 are
  // overwritten with zeros.
  std::string lote = Linha(240).Put(1, LoteHeader()).Put(184, "0000000000000000");
  Linha u = SegmentoU();
  u.Put(138, "0000000000000000");
  ASSERT_TRUE(Ler(c, {FileHeader(), lote, SegmentoT("06"), u, LoteTrailer(), FileTrailer()}));
  EXPECT_TRUE(c.DataArquivo.IsEmpty());
  // All-zero date and number fields read as an empty date and zero.
  EXPECT_EQ(c.NumeroArquivo, 0);
  EXPECT_TRUE(c.Titulos().GetTitulo(0).DataOcorrencia.IsEmpty());
  Linha t = SegmentoT("06");
  // An impossible due date stops the read with SlipConversionError.
  t.Put(74, "31042008");
  EXPECT_THROW(Ler(c, {FileHeader(), LoteHeader(), t, LoteTrailer(), FileTrailer()}),
               SlipConversionError);
}

// ---------------------------------------------------------------------------
// CNAB400

std::string Header400(const std::string& data = "150308") {
  // Column 1 holds the record type and "RETORNO01COBRANCA". The bank is at column 77, the ddmmyy
  // date at column 95, and file number 7 at column 390.
  return Linha(400)
      .Put(1, "02RETORNO01COBRANCA")
      .Put(47, "TRANSPORTES RAPIDOS MOTOBOY")
      .Put(77, "104")
      .Put(95, data)
      .Put(390, "00007");
}

std::string Trailer400() { return Linha(400).Put(1, "9"); }

Linha Detalhe400(const std::string& ocorrencia, const std::string& rejeicao = "   ") {
  Linha l(400);
  // The run at column 1 holds the record type, the payee CNPJ, agency and account. The account is
  // read back as "00000067890". The three-character rejection is at column 80, the carteira at
  // 107, and the credit date at 294.
  l.Put(1, "10212345678000195123400000067890100")
      .Put(38, "DOC-1")
      .Put(63, "0000000123")
      .Put(80, rejeicao)
      .Put(107, "09")
      .Put(109, ocorrencia)
      .Put(111, "150308")
      .Put(153, "0000000123456")
      .Put(294, "170308");
  return l;
}

TEST(Return104Cnab400, DetailsRejectionsAndDates) {
  TqbCobranca c;
  Linha blank = Detalhe400("21");
  // Code 21 with a blank tariff at column 176 and a zero credit date: the tariff reads as zero and
  // the credit date as empty.
  blank.Put(176, "             ").Put(294, "000000");
  ASSERT_TRUE(Ler(c, {Header400(), Detalhe400("99", "003"), Detalhe400("99", "001"), blank,
                                      Detalhe400("01"), Trailer400()}));
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.NumeroArquivo, 7);
  ASSERT_EQ(c.Titulos().Count(), 4);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoRegistroRecusado);
  // "003" keeps its three digits in the text, while "001" comes out as "01".
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "003 - Outros motivos");
  EXPECT_EQ(c.Titulos().GetTitulo(1).MotivoRejeicaoComando, "01 - Movimento sem Cedente Correspondente");
  const TqbTitulo& l = c.Titulos().GetTitulo(2);
  EXPECT_EQ(l.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_TRUE(l.ValorDespesaCobranca.IsZero());
  EXPECT_TRUE(l.DataCredito.IsEmpty());
  EXPECT_EQ(l.MotivoRejeicaoComando, "");
  const TqbTitulo& ok = c.Titulos().GetTitulo(3);
  EXPECT_EQ(ok.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(ok.MotivoRejeicaoComando, "");
  EXPECT_EQ(ok.DataCredito, D(17, 3, 2008));
  EXPECT_EQ(ok.NossoNumero, "0000000123");
  EXPECT_EQ(ok.Carteira, "09");
  EXPECT_EQ(ok.Cedente.ContaBancaria.NumeroConta, "00000067890");
}

TEST(Return104Cnab400, TwoLinesAreEmptyAndZeroHeaderDate) {
  TqbCobranca c;
  EXPECT_EQ(Erro(c, {Header400(), Trailer400()}), "O retorno está vazio. Não há dados para processar");
  // Three records pass the emptiness check even though the third is a trailer. A zero date gives
  // an empty date.
  ASSERT_TRUE(Ler(c, {Header400("000000"), Trailer400(), Trailer400()}));
  EXPECT_TRUE(c.DataArquivo.IsEmpty());
  // Two-digit years split at 70: "69" reads as 2069 and "70" as 1970.
  ASSERT_TRUE(Ler(c, {Header400("010169"), Trailer400(), Trailer400()}));
  EXPECT_EQ(c.DataArquivo, D(1, 1, 2069));
  ASSERT_TRUE(Ler(c, {Header400("010170"), Trailer400(), Trailer400()}));
  EXPECT_EQ(c.DataArquivo, D(1, 1, 1970));
}


// Every occurrence code of the CNAB240 table and one it does not hold: the
// kind of each, the code kept, no occurrence text.
using Tipos = std::vector<std::pair<std::vector<int>, TTipoOcorrencia>>;
// Codes paired with the kind each must read as. Codes 3 and 30 share one kind, and so do 6 and 17.
const Tipos kTipos104_240 = {
    {{2}, toRetornoRegistroConfirmado},
    {{3, 30}, toRetornoRegistroRecusado},
    {{6, 17}, toRetornoLiquidado},
    {{9}, toRetornoBaixado},
    {{12}, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {{13}, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {{14}, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {{19}, toRetornoRecebimentoInstrucaoProtestar},
    {{20}, toRetornoRecebimentoInstrucaoSustarProtesto},
    {{23}, toRetornoEncaminhadoACartorio},
    {{24}, toRetornoRetiradoDeCartorio},
    {{25}, toRetornoProtestado},
    {{26}, toRetornoComandoRecusado},
    {{27}, toRetornoRecebimentoInstrucaoAlterarDados},
    {{28}, toRetornoDebitoTarifas},
    {{36}, toRetornoRecebimentoInstrucaoConcederDesconto},
    {{37}, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {{43}, toRetornoProtestoOuSustacaoEstornado},
    {{44}, toRetornoBaixaOuLiquidacaoEstornada},
    {{45}, toRetornoDadosAlterados},
};

TEST(Return104Cnab240, EveryOccurrenceCodeOfTheTable) {
  std::map<int, TTipoOcorrencia> tipos;
  // Flattened to code-to-kind, so the std::map iterates the codes in ascending order.
  for (const auto& [codigos, tipo] : kTipos104_240)
    for (int codigo : codigos) tipos[codigo] = tipo;
  constexpr int kNaoMapeado = 1;
  // Guards that code 1 really is absent from the table, so it exercises the fallback kind.
  ASSERT_FALSE(tipos.contains(kNaoMapeado));
  std::vector<int> codigos{kNaoMapeado};
  for (const auto& [codigo, tipo] : tipos) codigos.push_back(codigo);

  // Two-digit text for 0-99: 6 gives "06".
  auto dois = [](int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; };
  TStringList linhas{FileHeader(), LoteHeader()};
  for (int codigo : codigos) {
    // Each code gets a T with rejection "01" and its own U, so each becomes one slip in file
    // order.
    linhas.push_back(SegmentoT(dois(codigo), "01"));
    linhas.push_back(SegmentoU());
  }
  linhas.push_back(LoteTrailer());
  linhas.push_back(FileTrailer());
  TqbCobranca c;
  ASSERT_TRUE(Ler(c, linhas));
  ASSERT_EQ(c.Titulos().Count(), static_cast<int>(codigos.size()));
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    SCOPED_TRACE("ocorrência " + dois(codigos[i]));
    const TqbTitulo& t = c.Titulos().GetTitulo(static_cast<int>(i));
    const auto tipo = tipos.find(codigos[i]);
    // Codes not in the table must read as toRetornoOutrasOcorrencias. Every slip must keep its
    // code as read and no description text.
    EXPECT_EQ(static_cast<int>(t.TipoOcorrencia),
              static_cast<int>(tipo == tipos.end() ? toRetornoOutrasOcorrencias : tipo->second));
    EXPECT_EQ(t.OcorrenciaOriginal, dois(codigos[i]));
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "");
  }
}

}  // namespace
}  // namespace tq::slips::exchange::testing
