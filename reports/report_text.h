// The report documents as ESC/P text: "41_0" to "48_0".
#pragma once

#include "forms/report_window.h"
#include "output/writers.h"

namespace tq::reports {

// The writers the report windows' descriptions name (reports/report_windows.cpp).
void CashByPeriodText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Prints client or driver columns by v.person; with neither, it takes the driver columns and
// prints no title or person line.
void CashByPersonText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void DriverClosingText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void DriverExpensesText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Prints nothing when the first row's Comanda is empty; otherwise it prints the driver's orders
// and settlement.
void DriverHoursText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void OrderListingText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void FixedSalaryText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void ServicesTotalsText(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);

}  // namespace tq::reports
