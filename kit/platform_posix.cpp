// Linux and other Unix systems: uname() and the /proc link of the running
// program.
#include <sys/utsname.h>

#include <system_error>

#include "kit/platform_system.h"

namespace vestrane::kit {

std::string system_name() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.sysname;
}

std::filesystem::path executable_path() {
  std::error_code ec;
  for (const char* link : {"/proc/self/exe", "/proc/curproc/file"}) {
    std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (!ec) return target;
  }
  return {};
}

}  // namespace vestrane::kit
