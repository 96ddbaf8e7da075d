#include "kit/call_runner.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/memory/spare_buffers.h"
#include "kit/page_calls.h"

namespace vestrane::kit {

namespace {

// zoom_page's one argument as a factor, when it is a number in range.
std::optional<double> zoom_factor(const json::Array& args) {
  if (args.size() != 1) return std::nullopt;
  const json::Value& arg = args[0];
  double factor = 0;
  if (arg.kind() == json::Value::Kind::kDouble) {
    factor = arg.as_double();
  } else if (arg.kind() == json::Value::Kind::kInteger) {
    const std::string& digits = arg.as_integer().digits;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), factor);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!(factor >= ZOOM_MIN && factor <= ZOOM_MAX)) return std::nullopt;
  return factor;
}

}  // namespace

CallRunner::CallRunner(const bridge::Bridge& host, CallRunnerPorts ports)
    : host_(host), ports_(std::move(ports)) {}

CallRunner::~CallRunner() { finish(); }

void CallRunner::finish() { worker_.finish(); }

void CallRunner::receive(std::string message, std::unique_ptr<Answer> answer) {
  const std::uint64_t token = ++last_token_;
  answers_.emplace(token, std::move(answer));
  worker_.post([this, token, message = std::move(message)] { take_call(token, message); });
}

// On the worker.
void CallRunner::take_call(std::uint64_t token, const std::string& message) {
  bridge::Call call;
  try {
    call = bridge::parse_call(message);
  } catch (const std::exception& e) {
    bridge::Reply refused{
        false, {}, std::string("The program could not read this call: ") + e.what()};
    ports_.post_to_ui([this, token, text = reply_text(refused)]() mutable {
      settle(token, Ready{"", std::move(text)});
    });
    return;
  }
  if (call.op == CLOSE_WINDOW) {
    const bridge::Reply reply =
        call.args.empty()
            ? bridge::Reply{true, json::Value::boolean(true), {}}
            : bridge::Reply{false, {}, bridge::wrong_arity(call.op, 0, call.args.size())};
    ports_.post_to_ui([this, token, ok = reply.ok, text = reply_text(reply)]() mutable {
      settle(token, Ready{std::string(CLOSE_WINDOW), std::move(text)});
      if (ok && ports_.on_close_window) ports_.on_close_window();
    });
    return;
  }
  if (call.op == ZOOM_PAGE) {
    const std::optional<double> factor = zoom_factor(call.args);
    const bool ok = factor.has_value();
    const bridge::Reply reply =
        ok ? bridge::Reply{true, json::Value::boolean(true), {}}
           : bridge::Reply{false, {}, "zoom_page takes one number from 0.5 to 2"};
    const double value = factor.value_or(1.0);
    ports_.post_to_ui([this, token, ok, value, text = reply_text(reply)]() mutable {
      if (ok && ports_.on_zoom) ports_.on_zoom(value);
      settle(token, Ready{std::string(ZOOM_PAGE), std::move(text)});
    });
    return;
  }
  if (call.op == SHOW_DATA_FOLDER) {
    ports_.post_to_ui([this, token, call = std::move(call)]() mutable {
      const bridge::Reply reply =
          call.args.empty()
              ? bridge::Reply{true,
                              json::Value::boolean(ports_.show_data_folder &&
                                                   ports_.show_data_folder()),
                              {}}
              : bridge::Reply{false, {}, bridge::wrong_arity(call.op, 0, call.args.size())};
      settle(token, Ready{std::string(SHOW_DATA_FOLDER), reply_text(reply)});
    });
    return;
  }
  if (call.op == ABOUT_FACTS) {
    const bridge::Reply reply =
        call.args.empty()
            ? bridge::Reply{true,
                            json::Value::string(about_facts_text(
                                program_version(), bridge::THREAD_FILE.parent_path())),
                            {}}
            : bridge::Reply{false, {}, bridge::wrong_arity(call.op, 0, call.args.size())};
    ports_.post_to_ui([this, token, text = reply_text(reply)]() mutable {
      settle(token, Ready{std::string(ABOUT_FACTS), std::move(text)});
    });
    return;
  }
  const bridge::Operation* operation = bridge::find_operation(call.op);
  if (operation != nullptr && operation->opens_dialog) {
    ports_.post_to_ui([this, token, call = std::move(call)]() mutable {
      queue_dialog_call(token, std::move(call));
    });
    return;
  }
  bridge::Reply reply = bridge::call(host_, call.op, call.args);
  Ready ready{std::move(call.op), reply_text(reply)};
  // A large result's memory serves the next large result or reply.
  if (reply.ok && reply.result.is_string()) {
    memory::keep_buffer(std::move(reply.result.as_string()));
  }
  ports_.post_to_ui(
      [this, token, ready = std::move(ready)]() mutable { settle(token, std::move(ready)); });
}

// On the UI thread: one dialog call at a time, in order.
void CallRunner::queue_dialog_call(std::uint64_t token, bridge::Call call) {
  dialog_calls_.emplace_back(token, std::move(call));
  if (in_dialog_call_) return;
  in_dialog_call_ = true;
  while (!dialog_calls_.empty()) {
    auto [next_token, next] = std::move(dialog_calls_.front());
    dialog_calls_.pop_front();
    const bridge::Reply reply = bridge::call(host_, next.op, next.args);
    std::string text = reply_text(reply);
    settle(next_token, Ready{std::move(next.op), std::move(text)});
  }
  in_dialog_call_ = false;
}

void CallRunner::settle(std::uint64_t token, Ready ready) {
  if (auto waiting = answers_.find(token); waiting != answers_.end()) {
    std::unique_ptr<Answer> answer = std::move(waiting->second);
    answers_.erase(waiting);
    answer->send(std::move(ready.text));
  }
  if (ports_.on_settled) ports_.on_settled(ready.op);
}

}  // namespace vestrane::kit
