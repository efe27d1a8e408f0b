// The invoice slip (report QRDupFat): one A4 page per instalment, the same
// slip twice, an upper copy titled "FATURA" and a lower one titled
// "DUPLICATA". Filled from plain data, so it is tested without windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace tq::data {
class Table;
}

namespace tq::finance {

// The company's block 1 as the slip prints it.
struct SlipCompany {
  std::string razaoSocial, cnpj, inscrEst, endereco1, bairro1, cidade1, uf1, cep1, telefone1_1, telefone1_2;
};

// One address group of the payer (the invoice window's edits).
struct SlipAddress {
  std::string endereco, bairro, cidade, uf, cep, fone1, fone2;
};

struct InvoiceSlipData {
  SlipCompany company;
  std::string invoice;        // the invoice number
  std::string value;          // "##0.00", the whole invoice value
  std::string issueDate;      // "dd/mm/yyyy"
  std::string amountInWords;  // the value in words
  std::string payer, payerCnpj, payerInscEst;
  SlipAddress billing;     // "Endereço"
  SlipAddress collection;  // "End. de Cobrança"
  std::vector<std::string> dueDates;  // one page each, in order
};

// The first row of the company table (empty texts when it has none), read
// through a table object of its own.
SlipCompany ReadSlipCompany(const tq::data::Table& tbempresa);

// The slip's company lines (both copies carry the same).
struct SlipCompanyLines {
  std::string emp, end, bai, fone, cnpj, inscEst, acceptance;
};
SlipCompanyLines CompanyLines(const SlipCompany& company);

// The layout QRDupFat with its named elements. It keeps what is written into
// it (the logo) from one print to the next, as the window holding it lives.
class InvoiceSlipLayout {
 public:
  InvoiceSlipLayout();
  tq::report::Layout& layout() { return *layout_; }

  // Fills both copies and lays out one page per due date.
  tq::report::PageModel Pages(const InvoiceSlipData& data);

 private:
  std::unique_ptr<tq::report::Layout> layout_;
};

// How the pages reach the printer: the default printer without a dialog, or
// the print preview when the system has no printer. Tests and tools take the
// pages instead (an empty hook restores the printer).
using SlipPrintHook = std::function<void(const tq::report::PageModel&)>;
void SetSlipPrintHook(SlipPrintHook hook);
void PrintSlipPages(const tq::report::PageModel& pages);

}  // namespace tq::finance
