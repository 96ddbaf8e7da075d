// What the window needs from the web engine under wxWebView: the page loaded
// and kept as the only document, the page's calls with a way to answer each,
// scripts run in the page, and the file just dropped on it. One
// implementation per engine, in a file of its own that kit/wx_kit.cmake picks:
// kit/webkit_engine.cpp (WebKitGTK), kit/webview2_engine.cpp (WebView2 on
// Windows) and kit/wkwebview_engine.mm (WKWebView on macOS). Every engine
// follows the one engine policy (engine_policy.h), and answers each call
// directly on its message (reply_text()), never by script.
//
// attach_engine() is called once per web view, right after the view is
// created and before anything is loaded; the engine lives as long as the
// window and must be destroyed before the view. UI thread only, but for
// take_dropped_file(), which any thread may call.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/call_runner.h"

class wxWebView;

namespace vestrane::kit {

// The title of the box that tells why the program could not start (UTF-8):
// a title of its own, so that neither a user nor a test takes the box for the
// main window.
inline constexpr const char* STARTUP_FAILURE_TITLE = "Vestrane Desktop \u2014 cannot start";

// Why the program cannot start on Windows without the WebView2 runtime (or,
// in a build without the WebView2 SDK, without an engine for it).
inline constexpr const char* WEBVIEW2_RUNTIME_MISSING =
    "it needs the Microsoft Edge WebView2 Runtime, which is not installed. Get it from "
    "Microsoft at https://developer.microsoft.com/microsoft-edge/webview2/ "
    "(\"Evergreen Bootstrapper\"), then start Vestrane Desktop again.";

struct EngineSettings {
  // The page as the start-up code gives it: a plain file path, or a "file:"
  // URL. Where the engine serves the page itself, the page's folder is what
  // it serves, and nothing outside it.
  std::string page;
  bool text_select = true;
};

// A print of the page to a PDF file without any dialog, for tests: the
// paper ("a4" or "letter") and its orientation are the test's choice.
struct PrintToFile {
  std::filesystem::path pdf;
  std::string paper;
  bool landscape = false;
};

// A page call as it arrives, with its way back. Called inside the engine's
// own signal: it must return at once.
using MessageSink = std::function<void(std::string message, std::unique_ptr<Answer> answer)>;

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // Developer tools and the inspector on or off (off by default).
  virtual void set_debug(bool debug) = 0;
  // Starts loading the page.
  virtual void load() = 0;
  // Evaluates a script expression in the page's own world; `done` hears its
  // value as a string (String(value)), or nullopt when it threw or the engine
  // cannot tell. `done` runs later on the UI thread, or never once the engine
  // is gone.
  virtual void evaluate(const std::string& expression,
                        std::function<void(std::optional<std::string>)> done) = 0;
  // The path of the one regular file the user has just dropped on the page,
  // taken once, when it is a map file (a ".json" name) dropped within the
  // last two minutes; nullopt when none is waiting. Any thread.
  virtual std::optional<std::string> take_dropped_file() = 0;
  // Prints the page as it is laid out for print into the PDF file, without
  // a dialog; `done` hears on the UI thread whether the file was written.
  // An engine that cannot print to a file answers false at once.
  virtual void print_to_file(const PrintToFile& /*job*/, const std::function<void(bool)>& done) {
    done(false);
  }
  // Shows the system's print dialog, modal on the window, and prints the
  // page as laid out for print with the printer, paper and orientation
  // chosen there; returns once the dialog has closed. False from an engine
  // without a dialog of its own (the window's print dialog is used there).
  virtual bool print_with_dialog() { return false; }
};

std::unique_ptr<WebEngine> attach_engine(wxWebView& web_view, const EngineSettings& settings,
                                         MessageSink sink);

// Runs a script in the web view's page without waiting for it and without
// wxWidgets' script wrapper, which goes through eval() and so fails in a page
// whose Content-Security-Policy forbids eval (ours does). UI thread only.
void run_page_script(wxWebView& web_view, const std::string& script);

// A channel of the page's own world, for test tools: makes
// window.webkit.messageHandlers.<name>.postMessage(text) (and, where the
// backend offers it, window.<name>.postMessage) hand each message to
// `receive`, which runs inside the web view's signal and must return at once.
// Returns false when the web view offers no such channel. UI thread only.
bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive);

}  // namespace vestrane::kit
