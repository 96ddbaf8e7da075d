// The web engine under wxWebView on Windows: WebView2 (wx's Edge backend),
// called directly through the ICoreWebView2 object that wxWebView hands out.
// Written against WebView2's documented interfaces; not built or run yet.
//
// The page is served from a private virtual host, https://vestrane.example/,
// mapped to the page's own folder, which nothing but the page itself may
// reach. The view shows the page and nothing else: every navigation to
// another address (a link, location, a form, a drop, a frame) is cancelled
// when it starts, every new window is refused, downloads are cancelled.
//
// WebView2 has no script world of its own for the host, so the channel lives
// in the page's world: a relay script, injected before any page script in
// the top document, takes the call surface's DOM events (see page_calls.h)
// and posts each call as a string to window.chrome.webview; the answer comes
// back with PostWebMessageAsString and the relay hands it on as the reply
// event. No script is ever evaluated to answer, so the page's policy against
// eval holds. Messages are taken only from the top document at the page's
// own address; a call from anywhere else is answered as a failed call.
//
// The ICoreWebView2 object exists only once WebView2 has started, some time
// after wxWebView::New() returns: the engine sets itself up at the first idle
// time it is there, and loads the page then if it was asked to already.
//
// Message text on the wire, in both directions one string:
//   page -> host: "<channel>\n<id>\n<message>" (the call surface's channel)
//                 "<channel>\n<text>"          (a test channel)
//   host -> page: "<id>\n<reply_text>"
// windows.h first: the headers after it build on its types.
// clang-format off
#include <windows.h>

#include <WebView2.h>
// clang-format on
#include <wrl/client.h>
#include <wx/filename.h>
#include <wx/webview.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/json/json.h"
#include "kit/page_calls.h"
#include "kit/web_engine.h"

namespace vestrane::kit {
namespace {

using Microsoft::WRL::ComPtr;

constexpr const wchar_t* HOST = L"vestrane.example";
constexpr std::wstring_view ORIGIN = L"https://vestrane.example/";

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// A string WebView2 allocated, freed with CoTaskMemFree.
class CoText {
 public:
  CoText() = default;
  ~CoText() { CoTaskMemFree(text_); }
  CoText(const CoText&) = delete;
  CoText& operator=(const CoText&) = delete;
  LPWSTR* out() { return &text_; }
  std::wstring_view view() const { return text_ != nullptr ? text_ : L""; }

 private:
  LPWSTR text_ = nullptr;
};

// One COM event or completion handler around a C++ callable. WebView2 holds
// a reference for as long as it may call it.
template <typename Interface, typename... Args>
class Handler final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(Args...)> body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return body_(args...); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::function<HRESULT(Args...)> body_;
};

template <typename Interface, typename... Args, typename Body>
ComPtr<Interface> handler(Body body) {
  ComPtr<Interface> made;
  made.Attach(new Handler<Interface, Args...>(std::function<HRESULT(Args...)>(std::move(body))));
  return made;
}

using MessageReceived = Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebMessageReceivedEventArgs*>;

ComPtr<ICoreWebView2WebMessageReceivedEventHandler> on_message(
    std::function<HRESULT(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)> body) {
  ComPtr<ICoreWebView2WebMessageReceivedEventHandler> made;
  made.Attach(new MessageReceived(std::move(body)));
  return made;
}

ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> on_script_done(
    std::function<HRESULT(HRESULT, LPCWSTR)> body) {
  ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> made;
  made.Attach(
      new Handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(std::move(body)));
  return made;
}

ICoreWebView2* core_of(wxWebView& web_view) {
  return static_cast<ICoreWebView2*>(web_view.GetNativeBackend());
}

// Runs `job` once the view's ICoreWebView2 exists: now, or at the first idle
// time after WebView2 has started. Jobs that wait run in the order given.
void when_ready(wxWebView& web_view, std::function<void(ICoreWebView2*)> job) {
  if (ICoreWebView2* core = core_of(web_view)) {
    job(core);
    return;
  }
  auto waiting = std::make_shared<std::function<void(ICoreWebView2*)>>(std::move(job));
  web_view.Bind(wxEVT_IDLE, [&web_view, waiting](wxIdleEvent& event) {
    event.Skip();  // every waiting job sees the same idle time
    if (!*waiting) return;
    ICoreWebView2* core = core_of(web_view);
    if (core == nullptr) {
      event.RequestMore();
      return;
    }
    auto job = std::exchange(*waiting, nullptr);
    // After this idle time's handlers, in the order the jobs were given.
    web_view.CallAfter(
        [core_ref = ComPtr<ICoreWebView2>(core), job = std::move(job)] { job(core_ref.Get()); });
  });
}

// "a\nb" -> {"a", "b"}; nullopt when there is no line break.
std::optional<std::pair<std::string_view, std::string_view>> first_line(std::string_view text) {
  const auto cut = text.find('\n');
  if (cut == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, cut), text.substr(cut + 1)};
}

