// The settings remembered between runs: where the window was and how large,
// the page's zoom, whether its live output was on, what the thread keeps
// of a new entry and the language chosen in the page (a BCP 47 tag; ""
// follows the system's). They live in the
// private file "settings.json" in the data folder, beside the thread file:
//
//   {
//     "window": {"x": 40, "y": 30, "width": 960, "height": 900, "maximized": false},
//     "zoom_percent": 125,
//     "live_output": true,
//     "thread_keeps": "all",
//     "language": "de"
//   }
//
// Every member may be missing. The file is read once, at the first use after
// setup() (which calls forget()); a file that cannot be read (missing, damaged, not JSON, not an
// object, too large, not a regular file) counts as empty, and a member of
// the wrong kind or out of range counts as missing, so the program starts
// with its defaults and never waits on the file. A change is written at once
// through the file layer's replace (all or nothing, private), and only when
// it changes what the file holds. Every function may run on any thread; one
// mutex keeps the record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vestrane::bridge::settings {

// The window's outer position and inner size, in screen pixels.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// What the page keeps in the thread of a new entry: the message and its
// result ("all"), or only the encoded text ("encoded").
enum class ThreadKeeps { kAll, kEncoded };

struct Settings {
  std::optional<WindowPlace> window;
  std::optional<int> zoom_percent;
  std::optional<bool> live_output;
  std::optional<ThreadKeeps> thread_keeps;
  std::optional<std::string> language;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Accepted ranges; beyond them a member counts as missing.
inline constexpr int MIN_ZOOM_PERCENT = 25;
inline constexpr int MAX_ZOOM_PERCENT = 400;
inline constexpr int MAX_WINDOW_SIDE = 100000;
// A language tag: letters, digits and hyphens, at most this long.
inline constexpr std::size_t MAX_LANGUAGE_TAG = 35;

// The settings in a file's text; every fault leaves out what it touches.
Settings parse(std::string_view text);
// The file's text: indented JSON, members in the order above.
std::string text(const Settings& settings);

// Drops what was read, so that the next use reads the file again.
void forget();
// What the settings file held, with every change remembered since.
Settings remembered();
// Remembers the window's place; false when it could not be written.
bool remember_window(const WindowPlace& place);
// Remembers the page's view (zoom, live output, what the thread keeps,
// language): the members that `view` has replace the remembered ones; its
// window is not looked at. False when it could not be written.
bool remember_view(const Settings& view);

}  // namespace vestrane::bridge::settings
