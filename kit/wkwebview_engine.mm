// The web engine under wxWebView on macOS: WKWebView (macOS 11 and later),
// called directly through the view that wxWebView hands out. Objective-C++,
// compiled with ARC. Written against WebKit's documented API; not built or
// run yet.
//
// The page is loaded as a file with read access to its own folder only.
// The view shows the page and nothing else: every navigation to another
// address (a link, location, a form, a drop, a frame) is cancelled in the
// navigation delegate before it starts, every new window is refused in the
// UI delegate, and a response the view cannot show (a download) is
// cancelled. What the engine does not decide itself goes on to the delegates
// wxWidgets installed, so wx's own events keep working.
//
// The page's calls reach the program only through a message handler with
// reply that exists in a content world of its own, into which the relay
// script is injected in the main frame only. The page's world hands calls to
// it as DOM events (see page_calls.h), and each call's answer is the reply
// to its message: no script is evaluated to answer, so the page's policy
// against eval holds. A message is taken only from the main frame at the
// page's address; anything else is answered as a failed call.
#import <WebKit/WebKit.h>
#include <wx/filename.h>
#include <wx/webview.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "kit/page_calls.h"
#include "kit/web_engine.h"

#if !__has_feature(objc_arc)
#error "kit/wkwebview_engine.mm is written for ARC (-fobjc-arc)"
#endif

namespace vestrane::kit {
namespace {

NSString* ns_text(std::string_view text) {
  return [[NSString alloc] initWithBytes:text.data()
                                  length:text.size()
                                encoding:NSUTF8StringEncoding];
}

std::string utf8(NSString* text) {
  const char* bytes = text != nil ? [text UTF8String] : nullptr;
  return bytes != nullptr ? std::string(bytes) : std::string();
}

// The address without its fragment.
NSString* without_fragment(NSURL* url) {
  if (url == nil) return nil;
  NSURLComponents* parts = [NSURLComponents componentsWithURL:url resolvingAgainstBaseURL:YES];
  if (parts == nil) return nil;
  parts.fragment = nil;
  return parts.URL.absoluteString;
}

using PageCheck = std::function<bool(NSURL*)>;
using Receive = std::function<void(WKScriptMessage*, void (^)(id, NSString*))>;

}  // namespace
}  // namespace vestrane::kit

// Takes the page's calls from the channel's own world.
@interface VestraneChannel : NSObject <WKScriptMessageHandlerWithReply>
- (instancetype)initWithReceive:(vestrane::kit::Receive)receive;
- (void)stop;
@end

@implementation VestraneChannel {
  vestrane::kit::Receive receive_;
}

- (instancetype)initWithReceive:(vestrane::kit::Receive)receive {
  self = [super init];
  if (self != nil) receive_ = std::move(receive);
  return self;
}

- (void)stop {
  receive_ = nullptr;
}

- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id _Nullable reply, NSString* _Nullable error))reply {
  if (receive_) {
    receive_(message, reply);
  } else {
    reply(nil, @"The window is closing.");
  }
}
@end

// A test channel: plain messages, no reply.
@interface VestraneTestChannel : NSObject <WKScriptMessageHandler>
- (instancetype)initWithReceive:(std::function<void(std::string)>)receive;
@end

@implementation VestraneTestChannel {
  std::function<void(std::string)> receive_;
}

- (instancetype)initWithReceive:(std::function<void(std::string)>)receive {
  self = [super init];
  if (self != nil) receive_ = std::move(receive);
  return self;
}

- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message {
  if ([message.body isKindOfClass:[NSString class]]) receive_(vestrane::kit::utf8(message.body));
}
@end

// The view's navigation and UI delegate: decides what the view loads and
// opens, and passes everything else on to wxWidgets' own delegates.
@interface VestraneFence : NSObject <WKNavigationDelegate, WKUIDelegate>
- (instancetype)initWithPageCheck:(vestrane::kit::PageCheck)is_page
                       navigation:(id<WKNavigationDelegate>)navigation
                               ui:(id<WKUIDelegate>)ui;
@end

@implementation VestraneFence {
  vestrane::kit::PageCheck is_page_;
  id<WKNavigationDelegate> navigation_;  // wx's, kept alive here
  id<WKUIDelegate> ui_;
}

- (instancetype)initWithPageCheck:(vestrane::kit::PageCheck)is_page
                       navigation:(id<WKNavigationDelegate>)navigation
                               ui:(id<WKUIDelegate>)ui {
  self = [super init];
  if (self != nil) {
    is_page_ = std::move(is_page);
    navigation_ = navigation;
    ui_ = ui;
  }
  return self;
}

