// The two facts each system tells in its own way, one file per system
// (platform_posix.cpp, platform_apple.cpp, platform_windows.cpp; the name
// from uname() in platform_uname.cpp on POSIX systems), picked by CMake.
// Both return an empty value when the system does not tell.
#pragma once

#include <filesystem>
#include <string>

namespace vestrane::kit {

// The operating system's own name ("Linux", "Darwin", "Windows", ...).
std::string system_name();

// The running program's executable, as the system names it (no link resolved).
std::filesystem::path executable_path();

}  // namespace vestrane::kit
