/*
 * Checks the slip data model: initial values of a slip, a collection and the enumerations, how
 * copies behave, the normalising done by the address and bank setters, bank name lookup, the slip
 * list, and date and money parsing and formatting. Copy construction and assignment carry every
 * field, while CopiarDados leaves Name and Tag untouched; the copy stored by AdicionarCopia also
 * has an empty Name. FilledSlip sets a distinctive value in each field group, so a field that is
 * not copied shows up.
 */
#include <gtest/gtest.h>

#include "slips/model.h"

namespace tq::slips {
namespace {

// A new slip has every date empty, every amount zero, and both parties as individuals with empty
// address, account and bank code.
TEST(SlipModel, NewSlipHasTheInitialValues) {
  TqbTitulo t;
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(t.EspecieDocumento, edRecibo);
  EXPECT_EQ(t.AceiteDocumento, adNao);
  EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
  EXPECT_TRUE(t.Instrucoes.empty());
  for (const TDateTime* d : {&t.DataProcessamento, &t.DataDocumento, &t.DataVencimento, &t.DataOcorrencia,
                             &t.DataCredito, &t.DataAbatimento, &t.DataDesconto, &t.DataMoraJuros,
                             &t.DataProtesto, &t.DataBaixa})
    EXPECT_TRUE(d->IsEmpty());
  for (const Currency* v : {&t.ValorDocumento, &t.ValorDespesaCobranca, &t.ValorAbatimento, &t.ValorDesconto,
                            &t.ValorMoraJuros, &t.ValorIOF, &t.ValorOutrasDespesas, &t.ValorOutrosCreditos})
    EXPECT_TRUE(v->IsZero());
  for (const TqbPessoa* p : std::initializer_list<const TqbPessoa*>{&t.Cedente, &t.Sacado}) {
    EXPECT_EQ(p->TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(p->Endereco.Rua, "");
    EXPECT_EQ(p->Endereco.CEP(), "");
    EXPECT_EQ(p->ContaBancaria.NumeroConta, "");
    EXPECT_EQ(p->ContaBancaria.Banco.Codigo(), "");
  }
  EXPECT_EQ(t.NossoNumero, "");
  EXPECT_EQ(t.Cedente.CodigoCedente, "");
}

// The place of payment and the name read and copy as texts; a slip's own
// value never reaches another slip.
TEST(SlipModel, PlaceOfPaymentAndNameAreEachSlipsOwn) {
  TqbTitulo a;
  a.LocalPagamento = "EM QUALQUER BANCO";
  a.Name = "qbTitulo1";
  // Copy construction carries Name too, while CopiarDados below leaves c's empty Name untouched.
  TqbTitulo b = a;
  TqbTitulo c;
  c.CopiarDados(a);
  a.LocalPagamento = std::string("OUTRO LOCAL");
  a.Name = "outro";
  EXPECT_EQ(b.LocalPagamento, "EM QUALQUER BANCO");
  EXPECT_EQ(b.Name, "qbTitulo1");
  EXPECT_EQ(c.LocalPagamento, "EM QUALQUER BANCO");
  EXPECT_EQ(c.Name, "");
  b = a;
  EXPECT_EQ(b.LocalPagamento, "OUTRO LOCAL");
  // kLocalPagamentoPadrao holds the same text a new slip starts with.
  b.LocalPagamento = kLocalPagamentoPadrao;  // back to the default text
  EXPECT_EQ(b.LocalPagamento, TqbTitulo().LocalPagamento);
  EXPECT_EQ(a.LocalPagamento, "OUTRO LOCAL");
  // The field binds to a const std::string reference and converts to std::string_view.
  const std::string& text = b.LocalPagamento;
  const std::string_view view = a.LocalPagamento;
  EXPECT_EQ(text, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(view, "OUTRO LOCAL");
}

TEST(SlipModel, NewCollection) {
  // The defaults are a CNAB 400 layout, a return movement, file number 0, no date and no slips.
  TqbCobranca c;
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.TipoMovimento, tmRetorno);
  EXPECT_EQ(c.NumeroArquivo, 0);
  EXPECT_TRUE(c.DataArquivo.IsEmpty());
  EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(SlipModel, EnumerationOrdinals) {
  // These checks pin the ordinal values, so reordering or inserting enumerators breaks them.
  EXPECT_EQ(tiOutro, 2);
  EXPECT_EQ(adNao, 1);
  EXPECT_EQ(ebBancoNaoReemite, 3);
  EXPECT_EQ(laOutro, 2);
  EXPECT_EQ(tmOutro, 4);
  EXPECT_EQ(edRecibo, 27);
  EXPECT_EQ(edWarrant, 30);
  EXPECT_EQ(toRemessaOutrasOcorrencias, 13);
  EXPECT_EQ(toRetornoRegistroConfirmado, 14);
  EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
  // The occurrence type is stored in one byte.
  EXPECT_EQ(sizeof(TTipoOcorrencia), 1u);
}

TEST(SlipModel, StateAndPostalCodeKeepTheirCapacity) {
  struct Case {
    const char* in;
    const char* cep;
  } cases[] = {
      {"01310-100", "01310100"},   // typed with its hyphen: the 8 digits stay
      {"01310100", "01310100"},
      {"01.310-100", "01310100"},
      {"013101009", "01310100"},   // longer: its first 8 characters
      {"", ""},
  };
  // SetCEP keeps only digits, at most 8 of them, and an empty input stays empty.
  for (const auto& c : cases) {
    TqbEndereco e;
    e.SetCEP(c.in);
    EXPECT_EQ(e.CEP(), c.cep) << c.in;
  }
  TqbEndereco e;
  // SetEstado keeps two characters counted as characters, so the multibyte Á is kept whole.
  e.SetEstado("SPX");
  EXPECT_EQ(e.Estado(), "SP");
  e.SetEstado("Ás");  // characters, not bytes
  EXPECT_EQ(e.Estado(), "Ás");
}

TEST(SlipModel, BankCodeRule) {
  struct Case {
    const char* in;
    const char* code;
    const char* digit;
  } cases[] = {
      {"1", "001", "9"},  {"033", "033", "7"}, {"104", "104", "0"}, {"237", "237", "2"}, {"341", "341", "7"},
      {"399", "399", "9"}, {"1234", "234", "8"}, {"0", "", ""},     {"00", "", ""},      {"000", "", ""},
      {"", "", ""},
  };
  // Codes are padded to three digits or keep the last three (1234 becomes 234), and all zeros or
  // empty clears both code and digit. The digit equals Modulo11 with base 9: 341 gives 1*2 + 4*3 +
  // 3*4 = 26, remainder 4, digit 7.
  for (const auto& c : cases) {
    TqbBanco b;
    b.SetCodigo(c.in);
    EXPECT_EQ(b.Codigo(), c.code) << c.in;
    EXPECT_EQ(b.Digito(), c.digit) << c.in;
  }
}

TEST(SlipModel, BankNameFromItsModule) {
  TqbBanco b;
  b.SetCodigo("237");
  EXPECT_EQ(b.Nome(), "Banco Bradesco S.A.");
  // 21 is padded to 021 before the lookup.
  b.SetCodigo("21");
  EXPECT_EQ(b.Nome(), "Banestes S.A.");
  b.SetCodigo("");
  // With no code the message shows 000; a code with no module, such as 756, throws as well.
  try {
    (void)b.Nome();
    FAIL() << "no error";
  } catch (const SlipError& e) {
    EXPECT_STREQ(e.what(), "O banco 000 não está disponível");
  }
  b.SetCodigo("756");
  EXPECT_THROW((void)b.Nome(), SlipError);
}

TqbTitulo FilledSlip() {
  TqbTitulo t;
  t.Name = "qbTitulo1";
  t.Tag = 7;
  t.TipoOcorrencia = toRetornoLiquidado;
  t.OcorrenciaOriginal = "06";
  t.DescricaoOcorrenciaOriginal = "Liquidação normal";
  t.MotivoRejeicaoComando = "A1";
  t.DescricaoMotivoRejeicaoComando = "Motivo";
  t.LocalPagamento = "EM QUALQUER BANCO";
  t.Cedente.Nome = "Empresa";
  t.Cedente.TipoInscricao = tiPessoaJuridica;
  t.Cedente.CodigoCedente = "12345";
  t.Cedente.DigitoCodigoCedente = "6";
  t.Cedente.ContaBancaria.Banco.SetCodigo("341");
  t.Cedente.ContaBancaria.CodigoAgencia = "0057";
  t.Cedente.ContaBancaria.NumeroConta = "12345";
  t.Cedente.Endereco.SetCEP("01310-100");
  t.Cedente.Endereco.SetEstado("SP");
  t.Sacado.Nome = "Cliente";
  t.Sacado.Endereco.Rua = "Rua A";
  t.SeuNumero = "S1";
  t.NossoNumero = "12345678";
  t.NumeroDocumento = "20251";
  t.Carteira = "110";
  t.AceiteDocumento = adSim;
  t.EspecieDocumento = edFatura;
  t.DataVencimento = TDateTime::FromYmd(2026, 1, 15);
  t.DataBaixa = TDateTime::FromYmd(2026, 2, 1);
  // Parsed from text, this is 123456 cents, as the copy test expects.
  t.ValorDocumento = Currency::Parse("1234,56");
  t.ValorOutrosCreditos = Currency::FromCents(5);
  t.Instrucoes = {"linha 1", "linha 2"};
  t.EmissaoBoleto = ebBancoEmite;
  return t;
}

TEST(SlipModel, CopyCarriesEveryDatumButNameAndTag) {
  const TqbTitulo src = FilledSlip();
  TqbTitulo dst;
  dst.Name = "outro";
  dst.CopiarDados(src);
  // CopiarDados leaves the target's Name and Tag alone: Name stays outro and Tag keeps its default
  // 0.
  EXPECT_EQ(dst.Name, "outro");
  EXPECT_EQ(dst.Tag, 0);
  EXPECT_EQ(dst.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(dst.OcorrenciaOriginal, "06");
  EXPECT_EQ(dst.DescricaoOcorrenciaOriginal, "Liquidação normal");
  EXPECT_EQ(dst.MotivoRejeicaoComando, "A1");
  EXPECT_EQ(dst.DescricaoMotivoRejeicaoComando, "Motivo");
  EXPECT_EQ(dst.LocalPagamento, "EM QUALQUER BANCO");
  EXPECT_EQ(dst.Cedente.Nome, "Empresa");
  EXPECT_EQ(dst.Cedente.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(dst.Cedente.CodigoCedente, "12345");
  EXPECT_EQ(dst.Cedente.DigitoCodigoCedente, "6");
  EXPECT_EQ(dst.Cedente.ContaBancaria.Banco.Codigo(), "341");
  EXPECT_EQ(dst.Cedente.ContaBancaria.CodigoAgencia, "0057");
  EXPECT_EQ(dst.Cedente.Endereco.CEP(), "01310100");
  EXPECT_EQ(dst.Cedente.Endereco.Estado(), "SP");
  EXPECT_EQ(dst.Sacado.Endereco.Rua, "Rua A");
  EXPECT_EQ(dst.SeuNumero, "S1");
  EXPECT_EQ(dst.NossoNumero, "12345678");
  EXPECT_EQ(dst.NumeroDocumento, "20251");
  EXPECT_EQ(dst.Carteira, "110");
  EXPECT_EQ(dst.AceiteDocumento, adSim);
  EXPECT_EQ(dst.EspecieDocumento, edFatura);
  EXPECT_EQ(dst.DataVencimento, TDateTime::FromYmd(2026, 1, 15));
  EXPECT_EQ(dst.DataBaixa, TDateTime::FromYmd(2026, 2, 1));
  EXPECT_EQ(dst.ValorDocumento, Currency::FromCents(123456));
  EXPECT_EQ(dst.ValorOutrosCreditos, Currency::FromCents(5));
  EXPECT_EQ(dst.Instrucoes, (std::vector<std::string>{"linha 1", "linha 2"}));
  EXPECT_EQ(dst.EmissaoBoleto, ebBancoEmite);
}

TEST(SlipModel, ListCopyIsIndependentOfTheGivenSlip) {
  TqbTitulo src = FilledSlip();
  TqbTituloList list;
  // The list keeps its own copy, so later edits to src, including the bank code and an instruction
  // line, leave it unchanged.
  list.AdicionarCopia(src);
  src.Sacado.Nome = "Mudou";
  src.Instrucoes[0] = "mudou";
  src.Cedente.ContaBancaria.Banco.SetCodigo("237");
  src.DescricaoMotivoRejeicaoComando = "Outro";
  ASSERT_EQ(list.Count(), 1);
  const TqbTitulo& copy = list.GetTitulo(0);
  // The stored copy starts with an empty Name.
  EXPECT_EQ(copy.Name, "");
  EXPECT_EQ(copy.Sacado.Nome, "Cliente");
  EXPECT_EQ(copy.Instrucoes[0], "linha 1");
  EXPECT_EQ(copy.Cedente.ContaBancaria.Banco.Codigo(), "341");
  EXPECT_EQ(copy.MotivoRejeicaoComando, "A1");
  EXPECT_EQ(copy.DescricaoMotivoRejeicaoComando, "Motivo");
  EXPECT_EQ(src.MotivoRejeicaoComando, "A1");

  TqbTitulo noBank;
  list.AdicionarCopia(noBank);
  EXPECT_EQ(list.GetTitulo(1).Cedente.ContaBancaria.Banco.Codigo(), "");
  // Indices are checked: both past the end and negative throw std::out_of_range.
  EXPECT_THROW(list.GetTitulo(2), std::out_of_range);
  EXPECT_THROW(list.GetTitulo(-1), std::out_of_range);
  // Delete(0) removes the first slip, leaving the one without a bank.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(SlipModel, CollectionOwnsItsSlips) {
  TqbCobranca c;
  for (int i = 0; i < 3; ++i) {
    TqbTitulo t;
    t.NossoNumero = std::to_string(i);
    // Titulos() hands out the collection's own list, since all three additions are present
    // afterwards.
    c.Titulos().AdicionarCopia(t);
  }
  EXPECT_EQ(c.Titulos().Count(), 3);
  EXPECT_EQ(c.Titulos().GetTitulo(2).NossoNumero, "2");
}

TEST(SlipDates, ParseFormatAndSerial) {
  // Serials count days from 1899-12-30, and 35710 is the base date of the due-date factor.
  EXPECT_EQ(TDateTime::FromYmd(1899, 12, 30).Serial(), 0);
  EXPECT_EQ(TDateTime::FromYmd(1997, 10, 7).Serial(), 35710);
  EXPECT_EQ(TDateTime::Parse("31/03/2007"), TDateTime::FromYmd(2007, 3, 31));
  // A blank date mask and the empty string both parse to the empty date, which formats as an empty
  // string.
  EXPECT_TRUE(TDateTime::Parse("  /  /    ").IsEmpty());
  EXPECT_TRUE(TDateTime::Parse("").IsEmpty());
  EXPECT_EQ(TDateTime::FromYmd(2007, 3, 31).Format("ddmmyy"), "310307");
  EXPECT_EQ(TDateTime::FromYmd(2024, 2, 29).Format(), "29/02/2024");
  EXPECT_EQ(TDateTime::FromYmd(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(TDateTime().Format(), "");
  // These are refused: 31 February, 29 February 2100 (not a leap year), a single-digit day and
  // month, letters, and day 0.
  for (const char* bad : {"31/02/2025", "29/02/2100", "1/1/2025", "aa/bb/cccc", "00/01/2025"})
    EXPECT_THROW(TDateTime::Parse(bad), SlipError) << bad;
}

// The comma is the decimal sign, and full stops group thousands in threes. Three or four decimals
// round to cents (0,005 up to 1, 0,0049 down to 0), and a stop followed by exactly three digits
// reads as thousands, so 1.234 is 1234,00.
TEST(SlipMoney, ExactCentsAndFormat) {
  struct Case {
    const char* text;
    std::int64_t cents;
    const char* formatted;
  } cases[] = {
      {"1234,56", 123456, "1.234,56"}, {"0,1", 10, "0,10"},         {"1.000.000,00", 100000000, "1.000.000,00"},
      {"0,005", 1, "0,01"},            {"0,0049", 0, "0,00"},       {"-2,5", -250, "-2,50"},
      {"99999999,99", 9999999999, "99.999.999,99"}, {"1.234", 123400, "1.234,00"},
      {"12.345.678,90", 1234567890, "12.345.678,90"},
      {"99999999999999", 9999999999999900, "99.999.999.999.999,00"},  // 14 whole digits
  };
  for (const auto& c : cases) {
    const Currency v = Currency::Parse(c.text);
    EXPECT_EQ(v.Cents(), c.cents) << c.text;
    EXPECT_EQ(v.Format(), c.formatted) << c.text;
  }
  // A full stop typed as the decimal sign, a misplaced thousands separator
  // and a whole part past 14 digits (would overflow) are refused, never read
  // as another amount.
  for (const char* bad : {"", "abc", "1,2,3", "1,23456", "R$ 5", "12.5", "12.50", "1234.567,00", "1.23,00",
                          ".500", "1.,00", "999999999999999", "922337203685478"})
    EXPECT_THROW(Currency::Parse(bad), SlipError) << bad;
}

}  // namespace
}  // namespace tq::slips
