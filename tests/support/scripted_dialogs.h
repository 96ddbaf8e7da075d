// Scripted file-dialog answers in JSON, as bridge_driver and window_harness
// take them: null (cancelled), a path, a list of paths, or {"fail": "<message>"}
// to make asking fail; and the dialog asked for, described as
// {"kind": "save"|"open", "filter": "...", "name": "..."|null}.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/json/json.h"
#include "kit/scripted_window.h"

namespace vestrane::test_support {

// The answer that null, a path or a list of paths stands for; nullopt for a
// value of another kind. `field` names the request member in the message
// thrown for a list that holds anything but paths.
inline std::optional<bridge::DialogAnswer> path_answer(const json::Value& answer,
                                                       std::string_view field) {
  if (answer.is_null()) return bridge::DialogAnswer{};
  if (answer.is_string()) return bridge::DialogAnswer(std::string(answer.as_string()));
  if (!answer.is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const json::Value& path : answer.as_array()) {
    if (!path.is_string()) {
      throw std::runtime_error("\"" + std::string(field) + "\" paths must be strings");
    }
    paths.emplace_back(path.as_string());
  }
  return bridge::DialogAnswer(std::move(paths));
}

// Sets the window's next answer; `field` names the request member in the
// message thrown for an answer of the wrong form.
inline void script_dialog(kit::ScriptedWindow& window, const json::Value* answer,
                          std::string_view field) {
  if (answer == nullptr) {
    window.answer_with(bridge::DialogAnswer{});
  } else if (std::optional<bridge::DialogAnswer> paths = path_answer(*answer, field)) {
    window.answer_with(std::move(*paths));
  } else if (const json::Value* fail =
                 answer->is_object() ? answer->as_object().find("fail") : nullptr;
             fail != nullptr && fail->is_string()) {
    window.fail_with(std::string(fail->as_string()));
  } else {
    throw std::runtime_error("\"" + std::string(field) +
                             "\" must be null, a path, a list of paths or {\"fail\": ...}");
  }
}

// An answer to a dialog after the next one (null, a path or a list of paths).
inline void script_later_dialog(kit::ScriptedWindow& window, const json::Value& answer,
                                std::string_view field) {
  std::optional<bridge::DialogAnswer> paths = path_answer(answer, field);
  if (!paths) {
    throw std::runtime_error("\"" + std::string(field) +
                             "\" answers must be null, a path or a list of paths");
  }
  window.then_answer_with(std::move(*paths));
}

inline json::Value describe_dialog(const std::optional<bridge::FileDialog>& asked) {
  if (!asked) return json::Value();
  json::Object out;
  out.set("kind",
          json::Value::string(asked->kind == bridge::FileDialog::Kind::kSave ? "save" : "open"));
  out.set("filter", json::Value::string(asked->filter));
  out.set("name",
          asked->suggested_name ? json::Value::string(*asked->suggested_name) : json::Value());
  return json::Value::object(std::move(out));
}

}  // namespace vestrane::test_support
