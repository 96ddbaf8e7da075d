// The file layer on Windows: wide paths throughout (a std::filesystem::path
// holds UTF-16 there), write-through files, MoveFileExW for the atomic
// replace, owner-only security descriptors for private files and folders,
// and LockFileEx for the folder lock. Failures of the system are turned into
// errno values where one fits, so descriptions read as on other systems.
//
// What differs from POSIX: a destination that is a link is replaced itself
// (the system's links are rare and need privileges to make); an existing
// destination's read-only attribute is honoured, and its security is that of
// its folder after a replace, as with any program that saves by renaming.
// windows.h first: the headers after it build on its types.
// clang-format off
#include <windows.h>
#include <userenv.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/bridge/files.h"
#include "app/memory/bulk_buffer.h"

// From kernel32; mingw-w64's werapi.h does not compile on its own, so the
// one function and flag are declared here.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);
#ifndef WER_FAULT_REPORTING_FLAG_NOHEAP
#define WER_FAULT_REPORTING_FLAG_NOHEAP 1
#endif

namespace vestrane::bridge::files {
namespace {

namespace fs = std::filesystem;

// The errno value for a Windows error, or 0 when none fits.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return 0;
  }
}

[[noreturn]] void throw_error(DWORD error, const std::string& what) {
  if (const int code = errno_of(error)) {
    throw std::system_error(code, std::generic_category(), what);
  }
  throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

[[noreturn]] void throw_last(const std::string& what) { throw_error(::GetLastError(), what); }

using detail::throw_errno;
using detail::throw_refusal;

// Owns one handle and closes it unless release() took it back.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void close_checked(const std::string& what) {
    if (!::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) throw_last(what);
  }

 private:
  HANDLE handle_;
};

// A security descriptor that gives the current user, and nobody else, full
// access (inherited by what is made inside a folder).
class OwnerOnly {
 public:
  explicit OwnerOnly(bool inherit) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) throw_last("no token");
    Handle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    if (!::GetTokenInformation(token, TokenUser, user_.data(), size, &size)) {
      throw_last("no user");
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid);
    acl_.resize(acl_size);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    const DWORD flags = inherit ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
    if (!::InitializeAcl(acl, acl_size, ACL_REVISION) ||
        !::AddAccessAllowedAceEx(acl, ACL_REVISION, flags, GENERIC_ALL, sid) ||
        !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      throw_last("cannot describe a private file");
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  SECURITY_ATTRIBUTES* get() { return &attributes_; }

 private:
  std::vector<unsigned char> user_;
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

std::string describe(const char* action, const fs::path& path) {
  return std::string(action) + " " + path_to_utf8(path);
}

void write_all(HANDLE file, std::string_view bytes, const std::string& what) {
  constexpr std::size_t MAX_CHUNK = std::size_t{1} << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MAX_CHUNK));
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) throw_last(what);
    if (written == 0) throw_errno(EIO, what);
    bytes.remove_prefix(written);
  }
}

Identity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return Identity{info.dwVolumeSerialNumber,
                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                  (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                  (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                      info.ftLastWriteTime.dwLowDateTime};
}

std::atomic<std::uint64_t> temp_counter{0};

// A virus scanner, an indexer or a sync client may hold the destination open
// for a moment after it was written; the rename then fails with a sharing
// violation (or access denied while the holder deletes or renames it). Such a
// replace is tried again a few times, for about half a second in all, before
// it fails as any other.
constexpr int MOVE_TRIES = 7;
constexpr DWORD FIRST_MOVE_WAIT_MS = 8;

void move_into_place(const fs::path& from, const fs::path& to, const std::string& what) {
  DWORD wait_ms = FIRST_MOVE_WAIT_MS;
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return;
    }
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      error == ERROR_ACCESS_DENIED;
    if (!held || attempt == MOVE_TRIES) throw_error(error, what);
    ::Sleep(wait_ms);
    wait_ms *= 2;
  }
}

}  // namespace

std::optional<Identity> identify(const fs::path& path) {
  Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (errno_of(error) == ENOENT) return std::nullopt;
    throw_error(error, describe("cannot look at", path));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) {
    throw_last(describe("cannot look at", path));
  }
  return identity_of(info);
}

std::string read_file(const fs::path& path, std::uint64_t max_size) {
  const std::string what = describe("cannot read", path);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw_last(what);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw_errno(EISDIR, what);
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw_last(what);
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw_refusal(Refusal::kNotARegularFile, what);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) throw_last(what);
  if (static_cast<std::uint64_t>(size.QuadPart) > max_size) {
    throw_refusal(Refusal::kTooLarge, what);
  }

  std::string bytes;
  std::size_t filled = 0;
  const std::size_t expected =
      size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) + 1 : std::size_t{4096};
  memory::reserve_bulk(bytes, expected);
  bytes.resize(expected);
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2 + 4096);
    DWORD got = 0;
    const auto want =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, std::size_t{1} << 30));
    if (!::ReadFile(file.get(), bytes.data() + filled, want, &got, nullptr)) throw_last(what);
    if (got == 0) break;
    filled += got;
    if (filled > max_size) throw_refusal(Refusal::kTooLarge, what);
  }
  bytes.resize(filled);
  file.close_checked(what);
  return bytes;
}

