// The text file rule and the folder helpers, on real files.
#include "app/bridge/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace text_file = vestrane::bridge::text_file;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// The bridge is not set up here: setup_bridge_ is changed in the constructor, which runs before
// gtest calls SetUp, so home_ must be made by hand.
class TextFile : public vestrane_test::TempHome {
 protected:
  TextFile() { setup_bridge_ = false; }
  void SetUp() override {
    TempHome::SetUp();
    fs::create_directories(home_);
  }
};

// stat's mode masked with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
// file-type bits.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// What each '\n' of a written text becomes on this system.
std::string native(std::string text) {
  // Each '\n' becomes NATIVE_LINE_BREAK, so an existing "\r\n" becomes '\r' followed by the native
  // break.
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += text_file::NATIVE_LINE_BREAK;
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(TextFile, WritesUtf8WithNativeLineBreaksAndReplacesTheWholeFile) {
  // On this build the break is LF, so native() returns the text unchanged.
  EXPECT_EQ(text_file::NATIVE_LINE_BREAK, "\n");  // this build's system
  const fs::path path = home_ / "out.txt";
  // The 1000 bytes are longer than the text, so a write that did not truncate would leave trailing
  // x's.
  write_bytes(path, std::string(1000, 'x'));
  // The text mixes LF and CR LF with two-byte and four-byte UTF-8 sequences.
  const std::string text = "first\nsecond\r\nthird\r\n\u00e9\U0001F600";
  text_file::write_text_file(path, text);
  EXPECT_EQ(read_bytes(path), native(text));
  text_file::write_text_file(path, "");
  EXPECT_EQ(read_bytes(path), "");

  const fs::path replaced = home_ / "replaced.txt";
  write_bytes(replaced, std::string(1000, 'x'));
  text_file::replace_text_file(replaced, text);
  EXPECT_EQ(read_bytes(replaced), native(text));
  // A replaced file ends with mode 0600, and the folder holds no file besides the two written.
  EXPECT_EQ(mode_of(replaced), 0600u);
  EXPECT_EQ(names_in(home_), (std::vector<std::string>{"out.txt", "replaced.txt"}));
}

TEST_F(TextFile, ReadsEveryByteAndKeepsAByteOrderMark) {
  const fs::path path = home_ / "in.txt";
  // A byte-order mark, CR LF and a lone 0xFF all come back unchanged: reading does no decoding.
  const std::string bytes = "\xEF\xBB\xBF{}\r\n\xFF";
  write_bytes(path, bytes);
  EXPECT_EQ(text_file::read_text_file(path), bytes);
  // 3 << 20 is 3,145,728 bytes, a file of several MiB read whole.
  const std::string large(3 << 20, 'q');
  write_bytes(path, large);
  EXPECT_EQ(text_file::read_text_file(path), large);
}

TEST_F(TextFile, FailuresCarryTheSystemsDescription) {
  const auto read_failure = [](const fs::path& path) {
    try {
      text_file::read_text_file(path);
    } catch (const std::system_error& e) {
      return e.code().message();
    }
    return std::string("no failure");
  };
  // The message is the error code's own text from the system, for a missing file and for a folder.
  EXPECT_EQ(read_failure(home_ / "missing.json"), "No such file or directory");
  EXPECT_EQ(read_failure(home_), "Is a directory");
  // Writing onto a folder, or under a folder that does not exist, throws std::system_error.
  EXPECT_THROW(text_file::write_text_file(home_, "x"), std::system_error);
  EXPECT_THROW(text_file::write_text_file(home_ / "no" / "such.txt", "x"), std::system_error);
  EXPECT_THROW(text_file::replace_text_file(home_ / "no" / "such.txt", "x"), std::system_error);
}

TEST_F(TextFile, Utf8Validity) {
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
  // The byte string is streamed into the failure message so a failing case can be found.
  for (const auto& [bytes, valid] : cases)
    EXPECT_EQ(text_file::is_valid_utf8(bytes), valid) << bytes;
}

TEST_F(TextFile, PrivateFolderWithMissingParents) {
  const fs::path folder = home_ / "a" / "b" / ".vestrane";
  // Both missing parents, a and b, are created along with the folder, which gets mode 0700.
  text_file::create_private_folder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(mode_of(folder), 0700u);

  // An existing folder and what is in it are left as they are.
  const fs::path open_folder = home_ / "open";
  fs::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0755);
  write_bytes(open_folder / "kept", "kept");
  // The existing folder keeps its 0755 mode and its file: nothing already there is changed.
  text_file::create_private_folder(open_folder);
  EXPECT_EQ(mode_of(open_folder), 0755u);
  EXPECT_EQ(read_bytes(open_folder / "kept"), "kept");

  write_bytes(home_ / "plain", "");
  // A plain file in the folder's place, or standing as one of its parents, makes the call throw.
  EXPECT_THROW(text_file::create_private_folder(home_ / "plain"), std::system_error);
  EXPECT_THROW(text_file::create_private_folder(home_ / "plain" / "below"), std::system_error);
}

TEST_F(TextFile, HomeFolderFromHomeOrThePasswordDatabase) {
  // The fixture has pointed HOME at home_. An empty HOME counts as unset, so both later calls fall
  // back to the password database and must agree.
  EXPECT_EQ(text_file::home_folder(), home_);
  ::setenv("HOME", "", 1);
  const fs::path from_database = text_file::home_folder();
  EXPECT_FALSE(from_database.empty());
  ::unsetenv("HOME");
  EXPECT_EQ(text_file::home_folder(), from_database);
}

}  // namespace
