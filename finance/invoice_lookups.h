// The windows around stored invoices: the invoice look-up of the invoice
// window, the browsing window of all instalments, and the password gate in
// front of an invoice's deletion.
#pragma once

#include "forms/lookup_dialog.h"
#include "forms/password_gate.h"
#include "forms/stored_write.h"

namespace tq::finance {

// "Pesquisa de Duplicatas/Faturas Emitidas": hands the chosen instalment's
// invoice back to the invoice window (CarryInvoice).
class TTramelquin0051_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0051_1(QWidget* parent = nullptr);
  void Btn_CancelClick() override;

  // Set when an invoice is handed back; cleared by Cancelar and by the
  // invoice window's clearing.
  bool InvoicePicked = false;

 protected:
  void Confirm() override;
};

// "Consultar Duplicatas Emitidas": the same search over every instalment,
// for browsing only.
class TTramelquin0052_0 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0052_0(QWidget* parent = nullptr);
};

// The parameters password in front of the deletion of the invoice on view
// in the invoice window.
class TTramelquin0051_3 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0051_3(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
  void CloseFurtherTables() override;
  const char* NothingDoneText() const override { return tq::forms::kMsgNothingDeleted; }
};

extern TTramelquin0051_1* Tramelquin0051_1;
extern TTramelquin0052_0* Tramelquin0052_0;
extern TTramelquin0051_3* Tramelquin0051_3;

inline constexpr char kMsgDeleteInvoice[] = "Deseja excluir esta(s) duplicata(s)/fatura(s) emitidas?";

}  // namespace tq::finance
