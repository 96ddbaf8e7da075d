// The web engine under wxWebView on GTK: WebKitGTK, called directly through
// its own headers.
//
// What the view loads, serves, refuses and injects is the engine policy's
// (engine_policy.h); this file is the glue to WebKitGTK.
//
// The page is served from an app-private scheme, vestrane://app/, out of the
// page's own folder (ui/ of the resource folder) and nothing else, so 'self'
// in the page's security policy means exactly the page's own files, where on
// a file: page it would admit a script from any file on the disk. Every
// response carries that policy as a header too, so it holds whatever the
// page's own <meta> says.
//
// The view shows the page and nothing else: every navigation to another
// address (a link, location, a form, a drop, a redirect, a frame) and every
// new window is refused in the policy decision, before it starts; the
// engine's "create" signal always answers with no view. Downloads are
// cancelled.
//
// The page's calls reach the program only through a message channel that
// exists in a script world of its own, into which the relay script is
// injected in the page's top frame only, and only at the page's address.
// The page's world hands calls to it as DOM events (see page_calls.h); no
// other document, frame or world ever sees the channel. A message that still
// arrives while the view is not on the page is answered as a failed call.
//
// wxWidgets connects its own handlers to the view's policy, new-window and
// context-menu signals; those are disconnected here so that this file alone
// decides.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/memory/spare_buffers.h"
#include "kit/engine_policy.h"
#include "kit/page_calls.h"
#include "kit/web_engine.h"

namespace vestrane::kit {
namespace {

// How long a dropped map file waits for the page to load it (the page may
// first ask whether to replace an unsaved map).
constexpr auto DROP_KEPT_FOR = std::chrono::minutes(2);

constexpr const char* SCHEME = "vestrane";
constexpr const char* CHANNEL_WORLD = "vestrane-channel";

struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// What the scheme serves. One web context per process (wxWidgets uses
// WebKit's default one), so one page folder: the window's.
std::shared_ptr<const EnginePolicy>& served_policy() {
  static std::shared_ptr<const EnginePolicy> policy;
  return policy;
}

void refuse_request(WebKitURISchemeRequest* request) {
  GError* error =
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The page has no such file.");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer /*data*/) {
  const auto& policy = served_policy();
  const auto file =
      policy ? policy->served_file(webkit_uri_scheme_request_get_uri(request)) : std::nullopt;
  if (!file) {
    refuse_request(request);
    return;
  }
  const std::string type(file->content_type);
  std::ifstream in(file->path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    refuse_request(request);
    return;
  }
  const gsize size = content.size();
  GBytes* bytes = g_bytes_new_take(g_memdup2(content.data(), size), size);
  Ref<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  Ref<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  // The headers replace everything set before them: the type comes after.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(content_security_policy()).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes them
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void cancel_download(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer /*data*/) {
  webkit_download_cancel(download);
}

// Once per process: the scheme on the default context, as a secure one (the
// page hashes with crypto.subtle, which needs a secure context).
void register_scheme(WebKitWebContext* context) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  webkit_web_context_register_uri_scheme(context, SCHEME, &serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), SCHEME);
  g_signal_connect(context, "download-started", G_CALLBACK(&cancel_download), nullptr);
}

std::string value_text(JSCValue* value) {
  const GText text(value != nullptr ? jsc_value_to_string(value) : nullptr);
  return text ? std::string(text.get()) : std::string();
}

// The direct reply to one message: settles the promise that postMessage()
// returned in the relay, with a string.
class WebKitAnswer : public Answer {
 public:
  WebKitAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~WebKitAnswer() override {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  WebKitAnswer(const WebKitAnswer&) = delete;
  WebKitAnswer& operator=(const WebKitAnswer&) = delete;

  // The text is the ASCII JSON of reply_text(). Handed over as bytes, which
  // the engine reads as UTF-8 straight into its one-byte string form (from a
  // C string it would first widen all of it to UTF-16).
  void send(std::string text) override {
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* string = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply_, string);
    g_object_unref(string);
    memory::keep_buffer(std::move(text));  // for the next large reply or result
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

class WebKitEngine : public WebEngine {
 public:
  WebKitEngine(wxWebView& web_view, const EngineSettings& settings, MessageSink sink)
      : view_(WEBKIT_WEB_VIEW(web_view.GetNativeBackend())),
        sink_(std::move(sink)),
        policy_(std::make_shared<const EnginePolicy>(
            EnginePolicy::served(settings.page, WEBKIT_ORIGIN))) {
    served_policy() = policy_;
    register_scheme(webkit_web_view_get_context(view_));

    // Only this file decides what the view loads, opens and offers.
    for (const char* signal : {"decide-policy", "create", "context-menu"}) {
      g_signal_handlers_disconnect_matched(
          view_, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
          g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, &web_view);
    }
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitEngine::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&WebKitEngine::on_create), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&WebKitEngine::on_context_menu), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(&WebKitEngine::on_drag_data), this);
    // The engine's own drop handler stops the signal's emission, so the drop
    // is seen through an emission hook, which runs before any handler.
    drop_hook_ = g_signal_add_emission_hook(g_signal_lookup("drag-drop", GTK_TYPE_WIDGET), 0,
                                            &WebKitEngine::on_drag_drop, this, nullptr);

