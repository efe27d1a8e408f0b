// The invoice slip's company lines, by which of the company's fields are
// filled, and a slip printed for a company without a name.
#include <gtest/gtest.h>

#include "finance/invoice_slip.h"

namespace tq::finance {
namespace {

TEST(InvoiceSlip, CompanyLinesFollowTheFilledFields) {
  struct Case {
    SlipCompany company;
    const char *bai, *fone;
  };
  // The company fields run in order: name, CNPJ, state registration, address, district, city,
  // state, CEP and two telephones. The expected district lines keep the slip's own spacing, so
  // each filled combination has its own exact text.
  const Case kCases[] = {
      {{"EMP", "", "", "", "", "", "SP", "", "", ""}, "Bairro :          Cidade :          UF : SP", ""},
      {{"EMP", "", "", "", "", "SANTOS", "", "", "3333", ""}, "Bairro :          Cidade : SANTOSUF :",
       "Telefone : 3333"},
      {{"EMP", "", "", "", "CENTRO", "", "", "01310-100", "", ""}, "Bairro : CENTROCidade :          UF : ",
       "CEP : 01310-100"},
      {{"EMP", "", "", "", "CENTRO", "SANTOS", "SP", "", "", "4444"}, "Bairro: CENTRO Cidade : SANTOS UF :SP",
       "Telefone : 4444"},
      // District and city without a state, CEP and one telephone: no line.
      {{"EMP", "", "", "", "CENTRO", "SANTOS", "", "01310-100", "3333", ""}, "", ""},
      {{"EMP", "", "", "", "", "", "", "01310-100", "3333", "4444"}, "", "CEP : 01310-100 Telefone : 3333 / 4444"},
  };
  // Only the district line and the telephone line are checked for each case. The other lines are
  // checked once, below.
  for (const Case& c : kCases) {
    const SlipCompanyLines l = CompanyLines(c.company);
    EXPECT_EQ(l.bai, c.bai);
    EXPECT_EQ(l.fone, c.fone);
  }
  SlipCompany full{"ACME", "11.222.333/0001-81", "123", "RUA A", "", "", "", "", "", ""};
  const SlipCompanyLines l = CompanyLines(full);
  EXPECT_EQ(l.emp, "ACME");
  EXPECT_EQ(l.end, "End :RUA A");
  EXPECT_EQ(l.cnpj, "C.N.P.J. / C.P.F. : 11.222.333/0001-81");
  EXPECT_EQ(l.inscEst, "Incrição Estadual / R.G. : 123");
  EXPECT_EQ(l.acceptance, "ACME, ou a sua ordem, na praça e vencimento indicados");
  // An empty address gives a different label, "End. : ", rather than "End :" with nothing after
  // it.
  full.endereco1.clear();
  EXPECT_EQ(CompanyLines(full).end, "End. : ");
}

TEST(InvoiceSlip, CompanyWithoutNamePrintsNoCompanyBlock) {
  InvoiceSlipLayout slip;
  InvoiceSlipData d;
  // Every field is filled except the name, so any empty company label comes from the missing name
  // alone.
  d.company = {"", "11.222.333/0001-81", "123", "RUA A", "CENTRO", "SANTOS", "SP", "01310-100", "3333", "4444"};
  d.invoice = "NF1";
  d.value = "10,00";
  d.dueDates = {"10/01/2025"};
  const tq::report::PageModel m = slip.Pages(d);
  ASSERT_EQ(m.pages.size(), 1u);
  for (const char* e : {"QRLEmp1", "QRLEnd1", "QRLBai1", "QRLFone1", "QRLCnpj1", "QRLInscEst1", "QRLEmp2", "QRLFone2"})
    EXPECT_EQ(m.Texts(0, e).at(0)->text, "") << e;
  // Where the name would stand, the acceptance line carries 45 spaces in its place.
  EXPECT_EQ(m.Texts(0, "QRLDesc1").at(0)->text,
            std::string(45, ' ') + ", ou a sua ordem, na praça e vencimento indicados");
  // The offset between these two labels must stay at 8.2 - 10.3 = -2.1, even with no company
  // printed.
  EXPECT_NEAR(m.Texts(0, "QRLabel54").at(0)->x - m.Texts(0, "QRLabel28").at(0)->x, 8.2 - 10.3, 1e-9);
  EXPECT_EQ(m.Texts(0, "QRLabel82").at(0)->text, "DUPLICATA");
  EXPECT_NEAR(m.paperWidth, 210.0, 1e-9);
}

}  // namespace
}  // namespace tq::finance
