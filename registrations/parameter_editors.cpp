/*
 * Four parameter editors share the ParameterEditor base, each opened behind a password gate form
 * found by class name through FindForm. The base lays out the window, sets the tab order,
 * refreshes its table on posts and activation, and handles Confirmar, Retornar and Limpar. Each
 * subclass supplies the fields it shows, how to show and empty them, what to focus after Limpar,
 * and its Write. ShowStored reads the first row's fields into shown_, and WriteOverShown writes
 * only while the row still holds those values; otherwise it shows the new values and keeps the
 * editor open. CheckSurchargeBands checks the three band times before the bands editor writes.
 */
#include "registrations/parameter_editors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

#include "core/form_registry.h"
#include "core/parameters.h"
#include "forms/input_check.h"
#include "forms/field_check_handlers.h"
#include "forms/field_checks.h"
#include "forms/password_gate.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "forms/window_helpers.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "registrations/password_gates.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0014_021* Tramelquin0014_021 = nullptr;
TTramelquin0014_041* Tramelquin0014_041 = nullptr;
TTramelquin0014_051* Tramelquin0014_051 = nullptr;
TTramelquin0014_061* Tramelquin0014_061 = nullptr;

// ------------------------------------------------------------ band check

namespace {

// Confirmar stored the values, then a read was refused.
constexpr char kMsgParametersStored[] = "Os parâmetros foram gravados.";

// Indexed as BandTexts: 0 is the 50% start, 1 the 50% end, 2 the 100% start. The names go into
// refusal messages; the defaults stand in for a blank input over an unset stored time.
const char* const kBandNames[] = {"o início da cobrança de 50%", "o fim da cobrança de 50%",
                                  "o início da cobrança de 100%"};
constexpr int kBandDefaults[] = {tq::core::kDefaultBand50StartMinutes, tq::core::kDefaultBand50EndMinutes,
                                 tq::core::kDefaultBand100StartMinutes};

// "hh:mm" with hours 00..23 and minutes 00..59, every digit in place.
std::optional<int> TimeOfDay(const std::string& t) {
  // Exact shape only: "07:30" gives 450 minutes, while "7:30 " and "07-30" are refused.
  if (t.size() != 5 || t[2] != ':') return std::nullopt;
  for (int i : {0, 1, 3, 4})
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  const int h = (t[0] - '0') * 10 + (t[1] - '0');
  const int m = (t[3] - '0') * 10 + (t[4] - '0');
  // "24:00" and "12:60" are refused here, so the result always lies in 0..1439.
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

std::string Hhmm(int minutes) {
  char buf[8];
  // The inverse of TimeOfDay: 450 gives "07:30". The 8-byte buffer holds "hh:mm" and its NUL for
  // any value in that range.
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

}  // namespace

std::optional<BandRefusal> CheckSurchargeBands(const BandTexts& typed, const BandTexts& stored) {
  int minutes[3];
  for (int i = 0; i < 3; ++i) {
    // A blank input keeps the stored value, and that stored value is checked too. It is refused
    // with its own text when it is set but not a valid time.
    const bool keepsStored = typed[i] == kBlankTime;
    const std::string& value = keepsStored ? stored[i] : typed[i];
    if (keepsStored && tq::core::IsUnsetTime(value)) {
      minutes[i] = kBandDefaults[i];
      continue;
    }
    const std::optional<int> m = TimeOfDay(value);
    // The first band in index order that fails is the one refused, and its index is where the
    // focus goes.
    if (!m) {
      return BandRefusal{i, std::string("O horário \"") + value + "\" informado para " + kBandNames[i] +
                                " não é uma hora válida (de 00:00 a 23:59). Nada foi gravado."};
    }
    minutes[i] = *m;
  }
  // Only the 50% start and the 100% start are compared, and equal times pass. The 50% end is
  // checked for its form alone. Example: 50% start blank over a stored "23:00" and 100% typed
  // "22:00" gives 1380 > 1320, so it is refused with the focus on index 2.
  if (minutes[0] > minutes[2]) {
    // The focus goes to the limit typed (the 50 % start unless only the 100 % one was).
    const int limit = typed[0] == kBlankTime && typed[2] != kBlankTime ? 2 : 0;
    return BandRefusal{limit, "A cobrança de 50% não pode começar (" + Hhmm(minutes[0]) +
                              ") depois do início da cobrança de 100% (" + Hhmm(minutes[2]) +
                              "): o valor da ordem ficaria negativo. Nada foi gravado."};
  }
  return std::nullopt;
}

// ------------------------------------------------------------ the pattern

ParameterEditor::ParameterEditor(const QString& className, const QString& caption, std::string gateClass,
                                 QWidget* parent)
    : tq::ui::Form(className, parent), gateClass_(std::move(gateClass)), refresh_([this] { FormRefresh(); }) {
  setWindowTitle(caption);
  // Finish places ToolBar1 and the three buttons, so the toolbar is built here in the base, before
  // any subclass constructor calls Finish.
  SetBorderIcons(0);
  BuildGateToolBar(this);
}

ParameterEditor::~ParameterEditor() = default;

// Each subclass calls this with its table, so posts to that table rerun FormRefresh through
// refresh_.
void ParameterEditor::Watch(tq::data::Table& table) { refresh_.WatchPosts(table); }

// Called last by each subclass constructor: the content goes above the toolbar, and tab order runs
// through the inputs in the given order and then Confirmar, Retornar and Limpar.
void ParameterEditor::Finish(QLayout* content, std::initializer_list<QWidget*> inputs, int width, int height) {
  auto* root = new QVBoxLayout(this);
  root->addLayout(content);
  root->addWidget(ToolBar1);
  std::vector<QWidget*> order(inputs);
  order.insert(order.end(), {Btn_Confirmar, Btn_Retornar, Btn_Limpar});
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  resize(width, height);
}

void ParameterEditor::FormShow() { FormRefresh(); }
// Activation only installs the handler; the refresh itself happens on show and on watched posts.
void ParameterEditor::FormActivate() { refresh_.InstallAsActivationHandler(); }
// Refreshes only a table that is open, so an editor whose table was closed by Retornar or Limpar
// does not reopen it.
void ParameterEditor::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(EditorTable()); }

ParameterPasswordGate* ParameterEditor::Gate() const {
  // Null when no form of that class exists or it is not a ParameterPasswordGate; every caller
  // checks.
  return dynamic_cast<ParameterPasswordGate*>(tq::core::FindForm(gateClass_));
}

void ParameterEditor::Btn_ConfirmarClick() {
  // Every value stored is checked as its input's check would, however it got there.
  if (!RunInputChecks(this)) return;
  // A false Write keeps the editor open for the user to correct; true closes it and the gate as
  // Retornar does.
  if (Write()) Btn_RetornarClick();
}

void ParameterEditor::Btn_RetornarClick() {
  // The editor closes first, then the gate's password table, then this editor's table; inputs are
  // emptied and the password is cleared unless the subclass keeps it, and the gate closes last.
  Close();
  ParameterPasswordGate* gate = Gate();
  if (gate) gate->TBSenha.Close();
  EditorTable().Close();
  EmptyInputs();
  if (gate) {
    if (!KeepsGatePassword()) gate->Edsenha->clear();
    gate->Close();
  }
}

void ParameterEditor::ShowStored() {
  tq::data::Table& t = EditorTable();
  // Only the fields the subclass names are read, from the first row in the table's index order.
  ShowValuesAsShown(tq::core::ReadFirstRowFields(t, t.IndexFieldNames(), ShownFields()));
}

void ParameterEditor::ShowValuesAsShown(const tq::core::FieldValues& stored) {
  // shown_ is the baseline WriteOverShown compares the row with, so it must be set whenever the
  // inputs are filled from the table.
  shown_ = stored;
  ShowValues(stored);
  tq::ui::AcceptInputs(this);  // what the editor shows now is the program's
}

// Returns true when the values were written, or written and then a read refused, so the editor
// closes. It returns false when another station changed the row, leaving the editor open with the
// new values.
bool ParameterEditor::WriteOverShown(const std::function<void(tq::data::Table&)>& assign) {
  tq::data::Table& t = EditorTable();
  std::optional<tq::core::FieldValues> stored;
  // Refused at a read before the values were stored: said so.
  std::optional<tq::data::EngineError> refused;
  tq::forms::NothingStoredIfRefused(tq::forms::kMsgNothingStored, [&] {
    refused = tq::forms::StoredOrRefused(
        [&] { stored = tq::core::WriteFirstRowAsShown(t, t.IndexFieldNames(), shown_, assign); });
  });
  if (refused) {
    // Stored: the editor closes as after any Confirmar, having said so.
    tq::forms::SayStoredThenRefused(
        QString::fromUtf8(kMsgParametersStored) + QString::fromUtf8(tq::forms::kMsgThenRefused), *refused);
    return true;
  }
  // An empty `stored` is taken as written.
  if (!stored) return true;
  // Another station changed what the editor showed: shown as stored now.
  ShowValuesAsShown(*stored);
  ShowAttention(QString::fromUtf8(kMsgRecordChangedMeanwhile));
  return false;
}

void ParameterEditor::Btn_LimparClick() {
  // Like Retornar but no window closes; the password is cleared unless kept, and the subclass puts
  // the focus back.
  ParameterPasswordGate* gate = Gate();
  if (gate) gate->TBSenha.Close();
  EditorTable().Close();
  EmptyInputs();
  if (gate && !KeepsGatePassword()) gate->Edsenha->clear();
  AfterLimpar();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

namespace {

tq::ui::MaskEdit* MakeTimeEdit(QWidget* parent, const char* name) {
  tq::ui::MaskEdit* e = MakeMaskEdit(parent, name, "!99:99;1;_");
  e->setFixedWidth(70);
  // Gives every time input the same check its Exit and RunInputChecks use.
  InstallTimeCheck(e);
  return e;
}

void ShowTime(tq::ui::MaskEdit* edit, const std::string& stored) {
  edit->clear();  // a stored "  :" or nothing shows the blank mask
  if (!tq::core::IsUnsetTime(stored)) edit->setText(QString::fromStdString(stored));
}

// A disabled bold note.
QPlainTextEdit* MakeNote(QWidget* parent, const QString& text) {
  auto* note = new QPlainTextEdit(text, parent);
  // Every editor's note takes this same object name.
  note->setObjectName(QStringLiteral("RichEdit1"));
  note->setEnabled(false);
  SetBold(note, true);
  note->setFixedHeight(70);
  return note;
}

}  // namespace

// ------------------------------------------------------------ minimum hours

TTramelquin0014_021::TTramelquin0014_021(QWidget* parent)
    : ParameterEditor(QStringLiteral("TTramelquin0014_021"), QString::fromUtf8("Minímo de Horas"),
                      "TTramelquin0014_02", parent),
      TBSenha("Tramelquin2007", "tbsenha.db") {
  // The minimum-hours editor watches the password table, so posts to it refresh this editor.
  TBSenha.SetIndexFieldNames("Ref");
  Watch(TBSenha);
  Label1 = MakeLabel(this, QString::fromUtf8("Digite o Mínimo de Horas para a Ord. Serviço"), "Label1");
  Edmin = MakeTimeEdit(this, "Edmin");
  RichEdit1 = MakeNote(this, QString::fromUtf8("Observação: quando o mínimo de horas não for preenchido, o sistema "
                                               "considera o mínimo de 02:00 horas."));
  auto* content = new QVBoxLayout;
  auto* row = new QHBoxLayout;
  row->addWidget(Label1);
  row->addWidget(Edmin);
  row->addStretch(1);
  content->addLayout(row);
  content->addWidget(RichEdit1);
  Finish(content, {Edmin}, 420, 190);
}

// Leaving the edit checks its text at once, besides the check Confirmar runs.
void TTramelquin0014_021::EdminExit() { CheckTimeField(Edmin); }

std::vector<std::string> TTramelquin0014_021::ShownFields() const { return {"MINIMOH"}; }

void TTramelquin0014_021::ShowValues(const tq::core::FieldValues& stored) { ShowTime(Edmin, stored.at("MINIMOH")); }

void TTramelquin0014_021::EmptyInputs() { Edmin->clear(); }

void TTramelquin0014_021::AfterLimpar() { Edmin->setFocus(); }

bool TTramelquin0014_021::Write() {
  // A blank edit stores its blank time: the billing then takes 02:00.
  const std::string minimum = Edmin->text().toStdString();
  // `minimum` is copied before the write, so the lambda stores the text shown at Confirmar.
  return WriteOverShown([&](tq::data::Table& t) { t.FieldByName("MINIMOH").SetAsString(minimum); });
}

// ------------------------------------------------------------ order text

TTramelquin0014_041::TTramelquin0014_041(QWidget* parent)
    : ParameterEditor(QStringLiteral("TTramelquin0014_041"), QString::fromUtf8("Texto para a Ordem de Serviço"),
                      "TTramelquin0014_04", parent),
      TBSenha("Tramelquin2007", "tbsenha.db") {
  TBSenha.SetIndexFieldNames("Ref");
  Watch(TBSenha);
  Label1 = MakeLabel(this, QString::fromUtf8("Digite o texto que deseja que saia na Ordem de Serviço"), "Label1");
  Label2 = MakeLabel(this,
                     QString::fromUtf8("OBSERVAÇÃO : SÓ DEVE SER ESCRITA NO MÁXIMO QUATRO LINHAS (TOTAL DE "
                                       "CARACTERES 610)."),
                     "Label2");
  SetBold(Label2, true);
  Label4 = MakeLabel(this, QStringLiteral("Total de caracteres digitados : "), "Label4");
  Lbchar = MakeLabel(this, QString(), "Lbchar");
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Lbchar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Lbchar->setMinimumWidth(40);

  EdTexto = new QPlainTextEdit(this);
  EdTexto->setObjectName(QStringLiteral("EdTexto"));
  // The limit first: the count sees every key, also those the limit refuses.
  tq::ui::SetMaxLength(EdTexto, 610);
  tq::ui::OnKeyPress(EdTexto, [this](char16_t& key) { EdTextoKeyPress(key); });

  Edimp = new QGroupBox(QStringLiteral("    Aceitar <Enter> no  Campo Observação :    "), this);
  Edimp->setObjectName(QStringLiteral("Edimp"));
  Edimp_Sim = new QRadioButton(QStringLiteral("Sim"), Edimp);
  Edimp_Sim->setObjectName(QStringLiteral("Edimp_Sim"));
  Edimp_Nao = new QRadioButton(QString::fromUtf8("Não"), Edimp);
  Edimp_Nao->setObjectName(QStringLiteral("Edimp_Nao"));
  auto* items = new QHBoxLayout(Edimp);
  items->addWidget(Edimp_Sim);
  items->addWidget(Edimp_Nao);

  // Ed1 and Ed2 are made exclusive by their click handlers below. Unlike radio buttons, both may
  // stay unchecked.
  Ed1 = new QCheckBox(QString::fromUtf8("Não Transportamos Valores em Éspecie"), this);
  Ed1->setObjectName(QStringLiteral("Ed1"));
  Ed2 = new QCheckBox(QString::fromUtf8("Não Transportamos Valores"), this);
  Ed2->setObjectName(QStringLiteral("Ed2"));
  tq::ui::OnCheckBoxClick(Ed1, [this] { Ed1Click(); });
  tq::ui::OnCheckBoxClick(Ed2, [this] { Ed2Click(); });

  auto* content = new QVBoxLayout;
  content->addWidget(Label1);
  content->addWidget(Label2);
  content->addWidget(EdTexto, 1);
  auto* count = new QHBoxLayout;
  count->addStretch(1);
  count->addWidget(Label4);
  count->addWidget(Lbchar);
  content->addLayout(count);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Edimp);
  auto* notices = new QVBoxLayout;
  notices->addWidget(Ed1);
  notices->addWidget(Ed2);
  bottom->addLayout(notices);
  content->addLayout(bottom);
  Finish(content, {EdTexto, Edimp_Sim, Edimp_Nao, Ed1, Ed2}, 640, 380);
}

void TTramelquin0014_041::Ed1Click() {
  // Checking one notice unchecks the other; unchecking leaves the other as it is.
  if (Ed1->isChecked()) Ed2->setChecked(false);
}

void TTramelquin0014_041::Ed2Click() {
  if (Ed2->isChecked()) Ed1->setChecked(false);
}

void TTramelquin0014_041::ShowCount() {
  // The count lives in the gate form, so it outlives the editor's own Limpar and closing. Without
  // a gate the label keeps its text.
  auto* gate = dynamic_cast<TTramelquin0014_04*>(Gate());
  if (gate) Lbchar->setText(QString::number(gate->textCount));
}

void TTramelquin0014_041::EdTextoKeyPress(char16_t& key) {
  // Enter (13) becomes Tab, so the text holds no line breaks and Enter is not counted.
  if (key == 13) {
    tq::ui::EnterAsTab(EdTexto, key);  // no line breaks here
    return;
  }
  auto* gate = dynamic_cast<TTramelquin0014_04*>(Gate());
  if (!gate) return;
  // Backspace (8) lowers the count but never below 0. After typing "abc" and one Backspace the
  // count is 2.
  if (key == 8) {
    if (gate->textCount > 0) {
      --gate->textCount;
      ShowCount();
    }
    return;
  }
  // The count is of keys pressed, not of the text's length: the 611th key raises it to 611 though
  // the limit keeps the text at 610.
  ++gate->textCount;  // any other character key, also one the limit then refuses
  ShowCount();
}

int TTramelquin0014_041::EdimpItemIndex() const {
  if (Edimp_Sim->isChecked()) return 0;
  if (Edimp_Nao->isChecked()) return 1;
  // -1 when neither button is checked, which Write stores as an empty text.
  return -1;
}

void TTramelquin0014_041::SetEdimpItemIndex(int index) {
  // Both are cleared first, so -1 leaves neither checked and 0 or 1 leaves only that one.
  SetChecked(Edimp_Sim, false);
  SetChecked(Edimp_Nao, false);
  if (index == 0) Edimp_Sim->setChecked(true);
  if (index == 1) Edimp_Nao->setChecked(true);
}

std::vector<std::string> TTramelquin0014_041::ShownFields() const { return {"TEXTO", "TRANSPORTE", "IMPRESSORA"}; }

void TTramelquin0014_041::ShowValues(const tq::core::FieldValues& stored) {
  const QString text = QString::fromStdString(stored.at("TEXTO"));
  // After showing stored text the count restarts at its length in QString units.
  if (auto* gate = dynamic_cast<TTramelquin0014_04*>(Gate())) gate->textCount = static_cast<int>(text.size());
  ShowCount();
  EdTexto->setPlainText(text);
  const std::string& transport = stored.at("TRANSPORTE");
  // Only the two known notices check a box; any other stored text leaves both unchecked.
  Ed1->setChecked(transport == tq::core::kNoticeNoCash);
  Ed2->setChecked(transport == tq::core::kNoticeNoValues);
  // Another stored value leaves the choice as it was.
  const std::string& impressora = stored.at("IMPRESSORA");
  if (impressora == "True")
    SetEdimpItemIndex(0);
  else if (impressora == "False")
    SetEdimpItemIndex(1);
  else if (impressora.empty())
    SetEdimpItemIndex(-1);
}

void TTramelquin0014_041::EmptyInputs() {
  EdTexto->clear();
  Ed1->setChecked(false);
  Ed2->setChecked(false);
  SetEdimpItemIndex(-1);
}

void TTramelquin0014_041::AfterLimpar() {
  Lbchar->clear();  // the count itself stays
  EdTexto->setFocus();
}

bool TTramelquin0014_041::Write() {
  const std::string text = EdTexto->toPlainText().toStdString();
  if (text.empty()) {
    // Default button 2 makes No the answer Enter gives.
    const auto answer = tq::ui::MessageBox(QString::fromUtf8(kMsgBlankText), QString::fromUtf8(kAttention),
                                           tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
    if (answer != tq::ui::Answer::Yes) return true;  // nothing written; the editor closes all the same
  }
  // At most one box is checked, so the order only picks Ed1 when both somehow are.
  const std::string transport = Ed1->isChecked()   ? tq::core::kNoticeNoCash
                                : Ed2->isChecked() ? tq::core::kNoticeNoValues
                                                   : "";
  const int item = EdimpItemIndex();
  // Stores the same "True"/"False"/"" texts ShowValues reads back.
  const std::string impressora = item == 0 ? "True" : item == 1 ? "False" : "";
  return WriteOverShown([&](tq::data::Table& t) {
    t.FieldByName("TEXTO").SetAsString(text);
    t.FieldByName("TRANSPORTE").SetAsString(transport);
    t.FieldByName("IMPRESSORA").SetAsString(impressora);
  });
}

// ------------------------------------------------------------ surcharge bands

TTramelquin0014_051::TTramelquin0014_051(QWidget* parent)
    : ParameterEditor(QStringLiteral("TTramelquin0014_051"), QString::fromUtf8("Ajuste de Acréscimos nas Tarifas"),
                      "TTramelquin0014_05", parent),
      TBSenha("Tramelquin2007", "tbsenha.db") {
  // The bands editor watches the password table like the minimum-hours one.
  TBSenha.SetIndexFieldNames("Ref");
  Watch(TBSenha);
  Label1 = MakeLabel(this, QString::fromUtf8("Cobrar 50% no valor à partir das :"), "Label1");
  Ed501 = MakeTimeEdit(this, "Ed501");
  Label2 = MakeLabel(this, QString::fromUtf8("até"), "Label2");
  Ed502 = MakeTimeEdit(this, "Ed502");
  Label3 = MakeLabel(this, QString::fromUtf8("Cobrar 100% no valor à partir das :"), "Label3");
  Ed100 = MakeTimeEdit(this, "Ed100");
  RichEdit1 = MakeNote(this, QString::fromUtf8("Observação: sem os horários de 50% preenchidos, o sistema cobra 50% "
                                               "sobre o valor da ordem das 18:00 às 21:59; sem o horário de 100%, "
                                               "cobra 100% a partir das 22:00."));
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0, Qt::AlignRight);
  grid->addWidget(Ed501, 0, 1);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(Ed502, 0, 3);
  grid->addWidget(Label3, 1, 0, Qt::AlignRight);
  grid->addWidget(Ed100, 1, 1);
  grid->setColumnStretch(4, 1);
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addWidget(RichEdit1);
  Finish(content, {Ed501, Ed502, Ed100}, 480, 220);
}

std::vector<std::string> TTramelquin0014_051::ShownFields() const { return {"50%1", "50%2", "100%"}; }

void TTramelquin0014_051::ShowValues(const tq::core::FieldValues& stored) {
  ShowTime(Ed501, stored.at("50%1"));
  ShowTime(Ed502, stored.at("50%2"));
  ShowTime(Ed100, stored.at("100%"));
}

void TTramelquin0014_051::EmptyInputs() {
  for (tq::ui::MaskEdit* e : {Ed501, Ed502, Ed100}) e->clear();
}

void TTramelquin0014_051::AfterLimpar() { Ed501->setFocus(); }

bool TTramelquin0014_051::Write() {
  tq::ui::MaskEdit* const edits[] = {Ed501, Ed502, Ed100};
  const char* const fields[] = {"50%1", "50%2", "100%"};
  // A blank limit keeps the stored one the editor showed (Confirmar writes
  // only while it is still stored).
  BandTexts stored;
  // A field missing from shown_ leaves its stored text empty.
  for (int i = 0; i < 3; ++i)
    if (const auto it = Shown().find(fields[i]); it != Shown().end()) stored[i] = it->second;
  BandTexts typed;
  for (int i = 0; i < 3; ++i) typed[i] = edits[i]->text().toStdString();
  // Checked before any write: a blank input keeps its stored band, and that stored band joins the
  // order check. A refusal writes nothing and keeps the editor open.
  if (const auto refusal = CheckSurchargeBands(typed, stored)) {
    ShowAttention(QString::fromStdString(refusal->message));
    // The focus goes to the input of the band the refusal names.
    edits[refusal->limit]->setFocus();
    return false;
  }
  // A blank edit leaves its limit as stored.
  return WriteOverShown([&](tq::data::Table& t) {
    // Only typed bands are assigned, so each blank one keeps whatever the row holds.
    for (int i = 0; i < 3; ++i)
      if (typed[i] != kBlankTime) t.FieldByName(fields[i]).SetAsString(typed[i]);
  });
}

// ------------------------------------------------------------ printer

TTramelquin0014_061::TTramelquin0014_061(QWidget* parent)
    : ParameterEditor(QStringLiteral("TTramelquin0014_061"),
                      QString::fromUtf8("Configuração da Impressora Matricial"), "TTramelquin0014_06", parent),
      TBImpressora("C:\\Tramelquin2007", "tbimpressora.db") {
  // The printer editor reads its own table in another folder, indexed on its single field, and
  // watches it for posts.
  TBImpressora.SetIndexFieldNames("Impressora");
  Watch(TBImpressora);
  Ed1 = new QRadioButton(QStringLiteral("Impressora Local"), this);
  Ed1->setObjectName(QStringLiteral("Ed1"));
  Ed2 = new QRadioButton(QStringLiteral("Impressora da Rede"), this);
  Ed2->setObjectName(QStringLiteral("Ed2"));
  Edcam = MakeEdit(this, "Edcam", 30, false);
  Edcam->setEnabled(false);
  SetBold(Edcam, true);
  tq::ui::OnRadioButtonClick(Ed1, [this] { PrinterChoiceClick(); });
  tq::ui::OnRadioButtonClick(Ed2, [this] { PrinterChoiceClick(); });
  auto* content = new QVBoxLayout;
  content->addWidget(Ed1);
  content->addWidget(Ed2);
  content->addWidget(Edcam);
  Finish(content, {Ed1, Ed2, Edcam}, 360, 170);
}

void TTramelquin0014_061::PrinterChoiceClick() {
  // The path is editable only for the network printer; while disabled it shows bold.
  if (Ed1->isChecked()) {
    Edcam->setEnabled(false);
    SetBold(Edcam, true);
  } else if (Ed2->isChecked()) {
    Edcam->setEnabled(true);
    SetBold(Edcam, false);
  }
}

void TTramelquin0014_061::ShowStoredPath(const QString& path) {
  (path.isEmpty() ? Ed1 : Ed2)->setChecked(true);
  Edcam->setEnabled(!path.isEmpty());
  SetBold(Edcam, path.isEmpty());
  if (!path.isEmpty()) Edcam->setText(path);
}

void TTramelquin0014_061::ShowValues(const tq::core::FieldValues& stored) {
  ShowStoredPath(QString::fromStdString(stored.at("Impressora")));
}

void TTramelquin0014_061::EmptyInputs() {
  Edcam->clear();
  // Neither choice is checked, so a Confirmar straight after Limpar writes nothing.
  SetChecked(Ed1, false);
  SetChecked(Ed2, false);
}

bool TTramelquin0014_061::Write() {
  std::string path;
  if (Ed1->isChecked()) {
    path.clear();  // the local port
  } else if (Ed2->isChecked()) {
    // A network printer needs a path; without one the user is told, the focus goes to Edcam and
    // the editor stays open.
    if (Edcam->text().isEmpty()) {
      tq::ui::MessageBox(QString::fromUtf8(kMsgNoPrinterPath), QString::fromUtf8(kAttention),
                         tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
      Edcam->setFocus();
      return false;
    }
    path = Edcam->text().toStdString();
  } else {
    // Returning false keeps the editor open, and no write is attempted.
    return false;  // neither chosen: nothing happens
  }
  // An empty text stores the local printer, matching how ShowStoredPath reads an empty path back.
  return WriteOverShown([&](tq::data::Table& t) { t.FieldByName("Impressora").SetAsString(path); });
}

}  // namespace tq::registrations
