// A window whose file dialogs are answered from a script, for bridge_driver
// and tests: each ask() records the dialog and hands back the answer set
// beforehand (cancelled when none was set), or fails when told to.
// Not thread-safe: set the answer, run one operation, read what was asked.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "kit/dialogs.h"

namespace vestrane::kit {

class ScriptedWindow : public Window {
 public:
  // The answer to the next dialog; it is used once.
  void answer_with(DialogAnswer answer) { answer_ = std::move(answer); fail_.reset(); }
  // Makes the next ask() throw DialogError with this message.
  void fail_with(std::string message) { fail_ = std::move(message); }
  // The dialog asked for since the last take_asked(), if any.
  std::optional<FileDialog> take_asked() { return std::exchange(asked_, std::nullopt); }

  DialogAnswer ask(const FileDialog& dialog) override {
    asked_ = dialog;
    if (fail_) throw DialogError(*std::exchange(fail_, std::nullopt));
    return std::exchange(answer_, DialogAnswer{});
  }

 private:
  DialogAnswer answer_;
  std::optional<std::string> fail_;
  std::optional<FileDialog> asked_;
};

}  // namespace vestrane::kit
