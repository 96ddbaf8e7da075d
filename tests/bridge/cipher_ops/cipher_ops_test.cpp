// The cipher operations as the page sees them, through the dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/dispatcher.h"
#include "app/cipher/cipher.h"
#include "app/json/json.h"

namespace {

using vestrane::bridge::Bridge;
using vestrane::json::Value;
namespace bridge = vestrane::bridge;
namespace json = vestrane::json;

// Wraps a string as a JSON string Value, the form in which the page passes texts and map texts to
// the bridge.
Value text(std::string s) { return Value::string(std::move(s)); }

bool starts_with(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

// True when every byte is below 0x80. Error replies must hold only ASCII, so any other character
// in them has to be escaped.
bool is_ascii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Each member `"A": "xy"` takes 7 characters plus its code, and the reply adds 2 braces and 35
// separators of ", ". That gives 324 plus the code lengths. With 36 codes of 2 to 4 characters
// each, the reply is 324+72 = 396 to 324+144 = 468 characters long.
TEST(GenerateMap, ReplyIsOneCompactLineOfThirtySixMembersInKeyOrder) {
  const Bridge bridge;
  // Fifty replies are checked, not one, so the bounds and the key order must hold for every map
  // that comes back.
  for (int round = 0; round < 50; ++round) {
    const std::string reply = bridge.generate_map();
    ASSERT_GE(reply.size(), 396u);
    ASSERT_LE(reply.size(), 468u);
    // With no newline and no backslash, the reply is one compact line and no code needed escaping.
    EXPECT_EQ(reply.find('\n'), std::string::npos);
    EXPECT_EQ(reply.find('\\'), std::string::npos);
    ASSERT_TRUE(starts_with(reply, "{\"A\": \""));

    const Value map = json::parse(reply);
    const auto& members = map.as_object().members();
    ASSERT_EQ(members.size(), 36u);
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Member i must be keyed by character i of CHARACTERS, so the keys come back in exactly that
      // order.
      EXPECT_EQ(members[i].first, std::string(1, vestrane::cipher::CHARACTERS[i]));
      const std::size_t length = members[i].second.as_string().size();
      EXPECT_TRUE(length >= 2 && length <= 4) << reply;
    }
    // The reply, passed back as map text, is the same map in the same order.
    EXPECT_EQ(json::write_compact(map), reply);
  }
}

TEST(EncodeDecode, GeneratedMapRoundTripsThroughMapText) {
  const Bridge bridge;
  const Value map_text = text(bridge.generate_map());
  // Encoding upper-cases the message: ß becomes "SS". The dash and the spaces have no code, so
  // they pass through unchanged. Decoding therefore returns the upper-cased text, not the input.
  const std::string encoded = bridge.encode_text(text("Hello, World 1 — straße"), map_text);
  EXPECT_EQ(bridge.decode_text(text(encoded), map_text), "HELLO, WORLD 1 — STRASSE");
}

// One row of the reply table. With prefix_only set, expected is only the start of an error reply,
// and the reply's shape is checked as well.
struct CipherCase {
  const char* name;
  bool encode;  // else decode
  Value input;
  Value map_text;
  std::string expected;  // the whole reply, or a prefix when prefix_only
  bool prefix_only = false;
};

// In the repeated-key rows, "A" keeps its first place in the map but takes the code "z3". "AB"
// then encodes to "z3y2". When decoding, "x1" is no longer a code, so it stays as it is and "z3x1"
// decodes to "Ax1".
TEST(EncodeDecode, RepliesAndErrorPrefixes) {
  const std::vector<CipherCase> cases = {
      {"empty text encodes to empty text", true, text(""), text(R"({"A": 5})"), ""},
      {"empty text with a non-object map", true, text(""), text("[1, 2]"), ""},
      {"empty text decodes to empty text", false, text(""), text(R"({"A": "xy"})"), ""},
      {"whitespace around the map is read", true, text("ab"),
       text(" \t\r\n{\"A\": \"xy\", \"B\": \"zq\"}\n "), "xyzq"},
      {"a repeated key keeps its first place and last code", true, text("AB"),
       text(R"({"A": "x1", "B": "y2", "A": "z3"})"), "z3y2"},
      {"the repeated key's last code decodes", false, text("z3x1"),
       text(R"({"A": "x1", "B": "y2", "A": "z3"})"), "Ax1"},
      {"success replies are not escaped", true, text("é→"), text("{}"), "É→"},
      {"empty map text", true, text("a"), text(""),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"whitespace-only map text", false, text("a"), text("  \n"),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"trailing content", true, text("a"), text("{} x"),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"single-quoted names", true, text("a"), text("{'A': 'xy'}"),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"byte-order mark", false, text("a"), text("\xEF\xBB\xBF{}"),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"map read first when both are faulty", true, Value::integer(5), text("{"),
       "{\"error\": \"Invalid cipher map JSON: ", true},
      {"a message that is not a text", true, Value::integer(5), text("{}"),
       "{\"error\": \"Encoding failed: ", true},
      {"a code that is not a text", true, text("a"), text(R"({"A": 5})"),
       "{\"error\": \"Encoding failed: ", true},
      {"cipher text that is null", false, Value(), text("{}"),
       "{\"error\": \"Decoding failed: ", true},
      {"an array code fails decoding of any text", false, text(""), text(R"({"A": ["x"]})"),
       "{\"error\": \"Decoding failed: ", true},
      {"decoding with a map that is no object", false, text("ab"), text("\"ab\""),
       "{\"error\": \"Decoding failed: ", true},
      {"a text that looks like an error reply passes unchanged", false,
       text(R"({"error": "Decoding failed: x"})"), text(R"({"A": "qq"})"),
       R"({"error": "Decoding failed: x"})"},
  };
  const Bridge bridge;
  for (const auto& c : cases) {
    const std::string reply = c.encode ? bridge.encode_text(c.input, c.map_text)
                                       : bridge.decode_text(c.input, c.map_text);
    // An error reply must end with "}, contain only ASCII, and parse as an object with exactly one
    // member. Only its fixed prefix is compared, because the fault text after it is not pinned.
    if (c.prefix_only) {
      EXPECT_TRUE(starts_with(reply, c.expected)) << c.name << ": " << reply;
      EXPECT_TRUE(reply.ends_with("\"}")) << c.name << ": " << reply;
      EXPECT_TRUE(is_ascii(reply)) << c.name << ": " << reply;
      EXPECT_EQ(json::parse(reply).as_object().size(), 1u) << c.name;
    } else {
      EXPECT_EQ(reply, c.expected) << c.name;
    }
  }
}

TEST(EncodeDecode, ErrorRepliesAreAsciiEvenForNonAsciiFaults) {
  const Bridge bridge;
  // The map text "é" is not JSON. The parser's message about it may hold that character, but the
  // reply must still come back as ASCII.
  const std::string reply = bridge.encode_text(text("a"), text("é"));
  EXPECT_TRUE(starts_with(reply, "{\"error\": \"Invalid cipher map JSON: ")) << reply;
  EXPECT_TRUE(is_ascii(reply)) << reply;
}

TEST(Dispatcher, DeclaresTheOperationsInOrder) {
  // Each as "name/arity", with "+dialog" for those that run where dialogs run.
  std::vector<std::string> names;
  // Each operation is written as name/arity, with "+dialog" added when opens_dialog is set. This
  // pins the list order, the argument counts and which operations run dialogs.
  for (const auto& op : bridge::operations()) {
    names.push_back(std::string(op.name) + "/" + std::to_string(op.arity) +
                    (op.opens_dialog ? "+dialog" : ""));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "generate_map/0", "encode_text/2", "decode_text/2", "save_svg/1+dialog",
                "save_json/1+dialog", "persist_thread/1", "load_thread/0", "save_thread/1+dialog",
                "load_json_file/0+dialog", "last_thread_load/0", "load_dropped_file/0+dialog",
                "last_save/0", "view_settings/0", "keep_view_settings/1"}));
}

