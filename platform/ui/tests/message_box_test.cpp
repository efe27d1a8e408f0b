#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/ending.h"
#include "platform/system/notices.h"
#include "platform/ui/form.h"
#include "platform/ui/tests/ui_test_support.h"
#include "testing/desktop_input.h"
#include "testing/shown_text.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

const QString kTitle = QStringLiteral("Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy");
const QString kCaption = QString::fromUtf8(" A T E N Ç Ã O ! ! !");

class MessageBoxTest : public UiTest {};

TEST_F(MessageBoxTest, RecordsEachBoxAndAnswersFromTheScriptThenWithTheDefaultButton) {
  boxes.QueueAnswer(Answer::Yes);
  EXPECT_EQ(MessageBox("Confirma a exclusão?", kCaption, Icon::Question, Buttons::YesNo, 2), Answer::Yes);
  // Script used up: the default button answers (the second, No).
  EXPECT_EQ(MessageBox("Confirma?", kCaption, Icon::Question, Buttons::YesNo, 2), Answer::No);
  // A default past the last button falls back to the first.
  EXPECT_EQ(MessageBox("Código inválido.", kCaption, Icon::Question, Buttons::Ok, 2), Answer::Ok);

  ASSERT_EQ(boxes.count(), 3u);
  const RecordedBox& first = boxes.boxes()[0];
  EXPECT_EQ(first.kind(), BoxKind::Message);
  EXPECT_EQ(first.text(), QString::fromUtf8("Confirma a exclusão?"));
  EXPECT_EQ(first.caption(), kCaption);
  EXPECT_EQ(first.icon(), Icon::Question);
  EXPECT_EQ(first.buttons(), Buttons::YesNo);
  EXPECT_EQ(first.defaultButton(), 2);
  EXPECT_EQ(first.answer, Answer::Yes);
  EXPECT_EQ(boxes.last().answer, Answer::Ok);
}

TEST_F(MessageBoxTest, FlagWordsOfTheOriginal) {
  struct Case {
    unsigned flags;
    Answer scripted;
    Icon icon;
    Buttons buttons;
    int defaultButton;
    int result;
  };
  const Case cases[] = {
      {0x120, Answer::None, Icon::Question, Buttons::Ok, 2, 1},
      {0x130, Answer::None, Icon::Exclamation, Buttons::Ok, 2, 1},
      {0x124, Answer::None, Icon::Question, Buttons::YesNo, 2, 7},
      {0x124, Answer::Yes, Icon::Question, Buttons::YesNo, 2, 6},
      {0x31, Answer::Cancel, Icon::Exclamation, Buttons::OkCancel, 1, 2},
      {0x40, Answer::None, Icon::Information, Buttons::Ok, 1, 1},
      {0x10, Answer::None, Icon::Error, Buttons::Ok, 1, 1},
      {0x203, Answer::None, Icon::None, Buttons::YesNoCancel, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    boxes.Clear();
    if (c.scripted != Answer::None) boxes.QueueAnswer(c.scripted);
    EXPECT_EQ(MessageBoxFlags("texto", kCaption, c.flags), c.result);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().icon(), c.icon);
    EXPECT_EQ(boxes.last().buttons(), c.buttons);
    EXPECT_EQ(boxes.last().defaultButton(), c.defaultButton);
  }
}

TEST_F(MessageBoxTest, InformationSimpleAndErrorBoxes) {
  ShowInformation(QString::fromUtf8("O sistema já foi inicializado!"));
  ShowMessage("Erro ao copiar a para b");
  ShowError("falhou");
  ASSERT_EQ(boxes.count(), 3u);
  EXPECT_EQ(boxes.boxes()[0].kind(), BoxKind::Information);
  EXPECT_EQ(boxes.boxes()[0].caption(), QString::fromUtf8("Informação"));
  EXPECT_EQ(boxes.boxes()[0].icon(), Icon::Information);
  EXPECT_EQ(boxes.boxes()[0].buttons(), Buttons::Ok);
  EXPECT_EQ(boxes.boxes()[1].kind(), BoxKind::Simple);
  EXPECT_EQ(boxes.boxes()[1].caption(), kTitle);
  EXPECT_EQ(boxes.boxes()[2].kind(), BoxKind::Error);
  EXPECT_EQ(boxes.boxes()[2].caption(), kTitle);
  EXPECT_EQ(boxes.boxes()[2].icon(), Icon::Error);
}

