// The reader: an iterative parser with an explicit stack, so that nesting is
// limited by MAX_DEPTH and never by the thread's stack.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/json/document.h"
#include "app/json/emit.h"
#include "app/json/json.h"
#include "app/json/scan.h"
#include "app/memory/bulk_buffer.h"
#include "app/text/hex.h"
#include "app/text/utf8.h"

namespace vestrane::json {
namespace detail {

// A member of an object being read: its name (in the arena) and its value.
struct PendingMember {
  explicit PendingMember(std::string_view name) : name(name) {}

  std::string_view name;
  Value::Rep value;
};

namespace {

// Objects up to this many members find repeated names by a linear search;
// larger ones switch to a hash index.
constexpr std::size_t LINEAR_MEMBERS = 16;

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string code_point_name(char32_t cp) {
  std::string name = "U+";
  int digits = cp > 0xffff ? (cp > 0xfffff ? 6 : 5) : 4;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) name += text::hex_digit(cp >> shift);
  return name;
}

// Finds the place of a member by name in a large object under construction.
// Slots hold member positions (plus one, zero marks a free slot), so they stay
// valid when the members move.
class MemberIndex {
 public:
  bool active() const { return !slots_.empty(); }

  void build(std::span<const PendingMember> members) {
    slots_.assign(std::bit_ceil(members.size() * 4), 0);
    for (std::size_t i = 0; i < members.size(); ++i) place(members, i);
  }

  // The position of name in members, or members.size() when absent.
  std::size_t find(std::span<const PendingMember> members, std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = std::hash<std::string_view>{}(name)&mask;; s = (s + 1) & mask) {
      const std::uint32_t slot = slots_[s];
      if (slot == 0) return members.size();
      if (members[slot - 1].name == name) return slot - 1;
    }
  }

  // Records the last member of members, which has just been added.
  void add(std::span<const PendingMember> members) {
    if (members.size() * 2 > slots_.size()) {
      build(members);
    } else {
      place(members, members.size() - 1);
    }
  }

 private:
  void place(std::span<const PendingMember> members, std::size_t i) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = std::hash<std::string_view>{}(members[i].name) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(i + 1);
  }

  std::vector<std::uint32_t> slots_;
};

}  // namespace

