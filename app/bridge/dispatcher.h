// The page-call dispatcher: one table of the Bridge's operations, and the
// message protocol that the window and bridge_driver share.
//
// A page call is one JSON message {"id": n, "op": "<name>", "args": [...]}.
// call() runs exactly one Bridge operation with the arguments as JSON values
// and turns its outcome into a Reply: the operation's result (a string or a
// boolean), or a failure message when the operation let an exception escape,
// the name is unknown or the argument count is wrong. Nothing else is
// callable. Thread-safe: the table is constant and Bridge has no state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/bridge/bridge.h"
#include "app/json/json.h"

namespace vestrane::bridge {

struct Operation {
  std::string_view name;
  std::size_t arity;
  // True for the operations that open a file dialog: the window runs them on
  // its UI thread; the others may run on a worker.
  bool opens_dialog;
  json::Value (*invoke)(const Bridge&, std::span<const json::Value> args);
};

// The operations, in their order of declaration.
std::span<const Operation> operations();
const Operation* find_operation(std::string_view name);

struct Reply {
  bool ok = false;
  json::Value result;   // when ok: a string or a boolean
  std::string failure;  // when !ok: what the rejected promise carries
};

// The failure of a call with the wrong number of arguments, worded the same
// for every operation (the window's own ones too).
std::string wrong_arity(std::string_view op, std::size_t arity, std::size_t got);

// Runs one operation; never throws.
Reply call(const Bridge& bridge, std::string_view op, std::span<const json::Value> args);

// A parsed page call.
struct Call {
  json::Value id;
  std::string op;
  json::Value args = json::Value::array();  // always an array
};

// Reads one page-call message; throws json::Error (or std::runtime_error for a
// message of the wrong shape). The second form takes a message already read;
// the arguments of a message read by json::parse() are shared with it, not
// copied.
Call parse_call(std::string_view message);
Call parse_call(const json::Value& message);

}  // namespace vestrane::bridge
