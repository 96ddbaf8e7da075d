/*
 * Decides what the web view may load, and builds the scripts and message framing it is given. An
 * EnginePolicy fixes one page at construction: folder_ is the page's folder, canonical where
 * possible, file_ is the page's path inside it, and address_ is the one URL the page is known by,
 * either a file: URL or origin_ followed by the escaped file name. is_page and allows admit
 * navigation only to that address, and served_file maps other addresses under origin_ to regular
 * files of a known type inside folder_. Every script builder calls a script with the JSON of
 * page_config, and WebView2 messages are framed as fields separated by line breaks.
 */
#include "kit/engine_policy.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "app/json/json.h"
#include "app/text/hex.h"
#include "kit/engine_scripts.h"
#include "kit/page_calls.h"

namespace vestrane::kit {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view FILE_SCHEME = "file:";

constexpr std::string_view NOT_THE_PAGE = "Only the program's own page may call it.";
constexpr std::string_view NOT_A_TEXT = "The program could not read this call: it is not a text.";

// %XX escapes decoded; nullopt for a broken escape, or an escaped '/' or NUL
// (or a NUL as it stands), which would make another path than the one named.
std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A '%' needs two more characters: for "%4" at the end, i + 2 equals the size and the text
      // is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = text::hex_value(text[i + 1]);
      const int low = text::hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      // An escaped slash would turn one step into two after decoding, as in "a%2Fb", and
      // served_file splits steps only after decoding.
      if (c == '/') return std::nullopt;
      i += 2;
    }
    // Checked after decoding, so both a raw NUL and "%00" are refused.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

// Every byte but the unreserved characters (and those in `keep`) as %XX.
std::string escaped(std::string_view text, std::string_view keep = {}) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Unreserved bytes pass unchanged; every other byte, including each byte of a multi-byte UTF-8
    // character, becomes three characters: a space gives "%20".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' ||
                       keep.find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += text::hex_digit(byte >> 4);
      out += text::hex_digit(byte & 0x0F);
    }
  }
  return out;
}

std::string_view without_fragment(std::string_view address) {
  // With no '#', find returns npos and substr(0, npos) keeps the whole address.
  return address.substr(0, address.find('#'));
}

// The type of each kind of file the page is made of; nullopt for the rest.
std::optional<std::string_view> content_type(const fs::path& file) {
  static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
      {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},
      {".svg", "image/svg+xml"}, {".png", "image/png"},      {".woff2", "font/woff2"},
  };
  // The comparison is exact, so case matters: a file ending in ".HTML" gets no type and is not
  // served.
  const std::string extension = utf8_of(file.extension());
  for (const auto& [known, type] : TYPES) {
    if (extension == known) return type;
  }
  return std::nullopt;
}

bool is_inside(const fs::path& folder, const fs::path& file) {
  // Compares whole path components, not characters: folder /a/b holds /a/b/c.html but not
  // /a/bc.html, and it does not hold itself, because the file must have a component left over.
  const auto [folder_end, file_end] =
      std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folder_end == folder.end() && file_end != file.end();
}

// A script of kit/scripts/ called with its arguments (JSON texts).
std::string called(std::string_view script, std::string_view arguments) {
  std::string text(script);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  text += "(";
  text += arguments;
  text += ");\n";
  return text;
}

// The config that the call surface and the relays share.
std::string page_config() {
  json::Array operations;
  // The operation names go into a JSON array of strings, in the order call_surface_names gives
  // them.
  for (const auto name : call_surface_names()) {
    operations.push_back(json::Value::string(std::string(name)));
  }
  json::Object config;
  config.set("name", json::Value::string(std::string(PAGE_CHANNEL)));
  config.set("call_event", json::Value::string(std::string(CALL_EVENT)));
  config.set("reply_event", json::Value::string(std::string(REPLY_EVENT)));
  config.set("operations", json::Value::array(std::move(operations)));
  return json::write_compact(json::Value::object(std::move(config)));
}