- (BOOL)respondsToSelector:(SEL)selector {
  return [super respondsToSelector:selector] || [navigation_ respondsToSelector:selector] ||
         [ui_ respondsToSelector:selector];
}

- (id)forwardingTargetForSelector:(SEL)selector {
  if ([navigation_ respondsToSelector:selector]) return navigation_;
  if ([ui_ respondsToSelector:selector]) return ui_;
  return [super forwardingTargetForSelector:selector];
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)action
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decide {
  if (action.targetFrame == nil || !is_page_(action.request.URL)) {
    decide(WKNavigationActionPolicyCancel);
    return;
  }
  SEL wx_decides = @selector(webView:decidePolicyForNavigationAction:decisionHandler:);
  if ([navigation_ respondsToSelector:wx_decides]) {
    [navigation_ webView:webView decidePolicyForNavigationAction:action decisionHandler:decide];
  } else {
    decide(WKNavigationActionPolicyAllow);
  }
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)response
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decide {
  if (!response.canShowMIMEType || !is_page_(response.response.URL)) {
    decide(WKNavigationResponsePolicyCancel);
    return;
  }
  SEL wx_decides = @selector(webView:decidePolicyForNavigationResponse:decisionHandler:);
  if ([navigation_ respondsToSelector:wx_decides]) {
    [navigation_ webView:webView decidePolicyForNavigationResponse:response decisionHandler:decide];
  } else {
    decide(WKNavigationResponsePolicyAllow);
  }
}

- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)action
                    windowFeatures:(WKWindowFeatures*)features {
  return nil;  // no new window, ever
}
@end

namespace vestrane::kit {
namespace {

constexpr const char* CHANNEL_WORLD = "vestrane-channel";

// The reply to one message: settles the promise that postMessage() returned
// in the relay, with a string.
class ReplyAnswer : public Answer {
 public:
  explicit ReplyAnswer(void (^reply)(id, NSString*)) : reply_(reply) {}
  void send(std::string text) override {
    if (reply_ == nil) return;
    reply_(ns_text(text), nil);
    reply_ = nil;
  }

 private:
  void (^reply_)(id, NSString*);
};

WKWebView* view_of(wxWebView& web_view) { return (__bridge WKWebView*)web_view.GetNativeBackend(); }

class WKWebViewEngine : public WebEngine {
 public:
  WKWebViewEngine(wxWebView& web_view, const EngineSettings& settings, MessageSink sink)
      : view_(view_of(web_view)), sink_(std::move(sink)) {
    if (view_ == nil) throw std::runtime_error("the web view has no engine");
    locate_page(settings.page);

    fence_ = [[VestraneFence alloc] initWithPageCheck:[this](NSURL* url) { return is_page(url); }
                                           navigation:wx_navigation_
                                                   ui:wx_ui_];
    view_.navigationDelegate = fence_;
    view_.UIDelegate = fence_;
    view_.allowsBackForwardNavigationGestures = NO;
    view_.allowsLinkPreview = NO;
    view_.configuration.preferences.javaScriptCanOpenWindowsAutomatically = NO;
    set_debug(false);

    channel_ = [[VestraneChannel alloc]
        initWithReceive:[this](WKScriptMessage* message, void (^reply)(id, NSString*)) {
          receive(message, reply);
        }];
    world_ = [WKContentWorld worldWithName:ns_text(CHANNEL_WORLD)];
    WKUserContentController* controller = view_.configuration.userContentController;
    [controller addScriptMessageHandlerWithReply:channel_
                                    contentWorld:world_
                                            name:ns_text(PAGE_CHANNEL)];
    add_script(channel_relay_script(), world_);
    const auto names = call_surface_names();
    add_script(page_api_script(names), WKContentWorld.pageWorld);
    if (!settings.text_select) {
      add_script("document.addEventListener('DOMContentLoaded', function () {"
                 " document.documentElement.style.userSelect = 'none'; });",
                 WKContentWorld.pageWorld);
    }
  }

  ~WKWebViewEngine() override {
    *alive_ = false;
    [channel_ stop];
    [view_.configuration.userContentController
        removeScriptMessageHandlerForName:ns_text(PAGE_CHANNEL)
                             contentWorld:world_];
    // wx's delegates back in place: the fence refers to this engine.
    if (view_.navigationDelegate == fence_) view_.navigationDelegate = wx_navigation_;
    if (view_.UIDelegate == fence_) view_.UIDelegate = wx_ui_;
  }

