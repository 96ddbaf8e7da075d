// Pieces of the writers that the reader's compact rewrite shares (private to
// app/json), so that both paths write every string and scalar alike.
#pragma once

#include <string>
#include <string_view>

#include "app/json/json.h"

namespace vestrane::json::detail {

// Appends s as a JSON string in quotes; with `ascii` every character beyond
// ASCII (and DEL) becomes a \u escape.
void append_string(std::string& out, std::string_view s, bool ascii);

// Appends a double in the writers' form: shortest round-trip digits.
void append_double(std::string& out, double d);

// Appends null, a boolean, a number or a string; nothing for a container.
void append_scalar(std::string& out, const Value& value, bool ascii);

}  // namespace vestrane::json::detail
