// The encoder and the decoder: upper-casing, lookups, the longest-code scan,
// maps from elsewhere and arguments of every kind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/cipher/cipher.h"
#include "app/cipher/unicode_data.h"
#include "app/text/utf8.h"

namespace vestrane::cipher {

namespace utf8 = text::utf8;

namespace {

using json::Value;

Value text(std::string s) { return Value::string(std::move(s)); }

Value object(std::vector<std::pair<std::string, Value>> members) {
  json::Object map;
  for (auto& [key, code] : members) map.set(key, std::move(code));
  return Value::object(std::move(map));
}

// A map of generated shape with fixed codes: every key's code starts with its
// own code character, so the codes are prefix-free; lengths cycle 2, 3, 4.
// A -> "az", B -> "by1", C -> "cx23", ..., I -> "ix23", S -> "sz", 0 -> "0x23".
Value fixed_map() {
  json::Object map;
  for (std::size_t k = 0; k < CHARACTERS.size(); ++k) {
    // Each key takes the code character at its own index, so the loop reads CODE_CHARS at every
    // index of CHARACTERS, and no two codes share a first character as long as those characters
    // differ.
    std::string code(1, CODE_CHARS[k]);
    // The suffix depends only on k % 3. For k = 0 it is "z", a two-character code; for 1 it is
    // "y1"; for 2 it is "x23".
    code += k % 3 == 0 ? "z" : k % 3 == 1 ? "y1" : "x23";
    map.set(std::string(1, CHARACTERS[k]), text(code));
  }
  return Value::object(std::move(map));
}

// Upper-casing by another road: one code point at a time, straight from the
// Unicode data (which unicode_data_test holds against ICU), past every table
// and fast path of the encoder.
std::string reference_upper(const std::string& s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // The step gives one code point and the index just past its one to four bytes. The loop
    // advances by that index rather than by one byte.
    const utf8::Step step = utf8::decode(bytes, i, s.size());
    const unicode::UpperCase form = unicode::full_upper(step.code_point);
    for (std::size_t k = 0; k < form.count; ++k) {
      char buffer[4];
      // A form may hold several code points. Sharp s gives a count of 2, so each is encoded into
      // the small buffer and the returned byte count is appended.
      out.append(buffer, utf8::encode(form.code_points[k], buffer));
    }
    i = step.next;
  }
  return out;
}

// These wrap the message as a JSON string so the tests can pass plain text.
// ArgumentsThatAreNotTexts calls the underlying functions directly to reach the other argument
// kinds.
std::string encode(const std::string& message, const Value& map) {
  return encode_with_cipher_map(text(message), map);
}
std::string decode(const std::string& cipher_text, const Value& map) {
  return decode_with_cipher_map(text(cipher_text), map);
}

struct Row {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(Encoder, UpperCasesWithTheFullRootMappingAndReplacesKeys) {
  const Value map = fixed_map();
  // Only an upper-cased character that is exactly a key is replaced. Sharp s becomes "SS" and then
  // "szsz". The Kelvin sign, U+0130, the ordinal indicator and Arabic-Indic digits stay as they
  // are. Digits show codes placed back to back with no separator: '0' gives "0x23", '1' gives "1z"
  // and '9' gives "9x23". The NUL row builds its strings with explicit lengths so the zero byte is
  // part of the text.
  const std::vector<Row> rows = {
      {"empty", "", ""},
      {"lower case", "abc", "azby1cx23"},
      {"upper case", "ABC", "azby1cx23"},
      {"digits", "019", "0x231z9x23"},
      {"others copied", "a, b!", "az, by1!"},
      {"sharp s", "\u00DF", "szsz"},
      {"ligature ff", "\uFB00", "fx23fx23"},
      {"dotless i", "\u0131", "ix23"},
      {"dotted i stays", "i\u0130", "ix23\u0130"},
      {"long s", "\u017F", "sz"},
      {"Kelvin sign", "\u212A", "\u212A"},
      {"accented", "\u00E9t\u00E9", "\u00C9ty1\u00C9"},
      {"Greek", "\u03B1\u0390", "\u0391\u0399\u0308\u0301"},
      {"emoji", "a\U0001F600b", "az\U0001F600by1"},
      {"ordinal indicator", "\u00AA", "\u00AA"},
      {"Arabic-Indic digits", "\u0663\u0664", "\u0663\u0664"},
      {"nul character", std::string("a\0b", 3), std::string("az\0by1", 6)},
  };
  for (const Row& row : rows) EXPECT_EQ(encode(row.input, map), row.expected) << row.name;
}

TEST(Decoder, TakesTheLongestCodeAtEveryPositionThatOpensAnAttempt) {
  const Value map = fixed_map();
  // Codes are matched case-sensitively, so "AZ" is copied. "azure" loses only its "az". A single
  // "s" is too short to be any code in this map.
  const std::vector<Row> rows = {
      {"empty", "", ""},
      {"codes back to back", "azby1cx23", "ABC"},
      {"upper case copied", "AZby1", "AZB"},
      {"no code here: move one on", "qaz", "qA"},  // "qaz" and "qa" are not codes
      {"code at the very end", "!!!sz", "!!!S"},
      {"two characters left", "sz", "S"},
      {"too short to match", "s", "s"},
      {"copies keep their case", "\u00E9\u00C9 z", "\u00E9\u00C9 z"},
      {"ordinary words", "azure", "Aure"},
      {"non-ASCII around codes", "\u00E9az\U0001F600sz\u0663", "\u00E9A\U0001F600S\u0663"},
  };
  for (const Row& row : rows) EXPECT_EQ(decode(row.input, map), row.expected) << row.name;
}

TEST(Codec, DecodingTheEncoderOutputGivesTheUpperCasedMessage) {
  const std::vector<std::string> pieces = {"Hello, World! ",
                                           "0123456789",
                                           "stra\u00DFe ",
                                           "\uFB00\uFB03 ",
                                           "\u0131\u017F\u0130 ",
                                           "\u212A ",
                                           "\u00AA\u00BA ",
                                           "\u0660\u0669\u0966 ",
                                           "\U0001F600\U0001F9D1 ",
                                           "\u00B2\u00BD ",
                                           "\u03C3\u03C2\u0390 ",
                                           "\u0436\u0451 ",
                                           "\u65E5\u672C ",
                                           "\t\n",
                                           "zz99xq",
                                           "\u0149\u01F0 "};
  // The fixed seed makes every round's message reproducible. Each round still draws a fresh
  // generated map.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    const Value map = Value::object(generate_cipher_map());
    std::string message;
    // A count of zero is possible, so empty messages are tried too.
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) message += pieces[rng() % pieces.size()];
    const std::string encoded = encode(message, map);
    ASSERT_EQ(decode(encoded, map), reference_upper(message)) << message;
    // Encoding the already upper-cased message must give the same output. This holds the encoder
    // to upper-casing before it replaces keys.
    ASSERT_EQ(encode(reference_upper(message), map), encoded) << message;
  }
}

