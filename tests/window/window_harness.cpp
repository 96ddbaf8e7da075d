// window_harness: the desktop program's own start-up and window (the real
// page, the real Bridge, the wxWidgets kit) with the file dialogs answered
// from a script, driven through standard input and output. For the window
// tests; run it under a display (xvfb-run -a) with HOME set to a temporary
// folder. With the argument --real-dialogs it shows the system's own file
// dialogs instead (the window tests drive them with xdotool); the "dialog"
// and "asked" requests then have no effect.
//
// Protocol: one JSON request per line on stdin, one JSON line back on stdout
// for each, in order; the next request is read once the previous one has
// been answered.
//   (at start, once the page has loaded)  -> {"ready": true}
//       (when the page cannot be loaded    -> {"ready": false, "error": "<text>"})
//   {"cmd": "eval", "js": "<body of an async function>"}
//       -> {"ok": <the function's result through JSON.stringify; undefined -> null>}
//       or {"error": "<message>"} when it throws, rejects or does not compile
//   {"cmd": "dialog", "answer": <null | "path" | ["paths", ...] | {"fail": "message"}>}
//       -> {"ok": true}; the answer to the next file dialog (by default: cancelled);
//       with "then": [<null | "path" | ["paths", ...]>, ...] the answers to the
//       dialogs after it, in turn (an operation that opens, then saves)
//   {"cmd": "asked"}
//       -> {"ok": <the last dialog asked, or null>}, then forgets it; a dialog is
//          {"kind": "save"|"open", "filter": "<filter>", "name": "<suggested name>"|null}
//   {"cmd": "replies"}
//       -> {"ok": [{"op": "<operation>", "at": <seconds>}, ...]}: every reply sent to
//          the page so far, in order, with the moment it was sent on the
//          system's monotonic clock (CLOCK_MONOTONIC, as Python's time.monotonic())
//   {"cmd": "close"}
//       -> {"ok": true}, then closes the window without asking the page (as
//          the system does at log-out); the process exits with the program's
//          exit code when the event loop has ended
//   {"cmd": "ask_close"}
//       -> {"ok": true}, then asks to close the window as the user does (the
//          page may keep it, and asks the user); requests go on being read
// Printing: with VESTRANE_HARNESS_PRINTS set at start, each print the page
// asks for goes to a PDF file without a dialog: the variable holds one line
// per print, in order, "<a4|letter> <portrait|landscape> <absolute path>";
// a print beyond the last line is refused. Without it the page's prints are
// refused too (no test opens the print dialog); --real-dialogs shows it.
// A line that is not such a request gets {"error": "<message>"}. End of input
// closes the window too. Start-up failures end the process before any window,
// exactly as the program does (non-zero exit, one message on stderr).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/json/json.h"
#include "kit/platform.h"
#include "kit/scripted_window.h"
#include "kit/wx_kit.h"
#include "main.h"
#include "tests/support/scripted_dialogs.h"

namespace {

namespace json = vestrane::json;
namespace kit = vestrane::kit;

constexpr const char* HARNESS_CHANNEL = "vestrane_harness";
// Starts every message on the harness channel: "<prefix><eval id>\n<reply line>".
// The id keeps a late outcome of an earlier script from answering a later one.
constexpr const char* MESSAGE_PREFIX = "vestrane_harness:";

std::string text_reply(const char* member, const std::string& text) {
  json::Object out;
  out.set(member, json::Value::string(text));
  return json::write_compact(json::Value::object(std::move(out)));
}

// The eval request as a script: the body as it stands inside an async
// function, since the page forbids eval(). Its outcome goes back on the
// harness channel as "<prefix><id>\n<reply line>".
constexpr std::string_view EVAL_TEMPLATE = R"JS((function () {
  window.__vestrane_harness_started = $ID$;
  var channel = (window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.$CHANNEL$) || window.$CHANNEL$;
  function post(line) { channel.postMessage('$PREFIX$$ID$\n' + line); }
  function fail(e) {
    post('{"error": ' + JSON.stringify(e instanceof Error ? e.message : String(e)) + '}');
  }
  var run = async function () {
$BODY$
  };
  Promise.resolve().then(run).then(function (value) {
    var text;
    try { text = JSON.stringify(value === undefined ? null : value); }
    catch (e) { fail(e); return; }
    post('{"ok": ' + (text === undefined ? 'null' : text) + '}');
  }, fail);
})();
)JS";

