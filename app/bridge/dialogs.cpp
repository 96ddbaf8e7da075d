/*
 * Keeps the process-wide list of registered windows and sends every dialog through the earliest
 * one. The vector lives in a function-local static and is read or changed only under
 * registry_mutex. first_window hands out a reference after the lock is released, so each window
 * must outlive the calls made on it. chosen_path reduces any answer to one path or nullopt.
 */
#include "app/bridge/dialogs.h"

#include <algorithm>
#include <mutex>

namespace vestrane::bridge {
namespace {

std::mutex registry_mutex;
std::vector<Window*>& registry() {
  static std::vector<Window*> windows;
  return windows;
}

}  // namespace

std::optional<std::string> chosen_path(const DialogAnswer& answer) {
  if (const auto* path = std::get_if<std::string>(&answer)) {
    if (!path->empty()) return *path;
  } else if (const auto* paths = std::get_if<std::vector<std::string>>(&answer)) {
    if (!paths->empty() && !paths->front().empty()) return paths->front();
  }
  return std::nullopt;
}

std::optional<std::string> ask_for_path(const FileDialog& dialog) {
  return chosen_path(first_window().ask(dialog));
}

void add_window(Window& window) {
  std::lock_guard lock(registry_mutex);
  registry().push_back(&window);
}

void remove_window(Window& window) {
  std::lock_guard lock(registry_mutex);
  auto& windows = registry();
  // Erases every entry for this window, so a window added twice is dropped entirely.
  windows.erase(std::remove(windows.begin(), windows.end(), &window), windows.end());
}

Window& first_window() {
  std::lock_guard lock(registry_mutex);
  if (registry().empty()) throw DialogError("no window is open");
  return *registry().front();
}

}  // namespace vestrane::bridge
