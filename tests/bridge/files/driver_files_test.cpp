// The file operations through bridge_driver: exact reply lines, scripted
// dialogs, real files in a temporary HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// Clears TempHome's setup_bridge_ flag. It does this in the constructor, because gtest runs the
// constructor before SetUp.
class DriverFiles : public vestrane_test::TempHome {
 protected:
  DriverFiles() { setup_bridge_ = false; }

  // Runs the driver over the request lines, with {dir} replaced by root_.
  std::vector<std::string> run(const std::vector<std::string>& requests) {
    {
      std::string all;
      for (std::string request : requests) {
        // Replaces every "{dir}", which is 5 characters long, with the case folder. This lets
        // request lines name real paths.
        for (std::size_t at; (at = request.find("{dir}")) != std::string::npos;) {
          request.replace(at, 5, root_.string());
        }
        all += request + "\n";
      }
      write_bytes(root_ / "requests", all);
    }
    // Unlike DriverTest, stderr is not redirected, so the driver's messages reach the test's own
    // output.
    const std::string command = "HOME='" + home_.string() + "' '" BRIDGE_DRIVER_PATH "' < '" +
                                (root_ / "requests").string() + "' > '" +
                                (root_ / "replies").string() + "'";
    // The driver must always exit with 0, whatever the requests.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> replies;
    const std::string out = read_bytes(root_ / "replies");
    // Only text followed by a newline counts as a reply. A partial last line would be dropped and
    // would show up as a short count.
    for (std::size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos;
         from = end + 1) {
      replies.push_back(out.substr(from, end - from));
    }
    return replies;
  }
};

// These are the closing "asked" members for each dialog the driver records. They name the dialog's
// kind, its file filter and the suggested file name. An open dialog suggests no name.
const std::string SVG_ASKED =
    R"x("asked": {"kind": "save", "filter": "SVG Files (*.svg)", "name": "vestrane-cipher-map.svg"}})x";
const std::string JSON_ASKED =
    R"x("asked": {"kind": "save", "filter": "JSON Files (*.json)", "name": "vestrane-cipher-map.json"}})x";
const std::string OPEN_ASKED =
    R"x("asked": {"kind": "open", "filter": "JSON Files (*.json)", "name": null}})x";
const std::string TEXT_ASKED =
    R"x("asked": {"kind": "save", "filter": "Text Files (*.txt)", "name": "vestrane-thread.txt"}})x";

