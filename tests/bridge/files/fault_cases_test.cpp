// Faults of the files the user keeps, one table through bridge_driver and the
// real Bridge: each case lays out files, runs requests in a fresh driver
// (under a file-size limit where it says so, with SIGXFSZ at its default),
// and checks every reply, the bytes, kind and permissions of the files
// afterwards, and that no temporary file is left anywhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bridge/files.h"
#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// Mode 0 stands for "do not check". mode_of also returns it when stat fails.
constexpr mode_t NO_MODE = 0;
// AddressSanitizer's shadow memory does not fit under a limit of the
// address space: rows with a memory limit are left out of sanitized builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Without __SANITIZE_ADDRESS__, clang reports AddressSanitizer through __has_feature.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// A second user for files that are not the user's (Debian's "nobody").
constexpr uid_t NOBODY = 65534;

// One file after the requests, by its path below the case's folder. "{kept}"
// stands for the one kept-aside thread copy in the data folder.
struct After {
  // The path is below the case folder, or "{kept}". A bytes value of nullopt means nothing may
  // exist at that path, not even a dangling link.
  After(std::string path_, std::optional<std::string> bytes_, mode_t mode_ = NO_MODE,
        std::optional<std::string> link_ = std::nullopt)
      : path(std::move(path_)), bytes(std::move(bytes_)), mode(mode_), link(std::move(link_)) {}
  std::string path;
  std::optional<std::string> bytes;  // nullopt: nothing is there
  mode_t mode;                       // checked when set
  std::optional<std::string> link;   // the path stays a link to this target
};

struct FaultCase {
  std::string name;
  // Lays out the case's files in its folder before the driver starts.
  std::function<void(const fs::path& dir)> arrange;
  std::vector<std::string> requests;  // {dir} is the case's folder
  std::vector<std::string> replies;   // exact; "*" at the end: a prefix; {kept}: the copy's path
  std::vector<After> after;
  // Passed to the shell's "ulimit -f". An empty string means no limit.
  std::string limit = "";  // a file-size limit for the driver, in 512-byte blocks
  // Skipped when running as root, because root is not bound by permission bits.
  bool needs_non_root = false;
  bool needs_root = false;        // files of a second user (nobody) are made with chown
  std::string memory_limit = "";  // of the driver's address space, in KiB
};

// Relative to the case folder, since the driver's HOME is the case's "home".
const std::string THREAD = "home/.vestrane/thread.json";
// The form the driver stores ["kept"] in: two-space indents and no final newline.
const std::string STORED_THREAD = "[\n  \"kept\"\n]";
// A map and an export that do not fit under a 1-block (512 bytes) limit.
const std::string BIG_TEXT(2000, 'x');
// An args array with one map text whose code for "A" is 2000 x's, about four times the 512-byte
// limit.
const std::string BIG_MAP_ARG = R"(["{\"A\": \")" + BIG_TEXT + R"(\"}"])";

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Gives the permission bits, including setuid, setgid and sticky. stat follows links, so a link
// reports its target's mode.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : NO_MODE;
}

void thread_file(const fs::path& dir, const std::string& bytes) {
  fs::create_directories(dir / "home/.vestrane");
  write_bytes(dir / THREAD, bytes);
}

