// The thread store on real files: set-up, stores and loads, real faults and
// overlapping calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace bridge = vestrane::bridge;
using vestrane::bridge::ArgumentError;
using vestrane::bridge::THREAD_FILE;
using vestrane::json::Value;
using vestrane_test::names_in;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// Wraps a string as the JSON text value the bridge's operations take.
Value text(const std::string& s) { return Value::string(s); }

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // The 07777 mask keeps the permission and special bits and drops the file type.
  return info.st_mode & 07777;
}

// The bridge is set up, so the data folder exists and THREAD_FILE names a path inside it.
class ThreadStore : public vestrane_test::TempHome {};

// Set-up is left to each test, which calls setup itself.
class SetUpFolder : public vestrane_test::TempHome {
 protected:
  SetUpFolder() { setup_bridge_ = false; }
};

TEST_F(SetUpFolder, CreatesAPrivateDataFolderWithItsParents) {
  // Set-up creates the home and the data folder with mode 0700; THREAD_FILE then names thread.json
  // in it, and a load with no file answers an empty thread.
  vestrane::bridge::setup();
  EXPECT_TRUE(fs::is_directory(data_));
  EXPECT_EQ(mode_of(data_), 0700u);
  EXPECT_EQ(THREAD_FILE, data_ / "thread.json");
  EXPECT_TRUE(names_in(data_).empty());  // no thread file before the first store
  EXPECT_EQ(vestrane::bridge::Bridge().load_thread(), "[]");
}

TEST_F(SetUpFolder, LeavesAnExistingFolderAsItIs) {
  fs::create_directories(data_);
  ::chmod(data_.c_str(), 0755);
  // The folder keeps 0755 and all its files; a load turns the indented "[\n  1\n]" into the
  // compact "[1]".
  write_bytes(data_ / "thread.json", "[\n  1\n]");
  write_bytes(data_ / "other", "x");
  vestrane::bridge::setup();
  EXPECT_EQ(mode_of(data_), 0755u);
  EXPECT_EQ(read_bytes(data_ / "thread.json"), "[\n  1\n]");
  EXPECT_EQ(names_in(data_), (std::vector<std::string>{"other", "thread.json"}));
  EXPECT_EQ(vestrane::bridge::Bridge().load_thread(), "[1]");
}

TEST_F(SetUpFolder, FailsWhenAFileStandsInTheFoldersPlace) {
  // The home is made first, so only the file at data_ stands in set-up's way.
  fs::create_directories(home_);
  write_bytes(data_, "");
  EXPECT_THROW(vestrane::bridge::setup(), std::exception);
}

