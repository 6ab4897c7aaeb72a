// Translation of the command line's messages: the English text is the source,
// the catalogue of the user's locale (gettext, domain "orvi") gives the
// translation. Screen texts never go through here.
#pragma once

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <type_traits>

namespace i18n {

inline constexpr const char* kDomain = "orvi";

// Chooses the messages' language from the environment (LC_ALL, LC_MESSAGES,
// LANG, LANGUAGE) with the catalogues in localeDir. Only the messages'
// category follows the locale: numbers, character classes (the password's
// case folding) and ordering stay the C locale's, whatever the user's is.
// The translations come out in UTF-8, as every other text of the program.
inline void startMessages(const std::string& localeDir) {
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, localeDir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // The system's own reasons (strerror) too, or their accents would come
  // out as "?" under the C character set.
  bind_textdomain_codeset("libc", "UTF-8");
}

// The message in the user's language; the English text when no catalogue has it.
inline const char* tr(const char* english) {
  return dgettext(kDomain, english);
}

// Singular or plural by count, translated.
inline const char* trn(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kDomain, singular, plural, n);
}

// A translated printf format filled in: format(tr("cannot read %s"), path).
// (msgfmt --check holds every translation to its source's conversions.)
template <typename... Args>
std::string format(const char* fmt, const Args&... args) {
  static_assert(sizeof...(Args) > 0, "a text without conversions needs no format()");
  auto arg = [](const auto& a) {
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::string>) {
      return a.c_str();
    } else {
      return a;
    }
  };
  int n = std::snprintf(nullptr, 0, fmt, arg(args)...);
  if (n < 0) return fmt;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt, arg(args)...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace i18n
