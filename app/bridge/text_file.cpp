// POSIX implementation of the bridge's files and folders.
#include "app/bridge/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "app/memory/bulk_buffer.h"

namespace vestrane::bridge::text_file {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_errno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Owns one file descriptor and closes it unless release() took it back.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor and reports the failure of close() itself, which is
  // where some file systems first report a failed write.
  void close_checked(const std::string& what) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw_errno(errno, what);
  }

 private:
  int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void write_all(int fd, std::string_view bytes, const std::string& what) {
  // Some systems refuse single writes above 2 GiB; a chunk of 1 GiB is always taken.
  constexpr std::size_t MAX_CHUNK = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), MAX_CHUNK));
    if (written < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, what);
    }
    if (written == 0) throw_errno(EIO, what);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Writes the text to the open file under the line-break rule.
void write_text(int fd, std::string_view text, const std::string& what) {
  if constexpr (NATIVE_LINE_BREAK == "\n") {
    write_all(fd, text, what);
  } else {
    std::string native;
    native.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') {
        native += NATIVE_LINE_BREAK;
      } else {
        native += c;
      }
    }
    write_all(fd, native, what);
  }
}

void sync(int fd, const std::string& what) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) throw_errno(errno, what);
  }
}

// Flushes a folder's entries (a rename inside it) to the disk, as far as the
// system allows; the rename has taken effect either way.
void sync_folder(const fs::path& folder) {
  const int fd = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::atomic<std::uint64_t> temp_counter{0};

}  // namespace

fs::path path_from_utf8(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

void write_text_file(const fs::path& path, std::string_view text) {
  const std::string what = "cannot write " + path.string();
  Descriptor file(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) throw_errno(errno, what);
  write_text(file.get(), text, what);
  file.close_checked(what);
}

void replace_text_file(const fs::path& path, std::string_view text) {
  const std::string what = "cannot store " + path.string();
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
  // "." + std::string.
  std::string base = ".";
  base += path.filename().string();
  base += '.';
  base += std::to_string(::getpid());
  base += '.';

  // A new file of our own beside the target; O_EXCL never reuses another's.
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = folder / (base + std::to_string(temp_counter.fetch_add(1)) + ".tmp");
    fd = open_retrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) throw_errno(errno, what);
  }

  Descriptor file(fd);
  try {
    write_text(file.get(), text, what);
    sync(file.get(), what);
    file.close_checked(what);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw_errno(errno, what);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  sync_folder(folder);
}

std::string read_text_file(const fs::path& path) {
  const std::string what = "cannot read " + path.string();
  Descriptor file(open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
  if (file.get() < 0) throw_errno(errno, what);

  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw_errno(errno, what);
  // The size is a hint: one byte more lets a single read() see the end of a
  // file that kept its size, and a file that grows or shrinks meanwhile is
  // still read to its end.
  // A large file is read into huge pages where the system has them.
  std::string bytes;
  std::size_t filled = 0;
  const std::size_t expected = S_ISREG(info.st_mode) && info.st_size > 0
                                   ? static_cast<std::size_t>(info.st_size) + 1
                                   : std::size_t{4096};
  memory::reserve_bulk(bytes, expected);
  bytes.resize(expected);
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2 + 4096);
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, what);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  file.close_checked(what);
  return bytes;
}

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p != end) {
    // ASCII runs, eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The length and the allowed range of the second byte, by the lead byte.
    std::size_t length;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;   // no overlong forms
      if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;   // no overlong forms
      if (lead == 0xf4) high = 0x8f;  // nothing beyond U+10FFFF
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if ((p[i] & 0xc0) != 0x80) return false;
    }
    p += length;
  }
  return true;
}

void create_private_folder(const fs::path& folder) {
  std::error_code ignored;
  if (fs::is_directory(folder, ignored)) return;
  const fs::path parent = folder.parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  if (::mkdir(folder.c_str(), 0700) != 0) {
    const int error = errno;
    if (error == EEXIST && fs::is_directory(folder, ignored)) return;  // made meanwhile
    throw_errno(error, "cannot create the folder " + folder.string());
  }
}

bool FolderLock::try_lock(const fs::path& folder) {
  unlock();
  const int fd = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) throw_errno(errno, "cannot open the folder " + folder.string());
  Descriptor owned(fd);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw_errno(errno, "cannot lock the folder " + folder.string());
  }
  handle_ = fd;
  owned.release();
  return true;
}

void FolderLock::unlock() {
  if (handle_ >= 0) ::close(handle_);  // closing the last descriptor releases the lock
  handle_ = -1;
}

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home);
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int error;
  while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
         ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    throw std::runtime_error("the system names no home folder for the current user");
  }
  return fs::path(found->pw_dir);
}

}  // namespace vestrane::bridge::text_file
