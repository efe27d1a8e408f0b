/*
 * Moves a record chosen in a lookup dialog into the window that asked for it. An Open…Lookup call
 * finds the dialog by class name and launches it with a tag and the matching Carry… routine. When
 * that routine is called with the tag, Dispatch picks the branch with that tag. Run copies fields
 * of the dialog's current row into named controls of the target window and applies the money rule.
 * It then runs any further work, closes the row, hides the dialog and shows the target.
 */
#include "shell/record_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/data/table.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "shell/form_registry.h"

namespace tq::shell {
namespace {

void LaunchLookup(const char* className, const std::string& tag, CarryRoutine carry) {
  // A dialog class that is not found, or is not a LookupSource, is ignored without a message.
  if (LookupSource* dialog = FindLookup(className)) dialog->Launch(tag, carry);
}

// One field copied into one control; money fields follow the money rule.
struct Copy {
  const char* field;
  const char* control;
  // When set, the copied text is read back from the control and rewritten through MoneyRule, so
  // VALOR "12,5" ends as "12,50".
  bool money = false;
};

// One branch of a carry routine: the tag, the target window, the blocked
// check's message (none: no check), the copies and the control to focus.
struct Branch {
  const char* tag;
  const char* target;
  const char* blockedMessage;
  std::vector<Copy> copies;
  // Null leaves the focus wherever showing the target puts it.
  const char* focus;
  // Further work after the copies (may read the target's controls).
  void (*further)(QWidget* target, tq::data::Table& row) = nullptr;
};

// Text of a field of the dialog's current row; an empty table reads "".
std::string FieldText(tq::data::Table& row, const char* field) {
  // Looking the field up before testing IsEmpty makes a wrong field name raise even when the table
  // has no rows.
  tq::data::Field& f = row.FieldByName(field);  // a missing field raises
  if (row.IsEmpty()) return {};
  return f.AsString();
}

bool IsChecked(QWidget* form, const char* name) {
  auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
  // A missing button counts as unchecked.
  return b && b->isChecked();
}

void Run(LookupSource& dialog, const Branch& b) {
  tq::data::Table& row = dialog.LookupTable();
  // A blocked record stops the carry before anything is copied, closed or hidden, so the dialog
  // stays up for another choice. Branches with a null message skip this test and accept any
  // SITUACAO.
  if (b.blockedMessage && FieldText(row, "SITUACAO") == "BLOQUEADO") {
    tq::ui::MessageBoxFlags(QString::fromUtf8(b.blockedMessage), QString::fromUtf8(kAttentionCaption),
                            0x120);
    return;
  }
  QWidget* target = FindForm(b.target);
  // Returning here also leaves the row open and the dialog shown.
  if (!target) return;  // the calling window is not part of this program
  for (const Copy& c : b.copies) {
    SetControlText(target, c.control, FieldText(row, c.field));
    // The money pass reads the control, not the field, so it formats whatever the control
    // accepted. An unparsable value raises ConversionError part-way, with the earlier copies
    // already made.
    if (c.money) SetControlText(target, c.control, MoneyRule(ControlText(target, c.control)));
  }
  // Runs after all the copies, so it can rely on controls they filled.
  if (b.further) b.further(target, row);
  // The row is closed before the dialog is hidden and the target shown.
  row.Close();
  dialog.HideLookup();
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(target))
    form->ShowForm();
  else
    target->show();
  // Focus is set only after the target is shown; a focus name the target lacks is skipped.
  if (b.focus)
    if (QWidget* w = FindControl(target, b.focus)) w->setFocus();
}

void Dispatch(const char* lookupClass, const std::vector<Branch>& branches, const std::string& tag) {
  LookupSource* dialog = FindLookup(lookupClass);
  if (!dialog) return;
  // The first branch whose tag matches runs. A tag with no branch, and any tag given to an empty
  // table, does nothing.
  for (const Branch& b : branches) {
    if (tag == b.tag) {
      Run(*dialog, b);
      return;
    }
  }
}

// Client address block 1 with its phones, as the service order shows it.
void OrderClientRate(QWidget* target, tq::data::Table& row) {
  // The record's rate fills Edvalor only while Rbvalor is unchecked; a checked Rbvalor keeps what
  // Edvalor already holds.
  if (!IsChecked(target, "Rbvalor")) SetControlText(target, "Edvalor", MoneyRule(FieldText(row, "VALOR")));
}

void OrderDriverRateAndVehicle(QWidget* target, tq::data::Table& row) {
  // Same rule for the driver's rate with Rbvalmot; the vehicle fields below are copied in every
  // case.
  if (!IsChecked(target, "Rbvalmot"))
    SetControlText(target, "Edvalmot", MoneyRule(FieldText(row, "VALOR")));
  SetControlText(target, "Edmar", FieldText(row, "MARCA"));
  SetControlText(target, "Edmod", FieldText(row, "MODELO"));
  SetControlText(target, "Edano", FieldText(row, "ANO"));
  SetControlText(target, "Edplac", FieldText(row, "PLACA"));
}

constexpr char kClientBlocked[] = "Situação do Cliente BLOQUEADO.";
constexpr char kOrderDriverBlocked[] = "Situação do Motoristarista BLOQUEADO.";

// Branches in the routines' fixed order. Branches into windows of later
// subsystems join these tables with their windows.
const std::vector<Branch>& ClientBranches() {
  // Built once on first use. The tags are distinct within the table, so the order only fixes which
  // branch Dispatch meets first. The "clientes" branch has no blocked test and no focus control,
  // so even a blocked client reaches the register window.
  static const std::vector<Branch> branches = {
      {"clientes", "TTramelquin0011_0", nullptr,
       {{"CODCLI", "Ed_Codcli"},         {"RAZAOSOCIAL", "Ed_Razsoc"},     {"CNPJ", "Ed_Cnpj"},
        {"INSCREST", "Ed_Inscest"},      {"NOMEFAN", "Ed_Nomefan"},        {"EMAIL", "Ed_Email"},
        {"ENDERECO1", "Ed_End1"},        {"BAIRRO1", "Ed_Bairro1"},        {"CIDADE1", "Ed_Cid1"},
        {"UF1", "Cb_Est1"},              {"CEP1", "Ed_Cep1"},              {"DDD1", "Ed_Ddd1"},
        {"TELEFONE1_1", "Ed_Tel1_1"},    {"TIPOTEL1_1", "Cb_Tipofone1_1"}, {"TELEFONE1_2", "Ed_Tel1_2"},
        {"TIPOTEL1_2", "Cb_Tipofone1_2"}, {"CONTATO1", "Ed_Contato1"},     {"ENDERECO2", "Ed_End2"},
        {"BAIRRO2", "Ed_Bairro2"},       {"CIDADE2", "Ed_Cid2"},           {"UF2", "Cb_Est2"},
        {"CEP2", "Ed_Cep2"},             {"DDD2", "Ed_Ddd2"},              {"TELEFONE2_1", "Ed_Tel2_1"},
        {"TIPOTEL2_1", "Cb_Tipofone2_1"}, {"TELEFONE2_2", "Ed_Tel2_2"},    {"TIPOTEL2_2", "Cb_Tipofone2_2"},
        {"CONTATO2", "Ed_Contato2"},     {"BANCO", "Ed_Banco"},            {"AGENCIA", "Ed_Agencia"},
        {"CONTAC", "Ed_CCor"},           {"SITUACAO", "Cb_Situacli"},      {"DATA", "Ed_Data"},
        {"VALOR", "Ed_Valor", true}},
       nullptr},
      {"ordem_servico", "TTramelquin0021_0", kClientBlocked,
       {{"CODCLI", "Edcodcli"},
        {"RAZAOSOCIAL", "Edcliente"},
        {"ENDERECO1", "Edend"},
        {"BAIRRO1", "Edbairro"},
        {"CIDADE1", "Edcid"},
        {"UF1", "Eduf"},
        {"CEP1", "Edcep"},
        {"DDD1", "Edddd"},
        {"TELEFONE1_1", "Edfone1"},
        {"TIPOTEL1_1", "Edlinha1"},
        {"TELEFONE1_2", "Edfone2"},
        {"TIPOTEL1_2", "Edlinha2"}},
       "Eddata", &OrderClientRate},
      {"recibo", "TTramelquin0023_0", kClientBlocked,
       {{"CODCLI", "Edcodcli"}, {"RAZAOSOCIAL", "Edcliente"}, {"CNPJ", "Edcnpj"}, {"INSCREST", "Edinscest"}},
       "Edvalor"},
      {"mala_direta", "TTramelquin0024_0", kClientBlocked,
       {{"CODCLI", "Edcodcli"},
        {"RAZAOSOCIAL", "Edcliente"},
        {"ENDERECO1", "Edend"},
        {"BAIRRO1", "Edbaic"},
        {"CIDADE1", "Edcidc"},
        {"UF1", "Eduf"},
        {"CEP1", "Edcep"}},
       "Edend"},
  };
  return branches;
}

const std::vector<Branch>& DriverBranches() {
  static const std::vector<Branch> branches = {
      {"motociclista", "TTramelquin0012_0", nullptr,
       {{"COD", "Ed_Cod"},         {"NOME", "Ed_Nome"},          {"CPF", "Ed_Cpf"},
        {"RG", "Ed_Rg"},           {"CNH", "Ed_Cnh"},            {"CATEGORIA", "Ed_Cat"},
        {"DTNASC", "Ed_DtNasc"},   {"ENDERECO", "Ed_End"},       {"BAIRRO", "Ed_Bairro"},
        {"CIDADE", "Ed_Cid"},      {"UF", "Cb_Est"},             {"CEP", "Ed_Cep"},
        {"DDD1", "Ed_Ddd1"},       {"TELEFONE1", "Ed_Tel1"},     {"TIPOTEL1", "Cb_Tipofone1"},
        {"DDD2", "Ed_Ddd2"},       {"TELEFONE2", "Ed_Tel2"},     {"TIPOTEL2", "Cb_Tipofone2"},
        {"MARCA", "Ed_Mar"},       {"MODELO", "Ed_Mod"},         {"ANO", "Ed_Ano"},
        {"PLACA", "Ed_Plac"},      {"OBSERVACAO", "Ed_Obs"},     {"VALOR", "Ed_Valor", true},
        {"SALARIO", "Ed_Salario", true}, {"SITUACAO", "Cb_Sit"}, {"DATA", "Ed_Data"}},
       nullptr},
      {"ordem_servico", "TTramelquin0021_0", kOrderDriverBlocked,
       {{"COD", "Edcodmot"}, {"NOME", "Edmotoboy"}},
       "Edsegurom", &OrderDriverRateAndVehicle},
  };
  return branches;
}

const std::vector<Branch>& ExpenseTypeBranches() {
  static const std::vector<Branch> branches = {
      {"despesa", "TTramelquin0013_0", nullptr, {{"COD", "Ed_Cod"}, {"DESPESA", "Ed_Desp"}}, nullptr},
  };
  return branches;
}

void EnablePrint(QWidget* target, tq::data::Table&) {
  // Enables printing of a receipt carried back into its window; a window without Btn_Imprimir is
  // left as it is.
  if (QWidget* b = FindControl(target, "Btn_Imprimir")) b->setEnabled(true);
}

const std::vector<Branch>& ReceiptBranches() {
  static const std::vector<Branch> branches = {
      {"recibo", "TTramelquin0023_0", nullptr,
       {{"RECIBO", "Edrecibo"},
        {"COD", "Edcodcli"},
        {"CLIENTE", "Edcliente"},
        {"CNPJ", "Edcnpj"},
        {"INSCEST", "Edinscest"},
        {"VALOR", "Edvalor", true},
        {"EXTENSO", "Edextenso"},
        {"REFERENTE", "Edref"},
        {"LOCAL", "Edlocal"},
        {"DATA", "Eddata"}},
       nullptr, &EnablePrint},
  };
  return branches;
}

const std::vector<Branch>& NoBranches() {
  // An empty table: Dispatch finds the dialog, matches nothing and returns.
  static const std::vector<Branch> branches;
  return branches;
}

}  // namespace

