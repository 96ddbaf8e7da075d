/*
 * Tests for the JSON reader, writer, value and object types, the byte scanners and the UTF-8
 * checks. Most tests parse a text into a json::Value and write it back with write_compact or
 * write_indented, then compare the result with an expected string. Failures are turned into their
 * message by parse_error, so expected errors are checked as exact text with line and column. Other
 * tests build values through the Value and Object API, or call the scanner functions in
 * json::detail directly against a byte-by-byte reference.
 */
#include "app/json/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/json/scan.h"
#include "app/text/utf8.h"
#include "tests/support/json_same.h"

namespace json = vestrane::json;
using vestrane::test_support::same;

namespace {

// One table row: the input text, and either its expected written form or its expected error
// message, depending on the test.
struct Case {
  std::string text;
  std::string expected;
};

// Returns the message of the json::Error that parse throws, or "(parsed)" when parsing succeeds,
// so a text that was wrongly accepted shows up as a mismatched string rather than an uncaught
// failure. Exceptions of other types are not caught and still end the test.
std::string parse_error(const std::string& text) {
  try {
    json::parse(text);
  } catch (const json::Error& e) {
    return e.what();
  }
  return "(parsed)";
}

// The compact writer always puts a space after ':' and ',', so inputs with any spacing come back
// in one form. For example "1E2" is read as a double and written as "100.0", while "-0" is an
// integer and comes back as "0".
TEST(JsonReader, ReadsValuesOfEveryKind) {
  const std::vector<Case> cases = {
      {R"({"a": 1})", R"({"a": 1})"},
      {" \t\r\n[1,2 , 3]\n ", "[1, 2, 3]"},
      {R"("x")", R"("x")"},
      {"true", "true"},
      {"false", "false"},
      {"null", "null"},
      {"{}", "{}"},
      {"[ ]", "[]"},
      {R"({"b":{"c":[{}]},"a":[]})", R"({"b": {"c": [{}]}, "a": []})"},
      // member order is kept, repeated names keep the first place, last value
      {R"({"z":1,"a":2,"z":3})", R"({"z": 3, "a": 2})"},
      {R"({"a":{"x":1},"a":[2]})", R"({"a": [2]})"},
      // integers stay exact; minus zero written as an integer is 0
      {"-0", "0"},
      {"0", "0"},
      {"-12", "-12"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      // everything else is a double
      {"-0.0", "-0.0"},
      {"1E2", "100.0"},
      {"1e+2", "100.0"},
      {"2.50", "2.5"},
      {"1e400", "Infinity"},
      {"-1e400", "-Infinity"},
      {"123456789e99999999999999999999", "Infinity"},
      {"0.0000001e-99999999999999999999", "0.0"},
      {"1e-400", "0.0"},
      {"-1e-400", "-0.0"},
      {"5e-324", "5e-324"},
      {"0e999999", "0.0"},
      {"NaN", "NaN"},
      {"Infinity", "Infinity"},
      {"-Infinity", "-Infinity"},
      {"[NaN,-Infinity]", "[NaN, -Infinity]"},
      // escapes
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {R"("\u0041\u00E9\uD83D\uDE00")", R"("A\u00e9\ud83d\ude00")"},
      {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbb\xbf\"",
       R"("\u00e9\u20ac\ud83d\ude00\ufeff")"},
  };
  // SCOPED_TRACE tags any failing expectation with the input, so one bad row among many can be
  // found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::write_compact(json::parse(c.text)), c.expected);
  }
}

// The integer has 10001 characters ("-", "9" and 9999 sevens) and must equal a Value built from
// the same digit text, so integers of any length compare exactly.
TEST(JsonReader, KeepsLongIntegersAndDoublesExact) {
  const std::string digits = "-9" + std::string(9999, '7');
  EXPECT_EQ(json::parse(digits), json::Value::integer(digits));
  EXPECT_EQ(json::parse("0.1").as_double(), 0.1);
  EXPECT_EQ(json::parse("1.7976931348623157e308").as_double(), std::numeric_limits<double>::max());
  EXPECT_EQ(json::parse("4.9e-324").as_double(), std::numeric_limits<double>::denorm_min());
  // A fraction with an exponent makes a double even when its value is whole (0.1e1 is 1), so the
  // kind comes from the spelling, not the value.
  EXPECT_EQ(json::parse("0.1e1").kind(), json::Value::Kind::kDouble);
}

TEST(JsonReader, RefusesFaultyText) {
  const std::vector<Case> cases = {
      {"", "unexpected end of text at line 1, column 1"},
      {" \n\t", "unexpected end of text at line 2, column 2"},
      {"\xef\xbb\xbf{}", "unexpected character U+FEFF at line 1, column 1"},
      {"{} x", "unexpected character 'x' at line 1, column 4"},
      {"1 2", "unexpected character '2' at line 1, column 3"},
      {"{'a': 1}", "unexpected character ''' at line 1, column 2"},
      {"[1,]", "unexpected character ']' at line 1, column 4"},
      {"[1 2]", "unexpected character '2' at line 1, column 4"},
      {"{\"a\" 1}", "unexpected character '1' at line 1, column 6"},
      {"{\"a\":1,}", "unexpected character '}' at line 1, column 8"},
      {"{\"a\"}", "unexpected character '}' at line 1, column 5"},
      {"{1:2}", "unexpected character '1' at line 1, column 2"},
      {"[1", "unexpected end of text at line 1, column 3"},
      {"{\"a\":", "unexpected end of text at line 1, column 6"},
      {"\"abc", "unexpected end of text at line 1, column 5"},
      {"tru", "unexpected end of text at line 1, column 4"},
      {"nul1", "unexpected character '1' at line 1, column 4"},
      {"True", "unexpected character 'T' at line 1, column 1"},
      {"\"\xc3\xa9\" \xc3\xa9", "unexpected character U+00E9 at line 1, column 5"},
      {"\x01", "unexpected character U+0001 at line 1, column 1"},
      {"\f1", "unexpected character U+000C at line 1, column 1"},
      {"\xa0", "unexpected character byte 0xA0 at line 1, column 1"},
      // numbers
      {"01", "unexpected character '1' at line 1, column 2"},
      {"-01", "unexpected character '1' at line 1, column 3"},
      {"+1", "unexpected character '+' at line 1, column 1"},
      {".5", "unexpected character '.' at line 1, column 1"},
      {"1.", "invalid number at line 1, column 1"},
      {"[-]", "invalid number at line 1, column 2"},
      {"-", "unexpected end of text at line 1, column 2"},
      {"1e", "invalid number at line 1, column 1"},
      {"1e+", "invalid number at line 1, column 1"},
      {"0x1", "unexpected character 'x' at line 1, column 2"},
      {"-NaN", "invalid number at line 1, column 1"},
      {"nan", "unexpected character 'a' at line 1, column 2"},
      {"infinity", "unexpected character 'i' at line 1, column 1"},
      // strings
      {"\"a\tb\"", "control character U+0009 in string at line 1, column 3"},
      {"\"a\nb\"", "control character U+000A in string at line 1, column 3"},
      {R"("\x")", "invalid escape in string at line 1, column 2"},
      {R"("\u12g4")", "invalid \\u escape in string at line 1, column 2"},
      {R"("\ud800")", "unpaired surrogate U+D800 at line 1, column 2"},
      {R"("\udc00\ud800")", "unpaired surrogate U+DC00 at line 1, column 2"},
      {R"("x\ud83d\u0041")", "unpaired surrogate U+D83D at line 1, column 3"},
      {R"("\ud83d\ud83d")", "unpaired surrogate U+D83D at line 1, column 2"},
      {R"("\ud83dx")", "unpaired surrogate U+D83D at line 1, column 2"},
      {"\"\xc0\x80\"", "invalid UTF-8 byte 0xC0 in string at line 1, column 2"},
      {"\"\xe0\x80\xaf\"", "invalid UTF-8 byte 0xE0 in string at line 1, column 2"},
      {"\"\xed\xa0\x80\"", "invalid UTF-8 byte 0xED in string at line 1, column 2"},
      {"\"\xf4\x90\x80\x80\"", "invalid UTF-8 byte 0xF4 in string at line 1, column 2"},
      {"\"\xe2\x82\"", "invalid UTF-8 byte 0xE2 in string at line 1, column 2"},
      {"\"\xe2\x82", "invalid UTF-8 byte 0xE2 in string at line 1, column 2"},
      {"\"\x80\"", "invalid UTF-8 byte 0x80 in string at line 1, column 2"},
      {"\"\xff\"", "invalid UTF-8 byte 0xFF in string at line 1, column 2"},
      {"[\"\xc3\xa9\xc3\"]", "invalid UTF-8 byte 0xC3 in string at line 1, column 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_error(c.text), c.expected);
  }
}

// Strings whose escapes and UTF-8 fall on every offset around the scanner's
// eight- and sixteen-byte blocks read back as their text.
TEST(JsonReader, ReadsStringsAcrossScanBlocks) {
  // Each pair holds a piece as written inside a JSON string and the bytes it must decode to.
  const std::vector<std::pair<std::string, std::string>> pieces = {
      {"\\n", "\n"},
      {"\\u00e9", "\xc3\xa9"},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
      {"\\\"", "\""}};
  // Padding of 0 to 39 plain bytes moves each piece across every position relative to the 8- and
  // 16-byte blocks, and the second copy lands at a different offset again.
  for (std::size_t offset = 0; offset < 40; ++offset) {
    for (const auto& [escaped, text] : pieces) {
      const std::string plain(offset, 'a');
      const std::string doc = "\"" + plain + escaped + plain + escaped + "\"";
      EXPECT_EQ(json::parse(doc).as_string(), plain + text + plain + text) << doc;
    }
    const std::string open = "\"" + std::string(offset, 'a') + "\\u00e9";
    EXPECT_EQ(parse_error(open),
              "unexpected end of text at line 1, column " + std::to_string(offset + 8));
  }
}

// The portable scanner and the SSE2 one (where the target has it) agree with
// a byte-by-byte reading for a special byte at every place in a run.
TEST(JsonScan, BlockScannersAgreeWithBytes) {
  namespace detail = json::detail;
  // Special bytes cover the quote, the backslash, both ends of the control range, 0x7f and bytes
  // with the high bit set, one of them a UTF-8 lead byte.
  const unsigned char specials[] = {'"', '\\', 0x00, 0x1f, 0x7f, 0x80, 0xc3, 0xff};
  // With at == length no byte is replaced, so the all-plain run of each length is tested too.
  for (std::size_t length = 0; length < 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const unsigned char special : specials) {
        std::string s(length, 'x');
        if (at < length) s[at] = static_cast<char>(special);
        const char* p = s.data();
        const char* end = p + s.size();
        std::size_t plain80 = 0;
        while (plain80 < length && !detail::is_special_byte<0x80>(s[plain80])) ++plain80;
        std::size_t plain7f = 0;
        while (plain7f < length && !detail::is_special_byte<0x7f>(s[plain7f])) ++plain7f;
        // Reference search for the first quote or backslash, or end when there is none.
        const char* quote = p;
        while (quote != end && *quote != '"' && *quote != '\\') ++quote;
        // The portable word-at-a-time functions must match the byte-by-byte references exactly,
        // including for lengths that are not multiples of a block.
        EXPECT_EQ(detail::plain_run_length_words<0x80>(p, end), plain80) << length << " " << at;
        EXPECT_EQ(detail::plain_run_length_words<0x7f>(p, end), plain7f) << length << " " << at;
        EXPECT_EQ(detail::find_quote_or_backslash_words(p, end), quote) << length << " " << at;
#ifdef VESTRANE_JSON_SSE2
        EXPECT_EQ(detail::plain_run_length_sse2<0x80>(p, end), plain80) << length << " " << at;
        EXPECT_EQ(detail::plain_run_length_sse2<0x7f>(p, end), plain7f) << length << " " << at;
        EXPECT_EQ(detail::find_quote_or_backslash_sse2(p, end), quote) << length << " " << at;
#endif
      }
    }
  }
}

