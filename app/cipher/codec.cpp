// Encoding and decoding of messages with a cipher map.
//
// Both directions work on the UTF-8 bytes directly. ASCII, the bulk of most
// messages and of all cipher text, goes through 128-entry tables; everything
// else is handled a code point at a time, with the program's own Unicode
// data for upper-casing and for the character properties.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/cipher/cipher.h"
#include "app/cipher/unicode_data.h"
#include "app/cipher/utf8.h"
#include "app/memory/bulk_buffer.h"

namespace vestrane::cipher {
namespace {

// Bytes that every fixed-size store may write past the last byte it keeps.
constexpr std::size_t SLACK = 16;
// Input bytes handled between two checks of the room left in the output.
constexpr std::size_t BLOCK = 64 * 1024;
// At most this many bytes of non-ASCII text are upper-cased at once, so that
// the scratch buffer stays small whatever the message.
constexpr std::size_t CASE_CHUNK = 4096;

const unsigned char* bytes_of(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// The result text, written through raw pointers. room(n) makes sure that n
// bytes plus SLACK can be written from the returned position; done(p) records
// how far the caller wrote.
//
// The buffer starts small and is sized once for the whole result, from the
// ratio of output to input over the first block (project()): a large text then
// costs one allocation of about its result's size, not a worst-case guess, and
// no page is touched that the result does not need.
class Output {
 public:
  explicit Output(std::size_t first_estimate) { buffer_.resize(first_estimate + SLACK); }

  char* room(std::size_t n) {
    if (buffer_.size() - length_ < n + SLACK) {
      grow_to(std::max(length_ + n + SLACK, buffer_.size() + buffer_.size() / 4));
    }
    return buffer_.data() + length_;
  }
  void done(const char* p) { length_ = static_cast<std::size_t>(p - buffer_.data()); }
  void append(std::string_view s) {
    char* p = room(s.size());
    std::memcpy(p, s.data(), s.size());
    done(p + s.size());
  }

  // Sizes the buffer for the rest of the input, at the rate seen so far, a
  // sixteenth more, and `margin` bytes.
  void project(std::size_t consumed, std::size_t total, std::size_t margin) {
    if (consumed == 0 || consumed >= total) return;
    const double rate = static_cast<double>(length_) / static_cast<double>(consumed);
    const auto rest =
        static_cast<std::size_t>(rate * static_cast<double>(total - consumed) * 1.0625);
    const std::size_t wanted = length_ + rest + margin + SLACK;
    if (wanted > buffer_.size()) grow_to(wanted);
  }

  std::string take() && {
    buffer_.resize(length_);
    return std::move(buffer_);
  }

 private:
  // A new buffer of exactly `size` bytes (std::string's own growth would
  // at least double it). A large one is backed by huge pages where the
  // system has them: every byte of it is written, and first touches of
  // small pages would cost more than the encoding itself.
  void grow_to(std::size_t size) {
    std::string bigger;
    memory::reserve_bulk(bigger, size);
    bigger.append(buffer_.data(), length_);
    bigger.resize(size);
    buffer_.swap(bigger);
  }

  std::string buffer_;
  std::size_t length_ = 0;
};

// The code point that a text of exactly one code point holds, or -1.
int32_t single_code_point(std::string_view s) {
  if (s.empty()) return -1;
  const utf8::Step step = utf8::decode(bytes_of(s), 0, s.size());
  return step.well_formed && step.next == s.size() ? static_cast<int32_t>(step.code_point) : -1;
}

// Byte offset after the next code point (an ill-formed sequence counts as one).
std::size_t next_code_point(const unsigned char* s, std::size_t i, std::size_t n) {
  return utf8::next(s, i, n);
}

// Appends the full upper-case form of c to `out`; returns its length.
std::size_t write_upper(char32_t c, char* out) {
  const unicode::UpperCase form = unicode::full_upper(c);
  std::size_t length = 0;
  for (std::size_t k = 0; k < form.count; ++k)
    length += utf8::encode(form.code_points[k], out + length);
  return length;
}

char ascii_upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// ---------------------------------------------------------------------------
// Encoding

// What the encoder emits for one character.
struct Slot {
  enum Kind : uint8_t { kInline, kLong, kFail };
  char bytes[16] = {};    // the output, when kInline
  std::string_view text;  // kLong: the code; kFail: the character
  uint8_t length = 0;     // bytes used in `bytes`
  Kind kind = kInline;
};

// For non-ASCII characters that are keys.
struct Target {
  std::string_view code;
  std::string_view character;
  bool fails = false;
};

// The full upper-case form of one character, as UTF-8.
struct UpperForm {
  char bytes[14] = {};
  uint8_t length = 0;
  bool has_ascii = false;  // an ASCII character is part of the form
};

// The upper-case forms of all characters of two UTF-8 bytes, U+0080 to
// U+07FF: Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic and more. Built
// once per process; it saves the two-stage lookup per character.
struct TwoByteUpper {
  std::array<UpperForm, 0x800 - 0x80> forms;
  std::size_t most_bytes = 0;  // the longest form
};

const TwoByteUpper& two_byte_upper() {
  static const TwoByteUpper table = [] {
    TwoByteUpper built;
    for (char32_t c = 0x80; c < 0x800; ++c) {
      UpperForm& form = built.forms[static_cast<std::size_t>(c - 0x80)];
      // At most three code points of at most three bytes (no character
      // below U+0800 upper-cases beyond the Basic Multilingual Plane).
      const std::size_t length = write_upper(c, form.bytes);
      form.length = static_cast<uint8_t>(length);
      form.has_ascii = std::any_of(form.bytes, form.bytes + length,
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
      built.most_bytes = std::max<std::size_t>(built.most_bytes, form.length);
    }
    return built;
  }();
  return table;
}

class Encoder {
 public:
  // Builds the lookup for a map that is an object, an array or a string.
  explicit Encoder(const json::Value& map) : map_is_object_(map.is_object()) {
    for (int c = 0; c < 128; ++c) {
      exact_[c].bytes[0] = static_cast<char>(c);
      exact_[c].length = 1;
    }
    if (map.is_object()) {
      for (const auto& [key, code] : map.as_object().members()) {
        if (code.is_string()) {
          add(key, Target{code.as_string(), key, false});
        } else {
          add(key, Target{{}, key, true});
        }
      }
    } else if (map.is_array()) {
      for (const json::Value& element : map.as_array()) {
        if (element.is_string()) add(element.as_string(), Target{{}, element.as_string(), true});
      }
    } else {
      const std::string& chars = map.as_string();
      const auto* s = bytes_of(chars);
      for (std::size_t i = 0; i < chars.size();) {
        const std::size_t next = next_code_point(s, i, chars.size());
        const std::string_view character(chars.data() + i, next - i);
        add(character, Target{{}, character, true});
        i = next;
      }
    }
    for (int c = 0; c < 128; ++c) {
      raw_[c] = exact_[static_cast<unsigned char>(ascii_upper(static_cast<unsigned char>(c)))];
      if (exact_[c].kind == Slot::kInline)
        widest_ = std::max<std::size_t>(widest_, exact_[c].length);
    }
  }

  std::string encode(std::string_view text) {
    const auto* s = bytes_of(text);
    const std::size_t n = text.size();
    const TwoByteUpper& upper2 = two_byte_upper();
    // The most output that one input byte gives on the table paths: an ASCII
    // byte gives at most widest_ bytes, a two-byte character whose form is
    // copied at most upper2.most_bytes. (Forms with ASCII go through
    // emit_upper, which makes its own room.)
    const std::size_t per_byte = std::max(widest_, (upper2.most_bytes + 1) / 2);
    Output out(std::min(n, BLOCK) * per_byte);
    bool projected = false;
    std::size_t i = 0;
    while (i < n) {
      if (!projected && i >= std::min(n, BLOCK)) {
        out.project(i, n, BLOCK * per_byte);
        projected = true;
      }
      const std::size_t block_end = std::min(n, i + BLOCK);
      char* p = out.room((block_end - i) * per_byte);
      while (i < block_end) {
        const unsigned char b = s[i];
        if (b < 0x80) {
          // ASCII: upper-casing and lookup in one table access.
          const Slot& slot = raw_[b];
          if (slot.kind == Slot::kInline) {
            const Run run = encode_inline_run(raw_.data(), s, i, block_end, p);
            i = run.end;
            p = run.p;
            continue;
          }
          ++i;
          out.done(p);
          emit_special(out, slot);
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
          // Two bytes (U+0080 to U+07FF): the upper-case form from the table.
          const UpperForm& form =
              upper2.forms[static_cast<std::size_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)) - 0x80];
          i += 2;
          if (!form.has_ascii && others_.empty()) {
            std::memcpy(p, form.bytes, sizeof form.bytes);
            p += form.length;
            continue;
          }
          out.done(p);
          emit_upper(out, std::string_view(form.bytes, form.length));
        } else {
          out.done(p);
          i = encode_long_sequences(out, s, i, n);
        }
        p = out.room((block_end - std::min(i, block_end)) * per_byte);
      }
      out.done(p);
    }
    return std::move(out).take();
  }

 private:
  struct Run {
    std::size_t end;
    char* p;
  };

  // Encodes the ASCII bytes from s[i] on, up to `end`, for as long as their
  // output is inline in `table`, writing at p; returns where the run stopped
  // and where the output did. Kept out of line so that its loop, where
  // ASCII text spends its time, holds every variable in a register whatever
  // the code around the call looks like.
  [[gnu::noinline]] static Run encode_inline_run(const Slot* table, const unsigned char* s,
                                                 std::size_t i, std::size_t end, char* p) {
    while (i < end) {
      const unsigned char b = s[i];
      if (b >= 0x80) break;
      const Slot& slot = table[b];
      if (slot.kind != Slot::kInline) break;
      std::memcpy(p, slot.bytes, sizeof slot.bytes);
      p += slot.length;
      ++i;
    }
    return Run{i, p};
  }

  void add(std::string_view key, const Target& target) {
    const int32_t c = single_code_point(key);
    if (c < 0) return;  // a key that is not one character is never used
    if (c < 128) {
      Slot& slot = exact_[c];
      slot = Slot{};
      if (target.fails) {
        slot.kind = Slot::kFail;
        slot.text = target.character;
      } else if (target.code.size() <= sizeof slot.bytes) {
        std::memcpy(slot.bytes, target.code.data(), target.code.size());
        slot.length = static_cast<uint8_t>(target.code.size());
      } else {
        slot.kind = Slot::kLong;
        slot.text = target.code;
      }
    } else {
      others_[static_cast<char32_t>(c)] = target;
    }
  }

  [[noreturn]] void fail(std::string_view character) const {
    if (!map_is_object_) throw Error("the cipher map is not an object");
    throw Error("the code of " + quoted(character) + " is not a text");
  }

  void emit_special(Output& out, const Slot& slot) const {
    if (slot.kind == Slot::kFail) fail(slot.text);
    out.append(slot.text);
  }

  // Upper-cases the run of characters of three and four bytes (and
  // any ill-formed bytes) that starts at s[i], at most about CASE_CHUNK bytes
  // of it; emits the result and returns where the run ended. Upper-casing in
  // the root locale maps each code point on its own, so a run may end at any
  // code point boundary.
  std::size_t encode_long_sequences(Output& out, const unsigned char* s, std::size_t i,
                                    std::size_t n) {
    std::size_t end = i;
    do {
      end = next_code_point(s, end, n);
    } while (end < n && end - i < CASE_CHUNK && s[end] >= 0x80 &&
             !(s[end] >= 0xC2 && s[end] <= 0xDF));
    emit_upper(out, upper_case(std::string_view(reinterpret_cast<const char*>(s + i), end - i)));
    return end;
  }

  // The upper-case form of chunk: each code point's own form; ill-formed
  // bytes are kept as they are.
  std::string_view upper_case(std::string_view chunk) {
    // A character of n bytes upper-cases to at most 3n bytes.
    if (scratch_.size() < 3 * chunk.size()) scratch_.resize(3 * chunk.size());
    const auto* s = bytes_of(chunk);
    char* out = scratch_.data();
    for (std::size_t i = 0; i < chunk.size();) {
      const utf8::Step step = utf8::decode(s, i, chunk.size());
      if (step.well_formed) {
        out += write_upper(step.code_point, out);
      } else {
        std::memcpy(out, s + i, step.next - i);
        out += step.next - i;
      }
      i = step.next;
    }
    return std::string_view(scratch_.data(), static_cast<std::size_t>(out - scratch_.data()));
  }

  // Emits upper-cased text: every character that is a key becomes its code.
  void emit_upper(Output& out, std::string_view upper) const {
    const auto* u = bytes_of(upper);
    const std::size_t m = upper.size();
    char* p = out.room(m * widest_);
    for (std::size_t k = 0; k < m;) {
      const unsigned char b = u[k];
      if (b < 0x80) {
        const Slot& slot = exact_[b];
        ++k;
        if (slot.kind != Slot::kInline) {
          out.done(p);
          emit_special(out, slot);
          p = out.room((m - k) * widest_);
          continue;
        }
        std::memcpy(p, slot.bytes, sizeof slot.bytes);
        p += slot.length;
        continue;
      }
      const std::size_t next = next_code_point(u, k, m);
      if (!others_.empty()) {
        // Ill-formed bytes are looked up as U+FFFD, the character they
        // stand for when written as JSON.
        const auto found = others_.find(utf8::decode(u, k, m).code_point);
        if (found != others_.end()) {
          if (found->second.fails) fail(found->second.character);
          out.done(p);
          out.append(found->second.code);
          p = out.room((m - next) * widest_);
          k = next;
          continue;
        }
      }
      std::memcpy(p, u + k, next - k);
      p += next - k;
      k = next;
    }
    out.done(p);
  }

  bool map_is_object_;
  std::array<Slot, 128> exact_;  // by upper-cased ASCII character
  std::array<Slot, 128> raw_;    // by message byte, upper-casing included
  std::unordered_map<char32_t, Target> others_;
  std::size_t widest_ = 1;  // the longest inline output of one ASCII character
  std::string scratch_;
};

// ---------------------------------------------------------------------------
// Decoding

// True when c opens a match attempt: it is Lowercase or has a digit value.
bool opens_match(char32_t c) { return unicode::is_lowercase(c) || unicode::has_digit_value(c); }

// Index of an ASCII character that opens a match attempt (a-z, 0-9), or -1.
constexpr std::array<int8_t, 128> OPENER_INDEX = [] {
  std::array<int8_t, 128> index{};
  for (auto& entry : index) entry = -1;
  for (int c = 'a'; c <= 'z'; ++c) index[c] = static_cast<int8_t>(c - 'a');
  for (int c = '0'; c <= '9'; ++c) index[c] = static_cast<int8_t>(26 + c - '0');
  return index;
}();

// By length n: the mask that keeps the first n bytes of a 4-byte load.
constexpr std::array<uint32_t, 5> PREFIX_MASKS = [] {
  std::array<uint32_t, 5> masks{};
  for (std::size_t n = 0; n <= 4; ++n) {
    if (n == 4) {
      masks[n] = 0xFFFFFFFFu;
    } else if constexpr (std::endian::native == std::endian::little) {
      masks[n] = (1u << (8 * n)) - 1;
    } else {
      masks[n] = ~(0xFFFFFFFFu >> (8 * n));
    }
  }
  return masks;
}();

uint32_t pack(const unsigned char* s, std::size_t length) {
  uint32_t w = 0;
  std::memcpy(&w, s, length);
  return w;
}

// What the decoder emits for one code.
struct KeyOut {
  char bytes[16] = {};
  std::string_view key;
  uint8_t length = 0;
  bool fits = false;  // the key fits in `bytes`
};

// The reverse map. Only codes that the scan can ever find are kept: two to
// four code points, the first of which opens a match attempt. All-ASCII codes
// go into an open-addressing table keyed by their packed bytes and length,
// with a mask by first two bytes that says which lengths can occur; the rest
// (codes with a non-ASCII character) into a hash map by their UTF-8 bytes.
class ReverseMap {
 public:
  explicit ReverseMap(const json::Object& map) {
    std::vector<AsciiCode> ascii_codes;
    keys_.reserve(map.size());
    for (const auto& [key, code] : map.members()) {
      switch (code.kind()) {
        case json::Value::Kind::kArray:
          throw Error("the code of " + quoted(key) + " is an array");
        case json::Value::Kind::kObject:
          throw Error("the code of " + quoted(key) + " is an object");
        case json::Value::Kind::kString:
          break;
        default:
          continue;  // numbers, true, false and null are never found
      }
      const std::string& text = code.as_string();
      if (!findable(text)) continue;
      const std::size_t index = add_key(key);
      if (is_ascii(text)) {
        ascii_codes.push_back(
            AsciiCode{table_key(pack(bytes_of(text), text.size()), text.size()), index});
      } else {
        others_[text] = index;
      }
    }
    build_table(ascii_codes);
  }

