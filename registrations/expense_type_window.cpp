#include "registrations/expense_type_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/window_helpers.h"
#include "shell/data_module.h"
#include "shell/record_picker.h"

namespace tq::registrations {

TTramelquin0013_0* Tramelquin0013_0 = nullptr;

namespace {

RecordEditDescription ExpenseTypeDescription() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0013_0");
  d.caption = QStringLiteral("Cadastro de Despesas");
  d.keyField = "COD";
  d.keyOrder = "COD";
  d.requiredMessage = QStringLiteral("A despesa deve ser preenchida.");
  d.deleteQuestion = QStringLiteral("Deseja excluir esta despesa?");
  d.lookupClass = tq::shell::kExpenseTypeLookup;
  d.callerTag = "despesa";
  d.launcher = &tq::shell::OpenExpenseTypeLookup;
  d.listingClass = "TTramelquin0013_2";
  d.listingModal = true;
  return d;
}

}  // namespace

TTramelquin0013_0::TTramelquin0013_0(QWidget* parent) : RecordEditForm(ExpenseTypeDescription(), parent) {
  Ed_Cod = MakeEdit(this, "Ed_Cod", 6);
  Ed_Desp = MakeEdit(this, "Ed_Desp", 45);
  Ed_Data = MakeMaskEdit(this, "Ed_Data", "!99/99/9999;1;_");
  Ed_Cod->setFixedWidth(80);
  Ed_Desp->setMinimumWidth(380);
  Ed_Data->setFixedWidth(100);

  auto* grid = new QGridLayout;
  grid->addWidget(MakeLabel(this, QStringLiteral("Código :")), 0, 0, Qt::AlignRight);
  grid->addWidget(Ed_Cod, 0, 1, Qt::AlignLeft);
  grid->addWidget(MakeLabel(this, QStringLiteral("Despesa :")), 1, 0, Qt::AlignRight);
  grid->addWidget(Ed_Desp, 1, 1);
  grid->addWidget(MakeLabel(this, QString::fromUtf8("Data da Última Alteração :")), 2, 0, Qt::AlignRight);
  grid->addWidget(Ed_Data, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addLayout(grid);
  root->addStretch(1);

  setTabOrder(Ed_Cod, Ed_Desp);
  setTabOrder(Ed_Desp, Ed_Data);
  ClearInputs();
  SetBrowseState();
}

tq::data::Table& TTramelquin0013_0::RecordTable() { return Data().TBDespesa; }
QLineEdit* TTramelquin0013_0::CodeEdit() { return Ed_Cod; }
QList<QWidget*> TTramelquin0013_0::DataInputs() { return {Ed_Desp}; }
QList<QWidget*> TTramelquin0013_0::SystemInputs() { return {Ed_Cod, Ed_Data}; }
QList<QWidget*> TTramelquin0013_0::BlankTestInputs() { return {Ed_Cod, Ed_Desp}; }
QWidget* TTramelquin0013_0::RequiredInput() { return Ed_Desp; }

void TTramelquin0013_0::ClearInputs() {
  Ed_Cod->clear();
  Ed_Desp->clear();
  Ed_Data->setText(Today());
}

void TTramelquin0013_0::WriteFields(tq::data::Table& t) {
  SetField(t, "COD", Ed_Cod->text());
  SetField(t, "DESPESA", Ed_Desp->text());
  SetField(t, "DATA", Today());
}

}  // namespace tq::registrations
