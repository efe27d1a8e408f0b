// Address labels of the mailing window: sheets of twenty on the default
// printer (layout TTramelquin0024_1) and two-across labels of 89 x 23 mm as
// text for a dot-matrix printer.
#pragma once

#include <string>
#include <vector>

#include "platform/report/page_model.h"

namespace tq::issuing {

// One label's texts, as stored.
struct LabelRow {
  std::string code, name, address, bairro, city, uf, cep;
};

// The fields a source holds them in: the client query or the mailing
// selection (tbmaladireta).
struct LabelFields {
  const char *code, *name, *address, *bairro, *city, *uf, *cep;
};
inline constexpr LabelFields kClientLabelFields = {"CodCli", "RazaoSocial", "Endereco1", "Bairro1",
                                                   "Cidade1", "Uf1",         "Cep1"};
inline constexpr LabelFields kSelectionLabelFields = {"Codigo", "Nome", "Endereco", "Bairro", "Cidade", "Uf", "Cep"};

// Every row of a table or query from its first one; the source is left open,
// past its last row.
template <class Dataset>
std::vector<LabelRow> ReadLabelRows(Dataset& source, const LabelFields& f) {
  std::vector<LabelRow> rows;
  auto field = [&source](const char* name) { return source.FieldByName(name).AsString(); };
  for (source.First(); !source.Eof(); source.Next())
    rows.push_back({field(f.code), field(f.name), field(f.address), field(f.bairro), field(f.city), field(f.uf),
                    field(f.cep)});
  return rows;
}

// The label sheet's pages: twenty labels a page, left column first; the
// labels after the last row of the last page are empty.
std::vector<tq::report::PageModel> LabelSheetPages(const std::vector<LabelRow>& rows);
// Each page printed on the default printer as its own print job; without a
// printer, every page in one print preview.
void PrintLabelSheets(const std::vector<LabelRow>& rows);

// The dot-matrix labels: a block of six lines for each pair of rows (SI, the
// left text cut and filled to 55 characters, a gap of 10 blanks, the right
// text whole; the city line "city - state - CEP"), lines ending CR LF.
std::string MatrixLabelText(const std::vector<LabelRow>& rows);
// Writes every block to `destination` ("LPT1", another port, or a printer's
// device path) as one job; an input/output error raises tq::output::OutputError.
void PrintMatrixLabels(const std::vector<LabelRow>& rows, const std::string& destination);

}  // namespace tq::issuing