    WebKitSettings* engine_settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(engine_settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(engine_settings, FALSE);

    manager_ = webkit_web_view_get_user_content_manager(view_);
    g_signal_connect(manager_, "script-message-with-reply-received::vestrane",
                     G_CALLBACK(&WebKitEngine::on_message), this);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(
            manager_, std::string(PAGE_CHANNEL).c_str(), CHANNEL_WORLD)) {
      throw std::runtime_error("the web view's page channel could not be registered");
    }
    const char* const allow[] = {policy_->address().c_str(), nullptr};
    add_script(webkit_user_script_new_for_world(
        channel_world_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, CHANNEL_WORLD, allow, nullptr));
    add_script(webkit_user_script_new(page_world_script(settings.text_select).c_str(),
                                      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
  }

  ~WebKitEngine() override {
    if (printing_) {
      g_signal_handlers_disconnect_by_data(printing_->operation, this);
      g_object_unref(printing_->operation);
    }
    g_signal_remove_emission_hook(g_signal_lookup("drag-drop", GTK_TYPE_WIDGET), drop_hook_);
    g_cancellable_cancel(cancellable_.get());
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(manager_, this);
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void set_debug(bool debug) override {
    debug_ = debug;
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), debug);
  }

  void load() override { webkit_web_view_load_uri(view_, policy_->address().c_str()); }

  void evaluate(const std::string& expression,
                std::function<void(std::optional<std::string>)> done) override {
    auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
    webkit_web_view_evaluate_javascript(view_, expression.c_str(),
                                        static_cast<gssize>(expression.size()), nullptr, nullptr,
                                        cancellable_.get(), &WebKitEngine::on_evaluated, pending);
  }

