/*
 * Implements the JSON value type and the insertion-ordered object behind it. A Value keeps a small
 * Rep tagged with a kind and a storage. Null, boolean and double live in the Rep itself. Integer
 * digits, strings, arrays and objects are reached through it in one of three ways: owned on the
 * heap, a view as a pointer and size into a read tree, or a counted reference to a shared
 * document. Copies turn views into owned deep copies and add a reference to documents; release()
 * undoes what each storage holds. Object stores each member's name bytes in a parallel names_
 * vector so that its string_view keys stay valid.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/json/document.h"
#include "app/json/json.h"

namespace vestrane::json {
namespace {

// Reports a kind mismatch in the accessors with the same exception std::get throws.
[[noreturn]] void wrong_kind() { throw std::bad_variant_access(); }

// Needs equal counts and equal names and values pair by pair in order, so {a,b} and {b,a} compare
// unequal.
bool same_members(std::span<const Member> x, std::span<const Member> y) {
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Member& m, const Member& n) {
    return m.first == n.first && m.second == n.second;
  });
}

// The kinds whose data lies outside the Rep, so copying the Rep bits alone would share or alias
// that data.
bool holds_parts(Value::Kind kind) {
  return kind == Value::Kind::kInteger || kind == Value::Kind::kString ||
         kind == Value::Kind::kArray || kind == Value::Kind::kObject;
}

}  // namespace

// ---- Value: construction, copies and release --------------------------------

Value Value::boolean(bool b) {
  Rep rep = Rep::of(Kind::kBoolean);
  rep.boolean = b;
  return Value(rep);
}

// The digits are kept as text and never converted to a number.
Value Value::integer(std::string digits) {
  Rep rep = Rep::of(Kind::kInteger, Storage::kOwned);
  rep.text = new std::string(std::move(digits));
  return Value(rep);
}

Value Value::number(double d) {
  Rep rep = Rep::of(Kind::kDouble);
  rep.number = d;
  return Value(rep);
}

Value Value::string(std::string utf8) {
  Rep rep = Rep::of(Kind::kString, Storage::kOwned);
  rep.text = new std::string(std::move(utf8));
  return Value(rep);
}

Value Value::array(Array a) {
  Rep rep = Rep::of(Kind::kArray, Storage::kOwned);
  rep.array = new Array(std::move(a));
  return Value(rep);
}

Value Value::object(Object o) {
  Rep rep = Rep::of(Kind::kObject, Storage::kOwned);
  rep.object = new Object(std::move(o));
  return Value(rep);
}

Value Value::object() { return object(Object()); }

// Deep-copies the parts of an owned or view Rep into fresh heap storage. Each array element goes
// through Value's copy constructor, so views further down become owned as well.
Value::Rep Value::owned_copy(const Rep& rep) {
  if (!holds_parts(rep.kind())) return rep;
  Rep copy = Rep::of(rep.kind(), Storage::kOwned);
  switch (rep.kind()) {
    case Kind::kInteger:
    case Kind::kString:
      copy.text = new std::string(text_of(rep));
      break;
    case Kind::kArray: {
      const std::span<const Value> elements = elements_of(rep);
      copy.array = new Array(elements.begin(), elements.end());
      break;
    }
    // Only kObject reaches this case, since the switch runs only for kinds that pass holds_parts.
    // If an append throws, the unique_ptr frees the partly built object.
    default: {
      auto object = std::make_unique<Object>();
      for (const Member& member : members_of(rep)) {
        object->append(member.first, member.second);
      }
      copy.object = object.release();
    }
  }
  return copy;
}

// A document-backed value shares: one more reference, and relaxed order is enough because the
// source already holds one. Owned or view parts are deep-copied.
Value::Value(const Value& other) : rep_(other.rep_) {
  if (rep_.storage() == Storage::kDocument) {
    rep_.shared.document->references.fetch_add(1, std::memory_order_relaxed);
  } else if (holds_parts(rep_.kind())) {
    rep_ = owned_copy(other.rep_);
  }
}

// A view cannot be the source of a move outside the reader: the views of a
// read tree are reached only through const access. One is copied all the same.
Value::Value(Value&& other) noexcept : rep_(other.rep_) {
  // A view cannot hand over its parts, so it is copied and other is left as it was. Otherwise the
  // Rep is taken and other is emptied so that its release frees nothing.
  if (rep_.storage() == Storage::kView && holds_parts(rep_.kind())) {
    rep_ = owned_copy(other.rep_);
  } else {
    other.rep_ = Rep();
  }
}

Value& Value::operator=(const Value& other) {
  // Copies first, so a throwing copy leaves *this unchanged.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // Moving out before release() matters when other lies inside *this, for example an element of
    // this array. Releasing first would free it before it was read.
    Value moved(std::move(other));
    release();
    rep_ = moved.rep_;
    moved.rep_ = Rep();
  }
  return *this;
}

// Owned parts are deleted by kind, and views free nothing. The last document reference deletes the
// document; acq_rel makes the other holders' writes visible to the deleting thread. The empty Rep
// at the end makes a second release harmless.
void Value::release() noexcept {
  if (rep_.storage() == Storage::kOwned) {
    switch (rep_.kind()) {
      case Kind::kInteger:
      case Kind::kString:
        delete rep_.text;
        break;
      case Kind::kArray:
        delete rep_.array;
        break;
      case Kind::kObject:
        delete rep_.object;
        break;
      default:
        break;
    }
  } else if (rep_.storage() == Storage::kDocument) {
    if (rep_.shared.document->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete rep_.shared.document;
    }
  }
  rep_ = Rep();
}

// ---- Value: access ------------------------------------------------------------

const Value::Rep& Value::data_of(Kind kind) const {
  if (rep_.kind() != kind) wrong_kind();
  return data();
}

bool Value::as_boolean() const { return data_of(Kind::kBoolean).boolean; }

double Value::as_double() const { return data_of(Kind::kDouble).number; }

// Any Rep that is not owned is read through its span as bytes.
std::string_view Value::text_of(const Rep& rep) {
  if (rep.storage() == Storage::kOwned) return *rep.text;
  return {static_cast<const char*>(rep.span.data), rep.span.size};
}

std::span<const Value> Value::elements_of(const Rep& rep) {
  if (rep.storage() == Storage::kOwned) return *rep.array;
  return {static_cast<const Value*>(rep.span.data), rep.span.size};
}

std::span<const Member> Value::members_of(const Rep& rep) {
  if (rep.storage() == Storage::kOwned) return rep.object->members();
  return {static_cast<const Member*>(rep.span.data), rep.span.size};
}

std::string_view Value::as_integer() const { return text_of(data_of(Kind::kInteger)); }

std::string_view Value::as_string() const { return text_of(data_of(Kind::kString)); }

std::span<const Value> Value::as_array() const { return elements_of(data_of(Kind::kArray)); }

ObjectView Value::as_object() const { return ObjectView(members_of(data_of(Kind::kObject))); }

// Only a view part of a document-backed value gets a handle that holds the document: the handle
// records the part's Rep address and adds one reference. In every other case part is simply
// copied, and its parts are owned.
Value Value::share(const Value& part) const {
  if (rep_.storage() != Storage::kDocument || part.rep_.storage() != Storage::kView ||
      !holds_parts(part.kind())) {
    return part;
  }
  Rep rep = Rep::of(part.kind(), Storage::kDocument);
  rep.shared = Shared{rep_.shared.document, &part.rep_};
  rep_.shared.document->references.fetch_add(1, std::memory_order_relaxed);
  return Value(rep);
}

// The take_*() functions first give a read tree's part parts of its own, then
// move them out.
std::string Value::take_string() {
  if (rep_.kind() != Kind::kString) wrong_kind();
  // A view or document-backed string is first swapped for an owned copy; the assignment also drops
  // any document reference. release() then frees the emptied string.
  if (rep_.storage() != Storage::kOwned) *this = Value(owned_copy(data()));
  std::string out = std::move(*rep_.text);
  release();
  return out;
}

Array Value::take_array() {
  if (rep_.kind() != Kind::kArray) wrong_kind();
  if (rep_.storage() != Storage::kOwned) *this = Value(owned_copy(data()));
  Array out = std::move(*rep_.array);
  release();
  return out;
}

Object Value::take_object() {
  if (rep_.kind() != Kind::kObject) wrong_kind();
  if (rep_.storage() != Storage::kOwned) *this = Value(owned_copy(data()));
  Object out = std::move(*rep_.object);
  release();
  return out;
}

// Integer 1 and double 1.0 differ because their kinds differ. Integers compare by spelling.
// Doubles use ==, so NaN is unequal to itself.
bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::kNull:
      return true;
    case Value::Kind::kBoolean:
      return a.as_boolean() == b.as_boolean();
    case Value::Kind::kDouble:
      return a.as_double() == b.as_double();
    case Value::Kind::kInteger:
    case Value::Kind::kString:
      return Value::text_of(a.data()) == Value::text_of(b.data());
    case Value::Kind::kArray: {
      const std::span<const Value> x = a.as_array();
      const std::span<const Value> y = b.as_array();
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
    case Value::Kind::kObject:
      return same_members(a.as_object().members(), b.as_object().members());
  }
  return false;
}

// ---- Objects --------------------------------------------------------------------

const Value* ObjectView::find(std::string_view name) const {
  // Linear and first match wins, so with duplicate names the earliest member is found.
  for (const Member& member : members_) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

// Members are appended again rather than copied, because their string_view names point into
// other's names_ buffers.
Object::Object(const Object& other) {
  members_.reserve(other.members_.size());
  names_.reserve(other.members_.size());
  for (const Member& member : other.members_) append(member.first, member.second);
}

Object& Object::operator=(const Object& other) {
  if (this != &other) *this = Object(other);
  return *this;
}

void Object::append(std::string_view name, Value value) {
  // The buffer is left uninitialised because it is fully overwritten. memcpy is skipped for an
  // empty name, whose data() may be null.
  auto bytes = std::make_unique_for_overwrite<char[]>(name.size());
  if (!name.empty()) std::memcpy(bytes.get(), name.data(), name.size());
  // Room for the name before the member goes in, so that nothing can throw
  // after it; grown by doubling, as push_back grows, so that a large object
  // is built in linear time.
  if (names_.size() == names_.capacity()) names_.reserve(2 * names_.size() + 1);
  // The view points into the heap buffer, which does not move when names_ grows. Entry i of names_
  // always backs member i.
  members_.push_back(Member{std::string_view(bytes.get(), name.size()), std::move(value)});
  // Cannot throw, since room was reserved above. If the push_back before it throws, the unique_ptr
  // frees the bytes.
  names_.push_back(std::move(bytes));
}

// Objects built through this API are usually small (maps of a few dozen
// members), so a linear search is the fastest index here; the reader keeps a
// hash index of its own while it fills a large object.
void Object::set(std::string_view name, Value value) {
  // An existing member keeps its position and only its value is replaced. A new name goes at the
  // end.
  if (Value* present = find(name)) {
    *present = std::move(value);
    return;
  }
  append(name, std::move(value));
}

const Value* Object::find(std::string_view name) const { return view().find(name); }

Value* Object::find(std::string_view name) {
  for (Member& member : members_) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

// Removes only the first member with the name. The same index is erased from both vectors to keep
// them aligned, and the view goes before the buffer it points into.
std::optional<Value> Object::take(std::string_view name) {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].first == name) {
      std::optional<Value> value(std::move(members_[i].second));
      members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
      names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
      return value;
    }
  }
  return std::nullopt;
}

// Order-sensitive, like Value equality for objects.
bool operator==(const Object& a, const Object& b) { return same_members(a.members(), b.members()); }

}  // namespace vestrane::json