TEST_F(MessageBoxTest, InnerRecorderTakesOverAndGivesBack) {
  {
    MessageBoxRecorder inner;
    ShowMessage("inner");
    EXPECT_EQ(inner.count(), 1u);
  }
  ShowMessage("outer");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text(), "outer");
}

TEST_F(MessageBoxTest, CallbackSeesBoxesAsTheyAreShown) {
  QStringList seen;
  boxes.OnBox([&](const RecordedBox& b) { seen << b.text(); });
  ShowMessage("um");
  ShowMessage("dois");
  EXPECT_EQ(seen, (QStringList{"um", "dois"}));
}

// The default error display: an exception thrown by a handler run from an
// event shows an error box under the application title and the program goes on.
// The handler is connected as the program connects its handlers (Guarded): an
// exception must not unwind through Qt's click delivery.
TEST_F(MessageBoxTest, ExceptionInAClickedSlotShowsAnErrorBoxAndTheProgramGoesOn) {
  Form form("TTestForm");
  auto* button = new QPushButton("Gravar", &form);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, Guarded([&] {
    ++clicks;
    throw std::runtime_error("Erro de gravação");
  }));
  form.ShowForm();
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().kind(), BoxKind::Error);
  EXPECT_EQ(boxes.last().text(), QString::fromUtf8("Erro de gravação"));
  EXPECT_EQ(boxes.last().caption(), kTitle);
  EXPECT_EQ(boxes.last().icon(), Icon::Error);
  EXPECT_EQ(boxes.last().buttons(), Buttons::Ok);
  form.Close();
}

TEST_F(MessageBoxTest, ExceptionInATimerAndNonStandardExceptions) {
  QTimer::singleShot(0, [] { throw std::runtime_error("timer"); });
  QTimer::singleShot(0, [] { throw 42; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.texts()[0], "timer");
  EXPECT_EQ(boxes.texts()[1], "Erro desconhecido.");
}

TEST_F(MessageBoxTest, GuardedHandlersAndRunGuarded) {
  auto handler = Guarded([](int v) { throw std::invalid_argument("valor " + std::to_string(v)); });
  handler(7);  // does not throw to the caller
  EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("passo"); }));
  EXPECT_TRUE(RunGuarded([] {}));
  EXPECT_EQ(boxes.texts(), (std::vector<QString>{"valor 7", "passo"}));
}

}  // namespace

namespace {

QString Plain(const QString& caption) { return QString(caption).remove(QLatin1Char('&')); }

// The box as the user sees it: Qt's own texts in Portuguese, the default
// button as asked, a date format kept on one line.
TEST_F(MessageBoxTest, TheBoxShownSpeaksPortugueseAndKeepsWordsWithSlashesWhole) {
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's pt_BR translations (qt6-translations-l10n) are not installed";
  struct Case {
    Buttons buttons;
    QStringList captions;
    QString defaultCaption;
  };
  const Case cases[] = {
      {Buttons::YesNo, {"Sim", QString::fromUtf8("Não")}, QString::fromUtf8("Não")},
      {Buttons::OkCancel, {"OK", "Cancelar"}, "Cancelar"},
      {Buttons::YesNoCancel, {"Sim", QString::fromUtf8("Não"), "Cancelar"}, QString::fromUtf8("Não")},
  };
  for (const Case& c : cases) {
    auto box = MakeMessageBox(BoxRequest{BoxKind::Message, "Deseja excluir este cliente?",
                                         QString::fromUtf8(" A T E N Ç Ã O ! ! !"), Icon::Question, c.buttons, 2});
    QStringList shown;
    for (QAbstractButton* b : box->buttons()) shown << Plain(b->text());
    for (const QString& caption : c.captions) EXPECT_TRUE(shown.contains(caption)) << shown.join("|").toStdString();
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(Plain(box->defaultButton()->text()), c.defaultCaption);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(" A T E N Ç Ã O ! ! !"));
  }

