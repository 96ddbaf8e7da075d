// The system's name on POSIX systems (Linux, macOS and the rest): uname().
#include <sys/utsname.h>

#include "kit/platform_system.h"

namespace vestrane::kit {

std::string system_name() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.sysname;
}

}  // namespace vestrane::kit