std::vector<FaultCase> fault_cases() {
  // Shared shape for a damaged thread file. The load gives [], and last_thread_load gives the
  // reason and the kept copy's path. A store then succeeds. Afterwards the thread holds [1], the
  // copy keeps the old bytes, and both have mode 0600.
  const auto unreadable_thread = [](const std::string& name, const std::string& bytes,
                                    const std::string& reason) {
    return FaultCase{
        name,
        [bytes](const fs::path& dir) { thread_file(dir, bytes); },
        {R"({"op": "load_thread", "args": []})", R"({"op": "last_thread_load", "args": []})",
         R"({"op": "persist_thread", "args": ["[1]"]})"},
        {R"({"ok": "[]", "asked": null})",
         R"({"ok": "{\"state\": \"unreadable\", \"reason\": \")" + reason +
             R"(\", \"kept_as\": \"{kept}\"}", "asked": null})",
         R"({"ok": true, "asked": null})"},
        {{THREAD, "[\n  1\n]", 0600}, {"{kept}", bytes, 0600}},
    };
  };
  return {
      unreadable_thread("truncated thread", "[\n  \"a\",\n  \"b",
                        "The file is not valid JSON (unexpected end of text at line 3, column 5)."),
      unreadable_thread("thread with a byte-order mark", "\xEF\xBB\xBF[]",
                        "The file starts with a byte-order mark, which a thread file never has."),
      unreadable_thread("thread not UTF-8", "[\"caf\xE9\"]", "The file is not UTF-8 text."),
      unreadable_thread("thread not an array", "{\"a\": 1}",
                        "The file holds JSON, but not a list of thread entries."),
      unreadable_thread("empty thread", "", "The file is empty."),
      {"a damaged thread kept aside by an earlier start is not kept again",
       [](const fs::path& dir) {
         // A copy with the same bytes already lies in the data folder. It is reported as kept_as,
         // and no second copy is made, which the scan for copies checks.
         thread_file(dir, "[1, 2");
         write_bytes(dir / "home/.vestrane/thread.unreadable-20260101T000000Z.json", "[1, 2");
       },
       {R"({"op": "load_thread", "args": []})", R"({"op": "last_thread_load", "args": []})"},
       {R"({"ok": "[]", "asked": null})",
        R"({"ok": "{\"state\": \"unreadable\", \"reason\": \"The file is not valid JSON (unexpected end of text at line 1, column 6).\", \"kept_as\": \"{kept}\"}", "asked": null})"},
       {{"home/.vestrane/thread.unreadable-20260101T000000Z.json", "[1, 2"}}},
      {"a thread too large for memory is reported and not stored over",
       [](const fs::path& dir) {
         thread_file(dir, "");
         // A sparse file of 1 GiB. The driver runs under an address-space limit of 400000 KiB, so
         // reading the file fails for lack of memory. Nothing is kept aside, and the store is
         // refused.
         fs::resize_file(dir / THREAD, std::uintmax_t{1} << 30);  // sparse: nothing written
       },
       {R"({"op": "load_thread", "args": []})", R"({"op": "last_thread_load", "args": []})",
        R"({"op": "persist_thread", "args": ["[1]"]})"},
       {R"({"ok": "[]", "asked": null})",
        R"({"ok": "{\"state\": \"unreadable\", \"reason\": \"The file could not be read (there is not enough memory for it).\", \"kept_as\": null}", "asked": null})",
        R"({"ok": false, "asked": null})"},
       {},
       "",
       false,
       false,
       /*memory_limit=*/"400000"},
      {"store over a broken thread without a load first",
       [](const fs::path& dir) { thread_file(dir, "[1, 2"); },
       {R"({"op": "persist_thread", "args": ["[3]"]})"},
       {R"({"ok": true, "asked": null})"},
       {{THREAD, "[\n  3\n]"}, {"{kept}", "[1, 2"}}},
      {"thread without read permission",
       [](const fs::path& dir) {
         // Write-only mode 0200. The read fails with Permission denied, and the store after it
         // answers false without touching the file.
         thread_file(dir, STORED_THREAD);
         ::chmod((dir / THREAD).c_str(), 0200);
       },
       {R"({"op": "load_thread", "args": []})", R"({"op": "last_thread_load", "args": []})",
        R"({"op": "persist_thread", "args": ["[1]"]})"},
       {R"({"ok": "[]", "asked": null})",
        R"({"ok": "{\"state\": \"unreadable\", \"reason\": \"The file could not be read (Permission denied).\", \"kept_as\": null}", "asked": null})",
        R"({"ok": false, "asked": null})"},
       {{THREAD, STORED_THREAD, 0200}},
       "",
       /*needs_non_root=*/true},
      {"read-only thread file",
       [](const fs::path& dir) {
         // Mode 0444. The store is refused, and the old content still loads.
         thread_file(dir, STORED_THREAD);
         ::chmod((dir / THREAD).c_str(), 0444);
       },
       {R"({"op": "persist_thread", "args": ["[1]"]})", R"({"op": "load_thread", "args": []})"},
       {R"({"ok": false, "asked": null})", R"({"ok": "[\"kept\"]", "asked": null})"},
       {{THREAD, STORED_THREAD, 0444}}},
      {"symlinked thread file is stored through to its target",
       [](const fs::path& dir) {
         fs::create_directories(dir / "synced");
         write_bytes(dir / "synced/thread.json", STORED_THREAD);
         fs::create_directories(dir / "home/.vestrane");
         // The path is relative to home/.vestrane, two levels up. The store must replace the
         // target's bytes and leave the link in place.
         fs::create_symlink("../../synced/thread.json", dir / THREAD);
       },
       {R"({"op": "load_thread", "args": []})", R"({"op": "persist_thread", "args": ["[1]"]})"},
       {R"({"ok": "[\"kept\"]", "asked": null})", R"({"ok": true, "asked": null})"},
       {{THREAD, "[\n  1\n]", NO_MODE, "../../synced/thread.json"},
        {"synced/thread.json", "[\n  1\n]"}}},
      {"stale temporary thread files are removed at the next store",
       [](const fs::path& dir) {
         thread_file(dir, STORED_THREAD);
         // The first name has the form of a thread temporary and is removed by the next store. The
         // second does not have that form and must be left alone.
         write_bytes(dir / "home/.vestrane/.thread.json.4242.7.tmp", "[\"old message\"]");
         write_bytes(dir / "home/.vestrane/.thread.json.notours", "x");
       },
       {R"({"op": "persist_thread", "args": ["[1]"]})"},
       {R"({"ok": true, "asked": null})"},
       {{THREAD, "[\n  1\n]"},
        {"home/.vestrane/.thread.json.4242.7.tmp", std::nullopt},
        {"home/.vestrane/.thread.json.notours", "x"}}},
      // A full disk: the driver's files may not grow beyond 512 bytes.
      {"file-size limit during a thread store",
       [](const fs::path& dir) { thread_file(dir, STORED_THREAD); },
       {R"({"op": "persist_thread", "args": ["[\")" + BIG_TEXT + R"(\"]"]})",
        R"({"op": "load_thread", "args": []})"},
       {R"({"ok": false, "asked": null})", R"({"ok": "[\"kept\"]", "asked": null})"},
       {{THREAD, STORED_THREAD}},
       "1"},
      {"file-size limit while saving over a map file, a card and an export",
       [](const fs::path& dir) {
         // Under the 512-byte limit, both map saves answer false and the export answers "failed"
         // with "File too large". All three old files keep their bytes.
         write_bytes(dir / "m.json", "old map");
         write_bytes(dir / "c.svg", "old card");
         write_bytes(dir / "t.txt", "old export");
       },
       {R"({"op": "save_json", "args": )" + BIG_MAP_ARG + R"(, "dialog": "{dir}/m.json"})",
        R"({"op": "save_svg", "args": )" + BIG_MAP_ARG + R"(, "dialog": "{dir}/c.svg"})",
        R"({"op": "save_thread", "args": [")" + BIG_TEXT + R"("], "dialog": "{dir}/t.txt"})"},
       {R"({"ok": false, "asked": *)", R"({"ok": false, "asked": *)",
        R"({"failed": "cannot store {dir}/t.txt: File too large", "asked": *)"},
       {{"m.json", "old map"}, {"c.svg", "old card"}, {"t.txt", "old export"}},
       "1"},
      {"new map files, cards and exports are private",
       [](const fs::path&) {},
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})",
        R"({"op": "save_svg", "args": ["{}"], "dialog": "{dir}/c.svg"})",
        R"({"op": "save_thread", "args": ["a\nb"], "dialog": "{dir}/t.txt"})"},
       {R"({"ok": true, "asked": *)", R"({"ok": true, "asked": *)", R"({"ok": true, "asked": *)"},
       {{"m.json", "{\n  \"A\": \"b\"\n}", 0600}, {"t.txt", "a\nb", 0600}}},
      {"an existing destination keeps its permissions",
       [](const fs::path& dir) {
         // Existing files with mode 0640 are replaced and keep that mode.
         for (const char* name : {"m.json", "c.svg", "t.txt"}) {
           write_bytes(dir / name, "old");
           ::chmod((dir / name).c_str(), 0640);
         }
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})",
        R"({"op": "save_svg", "args": ["{}"], "dialog": "{dir}/c.svg"})",
        R"({"op": "save_thread", "args": ["x"], "dialog": "{dir}/t.txt"})"},
       {R"({"ok": true, "asked": *)", R"({"ok": true, "asked": *)", R"({"ok": true, "asked": *)"},
       {{"m.json", "{\n  \"A\": \"b\"\n}", 0640}, {"t.txt", "x", 0640}}},
      {"a read-only map file is not saved over",
       [](const fs::path& dir) {
         // A read-only existing map is refused, with its bytes and mode unchanged.
         write_bytes(dir / "m.json", "old map");
         ::chmod((dir / "m.json").c_str(), 0444);
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})"},
       {R"({"ok": false, "asked": *)"},
       {{"m.json", "old map", 0444}}},
      {"a symlinked destination is replaced at its target and stays a link",
       [](const fs::path& dir) {
         // The existing target is replaced and keeps its mode 0640. The link to nothing gets its
         // target created with 0600. Both links stay links.
         fs::create_directories(dir / "real");
         write_bytes(dir / "real/m.json", "old map");
         ::chmod((dir / "real/m.json").c_str(), 0640);
         fs::create_symlink("real/m.json", dir / "m.json");
         fs::create_symlink("real/new.txt", dir / "t.txt");  // a link to nothing yet
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})",
        R"({"op": "save_thread", "args": ["x"], "dialog": "{dir}/t.txt"})"},
       {R"({"ok": true, "asked": *)", R"({"ok": true, "asked": *)"},
       {{"m.json", "{\n  \"A\": \"b\"\n}", NO_MODE, "real/m.json"},
        {"real/m.json", "{\n  \"A\": \"b\"\n}", 0640},
        {"t.txt", "x", NO_MODE, "real/new.txt"},
        {"real/new.txt", "x", 0600}}},
      {"a save removes the temporaries that ended processes left in its folder",
       [](const fs::path& dir) {
         // Temporaries of processes 999999999 and 999999998 are removed. The one of pid 1 is kept
         // because that process runs. A name without the leading dot is no temporary.
         write_bytes(dir / ".m.json.999999999.3.tmp", "a killed save's map");
         write_bytes(dir / ".c.svg.999999998.0.tmp", "a killed save's card");
         write_bytes(dir / ".m.json.1.3.tmp", "a running process's save");  // pid 1 runs
         write_bytes(dir / "m.json.999999999.3.tmp", "not a temporary name");
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})"},
       {R"({"ok": true, "asked": *)"},
       {{"m.json", "{\n  \"A\": \"b\"\n}"},
        {".m.json.999999999.3.tmp", std::nullopt},
        {".c.svg.999999998.0.tmp", std::nullopt},
        {".m.json.1.3.tmp", "a running process's save"},
        {"m.json.999999999.3.tmp", "not a temporary name"}}},
      {"another user's link in a shared sticky folder is not followed",
       [](const fs::path& dir) {
         // The sticky shared folder holds links owned by nobody. Neither link may be written
         // through. The map save answers false, and the export fails with the reason in its
         // message. "theirs/t.txt" must never be created.
         fs::create_directories(dir / "shared");
         ::chmod((dir / "shared").c_str(), 01777);
         fs::create_directories(dir / "theirs");
         write_bytes(dir / "theirs/m.json", "their file");
         ::chmod((dir / "theirs/m.json").c_str(), 0666);
         fs::create_symlink("../theirs/m.json", dir / "shared/m.json");
         fs::create_symlink("../theirs/t.txt", dir / "shared/t.txt");
         ASSERT_EQ(::chown((dir / "theirs/m.json").c_str(), NOBODY, NOBODY), 0);
         ASSERT_EQ(::lchown((dir / "shared/m.json").c_str(), NOBODY, NOBODY), 0);
         ASSERT_EQ(::lchown((dir / "shared/t.txt").c_str(), NOBODY, NOBODY), 0);
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/shared/m.json"})",
        R"({"op": "save_thread", "args": ["x"], "dialog": "{dir}/shared/t.txt"})"},
       {R"({"ok": false, "asked": *)",
        R"({"failed": "cannot store {dir}/shared/t.txt ({dir}/shared/t.txt is a link of another user in a shared folder): Permission denied", "asked": *)"},
       {{"theirs/m.json", "their file", 0666},
        {"theirs/t.txt", std::nullopt},
        {"shared/m.json", "their file", NO_MODE, "../theirs/m.json"}},
       "",
       false,
       /*needs_root=*/true},
      {"a map saved over another user's file is the user's own and private",
       [](const fs::path& dir) {
         // The 0666 file owned by nobody becomes a file of the test's user with mode 0600.
         write_bytes(dir / "m.json", "their map");
         ::chmod((dir / "m.json").c_str(), 0666);
         ASSERT_EQ(::chown((dir / "m.json").c_str(), NOBODY, NOBODY), 0);
       },
       {R"({"op": "save_json", "args": ["{\"A\": \"b\"}"], "dialog": "{dir}/m.json"})"},
       {R"({"ok": true, "asked": *)"},
       {{"m.json", "{\n  \"A\": \"b\"\n}", 0600}},
       "",
       false,
       /*needs_root=*/true},
      {"a map that XML cannot hold gets no card and no dialog",
       [](const fs::path&) {},
       {R"({"op": "save_svg", "args": ["{\"A\": \"a\\u0001\"}"], "dialog": "{dir}/c.svg"})",
        R"({"op": "save_svg", "args": ["{\"A\": \"a\\u0000\"}"], "dialog": "{dir}/c.svg"})",
        R"({"op": "save_svg", "args": ["{\"\\ufffe\": \"ab\"}"], "dialog": "{dir}/c.svg"})",
        R"({"op": "save_svg", "args": ["{\"A\": \"\\t\\u00e9\\ufffd\"}"], "dialog": "{dir}/d.svg"})"},
       {R"({"ok": false, "asked": null})", R"({"ok": false, "asked": null})",
        R"({"ok": false, "asked": null})", R"({"ok": true, "asked": *)"},
       {{"c.svg", std::nullopt}}},
      {"the load dialog refuses what is not a regular map file, at once",
       [](const fs::path& dir) {
         // The pipe and /dev/zero must be refused without reading, or the driver would block or
         // read forever. A file of 1 MiB plus one byte is refused by its size. A file of exactly 1
         // MiB is read, and its zero bytes fail as JSON.
         ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
         fs::create_directories(dir / "folder.json");
         // 1 MiB and one byte, without writing them.
         write_bytes(dir / "huge.json", "");
         fs::resize_file(dir / "huge.json", (std::uintmax_t{1} << 20) + 1);
         write_bytes(dir / "limit.json", "{\"A\": \"b\"}");
         fs::resize_file(dir / "limit.json", std::uintmax_t{1} << 20);  // NULs: no JSON
       },
       {R"({"op": "load_json_file", "args": [], "dialog": "{dir}/fifo.json"})",
        R"({"op": "load_json_file", "args": [], "dialog": "/dev/zero"})",
        R"({"op": "load_json_file", "args": [], "dialog": "{dir}/folder.json"})",
        R"({"op": "load_json_file", "args": [], "dialog": "{dir}/huge.json"})",
        R"({"op": "load_dropped_file", "args": [], "dialog": "{dir}/fifo.json"})",
        R"({"op": "load_json_file", "args": [], "dialog": "{dir}/limit.json"})"},
       {R"({"ok": "{\"error\": \"Failed to load file: Not a regular file (a device, a pipe or another special file).\"}", "asked": *)",
        R"({"ok": "{\"error\": \"Failed to load file: Not a regular file (a device, a pipe or another special file).\"}", "asked": *)",
        R"({"ok": "{\"error\": \"Failed to load file: Is a directory\"}", "asked": *)",
        R"({"ok": "{\"error\": \"Failed to load file: The file is larger than 1 MiB, far too large for a map file.\"}", "asked": *)",
        R"({"ok": "{\"error\": \"Failed to load file: Not a regular file (a device, a pipe or another special file).\"}", "asked": null})",
        R"({"ok": "{\"error\": \"Failed to load file: unexpected character *)"},
       {}},
  };
}

