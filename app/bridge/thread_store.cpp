// The thread store: the data folder, the thread file and the thread export.
//
// Stores and loads of the thread file are serialised by one mutex, and every
// store goes through text_file::replace_text_file(): the new thread is written
// to a new file in the data folder, flushed to the disk and renamed over the
// thread file. A store that fails (a full disk, the folder gone or read-only,
// a folder in the file's place) leaves the previous thread file byte for byte
// as it was, and a load never sees a half-written file.
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/bridge/text_file.h"

namespace vestrane::bridge {
namespace {

constexpr std::string_view DATA_FOLDER_NAME = ".vestrane";
constexpr std::string_view THREAD_FILE_NAME = "thread.json";
constexpr std::string_view EXPORT_FILTER = "Text Files (*.txt)";
constexpr std::string_view EXPORT_NAME = "vestrane-thread.txt";

// The data folder, set by setup(). The thread holds the user's messages, so a
// data folder made here is private to its owner.
std::filesystem::path DATA_DIR;

// Guards the thread file, the record of the last load and the folder lock.
std::mutex thread_file_mutex;

// What the last load_thread found.
struct LoadRecord {
  enum class State { kOk, kMissing, kUnreadable };
  State state = State::kOk;
  std::string reason;
  std::optional<std::filesystem::path> kept_as;
};
LoadRecord last_load;

// The data folder's lock, held for the process's life once hold_data_folder()
// took it.
text_file::FolderLock folder_lock;

// How long a store waits for another process to let go of the data folder.
constexpr auto FOLDER_LOCK_PATIENCE = std::chrono::seconds(2);
constexpr auto FOLDER_LOCK_RETRY = std::chrono::milliseconds(20);

// Takes the data folder's lock for one store into `lock`, trying again for a
// while; false when another process keeps it. Caller holds thread_file_mutex.
bool lock_for_store(text_file::FolderLock& lock) {
  const auto give_up = std::chrono::steady_clock::now() + FOLDER_LOCK_PATIENCE;
  while (!lock.try_lock(DATA_DIR)) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(FOLDER_LOCK_RETRY);
  }
  return true;
}

// One plain sentence on why the thread file's bytes are not a thread.
std::string unreadable_reason(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return "The file starts with a byte-order mark, which a thread file never has.";
  }
  if (!text_file::is_valid_utf8(bytes)) return "The file is not UTF-8 text.";
  try {
    const json::Value value = json::parse(bytes);
    if (!value.is_array()) return "The file holds JSON, but not a list of thread entries.";
  } catch (const json::Error& e) {
    return std::string("The file is not valid JSON (") + e.what() + ").";
  }
  return "";
}

}  // namespace

std::filesystem::path THREAD_FILE;

void setup() {
  {
    std::lock_guard lock(thread_file_mutex);
    folder_lock.unlock();  // a lock on an earlier data folder
  }
  DATA_DIR = text_file::home_folder() / DATA_FOLDER_NAME;
  text_file::create_private_folder(DATA_DIR);
  THREAD_FILE = DATA_DIR / THREAD_FILE_NAME;
}

bool hold_data_folder() {
  std::lock_guard lock(thread_file_mutex);
  try {
    return folder_lock.held() || folder_lock.try_lock(DATA_DIR);
  } catch (const std::system_error&) {
    return false;
  }
}

bool Bridge::persist_thread(const json::Value& thread_json) const {
  if (!thread_json.is_string()) return false;
  try {
    const std::string text =
        json::write_indented(json::parse(thread_json.as_string()), /*ascii_escaping=*/false);
    std::lock_guard lock(thread_file_mutex);
    // A process that does not hold the data folder holds it for the store, so
    // it never stores over a running program's thread unnoticed.
    text_file::FolderLock store_lock;
    if (!folder_lock.held() && !lock_for_store(store_lock)) return false;
    text_file::replace_text_file(THREAD_FILE, text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Bridge::load_thread() const {
  // Missing, unreadable, not UTF-8 (the reader refuses such bytes), not JSON
  // or not an array: the page starts with an empty thread, and the record
  // says what was found.
  std::lock_guard lock(thread_file_mutex);
  last_load = LoadRecord{};
  std::string bytes;
  try {
    bytes = text_file::read_text_file(THREAD_FILE);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) {
      last_load.state = LoadRecord::State::kMissing;
    } else {
      last_load.state = LoadRecord::State::kUnreadable;
      last_load.reason = "The file could not be read (" + e.code().message() + ").";
    }
    return "[]";
  }
  try {
    const json::Value thread = json::parse(bytes);
    if (thread.is_array()) return json::write_compact(thread);
  } catch (const json::Error&) {
  }
  last_load.state = LoadRecord::State::kUnreadable;
  last_load.reason = unreadable_reason(bytes);
  return "[]";
}

std::string Bridge::last_thread_load() const {
  LoadRecord record;
  {
    std::lock_guard lock(thread_file_mutex);
    record = last_load;
  }
  json::Object out;
  switch (record.state) {
    case LoadRecord::State::kOk:
      out.set("state", json::Value::string("ok"));
      break;
    case LoadRecord::State::kMissing:
      out.set("state", json::Value::string("missing"));
      break;
    case LoadRecord::State::kUnreadable:
      out.set("state", json::Value::string("unreadable"));
      out.set("reason", json::Value::string(record.reason));
      out.set("kept_as", record.kept_as ? json::Value::string(text_file::path_to_utf8(*record.kept_as))
                                        : json::Value());
      break;
  }
  return json::write_compact(json::Value::object(std::move(out)));
}

bool Bridge::save_thread(const json::Value& content) const {
  FileDialog dialog;
  dialog.kind = FileDialog::Kind::kSave;
  dialog.title = "Export thread";
  dialog.filter = std::string(EXPORT_FILTER);
  dialog.suggested_name = std::string(EXPORT_NAME);
  // Neither a failure to ask nor one of the file system is taken here: the
  // page's call fails and the page tells the user.
  const std::optional<std::string> path = chosen_path(first_window().ask(dialog));
  if (!path) return false;
  // Content that is not a text fails the call before the chosen file is touched.
  if (!content.is_string()) throw ArgumentError("content must be a text");
  text_file::write_text_file(text_file::path_from_utf8(*path), content.as_string());
  return true;
}

}  // namespace vestrane::bridge