bool is_call_id(std::string_view id) {
  if (id.empty() || id.size() > 16) return false;
  for (const char c : id) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The relay between the call surface's DOM events and window.chrome.webview,
// in the top document only. It keeps its own references to what it uses, so
// a page script that runs later cannot swap them.
std::string relay_script() {
  const auto js = [](std::string_view text) {
    return json::write_compact(json::Value::string(std::string(text)));
  };
  std::string script = "(function () {\n'use strict';\n";
  script += "if (window !== window.top || !window.chrome || !window.chrome.webview) return;\n";
  script += "var webview = window.chrome.webview;\n";
  script += "var post = webview.postMessage.bind(webview);\n";
  script += "var dispatch = EventTarget.prototype.dispatchEvent;\n";
  script += "var Event_ = CustomEvent;\n";
  script += "var root = document;\n";
  script += "var channel = " + js(PAGE_CHANNEL) + ";\n";
  script += "root.addEventListener(" + js(CALL_EVENT) + ", function (event) {\n";
  script += "  var detail = event.detail;\n";
  script += "  if (typeof detail !== 'string' || detail.indexOf('\\n') < 1) return;\n";
  script += "  post(channel + '\\n' + detail);\n";
  script += "});\n";
  script += "webview.addEventListener('message', function (event) {\n";
  script += "  var data = event.data;\n";
  script += "  if (typeof data !== 'string' || data.indexOf('\\n') < 1) return;\n";
  script += "  dispatch.call(root, new Event_(" + js(REPLY_EVENT) + ", {detail: data}));\n";
  script += "});\n";
  script += "})();\n";
  return script;
}

// The answer to one call: the reply text with the call's id, posted to the
// top document, where the relay hands it on.
class WebView2Answer : public Answer {
 public:
  WebView2Answer(ComPtr<ICoreWebView2> core, std::string id)
      : core_(std::move(core)), id_(std::move(id)) {}
  void send(std::string text) override {
    core_->PostWebMessageAsString(wide(id_ + "\n" + text).c_str());
  }

 private:
  ComPtr<ICoreWebView2> core_;
  std::string id_;
};

class WebView2Engine : public WebEngine {
 public:
  WebView2Engine(wxWebView& web_view, const EngineSettings& settings, MessageSink sink)
      : web_view_(web_view), sink_(std::move(sink)), text_select_(settings.text_select) {
    locate_page(settings.page);
    auto alive = alive_;
    when_ready(web_view_, [this, alive](ICoreWebView2* core) {
      if (*alive) set_up(core);
    });
  }

  ~WebView2Engine() override {
    *alive_ = false;
    if (!core_) return;
    core_->remove_WebMessageReceived(message_token_);
    core_->remove_NavigationStarting(navigation_token_);
    core_->remove_FrameNavigationStarting(frame_navigation_token_);
    core_->remove_NewWindowRequested(new_window_token_);
    ComPtr<ICoreWebView2_4> core4;
    if (SUCCEEDED(core_.As(&core4))) core4->remove_DownloadStarting(download_token_);
  }

  WebView2Engine(const WebView2Engine&) = delete;
  WebView2Engine& operator=(const WebView2Engine&) = delete;

  void set_debug(bool debug) override {
    debug_ = debug;
    if (core_) apply_settings();
  }

  void load() override {
    load_wanted_ = true;
    if (core_) core_->Navigate(page_uri_.c_str());
  }

  // The value comes back as JSON: a string, or null when the expression threw.
  void evaluate(const std::string& expression,
                std::function<void(std::optional<std::string>)> done) override {
    if (!core_) {
      done(std::nullopt);
      return;
    }
    const std::string script =
        "(function () { try { return String(" + expression + "); } catch (e) { return null; } })()";
    auto alive = alive_;
    core_->ExecuteScript(
        wide(script).c_str(),
        on_script_done([alive, done = std::move(done)](HRESULT status, LPCWSTR result) {
          if (!*alive) return S_OK;
          std::optional<std::string> value;
          if (SUCCEEDED(status) && result != nullptr) {
            try {
              const json::Value parsed = json::parse(narrow(result));
              if (parsed.is_string()) value = parsed.as_string();
            } catch (const std::exception&) {
            }
          }
          done(std::move(value));
          return S_OK;
        }).Get());
  }

  // Not kept on this engine yet: WebView2 tells the host nothing of a drop.
  std::optional<std::string> take_dropped_file() override { return std::nullopt; }

 private:
  // The page's folder and its address on the virtual host.
  void locate_page(const std::string& page) {
    const wxString text = wxString::FromUTF8(page.data(), page.size());
    wxFileName file =
        page.rfind("file:", 0) == 0 ? wxFileName::URLToFileName(text) : wxFileName(text);
    file.MakeAbsolute();
    folder_ = file.GetPath().ToStdWstring();
    std::wstring address(ORIGIN);
    for (const unsigned char c : std::string(file.GetFullName().utf8_str())) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
      if (plain) {
        address += static_cast<wchar_t>(c);
      } else {
        static constexpr wchar_t HEX[] = L"0123456789ABCDEF";
        address += L'%';
        address += HEX[c >> 4];
        address += HEX[c & 0x0F];
      }
    }
    page_uri_ = address;
  }

  bool is_page(std::wstring_view uri) const { return uri.substr(0, uri.find(L'#')) == page_uri_; }

  void set_up(ICoreWebView2* core) {
    core_ = core;
    ComPtr<ICoreWebView2_3> core3;
    if (FAILED(core_.As(&core3)) ||
        FAILED(core3->SetVirtualHostNameToFolderMapping(
            HOST, folder_.c_str(), COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY))) {
      // Without the private host the page has no address of its own: it
      // stays unloaded rather than open to every file on the disk.
      core_.Reset();
      return;
    }
    apply_settings();

    core_->add_WebMessageReceived(
        on_message([this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
          receive(args);
          return S_OK;
        }).Get(),
        &message_token_);

    const auto refuse_elsewhere = [this](auto* args) {
      CoText uri;
      if (FAILED(args->get_Uri(uri.out())) || !is_page(uri.view())) args->put_Cancel(TRUE);
      return S_OK;
    };
    core_->add_NavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                ICoreWebView2NavigationStartingEventArgs*>(
            [refuse_elsewhere](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              return refuse_elsewhere(args);
            })
            .Get(),
        &navigation_token_);
    core_->add_FrameNavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                ICoreWebView2NavigationStartingEventArgs*>(
            [refuse_elsewhere](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              return refuse_elsewhere(args);
            })
            .Get(),
        &frame_navigation_token_);
    // Handled without a new view: no window opens, window.open() gets null.
    core_->add_NewWindowRequested(
        handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                ICoreWebView2NewWindowRequestedEventArgs*>(
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
              args->put_Handled(TRUE);
              return S_OK;
            })
            .Get(),
        &new_window_token_);
    ComPtr<ICoreWebView2_4> core4;
    if (SUCCEEDED(core_.As(&core4))) {
      core4->add_DownloadStarting(
          handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                  ICoreWebView2DownloadStartingEventArgs*>(
              [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                args->put_Cancel(TRUE);
                return S_OK;
              })
              .Get(),
          &download_token_);
    }

    // One script, so the relay is in place before the call surface.
    std::string script = relay_script();
    const auto names = call_surface_names();
    script += page_api_script(names);
    if (!text_select_) {
      script +=
          "document.addEventListener('DOMContentLoaded', function () {"
          " document.documentElement.style.userSelect = 'none'; });\n";
    }
    core_->AddScriptToExecuteOnDocumentCreated(wide(script).c_str(), nullptr);

    if (load_wanted_) core_->Navigate(page_uri_.c_str());
  }

  void apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(core_->get_Settings(&settings))) return;
    settings->put_AreDevToolsEnabled(debug_ ? TRUE : FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    // Reload, print, find and the developer keys: only while debugging.
    ComPtr<ICoreWebView2Settings3> settings3;
    if (SUCCEEDED(settings.As(&settings3))) {
      settings3->put_AreBrowserAcceleratorKeysEnabled(debug_ ? TRUE : FALSE);
    }
  }

  void receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
    CoText text;
    if (FAILED(args->TryGetWebMessageAsString(text.out()))) return;  // not a string
    const std::string message = narrow(text.view());
    const auto channel = first_line(message);
    if (!channel || channel->first != PAGE_CHANNEL) return;  // a test channel's
    const auto call = first_line(channel->second);
    if (!call || !is_call_id(call->first)) return;
    auto answer = std::make_unique<WebView2Answer>(core_, std::string(call->first));
    CoText source;
    if (FAILED(args->get_Source(source.out())) || !is_page(source.view())) {
      // Only the program's own page may call it; nothing runs.
      answer->send(reply_text({false, {}, "Only the program's own page may call it."}));
      return;
    }
    sink_(std::string(call->second), std::move(answer));
  }

  wxWebView& web_view_;
  MessageSink sink_;
  bool text_select_;
  bool debug_ = false;
  bool load_wanted_ = false;
  std::wstring folder_;
  std::wstring page_uri_;
  ComPtr<ICoreWebView2> core_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  EventRegistrationToken message_token_{};
  EventRegistrationToken navigation_token_{};
  EventRegistrationToken frame_navigation_token_{};
  EventRegistrationToken new_window_token_{};
  EventRegistrationToken download_token_{};
};

}  // namespace