// Run right after: when the body did not compile, the script above never ran.
constexpr std::string_view COMPILE_CHECK_TEMPLATE = R"JS((function () {
  if (window.__vestrane_harness_started === $ID$) return;
  var channel = (window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.$CHANNEL$) || window.$CHANNEL$;
  channel.postMessage('$PREFIX$$ID$\n{"error": "the script does not compile"}');
})();
)JS";

class Harness {
 public:
  explicit Harness(kit::ScriptedWindow& dialogs) : dialogs_(dialogs) {}

  // On the UI thread, each time the window has sent a reply to the page.
  void settled(const std::string& op) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    replies_.emplace_back(op, std::chrono::duration<double>(now).count());
  }

  void attach(wxFrame& frame, wxWebView& web_view) {
    frame_ = &frame;
    web_view_ = &web_view;
    // Messages arrive inside the web view's signal: handle them after it.
    if (!kit::add_message_channel(web_view, HARNESS_CHANNEL, [this](std::string message) {
          wxTheApp->CallAfter([this, message = std::move(message)] { on_message(message); });
        })) {
      throw std::runtime_error("the harness channel could not be added");
    }
    web_view.Bind(wxEVT_WEBVIEW_LOADED, &Harness::on_loaded, this);
    web_view.Bind(wxEVT_WEBVIEW_ERROR, &Harness::on_error, this);
  }

 private:
  // The page's own address: the app scheme on GTK, the private virtual host
  // of WebView2 on Windows, a file on macOS.
  static bool is_page(const wxString& url) {
    return url.StartsWith("vestrane:") || url.StartsWith("https://vestrane.example/") ||
           url.StartsWith("file:");
  }

  void on_loaded(wxWebViewEvent& event) {
    event.Skip();
    if (ready_sent_ || !is_page(event.GetURL())) return;
    ready_sent_ = true;
    write_line(R"({"ready": true})");
    std::thread([this] { read_requests(); }).detach();
  }

  void on_error(wxWebViewEvent& event) {
    event.Skip();
    if (ready_sent_ || !is_page(event.GetURL())) return;
    ready_sent_ = true;
    json::Object out;
    out.set("ready", json::Value::boolean(false));
    out.set("error", json::Value::string(std::string(event.GetString().utf8_str())));
    write_line(json::write_compact(json::Value::object(std::move(out))));
    std::thread([this] { read_requests(); }).detach();
  }

  // The reader thread: one request at a time, each handed to the UI thread.
  void read_requests() {
    std::string line;
    for (;;) {
      const bool got = static_cast<bool>(std::getline(std::cin, line));
      {
        std::lock_guard lock(mutex_);
        answered_ = false;
      }
      const std::string request = got ? line : R"({"cmd": "close"})";
      wxTheApp->CallAfter([this, request] { handle(request); });
      std::unique_lock lock(mutex_);
      answered_signal_.wait(lock, [this] { return answered_; });
      if (closing_) return;
    }
  }

  // On the UI thread.
  void handle(const std::string& request) {
    try {
      const json::Value value = json::parse(request);
      if (!value.is_object()) throw std::runtime_error("a request must be a JSON object");
      const json::ObjectView fields = value.as_object();
      const json::Value* cmd = fields.find("cmd");
      if (cmd == nullptr || !cmd->is_string()) throw std::runtime_error("\"cmd\" must be a string");
      const std::string_view name = cmd->as_string();
      if (name == "eval") {
        const json::Value* js = fields.find("js");
        if (js == nullptr || !js->is_string()) throw std::runtime_error("\"js\" must be a string");
        evaluate(std::string(js->as_string()));
        return;  // answered when the script posts its outcome
      }
      if (name == "dialog") {
        vestrane::test_support::script_dialog(dialogs_, fields.find("answer"), "answer");
        if (const json::Value* then = fields.find("then"); then != nullptr && then->is_array()) {
          for (const json::Value& later : then->as_array()) {
            vestrane::test_support::script_later_dialog(dialogs_, later, "then");
          }
        }
        answer(R"({"ok": true})");
      } else if (name == "asked") {
        json::Object out;
        out.set("ok", vestrane::test_support::describe_dialog(dialogs_.take_asked()));
        answer(json::write_compact(json::Value::object(std::move(out))));
      } else if (name == "replies") {
        json::Array list;
        for (const auto& [op, at] : replies_) {
          json::Object reply;
          reply.set("op", json::Value::string(op));
          reply.set("at", json::Value::number(at));
          list.push_back(json::Value::object(std::move(reply)));
        }
        json::Object out;
        out.set("ok", json::Value::array(std::move(list)));
        answer(json::write_compact(json::Value::object(std::move(out))));
      } else if (name == "close") {
        {
          std::lock_guard lock(mutex_);
          closing_ = true;
        }
        answer(R"({"ok": true})");
        frame_->Close(true);
      } else if (name == "ask_close") {
        answer(R"({"ok": true})");
        frame_->Close();
      } else {
        throw std::runtime_error("unknown command: " + std::string(name));
      }
    } catch (const std::exception& e) {
      answer(text_reply("error", e.what()));
    }
  }

  // Runs the body as an async function in the page (see EVAL_TEMPLATE).
  void evaluate(const std::string& body) {
    const std::string id = std::to_string(++last_eval_);
    std::string script = fill(std::string(EVAL_TEMPLATE), id);
    script.replace(script.find("$BODY$"), 6, body);  // last: the body may hold anything
    pending_eval_ = id;
    kit::run_page_script(*web_view_, script);
    kit::run_page_script(*web_view_, fill(std::string(COMPILE_CHECK_TEMPLATE), id));
  }

  static std::string fill(std::string text, const std::string& id) {
    for (const auto& [placeholder, value] :
         {std::pair<std::string, std::string>{"$CHANNEL$", HARNESS_CHANNEL},
          {"$PREFIX$", MESSAGE_PREFIX},
          {"$ID$", id}}) {
      for (auto at = text.find(placeholder); at != std::string::npos;
           at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
      }
    }
    return text;
  }

  void on_message(const std::string& message) {
    const std::string prefix = std::string(MESSAGE_PREFIX) + pending_eval_ + "\n";
    if (pending_eval_.empty() || message.rfind(prefix, 0) != 0) return;
    pending_eval_.clear();
    answer(message.substr(prefix.size()));
  }

  void answer(const std::string& line) {
    write_line(line);
    {
      std::lock_guard lock(mutex_);
      answered_ = true;
    }
    answered_signal_.notify_one();
  }

  static void write_line(const std::string& line) { std::cout << line << '\n' << std::flush; }

  kit::ScriptedWindow& dialogs_;
  wxFrame* frame_ = nullptr;
  wxWebView* web_view_ = nullptr;
  bool ready_sent_ = false;
  unsigned long last_eval_ = 0;
  std::string pending_eval_;
  std::vector<std::pair<std::string, double>> replies_;

  std::mutex mutex_;
  std::condition_variable answered_signal_;
  bool answered_ = false;
  bool closing_ = false;
};

