// libFuzzer target of the Paradox reader: the input is the bytes of a table
// file, read whole and then with only its fields that hold text. The reader
// may refuse any input with a ParadoxError; anything else (a crash, an
// out-of-range read, undefined behaviour, another exception, a hang, a leak)
// is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "registrations/paradox_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tq::registrations;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    ReadParadoxBytes(bytes);
  } catch (const ParadoxError&) {
    // A refusal with a message is a valid outcome.
  }
  try {
    std::vector<std::string> texts;
    for (const auto& f : CheckParadoxBytes(bytes).fields)
      if (ParadoxKindHoldsText(f.type)) texts.push_back(f.name);
    if (!texts.empty()) ReadParadoxBytes(bytes, texts);
  } catch (const ParadoxError&) {
  }
  return 0;
}