  ShowInformation("Hora inválida!!!");
  EXPECT_EQ(boxes.last().caption(), QString::fromUtf8("Informação"));
  auto info = MakeMessageBox(boxes.last().request);
  EXPECT_EQ(info->windowTitle(), QString::fromUtf8("Informação"));

  // However narrow the box, "dd/mm/aaaa" is never cut at a slash.
  const QString message = QString::fromUtf8(
      "A formatação da data exigida pelo sistema está incompativel com a configurada no seu sistema "
      "operacional. Formato exigido da data \"dd/mm/aaaa\".");
  auto box = MakeMessageBox(BoxRequest{BoxKind::Message, message, "ATENÇÃO !!!", Icon::Exclamation, Buttons::Ok, 2});
  const QString shown = box->text();
  EXPECT_EQ(QString(shown).remove(QChar(0x2060)), message) << "only invisible joiners are added";
  for (int width = 40; width <= 600; width += 7) {
    QTextLayout layout(shown, QApplication::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      const QString text = shown.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
      EXPECT_FALSE(text.endsWith('/')) << width << ": " << text.toStdString();
    }
    layout.endLayout();
  }
}

// A box of choices: a button per choice with its caption, then Cancelar,
// the default and the escape button. The recorder answers it with a queued
// choice, a queued Cancel, or Cancel (nothing queued, or an answer meant for
// another box); shown for real, the box answers the choice whose own button
// was pressed.
// What the program says of its own accord from another thread (a file in
// the data folder it could not remove) is one box on the window thread.
TEST_F(MessageBoxTest, ANoticeFromAnyThreadIsOneBoxOnTheWindowThread) {
  std::thread([] { tq::sys::Notice("O registro de uma estação não pôde ser apagado."); }).join();
  EXPECT_EQ(boxes.count(), 0u) << "shown from the other thread";
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text(), QString::fromUtf8("O registro de uma estação não pôde ser apagado."));
  EXPECT_EQ(boxes.last().caption(), kCaption);
  EXPECT_EQ(boxes.last().icon(), Icon::Exclamation);
}

TEST_F(MessageBoxTest, ABoxOfChoicesAnswersTheChoiceOfTheButtonPressed) {
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's pt_BR translations (qt6-translations-l10n) are not installed";
  const std::vector<QString> choices{"Leitura 1", "Leitura 2", "Leitura 3"};
  auto box = MakeMessageBox(BoxRequest{BoxKind::Message, "Qual leitura?", kCaption, Icon::Question,
                                       Buttons::OkCancel, 1, choices});
  QStringList shown;
  for (QAbstractButton* b : box->buttons()) shown << Plain(b->text());
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"Cancelar", "Leitura 1", "Leitura 2", "Leitura 3"}));
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(Plain(box->defaultButton()->text()), "Cancelar");
  ASSERT_NE(box->escapeButton(), nullptr);
  EXPECT_EQ(Plain(box->escapeButton()->text()), "Cancelar");

  struct Case {
    const char* what;
    std::function<void()> queue;
    bool real;
    int answered;
  };
  const Case cases[] = {
      {"a choice queued", [this] { boxes.QueueChoice(2); }, false, 2},
      {"the last choice, its button pressed in the real box", [this] { boxes.QueueChoice(3); }, true, 3},
      {"the first choice, its button pressed in the real box", [this] { boxes.QueueChoice(1); }, true, 1},
      {"Cancelar pressed in the real box", [this] { boxes.QueueChoice(0); }, true, 0},
      {"Cancel queued", [this] { boxes.QueueAnswer(Answer::Cancel); }, false, 0},
      {"an answer meant for another box", [this] { boxes.QueueAnswer(Answer::Yes); }, false, 0},
      {"nothing queued", [] {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    c.queue();
    boxes.ShowForReal(c.real);
    EXPECT_EQ(ChoiceBox("Qual leitura?", kCaption, Icon::Question, choices), c.answered);
    boxes.ShowForReal(false);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().choice, c.answered);
    EXPECT_EQ(boxes.last().answer, c.answered ? Answer::Ok : Answer::Cancel);
    EXPECT_EQ(boxes.last().request.choices, choices);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
  }
}

