// gettext on Windows: the build has no catalogue there, so a message is its
// English text.
#pragma once

#include <clocale>

// The messages' category, which the Windows C library lacks: one nothing
// else reads.
#ifndef LC_MESSAGES
#define LC_MESSAGES LC_MONETARY
#endif

inline const char* dgettext(const char*, const char* msgid) {
  return msgid;
}
inline const char* dngettext(const char*, const char* singular, const char* plural,
                             unsigned long n) {
  return n == 1 ? singular : plural;
}
inline const char* gettext(const char* msgid) {
  return msgid;
}
inline const char* ngettext(const char* singular, const char* plural, unsigned long n) {
  return n == 1 ? singular : plural;
}
inline const char* bindtextdomain(const char* domain, const char*) {
  return domain;
}
inline const char* bind_textdomain_codeset(const char* domain, const char*) {
  return domain;
}
inline const char* textdomain(const char* domain) {
  return domain;
}