bool is_token(std::string_view token) {
  // Exactly 32 lowercase hex digits; an uppercase letter fails.
  return token.size() == 32 && std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool is_call_id(std::string_view id) {
  // One to sixteen decimal digits, with no sign.
  return !id.empty() && id.size() <= 16 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Cuts the text before the first line break off `rest`; nullopt without one.
std::optional<std::string_view> take_line(std::string_view& rest) {
  // A last field with no line break after it stays in `rest` and gives nullopt.
  const auto cut = rest.find('\n');
  if (cut == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest.substr(0, cut);
  rest.remove_prefix(cut + 1);
  return line;
}

}  // namespace

fs::path path_from_utf8(std::string_view text) {
  // The bytes are passed as a u8string, so the path reads them as UTF-8 whatever the platform's
  // narrow encoding.
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<fs::path> file_url_path(std::string_view url) {
  // The scheme is compared case-sensitively, so "FILE:" is not read.
  if (url.substr(0, FILE_SCHEME.size()) != FILE_SCHEME) return std::nullopt;
  std::string_view rest = url.substr(FILE_SCHEME.size());
  // Query and fragment are cut before decoding, so an escaped "?" stays part of the name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  // A reference with no leading '/', such as "file:x", is refused.
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  auto path = unescaped(rest);
  if (!path) return std::nullopt;
#ifdef _WIN32
  // "/C:/dir" is the drive path "C:/dir".
  if (path->size() >= 3 && (*path)[2] == ':') path->erase(0, 1);
#endif
  return path_from_utf8(*path);
}

EnginePolicy::EnginePolicy(std::string_view page, std::string_view origin) : origin_(origin) {
  // A page that is not a file: URL, or one that file_url_path refuses, is taken as a path just as
  // written.
  fs::path path = path_from_utf8(page);
  if (page.substr(0, FILE_SCHEME.size()) == FILE_SCHEME) {
    if (auto named = file_url_path(page)) path = std::move(*named);
  }
  path = fs::absolute(path).lexically_normal();
  std::error_code error;
  // weakly_canonical resolves links in the part that exists; with the error_code form a failure is
  // reported rather than thrown, and the lexically normalized parent is kept.
  const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
  folder_ = error ? path.parent_path() : folder;
  file_ = folder_ / path.filename();
  if (origin_.empty()) {
    const std::u8string generic_text = file_.generic_u8string();
    std::string generic(generic_text.begin(), generic_text.end());
    // On Windows the generic path "C:/x/p.html" gains a leading '/', and ':' is escaped because
    // only '/' is kept; file_url_path later decodes it and drops that slash, giving "C:/x/p.html".
    if (generic.empty() || generic.front() != '/') generic.insert(0, "/");
    address_ = "file://" + escaped(generic, "/");
  } else {
    // Served pages are named by the escaped file name alone, directly under the origin.
    address_ = origin_ + escaped(utf8_of(file_.filename()));
  }
}

EnginePolicy EnginePolicy::served(std::string_view page, std::string_view origin) {
  return {page, origin};
}

EnginePolicy EnginePolicy::file_url(std::string_view page) { return {page, {}}; }

bool EnginePolicy::is_page(std::string_view address) const {
  address = without_fragment(address);
  // When served, the address without its fragment must equal address_ exactly, so a query or any
  // other spelling is refused.
  if (!origin_.empty()) return address == address_;
  // file_url_path would drop a query, so an address with one is refused here, before the paths are
  // compared.
  if (address.find('?') != std::string_view::npos) return false;
  const auto path = file_url_path(address);
  return path && path->lexically_normal() == file_;
}

bool EnginePolicy::allows(Request request, std::string_view address) const {
  // Only navigations are allowed, and only to the page; every other kind of request is refused.
  return request == Request::kNavigation && is_page(address);
}

std::optional<ServedFile> EnginePolicy::served_file(std::string_view address) const {
  // Only in served mode, and only for addresses that start with the origin.
  if (origin_.empty() || address.substr(0, origin_.size()) != origin_) return std::nullopt;
  std::string_view rest = address.substr(origin_.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  const auto decoded = unescaped(rest);
  if (!decoded) return std::nullopt;
  fs::path relative;
  std::string_view steps(*decoded);
  while (true) {
    const auto slash = steps.find('/');
    const std::string_view step = steps.substr(0, slash);
    // Empty steps (from a leading, doubled or trailing '/'), "." and ".." are refused, and so is
    // any backslash, which Windows reads as a separator.
    if (step.empty() || step == "." || step == ".." || step.find('\\') != std::string_view::npos) {
      return std::nullopt;
    }
    relative /= path_from_utf8(step);
    if (slash == std::string_view::npos) break;
    steps.remove_prefix(slash + 1);
  }
  std::error_code error;
  // canonical fails for a file that does not exist and resolves every link, so the result is the
  // file's real location.
  const fs::path file = fs::canonical(folder_ / relative, error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  // Inside the folder, step by step: a link out of it does not count.
  if (!is_inside(folder_, file)) return std::nullopt;
  // Only the listed kinds of file are served; a real file of any other type gives nullopt.
  const auto type = content_type(file);
  if (!type) return std::nullopt;
  return ServedFile{file, *type};
}

std::string_view content_security_policy() {
  return "default-src 'none'; script-src 'self'; style-src 'self'; base-uri 'none'; "
         "form-action 'none'; frame-ancestors 'none'";
}

std::optional<std::string> refused_call(bool from_page, bool is_text) {
  // The sender is checked first, so a message from elsewhere is refused whatever its form.
  if (!from_page) return reply_text({false, {}, std::string(NOT_THE_PAGE)});
  if (!is_text) return reply_text({false, {}, std::string(NOT_A_TEXT)});
  return std::nullopt;
}

std::string channel_world_script() { return called(scripts::CHANNEL_RELAY, page_config()); }

std::string page_world_script(bool text_select) {
  const std::string config = page_config();
  std::string script = called(scripts::CALL_SURFACE, config);
  // With selection off, the no-selection script follows the call surface in the same text, called
  // with the same config.
  if (!text_select) script += called(scripts::NO_TEXT_SELECTION, config);
  return script;
}

std::string webview2_document_script(bool text_select) {
  // The scripts go into an array literal whose elements are the scripts' own source, separated by
  // a comma and a line break.
  std::string parts = "[\n";
  parts += scripts::WEBVIEW2_RELAY;
  parts += ",\n";
  parts += scripts::CALL_SURFACE;
  parts += ",\n";
  parts += scripts::WEBVIEW2_HOST;
  if (!text_select) {
    parts += ",\n";
    parts += scripts::NO_TEXT_SELECTION;
  }
  parts += "]";
  // The shared config is written, parsed back and extended with the two WebView2 channel names, so
  // its other fields always match page_config.
  json::Object config = json::parse(page_config()).take_object();
  config.set("drop_channel", json::Value::string(std::string(WEBVIEW2_DROP_CHANNEL)));
  config.set("close_channel", json::Value::string(std::string(WEBVIEW2_CLOSE_CHANNEL)));
  return called(scripts::TOP_FRAME_ONLY,
                json::write_compact(json::Value::object(std::move(config))) + ", " + parts);
}

std::string drop_announcement_script(const std::vector<std::string>& names) {
  json::Array list;
  for (const auto& name : names) list.push_back(json::Value::string(name));
  json::Object drop;
  drop.set("event", json::Value::string(std::string(DROP_EVENT)));
  drop.set("names", json::Value::array(std::move(list)));
  return called(scripts::DROP_ANNOUNCEMENT,
                json::write_compact(json::Value::object(std::move(drop))));
}

std::optional<WebView2Call> read_webview2_call(std::string_view posted) {
  const auto channel = take_line(posted);
  // A posted message has four fields: channel, token and call id each end in a line break, and the
  // rest, which may hold more line breaks, is the call text.
  if (!channel || *channel != PAGE_CHANNEL) return std::nullopt;
  const auto token = take_line(posted);
  if (!token || !is_token(*token)) return std::nullopt;
  const auto id = take_line(posted);
  if (!id || !is_call_id(*id)) return std::nullopt;
  return WebView2Call{std::string(*token), std::string(*id), std::string(posted)};
}

std::string webview2_answer(const WebView2Call& call, std::string_view reply) {
  // The reply is framed by the token and id the call came with; the channel name is not sent back.
  std::string text = call.token;
  text += '\n';
  text += call.id;
  text += '\n';
  text += reply;
  return text;
}

}  // namespace vestrane::kit