  // A print operation with its settings set beforehand runs without the
  // dialog; "Print to File" is GTK's own file printer. The settings are the
  // ones its print dialog gives for that printer (the printer and the file;
  // the paper and the orientation only in the page setup), so these prints
  // take the same way through printing as the user's.
  void print_to_file(const PrintToFile& job, const std::function<void(bool)>& done) override {
    if (printing_) {
      done(false);  // one print at a time
      return;
    }
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(job.pdf.c_str(), nullptr, &error);
    if (uri == nullptr) {
      g_error_free(error);
      done(false);
      return;
    }
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    GtkPaperSize* paper =
        gtk_paper_size_new(job.paper == "letter" ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_page_setup_set_orientation(
        setup, job.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_paper_size_free(paper);

    WebKitPrintOperation* operation = print_operation(settings, setup);
    g_object_unref(settings);
    g_object_unref(setup);
    printing_ = std::make_unique<Printing>(Printing{operation, false, done});
    g_signal_connect(operation, "failed", G_CALLBACK(&WebKitEngine::on_print_failed), this);
    g_signal_connect(operation, "finished", G_CALLBACK(&WebKitEngine::on_print_finished), this);
    webkit_print_operation_print(operation);
  }

  // The engine's own dialog prints as soon as it closes, with the settings
  // as the dialog gives them; this one lets them be completed first (see
  // print_operation). It offers what the engine's dialog offers: the engine
  // makes PDF and itself lays out copies, pages per sheet and scale.
  bool print_with_dialog() override {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    GtkWidget* dialog =
        gtk_print_unix_dialog_new(nullptr, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_manual_capabilities(
        print_dialog, static_cast<GtkPrintCapabilities>(
                          GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_NUMBER_UP |
                          GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_PAGE_SET |
                          GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                          GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
    gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
      GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print_dialog);
      WebKitPrintOperation* operation =
          print_operation(settings, gtk_print_unix_dialog_get_page_setup(print_dialog));
      g_object_unref(settings);
      // The operation lives until its print has ended.
      g_signal_connect(operation, "finished", G_CALLBACK(&g_object_unref), nullptr);
      webkit_print_operation_print(operation);
    }
    gtk_widget_destroy(dialog);
    return true;
  }

  std::optional<std::string> take_dropped_file() override {
    std::lock_guard lock(dropped_mutex_);
    std::optional<std::string> path = std::exchange(dropped_, std::nullopt);
    if (std::chrono::steady_clock::now() - dropped_at_ > DROP_KEPT_FOR) return std::nullopt;
    return path;
  }

 private:
  using Done = std::function<void(std::optional<std::string>)>;

  bool is_page(const char* uri) const { return uri != nullptr && policy_->is_page(uri); }

  // A print operation of the page with the settings and page setup, not yet
  // started. GTK's file printer writes PDF when the settings name no format,
  // yet then asks for landscape pages to be turned as for PostScript, which
  // draws them off the PDF's landscape sheet (a blank page); its print dialog
  // names none. Naming the format it writes keeps the two in step.
  WebKitPrintOperation* print_operation(GtkPrintSettings* settings, GtkPageSetup* setup) const {
    const bool to_file = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) != nullptr;
    if (to_file && !gtk_print_settings_has_key(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT)) {
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    }
    WebKitPrintOperation* operation = webkit_print_operation_new(view_);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, setup);
    return operation;
  }

  bool allows(Request request, const char* uri) const {
    return uri != nullptr && policy_->allows(request, uri);
  }

  void add_script(WebKitUserScript* script) {
    webkit_user_content_manager_add_script(manager_, script);
    webkit_user_script_unref(script);
  }

  static gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // WebKitGTK asks the same for the view and its frames; a frame never
    // loads in any case, since the page's security policy admits none.
    bool allowed = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      allowed =
          self->allows(Request::kNavigation,
                       webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const Request request = webkit_response_policy_decision_is_mime_type_supported(response)
                                  ? Request::kNavigation
                                  : Request::kDownload;
      allowed = self->allows(request, webkit_uri_request_get_uri(
                                          webkit_response_policy_decision_get_request(response)));
    } else {
      allowed = self->policy_->allows(Request::kNewWindow, {});
    }
    if (allowed) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  static GtkWidget* on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                              gpointer /*data*/) {
    return nullptr;  // no new window, ever (Request::kNewWindow)
  }

