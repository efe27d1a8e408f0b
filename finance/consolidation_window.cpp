/*
 * Collects a period in two masked date edits, checks it, and on Imprimir runs the consolidation
 * query into Query1 before showing the output choice dialog that the form registry finds by name.
 * TBLancamento is reopened ordered by DtPag then Pago before the query runs, so it is open in that
 * order for the documents that read it. Limpar and Retornar close both datasets and put today's
 * date back in both edits. The refresh group watches posts to TBLancamento and refreshes the table
 * only while it is open.
 */
#include "finance/consolidation_window.h"

#include <QGridLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/form_registry.h"
#include "finance/consolidation.h"
#include "forms/window_helpers.h"
#include "platform/ui/text.h"
#include "forms/field_check_handlers.h"
#include "forms/record_edit_form.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::finance {

using namespace tq::forms;
using tq::ui::TodayText;

TTramelquin0064_0* Tramelquin0064_0 = nullptr;

// The refresh callback is bound to FormRefresh, so each watched post on TBLancamento goes through
// RefreshIfOpen.
TTramelquin0064_0::TTramelquin0064_0(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0064_0"), parent),
      TBLancamento("Tramelquin2007", "tblancamento.DB"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(QString::fromUtf8("Consolidação do Caixa"));
  SetBorderIcons(0);
  resize(400, 180);
  TBLancamento.SetIndexFieldNames("DtPag");
  refresh_.WatchPosts(TBLancamento);
  Query1.DatabaseName = "Tramelquin2007";
  Query1.SetSQL("Select * from tblancamento");
  ToolBar1 = MakeToolBar(this);
  Btn_Limpar = AddToolButton(ToolBar1, "Btn_Limpar", QStringLiteral("&Limpar"), QStringLiteral("Limpar campos"),
                             QStyle::SP_DialogResetButton, [this] { Btn_LimparClick(); });
  Btn_Imprimir = AddToolButton(ToolBar1, "Btn_Imprimir", QStringLiteral("&Imprimir"),
                               QString::fromUtf8("Imprimir relatório"), QStyle::SP_FileDialogListView,
                               [this] { Btn_ImprimirClick(); });
  Btn_Retornar = AddToolButton(ToolBar1, "Btn_Retornar", QStringLiteral("&Retornar"),
                               QStringLiteral("Retornar ao menu"), QStyle::SP_ArrowBack, [this] { Btn_RetornarClick(); });
  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  // On leaving either edit, CheckDateField runs the basic date check on that edit alone, not on
  // the pair.
  for (tq::ui::MaskEdit* d : {Eddata1, Eddata2}) {
    d->setFixedWidth(100);
    tq::ui::OnExit(d, [d] { CheckDateField(d, DateCheckVariant::Basic); });
  }
  auto* g = new QGridLayout;
  g->addWidget(MakeLabel(this, QStringLiteral("De :")), 0, 0, Qt::AlignRight);
  g->addWidget(Eddata1, 0, 1);
  g->addWidget(MakeLabel(this, QString::fromUtf8("Até :")), 0, 2, Qt::AlignRight);
  g->addWidget(Eddata2, 0, 3);
  g->setColumnStretch(4, 1);
  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(g);
  root->addStretch(1);
  setTabOrder(Eddata1, Eddata2);
}

TTramelquin0064_0::~TTramelquin0064_0() = default;

tq::data::Table* TTramelquin0064_0::FormTable(const std::string& name) {
  return name == "TBLancamento" ? &TBLancamento : nullptr;
}

void TTramelquin0064_0::PutToday() {
  Eddata1->setText(TodayText());
  Eddata2->setText(TodayText());
}

void TTramelquin0064_0::FormShow() { FormRefresh(); }
void TTramelquin0064_0::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBLancamento); }

// Activation also overwrites both dates with today, so a period typed before switching to another
// window is lost.
void TTramelquin0064_0::FormActivate() {
  refresh_.InstallAsActivationHandler();
  PutToday();
}

// Closes the query before the table; afterwards the window shows today in both edits and takes
// what it shows as the program's values.
void TTramelquin0064_0::ResetReportForm() {
  Query1.Close();
  TBLancamento.Close();
  PutToday();
  Eddata1->setFocus();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void TTramelquin0064_0::Btn_LimparClick() { ResetReportForm(); }

// The table is closed once more after the window itself is closed.
void TTramelquin0064_0::Btn_RetornarClick() {
  ResetReportForm();
  Close();
  TBLancamento.Close();
}

void TTramelquin0064_0::Btn_ImprimirClick() {
  // Blank dates stop here, before PeriodPasses is asked about the pair.
  if (Eddata1->isBlank() || Eddata2->isBlank()) {
    ShowAttention(QString::fromUtf8("Data inválidas."));
    Eddata1->setFocus();
    return;
  }
  if (!PeriodPasses({Eddata1, Eddata2})) return;
  // Reopening with the two-field order must come before the query, so the documents find the table
  // in DtPag;Pago order.
  TBLancamento.Close();
  TBLancamento.SetIndexFieldNames("DtPag;Pago");
  TBLancamento.Open();
  OpenConsolidationQuery(Query1, Eddata1->text().toStdString(), Eddata2->text().toStdString());
  // An empty period resets the window, which also puts today back in both dates.
  if (Query1.IsEmpty()) {
    ShowAttention(QString::fromUtf8("Não houve nenhuma entrada e saída neste período."));
    ResetReportForm();
    return;
  }
  // The dialog keeps its own choice and default path; the documents close it.
  if (auto* dialog = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm(kConsolidationDialog)))
    dialog->ShowModalForm();
  PutToday();  // back from the dialog the window shows today again
}

}  // namespace tq::finance
