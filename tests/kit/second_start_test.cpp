#include "kit/second_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using vestrane::kit::SecondStartListener;
using vestrane::kit::tell_running_program;

namespace {

// A private folder of its own for each test, removed afterwards.
class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "second-start-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Counts the handler's runs; waits for them with a time limit.
class Calls {
 public:
  std::function<void()> handler() {
    return [this] {
      const std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  bool wait_for(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= count; });
  }
  int count() {
    const std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// The sockets this process holds.
int open_sockets() {
  int sockets = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) ++sockets;
  }
  return sockets;
}

TEST_F(SecondStartTest, SecondStartsReachTheListenerUntilItEnds) {
  const fs::path socket = folder_ / "channel.socket";
  EXPECT_FALSE(tell_running_program(socket));  // nobody listens yet
  Calls calls;
  {
    SecondStartListener listener(socket);
    struct stat info {};
    ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Heard before there is a handler: the handler runs when it comes.
    ASSERT_TRUE(tell_running_program(socket));
    listener.on_request(calls.handler());
    ASSERT_TRUE(calls.wait_for(1));
    const int before = calls.count();
    ASSERT_TRUE(tell_running_program(socket));
    EXPECT_TRUE(calls.wait_for(before + 1));
    EXPECT_EQ(open_sockets(), 1);
  }
  // The listener took its socket with it, and its thread ended without
  // taking its own wake-up for a second start.
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_FALSE(tell_running_program(socket));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (open_sockets() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(open_sockets(), 0);
  EXPECT_EQ(calls.count(), 2);
}

// Programs that this one starts (the file manager) must not inherit the
// channel: every socket the process holds is closed on exec.
TEST_F(SecondStartTest, TheListeningSocketIsNotInherited) {
  const fs::path socket = folder_ / "channel.socket";
  SecondStartListener listener(socket);
  Calls calls;
  listener.on_request(calls.handler());
  ASSERT_TRUE(tell_running_program(socket));
  ASSERT_TRUE(calls.wait_for(1));
  int sockets = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    ++sockets;
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
  }
  EXPECT_GE(sockets, 1);
}

TEST_F(SecondStartTest, ASocketPathTooLongIsPassedOver) {
  const fs::path socket = folder_ / std::string(200, 's');
  SecondStartListener listener(socket);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_FALSE(tell_running_program(socket));
}

// One socket per data folder, in a private runtime folder only.
TEST_F(SecondStartTest, TheSocketIsNamedAfterTheDataFolderInAPrivateFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  const auto first = vestrane::kit::second_start_socket("/home/a/.vestrane");
  const auto again = vestrane::kit::second_start_socket("/home/a/./.vestrane");
  const auto other = vestrane::kit::second_start_socket("/home/b/.vestrane");
  ::chmod(folder_.c_str(), 0755);  // others may enter: not a place for the socket
  const auto shared = vestrane::kit::second_start_socket("/home/a/.vestrane");
  if (saved != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  ASSERT_TRUE(first && again && other);
  EXPECT_EQ(first->parent_path(), folder_);
  EXPECT_EQ(*first, *again);
  EXPECT_NE(*first, *other);
  if (shared) {
    EXPECT_NE(shared->parent_path(), folder_);
  }
}

}  // namespace
