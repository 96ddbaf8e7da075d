// The web engine under wxWebView on macOS: WKWebView (macOS 11 and later),
// called directly through the view that wxWebView hands out. Objective-C++,
// compiled with ARC. Written against WebKit's documented API; not built or
// run yet.
//
// What the view loads, refuses and injects is the engine policy's
// (engine_policy.h); this file is the glue to WKWebView.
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
#include <wx/webview.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "kit/engine_policy.h"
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

// Whether the policy lets the view go ahead with a request for this address.
using Decide = std::function<bool(Request, NSURL*)>;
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
- (instancetype)initWithDecide:(vestrane::kit::Decide)decide
                    navigation:(id<WKNavigationDelegate>)navigation
                            ui:(id<WKUIDelegate>)ui;
@end

@implementation VestraneFence {
  vestrane::kit::Decide allows_;
  id<WKNavigationDelegate> navigation_;  // wx's, kept alive here
  id<WKUIDelegate> ui_;
}

- (instancetype)initWithDecide:(vestrane::kit::Decide)decide
                    navigation:(id<WKNavigationDelegate>)navigation
                            ui:(id<WKUIDelegate>)ui {
  self = [super init];
  if (self != nil) {
    allows_ = std::move(decide);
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
  // No target frame: the action would open a new window.
  const vestrane::kit::Request request =
      action.targetFrame == nil        ? vestrane::kit::Request::kNewWindow
      : action.targetFrame.isMainFrame ? vestrane::kit::Request::kNavigation
                                       : vestrane::kit::Request::kFrameNavigation;
  if (!allows_(request, action.request.URL)) {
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
  const vestrane::kit::Request request =
      !response.canShowMIMEType ? vestrane::kit::Request::kDownload
      : response.isForMainFrame ? vestrane::kit::Request::kNavigation
                                : vestrane::kit::Request::kFrameNavigation;
  if (!allows_(request, response.response.URL)) {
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
  return nil;  // no new window, ever (Request::kNewWindow)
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

    Decide allows = [this](Request request, NSURL* url) {
      return url != nil && policy_->allows(request, utf8(url.absoluteString));
    };
    fence_ = [[VestraneFence alloc] initWithDecide:std::move(allows)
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
    add_script(channel_world_script(), world_);
    add_script(page_world_script(settings.text_select), WKContentWorld.pageWorld);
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
  // The page's file and folder as the policy finds them. The policy then
  // judges addresses against the page's URL as NSURL writes it, the form in
  // which WebKit reports it back.
  void locate_page(const std::string& page) {
    const EnginePolicy located = EnginePolicy::file_url(page);
    page_url_ = [NSURL fileURLWithPath:ns_text(utf8_of(located.file())) isDirectory:NO];
    folder_url_ = [NSURL fileURLWithPath:ns_text(utf8_of(located.folder())) isDirectory:YES];
    policy_ = EnginePolicy::file_url(utf8(page_url_.absoluteString));
  }

  bool is_page(NSURL* url) const {
    return url != nil && policy_->is_page(utf8(url.absoluteString));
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
    const bool from_page =
        frame != nil && frame.isMainFrame && is_page(frame.request.URL) && is_page(view_.URL);
    // Nothing runs for a call the policy refuses.
    if (auto refusal = refused_call(from_page, [message.body isKindOfClass:[NSString class]])) {
      answer->send(std::move(*refusal));
    } else {
      sink_(utf8(message.body), std::move(answer));
    }
  }

  WKWebView* view_;
  MessageSink sink_;
  NSURL* page_url_ = nil;
  NSURL* folder_url_ = nil;
  std::optional<EnginePolicy> policy_;  // set by locate_page()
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
