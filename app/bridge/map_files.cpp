#include "app/bridge/bridge.h"

namespace vestrane::bridge {

bool Bridge::save_svg(const json::Value&) const { return false; }
bool Bridge::save_json(const json::Value&) const { return false; }
std::string Bridge::load_json_file() const { return ""; }

}  // namespace vestrane::bridge
