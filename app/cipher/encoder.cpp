// The encoder: upper-cases the message and replaces every character that is a
// key of the map by its code, working on the UTF-8 bytes directly.
//
// ASCII, the bulk of most messages, goes through one 128-entry table that
// upper-cases and looks up in one access; characters of two bytes find their
// upper-case form in a table built once per process; everything else is
// upper-cased a code point at a time from the Unicode data.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/cipher/cipher.h"
#include "app/cipher/output_buffer.h"
#include "app/cipher/unicode_data.h"
#include "app/text/utf8.h"

namespace vestrane::cipher {

namespace utf8 = text::utf8;

namespace {

// What the encoder writes for one character of the upper-cased message.
struct Replacement {
  enum class Kind : uint8_t {
    kShort,    // `bytes` holds the output (the code, or the character itself)
    kLong,     // the code is `text`, too long for `bytes`
    kRefused,  // the key's code is not a text: encoding fails, naming `text`
  };
  char bytes[16] = {};
  std::string_view text;
  uint8_t length = 0;  // bytes used in `bytes`
  Kind kind = Kind::kShort;
};

// The full upper-case form of one character of two UTF-8 bytes, as UTF-8.
struct TwoByteUpper {
  char bytes[14] = {};  // copied whole; at most 6 bytes are used
  uint8_t length = 0;
  bool has_ascii = false;  // an ASCII character is part of the form
};

// The upper-case forms of all characters of two UTF-8 bytes, U+0080 to
// U+07FF: Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic and more.
struct TwoByteUpperTable {
  std::array<TwoByteUpper, 0x800 - 0x80> forms;
  std::size_t most_bytes = 0;  // the longest form
};

const TwoByteUpperTable& two_byte_upper_table() {
  static const TwoByteUpperTable table = [] {
    TwoByteUpperTable built;
    for (char32_t c = 0x80; c < 0x800; ++c) {
      TwoByteUpper& form = built.forms[c - 0x80];
      const unicode::UpperCase upper = unicode::full_upper(c);
      for (std::size_t k = 0; k < upper.count; ++k) {
        form.length +=
            static_cast<uint8_t>(utf8::encode(upper.code_points[k], form.bytes + form.length));
        form.has_ascii = form.has_ascii || upper.code_points[k] < 0x80;
      }
      built.most_bytes = std::max<std::size_t>(built.most_bytes, form.length);
    }
    return built;
  }();
  return table;
}

char ascii_upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

class Encoder {
 public:
  // Builds the lookup for a map that is an object, an array or a string.
  explicit Encoder(const json::Value& map) : map_is_object_(map.is_object()) {
    for (int c = 0; c < 128; ++c) {
      by_upper_ascii_[c].bytes[0] = static_cast<char>(c);
      by_upper_ascii_[c].length = 1;
    }
    if (map.is_object()) {
      for (const auto& [key, code] : map.as_object().members()) {
        add(key, code.is_string() ? replaced_by(code.as_string()) : refused(key));
      }
    } else if (map.is_array()) {
      for (const json::Value& element : map.as_array()) {
        if (element.is_string()) add(element.as_string(), refused(element.as_string()));
      }
    } else {
      const std::string_view characters = map.as_string();
      const auto* s = utf8::bytes_of(characters);
      for (std::size_t i = 0; i < characters.size();) {
        const std::size_t next = utf8::next(s, i, characters.size());
        const std::string_view character(characters.data() + i, next - i);
        add(character, refused(character));
        i = next;
      }
    }
    for (int c = 0; c < 128; ++c) {
      by_message_byte_[c] = by_upper_ascii_[static_cast<unsigned char>(ascii_upper(c))];
      if (by_upper_ascii_[c].kind == Replacement::Kind::kShort) {
        longest_short_output_ =
            std::max<std::size_t>(longest_short_output_, by_upper_ascii_[c].length);
      }
    }
  }

  std::string encode(std::string_view text) const {
    // The most output that one input byte gives on the fast paths: an ASCII
    // byte gives at most longest_short_output_ bytes, a character of two bytes
    // at most the longest two-byte form, a character of three or four bytes
    // whose upper case is one code point no more than its own length.
    const std::size_t per_byte =
        std::max(longest_short_output_, (two_byte_upper_table().most_bytes + 1) / 2);
    return write_in_blocks(text.size(), per_byte,
                           [&](OutputBuffer& out, std::size_t begin, std::size_t end) {
                             return encode_block(out, text, begin, end, per_byte);
                           });
  }

 private:
  static Replacement replaced_by(std::string_view code) {
    Replacement r;
    if (code.size() <= sizeof r.bytes) {
      std::memcpy(r.bytes, code.data(), code.size());
      r.length = static_cast<uint8_t>(code.size());
    } else {
      r.kind = Replacement::Kind::kLong;
      r.text = code;
    }
    return r;
  }

  static Replacement refused(std::string_view character) {
    Replacement r;
    r.kind = Replacement::Kind::kRefused;
    r.text = character;
    return r;
  }

  // A key that is not exactly one well-formed character is never used; a
  // later key replaces an earlier one for the same character.
  void add(std::string_view key, const Replacement& replacement) {
    if (key.empty()) return;
    const utf8::Step step = utf8::decode(utf8::bytes_of(key), 0, key.size());
    if (!step.well_formed || step.next != key.size()) return;
    if (step.code_point < 128) {
      by_upper_ascii_[step.code_point] = replacement;
    } else {
      by_other_character_[step.code_point] = replacement;
    }
  }

