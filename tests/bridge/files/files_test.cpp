// The file layer on real files: the text file rule, whole-file reads and
// replaces, and the folder helpers.
#include "app/bridge/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace files = vestrane::bridge::files;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::set_home_variable;
using vestrane_test::write_bytes;

class Files : public vestrane_test::TempHome {
 protected:
  Files() { setup_bridge_ = false; }
  void SetUp() override {
    TempHome::SetUp();
    fs::create_directories(home_);
  }
};

using vestrane_test::mode_of;
using vestrane_test::ON_WINDOWS;

TEST(LineBreaks, EachLineFeedBecomesTheGivenBreak) {
  const struct {
    std::string text, line_break, expected;
  } cases[] = {
      {"", "\r\n", ""},
      {"no break", "\r\n", "no break"},
      {"a\nb\n", "\r\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n", "\r\n\r\n"},
      {"cr lf\r\n stays\r", "\r\n", "cr lf\r\r\n stays\r"},
      {"\u00e9\n\U0001F600", "\r\n", "\u00e9\r\n\U0001F600"},
      {"a\nb\r\n", "\n", "a\nb\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::with_line_breaks(c.text, c.line_break), c.expected) << c.text;
  }
}

TEST_F(Files, ReplacesTheWholeFileWithNativeLineBreaks) {
  const std::string text = "first\nsecond\r\nthird\r\n\u00e9\U0001F600";
  const fs::path replaced = home_ / "replaced.txt";
  write_bytes(replaced, std::string(1000, 'x'));
  files::replace_text_file(replaced, text);
  EXPECT_EQ(read_bytes(replaced), files::with_line_breaks(text, files::NATIVE_LINE_BREAK));
  files::replace_text_file(replaced, "");
  EXPECT_EQ(read_bytes(replaced), "");
  const fs::path created = home_ / "created.txt";
  files::replace_text_file(created, "a\nb\r\n");
  EXPECT_EQ(read_bytes(created), VESTRANE_TEST_ON_WINDOWS ? "a\r\nb\r\r\n" : "a\nb\r\n");
  EXPECT_EQ(names_in(home_), (std::vector<std::string>{"created.txt", "replaced.txt"}));
  if (!ON_WINDOWS) {
    EXPECT_EQ(mode_of(created), 0600u);
  }
}

// Names outside ASCII, in the folder and in the file, read and replaced.
TEST_F(Files, Utf8PathsEverywhere) {
  const fs::path folder = home_ / files::path_from_utf8("D\u00fcrer \u00e9t\u00e9 \u6771\u4eac");
  files::create_private_folder(folder);
  const std::string name = "\u00e9\U0001F600.json";
  const fs::path path = folder / files::path_from_utf8(name);
  EXPECT_EQ(files::path_to_utf8(path.filename()), name);
  write_bytes(path, "old");
  files::replace_text_file(path, "new\n");
  EXPECT_EQ(files::read_file(path), files::with_line_breaks("new\n", files::NATIVE_LINE_BREAK));
  EXPECT_EQ(names_in(folder), std::vector<std::string>{name});
}

TEST_F(Files, ReadsEveryByteAndKeepsAByteOrderMark) {
  const fs::path path = home_ / "in.txt";
  const std::string bytes = "\xEF\xBB\xBF{}\r\n\xFF";
  write_bytes(path, bytes);
  EXPECT_EQ(files::read_file(path), bytes);
  const std::string large(3 << 20, 'q');
  write_bytes(path, large);
  EXPECT_EQ(files::read_file(path), large);
}

TEST_F(Files, FailuresCarryTheSystemsDescription) {
  const auto read_failure = [](const fs::path& path) {
    try {
      files::read_file(path);
    } catch (const std::system_error& e) {
      return e.code().message();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(read_failure(home_ / "missing.json"), "No such file or directory");
  EXPECT_EQ(read_failure(home_), "Is a directory");
  EXPECT_THROW(files::replace_text_file(home_, "x"), std::system_error);
  EXPECT_THROW(files::replace_text_file(home_ / "no" / "such.txt", "x"), std::system_error);
}

#ifdef _WIN32
// Another program (a scanner, a sync client) holding the destination open
// without delete sharing for a moment delays a replace; holding it
// throughout fails the replace as before, after a bounded wait, and leaves
// the old bytes and no temporary file.
TEST_F(Files, ReplaceWaitsBrieflyForAHeldDestination) {
  using namespace std::chrono_literals;
  const fs::path path = home_ / "held.json";
  write_bytes(path, "old");
  const auto hold = [&path] {
    return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };

  HANDLE held = hold();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(100ms);
    ::CloseHandle(held);
  });
  EXPECT_NO_THROW(files::replace_text_file(path, "new"));
  release.join();
  EXPECT_EQ(read_bytes(path), "new");

  held = hold();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  try {
    files::replace_text_file(path, "newer");
    ADD_FAILURE() << "replaced a destination held open throughout";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::permission_denied);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  ::CloseHandle(held);
  EXPECT_EQ(read_bytes(path), "new");
  EXPECT_EQ(names_in(home_), std::vector<std::string>{"held.json"});
}
#endif

TEST_F(Files, Utf8Validity) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ASCII that is longer than eight bytes", true},
      {"\u00e9\u20ac\U0001F600\U0010FFFF\uFEFF", true},
      {"\xC3", false},              // cut short
      {"abcdefgh\xE2\x82", false},  // cut short after an ASCII run
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xF0\x80\x80\xAF", false},  // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xFF", false},
      {"\x80", false},          // lone continuation byte
      {"\xE2\x28\xA1", false},  // bad continuation
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(files::is_valid_utf8(bytes), valid) << bytes;
}

TEST_F(Files, PrivateFolderWithMissingParents) {
  const fs::path folder = home_ / "a" / "b" / ".vestrane";
  files::create_private_folder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  if (!ON_WINDOWS) {
    EXPECT_EQ(mode_of(folder), 0700u);
  }

  // An existing folder and what is in it are left as they are.
  const fs::path open_folder = home_ / "open";
  fs::create_directory(open_folder);
  const unsigned mode = mode_of(open_folder);
  write_bytes(open_folder / "kept", "kept");
  files::create_private_folder(open_folder);
  EXPECT_EQ(mode_of(open_folder), mode);
  EXPECT_EQ(read_bytes(open_folder / "kept"), "kept");

  write_bytes(home_ / "plain", "");
  EXPECT_THROW(files::create_private_folder(home_ / "plain"), std::system_error);
  EXPECT_THROW(files::create_private_folder(home_ / "plain" / "below"), std::system_error);
}

// The home variable (HOME; USERPROFILE on Windows) first, else the system's
// record of the user (the password database; the profile).
TEST_F(Files, HomeFolderFromTheVariableOrTheSystem) {
  EXPECT_EQ(files::home_folder(), home_);
  const fs::path unusual = home_ / files::path_from_utf8("Ren\u00e9e \u00c5berg");
  set_home_variable(unusual);
  EXPECT_EQ(files::home_folder(), unusual);
  set_home_variable(std::nullopt);
  const fs::path from_system = files::home_folder();
  EXPECT_FALSE(from_system.empty());
  EXPECT_NE(from_system, unusual);
#ifdef _WIN32
  // HOME is no Windows variable and is never read there.
  ::SetEnvironmentVariableW(L"HOME", unusual.c_str());
  EXPECT_EQ(files::home_folder(), from_system);
  ::SetEnvironmentVariableW(L"HOME", nullptr);
#else
  ::setenv("HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(files::home_folder(), from_system);
#endif
  set_home_variable(home_);
}

}  // namespace
