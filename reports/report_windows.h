// The twenty report windows over orders, driver expenses, instalments, the
// cash book and slips: member descriptions of the report window pattern
// (forms/report_window.h), with the irregular steps of "42_0" (client or
// driver mode), "43_0"/"45_0" (the driver's expense items in Query2) and
// "48_0" (the work tables).
#pragma once

#include <string>
#include <vector>

#include "forms/report_window.h"

class QCheckBox;
class QProgressBar;
class QRadioButton;

namespace tq::reports {

// The descriptions, in menu order ("41_0" ... "4f_02").
const std::vector<tq::forms::ReportWindowDescription>& ReportWindowDescriptions();
const tq::forms::ReportWindowDescription& ReportWindowDescriptionOf(const std::string& code);
// The window class of a report: its description's, as its writers read it.
inline const char* ReportWindowClass(const std::string& code) {
  return ReportWindowDescriptionOf(code).windowClass();
}

// "42_0": the mode check boxes choose whom the code names.
class CashByPersonWindow : public tq::forms::ReportWindow {
  Q_OBJECT
 public:
  explicit CashByPersonWindow(QWidget* parent = nullptr);
  tq::forms::ReportPerson CurrentPerson() const override;
  void ClearReportWindow() override;
  void RbclienteClick();
  void RbmotoboyClick();

  QCheckBox *Rbcliente = nullptr, *Rbmotoboy = nullptr;

 private:
  void ModeChosen(QCheckBox* chosen, QCheckBox* other, const char* label);
};

// "43_0" and "45_0": Query2 holds every expense item of the driver.
class DriverOrdersWindow : public tq::forms::ReportWindow {
  Q_OBJECT
 public:
  DriverOrdersWindow(const std::string& code, QWidget* parent = nullptr);
  void FormRefresh() override;
  void ClearReportWindow() override;
  void CloseDatasets() override;
  tq::data::Table* FormTable(const std::string& name) override;
  tq::data::Query* FormQuery(const std::string& name) override;

 protected:
  void AfterQuery(const Period& period) override;

 private:
  tq::data::Table expenses_;
  tq::data::Query query2_;
};

// "48_0": the orders copied into the private work tables, one header row per
// code and one detail row per order.
class ServicesTotalsWindow : public tq::forms::ReportWindow {
  Q_OBJECT
 public:
  explicit ServicesTotalsWindow(QWidget* parent = nullptr);
  bool DriverMode() const override;
  tq::forms::ReportPerson Mode() const override;
  void ClearReportWindow() override;
  void CloseDatasets() override;
  tq::data::Table* FormTable(const std::string& name) override;

  QRadioButton *Rbcli = nullptr, *Rbmot = nullptr;
  QProgressBar* Ed_Bar = nullptr;

 protected:
  void BeforeCheck() override;
  bool CheckSelection() override;
  void AfterQuery(const Period& period) override;

 private:
  tq::data::Table header_, detail_;
};

// The fee rule of the work table: empty, negative or sorting before "0" by
// character codes gives "0,00"; any other text is copied.
std::string WorkTableFee(const std::string& fee);

// Registers each description (forms/report_window.h: the window, its dialog,
// the carries into it).
void RegisterReportWindows();

}  // namespace tq::reports
