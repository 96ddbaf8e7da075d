// The map card over arbitrary JSON: a mapping of texts to texts that an XML
// document can hold always gives a whole card (4 x n + 6 lines, ending in
// "</svg>"), anything else fails with svg_renderer::Error and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/json/json.h"
#include "app/svg_renderer/svg_renderer.h"

namespace json = vestrane::json;
namespace svg = vestrane::svg_renderer;

namespace {

// Whether XML can hold every code point of the UTF-8 text (the reader gives
// only whole code points): no control character but tab, line feed and
// carriage return, and neither U+FFFE nor U+FFFF.
bool xml_can_hold(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if ((point < 0x20 && point != U'\t' && point != U'\n' && point != U'\r') || point == 0xFFFE ||
        point == 0xFFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  json::Value value;
  try {
    value = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const json::Error&) {
    return 0;
  }
  bool drawable = value.is_object();
  std::size_t entries = 0, inner_line_feeds = 0;
  if (drawable) {
    for (const auto& [key, code] : value.as_object().members()) {
      if (!code.is_string() || !xml_can_hold(key) || !xml_can_hold(code.as_string())) {
        drawable = false;
        break;
      }
      ++entries;
      for (std::string_view text : {std::string_view(key), std::string_view(code.as_string())}) {
        for (char c : text) inner_line_feeds += c == '\n';
      }
    }
  }
  std::string card;
  try {
    card = svg::render_cipher_map_svg(value);
  } catch (const svg::Error&) {
    if (drawable) std::abort();
    return 0;
  }
  if (!drawable) std::abort();
  std::size_t line_feeds = 0;
  for (char c : card) line_feeds += c == '\n';
  if (line_feeds != 4 * entries + 5 + inner_line_feeds) std::abort();
  if (!card.starts_with("<svg ") || !card.ends_with("\n</svg>")) std::abort();
  for (const auto& [key, code] : value.as_object().members()) {
    if (card.find(">" + svg::_escape(key) + "</text>") == std::string::npos) std::abort();
  }
  return 0;
}
