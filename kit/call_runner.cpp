/*
 * Carries each page call from its message to its reply across two threads. receive() stores the
 * Answer under a fresh token and posts the message to the worker, where take_call() parses it and
 * picks a route by operation name. Each route posts closures back through post_to_ui and ends in
 * settle(), which sends the text through the stored Answer and reports the operation to
 * on_settled. Dialog work on the UI thread goes through one queue, dialog_calls_, so dialogs run
 * one at a time in arrival order, while file_calls_ and deferred_closes_ hold a close_window back
 * until the file calls begun before it have settled.
 */
#include "kit/call_runner.h"

#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/memory/spare_buffers.h"
#include "kit/page_calls.h"

namespace vestrane::kit {

namespace {

// zoom_page's one argument as a factor, when it is a number in range.
std::optional<double> zoom_factor(std::span<const json::Value> args) {
  // Only exactly one argument is read; none or several give nullopt, which take_call turns into
  // the refusal text.
  if (args.size() != 1) return std::nullopt;
  const json::Value& arg = args[0];
  double factor = 0;
  // A JSON integer is kept as its digit text, so it is parsed here into a double: "2" gives 2.0,
  // while text that from_chars cannot take whole, or that overflows a double, is refused.
  if (arg.kind() == json::Value::Kind::kDouble) {
    factor = arg.as_double();
  } else if (arg.kind() == json::Value::Kind::kInteger) {
    const std::string_view digits = arg.as_integer();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), factor);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // The range test is negated, so a NaN, which fails every comparison, is refused as well.
  if (!(factor >= ZOOM_MIN && factor <= ZOOM_MAX)) return std::nullopt;
  return factor;
}

// Why dialog_texts refuses its argument (the limits of page_calls.h).
constexpr std::string_view DIALOG_TEXTS_REFUSED =
    "dialog_texts takes one object of at most 64 texts of at most 256 bytes";

// The reply of a window operation that takes no arguments: what `result`
// answers, or the arity failure when arguments came (then `result` is not run).
template <typename Result>
bridge::Reply reply_without_arguments(const bridge::Call& call, Result result) {
  // The arity is checked before `result` runs, so a refused call never reads a port or builds a
  // value.
  const std::size_t given = call.args.as_array().size();
  if (given != 0) return bridge::Reply{false, {}, bridge::wrong_arity(call.op, 0, given)};
  return bridge::Reply{true, result(), {}};
}

}  // namespace

CallRunner::CallRunner(const bridge::Bridge& host, CallRunnerPorts ports)
    : host_(host), ports_(std::move(ports)) {}

CallRunner::~CallRunner() { finish(); }

void CallRunner::finish() { worker_.finish(); }

void CallRunner::receive(std::string message, std::unique_ptr<Answer> answer) {
  // Tokens start at 1 and only grow, so each waiting Answer has its own key; the Answer is stored
  // on the UI thread before the message reaches the worker, so settle() finds it later.
  const std::uint64_t token = ++last_token_;
  answers_.emplace(token, std::move(answer));
  worker_.post([this, token, message = std::move(message)] { take_call(token, message); });
}

