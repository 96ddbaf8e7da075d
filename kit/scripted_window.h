// A window whose file dialogs are answered from a script, for bridge_driver
// and tests: each ask() records the dialog and hands back the answer set
// beforehand (cancelled when none was set), or fails when told to. The same
// answer stands for the dropped file: take_dropped_file() takes it by the
// dialog rule (chosen_path), records no dialog, and fails when told to.
// An operation that asks twice (open, then save) takes the answer set with
// answer_with() first and those set with then_answer_with() after it.
// Not thread-safe: set the answer, run one operation, read what was asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "app/bridge/dialogs.h"

namespace vestrane::kit {

class ScriptedWindow : public bridge::Window {
 public:
  // The answer to the next dialog; it is used once.
  void answer_with(bridge::DialogAnswer answer) {
    answer_ = std::move(answer);
    later_.clear();
    fail_.reset();
  }
  // An answer to a dialog after the next one, in the order given.
  void then_answer_with(bridge::DialogAnswer answer) { later_.push_back(std::move(answer)); }
  // Makes the next ask() throw bridge::DialogError with this message.
  void fail_with(std::string message) { fail_ = std::move(message); }
  // The dialog asked for since the last take_asked(), if any.
  std::optional<bridge::FileDialog> take_asked() { return std::exchange(asked_, std::nullopt); }

  bridge::DialogAnswer ask(const bridge::FileDialog& dialog) override {
    asked_ = dialog;
    if (fail_) throw bridge::DialogError(*std::exchange(fail_, std::nullopt));
    return next_answer();
  }

  std::optional<std::string> take_dropped_file() override {
    if (fail_) throw bridge::DialogError(*std::exchange(fail_, std::nullopt));
    return bridge::chosen_path(next_answer());
  }

 private:
  bridge::DialogAnswer next_answer() {
    bridge::DialogAnswer answer = std::exchange(answer_, bridge::DialogAnswer{});
    if (!later_.empty()) {
      answer_ = std::move(later_.front());
      later_.pop_front();
    }
    return answer;
  }

  bridge::DialogAnswer answer_;
  std::deque<bridge::DialogAnswer> later_;
  std::optional<std::string> fail_;
  std::optional<bridge::FileDialog> asked_;
};

}  // namespace vestrane::kit
