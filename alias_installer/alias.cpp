/*
 * Turns the installer's positional arguments into an AliasRequest, builds the engine's parameter
 * text for the chosen driver, and writes the alias as two entries, NAME.type and NAME.params, in
 * the [aliases] section of a settings file. Alias names match without regard to letter case, so a
 * stored alias is found and replaced under the casing it was saved with. RunOstrevan runs the
 * whole flow: a help request returns before anything is parsed; otherwise ParseCommandLine feeds
 * RegisterAlias, and any exception becomes one error line and exit code 1.
 */
#include "alias_installer/alias.h"

#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "platform/system/ascii.h"
#include "platform/system/settings.h"
#include "platform/system/utf8.h"

namespace tq::alias {

namespace {

// Only `a` is upper-cased, so `b` must already be upper case: "Standard" matches "STANDARD", but
// nothing matches a `b` that has lower-case letters.
bool SameText(const std::string& a, const char* b) {
  std::string bs = b;
  if (a.size() != bs.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tq::ascii::ToUpper(a[i]) != bs[i]) return false;
  return true;
}

// Code page 850, bytes 0x80..0xFF.
const uint16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

std::string TypeKey(const std::string& alias) { return alias + ".type"; }
std::string ParamsKey(const std::string& alias) { return alias + ".params"; }

// The alias's own key in the file, in the letter case it was stored with.
std::string FindAliasKey(const sys::Settings& s, const std::string& alias) {
  // FindAliasKey depends on ".type" being five characters long. A key must match the wanted length
  // and all of its letters, so only type entries can match.
  std::string want = TypeKey(alias);
  for (const auto& k : s.Keys("aliases")) {
    if (k.size() != want.size()) continue;
    bool same = true;
    for (size_t i = 0; i < k.size(); ++i)
      if (tq::ascii::ToLower(k[i]) != tq::ascii::ToLower(want[i]))
        same = false;
    // Drops ".type" to give the stored name: a stored "TRAMELQUIN2007.type" looked up as
    // "Tramelquin2007" returns "TRAMELQUIN2007". An empty result means the alias is not stored.
    if (same) return k.substr(0, k.size() - 5);
  }
  return {};
}

}  // namespace

// Each position is fixed: alias, then folder, then driver. Any argument that is absent keeps the
// AliasRequest default.
AliasRequest ParseCommandLine(const std::vector<std::string>& args) {
  AliasRequest r;
  std::string folder;
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    if (i == 0) r.alias = args[i];
    else if (i == 1) folder = args[i];
    else r.driverName = args[i];
  }
  // An empty folder, whether given or left out, falls back to the default.
  r.folder = folder.empty() ? "C:\\Tramelquin2007" : folder;
  // Only one leading hyphen is stripped. "--x" re-registers "-x", and "-" alone leaves an empty
  // alias, which RegisterAlias refuses.
  r.deleteFirst = !r.alias.empty() && r.alias[0] == '-';
  if (r.deleteFirst) r.alias.erase(0, 1);
  // STANDARD, in any case, is stored as type PARADOX. driverName keeps the text as typed, so the
  // parameter text still reads DEFAULT DRIVER:"Standard".
  r.driverType = SameText(r.driverName, "STANDARD") ? "PARADOX" : r.driverName;
  r.parameterText = BuildParameterText(r.folder, r.driverName);
  return r;
}

// Looks only at the first three arguments, the same ones ParseCommandLine reads. "--help" matches
// in any case; "-?" and "/?" match only exactly.
bool IsHelpRequest(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size() && i < 3; ++i)
    if (SameText(args[i], "--HELP") || args[i] == "-?" || args[i] == "/?") return true;
  return false;
}

std::string UsageText() {
  return "Uso: Ostrevan [alias [pasta [driver]]]\n"
         "Registra o alias pelo qual o TramelquinAdvanced abre as suas tabelas.\n"
         "  alias   nome do alias (padrão Tramelquin2007). Com \"-\" na frente (-Tramelquin2007),\n"
         "          o alias existente é apagado e registrado de novo.\n"
         "  pasta   pasta das tabelas (padrão C:\\Tramelquin2007); para o driver INTRBASE, o nome\n"
         "          do servidor; para outros drivers, o nome do banco de dados.\n"
         "  driver  driver do banco de dados (padrão PARADOX).\n"
         "Os aliases ficam no arquivo de configuração " +
         sys::Settings::DefaultPath().string() + ".\n";
}

