// Windows: the system's name is fixed, and the module path comes as UTF-16
// (wide), growing the buffer until the whole path fits.
#include <windows.h>

#include <string>
#include <vector>

#include "kit/platform.h"
#include "kit/platform_system.h"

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

}  // namespace vestrane::kit
