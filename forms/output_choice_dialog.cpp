/*
 * Builds the print-destination dialog for every document code in a static member table, plus free
 * functions that register and show it. The constructor takes the document's catalogue row and
 * member flags. It lays out a toolbar, a radio group of destinations, a path edit with a folder
 * button and, for copy members, the copy and bar code boxes. Choosing an item runs EdtipClick,
 * which enables or disables the path edit and proposes the default path. Imprimir commits the
 * document's window, checks the choice, and DispatchDocument calls the writer for the item with
 * Choice(). pathNumber_ and pathProposed_ let the proposed path follow the number shown in the
 * document's window each time the dialog is shown or activated.
 */
#include "forms/output_choice_dialog.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <stdexcept>

#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/images.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"

namespace tq::forms {
namespace {

using Extras = OutputChoiceMember::Extras;

// Throws instead of returning null, so callers can use the reference directly; an unknown code
// aborts even the constructor's initialiser list with std::invalid_argument.
const tq::output::DocumentInfo& DocumentOf(const std::string& code) {
  const tq::output::DocumentInfo* doc = tq::output::FindDocument(code);
  if (!doc) throw std::invalid_argument("Documento desconhecido: " + code);
  return *doc;
}

// The items of Edtip: lists A, B and C of the catalogue.
QStringList ItemsOf(const tq::output::DocumentInfo& doc) {
  // DispatchDocument sends index 0 to ImpDeskJet and index 1 to ImpMatricial, so those two entries
  // must stay first in every list; only a four-item list has the index 2 that PathEditedFor can
  // treat as the HTML item.
  switch (doc.itemList) {
    case 'A': return {"Jato de Tinta ou LaserJet", "Matricial", "Criar um Arquivo"};
    case 'B': return {"Jato de Tinta", "Matricial", "Criar um Arquivo"};
    default: return {"Jato de Tinta", "Matricial", "HTML", "Criar um Arquivo"};
  }
}

// Whitespace counts as blank: "   " is blank just like "".
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The folder a path without extension lies in, on this host.
std::filesystem::path FolderOf(const QString& path) {
  // Choice compares the typed path's folder with the default path's folder; normalising makes
  // "a/./b/x" and "a/b/x" give the same folder.
  return tq::sys::ResolvePath(path.toStdString()).parent_path().lexically_normal();
}

// Where the folder browser opens for `path`: the folder it names, else the
// folder the file would go to, else the nearest folder above that exists
// (the default folder is made only when a file is written); nothing when
// the path is blank.
std::filesystem::path BrowserStart(const QString& path) {
  if (Blank(path)) return {};
  std::filesystem::path folder = tq::sys::ResolvePath(path.toStdString()).lexically_normal();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return folder;
  // Walks upward one level at a time and stops at the root, where parent_path returns the path
  // itself; is_directory errors go to ec, so an unreadable level just moves the search up.
  for (folder = folder.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (std::filesystem::is_directory(folder, ec)) return folder;
    if (folder == folder.parent_path()) break;
  }
  // Empty when no level exists, for example a relative path whose first component is missing.
  return {};
}

}  // namespace

// Built once on first call; FindOutputChoiceMember scans it in this order and returns the first
// match. An empty number control means the default path gets no number appended.
const std::vector<OutputChoiceMember>& OutputChoiceMembers() {
  // code, modal, HTML edits the path, extras, reset after Imprimir, number control
  static const std::vector<OutputChoiceMember> members = {
      {"11_0", false, false, Extras::RecordListing, false, ""},
      {"12_0", false, false, Extras::RecordListing, false, ""},
      {"13_0", true, false, Extras::RecordListing, false, ""},
      {"21_0", false, true, Extras::CopiesAndBarcode, false, "Edcomanda"},
      {"23_0", false, false, Extras::Copies, false, "Edrecibo"},
      {"41_0", true, true, Extras::None, true, ""},
      {"42_0", true, true, Extras::None, false, ""},
      {"43_0", true, false, Extras::None, false, ""},
      {"44_0", true, true, Extras::None, false, ""},
      {"45_0", true, true, Extras::None, false, ""},
      {"46_0", true, true, Extras::None, false, ""},
      {"47_0", true, true, Extras::None, false, ""},
      {"48_0", true, true, Extras::None, false, ""},
      {"49_01", true, true, Extras::None, false, ""},
      {"49_02", true, true, Extras::None, false, ""},
      {"4a_01", true, true, Extras::None, false, ""},
      {"4a_02", true, true, Extras::None, false, ""},
      {"4b_01", true, true, Extras::None, false, ""},
      {"4b_02", true, true, Extras::None, false, ""},
      {"4c_0", true, true, Extras::None, false, ""},
      {"4d_0", true, true, Extras::None, false, ""},
      {"4e_01", true, true, Extras::None, false, ""},
      {"4e_02", true, true, Extras::None, false, ""},
      {"4f_01", true, true, Extras::None, false, ""},
      {"4f_02", true, true, Extras::None, false, ""},
      {"61_0", false, false, Extras::None, false, ""},
      {"64_0", true, true, Extras::None, false, ""},
  };
  return members;
}

// Matches either the document code or the catalogue's dialog class; DocumentOf throws if a code of
// the table is missing from the catalogue, so every code here must exist there.
const OutputChoiceMember* FindOutputChoiceMember(const std::string& key) {
  for (const OutputChoiceMember& m : OutputChoiceMembers())
    if (key == m.code || key == DocumentOf(m.code).dialog) return &m;
  return nullptr;
}

// DocumentOf runs twice, once for the base-class name and once for doc_, so an unknown code throws
// before any widget exists; a known code with no table row throws at the check below.
OutputChoiceDialog::OutputChoiceDialog(const std::string& code, QWidget* parent)
    : tq::ui::Form(QString::fromLatin1(DocumentOf(code).dialog), parent), doc_(DocumentOf(code)) {
  const OutputChoiceMember* m = FindOutputChoiceMember(code);
  if (!m) throw std::invalid_argument("Documento sem diálogo de impressão: " + code);
  member_ = *m;
  setWindowTitle(QString::fromUtf8(kOutputChoiceCaption));
  SetBorderIcons(tq::ui::biMinimize | tq::ui::biMaximize);

  ToolBar1 = MakeToolBar(this);
  // Wraps a member-function pointer so each tool button calls its handler on this dialog; Limpar
  // and Retornar pass TypedInput::Discard, while Imprimir keeps the default Commit.
  auto button = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                       void (OutputChoiceDialog::*handler)(), TypedInput typed = TypedInput::Commit) {
    return AddToolButton(ToolBar1, name, QString::fromUtf8(caption), QString::fromUtf8(hint), icon,
                         [this, handler] { (this->*handler)(); }, typed);
  };
  Btn_Limpar = button("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton,
                      &OutputChoiceDialog::Btn_LimparClick, TypedInput::Discard);
  Btn_Imprimir = button("Btn_Imprimir", "&Imprimir", "Imprimir relatório", QStyle::SP_FileDialogListView,
                        &OutputChoiceDialog::Btn_ImprimirClick);
  Btn_Retornar = button("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack,
                        &OutputChoiceDialog::Btn_RetornarClick, TypedInput::Discard);