  std::string decode(std::string_view text) const {
    const auto* s = bytes_of(text);
    const std::size_t n = text.size();
    const std::size_t per_byte = std::max<std::size_t>(1, widest_);
    Output out(std::min(n, BLOCK) * per_byte);
    bool projected = false;
    std::size_t i = 0;
    while (i < n) {
      if (!projected && i > 0) {
        out.project(i, n, BLOCK * per_byte);
        projected = true;
      }
      const std::size_t block_end = std::min(n, i + BLOCK);
      char* p = out.room((block_end - i) * per_byte);
      while (i < block_end) {
        const unsigned char b = s[i];
        if (b < 0x80) {
          const int opener = OPENER_INDEX[b];
          if (opener < 0 || (!has_ascii_ && others_.empty())) {
            *p++ = static_cast<char>(b);
            ++i;
            continue;
          }
          if (has_ascii_ && n - i >= 4) {
            const uint32_t w = pack(s + i, 4);
            if ((w & pack_mask_high()) == 0) {
              // Four ASCII characters ahead: only all-ASCII codes can match.
              const Pair& pair = pairs_[static_cast<std::size_t>(opener) * 128 + s[i + 1]];
              const KeyOut* hit = nullptr;
              std::size_t used = 0;
              if (pair.length != 0) {
                if ((w & PREFIX_MASKS[pair.length]) == pair.packed) {
                  hit = &keys_[pair.key];
                  used = pair.length;
                }
              } else {
                for (std::size_t length = 4; length >= 2 && hit == nullptr; --length) {
                  if ((pair.lengths & (1u << length)) == 0) continue;
                  hit = find_ascii(w & PREFIX_MASKS[length], length);
                  used = length;
                }
              }
              if (hit == nullptr) {
                *p++ = static_cast<char>(b);
                ++i;
                continue;
              }
              i += used;
              if (hit->fits) {
                std::memcpy(p, hit->bytes, sizeof hit->bytes);
                p += hit->length;
              } else {
                out.done(p);
                out.append(hit->key);
                p = out.room((block_end - std::min(i, block_end)) * per_byte);
              }
              continue;
            }
          }
        } else if (others_.empty()) {
          // No code holds a non-ASCII character, so none can start in a
          // run of non-ASCII bytes: copy the run.
          std::size_t end = i + 1;
          while (end < block_end && s[end] >= 0x80) ++end;
          std::memcpy(p, s + i, end - i);
          p += end - i;
          i = end;
          continue;
        }
        // The general case: near the end, or non-ASCII characters ahead.
        std::size_t ends[5] = {i, 0, 0, 0, 0};
        std::size_t available = 0;
        while (available < 4 && ends[available] < n) {
          ends[available + 1] = next_code_point(s, ends[available], n);
          ++available;
        }
        const KeyOut* hit = nullptr;
        std::size_t used = 1;
        for (std::size_t length = std::min<std::size_t>(available, 4);
             length >= 2 && hit == nullptr; --length) {
          hit = find(std::string_view(text.data() + i, ends[length] - i), length);
          used = length;
        }
        if (hit == nullptr) {
          std::memcpy(p, s + i, ends[1] - i);
          p += ends[1] - i;
          i = ends[1];
          continue;
        }
        i = ends[used];
        out.done(p);
        out.append(hit->key);
        p = out.room((block_end - std::min(i, block_end)) * per_byte);
      }
      out.done(p);
    }
    return std::move(out).take();
  }

