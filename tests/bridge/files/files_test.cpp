// The file layer on real files: the text file rule, whole-file reads and
// replaces, and the folder helpers.
#include "app/bridge/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace files = vestrane::bridge::files;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

class Files : public vestrane_test::TempHome {
 protected:
  Files() { setup_bridge_ = false; }
  void SetUp() override {
    TempHome::SetUp();
    fs::create_directories(home_);
  }
};

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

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
  EXPECT_EQ(mode_of(folder), 0700u);

  // An existing folder and what is in it are left as they are.
  const fs::path open_folder = home_ / "open";
  fs::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0755);
  write_bytes(open_folder / "kept", "kept");
  files::create_private_folder(open_folder);
  EXPECT_EQ(mode_of(open_folder), 0755u);
  EXPECT_EQ(read_bytes(open_folder / "kept"), "kept");

  write_bytes(home_ / "plain", "");
  EXPECT_THROW(files::create_private_folder(home_ / "plain"), std::system_error);
  EXPECT_THROW(files::create_private_folder(home_ / "plain" / "below"), std::system_error);
}

TEST_F(Files, HomeFolderFromHomeOrThePasswordDatabase) {
  EXPECT_EQ(files::home_folder(), home_);
  ::setenv("HOME", "", 1);
  const fs::path from_database = files::home_folder();
  EXPECT_FALSE(from_database.empty());
  ::unsetenv("HOME");
  EXPECT_EQ(files::home_folder(), from_database);
}

}  // namespace
