#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/system/ending.h"
#include "platform/ui/plain_text.h"

namespace tq::ui {

namespace {

MessageBoxRecorder* g_recorder = nullptr;
QString g_title;
std::size_t g_boxesShown = 0;

std::vector<Answer> ButtonList(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  return {Answer::Ok};
}

// The property of a box of choices' buttons that holds the choice's number
// (0: Cancel).
constexpr char kChoiceProperty[] = "tqChoice";

Answer DefaultAnswer(const BoxRequest& r) {
  if (!r.choices.empty()) return Answer::Cancel;
  auto list = ButtonList(r.buttons);
  int i = r.defaultButton - 1;
  if (i < 0 || i >= static_cast<int>(list.size())) i = 0;
  return list[static_cast<std::size_t>(i)];
}

// What closing the box without a button (Esc, close box) answers.
Answer EscapeAnswer(const BoxRequest& r) {
  if (!r.choices.empty()) return Answer::Cancel;
  auto list = ButtonList(r.buttons);
  for (Answer a : list)
    if (a == Answer::Cancel) return a;
  if (list.size() == 1) return list[0];
  return Answer::None;
}

// What a box nobody answered says once the program is ending: as closed
// (its escape button), and where it has none, Não rather than a default
// Sim (nothing is done on the strength of it), else its default.
Answer UnansweredAnswer(const BoxRequest& r) {
  const Answer esc = EscapeAnswer(r);
  if (esc != Answer::None) return esc;
  for (Answer a : ButtonList(r.buttons))
    if (a == Answer::No) return a;
  return DefaultAnswer(r);
}

QMessageBox::StandardButton ToStandard(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::None: break;
  }
  return QMessageBox::NoButton;
}

Answer FromStandard(int b) {
  switch (b) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::None;
  }
}

