// The cipher core: random prefix-free cipher maps, and encoding and decoding
// of messages with a map.
//
// A generated map gives each of CHARACTERS a code of 2 to 4 characters from
// CODE_CHARS; no code equals or begins another. The encoder upper-cases the
// message (full default Unicode mapping, root locale) and replaces every
// character that is a key by its code; the decoder takes the longest code (4,
// then 3, then 2 characters) at each position that opens a match attempt.
// Maps that come from the page may be any JSON value; the functions below say
// what they do with them. Texts are UTF-8; every length and position counts
// code points.
//
// Every function either returns its whole result or throws cipher::Error. No
// state is kept between calls; all functions may run on several threads at
// once (the random source is the operating system's generator, read through
// a buffer per thread: see random_source.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/json/json.h"

namespace vestrane::cipher {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key alphabet, in the order a new map is filled.
inline constexpr std::string_view CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// The code alphabet.
inline constexpr std::string_view CODE_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789";

// An ordered mapping from key to code. A generated map holds 36 string codes;
// a map read from JSON text may hold any values.
using CipherMap = json::Object;

// A new random map: keys A-Z then 0-9, distinct prefix-free codes.
CipherMap generate_cipher_map();

// One random code: length 2, 3 or 4 (uniform), each character uniform over CODE_CHARS.
std::string _generate_random_code();

// True when new_code begins with one of existing_codes or one of them begins
// with new_code (equality included); false for an empty set.
bool _has_prefix_conflict(std::string_view new_code,
                          const std::vector<std::string>& existing_codes);

// Encodes text with cipher_map. text must be a string; cipher_map may be any
// value, as the encoder's rules for maps from elsewhere say.
std::string encode_with_cipher_map(const json::Value& text, const json::Value& cipher_map);

// Decodes encoded_text with cipher_map. encoded_text must be a string;
// cipher_map must be an object whose codes are not arrays or objects.
std::string decode_with_cipher_map(const json::Value& encoded_text, const json::Value& cipher_map);

}  // namespace vestrane::cipher
