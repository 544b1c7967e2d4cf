// The locale of a front end in a decimal-comma language, for the length of a
// test: a program that loads the engine sets the C library's locale from its
// user's (printf and strtod then write and read "1,5"), and a C++ program may
// also set C++'s global locale, which every stream made afterwards takes
// (digits grouped "1.234.567"). The guard sets the German locale of the
// system and restores both locales when it goes, whatever the test did.
//
//   KELMO_DECIMAL_COMMA_LOCALE(guard, test::LocaleScope::CLibrary);
//
// fails the test (it is not skipped) when the machine lacks the locale.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <exception>
#include <locale>
#include <string>

namespace kelmo::test {

#ifdef _WIN32
inline constexpr const char* kDecimalCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";
#endif

enum class LocaleScope {
  CLibrary,       // setlocale(LC_ALL, ...)
  AlsoCxxGlobal,  // and std::locale::global
};

class DecimalCommaLocale {
 public:
  explicit DecimalCommaLocale(LocaleScope scope) : savedC_(currentC()) {
    if (std::setlocale(LC_ALL, kDecimalCommaLocale) == nullptr) {
      error_ = std::string("cannot set the locale ") + kDecimalCommaLocale +
               ": run scripts/setup-deps --test, which makes it";
      return;
    }
    cSet_ = true;
    if (std::string(std::localeconv()->decimal_point) != ",") {
      error_ = std::string("the locale ") + kDecimalCommaLocale + " does not write a decimal comma";
      return;
    }
    if (scope == LocaleScope::AlsoCxxGlobal) {
      try {
        std::locale::global(cxxLocale());
        cxxSet_ = true;
      } catch (const std::exception& e) {
        error_ = std::string("cannot make C++'s locale ") + kDecimalCommaLocale + " (" + e.what() +
                 "): run scripts/setup-deps --test, which makes it";
        return;
      }
      if (std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() != ',')
        error_ = "C++'s global locale does not write a decimal comma";
    }
  }
  ~DecimalCommaLocale() {
    // C++'s global locale first: putting back a named one sets the C
    // library's locale too.
    if (cxxSet_) std::locale::global(savedCxx_);
    if (cSet_ || cxxSet_) std::setlocale(LC_ALL, savedC_.c_str());
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  static std::string currentC() {
    const char* name = std::setlocale(LC_ALL, nullptr);
    return name != nullptr ? name : "C";
  }

#ifdef _WIN32
  // MinGW's C++ library knows no named locale but "C": the German digits
  // as a program would put them in.
  struct GermanDigits : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  static std::locale cxxLocale() { return std::locale(std::locale::classic(), new GermanDigits); }
#else
  static std::locale cxxLocale() { return std::locale(kDecimalCommaLocale); }
#endif

  std::string savedC_;
  std::locale savedCxx_;  // the global locale when the guard was made
  bool cSet_ = false, cxxSet_ = false;
  std::string error_;
};

}  // namespace kelmo::test

// Sets the locale for the rest of the enclosing block; a machine without it
// fails the test there.
#define KELMO_DECIMAL_COMMA_LOCALE(guard, scope)  \
  ::kelmo::test::DecimalCommaLocale guard(scope); \
  ASSERT_TRUE(guard.ok()) << guard.error()