// The strict check and the stepping decoder agree on which sequences are
// well-formed, for every lead and second byte.
TEST(Utf8, StrictCheckAgreesWithDecoder) {
  namespace utf8 = vestrane::text::utf8;
  // Every lead byte with the high bit set is paired with every second byte. Trailing bytes are
  // continuation bytes (0x80), so only the first two bytes decide well-formedness, and sizes 2 to
  // 4 cut the input short or leave it long.
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int second = 0; second < 0x100; ++second) {
      for (std::size_t size = 2; size <= 4; ++size) {
        unsigned char bytes[4] = {static_cast<unsigned char>(lead),
                                  static_cast<unsigned char>(second), 0x80, 0x80};
        const auto* p = reinterpret_cast<const char*>(bytes);
        const utf8::Step step = utf8::decode(bytes, 0, size);
        // The decoder's end index counts as the expected length only when it reports a well-formed
        // sequence; otherwise the strict check must return 0.
        const std::size_t expected = step.well_formed ? step.next : 0;
        ASSERT_EQ(utf8::sequence_length(p, p + size), expected) << lead << " " << second;
        const std::string_view view(p, size);
        // is_valid must hold only when one sequence fills the whole view. For example, lead 0xC3
        // with a continuation byte at size 3 decodes two bytes, and the trailing lone 0x80 makes
        // the view invalid.
        ASSERT_EQ(utf8::is_valid(view), expected == size) << lead << " " << second;
      }
    }
  }
}

