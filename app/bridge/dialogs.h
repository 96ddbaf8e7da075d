// The dialog port: what the bridge asks of the program's window, implemented
// by the window kit.
//
// The bridge asks the program's first window for every file dialog and for
// the file just dropped on it: first_window() is the earliest registered
// window still open. A Window implementation shows the dialog and blocks the
// calling thread until the user has chosen or cancelled. The kit's window
// wraps the system's file dialog; tests and bridge_driver register a scripted
// one.
//
// The registry is guarded by a mutex, so windows may be added and removed
// while other threads ask for the first one; a Window must outlive every
// call that is running on it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vestrane::bridge {

// Asking for a dialog failed (no window, or the kit could not show it).
class DialogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FileDialog {
  enum class Kind { kSave, kOpen };
  Kind kind = Kind::kSave;
  // What the dialog is for, shown as its title ("Save map file", ...).
  std::string title;
  // One file-type filter, written "Description (*.ext)".
  std::string filter;
  // The suggested file name; save dialogs only.
  std::optional<std::string> suggested_name;
};

// What the user answered: nothing (cancelled), a path, or a list of paths.
using DialogAnswer = std::variant<std::monostate, std::string, std::vector<std::string>>;

// The chosen path by the dialog rule: a path unchanged, the first of a list;
// nullopt for every empty answer (nothing, "", an empty list).
std::optional<std::string> chosen_path(const DialogAnswer& answer);

class Window {
 public:
  virtual ~Window() = default;
  // Shows the dialog on this window and waits for the answer; throws
  // DialogError when the dialog cannot be shown.
  virtual DialogAnswer ask(const FileDialog& dialog) = 0;
  // The UTF-8 path of the one file just dropped on the window, taken once:
  // a second call answers nullopt until the next drop. nullopt when nothing
  // was dropped; a window that takes no drops keeps this default.
  virtual std::optional<std::string> take_dropped_file() { return std::nullopt; }
};

void add_window(Window& window);
void remove_window(Window& window);
// The program's first window; throws DialogError when no window is open.
Window& first_window();

// Asks the first window for the dialog: the chosen path by the dialog rule,
// or nullopt when the user cancelled. Throws DialogError when asking fails.
std::optional<std::string> ask_for_path(const FileDialog& dialog);

}  // namespace vestrane::bridge