  // Keeps the editing items (Cut, Copy, Paste, Select all and their kin);
  // drops navigation, link, media and developer items. No menu when nothing
  // is left.
  static gboolean on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu,
                                  GdkEvent* /*event*/, WebKitHitTestResult* /*hit*/,
                                  gpointer data) {
    if (static_cast<WebKitEngine*>(data)->debug_) return FALSE;
    std::vector<WebKitContextMenuItem*> items;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
      items.push_back(WEBKIT_CONTEXT_MENU_ITEM(item->data));
    }
    bool last_kept_is_separator = true;  // no separator at the top
    for (WebKitContextMenuItem* item : items) {
      bool keep = false;
      if (webkit_context_menu_item_is_separator(item)) {
        keep = !last_kept_is_separator;
      } else {
        switch (webkit_context_menu_item_get_stock_action(item)) {
          case WEBKIT_CONTEXT_MENU_ACTION_CUT:
          case WEBKIT_CONTEXT_MENU_ACTION_COPY:
          case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
          case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
          case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
          case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
          case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
          case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
          case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
          case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
          case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
          case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
            keep = true;
            break;
          default:
            break;
        }
      }
      if (keep) {
        last_kept_is_separator = webkit_context_menu_item_is_separator(item);
      } else {
        webkit_context_menu_remove(menu, item);
      }
    }
    // A separator left at the end goes too.
    const guint count = webkit_context_menu_get_n_items(menu);
    if (count > 0) {
      WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
      if (webkit_context_menu_item_is_separator(last)) webkit_context_menu_remove(menu, last);
    }
    return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: no menu at all
  }

  // The path of a drag's data when it is one local regular file.
  static std::optional<std::string> one_regular_file(GtkSelectionData* data) {
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return std::nullopt;
    std::optional<std::string> path;
    if (uris[0] != nullptr && uris[1] == nullptr) {
      gchar* host = nullptr;
      const GText file(g_filename_from_uri(uris[0], &host, nullptr));
      const bool local =
          host == nullptr || host[0] == '\0' || std::string_view(host) == "localhost";
      g_free(host);
      struct stat status {};
      if (file && local && ::stat(file.get(), &status) == 0 && S_ISREG(status.st_mode)) {
        path = file.get();
      }
    }
    g_strfreev(uris);
    return path;
  }

  // The engine asks for a drag's data while it moves over the view, and maybe
  // again at the drop; the path counts only once that drag has been dropped.
  static void on_drag_data(GtkWidget* /*widget*/, GdkDragContext* context, gint /*x*/, gint /*y*/,
                           GtkSelectionData* data, guint /*info*/, guint /*time*/,
                           gpointer self_data) {
    auto* self = static_cast<WebKitEngine*>(self_data);
    if (gtk_selection_data_get_length(data) < 0) return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return;  // another of the drag's forms
    std::vector<std::string> names;
    for (gchar** uri = uris; *uri != nullptr; ++uri) names.push_back(display_name(*uri));
    g_strfreev(uris);
    self->drag_context_ = context;
    self->drag_file_ = one_regular_file(data);
    self->drag_names_ = std::move(names);
    if (self->dropped_context_ == context) self->keep_drop();
  }

  static bool has_map_file_name(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(g_ascii_tolower(c));
    return extension == ".json";
  }

  // The name a user knows a dragged item by: its file name, never its folder.
  static std::string display_name(const char* uri) {
    const GText file(g_filename_from_uri(uri, nullptr, nullptr));
    const GText name(file ? g_filename_display_basename(file.get()) : g_strdup(uri));
    return name.get();
  }

  // WebKit shows the page neither the files nor the addresses of a drag from
  // another program (dataTransfer.files stays empty), so the page learns of
  // each drop from the kit: how many items and their names, never their
  // paths. The page handles this event as it would a drop that named them.
  void announce_drop(const std::vector<std::string>& names) {
    if (!is_page(webkit_web_view_get_uri(view_))) return;
    const std::string script = drop_announcement_script(names);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, cancellable_.get(), nullptr, nullptr);
  }

  static gboolean on_drag_drop(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                               gpointer self_data) {
    auto* self = static_cast<WebKitEngine*>(self_data);
    if (count < 2 || g_value_get_object(&values[0]) != self->view_) return TRUE;
    auto* context = static_cast<GdkDragContext*>(g_value_get_object(&values[1]));
    self->dropped_context_ = context;
    {
      std::lock_guard lock(self->dropped_mutex_);
      self->dropped_.reset();  // an earlier drop never stands for this one
    }
    if (self->drag_context_ == context) self->keep_drop();
    return TRUE;  // the hook stays
  }

  // Only a file the page may load is kept: one map file (a ".json" name, as
  // the page judges it), for a short while. Anything else the page refuses,
  // and a refused drop must not be readable later.
  void keep_drop() {
    {
      std::lock_guard lock(dropped_mutex_);
      dropped_ = std::exchange(drag_file_, std::nullopt);
      if (dropped_ && !has_map_file_name(*dropped_)) dropped_.reset();
      dropped_at_ = std::chrono::steady_clock::now();
    }
    drag_context_ = nullptr;
    dropped_context_ = nullptr;
    announce_drop(std::exchange(drag_names_, {}));
  }

  static gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    auto answer = std::make_unique<WebKitAnswer>(reply, jsc_value_get_context(value));
    // Nothing runs for a call the policy refuses.
    if (auto refusal = refused_call(self->is_page(webkit_web_view_get_uri(self->view_)),
                                    jsc_value_is_string(value))) {
      answer->send(std::move(*refusal));
    } else {
      self->sink_(value_text(value), std::move(answer));
    }
    return TRUE;  // answered, now or later
  }

  // "failed" comes before "finished", which ends every print.
  static void on_print_failed(WebKitPrintOperation* /*operation*/, GError* /*error*/,
                              gpointer data) {
    static_cast<WebKitEngine*>(data)->printing_->failed = true;
  }

  static void on_print_finished(WebKitPrintOperation* operation, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    const std::unique_ptr<Printing> printing = std::move(self->printing_);
    g_signal_handlers_disconnect_by_data(operation, self);
    g_object_unref(operation);
    printing->done(!printing->failed);
  }

  static void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Done> done(static_cast<Done*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error != nullptr) {
      const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
      g_error_free(error);
      if (!cancelled) (*done)(std::nullopt);  // cancelled: the engine is gone
      return;
    }
    std::string text = value_text(value);
    g_object_unref(value);
    (*done)(std::move(text));
  }

  struct Printing {
    WebKitPrintOperation* operation;
    bool failed;
    std::function<void(bool)> done;
  };

  WebKitWebView* view_;
  WebKitUserContentManager* manager_ = nullptr;
  std::unique_ptr<Printing> printing_;  // the print to a file under way
  MessageSink sink_;
  std::shared_ptr<const EnginePolicy> policy_;
  bool debug_ = false;
  gulong drop_hook_ = 0;
  Ref<GCancellable> cancellable_{g_cancellable_new()};

  // Drops: the drag seen last (UI thread), and the file kept for the page.
  GdkDragContext* drag_context_ = nullptr;  // compared only, never used
  GdkDragContext* dropped_context_ = nullptr;
  std::optional<std::string> drag_file_;
  std::vector<std::string> drag_names_;  // the drag's file names, for the page
  std::mutex dropped_mutex_;
  std::optional<std::string> dropped_;
  std::chrono::steady_clock::time_point dropped_at_;
};