// Checks that 1000 levels are accepted and 1001 are refused, and that a very deep input is refused
// quickly.
TEST(JsonReader, LimitsNesting) {
  // Levels alternate: even depths open an array, odd depths open an object with one member "k",
  // and closers are added in reverse order to match.
  const auto nested = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
    text += "1";
    for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
    return text;
  };
  const std::string deepest = nested(json::MAX_DEPTH);
  // At 1000 levels there are 500 objects. The writer adds one space after each of their colons, so
  // the output is exactly 500 characters longer.
  EXPECT_EQ(json::write_compact(json::parse(deepest)).size(), deepest.size() + 500);
  // Each array and object pair takes 6 characters ("[" plus {"k":), so 500 pairs fill columns 1 to
  // 3000 and the 1001st opener sits at column 3001.
  EXPECT_EQ(parse_error(nested(json::MAX_DEPTH + 1)),
            "nesting deeper than 1000 arrays and objects at line 1, column 3001");
  // Far beyond the limit: refused without exhausting the stack.
  EXPECT_NE(parse_error(std::string(1'000'000, '[')).find("nesting deeper"), std::string::npos);
}

// Each name k0 to k499 appears twice: first with a nested object that has repeated names of its
// own, then with an integer. The final object must hold 501 members in first-seen order, with the
// round-two integers as values.
TEST(JsonReader, LargeObjectKeepsFirstPlaceAndLastValue) {
  // The first round's values are objects of their own, which are read while
  // the outer object is still open.
  std::string text = "{";
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 500; ++i) {
      text += "\"k" + std::to_string(i) + "\": ";
      text += round == 0 ? R"({"k1": [1, {"k1": 2, "k2": 3, "k1": 4}], "k0": 5})"
                         : std::to_string(1000 + i);
      text += ",";
    }
  }
  text += R"("last": {"k1": [1, {"k1": 2, "k2": 3, "k1": 4}], "k0": 5}})";
  const json::Value parsed = json::parse(text);
  const json::ObjectView object = parsed.as_object();
  ASSERT_EQ(object.size(), 501u);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(object.members()[i].first, "k" + std::to_string(i));
    EXPECT_EQ(object.members()[i].second, json::Value::integer(1000 + i));
  }
  EXPECT_EQ(object.members()[500].first, "last");
  // Inside the nested object, k1 keeps its first place but takes its last value, 4.
  EXPECT_EQ(json::write_compact(object.members()[500].second),
            R"({"k1": [1, {"k1": 4, "k2": 3}], "k0": 5})");
}

