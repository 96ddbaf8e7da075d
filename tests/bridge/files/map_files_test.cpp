// save_svg, save_json and load_json_file with scripted dialogs and real files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/json/json.h"
#include "app/svg_renderer/svg_renderer.h"
#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace bridge = vestrane::bridge;
using vestrane::bridge::ArgumentError;
using vestrane::json::Value;
using vestrane_test::names_in;
using vestrane_test::native;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

Value text(const std::string& s) { return Value::string(s); }

class MapFiles : public vestrane_test::TempHome {
 protected:
  void SetUp() override {
    // The base setup runs before root_ is read on the next line, so files_ is built on the base
    // fixture's folder.
    TempHome::SetUp();
    files_ = root_ / "files";
    // Each test starts with an existing, empty files folder, so the names_in(files_) checks see
    // only what the test itself wrote.
    fs::create_directories(files_);
  }

  // The dialog asked since the last call, as "title|kind|filter|name".
  std::string asked() {
    // Taking the dialog consumes it, so a second call with no new dialog gives "none"; the tests
    // rely on this to show that no dialog was shown.
    const auto dialog = window_.take_asked();
    if (!dialog) return "none";
    return dialog->title + "|" +
           std::string(dialog->kind == bridge::FileDialog::Kind::kSave ? "save" : "open") + "|" +
           dialog->filter + "|" + dialog->suggested_name.value_or("<none>");
  }

  // The path is given as text, the form a dialog answer takes here; a name with a slash, such as
  // "missing/map.json", points into a folder that does not exist.
  std::string path(const std::string& name) { return (files_ / name).string(); }

  fs::path files_;
};

// The save dialogs suggest a file name, while the open dialog suggests none.
const std::string SVG_DIALOG = "Save map card|save|SVG Files (*.svg)|vestrane-cipher-map.svg";
const std::string JSON_DIALOG = "Save map file|save|JSON Files (*.json)|vestrane-cipher-map.json";
const std::string OPEN_DIALOG = "Load map file|open|JSON Files (*.json)|<none>";

TEST_F(MapFiles, SaveSvgWritesTheCard) {
  window_.answer_with(path("card"));
  EXPECT_TRUE(bridge_.save_svg(text("{}")));
  EXPECT_EQ(asked(), SVG_DIALOG);
  // The card is written under the chosen name with no extension added, and it matches the
  // renderer's output for an empty map.
  EXPECT_EQ(read_bytes(files_ / "card"),
            native(vestrane::svg_renderer::render_cipher_map_svg(Value::object())));

  // A list of paths: the first is used. Non-ASCII keys are written as UTF-8.
  window_.answer_with(std::vector<std::string>{path("first.svg"), path("second.svg")});
  EXPECT_TRUE(bridge_.save_svg(text(R"({"\u00c9": "a&b", "B": "x", "\u00c9": "\u00e9"})")));
  const std::string card = read_bytes(files_ / "first.svg");
  EXPECT_NE(card.find(">\xC3\x89</text>"), std::string::npos);
  EXPECT_NE(card.find(">\xC3\xA9</text>"), std::string::npos);
  EXPECT_EQ(card.find(">a&amp;b</text>"), std::string::npos);  // the last value wins
  // Only the first path of the list is used, so second.svg is never created.
  EXPECT_EQ(names_in(files_), (std::vector<std::string>{"card", "first.svg"}));
}

TEST_F(MapFiles, SaveSvgRefusesBeforeAnyDialog) {
  // Each text fails to parse, starts with a byte-order mark, is not an object, or holds a value
  // that is not a string; "{}" passes, as the first test shows.
  for (const char* map_text : {"", " ", "{", "{'A': 'b'}", "\xEF\xBB\xBF{}", "[]", "\"A\"", "5",
                               "null", "true", R"({"A": "b", "B": 1})", R"({"A": null})",
                               R"({"A": []})", R"({"A": {}})", R"({"A": false})"}) {
    window_.answer_with(path("never.svg"));
    EXPECT_FALSE(bridge_.save_svg(text(map_text))) << map_text;
    EXPECT_EQ(asked(), "none") << map_text;
  }
  EXPECT_TRUE(names_in(files_).empty());
}

