/*
 * Keeps one process-wide record of how the last dialog save ended, and reports it to the page as
 * compact JSON. saved, cancelled and failed each replace the whole record under record_mutex.
 * last_save copies the record under the same mutex and builds its reply after releasing it.
 * reason_of turns a system error into the lower-case phrase that failed stores.
 */
#include "app/bridge/save_record.h"

#include <cctype>
#include <mutex>
#include <utility>

#include "app/bridge/bridge.h"
#include "app/bridge/files.h"
#include "app/json/json.h"

namespace vestrane::bridge {
namespace {

// Until any save reports, state stays kNone and last_save answers {"state":"none"}.
struct Record {
  enum class State { kNone, kSaved, kCancelled, kFailed };
  State state = State::kNone;
  std::string detail;  // the file name, or the reason of a failure
};

std::mutex record_mutex;
Record record;

// State and detail are assigned together under the lock, so a reader never sees a new state beside
// an old detail.
void set(Record::State state, std::string detail) {
  std::lock_guard lock(record_mutex);
  record = Record{state, std::move(detail)};
}

}  // namespace

namespace save_record {

// Only the base name is kept: a path ending in "/docs/notes.vestrane.txt" is stored as
// "notes.vestrane.txt".
void saved(std::string_view path) {
  set(Record::State::kSaved, files::path_to_utf8(files::path_from_utf8(path).filename()));
}

void cancelled() { set(Record::State::kCancelled, ""); }

void failed(std::string reason) { set(Record::State::kFailed, std::move(reason)); }

std::string reason_of(const std::system_error& error) {
  std::string reason = error.code().message();
  // "Permission denied" reads as a phrase inside the page's sentence.
  if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) != 0 &&
      std::islower(static_cast<unsigned char>(reason[1])) != 0) {
    // The first letter is lowered only when a lower-case letter follows it. "Permission denied"
    // becomes "permission denied", while "I/O error" stays as it is because '/' follows the 'I'.
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  // An empty system message falls back to a fixed phrase, so a failed record never carries an
  // empty reason.
  return reason.empty() ? "the file could not be written" : reason;
}

}  // namespace save_record

std::string Bridge::last_save() const {
  Record now;
  {
    std::lock_guard lock(record_mutex);
    // The copy is taken under the lock and the JSON is built outside it, so the writers on the
    // other thread wait only for the copy.
    now = record;
  }
  json::Object out;
  // Only kSaved adds "name" and only kFailed adds "reason"; for example a failed save reads
  // {"state":"failed","reason":"permission denied"}.
  switch (now.state) {
    case Record::State::kNone:
      out.set("state", json::Value::string("none"));
      break;
    case Record::State::kSaved:
      out.set("state", json::Value::string("saved"));
      out.set("name", json::Value::string(now.detail));
      break;
    case Record::State::kCancelled:
      out.set("state", json::Value::string("cancelled"));
      break;
    case Record::State::kFailed:
      out.set("state", json::Value::string("failed"));
      out.set("reason", json::Value::string(now.detail));
      break;
  }
  return json::write_compact(json::Value::object(std::move(out)));
}

}  // namespace vestrane::bridge