// Long texts cross the internal block and chunk boundaries.
TEST(Codec, LongTextsRoundTrip) {
  const Value map = Value::object(generate_cipher_map());
  std::string message;
  // Worked size: 3000 sharp s take 6000 bytes. The 20000 four-byte groups take 80000 bytes. The
  // 5000 groups of sigma, U+0390 and '.' take 25000 bytes. The message is about 111000 bytes in
  // all.
  for (int i = 0; i < 3000; ++i) message += "\u00DF";  // one long non-ASCII run
  for (int i = 0; i < 20000; ++i) message += (i % 7 == 0) ? "\u0131x " : "ab9 ";
  for (int i = 0; i < 5000; ++i) message += "\u03C3\u0390.";
  const std::string encoded = encode(message, map);
  EXPECT_EQ(decode(encoded, map), reference_upper(message));
}

// A long text decodes as its pieces do, split after bytes that no code holds (there the decoder may
// split a long text and decode both halves side by side). Each piece is short; the whole is long,
// with text beyond ASCII in the first half, after the middle or nowhere, and a map with or without
// codes beyond ASCII.
TEST(Codec, LongTextsDecodeAsTheirPieces) {
  const Value generated = Value::object(generate_cipher_map());
  std::vector<std::string> code_characters;  // what the pieces are made of
  // Every character of every code is kept, duplicates included. Characters that occur in many
  // codes are therefore drawn more often.
  for (const auto& [key, code] : generated.as_object().members()) {
    for (const char c : code.as_string()) code_characters.emplace_back(1, c);
  }
  // B's code shares A's first character 'a' but continues with a non-ASCII character. The
  // longest-code scan meets a multi-byte second character there.
  const Value mixed_codes = object({{"A", text("ab")}, {"B", text("a\u00E9")}, {"C", text("qzz")}});
  struct Case {
    const char* name;
    const Value& map;
    std::vector<std::string> characters;
    std::string late;     // put a little after the middle of the text
    std::string early;    // put in its first half
    std::size_t run = 0;  // code characters without a break around the middle
  };
  const std::vector<std::string> mixed_characters = {"a", "b", "q", "z", "\u00E9"};
  const Value shared_pairs = object({{"A", text("abc")}, {"B", text("abd")}, {"C", text("xy")}});
  const Value long_key = object({{"NINE-BYTE", text("xy")}, {"B", text("zq")}});
  const std::vector<Case> cases = {
      {"ASCII cipher text", generated, code_characters, "", ""},
      {"beyond ASCII after the middle", generated, code_characters, "\u00E9\u00DF", ""},
      {"beyond ASCII in the first half", generated, code_characters, "", "\U0001F600x"},
      {"the break after the middle further on", generated, code_characters, "", "", 30000},
      {"no break near the middle", generated, code_characters, "", "", 150000},
      {"codes beyond ASCII", mixed_codes, mixed_characters, "a\u00E9ab", "a\u00E9"},
      {"codes that share their first two characters",
       shared_pairs,
       {"a", "b", "c", "d", "x", "y"},
       "x\u00E9",
       ""},
      {"key of nine bytes", long_key, {"x", "y", "z", "q"}, "", ""},
  };
  std::mt19937 rng(11);
  // Each case is taken by copy so that std::exchange can empty its late and early texts without
  // touching the table. The map stays a reference to the Values above, which outlive the loop.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pieces;  // each ends with its break
    std::size_t size = 0;
    while (size < 200000) {
      std::string piece;
      // A piece started after 100000 bytes but before 100000 + run bytes is run characters long,
      // with no break inside. With run 30000 the next break falls about 30000 bytes past that
      // point. With 150000 the piece carries the text past 250000 bytes and ends the loop.
      const std::size_t length = size > 100000 && size < 100000 + c.run ? c.run : rng() % 12;
      for (std::size_t k = 0; k < length; ++k) piece += c.characters[rng() % c.characters.size()];
      // std::exchange leaves the text empty, so each extra text goes into exactly one piece. That
      // piece is the first one started past the given size.
      if (size > 110000) piece += std::exchange(c.late, "");
      if (size > 50000) piece += std::exchange(c.early, "");
      // Every piece ends with one of these five characters. No code in any of the maps contains
      // one of them.
      piece += " .,;\n"[rng() % 5];
      size += piece.size();
      pieces.push_back(std::move(piece));
    }
    // The pieces decoded a few at a time, each group too short for the
    // decoder's step table and for a split: the plain scan is the reference.
    std::string whole, expected, group;
    for (const std::string& piece : pieces) {
      whole += piece;
      group += piece;
      // A group is decoded and cleared once it passes 8000 bytes. Groups therefore always end
      // right after a piece's break character.
      if (group.size() > 8000) expected += decode(std::exchange(group, ""), c.map);
    }
    expected += decode(group, c.map);
    EXPECT_EQ(decode(whole, c.map), expected);
  }
}

