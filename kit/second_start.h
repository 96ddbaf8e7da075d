// One program per user's data: the program that holds the data folder
// listens on a Unix socket in that folder (private, like the folder), and a
// second start that finds the folder held connects to it, which brings the
// running window to the front, and then ends without touching anything.
// POSIX systems; elsewhere the listener does nothing and asking fails.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace vestrane::kit {

// The socket's place in the data folder.
std::filesystem::path second_start_socket(const std::filesystem::path& data_folder);

// Listens while it lives; `on_request` runs on the listener's own thread for
// each second start (hand it to the UI thread). Only the holder of the data
// folder's lock may create it: it replaces a socket left by an earlier run.
// Listening that fails is passed over: the program runs on without it.
class SecondStartListener {
 public:
  SecondStartListener(const std::filesystem::path& socket, std::function<void()> on_request);
  ~SecondStartListener();
  SecondStartListener(const SecondStartListener&) = delete;
  SecondStartListener& operator=(const SecondStartListener&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Tells the program listening on the socket that it was started again; true
// when it heard.
bool tell_running_program(const std::filesystem::path& socket);

}  // namespace vestrane::kit
