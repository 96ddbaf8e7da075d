/*
 * Works out a save dialog's final path from the chosen file-type filter, and where a remembered
 * window rectangle should open among the current displays. Both are pure computations on strings
 * and rectangles. with_filter_extension depends on filter_extension, and fit_to_displays uses
 * overlap and inside.
 */
#include "kit/window_rules.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/bridge/files.h"

namespace vestrane::kit {
namespace {

// Sums are taken in 64 bits so x + width cannot overflow int. Rectangles that only touch give 0:
// {0,0,100,100} and {50,50,100,100} give 50 * 50 = 2500.
std::int64_t overlap(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t w =
      std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width) -
      std::max(a.x, b.x);
  const std::int64_t h =
      std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height) -
      std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The start of a span of `length` inside [from, from + room), as near to
// `at` as it goes; `from` when it is longer than the room.
int inside(int at, int length, int from, int room) {
  // For example, at 1900, length 400, from 0 and room 1920 give min(1900, 1520) = 1520, so the
  // span ends at the room's edge.
  return std::max(from, std::min(at, from + room - length));
}

}  // namespace

std::string filter_extension(std::string_view filter) {
  // The last parentheses count, so "Map (v2) (*.json)" reads "(*.json)".
  const auto open = filter.rfind('(');
  const auto close = filter.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
  const std::string_view pattern = filter.substr(open + 1, close - open - 1);
  if (!pattern.starts_with("*.") || pattern.size() < 3) return "";
  // The dot is kept: "*.json" gives ".json".
  const std::string_view extension = pattern.substr(1);
  // One plain extension: no second pattern, no wildcard in it.
  if (extension.find_first_of(" ;*?") != std::string_view::npos) return "";
  return std::string(extension);
}

std::string with_filter_extension(std::string_view path, std::string_view filter) {
  const std::string extension = filter_extension(filter);
  const std::string name =
      bridge::files::path_to_utf8(bridge::files::path_from_utf8(path).filename());
  if (extension.empty() || name.empty()) return std::string(path);
  const auto dot = name.rfind('.');
  // A dot at 0 is a leading dot, and a dot in the last place has nothing after it; both fall
  // through and get the extension.
  if (dot != std::string::npos && dot != 0 && dot + 1 < name.size()) return std::string(path);
  // "map." is "map" with a stray dot: it gets the extension without a second.
  std::string out(path);
  if (out.ends_with('.')) out.pop_back();
  return out + extension;
}

ScreenRect fit_to_displays(const ScreenRect& saved, std::span<const ScreenRect> displays,
                           int min_width, int min_height) {
  if (displays.empty()) return saved;
  const ScreenRect* best = &displays.front();
  // The strict > below keeps the first display on ties and when nothing overlaps, so the primary
  // wins then.
  std::int64_t best_overlap = 0;
  for (const ScreenRect& display : displays) {
    const std::int64_t area = overlap(saved, display);
    if (area > best_overlap) {
      best = &display;
      best_overlap = area;
    }
  }
  const ScreenRect& on = *best;
  ScreenRect out;
  // The minimum wins over the display, so the result can be larger than the work area.
  out.width = std::max(std::min(saved.width, on.width), min_width);
  out.height = std::max(std::min(saved.height, on.height), min_height);
  if (best_overlap == 0) {
    // The max(0, …) pins an oversized window to the display's left or top edge instead of a
    // negative offset.
    out.x = on.x + std::max(0, (on.width - out.width) / 2);
    out.y = on.y + std::max(0, (on.height - out.height) / 2);
  } else {
    out.x = inside(saved.x, out.width, on.x, on.width);
    out.y = inside(saved.y, out.height, on.y, on.height);
  }
  return out;
}

}  // namespace vestrane::kit
