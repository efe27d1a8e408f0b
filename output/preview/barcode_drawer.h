// Interleaved 2 of 5 bar code drawn on a picture (the order number of the
// service-order layouts): narrow elements 1 pixel, wide 3, bars 80 rows high.
#pragma once

#include <QImage>
#include <stdexcept>
#include <string>
#include <vector>

namespace tq::output {

// A text with a character other than the digits 0-9.
class BarcodeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Element widths of the symbol, bar first, alternating bar and space: the
// start pattern, the digit pairs (a last odd digit is not encoded) and the
// stop pattern. Throws BarcodeError for a non-digit.
std::vector<int> ItfElements(const std::string& text);

// DesenhaCodigoBarras: paints the white ground (x 1 to 2000, y 0 to 79) and
// the bars from x = 0 onto `canvas`, clipped to it. A null canvas is first
// made 100 x 28 pixels (the service-order image's size) and white.
// The text is checked before anything is painted.
void DesenhaCodigoBarras(const std::string& text, QImage& canvas);

}  // namespace tq::output