LookupSource* FindLookup(const std::string& className) {
  // Null when no window of that class is found, or when it is not a LookupSource.
  return dynamic_cast<LookupSource*>(FindForm(className));
}

// Each Open… passes the Carry… of the same dialog class, so the dialog calls back into that
// class's branch table.
void OpenClientLookup(const std::string& t) { LaunchLookup(kClientLookup, t, &CarryClient); }
void OpenDriverLookup(const std::string& t) { LaunchLookup(kDriverLookup, t, &CarryDriver); }
void OpenExpenseTypeLookup(const std::string& t) { LaunchLookup(kExpenseTypeLookup, t, &CarryExpenseType); }
void OpenServiceOrderLookup(const std::string& t) { LaunchLookup(kServiceOrderLookup, t, &CarryServiceOrder); }
void OpenReceiptLookup(const std::string& t) { LaunchLookup(kReceiptLookup, t, &CarryReceipt); }
void OpenExpenseEntryLookup(const std::string& t) { LaunchLookup(kExpenseEntryLookup, t, &CarryExpenseEntry); }
void OpenInvoiceLookup(const std::string& t) { LaunchLookup(kInvoiceLookup, t, &CarryInvoice); }
void OpenEntryTypeLookup(const std::string& t) { LaunchLookup(kEntryTypeLookup, t, &CarryEntryType); }
void OpenReceivableLookup(const std::string& t) { LaunchLookup(kReceivableLookup, t, &CarryReceivable); }
void OpenPayableLookup(const std::string& t) { LaunchLookup(kPayableLookup, t, &CarryPayable); }
void OpenBoletoLookup(const std::string& t) { LaunchLookup(kBoletoLookup, t, &CarryBoleto); }

