#include "kit/platform.h"

#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/utsname.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>
#endif

namespace vestrane::kit {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string system_name() {
#if defined(_WIN32)
  return "Windows";
#else
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.sysname;
#endif
}

fs::path executable_path() {
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return fs::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
  return fs::path(buffer.data());
#else
  std::error_code ec;
  for (const char* link : {"/proc/self/exe", "/proc/curproc/file"}) {
    fs::path target = fs::read_symlink(link, ec);
    if (!ec) return target;
  }
  return {};
#endif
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