QMessageBox::Icon ToQtIcon(Icon icon) {
  switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

namespace {

// The box of a deliberate question (BoxRequest::deliberate). Keys the
// window system delivered before the box was on screen (typed into the
// window under it while the program was busy, or at the instant it
// appeared) are dropped: it takes keys only once everything the window
// system had queued when it was shown has been delivered. Unlike the
// toolkit's message box, a letter without Alt (Control, Meta) presses no
// button, and no key but Alt+S presses Sim (MakeMessageBox keeps the focus
// off it).
class DeliberateBox : public QMessageBox {
 public:
  DeliberateBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(icon, title, text, QMessageBox::NoButton, parent) {
    qApp->installEventFilter(this);
  }
  ~DeliberateBox() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (takesKeys_) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* window = qobject_cast<QWindow*>(watched);
    if (!(widget && (widget == this || isAncestorOf(widget))) && !(window && window == windowHandle())) return false;
    // A shortcut (Alt+S) overridden is not tried.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (QPushButton* no = defaultButton()) no->setFocus(Qt::OtherFocusReason);
    if (armed_) return;
    armed_ = true;
    QTimer::singleShot(0, this, [this] {
      // Everything the window system holds for the program now was typed
      // before the box was there.
      QGuiApplication::sync();
      takesKeys_ = true;
      qApp->removeEventFilter(this);
      setProperty(kTakesKeysProperty, true);
    });
  }
  void keyPressEvent(QKeyEvent* event) override {
    // The toolkit's box presses the button whose underlined letter is typed
    // alone.
    const bool chord = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!chord && !text.isEmpty() && text.at(0).isLetterOrNumber()) {
      event->ignore();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  bool armed_ = false;
  bool takesKeys_ = false;
};

// A real modal box, shown until it is answered. Returns the answer; `choice`
// (when given) gets the choice pressed in a box of choices.
Answer ShowAndWait(const BoxRequest& request, int* choice) {
  auto box = MakeMessageBox(request, QApplication::activeWindow());
  const Answer esc = EscapeAnswer(request);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  if (!request.choices.empty()) {
    const int chosen = clicked ? clicked->property(kChoiceProperty).toInt() : 0;
    if (choice) *choice = chosen;
    return chosen > 0 ? Answer::Ok : Answer::Cancel;
  }
  if (!clicked) {
    // Closed by the program's end (a signal of the session).
    if (tq::sys::Ending()) return UnansweredAnswer(request);
    return esc == Answer::None ? DefaultAnswer(request) : esc;
  }
  Answer a = FromStandard(box->standardButton(clicked));
  return a == Answer::None ? esc : a;
}

// A real modal box, closed by a timer with `answer` (of a box of choices:
// `choice`) once it is the active modal window. Returns the choice the box
// answered: the one of the button pressed (0 for none).
int ShowAndClose(const BoxRequest& request, Answer answer, int choice) {
  // The window under the box gets the activation back when the box closes,
  // as a window manager gives it.
  const QPointer<QWidget> under = QApplication::activeWindow();
  auto box = MakeMessageBox(request, under);
  QMessageBox* b = box.get();
  QTimer closer;
  closer.setInterval(10);
  const bool choices = !request.choices.empty();
  QObject::connect(&closer, &QTimer::timeout, b, [b, answer, choice, choices] {
    if (QApplication::activeModalWidget() != b || !b->isActiveWindow()) return;
    for (QAbstractButton* button : b->buttons())
      if (choices ? button->property(kChoiceProperty).toInt() == choice
                  : FromStandard(b->standardButton(button)) == answer) {
        button->click();
        return;
      }
    b->reject();
  });
  closer.start();
  b->exec();
  const int answered = b->clickedButton() ? b->clickedButton()->property(kChoiceProperty).toInt() : 0;
  box.reset();
  if (under && under->isVisible()) {
    under->activateWindow();
    QApplication::processEvents();
  }
  return answered;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() : previous_(g_recorder) { g_recorder = this; }

MessageBoxRecorder::~MessageBoxRecorder() {
  if (g_recorder == this) g_recorder = previous_;
}

void MessageBoxRecorder::QueueAnswer(Answer answer) { script_.push_back({answer, -1}); }

void MessageBoxRecorder::QueueAnswers(std::initializer_list<Answer> answers) {
  for (Answer a : answers) script_.push_back({a, -1});
}

void MessageBoxRecorder::QueueChoice(int choice) { script_.push_back({Answer::None, choice}); }

void MessageBoxRecorder::OnBox(std::function<void(const RecordedBox&)> callback) {
  onBox_ = std::move(callback);
}

void MessageBoxRecorder::OnModalForm(std::function<void(QWidget&)> handler) {
  onModal_ = std::move(handler);
}

const RecordedBox& MessageBoxRecorder::last() const {
  if (boxes_.empty()) throw std::logic_error("no message box was shown");
  return boxes_.back();
}

std::vector<QString> MessageBoxRecorder::texts() const {
  std::vector<QString> out;
  out.reserve(boxes_.size());
  for (const auto& b : boxes_) out.push_back(b.request.text);
  return out;
}

MessageBoxRecorder* MessageBoxRecorder::Current() { return g_recorder; }

Answer MessageBoxRecorder::Record(const BoxRequest& request, int* choice) {
  Answer answer = DefaultAnswer(request);
  int chosen = 0;
  const bool choices = !request.choices.empty();
  if (!script_.empty()) {
    const Scripted s = script_.front();
    script_.erase(script_.begin());
    if (choices && s.choice >= 0) chosen = s.choice;
    else if (!choices && s.choice < 0) answer = s.answer;
    if (chosen > static_cast<int>(request.choices.size()))
      throw std::logic_error("the box has no choice " + std::to_string(chosen));
  }
  if (choices) answer = chosen > 0 ? Answer::Ok : Answer::Cancel;
  if (byHand_) answer = ShowAndWait(request, &chosen);
  boxes_.push_back(RecordedBox{request, answer, chosen});
  if (real_ && !byHand_) {
    const int answered = ShowAndClose(request, answer, chosen);
    if (choices) {  // as the real box answered
      chosen = boxes_.back().choice = answered;
      answer = boxes_.back().answer = chosen > 0 ? Answer::Ok : Answer::Cancel;
    }
  }
  if (choice) *choice = chosen;
  if (onBox_) {
    RecordedBox copy = boxes_.back();  // the callback may show boxes too
    onBox_(copy);
  }
  return answer;
}

bool MessageBoxRecorder::HandleModalForm(QWidget& form) {
  if (!onModal_) return false;
  auto handler = onModal_;  // the handler may replace itself
  handler(form);
  return true;
}

std::size_t BoxesShown() { return g_boxesShown; }

namespace {

// ShowBox; `choice` (when given) gets the choice pressed in a box of choices.
Answer Show(const BoxRequest& request, int* choice) {
  // The program is ending: nobody is asked anything more; each box is
  // answered as if closed.
  if (tq::sys::Ending()) {
    if (choice) *choice = 0;
    return UnansweredAnswer(request);
  }
  ++g_boxesShown;
  if (MessageBoxRecorder* r = MessageBoxRecorder::Current()) return r->Record(request, choice);

  if (QGuiApplication::platformName() == QLatin1String("offscreen") || !qApp) {
    // No one can answer a box here: report it and take the default button,
    // so that a test without a recorder fails instead of hanging.
    std::fprintf(stderr, "tq::ui: unanswered message box [%s] %s\n",
                 request.caption.toUtf8().constData(), request.text.toUtf8().constData());
    return DefaultAnswer(request);
  }

  return ShowAndWait(request, choice);
}

}  // namespace

Answer ShowBox(const BoxRequest& request) { return Show(request, nullptr); }

int ChoiceBox(const QString& text, const QString& caption, Icon icon, const std::vector<QString>& choices) {
  BoxRequest request{BoxKind::Message, text, caption, icon, Buttons::OkCancel, 2, choices};
  int choice = 0;
  Show(request, &choice);
  return choice;
}

namespace {

constexpr QChar kWordJoiner(0x2060);  // no line break on either side, nothing drawn

// A line that is a path, kept whole: a word joiner between every two
// characters (a combining accent stays with its letter) and no-break blanks.
QString Unbroken(const QString& line) {
  QString out;
  out.reserve(line.size() * 2);
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (i > 0 && !c.isMark() && !c.isLowSurrogate()) out += kWordJoiner;
    out += c == QLatin1Char(' ') ? QChar(QChar::Nbsp) : c;
  }
  return out;
}

}  // namespace

QString BoxDisplayText(const QString& text) {
  // A word joiner on each side of a slash inside a word: no line break
  // there, nothing drawn.
  static const QRegularExpression slash(QStringLiteral("(?<=\\S)/(?=\\S)"));
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.startsWith(QLatin1Char('/')))
      line = Unbroken(line);  // a file's full path on a line of its own
    else
      line.replace(slash, QStringLiteral("\u2060/\u2060"));
  }
  return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QMessageBox> MakeMessageBox(const BoxRequest& request, QWidget* parent) {
  std::unique_ptr<QMessageBox> box;
  if (request.deliberate)
    box = std::make_unique<DeliberateBox>(ToQtIcon(request.icon), WindowTitleAsWritten(request.caption),
                                          BoxDisplayText(request.text), parent);
  else
    box = std::make_unique<QMessageBox>(ToQtIcon(request.icon), WindowTitleAsWritten(request.caption),
                                        BoxDisplayText(request.text), QMessageBox::NoButton, parent);
  // The text as written, whatever it quotes (a name read from a file, a
  // host name from another station): no markup, no link.
  box->setTextFormat(Qt::PlainText);
  if (!request.choices.empty()) {
    for (std::size_t i = 0; i < request.choices.size(); ++i)
      box->addButton(request.choices[i], QMessageBox::AcceptRole)->setProperty(kChoiceProperty, static_cast<int>(i + 1));
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    cancel->setProperty(kChoiceProperty, 0);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
  }
  for (Answer a : ButtonList(request.buttons)) box->addButton(ToStandard(a));
  box->setDefaultButton(ToStandard(DefaultAnswer(request)));
  const Answer esc = EscapeAnswer(request);
  if (esc != Answer::None) box->setEscapeButton(ToStandard(esc));
  if (request.deliberate && request.buttons == Buttons::YesNo) {
    // Escape and the close box say Não; no key moves the focus to Sim
    // (Tab, the arrows), so Enter and Space press Não.
    box->setEscapeButton(QMessageBox::No);
    box->button(QMessageBox::Yes)->setFocusPolicy(Qt::NoFocus);
  }
  return box;
}

bool AskDeliberately(const QString& text, const QString& caption) {
  BoxRequest request{BoxKind::Message, text, caption, Icon::Question, Buttons::YesNo, 2};
  request.deliberate = true;
  return ShowBox(request) == Answer::Yes;
}

Answer MessageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                  int defaultButton) {
  return ShowBox(BoxRequest{BoxKind::Message, text, caption, icon, buttons, defaultButton});
}

