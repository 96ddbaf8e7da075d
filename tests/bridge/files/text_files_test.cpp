// Whole text files encoded and decoded through scripted dialogs, on real files.
#include "app/bridge/text_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/json/json.h"
#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace text_files = vestrane::bridge::text_files;
using text_files::Direction;
using vestrane::json::Value;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// A small prefix-free map: "HI 5" encodes to "ab cd ef".
const Value MAP = Value::string(R"({"H": "ab", "I": "cd", "5": "ef", "A": "gh"})");

// Files live in their own folder beside the home, so names_in(files_) shows only what the tests
// and the conversion wrote.
class TextFiles : public vestrane_test::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    files_ = root_ / "files";
    fs::create_directories(files_);
  }

  std::string path(const std::string& name) { return (files_ / name).string(); }

  // Runs the whole operation with the two dialogs answered in turn and
  // notes what each dialog asked for, as "kind|title|filter|name".
  std::string run(Direction direction, vestrane::bridge::DialogAnswer open,
                  vestrane::bridge::DialogAnswer save, const Value& map = MAP) {
    // The scripted window answers the first dialog with open and the next with save; take_asked
    // clears the dialog noted by any earlier run, so a later take_asked reports only what this run
    // asked.
    window_.answer_with(std::move(open));
    window_.then_answer_with(std::move(save));
    window_.take_asked();
    return text_files::convert_file(direction, map);
  }

  fs::path files_;
};

// Encoding drops a ".txt" ending of any case and adds ".vestrane.txt", keeping other endings.
// Decoding drops ".vestrane.txt" of any case and adds ".txt", and a name that would equal the
// source gets ".decoded.txt". A name that is only the ending is never emptied.
TEST(SuggestedNames, FollowTheSourceName) {
  struct Case {
    Direction direction;
    const char* source;
    const char* suggested;
  };
  for (const Case& c : std::vector<Case>{
           {Direction::kEncode, "notes.txt", "notes.vestrane.txt"},
           {Direction::kEncode, "NOTES.TXT", "NOTES.vestrane.txt"},
           {Direction::kEncode, "notes", "notes.vestrane.txt"},
           {Direction::kEncode, "notes.md", "notes.md.vestrane.txt"},
           {Direction::kEncode, ".txt", ".txt.vestrane.txt"},
           {Direction::kDecode, "notes.vestrane.txt", "notes.txt"},
           {Direction::kDecode, "notes.VESTRANE.TXT", "notes.txt"},
           {Direction::kDecode, "reply.cipher", "reply.cipher.txt"},
           {Direction::kDecode, "reply", "reply.txt"},
           // Never the name of the file just read.
           {Direction::kDecode, "reply.txt", "reply.decoded.txt"},
           {Direction::kDecode, ".vestrane.txt", ".vestrane.decoded.txt"},
       }) {
    EXPECT_EQ(text_files::suggested_name(c.direction, c.source), c.suggested) << c.source;
  }
}

TEST_F(TextFiles, EncodedThenDecodedGivesTheTextUpperCased) {
  // The text is upper-cased before mapping: H, I, 5 and A become ab, cd, ef and gh, while C, F, É,
  // spaces, punctuation and the line break pass through. "characters" counts characters read, not
  // bytes: the 14 characters here take 15 bytes because é is two.
  write_bytes(files_ / "notes.txt", "hi 5\nai, caf\xC3\xA9!");
  EXPECT_EQ(run(Direction::kEncode, path("notes.txt"), path("notes.vestrane.txt")),
            R"({"source": "notes.txt", "characters": 14, "saved": "notes.vestrane.txt"})");
  EXPECT_EQ(read_bytes(files_ / "notes.vestrane.txt"), "abcd ef\nghcd, CghF\xC3\x89!");

  // The save dialog suggested the name, with the text filter.
  write_bytes(files_ / "again.txt", "hi");
  window_.answer_with(path("again.txt"));
  // An empty answer cancels the save dialog, so the call answers "" and writes nothing.
  window_.then_answer_with(vestrane::bridge::DialogAnswer{});
  EXPECT_EQ(text_files::convert_file(Direction::kEncode, MAP), "");
  const auto save = window_.take_asked();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->kind, vestrane::bridge::FileDialog::Kind::kSave);
  EXPECT_EQ(save->filter, "Text Files (*.txt)");
  EXPECT_EQ(save->suggested_name, "again.vestrane.txt");

  // Decoding counts the 20 characters of the encoded file, and the map taken backwards gives the
  // upper-cased text.
  EXPECT_EQ(run(Direction::kDecode, path("notes.vestrane.txt"), path("notes.out.txt")),
            R"({"source": "notes.vestrane.txt", "characters": 20, "saved": "notes.out.txt"})");
  EXPECT_EQ(read_bytes(files_ / "notes.out.txt"), "HI 5\nAI, CAF\xC3\x89!");

  // A file of CR LF lines keeps them through both ways, on every system.
  write_bytes(files_ / "dos.txt", "hi\r\n5\r\n");
  // Line breaks pass through as read, so CR LF survives both directions.
  run(Direction::kEncode, path("dos.txt"), path("dos.vestrane.txt"));
  EXPECT_EQ(read_bytes(files_ / "dos.vestrane.txt"), "abcd\r\nef\r\n");
  run(Direction::kDecode, path("dos.vestrane.txt"), path("dos.out.txt"));
  EXPECT_EQ(read_bytes(files_ / "dos.out.txt"), "HI\r\n5\r\n");
}

