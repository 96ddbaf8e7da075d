#include "kit/page_calls.h"

#include <sstream>

namespace vestrane::kit {

std::string page_api_script(std::span<const bridge::Operation> operations) {
  json::Array names;
  for (const auto& operation : operations) names.push_back(json::Value::string(std::string(operation.name)));
  const std::string channel = json::write_compact(json::Value::string(std::string(PAGE_CHANNEL)));

  std::ostringstream script;
  script << "(function () {\n"
            "  'use strict';\n"
            "  var name = " << channel << ";\n"
            "  var channel = window[name];\n"
            "  if (!channel || typeof channel.postMessage !== 'function') {\n"
            "    channel = window.webkit && window.webkit.messageHandlers &&\n"
            "        window.webkit.messageHandlers[name];\n"
            "  }\n"
            "  var pending = new Map();\n"
            "  var last_id = 0;\n"
            "  function call(op, args) {\n"
            "    return new Promise(function (resolve, reject) {\n"
            "      var id = ++last_id;\n"
            "      pending.set(id, {resolve: resolve, reject: reject});\n"
            "      try {\n"
            "        channel.postMessage(JSON.stringify({id: id, op: op, args: args}));\n"
            "      } catch (e) {\n"
            "        pending.delete(id);\n"
            "        reject(e instanceof Error ? e : new Error(String(e)));\n"
            "      }\n"
            "    });\n"
            "  }\n"
            "  var api = {};\n"
            "  " << json::write_compact(json::Value::array(std::move(names))) << ".forEach(function (op) {\n"
            "    api[op] = function () { return call(op, Array.prototype.slice.call(arguments)); };\n"
            "  });\n"
            "  Object.freeze(api);\n"
            "  Object.defineProperty(window, name, {value: api, writable: false,\n"
            "      configurable: false, enumerable: true});\n"
            "  Object.defineProperty(window, '__vestrane_settle', {writable: false,\n"
            "      configurable: false, enumerable: false, value: function (id, ok, value) {\n"
            "    var waiting = pending.get(id);\n"
            "    if (!waiting) return;\n"
            "    pending.delete(id);\n"
            "    if (ok) waiting.resolve(value); else waiting.reject(new Error(value));\n"
            "  }});\n"
            "})();\n";
  return script.str();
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
