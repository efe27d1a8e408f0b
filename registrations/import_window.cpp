/*
 * Runs the "Importação de Dados" flow. ImportGate's SuccessAction, reached after the password,
 * opens the import window when the older edition's folder holds tables; otherwise it reports the
 * folder it looked in and closes. Each button of the import window calls Import with its
 * ImportKind and destination table. Import asks for confirmation, reads the source under a time
 * limit while the screen repaints, lets the user pick among code-page readings, and shows the
 * progress window with its range set to the row count. It then copies the rows, adding one to the
 * bar on each callback. Windows are looked up in the form registry first and through the global
 * pointers second, and RegisterImportWindows replaces the gate's factory with one that builds
 * ImportGate.
 */
#include "registrations/import_window.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/message_box.h"
#include "registrations/paradox_source.h"
#include "registrations/registration_import.h"

namespace tq::registrations {

using tq::forms::kAttention;

// Only registered here; the registry lookup in Window is tried before these pointers.
TTramelquin0014_031* Tramelquin0014_031 = nullptr;
TTramelquin0014_032* Tramelquin0014_032 = nullptr;

namespace {

// Returns the registered form of that class name when it is a T, else the global pointer; it is
// null when neither exists, and every caller tests for that.
template <class T>
T* Window(const char* className, T* global) {
  if (auto* w = dynamic_cast<T*>(tq::core::FindForm(className))) return w;
  return global;
}

tq::forms::ParameterPasswordGate* Gate() {
  return Window<tq::forms::ParameterPasswordGate>("TTramelquin0014_03", Tramelquin0014_03);
}

// Every closing or refusal message goes through here, with an exclamation icon and an OK button.
void Notice(const std::string& text) {
  tq::ui::MessageBox(QString::fromStdString(text), QString::fromUtf8(kAttention), tq::ui::Icon::Exclamation,
                     tq::ui::Buttons::Ok, 2);
}

// Lets the progress window paint; the user's input waits for the end.
void Paint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// A source that reads as text in more than one code page: the user chooses
// the reading to store, or Cancelar (false) and nothing is imported.
bool ChooseReading(TextTable& source, const ImportKind& kind) {
  // A single reading needs no question and counts as accepted.
  if (source.otherReadings.empty()) return true;
  std::vector<QString> choices;
  for (const std::string& c : ReadingChoices(source)) choices.push_back(QString::fromStdString(c));
  const int choice = tq::ui::ChoiceBox(QString::fromStdString(ReadingsQuestion(source)), QString::fromUtf8(kAttention),
                                       tq::ui::Icon::Question, choices);
  // The answer indexes the list from ReadingChoices; 0 or below ends the import with nothing read
  // into the table.
  if (choice <= 0) return false;
  UseChosenReading(source, kind, static_cast<std::size_t>(choice));
  return true;
}

}  // namespace

// ---------------------------------------------------------------- gate

ImportGate::ImportGate(QWidget* parent) : TTramelquin0014_03(parent) {}

// The password is cleared at once, and TBSenha is closed at the end on both paths.
void ImportGate::SuccessAction() {
  Edsenha->clear();
  if (OlderEditionHasTables()) {
    if (auto* w = Window<TTramelquin0014_031>("TTramelquin0014_031", Tramelquin0014_031)) w->ShowForm();
  } else {
    // The resolved folder is added to the message so the user sees where the search took place on
    // this host.
    const std::string folder = tq::sys::ResolvePath(kOlderEditionFolder).string();
    Notice(std::string(kMsgNothingToImport) + kMsgFolderLookedIn + folder);
    Close();
  }
  TBSenha.Close();
}

// ---------------------------------------------------------------- progress

TTramelquin0014_032::TTramelquin0014_032(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0014_032"), parent) {
  // A fixed 593x34 window holding only the bar; Import replaces the 0..100 range before each use.
  setWindowTitle(QString::fromUtf8("Importação de Dados"));
  SetBorderIcons(tq::ui::biSystemMenu);
  move(100, 30);
  setFixedSize(593, 34);
  Ed_Bar = new QProgressBar(this);
  Ed_Bar->setObjectName(QStringLiteral("Ed_Bar"));
  Ed_Bar->setGeometry(8, 8, 577, 17);
  Ed_Bar->setTextVisible(false);
  Ed_Bar->setRange(0, 100);
  Ed_Bar->setValue(0);
}

// ---------------------------------------------------------------- import window

TTramelquin0014_031::TTramelquin0014_031(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0014_031"), parent) {
  setWindowTitle(QString::fromUtf8("Importação de Dados"));
  SetBorderIcons(0);
  move(244, 30);
  resize(321, 109);
  // Each button calls its member handler through a pointer-to-member captured with this, so the
  // four buttons share one setup.
  auto button = [this](const char* name, const char* caption, void (TTramelquin0014_031::*handler)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    tq::ui::OnClick(b, [this, handler] { (this->*handler)(); });
    return b;
  };
  Btn_Cliente = button("Btn_Cliente", "Cadastro de Clientes", &TTramelquin0014_031::Btn_ClienteClick);
  Btn_Motorista = button("Btn_Motorista", "Cadastro de Motoristas", &TTramelquin0014_031::Btn_MotoristaClick);
  Btn_Despesa = button("Btn_Despesa", "Cadastro de Despesas", &TTramelquin0014_031::Btn_DespesaClick);
  Btn_Retornar = button("Btn_Retornar", "&Retornar", &TTramelquin0014_031::Btn_RetornarClick);
  Btn_Retornar->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  tq::ui::SetHint(Btn_Retornar, QStringLiteral("Retornar ao menu"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(Btn_Cliente, 0, 0);
  grid->addWidget(Btn_Motorista, 0, 1);
  grid->addWidget(Btn_Despesa, 1, 0);
  grid->addWidget(Btn_Retornar, 1, 1);
  setTabOrder(Btn_Cliente, Btn_Motorista);
  setTabOrder(Btn_Motorista, Btn_Despesa);
  setTabOrder(Btn_Despesa, Btn_Retornar);
}

void TTramelquin0014_031::Btn_ClienteClick() {
  Import(ClientImport(), tq::forms::Data().TBClientes, "Confirma importação dos dados de clientes?",
         "Importando os dados dos clientes.");
}

void TTramelquin0014_031::Btn_MotoristaClick() {
  Import(DriverImport(), tq::forms::Data().TBMotociclista, "Confirma importação dos dados dos motoristas?",
         "Importando os dados dos motoristas.");
}

void TTramelquin0014_031::Btn_DespesaClick() {
  Import(ExpenseTypeImport(), tq::forms::Data().TBDespesa, "Confirma importação dos dados das despesas?",
         "Importando os dados das despesas.");
}

void TTramelquin0014_031::Import(const ImportKind& kind, tq::data::Table& destination, const char* question,
                                 const char* progressCaption) {
  // Any answer other than Yes returns before the source is read.
  if (tq::ui::MessageBox(QString::fromUtf8(question), QString::fromUtf8(kAttention), tq::ui::Icon::Question,
                         tq::ui::Buttons::YesNo, 2) != tq::ui::Answer::Yes)
    return;
  // The window paints while a Paradox file is read on a thread of its own.
  TextTable source = ReadImportSource(kind, kOlderEditionFolder, {kImportReadLimit, Paint});
  // Cancelling the choice of reading returns before the progress window opens.
  if (!ChooseReading(source, kind)) return;

  // Without a progress window, bar stays null and the import runs with no progress shown; the
  // callback checks for that.
  TTramelquin0014_032* progress = Window<TTramelquin0014_032>("TTramelquin0014_032", Tramelquin0014_032);
  QProgressBar* bar = progress ? progress->Ed_Bar : nullptr;
  if (progress) {
    progress->setWindowTitle(QString::fromUtf8(progressCaption));
    // An empty source shows an empty bar (a range of 0..0 would animate as busy).
    bar->setRange(0, std::max<int>(static_cast<int>(source.rows.size()), 1));
    bar->setValue(0);
    progress->ShowForm();
    Paint();
  }
  ImportOutcome outcome;
  try {
    // Each call of the callback adds 1 to the bar and repaints, so the bar ends at the number of
    // calls.
    outcome = ImportRows(source, kind, destination, [bar] {
      if (!bar) return;
      bar->setValue(bar->value() + 1);
      Paint();
    });
  } catch (...) {  // refused before any row was written
    if (progress) progress->Close();
    throw;
  }
  if (outcome.stopped) {  // the progress window stays where the import stopped
    Notice(ImportOutcomeText(outcome));
    return;
  }
  // On success the bar goes back to 0 before the message, and the window closes only after the
  // user dismisses it.
  if (bar) bar->setValue(0);
  Notice(ImportOutcomeText(outcome));
  if (progress) progress->Close();
}

// Closes the progress window, this window and the gate that stayed open behind it, clearing its
// password and closing TBSenha on the way out.
void TTramelquin0014_031::Btn_RetornarClick() {
  if (auto* progress = Window<TTramelquin0014_032>("TTramelquin0014_032", Tramelquin0014_032)) progress->Close();
  Close();
  if (auto* gate = Gate()) {
    gate->Edsenha->clear();
    gate->TBSenha.Close();
    gate->Close();
  }
}

// Must run after the gates are registered so that this factory replaces the plain gate's.
void RegisterImportWindows() {
  tq::core::RegisterForm("TTramelquin0014_031", Tramelquin0014_031);
  tq::core::RegisterForm("TTramelquin0014_032", Tramelquin0014_032);
  tq::core::RegisterFormFactory("TTramelquin0014_03", [](QWidget* owner) -> QWidget* {
    auto* gate = new ImportGate(owner);
    // The global is set as well, so Gate() finds this gate through the fallback pointer.
    Tramelquin0014_03 = gate;
    return gate;
  });
}

}  // namespace tq::registrations
