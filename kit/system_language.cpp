/*
 * Turns POSIX locale names into language tags, and picks the messages language from the variables
 * the caller reads. language_tag() cuts off the modifier and codeset. It passes hyphenated names
 * through after a check, and otherwise rebuilds language, script and region in their standard
 * case.
 */
#include "kit/system_language.h"

#include <algorithm>
#include <cctype>

namespace vestrane::kit {

namespace {

bool all_of(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(),
                     [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string cased(std::string_view text, int (*change)(int)) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return out;
}

// The script subtag that a locale's modifier stands for, or empty.
std::string_view script_of(std::string_view modifier) {
  if (modifier == "latin") return "Latn";
  if (modifier == "cyrillic") return "Cyrl";
  if (modifier == "devanagari") return "Deva";
  return {};
}

}  // namespace

std::string language_tag(std::string_view locale) {
  std::string_view modifier;
  // The modifier is cut first, as it follows the codeset: "sr_RS.UTF-8@latin" gives the modifier
  // "latin", then "sr_RS".
  if (const auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  if (const auto dot = locale.find('.'); dot != std::string_view::npos) {
    locale = locale.substr(0, dot);
  }
  // A tag written with hyphens is already in the page's form.
  if (locale.find('-') != std::string_view::npos) {
    const bool plain = std::all_of(locale.begin(), locale.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
    });
    const std::string_view first = locale.substr(0, locale.find('-'));
    // A name passes as written, with no change of case, when it has only letters, digits and
    // hyphens and its first part has two or three letters.
    if (!plain || first.size() < 2 || first.size() > 3 || !all_of(first, std::isalpha)) return "";
    return std::string(locale);
  }
  std::string_view language = locale;
  std::string_view territory;
  if (const auto underscore = locale.find('_'); underscore != std::string_view::npos) {
    language = locale.substr(0, underscore);
    territory = locale.substr(underscore + 1);
  }
  // Empty, "C" (one letter) and "POSIX" (five) end here with an empty tag.
  if (language.size() < 2 || language.size() > 3 || !all_of(language, std::isalpha)) return "";
  // A territory that is neither two letters nor three digits is dropped and the language kept:
  // "de_DEU" gives "de".
  const bool region = (territory.size() == 2 && all_of(territory, std::isalpha)) ||
                      (territory.size() == 3 && all_of(territory, std::isdigit));
  std::string tag = cased(language, std::tolower);
  if (const std::string_view script = script_of(modifier); !script.empty()) {
    tag += '-';
    tag += script;
  }
  if (region) {
    tag += '-';
    tag += cased(territory, std::toupper);
  }
  return tag;
}

std::string language_from_environment(const std::function<const char*(const char*)>& variable) {
  const auto value = [&variable](const char* name) {
    const char* text = variable(name);
    return text == nullptr ? std::string_view() : std::string_view(text);
  };
  // The messages locale: the first of these that is set and not empty.
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  // An unset locale also gives an empty locale_tag, but it does not stop LANGUAGE below; only a
  // set locale with no tag does.
  const std::string locale_tag = language_tag(locale);
  // A "C" or "POSIX" messages locale means untranslated, whatever LANGUAGE says.
  if (!locale.empty() && locale_tag.empty()) return "";
  const std::string_view languages = value("LANGUAGE");
  // Only LANGUAGE's first entry counts: "xx:de" gives the locale's tag, not "de".
  std::string tag = language_tag(languages.substr(0, languages.find(':')));
  return tag.empty() ? locale_tag : tag;
}

}  // namespace vestrane::kit
