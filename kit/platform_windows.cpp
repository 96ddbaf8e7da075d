// Windows: the system's name is fixed, the module path comes as UTF-16
// (wide), growing the buffer until the whole path fits, and the language is
// the user's first UI language (else the user's locale), already a tag.
#include <windows.h>

#include <string>
#include <vector>

#include "kit/platform.h"
#include "kit/platform_system.h"
#include "kit/system_language.h"

namespace vestrane::kit {

std::string system_name() { return "Windows"; }

std::filesystem::path executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> folder_opener(const std::filesystem::path& /*folder*/) { return {}; }

namespace {

// An ASCII tag from the system's wide text (language names are ASCII).
std::string narrow_tag(const wchar_t* text) {
  std::string tag;
  for (; *text != L'\0'; ++text) {
    if (*text > 0x7f) return "";
    tag += static_cast<char>(*text);
  }
  return tag;
}

}  // namespace

std::string system_language() {
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::vector<wchar_t> names(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size) && count > 0) {
      std::string tag = language_tag(narrow_tag(names.data()));
      if (!tag.empty()) return tag;
    }
  }
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) > 0) {
    return language_tag(narrow_tag(locale));
  }
  return "";
}

}  // namespace vestrane::kit
