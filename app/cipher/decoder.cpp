// The decoder: at each position that opens a match attempt, the longest code
// of the map (4, then 3, then 2 code points) becomes its key; everything else
// is copied. It works on the UTF-8 bytes directly.
//
// Only codes that the scan can ever find are kept: two to four code points,
// the first of which opens a match attempt. All-ASCII codes, the codes of
// every generated map, are found through an open-addressing table keyed by
// their packed bytes and length, with a table by first two bytes that says
// which lengths occur and usually holds the one code itself. Codes with a
// character beyond ASCII go into a hash map by their UTF-8 bytes.
//
// Where four ASCII bytes lie ahead, one step table indexed by the first two
// of them settles most positions at once: a byte that opens no match is
// copied, and a pair that begins exactly one code holds that code and its
// key, so the step is one comparison. Other pairs take the general way.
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
#include "app/cipher/output_buffer.h"
#include "app/cipher/unicode_data.h"
#include "app/memory/spare_buffers.h"
#include "app/text/utf8.h"

namespace vestrane::cipher {

namespace utf8 = text::utf8;

namespace {

// Index of an ASCII character that opens a match attempt (a-z, 0-9), or -1.
constexpr std::array<int8_t, 128> OPENER_INDEX = [] {
  std::array<int8_t, 128> index{};
  for (auto& entry : index) entry = -1;
  for (int c = 'a'; c <= 'z'; ++c) index[c] = static_cast<int8_t>(c - 'a');
  for (int c = '0'; c <= '9'; ++c) index[c] = static_cast<int8_t>(26 + c - '0');
  return index;
}();
constexpr std::size_t ASCII_OPENERS = 36;

// True when c opens a match attempt: it is Lowercase or has a digit value.
bool opens_match(char32_t c) { return unicode::is_lowercase(c) || unicode::has_digit_value(c); }

// Up to four bytes of text in one word, in text order in memory.
uint32_t pack(const unsigned char* s, std::size_t length) {
  uint32_t w = 0;
  std::memcpy(&w, s, length);
  return w;
}

// The high bit of each byte of a packed word: zero when all four are ASCII.
constexpr uint32_t HIGH_BITS = 0x80808080u;

// By length n: the mask that keeps the first n bytes of a packed word.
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

// What the decoder writes for one code: its key.
struct DecodedKey {
  char bytes[16] = {};  // the key, when it fits; copied whole
  std::string_view key;
  uint8_t length = 0;
  bool fits = false;
};

// The all-ASCII codes (two to four characters) of a map, by packed bytes and
// length. find() answers the index that add() was given.
class AsciiCodeTable {
 public:
  // The codes that begin with one pair of characters: their lengths, and
  // when there is exactly one such code, the code itself, which is then
  // found without a lookup in the table.
  struct CodesAfterPair {
    uint32_t only_code = 0;   // the one code's packed bytes
    uint8_t lengths = 0;      // bit n: a code of n characters
    uint8_t only_length = 0;  // the one code's length; 0 when there are several or none
    uint16_t only_index = 0;  // the one code's index
  };

  bool empty() const { return codes_.empty(); }

  // A later code equal to an earlier one replaces it.
  void add(std::string_view code, std::size_t index) {
    codes_.push_back(Entry{key_of(pack(utf8::bytes_of(code), code.size()), code.size()), index});
  }

