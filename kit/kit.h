// The window kit as the start-up code sees it: one window on a local page
// with the Bridge as its host object, and a start call that runs the event
// loop until the user closes that window.
//
// create_window() is called once, before start(); the window is shown when
// start() runs the event loop, and start() returns when the window has been
// closed. The Bridge passed as host object must outlive start(). A start call
// takes either a start callback (run once on the kit's UI thread, once the
// application object exists) or an icon setting, never both: StartMode holds
// exactly one of them. Implementations: the wxWidgets kit (kit/wx_kit.h) and
// the recording fake of the start-up tests. Not thread-safe: the start-up
// code calls it from the main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "app/bridge/bridge.h"

namespace vestrane::kit {

class SecondStartListener;

struct WindowSettings {
  std::string title;
  // A plain file path, or a "file:" URL (what the kit loads as is).
  std::string page;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool text_select = true;
};

// A function the kit calls once on its UI thread, with one argument.
struct StartCallback {
  void (*function)(const std::string& argument) = nullptr;
  std::string argument;
};

// The application's icon file, or none (the kit's default icon).
struct IconSetting {
  std::optional<std::string> icon_path;
};

using StartMode = std::variant<StartCallback, IconSetting>;

class Kit {
 public:
  virtual ~Kit() = default;

  // Creates the one window, not yet shown. Throws std::runtime_error when the
  // kit cannot create it (for instance without a display).
  virtual void create_window(const WindowSettings& settings, const bridge::Bridge& host) = 0;

  // Shows the window, loads its page and runs the event loop until the window
  // is closed. debug = false: no developer tools, no inspector.
  virtual void start(const StartMode& mode, bool debug) = 0;

  // Brings the window to the front whenever the program is started again
  // on the same data (see second_start.h): second starts that came before
  // start() bring it forward once it is shown. Called after create_window(),
  // by the program that holds the data folder; the listener outlives start().
  // A kit that cannot keeps this default, which does nothing.
  virtual void listen_for_second_start(SecondStartListener& listener) { (void)listener; }

  // Tells the user that the program could not start, in a native message box
  // when a display is there; does nothing otherwise. Never throws.
  virtual void show_startup_failure(const std::string& message) noexcept = 0;
};

}  // namespace vestrane::kit
