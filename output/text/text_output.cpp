#include "output/text/text_output.h"

#include <stdexcept>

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

std::string FitLine(const std::string& line, int columns) {
  std::string out;
  int used = 0;
  bool full = false;
  Walk(line, [&](std::string_view bytes, int w) {
    if (w == 0) {
      out += bytes;
    } else if (!full && used + w <= columns) {
      out += bytes;
      used += w;
    } else {
      full = true;
    }
  });
  return out;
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
