/*
 * Runs the deletion of service orders by period through three windows: the period window confirms
 * a date range, the password window calls DeletePeriod, and the progress window follows the
 * deletion. Btn_ExcluirClick checks through Query1 that the range has orders and, on a Yes, keeps
 * the two dates as shown in confirmedFrom_ and confirmedTo_ before showing the password window.
 * DeletePeriod refuses unless the dates on view still equal them, then collects the order numbers
 * in Data order and deletes them by COMANDA inside one transaction. Reset withdraws the
 * confirmation, so each deletion needs its own confirmation.
 */
#include "issuing/period_deletion.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/form_registry.h"
#include "forms/field_check_handlers.h"
#include "forms/field_checks.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/text.h"

namespace tq::issuing {

using namespace tq::forms;

TTramelquin0022_0* Tramelquin0022_0 = nullptr;
TTramelquin0022_1* Tramelquin0022_1 = nullptr;
TTramelquin0022_2* Tramelquin0022_2 = nullptr;

namespace {

// Prefers the open form registered under className, cast to T; when none is found or the cast
// fails it returns the global pointer, which can itself be null, so every caller checks the
// result.
template <class T>
T* Find(const char* className, T* global) {
  if (auto* w = dynamic_cast<T*>(tq::core::FindForm(className))) return w;
  return global;
}

}  // namespace

// ------------------------------------------------------------- progress

TTramelquin0022_2::TTramelquin0022_2(QWidget* parent) : tq::ui::Form(QStringLiteral("TTramelquin0022_2"), parent) {
  setWindowTitle(QString::fromUtf8(kPeriodCaption));
  SetBorderIcons(tq::ui::biSystemMenu);
  setFixedSize(593, 33);
  Ed_Bar = new QProgressBar(this);
  Ed_Bar->setObjectName(QStringLiteral("Ed_Bar"));
  Ed_Bar->setGeometry(8, 8, 577, 17);
  Ed_Bar->setMinimum(0);
  Ed_Bar->setValue(0);
  Ed_Bar->setTextVisible(false);
}

// --------------------------------------------------------------- period

TTramelquin0022_0::TTramelquin0022_0(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0022_0"), parent),
      TBOrdem("Tramelquin2007", "tbordem.DB"),
      Query1("Tramelquin2007", "Select * from tbordem"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(QString::fromUtf8(kPeriodCaption));
  SetBorderIcons(0);
  // DeletePeriod's FindNearest on the first date relies on this Data order, and its close step
  // puts the table back in it after every attempt.
  TBOrdem.SetIndexFieldNames("Data");
  refresh_.WatchPosts(TBOrdem);

  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = Lbdata->font();
  bold.setBold(true);
  Lbdata->setFont(bold);
  Label1 = MakeLabel(this, QStringLiteral("De :"), "Label1");
  Label2 = MakeLabel(this, QString::fromUtf8("Até :"), "Label2");
  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  Eddata1->setFixedWidth(100);
  Eddata2->setFixedWidth(100);

  ToolBar1 = MakeToolBar(this);
  auto add = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                    void (TTramelquin0022_0::*handler)(), TypedInput typed = TypedInput::Commit) {
    return AddToolButton(ToolBar1, name, QString::fromUtf8(caption), QString::fromUtf8(hint), icon,
                         [this, handler] { (this->*handler)(); }, typed);
  };
  Btn_Limpar = add("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton,
                   &TTramelquin0022_0::Btn_LimparClick, TypedInput::Discard);
  Btn_Excluir = add("Btn_Excluir", "&Excluir", "Exclusão de dados", QStyle::SP_TrashIcon,
                    &TTramelquin0022_0::Btn_ExcluirClick);
  Btn_Retornar = add("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack,
                     &TTramelquin0022_0::Btn_RetornarClick, TypedInput::Discard);

  auto* dates = new QHBoxLayout;
  dates->addWidget(Label1);
  dates->addWidget(Eddata1);
  dates->addSpacing(16);
  dates->addWidget(Label2);
  dates->addWidget(Eddata2);
  dates->addStretch(1);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Lbdata);
  root->addLayout(dates);
  root->addWidget(ToolBar1);
  setTabOrder(Eddata1, Eddata2);

  tq::ui::OnExit(Eddata1, [this] { Eddata1Exit(); });
  tq::ui::OnExit(Eddata2, [this] { Eddata2Exit(); });
}

