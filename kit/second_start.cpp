/*
 * Lets a second start of the program wake the first. The first start holds a Unix-domain socket in
 * the data folder, and tell_running_program connects to it. A connection carries no data: each
 * accepted connection is closed at once and counts as one request, which calls on_request on the
 * listener's detached thread. The constructor, that thread and the destructor share one State. On
 * Windows the listener does nothing and tell_running_program returns false.
 */
#include "kit/second_start.h"

#if defined(_WIN32)

namespace vestrane::kit {

std::filesystem::path second_start_socket(const std::filesystem::path& data_folder) {
  return data_folder / "window.socket";
}
struct SecondStartListener::State {};
SecondStartListener::SecondStartListener(const std::filesystem::path&, std::function<void()>) {}
SecondStartListener::~SecondStartListener() = default;
bool tell_running_program(const std::filesystem::path&) { return false; }

}  // namespace vestrane::kit

#else

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace vestrane::kit {
namespace {

bool socket_address(const std::filesystem::path& socket, sockaddr_un& address) {
  const std::string path = socket.string();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, so a path exactly as long as the array is
  // rejected.
  if (path.size() >= sizeof address.sun_path) return false;  // too long for a socket
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::filesystem::path second_start_socket(const std::filesystem::path& data_folder) {
  return data_folder / "window.socket";
}

// Shared with the thread, which may outlive the listener by one accept().
struct SecondStartListener::State {
  // Stays -1 when setup failed, so the destructor skips shutdown.
  int fd = -1;
  std::atomic<bool> stopped{false};
  std::function<void()> on_request;
};

SecondStartListener::SecondStartListener(const std::filesystem::path& socket,
                                         std::function<void()> on_request)
    : state_(std::make_shared<State>()) {
  state_->on_request = std::move(on_request);
  sockaddr_un address{};
  // Each early return leaves a listener with no thread that never calls on_request.
  if (!socket_address(socket, address)) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(address.sun_path);  // left by an earlier run; we hold the folder
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return;
  }
  state_->fd = fd;
  // on_request runs on this thread, not the caller's, so the callback must be fit to run there.
  std::thread([state = state_] {
    while (!state->stopped) {
      const int client = ::accept4(state->fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        // EINTR is retried. Any other error, including the one the destructor's shutdown causes,
        // closes the socket and ends the thread.
        if (errno == EINTR) continue;
        ::close(state->fd);
        return;
      }
      ::close(client);
      // Checked again after accept, so a connection that arrives once destruction has begun runs
      // no callback.
      if (!state->stopped) state->on_request();
    }
  }).detach();
}

SecondStartListener::~SecondStartListener() {
  state_->stopped = true;
  // Wakes the accept() with an error; the socket file stays for the next run.
  if (state_->fd >= 0) ::shutdown(state_->fd, SHUT_RDWR);
}

bool tell_running_program(const std::filesystem::path& socket) {
  sockaddr_un address{};
  if (!socket_address(socket, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Success of connect alone is the signal; nothing is sent. A missing socket file, or one with no
  // listener, makes it false.
  const bool heard = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return heard;
}

}  // namespace vestrane::kit

#endif
