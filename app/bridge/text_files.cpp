/*
 * Converts a whole text file through a cipher map in either direction, as one sequence driven by
 * convert_file. Each step returns a Step that holds either its value or a finished error reply as
 * a string, and convert_file returns the first such reply unchanged. The order is: check the map,
 * ask for the source, read, validate and convert it, ask for the destination under a suggested
 * name, then write and build the reply. A cancelled dialog ends the sequence with an empty string.
 * The destination dialog and the write also report their outcome to save_record, for the page's
 * last_save query.
 */
#include "app/bridge/text_files.h"

#include <cctype>
#include <exception>
#include <system_error>
#include <utility>

#include "app/bridge/dialogs.h"
#include "app/bridge/files.h"
#include "app/bridge/map_argument.h"
#include "app/bridge/save_record.h"
#include "app/cipher/cipher.h"
#include "app/text/utf8.h"

namespace vestrane::bridge::text_files {
namespace {

constexpr std::string_view READ_FAILED = "Failed to read file: ";
constexpr std::string_view SAVE_FAILED = "Failed to save file: ";
constexpr std::string_view TXT = ".txt";
constexpr std::string_view ENCODED_TXT = ".vestrane.txt";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string reply_error(std::string_view prefix, std::string_view description) {
  return json::error_reply(std::string(prefix) + std::string(description));
}

bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Only the text's side is lowered, so `tail` must be given in lower case; "NOTES.TXT" matches
    // ".txt".
    if (std::tolower(static_cast<unsigned char>(end[i])) != tail[i]) return false;
  }
  return true;
}

// The name without `tail` (any case), when something is left before it.
std::optional<std::string_view> without(std::string_view name, std::string_view tail) {
  // A name that is only the tail, such as ".txt", gives nullopt, so no empty stem is ever
  // produced.
  if (name.size() <= tail.size() || !ends_with_ignoring_case(name, tail)) return std::nullopt;
  return name.substr(0, name.size() - tail.size());
}

// Code points of well-formed UTF-8: every byte that does not continue one.
std::uint64_t count_code_points(std::string_view text) {
  std::uint64_t count = 0;
  // Counts every byte that is_trail does not mark, so a two-byte "é" counts as one.
  for (const char c : text) count += text::utf8::is_trail(static_cast<unsigned char>(c)) ? 0 : 1;
  return count;
}

std::string file_name_of(const std::string& path) {
  return files::path_to_utf8(files::path_from_utf8(path).filename());
}

}  // namespace

std::string suggested_name(Direction direction, std::string_view source_name) {
  // Encoding: "notes.txt" becomes "notes.vestrane.txt", and "notes.md" becomes
  // "notes.md.vestrane.txt".
  if (direction == Direction::kEncode) {
    const std::string_view stem = without(source_name, TXT).value_or(source_name);
    return std::string(stem) + std::string(ENCODED_TXT);
  }
  // Decoding: "notes.vestrane.txt" becomes "notes.txt". "notes.txt" would map to itself and
  // becomes "notes.decoded.txt". "NOTES.TXT" becomes "NOTES.txt", which differs from the source by
  // case and is kept.
  if (const auto stem = without(source_name, ENCODED_TXT)) return std::string(*stem) + ".txt";
  const std::string_view stem = without(source_name, TXT).value_or(source_name);
  std::string name = std::string(stem) + ".txt";
  if (name == source_name) name = std::string(stem) + ".decoded.txt";
  return name;
}

Step<json::Value> check_map(const json::Value& cipher_map_json) {
  try {
    // Only json::Error is turned into a reply; any other exception leaves this function.
    return read_map_argument(cipher_map_json);
  } catch (const json::Error& e) {
    return reply_error("Invalid cipher map JSON: ", e.what());
  }
}

Step<std::optional<std::string>> ask_source(Direction direction) {
  const FileDialog dialog{FileDialog::Kind::kOpen,
                          direction == Direction::kEncode ? "Encode file" : "Decode file",
                          std::string(TEXT_FILTER), std::nullopt};
  try {
    // A nullopt path means the user closed the dialog. Cancelling the source is not recorded in
    // save_record; only the save side is.
    return ask_for_path(dialog);
  } catch (const DialogError&) {
    return reply_error(READ_FAILED, "The open dialog could not be shown.");
  }
}