// Error descriptions must be printable ASCII (0x20 to 0x7e) even when the faulty character is not,
// which earlier cases show as U+XXXX or as a byte in hex.
TEST(JsonReader, DescriptionsAreAscii) {
  for (const std::string text : {"\xe2\x82\xac", "\"\xe2\x82", "[\xf0\x9f\x98\x80]", "\x7f"}) {
    const std::string description = parse_error(text);
    SCOPED_TRACE(description);
    for (const char c : description) EXPECT_TRUE(c >= 0x20 && c < 0x7f);
  }
}

// Doubles are written in the shortest form that reads back the same. Whole values below 1e16 get a
// trailing ".0", exponents have at least two digits ("1e-05"), and 9007199254740993.0 is already
// 2^53 as a double, so it prints as ...992.0.
TEST(JsonWriter, WritesDoublesShortest) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-2.75, "-2.75"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-5, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {1e15, "1000000000000000.0"},
      {1.5e15, "1500000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e16, "1e+16"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {1e100, "1e+100"},
      {2.5e-308, "2.5e-308"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [d, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(json::write_compact(json::Value::number(d)), expected);
    // A scalar has no nesting, so the indented writer must give the same text as the compact one.
    EXPECT_EQ(json::write_indented(json::Value::number(d), false), expected);
  }
}

// Each row gives a string value and its expected output with ASCII escaping on (the compact writer
// and write_indented(v, true)) and off (write_indented(v, false)). With escaping off, code points
// from 0x7f upward are written as raw UTF-8, and control characters are still escaped.
TEST(JsonWriter, EscapesStrings) {
  struct Row {
    std::string utf8, ascii_on, ascii_off;
  };
  const std::vector<Row> rows = {
      {"plain / text", R"("plain / text")", R"("plain / text")"},
      {"\"\\", R"("\"\\")", R"("\"\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")", R"("\u0000\u0001\u001f")"},
      {"\x7f", R"("\u007f")", "\"\x7f\""},
      {"\xc2\x80\xc3\xa9", R"("\u0080\u00e9")", "\"\xc2\x80\xc3\xa9\""},
      {"\xe2\x82\xac\xef\xbf\xbf", R"("\u20ac\uffff")", "\"\xe2\x82\xac\xef\xbf\xbf\""},
      {"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", R"("\ud83d\ude00\udbff\udfff")",
       "\"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\""},
      {"long run of plain ASCII text \xc3\xa9 and more plain text after it",
       R"("long run of plain ASCII text \u00e9 and more plain text after it")",
       "\"long run of plain ASCII text \xc3\xa9 and more plain text after it\""},
      // Only the Value API can build these: a surrogate is written as its own
      // escape, other malformed bytes as the replacement character.
      {"a\xed\xa0\x80z", R"("a\ud800z")", "\"a\xef\xbf\xbdz\""},
      {"a\xff\xc3z", R"("a\ufffd\ufffdz")", "\"a\xef\xbf\xbd\xef\xbf\xbdz\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ascii_on);
    // Value::string accepts malformed UTF-8 here, which the parser refuses, so the last two rows
    // can only be reached this way.
    const json::Value v = json::Value::string(row.utf8);
    EXPECT_EQ(json::write_compact(v), row.ascii_on);
    EXPECT_EQ(json::write_indented(v, true), row.ascii_on);
    EXPECT_EQ(json::write_indented(v, false), row.ascii_off);
  }
  // Member names follow the same rules.
  json::Object o;
  // A member name with a non-ASCII character and a newline checks that names are escaped like
  // values.
  o.set("\xc3\xa9\n", json::Value());
  EXPECT_EQ(json::write_compact(json::Value::object(o)), R"({"\u00e9\n": null})");
  // The indented form puts each member on its own line with two spaces of indentation, and leaves
  // é raw when ASCII escaping is off.
  EXPECT_EQ(json::write_indented(json::Value::object(o), false), "{\n  \"\xc3\xa9\\n\": null\n}");
}

// Whitespace outside strings is dropped and then rebuilt in the standard form, while ", " and ":"
// inside a string are left as they are.
TEST(JsonWriter, CompactForm) {
  const std::vector<Case> cases = {
      {R"({"a":[1,{},[]],"b":"x","c":{"d":null}})",
       R"({"a": [1, {}, []], "b": "x", "c": {"d": null}})"},
      {R"([ "a:b, c" , 1.0 ])", R"(["a:b, c", 1.0])"},
      {"[[[]]]", "[[[]]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::write_compact(json::parse(c.text)), c.expected);
}

// Two spaces per level, and empty containers stay on one line as "{}" and "[]". All inputs are
// ASCII, so both settings of the flag must give the same text.
TEST(JsonWriter, IndentedForm) {
  const std::vector<Case> cases = {
      {R"({"a": [1, {}], "b": "x"})", "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"x\"\n}"},
      {R"([{"a": {"b": [[]]}}, 2.5, "s"])",
       "[\n  {\n    \"a\": {\n      \"b\": [\n        []\n      ]\n    }\n  },\n  2.5,\n  "
       "\"s\"\n]"},
      {"{}", "{}"},
      {"[]", "[]"},
      {"\"top\"", "\"top\""},
      {"-12", "-12"},
      {"null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::write_indented(json::parse(c.text), true), c.expected);
    EXPECT_EQ(json::write_indented(json::parse(c.text), false), c.expected);
  }
}

TEST(JsonWriter, ErrorReply) {
  EXPECT_EQ(json::error_reply("Invalid cipher map JSON: bad"),
            R"({"error": "Invalid cipher map JSON: bad"})");
  EXPECT_EQ(json::error_reply("q\"\\ \xc3\xa9\xf0\x9f\x98\x80\n\x7f"),
            R"({"error": "q\"\\ \u00e9\ud83d\ude00\n\u007f"})");
  EXPECT_EQ(json::error_reply(""), R"({"error": ""})");
  EXPECT_EQ(json::error_reply("bad \xff byte"), R"({"error": "bad \ufffd byte"})");
}

// compact_array_text is checked against parse followed by write_compact: when it gives an answer
// it must be the same text, and it returns nullopt for texts it leaves to the full reader. "many"
// is one object with 64 members, m0 to m63.
TEST(JsonWriter, CompactArrayTextWritesWhatTheTreeWrites) {
  std::string many = "[{";
  for (int i = 0; i < 64; ++i) {
    many += (i ? ",\"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
  }
  many += "}]";
  const std::vector<std::string> texts = {
      "[]",
      " [ ] ",
      "[\n  {\n    \"time\": \"2024\",\n    \"input\": \"caf\xc3\xa9 \xf0\x9f\x98\x80 \\\"q\\\" "
      "\\\\\"\n  }\n]",
      R"([0, -0, -0.0, 1E2, 0.1e-3, 1e400, -1e-400, 123456789012345678901234567890, NaN, -Infinity])",
      R"([true, false, null, "", {}, [], [[{}]], {"a": {"a": {"a": []}}}])",
      R"(["\u0000\u001f\u007f\u00e9\ud83d\ude00 \"\\\/\b\f\n\r\t", "\u2028"])",
      "[\"\x7f\xe2\x82\xac\"]",
      R"([{"\u00e9": 1, "\u00c3\u00a9": 2, "e\u0301": 3}])",  // names alike only when decoded
      many,
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const std::optional<std::string> reply = json::compact_array_text(text);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, json::write_compact(json::parse(text)));
  }
  // Left to the reader: no array at the top, faults, repeated names (also
  // when only their escapes differ), objects beyond the member limit.
  const std::vector<std::string> refused = {
      "{}",
      "\"a\"",
      "1",
      "",
      "[1,]",
      "[1] x",
      "[\"\xff\"]",
      "[{\"a\" 1}]",
      "[{1: 2}]",
      R"([{"a": 1, "b": 2, "a": 3}])",
      R"([{"a": {"b": 1, "b": 2}}])",
      R"([{"\u0061": 1, "a": 2}])",
      std::string(json::MAX_DEPTH + 1, '[') + std::string(json::MAX_DEPTH + 1, ']'),
      many.substr(0, many.size() - 2) + ", \"last\": 0}]",
  };
  for (const auto& text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(json::compact_array_text(text).has_value());
  }
  // Names of sibling objects do not meet.
  EXPECT_EQ(json::compact_array_text(R"([{"a": 1}, {"a": {"a": 2}}])"),
            R"([{"a": 1}, {"a": {"a": 2}}])");
}

// Each tree is written in all three forms, read back, and must match the original under the
// test-support `same` check.
TEST(JsonRoundTrip, WrittenTextReadsBackEqual) {
  const std::vector<std::string> texts = {
      R"({"A": "ab", "B": "c9z", "0": "xyz1"})",
      R"([0, -0, -0.0, 0.1, 1e300, 5e-324, 1e-05, 123456789012345678, 1.5e15, NaN, Infinity])",
      R"({"time": "2024-01-01T10:00:00Z", "input": "caf\u00e9 \ud83d\ude00", "n": [[], {}, [{}]]})",
      R"(["\u0000\u001f\u007f\u0080\uffff \"\\/\b\f\n\r\t", "\u2028\u2029"])",
      "\"\xe2\x82\xac\xf0\x9f\x98\x80\"",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const json::Value v = json::parse(text);
    EXPECT_TRUE(same(json::parse(json::write_compact(v)), v));
    EXPECT_TRUE(same(json::parse(json::write_indented(v, true)), v));
    EXPECT_TRUE(same(json::parse(json::write_indented(v, false)), v));
  }
}

