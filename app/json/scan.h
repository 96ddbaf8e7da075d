// Byte scanning shared by the reader and the writers (private to app/json).
//
// plain_run_length() finds how many bytes from the start of a range can be
// copied as they stand: bytes from U+0020 up to (not including) `limit`, other
// than '"' and '\\'. It looks at eight bytes at a time on little-endian
// machines and at one byte at a time elsewhere. utf8_sequence_length() checks
// one UTF-8 sequence strictly (no overlongs, no surrogates, nothing beyond
// U+10FFFF, no truncation). Both are pure functions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vestrane::json::detail {

// True when the byte ends a plain run for the given limit (0x80 or 0x7f).
template <unsigned char LIMIT>
constexpr bool is_special_byte(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c >= LIMIT;
}

// The number of plain bytes at the start of [p, end); LIMIT is 0x80 (every
// non-ASCII byte is special) or 0x7f (DEL is special too).
template <unsigned char LIMIT>
inline std::size_t plain_run_length(const char* p, const char* end) {
  static_assert(LIMIT == 0x80 || LIMIT == 0x7f);
  const char* start = p;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      // Each term flags (in the byte's top bit) a byte of one kind; a borrow or
      // carry can only flag bytes above a truly flagged one, so the lowest flag
      // of the union is always exact.
      const std::uint64_t quote = x ^ (ONES * '"');
      const std::uint64_t slash = x ^ (ONES * '\\');
      std::uint64_t mask = ((x - ONES * 0x20) & ~x) |   // below 0x20
                           ((quote - ONES) & ~quote) |  // '"'
                           ((slash - ONES) & ~slash);   // '\\'
      if constexpr (LIMIT == 0x80) {
        mask |= x;
      } else {
        mask |= x | (x + ONES);  // 0x7f and above
      }
      mask &= HIGHS;
      if (mask != 0) return static_cast<std::size_t>(p - start) + std::countr_zero(mask) / 8;
      p += 8;
    }
  }
  while (p != end && !is_special_byte<LIMIT>(static_cast<unsigned char>(*p))) ++p;
  return static_cast<std::size_t>(p - start);
}

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at p, or 0
// when the bytes there are not well-formed UTF-8. Requires p < end.
inline std::size_t utf8_sequence_length(const char* p, const char* end) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  const auto avail = static_cast<std::size_t>(end - p);
  const unsigned char c = u[0];
  if (c < 0x80) return 1;
  auto cont = [](unsigned char b) { return (b & 0xc0) == 0x80; };
  if (c >= 0xc2 && c <= 0xdf) return avail >= 2 && cont(u[1]) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (avail < 3 || !cont(u[2])) return 0;
    const unsigned char lo = c == 0xe0 ? 0xa0 : 0x80;  // no overlongs
    const unsigned char hi = c == 0xed ? 0x9f : 0xbf;  // no surrogates
    return u[1] >= lo && u[1] <= hi ? 3 : 0;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (avail < 4 || !cont(u[2]) || !cont(u[3])) return 0;
    const unsigned char lo = c == 0xf0 ? 0x90 : 0x80;  // no overlongs
    const unsigned char hi = c == 0xf4 ? 0x8f : 0xbf;  // nothing beyond U+10FFFF
    return u[1] >= lo && u[1] <= hi ? 4 : 0;
  }
  return 0;
}

// The code point of a well-formed sequence of the given length.
inline char32_t utf8_decode(const char* p, std::size_t length) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  switch (length) {
    case 1:
      return u[0];
    case 2:
      return (char32_t(u[0] & 0x1f) << 6) | (u[1] & 0x3f);
    case 3:
      return (char32_t(u[0] & 0x0f) << 12) | (char32_t(u[1] & 0x3f) << 6) | (u[2] & 0x3f);
    default:
      return (char32_t(u[0] & 0x07) << 18) | (char32_t(u[1] & 0x3f) << 12) |
             (char32_t(u[2] & 0x3f) << 6) | (u[3] & 0x3f);
  }
}

}  // namespace vestrane::json::detail
