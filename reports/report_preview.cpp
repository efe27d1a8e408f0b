// The report documents in the print preview: the preview filler's captions
// for each report layout (reports/report_layouts.h), on the filler's frame
// (output/preview/preview_filler.h).
#include "reports/report_preview.h"

#include <algorithm>

#include "core/work_tables.h"
#include "output/preview/preview_filler.h"
#include "output/writers.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/value_formats.h"
#include "platform/ui/message_box.h"
#include "reports/bill_reports.h"
#include "reports/printed_values.h"
#include "reports/report_layouts.h"
#include "reports/report_windows.h"
#include "reports/tables.h"
#include "reports/window_reading.h"
#include "reports/window_settlement.h"

namespace tq::reports {
namespace {

using tq::output::OutputChoice;
using tq::forms::ReportPerson;
using tq::forms::ReportView;
using tq::report::DatasetSource;
using tq::report::Layout;

// The layout bound to a data source for one preview.
struct Bound {
  Layout& layout;
  // Points the layout at this preview's row source; the destructor puts nullptr back, so the
  // layout, which lives for the whole program, never keeps a pointer to a source that has gone out
  // of scope.
  Bound(Layout& l, tq::report::DataSource* rows) : layout(l) { l.data = rows; }
  ~Bound() { layout.data = nullptr; }
};

// Builds the period caption from the view's dates: from "01/03" to "31/03" gives "Período de :
// 01/03 até 31/03"; the 42_0 report passes " Até " to get a capital A.
std::string Period(const ReportView& v, const char* until = " até ") { return "Período de : " + v.from + until + v.to; }

// "Label : code - name" of the view's person.
std::string PersonCaption(const char* label, const ReportView& v) { return label + v.code + " - " + v.name; }

// Company header, logo, period; the preview; `deactivate`; the dialog closed
// and the window shown (the pattern closes the window's datasets after).
void Preview(Layout& layout, const std::string& code, const OutputChoice& c,
             const std::function<void()>& deactivate = {}) {
  // The header and logo must be on the layout before ShowLayoutPreview renders it; FinishPreview
  // then runs `deactivate`, closes the dialog and shows the window for `code`.
  tq::output::preview::LayoutCompanyHeader(layout, tq::output::CurrentCompanyRow(), code);
  tq::output::preview::LoadLogo(layout);
  tq::output::preview::ShowLayoutPreview(layout);
  tq::output::preview::FinishPreview(code, c, deactivate);
}


// A window's orders with each order's driver total as one more field.
class OrderRows : public DatasetSource<tq::data::Query> {
 public:
  // Keeps its own reference to the query because DriverTotal needs the query itself, not only the
  // field text the base class gives.
  explicit OrderRows(tq::data::Query& q) : DatasetSource(q), q_(q) {}
  std::string FieldText(const std::string& field) const override {
    // Any field whose name matches kDriverTotalField, ignoring ASCII case, gets the current
    // order's DriverTotal; every other field goes to the plain dataset lookup. The size test comes
    // first so std::equal never reads past the end of `name`.
    const std::string name = kDriverTotalField;
    const bool total = field.size() == name.size() &&
                       std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) {
                         return tq::ascii::ToLower(a) == tq::ascii::ToLower(b);
                       });
    if (total) return DriverTotal(q_);
    return DatasetSource::FieldText(field);
  }

 private:
  tq::data::Query& q_;
};

// A list whose rows the layout reads by itself from the window's Query1.
void QueryPreview(const ReportView& v, const char* layoutClass, const OutputChoice& c,
                  const std::string& person = {}) {
  // ReportLayout throws for an unknown class, and that happens before any caption is touched.
  Layout& layout = ReportLayout(layoutClass);
  DatasetSource<tq::data::Query> rows(v.rows());
  // `bound` must outlive the Preview call; it unbinds the rows when this function returns.
  Bound bound(layout, &rows);
  layout.SetCaption("QRLData1", Period(v));
  // Captions persist on the kept layout, so an empty `person` leaves QRLCod holding whatever was
  // written there last.
  if (!person.empty()) layout.SetCaption("QRLCod", person);
  Preview(layout, v.report->code, c);
}

// The detail rows of the header table's current code, read as the layout
// walks them (the work table's own order: by Codigo, a code's rows as they
// were added), so the first page needs only its own rows.
class GroupRows : public tq::report::DataSource {
 public:
  GroupRows(tq::data::Table& header, tq::data::Table& detail) : header_(header), detail_(detail) {}
  // With no current header row, `none_` makes Eof true at once. Otherwise the detail table is
  // filtered to the header's Codigo and rewound, so each header row sees only its own details.
  void First() override {
    none_ = header_.Eof();
    if (none_) return;
    detail_.SetFilter("Codigo", header_.FieldByName("Codigo").AsString());
    detail_.First();
  }
  // Next does nothing when there is no header row, so the detail cursor stays where it is.
  void Next() override { if (!none_) detail_.Next(); }
  bool Eof() const override { return none_ || detail_.Eof(); }
  std::string FieldText(const std::string& field) const override { return detail_.FieldByName(field).AsString(); }

