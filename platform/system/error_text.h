// Portuguese texts for system error numbers (errno), for messages that name
// a file and say what to do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq::sys {

// What went wrong, in lower case without a final full stop:
// ENOSPC -> "não há espaço livre no disco". Every error the program's file
// calls can meet (those of each call, and those a share or a disk passes up)
// has its words; a number is said only for one no file call returns.
std::string SystemErrorText(int err);

// What the user can do about it, one sentence with its full stop, or empty:
// ENOSPC -> "Libere espaço no disco e tente de novo."
std::string SystemErrorAdvice(int err);

// "<what> <file>: <text>. <advice>" (advice left out when there is none).
std::string FileErrorMessage(const std::string& what, const std::string& file, int err);

// A value as a message quotes it: whole, between `mark`s, up to
// kQuotedCharacters characters; a longer one cut there, with "…" and its
// length in characters after it ("'999…' (32767 caracteres)"), so that no
// value makes a message long. A control character shows as its name between
// brackets ("[TAB]", "[LF]", "[ESC]", "[DEL]"; one of C1 as its code, "[85]").
inline constexpr std::size_t kQuotedCharacters = 80;
std::string QuotedValue(std::string_view utf8, std::string_view mark = "\"");

}  // namespace tq::sys
