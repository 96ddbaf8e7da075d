/*
 * Provides definitions in vestrane::cipher for the map generator, the random-code helper, the
 * prefix-conflict check and the encode and decode entry points that cipher.h declares.
 */
#include "app/cipher/cipher.h"

namespace vestrane::cipher {

CipherMap generate_cipher_map() { throw Error("not implemented"); }
std::string _generate_random_code() { throw Error("not implemented"); }
bool _has_prefix_conflict(std::string_view, const std::vector<std::string>&) { return false; }
std::string encode_with_cipher_map(const json::Value&, const json::Value&) { throw Error("not implemented"); }
std::string decode_with_cipher_map(const json::Value&, const json::Value&) { throw Error("not implemented"); }

}  // namespace vestrane::cipher
