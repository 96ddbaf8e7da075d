// The Windows engine in a build without the WebView2 SDK (kit/wx_kit.cmake
// picks it where WebView2.h is not found). wxWidgets built without the SDK
// has no Edge backend either, so WxKit::create_window already stops before
// any web view with the runtime-missing message; this file keeps that so
// should anything reach the engine, and links the program without the SDK.
#include <stdexcept>
#include <string>

#include "kit/web_engine.h"

namespace vestrane::kit {

std::unique_ptr<WebEngine> attach_engine(wxWebView& /*web_view*/,
                                         const EngineSettings& /*settings*/, MessageSink /*sink*/) {
  throw std::runtime_error(WEBVIEW2_RUNTIME_MISSING);
}

void run_page_script(wxWebView& /*web_view*/, const std::string& /*script*/) {}

bool add_message_channel(wxWebView& /*web_view*/, const std::string& /*name*/,
                         std::function<void(std::string message)> /*receive*/) {
  return false;
}

}  // namespace vestrane::kit
