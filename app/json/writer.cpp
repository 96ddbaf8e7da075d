// The compact and indented writers and the error reply.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "app/json/emit.h"
#include "app/json/json.h"
#include "app/json/scan.h"
#include "app/memory/bulk_buffer.h"
#include "app/memory/spare_buffers.h"
#include "app/text/hex.h"
#include "app/text/utf8.h"

namespace vestrane::json {
namespace {

// Appends the escape \uXXXX (lower-case hex) for a UTF-16 code unit.
void append_u_escape(std::string& out, char32_t unit) {
  const char buf[6] = {'\\',
                       'u',
                       text::lower_hex_digit(unit >> 12),
                       text::lower_hex_digit(unit >> 8),
                       text::lower_hex_digit(unit >> 4),
                       text::lower_hex_digit(unit)};
  out.append(buf, 6);
}

// Decodes one sequence leniently for writing: a well-formed sequence gives its
// code point; a surrogate encoded in three bytes (which only the Value API can
// put in a string) gives that surrogate; any other malformed byte gives
// U+FFFD and a length of one. Requires p < end and *p >= 0x80.
char32_t decode_for_writing(const char* p, const char* end, std::size_t& length) {
  length = text::utf8::sequence_length(p, end);
  if (length != 0) return text::utf8::decode_sequence(p, length);
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  if (u[0] == 0xed && end - p >= 3 && u[1] >= 0xa0 && u[1] <= 0xbf && (u[2] & 0xc0) == 0x80) {
    length = 3;
    return text::utf8::decode_sequence(p, 3);
  }
  length = 1;
  return 0xfffd;
}

// Appends the escape of an ASCII byte that cannot stand as itself in a JSON
// string: the two-character escape of a quote or backslash, the short escape
// of a control character that has one, and \u00XX for any other control.
void append_ascii_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out.append("\\\"", 2);
      return;
    case '\\':
      out.append("\\\\", 2);
      return;
    case '\b':
      out.append("\\b", 2);
      return;
    case '\f':
      out.append("\\f", 2);
      return;
    case '\n':
      out.append("\\n", 2);
      return;
    case '\r':
      out.append("\\r", 2);
      return;
    case '\t':
      out.append("\\t", 2);
      return;
    default:
      append_u_escape(out, c);
  }
}

}  // namespace

namespace detail {

void append_string(std::string& out, std::string_view s, bool ascii) {
  const char* p = s.data();
  const char* end = p + s.size();
  out += '"';
  while (p != end) {
    const std::size_t run =
        ascii ? detail::plain_run_length<0x7f>(p, end) : detail::plain_run_length<0x80>(p, end);
    out.append(p, run);
    p += run;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x7f) {
      append_ascii_escape(out, c);
      ++p;
      continue;
    }
    if (c == 0x7f) {  // only special with ASCII escaping on
      append_u_escape(out, c);
      ++p;
      continue;
    }
    std::size_t n;
    const char32_t cp = decode_for_writing(p, end, n);
    if (ascii) {
      if (cp >= 0x10000) {
        append_u_escape(out, 0xd800 + ((cp - 0x10000) >> 10));
        append_u_escape(out, 0xdc00 + ((cp - 0x10000) & 0x3ff));
      } else {
        append_u_escape(out, cp);
      }
    } else if (cp == 0xfffd || (cp >= 0xd800 && cp <= 0xdfff)) {
      // The text is written as UTF-8: what is not a whole code point there
      // becomes the replacement character.
      out.append("\xef\xbf\xbd", 3);
    } else {
      out.append(p, n);
    }
    p += n;
  }
  out += '"';
}

// Shortest round-trip digits, plain between 1e-4 and 1e16, else exponent form.
void append_double(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char sci[32];
  const auto result = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
  const char* end = result.ptr;
  // sci holds [-]d[.ddd]e(+|-)dd[d]
  const char* p = sci;
  char buf[48];
  char* o = buf;
  if (*p == '-') *o++ = *p++;
  const char* e_pos =
      static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
  int exponent = 0;
  std::from_chars(e_pos + 1 + (e_pos[1] == '+'), end, exponent);
  if (exponent < -4 || exponent > 15) {
    out.append(sci, static_cast<std::size_t>(end - sci));
    return;
  }
  char digits[20];
  std::size_t count = 0;
  for (const char* q = p; q != e_pos; ++q) {
    if (*q != '.') digits[count++] = *q;
  }
  if (exponent >= 0) {
    const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < int_digits; ++i) *o++ = i < count ? digits[i] : '0';
    *o++ = '.';
    if (count > int_digits) {
      for (std::size_t i = int_digits; i < count; ++i) *o++ = digits[i];
    } else {
      *o++ = '0';
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
    for (std::size_t i = 0; i < count; ++i) *o++ = digits[i];
  }
  out.append(buf, static_cast<std::size_t>(o - buf));
}

void append_scalar(std::string& out, const Value& value, bool ascii) {
  switch (value.kind()) {
    case Value::Kind::kNull:
      out.append("null", 4);
      break;
    case Value::Kind::kBoolean:
      if (value.as_boolean()) {
        out.append("true", 4);
      } else {
        out.append("false", 5);
      }
      break;
    case Value::Kind::kInteger:
      out += value.as_integer();
      break;
    case Value::Kind::kDouble:
      append_double(out, value.as_double());
      break;
    case Value::Kind::kString:
      append_string(out, value.as_string(), ascii);
      break;
    default:
      break;
  }
}

}  // namespace detail

