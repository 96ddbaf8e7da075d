// The large outputs that are built in bulk buffers: the JSON writers, the
// encoder and decoder, and the reading of a file. At sizes where the buffers
// are advised (and where the writers' size estimate is exceeded on purpose),
// every byte must be what the same pieces give at a small size.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/bridge/files.h"
#include "app/cipher/cipher.h"
#include "app/json/json.h"
#include "app/memory/bulk_buffer.h"

namespace vestrane {
namespace {

using json::Value;

constexpr std::size_t ENOUGH = 2 * memory::BULK_MIN_BYTES;

std::string repeated(const std::string& piece, std::size_t count, const std::string& between = "") {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += between;
    out += piece;
  }
  return out;
}

// Every line break of an indented text moved one level deeper.
std::string one_level_deeper(const std::string& indented) {
  std::string out;
  for (char c : indented) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

Value entry() {
  json::Object object;
  object.set("kind", Value::string("encode"));
  object.set("input", Value::string("Caf\u00E9 \"quoted\" \\ back\tslash \U0001F600 \u0416"));
  object.set("id", Value::integer("123456789012345678901234567890"));
  object.set("ratio", Value::number(1.5e-7));
  object.set("list", Value::array({Value::boolean(true), Value(), Value::object()}));
  return Value::object(std::move(object));
}

TEST(LargeOutputs, WritersGiveThePieceByPieceForm) {
  struct Case {
    const char* name;
    Value element;
  };
  const std::vector<Case> cases = {
      {"objects", entry()},
      {"ASCII text", Value::string(std::string(90, 'k'))},
      // One byte becomes six: far beyond the estimate's margin.
      {"control characters", Value::string(std::string(40, '\x01'))},
      // Two bytes become six with ASCII escaping.
      {"Cyrillic", Value::string(repeated("\u0416", 40))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string compact = json::write_compact(c.element);
    const std::size_t count = ENOUGH / compact.size() + 1;
    const Value array = Value::array(json::Array(count, c.element));

    EXPECT_EQ(json::write_compact(array), "[" + repeated(compact, count, ", ") + "]");
    for (const bool ascii : {false, true}) {
      const std::string inner = one_level_deeper(json::write_indented(c.element, ascii));
      EXPECT_EQ(json::write_indented(array, ascii),
                "[\n  " + repeated(inner, count, ",\n  ") + "\n]")
          << "ascii escaping " << ascii;
    }
  }
}

TEST(LargeOutputs, EncoderAndDecoderGiveThePieceByPieceForm) {
  const Value map = Value::object(cipher::generate_cipher_map());
  const std::vector<std::string> pieces = {
      "Meet me at the old bridge at 9, bring the map. ",
      "Stra\u00DFe, caf\u00E9 \u0416\u0438 \u65E5 \U0001F600 "};
  for (const std::string& piece : pieces) {
    SCOPED_TRACE(piece);
    const std::string encoded_piece = cipher::encode_with_cipher_map(Value::string(piece), map);
    const std::string decoded_piece =
        cipher::decode_with_cipher_map(Value::string(encoded_piece), map);
    const std::size_t count = ENOUGH / piece.size() + 1;

    const std::string encoded =
        cipher::encode_with_cipher_map(Value::string(repeated(piece, count)), map);
    EXPECT_EQ(encoded, repeated(encoded_piece, count));
    EXPECT_EQ(cipher::decode_with_cipher_map(Value::string(encoded), map),
              repeated(decoded_piece, count));
  }
}

TEST(LargeOutputs, ReadingALargeFileGivesEveryByte) {
  std::string folder = (std::filesystem::temp_directory_path() / "memory-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::filesystem::path path = std::filesystem::path(folder) / "large.bin";
  std::string bytes(ENOUGH + 4097, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 4093);
  std::ofstream(path, std::ios::binary) << bytes;

  EXPECT_EQ(bridge::files::read_file(path), bytes);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vestrane
