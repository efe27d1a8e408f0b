/*
 * Copies decoded JPEG pixels into a QImage, wraps a lazily built icon in a QIconEngine whose
 * clones share one build until one of them is changed, and caches the style's standard icons by
 * kind.
 */
#include "platform/ui/images.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/system/jpeg.h"

namespace tq::ui {

QImage LoadJpeg(const std::filesystem::path& file) {
  tq::sys::RgbImage rgb = tq::sys::DecodeJpegFile(file);
  QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
  // RGB888 takes three bytes a pixel; rows are copied one at a time because QImage pads each scan
  // line to four bytes, so a 5-pixel row is 15 source bytes but a 16-byte scan line.
  const int rowBytes = rgb.width * 3;
  for (int y = 0; y < rgb.height; ++y)
    std::copy_n(rgb.pixels.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, image.scanLine(y));
  return image;
}

namespace {

class DeferredIconEngine : public QIconEngine {
 public:
  struct Made {
    std::function<QIcon()> make;
    QIcon icon;
  };
  explicit DeferredIconEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Qt asks in device pixels, the icon in logical ones: a 32x32 request at scale 2 becomes 16x16
    // at scale 2.
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return Icon().name(); }
  bool isNull() override { return Icon().isNull(); }
  // Changing an icon changes this copy only.
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    Own().addPixmap(pixmap, mode, state);
  }
  void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    Own().addFile(fileName, size, mode, state);
  }
  QString key() const override { return QStringLiteral("tqDeferredIcon"); }
  // The clone shares `made_`, so the original and its copies run `make` once between them.
  QIconEngine* clone() const override { return new DeferredIconEngine(made_); }

 private:
  QIcon& Icon() {
    if (made_->make) {
      // `make` is taken out before it runs, so later calls only return the stored icon.
      const std::function<QIcon()> make = std::exchange(made_->make, nullptr);
      made_->icon = make();
    }
    return made_->icon;
  }
  QIcon& Own() {
    Icon();
    // Copy on write: while other clones share the built icon, this engine takes its own copy
    // before changing it.
    if (made_.use_count() > 1) made_ = std::make_shared<Made>(*made_);
    return made_->icon;
  }

  std::shared_ptr<Made> made_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
  auto made = std::make_shared<DeferredIconEngine::Made>();
  made->make = std::move(make);
  return QIcon(new DeferredIconEngine(std::move(made)));
}

const QIcon& StandardIcon(QStyle::StandardPixmap which) {
  static std::map<QStyle::StandardPixmap, QIcon> icons;
  auto it = icons.find(which);
  // The map's nodes never move, so the returned reference stays valid after later insertions.
  if (it == icons.end()) it = icons.emplace(which, QApplication::style()->standardIcon(which)).first;
  return it->second;
}

}  // namespace tq::ui