 private:
  tq::data::Table& header_;
  tq::data::Table& detail_;
  // Starts true, so Eof reports true until First has been called.
  bool none_ = true;
};

void SettlementCaptions(Layout& layout, const DriverSettlement& s) {
  // Band b fills two captions, time at 2b+1 and value at 2b+2: b=0 gives QRLTotHor1 and
  // QRLTotHor2, and b=2 gives QRLTotHor5 and QRLTotHor6.
  for (int b = 0; b < 3; ++b) {
    layout.SetCaption("QRLTotHor" + std::to_string(b * 2 + 1), s.bandTime[b]);
    layout.SetCaption("QRLTotHor" + std::to_string(b * 2 + 2), s.bandValue[b]);
  }
  layout.SetCaption("QRLTotMot", s.fixedTotal);
  layout.SetCaption("QRLTotTaxa", s.fees);
  layout.SetCaption("QRLTotSeg", s.insurance);
  layout.SetCaption("QRLTotDesp", s.expenses);
  layout.SetCaption("QRLTotRec", s.toReceive);
}

}  // namespace

// ---------------------------------------------------------------- 41_0, 44_0, 46_0, 47_0

void CashByPeriodPreview(const ReportView& v, const OutputChoice& c) { QueryPreview(v, "TTramelquin0041_2", c); }

void DriverExpensesPreview(const ReportView& v, const OutputChoice& c) {
  QueryPreview(v, "TTramelquin0044_2", c, PersonCaption("Motoboy : ", v));
}

void OrderListingPreview(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  long long hours = 0, minutes = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string t = Field(q, "Hora4");
    // An empty time or the blank mask "  :" counts as "00:00", so AddTimeParts always gets a
    // parsable time.
    if (t.empty() || t == "  :") t = "00:00";
    AddTimeParts(t, hours, minutes);
  }
  // Rewinds after the totalling pass so the layout starts reading from the first row.
  q.First();
  // Writes the total caption on the same kept layout before QueryPreview adds the period and shows
  // it.
  ReportLayout("TTramelquin0046_2").SetCaption("QRLTotHor", tq::values::HoursMinutesTotal(hours, minutes));
  QueryPreview(v, "TTramelquin0046_2", c);
}

void FixedSalaryPreview(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  PrintedTotal spent;
  // Adds up each row's Valor after it has gone through MoneyText, the same text the rows print.
  for (q.First(); !q.Eof(); q.Next()) spent.Add(tq::values::MoneyText(Field(q, "Valor")));
  q.First();
  const std::string salary = tq::values::MoneyText(DriverField(v.code, "SALARIO"));
  Layout& layout = ReportLayout("TTramelquin0047_2");
  layout.SetCaption("QRLSal", salary);
  // Amount to receive is salary minus spent, for example 1000,00 - 250,00 = 750,00. A salary text
  // that does not parse counts as zero.
  layout.SetCaption("QRLRec", (tq::values::Money::ParseOrZero(salary) - spent.amount()).Text());
  QueryPreview(v, "TTramelquin0047_2", c, PersonCaption("Motoboy : ", v));
}

// ---------------------------------------------------------------- 42_0

void CashByPersonPreview(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  long long hours = 0, minutes = 0;
  // Unlike 46_0, blank times go to AddTimeParts as they are.
  for (q.First(); !q.Eof(); q.Next()) AddTimeParts(Field(q, "Hora4"), hours, minutes);
  q.First();
  const bool client = v.person == ReportPerson::Client;
  const bool driver = v.person == ReportPerson::Driver;
  // For a view that is neither client nor driver, the dialog is closed and no preview is shown.
  if (!client && !driver) {
    tq::output::CloseDialogAndShowWindow(v.report->code, c);
    return;
  }
  const bool observation = v.Checked("Rbimp");
  // Four layouts: client or driver, each with or without the observation column (Rbimp).
  const char* cls = client ? (observation ? "TTramelquin0042_3" : "TTramelquin0042_2")
                           : (observation ? "TTramelquin0042_5" : "TTramelquin0042_4");
  Layout& layout = ReportLayout(cls);
  OrderRows rows(q);
  Bound bound(layout, &rows);
  layout.SetCaption("QRLData1", Period(v, " Até "));
  layout.SetCaption("QRLabel1", client ? "FECHAMENTO DO CAIXA POR CLIENTE" : "FECHAMENTO DO CAIXA POR MOTORISTA");
  layout.SetCaption("QRLCod", PersonCaption(client ? "Cliente : " : "Motorista : ", v));
  // Whole minutes carry into hours: 3 hours and 135 minutes give 3+2=5 and 15, so "5:15".
  if (client)
    layout.SetCaption("QRLHor", "TOTAL GERAL DE HORAS : " + tq::values::WholeText(hours + minutes / 60) + ":" +
                                    tq::values::WholeText(minutes % 60));
  Preview(layout, v.report->code, c);
}

// ---------------------------------------------------------------- 43_0, 45_0