// The driver is matched case-insensitively but copied as typed: ("D:\x", "dBase") gives
// PATH:"D:\x";DEFAULT DRIVER:"dBase";ENABLE BCD:"FALSE".
std::string BuildParameterText(const std::string& folder, const std::string& driverName) {
  auto piece = [](const char* name, const std::string& value) {
    return std::string(name) + ":\"" + value + "\"";
  };
  for (const char* standard : {"STANDARD", "PARADOX", "DBASE", "FOXPRO", "ASCIIDRV"}) {
    if (SameText(driverName, standard))
      return piece("PATH", folder) + ";" + piece("DEFAULT DRIVER", driverName) + ";" +
             piece("ENABLE BCD", "FALSE");
  }
  if (SameText(driverName, "INTRBASE")) return piece("SERVER NAME", folder);
  return piece("DATABASE NAME", folder);
}

std::string ToOemText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t cp : sys::DecodeUtf8(utf8)) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    // Index b stands for byte 0x80 + b. A code point that is not in the table stays '?'.
    for (int b = 0; b < 128; ++b)
      if (kCp850[b] == cp) mapped = static_cast<char>(0x80 + b);
    out += mapped;
  }
  return out;
}

std::string FromOemText(const std::string& oem) {
  std::string out;
  for (unsigned char c : oem) sys::AppendUtf8(out, c < 0x80 ? c : kCp850[c - 0x80]);
  return out;
}

bool AliasExists(const std::string& alias, const std::filesystem::path& settingsFile) {
  return !FindAliasKey(sys::Settings::Load(settingsFile), alias).empty();
}

void RegisterAlias(const AliasRequest& request, const std::filesystem::path& settingsFile) {
  // The engine side receives the name and driver type in the OEM code page.
  std::string alias = FromOemText(ToOemText(request.alias));
  std::string driverType = FromOemText(ToOemText(request.driverType));
  // All checks run before Settings::Update, so a refused request never reaches the file.
  if (alias.empty()) throw std::runtime_error("Nome de alias vazio.");
  for (char c : alias)
    if (c == '=' || c == '[' || c == ']' || c == '\n' || c == '\r' || c == ';' || c == '#')
      throw std::runtime_error("Nome de alias inválido: \"" + alias + "\".");
  // The cast gives both pointers the type const std::string*, which the braced list needs so it
  // can deduce one element type.
  for (const std::string* v : {static_cast<const std::string*>(&driverType), &request.parameterText})
    for (char c : *v)
      if (c == '\n' || c == '\r')
        throw std::runtime_error("Parâmetro do alias \"" + alias + "\" com quebra de linha.");

  sys::Settings::Update(settingsFile, [&](sys::Settings& s) {
    // Returns the stored casing, so the removals below delete the exact stored keys.
    std::string existing = FindAliasKey(s, alias);
    if (request.deleteFirst && !existing.empty()) {
      s.Remove("aliases", TypeKey(existing));
      s.Remove("aliases", ParamsKey(existing));
      existing.clear();
    }
    if (!existing.empty())
      throw std::runtime_error("O alias \"" + existing + "\" já existe. Use \"-" + alias +
                               "\" para registrá-lo de novo.");
    // New keys take the request's casing: "-TRAMELQUIN2007" leaves the alias stored as
    // TRAMELQUIN2007.
    s.Set("aliases", TypeKey(alias), driverType);
    s.Set("aliases", ParamsKey(alias), request.parameterText);
  });
}

void RegisterAlias(const std::string& alias, const std::string& folder, const std::string& driver,
                   bool deleteFirst) {
  // "x" only fills the alias position so that folder and driver are read in their places. The
  // alias is set afterwards, so a leading "-" on it is kept.
  AliasRequest r = ParseCommandLine({"x", folder, driver});
  r.alias = alias;
  r.deleteFirst = deleteFirst;
  RegisterAlias(r, sys::Settings::DefaultPath());
}

int RunOstrevan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (IsHelpRequest(args)) {
    out << UsageText();
    return 0;
  }
  AliasRequest request = ParseCommandLine(args);
  std::filesystem::path file = sys::Settings::DefaultPath();
  try {
    RegisterAlias(request, file);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    err << "Ostrevan: o alias \"" << request.alias << "\" não foi registrado";
    // The path is added only when the exception's text does not already name it, so it never
    // appears twice.
    if (what.find(file.string()) == std::string::npos) err << " em " << file.string();
    err << ". " << what << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tq::alias