// On the worker.
void CallRunner::take_call(std::uint64_t token, const std::string& message) {
  bridge::Call call;
  try {
    // Any std::exception from parsing becomes a failed reply; the Ready carries an empty operation
    // name because none was read, and on_settled receives that empty name.
    call = bridge::parse_call(message);
  } catch (const std::exception& e) {
    bridge::Reply refused{
        false, {}, std::string("The program could not read this call: ") + e.what()};
    ports_.post_to_ui([this, token, text = reply_text(refused)]() mutable {
      settle(token, Ready{"", std::move(text)});
    });
    return;
  }
  // The reply is built here on the worker, but the choice between closing now and waiting is made
  // on the UI thread, where file_calls_ lives.
  if (call.op == CLOSE_WINDOW) {
    const bridge::Reply reply =
        reply_without_arguments(call, [] { return json::Value::boolean(true); });
    ports_.post_to_ui([this, token, ok = reply.ok, text = reply_text(reply)]() mutable {
      // on_close_window runs only after the answer has been sent, and only when the call had no
      // arguments, so a refused close_window leaves the window open.
      auto close = [this, token, ok, text = std::move(text)]() mutable {
        settle(token, Ready{std::string(CLOSE_WINDOW), std::move(text)});
        if (ok && ports_.on_close_window) ports_.on_close_window();
      };
      // A file call made before it is still on its way: it ends first.
      if (file_calls_.empty()) {
        close();
      } else {
        // Held until settle_text sees the last file call end; several closes wait and then run in
        // the order they arrived.
        deferred_closes_.emplace_back(std::move(close));
      }
    });
    return;
  }
  if (call.op == ZOOM_PAGE) {
    const std::optional<double> factor = zoom_factor(call.args.as_array());
    const bool ok = factor.has_value();
    const bridge::Reply reply =
        ok ? bridge::Reply{true, json::Value::boolean(true), {}}
           : bridge::Reply{false, {}, "zoom_page takes one number from 0.5 to 2"};
    // A refused factor still needs a double to capture; 1.0 is never applied, because on_zoom runs
    // only when ok.
    const double value = factor.value_or(1.0);
    ports_.post_to_ui([this, token, ok, value, text = reply_text(reply)]() mutable {
      // The zoom is applied before the reply is sent, so the page's call returns after on_zoom has
      // run.
      if (ok && ports_.on_zoom) ports_.on_zoom(value);
      settle(token, Ready{std::string(ZOOM_PAGE), std::move(text)});
    });
    return;
  }
  if (call.op == SHOW_DATA_FOLDER) {
    // The whole call moves to the UI thread, because show_data_folder is a UI port; a missing port
    // answers false.
    ports_.post_to_ui([this, token, call = std::move(call)]() mutable {
      const bridge::Reply reply = reply_without_arguments(call, [this] {
        return json::Value::boolean(ports_.show_data_folder && ports_.show_data_folder());
      });
      settle(token, Ready{std::string(SHOW_DATA_FOLDER), reply_text(reply)});
    });
    return;
  }
  if (call.op == ABOUT_FACTS) {
    // The version and the folder of THREAD_FILE are read here on the worker, not on the UI thread.
    const bridge::Reply reply = reply_without_arguments(call, [] {
      return json::Value::string(
          about_facts_text(program_version(), bridge::THREAD_FILE.parent_path()));
    });
    ports_.post_to_ui([this, token, text = reply_text(reply)]() mutable {
      settle(token, Ready{std::string(ABOUT_FACTS), std::move(text)});
    });
    return;
  }
  if (call.op == ENCODE_FILE || call.op == DECODE_FILE) {
    start_file_call(token, std::move(call));
    return;
  }
  if (call.op == PRINT_PAGE) {
    // Only the argument count crosses threads; the port may call `answer` after this closure has
    // returned, so `answer` captures only this and the token.
    ports_.post_to_ui([this, token, arity = call.args.as_array().size()]() mutable {
      const auto answer = [this, token](bool printed) {
        settle(token, Ready{std::string(PRINT_PAGE),
                            reply_text(bridge::Reply{true, json::Value::boolean(printed), {}})});
      };
      if (arity != 0) {
        const bridge::Reply refused{false, {}, bridge::wrong_arity(PRINT_PAGE, 0, arity)};
        settle(token, Ready{std::string(PRINT_PAGE), reply_text(refused)});
      } else if (ports_.print_page) {
        // From here the port holds the call: it stays unsettled until the port invokes `answer`.
        ports_.print_page(answer);
      } else {
        answer(false);
      }
    });
    return;
  }
  if (call.op == SYSTEM_LANGUAGE) {
    // The language is a value stored in the ports and is read here on the worker, with no port
    // call.
    const bridge::Reply reply = reply_without_arguments(
        call, [this] { return json::Value::string(ports_.system_language); });
    ports_.post_to_ui([this, token, text = reply_text(reply)]() mutable {
      settle(token, Ready{std::string(SYSTEM_LANGUAGE), std::move(text)});
    });
    return;
  }
  if (call.op == DIALOG_TEXTS) {
    // Read and checked on the worker; even a refused argument is settled through the dialog queue,
    // so its reply never overtakes dialog calls made before it.
    std::optional<DialogTexts> texts = read_dialog_texts(call.args.as_array());
    const bridge::Reply reply = texts ? bridge::Reply{true, json::Value::boolean(true), {}}
                                      : bridge::Reply{false, {}, std::string(DIALOG_TEXTS_REFUSED)};
    ports_.post_to_ui([this, token, texts = std::move(texts), text = reply_text(reply)]() mutable {
      queue_dialog_task([this, token, texts = std::move(texts), text = std::move(text)] {
        if (texts && ports_.on_dialog_texts) ports_.on_dialog_texts(*texts);
        settle(token, Ready{std::string(DIALOG_TEXTS), text});
      });
    });
    return;
  }
  const bridge::Operation* operation = bridge::find_operation(call.op);
  // Only a known operation marked opens_dialog goes to the UI queue; an unknown name falls through
  // to bridge::call on the worker.
  if (operation != nullptr && operation->opens_dialog) {
    ports_.post_to_ui([this, token, call = std::move(call)]() mutable {
      queue_dialog_call(token, std::move(call));
    });
    return;
  }
  bridge::Reply reply = bridge::call(host_, call.op, call.args.as_array());
  Ready ready{std::move(call.op), reply_text(reply)};
  // A large result's memory serves the next large result or reply.
  if (reply.ok && reply.result.is_string()) {
    // reply_text has already produced the page's text, so taking the string out of the reply loses
    // nothing the page receives.
    memory::keep_buffer(reply.result.take_string());
  }
  ports_.post_to_ui(
      [this, token, ready = std::move(ready)]() mutable { settle(token, std::move(ready)); });
}

