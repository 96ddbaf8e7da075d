// The one reader of the map argument that the cipher operations and the map
// files take (private to the bridge).
#pragma once

#include "app/json/json.h"

namespace vestrane::bridge {

// The map text read as JSON. An argument that is not a text throws
// ArgumentError (the page's call fails); a text that does not parse throws
// json::Error, which each operation answers in its own way.
json::Value read_map_argument(const json::Value& cipher_map_json);

}  // namespace vestrane::bridge
