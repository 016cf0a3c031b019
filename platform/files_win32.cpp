// The file operations on Windows.
#include "platform/files.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/retry.h"

static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorSharingViolation == ERROR_SHARING_VIOLATION);

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

unsigned long move_replacing(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : GetLastError();
}

unsigned long move_replacing_through(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ? 0 : GetLastError();
}

void sleep_ms(unsigned ms) { Sleep(ms); }

HANDLE handle_of(std::FILE* f) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))); }

void take_id(const BY_HANDLE_FILE_INFORMATION& info, PfFileId& id) {
  id.volume = info.dwVolumeSerialNumber;
  id.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  id.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  id.time = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                                      info.ftLastWriteTime.dwLowDateTime);
  id.time_ns = 0;
}

// A handle to what is under `name` itself, to look at, not to read or write.
HANDLE open_to_look(const char* name) {
  return CreateFileA(name, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool pf_rename(const char* from, const char* to) {
  return pf_rename_retrying(from, to, move_replacing, sleep_ms);
}

bool pf_put_in_place(const char* from, const char* to) {
  return pf_rename_retrying(from, to, move_replacing_through, sleep_ms);
}

bool pf_remove(const char* name) { return DeleteFileA(name) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; }

bool pf_exists(const char* name) {
  if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) return true;
  unsigned long error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool pf_is_file(const char* name) {
  unsigned long attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::FILE* pf_open(const char* name, bool writing) {
  std::FILE* f = std::fopen(name, writing ? "wb" : "rb");
  // The handle opened, not the name: a console or a pipe is no disk file.
  if (f != nullptr && !writing && GetFileType(handle_of(f)) != FILE_TYPE_DISK) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool pf_file_id(const char* name, PfFileId& id) {
  HANDLE h = open_to_look(name);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(h, &info) &&
               (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  CloseHandle(h);
  if (!known) return false;
  take_id(info, id);
  return true;
}

bool pf_stamp(std::FILE* f, PfFileId& id) {
  HANDLE h = handle_of(f);
  FILETIME written;
  if (!GetFileTime(h, nullptr, nullptr, &written)) return false;
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  std::uint64_t ticks = static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
  ticks -= ticks % (2 * kTicksPerSecond) + kStampBackSeconds * kTicksPerSecond;
  FILETIME stamp;
  stamp.dwLowDateTime = static_cast<DWORD>(ticks);
  stamp.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  BY_HANDLE_FILE_INFORMATION info;
  if (!SetFileTime(h, nullptr, nullptr, &stamp) || !GetFileInformationByHandle(h, &info)) return false;
  take_id(info, id);
  return true;
}

bool pf_sync(std::FILE* f) { return std::fflush(f) == 0 && FlushFileBuffers(handle_of(f)) != 0; }
