// bridge_driver end to end: requests in, one exact JSON line out per request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/json/json.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own HOME below the temp folder. The name joins the run's random seed and the
// test's name, so separate tests and runs do not share files.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ =
        fs::temp_directory_path() /
        ("vestrane-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left from an earlier run under the same name is removed first, so every test starts
    // from an empty HOME.
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  // Runs the driver over the given request lines; returns its exit status.
  int run(const std::vector<std::string>& requests) {
    {
      std::ofstream in(home_ / "requests.txt", std::ios::binary);
      for (const auto& request : requests) in << request << '\n';
    }
    // HOME points at the fixture folder. stdin, stdout and stderr go to files, with every path in
    // single quotes. BRIDGE_DRIVER_PATH is a string literal pasted into the command.
    const std::string command = "HOME='" + home_.string() + "' '" BRIDGE_DRIVER_PATH "' < '" +
                                (home_ / "requests.txt").string() + "' > '" +
                                (home_ / "replies.txt").string() + "' 2> '" +
                                (home_ / "stderr.txt").string() + "'";
    // std::system returns the shell's wait status, so 0 means the driver exited with 0.
    const int status = std::system(command.c_str());
    replies_.clear();
    std::ifstream out(home_ / "replies.txt", std::ios::binary);
    // Each line of output is one reply, so replies_[i] answers request i.
    for (std::string line; std::getline(out, line);) replies_.push_back(line);
    std::ifstream err(home_ / "stderr.txt", std::ios::binary);
    std::stringstream text;
    text << err.rdbuf();
    stderr_ = text.str();
    return status;
  }

  fs::path home_;
  std::vector<std::string> replies_;
  std::string stderr_;
};

// The seven requests cover, in order: a success with non-ASCII text, four requests the driver
// refuses (bad JSON, unknown op, one argument missing, a map that is not a string), a message that
// is not a string, and a decode with an emoji.
TEST_F(DriverTest, AnswersEveryLineAndKeepsRunning) {
  ASSERT_EQ(run({
                R"({"op": "encode_text", "args": ["é", "{}"]})",
                "not json",
                R"({"op": "no_such_op", "args": []})",
                R"({"op": "encode_text", "args": ["a"]})",
                R"({"op": "encode_text", "args": ["a", 5]})",
                R"({"op": "encode_text", "args": [5, "{}"]})",
                R"({"op": "decode_text", "args": ["😀xy", "{\"A\": \"xy\"}"]})",
            }),
            0);
  ASSERT_EQ(replies_.size(), 7u);
  EXPECT_EQ(replies_[0], R"({"ok": "\u00c9", "asked": null})");
  for (int i : {1, 2, 3, 4}) {
    EXPECT_TRUE(replies_[i].starts_with(R"({"failed": ")")) << replies_[i];
    EXPECT_TRUE(replies_[i].ends_with(R"(", "asked": null})")) << replies_[i];
  }
  // A message that is not a string gets an ok reply whose value is an error reply, not a "failed"
  // line.
  EXPECT_TRUE(replies_[5].starts_with(R"({"ok": "{\"error\": \"Encoding failed: )")) << replies_[5];
  // The emoji has no code and passes through, written as its UTF-16 surrogate pair. "xy" decodes
  // to "A".
  EXPECT_EQ(replies_[6], R"({"ok": "\ud83d\ude00A", "asked": null})");
}

TEST_F(DriverTest, GeneratedMapComesBackAsAJsonString) {
  ASSERT_EQ(run({R"({"op": "generate_map", "args": []})"}), 0);
  ASSERT_EQ(replies_.size(), 1u);
  const auto reply = vestrane::json::parse(replies_[0]);
  const auto* ok = reply.as_object().find("ok");
  ASSERT_NE(ok, nullptr);
  // The ok value is itself JSON text: the generated 36-member map.
  EXPECT_EQ(vestrane::json::parse(ok->as_string()).as_object().size(), 36u);
  EXPECT_TRUE(reply.as_object().find("asked")->is_null());
}

// With no requests, the driver still creates the data folder, but it writes no thread file.
TEST_F(DriverTest, CreatesTheDataFolderAtStart) {
  ASSERT_EQ(run({}), 0);
  EXPECT_TRUE(replies_.empty());
  EXPECT_TRUE(fs::is_directory(home_ / ".vestrane"));
  EXPECT_FALSE(fs::exists(home_ / ".vestrane" / "thread.json"));
}

TEST_F(DriverTest, FailedSetUpEndsTheDriverWithAMessage) {
  // A regular file named .vestrane keeps the data folder from being made. The driver must then
  // exit non-zero before it answers anything, and say why on stderr.
  std::ofstream(home_ / ".vestrane") << "in the way";
  EXPECT_NE(run({R"({"op": "generate_map", "args": []})"}), 0);
  EXPECT_TRUE(replies_.empty());
  EXPECT_FALSE(stderr_.empty());
}

}  // namespace
