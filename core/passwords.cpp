/*
 * Implements two password forms: a reversible byte scrambler driven by a 16-bit running key, and
 * libsodium's Argon2 password strings. CheckPassword tells the forms apart by the hash prefix and
 * verifies a hash through libsodium. Any other stored value is unscrambled and compared with the
 * typed text in Windows-1252 bytes. That comparison also tries the stored value's bytes when it
 * went through UTF-8, and a form cut of a trailing blank. Every successful scrambled match asks
 * the caller to rehash.
 */
#include "core/passwords.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/system/cp1252.h"

namespace tq::core {
namespace {

void InitSodium() {
  // call_once runs sodium_init once per process; if the lambda throws, the flag stays unset and
  // the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("Não foi possível iniciar a biblioteca de criptografia.");
  });
}

std::string Run(std::string_view text, std::uint16_t key, std::uint16_t multiplier,
                std::uint16_t addend, bool scrambling) {
  std::string out(text.size(), '\0');
  // 32-bit arithmetic: wrapping mod 2^32 keeps the result right mod 2^16.
  std::uint32_t k = key;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto in = static_cast<std::uint8_t>(text[i]);
    // Each output byte is the input XORed with the key's high byte: with k = 0x1234, input 0x41
    // becomes 0x41 ^ 0x12 = 0x53.
    const auto o = static_cast<std::uint8_t>(in ^ static_cast<std::uint8_t>((k >> 8) & 0xFF));
    out[i] = static_cast<char>(o);
    // The key always advances by the plaintext byte, which is the input when scrambling and the
    // output when unscrambling. Both directions therefore walk the same key sequence, and
    // unscrambling inverts scrambling.
    const std::uint32_t plain = scrambling ? in : o;
    k = ((k + plain) * multiplier + addend) & 0xFFFF;
  }
  return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // Lengths are compared openly; only the byte comparison takes a time that does not depend on
  // where the texts differ. Two empty texts are equal without calling libsodium.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string ScramblePassword(std::string_view text, std::uint16_t startKey, std::uint16_t multiplier,
                             std::uint16_t addend) {
  return Run(text, startKey, multiplier, addend, true);
}

std::string UnscramblePassword(std::string_view text, std::uint16_t startKey,
                               std::uint16_t multiplier, std::uint16_t addend) {
  return Run(text, startKey, multiplier, addend, false);
}

std::string ScramblePassword(std::string_view text, std::uint16_t startKey) {
  return Run(text, startKey, kScrambleMultiplier, kScrambleAddend, true);
}

std::string UnscramblePassword(std::string_view text, std::uint16_t startKey) {
  return Run(text, startKey, kScrambleMultiplier, kScrambleAddend, false);
}

std::string HashPassword(std::string_view plain) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  // libsodium draws a fresh salt on each call, so hashing the same password twice gives different
  // strings, and CheckPassword verifies against either.
  if (crypto_pwhash_str(out, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("Memória insuficiente para gerar o hash da senha.");
  }
  return std::string(out);
}

bool IsPasswordHash(std::string_view stored) {
  return stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$");
}

bool CheckPassword(std::string_view stored, std::string_view typed, bool* needsRehash) {
  if (needsRehash) *needsRehash = false;
  if (stored.empty()) return false;
  if (IsPasswordHash(stored)) {
    InitSodium();
    const std::string s(stored);
    // A stored text at least as long as libsodium's string buffer cannot be one of its hash
    // strings, so it is rejected before verifying.
    if (s.size() >= crypto_pwhash_STRBYTES) return false;
    if (crypto_pwhash_str_verify(s.c_str(), typed.data(), typed.size()) != 0) return false;
    if (needsRehash) {
      *needsRehash = crypto_pwhash_str_needs_rehash(s.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                    crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
    }
    return true;
  }
  // Still scrambled. The scrambler works on Windows-1252 bytes; the text
  // field may have dropped a trailing blank of the scrambled form.
  // A value that went through a UTF-8 conversion is tried in its bytes too.
  const std::string typedBytes = tq::sys::Utf8ToCp1252(typed);
  std::vector<std::string> forms{std::string(stored)};
  const std::string asBytes = tq::sys::Utf8ToCp1252(stored);
  // The byte form is tried only when it differs from the stored text and converts back to exactly
  // that text, that is, when the stored text is a UTF-8 rendering of scrambled bytes.
  if (asBytes != stored && tq::sys::Cp1252ToUtf8(asBytes) == stored) forms.push_back(asBytes);
  bool ok = false;
  for (const std::string& form : forms) {
    ok = ConstantTimeEqual(UnscramblePassword(form), typedBytes);
    // When the typed text is one byte longer than the stored form, the comparison is retried with
    // the blank the text field may have dropped restored at the end.
    if (!ok && form.size() + 1 == typedBytes.size()) {
      ok = ConstantTimeEqual(UnscramblePassword(form + ' '), typedBytes);
    }
    if (ok) break;
  }
  // A scrambled match always asks for a rehash, which moves the user to the hashed form.
  if (ok && needsRehash) *needsRehash = true;
  return ok;
}

}  // namespace tq::core
