/*
 * Checks three things about the program's pictures. An icon from DeferredIcon is built the first
 * time it is used, and that one build is shared by all its copies. The program's proxy style hands
 * out each standard icon once, and it looks the same as the base style's, with separate
 * right-to-left pictures. SetHintPause changes the tooltip delay without swapping the
 * application's style.
 */
#include "platform/ui/images.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolBar>

#include "platform/ui/tests/ui_test_support.h"

namespace tq::ui::test {
namespace {

class ImagesTest : public UiTest {};

// Renders at device pixel ratio 1, so every picture compares pixel by pixel at exactly size by
// size.
QImage Picture(const QIcon& icon, int size = 16) { return icon.pixmap(QSize(size, size), 1.0).toImage(); }

QIcon Square(Qt::GlobalColor color, int size) {
  QPixmap p(size, size);
  p.fill(color);
  return QIcon(p);
}

TEST_F(ImagesTest, DeferredIconIsMadeWhenFirstUsedAndOnceForAllItsCopies) {
  int made = 0;
  const QIcon icon = DeferredIcon([&] {
    ++made;
    return Square(Qt::red, 16);
  });
  const QIcon copy = icon;
  QToolBar bar;
  bar.addAction(copy, QStringLiteral("Gravar"));
  // Putting the icon on a tool bar does not build it; the isNull call just below does, taking made
  // from 0 to 1.
  EXPECT_EQ(made, 0) << "given to a tool bar, not made yet";
  EXPECT_FALSE(copy.isNull());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Picture(icon).pixelColor(8, 8), QColor(Qt::red));
  QImage drawn(16, 16, QImage::Format_ARGB32);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  copy.paint(&painter, QRect(0, 0, 16, 16));
  painter.end();
  EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
  EXPECT_EQ(made, 1);

  // Adding to one copy leaves the others as they were.
  QIcon changed = icon;
  // Adding a 32 pixel picture gives this copy its own data, so it has two sizes while icon and
  // copy keep one, and the maker is not called again.
  changed.addPixmap(Square(Qt::blue, 32).pixmap(32, 32));
  EXPECT_EQ(changed.availableSizes().size(), 2);
  EXPECT_EQ(icon.availableSizes().size(), 1);
  EXPECT_EQ(copy.availableSizes().size(), 1);
  EXPECT_EQ(made, 1);
}

TEST_F(ImagesTest, StandardIconsAreMadeOnceAndShowTheStylesPictures) {
  // The cast yields null unless the application style is a QProxyStyle, which ends this test.
  auto* style = dynamic_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr) << "the program's style is in force from the start";
  QStyleOption option;
  option.direction = Qt::LeftToRight;
  const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon, QStyle::SP_ArrowBack,
                                          QStyle::SP_ToolBarHorizontalExtensionButton};
  for (QStyle::StandardPixmap which : icons) {
    SCOPED_TRACE(which);
    const QIcon first = style->standardIcon(which);
    // Equal cache keys show every call, with or without a left-to-right option, returns the one
    // icon made first.
    EXPECT_EQ(style->standardIcon(which).cacheKey(), first.cacheKey());
    EXPECT_EQ(style->standardIcon(which, &option).cacheKey(), first.cacheKey());
    EXPECT_EQ(StandardIcon(which).cacheKey(), first.cacheKey());
    const QIcon own = style->baseStyle()->standardIcon(which);
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(first.availableSizes(), own.availableSizes());
    for (int size : {16, 24, 32}) EXPECT_EQ(Picture(first, size), Picture(own, size)) << size;
  }
  // Right to left has pictures of its own.
  option.direction = Qt::RightToLeft;
  const QIcon back = style->standardIcon(QStyle::SP_ArrowBack, &option);
  // Right to left gets a back arrow of its own, cached under a different key.
  EXPECT_NE(back.cacheKey(), style->standardIcon(QStyle::SP_ArrowBack).cacheKey());
  EXPECT_EQ(Picture(back), Picture(style->baseStyle()->standardIcon(QStyle::SP_ArrowBack, &option)));
}

TEST_F(ImagesTest, TheHintPauseKeepsTheStyleInForce) {
  // Replacing the application's style would repolish every widget of every window.
  QStyle* before = QApplication::style();
  SetHintPause(250);
  EXPECT_EQ(QApplication::style(), before);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
  SetHintPause(100);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
  EXPECT_EQ(QApplication::style(), before);
}

}  // namespace
}  // namespace tq::ui::test
