// The web engine under wxWebView where no engine file of its own exists:
// wxWidgets' own calls. Messages come through wx's script message handler
// and are answered by script (wx's RunScriptAsync, which wraps the script in
// eval(), so a page whose policy forbids eval gets no answers here). The page
// is loaded as a file; navigation is not fenced and drops are not kept.
#include <wx/filename.h>
#include <wx/webview.h>

#include <stdexcept>
#include <utility>

#include "kit/page_calls.h"
#include "kit/web_engine.h"

namespace vestrane::kit {
namespace {

wxString from_utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

class ScriptAnswer : public Answer {
 public:
  explicit ScriptAnswer(wxWebView& web_view) : web_view_(web_view) {}
  void send(std::string text) override { run_page_script(web_view_, text); }

 private:
  wxWebView& web_view_;
};

class WxEngine : public WebEngine {
 public:
  WxEngine(wxWebView& web_view, const EngineSettings& settings, MessageSink sink)
      : web_view_(web_view), page_(settings.page) {
    if (!add_message_channel(web_view, std::string(PAGE_CHANNEL),
                             [this, sink = std::move(sink)](std::string message) {
                               sink(std::move(message), std::make_unique<ScriptAnswer>(web_view_));
                             })) {
      throw std::runtime_error("the web view offers no script message handler");
    }
    const auto names = call_surface_names();
    if (!web_view.AddUserScript(from_utf8(page_api_script(names, Transport::kChannel)),
                                wxWEBVIEW_INJECT_AT_DOCUMENT_START)) {
      throw std::runtime_error("the web view takes no user script");
    }
    if (!settings.text_select) {
      web_view.AddUserScript(
          "document.addEventListener('DOMContentLoaded', function () {"
          " document.documentElement.style.userSelect = 'none'; });");
    }
    set_debug(false);
  }

  ReplyForm reply_form() const override { return ReplyForm::kScript; }

  void set_debug(bool debug) override {
    web_view_.EnableAccessToDevTools(debug);
    web_view_.EnableContextMenu(debug);
  }

  void load() override {
    if (page_.rfind("file:", 0) == 0) {
      web_view_.LoadURL(from_utf8(page_));
    } else {
      web_view_.LoadURL(wxFileName::FileNameToURL(wxFileName(from_utf8(page_))));
    }
  }

  void evaluate(const std::string& /*expression*/,
                std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);  // no way to read a value back without eval()
  }

  std::optional<std::string> take_dropped_file() override { return std::nullopt; }

 private:
  wxWebView& web_view_;
  std::string page_;
};

}  // namespace

std::unique_ptr<WebEngine> attach_engine(wxWebView& web_view, const EngineSettings& settings,
                                         MessageSink sink) {
  return std::make_unique<WxEngine>(web_view, settings, std::move(sink));
}

void run_page_script(wxWebView& web_view, const std::string& script) {
  web_view.RunScriptAsync(from_utf8(script));
}

bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive) {
  if (!web_view.AddScriptMessageHandler(from_utf8(name))) return false;
  web_view.Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
                [name = from_utf8(name), receive = std::move(receive)](wxWebViewEvent& event) {
                  event.Skip();
                  if (event.GetMessageHandler() != name) return;
                  receive(std::string(event.GetString().utf8_str()));
                });
  return true;
}

}  // namespace vestrane::kit