// The box that says where a file went: the full path stays whole on its own
// line, whatever its length (up to what the screen holds), blanks, hyphens
// and accents, as the box is laid out and shown.
TEST_F(MessageBoxTest, AFullPathIsShownWholeOnItsOwnLine) {
  const QString paths[] = {
      QStringLiteral("/home/escritorio/Tramelquin2007/Relatorios/Rel04.html"),
      QString::fromUtf8("/home/escritorio/Relatórios do Escritório/Impressão de Duplicatas-Faturas.pdf"),
      QString::fromUtf8("/tmp/tq-0a1b2c/Tramelquin2007/Relatorios/Fechamento do Caixa - Dezembro/Rel01.txt"),
  };
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    const QString text = QStringLiteral("Arquivo gerado com sucesso.\n") + path;
    auto box = MakeMessageBox(
        BoxRequest{BoxKind::Message, text, QString::fromUtf8("A T E N Ç Ã O"), Icon::Information, Buttons::Ok, 1});
    box->show();  // the box takes its size as it is shown
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    QString plain = label->text();
    plain.remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    EXPECT_EQ(plain, text) << "only invisible joiners and no-break blanks are added";
    // The lines the label breaks its text into at the width it has.
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    QStringList lines;
    const QStringList paragraphs = label->text().split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
      QTextLayout p(paragraph, label->font());
      p.setTextOption(option);
      p.beginLayout();
      for (QTextLine line = p.createLine(); line.isValid(); line = p.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        QString t = paragraph.mid(line.textStart(), line.textLength());
        lines << t.remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), QLatin1Char(' ')).trimmed();
      }
      p.endLayout();
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Arquivo gerado com sucesso."), path}));
    EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(path));
    EXPECT_LE(box->frameGeometry().right(), box->screen()->availableGeometry().right() + 1);
    box->hide();
  }
}

}  // namespace

// A box quoting a text from outside shows it as written, whatever it holds:
// no markup read, no image drawn, no link opened by a click anywhere on it;
// its caption as written too. Qt's own boxes (a folder dialog's quoting a
// typed name) likewise.
TEST_F(MessageBoxTest, ABoxShowsATextFromOutsideAsWrittenAndOpensNoLink) {
  using tq::testing::LinksClicked;
  using tq::testing::ShownText;
  using tq::testing::ShownTitle;
  const QString caption = QStringLiteral("ACME [*] <b>LTDA</b>");
  for (const QString& text : test::OutsideTexts()) {
    SCOPED_TRACE(text.toStdString());
    auto box = MakeMessageBox(BoxRequest{BoxKind::Message, text, caption, Icon::Exclamation, Buttons::Ok, 1});
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ShownText(label), BoxDisplayText(text));
    EXPECT_EQ(ShownText(label).remove(QChar(0x2060)), text) << "only invisible joiners are added";
    box->show();
    QApplication::processEvents();
    EXPECT_EQ(LinksClicked(label), QStringList{});
    EXPECT_EQ(ShownTitle(box.get()), caption);
    box->hide();

    QMessageBox own(QMessageBox::Warning, QStringLiteral("Pasta"), text);
    own.show();
    QApplication::processEvents();
    auto* ownLabel = own.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(ownLabel, nullptr);
    EXPECT_EQ(ShownText(ownLabel), text) << "a box Qt makes itself";
    EXPECT_EQ(LinksClicked(ownLabel), QStringList{}) << "a box Qt makes itself";
    own.hide();
  }
}

