#include "registrations/code_page_check.h"

#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/system/utf8.h"

namespace tq::registrations {

namespace {

// The code pages the older edition could have written its tables in.
constexpr int kCandidates[] = {850, 437, 860, 1252};
constexpr char32_t kUndefined = 0xFFFD;
constexpr long kNamed = 5;  // texts named in a refusal

// The character of each byte of a single-byte code page; kUndefined for a
// byte it does not define.
using ByteTable = std::array<char32_t, 256>;

ByteTable MakeTable(int codePage) {
  ByteTable table{};
  const std::string from = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", from.c_str());
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* i = &in;
    char* o = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool ok = cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &i, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) &&
                    outLeft == 4;
    table[static_cast<std::size_t>(b)] =
        ok ? static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24)
           : kUndefined;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

const ByteTable& CandidateTable(std::size_t i) {
  static const std::array<ByteTable, std::size(kCandidates)> tables = [] {
    std::array<ByteTable, std::size(kCandidates)> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = MakeTable(kCandidates[k]);
    return t;
  }();
  return tables[i];
}

// A text as a code page reads it: its characters, which of them come from a
// byte above ASCII, and its UTF-8 form without trailing blanks (as the rows
// hold it; an undefined byte as "?").
struct Read {
  std::u32string chars;
  std::vector<bool> high;
  std::string utf8;
};

Read ReadText(std::string_view bytes, const ByteTable& table) {
  Read r;
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  r.chars.reserve(end);
  r.high.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    r.chars += table[b];
    r.high.push_back(b >= 0x80);
    tq::sys::AppendUtf8(r.utf8, table[b] == kUndefined ? U'?' : table[b]);
  }
  return r;
}

// ---------------------------------------------------------------- characters

bool Upper(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == U'Š' || c == U'Œ' || c == U'Ž' ||
         c == U'Ÿ';
}

bool Lower(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == U'š' || c == U'œ' || c == U'ž' ||
         c == U'ı';
}

bool Letter(char32_t c) { return Upper(c) || Lower(c); }
bool Digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool Blank(char32_t c) { return c == U' ' || c == 0xA0; }

// What no name holds: controls, undefined bytes, the soft hyphen, and the
// graphics of the DOS code pages (box drawing, blocks, shades, the halves
// of the integral, Greek letters, mathematical signs).
bool NeverText(char32_t c) {
  return c == kUndefined || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x2500 && c <= 0x25FF) ||
         c == 0x2310 || c == 0x2320 || c == 0x2321 || (c >= 0x0370 && c <= 0x03FF) || (c >= 0x2200 && c <= 0x22FF) ||
         c == 0x207F || c == 0x20A7;
}

bool In(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Signs that may stand between two letters.
constexpr std::u32string_view kBetweenLetters = U"’´‘–—ºª";
// Signs that only open, never right after a letter or digit.
constexpr std::u32string_view kOnlyOpening = U"‚„¿¡";
// Letters of Portuguese (and the Ñ of Spanish names).
constexpr std::u32string_view kPortugueseLetters = U"ÁÂÃÀÇÉÊÍÓÔÕÚÜáâãàçéêíóôõúüÑñ";
// Signs of Portuguese texts.
constexpr std::u32string_view kPortugueseSigns = U"ºª°«»“”‘’´§€£½¼¾¹²³–—…®©™±×µ";
constexpr std::u32string_view kVowels = U"AEIOUaeiouÁÂÃÀÉÊÍÓÔÕÚÜáâãàéêíóôõúü";
constexpr std::u32string_view kAfterCedilla = U"AOUaouÀÁÂÃÓÔÕÚÜàáâãóôõúü";

// The characters around a position (0 beyond either end).
struct Around {
  char32_t before2, before, after;
};

Around At(const std::u32string& t, std::size_t i) {
  return {i > 1 ? t[i - 2] : 0, i > 0 ? t[i - 1] : 0, i + 1 < t.size() ? t[i + 1] : 0};
}

// A control character: the same byte in every candidate.
bool ControlByte(char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7F; }

// As text: see the class comment. Controls are judged everywhere, the
// signs only where they come from a byte above ASCII.
bool IsText(const Read& r) {
  const std::u32string& t = r.chars;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (NeverText(c)) return false;
    if (!r.high[i]) continue;
    const Around a = At(t, i);
    const bool sign = !Letter(c) && !Blank(c);
    if (sign && !In(c, kBetweenLetters) && Letter(a.before) && Letter(a.after)) return false;
    if (In(c, kOnlyOpening) && (Letter(a.before) || Digit(a.before))) return false;
  }
  return true;
}

