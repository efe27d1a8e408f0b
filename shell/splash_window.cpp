#include "shell/splash_window.h"

#include "platform/ui/plain_text.h"
#include "shell/resource_images.h"

namespace tq::shell {

TTramelquin00Inic_0* Tramelquin00Inic_0 = nullptr;

TTramelquin00Inic_0::TTramelquin00Inic_0(QWidget* owner)
    : tq::ui::Form(QStringLiteral("TTramelquin00Inic_0"), owner) {
  // No caption, no border: the frameless flags come after the border icons,
  // which would otherwise put a title bar back.
  SetBorderIcons(0);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setGeometry(240, 226, 313, 121);
  setFixedSize(313, 121);
  Image1 = tq::ui::MakePlainLabel(QString(), this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 313, 121);
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap::fromImage(SplashImage()));
}

}  // namespace tq::shell