namespace {

// The question the program asks of its own accord (another station silent
// in the data folder: tq::sys::Ask) is answered Sim only on purpose, by the
// pointer or Alt+S: no key that reached the program before the box was on
// screen answers it (keys typed into the log-in stay there), nor a bare
// letter (s, S: the toolkit's box presses the button of the underlined
// letter typed alone); Tab, Shift+Tab and the arrows never move the focus
// to Sim, so what a clerk types on between fields (a Tab, then an address
// with its blanks; the tail of a log-in) leaves the box up or says Não;
// Enter on Não (the default), Space, Escape and closing the box give Não.
// Offscreen and on a real X display (platform_ui_x_routes).
class DeliberateQuestionTest : public UiTest {
 protected:
  DeliberateQuestionTest() {
    boxes.AnswerByHand();
    auto* layout = new QVBoxLayout(&window);
    login = new QLineEdit(&window);
    layout->addWidget(login);
    window.setWindowTitle(QStringLiteral("Acesso"));
    window.resize(420, 160);
    window.show();
  }
  // Asks the question; `before` runs once the box is up, before it takes
  // keys; `answer` once it takes keys. What Ask answered.
  std::optional<bool> AskWith(const std::function<void(QMessageBox&)>& before,
                              const std::function<void(QMessageBox&)>& answer) {
    QTimer::singleShot(0, &window, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "the question is not up";
        return;
      }
      if (before) before(*box);
      const QPointer<QMessageBox> kept(box);
      if (!QTest::qWaitFor([&] { return kept && kept->property(kTakesKeysProperty).toBool(); }, 60000)) {
        if (kept) ADD_FAILURE() << "the question never took keys";
        return;  // answered already
      }
      EXPECT_TRUE(input.WaitUntilActive(box)) << "the question is not the active window: " << input.ActiveState(box);
      answer(*box);
      if (!QTest::qWaitFor([&] { return !kept || !kept->isVisible(); }, 10000)) {
        ADD_FAILURE() << "the question is still up";
        kept->reject();
      }
    });
    return tq::sys::Ask("A estação \"CAIXA-3\" (processo 4242) ... foi desligada?");
  }

  QWidget window;
  QLineEdit* login = nullptr;
  tq::testing::DesktopInput input;
};

