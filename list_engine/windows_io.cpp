// The parts of posix_io.h that Windows' C run time does not give as POSIX does: it names
// several of the platform's failures EINVAL, and gives every file the inode number 0.
#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "posix_io.h"

namespace fendral::lists {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsDirectory(HANDLE handle) {
  FILE_STANDARD_INFO standard{};
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
         standard.Directory;
}

// Which file a handle is open on: its volume's serial number and its index on the volume.
struct FileIdentity {
  ULONGLONG volume = 0;
  BYTE index[16] = {};
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityByIndex(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  const ULONGLONG index = ULONGLONG(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  std::memcpy(identity.index, &index, sizeof index);
  return identity;
}

// The same in its 128-bit form. Wine fails GetFileInformationByHandle for a handle it made
// from a Unix descriptor (standard input and output redirected by a Unix shell), and answers
// this.
std::optional<FileIdentity> IdentityById(HANDLE handle) {
  FILE_ID_INFO information{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &information, sizeof information)) {
    return std::nullopt;
  }
  FileIdentity identity;
  identity.volume = information.VolumeSerialNumber;
  static_assert(sizeof identity.index == sizeof information.FileId.Identifier);
  std::memcpy(identity.index, information.FileId.Identifier, sizeof identity.index);
  return identity;
}

bool SameFile(HANDLE a, HANDLE b) {
  if (const auto first = IdentityByIndex(a), second = IdentityByIndex(b); first && second) {
    return *first == *second;
  }
  const auto first = IdentityById(a), second = IdentityById(b);
  return first && second && *first == *second;
}

}  // namespace

bool IsRegularFile(int fd) {
  const HANDLE handle = HandleOf(fd);
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         !IsDirectory(handle);
}

void NameReadError(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (errno == EINVAL && handle != INVALID_HANDLE_VALUE && IsDirectory(handle)) errno = EISDIR;
}

int WriteThroughHandle(int fd, const char* buffer, unsigned int count) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return -1;  // errno is EBADF
  DWORD written = 0;
  if (WriteFile(handle, buffer, count, &written, nullptr)) return static_cast<int>(written);
  switch (GetLastError()) {
    case ERROR_NO_DATA:             // "the pipe is being closed": its reader has gone
    case ERROR_PIPE_NOT_CONNECTED:  // the same, as Wine says it
    case ERROR_BROKEN_PIPE:
      errno = EPIPE;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
      errno = EBADF;
      break;
    default:
      errno = EINVAL;  // as the C run time names the rest
      break;
  }
  return -1;
}

bool ReadsBackItsOutput(int in, int out) {
  const HANDLE input = HandleOf(in), output = HandleOf(out);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(input) != FILE_TYPE_DISK || IsDirectory(input)) return false;
  if (!SameFile(input, output)) return false;
  return _lseeki64(in, 0, SEEK_CUR) < _filelengthi64(in);
}

}  // namespace fendral::lists
