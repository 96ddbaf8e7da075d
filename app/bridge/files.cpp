// The parts of the file layer that every system shares.
#include "app/bridge/files.h"

#include "app/text/utf8.h"

namespace vestrane::bridge::files {

// For example, "a\nb\n" with "\r\n" gives "a\r\nb\r\n". An existing "\r\n" becomes "\r\r\n",
// because '\r' is kept. The reserve guesses one extra byte per 16 of text when the break is longer
// than one byte.
std::string with_line_breaks(std::string_view text, std::string_view line_break) {
  std::string out;
  out.reserve(text.size() + (line_break.size() > 1 ? text.size() / 16 : 0));
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find('\n', from);
    if (at == std::string_view::npos) {
      out.append(text.substr(from));
      return out;
    }
    out.append(text.substr(from, at - from));
    out.append(line_break);
    from = at + 1;
  }
}

bool is_valid_utf8(std::string_view bytes) { return text::utf8::is_valid(bytes); }

// Building from a u8string makes the bytes count as UTF-8, whatever the system's narrow encoding
// is.
std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

namespace {

class RefusalCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "vestrane-files"; }
  // A code outside the enum still gets a message: "Refused".
  std::string message(int code) const override {
    switch (static_cast<Refusal>(code)) {
      case Refusal::kNotARegularFile:
        return "Not a regular file";
      case Refusal::kTooLarge:
        return "File too large";
    }
    return "Refused";
  }
};

}  // namespace

// A single static instance, because error codes compare their categories by address.
const std::error_category& refusal_category() {
  static const RefusalCategory category;
  return category;
}

std::error_code make_error_code(Refusal refusal) {
  return {static_cast<int>(refusal), refusal_category()};
}

void detail::throw_errno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

void detail::throw_refusal(Refusal refusal, const std::string& what) {
  throw std::system_error(make_error_code(refusal), what);
}

Identity replace_text_file(const std::filesystem::path& path, std::string_view text,
                           Permissions permissions) {
  // On LF systems the text goes through as it is, with no converted copy.
  if constexpr (NATIVE_LINE_BREAK == "\n") {
    return replace_file(path, text, permissions);
  } else {
    return replace_file(path, with_line_breaks(text, NATIVE_LINE_BREAK), permissions);
  }
}

// For example, ("thread.json", 1234, 7) gives ".thread.json.1234.7.tmp".
std::string temporary_name(std::string_view destination_name, std::uint64_t process,
                           std::uint64_t counter) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
  // "." + std::string.
  std::string name = ".";
  name += destination_name;
  name += '.';
  name += std::to_string(process);
  name += '.';
  name += std::to_string(counter);
  name += ".tmp";
  return name;
}

// Requires exactly two dot-led digit groups between the name and ".tmp". ".thread.json.1234.7.tmp"
// passes for "thread.json"; ".thread.json.1234.tmp" fails because it has only one group.
bool is_temporary_name(std::string_view name, std::string_view destination_name) {
  if (name.size() < destination_name.size() + 2 || name[0] != '.') return false;
  if (name.substr(1, destination_name.size()) != destination_name) return false;
  std::string_view rest = name.substr(1 + destination_name.size());
  // ".<digits>.<digits>.tmp"
  if (!rest.ends_with(".tmp")) return false;
  rest.remove_suffix(4);
  int numbers = 0;
  while (!rest.empty()) {
    if (rest[0] != '.') return false;
    rest.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
    ++numbers;
  }
  return numbers == 2;
}

// Reads from the right: the first group found is the counter (numbers[0]), the next one is the
// process (numbers[1]). A group that is empty, has more than 20 characters or holds a non-digit
// rejects the name. For example, ".thread.json.1234.7.tmp" gives 1234.
std::optional<std::uint64_t> temporary_process(std::string_view name) {
  // ".<name>.<process>.<counter>.tmp", the name itself not empty.
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  name.remove_suffix(4);
  std::uint64_t numbers[2] = {0, 0};
  for (std::uint64_t& number : numbers) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size() || dot + 21 < name.size()) {
      return std::nullopt;
    }
    for (const char c : name.substr(dot + 1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    name = name.substr(0, dot);
  }
  // What remains must be the leading '.' plus at least one character, so the destination name is
  // never empty.
  if (name.size() < 2) return std::nullopt;
  return numbers[1];
}

}  // namespace vestrane::bridge::files
