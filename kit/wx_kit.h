// The wxWidgets window kit: one wxFrame holding a wxWebView, with the page's
// call surface (see page_calls.h) and native file dialogs on the frame.
//
// The frame joins three parts: the web engine under the view (web_engine.h:
// the page as the only document, the page's calls and their answers, drops),
// the call runner (call_runner.h: a worker thread for the calls, dialogs on
// the UI thread, every call answered) and the frame itself (size, icon,
// dialogs, closing).
//
// Closing: when the user asks to close the window (title bar, Alt+F4,
// Ctrl+Q, the window manager), the page is asked first through its hook
// window.VestraneUI.request_close(); only an answer of false keeps the window
// (the page then asks the user, and calls close_window to close after all).
// A missing hook, an error or any other answer closes. When the page has not
// answered within 3 seconds (it is busy or hangs), a native question asks
// "Wait" or "Close anyway"; waiting gives the page another 3 seconds. The
// calls already made, stores included, run to their end before the event
// loop ends.
//
// While the frame exists it is registered as a bridge::Window, the window the
// bridge asks for dialogs. The hooks serve the window tests and benchmarks:
// `dialogs` answers the dialogs in place of wxFileDialog (the frame still is
// the registered window), `on_window_created` sees the frame and web view
// before the page loads, and `on_settled` hears the operation's name on the
// UI thread each time a reply has been sent to the page, and
// `print_to_file`, when set, takes the place of the print dialog: each print
// goes to the PDF file it names, without a dialog, or is refused when it
// names none. One WxKit per process; use it from the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/bridge/dialogs.h"
#include "kit/kit.h"
#include "kit/web_engine.h"

class wxFrame;
class wxWebView;

namespace vestrane::kit {

struct WxKitHooks {
  bridge::Window* dialogs = nullptr;
  std::function<void(wxFrame& frame, wxWebView& web_view)> on_window_created;
  std::function<void(const std::string& op)> on_settled;
  std::function<std::optional<PrintToFile>()> print_to_file;
};

class WxKit : public Kit {
 public:
  explicit WxKit(WxKitHooks hooks = {});
  ~WxKit() override;
  WxKit(const WxKit&) = delete;
  WxKit& operator=(const WxKit&) = delete;

  void create_window(const WindowSettings& settings, const bridge::Bridge& host) override;
  void start(const StartMode& mode, bool debug) override;
  void listen_for_second_start(SecondStartListener& listener) override;
  void show_startup_failure(const std::string& message) noexcept override;

 private:
  bool initialise();
  void clean_up();

  WxKitHooks hooks_;
  bool initialised_ = false;
  wxFrame* frame_ = nullptr;  // owned by wxWidgets
  wxWebView* web_view_ = nullptr;
  SecondStartListener* second_start_ = nullptr;
};

}  // namespace vestrane::kit
