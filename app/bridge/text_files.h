// Whole text files encoded or decoded with the current map: an open dialog
// picks the text file, the text is converted, and a save dialog (with a
// suggested name) picks where the result is written, all or nothing, as UTF-8
// with the source's own line breaks (LF or CR LF, whatever the system).
//
// The work comes in steps so that the window can show the dialogs on its UI
// thread and read, convert and write elsewhere: check_map(), ask_source(),
// read_and_convert(), ask_destination(), write_result(). convert_file() runs
// them one after another on the calling thread.
//
// Every step answers the failures it takes with a reply, compact JSON text:
//   {"source":"<name>","characters":<n>,"saved":"<name>"}  written
//   ""                                                     cancelled at either dialog
//   {"error":"<prefix><description>"}                      with one of the prefixes
//     "Invalid cipher map JSON: ", "Failed to read file: ", "Encoding failed: ",
//     "Decoding failed: ", "Failed to save file: ".
// A map argument that is not a text throws ArgumentError (the call fails).
// No state: every function may run on any thread, dialogs on the one that
// the window asks them from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/json/json.h"

namespace vestrane::bridge::text_files {

enum class Direction { kEncode, kDecode };

// The one filter of both dialogs.
inline constexpr std::string_view TEXT_FILTER = "Text Files (*.txt)";
// The largest file read, as for map files.
inline constexpr std::uint64_t MAX_TEXT_FILE_SIZE = std::uint64_t{1} << 20;

// The name the save dialog suggests for the result of converting the file
// named `source_name`: "notes.txt" encodes to "notes.vestrane.txt" and
// "notes.vestrane.txt" decodes to "notes.txt". A decoded name that would be
// the source's own gets ".decoded" before ".txt", so the suggestion never
// replaces the file just read.
std::string suggested_name(Direction direction, std::string_view source_name);

// A conversion ready to be written.
struct Converted {
  std::string source_name;
  std::string text;
  std::uint64_t characters = 0;  // of the source text
  std::string suggested_name;
};

// A reply, or the step's value to go on with.
template <typename T>
using Step = std::variant<T, std::string>;

// The map text read as JSON; the error reply when it does not parse.
Step<json::Value> check_map(const json::Value& cipher_map_json);

// Asks for the text file to read. nullopt inside: cancelled.
Step<std::optional<std::string>> ask_source(Direction direction);

// Reads the file at `path` as UTF-8 text and converts it with the map.
Step<Converted> read_and_convert(Direction direction, const std::string& path,
                                 const json::Value& cipher_map);

// Asks where to write the result. nullopt inside: cancelled.
Step<std::optional<std::string>> ask_destination(Direction direction, const Converted& converted);

// Writes the result to `path` and answers the reply of the whole operation.
std::string write_result(const std::string& path, const Converted& converted);

// All the steps in order on the calling thread, dialogs included.
std::string convert_file(Direction direction, const json::Value& cipher_map_json);

}  // namespace vestrane::bridge::text_files
