/*
 * Tests the bank modules behind the slip model: the registry of bank codes, each bank's nosso
 * número check digit, bar code free field and printed texts, and then the whole 44-digit bar code,
 * its typeable line and the errors for bad input. Nearly every test starts from the slip built by
 * Slip() and changes only the fields its case is about, so the expected strings of one bank differ
 * only where that bank's rules differ. The bar code tests read every code through
 * TqbTitulo::GerarCodigoBarra and check that the typeable line converts back into the same code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/model.h"

namespace tq::slips {
namespace {

// A slip as the issue window fills it: agência 0234, account 56789-0,
// payee code 765432-1, carteira 18, nosso número 20251, due 15/01/2026,
// R$ 1.234,56.
TqbTitulo Slip(const std::string& bank) {
  TqbTitulo t;
  auto& conta = t.Cedente.ContaBancaria;
  // The bank code is set first because SetCodigo looks up the module once; an unknown code leaves
  // Modulo() null, and every later call on the slip then throws SlipError.
  conta.Banco.SetCodigo(bank);
  // Kept as text with its leading zero. A bank with a narrower agência field prints fewer digits:
  // bank 033 shows "234/765432-1".
  conta.CodigoAgencia = "0234";
  conta.NumeroConta = "56789";
  conta.DigitoConta = "0";
  t.Cedente.CodigoCedente = "765432";
  t.Cedente.DigitoCodigoCedente = "1";
  t.Carteira = "18";
  t.NossoNumero = "20251";
  // 15/01/2026 gives the due date factor 1327, the four digits after the check digit in every
  // expected code of the BarCode tests.
  t.DataVencimento = TDateTime::FromYmd(2026, 1, 15);
  // The comma is the decimal separator; 1.234,56 becomes the amount field 0000123456 in cents.
  t.ValorDocumento = Currency::Parse("1234,56");
  return t;
}

// Returns the text of a SlipError, or "(no error)" when f returns normally. Any other exception
// leaves this function and fails the test.
std::string Error(const std::function<void()>& f) {
  try {
    f();
  } catch (const SlipError& e) {
    return e.what();
  }
  return "(no error)";
}

// Both look-ups must give the same module pointer for each code. A short code is zero-filled ("1"
// finds 001), but the class-name look-up takes only the exact name.
TEST(BankModules, RegistryHoldsTheTwentyTwoBanks) {
  const std::vector<std::string> expected = {"001", "021", "033", "038", "104", "151", "237", "244",
                                             "275", "291", "320", "341", "347", "353", "356", "389",
                                             "394", "399", "409", "422", "479", "745"};
  EXPECT_EQ(BankModuleCodes(), expected);
  for (const auto& code : expected) {
    const BankModule* m = FindBankModule(code);
    ASSERT_NE(m, nullptr) << code;
    EXPECT_EQ(m->Codigo(), code);
    EXPECT_EQ(FindBankModuleByClassName("TqbBanco" + code), m);
  }
  EXPECT_EQ(FindBankModule("1"), FindBankModule("001"));
  EXPECT_EQ(FindBankModule("756"), nullptr);
  EXPECT_EQ(FindBankModuleByClassName("TqbBanco1"), nullptr);
  EXPECT_EQ(FindBankModuleByClassName("TqbCob001"), nullptr);
}

TEST(BankModules, TheBankCodeFindsItsModule) {
  // Each pair is the text given to SetCodigo and the code of the module it should reach, or
  // nullptr for none.
  const std::pair<const char*, const char*> cases[] = {
      {"341", "341"}, {"1", "001"}, {"0237", "237"}, {"756", nullptr}, {"", nullptr}, {"000", nullptr},
      {"abc", nullptr},
      {"?01", "001"},  // stored as " 01", which the look-up formats once more
  };
  for (const auto& [in, module] : cases) {
    TqbBanco b;
    b.SetCodigo(in);
    EXPECT_EQ(b.Modulo(), module ? FindBankModule(module) : nullptr) << in;
    // A plain copy keeps the module pointer together with the code.
    const TqbBanco copy = b;
    EXPECT_EQ(copy.Modulo(), b.Modulo()) << in;
  }
  // Setting an unknown code after a known one must clear the module, not keep the one for 341.
  TqbBanco b;
  b.SetCodigo("341");
  b.SetCodigo("756");
  EXPECT_EQ(b.Modulo(), nullptr);
  // CopiarDados copies the module along with the code, first a null one and then the module for
  // 237.
  TqbBanco c;
  c.CopiarDados(b);
  b.SetCodigo("237");
  c.CopiarDados(b);
  EXPECT_EQ(c.Modulo(), FindBankModule("237"));
}

TEST(BankModules, Names) {
  const std::pair<const char*, const char*> names[] = {
      {"001", "Banco do Brasil"},         {"021", "Banestes S.A."},
      {"033", "Banespa"},                 {"038", "Banestado"},
      {"104", "Caixa Economica Federal"}, {"151", "Banco Nossa Caixa S.A."},
      {"237", "Banco Bradesco S.A."},     {"244", "Banco Cidade S.A."},
      {"275", "Banco Real S.A."},         {"291", "Banco BCN S.A."},
      {"320", "Banco Ind. e Com. S.A."},  {"341", "Banco Itaú S.A."},
      {"347", "Banco Sudameris"},         {"353", "Banco Santander"},
      {"356", "Banco ABN AMRO S.A."},     {"389", "Banco Mercantil do Brasil"},
      {"394", "Banco BMC S.A."},          {"399", "HSBC Bank Brasil"},
      {"409", "Unibanco"},                {"422", "Banco Safra S.A."},
      {"479", "Bank Boston"},             {"745", "Banco Citibank S.A."},
  };
  // Every code in the list has a module, as the first test checks, so the pointer is not tested
  // here.
  for (const auto& [code, name] : names) EXPECT_EQ(FindBankModule(code)->GetNomeBanco(), name);
}

// Check digit, free field and slip texts of every bank for the same slip.
TEST(BankModules, EveryBankOnOneSlip) {
  // One row per bank for the slip built by Slip(); the strings are compared exactly, trailing
  // spaces included.
  struct Case {
    const char* bank;
    const char* dv;
    const char* campoLivre;  // empty: the bank makes no bar code
    const char* agenciaCodigo;
    const char* nossoNumero;
    const char* carteira;
    const char* especie;
  } cases[] = {
      {"001", "7", "0000002025102340076543218", "0234.00000765432.1", "00000020251.7", "18", ""},
      {"021", "75", "0002025100000056789202106", "0234/00000765432-1", "00020251-75", "8", ""},
      {"033", "7", "2340765432000000002025117", "234/765432-1", "0020251-7", "18 ", ""},
      {"038", "7", "1234056789000000020251700", "234/056789-0", "00000020251-7", "18 ", ""},
      {"104", "7", "0000020251023400000765432", "0234.00000765432.1", "0000020251.7", "18", "RC"},
      {"151", "4", "", "0234.00000765432.1", "0000020251.4", "18", "RC"},
      {"237", "4", "0234180000002025100567890", "0234/0765432-1", "18/00000020251-4", "018", ""},
      {"244", "7", "2347654321180000202517000", "0234.00000765432.1", "0000020251.7", "18", "05"},
      {"275", "3", "0234005678930000000020251", "0234/0056789-0", "000000000020251-3", "8", ""},
      {"291", "7", "2340765432000000002025117", "234/765432-1", "0020251-7", "18 ", ""},
      {"320", "7", "5765432100000000000020251", "0234/765432", "000000000020251-7", "18 ", ""},
      {"341", "1", "0180002025110234567899000", "0234/65432-1", "018/00020251-1", "018", ""},
      {"347", "0", "2340076543200002025100000", "0234.00000765432.1", "0000020251.0", "18", "05"},
      {"353", "7", "0234000567890020251700000", "0234/00056789-0", "0020251-7", "18 ", ""},
      {"356", "3", "0234005678930000000020251", "0234/0056789-0", "000000000020251-3", "8", ""},
      {"389", "8", "0234000002025180007654322", "0234 / 000765432", "00000202518", "18 ", ""},
      {"394", "7", "5765432100000000000020251", "0234/765432", "000000000020251-7", "18 ", ""},
      {"399", "740", "0765432000000002025101562", "0234/765432", "0000000020251-740", "18 ", ""},
      {"409", "7", "5765432100000000000202517", "0234/765432", "00000000020251-7", "18 ", ""},
      {"422", "7", "7023400076543210002025172", "0234/765432", "00020251-7", "8", ""},
      {"479", "7", "0007654320000000000202519", "0234/765432-1", "00000000020251-7", "18 ", ""},
      {"745", "7", "5765432100000000000020251", "0234/765432", "000000000020251-7", "18 ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bank);
    const TqbTitulo t = Slip(c.bank);
    const BankModule& m = *FindBankModule(c.bank);
    EXPECT_EQ(t.GetDigitoNossoNumero(), c.dv);
    // Bank 151 has an empty free field because it makes no bar code, so only its digit and texts
    // are checked.
    if (*c.campoLivre) {
      EXPECT_EQ(m.GetCampoLivreCodigoBarra(t), c.campoLivre);
      // The free field fills bar code positions 20 to 44, which is 44 - 19 = 25 digits.
      EXPECT_EQ(std::string(c.campoLivre).size(), 25u);
    }
    const TqbTextosBoleto textos = t.GetTextosBoleto();
    EXPECT_EQ(textos.AgenciaCodigoCedente, c.agenciaCodigo);
    EXPECT_EQ(textos.NossoNumero, c.nossoNumero);
    EXPECT_EQ(textos.Carteira, c.carteira);
    EXPECT_EQ(textos.Especie, c.especie);
  }
}

// The Parts' worked examples, and the banks' own where they differ.
TEST(BankModules, WorkedExamples) {
  {  // Itaú at full depth
    // Bank 341: agência 0057 and account 12345 replace the defaults, with carteira 110 and an
    // eight-digit nosso número.
    TqbTitulo t = Slip("341");
    t.Cedente.ContaBancaria.CodigoAgencia = "0057";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "110";
    t.NossoNumero = "12345678";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "8");
    // The field reads 110 | 12345678 | 8 | 0057 | 12345 | 7 | 000. The 7 is computed by the
    // module; it is not the stored account digit 0.
    EXPECT_EQ(FindBankModule("341")->GetCampoLivreCodigoBarra(t), "1101234567880057123457000");
  }
  {  // Bradesco: carteira 19 / 09 and nosso número 2
    // Bank 237 puts the carteira into the digit: carteira 19 gives 8 and 09 gives P.
    TqbTitulo t = Slip("237");
    t.NossoNumero = "2";
    t.Carteira = "19";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "8");
    t.Carteira = "09";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "P");
    // A one-digit carteira is zero-filled, so 9 gives the same digit as 09.
    t.Carteira = "9";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "P");
  }
  {  // Banco do Brasil: weights 9..2 from the right, the remainder itself
    // Weight 9 is on the rightmost digit. "1" gives 9 mod 11 = 9, "5" gives 45 mod 11 = 1, and "6"
    // gives 54 mod 11 = 10, which is written X.
    const std::pair<const char*, const char*> cases[] = {
        {"05009401448", "1"}, {"5", "1"}, {"1", "9"}, {"6", "X"}, {"0", "0"}};
    for (const auto& [nn, dv] : cases) {
      TqbTitulo t = Slip("001");
      t.NossoNumero = nn;
      EXPECT_EQ(t.GetDigitoNossoNumero(), dv) << nn;
    }
  }
  {  // Banestes: key 00000003000012345672021, first digit 5 gives remainder 1 -> 68
    // Bank 021 has a two-character digit, and its free field ends in two check digits of its own
    // (68).
    TqbTitulo t = Slip("021");
    t.Cedente.ContaBancaria.NumeroConta = "1234567";
    t.NossoNumero = "3";
    EXPECT_EQ(FindBankModule("021")->GetCampoLivreCodigoBarra(t), "00000003000012345672021" "68");
    EXPECT_EQ(t.GetDigitoNossoNumero(), "53");
    // Printed zero-filled to 8 digits, then a hyphen and the two-character digit.
    EXPECT_EQ(t.GetTextosBoleto().NossoNumero, "00000003-53");
  }
  {  // HSBC with and without due date
    // Bank 399 puts the due date into the digit: the same nosso número gives 940 with the date and
    // 954 without it.
    TqbTitulo t = Slip("399");
    t.Cedente.CodigoCedente = "1234567";
    t.NossoNumero = "20071";
    t.DataVencimento = TDateTime::FromYmd(2007, 3, 31);
    EXPECT_EQ(t.GetDigitoNossoNumero(), "940");
    // 31/03/2007 is day 90 of the year, so the date part reads 090 followed by the last digit of
    // the year, 7. With no due date it is 0000.
    EXPECT_EQ(FindBankModule("399")->GetCampoLivreCodigoBarra(t), "1234567" "0000000020071" "0907" "2");
    t.DataVencimento = TDateTime();
    EXPECT_EQ(t.GetDigitoNossoNumero(), "954");
    EXPECT_EQ(FindBankModule("399")->GetCampoLivreCodigoBarra(t), "1234567" "0000000020071" "0000" "2");
    // printed with its three-character digit
    EXPECT_EQ(t.GetTextosBoleto().NossoNumero, "0000000020071-954");
    // sums past 32 bits
    t.NossoNumero = "21474837";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "556");
    // Thirteen nines with a due date are the largest sum the digit has to take.
    t.NossoNumero = "9999999999999";
    t.DataVencimento = TDateTime::FromYmd(2026, 1, 15);
    EXPECT_EQ(t.GetDigitoNossoNumero(), "743");
  }
  {  // Nossa Caixa
    // Only the digit is checked here, because bank 151 makes no bar code.
    TqbTitulo t = Slip("151");
    t.Cedente.ContaBancaria.CodigoAgencia = "0001";
    t.Cedente.ContaBancaria.NumeroConta = "123456789";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.NossoNumero = "1";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "3");
  }
  {  // Banco Cidade, carteira 80: the free field carries the seu número
    // With carteira 80, bank 244 puts the seu número, zero-filled to 13 digits, where carteira 18
    // puts the nosso número and its digit.
    TqbTitulo t = Slip("244");
    t.Carteira = "80";
    t.SeuNumero = "987654";
    EXPECT_EQ(FindBankModule("244")->GetCampoLivreCodigoBarra(t), "234765432180" "0000000987654");
  }
}

TEST(BankModules, BankRulesWhereThePartsDiffered) {
  {  // Bradesco: one 11-digit nosso número for digit, free field and print
    // The 11-digit nosso número must appear unchanged at free field positions 6 to 16 and in the
    // printed text behind the carteira.
    TqbTitulo t = Slip("237");
    t.NossoNumero = "12345678901";
    t.Carteira = "09";
    const std::string dv = t.GetDigitoNossoNumero();
    const std::string livre = FindBankModule("237")->GetCampoLivreCodigoBarra(t);
    EXPECT_EQ(livre.substr(6, 11), "12345678901");
    EXPECT_EQ(t.GetTextosBoleto().NossoNumero, "09/12345678901-" + dv);
  }
  {  // Real and ABN AMRO: the dígitão, not the account digit, in the free field
    // Account digit 9 is set on purpose: free field position 11 must still hold 3, the slip's
    // nosso número digit, for both banks.
    for (const char* bank : {"275", "356"}) {
      TqbTitulo t = Slip(bank);
      t.Cedente.ContaBancaria.DigitoConta = "9";
      const std::string livre = FindBankModule(bank)->GetCampoLivreCodigoBarra(t);
      EXPECT_EQ(livre.substr(11, 1), t.GetDigitoNossoNumero()) << bank;
      EXPECT_EQ(livre.substr(11, 1), "3") << bank;
    }
  }
  {  // Safra: remainder 0 gives 1; the bar code carries nosso número + digit
    // Bank 422: nosso número 14 leaves remainder 0, which is written 1. The bar code carries it
    // zero-filled to 8 digits with that digit.
    TqbTitulo t = Slip("422");
    t.NossoNumero = "14";
    EXPECT_EQ(t.GetDigitoNossoNumero(), "1");
    EXPECT_EQ(FindBankModule("422")->GetCampoLivreCodigoBarra(t).substr(15, 9), "00000014" "1");
    t.NossoNumero = "6";  // remainder 1 gives 0
    EXPECT_EQ(t.GetDigitoNossoNumero(), "0");
  }
  {  // Unibanco: 14 digits and their digit in the bar code
    // Bank 409 takes the full 14 digits. The free field from position 10 and the printed text both
    // end with the same digit.
    TqbTitulo t = Slip("409");
    t.NossoNumero = "12345678901234";
    const std::string dv = t.GetDigitoNossoNumero();
    EXPECT_EQ(FindBankModule("409")->GetCampoLivreCodigoBarra(t).substr(10), "12345678901234" + dv);
    EXPECT_EQ(t.GetTextosBoleto().NossoNumero, "12345678901234-" + dv);
  }
  {  // Banco do Brasil with a one-character carteira: zero-filled
    // Carteira 7 is written as 07 in the last two free field positions, and a whole bar code can
    // still be made.
    TqbTitulo t = Slip("001");
    t.Carteira = "7";
    EXPECT_EQ(FindBankModule("001")->GetCampoLivreCodigoBarra(t).substr(23), "07");
    EXPECT_NO_THROW(t.GerarCodigoBarra());
  }
}

// These five banks print agência and payee code as stored, joined by a slash with no padding or
// cutting.
TEST(BankModules, TextsWithoutWidthKeepTheStoredFields) {
  for (const char* bank : {"320", "394", "409", "422", "745"}) {
    TqbTitulo t = Slip(bank);
    t.Cedente.ContaBancaria.CodigoAgencia = "12";
    t.Cedente.CodigoCedente = "123456789012";
    EXPECT_EQ(t.GetTextosBoleto().AgenciaCodigoCedente, "12/123456789012") << bank;
  }
  // Bank 479 keeps the short code 12 as stored and writes the code digit in capitals ("x" becomes
  // "X").
  TqbTitulo t = Slip("479");
  t.Cedente.CodigoCedente = "12";
  t.Cedente.DigitoCodigoCedente = "x";
  EXPECT_EQ(t.GetTextosBoleto().AgenciaCodigoCedente, "0234/12-X");
}

// One row per document kind with the text each of the four banks prints; an empty text means the
// bank has none for that kind.
TEST(BankModules, EspecieTables) {
  struct Case {
    TEspecieDocumento especie;
    const char* b104;
    const char* b151;
    const char* b244;
    const char* b347;
  } cases[] = {
      {edAluguel, "", "AL", "", ""},          {edApoliceSeguro, "AP", "AP", "", ""},
      {edCheque, "CH", "", "", ""},           {edContrato, "", "", "", ""},
      {edDuplicataMercantil, "DM", "DM", "01", "01"},
      {edDuplicataMercantialIndicacao, "DMI", "", "01", "01"},
      {edDuplicataServico, "DS", "DS", "01", "08"},
      {edFatura, "FAT", "FT", "", ""},         {edNotaCreditoRural, "NCR", "", "", ""},
      {edNotaPromissoriaRural, "NPR", "NPR", "02", ""},
      {edNotaSeguro, "NS", "NS", "03", "03"}, {edRecibo, "RC", "RC", "05", "05"},
      {edWarrant, "", "", "", ""},             {edOutros, "", "", "", ""},
  };
  for (const auto& c : cases) {
    const std::pair<const char*, const char*> banks[] = {
        {"104", c.b104}, {"151", c.b151}, {"244", c.b244}, {"347", c.b347}};
    for (const auto& [bank, expected] : banks) {
      TqbTitulo t = Slip(bank);
      t.EspecieDocumento = c.especie;
      EXPECT_EQ(t.GetTextosBoleto().Especie, expected) << bank << " " << int(c.especie);
    }
  }
}

// Bar code and typeable line of every bank that makes them, both ways.
TEST(BarCode, EveryBankCodeAndLineConvertIntoEachOther) {
  struct Case {
    const char* bank;
    const char* code;
    const char* line;
  } cases[] = {
      {"001", "00196132700001234560000002025102340076543218", "00190.00009 02025.102340 00765.432182 6 13270000123456"},
      {"021", "02194132700001234560002025100000056789202106", "02190.00205 25100.000055 67892.021063 4 13270000123456"},
      {"033", "03394132700001234562340765432000000002025117", "03392.34072 65432.000001 00020.251179 4 13270000123456"},
      {"038", "03892132700001234561234056789000000020251700", "03891.23407 56789.000009 00202.517009 2 13270000123456"},
      {"104", "10492132700001234560000020251023400000765432", "10490.00001 20251.023402 00007.654320 2 13270000123456"},
      {"237", "23791132700001234560234180000002025100567890", "23790.23415 80000.002024 51005.678902 1 13270000123456"},
      {"244", "24496132700001234562347654321180000202517000", "24492.34760 54321.180009 02025.170008 6 13270000123456"},
      {"275", "27599132700001234560234005678930000000020251", "27590.23407 05678.930008 00000.202515 9 13270000123456"},
      {"291", "29194132700001234562340765432000000002025117", "29192.34076 65432.000001 00020.251179 4 13270000123456"},
      {"320", "32091132700001234565765432100000000000020251", "32095.76549 32100.000002 00000.202515 1 13270000123456"},
      {"341", "34192132700001234560180002025110234567899000", "34190.18001 02025.110236 45678.990008 2 13270000123456"},
      {"347", "34799132700001234562340076543200002025100000", "34792.34001 76543.200000 20251.000004 9 13270000123456"},
      {"353", "35394132700001234560234000567890020251700000", "35390.23402 00567.890025 02517.000002 4 13270000123456"},
      {"356", "35699132700001234560234005678930000000020251", "35690.23405 05678.930008 00000.202515 9 13270000123456"},
      {"389", "38991132700001234560234000002025180007654322", "38990.23406 00002.025187 00076.543222 1 13270000123456"},
      {"394", "39495132700001234565765432100000000000020251", "39495.76544 32100.000002 00000.202515 5 13270000123456"},
      {"399", "39994132700001234560765432000000002025101562", "39990.76544 32000.000003 20251.015622 4 13270000123456"},
      {"409", "40995132700001234565765432100000000000202517", "40995.76540 32100.000002 00002.025179 5 13270000123456"},
      {"422", "42291132700001234567023400076543210002025172", "42297.02347 00076.543214 00020.251724 1 13270000123456"},
      {"479", "47993132700001234560007654320000000000202519", "47990.00767 54320.000000 00002.025195 3 13270000123456"},
      {"745", "74592132700001234565765432100000000000020251", "74595.76547 32100.000002 00000.202515 2 13270000123456"},
  };
  // Bank 151 makes no bar code, so 21 of the 22 banks appear.
  ASSERT_EQ(std::size(cases), 21u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bank);
    const TqbCobCodBar codigo = Slip(c.bank).GerarCodigoBarra();
    EXPECT_EQ(codigo.CodigoBarra, c.code);
    // For 001 the line is built as 0019 plus the first 5 free-field digits and a check digit
    // ("00190.00009"), then the next 10 and a check digit, then the last 10 and a check digit. The
    // code's own check digit 6 and the factor with the amount come after them.
    EXPECT_EQ(codigo.GetLinhaDigitavel(), c.line);
    // CodigoBarraDaLinhaDigitavel reverses the typeable line, so no digit may be lost when the
    // line is built.
    EXPECT_EQ(CodigoBarraDaLinhaDigitavel(codigo.GetLinhaDigitavel()), codigo.CodigoBarra);
    EXPECT_EQ(codigo.GetLinhaDigitavel().size(), 54u);
  }
}

// Only bank, due date and amount are set, so the whole free field is zeros. 03/07/2000 gives
// factor 1000, and 100,00 gives 0000010000.
TEST(BarCode, ReferenceCodeOfBank001) {
  TqbTitulo t;
  t.Cedente.ContaBancaria.Banco.SetCodigo("001");
  t.DataVencimento = TDateTime::FromYmd(2000, 7, 3);
  t.ValorDocumento = Currency::Parse("100,00");
  const TqbCobCodBar c = t.GerarCodigoBarra();
  EXPECT_EQ(c.CodigoBarra, "00191100000000100000000000000000000000000000");
  EXPECT_EQ(c.GetLinhaDigitavel(), "00190.00009 00000.000000 00000.000000 1 10000000010000");
}

// The factor runs up to 9999 on 21/02/2025 and starts again at 1000 on the next day. The next
// return to 1000 is on 14/10/2049, and 07/10/1997 itself gives 0000.
TEST(BarCode, FactorAndAmountPlaces) {
  struct Case {
    TDateTime due;
    const char* amount;
    const char* factorAndAmount;  // positions 6 to 19
  } cases[] = {
      {TDateTime::FromYmd(1997, 10, 7), "0,01", "00000000000001"},
      {TDateTime::FromYmd(2025, 2, 21), "1234,56", "99990000123456"},
      {TDateTime::FromYmd(2025, 2, 22), "99999999,99", "10009999999999"},
      {TDateTime::FromYmd(2025, 2, 23), "0,10", "10010000000010"},
      {TDateTime::FromYmd(2049, 10, 14), "1,00", "10000000000100"},
      {TDateTime(), "5", "00000000000500"},  // no due date: FEBRABAN's 0000
  };
  for (const auto& c : cases) {
    TqbTitulo t = Slip("341");
    t.DataVencimento = c.due;
    t.ValorDocumento = Currency::Parse(c.amount);
    EXPECT_EQ(t.GerarCodigoBarra().CodigoBarra.substr(5, 14), c.factorAndAmount) << c.amount;
  }
}

// Random slips of every bank: the fixed buffers hold what the texts hold,
// every check digit of the code and line agrees with Modulo10 and Modulo11,
// and the nosso número digit that a free field carries is the slip's.
TEST(BarCode, BuffersAndCheckDigitsOverRandomSlips) {
  // A fixed seed, so a failing slip comes back on every run.
  std::mt19937 random(20260115);
  auto digits = [&](size_t n) {
    std::string d;
    for (size_t i = 0; i < n; ++i) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  // Where the free field carries the nosso número digit.
  const std::pair<const char*, size_t> digitPlaces[] = {{"038", 22}, {"244", 21}, {"275", 11}, {"353", 19},
                                                        {"356", 11}, {"389", 14}, {"409", 24}, {"422", 23}};
  for (const auto& bank : BankModuleCodes()) {
    // Bank 151 would throw on GerarCodigoBarra, so it is skipped.
    if (bank == "151") continue;
    SCOPED_TRACE(bank);
    const BankModule& module = *FindBankModule(bank);
    for (int i = 0; i < 300; ++i) {
      TqbTitulo t = Slip(bank);
      auto& conta = t.Cedente.ContaBancaria;
      // The modulo gives 0 to 3 digits, so empty fields are covered as well as short ones.
      conta.CodigoAgencia = digits(random() % 4);
      conta.NumeroConta = digits(random() % 6);
      conta.DigitoConta = digits(1);
      t.Cedente.CodigoCedente = digits(random() % 6);
      t.Cedente.DigitoCodigoCedente = digits(random() % 2);
      t.Carteira = digits(random() % 3);
      // Up to the bank's own limit, so no slip here is refused.
      t.NossoNumero = digits(random() % static_cast<size_t>(module.TamanhoNossoNumero() + 1));
      t.DataVencimento = random() % 10 == 0 ? TDateTime() : TDateTime::FromSerial(35710 + random() % 40000);
      // Fewer than 10^10 cents, so the largest amount is 99.999.999,99, the highest the header
      // allows.
      t.ValorDocumento = Currency::FromCents(static_cast<std::int64_t>(random() % 10'000'000'000ULL));

      CodigoBarraDigitos codigo;
      LinhaDigitavelTexto linha;
      t.GerarCodigoBarra(codigo, linha);
      const TqbCobCodBar texto = t.GerarCodigoBarra();
      ASSERT_EQ(std::string(codigo.data(), codigo.size()), texto.CodigoBarra);
      ASSERT_EQ(std::string(linha.data(), linha.size()), texto.GetLinhaDigitavel());
      ASSERT_EQ(CodigoBarraDaLinhaDigitavel(texto.GetLinhaDigitavel()), texto.CodigoBarra);
      // The free field is everything after position 19: bank, currency, check digit, factor and
      // amount come first.
      const std::string livre = texto.CodigoBarra.substr(19);
      ASSERT_EQ(module.GetCampoLivreCodigoBarra(t), livre);
      for (const auto& [b, place] : digitPlaces)
        if (bank == b && !(bank == "244" && t.Carteira == "80")) ASSERT_EQ(livre.substr(place, 1), t.GetDigitoNossoNumero());
      if (bank == "341") {
        ASSERT_EQ(livre.substr(11, 1), t.GetDigitoNossoNumero());
        // Position 21 is the Modulo10 digit of agência and account, positions 12 to 20.
        ASSERT_EQ(livre.substr(21, 1), Modulo10(livre.substr(12, 9)));
      }
    }
  }
}

// Each case changes one field of a good slip for bank 341; the test passes when its text appears
// anywhere in the message.
TEST(BarCode, BadInputRaisesAClearError) {
  struct Case {
    const char* what;
    std::function<void(TqbTitulo&)> change;
    const char* message;  // a part of the message
  } cases[] = {
      {"bank outside the 22", [](TqbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("756"); },
       "Os boletos para o banco 756 não estão disponíveis"},
      {"no bank", [](TqbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo(""); },
       "Os boletos para o banco 000 não estão disponíveis"},
      {"letter in the agência", [](TqbTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "12A4"; },
       "Agência \"12A4\" deve conter apenas dígitos (banco 341)"}, 
      {"agência too long for the bank", [](TqbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("033"); t.Cedente.ContaBancaria.CodigoAgencia = "1234"; },
       "Agência \"1234\" tem mais de 3 dígitos, o limite do banco 033"},
      {"letter in the nosso número", [](TqbTitulo& t) { t.NossoNumero = "2025-1"; },
       "Nosso número \"2025-1\" deve conter apenas dígitos"},
      {"nosso número too long", [](TqbTitulo& t) { t.NossoNumero = "123456789"; },
       "Nosso número \"123456789\" tem mais de 8 dígitos, o limite do banco 341"},
      {"account too long", [](TqbTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "123456"; },
       "Conta \"123456\" tem mais de 5 dígitos"},
      {"amount too long", [](TqbTitulo& t) { t.ValorDocumento = Currency::Parse("100000000,00"); },
       "excede o limite do código de barras"},
      {"negative amount", [](TqbTitulo& t) { t.ValorDocumento = Currency::Parse("-1,00"); },
       "não pode ser negativo"},
      {"due before the base date", [](TqbTitulo& t) { t.DataVencimento = TDateTime::FromYmd(1997, 10, 6); },
       "anterior a 07/10/1997"},
      {"Nossa Caixa", [](TqbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("151"); },
       "Geração de boleto bancário não está disponível para o banco 151 - Banco Nossa Caixa S.A."},
  };
  for (const auto& c : cases) {
    TqbTitulo t = Slip("341");
    c.change(t);
    const std::string msg = Error([&] { t.GerarCodigoBarra(); });
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
  }
  // Leading zeros beyond the width are no loss.
  TqbTitulo t = Slip("341");
  // Zeros in front of the 8-digit limit of bank 341 are accepted and give the same code as
  // "20251".
  t.NossoNumero = "0000000000020251";
  EXPECT_EQ(t.GerarCodigoBarra().CodigoBarra, Slip("341").GerarCodigoBarra().CodigoBarra);
  // The check digit refuses what the bar code refuses.
  t.NossoNumero = "123456789";
  EXPECT_THROW(t.GetDigitoNossoNumero(), SlipError);
  t.Cedente.ContaBancaria.Banco.SetCodigo("756");
  EXPECT_EQ(Error([&] { t.GetDigitoNossoNumero(); }), "Os boletos para o banco 756 não estão disponíveis");
}

TEST(BarCode, NossoNumeroLimitOfEachBank) {
  // One digit past each bank's limit is refused, the limit itself accepted.
  for (const auto& code : BankModuleCodes()) {
    // The limit digits of nines are the largest number that fits; "1" followed by limit zeros is
    // the smallest that does not.
    const int limit = FindBankModule(code)->TamanhoNossoNumero();
    TqbTitulo t = Slip(code);
    t.NossoNumero = std::string(static_cast<size_t>(limit), '9');
    EXPECT_NO_THROW(t.GetDigitoNossoNumero()) << code;
    EXPECT_NO_THROW(t.GetTextosBoleto()) << code;
    if (code != "151") {
      EXPECT_NO_THROW(t.GerarCodigoBarra()) << code;
    }
    t.NossoNumero = "1" + std::string(static_cast<size_t>(limit), '0');
    EXPECT_THROW(t.GetDigitoNossoNumero(), SlipError) << code;
    if (code != "151") {
      EXPECT_THROW(t.GerarCodigoBarra(), SlipError) << code;
    }
  }
}

}  // namespace
}  // namespace tq::slips
