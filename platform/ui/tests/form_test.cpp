#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/ui/form.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

// A window that counts its hooks.
class CountingForm : public Form {
 public:
  explicit CountingForm(const QString& name = "TTramelquin0013_0", bool failCreate = false)
      : Form(name), failCreate_(failCreate) {
    edit = new QLineEdit(this);
    edit->setObjectName("Ed_Desp");
  }
  void FormCreate() override {
    ++creates;
    if (failCreate_) throw std::runtime_error("falha na criação");
    createdFully = true;
  }
  void FormShow() override { ++shows; }
  void FormActivate() override { ++activates; }
  void FormClose() override { ++closes; }

  QLineEdit* edit;
  int creates = 0, shows = 0, activates = 0, closes = 0;
  bool createdFully = false;

 private:
  bool failCreate_;
};

class FormTest : public UiTest {
 protected:
  // What the window system sends for the close button or Alt+F4: a close
  // event to the native window, which reaches the widget as spontaneous.
  static void WindowSystemClose(QWidget* w) {
    QCloseEvent close;
    QCoreApplication::sendEvent(w->windowHandle(), &close);
    QCoreApplication::processEvents();
  }
  void Activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QCoreApplication::processEvents();
  }
};

TEST_F(FormTest, CreatedOnceHiddenNamedAfterItsClass) {
  CountingForm* instance = nullptr;
  CreateForm(instance);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->objectName(), "TTramelquin0013_0");
  EXPECT_FALSE(instance->isVisible());
  EXPECT_EQ(instance->creates, 1);
  EXPECT_EQ(instance->shows, 0);
  EXPECT_EQ(instance->activates, 0);
  DestroyForms();
}

TEST_F(FormTest, ErrorInFormCreateIsShownAndCreationGoesOn) {
  CountingForm* failing = nullptr;
  CountingForm* next = nullptr;
  CreateForm(failing, "TTramelquin000_0", true);
  CreateForm(next, "TTramelquin0011_0");
  ASSERT_NE(failing, nullptr);
  EXPECT_FALSE(failing->createdFully);
  EXPECT_TRUE(next->createdFully);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().kind(), BoxKind::Error);
  EXPECT_EQ(boxes.last().text(), QString::fromUtf8("falha na criação"));
  DestroyForms();
}

TEST_F(FormTest, ShowFormRaisesShowOnceAndActivateWhenTheActiveFormChanges) {
  CountingForm a("TA"), b("TB");
  a.ShowForm();
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(a.shows, 1);
  EXPECT_EQ(a.activates, 1);  // before ShowForm returns
  EXPECT_EQ(ActiveForm(), &a);
  a.ShowForm();  // already shown and active: nothing new
  EXPECT_EQ(a.shows, 1);
  EXPECT_EQ(a.activates, 1);
  b.ShowForm();
  a.ShowForm();  // brought to the front again
  QCoreApplication::processEvents();
  EXPECT_EQ(a.shows, 1);
  EXPECT_EQ(a.activates, 2);
  EXPECT_EQ(b.activates, 1);
  a.Close();
  b.Close();
}

TEST_F(FormTest, ClosingHidesAndKeepsTheState) {
  CountingForm f;
  f.ShowForm();
  f.edit->setText("MATERIAL");
  f.Close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.closes, 1);
  f.ShowForm();
  EXPECT_EQ(f.edit->text(), "MATERIAL");
  EXPECT_EQ(f.shows, 2);
  f.Close();
}

TEST_F(FormTest, WithoutCloseBoxTheWindowSystemCannotCloseItButCodeCan) {
  CountingForm noBox("TTramelquin0011_1");
  noBox.SetBorderIcons(biMinimize | biMaximize);
  EXPECT_FALSE(noBox.hasCloseBox());
  noBox.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&noBox));
  EXPECT_FALSE(noBox.windowFlags() & Qt::WindowCloseButtonHint);
  WindowSystemClose(&noBox);  // as the close button or Alt+F4
  EXPECT_TRUE(noBox.isVisible());
  EXPECT_EQ(noBox.closes, 0);
  noBox.Close();  // Retornar
  EXPECT_FALSE(noBox.isVisible());
  EXPECT_EQ(noBox.closes, 1);

  CountingForm withBox("TWithBox");
  withBox.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&withBox));
  WindowSystemClose(&withBox);
  EXPECT_FALSE(withBox.isVisible());
  EXPECT_EQ(withBox.closes, 1);
}

