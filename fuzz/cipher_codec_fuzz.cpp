// The encoder and the decoder against a plain reference that follows the
// rules one code point at a time, on maps and texts made from the input:
//  - a map of any shape (object of short keys and codes, some codes not
//    texts; now and then an array, a string or a scalar) with a text that
//    mixes map codes and characters of every kind. Both operations must
//    return exactly what the reference returns, or throw cipher::Error exactly
//    when the reference fails.
//  - a prefix-free map of generated shape built from the input: decoding the
//    encoded text must give the upper-cased text.
//  - either text, repeated past 64 KiB after a line break, must decode as its
//    decoding repeated (the paths of long texts against those of short ones).
#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cipher/cipher.h"

namespace cipher = vestrane::cipher;
namespace json = vestrane::json;

namespace {

std::string utf8(char32_t c) {
  char buffer[4];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::u32string code_points(std::string_view s) {
  std::u32string out;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    UChar32 c;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::string upper(const std::string& s) {
  std::string out;
  icu::UnicodeString::fromUTF8(s).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

bool opens_match(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  const int32_t type = u_getIntPropertyValue(cp, UCHAR_NUMERIC_TYPE);
  return u_hasBinaryProperty(cp, UCHAR_LOWERCASE) || type == U_NT_DECIMAL || type == U_NT_DIGIT;
}

// The rules, one code point at a time; nullopt where the operation fails.
std::optional<std::string> reference_encode(const std::string& text, const json::Value& map) {
  if (text.empty()) return std::string();
  std::string out;
  for (char32_t c : code_points(upper(text))) {
    const std::string character = utf8(c);
    if (map.is_object()) {
      const json::Value* code = map.as_object().find(character);
      if (code == nullptr) {
        out += character;
      } else if (code->is_string()) {
        out += code->as_string();
      } else {
        return std::nullopt;
      }
    } else if (map.is_array()) {
      for (const json::Value& element : map.as_array()) {
        if (element.is_string() && element.as_string() == character) return std::nullopt;
      }
      out += character;
    } else if (map.is_string()) {
      if (code_points(map.as_string()).find(c) != std::u32string::npos) return std::nullopt;
      out += character;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::string> reference_decode(const std::string& text, const json::Value& map) {
  if (!map.is_object()) return std::nullopt;
  std::map<std::u32string, std::string> reverse;
  for (const auto& [key, code] : map.as_object().members()) {
    if (code.is_array() || code.is_object()) return std::nullopt;
    if (code.is_string()) reverse[code_points(code.as_string())] = std::string(key);
  }
  const std::u32string t = code_points(text);
  std::string out;
  for (std::size_t at = 0; at < t.size();) {
    bool matched = false;
    if (opens_match(t[at])) {
      for (std::size_t length = 4; length >= 2 && !matched; --length) {
        if (at + length > t.size()) continue;
        const auto found = reverse.find(t.substr(at, length));
        if (found != reverse.end()) {
          out += found->second;
          at += length;
          matched = true;
        }
      }
    }
    if (!matched) out += utf8(t[at++]);
  }
  return out;
}

std::optional<std::string> run(std::string (*operation)(const json::Value&, const json::Value&),
                               const std::string& text, const json::Value& map) {
  try {
    return operation(json::Value::string(text), map);
  } catch (const cipher::Error&) {
    return std::nullopt;
  }
}

[[noreturn]] void report(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s differs for text of %zu bytes\n", what, text.size());
  std::abort();
}

// Characters that upper-casing or the decoder treat in a special way.
constexpr char32_t SPECIAL[] = {
    0xDF,  0x131,  0x17F,  0x130,  0x212A,  0xAA,     0xBA,    0x663,  0x966, 0xB2,   0xBD,
    0x390, 0x149,  0x1F0,  0xFB00, 0xFB03,  0xE9,     0xC9,    0x3C3,  0x3C2, 0x1E9E, 0x1F80,
    0x345, 0x10D0, 0xAB70, 0x587,  0x1E96,  0x1F600,  0x2170,  0x24D0, 0x2B0, 0x0,    0x7F,
    0x80,  0x7FF,  0x800,  0xFFFF, 0x10000, 0x10FFFF, 0x1D7CE, 0xFF41, 0x2460};

char32_t any_character(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
    case 1:
      return data.ConsumeIntegralInRange<char32_t>(0x20, 0x7E);
    case 2:
      return data.ConsumeIntegralInRange<char32_t>(0, 0x7F);
    case 3:
    case 4:
      return SPECIAL[data.ConsumeIntegralInRange<std::size_t>(0, std::size(SPECIAL) - 1)];
    case 5:
      return data.ConsumeIntegralInRange<char32_t>(0x80, 0x7FF);
    case 6: {
      const char32_t c = data.ConsumeIntegralInRange<char32_t>(0x800, 0xFFFF);
      return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
    }
    default:
      return data.ConsumeIntegralInRange<char32_t>(0x10000, 0x10FFFF);
  }
}

// A short text over a small alphabet, so that codes meet, repeat and begin
// one another.
std::string short_text(FuzzedDataProvider& data, std::size_t most) {
  static const char* const PIECES[] = {"a",      "b",      "c",      "1",          "2",
                                       "A",      "B",      "S",      "I",          "x",
                                       " ",      "\u00E9", "\u00C9", "\u00AA",     "\u0663",
                                       "\u00B2", "\u00BD", "\u00DF", "\U0001F600", "\u0130"};
  std::string out;
  const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < length; ++i) {
    out += data.ConsumeBool()
               ? PIECES[data.ConsumeIntegralInRange<std::size_t>(0, std::size(PIECES) - 1)]
               : utf8(any_character(data));
  }
  return out;
}

json::Value any_scalar(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return json::Value();
    case 1:
      return json::Value::boolean(data.ConsumeBool());
    case 2:
      return json::Value::integer(data.ConsumeIntegral<int>());
    default:
      return json::Value::number(0.5);
  }
}

json::Value any_map(FuzzedDataProvider& data, std::vector<std::string>& codes) {
  const int shape = data.ConsumeIntegralInRange<int>(0, 15);
  if (shape == 0) return any_scalar(data);
  if (shape == 1) return json::Value::string(short_text(data, 4));
  if (shape == 2) {
    json::Array elements;
    const int count = data.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < count; ++i) {
      elements.push_back(data.ConsumeBool() ? json::Value::string(short_text(data, 2))
                                            : any_scalar(data));
    }
    return json::Value::array(std::move(elements));
  }
  json::Object map;
  const int count = data.ConsumeIntegralInRange<int>(0, 10);
  for (int i = 0; i < count; ++i) {
    std::string key = short_text(data, 2);
    const int kind = data.ConsumeIntegralInRange<int>(0, 19);
    if (kind == 0) {
      map.set(std::move(key), any_scalar(data));
    } else if (kind == 1) {
      map.set(std::move(key), data.ConsumeBool() ? json::Value::array() : json::Value::object());
    } else {
      std::string code = short_text(data, 5);
      codes.push_back(code);
      map.set(std::move(key), json::Value::string(std::move(code)));
    }
  }
  return json::Value::object(std::move(map));
}

// A map of generated shape: keys A-Z then 0-9, prefix-free codes of two to
// four code characters drawn from the input. A code that conflicts is drawn
// again a few times, then replaced by the first free four-character code.
json::Value generated_shape_map(FuzzedDataProvider& data) {
  json::Object map;
  std::vector<std::string> used;
  std::size_t fallback = 0;
  // An index loop: clang 14 with both AddressSanitizer and UBSan at -O1 and
  // above lets a range-for over CHARACTERS here run past its end.
  for (std::size_t k = 0; k < cipher::CHARACTERS.size(); ++k) {
    const char key = cipher::CHARACTERS[k];
    std::string code;
    for (int attempt = 0; attempt < 4; ++attempt) {
      code.assign(data.ConsumeIntegralInRange<std::size_t>(2, 4), ' ');
      for (char& c : code) c = cipher::CODE_CHARS[data.ConsumeIntegralInRange<std::size_t>(0, 35)];
      if (!cipher::_has_prefix_conflict(code, used)) break;
      code.clear();
    }
    while (code.empty()) {
      std::string candidate(4, ' ');
      std::size_t n = fallback++;
      for (char& c : candidate) {
        c = cipher::CODE_CHARS[n % 36];
        n /= 36;
      }
      if (!cipher::_has_prefix_conflict(candidate, used)) code = candidate;
    }
    used.push_back(code);
    map.set(std::string(1, key), json::Value::string(code));
  }
  return json::Value::object(std::move(map));
}

}  // namespace

// Long texts take the decoder's table walk and its split into halves, which
// short ones never reach: the text and a line break after it, repeated past
// 64 KiB, must decode as its own decoding repeated, where no code holds a line
// break (none can then cover one, so each repetition decodes on its own).
void check_long_decoding_of(const std::string& text, const json::Value& map);

// Both for the text and for its ASCII characters alone, which the decoder
// walks faster (and in two halves).
void check_long_decoding(const std::string& text, const json::Value& map) {
  check_long_decoding_of(text, map);
  std::string ascii;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) ascii += c;
  }
  if (ascii.size() != text.size()) check_long_decoding_of(ascii, map);
}