namespace {

using detail::append_scalar;
using detail::append_string;

void write_compact_to(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kArray: {
      const std::span<const Value> array = value.as_array();
      out += '[';
      for (std::size_t i = 0; i < array.size(); ++i) {
        if (i != 0) out.append(", ", 2);
        write_compact_to(out, array[i]);
      }
      out += ']';
      break;
    }
    case Value::Kind::kObject: {
      const auto& members = value.as_object().members();
      out += '{';
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != 0) out.append(", ", 2);
        append_string(out, members[i].first, true);
        out.append(": ", 2);
        write_compact_to(out, members[i].second);
      }
      out += '}';
      break;
    }
    default:
      append_scalar(out, value, true);
  }
}

void append_newline(std::string& out, std::size_t level) {
  out += '\n';
  out.append(level * 2, ' ');
}

void write_indented_to(std::string& out, const Value& value, bool ascii, std::size_t level) {
  switch (value.kind()) {
    case Value::Kind::kArray: {
      const std::span<const Value> array = value.as_array();
      if (array.empty()) {
        out.append("[]", 2);
        break;
      }
      out += '[';
      for (std::size_t i = 0; i < array.size(); ++i) {
        if (i != 0) out += ',';
        append_newline(out, level + 1);
        write_indented_to(out, array[i], ascii, level + 1);
      }
      append_newline(out, level);
      out += ']';
      break;
    }
    case Value::Kind::kObject: {
      const auto& members = value.as_object().members();
      if (members.empty()) {
        out.append("{}", 2);
        break;
      }
      out += '{';
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != 0) out += ',';
        append_newline(out, level + 1);
        append_string(out, members[i].first, ascii);
        out.append(": ", 2);
        write_indented_to(out, members[i].second, ascii, level + 1);
      }
      append_newline(out, level);
      out += '}';
      break;
    }
    default:
      append_scalar(out, value, ascii);
  }
}

// Bytes for a string: its quotes and its bytes, which is exact for text
// without escapes. Escapes are left to the margin that reserve_for() adds:
// counting them would mean reading every string twice.
std::size_t string_estimate(std::string_view s) { return 2 + s.size(); }

// Close to what the writer emits for the value, without writing it: exact
// for the brackets, separators, line breaks and indents, integers and
// literals; the longest form for doubles; string_estimate() for strings.
// `indented` selects the form; `level` is the value's depth in it.
std::size_t estimate(const Value& value, bool indented, std::size_t level) {
  switch (value.kind()) {
    case Value::Kind::kNull:
    case Value::Kind::kBoolean:
      return 5;
    case Value::Kind::kInteger:
      return value.as_integer().size();
    case Value::Kind::kDouble:
      return 24;  // "-2.2250738585072014e-308" is the longest
    case Value::Kind::kString:
      return string_estimate(value.as_string());
    case Value::Kind::kArray:
    case Value::Kind::kObject:
      break;
  }
  // Per element: its separator (", " or ",\n" and the indent); and the
  // closing line of an indented container.
  const std::size_t separator = indented ? 2 + 2 * (level + 1) : 2;
  std::size_t total = 2 + (indented ? 1 + 2 * level : 0);
  if (value.is_array()) {
    for (const Value& element : value.as_array()) {
      total += separator + estimate(element, indented, level + 1);
    }
  } else {
    for (const auto& [name, member] : value.as_object().members()) {
      total += separator + string_estimate(name) + 2 + estimate(member, indented, level + 1);
    }
  }
  return total;
}

// Reserves room for the writer's output: the estimate, a margin for escapes
// (a sixteenth more; a quarter more when every non-ASCII character becomes an
// escape of six bytes or more), and some bytes. A large result is then written
// into one buffer (backed by huge pages where the system has them) instead of
// through a series of doublings, each a copy into fresh memory; text that
// escapes more than the margin allows still grows as a string does.
std::size_t room_for(const Value& value, bool ascii, bool indented) {
  const std::size_t bytes = estimate(value, indented, 0);
  return bytes + bytes / (ascii ? 4 : 16) + 64;
}

void reserve_for(std::string& out, const Value& value, bool ascii, bool indented) {
  memory::reserve_bulk(out, out.size() + room_for(value, ascii, indented));
}

}  // namespace

// The reply goes into a buffer kept from an earlier large reply where there
// is one (see spare_buffers.h): its pages are in place already.
std::string write_compact(const Value& value) {
  std::string out = memory::take_buffer(room_for(value, /*ascii=*/true, /*indented=*/false));
  out.clear();
  write_compact_to(out, value);
  return out;
}

void append_compact(std::string& out, const Value& value) {
  const std::size_t needed = out.size() + room_for(value, /*ascii=*/true, /*indented=*/false);
  if (needed > out.capacity()) {
    std::string room = memory::take_buffer(needed);
    room.assign(out);
    out.swap(room);
  }
  write_compact_to(out, value);
}

std::string write_indented(const Value& value, bool ascii_escaping) {
  std::string out;
  reserve_for(out, value, ascii_escaping, /*indented=*/true);
  write_indented_to(out, value, ascii_escaping, 0);
  return out;
}

std::string error_reply(std::string_view message) {
  std::string out = "{\"error\": ";
  append_string(out, message, true);
  out += '}';
  return out;
}

}  // namespace vestrane::json
