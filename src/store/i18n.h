// Translation of the command line's messages: the English text is the source,
// the catalogue of the user's locale (gettext, domain "orvi") gives the
// translation. Screen texts never go through here.
#pragma once

#include <libintl.h>

namespace i18n {

inline constexpr const char* kDomain = "orvi";

// The message in the user's language; the English text when no catalogue has it.
inline const char* tr(const char* english) {
  return dgettext(kDomain, english);
}

// Singular or plural by count, translated.
inline const char* trn(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kDomain, singular, plural, n);
}

}  // namespace i18n
