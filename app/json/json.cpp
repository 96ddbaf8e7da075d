/*
 * Gives Object its lookup by name and its assignment, each a linear scan of the members in
 * insertion order, and its equality.
 */
#include "app/json/json.h"

namespace vestrane::json {

void Object::set(std::string name, Value value) {
  // A name already present takes the new value and keeps its place; only a name not found is
  // appended at the end.
  for (auto& member : members_) {
    if (member.first == name) {
      member.second = std::move(value);
      return;
    }
  }
  members_.emplace_back(std::move(name), std::move(value));
}

const Value* Object::find(std::string_view name) const {
  for (const auto& member : members_) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

// Members are compared pairwise in order, so the same members inserted in another order make the
// objects differ.
bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

Value parse(std::string_view) { throw Error("not implemented"); }
std::string write_compact(const Value&) { throw Error("not implemented"); }
std::string write_indented(const Value&, bool) { throw Error("not implemented"); }
std::string error_reply(std::string_view) { throw Error("not implemented"); }

}  // namespace vestrane::json
