#include "kit/wx_kit.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/imagbmp.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "app/bridge/dispatcher.h"
#include "kit/page_calls.h"

#if defined(__WXGTK__)
#include <dlfcn.h>
#endif

namespace vestrane::kit {
namespace {

class App : public wxApp {
 public:
  bool OnInit() override { return true; }
};

std::string to_utf8(const wxString& text) { return std::string(text.utf8_str()); }
wxString from_utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// Runs jobs one after another on one thread, in the order they were posted.
class SerialWorker {
 public:
  SerialWorker() : thread_([this] { run(); }) {}
  ~SerialWorker() { finish(); }

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (finishing_) return;
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  // Runs the jobs already posted, then ends the thread.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool finishing_ = false;
  std::thread thread_;
};

class MainFrame : public wxFrame, public bridge::Window {
 public:
  MainFrame(const WindowSettings& settings, const bridge::Bridge& host, bridge::Window* dialogs,
            std::function<void(const std::string&)> on_settled)
      : wxFrame(nullptr, wxID_ANY, from_utf8(settings.title), wxDefaultPosition, wxDefaultSize,
                settings.resizable ? wxDEFAULT_FRAME_STYLE
                                   : wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
        host_(host),
        dialogs_(dialogs),
        on_settled_(std::move(on_settled)) {
    web_view_ = wxWebView::New(this, wxID_ANY);
    if (web_view_ == nullptr) throw std::runtime_error("the web view could not be created");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(web_view_, 1, wxEXPAND);
    SetSizer(sizer);
    SetClientSize(wxSize(settings.width, settings.height));
    SetMinClientSize(wxSize(settings.min_width, settings.min_height));

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::on_close, this);
    if (!add_reply_channel(*web_view_, std::string(PAGE_CHANNEL),
                           [this](std::string message, MessageReply reply) {
                             receive(std::move(message), std::move(reply));
                           })) {
      throw std::runtime_error("the web view offers no script message handler");
    }
    if (!web_view_->AddUserScript(from_utf8(page_api_script(bridge::operations())),
                                  wxWEBVIEW_INJECT_AT_DOCUMENT_START)) {
      throw std::runtime_error("the web view takes no user script");
    }
    if (!settings.text_select) {
      web_view_->AddUserScript(
          "document.addEventListener('DOMContentLoaded', function () {"
          " document.documentElement.style.userSelect = 'none'; });");
    }
    bridge::add_window(*this);
  }

  ~MainFrame() override {
    worker_.finish();
    bridge::remove_window(*this);
  }

  wxWebView& web_view() { return *web_view_; }

  void set_debug(bool debug) {
    web_view_->EnableAccessToDevTools(debug);
    web_view_->EnableContextMenu(debug);
  }

  void load(const std::string& page) {
    if (page.rfind("file:", 0) == 0) {
      web_view_->LoadURL(from_utf8(page));
    } else {
      web_view_->LoadURL(wxFileName::FileNameToURL(wxFileName(from_utf8(page))));
    }
  }

  bridge::DialogAnswer ask(const bridge::FileDialog& dialog) override {
    if (wxThread::IsMain()) return show_dialog(dialog);
    // A dialog asked from another thread still opens on the UI thread.
    std::promise<bridge::DialogAnswer> answer;
    auto future = answer.get_future();
    CallAfter([this, &dialog, &answer] {
      try {
        answer.set_value(show_dialog(dialog));
      } catch (...) {
        answer.set_exception(std::current_exception());
      }
    });
    return future.get();
  }

 private:
  bridge::DialogAnswer show_dialog(const bridge::FileDialog& dialog) {
    if (dialogs_ != nullptr) return dialogs_->ask(dialog);
    const bool save = dialog.kind == bridge::FileDialog::Kind::kSave;
    // The overwrite prompt keeps a save from replacing a file unasked.
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog chooser(this,
                         dialog.title.empty() ? wxString(wxFileSelectorPromptStr)
                                              : from_utf8(dialog.title),
                         wxEmptyString,
                         dialog.suggested_name ? from_utf8(*dialog.suggested_name) : wxString(),
                         from_utf8(wx_wildcard(dialog.filter)), style);
    if (chooser.ShowModal() != wxID_OK) return bridge::DialogAnswer{};
    return to_utf8(chooser.GetPath());
  }

  // Inside WebKit's own signal on GTK: queue the message and return at once.
  // A direct reply, where the web view offers one, waits here on the UI
  // thread under a number that travels with the call.
  void receive(std::string message, MessageReply reply) {
    const std::uint64_t token = ++last_token_;
    if (reply) replies_.emplace(token, std::move(reply));
    worker_.post([this, token, message = std::move(message)] { take_call(token, message); });
  }