TEST(Codec, MapsFromElsewhere) {
  struct Case {
    const char* name;
    Value map;
    std::string message, encoded;  // encode(message) == encoded
    std::string cipher, decoded;   // decode(cipher) == decoded
  };
  const std::string long_code(40, 'x');
  const std::string long_key = "KEY-LONGER-THAN-SIXTEEN-BYTES";
  // Worked examples. "abcd abce abx" decodes to "C Be Ax" by taking the longest code. In decoding,
  // codes of one or five characters and codes that begin with an upper-case letter are not found,
  // yet encoding still writes them. The empty key turns "axyb" into "ab", and an empty code makes
  // encoding drop A. The key "AB" and a lower-case key are only reached by decoding. Codes of 40
  // characters and keys of 29 bytes work in both directions. U+00BD followed by x and U+00C9
  // followed by x are copied, while U+00B2 followed by x decodes to E.
  const std::vector<Case> cases = {
      {"empty map", object({}), "ab c", "AB C", "ab c", "ab c"},
      {"same code twice: the later key wins", object({{"A", text("xy")}, {"B", text("xy")}}), "ab",
       "xyxy", "xy", "B"},
      {"longest code wins", object({{"A", text("ab")}, {"B", text("abc")}, {"C", text("abcd")}}),
       "", "", "abcd abce abx", "C Be Ax"},
      {"one and five characters never found", object({{"A", text("x")}, {"B", text("abcde")}}),
       "ab", "xabcde", "x abcde", "x abcde"},
      {"upper case first never found, later may be", object({{"A", text("Bc")}, {"D", text("cB")}}),
       "ad", "BccB", "Bc cB", "Bc D"},
      {"key of several characters", object({{"AB", text("xy")}}), "ab", "AB", "xy", "AB"},
      {"lower-case key never used", object({{"a", text("xy")}}), "a", "A", "xy", "a"},
      {"empty key", object({{"", text("xy")}}), "xy", "XY", "axyb", "ab"},
      {"empty code", object({{"A", text("")}}), "bab", "BB", "ab", "ab"},
      {"non-ASCII key", object({{"\u00C9", text("zz")}}), "\u00E9", "zz", "zz", "\u00C9"},
      {"key never produced by upper-casing", object({{"\u00DF", text("zz")}}), "\u00DF", "SS", "",
       ""},
      {"Kelvin sign is not K", object({{"K", text("kk")}}), "\u212Ak", "\u212Akk", "kk", "K"},
      {"code longer than sixteen bytes", object({{"A", text(long_code)}}), "a\u00E9a",
       long_code + "\u00C9" + long_code, long_code, long_code},
      {"key longer than sixteen bytes", object({{long_key, text("xy")}}), "", "", "xyqxy",
       long_key + "q" + long_key},
      {"non-ASCII codes",
       object({{"A", text("\u00E9x")},
               {"B", text("\u00AAb")},
               {"C", text("\u0663\u0664")},
               {"D", text("\u00BDx")},
               {"E", text("\u00B2x")},
               {"F", text("\u00C9x")},
               {"G", text("a\u00E9")},
               {"H", text("a\U0001F600")}}),
       "abh", "\u00E9x\u00AAba\U0001F600",
       "\u00E9x\u00E9 \u00AAb \u0663\u0664 \u00BDx \u00B2x \u00C9x a\u00E9 qa\U0001F600",
       "A\u00E9 B C \u00BDx E \u00C9x G qH"},
      {"ASCII and non-ASCII codes together",
       object({{"A", text("ab")}, {"B", text("\u00E9\u00E9")}}), "ab", "ab\u00E9\u00E9",
       "ab\u00E9\u00E9abx", "ABAx"},
      {"non-ASCII codes only, ASCII text", object({{"A", text("a\u00E9")}}), "", "", "abcd a\u00E9",
       "abcd A"},
      {"codes that share their first two characters",
       object({{"A", text("abc")}, {"B", text("abd")}, {"C", text("xy")}}), "", "",
       "abcabdxyabxabd abc", "ABCabxB A"},
      {"key of nine to sixteen bytes", object({{"NINE-BYTE", text("xy")}, {"B", text("zq")}}), "",
       "", "xy zq xyzqxy!", "NINE-BYTE B NINE-BYTEBNINE-BYTE!"},
      {"beyond ASCII right after the start of a code", object({{"C", text("xy")}}), "", "",
       "x\u00E9xyxyxyxyx\u00E9y xy", "x\u00E9CCCCx\u00E9y C"},
      {"ASCII and non-ASCII codes in a longer text",
       object({{"A", text("ab")}, {"B", text("a\u00E9")}}), "", "",
       "ab ab a\u00E9ab abab a\u00E9\u00E9 ab", "A A BA AA B\u00E9 A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode(c.message, c.map), c.encoded) << c.name;
    EXPECT_EQ(decode(c.cipher, c.map), c.decoded) << c.name;
  }
}

TEST(Codec, CodesThatAreNotTexts) {
  // A number code is skipped by decoding, so "5" is copied. Encoding throws only when the message
  // reaches the key with that code.
  const Value number_code = object({{"A", Value::integer(5)}, {"B", text("xy")}});
  EXPECT_EQ(encode("b", number_code), "xy");
  EXPECT_THROW(encode("ba", number_code), Error);
  EXPECT_EQ(decode("xy5", number_code), "B5");
  EXPECT_EQ(decode("", number_code), "");

  for (const Value& kept : {Value(), Value::boolean(true), Value::number(1.5)}) {
    const Value map = object({{"A", kept}, {"B", text("xy")}});
    EXPECT_EQ(decode("xy", map), "B");
    EXPECT_THROW(encode("a", map), Error);
  }
  // Array and object codes make decoding throw even on empty text. Encoding throws only when it
  // reaches their key.
  for (const Value& refused : {Value::array({text("xy")}), Value::object()}) {
    const Value map = object({{"A", refused}, {"B", text("xy")}});
    EXPECT_EQ(encode("b", map), "xy");
    EXPECT_THROW(encode("a", map), Error);
    EXPECT_THROW(decode("", map), Error);
    EXPECT_THROW(decode("xy", map), Error);
  }
}

TEST(Codec, MapsThatAreNotObjects) {
  const std::vector<Value> scalars = {Value(), Value::boolean(false), Value::boolean(true),
                                      Value::integer(5), Value::number(2.5)};
  // A scalar map accepts only the empty message. Any character, even a space, throws.
  for (const Value& map : scalars) {
    EXPECT_EQ(encode("", map), "");
    EXPECT_THROW(encode("a", map), Error);
    EXPECT_THROW(encode(" ", map), Error);
  }
  const Value array = Value::array({text("A"), text("xx"), Value::integer(5), text("\u20AC")});
  const Value string = text("AB\u20AC");
  // For an array or string map, the characters it contains make encoding throw. Others are only
  // upper-cased: "c d" becomes "C D", while "a" and the euro sign throw. An empty array or empty
  // string upper-cases everything.
  for (const Value& map : {array, string}) {
    EXPECT_EQ(encode("", map), "");
    EXPECT_EQ(encode("c d", map), "C D");
    EXPECT_THROW(encode("a", map), Error);
    EXPECT_THROW(encode("c\u20AC", map), Error);
  }
  EXPECT_EQ(encode("xx", array), "XX");  // "xx" is no single character
  EXPECT_THROW(encode("b", string), Error);
  EXPECT_EQ(encode("abc", Value::array()), "ABC");
  EXPECT_EQ(encode("abc", text("")), "ABC");

  std::vector<Value> not_objects = scalars;
  not_objects.push_back(array);
  not_objects.push_back(string);
  not_objects.push_back(Value::array());
  // Decoding refuses every map that is not an object, even for empty text.
  for (const Value& map : not_objects) {
    EXPECT_THROW(decode("", map), Error);
    EXPECT_THROW(decode("ab", map), Error);
  }
}

TEST(Codec, ArgumentsThatAreNotTexts) {
  const std::vector<Value> wrong = {Value(),
                                    Value::boolean(true),
                                    Value::integer(5),
                                    Value::number(0.5),
                                    Value::array({text("a")}),
                                    object({{"a", text("b")}})};
  // Every kind of non-string argument throws in both directions. For encoding this holds with a
  // sound map and also with an empty array map.
  for (const Value& argument : wrong) {
    EXPECT_THROW(encode_with_cipher_map(argument, fixed_map()), Error);
    EXPECT_THROW(encode_with_cipher_map(argument, Value::array()), Error);
    EXPECT_THROW(decode_with_cipher_map(argument, fixed_map()), Error);
  }
}

}  // namespace
}  // namespace vestrane::cipher
