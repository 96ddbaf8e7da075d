// The bridge's files and folders, and the one rule for text files.
//
// Every file the program writes or reads is UTF-8 without a byte-order mark.
// Writing a text turns each '\n' into NATIVE_LINE_BREAK (CR LF on Windows, LF
// elsewhere) and writes every other byte unchanged ('\r' included). Reading
// hands back the file's bytes whole: a byte-order mark at the start is not
// skipped, and no line break is changed.
//
// Every write replaces the whole file at once: the bytes go to a new file in
// the destination's folder, are flushed to the disk and the new file is put
// in the destination's place, so the destination holds either its old bytes
// or all the new ones, even after a crash, a full disk or a file-size limit.
// No temporary file is left behind: where the system allows, the new file
// has no name until it is complete (O_TMPFILE on Linux), and a save removes
// the temporary files that ended processes of the user left in its folder.
// Paths are UTF-8 text on every system.
//
// Failures throw std::system_error. Codes from the system are carried in
// std::generic_category() as errno values on every system (so "No such file
// or directory", "Is a directory", "Permission denied" read the same
// everywhere); a file refused by this layer carries an Refusal code. Nothing
// here keeps state except FolderLock; every handle is closed before a
// function returns, and every function may run on several threads at once
// (two replaces of one path must be held apart by the caller if the later one
// has to win).
//
// One implementation per system family, picked by the build: files_posix.cpp
// and files_windows.cpp; files.cpp holds what every system shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vestrane::bridge::files {

// The line break that each '\n' becomes on writing; the build sets
// VESTRANE_CRLF_LINE_BREAKS to 1 for Windows and to 0 elsewhere.
inline constexpr std::string_view NATIVE_LINE_BREAK = VESTRANE_CRLF_LINE_BREAKS ? "\r\n" : "\n";

// The text with each '\n' turned into `line_break`; every other byte as it is.
std::string with_line_breaks(std::string_view text, std::string_view line_break);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no sequence cut short).
bool is_valid_utf8(std::string_view bytes);

// Paths from and to UTF-8 text (a dialog's answer, a reply).
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// Why this layer refused a file.
enum class Refusal {
  kNotARegularFile = 1,  // a FIFO, a device, a socket: never opened for reading or replaced
  kTooLarge,             // larger than the reader's limit
};
const std::error_category& refusal_category();
std::error_code make_error_code(Refusal refusal);

namespace detail {
// How the system layers fail: with a system error number, or with a file
// this layer refuses, each as the std::system_error that callers catch.
[[noreturn]] void throw_errno(int error, const std::string& what);
[[noreturn]] void throw_refusal(Refusal refusal, const std::string& what);
}  // namespace detail

// What tells one state of a file from another: it changes whenever the file
// is replaced or written.
struct Identity {
  std::uint64_t device = 0, file = 0, size = 0, modified = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

// The identity of the file at `path` (a link is followed); nullopt when
// nothing is there. Throws on any other failure.
std::optional<Identity> identify(const std::filesystem::path& path);

// The file's bytes, whole. Only a regular file is read: a folder fails with
// "Is a directory" and anything else that is not a regular file with
// Refusal::kNotARegularFile, without waiting on it; a file of more than
// `max_size` bytes fails with Refusal::kTooLarge before it is read.
std::string read_file(const std::filesystem::path& path, std::uint64_t max_size = UINT64_MAX);

// What a replaced file's permissions become.
enum class Permissions {
  kKeepExisting,  // a new file is private; an existing one keeps its permissions
  kPrivate,       // readable and writable by its owner only, always
};

// Replaces the file at `path` with the bytes, all or nothing (see above), and
// returns the identity of the new file. A new file is readable and writable
// by its owner only; an existing one of the user keeps its permissions (and
// group where the system allows) unless `permissions` says kPrivate; one of
// another user becomes the user's own private file. A destination that is a
// link is replaced at its target, and the link stays; but a link that
// another user owns in a shared sticky folder (/tmp) is not followed: that
// fails with "Permission denied", touching nothing.
// An existing destination that the user may not write (or that nobody may
// write) fails with "Permission denied", one that is not a regular file with
// "Is a directory" or Refusal::kNotARegularFile; it is left as it is.
Identity replace_file(const std::filesystem::path& path, std::string_view bytes,
                      Permissions permissions = Permissions::kKeepExisting);

// replace_file() of the text under the line-break rule.
Identity replace_text_file(const std::filesystem::path& path, std::string_view text,
                           Permissions permissions = Permissions::kKeepExisting);

// Creates a new file readable and writable by its owner only, holding the
// bytes, flushed to the disk. False, touching nothing, when something already
// is at `path`; throws on other failures (and then leaves no file).
bool create_private_file(const std::filesystem::path& path, std::string_view bytes);

// The name of the temporary file that replace_file() makes for a destination
// named `destination_name`: ".<name>.<process>.<counter>.tmp"; and the test
// for such a name.
std::string temporary_name(std::string_view destination_name, std::uint64_t process,
                           std::uint64_t counter);
bool is_temporary_name(std::string_view name, std::string_view destination_name);
// The process that made a temporary file of this name, whatever its
// destination; nullopt when the name is not one.
std::optional<std::uint64_t> temporary_process(std::string_view name);

// Creates `folder` with every missing folder above it; the folder itself is
// made accessible to its owner only. A folder that already exists is left as
// it is. Throws when a folder cannot be made, or when something other than a
// folder stands at `folder`.
void create_private_folder(const std::filesystem::path& folder);

// The current user's home folder: on Windows the user profile folder
// (USERPROFILE, else the system's record of the profile); elsewhere HOME, or
// the password database when HOME is unset or empty. Throws
// std::runtime_error when the system names none.
std::filesystem::path home_folder();

// Makes the process fit for the writes above and for the secrets it holds:
// a file-size limit then fails a write (EFBIG) instead of ending the
// process, and a crash writes no memory dump (no core file, and the process
// is not dumpable on Linux; the processes it starts inherit the core limit;
// on Windows, error reports leave the heap out). Once, at set-up, before any
// secret is in memory.
void prepare_process();

// A lock on a folder that other processes see (flock on the folder on POSIX;
// LockFileEx on a hidden ".lock" file in the folder on Windows), held until
// unlock() or destruction. Within one process, two FolderLocks on one folder
// exclude each other too.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { unlock(); }

  // Takes the lock without waiting; false when another holder has it. Throws
  // when the folder cannot be opened or locked at all.
  bool try_lock(const std::filesystem::path& folder);
  void unlock();
  bool held() const { return handle_ != INVALID; }
  // True when the lock is held on the folder that `folder` names now (not on
  // one moved away from that path, or one that another took its place).
  bool is_at(const std::filesystem::path& folder) const;

 private:
  static constexpr std::intptr_t INVALID = -1;
  std::intptr_t handle_ = INVALID;
};

}  // namespace vestrane::bridge::files

template <>
struct std::is_error_code_enum<vestrane::bridge::files::Refusal> : std::true_type {};
