// The map files: the map card and the map file saved through a save dialog,
// and a map loaded back from a file chosen in an open dialog or dropped on
// the window.
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/bridge/text_file.h"
#include "app/svg_renderer/svg_renderer.h"

namespace vestrane::bridge {
namespace {

constexpr std::string_view SVG_FILTER = "SVG Files (*.svg)";
constexpr std::string_view SVG_NAME = "vestrane-cipher-map.svg";
constexpr std::string_view JSON_FILTER = "JSON Files (*.json)";
constexpr std::string_view JSON_NAME = "vestrane-cipher-map.json";
constexpr std::string_view LOAD_FAILED = "Failed to load file: ";
constexpr std::string_view NOT_A_MAP = "File does not contain a valid cipher map object.";

// A file whose bytes are not UTF-8: not an answer the page gets, the call fails.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the map argument; nullopt when the text does not parse. An argument
// that is not a text is not taken: the page's call fails.
std::optional<json::Value> read_map_argument(const json::Value& cipher_map_json) {
  if (!cipher_map_json.is_string()) throw ArgumentError("cipher_map_json must be a text");
  try {
    return json::parse(cipher_map_json.as_string());
  } catch (const json::Error&) {
    return std::nullopt;
  }
}

// Asks the first window for a dialog; nullopt when asking fails or the user
// cancels.
std::optional<std::string> ask_for_path(FileDialog::Kind kind, std::string_view title,
                                        std::string_view filter,
                                        std::optional<std::string_view> suggested_name) {
  FileDialog dialog;
  dialog.kind = kind;
  dialog.title = std::string(title);
  dialog.filter = std::string(filter);
  if (suggested_name) dialog.suggested_name = std::string(*suggested_name);
  try {
    return chosen_path(first_window().ask(dialog));
  } catch (const DialogError&) {
    return std::nullopt;
  }
}

// Asks where to save, then writes the text; false on cancel or any failure
// of the dialog or the file system.
bool save_through_dialog(std::string_view title, std::string_view filter,
                         std::string_view suggested_name, std::string_view text) {
  const auto path = ask_for_path(FileDialog::Kind::kSave, title, filter, suggested_name);
  if (!path) return false;
  try {
    text_file::write_text_file(text_file::path_from_utf8(*path), text);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Loads the map file at the path the user chose or dropped; "" when there is
// none.
std::string load_map_file(const std::optional<std::string>& path) {
  if (!path) return "";
  std::string bytes;
  try {
    bytes = text_file::read_text_file(text_file::path_from_utf8(*path));
  } catch (const std::system_error& e) {
    return json::error_reply(std::string(LOAD_FAILED) + e.code().message());
  }
  // Checked before reading the JSON, whose reader would call it a syntax fault.
  if (!text_file::is_valid_utf8(bytes)) throw EncodingError("the file is not valid UTF-8 text");
  json::Value value;
  try {
    value = json::parse(bytes);
  } catch (const json::Error& e) {
    return json::error_reply(std::string(LOAD_FAILED) + e.what());
  }
  if (!value.is_object() || value.as_object().empty()) return json::error_reply(NOT_A_MAP);
  return json::write_compact(value);
}

}  // namespace

bool Bridge::save_svg(const json::Value& cipher_map_json) const {
  const auto cipher_map = read_map_argument(cipher_map_json);
  if (!cipher_map) return false;
  std::string card;
  try {
    card = svg_renderer::render_cipher_map_svg(*cipher_map);
  } catch (const svg_renderer::Error&) {
    return false;
  }
  return save_through_dialog("Save map card", SVG_FILTER, SVG_NAME, card);
}

bool Bridge::save_json(const json::Value& cipher_map_json) const {
  const auto cipher_map = read_map_argument(cipher_map_json);
  if (!cipher_map) return false;
  return save_through_dialog("Save map file", JSON_FILTER, JSON_NAME,
                             json::write_indented(*cipher_map, /*ascii_escaping=*/true));
}

std::string Bridge::load_json_file() const {
  return load_map_file(
      ask_for_path(FileDialog::Kind::kOpen, "Load map file", JSON_FILTER, std::nullopt));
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
