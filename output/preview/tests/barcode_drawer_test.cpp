#include <gtest/gtest.h>

#include <QPainter>

#include "output/preview/barcode_drawer.h"
#include "output/tests/output_testing.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "platform/system/ascii.h"

namespace {

using namespace tq::output;
using tq::output::testing::RunCommand;

// Row `y` of the canvas as bits ("1" = black), up to the last black pixel.
std::string Bits(const QImage& img, int y = 0) {
  std::string bits;
  for (int x = 0; x < img.width(); ++x) bits += qGray(img.pixel(x, y)) < 128 ? '1' : '0';
  const size_t last = bits.find_last_of('1');
  return last == std::string::npos ? std::string() : bits.substr(0, last + 1);
}

// zint's module row for an even-length text, as bits.
std::string ZintBits(const std::string& text) {
  int status = 0;
  const std::string hex = RunCommand("zint --dump -b 3 --notext -d '" + text + "' 2>/dev/null", &status);
  EXPECT_EQ(status, 0) << text;
  std::string bits;
  for (const char c : hex) {
    if (!tq::ascii::IsXDigit(c)) continue;
    const int v = std::stoi(std::string(1, c), nullptr, 16);
    for (int b = 3; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
  }
  const size_t last = bits.find_last_of('1');
  return bits.substr(0, last + 1);
}

QImage Canvas(int w = 2100, int h = 90) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

TEST(BarcodeDrawer, BarsEqualZintForEvenTexts) {
  for (const std::string& text : std::vector<std::string>{"0000000001", "1234567890", "9876543210", "12", "00", "99",
                                 "5555555555", "0102030405060708090011223344556677889900"}) {
    QImage img = Canvas();
    DesenhaCodigoBarras(text, img);
    EXPECT_EQ(Bits(img), ZintBits(text)) << text;
    // Every row of the 80 is the same; below them nothing is drawn.
    EXPECT_EQ(Bits(img, 79), Bits(img, 0));
    EXPECT_EQ(Bits(img, 80), "");
  }
}

TEST(BarcodeDrawer, OddEmptyAndWidths) {
  struct Case {
    std::string text;
    std::string sameAs;
    int width;
  };
  const Case cases[] = {{"0000000001", "0000000001", 99}, {"00000000012", "0000000001", 99},
                        {"123", "12", 27}, {"", "", 9}, {"7", "", 9}, {"12", "12", 27}};
  for (const auto& c : cases) {
    QImage a = Canvas(), b = Canvas();
    DesenhaCodigoBarras(c.text, a);
    DesenhaCodigoBarras(c.sameAs, b);
    EXPECT_EQ(Bits(a), Bits(b)) << c.text;
    EXPECT_EQ(static_cast<int>(Bits(a).size()), c.width) << c.text;
  }
  QImage img = Canvas();
  DesenhaCodigoBarras("", img);
  EXPECT_EQ(Bits(img), "101011101");  // start 1010, stop 11101 (no check digit)
  EXPECT_EQ(ItfElements("").size(), 7u);
  EXPECT_EQ(ItfElements("0000000001").size(), 57u);
  // Sized from its input: 200 digits give 100 pairs (beyond the 1000-cell buffers of old).
  QImage wide = Canvas(2100);
  DesenhaCodigoBarras(std::string(200, '7'), wide);
  EXPECT_EQ(Bits(wide).size(), 100u * 18 + 9);
}

TEST(BarcodeDrawer, SecondDrawingErasesTheFirstFromColumnOne) {
  QImage img = Canvas();
  DesenhaCodigoBarras("9999999999", img);
  DesenhaCodigoBarras("12", img);
  QImage fresh = Canvas();
  DesenhaCodigoBarras("12", fresh);
  EXPECT_EQ(Bits(img), Bits(fresh));
  // The ground covers x 1 to 2000 only: column 0 keeps its ink, beyond 2000 too.
  QImage marked = Canvas();
  {
    QPainter p(&marked);
    p.fillRect(QRect(2050, 0, 10, 10), Qt::black);
  }
  DesenhaCodigoBarras("", marked);
  EXPECT_LT(qGray(marked.pixel(2055, 5)), 128);
}

TEST(BarcodeDrawer, RefusesNonDigitsBeforePainting) {
  QImage img = Canvas();
  DesenhaCodigoBarras("1234", img);
  const std::string before = Bits(img);
  for (const char* bad : {"12a4", "12 4", "-1", "１２"}) {
    EXPECT_THROW(DesenhaCodigoBarras(bad, img), BarcodeError) << bad;
    EXPECT_EQ(Bits(img), before);
  }
  QImage none;
  DesenhaCodigoBarras("0000000001", none);
  EXPECT_EQ(none.width(), 100);
  EXPECT_EQ(none.height(), 28);
  EXPECT_EQ(Bits(none, 27).size(), 99u);  // clipped to the canvas: only the top rows show
}

// The order number drawn into the order layout's 26.5 x 7.4 mm image, on a
// rendered page, decodes after the white margin around it.
TEST(BarcodeDrawer, DecodesFromARenderedPage) {
  tq::report::Layout form("ordem");
  form.paper = tq::report::Paper::Legal();
  form.margins = {8, 10, 8, 10};
  tq::report::Band& head = form.AddBand(tq::report::BandKind::PageHeader, 286.8);
  head.AddLabel("QRLTitle", 58.7, 22.5, "O R D E M    D E    S E R V I Ç O",
                tq::report::Font{"Arial", 14, true});
  head.AddImage("QRImage3", 166.4, 21.7, 26.5, 7.4, true);
  head.AddImage("QRImage4", 166.4, 171.0, 26.5, 7.4, true);
  form.AddBand(tq::report::BandKind::Detail, 2.1);
  for (const char* img : {"QRImage3", "QRImage4"}) {
    QImage canvas;
    DesenhaCodigoBarras("0000012345", canvas);
    form.SetPicture(img, canvas);
  }
  const tq::report::PageModel model = form.Run();
  tq::output::testing::WriterFixture f;
  // Each copy's image, cut from the page with 10 mm of white around it.
  for (const int dpi : {300, 600}) {
    for (const double top : {8 + 21.7, 8 + 171.0}) {
      const double k = dpi / 25.4;
      const QRectF area(8 + 166.4 - 10, top - 10, 26.5 + 20, 7.4 + 20);
      QImage crop(static_cast<int>(area.width() * k), static_cast<int>(area.height() * k),
                  QImage::Format_RGB32);
      crop.fill(Qt::white);
      QPainter painter(&crop);
      painter.translate(-area.left() * k, -area.top() * k);
      tq::report::RenderPage(model, 0, painter, k);
      painter.end();
      const std::string png = (f.root() / "ordem.png").string();
      ASSERT_TRUE(crop.save(QString::fromStdString(png)));
      int status = 0;
      const std::string out =
          RunCommand("zbarimg -q --raw -Sdisable -Si25.enable '" + png + "' 2>/dev/null", &status);
      EXPECT_EQ(status, 0) << dpi << " " << top;
      EXPECT_EQ(out, "0000012345\n") << dpi << " " << top;
    }
  }
}

}  // namespace
