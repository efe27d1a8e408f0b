/*
 * Builds a test station of the slip windows and the gtest fixture that runs each slip test inside
 * a fresh data folder. SlipStation creates the data module and the four windows, publishes each
 * through its global pointer and the form registry, and collects every preview page while it
 * lives. SetUp seeds the folder before the station opens it. TearDown takes everything down in
 * reverse order. The free helpers drive the windows as a user would.
 */
#include "slips/ui/tests/slips_fixture.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/parameter_password.h"
#include "forms/password_gate.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "slips/ui/register.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/slip_window.h"

namespace tq::slips_ui {

// The application must exist before any widget is built.
SlipStation::SlipStation() {
  tq::ui::EnsureApplication();
  RegisterWindows();  // the windows' record picker branches and the menu preparation
  // The data module global is set before the windows are created and stays set while they live.
  data = std::make_unique<tq::core::TDataModule1>();
  tq::core::DataModule1 = data.get();
  // Stores the new window both in its global pointer and in the registry under its objectName,
  // then returns it so one call fills the station member too.
  auto keep = [](auto* form, auto*& global) {
    global = form;
    tq::core::SetForm(form->objectName().toStdString(), form);
    return form;
  };
  slip = keep(new TTramelquin0071_0, Tramelquin0071_0);
  search = keep(new TTramelquin0071_1, Tramelquin0071_1);
  gate = keep(new TTramelquin0071_2, Tramelquin0071_2);
  settle = keep(new TTramelquin0072_0, Tramelquin0072_0);
  // The hook captures this, so the destructor removes it before anything else.
  tq::output::preview::SetPreviewHook([this](const tq::report::PageModel& m) { previews.push_back(m); });
}

SlipStation::~SlipStation() {
  tq::output::preview::SetPreviewHook({});
  // Deletes in the reverse order of creation, unregistering each name first so the registry never
  // holds a deleted window.
  for (QWidget* w : std::initializer_list<QWidget*>{settle, gate, search, slip}) {
    tq::core::SetForm(w->objectName().toStdString(), nullptr);
    delete w;
  }
  Tramelquin0071_0 = nullptr;
  Tramelquin0071_1 = nullptr;
  Tramelquin0071_2 = nullptr;
  Tramelquin0072_0 = nullptr;
  // The data module goes last, after every window that was built against it is gone.
  tq::core::DataModule1 = nullptr;
  data.reset();
}

void Leave(QWidget* from, QWidget* to) {
  // Making the source window active lets the focus moves below take effect, so the exit handler of
  // `from` runs.
  QApplication::setActiveWindow(from->window());
  from->setFocus(Qt::OtherFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

void TypeNewSlip(TTramelquin0071_0& w, const QString& value) {
  w.Btn_Novo->click();
  w.Ed_Venc->setText(QStringLiteral("15/03/2026"));
  w.Ed_Aceit->setText(QStringLiteral("N"));
  w.Ed_Val->setText(value);
  w.Ed_CodC->setText(QStringLiteral("9"));
  Leave(w.Ed_CodC, w.Ed_End);
}

void PickSlip(TTramelquin0071_1& search, const std::string& numDoc) {
  search.Ed_Desc->setText(QString::fromStdString(numDoc));
  search.Btn_Retornar->click();
}

std::string PreviewText(const SlipStation& s, const std::string& element) {
  if (s.previews.empty()) return "<no preview>";
  const auto texts = s.previews.back().Texts(0, element);
  return texts.empty() ? "<none>" : texts.front()->text;
}

void SlipsTest::SetUp() {
  folder = std::make_unique<tq::testing::FixtureFolder>();
  // Registrations and slips are seeded into the folder created just before, and before the station
  // opens its data.
  tq::testing::SeedRegistrations();
  tq::testing::SeedSlips();
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  station = std::make_unique<SlipStation>();
  savedEnd_ = tq::forms::ParameterPasswordGate::EndProgram();
  // The gate's end-of-program call is replaced so that a test counts it in `ended` instead of
  // leaving.
  tq::forms::ParameterPasswordGate::EndProgram() = [this] { ++ended; };
}

void SlipsTest::TearDown() {
  // The saved handler is put back first, then the objects are freed in the reverse order of SetUp.
  tq::forms::ParameterPasswordGate::EndProgram() = savedEnd_;
  station.reset();
  boxes.reset();
  folder.reset();
}

std::vector<QString> SlipsTest::TakeBoxes() {
  auto texts = boxes->texts();
  boxes->Clear();
  return texts;
}

// A linear scan of tbboleto ordered by NumDoc; an empty row means no slip has that number.
tq::testing::Row SlipsTest::Slip(const std::string& numDoc) {
  for (const auto& row : tq::testing::Rows("tbboleto", "NumDoc"))
    if (row.at("NumDoc") == numDoc) return row;
  return {};
}

void SlipsTest::StorePassword(const char* plain) {
  tq::data::Table t("Tramelquin2007", "tbsenha.db");
  tq::forms::StoreParameterPassword(t, plain);
  t.Close();
}

}  // namespace tq::slips_ui
