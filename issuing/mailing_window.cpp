/*
 * A window that prints address labels for clients chosen in one of four ways: by registration date
 * range, by bairro, by city, or from a hand-built selection kept in the work table tbmaladireta.
 * The radio buttons Ed1 to Ed4 pick the mode, and ApplySelectionMode enables only that mode's
 * inputs. Ed5 picks between the ink-jet sheet and the dot-matrix labels. Gravar and Excluir add,
 * update and remove rows of the selection by client code. Imprimir either queries tbclientes
 * through Query1 or reads the selection, then passes the rows to the label printing functions.
 * Limpar and Retornar both empty the selection.
 */
#include "issuing/mailing_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

#include "core/data_module.h"
#include "core/parameters.h"
#include "core/record_picker.h"
#include "core/work_tables.h"
#include "forms/input_check.h"
#include "forms/person_fill.h"
#include "forms/dataset_grid.h"
#include "forms/field_check_handlers.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "forms/window_helpers.h"
#include "issuing/label_printing.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"
#include "platform/system/error_text.h"

namespace tq::issuing {

using namespace tq::forms;

// Starts null; the code here never sets it.
TTramelquin0024_0* Tramelquin0024_0 = nullptr;

namespace {

// Caller tag given to the client look-up through PersonFills.
constexpr char kTag[] = "mala_direta";

void Warn(const char* text) { ShowAttention(QString::fromUtf8(text)); }

// A date edit's text as a date: a blank or invalid date is a conversion error.
std::string DateText(const tq::ui::MaskEdit* edit) {
  // The text is returned as typed, not as the ISO form; DateToIso only decides whether it is a
  // date.
  const std::string text = edit->text().toStdString();
  if (tq::data::convert::DateToIso(text).empty())
    throw tq::ConversionError(tq::sys::QuotedValue(text, "'") + " não é uma data válida");
  return text;
}

// The button has no text of its own; ModeGroup puts its caption in a separate label beside it.
QRadioButton* ModeButton(QWidget* parent, const char* name) {
  auto* b = new QRadioButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// A group box whose caption line holds its mode button.
QGroupBox* ModeGroup(QWidget* parent, QRadioButton* mode, const char* caption, QLayout* contents) {
  auto* box = new QGroupBox(parent);
  auto* v = new QVBoxLayout(box);
  auto* head = new QHBoxLayout;
  head->addWidget(mode);
  head->addWidget(MakeLabel(box, QString::fromUtf8(caption)));
  head->addStretch(1);
  v->addLayout(head);
  v->addLayout(contents);
  return box;
}

}  // namespace

// The only fill: the client's name, address, bairro, city, UF and CEP are copied into the
// selection inputs.
std::vector<PersonFill> TTramelquin0024_0::PersonFills() {
  // The client to add to the selection; Enter in the empty edit opens the
  // client look-up.
  const PersonFill client{
      .person = Person::Client,
      .window = "TTramelquin0024_0",
      .callerTag = kTag,
      .codeEdit = "Edcodcli",
      .button = "Btn_ConsCli",
      .fills = {{"RAZAOSOCIAL", "Edcliente"}, {"ENDERECO1", "Edend"}, {"BAIRRO1", "Edbaic"},
                {"CIDADE1", "Edcidc"},        {"UF1", "Eduf"},       {"CEP1", "Edcep"}},
      .typedFocus = "Edend",
      .pickedFocus = "Edend",
  };
  return {client};
}

// Builds and lays out every widget and wires the handlers. It ends with all mode inputs, the grid
// and the selection buttons disabled until a mode button is clicked.
TTramelquin0024_0::TTramelquin0024_0(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0024_0"), parent),
      // The selection is this program's own (its private work tables), so
      // stations sharing the data folder never mix or empty each other's.
      TBMalaDireta(tq::core::WorkTableDatabaseName(), "tbmaladireta.db"),
      Query1("Tramelquin2007", "Select * from tbclientes"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(QString::fromUtf8(kMailingCaption));
  SetBorderIcons(0);  // Retornar is the way out
  // The grid lists the selection by name; refresh_ runs FormRefresh when TBMalaDireta posts.
  TBMalaDireta.SetIndexFieldNames("Nome");
  refresh_.WatchPosts(TBMalaDireta);

  ToolBar1 = MakeToolBar(this);
  Btn_Limpar = AddToolButton(ToolBar1, "Btn_Limpar", QStringLiteral("&Limpar"), QStringLiteral("Limpar campos"),
                             QStyle::SP_DialogResetButton, [this] { Btn_LimparClick(); });
  Btn_Imprimir = AddToolButton(ToolBar1, "Btn_Imprimir", QStringLiteral("&Imprimir"),
                               QString::fromUtf8("Imprimir etiquetas"), QStyle::SP_FileDialogListView,
                               [this] { Btn_ImprimirClick(); });
  Btn_Retornar =
      AddToolButton(ToolBar1, "Btn_Retornar", QStringLiteral("&Retornar"), QStringLiteral("Retornar ao menu"),
                    QStyle::SP_ArrowBack, [this] { Btn_RetornarClick(); });
  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBold(Lbdata, true);

  // Item 0 prints the sheet and item 1 the dot-matrix labels; no item is chosen until the user
  // picks one.
  Ed5 = new tq::ui::RadioGroup(QStringLiteral("Ed5"), QStringLiteral("    Tipo de Impressão :    "),
                               {QStringLiteral("Jato de Tinta "),
                                QStringLiteral("Matricial (Mod. Etiq. 2 carreiras 89 X 23)")},
                               2, this);
  Ed1 = ModeButton(this, "Ed1");
  Ed2 = ModeButton(this, "Ed2");
  Ed3 = ModeButton(this, "Ed3");
  Ed4 = ModeButton(this, "Ed4");
  // The four buttons sit in different group boxes, so this group is what keeps only one of them
  // checked.
  modes_ = new QButtonGroup(this);
  for (QRadioButton* b : {Ed1, Ed2, Ed3, Ed4}) modes_->addButton(b);

  Eddata1 = MakeMaskEdit(this, "Eddata1", "!99/99/9999;1;_");
  Eddata2 = MakeMaskEdit(this, "Eddata2", "!99/99/9999;1;_");
  Edbai = MakeEdit(this, "Edbai", 30);
  Edcid = MakeEdit(this, "Edcid", 30);
  Edcodcli = MakeEdit(this, "Edcodcli", 6);
  Edcliente = MakeEdit(this, "Edcliente", 0);
  Edend = MakeEdit(this, "Edend", 60);
  Edbaic = MakeEdit(this, "Edbaic", 30);
  Edcidc = MakeEdit(this, "Edcidc", 30);
  Eduf = MakeCombo(this, "Eduf", UfList(), 2);
  Edcep = MakeMaskEdit(this, "Edcep", "99999-999;1;_");
  Btn_ConsCli = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "C&onsultar", this);
  Btn_ConsCli->setObjectName(QStringLiteral("Btn_ConsCli"));
  Btn_GravarC = new QPushButton(QStringLiteral("&Gravar"), this);
  Btn_GravarC->setObjectName(QStringLiteral("Btn_GravarC"));
  Btn_ExcluirC = new QPushButton(QStringLiteral("&Excluir"), this);
  Btn_ExcluirC->setObjectName(QStringLiteral("Btn_ExcluirC"));
  Btn_LimparC = new QPushButton(QStringLiteral("&Limpar"), this);
  Btn_LimparC->setObjectName(QStringLiteral("Btn_LimparC"));
  DBGrid1 = new DatasetGrid("DBGrid1",
                            {{"Nome", QString::fromUtf8("Razão Social do Cliente"), 260, Qt::AlignCenter},
                             {"Endereco", QString::fromUtf8("Endereço"), 220, Qt::AlignCenter},
                             {"Bairro", QStringLiteral("Bairro"), 130, Qt::AlignCenter},
                             {"Cidade", QStringLiteral("Cidade"), 130, Qt::AlignCenter},
                             {"Uf", QStringLiteral("UF"), 40, Qt::AlignCenter},
                             {"Cep", QStringLiteral("CEP"), 80, Qt::AlignCenter}},
                            this);
  for (QWidget* w : std::initializer_list<QWidget*>{Eddata1, Eddata2, Edcep}) w->setFixedWidth(95);
  Edcodcli->setFixedWidth(70);
  Eduf->setFixedWidth(60);

  auto label = [this](const char* text) { return MakeLabel(this, QString::fromUtf8(text)); };
  auto* dates = new QHBoxLayout;
  dates->addWidget(label("De :"));
  dates->addWidget(Eddata1);
  dates->addWidget(label("Até :"));
  dates->addWidget(Eddata2);
  dates->addStretch(1);
  auto* bairro = new QHBoxLayout;
  bairro->addWidget(label("Bairro :"));
  bairro->addWidget(Edbai, 1);
  auto* city = new QHBoxLayout;
  city->addWidget(label("Cidade :"));
  city->addWidget(Edcid, 1);
  auto* selection = new QGridLayout;
  selection->addWidget(label("Cliente :"), 0, 0, Qt::AlignRight);
  auto* client = new QHBoxLayout;
  client->addWidget(Edcodcli);
  client->addWidget(Edcliente, 1);
  client->addWidget(Btn_ConsCli);
  selection->addLayout(client, 0, 1);
  selection->addWidget(label("Endereço :"), 1, 0, Qt::AlignRight);
  selection->addWidget(Edend, 1, 1);
  selection->addWidget(label("Bairro :"), 2, 0, Qt::AlignRight);
  auto* place = new QHBoxLayout;
  place->addWidget(Edbaic, 1);
  place->addWidget(label("Cidade :"));
  place->addWidget(Edcidc, 1);
  place->addWidget(label("UF :"));
  place->addWidget(Eduf);
  place->addWidget(label("CEP :"));
  place->addWidget(Edcep);
  selection->addLayout(place, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Btn_GravarC);
  buttons->addWidget(Btn_ExcluirC);
  buttons->addWidget(Btn_LimparC);
  selection->addLayout(buttons, 3, 1);
  selection->addWidget(DBGrid1, 4, 0, 1, 2);

  auto* top = new QHBoxLayout;
  top->addWidget(ToolBar1);
  top->addStretch(1);
  top->addWidget(Lbdata);
  auto* criteria = new QHBoxLayout;
  criteria->addWidget(ModeGroup(this, Ed1, "      Por Data de Cadastramento :    ", dates));
  criteria->addWidget(ModeGroup(this, Ed2, "      Por Bairro :    ", bairro));
  criteria->addWidget(ModeGroup(this, Ed3, "      Por Cidade :    ", city));
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(Ed5);
  root->addLayout(criteria);
  root->addWidget(ModeGroup(this, Ed4, "       Por Seleção :    ", selection), 1);
  resize(801, 547);

  // Edcliente is left out of the tab chain; it is never enabled and is filled from the client
  // code.
  QWidget* tabs[] = {Eddata1, Eddata2, Edbai, Edcid, Edcodcli, Btn_ConsCli, Edend, Edbaic, Edcidc, Eduf, Edcep};
  for (size_t i = 1; i < std::size(tabs); ++i) setTabOrder(tabs[i - 1], tabs[i]);

  // A click on any mode button reapplies the mode, which clears the inputs of every mode.
  for (QRadioButton* b : {Ed1, Ed2, Ed3, Ed4}) tq::ui::OnRadioButtonClick(b, [this] { ApplySelectionMode(); });
  tq::ui::OnExit(Eddata1, [this] { Eddata1Exit(); });
  tq::ui::OnExit(Eddata2, [this] { Eddata2Exit(); });
  tq::ui::OnClick(Btn_GravarC, [this] { Btn_GravarCClick(); });
  tq::ui::OnClick(Btn_ExcluirC, [this] { Btn_ExcluirCClick(); });
  connect(Btn_LimparC, &QPushButton::clicked, this, tq::ui::Guarded([this] { Btn_LimparCClick(); }));

  InstallPersonFills(this, PersonFills());

  // The grid edits TBMalaDireta in place, but stays disabled outside mode 4.
  DBGrid1->EditInPlace(TBMalaDireta);
  DisableMailingInputs();
  DBGrid1->setEnabled(false);
}

TTramelquin0024_0::~TTramelquin0024_0() = default;

void TTramelquin0024_0::FormActivate() {
  // Shows today's date each time the window is activated.
  refresh_.InstallAsActivationHandler();
  Lbdata->setText(tq::ui::TodayText());
}

void TTramelquin0024_0::FormShow() { FormRefresh(); }

void TTramelquin0024_0::FormRefresh() {
  // Refreshes only when the table is open; ShowSelection then loads the grid or empties it.
  tq::data::RefreshGroup::RefreshIfOpen(TBMalaDireta);
  ShowSelection();
}

void TTramelquin0024_0::ShowSelection() {
  if (TBMalaDireta.Active())
    DBGrid1->Load(TBMalaDireta);
  else
    DBGrid1->Clear();
}

// The index is changed while the table is closed. Callers use "Codigo" before FindKey by code and
// "Nome" for listing.
void TTramelquin0024_0::ReopenSelection(const char* order) {
  TBMalaDireta.Close();
  TBMalaDireta.SetIndexFieldNames(order);
  TBMalaDireta.Open();
}

// Returns 1 to 4 for Ed1 to Ed4, or 0 when none is checked, as after ResetMailingForm.
int TTramelquin0024_0::Mode() const {
  const QRadioButton* buttons[] = {Ed1, Ed2, Ed3, Ed4};
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->isChecked()) return i + 1;
  return 0;
}

// ------------------------------------------------------------- operations

void TTramelquin0024_0::ResetMailingForm() {
  // An exclusive group will not let its checked button be unchecked, so exclusivity is off while
  // all four are cleared.
  modes_->setExclusive(false);
  for (QRadioButton* b : {Ed1, Ed2, Ed3, Ed4}) SetChecked(b, false);
  modes_->setExclusive(true);
  // -1 means no printing type; Btn_ImprimirClick then warns and prints nothing.
  Ed5->SetItemIndex(-1);
  for (tq::ui::MaskEdit* e : {Eddata1, Eddata2}) e->clear();
  for (tq::ui::Edit* e : {Edbai, Edcid}) e->clear();
  ClearSelectionInputs();
  // The selection is emptied, all of it or (a row held by another station)
  // none of it.
  ReopenSelection("Nome");
  // EmptyTable needs the table open, hence the reopen first. Closing afterwards makes
  // ShowSelection clear the grid.
  TBMalaDireta.EmptyTable();
  TBMalaDireta.Close();
  ShowSelection();
}

void TTramelquin0024_0::ClearSelectionInputs() {
  NewCarryState();  // a client look-up opened for the entry cleared carries nothing
  for (tq::ui::Edit* e : {Edcodcli, Edcliente, Edend, Edbaic, Edcidc}) e->clear();
  Eduf->setEditText(QString());
  Edcep->clear();
}

// Bold marks an input as unavailable, as ApplySelectionMode does for inputs outside the chosen
// mode.
void TTramelquin0024_0::DisableMailingInputs() {
  for (QWidget* w : std::initializer_list<QWidget*>{Btn_ConsCli, Btn_GravarC, Btn_ExcluirC, Btn_LimparC})
    w->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Eddata1, Eddata2, Edbai, Edcid, Edcodcli, Edcliente, Edend,
                                                    Edbaic, Edcidc, Eduf, Edcep}) {
    w->setEnabled(false);
    SetBold(w, true);
  }
}

