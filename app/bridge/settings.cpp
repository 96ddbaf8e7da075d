/*
 * Reads, parses and writes the remembered settings kept in settings.json beside the thread file.
 * parse turns text into Settings and drops any member that is missing, of the wrong kind or out of
 * range; text turns Settings back into the file's JSON. One lazily loaded record (the file's path
 * and its settings) sits behind settings_mutex, and current() reads the file at its first use.
 * remember_window and remember_view copy the record, merge their change and hand it to store,
 * which writes the file only on a real change. The Bridge methods expose only the view members to
 * the page.
 */
#include "app/bridge/settings.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "app/bridge/bridge.h"
#include "app/bridge/files.h"
#include "app/json/json.h"

namespace vestrane::bridge::settings {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SETTINGS_FILE_NAME = "settings.json";
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t MAX_SETTINGS_FILE_SIZE = std::uint64_t{64} << 10;

// The record, read at the first use after setup().
std::mutex settings_mutex;
// An empty file path means no settings file is known; store then refuses every change.
struct Record {
  fs::path file;
  Settings settings;
};
// Empty until the first use, and again after forget(), which makes current() read the file anew.
std::optional<Record> record;

std::optional<long long> integer_of(const json::Value* value) {
  if (value == nullptr || value->kind() != json::Value::Kind::kInteger) return std::nullopt;
  const std::string_view digits = value->as_integer();
  long long n = 0;
  // The digit text must parse in full. A value beyond long long, such as "99999999999999999999",
  // fails from_chars and counts as missing.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

std::optional<int> within(const json::Value* value, long long low, long long high) {
  const auto n = integer_of(value);
  // Both bounds are inclusive: with zoom limits 25..400, 400 is kept and 401 counts as missing.
  // The bounds used here all fit in int, so the cast keeps the value.
  if (!n || *n < low || *n > high) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<bool> boolean_of(const json::Value* value) {
  if (value == nullptr || value->kind() != json::Value::Kind::kBoolean) return std::nullopt;
  return value->as_boolean();
}

std::optional<std::string> language_of(const json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const std::string_view tag = value->as_string();
  // An over-long tag, such as one of 36 characters, counts as missing; an empty tag passes because
  // the loop has nothing to reject.
  if (tag.size() > MAX_LANGUAGE_TAG) return std::nullopt;
  for (const char c : tag) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed) return std::nullopt;
  }
  return std::string(tag);
}

std::optional<WindowPlace> window_of(const json::Value* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  const json::ObjectView object = value->as_object();
  const auto x = within(object.find("x"), -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
  const auto y = within(object.find("y"), -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
  const auto width = within(object.find("width"), 1, MAX_WINDOW_SIDE);
  const auto height = within(object.find("height"), 1, MAX_WINDOW_SIDE);
  // All four numbers must be present and in range, or the whole window is dropped; a width of 0,
  // for example, loses x and y too. Only "maximized" may be missing, and it then defaults to
  // false.
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height, boolean_of(object.find("maximized")).value_or(false)};
}

constexpr std::string_view KEEPS_ALL = "all";
constexpr std::string_view KEEPS_ENCODED = "encoded";

std::optional<ThreadKeeps> thread_keeps_of(const json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  // The match is exact and case-sensitive: "All" counts as missing.
  if (value->as_string() == KEEPS_ALL) return ThreadKeeps::kAll;
  if (value->as_string() == KEEPS_ENCODED) return ThreadKeeps::kEncoded;
  return std::nullopt;
}

json::Value thread_keeps_value(ThreadKeeps keeps) {
  return json::Value::string(
      std::string(keeps == ThreadKeeps::kEncoded ? KEEPS_ENCODED : KEEPS_ALL));
}

// The members of the page's view that `settings` has, as the file and view_settings() write them.
void set_view_members(json::Object& out, const Settings& settings) {
  if (settings.zoom_percent) out.set("zoom_percent", json::Value::integer(*settings.zoom_percent));
  if (settings.live_output) out.set("live_output", json::Value::boolean(*settings.live_output));
  if (settings.thread_keeps) out.set("thread_keeps", thread_keeps_value(*settings.thread_keeps));
  if (settings.language) out.set("language", json::Value::string(*settings.language));
}

fs::path settings_file() {
  // With no thread file path the result is empty; read_settings then gives the defaults, and store
  // refuses to write.
  return THREAD_FILE.empty() ? fs::path() : THREAD_FILE.parent_path() / SETTINGS_FILE_NAME;
}

Settings read_settings(const fs::path& file) {
  if (file.empty()) return {};
  try {
    // The size cap makes an oversized file throw, and every exception here yields the defaults.
    return parse(files::read_file(file, MAX_SETTINGS_FILE_SIZE));
  } catch (const std::exception&) {
    return {};  // missing or unreadable: the defaults
  }
}

// The record, read now if it was not. Caller holds settings_mutex.
Record& current() {
  if (!record) {
    const fs::path file = settings_file();
    record = Record{file, read_settings(file)};
  }
  return *record;
}

// Makes `next` the remembered settings, writing the file when they changed.
// Caller holds settings_mutex.
bool store(Record& now, const Settings& next) {
  // Equal settings return true without touching the file, even when no file path is known.
  if (next == now.settings) return true;
  if (now.file.empty()) return false;
  try {
    files::replace_text_file(now.file, text(next), files::Permissions::kPrivate);
  } catch (const std::system_error&) {
    return false;
  }
  // Memory is updated only after the write succeeded. A failed write keeps the old settings, so a
  // later call compares against what the file still holds.
  now.settings = next;
  return true;
}

}  // namespace

Settings parse(std::string_view text) {
  json::Value value;
  try {
    value = json::parse(text);
  } catch (const json::Error&) {
    // Text that is not JSON, or JSON that is not an object, gives a Settings with every member
    // missing.
    return {};
  }
  if (!value.is_object()) return {};
  const json::ObjectView object = value.as_object();
  Settings out;
  out.window = window_of(object.find("window"));
  out.zoom_percent = within(object.find("zoom_percent"), MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
  out.live_output = boolean_of(object.find("live_output"));
  out.thread_keeps = thread_keeps_of(object.find("thread_keeps"));
  out.language = language_of(object.find("language"));
  return out;
}

std::string text(const Settings& settings) {
  json::Object out;
  if (settings.window) {
    const WindowPlace& w = *settings.window;
    json::Object window;
    window.set("x", json::Value::integer(w.x));
    window.set("y", json::Value::integer(w.y));
    window.set("width", json::Value::integer(w.width));
    window.set("height", json::Value::integer(w.height));
    window.set("maximized", json::Value::boolean(w.maximized));
    out.set("window", json::Value::object(std::move(window)));
  }
  set_view_members(out, settings);
  // Non-ASCII characters are written as escapes, and the text ends with a newline.
  return json::write_indented(json::Value::object(std::move(out)), /*ascii_escaping=*/true) + "\n";
}

void forget() {
  std::lock_guard lock(settings_mutex);
  record.reset();
}

Settings remembered() {
  std::lock_guard lock(settings_mutex);
  return current().settings;
}

bool remember_window(const WindowPlace& place) {
  std::lock_guard lock(settings_mutex);
  Record& now = current();
  // The view members are carried over unchanged, and only the window is replaced.
  Settings next = now.settings;
  next.window = place;
  return store(now, next);
}

bool remember_view(const Settings& view) {
  std::lock_guard lock(settings_mutex);
  Record& now = current();
  Settings next = now.settings;
  // Only members that `view` has override the stored ones, so leaving a member out never clears
  // it.
  if (view.zoom_percent) next.zoom_percent = view.zoom_percent;
  if (view.live_output) next.live_output = view.live_output;
  if (view.thread_keeps) next.thread_keeps = view.thread_keeps;
  if (view.language) next.language = view.language;
  return store(now, next);
}

}  // namespace vestrane::bridge::settings

namespace vestrane::bridge {

std::string Bridge::view_settings() const {
  const settings::Settings now = settings::remembered();
  json::Object out;
  // The window is never included; a reply reads like {"zoom_percent":125,"live_output":true}.
  settings::set_view_members(out, now);
  return json::write_compact(json::Value::object(std::move(out)));
}

bool Bridge::keep_view_settings(const json::Value& view_json) const {
  if (!view_json.is_string()) throw ArgumentError("view settings must be a text");
  // The argument is JSON text inside a string. Malformed text parses to an empty view, which
  // changes no member; store then sees equal settings and returns true without writing.
  return settings::remember_view(settings::parse(view_json.as_string()));
}

}  // namespace vestrane::bridge
