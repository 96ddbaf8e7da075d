// Start-up of the desktop program: set up the bridge, build the Bridge, find
// the resource directory, open the one window on the page and run the kit's
// event loop until the user closes the window.
#include "main.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <thread>

#include "app/bridge/bridge.h"
#include "app/bridge/files.h"
#include "app/text/hex.h"
#include "kit/appkit_icon.h"
#include "kit/second_start.h"

namespace vestrane {
namespace {

namespace fs = std::filesystem;

// A developer build writes this file beside its programs: one line, the
// path of the start-up file main.cpp in the source tree it was built from
// (see cmake/SourceMarker.cmake). The path is read at run time rather than
// compiled in, so that no build path ends up in a program.
constexpr const char* SOURCE_MARKER = "vestrane.source";

constexpr const char* TITLE = "Vestrane Desktop";
constexpr int WIDTH = 960;
constexpr int HEIGHT = 900;
constexpr int MIN_WIDTH = 800;
constexpr int MIN_HEIGHT = 700;

// How long a second start tries to reach the program that holds the data
// folder, and how often.
constexpr auto SECOND_START_PATIENCE = std::chrono::seconds(5);
constexpr auto SECOND_START_RETRY = std::chrono::milliseconds(50);

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

int fail_start(kit::Kit& kit, const std::string& description) {
  const std::string message = "Vestrane Desktop could not start: " + description;
  std::cerr << message << std::endl;
  kit.show_startup_failure(message);
  return 1;
}

}  // namespace

fs::path _resolve_base_dir() { return _resolve_base_dir(kit::current_platform()); }

fs::path _start_file(const fs::path& executable) {
  std::ifstream marker(executable.parent_path() / SOURCE_MARKER, std::ios::binary);
  std::string line;
  if (!marker || !std::getline(marker, line)) return executable;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return executable;
  return fs::path(std::u8string(line.begin(), line.end()));
}

fs::path _resolve_base_dir(const kit::Platform& platform) {
  return _resolve_base_dir(platform, _start_file(platform.executable));
}

fs::path _resolve_base_dir(const kit::Platform& platform, const fs::path& start_file) {
  if (platform.packaged && platform.resource_dir) return *platform.resource_dir;
  if (platform.packaged) {
    return (platform.executable.parent_path() / ".." / "Resources").lexically_normal();
  }
  return fs::absolute(start_file).lexically_normal().parent_path();
}

std::string _file_url(const fs::path& path) {
  const std::u8string utf8 = fs::absolute(path).generic_u8string();
  std::string url = "file://";
  for (const char8_t unit : utf8) {
    const auto byte = static_cast<unsigned char>(unit);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~' || byte == '/';
    if (kept) {
      url += static_cast<char>(byte);
    } else {
      url += '%';
      url += text::hex_digit(byte >> 4);
      url += text::hex_digit(byte & 0x0F);
    }
  }
  return url;
}

void _set_mac_icon(const std::string& icon_path) {
  try {
    kit::set_application_icon(icon_path);
  } catch (...) {
    // The application keeps the kit's default icon.
  }
}

int run_app(const kit::Platform& platform, kit::Kit& kit) {
  try {
    bridge::setup();
  } catch (const std::exception& e) {
    return fail_start(kit, e.what());
  }
  // One program per user's data: a second start brings the running window to
  // the front and ends, touching nothing. The program that takes the data
  // folder listens at once, before its window exists (a start close behind
  // it must find it listening), and a start that finds the folder held
  // tries for a while: the holder may be between its lock and its socket,
  // or ending.
  const std::optional<fs::path> socket =
      kit::second_start_socket(bridge::THREAD_FILE.parent_path());
  const auto told = [&socket] { return socket && kit::tell_running_program(*socket); };
  const auto give_up = std::chrono::steady_clock::now() + SECOND_START_PATIENCE;
  bool held = false;
  while (!(held = bridge::hold_data_folder())) {
    if (told()) return 0;
    if (std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(SECOND_START_RETRY);
  }
  if (!held) {
    const std::string message = "Vestrane Desktop is already running.";
    std::cerr << message << std::endl;
    kit.show_startup_failure(message);
    return 0;
  }
  // A program whose data folder was moved aside while it ran holds no lock
  // here, but still listens for this data folder's path.
  if (told()) return 0;
  std::optional<kit::SecondStartListener> listener;
  if (socket) listener.emplace(*socket);
  const bridge::Bridge bridge;
  try {
    const fs::path base_dir = _resolve_base_dir(platform);
    const fs::path page_path = base_dir / "ui" / "index.html";
    const bool mac = platform.os_name == "Darwin";
    // Paths go on as UTF-8 (path::string() is the ANSI code page on Windows).
    const std::string page_address =
        mac ? _file_url(page_path) : bridge::files::path_to_utf8(page_path);
    const fs::path icon_path = base_dir / "assets" / (mac ? "vestrane.icns" : "vestrane.ico");

    kit::WindowSettings settings;
    settings.title = TITLE;
    settings.page = page_address;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.min_width = MIN_WIDTH;
    settings.min_height = MIN_HEIGHT;
    settings.resizable = true;
    settings.text_select = true;
    kit.create_window(settings, bridge);
    if (listener) kit.listen_for_second_start(*listener);

    if (mac && is_file(icon_path)) {
      kit.start(kit::StartCallback{&_set_mac_icon, bridge::files::path_to_utf8(icon_path)}, false);
    } else {
      kit::IconSetting icon;
      if (is_file(icon_path)) icon.icon_path = bridge::files::path_to_utf8(icon_path);
      kit.start(icon, false);
    }
  } catch (const std::exception& e) {
    return fail_start(kit, e.what());
  }
  return 0;
}

}  // namespace vestrane

// Tests and the window harness link the functions above with their own main().
#ifndef VESTRANE_NO_MAIN
#include "kit/wx_kit.h"

int main() {
  vestrane::kit::WxKit kit;
  return vestrane::run_app(vestrane::kit::current_platform(), kit);
}
#endif
