/*
 * Keeps one notice handler and one question handler in function-local statics, guarded by a single
 * mutex. Notice and Ask copy the handler under the lock and call the copy after releasing it. This
 * lets a handler call a setter without deadlock, and a concurrent replacement cannot destroy the
 * function while it runs.
 */
#include "platform/system/notices.h"

#include <cstdio>
#include <mutex>

namespace tq::sys {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
NoticeHandler& Current() {
  static NoticeHandler handler;
  return handler;
}
QuestionHandler& CurrentQuestion() {
  static QuestionHandler handler;
  return handler;
}
}  // namespace

void SetNoticeHandler(NoticeHandler handler) {
  std::lock_guard lock(Mutex());
  Current() = std::move(handler);
}

void Notice(const std::string& text) {
  NoticeHandler h;
  {
    std::lock_guard lock(Mutex());
    h = Current();
  }
  if (h) h(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

void SetQuestionHandler(QuestionHandler handler) {
  std::lock_guard lock(Mutex());
  CurrentQuestion() = std::move(handler);
}

std::optional<bool> Ask(const std::string& text) {
  QuestionHandler h;
  {
    std::lock_guard lock(Mutex());
    h = CurrentQuestion();
  }
  // With no handler installed, the answer is nullopt.
  if (!h) return std::nullopt;
  return h(text);
}

}  // namespace tq::sys
