/*
 * Draws a PageModel with QPainter at k device units per millimetre, and measures texts on a
 * 1200-dpi image so layout sees sizes as they will be drawn. The output can be the preview, a PDF,
 * an image or a printer. RenderPage sends each item of a page to its drawing code. Place is shared
 * by DrawText and MeasureText, so drawing and measuring agree on shrinking and position.
 * PrintModelToFile prints into a private temporary file and copies it into the chosen file only
 * once printing succeeded. Function-local static hooks can replace printing, preview and the
 * printer check.
 */
#include "platform/report/render.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/report/preview_dialog.h"
#include "platform/system/error_text.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"

namespace tq::report {
namespace {

QFont MakeFont(const Font& f, const QPaintDevice* device) {
  QFont font(QString::fromStdString(f.family));
  font.setPointSizeF(f.pointSize);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  // Outline fonts scale to the fractional point sizes that shrinkTo and zoomed devices need.
  font.setStyleStrategy(QFont::PreferOutline);
  (void)device;
  return font;
}

// Where a text item's glyphs go on a device of `k` units per millimetre: the
// font (smaller where the item shrinks to fit its box or its room), the start
// of the text on its baseline, its advance, and the box that clips it (none
// for a self-sizing text).
struct Placement {
  QFont font;
  double x = 0, baseline = 0, advance = 0, top = 0, height = 0;
  std::optional<QRectF> clip;
};

// Metrics come from the device, so point sizes turn into device units by its resolution; y is the
// text's top and the baseline lies one ascent below it.
Placement Place(const TextItem& t, const QPaintDevice* device, double k) {
  Placement out;
  out.font = MakeFont(t.font, device);
  const QString text = QString::fromStdString(t.text);
  QFontMetricsF fm(out.font, const_cast<QPaintDevice*>(device));
  out.top = t.y * k;
  out.baseline = out.top + fm.ascent();
  out.height = fm.height();
  double w = fm.horizontalAdvance(text);
  // The whole text on the line in a smaller font, on the same baseline.
  auto shrinkTo = [&](double room) {
    // At most four passes, each scaling by room/w less half a percent because advance is not
    // exactly proportional to size: w 110 in room 100 scales the font by about 0.905.
    for (int i = 0; i < 4 && w > room; ++i) {
      out.font.setPointSizeF(out.font.pointSizeF() * room / w * 0.995);
      w = QFontMetricsF(out.font, const_cast<QPaintDevice*>(device)).horizontalAdvance(text);
    }
  };
  if (t.width > 0) {
    // The box is at least one line tall, so a short box does not clip the glyphs vertically.
    const QRectF box(t.x * k, out.top, t.width * k, std::max(t.height * k, fm.height()));
    if (t.shrinkToFit && w > box.width()) shrinkTo(box.width());
    out.x = box.left();
    // A right-aligned text wider than its box starts left of it and the clip cuts its start; a
    // centred one loses both ends.
    if (t.align == Align::Right) out.x = box.right() - w;
    else if (t.align == Align::Center) out.x = box.center().x() - w / 2;
    out.clip = box;
  } else {
    // A self-sizing text shrinks only when it has a room and is never clipped.
    if (t.room > 0 && w > t.room * k) shrinkTo(t.room * k);
    out.x = t.x * k;
    if (t.align == Align::Right) out.x -= w;
    else if (t.align == Align::Center) out.x -= w / 2;
  }
  out.advance = w;
  return out;
}

void DrawText(const TextItem& t, QPainter& p, double k) {
  if (t.text.empty()) return;
  const Placement at = Place(t, p.device(), k);
  p.setFont(at.font);
  const QString text = QString::fromStdString(t.text);
  if (at.clip) {
    // save/restore keeps the clip from reaching later items.
    p.save();
    p.setClipRect(*at.clip);
    p.drawText(QPointF(at.x, at.baseline), text);
    p.restore();
    return;
  }
  p.drawText(QPointF(at.x, at.baseline), text);
}

// A rich text laid out on a device of `k` units per millimetre, wrapped at
// its box's width.
void LayOut(QTextDocument& doc, const RichTextItem& r, QPaintDevice* device, double k) {
  // No margin, so the text starts at the box's corner both when drawn and when RichTextWhole
  // measures it.
  doc.setDocumentMargin(0);
  doc.setDefaultFont(MakeFont(r.font, device));
  doc.documentLayout()->setPaintDevice(device);
  const QString text = QString::fromStdString(r.text);
  if (r.html) doc.setHtml(text);
  else doc.setPlainText(QString(text).replace("\r\n", "\n"));
  doc.setTextWidth(r.width * k);
}

// A device for measuring as the PDF writer's default resolution draws.
constexpr int kMeasureDpi = 1200;
QImage MeasuringDevice() {
  QImage device(1, 1, QImage::Format_RGB32);
  // Only the resolution of this 1×1 image matters: 1200 dpi is 47244 dots per metre after
  // rounding.
  device.setDotsPerMeterX(static_cast<int>(kMeasureDpi / 0.0254 + 0.5));
  device.setDotsPerMeterY(static_cast<int>(kMeasureDpi / 0.0254 + 0.5));
  return device;
}

void DrawRichText(const RichTextItem& r, QPainter& p, double k) {
  QTextDocument doc;
  LayOut(doc, r, p.device(), k);
  p.save();
  // The document lays out from the origin, so the painter is moved to the box; clipping both
  // painter and context cuts lines below the box.
  p.translate(r.x * k, r.y * k);
  const QRectF clip(0, 0, r.width * k, r.height * k);
  p.setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip;
  ctx.palette.setColor(QPalette::Text, Qt::black);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

QPen Pen(double widthMm, double k, bool dotted) {
  QPen pen(Qt::black);
  // At least one device unit wide, so thin lines stay visible at low zoom: 0.2 mm at 96 dpi is
  // about 0.76 units, drawn as 1; flat caps end lines exactly at their end points.
  pen.setWidthF(std::max(widthMm * k, 1.0));
  pen.setCapStyle(Qt::FlatCap);
  if (dotted) pen.setStyle(Qt::DotLine);
  return pen;
}

}  // namespace

void RenderPage(const PageModel& model, int pageIndex, QPainter& p, double k) {
  // The caller's painter state is restored afterwards; a page index outside the model makes at()
  // throw.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setPen(Qt::black);
  for (const PageItem& item : model.pages.at(pageIndex).items) {
    if (const auto* t = std::get_if<TextItem>(&item)) {
      // Lines and rectangles leave their own pen set, so texts reset to black.
      p.setPen(Qt::black);
      DrawText(*t, p, k);
    } else if (const auto* r = std::get_if<RichTextItem>(&item)) {
      DrawRichText(*r, p, k);
    } else if (const auto* l = std::get_if<LineItem>(&item)) {
      p.setPen(Pen(l->penWidth, k, l->dotted));
      p.drawLine(QPointF(l->x1 * k, l->y1 * k), QPointF(l->x2 * k, l->y2 * k));
    } else if (const auto* b = std::get_if<RectItem>(&item)) {
      const QRectF rect(b->x * k, b->y * k, b->width * k, b->height * k);
      // A filled rectangle is painted first and then outlined when it has a pen width.
      if (b->filled) p.fillRect(rect, Qt::black);
      if (b->penWidth > 0) {
        p.setPen(Pen(b->penWidth, k, false));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
      }
    } else if (const auto* im = std::get_if<ImageItem>(&item)) {
      const QRectF box(im->x * k, im->y * k, im->width * k, im->height * k);
      if (im->stretch) {
        p.drawImage(box, im->image);
      } else {
        // Own size at 96 dpi, cut at the box.
        const double px = 25.4 / 96.0 * k;
        p.save();
        p.setClipRect(box);
        p.drawImage(QRectF(box.topLeft(), QSizeF(im->image.width() * px, im->image.height() * px)),
                    im->image);
        p.restore();
      }
    }
  }
  p.restore();
}

// Gives the text's extents in millimetres by undoing the 1200-dpi scale of Place's result.
TextExtent MeasureText(const TextItem& t) {
  constexpr double k = kMeasureDpi / 25.4;
  QImage device = MeasuringDevice();
  const Placement at = Place(t, &device, k);
  TextExtent e;
  e.left = at.x / k;
  e.right = (at.x + at.advance) / k;
  e.top = at.top / k;
  e.bottom = (at.top + at.height) / k;
  e.pointSize = at.font.pointSizeF();
  if (at.clip) {
    // A clipped text prints only within its box.
    const double boxLeft = at.clip->left() / k, boxRight = at.clip->right() / k;
    // A 0.01 mm tolerance absorbs rounding. The extents are then narrowed to the box, so they
    // report only what prints.
    e.whole = e.left >= boxLeft - 0.01 && e.right <= boxRight + 0.01;
    e.left = std::max(e.left, boxLeft);
    e.right = std::min(e.right, boxRight);
  }
  return e;
}

bool RichTextWhole(const RichTextItem& r) {
  constexpr double k = kMeasureDpi / 25.4;
  QImage device = MeasuringDevice();
  QTextDocument doc;
  LayOut(doc, r, &device, k);
  // The whole text fits when its laid-out height is within the box height plus half a device unit.
  return doc.size().height() <= r.height * k + 0.5;
}

void RenderToPdf(const PageModel& model, const std::string& path, int dpi) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(dpi);
  writer.setTitle(QString::fromStdString(model.title));
  writer.setCreator("Tramelquin Advanced");
  // The page is the exact paper size with no margins, in portrait, so device coordinates match
  // paperWidth by paperHeight as seen.
  const QPageSize size(QSizeF(model.paperWidth, model.paperHeight), QPageSize::Millimeter,
                       QString(), QPageSize::ExactMatch);
  writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer))
    throw std::runtime_error("Não foi possível criar o arquivo " + path);
  const double k = dpi / 25.4;
  for (size_t i = 0; i < model.pages.size(); ++i) {
    // Every page after the first opens a new PDF page; a failure to begin or end the painter
    // throws with the path.
    if (i > 0) writer.newPage();
    RenderPage(model, static_cast<int>(i), painter, k);
  }
  if (!painter.end()) throw std::runtime_error("Falha ao gravar o arquivo " + path);
}

