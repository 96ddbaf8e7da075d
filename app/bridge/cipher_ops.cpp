// The three cipher operations: the cipher core put at the page's disposal.
#include <exception>

#include "app/bridge/bridge.h"
#include "app/bridge/map_argument.h"
#include "app/cipher/cipher.h"

namespace vestrane::bridge {

// Parses the map argument's text as JSON; a malformed text throws json::Error, which run_cipher
// turns into an "Invalid cipher map JSON" reply.
json::Value read_map_argument(const json::Value& cipher_map_json) {
  if (!cipher_map_json.is_string()) throw ArgumentError("cipher_map_json must be a text");
  return json::parse(cipher_map_json.as_string());
}

namespace {

// Parses the map before running the transform, so a bad map is reported even when the input is
// also bad. The input is passed on as the JSON value it arrived as, and the transform decides what
// it accepts. Any std::exception from the transform becomes an error reply that starts with
// failure_prefix.
template <typename Transform>
std::string run_cipher(const json::Value& input, const json::Value& cipher_map_json,
                       std::string_view failure_prefix, Transform transform) {
  json::Value cipher_map;
  try {
    cipher_map = read_map_argument(cipher_map_json);
  } catch (const json::Error& e) {
    return json::error_reply(std::string("Invalid cipher map JSON: ") + e.what());
  }
  try {
    return transform(input, cipher_map);
  } catch (const std::exception& e) {
    return json::error_reply(std::string(failure_prefix) + e.what());
  }
}

}  // namespace

// Wraps the generated map as a JSON object and writes it compact; a failure becomes an error reply
// instead of escaping.
std::string Bridge::generate_map() const {
  try {
    return json::write_compact(json::Value::object(cipher::generate_cipher_map()));
  } catch (const std::exception& e) {
    return json::error_reply(std::string("Failed to generate map: ") + e.what());
  }
}

// Passes the cipher function itself as the Transform.
std::string Bridge::encode_text(const json::Value& text, const json::Value& cipher_map_json) const {
  return run_cipher(text, cipher_map_json, "Encoding failed: ", cipher::encode_with_cipher_map);
}

std::string Bridge::decode_text(const json::Value& encoded_text,
                                const json::Value& cipher_map_json) const {
  return run_cipher(encoded_text, cipher_map_json,
                    "Decoding failed: ", cipher::decode_with_cipher_map);
}

}  // namespace vestrane::bridge
