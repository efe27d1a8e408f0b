// User and parameter passwords: the reversible scrambler of the older data
// and the salted hashes (libsodium Argon2id) that replace it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::core {

// The first user's password as the README publishes it: a station gives it
// to the first user it creates unless its settings name another. Whoever
// logs in with it chooses a new password before the login ends.
inline constexpr char kPublishedDefaultPassword[] = "TRAMELQUIN";

// The scrambler's constants. Every scrambled password of every data folder
// was written with these values, so they never change.
inline constexpr std::uint16_t kScrambleStartKey = 21371;
inline constexpr std::uint16_t kScrambleMultiplier = 41729;
inline constexpr std::uint16_t kScrambleAddend = 12497;

// Byte-wise exclusive-or with a 16-bit running key. Texts are single-byte
// (Windows-1252); the result has the same length; empty gives empty.
std::string ScramblePassword(std::string_view text, std::uint16_t startKey = kScrambleStartKey);
std::string UnscramblePassword(std::string_view text, std::uint16_t startKey = kScrambleStartKey);

// Same algorithm with every constant given (tests).
std::string ScramblePassword(std::string_view text, std::uint16_t startKey, std::uint16_t multiplier,
                             std::uint16_t addend);
std::string UnscramblePassword(std::string_view text, std::uint16_t startKey,
                               std::uint16_t multiplier, std::uint16_t addend);

// Argon2id hash in libsodium's text form ("$argon2id$v=19$..."), interactive
// limits. Throws std::runtime_error when libsodium cannot hash (out of memory).
std::string HashPassword(std::string_view plain);

// True when the stored value is a hash made by HashPassword.
bool IsPasswordHash(std::string_view stored);

// Checks a typed password (UTF-8, as the edit holds it) against a stored
// value: a hash, or a value still in the scrambled form (Windows-1252 bytes,
// possibly cut of a trailing blank by the text field). *needsRehash becomes
// true when the stored value should be replaced by HashPassword(typed): it
// was scrambled, or hashed with weaker limits. An empty stored value never
// matches.
bool CheckPassword(std::string_view stored, std::string_view typed, bool* needsRehash = nullptr);

}  // namespace tq::core
