// The thread store: the data folder, the thread file and the thread export.
//
// Stores and loads of the thread file are serialised by one mutex, and every
// store goes through files::replace_text_file(): the new thread is written to
// a new file in the data folder, flushed to the disk and put in the thread
// file's place. A store that fails (a full disk, a file-size limit, the folder
// gone or read-only, a folder in the file's place, a thread file the user may
// not write) leaves the previous thread file byte for byte as it was, and a
// load never sees a half-written file. A thread file that is a link is stored
// through to its target, and the link stays.
//
// Bytes in the thread file that are not a thread (cut short, not UTF-8, not
// JSON, not an array, or not readable at all) are never stored over unseen:
// before a store replaces a thread file that this process has neither
// written nor read as a thread, it reads it, and if it is not a thread, keeps
// its bytes aside as "thread.unreadable-<UTC time>.json" (private) first; a
// load that finds such bytes keeps them aside at once, so the page can say
// where. Bytes kept aside once (by any run) are not kept again. When they
// cannot be kept, the store answers false.
//
// Stores hold the data folder's lock: a process that holds it for its life
// (hold_data_folder) stores at once, as long as the folder it holds is still
// the one at the data folder's path (else the store answers false); any
// other takes it for the store. Under
// the lock, temporary files that an ended store left in the data folder are
// removed, so no old thread outlives a store.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/bridge/bridge.h"
#include "app/bridge/dialogs.h"
#include "app/bridge/files.h"
#include "app/bridge/save_record.h"
#include "app/bridge/settings.h"

namespace vestrane::bridge {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DATA_FOLDER_NAME = ".vestrane";
constexpr std::string_view THREAD_FILE_NAME = "thread.json";
constexpr std::string_view EXPORT_FILTER = "Text Files (*.txt)";
constexpr std::string_view EXPORT_NAME = "vestrane-thread.txt";

// The data folder, set by setup(). The thread holds the user's messages, so a
// data folder made here is private to its owner.
fs::path DATA_DIR;

// Guards the thread file and everything below.
std::mutex thread_file_mutex;

// What the last load_thread found.
struct LoadRecord {
  enum class State { kOk, kMissing, kUnreadable };
  State state = State::kOk;
  std::string reason;
  std::optional<fs::path> kept_as;
};
LoadRecord last_load;

// The state of the thread file that may be stored over without a look: one
// this process wrote or read as a thread, or whose bytes it kept aside.
std::optional<files::Identity> known_thread;

// The data folder's lock, held for the process's life once hold_data_folder()
// took it.
files::FolderLock folder_lock;

// How long a store waits for another process to let go of the data folder.
constexpr auto FOLDER_LOCK_PATIENCE = std::chrono::seconds(2);
constexpr auto FOLDER_LOCK_RETRY = std::chrono::milliseconds(20);

// Takes the data folder's lock for one store into `lock`, trying again for a
// while; false when another process keeps it.
bool lock_for_store(files::FolderLock& lock) {
  const auto give_up = std::chrono::steady_clock::now() + FOLDER_LOCK_PATIENCE;
  while (!lock.try_lock(DATA_DIR)) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(FOLDER_LOCK_RETRY);
  }
  return true;
}

