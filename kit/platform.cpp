// The platform facts that are the same on every system: how a package is
// recognised. The system's name and the executable's path come from the
// per-system file that CMake picks (platform_<system>.cpp).
#include "kit/platform.h"

#include <system_error>
#include <utility>

#include "kit/platform_system.h"

namespace vestrane::kit {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

Platform describe_platform(std::string os_name, fs::path executable) {
  Platform platform;
  platform.os_name = std::move(os_name);
  platform.executable = std::move(executable);
  const fs::path folder = platform.executable.parent_path();
  if (platform.os_name == "Darwin") {
    platform.packaged =
        folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents";
  } else if (platform.os_name == "Windows") {
    if (is_file(folder / PACKAGED_MARKER)) {
      platform.packaged = true;
      platform.resource_dir = folder;
    }
  } else {
    const fs::path shared = (folder / ".." / "share" / "vestrane").lexically_normal();
    if (is_file(shared / PACKAGED_MARKER)) {
      platform.packaged = true;
      platform.resource_dir = shared;
    }
  }
  return platform;
}

Platform current_platform() { return describe_platform(system_name(), executable_path()); }

}  // namespace vestrane::kit