// A letter of the other case than the rest of its word: a small one where
// the word's other letters after the first are capitals, a capital after
// the first letter where they are small.
bool OtherCase(const std::u32string& t, std::size_t i) {
  std::size_t first = i, end = i + 1;
  while (first > 0 && Letter(t[first - 1])) --first;
  while (end < t.size() && Letter(t[end])) ++end;
  bool upper = false, lower = false;
  for (std::size_t j = first + 1; j < end; ++j) {
    if (j == i) continue;
    upper |= Upper(t[j]);
    lower |= Lower(t[j]);
  }
  if (Lower(t[i])) return upper && !lower;
  return i != first && lower && !upper;
}

// Whether the character at i, from a byte above ASCII, has a place in a
// Portuguese word: see the class comment.
bool Placed(const std::u32string& t, std::size_t i) {
  const char32_t c = t[i];
  const Around a = At(t, i);
  if (Letter(c)) {
    if (!In(c, kPortugueseLetters) || OtherCase(t, i)) return false;
    if (Digit(a.before) || Digit(a.after)) return false;
    if (In(c, U"ÃÕãõ") &&
        (!Letter(a.before) || (Letter(a.after) && !In(a.after, kVowels) && !In(a.after, U"SZMszm"))))
      return false;
    if (In(c, U"Çç") &&
        (!(In(a.before, kVowels) || (In(a.before, U"NRLSCPnrlscp") && In(a.before2, kVowels))) ||
         !In(a.after, kAfterCedilla)))
      return false;
  } else if (!Blank(c)) {
    if (!In(c, kPortugueseSigns)) return false;
    if (c == U'§' && (Letter(a.before) || Digit(a.before))) return false;
    if (In(c, U"€£±") && Letter(a.before)) return false;
    if (c == U'µ' && Upper(a.after)) return false;
    if (In(c, U"«“‘") && (a.after == 0 || Blank(a.after))) return false;
    if (In(c, U"»”’") && (a.before == 0 || Blank(a.before))) return false;
  }
  return true;
}

// The words (runs between blanks) of a reading that it reads otherwise than
// `declared` reads the same bytes: how many of them are Portuguese (each
// character above ASCII placed) and how many are not, and how many of them
// the declared reading reads as Portuguese.
struct Words {
  long placed = 0, unplaced = 0, placedDeclared = 0;
};

