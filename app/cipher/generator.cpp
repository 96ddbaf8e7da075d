// Random prefix-free cipher maps.
#include <algorithm>
#include <string>
#include <vector>

#include "app/cipher/cipher.h"
#include "app/cipher/random_source.h"

namespace vestrane::cipher {
namespace {

std::string draw_code() {
  const auto length = 2 + random_source::uniform_below(3);
  std::string code(length, '\0');
  for (char& c : code)
    c = CODE_CHARS[random_source::uniform_below(static_cast<unsigned>(CODE_CHARS.size()))];
  return code;
}

}  // namespace

std::string _generate_random_code() { return draw_code(); }

bool _has_prefix_conflict(std::string_view new_code,
                          const std::vector<std::string>& existing_codes) {
  // One of two texts begins the other exactly when they agree over the
  // length of the shorter. Codes are short and mostly differ at once, so a
  // plain loop beats a call to memcmp per pair.
  for (const std::string& existing : existing_codes) {
    const std::size_t common = std::min(new_code.size(), existing.size());
    std::size_t i = 0;
    while (i < common && new_code[i] == existing[i]) ++i;
    if (i == common) return true;
  }
  return false;
}

CipherMap generate_cipher_map() {
  CipherMap map;
  std::vector<std::string> used_codes;
  used_codes.reserve(CHARACTERS.size());
  for (const char character : CHARACTERS) {
    // An equal code is a prefix conflict too; a rejected code is redrawn whole.
    std::string code = draw_code();
    while (_has_prefix_conflict(code, used_codes)) code = draw_code();
    used_codes.push_back(code);
    map.set(std::string(1, character), json::Value::string(std::move(code)));
  }
  return map;
}

}  // namespace vestrane::cipher