TEST_F(MapFiles, MapArgumentThatIsNotATextFailsTheCall) {
  for (const Value& argument :
       {Value(), Value::integer(5), Value::boolean(true), Value::array(), Value::object()}) {
    // Every argument that is not a JSON string throws, including an object Value, whereas the text
    // "{}" is accepted.
    EXPECT_THROW(bridge_.save_svg(argument), ArgumentError);
    EXPECT_THROW(bridge_.save_json(argument), ArgumentError);
    EXPECT_EQ(asked(), "none");
  }
}

TEST_F(MapFiles, SavesAnswerFalseOnCancelFailureToAskOrFileSystemFault) {
  // A folder with a .json name makes the write fail as a file system fault rather than as a
  // cancel.
  fs::create_directory(files_ / "folder.json");
  const std::vector<std::pair<std::string, std::function<void()>>> answers = {
      {"nothing", [&] { window_.answer_with(bridge::DialogAnswer{}); }},
      {"empty path", [&] { window_.answer_with(std::string()); }},
      {"empty list", [&] { window_.answer_with(std::vector<std::string>{}); }},
      {"asking fails", [&] { window_.fail_with("no window"); }},
      {"a folder", [&] { window_.answer_with(path("folder.json")); }},
      {"missing folder", [&] { window_.answer_with(path("missing/map.json")); }},
  };
  for (const auto& [name, script] : answers) {
    // The script runs again before each save, so each call gets a fresh answer.
    script();
    EXPECT_FALSE(bridge_.save_svg(text(R"({"A": "b"})"))) << name;
    EXPECT_EQ(asked(), SVG_DIALOG) << name;
    script();
    EXPECT_FALSE(bridge_.save_json(text(R"({"A": "b"})"))) << name;
    EXPECT_EQ(asked(), JSON_DIALOG) << name;
  }
  // None of the six cases leaves a file behind.
  EXPECT_EQ(names_in(files_), std::vector<std::string>{"folder.json"});

  // No window at all.
  bridge::remove_window(window_);
  // With no window to ask, both saves give false and the load gives the empty text.
  EXPECT_FALSE(bridge_.save_svg(text("{}")));
  EXPECT_FALSE(bridge_.save_json(text("{}")));
  EXPECT_EQ(bridge_.load_json_file(), "");
  bridge::add_window(window_);
}

TEST_F(MapFiles, SaveJsonWritesTheIndentedAsciiForm) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"A": "x1", "\u00e9": "\ud83d\ude00", "A": "y2"})",
       "{\n  \"A\": \"y2\",\n  \"\\u00e9\": \"\\ud83d\\ude00\"\n}"},
      {"{}", "{}"},
      {"[]", "[]"},
      {" 5 ", "5"},
      {R"({"A": 1, "B": [true, null]})", "{\n  \"A\": 1,\n  \"B\": [\n    true,\n    null\n  ]\n}"},
  };
  for (const auto& [map_text, file] : cases) {
    window_.answer_with(path("map"));  // no extension is added
    EXPECT_TRUE(bridge_.save_json(text(map_text))) << map_text;
    EXPECT_EQ(asked(), JSON_DIALOG);
    EXPECT_EQ(read_bytes(files_ / "map"), native(file)) << map_text;
  }
  window_.answer_with(path("map"));
  // Text that does not parse is refused before any dialog is shown.
  EXPECT_FALSE(bridge_.save_json(text("{nope}")));
  EXPECT_EQ(asked(), "none");
}

TEST_F(MapFiles, LoadJsonFileReplies) {
  // Any text that parses but is not an object with at least one key gets this reply, including
  // "{}"; an object with an "error" key is passed back unchanged.
  const std::string NOT_A_MAP = R"({"error": "File does not contain a valid cipher map object."})";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"A":"xy","B":"z9"})", R"({"A": "xy", "B": "z9"})"},
      {"\r\n\t {\r\n  \"\\u00c9\": \"\xC3\xA9\"\r\n}\r\n", R"({"\u00c9": "\u00e9"})"},
      {R"({"A": 1, "A2": [1.5, null], "A": "last"})", R"({"A": "last", "A2": [1.5, null]})"},
      {R"({"error": "x"})", R"({"error": "x"})"},
      {"{}", NOT_A_MAP},
      {"[]", NOT_A_MAP},
      {R"([{"A": "b"}])", NOT_A_MAP},
      {R"("text")", NOT_A_MAP},
      {"12", NOT_A_MAP},
      {"true", NOT_A_MAP},
      {"null", NOT_A_MAP},
  };
  for (const auto& [file, reply] : cases) {
    write_bytes(files_ / "in.json", file);
    window_.answer_with(path("in.json"));
    // The reply is compact, with ", " and ": " as separators, and it keeps the keys in the order
    // they first appear.
    EXPECT_EQ(bridge_.load_json_file(), reply) << file;
    EXPECT_EQ(asked(), OPEN_DIALOG);
  }
}