  Lbdata = MakeLabel(this, QString(), "Lbdata");
  Lbdata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = Lbdata->font();
  bold.setBold(true);
  Lbdata->setFont(bold);

  Edtip = new tq::ui::RadioGroup(QStringLiteral("Edtip"), QStringLiteral("    Tipo de Impressora :    "),
                                 ItemsOf(doc_), 2, this);
  // Every click runs EdtipClick, which proposes the default path again, so text typed into the
  // path edit is replaced whenever the item changes.
  Edtip->OnClick([this] { EdtipClick(); });

  Label5 = MakeLabel(this, QStringLiteral("Informe o Caminho aonde o arquivo deve ser gerado e o nome :"), "Label5");
  Edcam = MakeEdit(this, "Edcam", 0, false);
  Edcam->setMinimumWidth(420);
  Btn_Caminho = new QToolButton(this);
  Btn_Caminho->setObjectName(QStringLiteral("Btn_Caminho"));
  Btn_Caminho->setIcon(tq::ui::StandardIcon(QStyle::SP_DirOpenIcon));
  Btn_Caminho->setCursor(Qt::PointingHandCursor);
  tq::ui::SetHint(Btn_Caminho, QString::fromUtf8("Localizar Diretório"));
  tq::ui::OnClick(Btn_Caminho, [this] { Btn_CaminhoClick(); });

