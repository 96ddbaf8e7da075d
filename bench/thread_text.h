// The thread that the JSON and the file benchmarks work on: entries shaped as
// the page stores them (time, action, input, output, map fingerprint), with
// messages that hold text beyond ASCII, quotes and a backslash, and cipher
// text about two and a half times as long.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/json/json.h"

namespace vestrane::bench {

// Cipher text of the shape the encoder gives: every ASCII letter and digit
// replaced by a code of two to four characters, everything else kept.
inline std::string cipher_text_of(std::string_view message) {
  static constexpr const char* CODES[] = {
      "q7",  "k2x", "a9",  "zz1", "m0", "b4c1", "e5",  "r8t", "uu",  "h3",  "j6k", "n1",
      "p2w", "s9",  "t0",  "v3x", "w4", "x5y",  "y6",  "c7d", "d8",  "f9g", "g0",  "i1j",
      "l2",  "o3p", "rr4", "k9z", "jj", "mq",   "ww2", "vv",  "e0z", "tt",  "b0b", "nn7"};
  std::string out;
  for (const char c : message) {
    if (c >= 'a' && c <= 'z') {
      out += CODES[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      out += CODES[c - 'A'];
    } else if (c >= '0' && c <= '9') {
      out += CODES[26 + (c - '0')];
    } else {
      out += c;
    }
  }
  return out;
}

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
    const bool encode = i % 3 != 0;
    const std::string message = INPUTS[i % 4];
    entry.set("action", json::Value::string(encode ? "encode" : "decode"));
    entry.set("input", json::Value::string(encode ? message : cipher_text_of(message)));
    entry.set("output", json::Value::string(encode ? cipher_text_of(message) : message));
    entry.set("map", json::Value::string("7F3A-" + std::to_string(1000 + i % 9000)));
    entries.push_back(json::Value::object(std::move(entry)));
    size += json::write_compact(entries.back()).size() + 1;  // and a comma
  }
  return json::write_compact(json::Value::array(std::move(entries)));
}

}  // namespace vestrane::bench