Words PortugueseWords(const Read& r, const Read& declared) {
  Words w;
  const std::u32string& t = r.chars;
  for (std::size_t start = 0; start < t.size();) {
    if (Blank(t[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    bool differs = false, placed = true, placedDeclared = true;
    for (; end < t.size() && !Blank(t[end]); ++end) {
      differs |= t[end] != declared.chars[end];
      if (r.high[end] && !Placed(t, end)) placed = false;
      if (declared.high[end] && !Placed(declared.chars, end)) placedDeclared = false;
    }
    if (differs) {
      ++(placed ? w.placed : w.unplaced);
      if (placedDeclared) ++w.placedDeclared;
    }
    start = end;
  }
  return w;
}

}  // namespace

CodePageCheck::CodePageCheck(int declared) {
  declaredTable_ = MakeTable(declared);
  declared_.codePage = declared;
  declared_.table = &declaredTable_;
  for (std::size_t i = 0; i < std::size(kCandidates); ++i)
    if (kCandidates[i] != declared) others_.push_back({kCandidates[i], &CandidateTable(i)});
}

void CodePageCheck::Add(std::string_view bytes, std::size_t row, std::size_t column, const std::string& field) {
  // A control makes a text no text in every candidate: the table is refused
  // whatever the readings. They are judged all the same, each control read
  // as a blank, so that the refusal quotes the text as it reads there.
  std::string blanked;
  if (std::any_of(bytes.begin(), bytes.end(), ControlByte)) {
    if (++controls_ <= kNamed) controlNamed_.push_back({std::string(bytes), field, row});
    blanked.assign(bytes);
    std::replace_if(blanked.begin(), blanked.end(), ControlByte, ' ');
    bytes = blanked;
  }
  // A text of ASCII alone reads alike, as text, in every candidate.
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) return;
  const Read declared = ReadText(bytes, *declared_.table);
  if (!IsText(declared)) {
    declared_.counts = false;
    if (++noText_ <= kNamed) named_.push_back({declared.utf8, field, row});
  }
  for (Candidate& c : others_) {
    if (!c.counts) continue;
    Read other = ReadText(bytes, *c.table);
    if (!IsText(other)) {
      c.counts = false;
      c.texts.clear();
      c.texts.shrink_to_fit();
    } else if (other.utf8 != declared.utf8) {
      const Words w = PortugueseWords(other, declared);
      c.placed += w.placed;
      c.unplaced += w.unplaced;
      c.placedDeclared += w.placedDeclared;
      c.texts.push_back({row, column, std::move(other.utf8)});
    }
  }
}

std::vector<const CodePageCheck::Candidate*> CodePageCheck::Counting() const {
  std::vector<const Candidate*> out;
  auto add = [&out](const Candidate& c) {
    if (!c.counts) return;
    for (const Candidate* r : out) {
      const bool same = std::equal(r->texts.begin(), r->texts.end(), c.texts.begin(), c.texts.end(),
                                   [](const OtherReading::Text& x, const OtherReading::Text& y) {
                                     return x.row == y.row && x.column == y.column && x.text == y.text;
                                   });
      if (same) return;
    }
    out.push_back(&c);
  };
  add(declared_);
  for (const Candidate& c : others_)
    if (c.placed > c.unplaced && (!declared_.counts || c.placed >= c.placedDeclared)) add(c);
  return out;
}

std::vector<OtherReading> CodePageCheck::Readings() const {
  std::vector<OtherReading> out;
  if (controls_ > 0) return out;
  for (const Candidate* c : Counting()) out.push_back({c->codePage, c->texts});
  return out;
}

std::string CodePageCheck::Refusal() const {
  auto where = [](const Named& n) {
    return QuotedValue(n.reading) + " (campo \"" + n.field + "\" do registro " + std::to_string(n.row + 1) + ")";
  };
  if (controls_ > 0) {
    // Each text as the clerk finds it in the older installation: in the
    // reading that counts, or in each one where they differ.
    std::vector<const Candidate*> readings = Counting();
    if (readings.empty()) readings.push_back(&declared_);
    auto quoted = [&readings](const Named& n) {
      std::vector<std::pair<std::string, int>> texts;  // a reading's text, its code page
      for (const Candidate* c : readings) {
        std::string text = ReadText(n.reading, *c->table).utf8;
        if (std::none_of(texts.begin(), texts.end(), [&text](const auto& t) { return t.first == text; }))
          texts.push_back({std::move(text), c->codePage});
      }
      std::string out;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i == 0 ? "" : i + 1 == texts.size() ? " ou " : ", ") + QuotedValue(texts[i].first);
        if (texts.size() > 1)
          out += (i == 0 ? " na página de código " : " na ") + std::to_string(texts[i].second);
      }
      return out + " (campo \"" + n.field + "\" do registro " + std::to_string(n.row + 1) + ")";
    };
    std::string text = "há textos com caracteres de controle (tabulação, quebra de linha, ESC e outros, mostrados "
                       "entre colchetes), que um cadastro não guarda: ";
    for (std::size_t i = 0; i < controlNamed_.size(); ++i) text += (i ? ", " : "") + quoted(controlNamed_[i]);
    if (controls_ > static_cast<long>(controlNamed_.size()))
      text += " e mais " + std::to_string(controls_ - static_cast<long>(controlNamed_.size()));
    return text + ". Corrija esses textos na instalação antiga; nada foi lido da tabela";
  }
  std::string text = "há textos que não se leem como texto (molduras, caracteres de controle, bytes não definidos, "
                     "letras gregas, sinais matemáticos, um sinal entre duas letras) na página de código " +
                     std::to_string(declared_.codePage) + ", com que a tabela foi lida: ";
  for (std::size_t i = 0; i < named_.size(); ++i) text += (i ? ", " : "") + where(named_[i]);
  if (noText_ > static_cast<long>(named_.size()))
    text += " e mais " + std::to_string(noText_ - static_cast<long>(named_.size()));
  std::string pages;
  for (std::size_t i = 0; i < others_.size(); ++i)
    pages += (i == 0 ? "" : i + 1 == others_.size() ? " e " : ", ") + std::to_string(others_[i].codePage);
  return text + "; nem " + (others_.size() == 1 ? "a página de código " : "as páginas de código ") + pages +
         (others_.size() == 1 ? " lê" : " leem") +
         " a tabela como texto em português. A tabela está danificada ou numa página de código desconhecida; nada "
         "foi lido dela";
}

}  // namespace tq::registrations
