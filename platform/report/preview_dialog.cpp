#include "platform/report/preview_dialog.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIntValidator>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/report/render.h"

namespace tq::report {
namespace {

// Qt's own texts and pictures of its preview dialog (translated with Qt's
// translations), so the preview looks and reads as it always did.
QString QtText(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

QIcon QtIcon(const char* name) {
  const QString prefix = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + QLatin1String(name);
  QIcon icon = QIcon::fromTheme(QLatin1String(name));
  icon.addFile(prefix + QLatin1String("-24.png"), QSize(24, 24));
  icon.addFile(prefix + QLatin1String("-32.png"), QSize(32, 32));
  return icon;
}

}  // namespace

// The pages one under the other at a zoom; a page is drawn the first time it
// comes into view and kept while a few others are drawn after it.
class PreviewPages : public QAbstractScrollArea {
 public:
  enum class Fit { Width, Page, None };

  PreviewPages(const PageModel& model, int pages, QWidget* parent)
      : QAbstractScrollArea(parent), model_(model), count_(pages) {
    setObjectName(QStringLiteral("PreviewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Changed(); });
  }
  ~PreviewPages() override {
    // Nothing is told of the scroll bars' last moves while the view goes.
    changed = nullptr;
    painted = nullptr;
    disconnect(verticalScrollBar(), nullptr, this, nullptr);
  }

  std::function<void()> changed;  // the page in view or the zoom changed
  std::function<void()> painted;  // the pages in view were painted

  int PageCount() const { return count_; }
  // More pages laid out: the view keeps its place.
  void SetPageCount(int pages) {
    if (pages == count_) return;
    count_ = pages;
    Arrange();
    viewport()->update();
    Changed();
  }
  int PagesDrawn() const { return int(drawn_.size()); }
  Fit fit() const { return fit_; }
  // Pixels a millimetre.
  double Scale() const { return scale_; }
  // The zoom as Qt's preview gives it: 100 % is the paper's own size on the screen.
  double Percent() const { return scale_ / (logicalDpiX() / 25.4) * 100; }

  int CurrentPage() const {
    if (PageCount() == 0) return 0;
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    return std::clamp(middle / std::max(1, Stride()) + 1, 1, PageCount());
  }
  void ShowPage(int page) {
    page = std::clamp(page, 1, std::max(1, PageCount()));
    verticalScrollBar()->setValue((page - 1) * Stride());
  }

  void SetFit(Fit fit) {
    fit_ = fit;
    Rescale(FitScale());
  }
  void SetScale(double scale) {
    fit_ = Fit::None;
    Rescale(std::clamp(scale, 0.2, 60.0));
  }
  void SetPercent(double percent) { SetScale(percent / 100 * logicalDpiX() / 25.4); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    if (fit_ != Fit::None) Rescale(FitScale());
    else Arrange();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    if (PageCount() == 0) return;
    const QSize page = PageSize();
    const int top = verticalScrollBar()->value();
    const int left = kGap - horizontalScrollBar()->value() +
                     std::max(0, (viewport()->width() - page.width() - 2 * kGap) / 2);
    const int first = std::max(0, (top - kGap) / Stride());
    const int last = std::min(PageCount() - 1, (top + viewport()->height()) / Stride());
    for (int i = first; i <= last; ++i) {
      const QRect at(QPoint(left, kGap + i * Stride() - top), page);
      p.fillRect(at.translated(3, 3), palette().shadow());
      p.drawImage(at.topLeft(), Page(i));
    }
    if (painted) painted();
  }

 private:
  static constexpr int kGap = 10;     // pixels around each page
  static constexpr size_t kKept = 8;  // pages kept drawn

  QSize PageSize() const {
    return {std::max(1, int(std::lround(model_.paperWidth * scale_))),
            std::max(1, int(std::lround(model_.paperHeight * scale_)))};
  }
  int Stride() const { return PageSize().height() + kGap; }

  double FitScale() const {
    const double width = std::max(1, viewport()->width() - 2 * kGap) / model_.paperWidth;
    if (fit_ == Fit::Width) return width;
    const double height = std::max(1, viewport()->height() - 2 * kGap) / model_.paperHeight;
    return std::min(width, height);
  }

  // A new zoom, keeping the place in the document that is in view.
  void Rescale(double scale) {
    const double place = Stride() > 0 ? double(verticalScrollBar()->value()) / Stride() : 0;
    if (std::abs(scale - scale_) > 1e-9) {
      scale_ = scale;
      kept_.clear();
    }
    Arrange();
    verticalScrollBar()->setValue(int(std::lround(place * Stride())));
    viewport()->update();
    Changed();
  }

  void Arrange() {
    const QSize page = PageSize();
    const int height = kGap + PageCount() * Stride();
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
  }

  // Page `i` drawn at the zoom in force.
  const QImage& Page(int i) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->first == i) {
        kept_.splice(kept_.begin(), kept_, it);
        return kept_.front().second;
      }
    const QSize size = PageSize();
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(scale_ * 1000));  // the fonts' points at this zoom
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      RenderPage(model_, i, painter, scale_);
    }
    drawn_.insert(i);
    kept_.emplace_front(i, std::move(image));
    if (kept_.size() > kKept) kept_.pop_back();
    return kept_.front().second;
  }