class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        arena_(first_chunk_for(text.size())) {}

  // Reads the text's value. A string, number with digits, array or object
  // becomes the root of a tree in the arena, which it then owns.
  Value read_document() {
    const Rep top = read_root();
    skip_whitespace();
    if (p_ != end_) fail_unexpected();
    if (top.storage() != Value::Storage::kView || top.kind() == Value::Kind::kNull ||
        top.kind() == Value::Kind::kBoolean || top.kind() == Value::Kind::kDouble) {
      return Value(top);
    }
    auto* document = new Value::Document(std::move(arena_), top);
    Rep root = Rep::of(top.kind(), Value::Storage::kDocument);
    root.shared = Value::Shared{document, &document->top};
    return Value(root);
  }

  // Writes the compact form of the array that the text holds to out, as
  // write_compact() writes it, reading and writing in one pass; false when
  // the text holds anything else or an object that this pass leaves to the
  // reader (see compact_array_text()). Throws Error on some syntax faults.
  bool rewrite_compact_array(std::string& out) {
    struct Open {
      bool is_object;
      std::size_t names;  // its member names from here on in name_spans_
      std::size_t name_bytes;
    };
    std::vector<Open> stack;
    building_tree_ = false;
    skip_whitespace();
    if (p_ == end_ || *p_ != '[') return false;
    for (;;) {
      skip_whitespace();
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '[' || c == '{') {
        if (stack.size() == MAX_DEPTH) return false;
        const bool is_object = c == '{';
        const char close = is_object ? '}' : ']';
        ++p_;
        out += c;
        skip_whitespace();
        if (p_ != end_ && *p_ == close) {
          ++p_;
          out += close;
        } else {
          stack.push_back(Open{is_object, name_spans_.size(), name_bytes_.size()});
          if (is_object && !rewrite_name(stack.back(), out)) return false;
          continue;
        }
      } else if (c == '"') {
        append_string(out, read_string_view(), true);
      } else {
        append_scalar(out, Value(read_scalar()), true);
      }

      // After a value: the next one, or the end of every container that ends here.
      for (;;) {
        skip_whitespace();
        if (stack.empty()) return p_ == end_;
        if (p_ == end_) return false;
        const Open& open = stack.back();
        const char d = *p_;
        if (d == ',') {
          ++p_;
          out.append(", ", 2);
          if (open.is_object) {
            skip_whitespace();
            if (!rewrite_name(open, out)) return false;
          }
          break;
        }
        if (d != (open.is_object ? '}' : ']')) return false;
        ++p_;
        out += d;
        name_spans_.resize(open.names);
        name_bytes_.resize(open.name_bytes);
        stack.pop_back();
      }
    }
  }

 private:
  using Rep = Value::Rep;

  // The arena's first chunk: room for the strings (no longer than the text)
  // and for the values of a text of typical records, so that most trees take
  // one chunk.
  static std::size_t first_chunk_for(std::size_t text_size) { return 2 * text_size + 256; }

  // One open array or object: where its elements or members start on the
  // reader's stacks; an object's last member is the one whose value is being
  // read.
  struct Frame {
    bool is_object;
    std::size_t start;
    MemberIndex index;
  };

  static Rep view_of(Value::Kind kind, const void* data, std::size_t size) {
    Rep rep = Rep::of(kind);
    rep.span = Value::Span{data, size};
    return rep;
  }

  Rep read_root() {
    std::vector<Frame> stack;
    for (;;) {
      // Read one value, or open a container and read on to its first element.
      skip_whitespace();
      if (p_ == end_) fail_end();
      Rep value;
      if (*p_ == '[' || *p_ == '{') {
        if (stack.size() == MAX_DEPTH) {
          fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " arrays and objects", p_);
        }
        const bool is_object = *p_ == '{';
        ++p_;
        skip_whitespace();
        if (p_ == end_ || *p_ != (is_object ? '}' : ']')) {
          stack.push_back(Frame{is_object, is_object ? members_.size() : elements_.size(), {}});
          if (is_object) read_name();
          continue;
        }
        ++p_;
        value = view_of(is_object ? Value::Kind::kObject : Value::Kind::kArray, nullptr, 0);
      } else {
        value = read_scalar();
      }

      // Hand the value to its container; close every container that ends here.
      for (;;) {
        if (stack.empty()) return value;
        Frame& frame = stack.back();
        if (frame.is_object) {
          add_member(frame, value);
        } else {
          elements_.push_back(value);
        }
        skip_whitespace();
        if (p_ == end_) fail_end();
        const char c = *p_;
        if (c == ',') {
          ++p_;
          if (frame.is_object) {
            skip_whitespace();
            read_name();
          }
          break;
        }
        if (c != (frame.is_object ? '}' : ']')) fail_unexpected();
        ++p_;
        value = frame.is_object ? close_object(frame.start) : close_array(frame.start);
        stack.pop_back();
      }
    }
  }

  // Places the elements from `start` on in the arena, as the array's own.
  Rep close_array(std::size_t start) {
    const std::size_t n = elements_.size() - start;
    auto* out = static_cast<Value*>(arena_.allocate(n * sizeof(Value)));
    for (std::size_t i = 0; i < n; ++i) new (out + i) Value(elements_[start + i]);
    elements_.resize(start);
    return view_of(Value::Kind::kArray, out, n);
  }

  // Places the members from `start` on in the arena, as the object's own.
  Rep close_object(std::size_t start) {
    const std::size_t n = members_.size() - start;
    auto* out = static_cast<Member*>(arena_.allocate(n * sizeof(Member)));
    for (std::size_t i = 0; i < n; ++i) {
      const PendingMember& member = members_[start + i];
      new (out + i) Member{member.name, Value(member.value)};
    }
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(start), members_.end());
    return view_of(Value::Kind::kObject, out, n);
  }

  // Reads a string, number or literal starting at p_ (which is not at the end).
  Rep read_scalar() {
    Rep rep = Rep::of(Value::Kind::kBoolean);
    switch (*p_) {
      case '"': {
        const std::string_view s = read_string();
        return view_of(Value::Kind::kString, s.data(), s.size());
      }
      case 't':
        expect_word("true");
        rep.boolean = true;
        return rep;
      case 'f':
        expect_word("false");
        rep.boolean = false;
        return rep;
      case 'n':
        expect_word("null");
        return Rep();
      default:
        return read_number();
    }
  }

  // Gives the pending member (the last one on the stack) its value. A
  // repeated name keeps its first place and takes the last value.
  void add_member(Frame& frame, const Rep& value) {
    const std::span<PendingMember> members =
        std::span<PendingMember>(members_).subspan(frame.start);
    const std::size_t last = members.size() - 1;
    const std::string_view name = members[last].name;
    std::size_t at = last;
    if (frame.index.active()) {
      at = frame.index.find(members.first(last), name);
    } else {
      for (std::size_t i = 0; i < last; ++i) {
        if (members[i].name == name) {
          at = i;
          break;
        }
      }
    }
    if (at != last) {
      members[at].value = value;
      members_.pop_back();
      return;
    }
    members[last].value = value;
    if (frame.index.active()) {
      frame.index.add(members);
    } else if (members.size() > LINEAR_MEMBERS) {
      frame.index.build(members);
    }
  }

  // Reads a member name and its colon for rewrite_compact_array(), writing
  // them; false when the name is already in the object or the object has
  // grown beyond COMPACT_ARRAY_MEMBERS members.
  bool rewrite_name(const auto& open, std::string& out) {
    if (p_ == end_ || *p_ != '"') return false;
    const std::string_view name = read_string_view();
    if (name_spans_.size() - open.names == COMPACT_ARRAY_MEMBERS) return false;
    const std::string_view seen = name_bytes_;
    for (std::size_t i = open.names; i < name_spans_.size(); ++i) {
      if (seen.substr(name_spans_[i].first, name_spans_[i].second) == name) return false;
    }
    name_spans_.emplace_back(name_bytes_.size(), name.size());
    name_bytes_.append(name);
    append_string(out, name, true);
    skip_whitespace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    out.append(": ", 2);
    return true;
  }

  // Reads a string whose opening quote is at p_: a view of the text itself
  // when the string has no escapes, else of its decoded text in scratch_,
  // valid until the next read.
  std::string_view read_string_view() {
    const char* start = ++p_;
    skip_unescaped();
    if (p_ != end_ && *p_ == '"') {
      ++p_;
      return std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
    }
    scratch_.resize(escaped_string_bound(start));
    const char* decoded_end = read_escaped_string(scratch_.data(), start);
    scratch_.resize(static_cast<std::size_t>(decoded_end - scratch_.data()));
    return scratch_;
  }

  // Reads a member name and its colon into a new pending member.
  void read_name() {
    if (p_ == end_) fail_end();
    if (*p_ != '"') fail_unexpected();
    members_.emplace_back(read_string());
    skip_whitespace();
    if (p_ == end_) fail_end();
    if (*p_ != ':') fail_unexpected();
    ++p_;
  }

  // Reads a string whose opening quote is at p_ into the arena. The text is
  // copied once, into room of its final size when it has no escapes.
  std::string_view read_string() {
    const char* start = ++p_;
    skip_unescaped();
    if (p_ != end_ && *p_ == '"') {
      const auto size = static_cast<std::size_t>(p_ - start);
      ++p_;
      return {arena_.copy(start, size), size};
    }
    // The rest of the text bounds the string too, and takes no scan to find.
    char* room = arena_.try_allocate_chars(static_cast<std::size_t>(end_ - start));
    if (room == nullptr) room = arena_.allocate_chars(escaped_string_bound(start));
    char* const decoded_end = read_escaped_string(room, start);
    arena_.shrink_chars(decoded_end);
    return {room, static_cast<std::size_t>(decoded_end - room)};
  }

  // Steps over the string's text up to its first quote, backslash or control
  // character (or the end), checking the UTF-8 on the way: ASCII runs go by
  // block, each sequence beyond ASCII is checked on its own.
  void skip_unescaped() {
    for (;;) {
      p_ += plain_run_length<0x80>(p_, end_);
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) return;
      skip_utf8_run();
    }
  }

  // For a string whose text starts at `start` and has an escape or a fault
  // at or after p_: a bound on its decoded length. The text up to its closing
  // quote (or the end) bounds it, since no escape decodes to more bytes than
  // it takes.
  std::size_t escaped_string_bound(const char* start) const {
    const char* last = p_;
    for (;;) {
      last = find_quote_or_backslash(last, end_);
      if (last == end_ || *last == '"') break;
      last = end_ - last > 2 ? last + 2 : end_;
    }
    return static_cast<std::size_t>(last - start);
  }

  // Reads the rest of a string whose text starts at `start` and whose plain
  // first part ends at p_, decoding it to `out`, which has room for
  // escaped_string_bound(start) bytes; returns the end of what it wrote.
  char* read_escaped_string(char* out, const char* start) {
    char* o = out;
    std::memcpy(o, start, static_cast<std::size_t>(p_ - start));
    o += p_ - start;
    for (;;) {
      const std::size_t run = plain_run_length<0x80>(p_, end_);
      if (run != 0) {
        std::memcpy(o, p_, run);
        o += run;
        p_ += run;
      }
      if (p_ == end_) fail_end();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return o;
      }
      if (c == '\\') {
        // Text beyond ASCII written as \uXXXX (outside the surrogates) is the
        // most common escape by far: it is decoded here, the rest by
        // read_escape().
        if (end_ - p_ >= 6 && p_[1] == 'u') {
          const char32_t cp = hex4_or_invalid(p_ + 2);
          if (cp < 0xd800 || (cp > 0xdfff && cp <= 0xffff)) {
            p_ += 6;
            o += text::utf8::encode(cp, o);
            continue;
          }
        }
        o = read_escape(o);
      } else if (c < 0x20) {
        fail("control character " + code_point_name(c) + " in string", p_);
      } else {
        const char* from = p_;
        skip_utf8_run();
        std::memcpy(o, from, static_cast<std::size_t>(p_ - from));
        o += p_ - from;
      }
    }
  }

  // Steps over a run of non-ASCII text, checking each UTF-8 sequence.
  void skip_utf8_run() {
    do {
      const std::size_t n = text::utf8::sequence_length(p_, end_);
      if (n == 0) fail_bad_utf8();
      p_ += n;
    } while (p_ != end_ && static_cast<unsigned char>(*p_) >= 0x80);
  }

  // Decodes the escape at p_ to o; returns the end of what it wrote.
  char* read_escape(char* o) {
    const char* at = p_;
    ++p_;
    if (p_ == end_) fail_end();
    char e = *p_++;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        *o = e;
        return o + 1;
      case 'b':
        *o = '\b';
        return o + 1;
      case 'f':
        *o = '\f';
        return o + 1;
      case 'n':
        *o = '\n';
        return o + 1;
      case 'r':
        *o = '\r';
        return o + 1;
      case 't':
        *o = '\t';
        return o + 1;
      case 'u':
        break;
      default:
        p_ = at + 1;
        fail("invalid escape in string", at);
    }
    char32_t cp = read_hex4(at);
    if (cp >= 0xdc00 && cp <= 0xdfff) fail("unpaired surrogate " + code_point_name(cp), at);
    if (cp >= 0xd800 && cp <= 0xdbff) {
      const char* low_at = p_;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
        fail("unpaired surrogate " + code_point_name(cp), at);
      }
      p_ += 2;
      const char32_t low = read_hex4(low_at);
      if (low < 0xdc00 || low > 0xdfff) fail("unpaired surrogate " + code_point_name(cp), at);
      cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
    }
    return o + text::utf8::encode(cp, o);
  }

  // The value of the four hex digits at p, or a value above 0xffff when one
  // of them is not a hex digit.
  static char32_t hex4_or_invalid(const char* p) {
    const auto value = [p](int i) {
      return static_cast<char32_t>(text::HEX_VALUES[static_cast<unsigned char>(p[i])]);
    };
    const char32_t digits[4] = {value(0), value(1), value(2), value(3)};
    if (((digits[0] | digits[1] | digits[2] | digits[3]) & 0xf0) != 0) return 0x110000;
    return digits[0] << 12 | digits[1] << 8 | digits[2] << 4 | digits[3];
  }

  // Reads the four hex digits of a \u escape that starts at `at`.
  char32_t read_hex4(const char* at) {
    if (end_ - p_ >= 4) {
      if (const char32_t cp = hex4_or_invalid(p_); cp <= 0xffff) {
        p_ += 4;
        return cp;
      }
    }
    char32_t cp = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) fail_end();
      const int h = text::hex_value(*p_);
      if (h < 0) fail("invalid \\u escape in string", at);
      cp = (cp << 4) | static_cast<char32_t>(h);
      ++p_;
    }
    return cp;
  }

  void expect_word(std::string_view word) {
    const auto avail = static_cast<std::size_t>(end_ - p_);
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (i == avail) {
        p_ = end_;
        fail_end();
      }
      if (p_[i] != word[i]) {
        p_ += i;
        fail_unexpected();
      }
    }
    p_ += word.size();
  }

  Rep read_number() {
    const char* start = p_;
    bool negative = false;
    if (*p_ == '-') {
      negative = true;
      ++p_;
      if (p_ == end_) fail_end();
    }
    if (*p_ == 'I') {
      expect_word("Infinity");
      return number(negative ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity());
    }
    if (*p_ == 'N' && !negative) {
      expect_word("NaN");
      return number(std::numeric_limits<double>::quiet_NaN());
    }
    if (!is_digit(*p_)) {
      if (negative) fail_number(start);
      fail_unexpected();
    }
    // Decimal exponent of the first significant digit, to tell an overflow
    // from an underflow when the value is beyond the range of a double.
    const char* digits = p_;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    const char* int_end = p_;
    bool is_integer = true;
    if (p_ != end_ && *p_ == '.') {
      is_integer = false;
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) fail_number(start);
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      is_integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) fail_number(start);
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (is_integer) {
      static constexpr std::string_view ZERO = "0";
      if (int_end - digits == 1 && *digits == '0') {
        return view_of(Value::Kind::kInteger, ZERO.data(), ZERO.size());
      }
      const auto size = static_cast<std::size_t>(p_ - start);
      return view_of(Value::Kind::kInteger, building_tree_ ? arena_.copy(start, size) : start,
                     size);
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec == std::errc::result_out_of_range) {
      d = overflows(digits, int_end) ? std::numeric_limits<double>::infinity() : 0.0;
      if (negative) d = -d;
    } else if (ec != std::errc() || ptr != p_) {
      fail_number(start);
    }
    return number(d);
  }

  static Rep number(double d) {
    Rep rep = Rep::of(Value::Kind::kDouble);
    rep.number = d;
    return rep;
  }

  // For a number beyond the range of a double (digits at [digits, p_)),
  // whether its magnitude is too large rather than too small: whether its
  // first significant digit stands at a positive decimal exponent.
  bool overflows(const char* digits, const char* int_end) const {
    // Position of the first significant digit relative to the point.
    long long lead = 0;
    const char* q = digits;
    while (q != int_end && *q == '0') ++q;
    if (q != int_end) {
      lead = int_end - q - 1;
    } else {
      q = int_end;
      if (q != p_ && *q == '.') {
        ++q;
        long long zeros = 0;
        while (q != p_ && *q == '0') {
          ++q;
          ++zeros;
        }
        lead = -zeros - 1;
      }
    }
    const char* e = digits;
    while (e != p_ && *e != 'e' && *e != 'E') ++e;
    if (e == p_) return lead > 0;
    ++e;
    bool minus = false;
    if (*e == '+' || *e == '-') minus = *e++ == '-';
    // Saturate: any exponent beyond this dwarfs every mantissa length.
    long long exponent = 0;
    for (; e != p_; ++e) {
      if (exponent < (1ll << 40)) exponent = exponent * 10 + (*e - '0');
    }
    return lead + (minus ? -exponent : exponent) > 0;
  }

  void skip_whitespace() {
    while (p_ != end_ && is_whitespace(*p_)) ++p_;
  }

  // The character at p_ as the reader describes it: 'x' or U+XXXX.
  std::string describe_character() const {
    const auto c = static_cast<unsigned char>(*p_);
    if (c >= 0x21 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
    const std::size_t n = text::utf8::sequence_length(p_, end_);
    if (n == 0) return std::string("byte 0x") + text::hex_digit(c >> 4) + text::hex_digit(c);
    return code_point_name(text::utf8::decode_sequence(p_, n));
  }

  [[noreturn]] void fail_unexpected() const {
    fail("unexpected character " + describe_character(), p_);
  }
  [[noreturn]] void fail_end() const { fail("unexpected end of text", end_); }
  [[noreturn]] void fail_number(const char* start) const { fail("invalid number", start); }
  [[noreturn]] void fail_bad_utf8() const {
    fail("invalid UTF-8 " + describe_character() + " in string", p_);
  }

  // Throws Error with the description and the line and column (counted in
  // characters, from 1) at which the fault lies.
  [[noreturn]] void fail(const std::string& what, const char* at) const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (const char* q = begin_; q != at; ++q) {
      if (*q == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(*q) & 0xc0) != 0x80) {
        ++column;
      }
    }
    throw Error(what + " at line " + std::to_string(line) + ", column " + std::to_string(column));
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  // Where the tree goes, and the elements and members of the open arrays and
  // objects, innermost last, until their container closes.
  Arena arena_;
  bool building_tree_ = true;  // false: scalars are written at once, not kept
  std::vector<Rep> elements_;
  std::vector<PendingMember> members_;
  // For rewrite_compact_array(): the member names of the open objects, as
  // (offset, length) in name_bytes_, and the text of an escaped string.
  std::vector<std::pair<std::size_t, std::size_t>> name_spans_;
  std::string name_bytes_;
  std::string scratch_;
};

}  // namespace detail

Value parse(std::string_view text) { return detail::Reader(text).read_document(); }

std::optional<std::string> compact_array_text(std::string_view text) {
  // Room for the whole reply at once: the text's own length and, for each
  // byte beyond ASCII, the two more that its \u escape may take (a two-byte
  // sequence becomes six bytes, a four-byte one twelve). What the compact
  // form drops (the file's indents) leaves room for the rest.
  std::size_t beyond_ascii = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // The top bits, one per byte, summed into the highest byte.
    beyond_ascii += static_cast<std::size_t>(
        (((word >> 7) & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
  }
  for (; p != end; ++p) beyond_ascii += static_cast<unsigned char>(*p) >> 7;
  std::string out;
  memory::reserve_bulk(out, text.size() + 2 * beyond_ascii + 64);
  try {
    if (detail::Reader(text).rewrite_compact_array(out)) return out;
  } catch (const Error&) {
  }
  return std::nullopt;
}

}  // namespace vestrane::json
