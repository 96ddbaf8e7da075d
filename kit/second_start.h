// One program per user's data: the program that holds the data folder
// listens on a Unix socket, and a second start that finds the folder held
// connects to it, which brings the running window to the front, and then
// ends without touching anything.
//
// The socket is named after the data folder's path (not kept inside it), in
// a private folder of the user's: the runtime folder (XDG_RUNTIME_DIR) when
// the system names a fit one, else /tmp/vestrane-<user id>. So its path is
// always short enough for a socket, and a second start finds the running
// program even when the data folder was moved aside while it ran. POSIX
// systems (second_start_posix.cpp); elsewhere the listener does nothing and
// asking fails (second_start_unavailable.cpp).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace vestrane::kit {

// The socket's place for the data folder; its private folder is made when
// missing. nullopt when no private folder can be had (a folder of that name
// that belongs to someone else, or that others may enter).
std::optional<std::filesystem::path> second_start_socket(const std::filesystem::path& data_folder);

// Listens from its construction while it lives, on a socket that only its
// owner may reach. Only the holder of the data folder's lock may create it:
// it replaces a socket left by an earlier run, and removes its own when it
// ends. Listening that fails is passed over: the program runs on without it.
class SecondStartListener {
 public:
  explicit SecondStartListener(const std::filesystem::path& socket);
  ~SecondStartListener();
  SecondStartListener(const SecondStartListener&) = delete;
  SecondStartListener& operator=(const SecondStartListener&) = delete;

  // `handler` runs on the listener's own thread for each second start (hand
  // it to the UI thread); once at once when second starts came before it (a
  // window not yet made). An empty handler keeps later ones waiting; once
  // this returns, the handler it replaced no longer runs.
  void on_request(std::function<void()> handler);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Tells the program listening on the socket that it was started again; true
// when it heard.
bool tell_running_program(const std::filesystem::path& socket);

}  // namespace vestrane::kit
