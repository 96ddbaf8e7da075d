// JSON values, the reader and the two writers.
//
// A Value holds one JSON value of any kind. Objects keep their members in the
// order in which they were first inserted; setting a name that is already
// present replaces its value and leaves the member in its place. Integers
// (numbers written without fraction or exponent) are held exactly, as decimal
// text of any length; every other number is a double. Strings are UTF-8 and
// always hold whole code points: the reader refuses unpaired surrogates and
// bytes that are not UTF-8.
//
// parse() reads exactly one value of any kind and throws json::Error with a
// short ASCII description of the fault and where it lies, such as
// "unexpected character 'x' at line 1, column 5" (columns count characters).
// The writers do not fail on any value that parse() or the Value API can
// build; a string built through the API with bytes that are not UTF-8 has each
// such byte written as U+FFFD (a surrogate in three bytes is written as its own
// escape with ASCII escaping on, as U+FFFD with it off). Everything here is free
// of shared state and may be used from several threads at once; the copies of
// a read value share its tree read-only, with an atomic count of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestrane::json {

// A syntax fault found by the reader.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value;
class Object;
class ObjectView;
struct Member;
using Array = std::vector<Value>;

namespace detail {
class Reader;  // builds parsed trees in place (reader.cpp)
struct PendingMember;
}  // namespace detail

// Holds one JSON value of any kind.
//
// A value built through this API owns its parts. A value read by parse()
// keeps its whole tree (strings, elements and members) in one block that the
// result shares, so that reading and dropping a tree costs a few allocations
// instead of one for each string and container; copying a read value shares
// the block. Whatever is copied or moved out of a read tree (an element, a
// member's value) gets parts of its own, so it stays valid when the tree is
// gone; share() hands out a part of a read tree without a copy. Read-only
// access goes through views (std::string_view, std::span, ObjectView) that are
// valid while the value they came from lives and is unchanged.
class Value {
 public:
  enum class Kind : std::uint8_t { kNull, kBoolean, kInteger, kDouble, kString, kArray, kObject };

  Value() noexcept = default;  // null
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() { release(); }

  static Value boolean(bool b);
  // An exact integer: an optional '-' and decimal digits without leading
  // zeros, never "-0" (a minus zero written without fraction reads as 0).
  static Value integer(std::string digits);
  static Value integer(long long n) { return integer(std::to_string(n)); }
  static Value number(double d);
  static Value string(std::string utf8);
  static Value array(Array a = {});
  static Value object(Object o);
  static Value object();

  Kind kind() const { return rep_.kind(); }
  bool is_null() const { return kind() == Kind::kNull; }
  bool is_string() const { return kind() == Kind::kString; }
  bool is_array() const { return kind() == Kind::kArray; }
  bool is_object() const { return kind() == Kind::kObject; }

  // Accessors; each throws std::bad_variant_access on a value of another kind.
  bool as_boolean() const;
  std::string_view as_integer() const;  // the digits
  double as_double() const;
  std::string_view as_string() const;
  std::span<const Value> as_array() const;
  ObjectView as_object() const;

  // A value for `part`, which lies within this value: a part of a read tree
  // shares the tree's block with this value (no copy, however large the
  // part), any other part is copied.
  Value share(const Value& part) const;

  // Move the contents out (copying them from a read tree) and leave null;
  // throw std::bad_variant_access on a value of another kind.
  std::string take_string();
  Array take_array();
  Object take_object();

  // Structural equality; doubles compare with ==, so NaN differs from itself.
  friend bool operator==(const Value& a, const Value& b);

 private:
  friend class detail::Reader;
  friend struct detail::PendingMember;
  struct Document;  // a read tree's block, shared by its copies (document.h)

  // How a string, integer, array or object is held: as a view of a read
  // tree's block (only values inside such a block are views), owned on the
  // heap, or as the root of a read tree.
  enum class Storage : std::uint8_t { kView, kOwned, kDocument };
  struct Span {
    const void* data;
    std::size_t size;
  };
  struct Rep;
  struct Shared {
    Document* document;
    const Rep* node;  // the root or a part of the document's tree
  };
  // The representation, trivially copyable so that the reader can stack and
  // place values without running constructors.
  struct Rep {
    // The kind in the low byte and the storage in the next: one word, so
    // that a Rep is always written and read whole.
    std::uint64_t tag = 0;
    union {
      bool boolean;
      double number;
      Span span = {nullptr, 0};
      std::string* text;  // an owned string or integer's digits
      Array* array;
      Object* object;
      Shared shared;
    };

