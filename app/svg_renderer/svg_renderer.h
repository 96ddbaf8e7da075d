// The map card: a cipher map drawn as a standalone SVG document.
//
// render_cipher_map_svg() builds the card line by line, exact to the
// character: a grid of four columns, one cell per entry in map order, lines
// joined by '\n' and no line break after "</svg>". Only an object whose codes
// are all strings, and whose keys and codes an XML document can hold (no
// control character but tab, line feed and carriage return; no U+FFFE or
// U+FFFF), is drawn; any other value throws svg_renderer::Error and no text
// comes back. Pure: no state, no files, safe on any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "app/json/json.h"

namespace vestrane::svg_renderer {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The product's web address, shown in the card's footer.
inline constexpr std::string_view PRODUCT_URL = "https://vestrane.app";

std::string render_cipher_map_svg(const json::Value& cipher_map);

// The text with &, <, >, " and ' replaced by their XML entities.
std::string _escape(std::string_view text);

}  // namespace vestrane::svg_renderer
