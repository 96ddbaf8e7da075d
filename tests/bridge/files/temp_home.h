// A temporary HOME for the file tests: a fresh folder, HOME pointed at it, the
// bridge set up inside it and a scripted window registered for the dialogs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "kit/scripted_window.h"

namespace vestrane_test {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file name in a folder, sorted.
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vestrane-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ / "home";
    ::setenv("HOME", home_.c_str(), 1);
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
