/*
 * Turns a digit string into Interleaved 2 of 5 element widths and paints them as black bars.
 * DesenhaCodigoBarras calls ItfElements first, so a bad text throws before any pixel changes, then
 * walks the widths from left to right.
 */
#include "output/preview/barcode_drawer.h"

#include <QPainter>

namespace tq::output {
namespace {

// Published ITF patterns, "1" = wide.
constexpr const char* kPatterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};

}  // namespace

std::vector<int> ItfElements(const std::string& text) {
  for (const char c : text)
    if (c < '0' || c > '9')
      throw BarcodeError("Código de barras inválido: \"" + text + "\" contém caracteres que não são dígitos.");
  // Digits go in pairs, the first as bars and the second as the spaces between them; for "123"
  // pairs is 1 and the 3 is dropped.
  const size_t pairs = text.size() / 2;
  std::vector<int> out;
  // Exact count: 4 start elements, 10 per pair and 3 stop elements, so "12" gives 17.
  out.reserve(pairs * 10 + 7);
  out.insert(out.end(), {1, 1, 1, 1});  // start: narrow bar, space, bar, space
  for (size_t k = 0; k < pairs; ++k) {
    const char* bars = kPatterns[text[2 * k] - '0'];
    const char* spaces = kPatterns[text[2 * k + 1] - '0'];
    for (int e = 0; e < 5; ++e) {
      out.push_back(bars[e] == '1' ? 3 : 1);
      out.push_back(spaces[e] == '1' ? 3 : 1);
    }
  }
  out.insert(out.end(), {3, 1, 1});  // stop: wide bar, narrow space, narrow bar
  return out;
}

void DesenhaCodigoBarras(const std::string& text, QImage& canvas) {
  const std::vector<int> elements = ItfElements(text);
  if (canvas.isNull()) {
    canvas = QImage(100, 28, QImage::Format_RGB32);
    canvas.fill(Qt::white);
  }
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Column 0 lies outside the white ground, but the start pattern's first bar, 1 pixel wide at x =
  // 0, always paints it.
  p.fillRect(QRect(1, 0, 2000, 80), Qt::white);
  int x = 0;
  bool bar = true;
  for (const int w : elements) {
    if (bar) p.fillRect(QRect(x, 0, w, 80), Qt::black);
    bar = !bar;
    x += w;
  }
}

}  // namespace tq::output
