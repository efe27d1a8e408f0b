#include "testing/shown_text.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace tq::testing {

QString ShownText(QLabel* label) {
  // Selected whole, as Ctrl+A selects it: the selection is what is drawn.
  const Qt::TextInteractionFlags before = label->textInteractionFlags();
  label->setTextInteractionFlags(before | Qt::TextSelectableByKeyboard);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendEvent(label, &selectAll);
  QString shown = label->selectedText();
  label->setSelection(0, 0);  // nothing left selected: a selection changes what a click does
  label->setTextInteractionFlags(before);
  shown.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  shown.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
  return shown;
}

namespace {

class LinkCatcher : public QObject {
  Q_OBJECT
 public:
  QStringList links;
 public slots:
  void Open(const QUrl& url) { links << url.toString(); }
};

}  // namespace

QStringList LinksClicked(QLabel* label) {
  LinkCatcher catcher;
  const QStringList schemes = {"http", "https", "file", "ftp", "mailto"};
  for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  const QMetaObject::Connection activated =
      QObject::connect(label, &QLabel::linkActivated, &catcher, [&catcher](const QString& link) {
        catcher.links << link;
      });
  label->repaint();  // laid out as the user sees it
  constexpr int kStep = 3;  // narrower than any letter
  for (int y = 1; y < label->height(); y += kStep)
    for (int x = 1; x < label->width(); x += kStep) QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
  QObject::disconnect(activated);
  for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  return catcher.links;
}

QString ShownTitle(QWidget* window) {
  window->winId();  // the platform window, which holds the title as shown
  return window->windowHandle()->title();
}

}  // namespace tq::testing

#include "shown_text.moc"