// Returns true only when all six inputs are filled; otherwise it warns and focuses the first blank
// input.
bool TTramelquin0024_0::ValidateMailingEntry() {
  // The inputs left empty, by the names the window shows; the name comes
  // from the client's code.
  const std::pair<bool, const char*> inputs[] = {
      {Edcodcli->text().isEmpty() || Edcliente->text().isEmpty(), "Cliente"},
      {Edend->text().isEmpty(), "Endereço"},
      {Edbaic->text().isEmpty(), "Bairro"},
      {Edcidc->text().isEmpty(), "Cidade"},
      {Eduf->currentText().isEmpty(), "UF"},
      {Edcep->isBlank(), "CEP"}};
  QStringList blank;
  for (const auto& [empty, name] : inputs)
    if (empty) blank << QString::fromUtf8(name);
  if (blank.isEmpty()) return true;
  // With all six blank, one general message is shown. Otherwise the names are joined, for example
  // "Bairro, Cidade e UF" for three or "Endereço e UF" for two, and a single name uses the
  // one-input message.
  if (blank.size() == static_cast<int>(std::size(inputs))) {
    Warn(kMsgMailingBlank);
  } else {
    const QString names =
        blank.size() == 1 ? blank[0] : blank.mid(0, blank.size() - 1).join(", ") + QStringLiteral(" e ") + blank.last();
    ShowAttention(QString::fromUtf8(blank.size() == 1 ? kMsgMailingInputBlank : kMsgMailingInputsBlank).arg(names));
  }
  // The first input to fill gets the focus (the client's code for the client).
  QWidget* first[] = {Edcodcli, Edend, Edbaic, Edcidc, Eduf, Edcep};
  // first[] is parallel to inputs, so index i focuses the input named by entry i.
  for (std::size_t i = 0; i < std::size(inputs); ++i)
    if (inputs[i].first) {
      first[i]->setFocus();
      break;
    }
  return false;
}

