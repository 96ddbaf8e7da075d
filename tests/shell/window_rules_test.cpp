// The window's rules that need no display: the name a save dialog's answer
// gets, and where a remembered window opens.
#include "kit/window_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vestrane::kit::fit_to_displays;
using vestrane::kit::ScreenRect;
using vestrane::kit::with_filter_extension;

// Each row holds the path the dialog returned, the filter chosen and the name saved. A trailing
// dot counts as no extension (map. becomes map.json), and so does a dot in a folder or a leading
// dot (.notes becomes .notes.txt). An extension already there is kept, even a different or
// upper-case one. A filter of * alone, of two patterns, or of no pattern adds nothing.
TEST(SaveName, GetsTheFiltersExtensionOnlyWhenItHasNone) {
  struct Case {
    std::string path, filter, saved;
  };
  const std::vector<Case> cases = {
      {"/home/u/map1", "JSON Files (*.json)", "/home/u/map1.json"},
      {"/home/u/card1", "SVG Files (*.svg)", "/home/u/card1.svg"},
      {"/home/u/notes", "Text Files (*.txt)", "/home/u/notes.txt"},
      {"/home/u/map1.json", "JSON Files (*.json)", "/home/u/map1.json"},
      {"/home/u/notes.md", "Text Files (*.txt)", "/home/u/notes.md"},
      {"/home/u/map.backup", "JSON Files (*.json)", "/home/u/map.backup"},
      {"/home/u/MAP.JSON", "JSON Files (*.json)", "/home/u/MAP.JSON"},
      {"/home/u/.notes", "Text Files (*.txt)", "/home/u/.notes.txt"},
      {"/home/u/map.", "JSON Files (*.json)", "/home/u/map.json"},
      {"/home/u.d/map", "JSON Files (*.json)", "/home/u.d/map.json"},
      {"/home/u/carte é", "JSON Files (*.json)", "/home/u/carte é.json"},
      {"/home/u/map1", "All files (*)", "/home/u/map1"},
      {"/home/u/map1", "Web pages (*.htm *.html)", "/home/u/map1"},
      {"/home/u/map1", "no pattern", "/home/u/map1"},
  };
  for (const Case& c : cases) {
    // The path and filter go into the failure message, so a failing row names itself.
    EXPECT_EQ(with_filter_extension(c.path, c.filter), c.saved) << c.path << " " << c.filter;
  }
}

// With one 1280x1024 display, x 900 plus width 960 ends at 1860, so x becomes 1280 - 960 = 320.
// Off every display the window centres at (1280 - 960) / 2 = 160, (1024 - 900) / 2 = 62. At x 1000
// it overlaps the first display by 280 and the second by 680, so it moves to the second's left
// edge.
TEST(WindowPlace, OpensOnAVisibleDisplay) {
  const std::vector<ScreenRect> one = {{0, 0, 1280, 1024}};
  const std::vector<ScreenRect> two = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct Case {
    const char* what;
    ScreenRect saved;
    std::vector<ScreenRect> displays;
    ScreenRect opened;
  };
  const std::vector<Case> cases = {
      {"inside: as it was", {100, 50, 960, 900}, one, {100, 50, 960, 900}},
      {"over the right edge: moved in", {900, 50, 960, 900}, one, {320, 50, 960, 900}},
      {"above the top: moved down", {10, -300, 960, 900}, one, {10, 0, 960, 900}},
      {"larger than the display: shrunk", {0, 0, 3000, 2000}, one, {0, 0, 1280, 1024}},
      {"on a display that is gone: centred", {3500, 100, 960, 900}, one, {160, 62, 960, 900}},
      {"mostly on the second display", {1000, 100, 960, 900}, two, {1280, 100, 960, 900}},
      {"mostly on the first display", {200, 100, 960, 900}, two, {200, 100, 960, 900}},
      {"a small display keeps the minimum",
       {0, 0, 960, 900},
       {{{0, 0, 640, 480}}},
       {0, 0, 800, 700}},
  };
  for (const Case& c : cases) {
    // The last two arguments act as a minimum size: on a 640x480 display the window still opens at
    // 800x700.
    EXPECT_EQ(fit_to_displays(c.saved, c.displays, 800, 700), c.opened) << c.what;
  }
  // With no displays at all, the saved rectangle comes back untouched.
  EXPECT_EQ(fit_to_displays({5, 6, 7, 8}, {}, 800, 700), (ScreenRect{5, 6, 7, 8}));
}

}  // namespace
