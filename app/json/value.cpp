#include "app/json/json.h"

namespace vestrane::json {

// Objects built through this API are usually small (maps of a few dozen
// members), so a linear search is the fastest index here; the reader keeps a
// hash index of its own while it fills a large object.
void Object::set(std::string name, Value value) {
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

Value* Object::find(std::string_view name) {
  for (auto& member : members_) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

std::optional<Value> Object::take(std::string_view name) {
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (it->first == name) {
      std::optional<Value> value(std::move(it->second));
      members_.erase(it);
      return value;
    }
  }
  return std::nullopt;
}

bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

}  // namespace vestrane::json