// Expects TBMalaDireta in Edit or Insert state, as Btn_GravarCClick leaves it. Closing and opening
// after the post reads the table again.
void TTramelquin0024_0::WriteMailingEntry() {
  SetField(TBMalaDireta, "Codigo", Edcodcli->text());
  SetField(TBMalaDireta, "Nome", Edcliente->text());
  SetField(TBMalaDireta, "Endereco", Edend->text());
  SetField(TBMalaDireta, "Bairro", Edbaic->text());
  SetField(TBMalaDireta, "Cidade", Edcidc->text());
  SetField(TBMalaDireta, "Uf", Eduf->currentText());
  SetField(TBMalaDireta, "Cep", Edcep->text());
  TBMalaDireta.Post();  // the after-post rule saves, flushes and refreshes
  TBMalaDireta.Close();
  TBMalaDireta.Open();
}

// Does nothing with no mode checked. Mode 1 starts both dates at today; every other mode clears
// them.
void TTramelquin0024_0::ApplySelectionMode() {
  const int mode = Mode();
  if (mode == 0) return;
  for (tq::ui::MaskEdit* e : {Eddata1, Eddata2}) {
    if (mode == 1)
      e->setText(tq::ui::TodayText());
    else
      e->clear();
  }
  Edbai->clear();
  Edcid->clear();
  ClearSelectionInputs();
  // The selection is closed on every mode change, so the grid is empty until something reopens it.
  TBMalaDireta.Close();
  ShowSelection();
  // Each input is enabled only in its own mode. Edcliente is paired with mode 0, which never
  // reaches here, so it always stays disabled and bold.
  const std::vector<std::pair<QWidget*, int>> inputs = {
      {Eddata1, 1}, {Eddata2, 1}, {Edbai, 2},  {Edcid, 3},   {Edcodcli, 4}, {Edend, 4},
      {Edbaic, 4},  {Edcidc, 4},  {Eduf, 4},   {Edcep, 4},   {Edcliente, 0}};
  for (auto [w, m] : inputs) {
    w->setEnabled(m == mode);
    SetBold(w, m != mode);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, Btn_ConsCli, Btn_GravarC, Btn_ExcluirC, Btn_LimparC})
    w->setEnabled(mode == 4);
  QWidget* focus[] = {Eddata1, Edbai, Edcid, Edcodcli};
  // mode is 1 to 4 here, so mode - 1 indexes the first input of that mode.
  focus[mode - 1]->setFocus();
}