TEST_F(FormTest, MessageBoxOrPlainWindowOverTheFormDoesNotReactivateIt) {
  CountingForm a("TA");
  a.ShowForm();
  Activate(&a);
  ASSERT_EQ(a.activates, 1);
  // A window that is not a form (as a message box) takes the focus and goes.
  QWidget box;
  box.show();
  Activate(&box);
  box.close();
  Activate(&a);
  EXPECT_EQ(a.activates, 1);
  EXPECT_EQ(ActiveForm(), &a);
  // Another form in between does count.
  CountingForm b("TB");
  b.ShowForm();
  Activate(&b);
  Activate(&a);
  EXPECT_EQ(a.activates, 2);
  a.Close();
  b.Close();
}

TEST_F(FormTest, ModalFormReturnsItsResultAndTheFormUnderItIsNotReactivated) {
  CountingForm owner("TTramelquin0041_0");
  owner.ShowForm();
  Activate(&owner);
  ASSERT_EQ(owner.activates, 1);

  CountingForm dialog("TTramelquin0041_1");
  auto* ok = new QPushButton("OK", &dialog);
  ok->setObjectName("Btn_Ok");
  SetButtonModalResult(ok, mrOk);
  bool sawModal = false;
  boxes.OnModalForm([&](QWidget& form) {
    sawModal = true;
    EXPECT_EQ(form.objectName(), "TTramelquin0041_1");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isModal());
    EXPECT_EQ(ActiveForm(), &dialog);
    form.findChild<QPushButton*>("Btn_Ok")->click();
  });
  EXPECT_EQ(dialog.ShowModalForm(), mrOk);
  EXPECT_TRUE(sawModal);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.activates, 1);
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_EQ(ActiveForm(), &owner);
  Activate(&owner);
  EXPECT_EQ(owner.activates, 1);

  // A handler that leaves the form open gets Cancel.
  boxes.OnModalForm([](QWidget&) {});
  EXPECT_EQ(dialog.ShowModalForm(), mrCancel);
  EXPECT_FALSE(dialog.isVisible());
  // So does one that fails: its error goes to the error display and the
  // modal showing ends instead of waiting for an answer.
  boxes.OnModalForm([](QWidget&) { throw std::runtime_error("escrita falhou"); });
  EXPECT_EQ(dialog.ShowModalForm(), mrCancel);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.last().text(), "escrita falhou");
  owner.Close();
}

TEST_F(FormTest, ActivationHandlerLastInstalledWinsAndFormActivateIsNotRaised) {
  CountingForm a("TA");
  a.ShowForm();
  Activate(&a);
  int first = 0, second = 0;
  tq::sys::SetActivationHandler([&] { ++first; });
  tq::sys::SetActivationHandler([&] { ++second; });
  SimulateReturnFromOtherProgram();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(a.activates, 1);
  // Active again without having left: nothing runs.
  SetApplicationActive(true);
  EXPECT_EQ(second, 1);
  // A failing handler goes to the error display.
  tq::sys::SetActivationHandler([] { throw std::runtime_error("refresh falhou"); });
  SimulateReturnFromOtherProgram();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text(), "refresh falhou");
  a.Close();
}

TEST_F(FormTest, HintsOfAnyWindowGoToTheHintHandler) {
  QMainWindow main;
  main.statusBar();
  auto* edit = new QLineEdit(&main);
  SetHint(edit, "Código do cliente");
  QAction* action = main.addAction("Clientes");
  SetHint(action, "Cadastro de clientes");
  QStringList hints;
  SetHintHandler([&](const QString& h) { hints << h; });
  QStatusTipEvent tip(edit->statusTip());  // what a widget sends when the pointer enters it
  QCoreApplication::sendEvent(edit, &tip);
  action->showStatusText(&main);
  EXPECT_EQ(hints, (QStringList{QString::fromUtf8("Código do cliente"), "Cadastro de clientes"}));
  EXPECT_EQ(CurrentHint(), "Cadastro de clientes");
  EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(edit->toolTip(), QString::fromUtf8("Código do cliente"));
}

