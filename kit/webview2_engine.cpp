// The web engine under wxWebView on Windows: WebView2 (wx's Edge backend),
// called directly through the ICoreWebView2 object that wxWebView hands out.
// Written against WebView2's documented interfaces; not built or run yet.
//
// What the view loads, refuses and injects, and the text of the messages
// between page and host, are the engine policy's (engine_policy.h); this
// file is the glue to WebView2.
//
// The page is served from a private virtual host, https://vestrane.example/,
// mapped to the page's own folder, which nothing but the page itself may
// reach. The view shows the page and nothing else: every navigation to
// another address (a link, location, a form, a drop, a frame) is cancelled
// when it starts, every new window is refused, downloads are cancelled.
//
// WebView2 has no script world of its own for the host, so the channel lives
// in the page's world: a relay script, injected before any page script and
// doing nothing outside the top document, takes the call surface's DOM
// events (see page_calls.h) and posts each call as a string to
// window.chrome.webview; the answer comes back with PostWebMessageAsString,
// with the token of the document that asked, and that document's relay
// hands it on as the reply event. No script is ever evaluated to answer, so
// the page's policy against eval holds. Messages are taken only from the top
// document at the page's own address; a call from anywhere else is answered
// as a failed call.
//
// The ICoreWebView2 object exists only once WebView2 has started, some time
// after wxWebView::New() returns: the engine sets itself up at the first idle
// time it is there, and loads the page then if it was asked to already.
//
// Message text on the wire, in both directions one string:
//   page -> host: "<channel>\n<token>\n<id>\n<message>" (the call surface's)
//                 "<channel>\n<text>"                   (a test channel)
//   host -> page: "<token>\n<id>\n<reply_text>"
// windows.h first: the headers after it build on its types.
// clang-format off
#include <windows.h>

#include <WebView2.h>
// clang-format on
#include <wrl/client.h>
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
#include "kit/engine_policy.h"
#include "kit/page_calls.h"
#include "kit/web_engine.h"

namespace vestrane::kit {
namespace {

using Microsoft::WRL::ComPtr;

// The host of WEBVIEW2_ORIGIN.
constexpr const wchar_t* HOST = L"vestrane.example";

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

// The answer to one call: the reply text with the call's token and id,
// posted to the top document, where the relay of the document that asked
// hands it on.
class WebView2Answer : public Answer {
 public:
  WebView2Answer(ComPtr<ICoreWebView2> core, WebView2Call call)
      : core_(std::move(core)), call_(std::move(call)) {}
  void send(std::string text) override {
    core_->PostWebMessageAsString(wide(webview2_answer(call_, text)).c_str());
  }

 private:
  ComPtr<ICoreWebView2> core_;
  WebView2Call call_;
};

class WebView2Engine : public WebEngine {
 public:
  WebView2Engine(wxWebView& web_view, const EngineSettings& settings, MessageSink sink)
      : web_view_(web_view),
        sink_(std::move(sink)),
        text_select_(settings.text_select),
        policy_(EnginePolicy::served(settings.page, WEBVIEW2_ORIGIN)),
        folder_(policy_.folder().wstring()),
        page_uri_(wide(policy_.address())) {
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
  bool allows(Request request, std::wstring_view uri) const {
    return policy_.allows(request, narrow(uri));
  }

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

    // Cancels what the policy does not allow.
    const auto refuse = [this](Request request, auto* args) {
      CoText uri;
      if (FAILED(args->get_Uri(uri.out())) || !allows(request, uri.view())) args->put_Cancel(TRUE);
      return S_OK;
    };
    core_->add_NavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                ICoreWebView2NavigationStartingEventArgs*>(
            [refuse](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              return refuse(Request::kNavigation, args);
            })
            .Get(),
        &navigation_token_);
    core_->add_FrameNavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                ICoreWebView2NavigationStartingEventArgs*>(
            [refuse](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              return refuse(Request::kFrameNavigation, args);
            })
            .Get(),
        &frame_navigation_token_);
    // Handled without a new view: no window opens, window.open() gets null.
    core_->add_NewWindowRequested(
        handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                ICoreWebView2NewWindowRequestedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
              CoText uri;
              if (FAILED(args->get_Uri(uri.out())) || !allows(Request::kNewWindow, uri.view())) {
                args->put_Handled(TRUE);
              }
              return S_OK;
            })
            .Get(),
        &new_window_token_);
    ComPtr<ICoreWebView2_4> core4;
    if (SUCCEEDED(core_.As(&core4))) {
      core4->add_DownloadStarting(
          handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                  ICoreWebView2DownloadStartingEventArgs*>(
              [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                ComPtr<ICoreWebView2DownloadOperation> download;
                CoText uri;
                if (FAILED(args->get_DownloadOperation(&download)) ||
                    FAILED(download->get_Uri(uri.out())) ||
                    !allows(Request::kDownload, uri.view())) {
                  args->put_Cancel(TRUE);
                }
                return S_OK;
              })
              .Get(),
          &download_token_);
    }

    // One script, so the relay is in place before the call surface; it does
    // nothing outside the top document.
    core_->AddScriptToExecuteOnDocumentCreated(wide(webview2_document_script(text_select_)).c_str(),
                                               nullptr);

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
    auto call = read_webview2_call(narrow(text.view()));
    if (!call) return;  // a test channel's, or no call
    std::string message = std::exchange(call->message, {});
    auto answer = std::make_unique<WebView2Answer>(core_, std::move(*call));
    CoText source;
    const bool from_page =
        SUCCEEDED(args->get_Source(source.out())) && policy_.is_page(narrow(source.view()));
    // Nothing runs for a call the policy refuses.
    if (auto refusal = refused_call(from_page, true)) {
      answer->send(std::move(*refusal));
      return;
    }
    sink_(std::move(message), std::move(answer));
  }

  wxWebView& web_view_;
  MessageSink sink_;
  bool text_select_;
  bool debug_ = false;
  bool load_wanted_ = false;
  EnginePolicy policy_;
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
