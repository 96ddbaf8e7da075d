// What the start-up code learns from the operating system: its name, the
// running executable's path, and whether the program runs from an installed
// package (and which resource folder that package names).
//
// How a package tells the program that it is installed:
// - Linux and other Unix systems: the install tree puts the resources in
//   <prefix>/share/vestrane beside <prefix>/bin, with the marker file
//   PACKAGED_MARKER in that folder; the package names that folder.
// - Windows: the resources lie beside the .exe with the marker file there;
//   the package names the executable's folder.
// - macOS: an executable inside "<bundle>/Contents/MacOS" is packaged, and the
//   bundle names no folder (the resources are in Contents/Resources).
// Paths are never resolved through symbolic links here. Thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vestrane::kit {

inline constexpr const char* PACKAGED_MARKER = "vestrane.packaged";

struct Platform {
  // The system's own name: "Darwin" on macOS, "Linux", "Windows", ...
  std::string os_name;
  std::filesystem::path executable;
  bool packaged = false;
  // The resource folder that the package names, when it names one.
  std::optional<std::filesystem::path> resource_dir;
};

// Fills packaged and resource_dir for a program named os_name running from
// executable, by the rules above (looks for the marker file on disk).
Platform describe_platform(std::string os_name, std::filesystem::path executable);

// The running program's platform.
Platform current_platform();

// The command, program first, that opens a folder in the system's file
// manager; empty where the window kit's own call for it is the system's way
// (Windows, macOS). Run without a shell, so no path is read as a command.
std::vector<std::string> folder_opener(const std::filesystem::path& folder);

}  // namespace vestrane::kit
