/*
 * Sets up two windows tied to the slip window: a search over tbboleto with six search orders and
 * eleven grid columns, and the password gate that stands before the slip window's Excluir. The
 * gate finds the slip window through the form registry and reads its pending action. With Excluir
 * pending and the right password, it asks once more and runs the deletion through the slip window
 * as one whole step. With any other pending action it only clears the password and closes.
 */
#include "slips/ui/slip_lookup.h"

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "slips/ui/slip_window.h"
#include "platform/ui/text.h"

namespace tq::slips_ui {

using tq::ui::U;

using namespace tq::forms;

// Both start null. The gate's code below does not rely on its own pointer and finds the slip
// window through the registry first.
TTramelquin0071_1* Tramelquin0071_1 = nullptr;
TTramelquin0071_2* Tramelquin0071_2 = nullptr;

namespace {

// Built by value for each gate, since the ParameterPasswordGate constructor takes the description
// before any member of the derived class exists.
GateDescription Gate() {
  GateDescription d;
  d.className = QStringLiteral("TTramelquin0071_2");
  d.caption = QStringLiteral("Senha de Acesso");
  d.limparHides = true;
  return d;
}

// Prefers the live form registered as TTramelquin0071_0. When there is none, or it is of another
// class, it falls back on the global pointer, which may still be null, so every caller checks.
TTramelquin0071_0* IssueWindow() {
  if (auto* w = dynamic_cast<TTramelquin0071_0*>(tq::core::FindForm("TTramelquin0071_0"))) return w;
  return Tramelquin0071_0;
}

}  // namespace

LookupDescription TTramelquin0071_1::Description() {
  LookupDescription d;
  d.className = QStringLiteral("TTramelquin0071_1");
  d.caption = U("Pesquisa de Boletos Emitidos");
  d.tableObject = "TBBoleto";
  d.tableName = "tbboleto.db";
  d.designOrder = "NumDoc";
  // Each entry gives a radio button's object name, its caption, the index field it orders by and
  // the prompt shown for the typed search text; defaultOrder 0 picks the first, NUMDOC.
  d.orders = {
      {"Rbdoc", U("Nº do Documento"), "NUMDOC", U("Digite o número do documento ou sequência :")},
      {"Rbnum", U("Nosso Número"), "NOSSONUM", U("Digite o nosso número ou sequência :")},
      {"Rbcli", U("Cliente"), "CLIENTE", U("Digite a razão social do cliente ou sequência :")},
      {"Rbend", U("Endereço"), "ENDERECO", U("Digite o endereço do cliente ou sequência :")},
      {"Rbcnpj", U("CNPJ"), "CNPJ", U("Digite o número do CNPJ do cliente ou sequência :")},
      {"Rbcpf", U("CPF"), "CPF", U("Digite o número do CPF do cliente ou sequência :")},
  };
  d.defaultOrder = 0;
  d.endOnLastRow = true;
  // Each column is field, caption and width; Cliente, Bairro and Cidade give no caption, and
  // Bairro and Cidade no width, leaving those to LookupDialog.
  d.columns = {{"NumDoc", U("Número do Documento"), 150},
               {"Vencimento", U("Data Vencimento"), 120},
               {"Pagamento", U("Data Pagamento"), 120},
               {"NossNum", U("Nosso Número"), 110},
               {"Cliente", {}, 220},
               {"Endereco", U("Endereço"), 200},
               {"Bairro", {}},
               {"Cidade", {}},
               {"Uf", U("UF"), 40},
               {"Cep", U("CEP"), 80},
               {"Cnpj", U("C.N.P.J. / C.P.F."), 130}};
  d.tabOrder = {"Ed_Desc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
  return d;
}

TTramelquin0071_1::TTramelquin0071_1(QWidget* parent) : LookupDialog(Description(), parent) {
  tq::ui::SetHint(GroupBox1, QStringLiteral("Qual o  tipo de pesquisa que deseja fazer"));
}

TTramelquin0071_2::TTramelquin0071_2(QWidget* parent) : ParameterPasswordGate(Gate(), parent) {
  SetBorderIcons(tq::ui::biSystemMenu);  // this gate alone has a close box
  tq::ui::SetHint(this, QStringLiteral("Senha de acesso"));
  resize(242, 117);
}

void TTramelquin0071_2::CloseFurtherTables() { Data().TBBoleto.Close(); }

// Yields the nothing-deleted message only while the slip window's pending action is Excluir; with
// no slip window, or with Alterar or nothing pending, it yields null.
const char* TTramelquin0071_2::NothingDoneText() const {
  const TTramelquin0071_0* slip = IssueWindow();
  return slip && slip->PendingAction() == QLatin1String("Excluir") ? tq::forms::kMsgNothingDeleted : nullptr;
}

// Runs after the password is accepted. The pending action is read again here, since the slip
// window may have been switched to Alterar while the gate was open.
void TTramelquin0071_2::SuccessAction() {
  TTramelquin0071_0* slip = IssueWindow();
  if (!slip) return;
  if (slip->PendingAction() == QLatin1String("Excluir")) {
    const auto answer = tq::ui::MessageBox(U(kMsgExcluirBoleto), U(kAttention), tq::ui::Icon::Question,
                                           tq::ui::Buttons::YesNo, 2);
    if (answer != tq::ui::Answer::Yes) return;  // the password stays typed
    bool deleted = false;
    // RunWhole wraps the deletion; the flag is set inside the lambda so its result survives the
    // wrapper. ExcluirConfirmado answers false when the slip window still shows the slip.
    slip->RunWhole([&] { deleted = slip->ExcluirConfirmado(); });
    if (!deleted) return;  // not deleted: so does it
    // The password is cleared before Close so that the next opening of the gate starts empty.
    Edsenha->clear();
    Close();
  } else {
    // The deletion was given up meanwhile (Alterar took the slip for a
    // change, with its own lock): the password opens nothing.
    Edsenha->clear();
    Close();
  }
}

}  // namespace tq::slips_ui
