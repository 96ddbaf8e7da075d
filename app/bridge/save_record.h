// How the last save through a save dialog ended (save_svg, save_json,
// save_thread), kept for the page, which hears only true or false from those
// operations: saved under a file name, cancelled, or failed with a plain
// reason. Bridge::last_save() tells it. One record per process, guarded by a
// mutex: the saves run on the window's thread, last_save on the worker.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vestrane::bridge::save_record {

// The save wrote the file at `path` (UTF-8); only its base name is kept.
void saved(std::string_view path);
// The user closed the dialog without choosing a file.
void cancelled();
// The save failed; `reason` is a plain phrase such as "permission denied".
void failed(std::string reason);
// The reason of a failed write in plain words: the system's message.
std::string reason_of(const std::system_error& error);

}  // namespace vestrane::bridge::save_record