  auto* top = new QHBoxLayout;
  top->addWidget(ToolBar1);
  top->addStretch(1);
  top->addWidget(Lbdata);
  // Left empty here; subclasses with criteria of their own fill it through CriteriaArea, which
  // places them between the top row and the radio group.
  criteria_ = new QVBoxLayout;
  auto* path = new QHBoxLayout;
  path->addWidget(Edcam, 1);
  path->addWidget(Btn_Caminho);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(criteria_);
  root->addWidget(Edtip);
  root->addWidget(Label5);
  root->addLayout(path);

  // Ed1, Ed2 and Ed_Bar are created only for copy members and stay null otherwise;
  // Btn_ImprimirClick then counts the copy choice as made, and Choice reports them as unchecked.
  if (member_.extras == Extras::Copies || member_.extras == Extras::CopiesAndBarcode) {
    Ed1 = new QCheckBox(QStringLiteral("1 Via ou Formulario Carbonado"), this);
    Ed1->setObjectName(QStringLiteral("Ed1"));
    Ed2 = new QCheckBox(QStringLiteral("2 Vias ou Formulario Comum"), this);
    Ed2->setObjectName(QStringLiteral("Ed2"));
    tq::ui::OnCheckBoxClick(Ed1, [this] { Ed1Click(); });
    tq::ui::OnCheckBoxClick(Ed2, [this] { Ed2Click(); });
    root->addWidget(Ed1);
    root->addWidget(Ed2);
    if (member_.extras == Extras::CopiesAndBarcode) {
      Ed_Bar = new QCheckBox(QString::fromUtf8("Código de Barras (Somente para Impressão Jato de Tinta)"), this);
      Ed_Bar->setObjectName(QStringLiteral("Ed_Bar"));
      root->addWidget(Ed_Bar);
    }
  }
  root->addStretch(1);
  // The design state: no item, an empty path edit, disabled and bold, until
  // the first choice, Limpar or Retornar proposes the default path.
  Btn_Caminho->setEnabled(false);
  Edcam->setEnabled(false);
  QFont f = Edcam->font();
  f.setBold(true);
  Edcam->setFont(f);
}

OutputChoiceDialog::~OutputChoiceDialog() = default;

void OutputChoiceDialog::Warn(const char* text) { ShowAttention(QString::fromUtf8(text)); }

// Empty when the member has no number control or the document's window is not found; otherwise it
// is the text of that control in the window, such as "125".
QString OutputChoiceDialog::NumberOnView() const {
  if (!*member_.numberControl) return {};
  QWidget* window = tq::core::FindForm(doc_.window);
  return window ? tq::ui::ControlText(tq::ui::FindControl(window, QString::fromLatin1(member_.numberControl)))
                : QString();
}

// With a catalogue path P and the window showing 125, the result is P followed by 125; without a
// number it is P alone.
QString OutputChoiceDialog::DefaultPath() const { return QString::fromUtf8(doc_.defaultPath) + NumberOnView(); }

// Does nothing while the edit is still in its empty design state, for members without a number
// control, and when the number is unchanged; otherwise it overwrites even a typed path with the
// new default and leaves the edit's enabled state alone.
void OutputChoiceDialog::FollowDocumentOnView() {
  if (!pathProposed_ || !*member_.numberControl || NumberOnView() == pathNumber_) return;
  Edcam->setText(DefaultPath());
  pathNumber_ = NumberOnView();
}

