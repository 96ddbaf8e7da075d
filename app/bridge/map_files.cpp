// The map files: the map card and the map file saved through a save dialog,
// and a map loaded back from a file chosen in an open dialog or dropped on
// the window.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/bridge/files.h"
#include "app/bridge/map_argument.h"
#include "app/bridge/save_record.h"
#include "app/svg_renderer/svg_renderer.h"

namespace vestrane::bridge {
namespace {

constexpr std::string_view SVG_FILTER = "SVG Files (*.svg)";
constexpr std::string_view SVG_NAME = "vestrane-cipher-map.svg";
constexpr std::string_view JSON_FILTER = "JSON Files (*.json)";
constexpr std::string_view JSON_NAME = "vestrane-cipher-map.json";
constexpr std::string_view LOAD_FAILED = "Failed to load file: ";
constexpr std::string_view NOT_A_MAP = "File does not contain a valid cipher map object.";
// Why a save that never asked for a file failed (the save record's reason).
constexpr const char* MAP_UNREADABLE = "the map could not be read";
// A generated map file is under 1 KiB; 1 MiB holds any map a person keeps,
// and the page checks and shows anything below it at once.
constexpr std::uint64_t MAX_MAP_FILE_SIZE = std::uint64_t{1} << 20;

// A file whose bytes are not UTF-8: not an answer the page gets, the call fails.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the map argument; nullopt when the text does not parse. An argument
// that is not a text is not taken: the page's call fails.
std::optional<json::Value> read_map_or_nothing(const json::Value& cipher_map_json) {
  try {
    return read_map_argument(cipher_map_json);
  } catch (const json::Error&) {
    return std::nullopt;
  }
}

// Asks the first window for a dialog; nullopt when asking fails or the user
// cancels.
std::optional<std::string> ask_or_cancel(FileDialog::Kind kind, std::string_view title,
                                         std::string_view filter,
                                         std::optional<std::string_view> suggested_name) {
  FileDialog dialog;
  dialog.kind = kind;
  dialog.title = std::string(title);
  dialog.filter = std::string(filter);
  if (suggested_name) dialog.suggested_name = std::string(*suggested_name);
  try {
    return ask_for_path(dialog);
  } catch (const DialogError&) {
    return std::nullopt;
  }
}

// Asks where to save, then replaces the file with the text, all or nothing;
// false on cancel or any failure of the dialog or the file system. The save
// record says which.
bool save_through_dialog(std::string_view title, std::string_view filter,
                         std::string_view suggested_name, std::string_view text) {
  std::optional<std::string> path;
  try {
    path = ask_for_path(FileDialog{FileDialog::Kind::kSave, std::string(title), std::string(filter),
                                   std::string(suggested_name)});
  } catch (const DialogError&) {
    save_record::failed("the save dialog could not be shown");
    return false;
  }
  if (!path) {
    save_record::cancelled();
    return false;
  }
  try {
    files::replace_text_file(files::path_from_utf8(*path), text);
  } catch (const std::system_error& e) {
    save_record::failed(save_record::reason_of(e));
    return false;
  }
  save_record::saved(*path);
  return true;
}

// The error reply of a load that failed, with the reason.
std::string load_failed(std::string_view reason) {
  return json::error_reply(std::string(LOAD_FAILED) + std::string(reason));
}

// Loads the map file at the path the user chose or dropped; "" when there is
// none.
std::string load_map_file(const std::optional<std::string>& path) {
  if (!path) return "";
  std::string bytes;
  try {
    // Only a regular file is read, and none far larger than a map, so that
    // a pipe, a device or a huge file never holds the window.
    bytes = files::read_file(files::path_from_utf8(*path), MAX_MAP_FILE_SIZE);
  } catch (const std::system_error& e) {
    if (e.code() == files::Refusal::kTooLarge) {
      return load_failed("The file is larger than 1 MiB, far too large for a map file.");
    }
    if (e.code() == files::Refusal::kNotARegularFile) {
      return load_failed("Not a regular file (a device, a pipe or another special file).");
    }
    return load_failed(e.code().message());
  }
  // Checked before reading the JSON, whose reader would call it a syntax fault.
  if (!files::is_valid_utf8(bytes)) throw EncodingError("the file is not valid UTF-8 text");
  json::Value value;
  try {
    value = json::parse(bytes);
  } catch (const json::Error& e) {
    return load_failed(e.what());
  }
  if (!value.is_object() || value.as_object().empty()) return json::error_reply(NOT_A_MAP);
  return json::write_compact(value);
}

}  // namespace

bool Bridge::save_svg(const json::Value& cipher_map_json) const {
  const auto cipher_map = read_map_or_nothing(cipher_map_json);
  if (!cipher_map) {
    save_record::failed(MAP_UNREADABLE);
    return false;
  }
  std::string card;
  try {
    card = svg_renderer::render_cipher_map_svg(*cipher_map);
  } catch (const svg_renderer::Error&) {
    save_record::failed("the map cannot be drawn as a card");
    return false;
  }
  return save_through_dialog("Save map card", SVG_FILTER, SVG_NAME, card);
}

bool Bridge::save_json(const json::Value& cipher_map_json) const {
  const auto cipher_map = read_map_or_nothing(cipher_map_json);
  if (!cipher_map) {
    save_record::failed(MAP_UNREADABLE);
    return false;
  }
  return save_through_dialog("Save map file", JSON_FILTER, JSON_NAME,
                             json::write_indented(*cipher_map, /*ascii_escaping=*/true));
}

std::string Bridge::load_json_file() const {
  return load_map_file(
      ask_or_cancel(FileDialog::Kind::kOpen, "Load map file", JSON_FILTER, std::nullopt));
}

std::string Bridge::load_dropped_file() const {
  std::optional<std::string> path;
  try {
    path = first_window().take_dropped_file();
  } catch (const DialogError&) {
    return "";
  }
  return load_map_file(path);
}

}  // namespace vestrane::bridge
