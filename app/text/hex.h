// Hex digits, written and read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vestrane::text {

// The upper-case digits; a lower-case digit is the same byte with bit 0x20
// set (which leaves '0' to '9' as they are).
inline constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

inline constexpr char hex_digit(unsigned value) { return HEX_DIGITS[value & 0xf]; }
inline constexpr char lower_hex_digit(unsigned value) {
  return static_cast<char>(HEX_DIGITS[value & 0xf] | 0x20);
}

// The value of a hex digit of either case, or -1 for any other byte.
inline constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// hex_value() for every byte, with 0xff in place of -1, for lookups.
inline constexpr std::array<std::uint8_t, 256> HEX_VALUES = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const int v = hex_value(static_cast<char>(c));
    values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v < 0 ? 0xff : v);
  }
  return values;
}();

}  // namespace vestrane::text
