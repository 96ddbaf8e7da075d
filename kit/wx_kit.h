// The wxWidgets window kit: one wxFrame holding a wxWebView, with the page's
// call surface (see page_calls.h) and native file dialogs on the frame.
//
// Page calls: the web view's message handler only queues the message and
// returns, since on GTK it runs inside WebKit's own signal. Calls that open a
// dialog then run on the UI thread, one at a time; all others run on one
// worker thread in the order the page made them (so stores of the thread
// never overtake each other). Every reply goes back on the UI thread: as the
// direct reply to the page's message where WebKitGTK offers one, else as a
// script through run_page_script(). Closing the window lets the worker finish
// the calls already made, then ends the event loop.
//
// While the frame exists it is registered as a bridge::Window, the window the
// bridge asks for dialogs. The hooks serve the window tests and benchmarks:
// `dialogs` answers the dialogs in place of wxFileDialog (the frame still is
// the registered window), `on_window_created` sees the frame and web view
// before the page loads, and `on_settled` hears the operation's name on the
// UI thread each time a reply has been sent to the page. One WxKit per
// process; use it from the main thread.
#pragma once

#include <functional>
#include <string>

#include "app/bridge/dialogs.h"
#include "kit/kit.h"

class wxFrame;
class wxWebView;

namespace vestrane::kit {

// Runs a script in the web view's page without waiting for it and without
// wxWidgets' script wrapper, which goes through eval() and so fails in a page
// whose Content-Security-Policy forbids eval (ours does). Falls back to
// RunScriptAsync where the backend offers no direct call. UI thread only.
void run_page_script(wxWebView& web_view, const std::string& script);

// Makes window.webkit.messageHandlers.<name>.postMessage(text) (and, where
// the backend offers it, window.<name>.postMessage) hand each message to
// `receive`, which runs inside the web view's signal: it must return at once.
// Returns false when the web view offers no such channel. UI thread only.
bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive);

// The direct answer to one message, where the web view lets a message be
// answered (WebKitGTK's script messages with reply): send() settles the
// promise that postMessage() returned in the page, with a string. Empty (and
// false) where there is no such answer; the page is then answered by script.
// Holds references into WebKit: use, move and destroy it on the UI thread only.
class MessageReply {
 public:
  MessageReply() = default;
  // Takes its own references to WebKit's reply and the script context.
  MessageReply(void* reply, void* context);
  MessageReply(MessageReply&& other) noexcept;
  MessageReply& operator=(MessageReply&& other) noexcept;
  MessageReply(const MessageReply&) = delete;
  MessageReply& operator=(const MessageReply&) = delete;
  ~MessageReply();

  explicit operator bool() const { return reply_ != nullptr; }
  // Answers once; later calls do nothing.
  void send(const std::string& text);

 private:
  void release();
  void* reply_ = nullptr;
  void* context_ = nullptr;
};

// Like add_message_channel, but postMessage() in the page returns a promise
// that `reply` settles; where the web view cannot answer messages, every
// reply is empty.
bool add_reply_channel(wxWebView& web_view, const std::string& name,
                       std::function<void(std::string message, MessageReply reply)> receive);

struct WxKitHooks {
  bridge::Window* dialogs = nullptr;
  std::function<void(wxFrame& frame, wxWebView& web_view)> on_window_created;
  std::function<void(const std::string& op)> on_settled;
};

class WxKit : public Kit {
 public:
  explicit WxKit(WxKitHooks hooks = {});
  ~WxKit() override;
  WxKit(const WxKit&) = delete;
  WxKit& operator=(const WxKit&) = delete;

  void create_window(const WindowSettings& settings, const bridge::Bridge& host) override;
  void start(const StartMode& mode, bool debug) override;
  void show_startup_failure(const std::string& message) noexcept override;

 private:
  bool initialise();
  void clean_up();

  WxKitHooks hooks_;
  bool initialised_ = false;
  std::string page_;
  wxFrame* frame_ = nullptr;  // owned by wxWidgets
  wxWebView* web_view_ = nullptr;
};

}  // namespace vestrane::kit