// Each case fails while reading, so the last dialog asked is the open dialog and the save dialog
// never comes.
TEST_F(TextFiles, UnreadableFilesAreRefusedBeforeTheSaveDialog) {
  // One byte over 1 MiB, 1,048,577 bytes, is refused; a file of exactly 1,048,576 is taken below.
  write_bytes(files_ / "big.txt", std::string((1U << 20) + 1, 'a'));
  write_bytes(files_ / "latin1.txt", "caf\xE9");
  // A UTF-8 byte-order mark is refused even though the bytes are valid UTF-8.
  write_bytes(files_ / "bom.txt", "\xEF\xBB\xBFhi");
  fs::create_directory(files_ / "folder.txt");
  struct Case {
    const char* name;
    const char* reply;
  };
  std::vector<Case> cases{
      {"big.txt",
       R"({"error": "Failed to read file: The file is larger than 1 MiB, the most converted at once."})"},
      {"latin1.txt", R"({"error": "Failed to read file: The file is not UTF-8 text."})"},
      {"bom.txt",
       R"({"error": "Failed to read file: The file starts with a byte-order mark; save it as UTF-8 without one."})"},
      {"missing.txt", R"({"error": "Failed to read file: No such file or directory"})"},
      {"folder.txt", R"({"error": "Failed to read file: Is a directory"})"},
  };
#ifndef _WIN32
  // A named pipe would block a plain read, so it is refused as a special file.
  ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
  cases.push_back(
      {"pipe.txt",
       R"({"error": "Failed to read file: Not a regular file (a device, a pipe or another special file)."})"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(run(Direction::kEncode, path(c.name), path("out.txt")), c.reply) << c.name;
    const auto asked = window_.take_asked();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind, vestrane::bridge::FileDialog::Kind::kOpen) << c.name;
  }
  // No case reached the save dialog, so out.txt was never created.
  EXPECT_FALSE(fs::exists(files_ / "out.txt"));
  // A file of exactly the limit is taken.
  write_bytes(files_ / "limit.txt", std::string(1U << 20, 'a'));
  EXPECT_EQ(run(Direction::kEncode, path("limit.txt"), path("out.txt")),
            R"({"source": "limit.txt", "characters": 1048576, "saved": "out.txt"})");
}

TEST_F(TextFiles, CancelsAndFailuresOfEachStep) {
  write_bytes(files_ / "in.txt", "hi");
  // Cancelled at the open dialog, at the save dialog: "", nothing written.
  EXPECT_EQ(run(Direction::kEncode, {}, path("out.txt")), "");
  EXPECT_EQ(run(Direction::kEncode, path("in.txt"), std::vector<std::string>{}), "");
  EXPECT_EQ(names_in(files_), std::vector<std::string>{"in.txt"});

  // A dialog that fails is reported as a read error in the reply, not thrown.
  window_.fail_with("no window");
  EXPECT_EQ(text_files::convert_file(Direction::kEncode, MAP),
            R"({"error": "Failed to read file: The open dialog could not be shown."})");

  // A map that does not parse is answered before any dialog; one that is
  // not a text fails the call.
  EXPECT_EQ(run(Direction::kEncode, path("in.txt"), path("out.txt"), Value::string("{"))
                .rfind(R"({"error": "Invalid cipher map JSON: )", 0),
            0U);
  // A map that does not parse stops the call before any dialog is shown.
  EXPECT_FALSE(window_.take_asked());
  // A map that is not a text at all fails the call with ArgumentError instead of a reply.
  EXPECT_THROW(text_files::convert_file(Direction::kEncode, Value::integer(5)),
               vestrane::bridge::ArgumentError);

  // The converter's own errors, plainly.
  EXPECT_EQ(
      run(Direction::kDecode, path("in.txt"), path("out.txt"), Value::string(R"({"H": ["ab"]})")),
      R"({"error": "Decoding failed: the code of \"H\" is an array"})");
  EXPECT_EQ(run(Direction::kEncode, path("in.txt"), path("out.txt"), Value::string(R"({"H": 1})")),
            R"({"error": "Encoding failed: the code of \"H\" is not a text"})");

  // A write that fails leaves what was there.
  EXPECT_EQ(run(Direction::kEncode, path("in.txt"), path("no-folder/out.txt")),
            R"({"error": "Failed to save file: No such file or directory"})");
  // Saving over the file just read works, and in.txt then holds its encoded text "abcd".
  EXPECT_EQ(run(Direction::kEncode, path("in.txt"), path("in.txt")),
            R"({"source": "in.txt", "characters": 2, "saved": "in.txt"})");
  EXPECT_EQ(read_bytes(files_ / "in.txt"), "abcd");
#ifndef _WIN32
  // root ignores permission bits, so the read-only check runs only for other users.
  if (::geteuid() != 0) {
    // With in.txt read-only the save is refused and its "abcd" stays whole.
    fs::permissions(files_ / "in.txt", fs::perms::owner_read);
    write_bytes(files_ / "src.txt", "hi");
    EXPECT_EQ(run(Direction::kEncode, path("src.txt"), path("in.txt")),
              R"({"error": "Failed to save file: Permission denied"})");
    EXPECT_EQ(read_bytes(files_ / "in.txt"), "abcd");
  }
#endif
  // No temporary file is left behind.
  for (const std::string& name : names_in(files_)) {
    EXPECT_TRUE(name == "in.txt" || name == "src.txt") << name;
  }
}

}  // namespace
