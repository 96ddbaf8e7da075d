// Linux and other Unix systems: the /proc link of the running program, and
// the language that the environment names.
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "kit/platform.h"
#include "kit/platform_system.h"
#include "kit/system_language.h"

namespace vestrane::kit {

std::filesystem::path executable_path() {
  std::error_code ec;
  for (const char* link : {"/proc/self/exe", "/proc/curproc/file"}) {
    std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (!ec) return target;
  }
  return {};
}

std::vector<std::string> folder_opener(const std::filesystem::path& folder) {
  return {"xdg-open", folder.string()};
}

std::string system_language() {
  return language_from_environment([](const char* name) { return std::getenv(name); });
}

}  // namespace vestrane::kit
