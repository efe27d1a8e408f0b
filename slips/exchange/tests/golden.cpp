/*
 * Builds expected remittance lines from a text table of fields. Parse reads one file and follows
 * @include recursively into the same Layout, padding each value to its field length by mode after
 * replacing $NAME variables, so a variable's text counts against that length. LoadGolden then
 * assembles each record named in @order from the fields of its own kind and of its base kind
 * (trailing digits removed), in position order. It requires each record to be gap-free and exactly
 * @length characters long. Every error carries the file and line of the offending row.
 */
#include "slips/exchange/tests/golden.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tq::slips::exchange::testing {

namespace {

// One padded field: pos is 1-based, value is already exactly len characters, and where is
// "file:line" for error messages.
struct Field {
  std::string kind;
  int pos = 0;
  int len = 0;
  std::string value;
  std::string where;
};

// Filled across all included files; a later @length overwrites an earlier one, and @order and
// fields accumulate.
struct Layout {
  int length = 0;
  std::vector<std::string> order;
  std::vector<Field> fields;
};

// Variables are applied in map key order, so text inserted by one can be matched by a later one.
// The search resumes after the inserted text, so a replacement containing its own key is not
// expanded again.
std::string Substitute(std::string value, const std::map<std::string, std::string>& vars) {
  for (const auto& [name, text] : vars) {
    const std::string key = "$" + name;
    for (std::size_t p = value.find(key); p != std::string::npos; p = value.find(key, p + text.size())) {
      value.replace(p, key.size(), text);
    }
  }
  return value;
}

void Parse(const std::string& name, Layout& def, const std::map<std::string, std::string>& vars) {
  // Included names are resolved in the same data directory, not relative to the including file.
  std::ifstream in(DataDir() + "/" + name);
  if (!in) throw std::runtime_error("golden file not found: " + name);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Built from this file's own name, so an error in an included file points at that file's line.
    const std::string where = name + ":" + std::to_string(number);
    // Drops the carriage return of CRLF files, which would otherwise become part of the last
    // value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a '#' in the first column starts a comment; a '#' later in a row is part of the value.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "@length") {
      // A missing or unreadable number leaves 0, which LoadGolden then rejects.
      words >> def.length;
    } else if (first == "@order") {
      std::string k;
      while (words >> k) def.order.push_back(k);
    } else if (first == "@include") {
      std::string other;
      words >> other;
      // The included rows join def at this point with the same variables.
      Parse(other, def, vars);
    } else {
      Field f;
      f.kind = first;
      std::string mode;
      words >> f.pos >> f.len >> mode;
      // All three of position, length and mode must be read, and the mode must be one character.
      if (!words || mode.size() != 1) throw std::runtime_error(where + ": malformed field");
      std::string value;
      std::getline(words, value);
      // Only the one separating blank is dropped, so further leading blanks stay in the value; "D
      // 1 3 <  A" gives " A ".
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      value = Substitute(value, vars);
      if (static_cast<int>(value.size()) > f.len) throw std::runtime_error(where + ": value longer than its field");
      // The padding for each mode: with value "12" and length 5, '>' gives "00012", 'z' "12000",
      // 'b' "   12" and '<' "12   ".
      const std::size_t pad = static_cast<std::size_t>(f.len) - value.size();
      switch (mode[0]) {
        case '.':
          if (pad != 0) throw std::runtime_error(where + ": value shorter than its field");
          f.value = value;
          break;
        case '<': f.value = value + std::string(pad, ' '); break;
        case '>': f.value = std::string(pad, '0') + value; break;
        case 'z': f.value = value + std::string(pad, '0'); break;
        case 'b': f.value = std::string(pad, ' ') + value; break;
        default: throw std::runtime_error(where + ": unknown mode " + mode);
      }
      f.where = where;
      def.fields.push_back(std::move(f));
    }
  }
}

// Strips trailing digits only: "D12" gives "D", "H" stays "H", and "12" gives an empty kind.
std::string BaseKind(const std::string& kind) {
  std::size_t e = kind.size();
  while (e > 0 && kind[e - 1] >= '0' && kind[e - 1] <= '9') --e;
  return kind.substr(0, e);
}

}  // namespace

// Rooted at TQ_SOURCE_DIR, a macro the build has to define for this to compile.
std::string DataDir() { return std::string(TQ_SOURCE_DIR) + "/slips/exchange/tests/data"; }

std::vector<std::string> LoadGolden(const std::string& name, const std::map<std::string, std::string>& vars) {
  Layout def;
  Parse(name, def, vars);
  if (def.length == 0 || def.order.empty()) throw std::runtime_error(name + ": @length or @order missing");
  std::vector<std::string> lines;
  for (const std::string& record : def.order) {
    std::vector<const Field*> fields;
    for (const Field& f : def.fields) {
      // The second test lets a record without digits, such as "H", match its own fields once
      // rather than twice.
      if (f.kind == record || (f.kind == BaseKind(record) && f.kind != record)) fields.push_back(&f);
    }
    // Stable, so fields at the same position keep file order; the second of them then fails the
    // contiguity check below.
    std::stable_sort(fields.begin(), fields.end(), [](const Field* a, const Field* b) { return a->pos < b->pos; });
    std::string text;
    for (const Field* f : fields) {
      // Each field must start right after the text built so far: after fields 1-3 and 4-10, the
      // next must start at 11. A gap or an overlap throws.
      if (f->pos != static_cast<int>(text.size()) + 1) {
        throw std::runtime_error(f->where + ": record " + record + " field at " + std::to_string(f->pos) +
                                 " but the record so far ends at " + std::to_string(text.size()));
      }
      text += f->value;
    }
    if (static_cast<int>(text.size()) != def.length) {
      throw std::runtime_error(name + ": record " + record + " has " + std::to_string(text.size()) + " characters");
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace tq::slips::exchange::testing
