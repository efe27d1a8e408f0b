/*
 * Lays out the invoice slip once and fills it for each print. The constructor places every
 * rectangle and label from kBoxes and kTexts twice: the upper copy at its own place, the lower
 * copy kLower further down. A few lower elements are moved or retitled. Pages empties the filled
 * labels, writes the company lines from CompanyLines and the payer data into both copies, then
 * runs the layout once per due date and numbers the pages across runs. ReadSlipCompany supplies
 * the company block. PrintSlipPages sends the result to an installed hook or to the printer.
 */
#include "finance/invoice_slip.h"

#include "platform/data/table.h"
#include "platform/report/render.h"

namespace tq::finance {
namespace {

using tq::report::Align;
using tq::report::Band;
using tq::report::Font;

// The lower copy stands this much lower than the upper one.
constexpr double kLower = 139.7;

// Arial defaults to bold and upright; Garamond is always bold italic.
Font Arial(double size, bool bold = true, bool italic = false) { return Font{"Arial", size, bold, italic, false}; }
Font Garamond(double size) { return Font{"Garamond", size, true, true, false}; }

// One rectangle under two element names. The lower copy reuses the same geometry with kLower added
// to top.
struct Box {
  const char* upper;
  const char* lower;
  double left, top, width, height;
};

// Rectangles drawn with the default thin pen.
const Box kBoxes[] = {
    {"QRShape1", "QRShape25", 40.2, 2.1, 122.0, 32.3},   {"QRShape15", "QRShape37", 163.0, 2.1, 34.1, 17.2},
    {"QRShape16", "QRShape38", 163.0, 20.1, 34.1, 9.8},  {"QRShape8", "QRShape28", 163.0, 30.7, 34.1, 29.9},
    {"QRShape17", "QRShape39", 0.0, 34.9, 63.8, 4.8},    {"QRShape18", "QRShape40", 63.5, 34.9, 63.8, 4.8},
    {"QRShape7", "QRShape23", 127.0, 34.9, 35.2, 10.6},  {"QRShape2", "QRShape26", 0.0, 39.4, 32.0, 6.1},
    {"QRShape5", "QRShape27", 31.8, 39.4, 32.0, 6.1},    {"QRShape6", "QRShape24", 63.5, 39.4, 32.0, 6.1},
    {"QRShape19", "QRShape41", 95.2, 39.4, 32.0, 6.1},   {"QRShape9", "QRShape29", 0.0, 45.2, 32.0, 10.1},
    {"QRShape10", "QRShape30", 31.8, 45.2, 32.0, 10.1},  {"QRShape11", "QRShape31", 63.5, 45.2, 32.0, 10.1},
    {"QRShape20", "QRShape42", 95.2, 45.2, 32.0, 10.1},  {"QRShape12", "QRShape32", 127.0, 45.2, 35.2, 10.1},
    {"QRShape22", "QRShape44", 0.0, 56.4, 39.4, 77.3},   {"QRShape13", "QRShape33", 40.2, 61.4, 156.9, 29.1},
    {"QRShape3", "QRShape34", 40.2, 90.2, 21.4, 9.5},    {"QRShape14", "QRShape35", 61.4, 90.2, 135.7, 9.5},
    {"QRShape4", "QRShape36", 40.2, 100.5, 156.9, 8.7},  {"QRShape21", "QRShape43", 40.2, 109.3, 156.9, 24.3},
};

// One label under its upper and lower names; the lower one is placed kLower further down.
struct Text {
  const char* upper;
  const char* lower;
  double left, top;
  const char* caption;  // fixed text; nullptr for a text filled before each page
  Font font;
  double width = 0;  // 0: sized to its content
  Align align = Align::Left;
};

// Fixed texts and filled texts of one copy. The value, number and due-date
// texts are centred in their boxes.
const Text kTexts[] = {
    {"QRLEmp1", "QRLEmp2", 41.5, 7.4, nullptr, Garamond(10)},
    {"QRLabel5", "QRLabel82", 168.5, 7.4, "FATURA", Arial(16)},
    {"QRLEnd1", "QRLEnd2", 41.5, 14.0, nullptr, Garamond(8)},
    {"QRLBai1", "QRLBai2", 41.5, 18.3, nullptr, Garamond(8)},
    {"QRLabel26", "QRLabel83", 169.3, 20.9, "Data da Emissão", Garamond(8)},
    {"QRLFone1", "QRLFone2", 41.5, 22.5, nullptr, Garamond(8)},
    {"QRLData1", "QRLData2", 172.8, 24.6, nullptr, Arial(8, true, true)},
    {"QRLCnpj1", "QRLCnpj2", 41.5, 26.7, nullptr, Garamond(8)},
    {"QRLInscEst1", "QRLInscEst2", 100.0, 26.7, nullptr, Garamond(8)},
    {"QRLabel34", "QRLabel58", 171.4, 31.5, "Para Uso da", Arial(8)},
    {"QRLabel6", "QRLabel85", 18.8, 35.7, "NOTA FISCAL FATURA", Arial(7)},
    {"QRLabel7", "QRLabel86", 88.6, 35.7, "DUPLICATA", Arial(7)},
    {"QRLabel35", "QRLabel59", 164.6, 36.0, "Instituição Financeira", Arial(8)},
    {"QRLabel33", "QRLabel57", 134.4, 37.8, "VENCIMENTO", Arial(9)},
    {"QRLabel28", "QRLabel54", 10.3, 40.2, "VALOR", Arial(9)},
    {"QRLabel29", "QRLabel55", 41.0, 40.2, "NÚMERO", Arial(9)},
    {"QRLabel31", "QRLabel56", 74.3, 40.2, "VALOR", Arial(9)},
    {"QRLabel8", "QRLabel87", 97.4, 40.5, "NÚMERO DA ORDEM", Arial(8)},
    {"QRLText2", "QRLText6", 0.0, 47.9, nullptr, Arial(10, false), 32.0, Align::Center},
    {"QRLText1", "QRLText7", 31.8, 47.9, nullptr, Arial(10, false), 32.0, Align::Center},
    {"QRLText3", "QRLText8", 63.5, 47.9, nullptr, Arial(10, false), 32.0, Align::Center},
    {"QRLText5", "QRLText10", 95.2, 47.9, nullptr, Arial(10, false), 32.0, Align::Center},
    {"QRLText4", "QRLText9", 127.0, 47.9, nullptr, Arial(10, false), 35.2, Align::Center},
    {"QRLCli1", "QRLCli2", 41.0, 62.4, nullptr, Arial(9)},
    {"QRLEnd3", "QRLEnd5", 41.0, 68.8, nullptr, Arial(7)},
    {"QRLBai3", "QRLBai5", 135.7, 68.8, nullptr, Arial(7)},
    {"QRLCid3", "QRLCid5", 41.0, 72.5, nullptr, Arial(7)},
    {"QRLUf3", "QRLUf5", 101.6, 72.5, nullptr, Arial(7)},
    {"QRLCep3", "QRLCep5", 115.1, 72.5, nullptr, Arial(7)},
    {"QRLFone3", "QRLFone7", 138.4, 72.5, nullptr, Arial(7)},
    {"QRLEnd4", "QRLEnd6", 41.0, 76.5, nullptr, Arial(7)},
    {"QRLFone5", "QRLfone9", 146.8, 76.5, nullptr, Arial(7)},
    {"QRLBai4", "QRLBai6", 41.0, 80.2, nullptr, Arial(7)},
    {"QRLCid4", "QRLCid6", 100.8, 80.2, nullptr, Arial(7)},
    {"QRLUf4", "QRLUf6", 161.9, 80.2, nullptr, Arial(7)},
    {"QRLCep4", "QRLCep6", 174.4, 80.2, nullptr, Arial(7)},
    {"QRLCnpj3", "QRLCnpj4", 41.0, 84.1, nullptr, Arial(9)},
    {"QRLInscEst3", "QRLInscEst4", 110.9, 84.1, nullptr, Arial(9)},
    {"QRLabel1", "QRLabel76", 42.3, 91.0, "VALOR POR", Arial(8)},
    {"QRLabel2", "QRLabel77", 44.2, 95.2, "EXTENSO", Arial(8)},
    {"QRLabel30", "QRLabel106", 41.3, 101.6,
     "Reconheço(emos) a exatidão desta duplicata de prestação de serviços, na importância acima, que "
     "pagarei(emos) à",
     Arial(7)},
    {"QRLDesc1", "QRLDesc2", 41.3, 105.3, nullptr, Arial(7)},
    {"QRLabel36", "QRLabel108", 41.3, 110.3,
     "Na falta de pagamento no vencimento serão cobrados juros legais mais despesas operacionais.", Arial(8)},
    {"QRLCli3", "QRLCli4", 119.6, 114.6, nullptr, Arial(7), 73.3},
    {"QRLabel37", "QRLabel109", 45.5, 125.1, "Em _______________________________", Arial(8)},
    {"QRLabel39", "QRLabel110", 119.6, 125.1, "______________________________________________", Arial(8), 73.3},
    {"QRLabel41", "QRLabel111", 64.6, 129.4, "Data do aceite", Arial(7)},
    {"QRLabel43", "QRLabel112", 143.1, 129.4, "Assinatura do sacado", Arial(7)},
};

// The amount in words wraps inside its box ("VALOR POR EXTENSO").
constexpr double kWordsLeft = 62.4, kWordsTop = 91.0, kWordsWidth = 134.2, kWordsHeight = 8.5;

// Writes the same text into an element of the upper copy and its twin in the lower copy.
void Both(tq::report::Layout& l, const char* upper, const char* lower, const std::string& text) {
  l.SetCaption(upper, text);
  l.SetCaption(lower, text);
}


}  // namespace

// When the table object of its own is at Eof or empty, every field of the result stays an empty
// string.
SlipCompany ReadSlipCompany(const tq::data::Table& shared) {
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(shared);
  tq::data::Table& t = *own;
  SlipCompany c;
  if (!t.Eof() && !t.IsEmpty()) {
    auto f = [&t](const char* name) { return t.FieldByName(name).AsString(); };
    // The braces fill SlipCompany in its declared field order, so reordering that struct's members
    // would shift these values into the wrong fields.
    c = {f("RAZAOSOCIAL"), f("CNPJ"), f("INSCREST"), f("ENDERECO1"), f("BAIRRO1"),
         f("CIDADE1"),     f("UF1"),  f("CEP1"),     f("TELEFONE1_1"), f("TELEFONE1_2")};
  }
  return c;
}

SlipCompanyLines CompanyLines(const SlipCompany& c) {
  SlipCompanyLines l;
  const std::string order = ", ou a sua ordem, na praça e vencimento indicados";
  // The acceptance line is always written. Without a company name, 45 spaces stand in front of the
  // text. With the name "X" it reads "X, ou a sua ordem, na praça e vencimento indicados".
  l.acceptance = c.razaoSocial.empty() ? std::string(45, ' ') + order : c.razaoSocial + order;
  // Without a company name every other line stays empty, whatever the address fields hold.
  if (c.razaoSocial.empty()) return l;
  l.emp = c.razaoSocial;
  // An empty address gives "End. : "; otherwise the address follows "End :" directly, so "Rua A"
  // gives "End :Rua A".
  l.end = c.endereco1.empty() ? "End. : " : "End :" + c.endereco1;
  if (!c.cnpj.empty()) l.cnpj = "C.N.P.J. / C.P.F. : " + c.cnpj;
  if (!c.inscrEst.empty()) l.inscEst = "Incrição Estadual / R.G. : " + c.inscrEst;
  const bool b = !c.bairro1.empty(), ci = !c.cidade1.empty(), u = !c.uf1.empty();
  // Only these four combinations of present bairro, cidade and UF write the line. Any other
  // combination, such as bairro and cidade without UF, leaves bai empty.
  if (!b && !ci && u) l.bai = "Bairro :          Cidade :          UF : " + c.uf1;
  else if (!b && ci && !u) l.bai = "Bairro :          Cidade : " + c.cidade1 + "UF :";
  else if (b && !ci && !u) l.bai = "Bairro : " + c.bairro1 + "Cidade :          UF : ";
  else if (b && ci && u) l.bai = "Bairro: " + c.bairro1 + " Cidade : " + c.cidade1 + " UF :" + c.uf1;
  const bool cep = !c.cep1.empty(), f1 = !c.telefone1_1.empty(), f2 = !c.telefone1_2.empty();
  // Likewise only these four combinations of CEP and the two phones write fone. For example, CEP
  // with phone 1 alone leaves it empty.
  if (!cep && f1 && !f2) l.fone = "Telefone : " + c.telefone1_1;
  else if (cep && !f1 && !f2) l.fone = "CEP : " + c.cep1;
  else if (!cep && !f1 && f2) l.fone = "Telefone : " + c.telefone1_2;
  else if (cep && f1 && f2) l.fone = "CEP : " + c.cep1 + " Telefone : " + c.telefone1_1 + " / " + c.telefone1_2;
  return l;
}

// One 276.5-high detail band on A4 holds both copies. For example, QRShape1 at top 2.1 has its
// twin QRShape25 at 141.8.
InvoiceSlipLayout::InvoiceSlipLayout() : layout_(std::make_unique<tq::report::Layout>("QRDupFat")) {
  tq::report::Layout& l = *layout_;
  l.title = "Impressão de Duplicatas/Faturas";
  l.paper = tq::report::Paper::A4();
  l.margins = {10.0, 10.0, 6.0, 6.0};
  Band& band = l.AddBand(tq::report::BandKind::Detail, 276.5);
  for (int copy = 0; copy < 2; ++copy) {
    const double dy = copy ? kLower : 0.0;
    for (const Box& b : kBoxes) band.AddRectangle(copy ? b.lower : b.upper, b.left, b.top + dy, b.width, b.height);
    // The vertical line runs from 58.5 to 131.5 in the upper copy and 139.7 lower in the other.
    band.AddVerticalLine(33.9, 58.5 + dy, 58.5 + 73.0 + dy).name = copy ? "QRShape47" : "QRShape46";
    band.AddImage(copy ? "QRImage2" : "QRImage1", 2.1, 3.2 + dy, 34.1, 29.9, true);
    for (const Text& t : kTexts) {
      double left = t.left, top = t.top + dy;
      std::string caption = t.caption ? t.caption : "";
      // The lower title keeps its shifted top (7.4 + 139.7 = 147.1), moves left from 168.5 to
      // 164.0 and reads "DUPLICATA" instead of "FATURA".
      if (copy && std::string(t.upper) == "QRLabel5") {
        left = 164.0;
        top = 147.1;
        caption = "DUPLICATA";
      }
      // In the lower copy the first VALOR label moves left from 10.3 to 8.2.
      if (copy && std::string(t.upper) == "QRLabel28") left = 8.2;
      band.AddLabel(copy ? t.lower : t.upper, left, top, caption, t.font, t.align, t.width);
    }
    // The amount in words is not in kTexts; it starts empty and is written only by Pages.
    band.AddRichText(copy ? "QRLDescVal2" : "QRLDescVal1", kWordsLeft, kWordsTop + dy, kWordsWidth, kWordsHeight, "",
                     Arial(9, false));
  }
  // Drawn once, outside the copy loop.
  band.AddLine(-0.5, -0.5 + 199.5, 137.6).name = "QRShape45";
}

tq::report::PageModel InvoiceSlipLayout::Pages(const InvoiceSlipData& d) {
  tq::report::Layout& l = *layout_;
  // Every filled text is emptied first, then written for both copies.
  for (const Text& t : kTexts)
    if (!t.caption) Both(l, t.upper, t.lower, "");
  const SlipCompanyLines c = CompanyLines(d.company);
  Both(l, "QRLEmp1", "QRLEmp2", c.emp);
  Both(l, "QRLEnd1", "QRLEnd2", c.end);
  Both(l, "QRLBai1", "QRLBai2", c.bai);
  Both(l, "QRLFone1", "QRLFone2", c.fone);
  Both(l, "QRLCnpj1", "QRLCnpj2", c.cnpj);
  Both(l, "QRLInscEst1", "QRLInscEst2", c.inscEst);
  Both(l, "QRLData1", "QRLData2", d.issueDate);
  Both(l, "QRLDescVal1", "QRLDescVal2", d.amountInWords);
  Both(l, "QRLDesc1", "QRLDesc2", c.acceptance);
  Both(l, "QRLCli1", "QRLCli2", "Nome do Sacado : " + d.payer);
  Both(l, "QRLCli3", "QRLCli4", d.payer);
  Both(l, "QRLCnpj3", "QRLCnpj4", "CNPJ / CPF : " + d.payerCnpj);
  Both(l, "QRLInscEst3", "QRLInscEst4", "Inscrição Estadual / RG : " + d.payerInscEst);
  const SlipAddress& a = d.billing;
  Both(l, "QRLEnd3", "QRLEnd5", "Endereço : " + a.endereco);
  Both(l, "QRLBai3", "QRLBai5", "Bairro : " + a.bairro);
  Both(l, "QRLCid3", "QRLCid5", "Cidade : " + a.cidade);
  Both(l, "QRLUf3", "QRLUf5", "UF : " + a.uf);
  Both(l, "QRLCep3", "QRLCep5", "CEP : " + a.cep);
  // The phone line always carries " / ", so two empty phones print "Telefone :  / ".
  Both(l, "QRLFone3", "QRLFone7", "Telefone : " + a.fone1 + " / " + a.fone2);
  const SlipAddress& b = d.collection;
  Both(l, "QRLEnd4", "QRLEnd6", "End. de Cobrança : " + b.endereco);
  Both(l, "QRLBai4", "QRLBai6", "Bairro : " + b.bairro);
  Both(l, "QRLCid4", "QRLCid6", "Cidade : " + b.cidade);
  Both(l, "QRLUf4", "QRLUf6", "UF : " + b.uf);
  Both(l, "QRLCep4", "QRLCep6", "CEP : " + b.cep);
  Both(l, "QRLFone5", "QRLfone9", "Telefone : " + b.fone1 + " / " + b.fone2);
  // The value fills both VALOR boxes of each copy. The invoice number fills the NÚMERO and NÚMERO
  // DA ORDEM boxes, matching the pairs in kTexts.
  for (const char* name : {"QRLText2", "QRLText3", "QRLText6", "QRLText8"}) l.SetCaption(name, d.value);
  for (const char* name : {"QRLText1", "QRLText5", "QRLText7", "QRLText10"}) l.SetCaption(name, d.invoice);

  tq::report::PageModel all;
  all.title = l.title;
  all.paperWidth = l.PageWidth();
  all.paperHeight = l.PageHeight();
  // Only the VENCIMENTO text changes between runs. With no due dates the result has a title and a
  // paper size but no pages.
  for (const std::string& due : d.dueDates) {
    Both(l, "QRLText4", "QRLText9", due);
    tq::report::PageModel one = l.Run();
    for (tq::report::Page& p : one.pages) {
      // Each run's pages are renumbered after those already collected, so three due dates of one
      // page each give pages 1, 2 and 3.
      p.number = static_cast<int>(all.pages.size()) + 1;
      all.pages.push_back(std::move(p));
    }
  }
  return all;
}

namespace {
// A function-local static, built on its first use; it holds the hook between calls.
SlipPrintHook& Hook() {
  static SlipPrintHook hook;
  return hook;
}
}  // namespace

void SetSlipPrintHook(SlipPrintHook hook) { Hook() = std::move(hook); }

void PrintSlipPages(const tq::report::PageModel& pages) {
  // An empty hook falls through to PrintOrPreview with the pages as its only model.
  if (Hook())
    Hook()(pages);
  else
    tq::report::PrintOrPreview({pages});
}

}  // namespace tq::finance
