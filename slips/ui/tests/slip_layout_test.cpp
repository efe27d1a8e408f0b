// The slip page: the page model's texts in the three parts for every bank
// that makes bar codes, the printed page read back by real tools (bar code
// by zbarimg from a 300 dpi raster, typeable line by pdftotext), and the
// stored row the page is rebuilt from.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/report/render.h"
#include "platform/system/errors.h"
#include "platform/ui/application.h"
#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/ui/slip_layout.h"
#include "slips/ui/slip_record.h"
#include "testing/page_checks.h"

namespace tq::slips_ui {
namespace {

namespace fs = std::filesystem;
using tq::report::PageModel;
using tq::report::RichTextItem;
using tq::report::TextItem;
using namespace tq::slips;

TqbTitulo Slip(const std::string& bank, int i = 0) {
  TqbTitulo t;
  CarregarCedente(t, {bank, "0234", "5", "56789", "0", "18", "Tramelquin Entregas Ltda"});
  t.Cedente.CodigoCedente = "765432";  // a payee code of its own for the banks that use one
  t.Cedente.DigitoCodigoCedente = "1";
  t.NossoNumero = std::to_string(20261 + i);
  t.NumeroDocumento = t.NossoNumero;
  t.DataVencimento = TDateTime::FromYmd(2026, 3, 15);
  t.DataDocumento = TDateTime::FromYmd(2026, 2, 5);
  t.DataProcessamento = TDateTime::FromYmd(2026, 2, 6);
  t.ValorDocumento = Currency::FromCents(123456 + i * 1111);
  t.Sacado.Nome = "Delta Logística Ltda";
  t.Sacado.NumeroCPFCGC = "11.444.777/0001-61";
  t.Sacado.Endereco.Rua = "Rua do Comércio";
  t.Sacado.Endereco.Numero = "45";
  t.Sacado.Endereco.Bairro = "Centro";
  t.Sacado.Endereco.Cidade = "Campinas";
  t.Sacado.Endereco.SetEstado("SP");
  t.Sacado.Endereco.SetCEP("13010-050");
  return t;
}

std::vector<std::string> BarCodeBanks() {
  std::vector<std::string> banks;
  for (const auto& b : BankModuleCodes())
    if (b != "151") banks.push_back(b);  // bank 151 makes no bar code
  return banks;
}

// The one text of an element on the page.
const TextItem& Text(const PageModel& m, const std::string& element) {
  const auto items = m.Texts(0, element);
  if (items.size() != 1) throw std::runtime_error(element + ": " + std::to_string(items.size()) + " texts");
  return *items.front();
}

const RichTextItem* Memo(const PageModel& m, const std::string& element) {
  for (const auto& item : m.pages.at(0).items)
    if (const auto* r = std::get_if<RichTextItem>(&item); r && r->element == element) return r;
  return nullptr;
}

std::string Part(const std::string& name, int part) { return part == 1 ? name : name + std::to_string(part); }

class SlipLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tq::ui::EnsureApplication();
    std::string tmpl = (fs::temp_directory_path() / "tq-slip-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }

  // The page as PDF, rasterized at 300 dpi (the whole page, or only the
  // compensation part, from 190 mm down); returns the PNG's path.
  fs::path PrintAndScan(const PageModel& model, const std::string& name, bool wholePage = false) {
    const fs::path pdf = dir_ / (name + ".pdf");
    tq::report::RenderToPdf(model, pdf.string());
    const std::string crop = wholePage ? "" : " -x 0 -W 2480 -y 2244 -H 1264";
    Run("pdftoppm -r 300 -gray -png -singlefile" + crop + " '" + pdf.string() + "' '" + (dir_ / name).string() +
        "'");
    return dir_ / (name + ".png");
  }
  // Bar codes zbarimg reads (Interleaved 2 of 5 only), one line a code.
  static std::vector<std::string> Decode(const std::vector<fs::path>& pngs) {
    std::string cmd = "zbarimg --raw -q -Sdisable -Si25.enable";
    for (const auto& f : pngs) cmd += " '" + f.string() + "'";
    std::vector<std::string> codes;
    std::string all = Run(cmd + " 2>/dev/null"), line;
    for (char c : all) {
      if (c == '\n') {
        if (!line.empty()) codes.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return codes;
  }
  std::string PdfText(const std::string& name) {
    return Run("pdftotext -layout '" + (dir_ / (name + ".pdf")).string() + "' -");
  }

  fs::path dir_;
};

// Every bank that makes bar codes: the same slip in the three parts, 95 mm
// apart, with the bank's name, code, slip texts, the printed nosso número
// (the bank's formatted text, also as "Código de Baixa") and the stored
// document and processing dates; the compensation part carries the typeable
// line of the library's bar code.
TEST_F(SlipLayoutTest, EveryBankFillsTheThreeParts) {
  int i = 0;
  for (const std::string& bank : BarCodeBanks()) {
    SCOPED_TRACE("banco " + bank);
    const TqbTitulo t = Slip(bank, i++);
    const TqbTextosBoleto textos = t.GetTextosBoleto();
    const TqbCobCodBar codigo = t.GerarCodigoBarra();
    auto layout = MakeSlipLayout();
    const BoletoPreparado printed = PrepararBoleto(t, *layout, {"S", "R$"});
    const PageModel m = layout->Run();
    ASSERT_EQ(m.pages.size(), 1u);
    EXPECT_EQ(m.title, "Cobrança - " + t.Cedente.ContaBancaria.Banco.Nome() + " - Sacado: Delta Logística Ltda");
    EXPECT_EQ(printed.codigoBarra, codigo.CodigoBarra);
    EXPECT_EQ(printed.linhaDigitavel, LinhaDigitavel(codigo.CodigoBarra));
    EXPECT_EQ(printed.nossoNumero, textos.NossoNumero);
    EXPECT_EQ(Text(m, "txtLinhaDigitavel3").text, printed.linhaDigitavel);

    const std::map<std::string, std::string> expected = {
        {"txtNomeBanco", t.Cedente.ContaBancaria.Banco.Nome()},
        {"txtCodigoBanco", bank + "-" + t.Cedente.ContaBancaria.Banco.Digito()},
        {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
        {"txtDataVencimento", "15/03/2026"},
        {"txtNomeCedente", "TRAMELQUIN ENTREGAS LTDA"},
        {"txtAgenciaCodigoCedente", textos.AgenciaCodigoCedente},
        {"txtDataDocumento", "05/02/2026"},
        {"txtNumeroDocumento", t.NumeroDocumento},
        {"txtEspecieDocumento", textos.Especie},
        {"txtAceite", "S"},
        {"txtDataProcessamento", "06/02/2026"},
        {"txtNossoNumero", textos.NossoNumero},
        {"txtCarteira", textos.Carteira},
        {"txtEspecieMoeda", "R$"},
        {"txtValorDocumento", t.ValorDocumento.Format()},
        {"txtSacadoNome", "DELTA LOGÍSTICA LTDA"},
        {"txtSacadoCPFCGC", "11.444.777/0001-61"},
        {"txtSacadoRuaNumeroComplemento", "RUA DO COMÉRCIO, 45   "},
        {"txtSacadoCEPBairroCidadeEstado", "13010-050    CENTRO    CAMPINAS    SP"},
        {"txtCodigoBaixa", textos.NossoNumero},
    };
    for (int part = 1; part <= 3; ++part) {
      SCOPED_TRACE("parte " + std::to_string(part));
      for (const auto& [name, text] : expected) {
        const TextItem& item = Text(m, Part(name, part));
        EXPECT_EQ(item.text, text) << name;
        EXPECT_NEAR(item.y, Text(m, name).y + (part - 1) * kPartHeight, 1e-9) << name;
      }
      for (const char* empty : {"txtUsoBanco", "txtQuantidadeMoeda", "txtValorMoeda", "txtValorDescontoAbatimento",
                                "txtValorMoraMulta", "txtValorCobrado"})
        EXPECT_EQ(Text(m, Part(empty, part)).text, "") << empty;
      const RichTextItem* memo = Memo(m, Part("txtInstrucoes", part));
      ASSERT_NE(memo, nullptr);
      EXPECT_EQ(memo->text, "");  // no instruction values
    }
    EXPECT_EQ(Text(m, "lblReciboSacado").text, "Recibo do Sacado");
    EXPECT_EQ(Text(m, "lblFichaCaixa").text, "Ficha de Caixa");
    EXPECT_EQ(Text(m, "lblAutenticacaoMecanica3").text, "Autenticação mecânica - Ficha de Compensação");
  }
}

// Two banks worked out by hand from their rules: the printed code, agency
// and payee code, nosso número and carteira.
TEST_F(SlipLayoutTest, BankTextsAsTheRulesGiveThem) {
  struct Case {
    const char* bank;
    const char *agencia, *conta, *digito, *carteira, *nosso;
    const char *codigo, *agenciaCedente, *nossoNumero, *carteiraImpressa;
  };
  const Case cases[] = {
      // Itaú: digit 8 over agency 0057, account 12345, carteira 110, number 12345678.
      {"341", "0057", "12345", "0", "110", "12345678", "341-7", "0057/12345-0", "110/12345678-8", "110"},
      // Banco do Brasil: weights 9 down to 2 from the right, 6 x 9 = 54,
      // remainder 10 gives X.
      {"001", "1234", "5678", "9", "18", "6", "001-9", "1234.00000005678.9", "00000000006.X", "18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    TqbTitulo t = Slip(c.bank);
    CarregarCedente(t, {c.bank, c.agencia, "", c.conta, c.digito, c.carteira, "TRAMELQUIN"});
    t.NossoNumero = c.nosso;
    auto layout = MakeSlipLayout();
    PrepararBoleto(t, *layout);
    const PageModel m = layout->Run();
    for (int part = 1; part <= 3; ++part) {
      EXPECT_EQ(Text(m, Part("txtCodigoBanco", part)).text, c.codigo);
      EXPECT_EQ(Text(m, Part("txtAgenciaCodigoCedente", part)).text, c.agenciaCedente);
      EXPECT_EQ(Text(m, Part("txtNossoNumero", part)).text, c.nossoNumero);
      EXPECT_EQ(Text(m, Part("txtCodigoBaixa", part)).text, c.nossoNumero);
      EXPECT_EQ(Text(m, Part("txtCarteira", part)).text, c.carteiraImpressa);
      EXPECT_EQ(Text(m, Part("txtAceite", part)).text, "N");
    }
  }
}

// The printed page of every bank, rasterized at 300 dpi: zbarimg decodes the
// bar code of the compensation part to the library's 44 digits, and
// pdftotext reads the typeable line as printed.
TEST_F(SlipLayoutTest, PrintedPageOfEveryBankReadsBack) {
  std::vector<fs::path> pngs;
  std::vector<std::string> codes;
  int i = 0;
  for (const std::string& bank : BarCodeBanks()) {
    const TqbTitulo t = Slip(bank, i++);
    auto layout = MakeSlipLayout();
    const BoletoPreparado printed = PrepararBoleto(t, *layout);
    pngs.push_back(PrintAndScan(layout->Run(), "banco" + bank));
    codes.push_back(t.GerarCodigoBarra().CodigoBarra);
    const std::string text = PdfText("banco" + bank);
    EXPECT_NE(text.find(printed.linhaDigitavel), std::string::npos) << bank << ": " << printed.linhaDigitavel;
    EXPECT_NE(text.find("Recibo do Sacado"), std::string::npos) << bank;
    EXPECT_NE(text.find("Ficha de Caixa"), std::string::npos) << bank;
  }
  EXPECT_EQ(Decode(pngs), codes);
}

// Due on 15/03/2026, after 22/02/2025: the due-date factor has restarted at
// 1000, so the code the printed page gives carries 1386, and the typeable
// line read from the page gives back the same code.
TEST_F(SlipLayoutTest, SlipDueAfterTheFactorRestartDecodesFromThePage) {
  TqbTitulo t = Slip("341");
  t.DataVencimento = TDateTime::FromYmd(2026, 3, 15);
  t.ValorDocumento = Currency::FromCents(15000);
  auto layout = MakeSlipLayout();
  const BoletoPreparado printed = PrepararBoleto(t, *layout);
  const auto decoded = Decode({PrintAndScan(layout->Run(), "fator", true)});
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0], printed.codigoBarra);
  EXPECT_EQ(decoded[0].substr(5, 4), "1386");
  EXPECT_EQ(decoded[0].substr(9, 10), "0000015000");
  EXPECT_EQ(CodigoBarraDaLinhaDigitavel(printed.linhaDigitavel), decoded[0]);
}

// Document values of eleven characters, 99999999,90 and the largest the
// slip's edit takes and the bar code holds, 99999999,99, with every other amount
// at the largest its edit takes: the page prints them whole, each text clear
// of the others, and zbarimg reads the value from the bar code; a value past
// the bar code's ten digits is refused.
TEST_F(SlipLayoutTest, TheLargestDocumentValuesPrintWholeAndReadBackFromTheBarCode) {
  for (const std::int64_t cents : {9999999990LL, 9999999999LL}) {
    SCOPED_TRACE(cents);
    TqbTitulo t = Slip("237");
    t.ValorDocumento = Currency::FromCents(cents);
    const Currency most = Currency::FromCents(999999999900LL);
    t.ValorOutrasDespesas = t.ValorAbatimento = t.ValorDesconto = t.ValorMoraJuros = most;
    t.DataProtesto = TDateTime::FromYmd(2026, 4, 1);
    t.DataDesconto = TDateTime::FromYmd(2026, 3, 10);
    t.DataMoraJuros = TDateTime::FromYmd(2026, 3, 16);
    auto layout = MakeSlipLayout();
    const BoletoPreparado printed = PrepararBoleto(t, *layout);
    const PageModel m = layout->Run();
    EXPECT_EQ(tq::testing::PrintFaults(m), std::vector<std::string>{});
    for (int part = 1; part <= 3; ++part) {
      EXPECT_EQ(Text(m, Part("txtValorDocumento", part)).text, t.ValorDocumento.Format());
      const RichTextItem* memo = Memo(m, Part("txtInstrucoes", part));
      ASSERT_NE(memo, nullptr);
      EXPECT_NE(memo->text.find("Conceder desconto de R$ 9.999.999.999,00"), std::string::npos) << memo->text;
    }
    const auto decoded = Decode({PrintAndScan(m, "maior" + std::to_string(cents), true)});
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0], printed.codigoBarra);
    EXPECT_EQ(decoded[0].substr(9, 10), std::to_string(cents));
  }
  TqbTitulo past = Slip("237");
  past.ValorDocumento = Currency::FromCents(10000000000LL);
  auto layout = MakeSlipLayout();
  EXPECT_THROW(PrepararBoleto(past, *layout), SlipError);
}

// The instruction lines, in order, each only when its value is there.
TEST_F(SlipLayoutTest, InstructionLines) {
  TqbTitulo t = Slip("237");
  EXPECT_TRUE(LinhasDeInstrucao(t).empty());
  t.ValorDespesaCobranca = Currency::FromCents(500);  // a collection charge prints nothing
  EXPECT_TRUE(LinhasDeInstrucao(t).empty());
  t.DataProtesto = TDateTime::FromYmd(2026, 4, 1);
  t.ValorOutrasDespesas = Currency::FromCents(250);
  t.ValorAbatimento = Currency::FromCents(1000);  // no date of its own: the due date
  t.ValorDesconto = Currency::FromCents(123456);
  t.DataDesconto = TDateTime::FromYmd(2026, 3, 10);
  t.ValorMoraJuros = Currency::FromCents(33);
  t.Instrucoes = {"NÃO RECEBER APÓS 30 DIAS"};
  const std::vector<std::string> expected = {
      "Protestar em 01/04/2026",
      "Despesas Bancárias R$ 2,50",
      "Conceder abatimento de R$ 10,00 para pagamento até 15/03/2026",
      "Conceder desconto de R$ 1.234,56 por dia de antecipação para pagamento até 10/03/2026",
      "Cobrar juros de R$ 0,33 por dia de atraso",
      "NÃO RECEBER APÓS 30 DIAS"};
  EXPECT_EQ(LinhasDeInstrucao(t), expected);
  // With dates of their own, the rebate and the interest lines print them.
  TqbTitulo dated = t;
  dated.DataAbatimento = TDateTime::FromYmd(2026, 3, 5);
  dated.DataMoraJuros = TDateTime::FromYmd(2026, 3, 16);
  std::vector<std::string> ownDates = expected;
  ownDates[2] = "Conceder abatimento de R$ 10,00 para pagamento até 05/03/2026";
  ownDates[4] = "Cobrar juros de R$ 0,33 por dia de atraso para pagamento a partir de 16/03/2026";
  EXPECT_EQ(LinhasDeInstrucao(dated), ownDates);
  auto layout = MakeSlipLayout();
  PrepararBoleto(t, *layout);
  const PageModel m = layout->Run();
  for (int part = 1; part <= 3; ++part) {
    const RichTextItem* memo = Memo(m, Part("txtInstrucoes", part));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text.substr(0, 24), "Protestar em 01/04/2026\n");
    EXPECT_EQ(memo->font.pointSize, 7);
  }
}

// A bank without module, or a field its rules refuse: the library's message,
// and nothing of the layout is filled.
TEST_F(SlipLayoutTest, RefusedSlipFillsNothing) {
  struct Case {
    TqbTitulo slip;
    std::string message;
  };
  TqbTitulo noModule = Slip("756");
  TqbTitulo noBarCode = Slip("151");
  for (const auto& [slip, message] :
       {Case{noModule, "Os boletos para o banco 756 não estão disponíveis"},
        Case{noBarCode, "Geração de boleto bancário não está disponível para o banco 151 - Banco Nossa Caixa S.A."}}) {
    auto layout = MakeSlipLayout();
    try {
      PrepararBoleto(slip, *layout);
      ADD_FAILURE() << "no refusal for " << message;
    } catch (const SlipError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(layout->Caption("txtNossoNumero"), "");
    EXPECT_EQ(layout->Caption("txtLinhaDigitavel3"), "");
    EXPECT_TRUE(layout->Get("imgCodigoBarras3").picture.isNull());
  }
}

// A stored row rebuilds its slip: the bank data it was issued with, the
// agency and account split from their digits, the CEP's 8 digits, amounts
// rounded to cents, the typed acceptance and the currency sign.
TEST(SlipRecordTest, RowRebuildsTheSlip) {
  const std::map<std::string, std::string> row = {
      {"CodBanco", "237"},         {"Agencia", "1234-5"},       {"ContaC", "0012345-6"},
      {"Carteira", "09"},          {"Cedente", "TRAMELQUIN"},   {"LocalPag", "PAGÁVEL NO BRADESCO"},
      {"Especie", "R$"},           {"NumDoc", "20261"},         {"NossNum2", "20261"},
      {"Vencimento", "15/03/2026"}, {"Documento", "05/02/2026"}, {"Processamento", "06/02/2026"},
      {"Protestar", ""},           {"ValorDoc", "150,005"},     {"Despesas", "0,00"},
      {"Abatimento", "10"},        {"DtAbatimento", ""},        {"Desconto1", ""},
      {"Juros", "0,5"},            {"DtJuros", "20/03/2026"},   {"Aceite", "S"},
      {"Cliente", "DELTA"},        {"Cnpj", "11.444.777/0001-61"}, {"Endereco", "RUA DO COMERCIO, 45"},
      {"Bairro", "CENTRO"},        {"Cidade", "CAMPINAS"},      {"Uf", "SP"},
      {"Cep", "13010-050"}};
  const BoletoArmazenado b = BoletoDaLinha([&](const std::string& f) {
    auto it = row.find(f);
    return it == row.end() ? std::string() : it->second;
  });
  const TqbTitulo& t = b.titulo;
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "237");
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "0012345");
  EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "6");
  EXPECT_EQ(t.Cedente.CodigoCedente, "0012345");
  EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "6");
  EXPECT_EQ(t.Carteira, "09");
  EXPECT_EQ(t.Cedente.Nome, "TRAMELQUIN");
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL NO BRADESCO");
  EXPECT_EQ(t.NossoNumero, "20261");
  EXPECT_EQ(t.DataVencimento, TDateTime::FromYmd(2026, 3, 15));
  EXPECT_EQ(t.DataDocumento, TDateTime::FromYmd(2026, 2, 5));
  EXPECT_TRUE(t.DataProtesto.IsEmpty());
  EXPECT_EQ(t.ValorDocumento, Currency::FromCents(15001));
  EXPECT_EQ(t.ValorAbatimento, Currency::FromCents(1000));
  EXPECT_TRUE(t.ValorDesconto.IsZero());
  EXPECT_EQ(t.ValorMoraJuros, Currency::FromCents(50));
  EXPECT_EQ(t.Sacado.Endereco.CEP(), "13010050");
  EXPECT_EQ(t.AceiteDocumento, adSim);
  EXPECT_EQ(b.opcoes.aceite, "S");
  EXPECT_EQ(b.opcoes.especie, "R$");
  EXPECT_EQ(t.TipoOcorrencia, toRetornoTituloEmSer);
}

