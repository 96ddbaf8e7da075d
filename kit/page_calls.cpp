#include "kit/page_calls.h"

#include <sstream>

namespace vestrane::kit {

namespace {

// The call surface; $NAME$ and $OPERATIONS$ are filled in as JSON texts.
constexpr std::string_view PAGE_API_TEMPLATE = R"JS((function () {
  'use strict';
  var name = $NAME$;
  var channel = window[name];
  if (!channel || typeof channel.postMessage !== 'function') {
    channel = window.webkit && window.webkit.messageHandlers &&
        window.webkit.messageHandlers[name];
  }
  var pending = new Map();
  var last_id = 0;
  function call(op, args) {
    return new Promise(function (resolve, reject) {
      var id = ++last_id;
      pending.set(id, {resolve: resolve, reject: reject});
      var sent;
      try {
        sent = channel.postMessage(JSON.stringify({id: id, op: op, args: args}));
      } catch (e) {
        pending.delete(id);
        reject(e instanceof Error ? e : new Error(String(e)));
        return;
      }
      if (sent && typeof sent.then === 'function') {
        sent.then(function (text) {
          var answer = JSON.parse(text);
          settle(id, answer[0], answer[1]);
        }, function (e) {
          settle(id, false, e instanceof Error ? e.message : String(e));
        });
      }
    });
  }
  var api = {};
  $OPERATIONS$.forEach(function (op) {
    api[op] = function () { return call(op, Array.prototype.slice.call(arguments)); };
  });
  Object.freeze(api);
  Object.defineProperty(window, name, {value: api, writable: false,
      configurable: false, enumerable: true});
  function settle(id, ok, value) {
    var waiting = pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    if (ok) waiting.resolve(value); else waiting.reject(new Error(value));
  }
  Object.defineProperty(window, '__vestrane_settle', {value: settle, writable: false,
      configurable: false, enumerable: false});
})();
)JS";

void replace(std::string& text, std::string_view placeholder, const std::string& value) {
  text.replace(text.find(placeholder), placeholder.size(), value);
}

}  // namespace

std::string page_api_script(std::span<const bridge::Operation> operations) {
  json::Array names;
  for (const auto& operation : operations) {
    names.push_back(json::Value::string(std::string(operation.name)));
  }
  std::string script(PAGE_API_TEMPLATE);
  replace(script, "$NAME$", json::write_compact(json::Value::string(std::string(PAGE_CHANNEL))));
  replace(script, "$OPERATIONS$", json::write_compact(json::Value::array(std::move(names))));
  return script;
}

std::string reply_script(const json::Value& id, const bridge::Reply& reply) {
  std::string script = "window.__vestrane_settle(";
  script += json::write_compact(id);
  if (reply.ok) {
    script += ", true, ";
    script += json::write_compact(reply.result);
  } else {
    script += ", false, ";
    script += json::write_compact(json::Value::string(reply.failure));
  }
  script += ");";
  return script;
}

std::string reply_text(const bridge::Reply& reply) {
  json::Array answer;
  answer.push_back(json::Value::boolean(reply.ok));
  answer.push_back(reply.ok ? reply.result : json::Value::string(reply.failure));
  return json::write_compact(json::Value::array(std::move(answer)));
}

std::string wx_wildcard(std::string_view filter) {
  std::string pattern = "*";
  const auto open = filter.rfind('(');
  const auto close = filter.rfind(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
    std::string inside(filter.substr(open + 1, close - open - 1));
    std::string joined;
    std::istringstream words(inside);
    for (std::string word; words >> word;) {
      if (!joined.empty()) joined += ';';
      joined += word;
    }
    if (!joined.empty()) pattern = joined;
  }
  return std::string(filter) + "|" + pattern;
}

}  // namespace vestrane::kit