  // Encodes text[begin, end) (and the rest of a character that crosses end).
  std::size_t encode_block(OutputBuffer& out, std::string_view text, std::size_t begin,
                           std::size_t end, std::size_t per_byte) const {
    const auto* s = utf8::bytes_of(text);
    const std::size_t n = text.size();
    const TwoByteUpperTable& two_byte = two_byte_upper_table();
    std::size_t i = begin;
    char* p = out.room((end - i) * per_byte);
    while (i < end) {
      const unsigned char b = s[i];
      if (b < 0x80) {
        // ASCII: upper-casing and lookup in one table access.
        const Replacement& replacement = by_message_byte_[b];
        if (replacement.kind == Replacement::Kind::kShort) {
          const ShortRun run = encode_short_run(by_message_byte_.data(), s, i, end, p);
          i = run.end;
          p = run.p;
          continue;
        }
        ++i;
        out.commit(p);
        write_replacement(out, replacement);
      } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && utf8::is_trail(s[i + 1])) {
        // Two bytes (U+0080 to U+07FF): the upper-case form from the table,
        // copied whole while no key can be part of it.
        const auto c = static_cast<char32_t>((b & 0x1F) << 6 | (s[i + 1] & 0x3F));
        const TwoByteUpper& form = two_byte.forms[c - 0x80];
        i += 2;
        if (!form.has_ascii && by_other_character_.empty()) {
          std::memcpy(p, form.bytes, sizeof form.bytes);
          p += form.length;
          continue;
        }
        out.commit(p);
        write_upper_case_of(out, c);
      } else {
        const std::size_t start = i;
        const utf8::Step step = utf8::decode(s, i, n);
        i = step.next;
        if (step.well_formed) {
          const unicode::UpperCase form = unicode::full_upper(step.code_point);
          if (form.count == 1 && form.code_points[0] >= 0x80 && by_other_character_.empty()) {
            // Upper-cased, a character of three or four bytes is never longer.
            p += utf8::encode(form.code_points[0], p);
            continue;
          }
          out.commit(p);
          for (std::size_t k = 0; k < form.count; ++k) write_character(out, form.code_points[k]);
        } else {
          out.commit(p);
          write_ill_formed(out, text.substr(start, i - start));
        }
      }
      p = out.room((end - std::min(i, end)) * per_byte);
    }
    out.commit(p);
    return i;
  }

  struct ShortRun {
    std::size_t end;
    char* p;
  };

  // Encodes the ASCII bytes from s[i] on, up to `end`, for as long as their
  // output is short in `table`, writing at p; returns where the run stopped
  // and where the output did. Kept out of line so that its loop, where
  // ASCII text spends its time, holds every variable in a register whatever
  // the code around the call looks like.
  [[gnu::noinline]] static ShortRun encode_short_run(const Replacement* table,
                                                     const unsigned char* s, std::size_t i,
                                                     std::size_t end, char* p) {
    while (i < end) {
      const unsigned char b = s[i];
      if (b >= 0x80) break;
      const Replacement& replacement = table[b];
      if (replacement.kind != Replacement::Kind::kShort) break;
      std::memcpy(p, replacement.bytes, sizeof replacement.bytes);
      p += replacement.length;
      ++i;
    }
    return ShortRun{i, p};
  }

  void write_replacement(OutputBuffer& out, const Replacement& replacement) const {
    switch (replacement.kind) {
      case Replacement::Kind::kShort:
        out.append(std::string_view(replacement.bytes, replacement.length));
        return;
      case Replacement::Kind::kLong:
        out.append(replacement.text);
        return;
      case Replacement::Kind::kRefused:
        if (!map_is_object_) throw Error("the cipher map is not an object");
        throw Error("the code of \"" + std::string(replacement.text) + "\" is not a text");
    }
  }

  // Writes one character of the upper-cased message: its code when it is a
  // key, else the character itself.
  void write_character(OutputBuffer& out, char32_t c) const {
    if (c < 0x80) {
      write_replacement(out, by_upper_ascii_[c]);
      return;
    }
    if (!by_other_character_.empty()) {
      const auto found = by_other_character_.find(c);
      if (found != by_other_character_.end()) {
        write_replacement(out, found->second);
        return;
      }
    }
    char bytes[4];
    out.append(std::string_view(bytes, utf8::encode(c, bytes)));
  }

  // Ill-formed bytes are kept as they are, unless U+FFFD, which they stand
  // for (and which they are written as in JSON), is a key.
  void write_ill_formed(OutputBuffer& out, std::string_view bytes) const {
    const auto found = by_other_character_.find(utf8::REPLACEMENT);
    if (found != by_other_character_.end()) {
      write_replacement(out, found->second);
    } else {
      out.append(bytes);
    }
  }

  void write_upper_case_of(OutputBuffer& out, char32_t c) const {
    const unicode::UpperCase form = unicode::full_upper(c);
    for (std::size_t k = 0; k < form.count; ++k) write_character(out, form.code_points[k]);
  }

  bool map_is_object_;
  std::array<Replacement, 128> by_upper_ascii_;   // by upper-cased ASCII character
  std::array<Replacement, 128> by_message_byte_;  // by message byte, upper-casing included
  std::unordered_map<char32_t, Replacement> by_other_character_;  // keys beyond ASCII
  std::size_t longest_short_output_ = 1;  // the most bytes a short ASCII replacement has
};

}  // namespace

std::string encode_with_cipher_map(const json::Value& text, const json::Value& cipher_map) {
  if (!text.is_string()) throw Error("the message is not a text");
  const std::string_view message = text.as_string();
  if (message.empty()) return {};
  switch (cipher_map.kind()) {
    case json::Value::Kind::kObject:
    case json::Value::Kind::kArray:
    case json::Value::Kind::kString:
      return Encoder(cipher_map).encode(message);
    default:
      throw Error("the cipher map is not an object");
  }
}

}  // namespace vestrane::cipher
