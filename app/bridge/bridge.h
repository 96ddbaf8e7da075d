// The page bridge: the operations that the front-end page calls.
//
// A Bridge has no state of its own; every operation works from its arguments
// and from files (the thread file, and files the user picks in a dialog on,
// or drops onto, the first window). The process keeps two records: what the
// last load_thread found, which last_thread_load tells, and how the last save
// through a dialog ended, which last_save tells; the settings file
// (settings.h) holds what the page asks to remember. Arguments arrive as JSON values, exactly as
// the page passed them, so an argument that is not a text is seen here. Each operation answers the
// failures it takes with its own reply (an error reply, false, "[]" or "");
// any exception that escapes an operation ends the page's call as a failed
// call (see dispatcher.h).
//
// setup() must run once, before the first Bridge is used: it forms the data
// folder path from HOME and creates the folder. It throws on failure.
// Operations may run on several threads at once; stores and loads of the
// thread file are serialised inside, and a store from a process that does not
// hold the data folder (hold_data_folder) takes its lock for the store.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/json/json.h"

namespace vestrane::bridge {

// An argument of the wrong kind that an operation does not take; never caught
// by the operation itself, so the page's call fails.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one-time set-up: forms the data folder and thread file paths and creates
// the data folder with its missing parents, letting go of the lock on an
// earlier data folder (hold_data_folder). Throws std::runtime_error (or a
// std::filesystem::filesystem_error) when that fails.
void setup();

// Takes the lock on the data folder for the rest of the process's life, after
// setup(). Other processes see it: a second program on the same data folder
// gets false here, and its stores answer false while this one runs. True when
// this process holds the lock (a second call changes nothing).
bool hold_data_folder();

// The thread file, "thread.json" in the data folder. Set by setup() before
// any operation runs and never changed afterwards.
extern std::filesystem::path THREAD_FILE;

class Bridge {
 public:
  // Cipher operations.
  std::string generate_map() const;
  std::string encode_text(const json::Value& text, const json::Value& cipher_map_json) const;
  std::string decode_text(const json::Value& encoded_text,
                          const json::Value& cipher_map_json) const;
  // Map files.
  bool save_svg(const json::Value& cipher_map_json) const;
  bool save_json(const json::Value& cipher_map_json) const;
  // Thread store.
  bool persist_thread(const json::Value& thread_json) const;
  std::string load_thread() const;
  bool save_thread(const json::Value& content) const;
  // Map files.
  std::string load_json_file() const;
  // What the last load_thread found, as compact JSON:
  // {"state":"ok"}, {"state":"missing"} or
  // {"state":"unreadable","reason":"<a sentence>","kept_as":"<path>"|null}.
  std::string last_thread_load() const;
  // Loads the file last dropped on the first window as load_json_file loads
  // a chosen one; "" when nothing dropped is waiting.
  std::string load_dropped_file() const;
  // How the last save through a save dialog (save_svg, save_json,
  // save_thread) ended, as compact JSON: {"state":"none"} before any,
  // {"state":"saved","name":"<the file's name, without its folder>"},
  // {"state":"cancelled"} or {"state":"failed","reason":"<a plain phrase>"}.
  std::string last_save() const;
  // The page's remembered view (settings.h), as compact JSON:
  // {"zoom_percent":<25..400>,"live_output":<bool>,"thread_keeps":"all"|"encoded",
  // "language":"<tag>"},
  // each member only when remembered.
  std::string view_settings() const;
  // Remembers the members of that form found in the JSON text `view_json`;
  // true when they are kept in the settings file. A text that is not such an
  // object changes nothing; an argument that is not a text fails the call.
  bool keep_view_settings(const json::Value& view_json) const;
};

}  // namespace vestrane::bridge