// On the UI thread: one dialog call at a time, in order.
void CallRunner::queue_dialog_call(std::uint64_t token, bridge::Call call) {
  // bridge::call runs on the UI thread here, inside the queue, so the dialog it opens is the only
  // one the queue has running.
  queue_dialog_task([this, token, call = std::move(call)] {
    const bridge::Reply reply = bridge::call(host_, call.op, call.args.as_array());
    settle(token, Ready{call.op, reply_text(reply)});
  });
}

void CallRunner::queue_dialog_task(std::function<void()> task) {
  dialog_calls_.push_back(std::move(task));
  // A task queued while another task is running on this thread is only appended; the loop below,
  // still running further up the stack, picks it up after the current task returns.
  if (in_dialog_call_) return;
  in_dialog_call_ = true;
  while (!dialog_calls_.empty()) {
    // The task is moved out and popped before it runs, so a task that queues another leaves the
    // deque in a consistent state.
    const std::function<void()> next = std::move(dialog_calls_.front());
    dialog_calls_.pop_front();
    next();
  }
  in_dialog_call_ = false;
}

void CallRunner::settle_text(std::uint64_t token, const std::string& op, std::string text) {
  settle(token, Ready{op, std::move(text)});
  // Every end of a file call passes through here. A call refused before reaching the UI thread, by
  // arity or by check_map, never entered file_calls_, so erase returns 0 and releases nothing.
  // Closes wait only for the set to become empty, not for particular calls.
  if (file_calls_.erase(token) != 0 && file_calls_.empty()) {
    // Each close made meanwhile is answered, in the order made.
    for (auto& close : std::exchange(deferred_closes_, {})) close();
  }
}