  // On the worker: reads the message; runs the call here unless it opens a
  // dialog, which goes to the UI thread.
  void take_call(std::uint64_t token, const std::string& message) {
    bridge::Call call;
    try {
      call = bridge::parse_call(message);
    } catch (const std::exception&) {
      // Not a call made by the page's call surface: nobody waits for an answer.
      CallAfter([this, token] { replies_.erase(token); });
      return;
    }
    const bridge::Operation* operation = bridge::find_operation(call.op);
    if (operation != nullptr && operation->opens_dialog) {
      CallAfter([this, token, call = std::move(call)]() mutable {
        queue_dialog_call(token, std::move(call));
      });
      return;
    }
    auto reply = bridge::call(host_, call.op, call.args);
    CallAfter([this, token, call = std::move(call), reply = std::move(reply)] {
      settle(token, call, reply);
    });
  }

  // On the UI thread: one dialog call at a time, in order.
  void queue_dialog_call(std::uint64_t token, bridge::Call call) {
    dialog_calls_.emplace_back(token, std::move(call));
    if (in_dialog_call_) return;
    in_dialog_call_ = true;
    while (!dialog_calls_.empty()) {
      auto [next_token, next] = std::move(dialog_calls_.front());
      dialog_calls_.pop_front();
      auto reply = bridge::call(host_, next.op, next.args);
      settle(next_token, next, reply);
    }
    in_dialog_call_ = false;
  }

  void settle(std::uint64_t token, const bridge::Call& call, const bridge::Reply& reply) {
    if (auto waiting = replies_.find(token); waiting != replies_.end()) {
      waiting->second.send(reply_text(reply));
      replies_.erase(waiting);
    } else {
      run_page_script(*web_view_, reply_script(call.id, reply));
    }
    if (on_settled_) on_settled_(call.op);
  }

  void on_close(wxCloseEvent&) {
    worker_.finish();
    bridge::remove_window(*this);
    Destroy();
  }

  const bridge::Bridge& host_;
  bridge::Window* dialogs_;
  std::function<void(const std::string&)> on_settled_;
  wxWebView* web_view_ = nullptr;
  std::uint64_t last_token_ = 0;
  std::unordered_map<std::uint64_t, MessageReply> replies_;  // UI thread only
  std::deque<std::pair<std::uint64_t, bridge::Call>> dialog_calls_;
  bool in_dialog_call_ = false;
  SerialWorker worker_;  // last: ends first, while the rest still stands
};

#if defined(__WXGTK__)
// WebKitGTK's, JavaScriptCore's and GLib's own calls, looked up in the
// libraries that wxWidgets already loaded (no build dependency on WebKit's
// headers). wx's AddScriptMessageHandler is not used: it also runs a
// synchronous script to make an alias, which holds start-up until the web
// process is up (over a second here); and wx's RunScriptAsync goes through
// eval(), which the page's security policy forbids.
struct WebKitCalls {
  void (*evaluate)(void* web_view, const char* script, long length, const char* world_name,
                   const char* source_uri, void* cancellable, void* callback,
                   void* user_data) = nullptr;
  void (*run)(void* web_view, const char* script, void* cancellable, void* callback,
              void* user_data) = nullptr;
  void* (*content_manager)(void* web_view) = nullptr;
  int (*register_handler)(void* manager, const char* name) = nullptr;
  int (*register_reply_handler)(void* manager, const char* name, const char* world) = nullptr;
  void* (*result_value)(void* js_result) = nullptr;
  char* (*value_to_string)(void* value) = nullptr;
  void* (*value_context)(void* value) = nullptr;
  void* (*new_string)(void* context, const char* text) = nullptr;
  void* (*reply_ref)(void* reply) = nullptr;
  void (*reply_unref)(void* reply) = nullptr;
  void (*reply_return)(void* reply, void* value) = nullptr;
  void* (*object_ref)(void* object) = nullptr;
  void (*object_unref)(void* object) = nullptr;
  unsigned long (*connect)(void* instance, const char* signal, void (*handler)(), void* data,
                           void (*destroy)(void* data, void* closure), int flags) = nullptr;
  void (*free)(void* memory) = nullptr;