// Values taken from a parsed tree by copying, by share, or through take_string must stay readable
// after the tree itself is destroyed.
TEST(JsonValue, PartsOfAReadTreeOutliveIt) {
  const std::string text =
      R"({"s": "a string longer than any inline buffer", "n": 123456789012345678901234567890,)"
      R"( "a": [1, "two", {"k": [true, null, 2.5]}], "o": {"name": "a value of some length"}})";
  std::optional<json::Value> tree = json::parse(text);
  const json::ObjectView members = tree->as_object();
  const json::Value string = *members.find("s");
  const json::Value integer = *members.find("n");
  const json::Value array = *members.find("a");
  const json::Value shared = tree->share(*members.find("o"));
  const json::Value element = tree->share(members.find("a")->as_array()[1]);
  json::Value whole = *tree;
  std::string taken = json::Value(*members.find("s")).take_string();
  // Destroying the optional ends the tree. Every value below must still show its original content.
  tree.reset();

  EXPECT_EQ(string, json::Value::string("a string longer than any inline buffer"));
  EXPECT_EQ(integer.as_integer(), "123456789012345678901234567890");
  EXPECT_EQ(json::write_compact(array), R"([1, "two", {"k": [true, null, 2.5]}])");
  EXPECT_EQ(json::write_compact(shared), R"({"name": "a value of some length"})");
  EXPECT_EQ(element.as_string(), "two");
  EXPECT_EQ(taken, "a string longer than any inline buffer");
  EXPECT_EQ(json::write_compact(whole), json::write_compact(json::parse(text)));

  // Taken out, the object can change; the tree's other copies do not.
  const json::Value before = whole;
  // take_object moves the object out and leaves `whole` null. Editing the taken object must not
  // change `before`, which was copied earlier.
  json::Object edited = whole.take_object();
  EXPECT_TRUE(whole.is_null());
  edited.set("s", json::Value::integer(1));
  edited.set("z",
             json::Value::array(json::Array(array.as_array().begin(), array.as_array().end())));
  EXPECT_EQ(edited.members()[0].second, json::Value::integer(1));
  // Members keep their order s, n, a, o, so the newly set "z" is appended at index 4.
  EXPECT_EQ(edited.members()[4].first, "z");
  EXPECT_EQ(json::write_compact(before), json::write_compact(json::parse(text)));
}