Step<Converted> read_and_convert(Direction direction, const std::string& path,
                                 const json::Value& cipher_map) {
  std::string bytes;
  try {
    // Only a regular file, and none larger than the limit, so that a pipe,
    // a device or a huge file never holds the program.
    bytes = files::read_file(files::path_from_utf8(path), MAX_TEXT_FILE_SIZE);
  } catch (const std::system_error& e) {
    // Size and file-kind refusals get their own sentences; every other failure passes the system's
    // message through.
    if (e.code() == files::Refusal::kTooLarge) {
      return reply_error(READ_FAILED, "The file is larger than 1 MiB, the most converted at once.");
    }
    if (e.code() == files::Refusal::kNotARegularFile) {
      return reply_error(READ_FAILED,
                         "Not a regular file (a device, a pipe or another special file).");
    }
    return reply_error(READ_FAILED, e.code().message());
  }
  // Validity is checked first, so a byte-order mark is only reported for text that is otherwise
  // valid UTF-8.
  if (!files::is_valid_utf8(bytes)) {
    return reply_error(READ_FAILED, "The file is not UTF-8 text.");
  }
  // Files are UTF-8 without a byte-order mark; one would be converted as a
  // character of the text and written at the start of the result.
  if (bytes.starts_with(BYTE_ORDER_MARK)) {
    return reply_error(READ_FAILED,
                       "The file starts with a byte-order mark; save it as UTF-8 without one.");
  }
  Converted converted;
  converted.source_name = file_name_of(path);
  converted.characters = count_code_points(bytes);
  converted.suggested_name = suggested_name(direction, converted.source_name);
  // The bytes are moved into the JSON string and are not used afterwards.
  const json::Value text = json::Value::string(std::move(bytes));
  try {
    // Any exception from the cipher becomes a reply whose prefix names the direction.
    converted.text = direction == Direction::kEncode
                         ? cipher::encode_with_cipher_map(text, cipher_map)
                         : cipher::decode_with_cipher_map(text, cipher_map);
  } catch (const std::exception& e) {
    return reply_error(direction == Direction::kEncode ? "Encoding failed: " : "Decoding failed: ",
                       e.what());
  }
  return converted;
}

Step<std::optional<std::string>> ask_destination(Direction direction, const Converted& converted) {
  const FileDialog dialog{
      FileDialog::Kind::kSave,
      direction == Direction::kEncode ? "Save encoded file" : "Save decoded file",
      std::string(TEXT_FILTER), converted.suggested_name};
  try {
    std::optional<std::string> path = ask_for_path(dialog);
    // A cancelled save is recorded, so the page can tell it apart from a failure even though both
    // reach it as "".
    if (!path) save_record::cancelled();
    return path;
  } catch (const DialogError&) {
    // The record gets the lower-case phrase, while the reply gets a full sentence.
    save_record::failed("the save dialog could not be shown");
    return reply_error(SAVE_FAILED, "The save dialog could not be shown.");
  }
}

std::string write_result(const std::string& path, const Converted& converted) {
  try {
    // The result keeps the source's own line breaks (the converters copy CR and
    // LF as they are), so a file with CR LF lines is not given CR CR LF.
    files::replace_file(files::path_from_utf8(path), converted.text);
  } catch (const std::system_error& e) {
    // The record gets reason_of's lower-case phrase, while the reply keeps the system's message as
    // it is.
    save_record::failed(save_record::reason_of(e));
    return reply_error(SAVE_FAILED, e.code().message());
  }
  // Recorded only after replace_file returned, so "saved" always names a file that was written.
  save_record::saved(path);
  json::Object reply;
  reply.set("source", json::Value::string(converted.source_name));
  // The count is handed over as decimal text, so a 64-bit count keeps every digit.
  reply.set("characters", json::Value::integer(std::to_string(converted.characters)));
  reply.set("saved", json::Value::string(file_name_of(path)));
  return json::write_compact(json::Value::object(std::move(reply)));
}

std::string convert_file(Direction direction, const json::Value& cipher_map_json) {
  Step<json::Value> cipher_map = check_map(cipher_map_json);
  if (auto* reply = std::get_if<std::string>(&cipher_map)) return *reply;
  Step<std::optional<std::string>> source = ask_source(direction);
  if (auto* reply = std::get_if<std::string>(&source)) return *reply;
  const auto& source_path = std::get<std::optional<std::string>>(source);
  // An empty string tells the page that the source dialog was cancelled and nothing happened.
  if (!source_path) return "";
  Step<Converted> converted =
      read_and_convert(direction, *source_path, std::get<json::Value>(cipher_map));
  if (auto* reply = std::get_if<std::string>(&converted)) return *reply;
  const Converted& result = std::get<Converted>(converted);
  Step<std::optional<std::string>> destination = ask_destination(direction, result);
  if (auto* reply = std::get_if<std::string>(&destination)) return *reply;
  const auto& destination_path = std::get<std::optional<std::string>>(destination);
  // As with the source, a cancelled destination returns "" after ask_destination has recorded it.
  if (!destination_path) return "";
  return write_result(*destination_path, result);
}

}  // namespace vestrane::bridge::text_files