class FaultCases : public vestrane_test::TempHome {
 protected:
  FaultCases() { setup_bridge_ = false; }
};

// Each case runs in a fresh folder, root_/case, with its own driver process. The folder is removed
// at the end of the case.
TEST_F(FaultCases, RepliesAndFilesAfterEachFault) {
  for (const FaultCase& c : fault_cases()) {
    SCOPED_TRACE(c.name);
    // Cases whose conditions do not hold for this user or build are skipped, not failed.
    if (c.needs_non_root && ::geteuid() == 0) continue;  // permission bits do not bind root
    if (c.needs_root && ::geteuid() != 0) continue;
    if (!c.memory_limit.empty() && SANITIZED) continue;
    const fs::path dir = root_ / "case";
    fs::create_directories(dir / "home");
    c.arrange(dir);

    std::string requests;
    for (const std::string& request : c.requests) {
      requests += replace_all(request, "{dir}", dir.string()) + "\n";
    }
    write_bytes(root_ / "requests", requests);
    // `timeout` turns a freeze into a failure instead of a hung test.
    const std::string command =
        (c.limit.empty() ? "" : "ulimit -f " + c.limit + "; ") +
        (c.memory_limit.empty() ? "" : "ulimit -v " + c.memory_limit + "; ") + "HOME='" +
        (dir / "home").string() + "' timeout 20 '" BRIDGE_DRIVER_PATH "' < '" +
        (root_ / "requests").string() + "' > '" + (root_ / "replies").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);

    // Finds the one "thread.unreadable-*.json" copy, if there is one. Its path stands for "{kept}"
    // in replies and in the checks of files afterwards.
    std::string kept;
    const fs::path data = dir / "home/.vestrane";
    if (fs::exists(data)) {
      for (const std::string& name : names_in(data)) {
        if (name.starts_with("thread.unreadable-") && name.ends_with(".json")) {
          EXPECT_TRUE(kept.empty()) << "a second copy: " << name;
          kept = (data / name).string();
        }
      }
    }
    const std::string out = read_bytes(root_ / "replies");
    std::vector<std::string> replies;
    for (std::size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos;
         from = end + 1) {
      replies.push_back(out.substr(from, end - from));
    }
    ASSERT_EQ(replies.size(), c.replies.size()) << out;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      std::string expected =
          replace_all(replace_all(c.replies[i], "{dir}", dir.string()), "{kept}", kept);
      // A trailing "*" turns the row into a prefix check.
      if (expected.ends_with("*")) {
        expected.pop_back();
        EXPECT_TRUE(replies[i].starts_with(expected)) << replies[i];
      } else {
        EXPECT_EQ(replies[i], expected);
      }
    }

    for (const After& after : c.after) {
      // When the case expects a kept copy but none was found, kept is empty. The ASSERT below then
      // stops this case.
      const fs::path path = after.path == "{kept}" ? fs::path(kept) : dir / after.path;
      SCOPED_TRACE(path.string());
      if (!after.bytes) {
        // symlink_status, so a dangling link also counts as something being there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        continue;
      }
      ASSERT_FALSE(path.empty());
      EXPECT_EQ(read_bytes(path), *after.bytes);
      if (after.mode != NO_MODE) {
        EXPECT_EQ(mode_of(path), after.mode);
      }
      if (after.link) {
        ASSERT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(fs::read_symlink(path), *after.link);
      }
    }
    // Every card written is a well-formed XML document.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".svg" || !read_bytes(entry.path()).starts_with("<svg")) {
        continue;
      }
      const std::string lint = "xmllint --noout '" + entry.path().string() + "'";
      EXPECT_EQ(std::system(lint.c_str()), 0) << entry.path();
    }
    // No temporary file of any store or save, anywhere in the case, but
    // those the case expects.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      const bool expected = std::any_of(c.after.begin(), c.after.end(), [&](const After& after) {
        return after.bytes && dir / after.path == entry.path();
      });
      // The stale temporary named in its own case is exempt, as are paths that a case expects to
      // remain.
      EXPECT_FALSE(name.ends_with(".tmp") && name != ".thread.json.4242.7.tmp" && !expected)
          << entry.path();
      // An entry that exists() denies is a link to nothing.
      EXPECT_FALSE(name.ends_with(".tmp") && !fs::exists(entry.path())) << entry.path();
    }
    if (fs::exists(data)) {
      for (const std::string& name : names_in(data)) {
        // The data folder must hold no thread temporary by the driver's own rule for those names.
        EXPECT_FALSE(vestrane::bridge::files::is_temporary_name(name, "thread.json")) << name;
      }
    }
    fs::remove_all(dir);
  }
}