  bool can_listen() const {
    return content_manager && register_handler && result_value && value_to_string && connect &&
           free;
  }
  bool can_reply() const {
    return content_manager && register_reply_handler && value_to_string && value_context &&
           new_string && reply_ref && reply_unref && reply_return && object_ref && object_unref &&
           connect && free;
  }
};

template <typename Function>
void look_up(Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

const WebKitCalls& webkit_calls() {
  static const WebKitCalls calls = [] {
    WebKitCalls found;
    look_up(found.evaluate, "webkit_web_view_evaluate_javascript");
    look_up(found.run, "webkit_web_view_run_javascript");
    look_up(found.content_manager, "webkit_web_view_get_user_content_manager");
    look_up(found.register_handler, "webkit_user_content_manager_register_script_message_handler");
    look_up(found.register_reply_handler,
            "webkit_user_content_manager_register_script_message_handler_with_reply");
    look_up(found.result_value, "webkit_javascript_result_get_js_value");
    look_up(found.value_to_string, "jsc_value_to_string");
    look_up(found.value_context, "jsc_value_get_context");
    look_up(found.new_string, "jsc_value_new_string");
    look_up(found.reply_ref, "webkit_script_message_reply_ref");
    look_up(found.reply_unref, "webkit_script_message_reply_unref");
    look_up(found.reply_return, "webkit_script_message_reply_return_value");
    look_up(found.object_ref, "g_object_ref");
    look_up(found.object_unref, "g_object_unref");
    look_up(found.connect, "g_signal_connect_data");
    look_up(found.free, "g_free");
    return found;
  }();
  return calls;
}

std::string value_text(void* value) {
  const WebKitCalls& calls = webkit_calls();
  char* text = value != nullptr ? calls.value_to_string(value) : nullptr;
  std::string message = text != nullptr ? text : "";
  if (text != nullptr) calls.free(text);
  return message;
}

struct NativeChannel {
  std::function<void(std::string)> receive;
};

struct NativeReplyChannel {
  std::function<void(std::string, MessageReply)> receive;
};

void on_native_message(void* /*manager*/, void* js_result, void* data) {
  static_cast<NativeChannel*>(data)->receive(value_text(webkit_calls().result_value(js_result)));
}

int on_native_message_with_reply(void* /*manager*/, void* value, void* reply, void* data) {
  static_cast<NativeReplyChannel*>(data)->receive(
      value_text(value), MessageReply(reply, webkit_calls().value_context(value)));
  return 1;  // answered (now or later) through the reply
}

template <typename Channel>
void drop_native_channel(void* data, void* /*closure*/) {
  delete static_cast<Channel*>(data);
}
#endif

bool has_display() {
#if defined(__WXGTK__) && !defined(__APPLE__)
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
#else
  return true;
#endif
}

}  // namespace

void run_page_script(wxWebView& web_view, const std::string& script) {
#if defined(__WXGTK__)
  const WebKitCalls& calls = webkit_calls();
  if (void* native = web_view.GetNativeBackend()) {
    if (calls.evaluate != nullptr) {
      calls.evaluate(native, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
      return;
    }
    if (calls.run != nullptr) {
      calls.run(native, script.c_str(), nullptr, nullptr, nullptr);
      return;
    }
  }
#endif
  web_view.RunScriptAsync(from_utf8(script));
}

MessageReply::MessageReply(void* reply, void* context) {
#if defined(__WXGTK__)
  const WebKitCalls& calls = webkit_calls();
  if (reply == nullptr || context == nullptr) return;
  reply_ = calls.reply_ref(reply);
  context_ = calls.object_ref(context);
#else
  (void)reply;
  (void)context;
#endif
}

MessageReply::MessageReply(MessageReply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

MessageReply& MessageReply::operator=(MessageReply&& other) noexcept {
  if (this != &other) {
    release();
    reply_ = std::exchange(other.reply_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
  }
  return *this;
}

MessageReply::~MessageReply() { release(); }

void MessageReply::send(const std::string& text) {
#if defined(__WXGTK__)
  if (reply_ == nullptr) return;
  const WebKitCalls& calls = webkit_calls();
  void* value = calls.new_string(context_, text.c_str());
  calls.reply_return(reply_, value);
  calls.object_unref(value);
#else
  (void)text;
#endif
  release();
}

void MessageReply::release() {
#if defined(__WXGTK__)
  if (reply_ != nullptr) webkit_calls().reply_unref(reply_);
  if (context_ != nullptr) webkit_calls().object_unref(context_);
#endif
  reply_ = nullptr;
  context_ = nullptr;
}

bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive) {
#if defined(__WXGTK__)
  const WebKitCalls& calls = webkit_calls();
  void* native = web_view.GetNativeBackend();
  if (calls.can_listen() && native != nullptr) {
    void* manager = calls.content_manager(native);
    if (manager == nullptr) return false;
    auto* channel = new NativeChannel{std::move(receive)};
    const std::string signal = "script-message-received::" + name;
    // The channel lives as long as the connection: WebKit drops it with the view.
    calls.connect(manager, signal.c_str(), reinterpret_cast<void (*)()>(&on_native_message),
                  channel, &drop_native_channel<NativeChannel>, 0);
    return calls.register_handler(manager, name.c_str()) != 0;
  }
#endif
  if (!web_view.AddScriptMessageHandler(from_utf8(name))) return false;
  web_view.Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
                [name = from_utf8(name), receive = std::move(receive)](wxWebViewEvent& event) {
                  event.Skip();
                  if (event.GetMessageHandler() != name) return;
                  receive(to_utf8(event.GetString()));
                });
  return true;
}

bool add_reply_channel(wxWebView& web_view, const std::string& name,
                       std::function<void(std::string message, MessageReply reply)> receive) {
#if defined(__WXGTK__)
  const WebKitCalls& calls = webkit_calls();
  void* native = web_view.GetNativeBackend();
  if (calls.can_reply() && native != nullptr) {
    void* manager = calls.content_manager(native);
    if (manager == nullptr) return false;
    auto* channel = new NativeReplyChannel{std::move(receive)};
    const std::string signal = "script-message-with-reply-received::" + name;
    calls.connect(manager, signal.c_str(),
                  reinterpret_cast<void (*)()>(&on_native_message_with_reply), channel,
                  &drop_native_channel<NativeReplyChannel>, 0);
    return calls.register_reply_handler(manager, name.c_str(), nullptr) != 0;
  }
#endif
  return add_message_channel(web_view, name, [receive = std::move(receive)](std::string message) {
    receive(std::move(message), MessageReply());
  });
}

WxKit::WxKit(WxKitHooks hooks) : hooks_(std::move(hooks)) {}

WxKit::~WxKit() { clean_up(); }

bool WxKit::initialise() {
  if (initialised_) return true;
  if (!has_display()) return false;
  static wxChar program_name[] = wxT("vestrane");
  static wxChar* argv[] = {program_name, nullptr};
  static int argc = 1;
  wxApp::SetInstance(new App);
  if (!wxEntryStart(argc, argv)) return false;
  initialised_ = true;
  // The program keeps no log and shows no message boxes of wxWidgets' own
  // (an unreadable icon file, for one, would otherwise pop up an error).
  wxLog::EnableLogging(false);
  wxTheApp->SetAppName("vestrane");
  wxTheApp->SetAppDisplayName("Vestrane Desktop");
  if (!wxTheApp->CallOnInit()) return false;
  wxImage::AddHandler(new wxICOHandler);
  return true;
}

void WxKit::clean_up() {
  if (!initialised_) return;
  initialised_ = false;
  wxTheApp->OnExit();
  wxEntryCleanup();
}

void WxKit::create_window(const WindowSettings& settings, const bridge::Bridge& host) {
  if (!initialise()) throw std::runtime_error("no display to open the window on");
  auto* frame = new MainFrame(settings, host, hooks_.dialogs, hooks_.on_settled);
  frame_ = frame;
  web_view_ = &frame->web_view();
  page_ = settings.page;
  if (hooks_.on_window_created) hooks_.on_window_created(*frame_, *web_view_);
}

void WxKit::start(const StartMode& mode, bool debug) {
  if (frame_ == nullptr) throw std::logic_error("start() before create_window()");
  auto* frame = static_cast<MainFrame*>(frame_);
  frame->set_debug(debug);
  if (const auto* callback = std::get_if<StartCallback>(&mode)) {
    wxTheApp->CallAfter([callback = *callback] { callback.function(callback.argument); });
  } else if (const auto& icon = std::get<IconSetting>(mode).icon_path) {
    wxIconBundle icons(from_utf8(*icon), wxBITMAP_TYPE_ICO);
    if (icons.IsOk()) frame->SetIcons(icons);
  }
  // The load goes to the web process first: it runs while the window is shown.
  frame->load(page_);
  frame->Show();
  wxTheApp->OnRun();
  frame_ = nullptr;
  web_view_ = nullptr;
  clean_up();
}

void WxKit::show_startup_failure(const std::string& message) noexcept {
  try {
    if (!initialise()) return;
    wxMessageBox(from_utf8(message), "Vestrane Desktop", wxOK | wxICON_ERROR);
  } catch (...) {
    // Nothing more can be shown; the message is on stderr already.
  }
}

}  // namespace vestrane::kit
