// What every web engine under the window does alike, written once: where the
// page is and what its address is, which address counts as the page, what
// the engine serves of the page's folder, what it refuses, the reply to a
// call it refuses, and every script it injects. An engine file (see
// web_engine.h) keeps only the glue to its own API and asks this layer.
// Free of wxWidgets and of every engine's headers, so all of it is tested
// without a display. Immutable once made; thread-safe.
//
// The scripts live in kit/scripts/*.js, each a function expression of one
// config object, and are embedded at build time; a script here is such a
// function called with its config, the very text the engine injects.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrane::kit {

// The page's origin where the engine serves its folder itself: WebKitGTK's
// app-private scheme and WebView2's private virtual host.
inline constexpr std::string_view WEBKIT_ORIGIN = "vestrane://app/";
inline constexpr std::string_view WEBVIEW2_ORIGIN = "https://vestrane.example/";
// The DOM event that tells the page of a drop (see drop_announcement_script).
inline constexpr std::string_view DROP_EVENT = "vestrane-drop";

// What an engine asks to do.
enum class Request {
  kNavigation,       // the view's own document goes to an address
  kFrameNavigation,  // a frame inside the page goes to an address
  kNewWindow,        // a new window or view
  kDownload,         // a response the view cannot show
};

struct ServedFile {
  std::filesystem::path path;
  std::string_view content_type;
};

class EnginePolicy {
 public:
  // `page` is what the start-up code gives: a UTF-8 file path or a "file:"
  // URL. served(): the engine serves the page's folder at `origin`
  // ("scheme://host/"), and the page's address is the origin and its file
  // name. file_url(): the engine loads the page as a file: URL, reading only
  // inside its folder.
  static EnginePolicy served(std::string_view page, std::string_view origin);
  static EnginePolicy file_url(std::string_view page);

  // The page's folder (its real path where it exists) and the page's file in it.
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& file() const { return file_; }
  // The address the engine loads.
  const std::string& address() const { return address_; }

  // Whether an address is the page's own, its fragment aside: the same
  // address, or for a file: URL page, a file: URL of the same file. A query
  // makes another address.
  bool is_page(std::string_view address) const;

  // Whether the engine goes ahead: only the view's own navigation to the
  // page. Frames, new windows and downloads never.
  bool allows(Request request, std::string_view address) const;

  // The file of the page's folder that an address at the origin names, with
  // its type; nullopt for another origin, an empty, "." or ".." step, an
  // escaped '/', '\' or NUL, a path that leaves the folder (through a link
  // too), what is not a regular file, or a type the page is not made of.
  // The query and fragment are not part of the file's name.
  std::optional<ServedFile> served_file(std::string_view address) const;

 private:
  EnginePolicy(std::string_view page, std::string_view origin);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::string origin_;  // empty for a file: URL page
  std::string address_;
};

// The Content-Security-Policy every served file carries: the page loads its
// own scripts and styles and nothing else.
std::string_view content_security_policy();

// The reply that refuses a call before it runs, or nullopt when the call goes
// on: a call from anything but the page's top document at the page's
// address, or a message that is not a text.
std::optional<std::string> refused_call(bool from_page, bool is_text);

// WebKitGTK and WKWebView: the relay, for the channel's own script world, and
// the page world's script (the call surface, and text selection off unless
// `text_select`). Both go in the top frame only, at document start.
std::string channel_world_script();
std::string page_world_script(bool text_select);

// WebView2: the one document-created script (relay, call surface, the
// host's drop and Ctrl+Q posts, text selection off unless `text_select`),
// which does nothing outside the top frame. The host's posts are
// "<WEBVIEW2_DROP_CHANNEL>\n" with the dropped files as additional objects,
// and "<WEBVIEW2_CLOSE_CHANNEL>\n".
inline constexpr std::string_view WEBVIEW2_DROP_CHANNEL = "vestrane-host-drop";
inline constexpr std::string_view WEBVIEW2_CLOSE_CHANNEL = "vestrane-host-close";
std::string webview2_document_script(bool text_select);

// The script that tells the page of a drop of these items (file names, UTF-8).
std::string drop_announcement_script(const std::vector<std::string>& names);

// A call as WebView2's relay posts it: "<channel>\n<token>\n<id>\n<message>",
// where the token (32 lower-case hex digits) names the document that asked.
struct WebView2Call {
  std::string token;
  std::string id;
  std::string message;
};
// The call in a posted text; nullopt for a text of another channel or one
// not so formed.
std::optional<WebView2Call> read_webview2_call(std::string_view posted);
// The text posted back for that call: "<token>\n<id>\n<reply>".
std::string webview2_answer(const WebView2Call& call, std::string_view reply);

// A path from UTF-8 text and back, the same on every system (a plain
// std::string path is the ANSI code page on Windows).
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_of(const std::filesystem::path& path);

// The local path a "file:" URL names: "file:///dir/a%20b", "file:/dir/x" or
// "file://localhost/dir/x"; nullopt for another host, a relative path, or an
// escaped '/' or NUL.
std::optional<std::filesystem::path> file_url_path(std::string_view url);

}  // namespace vestrane::kit
