// libFuzzer target of a family of return readers: the input, split into
// lines, is read by LerRetorno of each bank of the family. Readers may refuse
// any input with a SlipError; anything else (a crash, an out-of-range read, an
// other exception, a hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "slips/exchange/exchange.h"

#ifndef TQ_FUZZ_BANKS
#error "TQ_FUZZ_BANKS must list the bank codes of the family"
#endif

namespace {

std::vector<std::string> Banks() {
  std::vector<std::string> banks;
  std::stringstream list(TQ_FUZZ_BANKS);
  std::string code;
  while (std::getline(list, code, ',')) banks.push_back(code);
  return banks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> banks = Banks();
  using namespace tq::slips;
  exchange::TStringList lines;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);

  for (const std::string& code : banks) {
    TqbCobranca cobranca;
    cobranca.NomeArquivo = "FUZZ.RET";
    try {
      exchange::FindFileExchange(code)->LerRetorno(cobranca, lines);
    } catch (const SlipError&) {
      // A refusal with a message is a valid outcome.
    }
  }
  return 0;
}
