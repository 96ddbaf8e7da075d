// The road of one page call inside the window, free of wxWidgets and of the
// web engine: a message comes in on the UI thread with its Answer; the worker
// reads it and runs it (or hands it back to the UI thread when it opens a
// dialog, one such call at a time); the reply text is built where the call
// ran and moved, never copied, to the UI thread, where the Answer sends it.
//
// Every message is answered exactly once: a message that cannot be read as a
// call (not JSON, the wrong shape) gets a failed call naming the fault.
// Calls other than dialog calls run in the order the page made them, so
// stores of the thread never overtake each other; close_window, the window's
// own operation, is answered after every call made before it, then
// on_close_window runs; zoom_page, show_data_folder and dialog_texts, the
// window's other ones, run their ports (dialog_texts in its turn among the
// dialog calls, so a dialog already asked for keeps its words); about_facts
// and system_language are answered on the worker, in order.
// encode_file and decode_file go back and forth: their open and save dialogs
// take their turn among the dialog calls on the UI thread, while reading,
// converting and writing the file run on the worker, so a large file never
// holds the window; a close_window made after one is answered once it ends;
// print_page runs its port on the UI thread and is answered when the port
// says it is done.
// finish() lets the calls already made run to the end; messages received
// later are dropped with their Answer.
//
// receive() and finish() are called on the UI thread only; the ports are
// called on the UI thread, but for post_to_ui, which the worker calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/dispatcher.h"
#include "app/bridge/text_files.h"
#include "kit/page_calls.h"
#include "kit/serial_worker.h"

namespace vestrane::kit {

// The engine's way back to the one call that a message carried.
class Answer {
 public:
  virtual ~Answer() = default;
  // Sends the reply text; UI thread only; called once.
  virtual void send(std::string text) = 0;
};

struct CallRunnerPorts {
  // Runs the function later on the UI thread; called from the worker.
  std::function<void(std::function<void()>)> post_to_ui;
  // After each reply has been sent, with the operation's name.
  std::function<void(const std::string& op)> on_settled;
  // Once close_window has been answered.
  std::function<void()> on_close_window;
  // zoom_page's factor, already checked to lie in [ZOOM_MIN, ZOOM_MAX].
  std::function<void(double)> on_zoom;
  // show_data_folder: whether the file manager was started.
  std::function<bool()> show_data_folder;
  // print_page: prints the page, then calls `done` on the UI thread with
  // whether it printed (or showed the print dialog).
  std::function<void(std::function<void(bool)> done)> print_page;
  // dialog_texts' texts, already read: the dialogs shown from now on use them.
  std::function<void(DialogTexts)> on_dialog_texts;
  // system_language's answer: the user's language, read once at start.
  std::string system_language;
};

class CallRunner {
 public:
  CallRunner(const bridge::Bridge& host, CallRunnerPorts ports);
  ~CallRunner();
  CallRunner(const CallRunner&) = delete;
  CallRunner& operator=(const CallRunner&) = delete;

  void receive(std::string message, std::unique_ptr<Answer> answer);
  void finish();

 private:
  struct Ready {
    std::string op;
    std::string text;
  };
  void take_call(std::uint64_t token, const std::string& message);
  void queue_dialog_call(std::uint64_t token, bridge::Call call);
  // Runs the task on the UI thread in its turn among the dialog calls.
  void queue_dialog_task(std::function<void()> task);
  void start_file_call(std::uint64_t token, bridge::Call call);
  // From the UI thread: settles the call with the reply text.
  void settle_text(std::uint64_t token, const std::string& op, std::string text);
  void settle(std::uint64_t token, Ready ready);

  const bridge::Bridge& host_;
  CallRunnerPorts ports_;
  std::uint64_t last_token_ = 0;
  std::unordered_map<std::uint64_t, std::unique_ptr<Answer>> answers_;  // UI thread only
  std::deque<std::function<void()>> dialog_calls_;                      // UI thread only
  bool in_dialog_call_ = false;
  // File calls past their first step, and a close_window that waits for
  // them to end (UI thread only).
  std::unordered_set<std::uint64_t> file_calls_;
  std::vector<std::function<void()>> deferred_closes_;
  SerialWorker worker_;  // last: ends first, while the rest still stands
};

}  // namespace vestrane::kit