// The file item always edits the path; index 2 does so only for an htmlPath member whose list has
// four items, otherwise the edit stays disabled and shows the default.
bool OutputChoiceDialog::PathEditedFor(int index) const {
  if (index == tq::output::FileItem(doc_)) return true;
  return member_.htmlPath && tq::output::ItemCount(doc_) == 4 && index == 2;
}

// Every call resets the text to the default and records the number used, which
// FollowDocumentOnView later compares against; setting pathProposed_ ends the empty design state.
void OutputChoiceDialog::SetPathEditable(bool editable) {
  Btn_Caminho->setEnabled(editable);
  Edcam->setText(DefaultPath());
  pathNumber_ = NumberOnView();
  pathProposed_ = true;
  Edcam->setEnabled(editable);
  QFont f = Edcam->font();
  f.setBold(!editable);  // bold while disabled, normal while it can be typed in
  Edcam->setFont(f);
}

void OutputChoiceDialog::ClearDialog() {
  // Index -1 deselects every item, so Imprimir warns until a new item is chosen.
  Edtip->SetItemIndex(-1);
  SetPathEditable(false);
  if (Ed1) Ed1->setChecked(false);
  if (Ed2) Ed2->setChecked(false);
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void OutputChoiceDialog::FormShow() { FollowDocumentOnView(); }

void OutputChoiceDialog::FormActivate() {
  // Refreshes the date on every activation, not only at construction.
  Lbdata->setText(tq::ui::TodayText());
  FollowDocumentOnView();
}

void OutputChoiceDialog::Btn_LimparClick() { ClearDialog(); }

void OutputChoiceDialog::Btn_RetornarClick() {
  // Clearing before closing makes the next showing start with no item chosen and the default path.
  ClearDialog();
  Close();
}

bool OutputChoiceDialog::CommitDocumentWindow() {
  QWidget* window = tq::core::FindForm(doc_.window);
  // Nothing needs committing when the document's window is not open or is this dialog; otherwise
  // CommitInputs decides, and false stops the print before any check.
  return !window || window == this || tq::ui::CommitInputs(window);
}

void OutputChoiceDialog::Btn_ImprimirClick() {
  if (!CommitDocumentWindow()) return;
  // Members without copy boxes count as having chosen; otherwise Ed1 or Ed2 must be checked, and
  // Ed1Click and Ed2Click keep at most one checked.
  const bool copyChosen = !Ed1 || Ed1->isChecked() || Ed2->isChecked();
  if (Edtip->ItemIndex() < 0 || !copyChosen)
    Warn(kMsgChooseOutputToPrint);
  else
    DispatchDocument();
  // Runs after either the warning or the dispatch; other members keep their choices for the next
  // print.
  if (member_.resetAfterPrint) {
    ClearDialog();
    Close();
  }
}

void OutputChoiceDialog::EdtipClick() {
  const bool editable = PathEditedFor(Edtip->ItemIndex());
  SetPathEditable(editable);
  // Focus goes to the edit only when it was just enabled.
  if (editable) Edcam->setFocus();
}

void OutputChoiceDialog::Btn_CaminhoClick() {
  // Opens the browser in BrowserStart's folder, which is empty for a blank edit. A chosen folder
  // replaces the whole text, so the file name is typed afterwards; with no choice the text is
  // kept, and either way it is selected for retyping.
  const QString start = QString::fromStdString(BrowserStart(Edcam->text()).string());
  if (auto chosen = tq::ui::BrowseForFolder(QString::fromUtf8(kFolderBrowserCaption), start))
    Edcam->setText(*chosen);
  Edcam->selectAll();
  Edcam->setFocus();
}

void OutputChoiceDialog::Ed1Click() {
  // With Ed2Click, this keeps the two copy boxes exclusive; unchecking one leaves both clear.
  if (Ed1->isChecked()) Ed2->setChecked(false);
}

void OutputChoiceDialog::Ed2Click() {
  if (Ed2->isChecked()) Ed1->setChecked(false);
}

// Accepts any non-blank text without checking the folder; on refusal, focus returns to the edit
// for typing.
bool OutputChoiceDialog::PathGiven() {
  if (!Blank(Edcam->text())) return true;
  Warn(kMsgPathNeeded);
  Edcam->setFocus();
  return false;
}

void OutputChoiceDialog::DispatchDocument() {
  const int item = Edtip->ItemIndex();
  const std::string code = doc_.code;
  // Guards direct callers; Btn_ImprimirClick already refuses -1 with its own message before
  // calling.
  if (item < 0) {
    Warn(kMsgChooseOutput);
  } else if (item == 0) {
    tq::output::ImpDeskJet(code, Choice());
  } else if (item == 1) {
    tq::output::ImpMatricial(code, Choice());
  } else if (item == tq::output::FileItem(doc_)) {
    if (PathGiven()) tq::output::ImpMatricial(code, Choice());
  } else {
    // The HTML item: an empty path would put the file in the working folder.
    if (PathGiven()) tq::output::ImpHtml(code, Choice());
  }
}

tq::output::OutputChoice OutputChoiceDialog::Choice() {
  tq::output::OutputChoice c;
  c.itemIndex = Edtip->ItemIndex();
  c.itemCount = tq::output::ItemCount(doc_);
  c.path = Edcam->text().toStdString();
  // Asks for the folder to be made only when the typed path lies in the default path's folder. For
  // example, "C:/Rel/./novo" against a default of "C:/Rel/pedido125" shares C:/Rel, so the result
  // is true; a blank path or another folder gives false.
  c.makeFolder = !Blank(Edcam->text()) && FolderOf(Edcam->text()) == FolderOf(DefaultPath());
  c.oneCopy = Ed1 && Ed1->isChecked();
  c.twoCopies = Ed2 && Ed2->isChecked();
  c.barcode = Ed_Bar && Ed_Bar->isChecked();
  // closeDialog captures this dialog, while showWindow captures only the window name and looks the
  // form up when called, doing nothing if none is found or it is not a FormBehaviour.
  c.closeDialog = [this] { Close(); };
  c.showWindow = [window = std::string(doc_.window)] {
    if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm(window))) form->ShowForm();
  };
  return c;
}

