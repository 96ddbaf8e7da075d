// The web engine under wxWebView on Windows: WebView2 (wx's Edge backend),
// called directly through the ICoreWebView2 object that wxWebView hands out.
// Written against WebView2's documented interfaces; compiled here against a
// declaration stub of them (tests/windows/WebView2.h), not yet run.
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
// after wxWebView::New() returns. wx 3.2's Edge backend keeps the address the
// view was created with until then and navigates to it as soon as the object
// exists, which raises wxEVT_WEBVIEW_NAVIGATING: that first navigation is the
// signal that WebView2 is ready (it is cancelled; nothing spins meanwhile).
// The engine then puts its script in place and loads the page once WebView2
// has confirmed the script, so the page never runs without it. When WebView2
// has not started within START_LIMIT, the user is told so and the window
// closes, rather than staying blank.
//
// The document script (engine_policy.h) also posts what only the page sees
// here: a file dropped on the page, with its File object
// (postMessageWithAdditionalObjects), which is how WebView2 gives the host
// the dropped file's path, kept for the page's load as on GTK; and Ctrl+Q,
// which WebView2's input window keeps from wxWidgets: the window then closes
// through the same path as its close button.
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
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/json/json.h"
#include "kit/engine_policy.h"
#include "kit/page_calls.h"
#include "kit/web_engine.h"

// MinGW's __uuidof reads the interface ids from these declarations; the
// WebView2 SDK's header gives them to MSVC only. One line for every interface
// this file asks for by id (handlers' QueryInterface, ComPtr::As).
#ifdef __MINGW32__
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca, 0x99, 0x23,
                0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3,
                0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07,
                0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc,
                0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf,
                0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventHandler, 0xefedc989, 0xc396, 0x41ca, 0x83, 0xf7,
                0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventHandler, 0x04d3fe1d, 0xab87, 0x42fb, 0xa8,
                0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c)
__CRT_UUID_DECL(ICoreWebView2_3, 0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72,
                0x78, 0x57)
__CRT_UUID_DECL(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b,
                0x13, 0x02)
__CRT_UUID_DECL(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0,
                0x8b, 0xdb)
__CRT_UUID_DECL(ICoreWebView2Settings3, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d,
                0xeb, 0x5e, 0xba)
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs2, 0x06fc7ab7, 0xc90c, 0x4297, 0x93, 0x89,
                0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e)
__CRT_UUID_DECL(ICoreWebView2File, 0xf2c19559, 0x6bc1, 0x4583, 0xa7, 0x57, 0x90, 0x02, 0x1b, 0xe9,
                0xaf, 0xec)
#endif

namespace vestrane::kit {
namespace {

using Microsoft::WRL::ComPtr;

// How long WebView2 may take to start before the user is told it did not.
constexpr auto START_LIMIT = std::chrono::seconds(30);
// How long a dropped map file waits for the page to load it (the page may
// first ask whether to replace an unsaved map).
constexpr auto DROP_KEPT_FOR = std::chrono::minutes(2);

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

// The jobs that wait for a view's ICoreWebView2, kept on the view itself.
class WaitingJobs final : public wxClientData {
 public:
  std::vector<std::function<void(ICoreWebView2*)>> jobs;
};

// Runs `job` once the view's ICoreWebView2 exists: now, or right after the
// view's start-up navigation (see the file's head), which is cancelled. Jobs
// that wait run in the order given.
void when_ready(wxWebView& web_view, std::function<void(ICoreWebView2*)> job) {
  if (ICoreWebView2* core = core_of(web_view)) {
    job(core);
    return;
  }
  auto* waiting = dynamic_cast<WaitingJobs*>(web_view.GetClientObject());
  if (waiting == nullptr) {
    waiting = new WaitingJobs;
    web_view.SetClientObject(waiting);  // the view owns it
    web_view.Bind(wxEVT_WEBVIEW_NAVIGATING, [&web_view](wxWebViewEvent& event) {
      event.Skip();
      auto* jobs = dynamic_cast<WaitingJobs*>(web_view.GetClientObject());
      ICoreWebView2* core = core_of(web_view);
      if (jobs == nullptr || jobs->jobs.empty() || core == nullptr) return;
      event.Veto();  // the start-up navigation: the engine loads the page itself
      // After WebView2's event, in the order the jobs were given.
      web_view.CallAfter(
          [core_ref = ComPtr<ICoreWebView2>(core), ready = std::exchange(jobs->jobs, {})] {
            for (const auto& ready_job : ready) ready_job(core_ref.Get());
          });
    });
    // The start-up navigation, should the view have been created without an
    // address; wx holds it until WebView2 has started.
    web_view.LoadURL(wxWebViewDefaultURLStr);
  }
  waiting->jobs.push_back(std::move(job));
}

// Calls `body` once, when the timer fires.
class OneShot final : public wxTimer {
 public:
  explicit OneShot(std::function<void()> body) : body_(std::move(body)) {}
  void Notify() override { body_(); }