TEST_F(FormTest, ClosingTheMainFormEndsTheProgramWhileOtherWindowsAreOpen) {
  CountingForm main("TTramelquin000_0"), other("TTramelquin0011_0");
  main.SetBorderIcons(biMinimize | biMaximize);
  SetMainForm(&main);
  main.ShowForm();
  other.ShowForm();
  QTimer::singleShot(0, &main, [&] { main.Close(); });
  bool timedOut = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  guard.start(10000);
  QCoreApplication::exec();
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(main.isVisible());
  SetMainForm(nullptr);
  other.Close();
}

// A window kept to the end (AdoptForm) and never destroyed by the program,
// whose end began by exit (the toolkit's, when the display goes), is not
// destroyed among the exit handlers: by then the application object or the
// window system may be gone, and its destructor would crash there.
TEST_F(FormTest, AnAdoptedFormIsNotDestroyedAmongTheExitHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct Told : Form {
          Told() : Form("TTramelquin0011_0") {}
          ~Told() override { std::_Exit(3); }
        };
        AdoptForm(std::make_unique<Told>());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A window opens over the window it is shown from, inside the screen, not
// at the screen's corner over the main window's menu.
TEST_F(FormTest, AWindowOpensOverTheWindowThatShowsItInsideTheScreen) {
  CountingForm caller("TTramelquin000_0");
  const QRect screen = caller.screen()->availableGeometry();
  struct Case {
    QRect callerGeometry;
    QSize size;
    const char* where;
  };
  const Case cases[] = {
      {QRect(screen.left() + 100, screen.top() + 80, 400, 300), QSize(233, 127), "centred"},
      {QRect(screen.right() - 150, screen.bottom() - 100, 300, 200), QSize(233, 127), "inside"},
      {QRect(screen.left(), screen.top(), 300, 200), QSize(233, 127), "inside"},
      {QRect(screen.left() + 50, screen.top() + 50, 300, 200), screen.size() + QSize(200, 200), "corner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    caller.setGeometry(c.callerGeometry);
    caller.ShowForm();
    QCoreApplication::processEvents();
    CountingForm gate("TTramelquin0014_02");
    gate.resize(c.size);
    gate.ShowForm();
    QCoreApplication::processEvents();
    const QRect g = gate.frameGeometry();
    if (std::string(c.where) == "corner") {
      EXPECT_EQ(g.topLeft(), screen.topLeft());
    } else {
      EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y();
    }
    if (std::string(c.where) == "centred") {
      EXPECT_LE((g.center() - caller.frameGeometry().center()).manhattanLength(), 2);
    }
    // Shown again while open, it stays where the user put it.
    gate.move(screen.topLeft() + QPoint(5, 5));
    gate.ShowForm();
    EXPECT_EQ(gate.pos(), screen.topLeft() + QPoint(5, 5));
    gate.Close();
  }
  caller.Close();
}

// A tool bar narrower than its buttons would hide the last ones behind its
// overflow chevron: they narrow to their captions, and the window grows
// rather than hide one.
TEST_F(FormTest, EveryToolBarButtonStaysInView) {
  for (int pointSize : {0, 16}) {
    SCOPED_TRACE(pointSize);
    Form gate("TTramelquin0014_02");
    if (pointSize) {
      QFont f = gate.font();
      f.setPointSize(pointSize);
      gate.setFont(f);
    }
    auto* root = new QVBoxLayout(&gate);
    root->addWidget(new QLineEdit(&gate));
    auto* bar = new QToolBar(&gate);
    bar->setMovable(false);
    QList<QToolButton*> buttons;
    for (const char* caption : {"&Limpar", "&Confirmar", "&Retornar"}) {
      auto* b = new QToolButton(bar);
      b->setText(caption);
      b->setIcon(gate.style()->standardIcon(QStyle::SP_DialogApplyButton));
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      bar->addWidget(b);
      buttons << b;
    }
    root->addWidget(bar);
    gate.resize(233, 127);
    gate.ShowForm();
    QCoreApplication::processEvents();
    if (!pointSize) EXPECT_EQ(gate.width(), 233);
    for (QToolButton* b : buttons) {
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(gate.rect().contains(QRect(b->mapTo(&gate, QPoint(0, 0)), b->size())));
      const QString caption = QString(b->text()).remove('&');
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(caption)) << "the caption is not cut";
    }
    auto* chevron = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(chevron, nullptr);
    EXPECT_FALSE(chevron->isVisible());
    gate.Close();
  }
}

}  // namespace
