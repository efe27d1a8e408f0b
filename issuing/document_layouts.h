// The report layouts of the documents this subsystem prints: the service
// order in two copies (TTramelquin0021_2) and one (TTramelquin0021_4), the
// receipt in two copies (TTramelquin0023_2) and one (TTramelquin0023_3), and
// the sheet of twenty address labels (TTramelquin0024_1). Each is built once
// and keeps what its filler last wrote into it.
#pragma once

#include <string>

#include "platform/report/layout.h"

namespace tq::issuing {

// QROrdem of the two-copy or the one-copy order layout.
tq::report::Layout& OrderLayout(bool twoCopies);
// QRRecibo of the two-copy or the one-copy receipt layout.
tq::report::Layout& ReceiptLayout(bool twoCopies);
// QRMalaDireta: one page of twenty labels.
tq::report::Layout& LabelSheetLayout();

// Names of the elements of one copy of the order ("1" or "2").
struct OrderCopyNames {
  std::string logo, barcode;
  std::string fan, end, bair, fone, site;  // company header
  std::string suffix;                      // of the order's own labels
};
OrderCopyNames OrderCopy(bool twoCopies, int copy);

// Names of the elements of one copy of the receipt (1 upper, 2 lower).
struct ReceiptCopyNames {
  std::string logo;
  std::string fan, end, bair, fone, site;  // company header
  std::string recibo, cliente, endC, baiC, cidC, ufC, foneC, cnpj, inscest, valor, ref, local, data;
};
ReceiptCopyNames ReceiptCopy(int copy);

// The six label names of label `i` (1 to 20) of the sheet.
struct LabelNames {
  std::string nome, end, bairro, cid, uf, cep;
};
LabelNames SheetLabel(int i);

}  // namespace tq::issuing