// The save killed (SIGKILL) while it writes its new file: the destination
// keeps its old bytes and nothing else is left in its folder (once the next
// save has run, where new files have a name from the start).
TEST_F(FaultCases, KilledMidSaveLeavesNoTemporary) {
  // The driver is watched through /proc, which not every system has.
  if (!fs::is_directory("/proc/self/fd")) GTEST_SKIP() << "no /proc/<pid>/fd to watch the driver";
  // 48 MiB makes the write last long enough for the polling below to see the open file.
  const std::string big(std::size_t{48} << 20, 'x');
  const std::vector<std::pair<std::string, std::string>> saves = {
      {"m.json", R"({"op": "save_json", "args": ["{\"A\": \")" + big + R"(\"}"], "dialog": ")"},
      {"t.txt", R"({"op": "save_thread", "args": [")" + big + R"("], "dialog": ")"},
  };
  for (const auto& [name, request] : saves) {
    SCOPED_TRACE(name);
    const fs::path dir = root_ / "killed";
    fs::create_directories(dir / "home");
    write_bytes(dir / name, "old");
    // The request ends in an open "dialog" string. The destination path and the closing "}, with a
    // newline, complete it.
    write_bytes(root_ / "requests", request + (dir / name).string() + "\"}\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child points HOME at the case, reads the request from stdin and discards replies. It
    // exits with 127 if exec fails.
    if (pid == 0) {
      ::setenv("HOME", (dir / "home").c_str(), 1);
      const int in = ::open((root_ / "requests").c_str(), O_RDONLY);
      const int out = ::open("/dev/null", O_WRONLY);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::execl(BRIDGE_DRIVER_PATH, BRIDGE_DRIVER_PATH, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Killed as soon as it holds a new file in the destination's folder.
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    bool caught = false;
    // Polls the driver's open descriptors up to 200000 times, 100 µs apart. The driver counts as
    // caught once one of them names a file in the destination's folder other than the destination
    // itself.
    for (int tries = 0; !caught && tries < 200000; ++tries) {
      std::error_code error;
      for (fs::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const fs::path open = fs::read_symlink(it->path(), ignored);
        if (open.parent_path() == dir && open.filename() != name) caught = true;
      }
      if (error) break;  // the driver has ended
      if (!caught) ::usleep(100);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(caught) << "the driver was not seen writing";
    // The kill came before any rename, so the destination keeps its old bytes.
    EXPECT_EQ(read_bytes(dir / name), "old");
#if !VESTRANE_HAVE_O_TMPFILE
    // Where new files are named from the start, the killed process's file
    // stays until the next save into the folder removes it.
    vestrane::bridge::files::replace_file(dir / name, "new",
                                          vestrane::bridge::files::Permissions::kKeepExisting);
    // The save removes the killed process's named temporary from the folder.
    EXPECT_EQ(read_bytes(dir / name), "new");
#endif
    // Only the HOME folder and the destination may remain.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"home", name}));
    fs::remove_all(dir);
  }
}

// A crash with core dumps allowed (the limit unlimited, the core pattern the
// system's): the driver ends without a core, and none is in its folder.
TEST_F(FaultCases, ACrashLeavesNoCore) {
  const fs::path dir = root_ / "crash";
  fs::create_directories(dir / "home");
  // stdin is a pipe whose write end stays open, so the driver keeps waiting for input until the
  // signal.
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CORE, &unlimited);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    // The working directory is the case folder, so a core file would be written there, which the
    // last check looks for.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(input[0], 0);
    ::close(input[1]);
    ::execl(BRIDGE_DRIVER_PATH, BRIDGE_DRIVER_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  // A message in memory, then the crash.
  const std::string request = R"({"op": "encode_text", "args": ["the secret", "{\"T\": \"ab\"}"]})"
                              "\n";
  ASSERT_EQ(::write(input[1], request.data(), request.size()),
            static_cast<ssize_t>(request.size()));
  // The test waits up to 2 seconds for the data folder to appear, a sign the driver has started.
  // It then allows 100 ms more for the request to be read.
  for (int tries = 0; tries < 2000 && !fs::exists(dir / "home/.vestrane"); ++tries) ::usleep(1000);
  ::usleep(100000);
  ::kill(pid, SIGQUIT);  // its default action dumps core; no sanitizer catches it
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(input[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  // Even with the core limit unlimited, the signal must end the driver without a core dump, and
  // the folder must hold only "home".
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"home"});
}

}  // namespace
