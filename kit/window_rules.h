// Two rules of the window that need no display, kept apart so that they are
// tested without one: the name a save dialog's answer gets, and where a
// remembered window opens. Pure functions; thread-safe.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vestrane::kit {

// The extension of a file-type filter "Description (*.ext)": ".ext"; "" when
// the filter names no single extension ("All files (*)", no parentheses).
std::string filter_extension(std::string_view filter);

// The path a save dialog's answer stands for: a file name without any
// extension gets the filter's ("map1" -> "map1.json"); a name with one is
// kept as typed ("notes.md", "map.backup"), and so is a name when the filter
// has none. A leading dot does not make an extension (".notes" gets one).
std::string with_filter_extension(std::string_view path, std::string_view filter);

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a window remembered at `saved` opens, given the displays' work
// areas (the first one is the primary display): on the display it overlaps
// most, shrunk to fit it (never below the minimum size) and moved inside it;
// centred on the primary display when it overlaps none (a display that is
// gone). With no display known, `saved` as it is.
ScreenRect fit_to_displays(const ScreenRect& saved, std::span<const ScreenRect> displays,
                           int min_width, int min_height);

}  // namespace vestrane::kit