void DriverClosingPreview(const ReportView& v, const OutputChoice& c) {
  const DriverSettlement s = WindowSettlement(v);
  Layout& layout = ReportLayout("TTramelquin0043_2");
  layout.SetCaption("QRLData1", Period(v));
  layout.SetCaption("QRLCod", PersonCaption("Motorista : ", v));
  SettlementCaptions(layout, s);
  Preview(layout, v.report->code, c);
}

void DriverHoursPreview(const ReportView& v, const OutputChoice& c) {
  tq::data::Query& q = v.rows();
  q.First();
  // An empty Comanda on the first row is taken to mean the query has no intervals. The user is
  // warned and the window returns without a preview.
  if (Field(q, "Comanda").empty()) {
    tq::ui::MessageBoxFlags(QString::fromUtf8("Intervalos inexistentes."), QString::fromUtf8(" A T E N Ç Ã O ! ! !"),
                            0x30);
    tq::output::CloseDialogAndShowWindow(v.report->code, c);
    return;
  }
  const DriverSettlement s = WindowSettlement(v);
  // Ed1 checked picks the _3 layout, otherwise _2.
  Layout& layout = ReportLayout(v.Checked("Ed1") ? "TTramelquin0045_3" : "TTramelquin0045_2");
  DatasetSource<tq::data::Query> rows(q);
  Bound bound(layout, &rows);
  layout.SetCaption("QRLData1", Period(v));
  layout.SetCaption("QRLCod", PersonCaption("Motorista : ", v));
  layout.SetCaption("QRLFunc", v.name);
  SettlementCaptions(layout, s);
  // The hourly rate is shown only on the 45_0 layouts.
  layout.SetCaption("QRLValHor", s.rate);
  Preview(layout, v.report->code, c);
}

// ---------------------------------------------------------------- 48_0

void ServicesTotalsPreview(const ReportView& v, const OutputChoice& c) {
  Layout& layout = ReportLayout("TTramelquin0048_2");
  // A view that is neither client nor driver keeps the labels and expressions last written on this
  // kept layout.
  if (v.person == ReportPerson::Client) {
    layout.SetCaption("QRLabel2", "Cliente : ");
    layout.SetCaption("QRLabel14", "Val. por hora");
    layout.SetCaption("QRLabel7", "Val. Tot. da OS.");
    layout.SetCaption("QRLabel22", "SUB-TOTAL POR CLIENTE :");
    // The orders' totals: TotVal holds each order's client total, its fee
    // total (Taxa) already in it.
    layout.SetExpression("QRExpr2", "SUM(TBRelatorio8_2.TotVal)");
    layout.SetExpression("QRExpr1", "SUM(TBRelatorio8_2.TotVal)");
  } else if (v.person == ReportPerson::Driver) {
    // Valor holds each order's driver total (its package, ValMot in TotVal,
    // and its fee total, Taxa, already in it).
    const char* sum = "SUM(TBRelatorio8_2.Valor)";
    layout.SetCaption("QRLabel2", "Motoboy : ");
    layout.SetCaption("QRLabel14", "Valor das OS");
    layout.SetCaption("QRLabel7", "Val. OS Fixas");
    layout.SetCaption("QRLabel22", "SUB-TOTAL POR MOTOBOY :");
    layout.SetExpression("QRExpr2", sum);
    // Both sub-total expressions sum the same field.
    layout.SetExpression("QRExpr1", sum);
  }
  layout.SetCaption("QRLData1", Period(v));
  // The layout's own table objects over this program's work tables.
  tq::data::Table header(tq::core::WorkTableDatabaseName(), kWorkHeaderTable);
  tq::data::Table detail(tq::core::WorkTableDatabaseName(), kWorkDetailTable);
  // Both tables are indexed on Codigo, so header rows come out in code order and GroupRows can
  // filter the details by the header's code.
  header.SetIndexFieldNames("Codigo");
  detail.SetIndexFieldNames("Codigo");
  header.Open();
  detail.Open();
  DatasetSource<tq::data::Table> headerRows(header);
  GroupRows detailRows(header, detail);
  tq::report::Band* sub = nullptr;
  // The loop keeps the last SubDetail band it finds; that band reads GroupRows while the main band
  // walks the header table.
  for (auto& b : layout.bands())
    if (b.kind() == tq::report::BandKind::SubDetail) sub = &b;
  sub->data = &detailRows;
  // Declared before `bound`, so it is destroyed after it and clears the sub-detail band's source
  // at the end of the function, even if the preview throws.
  struct Unbind {
    tq::report::Band* b;
    ~Unbind() { b->data = nullptr; }
  } unbind{sub};
  Bound bound(layout, &headerRows);
  // The deactivate step closes both work tables once the preview has finished.
  Preview(layout, v.report->code, c, [&] {
    header.Close();
    detail.Close();
  });
}

// ---------------------------------------------------------------- 49_01 ... 4f_02

void BillReportPreview(const ReportView& v, const OutputChoice& c) {
  // BillLayoutClass throws for a code that is not a bill report. Only by-client reports get a
  // person caption; the others pass an empty string, which leaves QRLCod as it was.
  QueryPreview(v, BillLayoutClass(v.report->code), c, v.report->byClient() ? PersonCaption("Cliente : ", v) : "");
}

}  // namespace tq::reports