  WKWebViewEngine(const WKWebViewEngine&) = delete;
  WKWebViewEngine& operator=(const WKWebViewEngine&) = delete;

  void set_debug(bool debug) override {
    if (@available(macOS 13.3, *)) view_.inspectable = debug ? YES : NO;
  }

  void load() override { [view_ loadFileURL:page_url_ allowingReadAccessToURL:folder_url_]; }

  void evaluate(const std::string& expression,
                std::function<void(std::optional<std::string>)> done) override {
    NSString* script = ns_text("String(" + expression + ")");
    auto shared =
        std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
    auto alive = alive_;
    [view_ evaluateJavaScript:script
            completionHandler:^(id value, NSError* error) {
              if (!*alive) return;
              if (error != nil || ![value isKindOfClass:[NSString class]]) {
                (*shared)(std::nullopt);
              } else {
                (*shared)(utf8(value));
              }
            }];
  }

  // Not kept on this engine yet.
  std::optional<std::string> take_dropped_file() override { return std::nullopt; }

 private:
  void locate_page(const std::string& page) {
    const wxString text = wxString::FromUTF8(page.data(), page.size());
    wxFileName file =
        page.rfind("file:", 0) == 0 ? wxFileName::URLToFileName(text) : wxFileName(text);
    file.MakeAbsolute();
    page_url_ = [NSURL fileURLWithPath:ns_text(std::string(file.GetFullPath().utf8_str()))
                           isDirectory:NO];
    folder_url_ = [NSURL fileURLWithPath:ns_text(std::string(file.GetPath().utf8_str()))
                             isDirectory:YES];
    page_address_ = without_fragment(page_url_);
  }

  bool is_page(NSURL* url) const {
    NSString* address = without_fragment(url);
    return address != nil && [address isEqualToString:page_address_];
  }

  void add_script(const std::string& source, WKContentWorld* world) {
    WKUserScript* script =
        [[WKUserScript alloc] initWithSource:ns_text(source)
                               injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                            forMainFrameOnly:YES
                              inContentWorld:world];
    [view_.configuration.userContentController addUserScript:script];
  }

  void receive(WKScriptMessage* message, void (^reply)(id, NSString*)) {
    auto answer = std::make_unique<ReplyAnswer>(reply);
    WKFrameInfo* frame = message.frameInfo;
    if (frame == nil || !frame.isMainFrame || !is_page(frame.request.URL) || !is_page(view_.URL)) {
      // Only the program's own page may call it; nothing runs.
      answer->send(reply_text({false, {}, "Only the program's own page may call it."}));
    } else if (![message.body isKindOfClass:[NSString class]]) {
      answer->send(
          reply_text({false, {}, "The program could not read this call: it is not a text."}));
    } else {
      sink_(utf8(message.body), std::move(answer));
    }
  }

  WKWebView* view_;
  MessageSink sink_;
  NSURL* page_url_ = nil;
  NSURL* folder_url_ = nil;
  NSString* page_address_ = nil;
  VestraneFence* fence_ = nil;
  id<WKNavigationDelegate> wx_navigation_ = view_.navigationDelegate;
  id<WKUIDelegate> wx_ui_ = view_.UIDelegate;
  VestraneChannel* channel_ = nil;
  WKContentWorld* world_ = nil;
  // False once the engine is gone: an evaluation still under way then
  // answers no one.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<WebEngine> attach_engine(wxWebView& web_view, const EngineSettings& settings,
                                         MessageSink sink) {
  return std::make_unique<WKWebViewEngine>(web_view, settings, std::move(sink));
}

// evaluateJavaScript runs the script as it is, with no eval() around it.
void run_page_script(wxWebView& web_view, const std::string& script) {
  [view_of(web_view) evaluateJavaScript:ns_text(script) completionHandler:nil];
}

// window.webkit.messageHandlers.<name>.postMessage(text) in the page's world.
bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive) {
  WKWebView* view = view_of(web_view);
  if (view == nil) return false;
  VestraneTestChannel* channel = [[VestraneTestChannel alloc] initWithReceive:std::move(receive)];
  // The controller keeps the handler as long as it is registered.
  [view.configuration.userContentController addScriptMessageHandler:channel
                                                       contentWorld:WKContentWorld.pageWorld
                                                               name:ns_text(name)];
  return true;
}

}  // namespace vestrane::kit