void on_channel_message(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result,
                        gpointer data) {
  (*static_cast<std::function<void(std::string)>*>(data))(
      value_text(webkit_javascript_result_get_js_value(result)));
}

void drop_channel(gpointer data, GClosure* /*closure*/) {
  delete static_cast<std::function<void(std::string)>*>(data);
}

}  // namespace

std::unique_ptr<WebEngine> attach_engine(wxWebView& web_view, const EngineSettings& settings,
                                         MessageSink sink) {
  if (web_view.GetNativeBackend() == nullptr)
    throw std::runtime_error("the web view has no engine");
  // The program's file dialogs add nothing to the desktop's recent files.
  if (GtkSettings* gtk = gtk_settings_get_default()) {
    g_object_set(gtk, "gtk-recent-files-enabled", FALSE, nullptr);
  }
  return std::make_unique<WebKitEngine>(web_view, settings, std::move(sink));
}

void run_page_script(wxWebView& web_view, const std::string& script) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view.GetNativeBackend()), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

bool add_message_channel(wxWebView& web_view, const std::string& name,
                         std::function<void(std::string message)> receive) {
  auto* view = WEBKIT_WEB_VIEW(web_view.GetNativeBackend());
  if (view == nullptr) return false;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  const std::string signal = "script-message-received::" + name;
  // The callback lives as long as the connection: WebKit drops it with the view.
  g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(&on_channel_message),
                        new std::function<void(std::string)>(std::move(receive)), &drop_channel,
                        static_cast<GConnectFlags>(0));
  return webkit_user_content_manager_register_script_message_handler(manager, name.c_str()) != 0;
}

}  // namespace vestrane::kit