TEST_F(ThreadStore, StoresTheIndentedFormAndLoadsTheCompactForm) {
  struct Case {
    std::string thread_json, file, loaded;
  };
  const Case cases[] = {
      {"[]", "[]", "[]"},
      {R"(["one", "two"])", "[\n  \"one\",\n  \"two\"\n]", R"(["one", "two"])"},
      {R"([{"who": "me", "text": "caf\u00e9 \ud83d\ude00"}])",
       "[\n  {\n    \"who\": \"me\",\n    \"text\": \"caf\xC3\xA9 \xF0\x9F\x98\x80\"\n  }\n]",
       R"([{"who": "me", "text": "caf\u00e9 \ud83d\ude00"}])"},
      {" [ \"\\/\\u0041\\n\", 1E2, -0, {\"a\": 1, \"a\": 2} ] ",
       "[\n  \"/A\\n\",\n  100.0,\n  0,\n  {\n    \"a\": 2\n  }\n]",
       R"(["/A\n", 100.0, 0, {"a": 2}])"},
      // Values that are no array are stored, and loaded as an empty thread.
      {R"({"a": [1]})", "{\n  \"a\": [\n    1\n  ]\n}", "[]"},
      {R"("text")", R"("text")", "[]"},
      {"5", "5", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(bridge_.persist_thread(text(c.thread_json))) << c.thread_json;
    EXPECT_EQ(read_bytes(THREAD_FILE), c.file) << c.thread_json;
    EXPECT_EQ(bridge_.load_thread(), c.loaded) << c.thread_json;
    // Loading never rewrites the file.
    EXPECT_EQ(read_bytes(THREAD_FILE), c.file);  // loading changes nothing
  }
  // The file is private to its owner and is the only thing in the data folder.
  EXPECT_EQ(mode_of(THREAD_FILE), 0600u);
  EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"});
}

TEST_F(ThreadStore, RefusedStoresKeepThePreviousFile) {
  ASSERT_TRUE(bridge_.persist_thread(text(R"(["kept"])")));
  const std::string before = read_bytes(THREAD_FILE);
  // Refused are empty text, a cut-off array, a byte-order mark, two values in a row, and any value
  // that is not JSON text; each answers false, and the file written before stays byte for byte.
  for (const Value& refused : {text(""), text("[1,"), text("\xEF\xBB\xBF[]"), text("[] []"),
                               Value(), Value::integer(1), Value::array(), Value::object()}) {
    EXPECT_FALSE(bridge_.persist_thread(refused));
    EXPECT_EQ(read_bytes(THREAD_FILE), before);
  }
  EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"});
}

TEST_F(ThreadStore, UnusableThreadFilesLoadAsAnEmptyThread) {
  // Empty, a byte-order mark, a Latin-1 byte, a cut-off array and an object each load as empty,
  // and the file is left as it is.
  for (const std::string file : {"", "\xEF\xBB\xBF[]", "[\"caf\xE9\"]", "[1,", "{\"a\": 1}"}) {
    write_bytes(THREAD_FILE, file);
    EXPECT_EQ(bridge_.load_thread(), "[]") << file;
    EXPECT_EQ(read_bytes(THREAD_FILE), file);
  }
  fs::remove(THREAD_FILE);
  EXPECT_EQ(bridge_.load_thread(), "[]");
  // A store creates the file again after it was removed.
  EXPECT_TRUE(bridge_.persist_thread(text("[1]")));  // a removed file comes back
  EXPECT_EQ(bridge_.load_thread(), "[1]");
}

TEST_F(ThreadStore, FolderInPlaceOfTheThreadFile) {
  // A folder holding a file stands where thread.json belongs: the store fails, the load is empty,
  // and the folder is left alone.
  fs::create_directory(THREAD_FILE);
  write_bytes(THREAD_FILE / "inside", "x");
  EXPECT_FALSE(bridge_.persist_thread(text("[1]")));
  EXPECT_EQ(bridge_.load_thread(), "[]");
  EXPECT_TRUE(fs::is_directory(THREAD_FILE));
  EXPECT_EQ(read_bytes(THREAD_FILE / "inside"), "x");
  EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"});
}

TEST_F(ThreadStore, DataFolderRemovedWhileRunning) {
  ASSERT_TRUE(bridge_.persist_thread(text("[1]")));
  // Removing the data folder makes stores fail until set-up runs again, which creates the folder
  // anew.
  fs::remove_all(data_);
  EXPECT_FALSE(bridge_.persist_thread(text("[2]")));
  EXPECT_EQ(bridge_.load_thread(), "[]");
  EXPECT_FALSE(fs::exists(data_));  // not made again before the next start
  vestrane::bridge::setup();
  EXPECT_TRUE(bridge_.persist_thread(text("[2]")));
  EXPECT_EQ(bridge_.load_thread(), "[2]");
}

TEST_F(ThreadStore, ReadOnlyDataFolder) {
  // root ignores permission bits, so this check would not hold.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  ASSERT_TRUE(bridge_.persist_thread(text("[1]")));
  const std::string before = read_bytes(THREAD_FILE);
  ::chmod(data_.c_str(), 0500);
  EXPECT_FALSE(bridge_.persist_thread(text("[2]")));
  EXPECT_EQ(bridge_.load_thread(), "[1]");
  ::chmod(data_.c_str(), 0700);
  EXPECT_EQ(read_bytes(THREAD_FILE), before);
  EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"});
}

// A full disk: a limit on the size of any file this process writes.
TEST_F(ThreadStore, FullDiskKeepsThePreviousThread) {
  ASSERT_TRUE(bridge_.persist_thread(text(R"(["before"])")));
  const std::string before = read_bytes(THREAD_FILE);
  // 65,536 x's inside brackets and quotes make 65,540 bytes, more than any limit tried below.
  const std::string big = "[\"" + std::string(64 * 1024, 'x') + "\"]";

  // With SIGXFSZ ignored, a write over the size limit fails instead of ending the process.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  for (rlim_t limit : {rlim_t{0}, rlim_t{4096}, rlim_t{64 * 1024}}) {
    rlimit small = old_limit;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool stored = bridge_.persist_thread(text(big));
    // The limit is put back before any check, so the test's own reads and output are not limited.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    EXPECT_FALSE(stored) << limit;
    EXPECT_EQ(read_bytes(THREAD_FILE), before) << limit;
    EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"}) << limit;
  }
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(bridge_.load_thread(), R"(["before"])");
  // With the old limit back the same thread stores, so the earlier failures came only from the
  // limit.
  EXPECT_TRUE(bridge_.persist_thread(text(big)));
}