  // Builds the lookup from the codes added; call once, after the last add().
  void build() {
    if (codes_.empty()) return;
    std::size_t size = 64;
    while (size < 4 * codes_.size()) size *= 2;
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, Entry{});
    for (const Entry& code : codes_) {
      std::size_t at = slot_of(code.key);
      while (slots_[at].key != 0 && slots_[at].key != code.key) at = (at + 1) & (size - 1);
      slots_[at] = code;
    }
    pairs_.assign(ASCII_OPENERS * 128, CodesAfterPair{});
    for (const Entry& entry : slots_) {
      if (entry.key == 0) continue;
      const auto packed = static_cast<uint32_t>(entry.key);
      const auto length = static_cast<uint8_t>(entry.key >> 32);
      unsigned char first_two[4];
      std::memcpy(first_two, &packed, sizeof packed);  // the code's bytes in text order
      CodesAfterPair& pair = pairs_[pair_index(first_two[0], first_two[1])];
      if (pair.lengths == 0 && entry.index <= UINT16_MAX) {
        pair = CodesAfterPair{packed, 0, length, static_cast<uint16_t>(entry.index)};
      } else {
        pair.only_length = 0;  // several codes: the table answers
      }
      pair.lengths |= static_cast<uint8_t>(1u << length);
    }
  }

  // For an ASCII character that opens a match (an OPENER_INDEX) and the byte after it.
  const CodesAfterPair& after_pair(int opener, unsigned char second) const {
    return pairs_[static_cast<std::size_t>(opener) * 128 + second];
  }

  // The index of the code of `length` characters packed in `packed` (the rest
  // of the word zero), or -1.
  std::ptrdiff_t find(uint32_t packed, std::size_t length) const {
    const uint64_t key = key_of(packed, length);
    for (std::size_t at = slot_of(key);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at].key == key) return static_cast<std::ptrdiff_t>(slots_[at].index);
      if (slots_[at].key == 0) return -1;
    }
  }

 private:
  struct Entry {
    uint64_t key = 0;  // packed bytes and length; 0 when empty
    std::size_t index = 0;
  };

  static uint64_t key_of(uint32_t packed, std::size_t length) {
    return packed | (static_cast<uint64_t>(length) << 32);
  }
  std::size_t slot_of(uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  static std::size_t pair_index(unsigned char first, unsigned char second) {
    return static_cast<std::size_t>(OPENER_INDEX[first]) * 128 + second;
  }

  std::vector<Entry> codes_;
  std::vector<Entry> slots_;
  int shift_ = 64;
  std::vector<CodesAfterPair> pairs_;  // by opener index and second byte
};

// What the decoder does at an ASCII byte, by that byte and the next: when the
// first `compared` bytes there equal those of `code`, it writes `key` (copied
// whole, `written` bytes kept) and moves `advance` bytes on; otherwise it
// copies the byte. `general` sends the position to the general lookup
// instead. Sixteen bytes, so that the entries a text uses stay few cache lines.
struct PairStep {
  uint32_t code = 0;
  char key[8] = {};
  uint8_t advance = 1;
  uint8_t written = 1;
  uint8_t compared = 0;
  bool general = false;

  bool matches(uint32_t packed) const { return (packed & PREFIX_MASKS[compared]) == code; }
};
static_assert(sizeof(PairStep) == 16);

// Index in the step table of the pair at s (s[0] ASCII; the second byte is
// taken modulo 128, which only a text byte beyond ASCII changes, and such a
// byte never equals the ASCII byte of a code it is compared with).
std::size_t pair_step_index(const unsigned char* s) {
  return (static_cast<std::size_t>(s[0]) << 7) | (s[1] & 0x7Fu);
}

// Eight bytes of text in one word. On little-endian systems the first byte is
// the low one, and shifting right moves on through the text: the decoder then
// takes two steps from one read (elsewhere one at a time).
constexpr bool TWO_STEPS = std::endian::native == std::endian::little;
uint64_t pack8(const unsigned char* s) {
  uint64_t w = 0;
  std::memcpy(&w, s, sizeof w);
  return w;
}
constexpr uint64_t HIGH_BITS_8 = 0x8080808080808080ull;

// Index in the step table of the ASCII pair in the low two bytes of a word
// from pack8() (little-endian).
std::size_t pair_step_index(uint64_t eight) {
  return static_cast<std::size_t>(((eight & 0x7F) << 7) | ((eight >> 8) & 0x7F));
}

