#include "output/text/text_output.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "output/written_text.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"

namespace tq::output::text {

void TextOutput::Open(const OutputChoice& choice) {
  if (choice.IsPort()) {
    toFile_ = false;
    file_.OpenPort("LPT1");
  } else if (choice.IsFile()) {
    RequirePath(choice);
    toFile_ = true;
    file_.OpenFile(tq::sys::ResolvePath(choice.path + ".txt"), choice.makeFolder);
  } else {
    throw std::invalid_argument("Tipo de impressão sem saída de texto.");
  }
}

void TextOutput::Line(const std::string& text) {
  file_.Write(WrittenBytes(text) + "\r\n");
}

std::string PadColumn(const std::string& value, int width) {
  const auto len = static_cast<int>(tq::sys::Utf8Length(value));
  return len < width ? std::string(width - len, ' ') : std::string();
}

std::string LeftColumn(const std::string& value, int width) { return value + PadColumn(value, width); }
std::string RightColumn(const std::string& value, int width) { return PadColumn(value, width) + value; }

void TextCompanyHeader(TextOutput& out, const CompanyRow& c) {
  out.Line(kEscM);
  out.Line(std::string(kSI) + kEscG + kSO + c.nomeFan + kDC4 + kEscH);
  out.Line(std::string(kSI) + "Endereco: " + LeftColumn(c.endereco1, 50) + " - Bairro: " +
           LeftColumn(c.bairro1, 30) + " - Cidade: " + LeftColumn(c.cidade1, 30) + " - Estado: " +
           c.uf1);
  out.Line(std::string(kSI) + "CEP: " + LeftColumn(c.cep1, 9) + " - Telefone: (" +
           LeftColumn(c.ddd1, 2) + ") " + LeftColumn(c.telefone1_1, 9) + " / " + c.telefone1_2);
  out.Line(std::string(kSI) + "Site: " + LeftColumn(c.site, 40) + " - e-mail: " + c.email);
  out.Line(kSI);
}

namespace {

// Length of the control code (or line break) at `i`; 0 when the byte prints.
size_t ControlLength(const std::string& s, size_t i) {
  if (s[i] == '\r' || s[i] == '\n') return 1;
  if (s[i] != kPrinterCode) return 0;
  if (i + 1 < s.size() && s[i + 1] == '\x1b') return i + 2 < s.size() && s[i + 2] == 'a' ? 4 : 3;
  return 2;
}

size_t LeadLength(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

// Walks the line; `visit(bytes, columns)` gets each control code (0
// columns) and each printed character with its width.
template <class Visit>
void Walk(const std::string& line, Visit visit) {
  bool wide = false;
  for (size_t i = 0; i < line.size();) {
    size_t n = ControlLength(line, i);
    if (n) {
      const std::string_view code = std::string_view(line).substr(i, std::min(n, line.size() - i));
      if (code == kSO) wide = true;
      if (code == kDC4) wide = false;
      visit(std::string_view(line).substr(i, std::min(n, line.size() - i)), 0);
    } else {
      n = LeadLength(static_cast<unsigned char>(line[i]));
      visit(std::string_view(line).substr(i, std::min(n, line.size() - i)), wide ? 2 : 1);
    }
    i += n;
  }
}

}  // namespace

int PrintedColumns(const std::string& line) {
  int columns = 0;
  Walk(line, [&](std::string_view, int w) { columns += w; });
  return columns;
}

namespace {

// One piece of a line: a control code (no columns) or a printed character.
struct Piece {
  std::string bytes;
  int columns = 0;
  bool blank() const { return columns > 0 && bytes == " "; }
  bool bar() const { return columns > 0 && bytes == "|"; }
};

std::vector<Piece> Pieces(const std::string& line) {
  std::vector<Piece> out;
  Walk(line, [&](std::string_view bytes, int w) { out.push_back({std::string(bytes), w}); });
  return out;
}

int Columns(const std::vector<Piece>& pieces) {
  int n = 0;
  for (const Piece& p : pieces) n += p.columns;
  return n;
}

// The runs of blanks give up blanks, the longest run first (the rightmost
// of equals), until the line ends within `columns`: a run keeps one blank
// between two printed characters, none beside a bar or at an end of the line.
void GiveUpBlanks(std::vector<Piece>& pieces, int columns) {
  int over = Columns(pieces) - columns;
  while (over > 0) {
    size_t bestAt = 0, bestLength = 0;
    for (size_t i = 0; i < pieces.size();) {
      if (!pieces[i].blank()) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < pieces.size() && pieces[j].blank()) ++j;
      auto printedBefore = [&]() -> const Piece* {
        for (size_t k = i; k-- > 0;)
          if (pieces[k].columns > 0) return &pieces[k];
        return nullptr;
      };
      auto printedAfter = [&]() -> const Piece* {
        for (size_t k = j; k < pieces.size(); ++k)
          if (pieces[k].columns > 0) return &pieces[k];
        return nullptr;
      };
      const Piece* before = printedBefore();
      const Piece* after = printedAfter();
      const size_t keep = (!before || !after || before->bar() || after->bar()) ? 0 : 1;
      const size_t length = j - i;
      if (length > keep && length >= bestLength) {
        bestAt = i;
        bestLength = length;
      }
      i = j;
    }
    if (bestLength == 0) return;
    over -= pieces[bestAt].columns;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(bestAt));
  }
}

// Double width and double strike as the control codes so far leave them.
struct Modes {
  bool wide = false, strike = false;
  void See(const Piece& p) {
    if (p.bytes == kSO) wide = true;
    if (p.bytes == kDC4) wide = false;
    if (p.bytes == kEscG) strike = true;
    if (p.bytes == kEscH) strike = false;
  }
};

std::string Joined(const std::vector<Piece>& pieces, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += pieces[i].bytes;
  return out;
}

}  // namespace