TEST_F(MapFiles, LoadJsonFileFailures) {
  const std::string PREFIX = R"({"error": "Failed to load file: )";
  // Texts that do not parse, a byte-order mark included.
  for (const std::string file :
       {"", "   ", "\xEF\xBB\xBF{\"A\": \"b\"}", "{\"A\": \"b\"} x", "{'A': 'b'}"}) {
    write_bytes(files_ / "bad.json", file);
    window_.answer_with(path("bad.json"));
    const std::string reply = bridge_.load_json_file();
    // Only the framing is checked, because the wording of the parse message is not fixed; the size
    // check requires a non-empty message.
    EXPECT_TRUE(reply.starts_with(PREFIX) && reply.ends_with("\"}") &&
                reply.size() > PREFIX.size() + 2)
        << file << " -> " << reply;
  }
  // The file system's own description.
  fs::create_directory(files_ / "folder.json");
  window_.answer_with(path("folder.json"));
  // The message is the system's own description of the failure, the same text that read_file
  // carries.
  EXPECT_EQ(bridge_.load_json_file(), PREFIX + "Is a directory\"}");
  window_.answer_with(std::vector<std::string>{path("missing.json"), path("folder.json")});
  EXPECT_EQ(bridge_.load_json_file(), PREFIX + "No such file or directory\"}");
#ifndef _WIN32
  if (::geteuid() != 0) {  // permission bits do not bind root
    write_bytes(files_ / "locked.json", "{}");
    // With every permission removed, the read fails for any user other than root.
    fs::permissions(files_ / "locked.json", fs::perms::none);
    window_.answer_with(path("locked.json"));
    EXPECT_EQ(bridge_.load_json_file(), PREFIX + "Permission denied\"}");
  }
#endif
  // Bytes that are not UTF-8 end the call as a failed call, not as a reply.
  write_bytes(files_ / "latin1.json", "{\"A\": \"caf\xE9\"}");
  window_.answer_with(path("latin1.json"));
  // The latin1 file holds the byte E9, which is not valid UTF-8.
  EXPECT_ANY_THROW(bridge_.load_json_file());
  // Cancel and a failure to ask give the empty text.
  for (const auto& answer : {bridge::DialogAnswer{}, bridge::DialogAnswer{std::string()},
                             bridge::DialogAnswer{std::vector<std::string>{}}}) {
    // Each of the three forms of cancel gives the empty text, and the open dialog is still
    // recorded.
    window_.answer_with(answer);
    EXPECT_EQ(bridge_.load_json_file(), "");
    EXPECT_EQ(asked(), OPEN_DIALOG);
  }
  window_.fail_with("cannot show");
  // A failure to show the dialog also gives the empty text.
  EXPECT_EQ(bridge_.load_json_file(), "");
}

TEST_F(MapFiles, SavedMapLoadsBackInOrder) {
  const std::string map = R"({"Z": "ab", "9": "cd", "A": "ef", "\u00e9": "g\"h"})";
  window_.answer_with(path("round.json"));
  ASSERT_TRUE(bridge_.save_json(text(map)));
  window_.answer_with(path("round.json"));
  // The keys come back in the order they were saved (Z, 9, A) rather than sorted, and the escapes
  // are kept.
  EXPECT_EQ(bridge_.load_json_file(), R"({"Z": "ab", "9": "cd", "A": "ef", "\u00e9": "g\"h"})");
  // A loaded map whose codes are numbers is answered, but draws no card.
  write_bytes(files_ / "numbers.json", R"({"A": 1})");
  window_.answer_with(path("numbers.json"));
  const std::string loaded = bridge_.load_json_file();
  EXPECT_EQ(loaded, R"({"A": 1})");
  EXPECT_EQ(asked(), OPEN_DIALOG);
  window_.answer_with(path("numbers.svg"));
  // save_svg accepts only string codes, so this loaded map is refused before any dialog is shown.
  EXPECT_FALSE(bridge_.save_svg(text(loaded)));
  EXPECT_EQ(asked(), "none");
}

}  // namespace
