// Numeric rules of the bank slips: text formatter, modulo 10 and 11 check
// digits, due-date factor, typeable line. Plain C++, no Qt.
#pragma once

#include <string>
#include <string_view>

#include "slips/model.h"

namespace tq::slips {

// Formats one part of a code or slip text: upper-cased, trimmed, every
// character outside the allowed ASCII set folded (accented capitals to their
// letter) or blanked; then cut or filled to width (left-aligned: first width
// characters, filled on the right; right-aligned: last width characters,
// filled on the left). A fill other than a digit or ASCII letter becomes a
// blank. Input is UTF-8; the result is ASCII. Never fails.
std::string FormatarTexto(std::string_view text, int width, bool leftAligned, char fill);

// Modulo 10 check digit (weights 2,1,2,... from the right, digits of the
// products added). Throws SlipConversionError on a non-digit.
std::string Modulo10(std::string_view digits);

// Modulo 11 with weights 2..base from the right. remainderOnly: the sum
// modulo 11 ("0".."10"); otherwise 11 minus it, "0" for remainders 0 and 1.
// Throws SlipConversionError on a non-digit.
std::string Modulo11(std::string_view digits, int base = 9, bool remainderOnly = false);

// Days from 07/10/1997 to the date; from 22/02/2025 on the count restarts at
// 1000 after each 9999, as FEBRABAN prescribes. Throws SlipError for an empty
// date or one before 07/10/1997.
std::string CalcularFatorVencimento(TDateTime date);

// Typeable line of a 44-digit bar code; throws SlipError for anything else.
std::string LinhaDigitavel(std::string_view codigoBarra);
// The same line written into a fixed buffer.
void LinhaDigitavel(std::string_view codigoBarra, LinhaDigitavelTexto& linha);

// The 44-digit bar code of a typeable line (blanks and full stops are
// ignored). Throws SlipError when the line does not have 47 digits or one of
// its check digits (the three field digits, the general digit) is wrong.
std::string CodigoBarraDaLinhaDigitavel(std::string_view linha);

// General check digit of a 44-digit bar code (the digit at position 5) over
// the other 43 digits: modulo 11, remainders 0, 1 and 10 give "1".
std::string DigitoGeralCodigoBarra(std::string_view codigo43);

}  // namespace tq::slips