// A value built through the API and one read from text compare equal, and member order is part of
// equality.
TEST(JsonValue, ReadAndBuiltValuesCompareAndTakeAlike) {
  json::Object o;
  o.set("a", json::Value());
  o.set("b", json::Value::array({json::Value::integer(-7), json::Value::string("x")}));
  const json::Value built = json::Value::object(o);
  const json::Value read = json::parse(R"({"a": null, "b": [-7, "x"]})");
  EXPECT_EQ(read, built);
  EXPECT_NE(read, json::parse(R"({"b": [-7, "x"], "a": null})"));  // member order counts
  EXPECT_EQ(json::Value(read).take_object(), o);

  // A string built through the API is handed back without a copy.
  std::string big(1000, 'x');
  const char* const bytes = big.data();
  json::Value value = json::Value::string(std::move(big));
  // Taking the string back yields the very buffer that was moved in, shown by the matching data
  // pointer.
  EXPECT_EQ(value.take_string().data(), bytes);
  EXPECT_TRUE(value.is_null());
  // After the take, value is null. Taking or reading it as the wrong kind throws
  // std::bad_variant_access rather than returning an empty result.
  EXPECT_THROW(value.take_array(), std::bad_variant_access);
  EXPECT_THROW((void)json::parse("[1]").as_object(), std::bad_variant_access);
}