  void Changed() {
    if (changed) changed();
  }

  const PageModel& model_;
  int count_;  // pages shown: those laid out
  Fit fit_ = Fit::Page;
  double scale_ = 1;
  std::list<std::pair<int, QImage>> kept_;  // the most recently shown first
  std::set<int> drawn_;
};

PreviewDialog::PreviewDialog(const PageModel& model, QPrinter& printer, QWidget* parent)
    : QDialog(parent), model_(model), printer_(printer) {
  Build();
}

PreviewDialog::PreviewDialog(LayoutRun& run, QPrinter& printer, QWidget* parent)
    : QDialog(parent), model_(run.Model()), run_(&run), printer_(printer) {
  Build();
  if (!run.Done()) {
    // The rest is laid out once the first page is on the screen.
    layOut_ = new QTimer(this);
    connect(layOut_, &QTimer::timeout, this, [this] { LayOutMore(); });
    pages_->painted = [this] {
      if (!laidOut() && !layOut_->isActive() && !failure_) layOut_->start(0);
    };
  }
}

void PreviewDialog::Build() {
  setObjectName(QStringLiteral("ReportPreview"));
  // The document's title as written (a payer's name may hold "[*]", which Qt
  // takes for the place of its "modified" mark; it shows "[*][*]" as "[*]").
  setWindowTitle(model_.title.empty()
                     ? QStringLiteral("Visualizar Impressão")
                     : QString::fromStdString(model_.title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  pages_ = new PreviewPages(model_, run_ ? run_->CompletePages() : int(model_.pages.size()), this);
  auto* bar = new QToolBar(this);
  bar->setIconSize(QSize(24, 24));

  auto* fit = new QActionGroup(this);
  fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  fitWidth_ = fit->addAction(QtIcon("zoom-fit-width"), QtText("Fit width"));
  fitPage_ = fit->addAction(QtIcon("zoom-fit-page"), QtText("Fit page"));
  fitWidth_->setObjectName(QStringLiteral("fitWidthAction"));
  fitPage_->setObjectName(QStringLiteral("fitPageAction"));
  for (QAction* a : {fitWidth_, fitPage_}) a->setCheckable(true);
  fitPage_->setChecked(true);
  connect(fitWidth_, &QAction::triggered, this, [this] { FitWidth(); });
  connect(fitPage_, &QAction::triggered, this, [this] { FitPage(); });
  bar->addActions(fit->actions());

  zoom_ = new QComboBox(bar);
  zoom_->setEditable(true);
  zoom_->setMinimumContentsLength(7);
  zoom_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* z : {"12.5%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%"})
    zoom_->addItem(QLatin1String(z));
  zoom_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{1,4}([.,]\\d)?%?$")), zoom_));
  connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (zoom_->lineEdit()->isModified()) ZoomTyped();  // a percentage typed, not the focus passing by
  });
  connect(zoom_, &QComboBox::textActivated, this, [this] { ZoomTyped(); });
  bar->addWidget(zoom_);
  QAction* out = bar->addAction(QtIcon("zoom-out"), QtText("Zoom out"));
  QAction* in = bar->addAction(QtIcon("zoom-in"), QtText("Zoom in"));
  connect(out, &QAction::triggered, this, [this] { Zoom(1 / 1.1); });
  connect(in, &QAction::triggered, this, [this] { Zoom(1.1); });
  bar->addSeparator();

  first_ = bar->addAction(QtIcon("go-first"), QtText("First page"));
  previous_ = bar->addAction(QtIcon("go-previous"), QtText("Previous page"));
  pageNumber_ = new QLineEdit(bar);
  pageNumber_->setAlignment(Qt::AlignRight);
  auto* pageValidator = new QIntValidator(1, 99999, pageNumber_);
  pageValidator->setLocale(QLocale::c());  // digits only, as the page is read back
  pageNumber_->setValidator(pageValidator);
  pageNumber_->setFixedWidth(pageNumber_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  bar->addWidget(pageNumber_);
  pageTotal_ = new QLabel(bar);
  pageTotal_->setTextFormat(Qt::PlainText);
  pageTotal_->setContentsMargins(4, 0, 4, 0);
  bar->addWidget(pageTotal_);
  next_ = bar->addAction(QtIcon("go-next"), QtText("Next page"));
  last_ = bar->addAction(QtIcon("go-last"), QtText("Last page"));
  connect(first_, &QAction::triggered, this, [this] { setCurrentPage(1); });
  connect(previous_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() - 1); });
  connect(next_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
  connect(last_, &QAction::triggered, this, [this] {
    if (LayOutAll()) setCurrentPage(pageCount());
  });
  connect(pageNumber_, &QLineEdit::returnPressed, this, [this] {
    const int page = pageNumber_->text().toInt();
    if (page <= pageCount() || LayOutAll()) setCurrentPage(page);
  });
  bar->addSeparator();

  QAction* print = bar->addAction(QtIcon("printer"), QtText("Print"));
  print->setObjectName(QStringLiteral("printAction"));
  connect(print, &QAction::triggered, this, [this] { Print(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(pages_, 1);

  pages_->changed = [this] { ShowState(); };
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::min(screen.width(), 900), std::min(screen.height(), 700));
  pages_->SetFit(PreviewPages::Fit::Page);
  ShowState();
}

void PreviewDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  pages_->setFocus();  // the keys page through the document at once
}

PreviewDialog::~PreviewDialog() {
  // The tool bar's edits lose the focus as they go: nothing acts on it.
  for (QObject* o : {static_cast<QObject*>(zoom_), static_cast<QObject*>(zoom_->lineEdit()),
                     static_cast<QObject*>(pageNumber_)})
    disconnect(o, nullptr, this, nullptr);
  pages_->changed = nullptr;
  pages_->painted = nullptr;
}

int PreviewDialog::pageCount() const { return pages_->PageCount(); }
bool PreviewDialog::laidOut() const { return !run_ || run_->Done(); }

void PreviewDialog::LayOutMore() {
  // About a frame's time of work, then the user's events again.
  QElapsedTimer spent;
  spent.start();
  try {
    while (!run_->Done() && spent.elapsed() < 15) run_->Complete(run_->CompletePages() + 1);
  } catch (...) {
    failure_ = std::current_exception();
    layOut_->stop();
    reject();
    return;
  }
  if (run_->Done()) layOut_->stop();
  pages_->SetPageCount(run_->CompletePages());
  ShowState();
}

bool PreviewDialog::LayOutAll() {
  if (laidOut()) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    run_->CompleteAll();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    failure_ = std::current_exception();
    layOut_->stop();
    reject();
    return false;
  }
  QApplication::restoreOverrideCursor();
  layOut_->stop();
  pages_->SetPageCount(run_->CompletePages());
  ShowState();
  return true;
}
int PreviewDialog::currentPage() const { return pages_->CurrentPage(); }
void PreviewDialog::setCurrentPage(int page) { pages_->ShowPage(page); }
int PreviewDialog::pagesDrawn() const { return pages_->PagesDrawn(); }

