// Stepping through UTF-8 text one code point at a time.
//
// Text that is not well-formed UTF-8 is taken apart the way ICU and the
// WHATWG encoding standard do it: each maximal subpart of an ill-formed
// sequence (the longest start of a valid sequence, or else one byte) counts as
// one code point, which is U+FFFD for lookups and is copied as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace vestrane::cipher::utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

struct Step {
  char32_t code_point;  // REPLACEMENT when the bytes are ill-formed
  std::size_t next;     // the offset after the code point
  bool well_formed;
};

inline const unsigned char* bytes_of(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

inline bool is_trail(unsigned char b) { return (b & 0xC0) == 0x80; }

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
  // The second byte's range excludes overlong forms, surrogates and code
  // points beyond U+10FFFF.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (t1 < low || t1 > high) return ill_formed_byte;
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

// Writes c (at most U+10FFFF, not a surrogate) at out; returns its length, 1 to 4.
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

}  // namespace vestrane::cipher::utf8
