// bridge_driver: the page-call dispatcher and the real Bridge over standard
// input and output, with scripted file dialogs. One JSON request per line:
//   {"op": "<name>", "args": [...], "dialog": <answer>}
// and one JSON line back, ASCII only:
//   {"ok": <result>, "asked": <dialog or null>} or {"failed": "...", "asked": ...}
// The dialog answer: null (cancelled, also when absent), a path, a list of
// paths, or {"fail": "<message>"} to make asking fail.
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/bridge/bridge.h"
#include "app/bridge/dispatcher.h"
#include "app/json/json.h"
#include "app/memory/spare_buffers.h"
#include "kit/scripted_window.h"
#include "tests/support/scripted_dialogs.h"

#ifdef _WIN32
#include <io.h>

#include <climits>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Reads what standard input has now, up to `room` bytes, waiting only until
// some is there; 0 at its end (or on an error, which ends the input too).
std::size_t read_some(char* into, std::size_t room) {
#ifdef _WIN32
  const int got = _read(0, into, static_cast<unsigned>(std::min<std::size_t>(room, INT_MAX)));
#else
  ssize_t got = 0;
  do {
    got = ::read(0, into, room);
  } while (got < 0 && errno == EINTR);
#endif
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

using vestrane::json::Value;
namespace kit = vestrane::kit;
namespace memory = vestrane::memory;

// Standard input line by line, read in large blocks into one buffer that is
// kept from request to request: a request of megabytes costs a few reads and
// no growth once a request of its size has come.
class LineReader {
 public:
  // The next line without its '\n' (the last one may lack it), valid until the
  // next call; nullopt at the end of the input.
  std::optional<std::string_view> next() {
    for (;;) {
      const char* newline =
          static_cast<const char*>(std::memchr(buffer_.data() + scanned_, '\n', end_ - scanned_));
      if (newline != nullptr) {
        const std::size_t line_end = static_cast<std::size_t>(newline - buffer_.data());
        const std::string_view line(buffer_.data() + start_, line_end - start_);
        start_ = scanned_ = line_end + 1;
        return line;
      }
      scanned_ = end_;
      if (at_end_ || !fill()) {
        at_end_ = true;
        if (start_ == end_) return std::nullopt;
        const std::string_view last(buffer_.data() + start_, end_ - start_);
        start_ = end_;
        return last;
      }
    }
  }

 private:
  static constexpr std::size_t BLOCK = std::size_t{1} << 20;

  // Reads more input after the unfinished line, which first moves to the
  // front; the buffer grows only when that line fills it. False at the end.
  bool fill() {
    if (start_ != 0) {
      std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
      end_ -= start_;
      scanned_ -= start_;
      start_ = 0;
    }
    if (buffer_.size() - end_ < BLOCK / 2) buffer_.resize(std::max(BLOCK, 2 * buffer_.size()));
    const std::size_t got = read_some(buffer_.data() + end_, buffer_.size() - end_);
    end_ += got;
    return got != 0;
  }

  std::string buffer_;
  std::size_t start_ = 0;    // the current line's first byte
  std::size_t scanned_ = 0;  // searched for '\n' up to here
  std::size_t end_ = 0;      // input read up to here
  bool at_end_ = false;
};

// The reply line {"ok": <result>, "asked": ...} or {"failed": ..., "asked":
// ...}, written into `out` (cleared first; it keeps its memory from call to
// call). A text result's memory is kept for the next call's result.
void respond(const vestrane::bridge::Bridge& bridge, kit::ScriptedWindow& window,
             std::string_view line, std::string& out) {
  out.clear();
  try {
    // The request is a page call (the dispatcher reads it) with one more
    // member, the dialog answer.
    Value request = vestrane::json::parse(line);
    std::optional<Value> dialog;
    if (request.is_object()) {
      if (const Value* answer = request.as_object().find("dialog")) dialog = *answer;
    }
    const vestrane::bridge::Call call = vestrane::bridge::parse_call(request);
    vestrane::test_support::script_dialog(window, dialog ? &*dialog : nullptr, "dialog");
    auto reply = vestrane::bridge::call(bridge, call.op, call.args.as_array());
    if (reply.ok) {
      out += "{\"ok\": ";
      vestrane::json::append_compact(out, reply.result);
      if (reply.result.is_string()) memory::keep_buffer(reply.result.take_string());
    } else {
      out += "{\"failed\": ";
      vestrane::json::append_compact(out, Value::string(std::move(reply.failure)));
    }
  } catch (const std::exception& e) {
    out.clear();
    out += "{\"failed\": ";
    vestrane::json::append_compact(out, Value::string(e.what()));
  }
  out += ", \"asked\": ";
  vestrane::json::append_compact(out, vestrane::test_support::describe_dialog(window.take_asked()));
  out += "}\n";
}

}  // namespace

int main() {
  // Standard streams unsynced from C's stdio, so that writing long replies
  // costs little beside the operations they ask for.
  std::ios::sync_with_stdio(false);
  try {
    vestrane::bridge::setup();
  } catch (const std::exception& e) {
    std::cerr << "bridge_driver: set-up failed: " << e.what() << '\n';
    return 1;
  }
  kit::ScriptedWindow window;
  vestrane::bridge::add_window(window);
  const vestrane::bridge::Bridge bridge;
  LineReader requests;
  std::string reply;
  while (const std::optional<std::string_view> line = requests.next()) {
    respond(bridge, window, *line, reply);
    std::cout.write(reply.data(), static_cast<std::streamsize>(reply.size())).flush();
  }
  vestrane::bridge::remove_window(window);
  return 0;
}
