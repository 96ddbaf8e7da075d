#include "kit/page_calls.h"

#include <sstream>

namespace vestrane::kit {

namespace {

// The call surface; $NAME$, $OPERATIONS$, $CALL_EVENT$ and $REPLY_EVENT$ are
// filled in as JSON texts, $SEND$ with the transport below.
constexpr std::string_view PAGE_API_TEMPLATE = R"JS((function () {
  'use strict';
  var name = $NAME$;
  var pending = new Map();
  var last_id = 0;
  function settle(id, ok, value) {
    var waiting = pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    if (ok) waiting.resolve(value); else waiting.reject(new Error(value));
  }
  function settle_text(id, text) {
    var answer;
    try { answer = JSON.parse(text); } catch (e) { answer = null; }
    if (!Array.isArray(answer) || answer.length !== 2) {
      settle(id, false, 'The program\'s answer could not be read.');
      return;
    }
    settle(id, answer[0] === true, answer[1]);
  }
$SEND$
  function call(op, args) {
    return new Promise(function (resolve, reject) {
      var id = ++last_id;
      pending.set(id, {resolve: resolve, reject: reject});
      try {
        send(id, JSON.stringify({id: id, op: op, args: args}));
      } catch (e) {
        pending.delete(id);
        reject(e instanceof Error ? e : new Error(String(e)));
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
})();
)JS";

// Hands the message to the channel's own world as a DOM event.
constexpr std::string_view SEND_BY_EVENT = R"JS(  var Event_ = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var root = document;
  root.addEventListener($REPLY_EVENT$, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var cut = detail.indexOf('\n');
    if (cut < 1) return;
    settle_text(Number(detail.slice(0, cut)), detail.slice(cut + 1));
  });
  function send(id, text) {
    dispatch.call(root, new Event_($CALL_EVENT$, {detail: id + '\n' + text}));
  }
)JS";

// The channel's own world: relays calls to the host and answers back. Every
// call is answered, even when the channel refuses it.
constexpr std::string_view RELAY_TEMPLATE = R"JS((function () {
  'use strict';
  var handler = window.webkit.messageHandlers[$NAME$];
  var root = document;
  root.addEventListener($CALL_EVENT$, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var cut = detail.indexOf('\n');
    if (cut < 1) return;
    var id = detail.slice(0, cut);
    function answer(text) {
      root.dispatchEvent(new CustomEvent($REPLY_EVENT$, {detail: id + '\n' + text}));
    }
    function refuse(e) {
      answer(JSON.stringify([false, 'The call did not reach the program: ' +
          (e instanceof Error ? e.message : String(e))]));
    }
    try {
      handler.postMessage(detail.slice(cut + 1)).then(answer, refuse);
    } catch (e) {
      refuse(e);
    }
  });
})();
)JS";

void replace(std::string& text, std::string_view placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

std::string js_string(std::string_view text) {
  return json::write_compact(json::Value::string(std::string(text)));
}

}  // namespace

std::vector<std::string_view> call_surface_names() {
  std::vector<std::string_view> names;
  for (const auto& operation : bridge::operations()) names.push_back(operation.name);
  names.push_back(CLOSE_WINDOW);
  names.push_back(ZOOM_PAGE);
  names.push_back(SHOW_DATA_FOLDER);
  return names;
}

std::string page_api_script(std::span<const std::string_view> names) {
  json::Array list;
  for (const auto name : names) list.push_back(json::Value::string(std::string(name)));
  std::string script(PAGE_API_TEMPLATE);
  // $SEND$ first: the transport holds placeholders of its own.
  replace(script, "$SEND$", std::string(SEND_BY_EVENT));
  replace(script, "$NAME$", js_string(PAGE_CHANNEL));
  replace(script, "$CALL_EVENT$", js_string(CALL_EVENT));
  replace(script, "$REPLY_EVENT$", js_string(REPLY_EVENT));
  replace(script, "$OPERATIONS$", json::write_compact(json::Value::array(std::move(list))));
  return script;
}

std::string channel_relay_script() {
  std::string script(RELAY_TEMPLATE);
  replace(script, "$NAME$", js_string(PAGE_CHANNEL));
  replace(script, "$CALL_EVENT$", js_string(CALL_EVENT));
  replace(script, "$REPLY_EVENT$", js_string(REPLY_EVENT));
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
