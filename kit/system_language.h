// The user's language, as the page needs it: a BCP 47 tag such as "de-DE"
// or "sr-Latn-RS", or the empty text when the system names none. Each system
// tells it in its own way, one file per system picked by CMake: the
// environment on Linux and other Unix systems (platform_posix.cpp), the
// user's UI language on Windows (platform_windows.cpp) and the first
// preferred language on macOS (system_language_apple.mm). The page falls
// back to English for an empty or unknown tag. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vestrane::kit {

// A POSIX locale name (language[_territory][.codeset][@modifier]) as a tag:
// "de_DE.UTF-8" -> "de-DE", "sr_RS@latin" -> "sr-Latn-RS", "pt" -> "pt".
// A name already written as a tag ("de-DE") is taken as it is. Empty for
// "C", "POSIX" (with or without a codeset), an empty name and anything that
// is no language name.
std::string language_tag(std::string_view locale);

// The language of messages as gettext picks it: the messages locale is the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; when it is
// "C" or "POSIX" (or names no language) the answer is empty, untranslated.
// Otherwise the first entry of LANGUAGE's colon-separated list wins when it
// names a language, else the locale's own. `variable` returns the variable's
// value, or null when unset.
std::string language_from_environment(const std::function<const char*(const char*)>& variable);

// The running user's language, as the system tells it.
std::string system_language();

}  // namespace vestrane::kit
