// The thread store: the data folder, the thread file and the thread export.
//
// Stores and loads of the thread file are serialised by one mutex, and every
// store goes through text_file::replace_text_file(): the new thread is written
// to a new file in the data folder, flushed to the disk and renamed over the
// thread file. A store that fails (a full disk, the folder gone or read-only,
// a folder in the file's place) leaves the previous thread file byte for byte
// as it was, and a load never sees a half-written file.
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "app/bridge/bridge.h"
#include "app/bridge/text_file.h"
#include "app/memory/bulk_buffer.h"
#include "kit/dialogs.h"

namespace vestrane::bridge {
namespace {

constexpr std::string_view DATA_FOLDER_NAME = ".vestrane";
constexpr std::string_view THREAD_FILE_NAME = "thread.json";
constexpr std::string_view EXPORT_FILTER = "Text Files (*.txt)";
constexpr std::string_view EXPORT_NAME = "vestrane-thread.txt";

// The data folder, set by setup(). The thread holds the user's messages, so a
// data folder made here is private to its owner.
std::filesystem::path DATA_DIR;

std::mutex thread_file_mutex;

}  // namespace

std::filesystem::path THREAD_FILE;

void setup() {
  // Every store and load parses the whole thread into a tree about three
  // times its size; the heap keeps that memory between them instead of
  // handing it back and faulting it in again page by page.
  memory::retain_heap_for_bulk_work();
  DATA_DIR = text_file::home_folder() / DATA_FOLDER_NAME;
  text_file::create_private_folder(DATA_DIR);
  THREAD_FILE = DATA_DIR / THREAD_FILE_NAME;
}

bool Bridge::persist_thread(const json::Value& thread_json) const {
  if (!thread_json.is_string()) return false;
  try {
    const std::string text =
        json::write_indented(json::parse(thread_json.as_string()), /*ascii_escaping=*/false);
    std::lock_guard lock(thread_file_mutex);
    text_file::replace_text_file(THREAD_FILE, text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Bridge::load_thread() const {
  try {
    std::string bytes;
    {
      std::lock_guard lock(thread_file_mutex);
      bytes = text_file::read_text_file(THREAD_FILE);
    }
    // Missing, unreadable, not UTF-8 (the reader refuses such bytes), not JSON
    // or not an array: the page starts with an empty thread.
    const json::Value thread = json::parse(bytes);
    if (!thread.is_array()) return "[]";
    return json::write_compact(thread);
  } catch (const std::exception&) {
    return "[]";
  }
}

bool Bridge::save_thread(const json::Value& content) const {
  kit::FileDialog dialog;
  dialog.kind = kit::FileDialog::Kind::kSave;
  dialog.filter = std::string(EXPORT_FILTER);
  dialog.suggested_name = std::string(EXPORT_NAME);
  // Neither a failure to ask nor one of the file system is taken here: the
  // page's call fails and the page tells the user.
  const std::optional<std::string> path = kit::chosen_path(kit::first_window().ask(dialog));
  if (!path) return false;
  // Content that is not a text fails the call before the chosen file is touched.
  if (!content.is_string()) throw ArgumentError("content must be a text");
  text_file::write_text_file(text_file::path_from_utf8(*path), content.as_string());
  return true;
}

}  // namespace vestrane::bridge
