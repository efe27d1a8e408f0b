// The identifiers a remittance sends to the bank: the nosso número is the one
// the slip's bar code carries, and an identifier that does not fit its field
// is refused instead of cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "slips/exchange/exchange.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/tests/fixtures.h"

namespace tq::slips::exchange::testing {
namespace {

// Positions are 1-based and inclusive, as in layout tables: At(line, 28, 29) is two characters
// from index 27. substr throws std::out_of_range if from is past the end.
std::string At(const std::string& line, int from, int to) {
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Only CNAB240 gets "_240"; any other layout is named "_400".
std::string LayoutName(TLayoutArquivo layout) { return layout == laCNAB240 ? "_240" : "_400"; }

// ---------------------------------------------------------------------------
// Nosso número of the banks whose layouts put it left-aligned with zeros
// after it: the remittance must carry the number of the slip's bar code.

struct NossoNumeroField {
  std::string banco;
  TLayoutArquivo layout;
  int de, ate;            // positions in the slip's detail (segment P in CNAB240)
  int barraDe, barraAte;  // positions of the number (and its digit, where the bar code has it) in the bar code
};

// Google Test calls this to name a parameter in failure messages, e.g. "001_240".
void PrintTo(const NossoNumeroField& f, std::ostream* os) { *os << f.banco << LayoutName(f.layout); }

class NossoNumeroOfTheBarCode : public ::testing::TestWithParam<NossoNumeroField> {};

TEST_P(NossoNumeroOfTheBarCode, RightAlignedWithLeadingZeros) {
  const NossoNumeroField& f = GetParam();
  TqbCobranca c;
  FillCollection(c, f.banco, f.layout);
  // Overwrites the fixture's payee code in both slips before the remittance and bar codes are
  // built.
  for (int i = 0; i < c.Titulos().Count(); ++i) {
    // A payee code the bar codes of every bank here can carry.
    c.Titulos().GetTitulo(i).Cedente.CodigoCedente = "123456";
    c.Titulos().GetTitulo(i).Cedente.DigitoCodigoCedente = "7";
  }
  TStringList remessa;
  ASSERT_TRUE(FindFileExchange(f.banco)->GerarRemessa(c, remessa));

  const int width = f.ate - f.de + 1;
  for (int i = 0; i < c.Titulos().Count(); ++i) {
    const TqbTitulo& t = c.Titulos().GetTitulo(i);
    SCOPED_TRACE("nosso número " + t.NossoNumero);
    // The number as the slip's bar code carries it, at the bar-code positions of the parameter.
    std::string numero = At(t.GerarCodigoBarra().CodigoBarra, f.barraDe, f.barraAte);
    // Leading zeros are removed; std::min covers an all-zero number, where find_first_not_of gives
    // npos and the whole string is erased.
    numero.erase(0, std::min(numero.find_first_not_of('0'), numero.size()));
    ASSERT_LE(numero.size(), static_cast<std::size_t>(width));
    // Bar-code digits "00000000123" become "123" and, for a 16-wide field, "0000000000000123".
    const std::string esperado = std::string(width - numero.size(), '0') + numero;
    const std::size_t linha = static_cast<std::size_t>(f.layout == laCNAB240 ? 2 + 2 * i : 1 + i);
    EXPECT_EQ(At(remessa[linha], f.de, f.ate), esperado);
  }
  // The first slip's number is shorter than its field.
  EXPECT_LT(c.Titulos().GetTitulo(0).NossoNumero.size(), static_cast<std::size_t>(width));
}

// Each entry gives the bank, the layout, the detail positions and the bar-code positions; 001 in
// CNAB240 has a 20-wide field at 38-57.
INSTANTIATE_TEST_SUITE_P(Banks, NossoNumeroOfTheBarCode,
                         ::testing::Values(NossoNumeroField{"001", laCNAB240, 38, 57, 20, 30},
                                           NossoNumeroField{"001", laCNAB400, 63, 78, 20, 30},
                                           NossoNumeroField{"320", laCNAB400, 63, 70, 30, 44},
                                           NossoNumeroField{"353", laCNAB400, 63, 70, 32, 39},
                                           NossoNumeroField{"394", laCNAB400, 63, 76, 30, 44},
                                           NossoNumeroField{"409", laCNAB400, 63, 73, 30, 44},
                                           NossoNumeroField{"745", laCNAB400, 65, 76, 30, 44}),
                         [](const ::testing::TestParamInfo<NossoNumeroField>& info) {
                           // Test names such as "b001_240" and "b745_400".
                           return "b" + info.param.banco + LayoutName(info.param.layout);
                         });

// ---------------------------------------------------------------------------
// Identifiers wider than their fields.

enum Campo {
  Agencia,
  DigitoAgencia,
  Conta,
  DigitoConta,
  CodigoCedente,
  DigitoCodigoCedente,
  NossoNumero,
  NumeroDocumento,
  CpfCedente,
  CpfSacado,
};

const char* const kCampos[] = {"Agencia",         "DigitoAgencia", "Conta",           "DigitoConta",
                               "CodigoCedente",   "DigitoCodigoCedente", "NossoNumero", "NumeroDocumento",
                               "CpfCedente",      "CpfSacado"};

// Returns a reference, so assigning to the result writes into the slip itself.
CompactText& Valor(TqbTitulo& t, Campo campo) {
  auto& conta = t.Cedente.ContaBancaria;
  switch (campo) {
    case Agencia: return conta.CodigoAgencia;
    case DigitoAgencia: return conta.DigitoAgencia;
    case Conta: return conta.NumeroConta;
    case DigitoConta: return conta.DigitoConta;
    case CodigoCedente: return t.Cedente.CodigoCedente;
    case DigitoCodigoCedente: return t.Cedente.DigitoCodigoCedente;
    case NossoNumero: return t.NossoNumero;
    case NumeroDocumento: return t.NumeroDocumento;
    case CpfCedente: return t.Cedente.NumeroCPFCGC;
    case CpfSacado: return t.Sacado.NumeroCPFCGC;
  }
  // Reached only for a value outside the enum.
  throw std::logic_error("campo");
}

// The most characters a bank takes of the identifier, over the header and the
// details of the fixture's slips; `posicoes`, the width of that field (more
// where a digit shares it); `regraDoBanco` where the bank's slip rules allow
// fewer digits than the field, so that the slip library refuses a longer
// number first.
struct Largura {
  std::string banco;
  TLayoutArquivo layout;
  Campo campo;
  int largura;
  int posicoes;
  bool regraDoBanco = false;
};

void PrintTo(const Largura& l, std::ostream* os) {
  *os << l.banco << LayoutName(l.layout) << " " << kCampos[l.campo] << " " << l.largura;
}

// Flattens the per-bank table into one test case per bank, layout and identifier.
std::vector<Largura> Larguras() {
  struct Banco {
    std::string codigo;
    TLayoutArquivo layout;
    std::vector<std::pair<Campo, int>> campos;
  };
  // Each pair is an identifier and the most characters the bank takes of it.
  const std::vector<Banco> bancos = {
      {"001", laCNAB240, {{Agencia, 5}, {DigitoAgencia, 1}, {Conta, 12}, {DigitoConta, 1}, {CodigoCedente, 20},
                          {NossoNumero, 11}, {CpfCedente, 14}, {CpfSacado, 15}}},
      {"001", laCNAB400, {{Agencia, 4}, {DigitoAgencia, 1}, {CodigoCedente, 15}, {DigitoCodigoCedente, 25},
                          {NossoNumero, 11}, {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"021", laCNAB400, {{Conta, 10}, {DigitoConta, 1}, {NossoNumero, 8}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"033", laCNAB400, {{Agencia, 2}, {DigitoAgencia, 1}, {Conta, 6}, {DigitoConta, 1}, {NossoNumero, 8},
                          {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"104", laCNAB240, {{Agencia, 4}, {DigitoAgencia, 1}, {Conta, 12}, {DigitoConta, 1}, {CodigoCedente, 11},
                          {DigitoCodigoCedente, 1}, {NossoNumero, 11}, {CpfCedente, 14}, {CpfSacado, 15}}},
      {"104", laCNAB400, {{Agencia, 4}, {Conta, 11}, {DigitoConta, 1}, {NossoNumero, 10}, {CpfCedente, 14},
                          {CpfSacado, 14}}},
      {"237", laCNAB400, {{Agencia, 5}, {Conta, 7}, {DigitoConta, 1}, {NossoNumero, 11}, {CpfSacado, 14}}},
      {"275", laCNAB400, {{Agencia, 4}, {Conta, 7}, {NossoNumero, 7}, {CpfCedente, 14}, {CpfSacado, 11}}},
      {"356", laCNAB400, {{Agencia, 4}, {Conta, 7}, {NossoNumero, 7}, {CpfCedente, 14}, {CpfSacado, 11}}},
      {"389", laCNAB400, {{Agencia, 4}, {Conta, 7}, {CodigoCedente, 8}, {NossoNumero, 10}, {CpfCedente, 14},
                          {CpfSacado, 14}}},
      {"291", laCNAB400, {{Agencia, 2}, {DigitoAgencia, 1}, {Conta, 6}, {DigitoConta, 1}, {NossoNumero, 8},
                          {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"320", laCNAB400, {{CodigoCedente, 10}, {NossoNumero, 8}, {NumeroDocumento, 10}, {CpfCedente, 14},
                          {CpfSacado, 14}}},
      {"341", laCNAB400, {{Agencia, 4}, {Conta, 5}, {DigitoConta, 1}, {NossoNumero, 8}, {NumeroDocumento, 10},
                          {CpfCedente, 14}, {CpfSacado, 14}}},
      {"353", laCNAB400, {{Agencia, 3}, {DigitoAgencia, 1}, {Conta, 7}, {DigitoConta, 1}, {CodigoCedente, 8},
                          {NossoNumero, 7}, {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"394", laCNAB400, {{CodigoCedente, 20}, {NossoNumero, 14}, {NumeroDocumento, 10}, {CpfCedente, 14},
                          {CpfSacado, 14}}},
      {"409", laCNAB400, {{Agencia, 3}, {DigitoAgencia, 1}, {Conta, 6}, {DigitoConta, 1}, {NossoNumero, 10},
                          {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"422", laCNAB400, {{Agencia, 4}, {DigitoAgencia, 1}, {CodigoCedente, 14}, {NossoNumero, 9},
                          {NumeroDocumento, 10}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"479", laCNAB400, {{CodigoCedente, 8}, {NossoNumero, 9}, {CpfCedente, 14}, {CpfSacado, 14}}},
      {"745", laCNAB400, {{CodigoCedente, 20}, {NossoNumero, 12}, {NumeroDocumento, 10}, {CpfCedente, 14},
                          {CpfSacado, 14}}},
  };
  // The nosso número of these banks' slips has fewer digits than the field.
  auto regra = [](const std::string& banco, Campo campo) {
    // For these three banks the slip library is expected to refuse one digit more before the
    // remittance field does.
    return campo == NossoNumero && (banco == "001" || banco == "353" || banco == "394");
  };
  // Bank 389 writes the payee code with its digit in one field of 9, bank 409
  // the nosso número with its check digit in one of 11.
  auto posicoes = [](const std::string& banco, Campo campo, int largura) {
    // The error names the field's full width: 409's nosso número of 10 digits is reported as not
    // fitting 11 positions.
    return (banco == "389" && campo == CodigoCedente) || (banco == "409" && campo == NossoNumero) ? largura + 1
                                                                                                  : largura;
  };
  std::vector<Largura> all;
  for (const Banco& b : bancos) {
    for (auto [campo, largura] : b.campos) {
      all.push_back({b.codigo, b.layout, campo, largura, posicoes(b.codigo, campo, largura), regra(b.codigo, campo)});
    }
  }
  return all;
}

// `n` significant digits.
std::string Digitos(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('9' - i % 9);
  return s;
}

class IdentifierWidth : public ::testing::TestWithParam<Largura> {
protected:
  // The fixture with the identifier set to `valor` in both slips.
  void Fill(TqbCobranca& c, const std::string& valor) {
    // Every slip gets the same value, so the error is expected on the first slip.
    FillCollection(c, GetParam().banco, GetParam().layout);
    for (int i = 0; i < c.Titulos().Count(); ++i) Valor(c.Titulos().GetTitulo(i), GetParam().campo) = valor;
  }
};

TEST_P(IdentifierWidth, AValueThatFillsTheFieldIsWritten) {
  TqbCobranca c;
  // Exactly the field width, which must be written whole and without changes.
  const std::string valor = Digitos(GetParam().largura);
  Fill(c, valor);
  TStringList remessa;
  ASSERT_TRUE(FindFileExchange(GetParam().banco)->GerarRemessa(c, remessa));
  bool found = false;
  // Any line may hold it, since some identifiers sit in the header and others in the details.
  for (const std::string& line : remessa) found |= line.find(valor) != std::string::npos;
  EXPECT_TRUE(found) << valor;
}

TEST_P(IdentifierWidth, OneCharacterMoreIsRefusedNamingTheSlip) {
  const Largura& l = GetParam();
  TqbCobranca c;
  const std::string valor = Digitos(l.largura + 1);
  Fill(c, valor);
  // Taken after Fill, so when the identifier is the nosso número, the expected message quotes the
  // new value.
  const TqbTitulo& primeiro = c.Titulos().GetTitulo(0);
  // Preloaded, so the final check shows that a refused remittance leaves the output list as it
  // was.
  TStringList remessa{"arquivo anterior"};
  try {
    FindFileExchange(l.banco)->GerarRemessa(c, remessa);
    // Reached only if GerarRemessa returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const ExchangeError& e) {
    // A refusal by the remittance field must not happen where the bank's slip rules refuse the
    // number first.
    EXPECT_FALSE(l.regraDoBanco) << e.what();
    const std::string texto = e.what();
    // The message must end by naming the width and the first slip, e.g. "... não cabe em 11
    // posições do arquivo remessa - Nosso número: ...".
    const std::string fim = "\" não cabe em " + std::to_string(l.posicoes) +
                            " posições do arquivo remessa - Nosso número: " + primeiro.NossoNumero +
                            " / Seu número: " + primeiro.SeuNumero;
    EXPECT_NE(texto.find(valor), std::string::npos) << texto;
    ASSERT_GE(texto.size(), fim.size()) << texto;
    EXPECT_EQ(texto.substr(texto.size() - fim.size()), fim);
  } catch (const SlipError& e) {
    // The bank's slip rules refuse the number before the field does.
    EXPECT_TRUE(l.regraDoBanco) << e.what();
    EXPECT_NE(std::string(e.what()).find(valor), std::string::npos) << e.what();
  }
  EXPECT_EQ(remessa, TStringList{"arquivo anterior"});
}

// One instance per row of Larguras, named like "b033_400_Agencia".
INSTANTIATE_TEST_SUITE_P(Banks, IdentifierWidth, ::testing::ValuesIn(Larguras()),
                         [](const ::testing::TestParamInfo<Largura>& info) {
                           return "b" + info.param.banco + LayoutName(info.param.layout) + "_" +
                                  kCampos[info.param.campo];
                         });

TEST(IdentifierWidth, ARightAlignedFieldDropsLeadingZerosOnly) {
  TqbCobranca c;
  // Bank 033, whose agência field has 2 positions.
  FillCollection(c, "033");
  c.Titulos().GetTitulo(1).Cedente.ContaBancaria.CodigoAgencia = "0088";
  TStringList remessa;
  ASSERT_TRUE(FindFileExchange("033")->GerarRemessa(c, remessa));
  EXPECT_EQ(At(remessa[2], 28, 29), "88");

  // Reuses c and remessa; four significant digits no longer fit the 2 positions.
  c.Titulos().GetTitulo(1).Cedente.ContaBancaria.CodigoAgencia = "8888";
  try {
    FindFileExchange("033")->GerarRemessa(c, remessa);
    ADD_FAILURE() << "no error";
  } catch (const ExchangeError& e) {
    // The error names slip 1, which holds the value, by its seven-digit nosso número and its full
    // seu número.
    EXPECT_STREQ(e.what(),
                 "Agência \"8888\" não cabe em 2 posições do arquivo remessa - Nosso número: 9876543 / Seu número: "
                 "SEU-NUMERO-MUITO-LONGO-0002-XYZ");
  }
}

TEST(IdentifierWidth, TextsAreStillCutToTheirWidth) {
  // Names, addresses and the seu número are texts.
  TqbCobranca c;
  FillCollection(c, "341");
  TqbTitulo& t = c.Titulos().GetTitulo(1);
  t.Sacado.Nome = std::string(45, 'N');
  t.Sacado.Endereco.Rua = std::string(60, 'R');
  t.Sacado.Endereco.Cidade = std::string(20, 'C');
  TStringList remessa;
  ASSERT_TRUE(FindFileExchange("341")->GerarRemessa(c, remessa));
  // Texts are cut to their field widths: the 31-character seu número keeps its first 25, the
  // 45-character name 30, the street 40 and the city 15.
  EXPECT_EQ(At(remessa[2], 38, 62), "SEU-NUMERO-MUITO-LONGO-00");
  EXPECT_EQ(At(remessa[2], 235, 264), std::string(30, 'N'));
  EXPECT_EQ(At(remessa[2], 275, 314), std::string(40, 'R'));
  EXPECT_EQ(At(remessa[2], 335, 349), std::string(15, 'C'));
}

// ---------------------------------------------------------------------------
// The formatters of dates, amounts and numbers.
TEST(BuilderFields, DatesAmountsAndNumbers) {
  using namespace rec;
  // A default TDateTime is expected to format as 30/12/1899.
  EXPECT_EQ(Date6(TDateTime()), "301299");
  EXPECT_EQ(Date8(TDateTime()), "30121899");
  EXPECT_EQ(Date8(D(1, 3, 2100)), "01032100");
  // Date6Or writes the given text in place of a default date.
  EXPECT_EQ(Date6Or(TDateTime(), "999999"), "999999");
  TqbTitulo t;
  // FromUnits takes four decimal places: 12345 is 1,2345 and rounds to 123 cents. 1,2350 rounds
  // half up to 124.
  EXPECT_EQ(Amount(Currency::FromUnits(12345), 13, t), "0000000000123");  // 1,2345 -> 123 cents
  EXPECT_EQ(Amount(Currency::FromUnits(12350), 13, t), "0000000000124");
  // Half-even rounding sends a tie to the even cent: 1,2450 gives 124 and 1,2550 gives 126.
  EXPECT_EQ(AmountHalfEven(Currency::FromUnits(12450), 13, t), "0000000000124");
  EXPECT_EQ(AmountHalfEven(Currency::FromUnits(12550), 13, t), "0000000000126");
  // A negative amount is refused, not written.
  EXPECT_THROW(Amount(Currency::FromCents(-1), 13, t), ExchangeError);
  // 10000000000 cents needs 11 digits, one more than the 10 allowed.
  EXPECT_THROW(Amount(Currency::FromCents(10000000000), 10, t), ExchangeError);
  // Num keeps the last digits: 1234567 with width 3 gives "567".
  EXPECT_EQ(Num(1234567, 3), "567");
}

}  // namespace
}  // namespace tq::slips::exchange::testing