TTramelquin0022_0::~TTramelquin0022_0() = default;

// Lbdata is set to today's date on each activation, not only when the window is built.
void TTramelquin0022_0::FormActivate() {
  refresh_.InstallAsActivationHandler();
  Lbdata->setText(tq::ui::TodayText());
}

void TTramelquin0022_0::FormShow() {
  // The period starts as today when the window opens; a period typed stays
  // when the user comes back from another window.
  Eddata1->setText(tq::ui::TodayText());
  Eddata2->setText(tq::ui::TodayText());
  FormRefresh();
}

void TTramelquin0022_0::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBOrdem); }

// Clearing confirmedFrom_ is what makes DeletePeriod refuse until Excluir confirms a period again.
void TTramelquin0022_0::Reset() {
  confirmedFrom_.clear();
  confirmedTo_.clear();
  Eddata1->setText(tq::ui::TodayText());
  Eddata2->setText(tq::ui::TodayText());
  TBOrdem.Close();
  Query1.Close();
  Eddata1->setFocus();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void TTramelquin0022_0::Btn_LimparClick() { Reset(); }

void TTramelquin0022_0::Btn_RetornarClick() {
  Reset();
  Close();
}

void TTramelquin0022_0::Eddata1Exit() { CheckDateField(Eddata1, DateCheckVariant::Basic); }
void TTramelquin0022_0::Eddata2Exit() { CheckDateField(Eddata2, DateCheckVariant::Basic); }

void TTramelquin0022_0::Btn_ExcluirClick() {
  // Both masks must be filled; a blank one stops here, before any table is touched, with focus on
  // Eddata1.
  if (Eddata1->text() == QLatin1String(kBlankDate) || Eddata2->text() == QLatin1String(kBlankDate)) {
    ShowAttention(QString::fromUtf8(kMsgNoPeriod));
    Eddata1->setFocus();
    return;
  }
  TBOrdem.Close();
  TBOrdem.Open();
  TBOrdem.First();
  Query1.Close();
  // This query only proves the period has orders; the deletion reads TBOrdem again by date and
  // does not reuse these rows.
  Query1.SetSQL("Select * from tbordem where Data >= :inicio and Data <= :fim");
  Query1.ParamByName("inicio").SetAsDate(Eddata1->text().toStdString());
  Query1.ParamByName("fim").SetAsDate(Eddata2->text().toStdString());
  Query1.Open();
  Query1.First();
  // An empty result, or a first row whose Comanda is empty, counts as no period and resets the
  // window, dropping any earlier confirmation.
  if (Query1.IsEmpty() || Query1.FieldByName("Comanda").AsString().empty()) {
    ShowAttention(QString::fromUtf8(kMsgNoPeriod));
    Reset();
    return;
  }
  const auto answer = tq::ui::MessageBox(QString::fromUtf8(kMsgConfirmPeriod), QString::fromUtf8(kAttention),
                                         tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
  if (answer != tq::ui::Answer::Yes) return;
  // The confirmation is the exact text of both dates; editing either one after this makes
  // DeletePeriod refuse with kMsgPeriodNotConfirmed.
  confirmedFrom_ = Eddata1->text();
  confirmedTo_ = Eddata2->text();
  // The deletion itself runs only from the password window's SuccessAction; when no password
  // window is found, the confirmation stays recorded and nothing else happens.
  if (auto* gate = Find("TTramelquin0022_1", Tramelquin0022_1)) gate->ShowForm();
}

bool TTramelquin0022_0::DeletePeriod() {
  // Refuses when nothing was confirmed since the last Reset or when either date differs from the
  // confirmed text, before any table or progress window is touched.
  if (confirmedFrom_.isEmpty() || Eddata1->text() != confirmedFrom_ || Eddata2->text() != confirmedTo_) {
    ShowAttention(QString::fromUtf8(kMsgPeriodNotConfirmed));
    return false;
  }
  // ISO date text orders like the dates themselves when compared as strings, which the loop's <
  // and > comparisons rely on.
  const std::string from = tq::data::convert::DateToIso(Eddata1->text().toStdString());
  const std::string to = tq::data::convert::DateToIso(Eddata2->text().toStdString());
  TTramelquin0022_2* progress = Find("TTramelquin0022_2", Tramelquin0022_2);
  // Used on every way out once the deletion has started, so the bar is back at zero for the next
  // run.
  auto hideProgress = [progress] {
    if (!progress) return;
    progress->Ed_Bar->setValue(0);
    progress->Close();
  };
  // The window's own table object, not the data module's: an order the
  // order window has under change at this station keeps its lock, and stops
  // the deletion as another station's would.
  tq::data::Table& t = TBOrdem;
  // Closing and restoring the Data index on every path leaves the table ready for the next
  // FindNearest.
  auto close = [&t] {
    t.Close();
    t.SetIndexFieldNames("Data");
  };
  // All numbers are collected first, because the index is then switched to COMANDA and the walk in
  // Data order cannot go on across that switch.
  std::vector<std::string> numbers;
  // Holds the number of the order being deleted, so a lock refusal can name it in
  // kMsgPeriodLocked.
  std::string busy;
  int deleted = 0;
  try {
    t.Close();
    t.SetIndexFieldNames("Data");
    t.Open();
    const auto deleteOrders = [&] {
      // The orders dated within the period now: one re-dated meanwhile by
      // another station is taken or left by its date as stored.
      t.FindNearest({Eddata1->text().toStdString()});
      for (; !t.IsEmpty() && !t.Eof(); t.Next()) {
        const std::string date = tq::data::convert::DateToIso(t.FieldByName("Data").AsString());
        if (date < from) continue;  // the nearest row of a period past the last order
        // Rows come in Data order, so the first date past the period ends the walk.
        if (date > to) break;
        numbers.push_back(t.FieldByName("COMANDA").AsString());
      }
      if (progress) {
        progress->ShowForm();
        progress->setWindowTitle(QString::fromUtf8(kPeriodCaption));
        // The bar counts collected numbers, and each one advances it by one whether or not it is
        // still found.
        progress->Ed_Bar->setMaximum(static_cast<int>(numbers.size()));
        progress->Ed_Bar->setValue(0);
      }
      t.SetIndexFieldNames("COMANDA");
      for (const std::string& number : numbers) {
        // A number no longer found is skipped and not counted, so deleted can fall below
        // numbers.size(), down to zero.
        if (t.FindKey({number})) {
          busy = number;
          t.Delete();
          ++deleted;
        }
        if (progress) {
          progress->Ed_Bar->setValue(progress->Ed_Bar->value() + 1);
          progress->Ed_Bar->repaint();
        }
      }
    };
    // One transaction: refused before its commit (at a read of it too), no
    // order was deleted.
    tq::forms::NothingStoredIfRefused(tq::forms::kMsgNothingDeleted, [&] { t.RunInTransaction(deleteOrders); });
    close();
  } catch (const tq::data::EngineError& e) {
    close();
    hideProgress();
    // Only a lock refusal is handled here with a message and false; any other engine error goes on
    // to the caller after the table is closed and the progress hidden.
    if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
    ShowAttention(QString::fromUtf8(kMsgPeriodLocked).arg(QString::fromStdString(busy)));
    return false;
  } catch (...) {
    close();
    hideProgress();
    throw;
  }
  // The message follows the count: zero and one have their own texts, and for 5 the general text
  // is shown with %1 replaced by 5.
  ShowAttention(deleted == 0   ? QString::fromUtf8(kMsgPeriodDeletedNone)
                : deleted == 1 ? QString::fromUtf8(kMsgPeriodDeletedOne)
                               : QString::fromUtf8(kMsgPeriodDeleted).arg(deleted));
  hideProgress();
  return true;
}

// ------------------------------------------------------- password window

namespace {

// The password window's description; limparHides is set, and its caption is the password window's
// title.
GateDescription PeriodGate() {
  GateDescription d;
  d.className = QStringLiteral("TTramelquin0022_1");
  d.caption = QStringLiteral("Senha de Acesso");
  d.limparHides = true;
  return d;
}

}  // namespace

TTramelquin0022_1::TTramelquin0022_1(QWidget* parent) : ParameterPasswordGate(PeriodGate(), parent) {}

// Runs the deletion, clears the typed password, closes itself and brings the period window back;
// the period is reset only when the deletion went through, so after a refusal the dates stay on
// view.
void TTramelquin0022_1::SuccessAction() {
  TTramelquin0022_0* period = Find("TTramelquin0022_0", Tramelquin0022_0);
  if (!period) return;
  const bool deleted = period->DeletePeriod();
  Edsenha->clear();
  Close();
  period->ShowForm();
  if (deleted) period->Reset();
}

}  // namespace tq::issuing