// On the worker. Each step runs where it belongs and hands the call on to
// the next: the open dialog (UI thread), reading and converting (worker),
// the save dialog (UI thread), writing (worker). A step that ends the call
// settles it with its reply; a failure that no step takes fails the call.
void CallRunner::start_file_call(std::uint64_t token, bridge::Call call) {
  namespace text_files = bridge::text_files;
  // One Job is shared by every step through shared_ptr, so it lives as long as any posted closure
  // holds it; each step fills the fields the next step reads.
  struct Job {
    std::uint64_t token = 0;
    std::string op;
    text_files::Direction direction = text_files::Direction::kEncode;
    json::Value cipher_map;
    std::string source;
    text_files::Converted converted;
  };
  auto job = std::make_shared<Job>();
  job->token = token;
  job->op = call.op;
  job->direction =
      call.op == ENCODE_FILE ? text_files::Direction::kEncode : text_files::Direction::kDecode;

  // The reply of a step that ends the call; `on_ui` says where it runs.
  auto answer = [this](const std::shared_ptr<Job>& job, const bridge::Reply& reply, bool on_ui) {
    // When on_ui is false the settle is posted to the UI thread, because settle_text touches
    // UI-only state.
    std::string text = reply_text(reply);
    if (on_ui) {
      settle_text(job->token, job->op, std::move(text));
    } else {
      ports_.post_to_ui([this, job, text = std::move(text)]() mutable {
        settle_text(job->token, job->op, std::move(text));
      });
    }
  };
  auto result = [](std::string text) {
    return bridge::Reply{true, json::Value::string(std::move(text)), {}};
  };
  auto failed = [](const std::exception& e) { return bridge::Reply{false, {}, e.what()}; };
  // Runs one step; a failure it lets out fails the call.
  auto guarded = [answer, failed](const std::shared_ptr<Job>& job, bool on_ui, auto step) {
    try {
      step();
    } catch (const std::exception& e) {
      answer(job, failed(e), on_ui);
    }
  };

  // Checked before file_calls_ is touched; this answer is posted, because this code runs on the
  // worker.
  if (call.args.as_array().size() != 1) {
    answer(job,
           bridge::Reply{false, {}, bridge::wrong_arity(call.op, 1, call.args.as_array().size())},
           false);
    return;
  }
  // The steps are built in reverse order, write, then ask_destination, then convert, so each
  // lambda can capture the step that follows it.
  auto write = [this, answer, result, guarded](const std::shared_ptr<Job>& job, std::string path) {
    worker_.post([job, path = std::move(path), answer, result, guarded] {
      guarded(job, false,
              [&] { answer(job, result(text_files::write_result(path, job->converted)), false); });
    });
  };
  auto ask_destination = [this, answer, result, guarded, write](const std::shared_ptr<Job>& job) {
    ports_.post_to_ui([this, job, answer, result, guarded, write] {
      queue_dialog_task([job, answer, result, guarded, write] {
        guarded(job, true, [&] {
          auto destination = text_files::ask_destination(job->direction, job->converted);
          // ask_destination gives either a text, which ends the call as its result, or an optional
          // path: with no path the call ends with an empty-string result, and a path goes on to
          // write.
          if (auto* reply = std::get_if<std::string>(&destination)) {
            answer(job, result(std::move(*reply)), true);
          } else if (auto& path = std::get<std::optional<std::string>>(destination); !path) {
            answer(job, result(""), true);
          } else {
            write(job, std::move(*path));
          }
        });
      });
    });
  };
  auto convert = [this, answer, result, guarded, ask_destination](const std::shared_ptr<Job>& job) {
    worker_.post([job, answer, result, guarded, ask_destination] {
      guarded(job, false, [&] {
        auto converted = text_files::read_and_convert(job->direction, job->source, job->cipher_map);
        if (auto* reply = std::get_if<std::string>(&converted)) {
          answer(job, result(std::move(*reply)), false);
          return;
        }
        job->converted = std::move(std::get<text_files::Converted>(converted));
        // Once the text is converted the map is no longer needed, so its memory is released before
        // the save dialog waits.
        job->cipher_map = json::Value();
        ask_destination(job);
      });
    });
  };
  // This first step runs on the worker, where take_call called start_file_call.
  guarded(job, false, [&] {
    auto cipher_map = text_files::check_map(call.args.as_array()[0]);
    if (auto* reply = std::get_if<std::string>(&cipher_map)) {
      answer(job, result(std::move(*reply)), false);
      return;
    }
    job->cipher_map = std::move(std::get<json::Value>(cipher_map));
    ports_.post_to_ui([this, job, answer, result, guarded, convert] {
      // Inserted in a closure posted before any UI closure of a later call, so a close_window made
      // after this call finds it in file_calls_.
      file_calls_.insert(job->token);
      queue_dialog_task([job, answer, result, guarded, convert] {
        guarded(job, true, [&] {
          auto source = text_files::ask_source(job->direction);
          if (auto* reply = std::get_if<std::string>(&source)) {
            answer(job, result(std::move(*reply)), true);
          } else if (auto& path = std::get<std::optional<std::string>>(source); !path) {
            answer(job, result(""), true);
          } else {
            job->source = std::move(*path);
            convert(job);
          }
        });
      });
    });
  });
}

void CallRunner::settle(std::uint64_t token, Ready ready) {
  // A token with no stored Answer sends nothing, but on_settled still runs with the operation
  // name.
  if (auto waiting = answers_.find(token); waiting != answers_.end()) {
    // The Answer is removed from the map before send, so the same token can never be sent twice.
    std::unique_ptr<Answer> answer = std::move(waiting->second);
    answers_.erase(waiting);
    answer->send(std::move(ready.text));
  }
  if (ports_.on_settled) ports_.on_settled(ready.op);
}

}  // namespace vestrane::kit
