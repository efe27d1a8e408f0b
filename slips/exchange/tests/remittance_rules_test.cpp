// Rules every remittance builder keeps, over every bank: record counts and
// lengths, sequence numbers, trailer counts and totals, the bank check, the
// layout refusals; and the codes and special fields of the bank Parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slips/exchange/banks.h"
#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/fixtures.h"

namespace tq::slips::exchange::testing {
namespace {

// Cuts a field by 1-based inclusive columns, as bank layouts number them. At(line, 395, 400) takes
// 6 characters starting at index 394.
std::string At(const std::string& line, int from, int to) {
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Bank, layout it builds, the bank-check text, and where a trailer carries
// the count and total of the slips (0 when it does not).
struct Layout {
  // Code passed to FindFileExchange and to FillCollection.
  std::string banco;
  TLayoutArquivo layout;
  // Exact text of the error raised when a slip belongs to another bank. In the CNAB240 texts "555"
  // is the nosso número the test puts on the foreign slip.
  std::string naoPertence;
  // Inclusive 1-based trailer columns of the slip count and of the total in cents. A zero
  // contagemDe skips both checks.
  int contagemDe = 0, contagemAte = 0, totalDe = 0, totalAte = 0;
};

// Built once on first call. Bank codes may repeat with different layouts: 001 and 104 each have a
// CNAB240 and a CNAB400 row.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> all = {
      {"001", laCNAB240, "O título (Nosso Número: 555) não pertence ao banco 001 (Banco do Brasil)"},
      {"001", laCNAB400, "Titulo não pertence ao banco 001 - Banco do Brasil"},
      {"021", laCNAB400, "Titulo não pertence ao banco 021 - Banestes S.A."},
      {"033", laCNAB400, "Titulo não pertence ao banco 033 - Banespa"},
      {"104", laCNAB240, "O título (Nosso Número: 555) não pertence ao banco 104 (Caixa Economica Federal)"},
      {"104", laCNAB400, "Titulo não pertence ao banco 104 - Caixa Economica Federal"},
      {"237", laCNAB400, "Titulo não pertence ao banco 237 - Banco Bradesco S.A."},
      {"275", laCNAB400, "Titulo não pertence ao banco 275 - Banco Real S.A.", 2, 7, 8, 20},
      {"356", laCNAB400, "Titulo não pertence ao banco 356 - Banco ABN AMRO S.A.", 2, 7, 8, 20},
      {"389", laCNAB400, "Titulo não pertence ao banco 389 - Banco Mercantil do Brasil"},
      {"291", laCNAB400, "Titulo não pertence ao banco 291 - Banco BCN S.A."},
      {"320", laCNAB400, "Titulo não pertence ao banco 320 - Banco Ind. e Com. S.A."},
      {"341", laCNAB400, "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
      {"353", laCNAB400, "Titulo não pertence ao banco 353 - Banco Santander", 2, 7, 8, 20},
      {"394", laCNAB400, "Titulo não pertence ao banco 394 - Banco BMC S.A.", 3, 10, 11, 23},
      {"409", laCNAB400, "Titulo não pertence ao banco 409 - Unibanco"},
      {"422", laCNAB400, "Titulo não pertence ao banco 422 - Banco Safra S.A.", 369, 376, 377, 391},
      {"479", laCNAB400, "Titulo não pertence ao banco 479 - Bank Boston"},
      {"745", laCNAB400, "Titulo não pertence ao banco 745 - Banco Citibank S.A."},
  };
  return all;
}

std::string Name(const ::testing::TestParamInfo<Layout>& info) {
  // Test name suffix such as "b001_240" or "b275_400". It stays unique because no bank appears
  // twice with the same layout.
  return "b" + info.param.banco + (info.param.layout == laCNAB240 ? "_240" : "_400");
}

class EveryBuilder : public ::testing::TestWithParam<Layout> {
protected:
  // A collection of n slips (the two of the fixture, then copies of the
  // first with amounts 1,00, 2,00, ...).
  void Fill(TqbCobranca& c, int n) {
    // Trims to n, then adds copies of slip 0 for the rest. The amount is 100*(i-1) cents, so for
    // n=5 slips 2, 3 and 4 carry 1,00, 2,00 and 3,00. For n=1 the fixture's second slip is
    // deleted.
    FillCollection(c, GetParam().banco, GetParam().layout);
    // The template is copied before trimming, so it still holds the fixture's first slip whatever
    // n is.
    TqbTitulo extra;
    extra.CopiarDados(c.Titulos().GetTitulo(0));
    while (c.Titulos().Count() > n) c.Titulos().Delete(c.Titulos().Count() - 1);
    for (int i = c.Titulos().Count(); i < n; ++i) {
      extra.ValorDocumento = Currency::FromCents(100 * (i - 1));
      c.Titulos().AdicionarCopia(extra);
    }
  }
  // The registry result is dereferenced directly, so every bank in Layouts must be registered.
  const BankFileExchange& Banco() { return *FindFileExchange(GetParam().banco); }
};

TEST_P(EveryBuilder, CountsLengthsSequenceAndTotals) {
  const Layout& l = GetParam();
  // 1, 2 and 5 slips, so counts, sequence numbers and totals are checked beyond the fixture's two
  // slips.
  for (int n : {1, 2, 5}) {
    SCOPED_TRACE("slips: " + std::to_string(n));
    TqbCobranca c;
    Fill(c, n);
    TStringList remessa;
    ASSERT_TRUE(Banco().GerarRemessa(c, remessa));
    if (l.layout == laCNAB400) {
      // CNAB400 is a header, one detail per slip and a trailer: n+2 records.
      ASSERT_EQ(remessa.size(), static_cast<std::size_t>(n + 2));
      for (std::size_t i = 0; i < remessa.size(); ++i) {
        ASSERT_EQ(remessa[i].size(), 400u) << "line " << i + 1;
        // Each record ends with its 1-based sequence number zero-padded to six digits, so the
        // third record ends "000003".
        EXPECT_EQ(At(remessa[i], 395, 400), std::string(6 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1));
      }
      // Both branches give the same text, so every CNAB400 header must begin "01REMESSA01".
      EXPECT_EQ(remessa.front().substr(0, 11), l.banco == "275" || l.banco == "356" ? "01REMESSA01" : "01REMESSA01");
      // Detail records start with '1' and the trailer starts with '9'.
      for (std::size_t i = 1; i + 1 < remessa.size(); ++i) EXPECT_EQ(remessa[i][0], '1');
      EXPECT_EQ(remessa.back()[0], '9');
      if (l.contagemDe != 0) {
        std::int64_t total = 0;
        // The expected total is the sum of the slip amounts in cents, compared with the
        // zero-padded trailer field parsed by stoll.
        for (int i = 0; i < n; ++i) total += c.Titulos().GetTitulo(i).ValorDocumento.Cents();
        EXPECT_EQ(std::stoll(At(remessa.back(), l.contagemDe, l.contagemAte)), n);
        EXPECT_EQ(std::stoll(At(remessa.back(), l.totalDe, l.totalAte)), total);
      }
    } else {
      // CNAB240 is a file header, a lote header, a segment P and a segment Q per slip, a lote
      // trailer and a file trailer: 2n+4 records. For n=5 that is 14.
      ASSERT_EQ(remessa.size(), static_cast<std::size_t>(2 * n + 4));
      for (const std::string& line : remessa) ASSERT_EQ(line.size(), 240u);
      for (int i = 0; i < 2 * n; ++i) {
        const std::string& seg = remessa[static_cast<std::size_t>(i + 2)];
        // Segments are numbered 1 to 2n in columns 9-13 within the lote. The segment letter in
        // column 14 alternates P, Q, starting with P.
        EXPECT_EQ(std::stoi(At(seg, 9, 13)), i + 1);
        EXPECT_EQ(seg[13], i % 2 == 0 ? 'P' : 'Q');
      }
      // The lote trailer counts the lote header, the 2n segments and itself: 2n+2. The file
      // trailer counts every record, 2n+4, in columns 24-29, and the single lote as "000001" in
      // columns 18-23.
      EXPECT_EQ(std::stoi(At(remessa[remessa.size() - 2], 18, 23)), 2 * n + 2);
      EXPECT_EQ(std::stoi(At(remessa.back(), 24, 29)), 2 * n + 4);
      EXPECT_EQ(At(remessa.back(), 18, 23), "000001");
    }
  }
}

// The foreign slip is put first and then last of three. The list must stay untouched even when
// slips before it have already been processed.
TEST_P(EveryBuilder, ASlipOfAnotherBankLeavesTheListAsItWas) {
  for (int position : {0, 2}) {
    SCOPED_TRACE("position " + std::to_string(position));
    TqbCobranca c;
    Fill(c, 3);
    TqbTitulo& alheio = c.Titulos().GetTitulo(position);
    // Any code other than the builder's own will do: 341, or 237 when the builder is 341's.
    alheio.Cedente.ContaBancaria.Banco.SetCodigo(GetParam().banco == "341" ? "237" : "341");
    alheio.NossoNumero = "555";
    TStringList remessa{"arquivo anterior"};
    try {
      Banco().GerarRemessa(c, remessa);
      FAIL() << "no error";
    } catch (const ExchangeError& e) {
      // The const char* from what() is compared with the std::string through std::string's
      // operator==.
      EXPECT_EQ(e.what(), GetParam().naoPertence);
    }
    EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
  }
}

// The fixture is filled and then emptied, so the collection keeps its payee and layout settings
// and only the slip list is empty.
TEST_P(EveryBuilder, AnEmptyCollectionIsRefusedBeforeAnyLine) {
  TqbCobranca c;
  Fill(c, 1);
  c.Titulos().Clear();
  TStringList remessa{"arquivo anterior"};
  try {
    Banco().GerarRemessa(c, remessa);
    FAIL() << "no error";
  } catch (const ExchangeError& e) {
    EXPECT_STREQ(e.what(), "Não há títulos para gerar remessa");
  }
  EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
}

TEST_P(EveryBuilder, AnAmountTooLargeForItsFieldIsRefused) {
  TqbCobranca c;
  Fill(c, 2);
  // This amount in cents has more digits than any amount field of these layouts. The refusal must
  // come before the list is touched.
  c.Titulos().GetTitulo(1).ValorDocumento = Currency::FromCents(12345678901234567LL);
  TStringList remessa{"arquivo anterior"};
  EXPECT_THROW(Banco().GerarRemessa(c, remessa), ExchangeError);
  EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
}

TEST_P(EveryBuilder, AnyTextGivesPrintableRecordsOfTheirLength) {
  TqbCobranca c;
  Fill(c, 2);
  // The garbage mixes invalid UTF-8 bytes, control characters, quotes, accented and multi-byte
  // characters, and a NUL byte. The NUL is appended separately because a std::string built from a
  // char literal stops at the first '\0'.
  const std::string lixo = std::string("\xff\xfe\x01ção\tÉ\r\n\"x\"") + std::string(1, '\0') + "ñ€✓ ";
  for (int i = 0; i < 2; ++i) {
    TqbTitulo& t = c.Titulos().GetTitulo(i);
    for (CompactText* s : {&t.Sacado.Nome, &t.Sacado.Endereco.Rua, &t.Sacado.Endereco.Numero,
                           &t.Sacado.Endereco.Complemento, &t.Sacado.Endereco.Bairro, &t.Sacado.Endereco.Cidade,
                           &t.SeuNumero, &t.Cedente.Nome}) {
      *s = lixo + *s + lixo;
    }
    // Identifiers must fit their fields: a little of the same.
    t.NumeroDocumento = "\x01ç" + t.NumeroDocumento + "É\t";
    // Only the second slip's CPF/CNPJ gets the prefix.
    if (i == 1) t.Sacado.NumeroCPFCGC = "\xffã" + t.Sacado.NumeroCPFCGC;
    t.Instrucoes.push_back(lixo);
  }
  TStringList remessa;
  ASSERT_TRUE(Banco().GerarRemessa(c, remessa));
  // Whatever the input, each record must keep its layout length and contain only printable ASCII
  // from 0x20 to 0x7E.
  const std::size_t length = GetParam().layout == laCNAB240 ? 240 : 400;
  for (const std::string& line : remessa) {
    ASSERT_EQ(line.size(), length);
    // Cast through unsigned char so that bytes above 127 are reported as 128-255 rather than as
    // negative numbers.
    for (char ch : line) ASSERT_TRUE(ch >= ' ' && ch <= '~') << "byte " << static_cast<int>(static_cast<unsigned char>(ch));
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, EveryBuilder, ::testing::ValuesIn(Layouts()), Name);

// ---------------------------------------------------------------------------
// Layout refusals and modules without file exchange.

struct Refusal {
  // Code looked up in the registry. It may belong to a bank that builds no remittance at all, such
  // as 038.
  std::string banco;
  TLayoutArquivo layout;
  std::string texto;  // empty: builds anyway
};

class LayoutRefusal : public ::testing::TestWithParam<Refusal> {};

// With an empty texto, building must succeed and the first record must be 400 long. This means 021
// and 389 build CNAB400 even when CNAB240 or laOutro is asked for.
TEST_P(LayoutRefusal, RefusesOrBuildsAsTheBankSays) {
  const Refusal& r = GetParam();
  TqbCobranca c;
  FillCollection(c, r.banco, r.layout);
  TStringList remessa{"arquivo anterior"};
  if (r.texto.empty()) {
    ASSERT_TRUE(FindFileExchange(r.banco)->GerarRemessa(c, remessa));
    EXPECT_EQ(remessa.front().size(), 400u);
    return;
  }
  try {
    FindFileExchange(r.banco)->GerarRemessa(c, remessa);
    FAIL() << "no error";
  } catch (const ExchangeError& e) {
    EXPECT_EQ(e.what(), r.texto);
  }
  // A refused build must leave the caller's list exactly as it was.
  EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
}

// The five codes at the end are registered banks whose builders refuse any remittance.
INSTANTIATE_TEST_SUITE_P(
    Banks, LayoutRefusal,
    ::testing::Values(
        Refusal{"033", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"291", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"320", laOutro, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"341", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"353", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"394", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"409", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"422", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"745", laCNAB240, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"237", laCNAB240,
                "A geração de arquivo de remessa para o Banco Bradesco S.A. não está está disponível para o layout "
                "laCNAB240"},
        Refusal{"237", laOutro, "Layout de arquivo inválido. Diferente de laCNAB400"},
        Refusal{"275", laCNAB240, "CNAB400 é o único layout de cobrança disponível para o banco 275 - Banco Real S.A."},
        Refusal{"356", laOutro,
                "CNAB400 é o único layout de cobrança disponível para o banco 356 - Banco ABN AMRO S.A."},
        Refusal{"479", laCNAB240, "CNAB400 é o único layout de cobrança disponível para o banco 479 - Bank Boston"},
        Refusal{"001", laOutro, "Layout de arquivo inválido. Diferente de laCNAB240 e laCNAB400"},
        Refusal{"104", laOutro, "Layout de arquivo inválido. Diferente de laCNAB240 e laCNAB400"},
        Refusal{"021", laCNAB240, ""}, Refusal{"389", laCNAB240, ""}, Refusal{"389", laOutro, ""},
        Refusal{"038", laCNAB400, "Geração de arquivo remessa não está disponível para o banco 038 - Banestado"},
        Refusal{"151", laCNAB400,
                "Geração de arquivo remessa não está disponível para o banco 151 - Banco Nossa Caixa S.A."},
        Refusal{"244", laCNAB400, "Geração de arquivo remessa não está disponível para o banco 244 - Banco Cidade S.A."},
        Refusal{"347", laCNAB400, "Geração de arquivo remessa não está disponível para o banco 347 - Banco Sudameris"},
        Refusal{"399", laCNAB400, "Geração de arquivo remessa não está disponível para o banco 399 - HSBC Bank Brasil"}));

TEST(Registry, KnowsTheTwentyTwoBanks) {
  // Twenty-two entries: the seventeen distinct banks of Layouts plus the five that refuse
  // remittances.
  EXPECT_EQ(FileExchangeCodes().size(), 22u);
  // A short code is found under its three-digit form, and an unknown code gives nullptr.
  EXPECT_EQ(FindFileExchange("1")->Codigo(), "001");
  EXPECT_EQ(FindFileExchange("999"), nullptr);
}

// ---------------------------------------------------------------------------
// Occurrence and species codes.

std::string Codigo(const std::string& banco, TLayoutArquivo layout, int line, int from, int to,
                   void (*change)(TqbTitulo&)) {
  // Applies change to the fixture's second slip, builds, and returns columns from..to of the
  // 0-based record index given. The build's return value is not checked. For CNAB400, index 2 is
  // the second detail. For CNAB240, indexes 4 and 5 are the second slip's segments P and Q.
  TqbCobranca c;
  FillCollection(c, banco, layout);
  change(c.Titulos().GetTitulo(1));
  TStringList remessa;
  FindFileExchange(banco)->GerarRemessa(c, remessa);
  return At(remessa[static_cast<std::size_t>(line)], from, to);
}

// Columns 109-110 of a CNAB400 detail hold the occurrence code. "00" shows a bank writing an
// occurrence it does not map as zeros. The other values are each bank's own code for that
// occurrence.
TEST(OccurrenceCodes, UnmappedValuesAreWrittenAsTheFieldsFill) {
  auto desconto = [](TqbTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; };
  auto baixar = [](TqbTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; };
  auto dispensar = [](TqbTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; };
  EXPECT_EQ(Codigo("033", laCNAB400, 2, 109, 110, desconto), "00");
  EXPECT_EQ(Codigo("001", laCNAB400, 2, 109, 110, desconto), "00");
  EXPECT_EQ(Codigo("291", laCNAB400, 2, 109, 110, dispensar), "00");
  EXPECT_EQ(Codigo("320", laCNAB400, 2, 109, 110, dispensar), "11");
  EXPECT_EQ(Codigo("745", laCNAB400, 2, 109, 110, baixar), "00");
  EXPECT_EQ(Codigo("394", laCNAB400, 2, 109, 110, desconto), "18");
  EXPECT_EQ(Codigo("341", laCNAB400, 2, 109, 110, dispensar), "47");
  EXPECT_EQ(Codigo("479", laCNAB400, 2, 109, 110, desconto), "71");
  // Fixed codes whatever the slip says.
  EXPECT_EQ(Codigo("237", laCNAB400, 2, 109, 110, baixar), "01");
  EXPECT_EQ(Codigo("389", laCNAB400, 2, 109, 110, baixar), "01");
  EXPECT_EQ(Codigo("104", laCNAB400, 2, 109, 110, [](TqbTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; }),
            "01");
  EXPECT_EQ(Codigo("021", laCNAB400, 2, 109, 110, baixar), "01");
  // CNAB240 movement code in both segments.
  EXPECT_EQ(Codigo("104", laCNAB240, 4, 16, 17, dispensar), "31");
  EXPECT_EQ(Codigo("104", laCNAB240, 5, 16, 17, dispensar), "31");
}

// Each bank refuses one occurrence it cannot send. The generic text names the slip's nosso número
// and its seu número, and the seu número is quoted at full length.
TEST(OccurrenceCodes, UnsupportedOccurrencesAreRefused) {
  struct Case {
    std::string banco;
    TLayoutArquivo layout;
    TTipoOcorrencia ocorrencia;
    std::string texto;
  };
  const std::vector<Case> cases = {
      {"001", laCNAB240, toRemessaDebitarEmConta,
       "Ocorrência inválida em remessa - Nosso número: 98765432109 / Seu número: SEU-NUMERO-MUITO-LONGO-0002-XYZ"},
      {"001", laCNAB240, toRemessaAlterarNumeroControle,
       "Ocorrência inválida em remessa - Nosso número: 98765432109 / Seu número: SEU-NUMERO-MUITO-LONGO-0002-XYZ"},
      {"104", laCNAB240, toRetornoLiquidado,
       "Ocorrência inválida em remessa - Nosso número: 1234567890 / Seu número: SEU-NUMERO-MUITO-LONGO-0002-XYZ"},
      {"341", laCNAB400, toRemessaAlterarNomeEnderecoSacado,
       "Ocorrência inválida em remessa - Nosso número: 98765432 / Seu número: SEU-NUMERO-MUITO-LONGO-0002-XYZ"},
      {"275", laCNAB400, toRemessaDispensarJuros,
       "Ocorrência de remessa inválida ou não disponível para o banco 275 - Banco Real S.A."},
      {"356", laCNAB400, toRemessaCancelarDesconto,
       "Ocorrência de remessa inválida ou não disponível para o banco 356 - Banco ABN AMRO S.A."},
      {"479", laCNAB400, toRemessaAlterarNomeEnderecoSacado, "Ocorrência não disponível para Bank Boston"},
  };
  // ADD_FAILURE rather than FAIL, because FAIL returns from the test body and would skip the
  // remaining cases.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.banco);
    TqbCobranca c;
    FillCollection(c, k.banco, k.layout);
    c.Titulos().GetTitulo(1).TipoOcorrencia = k.ocorrencia;
    TStringList remessa{"arquivo anterior"};
    try {
      FindFileExchange(k.banco)->GerarRemessa(c, remessa);
      ADD_FAILURE() << "no error";
    } catch (const ExchangeError& e) {
      EXPECT_EQ(e.what(), k.texto);
    }
    EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
  }
}

// Columns 148-149 of the second slip's detail hold the species code. Acceptance is set to yes so
// that it cannot alter the checked columns.
TEST(SpeciesCodes, EachBanksTable) {
  struct Case {
    std::string banco;
    TEspecieDocumento especie;
    std::string codigo;
  };
  const std::vector<Case> cases = {
      {"341", edAluguel, "99"},        {"341", edRecibo, "05"},       {"341", edNotaDebito, "13"},
      {"320", edLetraCambio, "10"},    {"353", edApoliceSeguro, "03"}, {"409", edRecibo, "05"},
      {"409", edCheque, "00"},         {"275", edDuplicataRural, "01"}, {"275", edNotaSeguro, "03"},
      {"275", edCheque, "99"},         {"479", edCheque, "OT"},        {"479", edMensalidadeEscolar, "RE"},
      {"001", edDividaAtivaUniao, "25"}, {"001", edFatura, "00"},      {"033", edOutros, "07"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.banco + " " + k.codigo);
    TqbCobranca c;
    FillCollection(c, k.banco);
    c.Titulos().GetTitulo(1).EspecieDocumento = k.especie;
    c.Titulos().GetTitulo(1).AceiteDocumento = adSim;
    TStringList remessa;
    FindFileExchange(k.banco)->GerarRemessa(c, remessa);
    // Both branches give 148, so 479 uses the same columns as the others.
    const int from = k.banco == "479" ? 148 : 148;
    EXPECT_EQ(At(remessa[2], from, from + 1), k.codigo);
  }
  // Bank 479 writes "N" whatever the acceptance.
  TqbCobranca c;
  // Acceptance is left as the fixture sets it. Index 149 is column 150, where 479 always writes
  // 'N'.
  FillCollection(c, "479");
  TStringList remessa;
  FindFileExchange("479")->GerarRemessa(c, remessa);
  EXPECT_EQ(remessa[2][149], 'N');
}

TEST(CnabSpecials, Bank104TestRemittanceLiteral) {
  TqbCobranca c;
  FillCollection(c, "104", laCNAB240);
  c.TipoMovimento = tmRemessaTeste;
  TStringList remessa;
  FindFileExchange("104")->GerarRemessa(c, remessa);
  // Columns 192-211 of the CNAB240 file header hold the literal, space-padded to 20 characters.
  EXPECT_EQ(At(remessa[0], 192, 211), "REMESSA-TESTE       ");
}

TEST(CnabSpecials, Bank104AccountCheckDigitNeedsDigits) {
  TqbCobranca c;
  FillCollection(c, "104", laCNAB240);
  c.Titulos().GetTitulo(0).Cedente.ContaBancaria.NumeroConta = "12A45";
  TStringList remessa;
  // A non-digit in the account number makes the check-digit calculation throw SlipConversionError,
  // and the list stays empty.
  EXPECT_THROW(FindFileExchange("104")->GerarRemessa(c, remessa), SlipConversionError);
  EXPECT_TRUE(remessa.empty());
}

TEST(CnabSpecials, DaysOfProtestAndWriteOff) {
  // 001/104 CNAB240: a protest 120 days after the due date keeps the last two
  // digits; a protest before the due date gives "3" and "00".
  TqbCobranca c;
  FillCollection(c, "104", laCNAB240);
  TqbTitulo& t = c.Titulos().GetTitulo(1);
  t.DataProtesto = D(18, 8, 2008);
  t.DataBaixa = D(1, 4, 2008);
  TStringList remessa;
  FindFileExchange("104")->GerarRemessa(c, remessa);
  // Columns 221-227 of the second slip's segment P hold the protest and write-off fields the
  // comment above describes.
  EXPECT_EQ(At(remessa[4], 221, 227), "1202000");

  // 275: five days after the due date is "5" and a blank; three days is "00".
  for (auto [dias, texto] : {std::pair{5, std::string("5 ")}, std::pair{3, std::string("00")}}) {
    TqbCobranca r;
    FillCollection(r, "275");
    TqbTitulo& s = r.Titulos().GetTitulo(1);
    // The protest date is the due date plus dias, computed on the serial day number. Five days
    // gives "5 " and three days gives "00".
    s.DataProtesto = TDateTime::FromSerial(s.DataVencimento.Serial() + dias);
    TStringList linhas;
    FindFileExchange("275")->GerarRemessa(r, linhas);
    EXPECT_EQ(At(linhas[2], 157, 158), texto);
  }
}

// Amounts are held in ten-thousandths, and 275 rounds half cents to the even cent. The interest
// goes to columns 162-173 and the discount to columns 180-192, both zero-padded.
TEST(CnabSpecials, Bank275RoundsHalfToEven) {
  TqbCobranca c;
  FillCollection(c, "275");
  TqbTitulo& t = c.Titulos().GetTitulo(1);
  t.ValorMoraJuros = Currency::FromUnits(12250);  // 1,2250 -> 122 cents
  t.ValorDesconto = Currency::FromUnits(12350);   // 1,2350 -> 124 cents
  TStringList remessa;
  FindFileExchange("275")->GerarRemessa(c, remessa);
  EXPECT_EQ(At(remessa[2], 162, 173), "000000000122");
  EXPECT_EQ(At(remessa[2], 180, 192), "0000000000124");
}

}  // namespace
}  // namespace tq::slips::exchange::testing