std::vector<std::string> FitLines(const std::string& line, int columns) {
  std::vector<Piece> pieces = Pieces(line);
  if (Columns(pieces) <= columns) return {line};
  GiveUpBlanks(pieces, columns);
  if (Columns(pieces) <= columns) return {Joined(pieces, 0, pieces.size())};
  // Still too wide: it breaks after the last bar or at the last blank that
  // leaves the line within the form (a bar ends the line and starts the
  // next one again), and the rest follows on lines of its own, a row of a
  // table (a line ending in a bar) flush with the form's right edge.
  bool rowOfTable = false;
  for (size_t i = pieces.size(); i-- > 0;)
    if (pieces[i].columns > 0) {
      rowOfTable = pieces[i].bar();
      break;
    }
  size_t cut = 0, resume = 0;
  Modes atCut;
  {
    Modes modes;
    int used = 0, texts = 0;  // columns so far; printed characters other than bars
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (p.columns == 0) {
        modes.See(p);
        continue;
      }
      if (p.blank() && texts > 0) {
        cut = i;
        resume = i + 1;
        atCut = modes;
      }
      if (used + p.columns > columns) break;
      used += p.columns;
      if (p.bar() && texts > 0) {
        cut = i + 1;
        resume = i;
        atCut = modes;
      }
      if (!p.bar() && !p.blank()) ++texts;
    }
  }
  if (cut == 0) {  // one unbroken run of characters: it breaks where the form ends
    Modes modes;
    int used = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (p.columns == 0) {
        modes.See(p);
        continue;
      }
      if (used + p.columns > columns) break;
      used += p.columns;
      cut = resume = i + 1;
      atCut = modes;
    }
  }
  if (cut == 0) return {Joined(pieces, 0, pieces.size())};  // not even one character fits
  std::string first = Joined(pieces, 0, cut);
  if (atCut.wide) first += kDC4;
  if (atCut.strike) first += kEscH;
  std::string restText = Joined(pieces, resume, pieces.size());
  std::string lead = kSI;
  if (atCut.strike) lead += kEscG;
  if (atCut.wide) lead += kSO;
  std::vector<std::string> out = {first};
  if (rowOfTable) {
    // The rest of a row within the form: flush with its edge, the lead in
    // the rest's own width.
    const int restColumns = PrintedColumns(std::string(atCut.wide ? kSO : "") + restText);
    if (restColumns <= columns) {
      lead += std::string(static_cast<size_t>((columns - restColumns) / (atCut.wide ? 2 : 1)), ' ');
      out.push_back(lead + restText);
      return out;
    }
  }
  for (std::string& l : FitLines(lead + restText, columns)) out.push_back(std::move(l));
  return out;
}

void TextOutput::FittedLine(const std::string& text) {
  for (const std::string& l : FitLines(text)) Line(l);
}

void ReservedTextBlock(TextOutput& out, const std::string& text, int lines) {
  int used = 0;
  if (!text.empty()) {
    const std::string written = WrittenText(text);
    const auto length = static_cast<int>(tq::sys::Utf8Length(written));
    out.Line(std::string(kSI) + kEscA3 + written + kEscA0);
    used = (length + 158) / 159;
  }
  for (int i = used; i < lines; ++i) out.Line(kSI);
}

std::string TitleLine(const std::string& title) {
  return std::string(kSI) + kEscG + kSO + title + kDC4 + kEscH;
}

std::string SeparatorLine() { return std::string(kSI) + std::string(159, '-'); }

bool RowCounter::CountRow(TextOutput& out) {
  if (first_ == f_) {
    bool restarted = false;
    if (next_ == n_) {
      next_ = 1;
      restarted = true;
      out.FormFeed();
    } else if (next_ == 1) {
      out.FormFeed();
    }
    ++next_;
    return restarted;
  }
  ++first_;
  return false;
}

bool RowCounter::ClosingCount(TextOutput& out) {
  if (next_ == n_) {
    next_ = 1;
    out.FormFeed();
    return true;
  }
  ++next_;
  return false;
}

void FinishTextOutput(TextOutput& out, const std::string& code, const OutputChoice& choice,
                      const std::function<void()>& deactivate) {
  out.FormFeed();
  out.Close();
  if (deactivate) deactivate();
  if (out.toFile()) ShowFileGeneratedMessage(out.target());
  CloseDialogAndShowWindow(code, choice);
}

}  // namespace tq::output::text