 private:
  std::function<void()> body_;
};

// The names WebView2 gives its context menu's editing items: the ones the
// page's menu keeps, as on the other systems.
bool is_editing_item(std::wstring_view name) {
  static constexpr std::wstring_view KEPT[] = {
      L"cut",  L"copy", L"paste", L"pasteAndMatchStyle", L"selectAll",
      L"undo", L"redo", L"emoji", L"spellCheck"};
  for (const std::wstring_view kept : KEPT) {
    if (name == kept) return true;
  }
  return false;
}

// Keeps the editing items of a context menu and the separators between
// them; no menu at all when none is left.
void keep_editing_items(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  UINT32 count = 0;
  if (FAILED(args->get_MenuItems(&items)) || FAILED(items->get_Count(&count))) return;
  bool last_kept_is_separator = true;  // no separator at the top
  UINT32 index = 0;
  for (UINT32 seen = 0; seen < count; ++seen) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    if (FAILED(items->GetValueAtIndex(index, &item))) break;
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
    CoText name;
    item->get_Kind(&kind);
    item->get_Name(name.out());
    const bool separator = kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR;
    if (separator ? !last_kept_is_separator : is_editing_item(name.view())) {
      last_kept_is_separator = separator;
      ++index;
    } else {
      items->RemoveValueAtIndex(index);
    }
  }
  if (index > 0 && last_kept_is_separator) items->RemoveValueAtIndex(--index);
  if (index == 0) args->put_Handled(TRUE);  // handled by the host: no menu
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
    if (!core_) {
      start_limit_.StartOnce(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(START_LIMIT).count()));
    }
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
    ComPtr<ICoreWebView2_11> core11;
    if (SUCCEEDED(core_.As(&core11))) core11->remove_ContextMenuRequested(context_menu_token_);
  }

  WebView2Engine(const WebView2Engine&) = delete;
  WebView2Engine& operator=(const WebView2Engine&) = delete;

  void set_debug(bool debug) override {
    debug_ = debug;
    if (core_) apply_settings();
  }

  void load() override {
    load_wanted_ = true;
    if (core_ && script_ready_) core_->Navigate(page_uri_.c_str());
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

  std::optional<std::string> take_dropped_file() override {
    std::lock_guard lock(dropped_mutex_);
    std::optional<std::string> path = std::exchange(dropped_, std::nullopt);
    if (std::chrono::steady_clock::now() - dropped_at_ > DROP_KEPT_FOR) return std::nullopt;
    return path;
  }

 private:
  bool allows(Request request, std::wstring_view uri) const {
    return policy_.allows(request, narrow(uri));
  }

  void set_up(ICoreWebView2* core) {
    start_limit_.Stop();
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
    // The editing items only, as on the other systems; where the runtime
    // cannot filter the menu, no menu but while debugging.
    ComPtr<ICoreWebView2_11> core11;
    if (SUCCEEDED(core_.As(&core11))) {
      filters_menu_ = true;
      core11->add_ContextMenuRequested(
          handler<ICoreWebView2ContextMenuRequestedEventHandler, ICoreWebView2*,
                  ICoreWebView2ContextMenuRequestedEventArgs*>(
              [this](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
                if (!debug_) keep_editing_items(args);
                return S_OK;
              })
              .Get(),
          &context_menu_token_);
    }
    apply_settings();

    // One script, so the relay is in place before the call surface; it does
    // nothing outside the top document. The engine's own piece follows it.
    // The page loads once WebView2 has the script in place.
    const std::string script = webview2_document_script(text_select_);
    auto alive = alive_;
    core_->AddScriptToExecuteOnDocumentCreated(
        wide(script).c_str(),
        handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                LPCWSTR>([this, alive](HRESULT status, LPCWSTR) {
          if (!*alive) return S_OK;
          if (FAILED(status)) {
            fail("the web view did not take the program's page script.");
            return S_OK;
          }
          script_ready_ = true;
          if (load_wanted_) core_->Navigate(page_uri_.c_str());
          return S_OK;
        }).Get());
  }
  // Tells the user why the window cannot work and closes it: a window that
  // stayed blank would tell nothing.
  void fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    const std::string message = "Vestrane Desktop could not start: " + why;
    wxWindow* window = wxGetTopLevelParent(&web_view_);
    wxMessageBox(wxString::FromUTF8(message.data(), message.size()),
                 wxString::FromUTF8(STARTUP_FAILURE_TITLE), wxOK | wxICON_ERROR, window);
    if (window != nullptr) window->Close(true);
  }

  void apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(core_->get_Settings(&settings))) return;
    settings->put_AreDevToolsEnabled(debug_ ? TRUE : FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    if (!filters_menu_) settings->put_AreDefaultContextMenusEnabled(debug_ ? TRUE : FALSE);
    // Reload, print, find and the developer keys: only while debugging.
    ComPtr<ICoreWebView2Settings3> settings3;
    if (SUCCEEDED(settings.As(&settings3))) {
      settings3->put_AreBrowserAcceleratorKeysEnabled(debug_ ? TRUE : FALSE);
    }
  }

  void receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
    CoText text;
    if (FAILED(args->TryGetWebMessageAsString(text.out()))) return;  // not a string
    const std::string posted = narrow(text.view());
    const auto channel = first_line(posted);
    if (channel &&
        (channel->first == WEBVIEW2_DROP_CHANNEL || channel->first == WEBVIEW2_CLOSE_CHANNEL)) {
      CoText source;
      if (FAILED(args->get_Source(source.out())) || !policy_.is_page(narrow(source.view()))) {
        return;
      }
      if (channel->first == WEBVIEW2_DROP_CHANNEL) {
        keep_drop(args);
      } else {
        // After WebView2's event: the close may ask the page first.
        web_view_.CallAfter([this] {
          if (wxWindow* window = wxGetTopLevelParent(&web_view_)) window->Close();
        });
      }
      return;
    }
    auto call = read_webview2_call(posted);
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

  // The one regular file of a drop on the page, kept when it is a map file
  // (a ".json" name, as the page judges it); an earlier drop never stands
  // for a later one, and a refused drop is not readable later.
  void keep_drop(ICoreWebView2WebMessageReceivedEventArgs* args) {
    std::optional<std::string> path;
    ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> args2;
    ComPtr<ICoreWebView2ObjectCollectionView> objects;
    UINT32 count = 0;
    if (SUCCEEDED(ComPtr<ICoreWebView2WebMessageReceivedEventArgs>(args).As(&args2)) &&
        SUCCEEDED(args2->get_AdditionalObjects(&objects)) && objects &&
        SUCCEEDED(objects->get_Count(&count)) && count == 1) {
      ComPtr<IUnknown> object;
      ComPtr<ICoreWebView2File> file;
      CoText file_path;
      if (SUCCEEDED(objects->GetValueAtIndex(0, &object)) && SUCCEEDED(object.As(&file)) &&
          SUCCEEDED(file->get_Path(file_path.out()))) {
        const std::wstring name(file_path.view());
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        const bool regular = attributes != INVALID_FILE_ATTRIBUTES &&
                             (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        std::wstring extension = std::filesystem::path(name).extension().wstring();
        for (wchar_t& c : extension) {
          if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        }
        if (regular && extension == L".json") path = narrow(name);
      }
    }
    std::lock_guard lock(dropped_mutex_);
    dropped_ = std::move(path);
    dropped_at_ = std::chrono::steady_clock::now();
  }

  wxWebView& web_view_;
  MessageSink sink_;
  bool text_select_;
  bool debug_ = false;
  bool load_wanted_ = false;
  bool script_ready_ = false;
  bool filters_menu_ = false;
  bool failed_ = false;
  OneShot start_limit_{[this] {
    if (!core_) {
      fail(
          "the web view (Microsoft Edge WebView2) did not start. Reinstall the WebView2 Runtime "
          "from https://developer.microsoft.com/microsoft-edge/webview2/, then start Vestrane "
          "Desktop again.");
    }
  }};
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
  EventRegistrationToken context_menu_token_{};
  // Drops (any thread may take one).
  std::mutex dropped_mutex_;
  std::optional<std::string> dropped_;
  std::chrono::steady_clock::time_point dropped_at_;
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
