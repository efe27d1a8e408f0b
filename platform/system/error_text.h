// Portuguese texts for system error numbers (errno), for messages that name
// a file and say what to do.
#pragma once

#include <string>

namespace tq::sys {

// What went wrong, in lower case without a final full stop:
// ENOSPC -> "não há espaço livre no disco".
std::string SystemErrorText(int err);

// What the user can do about it, one sentence with its full stop, or empty:
// ENOSPC -> "Libere espaço no disco e tente de novo."
std::string SystemErrorAdvice(int err);

// "<what> <file>: <text>. <advice>" (advice left out when there is none).
std::string FileErrorMessage(const std::string& what, const std::string& file, int err);

}  // namespace tq::sys