// Setting an existing name replaces its value in place: "b" stays first, now holding "x". find
// returns nullptr for an absent name.
TEST(JsonObject, SetAndFind) {
  json::Object o;
  o.set("b", json::Value::integer(1));
  o.set("a", json::Value::integer(2));
  o.set("b", json::Value::string("x"));
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.members()[0].first, "b");
  EXPECT_EQ(*o.find("b"), json::Value::string("x"));
  EXPECT_EQ(o.find("c"), nullptr);
  EXPECT_TRUE(o.contains("a"));
}

TEST(JsonObject, MutableFindAndTake) {
  json::Object o;
  o.set("a", json::Value::integer(1));
  o.set("b", json::Value::array({json::Value::string("x"), json::Value::string("y")}));
  o.set("c", json::Value::boolean(true));
  // A value found through a mutable object changes in place.
  *o.find("a") = json::Value::string("z");
  EXPECT_EQ(*o.find("a"), json::Value::string("z"));
  EXPECT_EQ(o.find("z"), nullptr);

  // take hands the value back and removes only that member; the rest keep
  // their order, and the name can be set again (it goes last).
  std::optional<json::Value> b = o.take("b");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->as_array().size(), 2u);
  // Once taken, a name is gone, so a second take returns an empty optional.
  EXPECT_FALSE(o.take("b").has_value());
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.members()[0].first, "a");
  EXPECT_EQ(o.members()[1].first, "c");
  o.set("b", json::Value());
  // Setting a taken name again appends it after the remaining members instead of restoring its old
  // place.
  EXPECT_EQ(o.members()[2].first, "b");
}

}  // namespace