// The "dialog" member scripts the dialog's answer. A path, or an array of paths, is chosen. No
// member means a cancel. {"fail": ...} means the dialog could not be shown.
TEST_F(DriverFiles, MapFilesRoundTrip) {
  fs::create_directories(root_ / "folder");
  const auto replies = run({
      R"({"op": "save_json", "args": ["{\"B\": \"x1\", \"\u00e9\": \"y\"}"], "dialog": "{dir}/m.json"})",
      R"({"op": "load_json_file", "args": [], "dialog": ["{dir}/m.json"]})",
      R"({"op": "save_svg", "args": ["{}"], "dialog": "{dir}/c.svg"})",
      R"({"op": "save_svg", "args": ["[]"], "dialog": "{dir}/never.svg"})",
      R"({"op": "save_svg", "args": [5]})",
      R"({"op": "save_json", "args": ["{}"], "dialog": {"fail": "no window"}})",
      R"({"op": "load_json_file", "args": []})",
      R"({"op": "load_json_file", "args": [], "dialog": "{dir}/folder"})",
      R"({"op": "load_json_file", "args": [], "dialog": "{dir}/c.svg"})",
  });
  ASSERT_EQ(replies.size(), 9u);
  EXPECT_EQ(replies[0], R"({"ok": true, )" + JSON_ASKED);
  EXPECT_EQ(read_bytes(root_ / "m.json"), "{\n  \"B\": \"x1\",\n  \"\\u00e9\": \"y\"\n}");
  EXPECT_EQ(replies[1], R"({"ok": "{\"B\": \"x1\", \"\\u00e9\": \"y\"}", )" + OPEN_ASKED);
  EXPECT_EQ(replies[2], R"({"ok": true, )" + SVG_ASKED);
  EXPECT_TRUE(read_bytes(root_ / "c.svg").ends_with("\n</svg>"));
  // "[]" is no map, so no dialog is shown ("asked": null) and the save answers false.
  EXPECT_EQ(replies[3], R"({"ok": false, "asked": null})");
  // A map argument that is not a string fails the call before any dialog.
  EXPECT_TRUE(replies[4].starts_with(R"({"failed": )")) << replies[4];
  EXPECT_TRUE(replies[4].ends_with(R"("asked": null})")) << replies[4];
  EXPECT_EQ(replies[5], R"({"ok": false, )" + JSON_ASKED);
  // A cancelled open answers with an empty string.
  EXPECT_EQ(replies[6], R"({"ok": "", )" + OPEN_ASKED);
  EXPECT_EQ(replies[7],
            R"({"ok": "{\"error\": \"Failed to load file: Is a directory\"}", )" + OPEN_ASKED);
  EXPECT_TRUE(replies[8].starts_with(R"({"ok": "{\"error\": \"Failed to load file: )"))
      << replies[8];
  EXPECT_FALSE(fs::exists(root_ / "never.svg"));
}

// The second run starts a new driver over the same HOME, so only what persist_thread wrote to disk
// reaches it.
TEST_F(DriverFiles, ThreadSurvivesARestart) {
  auto replies = run({
      R"({"op": "load_thread", "args": []})",
      R"({"op": "persist_thread", "args": ["[\"caf\u00e9\", {\"n\": 1}]"]})",
      R"({"op": "persist_thread", "args": [["not a text"]]})",
      R"({"op": "save_thread", "args": ["a\nb"], "dialog": "{dir}/t.txt"})",
      R"({"op": "save_thread", "args": ["a\nb"]})",
      R"({"op": "save_thread", "args": ["a"], "dialog": {"fail": "no window"}})",
  });
  ASSERT_EQ(replies.size(), 6u);
  // With no thread file yet, the load gives an empty list.
  EXPECT_EQ(replies[0], R"({"ok": "[]", "asked": null})");
  EXPECT_EQ(replies[1], R"({"ok": true, "asked": null})");
  // A persist argument that is not a string is answered with false, not with a failure.
  EXPECT_EQ(replies[2], R"({"ok": false, "asked": null})");
  EXPECT_EQ(replies[3], R"({"ok": true, )" + TEXT_ASKED);
  EXPECT_EQ(read_bytes(root_ / "t.txt"), "a\nb");
  EXPECT_EQ(replies[4], R"({"ok": false, )" + TEXT_ASKED);
  // A dialog that cannot be shown turns into a "failed" reply carrying the dialog's message. The
  // asked record is still included.
  EXPECT_EQ(replies[5], R"({"failed": "no window", )" + TEXT_ASKED);
  EXPECT_EQ(read_bytes(home_ / ".vestrane" / "thread.json"),
            "[\n  \"caf\xC3\xA9\",\n  {\n    \"n\": 1\n  }\n]");

  replies = run({R"({"op": "load_thread", "args": []})"});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], R"({"ok": "[\"caf\\u00e9\", {\"n\": 1}]", "asked": null})");
}

// A dropped file is read from the scripted path without asking anything, so "asked" stays null.
TEST_F(DriverFiles, DroppedFileLoadsLikeAChosenOne) {
  fs::create_directories(root_ / "folder");
  const auto replies = run({
      R"({"op": "save_json", "args": ["{\"B\": \"x1\"}"], "dialog": "{dir}/m.json"})",
      R"({"op": "load_dropped_file", "args": [], "dialog": "{dir}/m.json"})",
      R"({"op": "load_dropped_file", "args": []})",
      R"({"op": "load_dropped_file", "args": [], "dialog": "{dir}/folder"})",
      R"({"op": "load_dropped_file", "args": [], "dialog": {"fail": "no window"}})",
      R"({"op": "load_dropped_file", "args": ["x"]})",
  });
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[1], R"({"ok": "{\"B\": \"x1\"}", "asked": null})");
  EXPECT_EQ(replies[2], R"({"ok": "", "asked": null})");
  EXPECT_EQ(replies[3],
            R"({"ok": "{\"error\": \"Failed to load file: Is a directory\"}", "asked": null})");
  // A failed dialog gives the same empty result as having no path.
  EXPECT_EQ(replies[4], R"({"ok": "", "asked": null})");
  // load_dropped_file takes no arguments, so an extra one fails the call.
  EXPECT_TRUE(replies[5].starts_with(R"({"failed": )")) << replies[5];
}