// An amount holds a hundred times more than a slip's: a stored one past the
// slip's is refused naming it, never wrapped into another amount.
TEST(SlipRecordTest, AnAmountNoSlipHoldsIsRefused) {
  const struct {
    const char* field;
    const char* text;
    bool refused;
  } cases[] = {
      {"ValorDoc", "922337203685477,58", false}, {"ValorDoc", "922337203685477,59", true},
      {"ValorDoc", "-922337203685477,58", false}, {"ValorDoc", "-922337203685477,59", true},
      {"ValorDoc", "1844674407370955,20", true}, {"Juros", "1000000000000000,00", true},
      {"Despesas", "92233720368547758,07", true}, {"Abatimento", "922337203685478", true},
      {"Desconto1", "-922337203685478", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    const auto read = [&] {
      return BoletoDaLinha([&](const std::string& f) {
        return f == "CodBanco" ? std::string("237") : f == c.field ? std::string(c.text) : std::string();
      });
    };
    if (!c.refused) {
      const BoletoArmazenado b = read();
      EXPECT_EQ(b.titulo.ValorDocumento.Format(), std::string(c.text[0] == '-' ? "-" : "") + "922.337.203.685.477,58");
      continue;
    }
    try {
      read();
      ADD_FAILURE() << "taken";
    } catch (const tq::ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) +
                                           "' não é um valor válido: passa do maior valor que o programa guarda.");
    }
  }
}