std::unique_ptr<WebEngine> attach_engine(wxWebView& web_view, const EngineSettings& settings,
                                         MessageSink sink) {
  return std::make_unique<WebView2Engine>(web_view, settings, std::move(sink));
}

// ExecuteScript runs the script as it is, outside the page's policy on eval.
void run_page_script(wxWebView& web_view, const std::string& script) {
  std::wstring text = wide(script);
  when_ready(web_view, [text = std::move(text)](ICoreWebView2* core) {
    core->ExecuteScript(text.c_str(), on_script_done([](HRESULT, LPCWSTR) { return S_OK; }).Get());
  });
}

// window.<name>.postMessage(text) and window.webkit.messageHandlers.<name>
// .postMessage(text) post "<name>\n<text>"; the host hands <text> on.
bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive) {
  const std::string quoted = json::write_compact(json::Value::string(name));
  std::string script = "(function () {\n'use strict';\n";
  script += "if (!window.chrome || !window.chrome.webview) return;\n";
  script += "var webview = window.chrome.webview;\n";
  script += "var post = webview.postMessage.bind(webview);\n";
  script += "var name = " + quoted + ";\n";
  script +=
      "var channel = {postMessage: function (text) { post(name + '\\n' + String(text)); }};\n";
  script += "window[name] = channel;\n";
  script += "window.webkit = window.webkit || {};\n";
  script += "window.webkit.messageHandlers = window.webkit.messageHandlers || {};\n";
  script += "window.webkit.messageHandlers[name] = channel;\n";
  script += "})();\n";
  when_ready(web_view, [script = wide(script), name,
                        receive = std::move(receive)](ICoreWebView2* core) {
    core->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
    EventRegistrationToken token{};  // lives as long as the view
    core->add_WebMessageReceived(
        on_message([name, receive](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
          CoText text;
          if (FAILED(args->TryGetWebMessageAsString(text.out()))) return S_OK;
          const std::string message = narrow(text.view());
          const auto line = first_line(message);
          if (line && line->first == name) receive(std::string(line->second));
          return S_OK;
        }).Get(),
        &token);
  });
  return true;
}

}  // namespace vestrane::kit
