// Files and folders of the bridge, and the one rule for text files.
//
// Every file the program writes or reads is UTF-8 without a byte-order mark.
// Writing turns each '\n' of the text into NATIVE_LINE_BREAK (CR LF on
// Windows, LF elsewhere), writes every other byte unchanged ('\r' included)
// and replaces the whole file. Reading hands back the file's bytes whole: a
// byte-order mark at the start is not skipped, and no line break is changed.
//
// Failures of the file system throw std::system_error whose code() carries the
// system's own description ("No such file or directory", "Is a directory",
// ...). Nothing here keeps state; every handle is closed before a function
// returns, and every function may run on several threads at once (two
// replace_text_file() calls on one path must be held apart by the caller if
// the later one has to win).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vestrane::bridge::text_file {

// The line break that each '\n' becomes on writing; the build sets
// VESTRANE_CRLF_LINE_BREAKS to 1 for Windows and to 0 elsewhere.
inline constexpr std::string_view NATIVE_LINE_BREAK = VESTRANE_CRLF_LINE_BREAKS ? "\r\n" : "\n";

// A path given as UTF-8 text (a dialog's answer), used unchanged.
std::filesystem::path path_from_utf8(std::string_view utf8);
// A path as UTF-8 text.
std::string path_to_utf8(const std::filesystem::path& path);

// Creates the file or empties it, and writes the text under the rule. A file
// that fails part of the way holds what was written up to the failure.
void write_text_file(const std::filesystem::path& path, std::string_view text);

// Writes the text under the rule to a new file beside `path`, flushes it to
// the disk and renames it over `path`, so that `path` holds either its old
// bytes or the whole new text, even after a crash or a full disk. The file is
// readable and writable by its owner only. On failure the new file is removed
// and `path` is left as it was.
void replace_text_file(const std::filesystem::path& path, std::string_view text);

// The file's bytes, whole.
std::string read_text_file(const std::filesystem::path& path);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no sequence cut short).
bool is_valid_utf8(std::string_view bytes);

// Creates `folder` with every missing folder above it; the folder itself is
// made accessible to its owner only. A folder that already exists is left as
// it is. Throws std::system_error when a folder cannot be made, or when
// something other than a folder stands at `folder`.
void create_private_folder(const std::filesystem::path& folder);

// A lock on a folder that other processes see (flock on the folder itself),
// held until unlock() or destruction. Within one process, two FolderLocks on
// one folder exclude each other too.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { unlock(); }

  // Takes the lock without waiting; false when another holder has it. Throws
  // std::system_error when the folder cannot be opened or locked at all.
  bool try_lock(const std::filesystem::path& folder);
  void unlock();
  bool held() const { return handle_ >= 0; }

 private:
  int handle_ = -1;
};

// The current user's home folder: HOME, or the password database when HOME is
// unset or empty. Throws std::runtime_error when the system names none.
std::filesystem::path home_folder();

}  // namespace vestrane::bridge::text_file
