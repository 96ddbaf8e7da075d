#include "app/svg_renderer/svg_renderer.h"

#include <charconv>
#include <cstddef>

namespace vestrane::svg_renderer {
namespace {

// Layout, in SVG user units (the viewBox equals width and height).
constexpr int COLS = 4;
constexpr int CELL_W = 155;
constexpr int CELL_H = 48;
constexpr int GAP_X = 12;
constexpr int GAP_Y = 10;
constexpr int PADDING_X = 40;
constexpr int PADDING_Y = 40;
constexpr int HEADER_H = 60;  // from the top padding down to the grid
constexpr int TITLE_DY = 8;
constexpr int SUBTITLE_DY = 32;
constexpr int KEY_DX = 18;
constexpr int ARROW_DX = 42;
constexpr int CODE_DX = 62;
constexpr int TEXT_DY = 30;
constexpr int FOOTER_RAISE = 14;  // footer baseline above the bottom edge

// The monospace font attribute and the '>' that ends a text element's opening
// tag: every text on the card ends its opening tag with it.
constexpr std::string_view FONT_AND_TAG_END =
    R"( font-family="'Courier New', Courier, monospace">)";

// The card's palette: a dark slate card with gold headings.
namespace palette {
constexpr std::string_view CARD = "#1f2937";
constexpr std::string_view TITLE = "#c5a059";
constexpr std::string_view SUBTITLE = "#9ca3af";
constexpr std::string_view CELL = "#374151";
constexpr std::string_view CELL_BORDER = "#4b5563";
constexpr std::string_view KEY = "#e5c77d";
constexpr std::string_view ARROW = "#6b7280";
constexpr std::string_view CODE = "#f3f4f6";
// The footer is as quiet as the cells' borders.
constexpr std::string_view FOOTER = CELL_BORDER;
}  // namespace palette

constexpr std::string_view TITLE = "Vestrane Cipher Map";
constexpr std::string_view SUBTITLE = "This map is your ONLY key. Save it securely.";
constexpr std::string_view ARROW = "\u2192";

void append_number(std::string& out, std::size_t n) {
  char digits[24];
  auto* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Appends `<text x="X" y="Y" fill="FILL" font-size="SIZE"` with the rest of
// the opening tag left to the caller.
void open_text(std::string& out, std::size_t x, std::size_t y, std::string_view fill,
               std::string_view size) {
  out += "<text x=\"";
  append_number(out, x);
  out += "\" y=\"";
  append_number(out, y);
  out += "\" fill=\"";
  out += fill;
  out += "\" font-size=\"";
  out += size;
  out += '"';
}

void append_escaped(std::string& out, std::string_view text) {
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      default:
        continue;
    }
    out.append(text, plain_from, i - plain_from);
    out += entity;
    plain_from = i + 1;
  }
  out += text.substr(plain_from);
}

// True when an XML document can hold every character of the (UTF-8) text:
// no control character but tab, line feed and carriage return, and neither
// U+FFFE nor U+FFFF. Texts from the JSON reader hold no surrogates.
bool fits_xml(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
    if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string render_cipher_map_svg(const json::Value& cipher_map) {
  if (!cipher_map.is_object()) throw Error("a cipher map must be a JSON object");
  const auto& entries = cipher_map.as_object().members();
  std::size_t text_bytes = 0;
  for (const auto& [key, code] : entries) {
    if (!code.is_string()) throw Error("the code of \"" + std::string(key) + "\" is not a text");
    if (!fits_xml(key) || !fits_xml(code.as_string())) {
      throw Error("the entry \"" + std::string(key) + "\" holds a character that XML cannot hold");
    }
    text_bytes += key.size() + code.as_string().size();
  }

  const std::size_t n = entries.size();
  const std::size_t rows = (n + COLS - 1) / COLS;
  const std::size_t total_w = 2 * PADDING_X + COLS * CELL_W + (COLS - 1) * GAP_X;
  const std::size_t grid_top = PADDING_Y + HEADER_H;
  const std::size_t total_h = grid_top + rows * (CELL_H + GAP_Y) + PADDING_Y;

  std::string out;
  // About 480 bytes per entry plus the fixed lines; escaping may add more.
  out.reserve(700 + n * 480 + text_bytes * 2);

  out += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")";
  append_number(out, total_w);
  out += "\" height=\"";
  append_number(out, total_h);
  out += "\" viewBox=\"0 0 ";
  append_number(out, total_w);
  out += ' ';
  append_number(out, total_h);
  out += "\">\n";

  out += R"(<rect width="100%" height="100%" fill=")";
  out += palette::CARD;
  out += "\" rx=\"12\"/>\n";

  open_text(out, PADDING_X, PADDING_Y + TITLE_DY, palette::TITLE, "20");
  out += " font-weight=\"bold\"";
  out += FONT_AND_TAG_END;
  out += TITLE;
  out += "</text>\n";

  open_text(out, PADDING_X, PADDING_Y + SUBTITLE_DY, palette::SUBTITLE, "11");
  out += FONT_AND_TAG_END;
  out += SUBTITLE;
  out += "</text>\n";

  for (std::size_t i = 0; i < n; ++i) {
    const auto& [key, code] = entries[i];
    const std::size_t x = PADDING_X + (i % COLS) * (CELL_W + GAP_X);
    const std::size_t y = grid_top + (i / COLS) * (CELL_H + GAP_Y);

    out += "<rect x=\"";
    append_number(out, x);
    out += "\" y=\"";
    append_number(out, y);
    out += "\" width=\"";
    append_number(out, CELL_W);
    out += "\" height=\"";
    append_number(out, CELL_H);
    out += R"(" rx="6" fill=")";
    out += palette::CELL;
    out += "\" stroke=\"";
    out += palette::CELL_BORDER;
    out += "\" stroke-width=\"1\"/>\n";

    open_text(out, x + KEY_DX, y + TEXT_DY, palette::KEY, "16");
    out += " font-weight=\"bold\"";
    out += FONT_AND_TAG_END;
    append_escaped(out, key);
    out += "</text>\n";

    open_text(out, x + ARROW_DX, y + TEXT_DY, palette::ARROW, "14");
    out += FONT_AND_TAG_END;
    out += ARROW;
    out += "</text>\n";

    open_text(out, x + CODE_DX, y + TEXT_DY, palette::CODE, "16");
    out += FONT_AND_TAG_END;
    append_escaped(out, code.as_string());
    out += "</text>\n";
  }

  open_text(out, total_w - PADDING_X, total_h - FOOTER_RAISE, palette::FOOTER, "10");
  out += " text-anchor=\"end\"";
  out += FONT_AND_TAG_END;
  out += "Generated by ";
  out += PRODUCT_URL;
  out += "</text>\n";

  out += "</svg>";
  return out;
}

std::string _escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
  return out;
}

}  // namespace vestrane::svg_renderer
