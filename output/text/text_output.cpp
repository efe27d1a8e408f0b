#include "output/text/text_output.h"

#include <stdexcept>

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
    file_.OpenFile(tq::sys::ResolvePath(choice.path + ".txt"));
  } else {
    throw std::invalid_argument("Tipo de impressão sem saída de texto.");
  }
}

void TextOutput::Line(const std::string& text) {
  file_.Write(tq::sys::Utf8ToCp1252(text) + "\r\n");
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
  if (out.toFile()) ShowFileGeneratedMessage();
  CloseDialogAndShowWindow(code, choice);
}

}  // namespace tq::output::text
