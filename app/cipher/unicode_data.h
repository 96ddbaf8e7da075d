// The character data that the codec needs, carried by the program itself so
// that every system gives the same results: the full default upper-case form
// (root locale, no language rules) and the two properties that decide where
// the decoder may find a code. The tables come from the Unicode Character
// Database 15.0 (see scripts/make-unicode-data, which writes
// unicode_data.cpp). Every function takes any code point up to U+10FFFF;
// nothing here keeps state.
#pragma once

#include <array>
#include <cstddef>

namespace vestrane::cipher::unicode {

// The most code points that one character upper-cases to (U+0390 gives three).
inline constexpr std::size_t MOST_UPPER_CODE_POINTS = 3;

struct UpperCase {
  std::array<char32_t, MOST_UPPER_CODE_POINTS> code_points;
  std::size_t count;  // 1 to MOST_UPPER_CODE_POINTS
};

// The full upper-case form of c: U+00DF gives "SS", U+0131 gives "I", a
// character without an upper case gives itself. Upper-casing a text in the
// root locale maps each code point on its own, so this is all it needs.
UpperCase full_upper(char32_t c);

// The Lowercase property (a-z, but also U+00AA, U+02B0, U+24D0, ...).
bool is_lowercase(char32_t c);

// A Numeric_Type of Decimal or Digit: 0-9 and the decimal digits of other
// scripts, superscript and circled digits; not fractions or Roman numerals.
bool has_digit_value(char32_t c);

}  // namespace vestrane::cipher::unicode