// Before any load, the state reads "ok". After a load with no file, it reads "missing". After a
// store and a load, it reads "ok" again.
TEST_F(DriverFiles, LastThreadLoadSaysWhatWasFound) {
  auto replies = run({
      R"({"op": "last_thread_load", "args": []})",
      R"({"op": "load_thread", "args": []})",
      R"({"op": "last_thread_load", "args": []})",
      R"({"op": "persist_thread", "args": ["[1]"]})",
      R"({"op": "load_thread", "args": []})",
      R"({"op": "last_thread_load", "args": []})",
  });
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[0], R"({"ok": "{\"state\": \"ok\"}", "asked": null})");
  EXPECT_EQ(replies[2], R"({"ok": "{\"state\": \"missing\"}", "asked": null})");
  EXPECT_EQ(replies[5], R"({"ok": "{\"state\": \"ok\"}", "asked": null})");

  // A truncated file makes the next start's load give an empty list, and the state then reports it
  // as unreadable with a JSON reason.
  write_bytes(home_ / ".vestrane" / "thread.json", "[1, 2");
  replies = run({
      R"({"op": "load_thread", "args": []})",
      R"({"op": "last_thread_load", "args": []})",
  });
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], R"({"ok": "[]", "asked": null})");
  EXPECT_TRUE(replies[1].starts_with(
      R"({"ok": "{\"state\": \"unreadable\", \"reason\": \"The file is not valid JSON)"))
      << replies[1];
}

