// The locales a program may find set on an office computer, and one set in
// the C library for a stretch of a test.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace tq::testing {

// "C", "C.UTF-8", "pt_BR.UTF-8" (the office's own: decimal comma) and
// "en_US.UTF-8". ctest compiles them into the build folder (LOCPATH).
const std::vector<std::string>& OfficeLocales();

// Sets every category of the C library's locale to `name` until destroyed; a
// locale that cannot be set is a test failure naming it, never a silent
// fallback to "C".
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// A number written with a decimal point by a tool (pdftotext's boxes, a
// file's header), read the same under every locale.
inline double PointNumber(const std::string& text) {
  double v = 0;
  const char* first = text.data();
  if (!text.empty() && text.front() == '+') ++first;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("not a number: " + std::string(text));
  return v;
}

}  // namespace tq::testing
