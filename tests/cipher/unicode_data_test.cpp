// The program's own Unicode data against ICU, for every code point: the full
// upper-case form in the root locale, the Lowercase property and the digit
// values. Also what the encoder relies on: how long upper-case forms are.
#include "app/cipher/unicode_data.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/text/utf8.h"

namespace vestrane::cipher {

namespace utf8 = text::utf8;

namespace {

constexpr char32_t CODE_POINTS = 0x110000;

std::string hex(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

std::string hex(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += (out.empty() ? "" : " ") + hex(c);
  return out;
}

// ICU's full upper case of one code point, root locale, as code points.
std::u32string icu_upper(char32_t c) {
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, static_cast<UChar32>(c));
  UChar result[16];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = u_strToUpper(result, 16, source, length, "", &status);
  if (U_FAILURE(status)) return U"(failed)";
  std::u32string out;
  for (int32_t i = 0; i < written;) {
    UChar32 cp;
    U16_NEXT(result, i, written, cp);
    out.push_back(static_cast<char32_t>(cp));
  }
  return out;
}

bool icu_has_digit_value(char32_t c) {
  const int32_t type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
  return type == U_NT_DECIMAL || type == U_NT_DIGIT;
}

TEST(UnicodeData, ItIsTheUnicodeVersionOfTheIcuItIsComparedWith) {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  EXPECT_EQ(version[0], 15);
  EXPECT_EQ(version[1], 0);
}

TEST(UnicodeData, EveryCodePointMatchesIcu) {
  std::vector<std::string> differences;
  auto note = [&differences](std::string line) {
    if (differences.size() < 20) differences.push_back(std::move(line));
  };
  int lowercase = 0;
  int digits = 0;
  int expansions = 0;
  for (char32_t c = 0; c < CODE_POINTS; ++c) {
    const unicode::UpperCase ours = unicode::full_upper(c);
    const std::u32string upper(ours.code_points.data(), ours.count);
    const std::u32string theirs = icu_upper(c);
    if (upper != theirs) note(hex(c) + " upper: " + hex(upper) + ", ICU " + hex(theirs));
    const bool is_lower = unicode::is_lowercase(c);
    if (is_lower !=
        static_cast<bool>(u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE)))
      note(hex(c) + " Lowercase differs");
    const bool has_digit = unicode::has_digit_value(c);
    if (has_digit != icu_has_digit_value(c)) note(hex(c) + " digit value differs");
    lowercase += is_lower;
    digits += has_digit;
    expansions += ours.count > 1;
  }
  EXPECT_EQ(differences, std::vector<std::string>{});
  // The comparison saw real data, not two empty tables agreeing.
  EXPECT_GT(lowercase, 2000);
  EXPECT_GT(digits, 600);
  EXPECT_GT(expansions, 90);
}

// The encoder writes upper-case forms straight into room it made beforehand:
// a form takes at most three times the bytes of its character, and a
// character of three or four bytes whose form is one code point keeps at
// most its own length.
TEST(UnicodeData, UpperCaseFormsFitTheRoomTheEncoderMakes) {
  for (char32_t c = 0; c < CODE_POINTS; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // no UTF-8 form
    char bytes[4];
    const std::size_t own = utf8::encode(c, bytes);
    const unicode::UpperCase form = unicode::full_upper(c);
    std::size_t upper = 0;
    for (std::size_t k = 0; k < form.count; ++k) upper += utf8::encode(form.code_points[k], bytes);
    ASSERT_LE(upper, 3 * own) << hex(c);
    if (own >= 3 && form.count == 1) {
      ASSERT_LE(upper, own) << hex(c);
    }
  }
}

// Ill-formed UTF-8 is taken apart as ICU takes it apart, so that the codec's
// results on such bytes stay what they were.
TEST(Utf8, StepsLikeIcuOverAnyBytes) {
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                       0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                       0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 rng(11);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(1 + rng() % 8, '\0');
    for (char& b : bytes) b = static_cast<char>(interesting[rng() % sizeof interesting]);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto n = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < n;) {
      const utf8::Step step = utf8::decode(s, static_cast<std::size_t>(i), bytes.size());
      UChar32 c;
      U8_NEXT(s, i, n, c);
      ASSERT_EQ(step.next, static_cast<std::size_t>(i)) << round;
      ASSERT_EQ(step.well_formed, c >= 0) << round;
      ASSERT_EQ(step.code_point, c >= 0 ? static_cast<char32_t>(c) : utf8::REPLACEMENT) << round;
    }
  }
}

}  // namespace
}  // namespace vestrane::cipher
