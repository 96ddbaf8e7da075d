#include "app/svg_renderer/svg_renderer.h"

namespace vestrane::svg_renderer {

std::string render_cipher_map_svg(const json::Value&) { throw Error("not implemented"); }
std::string _escape(std::string_view text) { return std::string(text); }

}  // namespace vestrane::svg_renderer