TEST_F(DeliberateQuestionTest, OnlyADeliberateAnswerSaysSim) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ASSERT_TRUE(input.Real()) << "no XTest on this X display: the keys would not be the server's";
  ASSERT_TRUE(LoadQtTranslations());
  using Step = std::function<bool(QMessageBox&)>;
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers held = {}) {
    return Step([&, k, held](QMessageBox&) { return input.Key(k, 1, held); });
  };
  auto type = [&](const char* text) { return Step([&, text](QMessageBox&) { return input.Type(QString::fromLatin1(text)); }); };
  // Typed on whatever happens: what comes after the box closed goes where
  // the desktop sends it, or nowhere.
  auto typeOn = [&](const char* text) {
    return Step([&, text](QMessageBox&) {
      input.Type(QString::fromLatin1(text));
      return true;
    });
  };
  // The focus anywhere but on Sim.
  const Step offSim = [&](QMessageBox& box) { return box.focusWidget() != box.button(QMessageBox::Yes); };
  // Nothing pressed: the box up, Sim not pressed (a button the toolkit
  // presses by a key goes down at once, and clicks a moment later).
  const Step nothing = [&](QMessageBox& box) { return box.isVisible() && !box.button(QMessageBox::Yes)->isDown(); };
  // As the window manager's close button: through the window system.
  const Step closeBox = [](QMessageBox& box) {
    box.windowHandle()->close();
    return true;
  };
  const Step click = [&](QMessageBox& box) { return input.ClickOn(box.button(QMessageBox::Yes)); };

  struct Case {
    const char* what;
    bool typedFirst;  // "sS" typed into the log-in, and (offscreen) Alt+S, Tab, Space and s delivered to the box before it was on screen
    std::vector<Step> steps;  // each must hold
    bool sim;
  };
  const Case cases[] = {
      {"keys typed before the box was there, then Escape", true, {key(Qt::Key_Escape)}, false},
      {"a bare s, then Escape", false, {type("s"), nothing, key(Qt::Key_Escape)}, false},
      {"a bare S, then Escape", false, {type("S"), nothing, key(Qt::Key_Escape)}, false},
      {"Alt+S", false, {key(Qt::Key_S, Qt::AltModifier)}, true},
      {"Enter, on Não", false, {key(Qt::Key_Return)}, false},
      {"Escape", false, {key(Qt::Key_Escape)}, false},
      {"the box closed", false, {closeBox}, false},
      {"Tab, then Space", false, {key(Qt::Key_Tab), offSim, key(Qt::Key_Space)}, false},
      {"Tab, then Enter", false, {key(Qt::Key_Tab), offSim, key(Qt::Key_Return)}, false},
      {"Tab twice, then Enter", false, {key(Qt::Key_Tab), key(Qt::Key_Tab), offSim, key(Qt::Key_Return)}, false},
      {"Shift+Tab, then Enter", false, {key(Qt::Key_Backtab), offSim, key(Qt::Key_Return)}, false},
      {"Left, then Enter", false, {key(Qt::Key_Left), offSim, key(Qt::Key_Return)}, false},
      {"Right, then Space", false, {key(Qt::Key_Right), offSim, key(Qt::Key_Space)}, false},
      {"Up, then Enter", false, {key(Qt::Key_Up), offSim, key(Qt::Key_Return)}, false},
      {"Down, then Space", false, {key(Qt::Key_Down), offSim, key(Qt::Key_Space)}, false},
      {"Tab, then an address typed on", false, {key(Qt::Key_Tab), offSim, typeOn("RUA DAS FLORES 12")}, false},
      {"Tab, then a word typed on: the box stays up", false,
       {key(Qt::Key_Tab), type("FLORES"), offSim, nothing, key(Qt::Key_Escape)}, false},
      {"the tail of a log-in typed once the box showed", false,
       {key(Qt::Key_Tab), type("SEGREDO"), offSim, key(Qt::Key_Return)}, false},
      {"Tab, then Alt+S", false, {key(Qt::Key_Tab), key(Qt::Key_S, Qt::AltModifier)}, true},
      {"a click on Sim", false, {click}, true},
      {"Tab, then a click on Sim", false, {key(Qt::Key_Tab), click}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(input.Activate(&window)) << "the log-in window is not active: " << input.ActiveState(&window);
    login->clear();
    login->setFocus();
    if (c.typedFirst) ASSERT_TRUE(input.Type(QStringLiteral("sS")));
    // Offscreen, keys the window system hands the box before it is on
    // screen (each delivered as the platform delivers it, nothing else
    // handled in between).
    const std::function<void(QMessageBox&)> before = [&](QMessageBox& box) {
      if (!c.typedFirst || input.Real()) return;
      QWindow* w = box.windowHandle();
      const auto press = [w](Qt::Key key, Qt::KeyboardModifiers held, const char* text) {
        qt_handleKeyEvent(w, QEvent::KeyPress, key, held, QString::fromLatin1(text));
        qt_handleKeyEvent(w, QEvent::KeyRelease, key, held, QString::fromLatin1(text));
      };
      press(Qt::Key_S, Qt::AltModifier, "s");
      press(Qt::Key_Tab, {}, "\t");
      press(Qt::Key_Space, {}, " ");
      press(Qt::Key_Return, {}, "\r");
      press(Qt::Key_S, {}, "s");
    };
    const std::optional<bool> answered = AskWith(before, [&](QMessageBox& box) {
      if (!box.isVisible()) {
        ADD_FAILURE() << "answered before it took keys";
        return;
      }
      EXPECT_EQ(box.focusWidget(), box.defaultButton()) << "Não does not have the focus";
      for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_TRUE(c.steps[i](box)) << "step " << i;
    });
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(*answered, c.sim);
    if (c.typedFirst) EXPECT_EQ(login->text(), QStringLiteral("sS")) << "the keys typed into the log-in went elsewhere";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().answer, c.sim ? Answer::Yes : Answer::No);
    boxes.Clear();
  }
}

