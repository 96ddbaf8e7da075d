// bridge_driver: the page-call dispatcher and the real Bridge over standard
// input and output, with scripted file dialogs. One JSON request per line:
//   {"op": "<name>", "args": [...], "dialog": <answer>}
// and one JSON line back, ASCII only:
//   {"ok": <result>, "asked": <dialog or null>} or {"failed": "...", "asked": ...}
// The dialog answer: null (cancelled, also when absent), a path, a list of
// paths, or {"fail": "<message>"} to make asking fail.
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "app/bridge/bridge.h"
#include "app/bridge/dispatcher.h"
#include "app/json/json.h"
#include "kit/scripted_window.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using vestrane::json::Value;
namespace kit = vestrane::kit;

std::string respond(const vestrane::bridge::Bridge& bridge, kit::ScriptedWindow& window,
                    const std::string& line) {
  vestrane::json::Object out;
  try {
    // The request is a page call (the dispatcher reads it) with one more
    // member, the dialog answer.
    Value request = vestrane::json::parse(line);
    std::optional<Value> dialog;
    if (request.is_object()) {
      if (const Value* answer = request.as_object().find("dialog")) dialog = *answer;
    }
    const vestrane::bridge::Call call = vestrane::bridge::parse_call(std::move(request));
    vestrane::test_support::script_dialog(window, dialog ? &*dialog : nullptr, "dialog");
    auto reply = vestrane::bridge::call(bridge, call.op, call.args);
    if (reply.ok) {
      out.set("ok", std::move(reply.result));
    } else {
      out.set("failed", Value::string(reply.failure));
    }
  } catch (const std::exception& e) {
    out.set("failed", Value::string(e.what()));
  }
  out.set("asked", vestrane::test_support::describe_dialog(window.take_asked()));
  return vestrane::json::write_compact(Value::object(std::move(out)));
}

}  // namespace

int main() {
  // Standard streams unsynced from C's stdio, so that reading long requests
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
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << respond(bridge, window, line) << '\n' << std::flush;
  }
  vestrane::bridge::remove_window(window);
  return 0;
}