// --------------------------------------------------------------- handlers

void TTramelquin0024_0::Eddata1Exit() { CheckDateField(Eddata1, DateCheckVariant::Basic); }
void TTramelquin0024_0::Eddata2Exit() { CheckDateField(Eddata2, DateCheckVariant::Basic); }

// A code already in the selection has its row updated, and a new code gets a new row, so the
// selection holds at most one row per code.
void TTramelquin0024_0::Btn_GravarCClick() {
  if (RunInputChecks(this) && ValidateMailingEntry()) {
    ReopenSelection("Codigo");
    const std::string code = Edcodcli->text().trimmed().toStdString();
    if (TBMalaDireta.FindKey({code}))
      TBMalaDireta.Edit();
    else
      TBMalaDireta.Insert();
    WriteMailingEntry();
    ClearSelectionInputs();
    Edcodcli->setFocus();
  }
  // Runs even when a check fails, so the table is always left open by name and the grid relisted.
  ReopenSelection("Nome");
  ShowSelection();
}

void TTramelquin0024_0::Btn_ExcluirCClick() {
  const std::string code = Edcodcli->text().trimmed().toStdString();
  // An empty code removes nothing and only warns.
  if (code.empty()) {
    Warn(kMsgMailingSelectToRemove);
    return;
  }
  const auto answer = tq::ui::MessageBox(QString::fromUtf8(kMsgMailingRemove), QString::fromUtf8(kAttention),
                                         tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
  if (answer != tq::ui::Answer::Yes) return;
  std::optional<tq::data::EngineError> refused;  // after the removal's commit
  bool removed = false;
  NothingStoredIfRefused(kMsgNothingDeleted, [&] {
    // Inside NothingStoredIfRefused, removed is set only after Delete has been reached, and
    // refused holds the engine error that StoredOrRefused returned.
    ReopenSelection("Codigo");
    // Only the row of this very code is removed; a code without a row removes nothing.
    if (!TBMalaDireta.FindKey({code})) return;
    refused = StoredOrRefused([&] { TBMalaDireta.Delete(); });
    removed = true;
    ReadAfterStored(refused, [&] { TBMalaDireta.SaveAndFlush(); });
  });
  auto showSelection = [&] {
    ReopenSelection("Nome");
    ShowSelection();
  };
  // After a removal the relisting goes through ReadAfterStored with refused; without one the
  // selection is relisted directly.
  if (removed)
    ReadAfterStored(refused, showSelection);
  else
    showSelection();
  if (refused) {
    // Not read again: the selection as listed, but the client removed.
    for (int r = DBGrid1->RowCount(); r-- > 0;)
      if (DBGrid1->Value(r, "Codigo") == code) DBGrid1->RemoveRow(r);
  }
  ClearSelectionInputs();
  Edcodcli->setFocus();
  // The removed-then-refused message shows only when an engine error was kept.
  if (refused)
    SayStoredThenRefused(QString::fromUtf8(kMsgMailingRemoved).arg(QString::fromStdString(code)) +
                             QString::fromUtf8(kMsgThenRefusedAfterDeletion),
                         *refused);
}

void TTramelquin0024_0::Btn_LimparCClick() { ClearSelectionInputs(); }

// Besides emptying the selection and the criteria, this leaves every input disabled until a mode
// button is clicked again.
void TTramelquin0024_0::Btn_LimparClick() {
  ResetMailingForm();
  DisableMailingInputs();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

// The selection is emptied on the way out, so the next opening starts with none.
void TTramelquin0024_0::Btn_RetornarClick() {
  ResetMailingForm();
  DisableMailingInputs();
  TBMalaDireta.Close();
  Close();
}

// Any mode other than 1 or 2 queries by city. For mode 1 an invalid date throws before the query
// opens. Returns true only when the first row has a client code. The query is left open, at its
// first row, for ReadLabelRows.
bool TTramelquin0024_0::SelectClients(int mode) {
  Query1.Close();
  if (mode == 1) {
    Query1.SetSQL("Select * from tbclientes Where Data >= :de and Data <= :ate");
    const std::string from = DateText(Eddata1), to = DateText(Eddata2);
    Query1.ParamByName("de").SetAsDate(from);
    Query1.ParamByName("ate").SetAsDate(to);
  } else if (mode == 2) {
    Query1.SetSQL("Select * from tbclientes Where Bairro1 = :bairro");
    Query1.ParamByName("bairro").SetAsString(Edbai->text().toStdString());
  } else {
    Query1.SetSQL("Select * from tbclientes Where Cidade1 = :cidade");
    Query1.ParamByName("cidade").SetAsString(Edcid->text().toStdString());
  }
  Query1.Open();
  Query1.First();
  if (!Query1.Eof() && !Query1.FieldByName("CodCli").AsString().empty()) return true;
  Warn(mode == 1 ? kMsgNoClientInPeriod : mode == 2 ? kMsgNoClientInBairro : kMsgNoClientInCity);
  return false;
}

void TTramelquin0024_0::Btn_ImprimirClick() {
  const int mode = Mode();
  // For modes 1 to 3 the query, and its warning when no client matches, runs before the printing
  // type is checked; with no mode checked, found is false and nothing prints.
  const bool found = mode >= 1 && mode <= 3 && SelectClients(mode);
  const int printing = Ed5->ItemIndex();
  if (printing < 0) {
    Warn(kMsgChoosePrinting);
    return;
  }
  if (mode == 4) {
    ReopenSelection("Nome");
    ShowSelection();
    TBMalaDireta.First();
    // An empty selection, or a first row without a code, warns and prints nothing.
    if (TBMalaDireta.Eof() || TBMalaDireta.FieldByName("Codigo").AsString().empty()) {
      Warn(kMsgNoClientSelected);
      return;
    }
    if (printing == 0)
      PrintLabelSheetFromSelection();
    else
      PrintMatrixLabelsFromSelection();
  } else if (found) {
    if (printing == 0)
      PrintLabelSheetFromQuery();
    else
      PrintMatrixLabelsFromQuery();
  }
}

// Reads every client the query selected, using the tbclientes field names.
void TTramelquin0024_0::PrintLabelSheetFromQuery() { PrintLabelSheets(ReadLabelRows(Query1, kClientLabelFields)); }

void TTramelquin0024_0::PrintLabelSheetFromSelection() {
  // Closing and opening reads the selection again before its rows are collected.
  TBMalaDireta.Close();
  TBMalaDireta.Open();
  PrintLabelSheets(ReadLabelRows(TBMalaDireta, kSelectionLabelFields));
}

// The dot-matrix destination comes from the printer settings in TBImpressora.
void TTramelquin0024_0::PrintMatrixLabelsFromQuery() {
  PrintMatrixLabels(ReadLabelRows(Query1, kClientLabelFields),
                    tq::core::LabelPrinterDestination(Data().TBImpressora));
}

// TBMalaDireta is open here, as Btn_ImprimirClick reopened it before calling.
void TTramelquin0024_0::PrintMatrixLabelsFromSelection() {
  PrintMatrixLabels(ReadLabelRows(TBMalaDireta, kSelectionLabelFields),
                    tq::core::LabelPrinterDestination(Data().TBImpressora));
}

}  // namespace tq::issuing