QImage RenderToImage(const PageModel& model, int pageIndex, int dpi) {
  const double k = dpi / 25.4;
  // Sizes round to the nearest pixel: 215.9 × 279.4 mm at 96 dpi gives 816 × 1056.
  QImage image(static_cast<int>(model.paperWidth * k + 0.5),
               static_cast<int>(model.paperHeight * k + 0.5), QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderPage(model, pageIndex, painter, k);
  painter.end();
  return image;
}

void SetUpPrinter(const PageModel& model, QPrinter& printer) {
  // QPageSize takes portrait dimensions, so a paper wider than tall is given swapped and printed
  // in landscape; FuzzyMatch lets a size near a standard one take its name.
  const bool landscape = model.paperWidth > model.paperHeight;
  const QSizeF portrait = landscape ? QSizeF(model.paperHeight, model.paperWidth)
                                    : QSizeF(model.paperWidth, model.paperHeight);
  const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  // Full-page mode puts the origin at the paper's corner rather than the printable area, as
  // RenderPage expects.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setDocName(QString::fromStdString(model.title));
}

std::string ProposedPdfFileName(const std::string& title) {
  QString name = QString::fromStdString(title);
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QChar('-');
  name = name.trimmed();
  while (name.endsWith(QChar('.'))) name.chop(1);
  name = name.trimmed();
  if (name.isEmpty()) name = QStringLiteral("documento");
  return (name + QStringLiteral(".pdf")).toStdString();
}

void SetUpPreviewPrinter(const PageModel& model, QPrinter& printer) {
  SetUpPrinter(model, printer);
  // The document name becomes the proposed PDF file name rather than the plain title.
  printer.setDocName(QString::fromStdString(ProposedPdfFileName(model.title)));
}

void PrintModel(const PageModel& model, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("Não foi possível iniciar a impressão.");
  // Full-page coordinates: device units per millimetre from the paper rect.
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  // With full-page coordinates the paper rect spans the whole sheet, so its width over paperWidth
  // gives device units per millimetre.
  const double k = paper.width() / model.paperWidth;
  // The printer's range is from 1, with 0 for none: from 2 to 3 prints indices 1 and 2. The end is
  // capped at the page count, and a start past it prints nothing.
  const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  const int to = printer.toPage() > 0 ? std::min<int>(printer.toPage(), model.pages.size())
                                      : static_cast<int>(model.pages.size());
  for (int i = from; i < to; ++i) {
    if (i > from) printer.newPage();
    RenderPage(model, i, painter, k);
  }
  painter.end();
}

namespace {

// A file of the program's private folder that no other user can reach,
// removed when it goes.
class PrivateFile {
 public:
  // `pdf`: named ".pdf", so a printer told to print to it keeps its format.
  explicit PrivateFile(bool pdf) {
    std::string name = (tq::sys::ProgramPrivateFolder() / "impressao-XXXXXX").string() + (pdf ? ".pdf" : "");
    // mkostemps fills in the X's and leaves the 4-character ".pdf" suffix in place; O_CLOEXEC
    // keeps the descriptor out of child processes.
    fd_ = mkostemps(name.data(), pdf ? 4 : 0, O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error(tq::sys::FileErrorMessage("Não foi possível criar o arquivo", name, errno));
    path_ = name;
  }
  ~PrivateFile() {
    // The file is unlinked and its descriptor closed once, since copying is deleted.
    unlink(path_.c_str());
    close(fd_);
  }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
};

PrintHook& DefaultPrinterHook() {
  // Each hook lives in a function-local static, so it exists before any setter or caller uses it.
  static PrintHook hook;
  return hook;
}

PrintHook& PreviewHook() {
  static PrintHook hook;
  return hook;
}

std::function<bool()>& PrinterCheck() {
  static std::function<bool()> check;
  return check;
}

PrintedToFileHandler& PrintedToFile() {
  static PrintedToFileHandler handler;
  return handler;
}

}  // namespace

std::string PrintModelToFile(const PageModel& model, QPrinter& printer) {
  const QString chosen = printer.outputFileName();
  const std::filesystem::path target = QFileInfo(chosen).absoluteFilePath().toStdString();
  // Where the file goes is checked and held before anything is printed.
  tq::sys::OutputFile out;
  out.OpenFile(target);
  // The temporary file gets ".pdf" only when the chosen name ends in it, in any case.
  const PrivateFile pdf(QFileInfo(chosen).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0);
  {
    struct Restore {
      QPrinter& printer;
      QString name;
      // Runs even when PrintModel throws, so the printer never keeps the temporary path, which is
      // removed with the file.
      ~Restore() { printer.setOutputFileName(name); }
    } restore{printer, chosen};
    printer.setOutputFileName(QString::fromStdString(pdf.path()));
    PrintModel(model, printer);
  }
  // The printer wrote through the path; the copy reads it back from the start through the
  // still-open descriptor.
  if (lseek(pdf.fd(), 0, SEEK_SET) != 0)
    throw std::runtime_error(tq::sys::FileErrorMessage("Falha ao ler o arquivo", pdf.path(), errno));
  char block[64 * 1024];
  for (;;) {
    const ssize_t n = read(pdf.fd(), block, sizeof block);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(tq::sys::FileErrorMessage("Falha ao ler o arquivo", pdf.path(), errno));
    if (n == 0) break;
    out.Write(std::string_view(block, static_cast<size_t>(n)));
  }
  // The target is committed only after the whole PDF was copied; the absolute path is returned for
  // the handler.
  out.Commit();
  return target.string();
}

void SetPrintedToFileHandler(PrintedToFileHandler handler) { PrintedToFile() = std::move(handler); }

void TellPrintedToFile(const std::string& file) {
  if (PrintedToFile()) PrintedToFile()(file);
}

void SetDefaultPrinterHook(PrintHook hook) { DefaultPrinterHook() = std::move(hook); }
void SetPreviewHook(PrintHook hook) { PreviewHook() = std::move(hook); }
void SetPrinterCheck(std::function<bool()> check) { PrinterCheck() = std::move(check); }

bool HasDefaultPrinter() {
  // A replaced check decides first, then a set printing hook counts as a printer, and only then is
  // a real printer looked for.
  if (PrinterCheck()) return PrinterCheck()();
  if (DefaultPrinterHook()) return true;
  const QPrinter printer;
  return printer.isValid() && !printer.printerName().isEmpty();
}

void PrintOrPreview(const std::vector<PageModel>& jobs) {
  if (jobs.empty()) return;
  if (HasDefaultPrinter()) {
    for (const PageModel& job : jobs) PrintToDefaultPrinter(job);
    return;
  }
  // The preview joins every job's pages under the first job's title and paper size.
  PageModel all = jobs.front();
  for (size_t j = 1; j < jobs.size(); ++j) all.pages.insert(all.pages.end(), jobs[j].pages.begin(), jobs[j].pages.end());
  ShowPreview(all);
}

void PrintToDefaultPrinter(const PageModel& model) {
  if (DefaultPrinterHook()) {
    DefaultPrinterHook()(model);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // Without a hook, a missing or unnamed printer throws with the job's title.
  if (!printer.isValid() || printer.printerName().isEmpty())
    throw std::runtime_error("Nenhuma impressora disponível para imprimir " + model.title + ".");
  SetUpPrinter(model, printer);
  PrintModel(model, printer);
}

void ShowPreview(const PageModel& model, QWidget* parent) {
  if (PreviewHook()) {
    PreviewHook()(model);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  SetUpPreviewPrinter(model, printer);
  PreviewDialog dialog(model, printer, parent);
  dialog.exec();
}

void ShowPreview(LayoutRun& run, QWidget* parent) {
  if (PreviewHook()) {
    // The hook receives the whole model from Take, not a partial layout.
    PreviewHook()(run.Take());
    return;
  }
  // The first page is laid out before the dialog opens, so it shows at once.
  run.Complete(1);
  QPrinter printer(QPrinter::HighResolution);
  SetUpPreviewPrinter(run.Model(), printer);
  PreviewDialog dialog(run, printer, parent);
  dialog.exec();
  // A layout error that closed the dialog is thrown again here to the caller.
  if (dialog.failure()) std::rethrow_exception(dialog.failure());
}

}  // namespace tq::report