void RegisterOutputChoiceDialog(const std::string& dialogClass, OutputChoiceFactory make) {
  // Only dialog class names pass: a document code finds a member but fails the second check.
  // Without a factory, a plain OutputChoiceDialog for the member's code is built.
  const OutputChoiceMember* member = FindOutputChoiceMember(dialogClass);
  if (!member || dialogClass != DocumentOf(member->code).dialog)
    throw std::invalid_argument("Diálogo de impressão desconhecido: " + dialogClass);
  const std::string code = member->code;
  if (!make) make = [code](QWidget* owner) { return new OutputChoiceDialog(code, owner); };
  tq::core::RegisterFormFactory(dialogClass, [make](QWidget* owner) -> QWidget* { return make(owner); });
  // The writers' one-argument entry points read the choices of the code's dialog.
  tq::output::SetChoiceReader([](const std::string& c) {
    const tq::output::DocumentInfo* doc = tq::output::FindDocument(c);
    auto* dialog = doc ? dynamic_cast<OutputChoiceDialog*>(tq::core::FindForm(doc->dialog)) : nullptr;
    return dialog ? dialog->Choice() : tq::output::OutputChoice{};
  });
}

int ShowOutputChoiceDialog(const std::string& dialogClass) {
  const OutputChoiceMember* member = FindOutputChoiceMember(dialogClass);
  auto* form = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm(dialogClass));
  // Shows nothing and returns mrNone when the class is not a member or no form of that name is
  // found.
  if (!member || !form) return tq::ui::mrNone;
  if (member->modal) return form->ShowModalForm();
  form->ShowForm();
  return tq::ui::mrNone;
}

}  // namespace tq::forms
