// The second-start channel on POSIX systems: a Unix socket (second_start.h).
// SOCK_CLOEXEC and accept4() are used where the system has them
// (cmake/PosixProbes.cmake); elsewhere fcntl() marks the descriptors.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "kit/second_start.h"

namespace vestrane::kit {
namespace {

namespace fs = std::filesystem;

bool socket_address(const fs::path& socket, sockaddr_un& address) {
  const std::string path = socket.string();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;  // too long for a socket
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A folder only this user may enter: ours, a folder (not a link to one), and
// closed to group and others.
bool is_private_folder(const fs::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The private folder for the socket; nullopt when none can be had.
std::optional<fs::path> socket_folder() {
  // Room for "/vestrane-<16 hex digits>.socket" within a socket's path.
  constexpr std::size_t MAX_FOLDER = 64;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    const fs::path folder(runtime);
    if (folder.is_absolute() && folder.string().size() <= MAX_FOLDER && is_private_folder(folder)) {
      return folder;
    }
  }
  const fs::path folder = "/tmp/vestrane-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!is_private_folder(folder)) return std::nullopt;
  return folder;
}

#if !VESTRANE_HAVE_SOCK_CLOEXEC || !VESTRANE_HAVE_ACCEPT4
// Marks `fd` to be closed in programs that this one starts (the file manager):
// they must not keep the channel open. True when done.
bool close_on_exec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}
#endif

// A new stream socket that programs started from this one do not inherit.
// Without SOCK_CLOEXEC it is marked right after its creation; a program
// started by another thread in between would inherit it.
int stream_socket() {
#if VESTRANE_HAVE_SOCK_CLOEXEC
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
#else
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd >= 0 && !close_on_exec(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
#endif
}

// The next connection on `listener`, not inherited either; -1 with errno on
// failure.
int accept_connection(int listener) {
#if VESTRANE_HAVE_ACCEPT4
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
  const int fd = ::accept(listener, nullptr, nullptr);
  // The connection is closed at once in any case: an unmarked one is not
  // worth failing over.
  if (fd >= 0) close_on_exec(fd);
  return fd;
#endif
}

}  // namespace

std::optional<fs::path> second_start_socket(const fs::path& data_folder) {
  const std::optional<fs::path> folder = socket_folder();
  if (!folder) return std::nullopt;
  // FNV-1a of the data folder's path: one name per data folder.
  std::uint64_t hash = 14695981039346656037u;
  for (const char byte : data_folder.lexically_normal().string()) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
  }
  char name[48];
  std::snprintf(name, sizeof name, "vestrane-%016llx.socket",
                static_cast<unsigned long long>(hash));
  return *folder / name;
}

// Shared with the thread, which may outlive the listener by one accept().
struct SecondStartListener::State {
  int fd = -1;
  std::string path;
  std::atomic<bool> stopped{false};
  std::mutex mutex;  // guards the two below; the handler runs under it
  std::function<void()> handler;
  bool waiting = false;  // a second start came while there was no handler
};

SecondStartListener::SecondStartListener(const fs::path& socket)
    : state_(std::make_shared<State>()) {
  sockaddr_un address{};
  if (!socket_address(socket, address)) return;
  const int fd = stream_socket();
  if (fd < 0) return;
  ::unlink(address.sun_path);  // left by an earlier run; we hold the folder
  // Its folder is private already; the socket itself is made owner-only
  // before anyone may connect, whatever the umask gave it.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  state_->fd = fd;
  state_->path = address.sun_path;
  std::thread([state = state_] {
    while (!state->stopped) {
      const int client = accept_connection(state->fd);
      if (client < 0) {
        if (errno == EINTR) continue;
        break;
      }
      ::close(client);
      if (state->stopped) break;
      const std::lock_guard lock(state->mutex);
      if (state->handler) {
        state->handler();
      } else {
        state->waiting = true;
      }
    }
    ::close(state->fd);
  }).detach();
}

SecondStartListener::~SecondStartListener() {
  on_request(nullptr);
  state_->stopped = true;
  if (state_->fd >= 0) {
    // Wakes the accept() with a connection of our own: shutdown() of a
    // listening socket wakes it on Linux only, and is the fallback when the
    // connection cannot be made. The data folder is still held here, so the
    // socket file is ours to remove, once nobody needs to reach it.
    if (!tell_running_program(state_->path)) ::shutdown(state_->fd, SHUT_RDWR);
    ::unlink(state_->path.c_str());
  }
}

void SecondStartListener::on_request(std::function<void()> handler) {
  const std::lock_guard lock(state_->mutex);
  state_->handler = std::move(handler);
  if (state_->handler && state_->waiting) {
    state_->waiting = false;
    state_->handler();
  }
}

bool tell_running_program(const fs::path& socket) {
  sockaddr_un address{};
  if (!socket_address(socket, address)) return false;
  const int fd = stream_socket();
  if (fd < 0) return false;
  const bool heard = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return heard;
}

}  // namespace vestrane::kit