int AnswerCode(Answer answer) {
  switch (answer) {
    case Answer::Ok: return 1;
    case Answer::Cancel: return 2;
    case Answer::Abort: return 3;
    case Answer::Retry: return 4;
    case Answer::Ignore: return 5;
    case Answer::Yes: return 6;
    case Answer::No: return 7;
    case Answer::None: break;
  }
  return 0;
}

int MessageBoxFlags(const QString& text, const QString& caption, unsigned flags) {
  Buttons buttons = Buttons::Ok;
  switch (flags & 0x0Fu) {
    case 1: buttons = Buttons::OkCancel; break;
    case 2: buttons = Buttons::AbortRetryIgnore; break;
    case 3: buttons = Buttons::YesNoCancel; break;
    case 4: buttons = Buttons::YesNo; break;
    case 5: buttons = Buttons::RetryCancel; break;
    default: buttons = Buttons::Ok; break;
  }
  Icon icon = Icon::None;
  switch (flags & 0xF0u) {
    case 0x10: icon = Icon::Error; break;
    case 0x20: icon = Icon::Question; break;
    case 0x30: icon = Icon::Exclamation; break;
    case 0x40: icon = Icon::Information; break;
    default: break;
  }
  int defaultButton = static_cast<int>((flags & 0xF00u) >> 8) + 1;
  return AnswerCode(MessageBox(text, caption, icon, buttons, defaultButton));
}

void ShowInformation(const QString& text) {
  ShowBox(BoxRequest{BoxKind::Information, text, QString::fromUtf8(kInformationCaption), Icon::Information,
                     Buttons::Ok, 1});
}

void SetApplicationTitle(const QString& title) { g_title = title; }

QString ApplicationTitle() {
  if (!g_title.isEmpty()) return g_title;
  return QCoreApplication::applicationName();
}

void ShowMessage(const QString& text) {
  ShowBox(BoxRequest{BoxKind::Simple, text, ApplicationTitle(), Icon::None, Buttons::Ok, 1});
}

void ShowError(const QString& text) {
  ShowBox(BoxRequest{BoxKind::Error, text, ApplicationTitle(), Icon::Error, Buttons::Ok, 1});
}

}  // namespace tq::ui