// Removes the temporary thread files that ended stores left behind. Only
// under the data folder's lock, when no store of any process is running.
void remove_stale_temporaries() {
  std::error_code error;
  for (fs::directory_iterator it(DATA_DIR, error), end; !error && it != end; it.increment(error)) {
    if (files::is_temporary_name(files::path_to_utf8(it->path().filename()), THREAD_FILE_NAME)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Why the thread file's bytes are not a thread, in one plain sentence; empty
// when they are one.
std::string why_not_a_thread(std::string_view bytes) {
  if (bytes.empty()) return "The file is empty.";
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return "The file starts with a byte-order mark, which a thread file never has.";
  }
  if (!files::is_valid_utf8(bytes)) return "The file is not UTF-8 text.";
  try {
    if (!json::parse(bytes).is_array()) {
      return "The file holds JSON, but not a list of thread entries.";
    }
  } catch (const json::Error& e) {
    return std::string("The file is not valid JSON (") + e.what() + ").";
  }
  return "";
}

// "20261215T094812Z": the time now in UTC, for names.
std::string utc_stamp() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto today = floor<days>(now);
  const year_month_day date{today};
  const hh_mm_ss time{now - today};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// A copy of the bytes kept aside earlier (by this or an earlier run), so that
// a thread file that stays damaged is kept once, not once per start.
std::optional<fs::path> kept_already(std::string_view bytes) {
  std::error_code error;
  for (fs::directory_iterator it(DATA_DIR, error), end; !error && it != end; it.increment(error)) {
    const std::string name = files::path_to_utf8(it->path().filename());
    if (!name.starts_with("thread.unreadable-") || !name.ends_with(".json")) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->file_size(ignored) != bytes.size()) continue;
    try {
      if (files::read_file(it->path(), bytes.size()) == bytes) return it->path();
    } catch (const std::system_error&) {
      // Not readable: not a copy that can be counted on.
    }
  }
  return std::nullopt;
}

// Keeps the bytes aside in the data folder under a new private name, unless
// a copy of them is there already; the path, or nullopt when they could not
// be kept.
std::optional<fs::path> keep_aside(std::string_view bytes) {
  if (std::optional<fs::path> copy = kept_already(bytes)) return copy;
  const std::string stem = "thread.unreadable-" + utc_stamp();
  for (int n = 1; n <= 100; ++n) {
    const fs::path path =
        DATA_DIR / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".json");
    try {
      if (files::create_private_file(path, bytes)) return path;
    } catch (const std::system_error&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Makes sure that replacing the thread file loses nothing: true when there
// is no thread file, when it is the one known, when it holds a thread, or
// when its bytes were kept aside now. Caller holds thread_file_mutex.
bool safe_to_store_over() {
  const std::optional<files::Identity> now = files::identify(THREAD_FILE);
  if (!now || now == known_thread) return true;
  const std::string bytes = files::read_file(THREAD_FILE);
  return why_not_a_thread(bytes).empty() || keep_aside(bytes);
}

}  // namespace

fs::path THREAD_FILE;

void setup() {
  files::prepare_process();
  std::lock_guard lock(thread_file_mutex);
  folder_lock.unlock();  // a lock on an earlier data folder
  known_thread.reset();
  last_load = LoadRecord{};
  DATA_DIR = files::home_folder() / DATA_FOLDER_NAME;
  files::create_private_folder(DATA_DIR);
  THREAD_FILE = DATA_DIR / THREAD_FILE_NAME;
  settings::forget();  // read again from this data folder
}

bool hold_data_folder() {
  std::lock_guard lock(thread_file_mutex);
  try {
    if (folder_lock.held()) return true;
    if (!folder_lock.try_lock(DATA_DIR)) return false;
  } catch (const std::system_error&) {
    return false;
  }
  remove_stale_temporaries();
  return true;
}

bool Bridge::persist_thread(const json::Value& thread_json) const {
  if (!thread_json.is_string()) return false;
  try {
    const std::string text =
        json::write_indented(json::parse(thread_json.as_string()), /*ascii_escaping=*/false);
    std::lock_guard lock(thread_file_mutex);
    // A process that does not hold the data folder holds it for the store, so
    // it never stores over a running program's thread unnoticed.
    files::FolderLock store_lock;
    if (!folder_lock.held() && !lock_for_store(store_lock)) return false;
    // The folder held may have been moved aside, and another program may
    // hold the one now at its path: storing there would store over it.
    if (folder_lock.held() && !folder_lock.is_at(DATA_DIR)) return false;
    remove_stale_temporaries();
    if (!safe_to_store_over()) return false;
    // The thread holds the user's messages: private, whatever it was before.
    known_thread = files::replace_text_file(THREAD_FILE, text, files::Permissions::kPrivate);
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
  std::optional<files::Identity> identity;
  try {
    identity = files::identify(THREAD_FILE);
    bytes = files::read_file(THREAD_FILE);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) {
      last_load.state = LoadRecord::State::kMissing;
    } else {
      last_load.state = LoadRecord::State::kUnreadable;
      last_load.reason = "The file could not be read (" + e.code().message() + ").";
    }
    return "[]";
  } catch (const std::bad_alloc&) {
    last_load.state = LoadRecord::State::kUnreadable;
    last_load.reason = "The file could not be read (there is not enough memory for it).";
    return "[]";
  } catch (const std::exception& e) {
    last_load.state = LoadRecord::State::kUnreadable;
    last_load.reason = std::string("The file could not be read (") + e.what() + ").";
    return "[]";
  }
  try {
    // The usual thread is rewritten straight from its text; the reader takes
    // the rest (and finds what is wrong with the text).
    if (std::optional<std::string> reply = json::compact_array_text(bytes)) {
      known_thread = identity;
      return std::move(*reply);
    }
    const json::Value thread = json::parse(bytes);
    if (thread.is_array()) {
      known_thread = identity;
      return json::write_compact(thread);
    }
  } catch (const std::exception&) {
  }
  last_load.state = LoadRecord::State::kUnreadable;
  last_load.reason = why_not_a_thread(bytes);
  // Bytes that this process stored itself came from the page, which has them.
  if (identity == known_thread) return "[]";
  last_load.kept_as = keep_aside(bytes);
  if (last_load.kept_as) known_thread = identity;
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
      out.set("kept_as", record.kept_as ? json::Value::string(files::path_to_utf8(*record.kept_as))
                                        : json::Value());
      break;
  }
  return json::write_compact(json::Value::object(std::move(out)));
}

bool Bridge::save_thread(const json::Value& content) const {
  const FileDialog dialog{FileDialog::Kind::kSave, "Export thread", std::string(EXPORT_FILTER),
                          std::string(EXPORT_NAME)};
  // Neither a failure to ask nor one of the file system is taken here: the
  // page's call fails and the page tells the user. The save record notes
  // each outcome first.
  std::optional<std::string> path;
  try {
    path = ask_for_path(dialog);
  } catch (const DialogError&) {
    save_record::failed("the save dialog could not be shown");
    throw;
  }
  if (!path) {
    save_record::cancelled();
    return false;
  }
  // Content that is not a text fails the call before the chosen file is touched.
  if (!content.is_string()) {
    save_record::failed("the export text is not a text");
    throw ArgumentError("content must be a text");
  }
  try {
    files::replace_text_file(files::path_from_utf8(*path), content.as_string());
  } catch (const std::system_error& e) {
    save_record::failed(save_record::reason_of(e));
    throw;
  }
  save_record::saved(*path);
  return true;
}

}  // namespace vestrane::bridge
