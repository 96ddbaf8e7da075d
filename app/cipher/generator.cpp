// Random prefix-free cipher maps.
#include <sodium.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/cipher/cipher.h"

namespace vestrane::cipher {
namespace {

// Prepares libsodium once per process. The random source is libsodium's own
// ChaCha20 generator seeded from the operating system: a system call per draw
// (the default source) would make a map take a few hundred microseconds, while
// this one keeps its state per thread and reseeds from the system on each new
// thread. The selection has to come before sodium_init(); the stir afterwards
// finishes the generator's one-time set-up here, under the guard of the
// function-local static, so that later first uses on other threads set up only
// their own state.
bool sodium_ready() {
  static const bool ready = [] {
    if (randombytes_set_implementation(&randombytes_internal_implementation) != 0) return false;
    if (sodium_init() < 0) return false;
    randombytes_stir();
    return true;
  }();
  return ready;
}

void require_sodium() {
  if (!sodium_ready()) throw Error("the random source could not be initialised");
}

std::string draw_code() {
  const auto length = 2 + randombytes_uniform(3);
  std::string code(length, '\0');
  for (char& c : code) c = CODE_CHARS[randombytes_uniform(CODE_CHARS.size())];
  return code;
}

}  // namespace

std::string _generate_random_code() {
  require_sodium();
  return draw_code();
}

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
  require_sodium();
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
