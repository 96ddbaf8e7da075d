// macOS: dyld's path of the main executable.
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>

#include "kit/platform.h"
#include "kit/platform_system.h"

namespace vestrane::kit {

std::filesystem::path executable_path() {
  uint32_t size = 0;
  // The first call, with no buffer, only reports the size needed. The extra zero byte keeps the
  // second result terminated, and a nonzero return gives an empty path.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
  return std::filesystem::path(buffer.data());
}

// Empty, because on macOS the window kit's own call opens folders.
std::vector<std::string> folder_opener(const std::filesystem::path& /*folder*/) { return {}; }

}  // namespace vestrane::kit