// Stores and loads at once: every load answers a whole thread that some store
// wrote, and the last store to finish is what stays.
TEST_F(ThreadStore, OverlappingStoresAndLoads) {
  // Each writer stores its own strings. Lengths vary as 1000 * (1 + (w + s) % 7), so writer 1's
  // store 2 is 4000 'b's, and a torn file could not parse as a whole thread.
  constexpr int WRITERS = 4, LOADERS = 3, STORES = 40;
  // "[]" is in the set because it is stored before the workers start.
  std::set<std::string> stored{"[]"};
  std::vector<std::vector<std::string>> threads(WRITERS);
  for (int w = 0; w < WRITERS; ++w) {
    for (int s = 0; s < STORES; ++s) {
      // Threads of different lengths, so a torn file could not parse as whole.
      std::string entry(1000 * (1 + (w + s) % 7), static_cast<char>('a' + w));
      threads[w].push_back("[\"" + entry + "\", " + std::to_string(s) + "]");
      stored.insert(threads[w].back());
    }
  }
  // Stores give the indented form but loads give the compact one, which equals each stored string
  // since they are written compactly.
  ASSERT_TRUE(bridge_.persist_thread(text("[]")));
  std::atomic<bool> writing{true};
  std::atomic<int> bad_loads{0}, failed_stores{0}, loads{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < WRITERS; ++w) {
    workers.emplace_back([&, w] {
      for (const auto& thread : threads[w]) {
        if (!bridge_.persist_thread(text(thread))) ++failed_stores;
      }
    });
  }
  for (int l = 0; l < LOADERS; ++l) {
    workers.emplace_back([&] {
      while (writing) {
        // The set is only read once the workers have started, so reading it from several threads
        // needs no lock.
        if (!stored.contains(bridge_.load_thread())) ++bad_loads;
        ++loads;
      }
    });
  }
  // Writers are the first WRITERS workers: they are joined, then the flag stops the loaders, which
  // are joined last.
  for (int w = 0; w < WRITERS; ++w) workers[w].join();
  writing = false;
  for (std::size_t i = WRITERS; i < workers.size(); ++i) workers[i].join();
  EXPECT_EQ(failed_stores, 0);
  EXPECT_EQ(bad_loads, 0) << "of " << loads;
  // After every writer has finished, the load is one of the stored threads and no temporary file
  // is left.
  EXPECT_TRUE(stored.contains(bridge_.load_thread()));
  EXPECT_EQ(names_in(data_), std::vector<std::string>{"thread.json"});
}

// The save dialog asks with a fixed title, filter and suggested name, and the text is written byte
// for byte, including when empty.
TEST_F(ThreadStore, SaveThreadWritesTheExportUnchanged) {
  const fs::path out = root_ / "export";
  for (const std::string content : {"line one\nline two\r\n\u00e9", ""}) {
    window_.answer_with(out.string());
    EXPECT_TRUE(bridge_.save_thread(text(content)));
    const auto asked = window_.take_asked();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind, bridge::FileDialog::Kind::kSave);
    EXPECT_EQ(asked->title, "Export thread");
    EXPECT_EQ(asked->filter, "Text Files (*.txt)");
    EXPECT_EQ(asked->suggested_name, "vestrane-thread.txt");
    EXPECT_EQ(read_bytes(out), content);  // LF is this system's line break
  }
  // When the dialog answers two paths, the first is written.
  window_.answer_with(std::vector<std::string>{(root_ / "first.txt").string(), out.string()});
  EXPECT_TRUE(bridge_.save_thread(text("x")));
  EXPECT_EQ(read_bytes(root_ / "first.txt"), "x");
}

TEST_F(ThreadStore, SaveThreadFailures) {
  // Cancelling answers false and writes nothing.
  window_.answer_with(bridge::DialogAnswer{});
  // An empty answer or an empty path cancels: the call answers false and writes nothing.
  EXPECT_FALSE(bridge_.save_thread(text("x")));
  window_.answer_with(std::string());
  EXPECT_FALSE(bridge_.save_thread(text("x")));
  // Everything else fails the call.
  window_.fail_with("no window");
  // A dialog that fails, a folder as target, or a missing parent folder fail the call with an
  // exception instead of false.
  EXPECT_THROW(bridge_.save_thread(text("x")), bridge::DialogError);
  window_.answer_with(root_.string());
  EXPECT_THROW(bridge_.save_thread(text("x")), std::system_error);
  window_.answer_with((root_ / "missing" / "x.txt").string());
  EXPECT_THROW(bridge_.save_thread(text("x")), std::system_error);
  window_.answer_with((root_ / "never.txt").string());
  // A content that is not text throws ArgumentError and nothing is written.
  EXPECT_THROW(bridge_.save_thread(Value::integer(5)), ArgumentError);
  EXPECT_FALSE(fs::exists(root_ / "never.txt"));
  // Only the home folder remains at the root, so none of the failed saves left a file behind.
  EXPECT_EQ(names_in(root_), std::vector<std::string>{"home"});
}

}  // namespace