 private:
  static constexpr uint32_t pack_mask_high() { return 0x80808080u; }

  // The all-ASCII codes that begin with one pair of characters: their
  // lengths, and when there is exactly one such code, the code itself, which
  // is then found without a table lookup.
  struct Pair {
    uint32_t packed = 0;  // the one code's bytes
    uint8_t lengths = 0;  // bit n: a code of n characters
    uint8_t length = 0;   // the one code's length; 0 when there are several or none
    uint16_t key = 0;     // the one code's entry in keys_
  };

  struct AsciiCode {
    uint64_t key;  // table_key() of the code
    std::size_t index;
  };

  static uint64_t table_key(uint32_t packed, std::size_t length) {
    return packed | (static_cast<uint64_t>(length) << 32);
  }

  static bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // Two to four code points, the first of which opens a match attempt.
  static bool findable(std::string_view code) {
    if (code.size() < 2 || code.size() > 16) return false;  // four code points take 4 to 16 bytes
    const auto* s = bytes_of(code);
    const std::size_t n = code.size();
    const utf8::Step first = utf8::decode(s, 0, n);
    if (!opens_match(first.code_point)) return false;
    std::size_t count = 1;
    for (std::size_t i = first.next; i < n; i = utf8::next(s, i, n)) ++count;
    return count >= 2 && count <= 4;
  }

