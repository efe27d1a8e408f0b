// Labels, window titles and tooltips show a text from outside as written.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>

#include <memory>

#include "platform/ui/plain_text.h"
#include "platform/ui/tests/ui_test_support.h"
#include "testing/shown_text.h"

namespace {

using namespace tq::ui;
using tq::testing::LinksClicked;
using tq::testing::ShownText;
using tq::testing::ShownTitle;

class PlainTextTest : public test::UiTest {};

// A label made by the helper, and one Qt made (a subclass, a label inside a
// widget of Qt's) once made plain: the text as written, in plain format,
// and no link opened by a click anywhere on it.
TEST_F(PlainTextTest, ALabelShowsATextFromOutsideAsWrittenAndOpensNoLink) {
  QWidget window;
  window.resize(600, 120);
  QLabel* made = MakePlainLabel(QString(), &window);
  made->setGeometry(0, 0, 600, 60);
  auto* qts = new QLabel(&window);
  qts->setGeometry(0, 60, 600, 60);
  ShowAsPlainText(qts);
  window.show();
  QApplication::processEvents();
  for (const QString& text : test::OutsideTexts()) {
    SCOPED_TRACE(text.toStdString());
    for (QLabel* label : {made, qts}) {
      label->setText(text);  // as a window sets a stored value
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      EXPECT_EQ(ShownText(label), text);
      EXPECT_EQ(LinksClicked(label), QStringList{});
    }
  }
  EXPECT_EQ(MakePlainLabel(QStringLiteral("<b>x</b>"), &window)->textFormat(), Qt::PlainText)
      << "the text given when it is made";
}

// A window title and a tooltip show the text as written: "[*]" (Qt's mark
// of a modified window), markup and entities alike.
TEST_F(PlainTextTest, AWindowTitleAndATooltipShowATextFromOutsideAsWritten) {
  QStringList texts = test::OutsideTexts();
  texts << QStringLiteral("ACME [*] LTDA") << QStringLiteral("[*][*] <b>x</b> [*]");
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QWidget window;
    const QString title = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    window.setWindowTitle(WindowTitleAsWritten(title));
    EXPECT_EQ(ShownTitle(&window), title);

    QPushButton button(QStringLiteral("Consultar"));
    button.show();
    SetHint(&button, text);
    QToolTip::showText(button.mapToGlobal(QPoint(2, 2)), button.toolTip(), &button);
    QApplication::processEvents();
    QLabel* tip = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* l = qobject_cast<QLabel*>(w); l && w->objectName() == QLatin1String("qtooltip_label"))
        if (l->text() == button.toolTip()) tip = l;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(ShownText(tip).replace(QChar(QChar::Nbsp), QLatin1Char(' ')), text);
    QToolTip::hideText();
    EXPECT_EQ(button.statusTip(), text) << "the status bar's hint, shown by a plain label";
  }
}

}  // namespace
