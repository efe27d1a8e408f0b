/*
 * Builds the report layouts of the service order and the client receipt, each in a one-copy and a
 * two-copy form, and of the 20-label mailing sheet. Every layout gets a page-header band holding
 * all its copies, placed in mm, and a detail band. The copy builders take their control names from
 * OrderCopy, ReceiptCopy and SheetLabel, so the same positions serve each copy under distinct
 * names. The public getters build each layout on first request and return the same instance
 * afterwards.
 */
#include "issuing/document_layouts.h"

#include <memory>

namespace tq::issuing {
namespace {

using tq::report::Align;
using tq::report::Band;
using tq::report::BandKind;
using tq::report::Font;
using tq::report::Layout;
using tq::report::Paper;

// The five company lines share one x and use bold italic Arial 9 with an empty caption; the
// callers pass the fan, end, bair, fone and site names in that order.
void CompanyLines(Band& b, const std::string (&names)[5], double x, const double (&ys)[5]) {
  for (int k = 0; k < 5; ++k) b.AddLabel(names[k], x, ys[k], "", Font{"Arial", 9, true, true});
}

// ------------------------------------------------------------- service order

// Where the rows of one order copy stand, in mm from the top of the band.
struct OrderRows {
  // comandaRight makes comandaX the right edge of the comanda label; otherwise it is the left
  // edge.
  double comandaX, comandaY, comandaSize;
  bool comandaRight;
  double titleX;
  double barX, barH;
  double rule;  // under the title
  // Rows of the copy's data lines; kDataLabels reaches most of them through member pointers, and
  // AddOrderCopy reads the rest directly.
  double client, address, district, requester, times, driver, vehicle, heading, observation;
  double notice, signatureRule, signature, text, attendant;
  double attendantX;
  bool attendantRight;
};

// Values follow OrderRows' field order, so reordering that struct silently shifts every value:
// here client is 34.1, driver 55.6 and notice 113.0.
constexpr OrderRows kTwoCopyRows = {191.5, 29.4, 10, true,  58.7, 166.4, 7.4, 28.8, 34.1,  38.4,  42.9,
                                    47.1,  51.3, 55.6, 59.8, 64.3, 68.8,  113.0, 115.4, 115.9, 120.9, 129.6,
                                    190.7, true};
// The single copy sets its comanda at x 0, left-anchored and in size 9, with its rows higher than
// the two-copy rows (client 29.1 against 34.1) and its attendant label left-anchored at 180.4.
constexpr OrderRows kOneCopyRows = {0,     23.8, 9,    false, 72.2, 165.9, 7.1,   28.4,  29.1,  33.3,  37.8,
                                    42.1,  46.3, 50.5, 54.8,  59.0, 63.2,  102.4, 104.8, 105.3, 109.8, 118.5,
                                    180.4, false};

// The order's data labels placed by row: name (the copy's number, then
// `after`), x, row.
struct DataLabel {
  const char* name;
  // Appended after the copy suffix: "QRLHora" with suffix "1" and "_2" gives "QRLHora1_2".
  const char* after;
  double x;
  // Selects the OrderRows field that gives the label's y, so one table serves both row sets.
  double OrderRows::*row;
};

// Labels on one row share a line: the district row holds QRLBairro at 0, QRLCid at 74.6, QRLUf at
// 151.1 and QRLCep at 166.4.
constexpr DataLabel kDataLabels[] = {
    {"QRLEnd", "", 0, &OrderRows::address},          {"QRLBairro", "", 0, &OrderRows::district},
    {"QRLCid", "", 74.6, &OrderRows::district},      {"QRLUf", "", 151.1, &OrderRows::district},
    {"QRLCep", "", 166.4, &OrderRows::district},     {"QRLSolicit", "", 0, &OrderRows::requester},
    {"QRLFoneC", "", 131.8, &OrderRows::requester},  {"QRLHora", "_1", 0, &OrderRows::times},
    {"QRLHora", "_2", 36.8, &OrderRows::times},      {"QRLHora", "_3", 73.6, &OrderRows::times},
    {"QRLHora", "_4", 109.0, &OrderRows::times},     {"QRLForm", "", 150.8, &OrderRows::times},
    {"QRLMotoboy", "", 0, &OrderRows::driver},       {"QRLPlac", "", 155.8, &OrderRows::driver},
    {"QRLMar", "", 0, &OrderRows::vehicle},          {"QRLMod", "", 55.3, &OrderRows::vehicle},
    {"QRLAno", "", 112.4, &OrderRows::vehicle},      {"QRLFone", "", 140.5, &OrderRows::vehicle}};

// Adds one copy's controls, every y shifted by dy and every name ending in n.suffix; only the
// observation heading text differs between the callers.
void AddOrderCopy(Band& b, const OrderRows& r, const OrderCopyNames& n, double dy, const char* heading) {
  const Font data{"Arial", 9};
  const std::string& k = n.suffix;
  // With dy 149.3 the lower copy reuses the upper copy's rows: a client row at 34.1 lands at
  // 183.4.
  auto at = [dy](double y) { return y + dy; };
  b.AddImage(n.logo, 0, at(2.6), 34.1, 17.2, true);
  const std::string company[5] = {n.fan, n.end, n.bair, n.fone, n.site};
  const double companyY[5] = {at(0.5), at(4.8), at(9.0), at(13.2), at(17.5)};
  CompanyLines(b, company, 35, companyY);
  b.AddLabel("QRLTitulo" + k, r.titleX, at(22.5), "O R D E M    D E    S E R V I Ç O", Font{"Arial", 14, true});
  b.AddImage(n.barcode, r.barX, at(21.7), 26.5, r.barH, true);
  b.AddLine(0, 192.6, at(r.rule));
  b.AddLabel("QRLComanda" + k, r.comandaX, at(r.comandaY), "", Font{"Arial", r.comandaSize, true},
             r.comandaRight ? Align::Right : Align::Left);
  // Only the client label gets a width (186.5), wide enough to reach across the copy.
  b.AddLabel("QRLCliente" + k, 0, at(r.client), "", data, Align::Left, 186.5);
  // The lower copy's date is anchored at its right edge.
  if (k == "2")
    b.AddLabel("QRLData" + k, 191.5, at(r.address), "", data, Align::Right);
  else
    b.AddLabel("QRLData" + k, 165.6, at(r.address), "", data);
  for (const DataLabel& d : kDataLabels)
    b.AddLabel(std::string(d.name) + k + d.after, d.x, at(r.*d.row), "", data);
  b.AddLabel("QRLObservacoes" + k, 0, at(r.heading), heading, Font{"Arial", 9, true});
  b.AddRichText("QRLObs" + k, 0, at(r.observation), 190.8, 37.3, "Observacao", data);
  b.AddLabel("QRL" + k, 0, at(r.notice), "", Font{"Arial", 12, true, true});
  b.AddLine(101.1, 101.1 + 91.3, at(r.signatureRule));
  b.AddLabel("QRLAssinatura" + k, 130.7, at(r.signature), "ASSINATURA E CARIMBO", Font{"Arial", 10});
  // The service-order text in small print: a font 7 pixels high.
  b.AddRichText("QRDBRichText" + k, 0.8, at(r.text), 192.1, 8.5, "Texto", Font{"Arial", 7 * 72.0 / 96.0});
  // The attendant line uses bold Times New Roman 5, anchored by attendantRight like the comanda.
  const Font times{"Times New Roman", 5, true};
  b.AddLabel("QRLAtend" + k, r.attendantX, at(r.attendant), "", times,
             r.attendantRight ? Align::Right : Align::Left);
}

// Two copies stack on Legal paper in one 286.8 mm page header; one copy fits a 122.2 mm header on
// Letter.
std::unique_ptr<Layout> MakeOrderLayout(bool twoCopies) {
  auto l = std::make_unique<Layout>(twoCopies ? "TTramelquin0021_2" : "TTramelquin0021_4");
  l->title = "Ordem de serviço";
  l->paper = twoCopies ? Paper::Legal() : Paper::Letter();
  l->margins = {twoCopies ? 8.0 : 5.0, 10.0, 8.0, 10.0};
  l->printIfEmpty = true;
  Band& head = l->AddBand(BandKind::PageHeader, twoCopies ? 286.8 : 122.2);
  if (twoCopies) {
    AddOrderCopy(head, kTwoCopyRows, OrderCopy(true, 1), 0, "OBSERVAÇÕES :");
    head.AddLabel("QRLVia1", 175.2, 132.6, "1ª via cliente", Font{"Arial", 8});
    // Two rules 0.8 mm apart, each the full band width, separate the upper copy from the lower.
    head.AddLine(0, l->BandWidth(), 141.6);
    head.AddLine(0, l->BandWidth(), 142.4);
    // The lower copy's via label falls at 132.6 + 149.3 = 281.9 mm, inside the 286.8 mm header.
    constexpr double kLower = 149.3;
    AddOrderCopy(head, kTwoCopyRows, OrderCopy(true, 2), kLower, "Observações :");
    head.AddLabel("QRLVia2", 169.3, 132.6 + kLower, "2ª via fornecedor", Font{"Arial", 8});
  } else {
    AddOrderCopy(head, kOneCopyRows, OrderCopy(false, 1), 0, "OBSERVAÇÕES :");
    // A single copy carries one label that names both vias.
    head.AddLabel("QRLVia1", 152.7, 60.1, "1º via cliente / 2º via fornecedor", Font{"Arial", 7, true});
  }
  l->AddBand(BandKind::Detail, twoCopies ? 2.1 : 0);
  return l;
}

// ------------------------------------------------------------------ receipt

void AddReceiptCopy(Band& b, int copy, double dy, double closingRule) {
  // Copy 2 takes ReceiptCopy's second name set; closingRule is an absolute y and is not shifted by
  // dy, unlike every other row.
  const ReceiptCopyNames n = ReceiptCopy(copy);
  const std::string k = std::to_string(copy);
  const Font data{"Arial", 10};
  auto at = [dy](double y) { return y + dy; };
  b.AddImage(n.logo, 0, at(6.3), 38.4, 17.2, true);
  const std::string company[5] = {n.fan, n.end, n.bair, n.fone, n.site};
  const double companyY[5] = {at(4.2), at(8.5), at(12.7), at(16.9), at(21.2)};
  CompanyLines(b, company, 40.5, companyY);
  b.AddLabel("QRLTitulo" + k, 75.1, at(27.0), "R E C I B O", Font{"Arial", 20, true});
  b.AddLine(0, 190.5, at(36.0));
  b.AddLabel(n.recibo, 189.2, at(37.8), "", Font{"Arial", 10, true}, Align::Right);
  b.AddLabel(n.cliente, 0, at(44.2), "", data, Align::Left, 197.9);
  b.AddLabel(n.endC, 0, at(49.7), "", data);
  // Only the client phone moves between copies: x 152.4 on copy 2, 150.3 on copy 1.
  b.AddLabel(n.foneC, copy == 2 ? 152.4 : 150.3, at(49.7), "", data);
  b.AddLabel(n.baiC, 0, at(55.0), "", data);
  b.AddLabel(n.cidC, 85.2, at(55.0), "", data);
  b.AddLabel(n.ufC, 171.4, at(55.0), "", data);
  b.AddLabel(n.cnpj, 0, at(60.6), "", data);
  b.AddLabel(n.inscest, 85.2, at(60.6), "", data);
  // The amount in words runs past the label from four digits on
  // ("QUATRO MIL QUATROCENTOS ..."): printed whole, in smaller type.
  b.AddLabel(n.valor, 0, at(66.4), "", data, Align::Left, 174.6).shrinkToFit = true;
  b.AddLabel(n.ref, 0, at(72.0), "", data);
  b.AddLabel(n.local, 0, at(77.5), "", data);
  b.AddLabel(n.data, 188.4, at(77.5), "", data, Align::Right);
  b.AddLine(109.8, 109.8 + 79.4, at(93.4));
  b.AddLabel("QRLAssinatura" + k, 122.2, at(94.3), "ASSINATURA DO RESPONSÁVEL", data);
  b.AddLine(0, 190.5, closingRule);
}

// Two copies share a Letter page; one copy prints on a custom 215.9 by 140 mm sheet.
std::unique_ptr<Layout> MakeReceiptLayout(bool twoCopies) {
  auto l = std::make_unique<Layout>(twoCopies ? "TTramelquin0023_2" : "TTramelquin0023_3");
  l->title = "Recibo do cliente";
  l->paper = twoCopies ? Paper::Letter() : Paper::Custom(215.9, 140.0);
  l->margins = {10.0, 10.0, twoCopies ? 10.0 : 8.0, 10.0};
  l->printIfEmpty = true;
  Band& head = l->AddBand(BandKind::PageHeader, twoCopies ? 211.1 : 103.2);
  AddReceiptCopy(head, 1, 0, 102.9);
  // The second copy starts 108.5 mm down, and its closing rule at 210.9 stays inside the 211.1 mm
  // header.
  if (twoCopies) AddReceiptCopy(head, 2, 108.5, 210.9);
  l->AddBand(BandKind::Detail, 0);
  return l;
}

// ------------------------------------------------------------------- labels

std::unique_ptr<Layout> MakeLabelSheet() {
  auto l = std::make_unique<Layout>("TTramelquin0024_1");
  l->title = "Impressão de Mala Direta";
  l->paper = Paper::A4();
  l->margins = {10.0, 10.0, 5.0, 5.0};
  l->printIfEmpty = true;
  Band& detail = l->AddBand(BandKind::Detail, 276.75);
  const Font name{"Arial", 8, true, true}, text{"Arial", 8};
  // Twenty labels in two columns of ten: odd i on the left at x 2.12, even i on the right at
  // 109.80, row (i - 1) / 2 spaced 25.4 mm from 6.09, so label 7 sits at 6.09 + 3 × 25.4 = 82.29.
  for (int i = 1; i <= 20; ++i) {
    const LabelNames n = SheetLabel(i);
    const bool left = i % 2 == 1;
    const double x = left ? 2.12 : 109.80;
    const double y = 6.09 + ((i - 1) / 2) * 25.4;
    // A long name keeps to its own label (the right one to the page's edge):
    // smaller type rather than running off the paper or over its neighbour.
    detail.AddLabel(n.nome, x, y, "nome", name, Align::Left, left ? 109.80 - 2.12 : 200.0 - 109.80).shrinkToFit =
        true;
    // Label 1 alone sets its address 5.29 mm under the name; every other label uses 4.76.
    detail.AddLabel(n.end, x, y + (i == 1 ? 5.29 : 4.76), "endereco", text);
    detail.AddLabel(n.bairro, x, y + 9.53, "bairro", text);
    detail.AddLabel(n.cid, x, y + 14.55, "cidade", text);
    // The UF offset differs by column: 45.24 on the left, 44.98 and 0.26 mm lower on the right.
    detail.AddLabel(n.uf, x + (left ? 45.24 : 44.98), y + 14.55 + (left ? 0 : 0.26), "UF", text);
    // The CEP offset is 75.94 on the left; on the right it is 73.03 for labels 2 to 12 and 73.55
    // from label 14 on.
    detail.AddLabel(n.cep, x + (left ? 75.94 : i <= 12 ? 73.03 : 73.55), y + 9.53, "Cep:", text);
  }
  return l;
}

}  // namespace

// Copy 2 gets QRImage2 and QRImage4 and the "1"-ended company names. Copy 1 takes QRImage3 as its
// barcode with two copies and QRImage2 with one. Any other copy number gets copy 1's names.
OrderCopyNames OrderCopy(bool twoCopies, int copy) {
  if (copy == 2) return {"QRImage2", "QRImage4", "QRLFan1", "QRLEnd3", "QRLBair1", "QRLFone3", "QRLSite1", "2"};
  return {"QRImage1", twoCopies ? "QRImage3" : "QRImage2", "QRLFan", "QRLEnd", "QRLBair", "QRLFone", "QRLSite",
          "1"};
}

// Copy 2's names mostly end in "1", but its client address, district, city, state and phone end in
// "2". Any other number gives copy 1's set.
ReceiptCopyNames ReceiptCopy(int copy) {
  if (copy == 2)
    return {"QRImage2",  "QRLFan1",   "QRLEnd1",   "QRLBair1",  "QRLFone1",   "QRLSite1",  "QRLRecibo1",
            "QRLCliente1", "QRLEndC2", "QRLBaiC2",  "QRLCidC2",  "QRLUfC2",    "QRLFoneC2", "QRLCnpj1",
            "QRLInscest1", "QRLValor1", "QRLRef1",  "QRLLocal1", "QRLData1"};
  return {"QRImage1",   "QRLFan",   "QRLEnd",   "QRLBair",  "QRLFone",   "QRLSite",  "QRLRecibo",
          "QRLCliente", "QRLEndC1", "QRLBaiC1", "QRLCidC1", "QRLUfC1",   "QRLFoneC1", "QRLCnpj",
          "QRLInscest", "QRLValor", "QRLRef",   "QRLLocal", "QRLData"};
}

// Every name ends in the label number: label 3 gives LBNome3 through LBCep3.
LabelNames SheetLabel(int i) {
  const std::string n = std::to_string(i);
  return {"LBNome" + n, "LBEnd" + n, "LBBairro" + n, "LBCid" + n, "LBUf" + n, "LBCep" + n};
}

// Both variants are built together on the first call and live for the rest of the program; each
// call returns the same shared, modifiable instance.
Layout& OrderLayout(bool twoCopies) {
  static const std::unique_ptr<Layout> two = MakeOrderLayout(true), one = MakeOrderLayout(false);
  return twoCopies ? *two : *one;
}

Layout& ReceiptLayout(bool twoCopies) {
  static const std::unique_ptr<Layout> two = MakeReceiptLayout(true), one = MakeReceiptLayout(false);
  return twoCopies ? *two : *one;
}

Layout& LabelSheetLayout() {
  static const std::unique_ptr<Layout> sheet = MakeLabelSheet();
  return *sheet;
}

}  // namespace tq::issuing
