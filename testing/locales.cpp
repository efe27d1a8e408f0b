/*
 * Lists the locales tests loop over and sets the C library's whole locale for a scope, restoring
 * the previous one on destruction.
 */
#include "testing/locales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace tq::testing {

const std::vector<std::string>& OfficeLocales() {
  static const std::vector<std::string> list = {"C", "C.UTF-8", "pt_BR.UTF-8", "en_US.UTF-8"};
  return list;
}

ScopedLocale::ScopedLocale(const std::string& name) {
  const char* now = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the string it points to.
  saved_ = now ? now : "C";
  ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  if (!ok_) {
    const char* path = std::getenv("LOCPATH");
    ADD_FAILURE() << "the locale " << name << " cannot be set (LOCPATH=" << (path ? path : "")
                  << "; ctest gives the build folder's compiled locales)";
  }
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

}  // namespace tq::testing
