// The application's message boxes: one function for every box, plus a
// recorder that captures and answers them in tests.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QMessageBox;
class QWidget;

namespace tq::ui {

enum class Icon { None, Information, Question, Exclamation, Error };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// What kind of box asked: the application message box, the standard
// information dialog, the simple message (ShowMessage) or the error display.
enum class BoxKind { Message, Information, Simple, Error };

struct BoxRequest {
  BoxKind kind = BoxKind::Message;
  QString text;
  QString caption;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  int defaultButton = 1;  // 1-based position among the buttons
  // A box of choices (ChoiceBox): one button per caption, in this order,
  // then Cancel, the default; `buttons` and `defaultButton` are not used.
  std::vector<QString> choices;
  // Answered only on purpose (AskDeliberately): no key that reached the
  // program before the box was on screen answers it, nor a bare letter.
  bool deliberate = false;
};

// The application message box with a button per choice, in the order given,
// then Cancel (the default and the escape button). Returns the number of the
// choice pressed, from 1; 0 for Cancel or the box closed without a button.
int ChoiceBox(const QString& text, const QString& caption, Icon icon, const std::vector<QString>& choices);

// The application message box. `defaultButton` counts from 1; a position past
// the last button falls back to the first (so "second button default" with a
// single OK button presets OK). Returns the button pressed; closing the box
// without a button gives Cancel (or No/Ok when the box has no Cancel).
Answer MessageBox(const QString& text, const QString& caption, Icon icon,
                  Buttons buttons, int defaultButton = 1);

// Same box from the original's flag word: buttons 0..5 (OK, OK/Cancel,
// Abort/Retry/Ignore, Yes/No/Cancel, Yes/No, Retry/Cancel), icon 0x10 stop,
// 0x20 question, 0x30 exclamation, 0x40 information, default button 0x000,
// 0x100, 0x200 (first, second, third). Returns the Windows result codes:
// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int MessageBoxFlags(const QString& text, const QString& caption, unsigned flags);
int AnswerCode(Answer answer);

// A question only a deliberate answer says Sim to: a question box (Sim, Não;
// Não the default and the escape button) that takes no key the window
// system delivered before it was on screen and that no bare letter answers.
// Sim only by the pointer or Alt+S: Tab and the arrows never move the focus
// to Sim, so Enter and Space press Não; Escape and closing the box give Não
// too. True for Sim.
bool AskDeliberately(const QString& text, const QString& caption);
// The property a deliberate box sets (true) once it takes keys.
inline constexpr char kTakesKeysProperty[] = "tqTakesKeys";

// The caption of the boxes that warn the user (a refused value, a missing
// choice).
inline constexpr char kAttentionCaption[] = " A T E N Ç Ã O ! ! !";

// The standard information dialog: caption "Informação", information icon,
// one OK button.
inline constexpr char kInformationCaption[] = "Informação";
void ShowInformation(const QString& text);

// Application title: the caption of the default error display and of the
// simple message. Defaults to QApplication::applicationName().
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The simple message dialog: caption the application title, no icon, OK.
void ShowMessage(const QString& text);

// The default error display: caption the application title, error icon, OK.
void ShowError(const QString& text);

// The box every function above ends in. Without a recorder under the
// offscreen platform (a test that forgot one) the box is written to stderr
// and answered with its default button instead of waiting forever. Once the
// program is ending (tq::sys::Ending) no box is shown or recorded: each is
// answered as if closed (its escape button; a box without one Não where it
// has Não, else its default button), and so is a box open then.
Answer ShowBox(const BoxRequest& request);
// How many boxes ShowBox has shown (or recorded) since the program started:
// a step that showed one has told the user something.
std::size_t BoxesShown();

// The box as ShowBox shows it, not yet shown: caption, icon, the buttons
// with Qt's own captions (Portuguese once LoadQtTranslations ran), the
// default and the escape button, and the text as shown (BoxDisplayText),
// plain text whatever it holds (no markup read, no link), the caption as
// written.
std::unique_ptr<QMessageBox> MakeMessageBox(const BoxRequest& request, QWidget* parent = nullptr);

// The text as a box shows it: a slash inside a word ("dd/mm/aaaa",
// "12/05/2024") never ends a line, and a line that is a full path
// ("/home/…/Rel01.html", blanks and all) is never broken. The recorder keeps
// the text as given.
QString BoxDisplayText(const QString& text);

// One captured box.
struct RecordedBox {
  BoxRequest request;
  Answer answer = Answer::None;
  int choice = 0;  // of a box of choices: the choice answered (0: Cancel)

  BoxKind kind() const { return request.kind; }
  const QString& text() const { return request.text; }
  const QString& caption() const { return request.caption; }
  Icon icon() const { return request.icon; }
  Buttons buttons() const { return request.buttons; }
  int defaultButton() const { return request.defaultButton; }
};

// Test recorder. While one exists (the latest created is in force), boxes are
// not shown: each is recorded and answered from the script of queued answers,
// or, when the script is empty, with its default button (as if Enter were
// pressed). Modal forms shown through ShowModalForm can be answered too.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // Answers for the next boxes, in order. A box of choices takes a queued
  // choice (from 1; 0 is Cancel); a queued Cancel answers it with Cancel too,
  // any other answer with its default (Cancel).
  void QueueAnswer(Answer answer);
  void QueueAnswers(std::initializer_list<Answer> answers);
  void QueueChoice(int choice);

  // Runs for each box as it is shown (after its answer is chosen); may look at
  // the program's state at that moment.
  void OnBox(std::function<void(const RecordedBox&)> callback);

  // Runs when a form is shown modally through ShowModalForm, inside its modal
  // loop; it may fill controls and click buttons. If the form is still shown
  // when the handler returns, it is closed with ModalResult Cancel.
  void OnModalForm(std::function<void(QWidget& form)> handler);

  // Each box is also shown for real, as a modal box over the active window,
  // and closed by a timer with its answer once it is the active modal
  // window: the window under it loses and gets back the activation and its
  // focus, as with a user.
  void ShowForReal(bool real = true) { real_ = real; }
  // Each box is shown for real and waits for an answer by the pointer and
  // keys (a test's); the answer given is recorded. Queued answers are not
  // used.
  void AnswerByHand(bool byHand = true) { byHand_ = byHand; }

  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  std::size_t count() const { return boxes_.size(); }
  bool empty() const { return boxes_.empty(); }
  const RecordedBox& last() const;  // throws std::logic_error when empty
  std::vector<QString> texts() const;
  void Clear() { boxes_.clear(); }
  std::size_t pendingAnswers() const { return script_.size(); }
  // The queued answers no box took are dropped.
  void DropAnswers() { script_.clear(); }

  // Internal: used by ShowBox / ShowModalForm.
  static MessageBoxRecorder* Current();
  // `choice` (when given) gets the choice answered to a box of choices.
  Answer Record(const BoxRequest& request, int* choice = nullptr);
  bool HandleModalForm(QWidget& form);

 private:
  struct Scripted {
    Answer answer = Answer::None;
    int choice = -1;  // -1: an answer, not a choice
  };
  std::vector<RecordedBox> boxes_;
  std::vector<Scripted> script_;
  std::function<void(const RecordedBox&)> onBox_;
  std::function<void(QWidget&)> onModal_;
  MessageBoxRecorder* previous_ = nullptr;
  bool real_ = false;
  bool byHand_ = false;
};

}  // namespace tq::ui
