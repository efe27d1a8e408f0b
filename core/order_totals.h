// The totals of a stored service order (tbordem), read the one way every
// reader reads them: the order window on reload, the report documents, the
// services-totals work table. What each stored total holds is written beside
// the table's declaration; in short:
//
//   client total  TOTVAL                               ("Valor Total")
//   driver total  VALMOT + TOTVALMOT + SEGUROM + TOTTAXAM
//
// VALMOT is the driver's package (0 without one), TOTVALMOT the driver's
// band pay (0 with a package), SEGUROM the insurance and TOTTAXAM the fee
// total (percentage share plus extra-perimeter fee, never the package).
#pragma once

#include <functional>
#include <string>

#include "platform/system/money.h"

namespace tq::core {

// The driver's total of an order from its stored texts (an empty text counts
// 0): their sum rounded once to the cent, half away from zero. The package
// and the insurance are amounts to the cent, each read as its input shows it
// (10,125 is 10,13). The band pay and the fee total are kept at 15
// significant digits: a sum of theirs that stands within their cutting of
// half a cent (while that cutting is finer than half the step between two
// pays: both below 1.000.000,00) is that half cent, so 20,8333333333333 +
// 1,04166666666667 pays 21,88, as the exact 21,875 does. Larger sums are
// taken as they stand, a cent off the exact pay where it lies within their
// cutting of a half cent.
// A text no amount holds (past the range of an amount) throws
// tq::ConversionError naming it.
tq::values::Money OrderDriverAmount(const std::string& valmot, const std::string& totvalmot,
                                    const std::string& segurom, const std::string& tottaxam);
// The same in the money format "##0.00".
std::string OrderDriverTotal(const std::string& valmot, const std::string& totvalmot, const std::string& segurom,
                             const std::string& tottaxam);

// The same over a row whose fields are read by name (case as stored:
// "VALMOT", "TOTVALMOT", "SEGUROM", "TOTTAXAM").
std::string OrderDriverTotal(const std::function<std::string(const char* field)>& field);

// The client's total of an order: TOTVAL in the money format.
std::string OrderClientTotal(const std::function<std::string(const char* field)>& field);

}  // namespace tq::core