  std::size_t add_key(std::string_view key) {
    KeyOut out;
    out.key = key;
    if (key.size() <= sizeof out.bytes) {
      std::memcpy(out.bytes, key.data(), key.size());
      out.length = static_cast<uint8_t>(key.size());
      out.fits = true;
      widest_ = std::max<std::size_t>(widest_, key.size());
    }
    keys_.push_back(out);
    return keys_.size() - 1;
  }

  static std::size_t slot_of(uint64_t key, int shift) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  }

  void build_table(const std::vector<AsciiCode>& codes) {
    if (codes.empty()) return;
    has_ascii_ = true;
    std::size_t size = 64;
    while (size < 4 * codes.size()) size *= 2;
    shift_ = 64 - std::countr_zero(size);
    table_.assign(size, Entry{});
    for (const AsciiCode& code : codes) {
      std::size_t at = slot_of(code.key, shift_);
      while (table_[at].key != 0 && table_[at].key != code.key) at = (at + 1) & (size - 1);
      // A later key for the same code replaces the earlier one.
      table_[at] = Entry{code.key, code.index};
    }
    pairs_.assign(36 * 128, Pair{});
    for (const Entry& entry : table_) {
      if (entry.key == 0) continue;
      const auto packed = static_cast<uint32_t>(entry.key);
      const auto length = static_cast<uint8_t>(entry.key >> 32);
      unsigned char first_two[4];
      std::memcpy(first_two, &packed, sizeof packed);  // the code's bytes in text order
      Pair& pair =
          pairs_[static_cast<std::size_t>(OPENER_INDEX[first_two[0]]) * 128 + first_two[1]];
      if (pair.lengths == 0 && entry.index <= UINT16_MAX) {
        pair = Pair{packed, 0, length, static_cast<uint16_t>(entry.index)};
      } else {
        pair.length = 0;  // several codes: the table answers
      }
      pair.lengths |= static_cast<uint8_t>(1u << length);
    }
  }