void CarryClient(const std::string& t) { Dispatch(kClientLookup, ClientBranches(), t); }
void CarryDriver(const std::string& t) { Dispatch(kDriverLookup, DriverBranches(), t); }
void CarryExpenseType(const std::string& t) { Dispatch(kExpenseTypeLookup, ExpenseTypeBranches(), t); }
void CarryServiceOrder(const std::string& t) { Dispatch(kServiceOrderLookup, NoBranches(), t); }
void CarryReceipt(const std::string& t) { Dispatch(kReceiptLookup, ReceiptBranches(), t); }
void CarryExpenseEntry(const std::string& t) { Dispatch(kExpenseEntryLookup, NoBranches(), t); }
void CarryInvoice(const std::string& t) { Dispatch(kInvoiceLookup, NoBranches(), t); }
void CarryEntryType(const std::string& t) { Dispatch(kEntryTypeLookup, NoBranches(), t); }
void CarryReceivable(const std::string& t) { Dispatch(kReceivableLookup, NoBranches(), t); }
void CarryPayable(const std::string& t) { Dispatch(kPayableLookup, NoBranches(), t); }
void CarryBoleto(const std::string& t) { Dispatch(kBoletoLookup, NoBranches(), t); }

std::optional<double> ParseMoneyText(const std::string& text) {
  // Only spaces are trimmed; a tab or other blank makes the text invalid. The trimmed text is
  // never empty here, so s[0] below exists.
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  size_t e = text.find_last_not_of(' ');
  const std::string s = text.substr(b, e - b + 1);
  size_t i = 0;
  bool neg = false;
  // At most one leading sign; "-" alone has no digits and is rejected after the loop.
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  double intPart = 0, frac = 0, scale = 1;
  bool digits = false, comma = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (comma) {
        scale /= 10;
        frac += (c - '0') * scale;
      } else {
        intPart = intPart * 10 + (c - '0');
      }
    } else if (c == ',' && !comma) {
      comma = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  const double v = intPart + frac;
  // " -12,50 " reads -12.5.
  return neg ? -v : v;
}