void PreviewDialog::FitWidth() { pages_->SetFit(PreviewPages::Fit::Width); }
void PreviewDialog::FitPage() { pages_->SetFit(PreviewPages::Fit::Page); }

void PreviewDialog::Zoom(double factor) {
  fitWidth_->setChecked(false);
  fitPage_->setChecked(false);
  pages_->SetScale(pages_->Scale() * factor);
}

void PreviewDialog::ZoomTyped() {
  zoom_->lineEdit()->setModified(false);
  QString text = zoom_->currentText();
  text.remove(QLatin1Char('%')).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double percent = text.toDouble(&ok);
  if (!ok || percent <= 0) {
    ShowState();
    return;
  }
  fitWidth_->setChecked(false);
  fitPage_->setChecked(false);
  pages_->SetPercent(percent);
}

void PreviewDialog::ShowState() {
  const int page = currentPage();
  pageNumber_->setText(QString::number(page));
  pageTotal_->setText(QtText("/ %1").arg(pageCount()));
  first_->setEnabled(page > 1);
  previous_->setEnabled(page > 1);
  next_->setEnabled(page < pageCount());
  last_->setEnabled(page < pageCount());
  if (!zoom_->lineEdit()->hasFocus())
    zoom_->setEditText(QString::number(pages_->Percent(), 'f', 1) + QLatin1Char('%'));
}

void PreviewDialog::printPages() {
  if (!LayOutAll()) return;
  // Printed to a file (the print dialog's PDF), the file is written as the
  // writers write theirs, and the program says where it went.
  const bool toFile = !printer_.outputFileName().isEmpty();
  std::string file;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    if (toFile) file = PrintModelToFile(model_, printer_);
    else PrintModel(model_, printer_);
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    // The message names the file as written, whatever its name holds.
    QMessageBox box(QMessageBox::Critical, windowTitle(), QString::fromUtf8(e.what()), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  QApplication::restoreOverrideCursor();
  if (toFile) TellPrintedToFile(file);
}

// As Qt's preview does: the print dialog (a printer, or a PDF file with its
// "Print to File" choice), then the preview closes.
void PreviewDialog::Print() {
  if (!LayOutAll()) return;
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  printPages();
  accept();
}

}  // namespace tq::report