// Once the program is ending (a signal of its session) nobody is there to
// answer: no box or modal window is shown or recorded, each is answered as
// if closed, and none says Sim on the strength of its default button.
TEST_F(MessageBoxTest, OnceTheProgramIsEndingNoBoxIsShownAndNoneSaysSim) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tq::sys::BeginEnding();
        const std::size_t shown = BoxesShown();
        bool formShown = false;
        boxes.OnModalForm([&](QWidget&) { formShown = true; });
        Form form("TTestForm");
        const bool answered =
            MessageBox("Deseja gravar as alterações?", kCaption, Icon::Question, Buttons::YesNo, 1) == Answer::No &&
            MessageBox("Confirma?", kCaption, Icon::Question, Buttons::YesNoCancel, 1) == Answer::Cancel &&
            MessageBox("Gravado.", kCaption, Icon::Information, Buttons::Ok) == Answer::Ok &&
            ChoiceBox("Qual leitura?", kCaption, Icon::Question, {"Leitura 1", "Leitura 2"}) == 0 &&
            !AskDeliberately("A estação \"CAIXA-3\" foi desligada?", kCaption) &&
            tq::sys::Ask("A estação \"CAIXA-3\" foi desligada?") == std::nullopt &&
            form.ShowModalForm() == mrCancel;
        std::exit(answered && !formShown && boxes.empty() && BoxesShown() == shown ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The question asked from a thread other than the window's shows no box and
// nobody answers it; the box itself says Não by default, and a recorder
// with nothing queued answers Não.
TEST_F(MessageBoxTest, TheDeliberateQuestionIsNaoByDefaultAndAskedOnTheWindowThreadOnly) {
  const std::size_t shown = BoxesShown();
  std::optional<bool> answered = true;
  std::thread([&] { answered = tq::sys::Ask("A estação \"CAIXA-3\" foi desligada?"); }).join();
  QCoreApplication::processEvents();
  EXPECT_FALSE(answered.has_value());
  EXPECT_EQ(BoxesShown(), shown) << "a box was shown for another thread";
  EXPECT_EQ(boxes.count(), 0u);

  EXPECT_EQ(tq::sys::Ask("A estação \"CAIXA-3\" foi desligada?"), std::optional<bool>(false));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().icon(), Icon::Question);
  EXPECT_EQ(boxes.last().caption(), kCaption);
  ASSERT_TRUE(LoadQtTranslations());
  auto box = MakeMessageBox(boxes.last().request);
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(Plain(box->defaultButton()->text()), QString::fromUtf8("Não"));
  ASSERT_NE(box->escapeButton(), nullptr);
  EXPECT_EQ(Plain(box->escapeButton()->text()), QString::fromUtf8("Não"));
  EXPECT_EQ(Plain(box->button(QMessageBox::Yes)->text()), QStringLiteral("Sim"));
}

}  // namespace

