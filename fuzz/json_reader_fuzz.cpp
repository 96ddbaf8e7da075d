// Reads arbitrary bytes; whatever parses must come back equal from both
// writers' text (NaN equal to NaN, doubles compared by their bits), and the
// compact rewrite of an array's text must give the compact writer's bytes.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/json/json.h"
#include "tests/support/json_same.h"

namespace json = vestrane::json;
using vestrane::test_support::same;

namespace {

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void check_round_trip(const json::Value& value, const std::string& text) {
  if (!same(json::parse(text), value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> rewritten = json::compact_array_text(text);
  json::Value value;
  try {
    value = json::parse(text);
  } catch (const json::Error& e) {
    if (!is_ascii(e.what()) || rewritten) std::abort();
    return 0;
  }
  const std::string compact = json::write_compact(value);
  if (rewritten && (!value.is_array() || *rewritten != compact)) std::abort();
  if (!is_ascii(compact) || compact.find('\n') != std::string::npos) std::abort();
  check_round_trip(value, compact);
  check_round_trip(value, json::write_indented(value, true));
  check_round_trip(value, json::write_indented(value, false));
  return 0;
}
