// Words the program says to the user of its own accord, from any thread (a
// file in the data folder it could not remove). The user-interface layer
// installs a handler that shows them on the window thread; without one they
// go to the standard error.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tq::sys {

using NoticeHandler = std::function<void(const std::string& text)>;

// Replaces the handler in force (an empty handler removes it).
void SetNoticeHandler(NoticeHandler handler);
void Notice(const std::string& text);

// A question the program asks of its own accord, answered Sim (true) or Não
// (false). The user-interface layer installs a handler that asks it on the
// window thread; without one, or from another thread, nobody is asked
// (nullopt), which the caller takes as Não.
using QuestionHandler = std::function<std::optional<bool>(const std::string& text)>;
void SetQuestionHandler(QuestionHandler handler);
std::optional<bool> Ask(const std::string& text);

}  // namespace tq::sys
