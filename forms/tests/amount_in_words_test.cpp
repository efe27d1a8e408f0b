// Amounts in words: the examples of the receipt and of the invoice slip in
// correct Portuguese, and an independent oracle (python3-num2words) over a
// thousand amounts up to the largest amount the value edits take.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "forms/amount_in_words.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"

namespace tq::forms {
namespace {

struct Case {
  const char* amount;
  const char* words;
};

// The examples of both documents, as they read in correct Portuguese, and
// the joins and plurals around them.
const Case kCases[] = {
    {"0,00", ""},
    {"", ""},
    {"0,01", "Um Centavo"},
    {"0,50", "Cinquenta Centavos"},
    {"1,00", "Um Real"},
    {"1,01", "Um Real e Um Centavo"},
    {"2,00", "Dois Reais"},
    {"10,10", "Dez Reais e Dez Centavos"},
    {"11,11", "Onze Reais e Onze Centavos"},
    {"12,00", "Doze Reais"},
    {"14,16", "Quatorze Reais e Dezesseis Centavos"},
    {"15,15", "Quinze Reais e Quinze Centavos"},
    {"15,50", "Quinze Reais e Cinquenta Centavos"},
    {"21,00", "Vinte e Um Reais"},
    {"100,00", "Cem Reais"},
    {"101,00", "Cento e Um Reais"},
    {"115,50", "Cento e Quinze Reais e Cinquenta Centavos"},
    {"121,35", "Cento e Vinte e Um Reais e Trinta e Cinco Centavos"},
    {"1000,00", "Hum Mil Reais"},
    {"1001,00", "Hum Mil e Um Reais"},
    {"1100,00", "Hum Mil e Cem Reais"},
    {"1230,00", "Hum Mil Duzentos e Trinta Reais"},
    {"1234,56", "Hum Mil Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
    {"1.234,56", "Hum Mil Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
    {"2000,00", "Dois Mil Reais"},
    {"2300,00", "Dois Mil e Trezentos Reais"},
    {"2345,67", "Dois Mil Trezentos e Quarenta e Cinco Reais e Sessenta e Sete Centavos"},
    {"3000,00", "Três Mil Reais"},
    {"21000,00", "Vinte e Um Mil Reais"},
    {"100000,00", "Cem Mil Reais"},
    {"150000,00", "Cento e Cinquenta Mil Reais"},
    {"200000,00", "Duzentos Mil Reais"},
    {"999999,99",
     "Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
    {"1000000,00", "Hum Milhão de Reais"},
    {"1000000,01", "Hum Milhão de Reais e Um Centavo"},
    {"1000001,00", "Hum Milhão e Um Reais"},
    {"1001000,00", "Hum Milhão e Hum Mil Reais"},
    {"1001001,00", "Hum Milhão Hum Mil e Um Reais"},
    {"1050000,00", "Hum Milhão e Cinquenta Mil Reais"},
    {"1200300,00", "Hum Milhão Duzentos Mil e Trezentos Reais"},
    {"1500000,00", "Hum Milhão e Quinhentos Mil Reais"},
    {"2000000,00", "Dois Milhões de Reais"},
    {"2500000,50", "Dois Milhões e Quinhentos Mil Reais e Cinquenta Centavos"},
    {"99999999,99",
     "Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e Noventa e "
     "Nove Centavos"},
    // The receipt's own examples, its value edit taking ten characters.
    {"0,10", "Dez Centavos"},
    {"12,00", "Doze Reais"},
    {"1100000,00", "Hum Milhão e Cem Mil Reais"},
    {"3000001,00", "Três Milhões e Um Reais"},
    {"10000000,00", "Dez Milhões de Reais"},
    {"110000000,00", "Cento e Dez Milhões de Reais"},
    {"200000000,00", "Duzentos Milhões de Reais"},
    {"999999999,99",
     "Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e "
     "Noventa e Nove Centavos"},
    // The ten typed characters of the receipt and of the invoice reach the
    // thousands of millions.
    {"1000000000,00", "Hum Bilhão de Reais"},
    {"1000000001,00", "Hum Bilhão e Um Reais"},
    {"1001000000,00", "Hum Bilhão e Hum Milhão de Reais"},
    {"1000001000,50", "Hum Bilhão e Hum Mil Reais e Cinquenta Centavos"},
    {"2000000000,00", "Dois Bilhões de Reais"},
    {"9999999999,00",
     "Nove Bilhões Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e "
     "Nove Reais"},
    {"9999999,99",
     "Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
    {"999999999999,99",
     "Novecentos e Noventa e Nove Bilhões Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil "
     "Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
    // More decimals: the amount as the money format prints it (1,01; 2,68).
    {"1,005", "Um Real e Um Centavo"},
    {"2,675", "Dois Reais e Sessenta e Oito Centavos"},
    {"999.999.999.999,99",
     "Novecentos e Noventa e Nove Bilhões Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil "
     "Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
};

TEST(AmountInWords, TableOfAmounts) {
  for (const Case& c : kCases) EXPECT_EQ(AmountInWords(c.amount), c.words) << c.amount;
}

TEST(AmountInWords, NoDoubledLeadingOrTrailingBlank) {
  for (long long cents : {1LL, 100LL, 100000LL, 200000000LL, 100100000LL, 9999999999LL}) {
    const std::string w = AmountInWordsCents(cents);
    EXPECT_EQ(w.find("  "), std::string::npos) << w;
    EXPECT_NE(w.front(), ' ') << w;
    EXPECT_NE(w.back(), ' ') << w;
  }
}

TEST(AmountInWords, RefusesWhatIsNoAmount) {
  EXPECT_THROW(AmountInWords("12,3,4"), tq::ConversionError);
  EXPECT_THROW(AmountInWords("-5,00"), tq::ConversionError);
  // Past the words it has: refused, never an amount printed without them.
  EXPECT_THROW(AmountInWords("1000000000000,00"), tq::ConversionError);
  EXPECT_EQ(UpperWords("três milhões e um"), "TRÊS MILHÕES E UM");
}

// The oracle's words and ours brought to one spelling: lower case, no
// commas, "hum milhão" -> "um milhão", "hum mil" -> "mil", no leading
// "zero reais e". Two differences of style are set aside as well, so that
// the oracle checks the numbers, the scales, the plurals and the joins of
// reais and centavos: 14 is "catorze" there and "quatorze" here (both
// accepted spellings), and the oracle never
// writes "e" after "mil"/"milhão" before a round hundred ("dois mil,
// trezentos") while Portuguese grammar does ("dois mil e trezentos"); the
// "e" after the scales is checked by the table above. One slip of the
// oracle is mended: it writes a round hundred of millions or of thousands of
// millions "cento milhões", "cento bilhões", where Portuguese has "cem
// milhões" (as it writes "cem mil" itself).
std::string Normalised(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ',') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  auto replaceAll = [&out](const std::string& from, const std::string& to) {
    for (size_t p = out.find(from); p != std::string::npos; p = out.find(from, p + to.size()))
      out.replace(p, from.size(), to);
  };
  replaceAll("hum milhão", "um milhão");
  replaceAll("hum mil", "mil");
  replaceAll("catorze", "quatorze");
  replaceAll("hum bilhão", "um bilhão");
  replaceAll("cento milhões", "cem milhões");
  replaceAll("cento bilhões", "cem bilhões");
  for (const char* scale : {"mil", "milhão", "milhões", "bilhão", "bilhões"})
    replaceAll(std::string(scale) + " e ", std::string(scale) + " ");
  if (out.rfind("zero reais e ", 0) == 0) out.erase(0, 13);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(AmountInWords, AgreesWithNum2Words) {
  // A thousand amounts from 0,01 to 999.999.999.999,99 (the receipt's and
  // the invoice's ten typed characters reach 9.999.999.999,00), spread over
  // every number of digits, plus the edges.
  std::vector<long long> cents = {1,      99,     100,         101,          199,          1000,
                                  10000,  100000, 100100,      110000,       123000,       9999999999LL,
                                  10000000000LL, 100000000000LL - 1, 100000000000LL, 100000000001LL,
                                  100100000000LL, 110000000000LL, 999999999900LL, 999999999999LL,
                                  10000000000000LL, kMaxCentsInWords};
  std::mt19937_64 random(20260101);
  while (cents.size() < 1000) {
    const int digits = 1 + static_cast<int>(random() % 14);
    long long limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const long long v = static_cast<long long>(random() % static_cast<unsigned long long>(limit));
    if (v > 0) cents.push_back(v);
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tq-words-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream in(dir / "amounts.txt");
    for (long long c : cents) in << c / 100 << "." << (c % 100 < 10 ? "0" : "") << c % 100 << "\n";
  }
  const std::string command =
      std::string(TQ_NUM2WORDS_PYTHON) +
      " -c \"import sys\nfrom decimal import Decimal\nfrom num2words import num2words\nfor l in open(sys.argv[1]): "
      "print(num2words(Decimal(l.strip()), lang='pt_BR', to='currency'))\" " +
      (dir / "amounts.txt").string() + " > " + (dir / "words.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << "python3-num2words (Debian package) is needed: " << command;
  std::ifstream out(dir / "words.txt");
  std::string line;
  size_t i = 0;
  for (; std::getline(out, line) && i < cents.size(); ++i) {
    EXPECT_EQ(Normalised(AmountInWordsCents(cents[i])), Normalised(line))
        << "cents " << cents[i] << ": ours \"" << AmountInWordsCents(cents[i]) << "\", num2words \"" << line << "\"";
    // The same amount as its text, with the thousands points.
    const std::string text = tq::values::Money::FromCents(cents[i]).Format("#,##0.00");
    EXPECT_EQ(Normalised(AmountInWords(text)), Normalised(line)) << text;
  }
  EXPECT_EQ(i, cents.size());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tq::forms
