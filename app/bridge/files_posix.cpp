// The file layer on POSIX systems. What a system offers beyond POSIX is
// probed at configure time (cmake/PosixProbes.cmake, VESTRANE_HAVE_*); each
// has a portable path beside it.
#include <fcntl.h>
#include <pwd.h>
#if VESTRANE_HAVE_PR_SET_DUMPABLE
#include <sys/prctl.h>
#endif
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/bridge/files.h"
#include "app/memory/bulk_buffer.h"

namespace vestrane::bridge::files {
namespace {

namespace fs = std::filesystem;

using detail::throw_errno;
using detail::throw_refusal;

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
    const int fd = std::exchange(fd_, -1);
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

// The time of the last change in nanoseconds, as finely as the system keeps
// it; whole seconds where struct stat has no finer field.
std::uint64_t modified_ns(const struct stat& info) {
  constexpr std::uint64_t NS_PER_SECOND = 1000000000u;
#if VESTRANE_HAVE_ST_MTIM
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * NS_PER_SECOND +
         static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
#elif VESTRANE_HAVE_ST_MTIMESPEC
  return static_cast<std::uint64_t>(info.st_mtimespec.tv_sec) * NS_PER_SECOND +
         static_cast<std::uint64_t>(info.st_mtimespec.tv_nsec);
#else
  return static_cast<std::uint64_t>(info.st_mtime) * NS_PER_SECOND;
#endif
}

Identity identity_of(const struct stat& info) {
  return Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                  static_cast<std::uint64_t>(info.st_size), modified_ns(info)};
}

// True when following the link (seen by lstat as `link`) at `path` would let
// another user choose where we write: a link that neither we nor the
// folder's owner own, in a folder that everyone may write and whose sticky
// bit keeps others' entries theirs (/tmp). The kernel refuses the same links
// (protected_symlinks), but only when it follows them itself.
bool is_foreign_link_in_shared_folder(const fs::path& path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return false;
  struct stat folder {};
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::stat(parent.c_str(), &folder) != 0) return false;
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0 &&
         link.st_uid != folder.st_uid;
}

// The path that a link at `path` finally names (a chain of links followed
// to its end, which need not exist); `path` itself when it is no link.
fs::path final_target(fs::path path, const std::string& what) {
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (hops >= 40) throw_errno(ELOOP, what);
    if (is_foreign_link_in_shared_folder(path, info)) {
      throw_errno(EACCES,
                  what + " (" + path.string() + " is a link of another user in a shared folder)");
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) throw std::system_error(error, what);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
}

std::atomic<std::uint64_t> temp_counter{0};

// Removes the temporary files that ended processes of this user left in
// `folder` (killed mid-write: nothing else removes them). A process that
// still runs, or a file of another user, is left alone.
void remove_dead_temporaries(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<std::uint64_t> process = temporary_process(it->path().filename().string());
    if (!process || *process == static_cast<std::uint64_t>(::getpid())) continue;
    if (*process > INT32_MAX) continue;  // no process of this system
    if (::kill(static_cast<pid_t>(*process), 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid()) {
      ::unlink(it->path().c_str());
    }
  }
}

// Gives the new file at `fd` the owner and permissions it is to have, writes
// the bytes and flushes them; the new file's identity.
Identity fill_new_file(int fd, std::string_view bytes, const struct stat* existing,
                       const std::string& what) {
  if (existing != nullptr) {
    // Owner and group where the system allows (best effort), then the
    // permissions, which a change of owner may have cut.
    if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
    if (::fchmod(fd, existing->st_mode & 07777) != 0) throw_errno(errno, what);
  }
  write_all(fd, bytes, what);
  sync(fd, what);
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw_errno(errno, what);
  return identity_of(info);
}

// Puts a new file of our own beside the target under a temporary name: opened
// with O_EXCL, so another's file is never reused.
fs::path new_temporary(const fs::path& folder, const std::string& name, int& fd,
                       const std::string& what) {
  for (int attempt = 0;; ++attempt) {
    fs::path temp = folder / temporary_name(name, static_cast<std::uint64_t>(::getpid()),
                                            temp_counter.fetch_add(1));
    fd = open_retrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return temp;
    if (errno != EEXIST || attempt >= 100) throw_errno(errno, what);
  }
}

#if VESTRANE_HAVE_O_TMPFILE
// Writes the new file without a name first (O_TMPFILE), so that a process
// killed while it writes leaves nothing behind, then names it beside the
// target for the rename; nullopt, touching nothing, where the file system or
// the system cannot.
std::optional<fs::path> write_anonymous(const fs::path& folder, const std::string& name,
                                        std::string_view bytes, const struct stat* existing,
                                        Identity& written, const std::string& what) {
  const int fd = open_retrying(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  Descriptor file(fd);
  written = fill_new_file(fd, bytes, existing, what);
  std::array<char, 32> self{};
  std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt <= 100; ++attempt) {
    fs::path temp = folder / temporary_name(name, static_cast<std::uint64_t>(::getpid()),
                                            temp_counter.fetch_add(1));
    if (::linkat(AT_FDCWD, self.data(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.close_checked(what);
      return temp;
    }
    if (errno != EEXIST) return std::nullopt;  // no /proc: a named file instead
  }
  return std::nullopt;
}
#endif

}  // namespace

std::optional<Identity> identify(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw_errno(errno, "cannot look at " + path.string());
  }
  return identity_of(info);
}

