// UTF-8: checking, decoding and encoding, in one place.
//
// A well-formed sequence is the shortest form of a code point up to U+10FFFF
// that is not a surrogate. sequence_length() checks one sequence strictly;
// decode() steps through text that may be ill-formed the way ICU and the
// WHATWG encoding standard do it: each maximal subpart of an ill-formed
// sequence (the longest start of a valid sequence, or else one byte) counts
// as one code point, U+FFFD. Everything here is a pure function.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vestrane::text::utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

inline const unsigned char* bytes_of(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

inline bool is_trail(unsigned char b) { return (b & 0xC0) == 0x80; }

// The range of the second byte after a lead byte of three or four bytes: it
// excludes overlong forms, surrogates and code points beyond U+10FFFF.
struct Range {
  unsigned char low;
  unsigned char high;
};
inline Range second_byte_range(unsigned char lead) {
  return {static_cast<unsigned char>(lead == 0xE0   ? 0xA0
                                     : lead == 0xF0 ? 0x90
                                                    : 0x80),
          static_cast<unsigned char>(lead == 0xED   ? 0x9F
                                     : lead == 0xF4 ? 0x8F
                                                    : 0xBF)};
}

// The length (1 to 4) of the well-formed sequence that starts at p, or 0 when
// the bytes there are not well-formed. Requires p < end.
inline std::size_t sequence_length(const char* p, const char* end) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  const auto avail = static_cast<std::size_t>(end - p);
  const unsigned char lead = u[0];
  if (lead < 0x80) return 1;
  if (lead < 0xC2 || lead > 0xF4 || avail < 2) return 0;
  if (lead < 0xE0) return is_trail(u[1]) ? 2 : 0;
  const Range second = second_byte_range(lead);
  if (u[1] < second.low || u[1] > second.high) return 0;
  if (avail < 3 || !is_trail(u[2])) return 0;
  if (lead < 0xF0) return 3;
  return avail >= 4 && is_trail(u[3]) ? 4 : 0;
}

// The code point of a well-formed sequence of the given length.
inline char32_t decode_sequence(const char* p, std::size_t length) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  switch (length) {
    case 1:
      return u[0];
    case 2:
      return (char32_t(u[0] & 0x1F) << 6) | (u[1] & 0x3F);
    case 3:
      return (char32_t(u[0] & 0x0F) << 12) | (char32_t(u[1] & 0x3F) << 6) | (u[2] & 0x3F);
    default:
      return (char32_t(u[0] & 0x07) << 18) | (char32_t(u[1] & 0x3F) << 12) |
             (char32_t(u[2] & 0x3F) << 6) | (u[3] & 0x3F);
  }
}

// The number of ASCII bytes at the start of [p, end), eight at a time.
inline std::size_t ascii_run_length(const char* p, const char* end) {
  const char* start = p;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t high = word & 0x8080808080808080ull;
    if (high != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                 : std::countl_zero(high);
      return static_cast<std::size_t>(p - start) + static_cast<std::size_t>(bit / 8);
    }
    p += 8;
  }
  while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - start);
}

// Whether the bytes are well-formed UTF-8 throughout.
inline bool is_valid(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  for (;;) {
    p += ascii_run_length(p, end);
    if (p == end) return true;
    const std::size_t length = sequence_length(p, end);
    if (length == 0) return false;
    p += length;
  }
}

struct Step {
  char32_t code_point;  // REPLACEMENT when the bytes are ill-formed
  std::size_t next;     // the offset after the code point
  bool well_formed;
};

// The code point that starts at s[i]; requires i < n.
inline Step decode(const unsigned char* s, std::size_t i, std::size_t n) {
  const unsigned char lead = s[i];
  if (lead < 0x80) return {lead, i + 1, true};
  const Step ill_formed_byte{REPLACEMENT, i + 1, false};
  if (lead < 0xC2 || lead > 0xF4 || i + 1 == n) return ill_formed_byte;
  const unsigned char t1 = s[i + 1];
  if (lead < 0xE0) {
    if (!is_trail(t1)) return ill_formed_byte;
    return {static_cast<char32_t>((lead & 0x1F) << 6 | (t1 & 0x3F)), i + 2, true};
  }
  const Range second = second_byte_range(lead);
  if (t1 < second.low || t1 > second.high) return ill_formed_byte;
  if (i + 2 == n || !is_trail(s[i + 2])) return {REPLACEMENT, i + 2, false};
  const unsigned char t2 = s[i + 2];
  if (lead < 0xF0) {
    return {static_cast<char32_t>((lead & 0x0F) << 12 | (t1 & 0x3F) << 6 | (t2 & 0x3F)), i + 3,
            true};
  }
  if (i + 3 == n || !is_trail(s[i + 3])) return {REPLACEMENT, i + 3, false};
  return {static_cast<char32_t>((lead & 0x07) << 18 | (t1 & 0x3F) << 12 | (t2 & 0x3F) << 6 |
                                (s[i + 3] & 0x3F)),
          i + 4, true};
}

// The offset after the code point that starts at s[i]; requires i < n.
inline std::size_t next(const unsigned char* s, std::size_t i, std::size_t n) {
  return decode(s, i, n).next;
}

// Writes c (at most U+10FFFF) at out; returns its length, 1 to 4.
inline std::size_t encode(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | c >> 18);
  out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace vestrane::text::utf8
