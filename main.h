// Start-up of the desktop program, as functions the tests can call.
//
// run_app() is main() with its surroundings injected: it sets up the bridge
// (creating the data folder) before anything else, builds the one Bridge,
// resolves the resource directory, creates the window on ui/index.html and
// starts the kit with the icon or, on macOS, the icon callback. It returns
// the process exit code: 0 once the window has been closed, 1 when start-up
// failed (one message on stderr, and a message box when the kit can show one).
#pragma once

#include <filesystem>
#include <string>

#include "kit/kit.h"
#include "kit/platform.h"

namespace vestrane {

int run_app(const kit::Platform& platform, kit::Kit& kit);

// The resource directory: the folder the package names; in a package that
// names none (a macOS bundle), <executable's folder>/../Resources normalised
// lexically; run from the source tree, the absolute folder of start_file
// (by default _start_file(platform.executable)). Without a platform: the
// running program's own (kit::current_platform()).
std::filesystem::path _resolve_base_dir();
std::filesystem::path _resolve_base_dir(const kit::Platform& platform);
std::filesystem::path _resolve_base_dir(const kit::Platform& platform,
                                        const std::filesystem::path& start_file);

// The start-up file of the source tree that a developer build names in the
// file vestrane.source beside its executable (first line, UTF-8); without
// that file (or with an empty one), the executable itself, whose folder then
// serves as the resource directory.
std::filesystem::path _start_file(const std::filesystem::path& executable);

// The "file:" URL of an absolute path: every byte of its UTF-8 form except
// A-Z a-z 0-9 - . _ ~ and '/' written as %XX (upper-case hex).
std::string _file_url(const std::filesystem::path& path);

// Sets the macOS application icon from icon_path; swallows every failure.
void _set_mac_icon(const std::string& icon_path);

}  // namespace vestrane