void check_long_decoding_of(const std::string& text, const json::Value& map) {
  if (map.is_object()) {
    for (const auto& [key, code] : map.as_object().members()) {
      if (code.is_string() && code.as_string().find('\n') != std::string::npos) return;
    }
  }
  const std::string unit = text + '\n';
  const std::size_t times = 70000 / unit.size() + 1;
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += unit;
  const std::optional<std::string> once = run(cipher::decode_with_cipher_map, unit, map);
  std::optional<std::string> expected;
  if (once) {
    expected.emplace();
    for (std::size_t i = 0; i < times; ++i) *expected += *once;
  }
  if (run(cipher::decode_with_cipher_map, repeated, map) != expected) {
    report("long decoding", text);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeBool()) {
    std::vector<std::string> codes;
    const json::Value map = any_map(data, codes);
    std::string text;
    while (data.remaining_bytes() > 0 && text.size() < 2000) {
      if (!codes.empty() && data.ConsumeBool()) {
        text += codes[data.ConsumeIntegralInRange<std::size_t>(0, codes.size() - 1)];
      } else {
        text += utf8(any_character(data));
      }
    }
    if (run(cipher::encode_with_cipher_map, text, map) != reference_encode(text, map)) {
      report("encoding", text);
    }
    if (run(cipher::decode_with_cipher_map, text, map) != reference_decode(text, map)) {
      report("decoding", text);
    }
    check_long_decoding(text, map);
  } else {
    const json::Value map = generated_shape_map(data);
    std::string text;
    while (data.remaining_bytes() > 0 && text.size() < 2000) text += utf8(any_character(data));
    const std::optional<std::string> encoded = run(cipher::encode_with_cipher_map, text, map);
    if (!encoded || encoded != reference_encode(text, map)) report("encoding", text);
    if (run(cipher::decode_with_cipher_map, *encoded, map) != upper(text))
      report("round trip", text);
    check_long_decoding(*encoded, map);
  }
  return 0;
}
