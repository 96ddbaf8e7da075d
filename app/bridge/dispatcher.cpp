/*
 * Maps a page call's name to one Bridge method through a constant table and wraps the outcome in a
 * Reply. parse_call turns a message into a Call (id, op, args). call looks the name up, checks the
 * argument count against the table's arity before anything runs, and then invokes the entry's
 * lambda, which turns the string or bool result into a JSON value. Every exception is caught in
 * call, so a rejected name, a wrong count or a failing method becomes failure text and never a
 * throw.
 */
#include "app/bridge/dispatcher.h"

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vestrane::bridge {
namespace {

// Both helpers give every table entry the one return type that Operation::invoke needs; the
// lambdas capture nothing, so they convert to that function pointer.
json::Value text(std::string s) { return json::Value::string(std::move(s)); }
json::Value flag(bool b) { return json::Value::boolean(b); }

// The table: every page-callable operation, with its arity and whether it
// opens a dialog. Nothing outside this table can be reached from the page.
constexpr auto OPERATIONS = std::to_array<Operation>({
    {"generate_map", 0, false,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.generate_map()); }},
    {"encode_text", 2, false,
     [](const Bridge& b, std::span<const json::Value> a) {
       // Indexing a[0] and a[1] relies on call having checked that args.size() equals the arity of
       // 2 before invoking.
       return text(b.encode_text(a[0], a[1]));
     }},
    {"decode_text", 2, false,
     [](const Bridge& b, std::span<const json::Value> a) {
       return text(b.decode_text(a[0], a[1]));
     }},
    {"save_svg", 1, true,
     [](const Bridge& b, std::span<const json::Value> a) { return flag(b.save_svg(a[0])); }},
    {"save_json", 1, true,
     [](const Bridge& b, std::span<const json::Value> a) { return flag(b.save_json(a[0])); }},
    {"persist_thread", 1, false,
     [](const Bridge& b, std::span<const json::Value> a) { return flag(b.persist_thread(a[0])); }},
    {"load_thread", 0, false,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.load_thread()); }},
    {"save_thread", 1, true,
     [](const Bridge& b, std::span<const json::Value> a) { return flag(b.save_thread(a[0])); }},
    {"load_json_file", 0, true,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.load_json_file()); }},
    {"last_thread_load", 0, false,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.last_thread_load()); }},
    // Asks the window for the dropped file, so it runs where the dialogs run.
    {"load_dropped_file", 0, true,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.load_dropped_file()); }},
    {"last_save", 0, false,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.last_save()); }},
    {"view_settings", 0, false,
     [](const Bridge& b, std::span<const json::Value>) { return text(b.view_settings()); }},
    {"keep_view_settings", 1, false,
     [](const Bridge& b,
        std::span<const json::Value> a) { return flag(b.keep_view_settings(a[0])); }},
});

}  // namespace

std::span<const Operation> operations() { return OPERATIONS; }

// A linear scan over the table's 14 entries with an exact, case-sensitive comparison; nullptr for
// any unknown name.
const Operation* find_operation(std::string_view name) {
  for (const auto& op : OPERATIONS) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

// For example, wrong_arity("encode_text", 2, 1) gives "encode_text takes 2 argument(s), got 1".
std::string wrong_arity(std::string_view op, std::size_t arity, std::size_t got) {
  return std::string(op) + " takes " + std::to_string(arity) + " argument(s), got " +
         std::to_string(got);
}

Reply call(const Bridge& bridge, std::string_view op, std::span<const json::Value> args) {
  Reply reply;
  const Operation* operation = find_operation(op);
  if (operation == nullptr) {
    reply.failure = "unknown operation: " + std::string(op);
    return reply;
  }
  if (args.size() != operation->arity) {
    reply.failure = wrong_arity(op, operation->arity, args.size());
    return reply;
  }
  // ok is set only after invoke returns, so a throw leaves ok false and result empty. catch (...)
  // also covers exceptions that are not std::exception.
  try {
    reply.result = operation->invoke(bridge, args);
    reply.ok = true;
  } catch (const std::exception& e) {
    reply.failure = e.what();
  } catch (...) {
    reply.failure = "unknown failure";
  }
  return reply;
}

Call parse_call(std::string_view message) { return parse_call(json::parse(message)); }

// id is optional and is kept as whatever JSON kind it has. A message without "args" keeps the
// default empty array, so a zero-arity operation may omit it. The arguments are shared with the
// message rather than copied.
Call parse_call(const json::Value& message) {
  if (!message.is_object()) throw std::runtime_error("a call must be a JSON object");
  const json::ObjectView object = message.as_object();
  Call call;
  if (const json::Value* id = object.find("id")) call.id = *id;
  const json::Value* op = object.find("op");
  if (op == nullptr || !op->is_string()) {
    throw std::runtime_error("a call needs \"op\" as a string");
  }
  call.op = op->as_string();
  if (const json::Value* args = object.find("args")) {
    if (!args->is_array()) throw std::runtime_error("\"args\" must be an array");
    call.args = message.share(*args);
  }
  return call;
}

}  // namespace vestrane::bridge
