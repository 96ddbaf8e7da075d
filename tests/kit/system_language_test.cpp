// The language tag read from POSIX locale names and from the environment.
#include "kit/system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vestrane {
namespace {

// Locale names become tags: the codeset after '.' is dropped, '@latin' becomes the Latn script,
// other modifiers are dropped, and case is normalized. C, POSIX and malformed names give an empty
// tag, and a region that is neither two letters nor three digits is dropped, so "de_Germany" gives
// "de".
TEST(SystemLanguage, LocaleNamesBecomeTags) {
  const std::map<std::string, std::string> cases = {
      {"de_DE.UTF-8", "de-DE"},
      {"de_DE", "de-DE"},
      {"fr", "fr"},
      {"pt_BR.utf8", "pt-BR"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"sr_RS.UTF-8@latin", "sr-Latn-RS"},
      {"ca_ES@valencia", "ca-ES"},
      {"de_DE@euro", "de-DE"},
      {"es_419.UTF-8", "es-419"},
      {"AR_eg", "ar-EG"},
      {"ast_ES", "ast-ES"},
      {"de-DE", "de-DE"},
      {"zh-Hans-CN", "zh-Hans-CN"},
      {"C", ""},
      {"C.UTF-8", ""},
      {"POSIX", ""},
      {"", ""},
      {"en US", ""},
      {"x", ""},
      {"1234_DE", ""},
      {"de_Germany", "de"},
  };
  for (const auto& [locale, tag] : cases) {
    EXPECT_EQ(kit::language_tag(locale), tag) << locale;
  }
}

// LANGUAGE is read first, but only when the effective locale is not C. That locale comes from the
// first non-empty value of LC_ALL, LC_MESSAGES or LANG. An empty first LANGUAGE entry, as in
// ":de", makes LANG decide.
TEST(SystemLanguage, EnvironmentIsReadInGettextOrder) {
  using Env = std::map<std::string, std::string>;
  const struct {
    Env env;
    std::string tag;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
      {{{"LANGUAGE", "pt_BR:en"}, {"LANG", "de_DE.UTF-8"}}, "pt-BR"},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}}, "fr-FR"},
      {{{"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}}, "es-ES"},
      {{{"LANGUAGE", ""}, {"LANG", "ar_EG.UTF-8"}}, "ar-EG"},
      {{{"LANGUAGE", ":de"}, {"LANG", "ar_EG.UTF-8"}}, "ar-EG"},
      {{{"LANGUAGE", "de"}}, "de"},
      {{{"LC_ALL", ""}, {"LANG", "el_GR.UTF-8"}}, "el-GR"},
      // A C locale is asked for untranslated messages: it wins over LANG and LANGUAGE.
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "el_GR.UTF-8"}}, ""},
      {{{"LANGUAGE", "de"}, {"LANG", "C"}}, ""},
      {{{"LC_ALL", "POSIX"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // The lookup answers from the case's map, and gives nullptr for a name it lacks, so the real
    // environment is never read.
    const std::string tag = kit::language_from_environment([&c](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    });
    // Map order is by name, so the trace shows LANG's value whenever LANG is set.
    EXPECT_EQ(tag, c.tag) << (c.env.empty() ? "(empty)" : c.env.begin()->second);
  }
}

}  // namespace
}  // namespace vestrane