  const KeyOut* find_ascii(uint32_t packed, std::size_t length) const {
    const uint64_t key = table_key(packed, length);
    for (std::size_t at = slot_of(key, shift_);; at = (at + 1) & (table_.size() - 1)) {
      if (table_[at].key == key) return &keys_[table_[at].index];
      if (table_[at].key == 0) return nullptr;
    }
  }

  // Looks up a candidate of `length` code points.
  const KeyOut* find(std::string_view candidate, std::size_t length) const {
    if (candidate.size() == length) {
      return has_ascii_ ? find_ascii(pack(bytes_of(candidate), length), length) : nullptr;
    }
    if (others_.empty()) return nullptr;
    const auto found = others_.find(candidate);
    return found == others_.end() ? nullptr : &keys_[found->second];
  }

  struct Entry {
    uint64_t key = 0;  // packed bytes and length; 0 when empty
    std::size_t index = 0;
  };

  std::vector<KeyOut> keys_;
  std::vector<Entry> table_;
  int shift_ = 64;
  std::vector<Pair> pairs_;  // by opener index and second byte
  bool has_ascii_ = false;
  std::unordered_map<std::string_view, std::size_t> others_;
  std::size_t widest_ = 1;
};

}  // namespace

std::string encode_with_cipher_map(const json::Value& text, const json::Value& cipher_map) {
  if (!text.is_string()) throw Error("the message is not a text");
  const std::string& message = text.as_string();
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

std::string decode_with_cipher_map(const json::Value& encoded_text, const json::Value& cipher_map) {
  if (!encoded_text.is_string()) throw Error("the encoded text is not a text");
  if (!cipher_map.is_object()) throw Error("the cipher map is not an object");
  const ReverseMap reverse_map(cipher_map.as_object());
  return reverse_map.decode(encoded_text.as_string());
}

}  // namespace vestrane::cipher