    static Rep of(Kind kind, Storage storage = Storage::kView) {
      Rep rep;
      rep.tag = static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(storage) << 8;
      return rep;
    }
    Kind kind() const { return static_cast<Kind>(tag & 0xff); }
    Storage storage() const { return static_cast<Storage>(tag >> 8 & 0xff); }
  };

  explicit Value(const Rep& rep) noexcept : rep_(rep) {}
  // What the accessors read: the root of a read tree, or this value.
  const Rep& data() const {
    return rep_.storage() == Storage::kDocument ? *rep_.shared.node : rep_;
  }
  const Rep& data_of(Kind kind) const;
  static std::string_view text_of(const Rep& rep);
  static std::span<const Value> elements_of(const Rep& rep);
  static std::span<const Member> members_of(const Rep& rep);
  // A copy of a view with parts of its own.
  static Rep owned_copy(const Rep& rep);
  void release() noexcept;

  Rep rep_;
};

// One member of an object. Its name is a view of the object's own bytes: a
// Member copied out of an object does not own its name.
struct Member {
  std::string_view first;
  Value second;
};

// Read-only access to an object's members, in order.
class ObjectView {
 public:
  ObjectView() = default;
  explicit ObjectView(std::span<const Member> members) : members_(members) {}

  std::span<const Member> members() const { return members_; }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  // The member's value, or nullptr when the name is absent.
  const Value* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }

 private:
  std::span<const Member> members_;
};

// An object under construction: members in order of first insertion, names
// unique.
class Object {
 public:
  Object() = default;
  Object(const Object& other);
  Object(Object&& other) noexcept = default;
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept = default;
  ~Object() = default;

  // Sets name to value: a new name goes last, a present name keeps its place.
  void set(std::string_view name, Value value);
  // The member's value, or nullptr when the name is absent.
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  // Removes the member and hands back its value (moved, not copied); nullopt
  // when the name is absent. The other members keep their order.
  std::optional<Value> take(std::string_view name);
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  std::span<const Member> members() const { return members_; }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  ObjectView view() const { return ObjectView(members_); }

  friend bool operator==(const Object& a, const Object& b);

 private:
  friend class Value;
  // Adds a member that is known to be new.
  void append(std::string_view name, Value value);

  std::vector<Member> members_;
  // The bytes of each member's name, at the member's index; they stay in
  // place when the vectors grow, so the names' views stay valid.
  std::vector<std::unique_ptr<char[]>> names_;
};

// Nesting deeper than this many arrays and objects is a syntax fault.
inline constexpr std::size_t MAX_DEPTH = 1000;

// Reads one JSON value from UTF-8 text (see the header comment for the rules).
Value parse(std::string_view text);

// The compact reply form: one line, ", " and ": " separators, ASCII escaping on.
std::string write_compact(const Value& value);
// write_compact(value) appended to out, with room for it reserved at once: a
// reply that wraps a large value is written without a copy of the value's text.
void append_compact(std::string& out, const Value& value);

// write_compact(parse(text)) for text that holds an array, written straight
// from the text without building its values: the same bytes, without an
// allocation for each string. nullopt when the text is not such an array, is
// not valid JSON, or has an object with a repeated member name or more than
// COMPACT_ARRAY_MEMBERS members (those the reader resolves, and a caller takes
// parse() and write_compact() for them).
inline constexpr std::size_t COMPACT_ARRAY_MEMBERS = 64;
std::optional<std::string> compact_array_text(std::string_view text);

// The indented file form: two spaces per level, members and elements on lines
// of their own, lines separated by '\n', no line break after the last bracket.
std::string write_indented(const Value& value, bool ascii_escaping);

// The error reply: {"error": "<message>"} in the compact reply form.
std::string error_reply(std::string_view message);

}  // namespace vestrane::json
