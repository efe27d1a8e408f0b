#include "registrations/code_page_check.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/system/utf8.h"
#include "registrations/paradox_file.h"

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

const ByteTable& TableOf(int codePage) {
  static const std::array<ByteTable, std::size(kCandidates)> tables = [] {
    std::array<ByteTable, std::size(kCandidates)> t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = MakeTable(kCandidates[i]);
    return t;
  }();
  return tables[static_cast<std::size_t>(std::find(std::begin(kCandidates), std::end(kCandidates), codePage) -
                                         std::begin(kCandidates))];
}

std::u32string Decode(std::string_view bytes, const ByteTable& table) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += table[static_cast<unsigned char>(b)];
  return out;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) tq::sys::AppendUtf8(out, c == kUndefined ? U'?' : c);
  return out;
}

enum class Kind { Other, Space, Upper, Lower, PortugueseSign, Opening, Sign, NeverInAName };

bool Portuguese(char32_t c) {
  static constexpr std::u32string_view kLetters = U"ÁÂÃÀÇÉÊÍÓÔÕÚÜáâãàçéêíóôõúü";
  return kLetters.find(c) != std::u32string_view::npos;
}

Kind KindOf(char32_t c) {
  if (c == U' ' || c == 0xA0) return Kind::Space;
  if (c >= U'A' && c <= U'Z') return Kind::Upper;
  if (c >= U'a' && c <= U'z') return Kind::Lower;
  if (c < 0x80) return Kind::Other;  // digits, ASCII signs and controls read alike in every candidate
  if (c < 0xA0 || (c >= 0x2500 && c <= 0x25A0) || c == 0x2320 || c == 0x2321 || c == kUndefined)
    return Kind::NeverInAName;  // controls, box drawing, blocks, the integral's halves
  if (c == U'º' || c == U'ª' || c == U'°' || c == U'´') return Kind::PortugueseSign;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == U'Š' || c == U'Œ' || c == U'Ž' || c == U'Ÿ') return Kind::Upper;
  if ((c >= 0xDF && c <= 0xFF && c != 0xF7) || c == U'š' || c == U'œ' || c == U'ž' || c == U'ı') return Kind::Lower;
  if (c == U'«' || c == U'¡' || c == U'¿' || c == U'“' || c == U'‘' || c == U'„' || c == U'‚') return Kind::Opening;
  return Kind::Sign;
}

bool Letter(const std::u32string& t, std::size_t i) {
  if (i >= t.size()) return false;
  const Kind k = KindOf(t[i]);
  return k == Kind::Upper || k == Kind::Lower;
}

// A letter above ASCII of the other case than the ASCII letters of its word:
// a small one among capitals (ß aside, which has no capital), or a capital
// after the first letter of a word of small letters.
bool OtherCase(const std::u32string& t, std::size_t i) {
  std::size_t first = i, end = i + 1;
  while (first > 0 && Letter(t, first - 1)) --first;
  while (Letter(t, end)) ++end;
  bool upper = false, lower = false;
  for (std::size_t j = first; j < end; ++j) {
    upper |= t[j] >= U'A' && t[j] <= U'Z';
    lower |= t[j] >= U'a' && t[j] <= U'z';
  }
  if (KindOf(t[i]) == Kind::Lower) return upper && !lower && t[i] != U'ß';
  return lower && !upper && i != first;
}

}  // namespace

CodePageCheck::CodePageCheck(int declared) : declared_(declared) {
  for (int c : kCandidates)
    if (c != declared) others_.push_back(c);
  othersWeight_.resize(others_.size());
}

CodePageCheck::Weight& CodePageCheck::Weight::operator+=(const Weight& w) {
  outOfPlace += w.outOfPlace;
  neverInAName += w.neverInAName;
  portuguese += w.portuguese;
  return *this;
}

namespace {

CodePageCheck::Weight Weigh(const std::u32string& t) {
  CodePageCheck::Weight w;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] < 0x80) continue;
    bool out = false;
    switch (KindOf(t[i])) {
      case Kind::NeverInAName: out = true; ++w.neverInAName; break;
      case Kind::PortugueseSign: ++w.portuguese; break;
      case Kind::Upper:
      case Kind::Lower:
        out = OtherCase(t, i);
        if (!out && Portuguese(t[i])) ++w.portuguese;
        break;
      case Kind::Opening: out = i > 0 && Letter(t, i - 1) && Letter(t, i + 1); break;
      case Kind::Sign: out = Letter(t, i + 1) && !(t[i] == U'µ' && KindOf(t[i + 1]) == Kind::Lower); break;
      default: break;
    }
    w.outOfPlace += out;
  }
  return w;
}

}  // namespace

void CodePageCheck::Add(std::string_view bytes, const std::string& reading, bool undefined, const std::string& field,
                        long record) {
  // A text of ASCII alone reads alike in every candidate.
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) return;
  const std::vector<char32_t> chars = tq::sys::DecodeUtf8(reading);
  Weight w = Weigh(std::u32string(chars.begin(), chars.end()));
  if (undefined) ++w.outOfPlace, ++w.neverInAName;  // shown as "?"
  declaredWeight_ += w;
  if (w.outOfPlace > 0 && ++outOfPlaceTexts_ <= kNamed) named_.push_back({std::string(bytes), reading, field, record});
  for (std::size_t i = 0; i < others_.size(); ++i) othersWeight_[i] += Weigh(Decode(bytes, TableOf(others_[i])));
}

std::string CodePageCheck::Refusal() const {
  if (outOfPlaceTexts_ == 0) return {};
  // The code page that reads the file best, of those that read it better.
  const Weight& d = declaredWeight_;
  int best = -1;
  for (std::size_t i = 0; i < others_.size(); ++i) {
    const Weight& o = othersWeight_[i];
    if (o.outOfPlace >= d.outOfPlace || o.portuguese <= d.portuguese) continue;
    const Weight* b = best < 0 ? nullptr : &othersWeight_[static_cast<std::size_t>(best)];
    if (!b || o.outOfPlace < b->outOfPlace || (o.outOfPlace == b->outOfPlace && o.portuguese > b->portuguese))
      best = static_cast<int>(i);
  }
  if (best < 0 && d.neverInAName == 0) return {};

  const std::string page = std::to_string(declared_);
  std::string text = "há textos com caracteres fora de lugar na página de código " + page + ", com que a tabela foi lida: ";
  std::string better;
  for (std::size_t i = 0; i < named_.size(); ++i) {
    const Named& n = named_[i];
    text += (i ? ", " : "") + QuotedValue(n.reading) + " (campo \"" + n.field + "\" do registro " +
            std::to_string(n.record) + ")";
    if (best >= 0)
      better += (i ? ", " : "") + QuotedValue(Utf8(Decode(n.bytes, TableOf(others_[static_cast<std::size_t>(best)]))));
  }
  if (outOfPlaceTexts_ > static_cast<long>(named_.size()))
    text += " e mais " + std::to_string(outOfPlaceTexts_ - static_cast<long>(named_.size()));
  if (best >= 0)
    return text + "; na página de código " + std::to_string(others_[static_cast<std::size_t>(best)]) +
           (named_.size() == 1 ? " se lê " : " se leem ") + better +
           ". A tabela não está na página de código com que foi lida; nada foi lido dela";
  return text +
         ". Molduras, caracteres de controle e bytes que a página de código não define não estão em nomes: a tabela "
         "está danificada ou em outra página de código; nada foi lido dela";
}

}  // namespace tq::registrations
