// Byte scanning shared by the reader and the writers (private to app/json).
//
// plain_run_length() finds how many bytes from the start of a range can be
// copied as they stand: bytes from U+0020 up to (not including) `limit`, other
// than '"' and '\\'. It looks at sixteen bytes at a time with SSE2 where the
// target has it and at eight bytes at a time (in a portable word) elsewhere;
// both forms are always compiled, so that the tests hold them to each other.
// find_quote_or_backslash() finds the next '"' or '\\' the same way. All are
// pure functions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VESTRANE_JSON_SSE2 1
#endif

namespace vestrane::json::detail {

// True when the byte ends a plain run for the given limit (0x80 or 0x7f).
template <unsigned char LIMIT>
constexpr bool is_special_byte(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c >= LIMIT;
}

namespace word {

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t HIGHS = 0x8080808080808080ull;

inline std::uint64_t load(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// Flags (in the byte's top bit) each byte of x equal to c. A borrow can only
// flag bytes above a truly flagged one, so the lowest flag is always exact.
inline std::uint64_t equal_to(std::uint64_t x, unsigned char c) {
  const std::uint64_t y = x ^ (ONES * c);
  return (y - ONES) & ~y;
}

// The offset of the first flagged byte of a nonzero mask of top bits.
inline std::size_t first_flag(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
  }
}

}  // namespace word

// plain_run_length() eight bytes at a time, in portable C++.
template <unsigned char LIMIT>
inline std::size_t plain_run_length_words(const char* p, const char* end) {
  static_assert(LIMIT == 0x80 || LIMIT == 0x7f);
  const char* start = p;
  // On a big-endian machine a borrow runs towards the lower addresses, so the
  // exactness of the first flag holds only on little-endian ones.
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      const std::uint64_t x = word::load(p);
      std::uint64_t mask =
          ((x - word::ONES * 0x20) & ~x) | word::equal_to(x, '"') | word::equal_to(x, '\\');
      if constexpr (LIMIT == 0x80) {
        mask |= x;
      } else {
        mask |= x | (x + word::ONES);  // 0x7f and above
      }
      mask &= word::HIGHS;
      if (mask != 0) return static_cast<std::size_t>(p - start) + word::first_flag(mask);
      p += 8;
    }
  }
  while (p != end && !is_special_byte<LIMIT>(static_cast<unsigned char>(*p))) ++p;
  return static_cast<std::size_t>(p - start);
}

// The first '"' or '\\' in [p, end), or end; eight bytes at a time.
inline const char* find_quote_or_backslash_words(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      const std::uint64_t x = word::load(p);
      const std::uint64_t mask = (word::equal_to(x, '"') | word::equal_to(x, '\\')) & word::HIGHS;
      if (mask != 0) return p + word::first_flag(mask);
      p += 8;
    }
  }
  while (p != end && *p != '"' && *p != '\\') ++p;
  return p;
}

#ifdef VESTRANE_JSON_SSE2
// plain_run_length() sixteen bytes at a time. A signed comparison with 0x20
// flags the control characters and every byte from 0x80 up at once.
template <unsigned char LIMIT>
inline std::size_t plain_run_length_sse2(const char* p, const char* end) {
  static_assert(LIMIT == 0x80 || LIMIT == 0x7f);
  const char* start = p;
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i del = _mm_set1_epi8(0x7f);
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special =
        _mm_or_si128(_mm_cmplt_epi8(x, space),
                     _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)));
    if constexpr (LIMIT == 0x7f) special = _mm_or_si128(special, _mm_cmpeq_epi8(x, del));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return static_cast<std::size_t>(p - start) + std::countr_zero(mask);
    p += 16;
  }
  return static_cast<std::size_t>(p - start) + plain_run_length_words<LIMIT>(p, end);
}

// find_quote_or_backslash() sixteen bytes at a time.
inline const char* find_quote_or_backslash_sse2(const char* p, const char* end) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
  return find_quote_or_backslash_words(p, end);
}
#endif

// The number of plain bytes at the start of [p, end); LIMIT is 0x80 (every
// non-ASCII byte is special) or 0x7f (DEL is special too).
template <unsigned char LIMIT>
inline std::size_t plain_run_length(const char* p, const char* end) {
#ifdef VESTRANE_JSON_SSE2
  return plain_run_length_sse2<LIMIT>(p, end);
#else
  return plain_run_length_words<LIMIT>(p, end);
#endif
}

// The first '"' or '\\' in [p, end), or end.
inline const char* find_quote_or_backslash(const char* p, const char* end) {
#ifdef VESTRANE_JSON_SSE2
  return find_quote_or_backslash_sse2(p, end);
#else
  return find_quote_or_backslash_words(p, end);
#endif
}

}  // namespace vestrane::json::detail
