// Numbers and money amounts written in Portuguese words: the amount in words
// of receipts and invoice slips, and the cardinal words of dates in words.
// Plain C++ (no Qt), shared by the windows of every subsystem.
#pragma once

#include <string>

namespace tq::forms {

// Cardinal words in lower case, as Portuguese writes them: "e" between
// hundreds, tens and units, and before the last group of a number when that
// group is below one hundred or a round hundred ("mil e um", "mil e cem",
// "mil duzentos e trinta", "um milhão e quinhentos mil"); "cem" alone,
// "cento e ..." otherwise; "mil" for one thousand. `hum` writes a group of
// exactly one before its scale word as "hum" ("hum mil", "hum milhão", the
// cheque convention), every such group of the number alike; a unit stays
// "um". Zero gives "zero". Valid from 0 to 999 999 999 999.
std::string CardinalWords(long long value, bool hum = false);

// The amount in words in the system's capitalised style, every word
// capitalised but "e" and "de": "Um Real", "Dois Reais", "Um Centavo",
// "Hum Mil e Um Reais", "Hum Milhão de Reais", "Hum Milhão e Hum Mil
// Reais", "Cinquenta Centavos",
// "Dez Reais e Cinco Centavos", "Hum Bilhão de Reais". Zero gives the empty
// text. `cents` from 0 to kMaxCentsInWords (the edits take at most
// 9.999.999.999,00).
std::string AmountInWordsCents(long long cents);

// The largest amount in words, 999.999.999.999,99, in centavos.
inline constexpr long long kMaxCentsInWords = 99'999'999'999'999LL;

// The amount of a money text ("1234,56", "1.234,56", "0,00") in words; an
// empty text or zero gives the empty text. A text that is not a number, and
// an amount past kMaxCentsInWords, throw tq::ConversionError.
std::string AmountInWords(const std::string& amountText);

// Upper case of these words (ASCII letters and the accented letters of
// Portuguese: "três" -> "TRÊS", "milhões" -> "MILHÕES").
std::string UpperWords(const std::string& words);

}  // namespace tq::forms
