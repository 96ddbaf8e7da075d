// The thread that the JSON and the file benchmarks work on: entries shaped as
// the page stores them (time, action, input, output, map fingerprint), with
// text beyond ASCII, quotes and a backslash in the inputs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "app/json/json.h"

namespace vestrane::bench {

// A thread of at least `mib` MiB in the compact form (one entry more at most).
inline std::string thread_text(std::int64_t mib) {
  namespace json = vestrane::json;
  static constexpr const char* INPUTS[] = {
      "Meet me at the old bridge at nine, bring the second map",
      "Caf\xc3\xa9 au lait \xe2\x80\x94 r\xc3\xa9sum\xc3\xa9 sent, \xe2\x82\xac"
      "40 paid",
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, the parcel is at the station",
      "All clear \xf0\x9f\x98\x80 see you \"tomorrow\" at the usual place\\corner",
  };
  const std::size_t target = static_cast<std::size_t>(mib) << 20;
  json::Array entries;
  std::size_t size = 2;  // the brackets
  for (std::size_t i = 0; size < target; ++i) {
    json::Object entry;
    entry.set("time", json::Value::string("2024-05-" + std::to_string(10 + i % 20) +
                                          "T12:" + std::to_string(10 + i % 50) + ":00.000Z"));
    entry.set("action", json::Value::string(i % 3 ? "encode" : "decode"));
    entry.set("input", json::Value::string(INPUTS[i % 4]));
    entry.set("output", json::Value::string("zq4k9a1bxx7m3pq0r27ht5t0oakk2u8w1wy6f3b8b9ze4c0ob1ag2"
                                            "s5d7n9nh1"));
    entry.set("map", json::Value::string("7F3A-" + std::to_string(1000 + i % 9000)));
    entries.push_back(json::Value::object(std::move(entry)));
    size += json::write_compact(entries.back()).size() + 1;  // and a comma
  }
  return json::write_compact(json::Value::array(std::move(entries)));
}

}  // namespace vestrane::bench