// The place of payment is the one the slip was issued with, also when the
// company record gave none: the model's own default is not printed.
TEST(SlipRecordTest, PlaceOfPaymentAsIssued) {
  const BoletoArmazenado b = BoletoDaLinha([](const std::string& f) {
    return f == "CodBanco" ? std::string("237") : f == "ValorDoc" ? std::string("1,00") : std::string();
  });
  EXPECT_EQ(b.titulo.LocalPagamento, "");
}

TEST(SlipRecordTest, SplitAndAcceptance) {
  EXPECT_EQ(SplitDigit("1234-5"), (std::pair<std::string, std::string>{"1234", "5"}));
  EXPECT_EQ(SplitDigit("1234-"), (std::pair<std::string, std::string>{"1234", ""}));
  EXPECT_EQ(SplitDigit("1234"), (std::pair<std::string, std::string>{"1234", ""}));
  EXPECT_EQ(SplitDigit("12-34-5"), (std::pair<std::string, std::string>{"12-34", "5"}));
  EXPECT_EQ(AceiteDoTexto("S"), adSim);
  EXPECT_EQ(AceiteDoTexto("A"), adSim);
  EXPECT_EQ(AceiteDoTexto("N"), adNao);
  EXPECT_EQ(AceiteDoTexto(""), adNao);
}

}  // namespace
}  // namespace tq::slips_ui
