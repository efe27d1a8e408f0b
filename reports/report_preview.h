// The report documents in the print preview: "41_0" to "48_0" (the bill
// reports: BillReportPreview, reports/bill_reports.h).
#pragma once

#include "forms/report_window.h"
#include "output/writers.h"

namespace tq::reports {

// The writers the report windows' descriptions name (reports/report_windows.cpp).
void CashByPeriodPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void CashByPersonPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void DriverClosingPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void DriverExpensesPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void DriverHoursPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void OrderListingPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void FixedSalaryPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);
void ServicesTotalsPreview(const tq::forms::ReportView& v, const tq::output::OutputChoice& c);

}  // namespace tq::reports
