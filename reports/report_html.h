// The report documents as HTML files: "41_0" to "48_0".
#pragma once

#include "forms/report_window.h"
#include "output/writers.h"

namespace tq::reports {

// The writers the report windows' descriptions name (reports/report_windows.cpp).
void CashByPeriodHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Cash table for the client or driver the view names, with optional observation lines.
void CashByPersonHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Settlement summary only, from WindowSettlement.
void DriverClosingHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Expense list with entry numbers and a total.
void DriverExpensesHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Hours table, hourly rate and settlement summary.
void DriverHoursHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Orders with their total hours.
void OrderListingHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Expense list without entry numbers, with salary and net amount.
void FixedSalaryHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
// Orders grouped by client or driver, with subtotals and a grand total.
void ServicesTotalsHtml(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);

}  // namespace tq::reports