// The prints VESTRANE_HARNESS_PRINTS asks for, in order; a line that is not
// of the form stops the harness at start.
std::deque<kit::PrintToFile> prints_from_environment() {
  std::deque<kit::PrintToFile> prints;
  const char* text = std::getenv("VESTRANE_HARNESS_PRINTS");
  if (text == nullptr) return prints;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string paper;
    std::string orientation;
    std::string path;
    words >> paper >> orientation >> std::ws;
    std::getline(words, path);
    if ((paper != "a4" && paper != "letter") ||
        (orientation != "portrait" && orientation != "landscape") || path.empty() ||
        path[0] != '/') {
      throw std::runtime_error("VESTRANE_HARNESS_PRINTS: not a print: " + line);
    }
    prints.push_back(kit::PrintToFile{path, paper, orientation == "landscape"});
  }
  return prints;
}

}  // namespace

int main(int argc, char** argv) {
  kit::ScriptedWindow dialogs;
  static Harness harness(dialogs);
  kit::WxKitHooks hooks;
  const bool real_dialogs = argc > 1 && std::string_view(argv[1]) == "--real-dialogs";
  hooks.dialogs = real_dialogs ? nullptr : &dialogs;
  hooks.on_window_created = [](wxFrame& frame, wxWebView& web_view) {
    harness.attach(frame, web_view);
  };
  hooks.on_settled = [](const std::string& op) { harness.settled(op); };
  if (!real_dialogs) {
    static std::deque<kit::PrintToFile> prints;
    try {
      prints = prints_from_environment();
    } catch (const std::exception& e) {
      std::cerr << e.what() << std::endl;
      return 2;
    }
    hooks.print_to_file = []() -> std::optional<kit::PrintToFile> {
      if (prints.empty()) return std::nullopt;
      kit::PrintToFile next = std::move(prints.front());
      prints.pop_front();
      return next;
    };
  }
  int code = 0;
  {
    kit::WxKit window_kit(std::move(hooks));
    code = vestrane::run_app(kit::current_platform(), window_kit);
  }
  // The reader thread may still wait on stdin: end without unwinding it.
  std::cout.flush();
  // Not fflush(nullptr): the reader thread may hold stdin's lock in getline.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
