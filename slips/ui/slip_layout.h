// The slip layout "TBoleto": one A4 page that shows the slip three times, the
// payer's receipt ("Recibo do Sacado"), the cashier's copy ("Ficha de Caixa")
// and the compensation part with the typeable line and the bar code; its
// filler and the slip preview.
#pragma once

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/report/layout.h"
#include "slips/model.h"
#include "slips/ui/slip_record.h"

namespace tq::slips_ui {

// Distance between the tops of two parts, in millimetres.
inline constexpr double kPartHeight = 95.0;

// A new, empty slip layout.
std::unique_ptr<tq::report::Layout> MakeSlipLayout();

// What filling a layout gives the slip window to store and show.
struct BoletoPreparado {
  std::string codigoBarra;     // the 44 digits
  std::string linhaDigitavel;  // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE"
  std::string nossoNumero;     // the bank's formatted nosso número
};

// The instruction lines of a slip, in order: protest, bank expenses,
// abatement, discount, interest (each only when its value is there), then
// the slip's own lines.
std::vector<std::string> LinhasDeInstrucao(const tq::slips::TqbTitulo& titulo);

// The bar picture of a bar code as a one-bit image (1 pixel a narrow element).
QImage ImagemDasBarras(const tq::slips::TqbCobCodBar& codigo);

// Fills a layout from a slip: the bank's name, code, slip texts and check
// digit, the payer, dates, amounts and instructions in the three parts, the
// typeable line and the bar picture. Throws tq::slips::SlipError (no bank
// module, a field the bank's rules refuse) before anything is filled.
BoletoPreparado PrepararBoleto(const tq::slips::TqbTitulo& titulo, tq::report::Layout& layout,
                               const OpcoesImpressao& opcoes = {});

// The slip preview: a fresh layout filled from the slip, shown in the modal
// print preview (from which the user prints) until it is closed, then
// discarded. Returns what was printed. A failure shows no preview, nor does
// `beforePreview` giving false (it is given the slip as it will print: the
// caller marks the slip printed there).
BoletoPreparado Visualizar(const tq::slips::TqbTitulo& titulo, const OpcoesImpressao& opcoes = {},
                           const std::function<bool(const BoletoPreparado&)>& beforePreview = {});

}  // namespace tq::slips_ui