// A map argument that is not a string makes the call itself fail, with a failure text. A message
// argument that is not a string still gives an ok outcome, whose result is an "Encoding failed"
// error reply.
TEST(Dispatcher, TurnsOutcomesIntoReplies) {
  const Bridge bridge;
  const std::vector<Value> map_not_text = {text("a"), Value::integer(5)};
  const std::vector<Value> text_not_text = {Value::integer(5), text("{}")};
  const std::vector<Value> one = {text("a")};

  auto failed = bridge::call(bridge, "encode_text", map_not_text);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.failure.empty());

  auto error_reply = bridge::call(bridge, "encode_text", text_not_text);
  ASSERT_TRUE(error_reply.ok);
  EXPECT_TRUE(starts_with(error_reply.result.as_string(), "{\"error\": \"Encoding failed: "));

  // A wrong argument count, an unknown name, and arguments for an operation that takes none each
  // give a failed outcome rather than an error reply.
  EXPECT_FALSE(bridge::call(bridge, "encode_text", one).ok);
  EXPECT_FALSE(bridge::call(bridge, "no_such_operation", {}).ok);
  EXPECT_FALSE(bridge::call(bridge, "generate_map", one).ok);

  auto generated = bridge::call(bridge, "generate_map", {});
  ASSERT_TRUE(generated.ok);
  EXPECT_TRUE(generated.result.is_string());
}

TEST(Dispatcher, ParsesPageCalls) {
  // The id is kept as a Value, so it can be any JSON value and is compared as such.
  const auto call = bridge::parse_call(R"({"id": 7, "op": "encode_text", "args": ["a", "{}"]})");
  EXPECT_EQ(call.id, Value::integer(7));
  EXPECT_EQ(call.op, "encode_text");
  ASSERT_EQ(call.args.as_array().size(), 2u);
  // These are rejected in turn: a top-level array, no "op", an "op" that is not a string, "args"
  // given as an object, and truncated JSON.
  for (const char* bad :
       {"[]", R"({"id": 1})", R"({"op": 5})", R"({"op": "x", "args": {}})", "{"}) {
    EXPECT_ANY_THROW(bridge::parse_call(bad)) << bad;
  }
}

}  // namespace