Identity replace_file(const fs::path& path, std::string_view bytes, Permissions permissions) {
  const std::string what = describe("cannot store", path);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && errno_of(::GetLastError()) != ENOENT) throw_last(what);
  if (exists) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw_errno(EISDIR, what);
    if (attributes & FILE_ATTRIBUTE_READONLY) throw_errno(EACCES, what);
    if (attributes & FILE_ATTRIBUTE_DEVICE) throw_refusal(Refusal::kNotARegularFile, what);
  }

  // A new file is private; so is every thread file.
  std::optional<OwnerOnly> owner_only;
  if (!exists || permissions == Permissions::kPrivate) owner_only.emplace(false);

  const std::string name = path_to_utf8(path.filename());
  fs::path temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder /
           path_from_utf8(temporary_name(name, ::GetCurrentProcessId(), temp_counter.fetch_add(1)));
    handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, owner_only ? owner_only->get() : nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (errno_of(error) != EEXIST || attempt >= 100) throw_error(error, what);
    }
  }

  Handle file(handle);
  Identity written;
  try {
    write_all(file.get(), bytes, what);
    if (!::FlushFileBuffers(file.get())) throw_last(what);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) throw_last(what);
    written = identity_of(info);
    file.close_checked(what);
    move_into_place(temp, path, what);
  } catch (...) {
    if (file.valid()) ::CloseHandle(file.release());
    ::DeleteFileW(temp.c_str());
    throw;
  }
  return written;
}

bool create_private_file(const fs::path& path, std::string_view bytes) {
  const std::string what = describe("cannot create", path);
  OwnerOnly owner_only(false);
  Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, owner_only.get(), CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (errno_of(error) == EEXIST) return false;
    throw_error(error, what);
  }
  try {
    write_all(file.get(), bytes, what);
    if (!::FlushFileBuffers(file.get())) throw_last(what);
    file.close_checked(what);
  } catch (...) {
    if (file.valid()) ::CloseHandle(file.release());
    ::DeleteFileW(path.c_str());
    throw;
  }
  return true;
}

void create_private_folder(const fs::path& folder) {
  std::error_code ignored;
  if (fs::is_directory(folder, ignored)) return;
  const fs::path parent = folder.parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  OwnerOnly owner_only(true);
  if (!::CreateDirectoryW(folder.c_str(), owner_only.get())) {
    const DWORD error = ::GetLastError();
    if (errno_of(error) == EEXIST && fs::is_directory(folder, ignored)) return;  // made meanwhile
    throw_error(error, describe("cannot create the folder", folder));
  }
}

fs::path home_folder() {
  // The environment first, as HOME on other systems; HOME itself is no
  // Windows variable and is never read here.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetEnvironmentVariableW(L"USERPROFILE", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) break;
    if (length < buffer.size()) return fs::path(std::wstring(buffer.data(), length));
    buffer.resize(length);
  }
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    Handle owned(token);
    DWORD size = 0;
    ::GetUserProfileDirectoryW(token, nullptr, &size);
    if (size > 0) {
      buffer.assign(size, L'\0');
      if (::GetUserProfileDirectoryW(token, buffer.data(), &size) && buffer[0] != L'\0') {
        return fs::path(std::wstring(buffer.data()));
      }
    }
  }
  throw std::runtime_error("the system names no profile folder for the current user");
}

void prepare_process() {
  // A crash report would hold the typed messages and the map in clear: the
  // heap stays out of it.
  ::WerSetFlags(WER_FAULT_REPORTING_FLAG_NOHEAP);
}

bool FolderLock::try_lock(const fs::path& folder) {
  unlock();
  const fs::path lock_file = folder / L".lock";
  Handle file(::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!file.valid()) throw_last(describe("cannot open the lock of the folder", folder));
  OVERLAPPED whole{};
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &whole)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    throw_error(error, describe("cannot lock the folder", folder));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
  return true;
}

bool FolderLock::is_at(const fs::path& folder) const {
  if (handle_ == INVALID) return false;
  // The lock file at the path now is the one held, by volume and file index.
  Handle named(::CreateFileW((folder / L".lock").c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION held_info{};
  BY_HANDLE_FILE_INFORMATION named_info{};
  return named.valid() &&
         ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle_), &held_info) &&
         ::GetFileInformationByHandle(named.get(), &named_info) &&
         held_info.dwVolumeSerialNumber == named_info.dwVolumeSerialNumber &&
         held_info.nFileIndexHigh == named_info.nFileIndexHigh &&
         held_info.nFileIndexLow == named_info.nFileIndexLow;
}

void FolderLock::unlock() {
  // Closing the handle lets the lock go.
  if (handle_ != INVALID) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = INVALID;
}

}  // namespace vestrane::bridge::files