TEST_F(DriverFiles, LastSaveTellsHowEachSaveEnded) {
  fs::create_directories(root_ / "folder");
  fs::create_directories(root_ / "locked");
  // A folder that can be read and entered but not written into, used for the "permission denied"
  // row.
  fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string save;  // the save request
    std::string told;  // what last_save answers after it
  };
  const std::vector<Case> cases = {
      {R"({"op": "save_json", "args": ["{}"]})", R"({"state": "cancelled"})"},
      {R"({"op": "save_json", "args": ["{}"], "dialog": "{dir}/folder/map1.json"})",
       R"({"state": "saved", "name": "map1.json"})"},
      {R"({"op": "save_svg", "args": ["{}"], "dialog": ["{dir}/card é.svg"]})",
       R"({"state": "saved", "name": "card \u00e9.svg"})"},
      {R"({"op": "save_thread", "args": ["a"], "dialog": "{dir}/notes"})",
       R"({"state": "saved", "name": "notes"})"},
      {R"({"op": "save_thread", "args": ["a"]})", R"({"state": "cancelled"})"},
      {R"({"op": "save_json", "args": ["{}"], "dialog": "{dir}/missing/map1.json"})",
       R"({"state": "failed", "reason": "no such file or directory"})"},
      {R"({"op": "save_thread", "args": ["a"], "dialog": "{dir}/folder"})",
       R"({"state": "failed", "reason": "is a directory"})"},
      {R"({"op": "save_json", "args": ["{}"], "dialog": {"fail": "no window"}})",
       R"({"state": "failed", "reason": "the save dialog could not be shown"})"},
      {R"({"op": "save_svg", "args": ["{\"A\": 5}"], "dialog": "{dir}/never.svg"})",
       R"({"state": "failed", "reason": "the map cannot be drawn as a card"})"},
      {R"({"op": "save_json", "args": ["{"], "dialog": "{dir}/never.json"})",
       R"({"state": "failed", "reason": "the map could not be read"})"},
  };
  // The requests are: one last_save before any save, then each save followed by last_save. Save i
  // answers at 1+2i and its last_save at 2+2i.
  std::vector<std::string> requests = {R"({"op": "last_save", "args": []})"};
  for (const Case& c : cases) {
    requests.push_back(c.save);
    requests.push_back(R"({"op": "last_save", "args": []})");
  }
  if (::geteuid() != 0) {  // permission bits do not bind root
    requests.push_back(R"({"op": "save_json", "args": ["{}"], "dialog": "{dir}/locked/m.json"})");
    requests.push_back(R"({"op": "last_save", "args": []})");
  }
  const auto replies = run(requests);
  ASSERT_EQ(replies.size(), requests.size());
  EXPECT_EQ(replies[0], R"({"ok": "{\"state\": \"none\"}", "asked": null})");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The reply holds the answer's text as a JSON string.
    std::string quoted;
    for (const char c : cases[i].told) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    EXPECT_EQ(replies[2 + 2 * i], R"({"ok": ")" + quoted + R"(", "asked": null})") << cases[i].save;
  }
  if (::geteuid() != 0) {
    EXPECT_EQ(replies.back(),
              R"({"ok": "{\"state\": \"failed\", \"reason\": \"permission denied\"}", )"
              R"("asked": null})");
  }
  // The nine operations answer as before: the saves still say true or false.
  EXPECT_EQ(replies[1], R"({"ok": false, )" + JSON_ASKED);
  EXPECT_EQ(replies[3], R"({"ok": true, )" + JSON_ASKED);
  // Reply 11 is case 5, whose folder is missing, and it still answers false. Reply 13 is case 6, a
  // folder as destination, and it answers "failed".
  EXPECT_EQ(replies[11], R"({"ok": false, )" + JSON_ASKED);
  EXPECT_TRUE(replies[13].starts_with(R"({"failed": )")) << replies[13];
  EXPECT_TRUE(fs::exists(root_ / "folder" / "map1.json"));
}

TEST_F(DriverFiles, AStoreWaitsForTheProgramThatHoldsTheDataFolder) {
  // The test process itself sets up the bridge and takes the data folder. Taking it a second time
  // in the same process also succeeds.
  vestrane::bridge::setup();
  ASSERT_TRUE(vestrane::bridge::hold_data_folder());
  EXPECT_TRUE(vestrane::bridge::hold_data_folder());
  write_bytes(data_ / "thread.json", "[\n  1\n]");
  auto replies = run({
      R"({"op": "persist_thread", "args": ["[2]"]})",
      R"({"op": "load_thread", "args": []})",
  });
  ASSERT_EQ(replies.size(), 2u);
  // While another process holds the folder, a store answers false and writes nothing, not even a
  // temporary. A load still reads the file.
  EXPECT_EQ(replies[0], R"({"ok": false, "asked": null})");
  EXPECT_EQ(replies[1], R"({"ok": "[1]", "asked": null})");
  EXPECT_EQ(read_bytes(data_ / "thread.json"), "[\n  1\n]");
  EXPECT_EQ(vestrane_test::names_in(data_), std::vector<std::string>{"thread.json"});

  // Set-up again lets the lock go; the other process then stores.
  vestrane::bridge::setup();
  replies = run({R"({"op": "persist_thread", "args": ["[2]"]})"});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], R"({"ok": true, "asked": null})");
  EXPECT_EQ(read_bytes(data_ / "thread.json"), "[\n  2\n]");
}

// An empty regular file stands where the data folder must go, so the driver's set-up fails and it
// exits non-zero. Its message is thrown away.
TEST_F(DriverFiles, SetUpFailureEndsTheDriver) {
  fs::create_directories(home_);
  write_bytes(home_ / ".vestrane", "");
  write_bytes(root_ / "requests", "");
  const std::string command = "HOME='" + home_.string() + "' '" BRIDGE_DRIVER_PATH "' < '" +
                              (root_ / "requests").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
