/*
 * Builds the expense-type registration form on RecordEditForm. Description fills a
 * RecordEditDescription with the caption, the key field COD, the messages, and the lookup and
 * listing classes, and the constructor hands it to the base before it creates any input. The
 * constructor then lays out three edits in a grid under the inherited toolbar, sets their tab
 * order and binds each one to a column. It ends by clearing the inputs and entering browse state.
 * RecordTable gives the base class the TBDespesa table of the data module, so every read and write
 * of the form goes to that table.
 */
#include "registrations/expense_type_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "forms/window_helpers.h"
#include "core/data_module.h"
#include "core/record_picker.h"

namespace tq::registrations {

using namespace tq::forms;

// Starts null and nothing in this file assigns it, so code that reads it must handle null.
TTramelquin0013_0* Tramelquin0013_0 = nullptr;

// Static because the constructor calls it in its initializer list, before the object exists, so it
// may use no member of the form.
RecordEditDescription TTramelquin0013_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0013_0");
  d.caption = QStringLiteral("Cadastro de Despesas");
  d.keyField = "COD";
  d.keyOrder = "COD";
  // Shown when the required binding on DESPESA is left blank; it is the only field bound with
  // kRequired.
  d.requiredMessage = QStringLiteral("A despesa deve ser preenchida.");
  d.deleteQuestion = QStringLiteral("Deseja excluir esta despesa?");
  d.lookupClass = tq::core::kExpenseTypeLookup;
  d.callerTag = "despesa";
  d.launcher = &tq::core::OpenExpenseTypeLookup;
  // The listing is named by class name and opened modally.
  d.listingClass = "TTramelquin0013_2";
  d.listingModal = true;
  return d;
}


// Description() is evaluated first, so the base class is built with the full description before
// any edit below exists.
TTramelquin0013_0::TTramelquin0013_0(QWidget* parent) : RecordEditForm(Description(), parent) {
  Ed_Cod = MakeEdit(this, "Ed_Cod", 6);
  Ed_Desp = MakeEdit(this, "Ed_Desp", 45);
  // The width passed to MakeEdit limits the text length: 6 characters for the code and 45 for the
  // name.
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
  // ToolBar1 belongs to the base class; adding it first keeps it above the grid, and the final
  // stretch keeps both at the top when the window grows.
  root->addWidget(ToolBar1);
  root->addLayout(grid);
  root->addStretch(1);

  setTabOrder(Ed_Cod, Ed_Desp);
  setTabOrder(Ed_Desp, Ed_Data);
  // COD is both the key and system-managed, and DATA is bound as Today; only DESPESA is left for
  // the user to fill.
  SetBindings({{Ed_Cod, "COD", BindKind::Text, kKey | kSystem},
               {Ed_Desp, "DESPESA", BindKind::Text, kRequired},
               {Ed_Data, "DATA", BindKind::Today, kSystem | kNoBlankTest | kNoCarry}});
  // Runs last, once every input exists and is bound, so the form opens empty and in browse state.
  ClearInputs();
  SetBrowseState();
}

// Returns a reference into the shared data module, not a copy, so records the base class writes
// land in TBDespesa itself.
tq::data::Table& TTramelquin0013_0::RecordTable() { return Data().TBDespesa; }

}  // namespace tq::registrations
