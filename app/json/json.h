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
// of shared state and may be used from several threads at once.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vestrane::json {

// A syntax fault found by the reader.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value;
using Array = std::vector<Value>;

namespace detail {
class Reader;  // builds objects member by member (reader.cpp)
}  // namespace detail

// An exact integer: an optional '-' and decimal digits without leading zeros.
// Never "-0": a minus zero written without fraction reads as 0.
struct Integer {
  std::string digits;
  friend bool operator==(const Integer&, const Integer&) = default;
};

// Members in order of first insertion, names unique.
class Object {
 public:
  using Member = std::pair<std::string, Value>;

  // Sets name to value: a new name goes last, a present name keeps its place.
  void set(std::string name, Value value);
  // The member's value, or nullptr when the name is absent.
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  // Removes the member and hands back its value (moved, not copied); nullopt
  // when the name is absent. The other members keep their order.
  std::optional<Value> take(std::string_view name);
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  const std::vector<Member>& members() const { return members_; }
  // Defined below Value: Member must be complete where they are instantiated.
  std::size_t size() const;
  bool empty() const;

  friend bool operator==(const Object& a, const Object& b);

 private:
  friend class detail::Reader;
  std::vector<Member> members_;
};

class Value {
 public:
  enum class Kind { kNull, kBoolean, kInteger, kDouble, kString, kArray, kObject };

  Value() = default;  // null
  static Value boolean(bool b) { return Value(Storage(std::in_place_type<bool>, b)); }
  static Value integer(std::string digits) {
    return Value(Storage(std::in_place_type<Integer>, Integer{std::move(digits)}));
  }
  static Value integer(long long n) { return integer(std::to_string(n)); }
  static Value number(double d) { return Value(Storage(std::in_place_type<double>, d)); }
  static Value string(std::string utf8) {
    return Value(Storage(std::in_place_type<std::string>, std::move(utf8)));
  }
  static Value array(Array a = {}) {
    return Value(Storage(std::in_place_type<Array>, std::move(a)));
  }
  static Value object(Object o = {}) {
    return Value(Storage(std::in_place_type<Object>, std::move(o)));
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::kNull; }
  bool is_string() const { return kind() == Kind::kString; }
  bool is_array() const { return kind() == Kind::kArray; }
  bool is_object() const { return kind() == Kind::kObject; }

  // Accessors; each throws std::bad_variant_access on a value of another kind.
  bool as_boolean() const { return std::get<bool>(v_); }
  const Integer& as_integer() const { return std::get<Integer>(v_); }
  double as_double() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // Structural equality; doubles compare with ==, so NaN differs from itself.
  friend bool operator==(const Value&, const Value&) = default;

 private:
  using Storage = std::variant<std::nullptr_t, bool, Integer, double, std::string, Array, Object>;
  explicit Value(Storage v) : v_(std::move(v)) {}
  Storage v_ = nullptr;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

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