std::string read_file(const fs::path& path, std::uint64_t max_size) {
  const std::string what = "cannot read " + path.string();
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  Descriptor file(open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (file.get() < 0) throw_errno(errno, what);

  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw_errno(errno, what);
  if (S_ISDIR(info.st_mode)) throw_errno(EISDIR, what);
  if (!S_ISREG(info.st_mode)) throw_refusal(Refusal::kNotARegularFile, what);
  if (static_cast<std::uint64_t>(info.st_size) > max_size) throw_refusal(Refusal::kTooLarge, what);
  // The size is a hint: one byte more lets a single read() see the end of a
  // file that kept its size, and a file that grows or shrinks meanwhile is
  // still read to its end (within the limit). A large file is read into huge
  // pages where the system has them.
  std::string bytes;
  std::size_t filled = 0;
  const std::size_t expected =
      info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{4096};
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
    if (filled > max_size) throw_refusal(Refusal::kTooLarge, what);
  }
  bytes.resize(filled);
  file.close_checked(what);
  return bytes;
}

Identity replace_file(const fs::path& path, std::string_view bytes, Permissions permissions) {
  const std::string what = "cannot store " + path.string();
  const fs::path target = final_target(path, what);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  // An existing destination must be one the user may write, as writing it in
  // place would need; a file that nobody may write is left alone even by root.
  struct stat existing {};
  bool exists = false;
  if (::stat(target.c_str(), &existing) == 0) {
    exists = true;
    if (S_ISDIR(existing.st_mode)) throw_errno(EISDIR, what);
    if (!S_ISREG(existing.st_mode)) throw_refusal(Refusal::kNotARegularFile, what);
    if (::access(target.c_str(), W_OK) != 0) throw_errno(errno, what);
    if ((existing.st_mode & 0222) == 0) throw_errno(EACCES, what);
  } else if (errno != ENOENT) {
    throw_errno(errno, what);
  }

  const std::string name = target.filename().string();
  // A file of another user lends the new one neither owner nor permissions:
  // the user's file is private, as a new one is.
  const struct stat* kept =
      exists && permissions == Permissions::kKeepExisting && existing.st_uid == ::geteuid()
          ? &existing
          : nullptr;
  remove_dead_temporaries(folder);
  Identity written;
  std::optional<fs::path> temp;
#if VESTRANE_HAVE_O_TMPFILE
  temp = write_anonymous(folder, name, bytes, kept, written, what);
#endif
  if (!temp) {
    int fd = -1;
    temp = new_temporary(folder, name, fd, what);
    Descriptor file(fd);
    try {
      written = fill_new_file(fd, bytes, kept, what);
      file.close_checked(what);
    } catch (...) {
      ::unlink(temp->c_str());
      throw;
    }
  }
  if (::rename(temp->c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp->c_str());
    throw_errno(error, what);
  }
  sync_folder(folder);
  return written;
}

bool create_private_file(const fs::path& path, std::string_view bytes) {
  const std::string what = "cannot create " + path.string();
  const int fd = open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw_errno(errno, what);
  }
  Descriptor file(fd);
  try {
    write_all(fd, bytes, what);
    sync(fd, what);
    file.close_checked(what);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  sync_folder(path.has_parent_path() ? path.parent_path() : fs::path("."));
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

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home);
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    throw std::runtime_error("the system names no home folder for the current user");
  }
  return fs::path(found->pw_dir);
}

void prepare_process() {
  // With SIGXFSZ at its default, a write beyond RLIMIT_FSIZE ends the process.
  ::signal(SIGXFSZ, SIG_IGN);
  // A core file would hold the typed messages and the map in clear.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
#if VESTRANE_HAVE_PR_SET_DUMPABLE
  // Also for dumps that the core limit does not stop (a core pattern that
  // pipes to a handler), and no other process of the user may read our memory.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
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
  handle_ = owned.release();
  return true;
}

bool FolderLock::is_at(const fs::path& folder) const {
  struct stat held_folder {};
  struct stat named {};
  return handle_ != INVALID && ::fstat(static_cast<int>(handle_), &held_folder) == 0 &&
         ::stat(folder.c_str(), &named) == 0 && held_folder.st_dev == named.st_dev &&
         held_folder.st_ino == named.st_ino;
}

void FolderLock::unlock() {
  // Closing the last descriptor of the open folder lets the lock go.
  if (handle_ != INVALID) ::close(static_cast<int>(handle_));
  handle_ = INVALID;
}

}  // namespace vestrane::bridge::files
