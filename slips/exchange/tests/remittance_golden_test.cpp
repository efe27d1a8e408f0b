// Remittance files compared byte for byte with golden files written field by
// field from the record tables (tests/data/*.golden).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/fixtures.h"
#include "slips/exchange/tests/golden.h"

namespace tq::slips::exchange::testing {
namespace {

// One parameterised case: the golden file name, the bank code whose builder is looked up, the
// layout the collection is filled for, and extra placeholder values handed to LoadGolden.
struct GoldenCase {
  std::string golden;
  std::string banco;
  TLayoutArquivo layout;
  std::map<std::string, std::string> vars;
  bool digito = false;  // the detail carries the nosso número check digit
};

// Scans for the first index where the strings differ, stopping at the shorter length, and reports
// it 1-based with up to 20 characters of each side from there. For "ABCDE" against "ABXDE" it
// reports position 3, expected "CDE", got "XDE". When one string is a prefix of the other, the
// shorter one's substr starts at its own size and yields "".
std::string Diff(const std::string& expected, const std::string& actual) {
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  return "first difference at position " + std::to_string(i + 1) + ": expected \"" + expected.substr(i, 20) +
         "\", got \"" + actual.substr(i, 20) + "\"";
}

class RemittanceGolden : public ::testing::TestWithParam<GoldenCase> {};

// Fills a collection for the case, builds the expected lines from the golden file, then builds the
// remittance and compares it line by line.
TEST_P(RemittanceGolden, MatchesTheRecordTables) {
  const GoldenCase& c = GetParam();
  TqbCobranca cobranca;
  FillCollection(cobranca, c.banco, c.layout);
  std::map<std::string, std::string> vars = c.vars;
  // The check digits are computed at run time from the first two filled slips and passed as DV1
  // and DV2, so the golden file holds placeholders for them rather than fixed digits.
  if (c.digito) {
    vars["DV1"] = cobranca.Titulos().GetTitulo(0).GetDigitoNossoNumero();
    vars["DV2"] = cobranca.Titulos().GetTitulo(1).GetDigitoNossoNumero();
  }
  const std::vector<std::string> expected = LoadGolden(c.golden, vars);

  const BankFileExchange* banco = FindFileExchange(c.banco);
  ASSERT_NE(banco, nullptr);
  // The list starts with a stale line: if GerarRemessa appended to it instead of replacing it, the
  // size check below would fail.
  TStringList remessa{"linha antiga"};
  ASSERT_TRUE(banco->GerarRemessa(cobranca, remessa));
  // Checked before the loop so that indexing remessa[i] stays in range.
  ASSERT_EQ(remessa.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(remessa[i], expected[i]) << c.golden << " line " << i + 1 << ": " << Diff(expected[i], remessa[i]);
  }
}

// The cases with digito set (021, 104 in CNAB400, 237, 389, 353, 409) are the ones whose golden
// files use the DV1 and DV2 placeholders.
INSTANTIATE_TEST_SUITE_P(
    Banks, RemittanceGolden,
    ::testing::Values(GoldenCase{"bank001_240.golden", "001", laCNAB240},
                      GoldenCase{"bank001_400.golden", "001", laCNAB400},
                      GoldenCase{"bank021.golden", "021", laCNAB240, {}, true},
                      GoldenCase{"bank033.golden", "033", laCNAB400},
                      GoldenCase{"bank104_240.golden", "104", laCNAB240},
                      GoldenCase{"bank104_400.golden", "104", laCNAB400, {}, true},
                      GoldenCase{"bank237.golden", "237", laCNAB400, {}, true},
                      GoldenCase{"bank275.golden", "275", laCNAB400},
                      GoldenCase{"bank356.golden", "356", laCNAB400},
                      GoldenCase{"bank389.golden", "389", laCNAB400, {}, true},
                      GoldenCase{"bank291.golden", "291", laCNAB400},
                      GoldenCase{"bank320.golden", "320", laCNAB400},
                      GoldenCase{"bank341.golden", "341", laCNAB400},
                      GoldenCase{"bank353.golden", "353", laCNAB400, {}, true},
                      GoldenCase{"bank394.golden", "394", laCNAB400},
                      GoldenCase{"bank409.golden", "409", laCNAB400, {}, true},
                      GoldenCase{"bank422.golden", "422", laCNAB400},
                      GoldenCase{"bank479.golden", "479", laCNAB400},
                      GoldenCase{"bank745.golden", "745", laCNAB400}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
      // The file stem plus the bank code, for example "bank104_400.golden" gives
      // "bank104_400_104". gtest needs these names to be unique and made only of letters, digits
      // and underscores.
      std::string name = info.param.golden.substr(0, info.param.golden.find('.')) + "_" + info.param.banco;
      return name;
    });

}  // namespace
}  // namespace tq::slips::exchange::testing
