// A temporary home folder for the file tests: a fresh folder, the system's
// home variable (HOME; USERPROFILE on Windows) pointed at it, the bridge set
// up inside it and a scripted window registered for the dialogs. Also the
// small file helpers the tests share, on every system.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/bridge/files.h"
#include "kit/scripted_window.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace vestrane_test {

namespace fs = std::filesystem;

inline constexpr bool ON_WINDOWS =
#ifdef _WIN32
    true;
#else
    false;
#endif

// Points the system's home variable at `home`, or removes it (nullopt).
inline void set_home_variable(const std::optional<fs::path>& home) {
#ifdef _WIN32
  ::SetEnvironmentVariableW(L"USERPROFILE", home ? home->c_str() : nullptr);
#else
  if (home) {
    ::setenv("HOME", home->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
#endif
}

// The text as this system's files hold it: each '\n' as CR LF on Windows.
inline std::string native(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' && ON_WINDOWS) out += '\r';
    out += c;
  }
  return out;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file name in a folder (UTF-8), sorted; the folder lock's file that
// Windows keeps in the data folder is not counted.
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = vestrane::bridge::files::path_to_utf8(entry.path().filename());
    if (ON_WINDOWS && name == ".lock") continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The permission bits, as std::filesystem sees them.
inline unsigned mode_of(const fs::path& path) {
  return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
}

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (;;) {
      root_ = fs::temp_directory_path() / ("vestrane-files-" + std::to_string(random()));
      if (fs::create_directory(root_)) break;
    }
    home_ = root_ / "home";
    set_home_variable(home_);
    if (setup_bridge_) vestrane::bridge::setup();
    data_ = home_ / ".vestrane";
    vestrane::bridge::add_window(window_);
  }

  void TearDown() override {
    vestrane::bridge::remove_window(window_);
    std::error_code ignored;
    // Give back the rights that a test took away, then clean up.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  bool setup_bridge_ = true;
  fs::path root_;
  fs::path home_;
  fs::path data_;
  vestrane::kit::ScriptedWindow window_;
  const vestrane::bridge::Bridge bridge_{};
};

}  // namespace vestrane_test