std::string FormatMoney(double value) {
  // Half away from zero on the decimal value (2.675 -> "2,68").
  double cents = std::round(value * 100.0 + (value >= 0 ? 1e-7 : -1e-7));
  // A negative value that rounds to nothing yields -0.0, which compares equal to 0; assigning 0
  // drops the sign, so -0.004 gives "0,00".
  if (cents == 0) cents = 0;  // no "-0,00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
  std::string s = buf;
  // No thousands separator is added: 1234.5 becomes "1234,50".
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string MoneyRule(const std::string& text) {
  // Only truly empty text counts as zero; text of spaces alone fails to parse and raises.
  if (text.empty()) return "0,00";
  auto v = ParseMoneyText(text);
  if (!v) throw tq::data::ConversionError("'" + text + "' não é um valor numérico válido.");
  return FormatMoney(*v);
}

QWidget* FindControl(QWidget* form, const std::string& name) {
  if (!form) return nullptr;
  return form->findChild<QWidget*>(QString::fromStdString(name));
}

std::string ControlText(QWidget* form, const std::string& name) {
  QWidget* w = FindControl(form, name);
  // The widget kinds are tried in this order, and the text of the first that matches is returned.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText().toStdString();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  // A missing control raises, while a control of some other kind reads as "".
  if (!w) throw tq::data::EngineError("Controle '" + name + "' não encontrado.");
  return {};
}

void SetControlText(QWidget* form, const std::string& name, const std::string& text) {
  QWidget* w = FindControl(form, name);
  const QString q = QString::fromStdString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(q);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // An editable combo takes the text as typed. A fixed combo selects the matching item, and a
    // text not in its list gives index -1, leaving nothing selected.
    if (c->isEditable())
      c->setEditText(q);
    else
      c->setCurrentIndex(c->findText(q));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setPlainText(q);
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    t->setPlainText(q);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(q);
  } else {
    // A control that exists but is of none of these kinds raises the same "not found" error as a
    // missing one.
    throw tq::data::EngineError("Controle '" + name + "' não encontrado.");
  }
}

}  // namespace tq::shell