class Decoder {
 public:
  explicit Decoder(json::ObjectView map) {
    keys_.reserve(map.size());
    for (const auto& [key, code] : map.members()) {
      switch (code.kind()) {
        case json::Value::Kind::kArray:
          throw Error("the code of \"" + std::string(key) + "\" is an array");
        case json::Value::Kind::kObject:
          throw Error("the code of \"" + std::string(key) + "\" is an object");
        case json::Value::Kind::kString:
          break;
        default:
          continue;  // numbers, true, false and null are never found
      }
      const std::string_view text = code.as_string();
      if (!findable(text)) continue;
      for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) in_a_code_[static_cast<unsigned char>(c)] = true;
      }
      const std::size_t index = add_key(key);
      if (is_ascii(text)) {
        ascii_codes_.add(text, index);
      } else {
        other_codes_[text] = index;
      }
    }
    ascii_codes_.build();
  }

  std::string decode(std::string_view text) {
    // The step table costs more to fill than a short text saves.
    if (text.size() >= STEPS_MIN_BYTES) build_steps();
    if (text.size() >= HALVES_MIN_BYTES && longest_short_key_ <= 2) {
      // Text beyond ASCII ends the side-by-side walk at once: where it
      // begins either half, the halves would not pay.
      if (const std::size_t middle = barrier_near_middle(text);
          middle != 0 && ascii_ahead(text, 0) && ascii_ahead(text, middle)) {
        return decode_halves(text, middle);
      }
    }
    return decode_whole(text);
  }

 private:
  // Texts from this size on are walked with the step table.
  static constexpr std::size_t STEPS_MIN_BYTES = std::size_t{16} * 1024;
  // Texts from this size on are decoded as two halves side by side.
  static constexpr std::size_t HALVES_MIN_BYTES = std::size_t{64} * 1024;
  // How much of each half must be ASCII for the halves to be worth taking.
  static constexpr std::size_t ASCII_PROBE_BYTES = 4096;
  // How far past the middle a barrier is looked for.
  static constexpr std::size_t BARRIER_SEARCH_BYTES = std::size_t{64} * 1024;

  std::string decode_whole(std::string_view text) const {
    const std::size_t per_byte = longest_short_key_;
    return write_in_blocks(text.size(), per_byte,
                           [&](OutputBuffer& out, std::size_t begin, std::size_t end) {
                             return decode_block(out, text, begin, end, per_byte);
                           });
  }

  // A position at or after the middle of the text that holds an ASCII byte
  // found in no code (a barrier: no code can cover it, so the scan stops
  // there whatever came before, and the text after it decodes on its own);
  // 0 when there is none close by. It leaves four bytes after it.
  std::size_t barrier_near_middle(std::string_view text) const {
    const auto* s = text::utf8::bytes_of(text);
    const std::size_t last = std::min(text.size() - 4, text.size() / 2 + BARRIER_SEARCH_BYTES);
    for (std::size_t i = text.size() / 2; i < last; ++i) {
      if (s[i] < 0x80 && !in_a_code_[s[i]]) return i;
    }
    return 0;
  }

  // True when the ASCII_PROBE_BYTES from `at` (or up to the end) are ASCII.
  static bool ascii_ahead(std::string_view text, std::size_t at) {
    const std::string_view ahead = text.substr(at, ASCII_PROBE_BYTES);
    return std::all_of(ahead.begin(), ahead.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // One step of the table walk at s[i] (see decode_block), or false where the
  // walk cannot take it.
  bool table_step(const unsigned char* s, std::size_t& i, std::size_t end, char*& p) const {
    if (i >= end) return false;
    const uint32_t w = pack(s + i, 4);
    if ((w & step_guard_) != 0) return false;
    const PairStep& step = steps_[pair_step_index(s + i)];
    if (step.general) return false;
    std::memcpy(p, step.key, sizeof step.key);
    if (step.matches(w)) {
      p += step.written;
      i += step.advance;
    } else {
      *p++ = static_cast<char>(s[i]);
      ++i;
    }
    return true;
  }

  // The text before the barrier at `middle` and the text from it are decoded
  // side by side, one table step of each in turn: the two walks depend on
  // nothing of each other, so the processor overlaps them. Where either walk
  // meets what the table does not settle, each half is finished on its own.
  // The keys are at most two bytes (per_byte <= 2).
  std::string decode_halves(std::string_view text, std::size_t middle) const {
    const auto* s = text::utf8::bytes_of(text);
    const std::size_t n = text.size();
    const std::size_t per_byte = longest_short_key_;
    // The first half is written into the result, which has room for all of
    // it; the second into a buffer of its own, then added. Both come from
    // the kept buffers where there are some (already in place, and nothing to
    // clear), and the second goes back to them.
    std::string result = memory::take_buffer(n * per_byte + OutputBuffer::SLACK);
    result.resize(middle * per_byte + OutputBuffer::SLACK);
    std::string second = memory::take_buffer((n - middle) * per_byte + OutputBuffer::SLACK);
    second.resize((n - middle) * per_byte + OutputBuffer::SLACK);
    char* p = result.data();
    char* q = second.data();
    std::size_t i = 0;
    std::size_t j = middle;
    // Both halves keep four bytes to read ahead: the first half has the
    // barrier and what follows it. Each turn steps both halves (no short
    // cut), then stops when either could not.
    for (;;) {
      const bool first_stepped = table_step(s, i, middle, p);
      const bool second_stepped = table_step(s, j, n - 3, q);
      if (!first_stepped || !second_stepped) break;
    }
    result.resize(static_cast<std::size_t>(p - result.data()));
    // A code never covers the barrier, so each rest decodes as a text of its own.
    if (i < middle) result += decode_whole(text.substr(i, middle - i));
    result.append(second.data(), static_cast<std::size_t>(q - second.data()));
    memory::keep_buffer(std::move(second));
    result += decode_whole(text.substr(j));
    return result;
  }

  static bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // Two to four code points, the first of which opens a match attempt.
  static bool findable(std::string_view code) {
    if (code.size() < 2 || code.size() > 16) return false;  // four code points take 4 to 16 bytes
    const auto* s = utf8::bytes_of(code);
    const std::size_t n = code.size();
    const utf8::Step first = utf8::decode(s, 0, n);
    if (!opens_match(first.code_point)) return false;
    std::size_t count = 1;
    for (std::size_t i = first.next; i < n; i = utf8::next(s, i, n)) ++count;
    return count >= 2 && count <= 4;
  }

  // The step table: copy for a byte that opens no match, the one code of a
  // pair that begins exactly one, a copy for a pair that begins none, and the
  // general lookup for the rest.
  void build_steps() {
    steps_.assign(std::size_t{128} * 128, PairStep{});
    for (std::size_t first = 0; first < 128; ++first) {
      const std::int8_t opener = OPENER_INDEX[first];
      for (std::size_t second = 0; second < 128; ++second) {
        PairStep& step = steps_[(first << 7) | second];
        step.key[0] = static_cast<char>(first);
        if (opener < 0 || ascii_codes_.empty()) continue;  // nothing compared: the copy
        const AsciiCodeTable::CodesAfterPair& pair =
            ascii_codes_.after_pair(opener, static_cast<unsigned char>(second));
        if (pair.lengths == 0) {
          step.code = 1;  // never equal to nothing: the copy
          continue;
        }
        if (pair.only_length == 0) {
          step.general = true;  // several codes begin with the pair
          continue;
        }
        const DecodedKey& key = keys_[pair.only_index];
        if (!key.fits || key.length > sizeof step.key) {
          step.general = true;
          continue;
        }
        step.code = pair.only_code;
        step.compared = pair.only_length;
        std::memcpy(step.key, key.bytes, sizeof step.key);
        step.advance = pair.only_length;
        step.written = key.length;
      }
    }
    // With codes beyond ASCII, any such byte in the four may belong to one.
    step_guard_ = other_codes_.empty() ? (HIGH_BITS & PREFIX_MASKS[1]) : HIGH_BITS;
  }

  std::size_t add_key(std::string_view key) {
    DecodedKey decoded;
    decoded.key = key;
    if (key.size() <= sizeof decoded.bytes) {
      std::memcpy(decoded.bytes, key.data(), key.size());
      decoded.length = static_cast<uint8_t>(key.size());
      decoded.fits = true;
      longest_short_key_ = std::max<std::size_t>(longest_short_key_, key.size());
    }
    keys_.push_back(decoded);
    return keys_.size() - 1;
  }

  // Decodes text[begin, end) (and the rest of a code that crosses end).
  std::size_t decode_block(OutputBuffer& out, std::string_view text, std::size_t begin,
                           std::size_t end, std::size_t per_byte) const {
    const auto* s = utf8::bytes_of(text);
    const std::size_t n = text.size();
    const bool no_codes = ascii_codes_.empty() && other_codes_.empty();
    std::size_t i = begin;
    char* p = out.room((end - i) * per_byte);
    // Positions from which four (eight) bytes can be read, within this
    // block, for the step table where it was made.
    const bool stepping = !steps_.empty();
    const std::size_t step_end = stepping ? std::min(end, n < 4 ? 0 : n - 3) : 0;
    const std::size_t two_step_end = stepping ? std::min(end, n < 8 ? 0 : n - 7) : 0;
    while (i < end) {
      // Two steps at a time over eight ASCII bytes, each of which settles a
      // code or a byte that opens no match: the second step's entry is read
      // from the eight bytes in hand, so it need not wait for the text.
      while (TWO_STEPS && i < two_step_end) {
        const uint64_t eight = pack8(s + i);
        if ((eight & HIGH_BITS_8) != 0) break;
        const PairStep& first = steps_[pair_step_index(eight)];
        if (first.general || !first.matches(static_cast<uint32_t>(eight))) break;
        const uint64_t rest = eight >> (8 * first.advance);
        const PairStep& second = steps_[pair_step_index(rest)];
        std::memcpy(p, first.key, sizeof first.key);
        p += first.written;
        i += first.advance;
        if (second.general || !second.matches(static_cast<uint32_t>(rest))) break;
        std::memcpy(p, second.key, sizeof second.key);
        p += second.written;
        i += second.advance;
      }
      if (i < step_end) {
        const uint32_t w = pack(s + i, 4);
        const PairStep* step = (w & step_guard_) == 0 ? &steps_[pair_step_index(s + i)] : nullptr;
        if (step != nullptr && !step->general) {
          std::memcpy(p, step->key, sizeof step->key);
          if (step->matches(w)) {
            p += step->written;
            i += step->advance;
          } else {
            *p++ = static_cast<char>(s[i]);
            ++i;
          }
          continue;
        }
      }
      if (i >= end) break;
      const unsigned char b = s[i];
      Match match;
      if (b < 0x80) {
        const std::int8_t opener = OPENER_INDEX[b];
        if (opener < 0 || no_codes) {
          *p++ = static_cast<char>(b);
          ++i;
          continue;
        }
        if (ascii_codes_.empty() || n - i < 4 || (pack(s + i, 4) & HIGH_BITS) != 0) {
          match = match_any_code(text, i);
        } else {
          // Four ASCII characters ahead: only all-ASCII codes can match.
          match = match_ascii_code(s, i, opener);
          if (match.key == nullptr) {
            *p++ = static_cast<char>(b);
            ++i;
            continue;
          }
        }
      } else if (other_codes_.empty()) {
        // No code holds a character beyond ASCII, so none can start in a
        // run of such bytes: copy the run.
        std::size_t run_end = i + 1;
        while (run_end < end && s[run_end] >= 0x80) ++run_end;
        std::memcpy(p, s + i, run_end - i);
        p += run_end - i;
        i = run_end;
        continue;
      } else {
        match = match_any_code(text, i);
      }
      if (match.key == nullptr) {
        // No code here: copy one code point.
        std::memcpy(p, s + i, match.end - i);
        p += match.end - i;
        i = match.end;
        continue;
      }
      i = match.end;
      if (match.key->fits) {
        std::memcpy(p, match.key->bytes, sizeof match.key->bytes);
        p += match.key->length;
        continue;
      }
      out.commit(p);
      out.append(match.key->key);
      p = out.room((end - std::min(i, end)) * per_byte);
    }
    out.commit(p);
    return i;
  }

  // The key of the code found at a position, and where the code ends; with
  // no key, where the code point there ends.
  struct Match {
    const DecodedKey* key = nullptr;
    std::size_t end = 0;
  };

  // With four ASCII bytes at s[i], the first of which opens a match: the
  // longest all-ASCII code there, or none.
  Match match_ascii_code(const unsigned char* s, std::size_t i, int opener) const {
    const uint32_t w = pack(s + i, 4);
    const AsciiCodeTable::CodesAfterPair& pair = ascii_codes_.after_pair(opener, s[i + 1]);
    if (pair.only_length != 0) {
      if ((w & PREFIX_MASKS[pair.only_length]) != pair.only_code) return {};
      return {&keys_[pair.only_index], i + pair.only_length};
    }
    for (std::size_t length = 4; length >= 2; --length) {
      if ((pair.lengths & (1u << length)) == 0) continue;
      const std::ptrdiff_t index = ascii_codes_.find(w & PREFIX_MASKS[length], length);
      if (index >= 0) return {&keys_[static_cast<std::size_t>(index)], i + length};
    }
    return {};
  }

  // The general case, near the end of the text or with characters beyond
  // ASCII ahead: the longest code of up to four code points at text[i].
  Match match_any_code(std::string_view text, std::size_t i) const {
    const auto* s = utf8::bytes_of(text);
    const std::size_t n = text.size();
    std::size_t ends[5] = {i, 0, 0, 0, 0};
    std::size_t available = 0;
    while (available < 4 && ends[available] < n) {
      ends[available + 1] = utf8::next(s, ends[available], n);
      ++available;
    }
    for (std::size_t length = available; length >= 2; --length) {
      const DecodedKey* key = find(text.substr(i, ends[length] - i), length);
      if (key != nullptr) return {key, ends[length]};
    }
    return {nullptr, ends[1]};
  }

  // Looks up a candidate of `length` code points.
  const DecodedKey* find(std::string_view candidate, std::size_t length) const {
    if (candidate.size() == length) {
      if (ascii_codes_.empty()) return nullptr;
      const std::ptrdiff_t index =
          ascii_codes_.find(pack(utf8::bytes_of(candidate), length), length);
      return index < 0 ? nullptr : &keys_[static_cast<std::size_t>(index)];
    }
    if (other_codes_.empty()) return nullptr;
    const auto found = other_codes_.find(candidate);
    return found == other_codes_.end() ? nullptr : &keys_[found->second];
  }

  std::vector<DecodedKey> keys_;
  AsciiCodeTable ascii_codes_;
  std::vector<PairStep> steps_;        // by pair_step_index()
  uint32_t step_guard_ = 0;            // the bytes of a packed word that must be ASCII for a step
  std::array<bool, 128> in_a_code_{};  // the ASCII bytes that some findable code holds
  std::unordered_map<std::string_view, std::size_t> other_codes_;  // codes beyond ASCII
  std::size_t longest_short_key_ = 1;  // the most bytes of a key that fits
};

}  // namespace

std::string decode_with_cipher_map(const json::Value& encoded_text, const json::Value& cipher_map) {
  if (!encoded_text.is_string()) throw Error("the encoded text is not a text");
  if (!cipher_map.is_object()) throw Error("the cipher map is not an object");
  return Decoder(cipher_map.as_object()).decode(encoded_text.as_string());
}

}  // namespace vestrane::cipher
