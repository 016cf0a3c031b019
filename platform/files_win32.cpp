// The file operations on Windows.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/flush_win32.h"
#include "platform/links_win32.h"
#include "platform/retry.h"

static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorSharingViolation == ERROR_SHARING_VIOLATION);

PfFlushFn pf_flush_buffers = FlushFileBuffers;

namespace {

// Every share the C runtime's fopen gives, so that the files open for other
// programs (a viewer, a scanner) as they did.
constexpr DWORD kShareAsRuntime = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

unsigned long move_replacing(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : GetLastError();
}

unsigned long move_new(const char* from, const char* to) {
  return MoveFileExA(from, to, 0) != 0 ? 0 : GetLastError();
}

unsigned long move_replacing_through(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ? 0 : GetLastError();
}

void sleep_ms(unsigned ms) { Sleep(ms); }

// GetFileInformationByHandleEx, where the system has it (from Vista on):
// looked up, not imported, so that the program starts on every Windows.
using InfoExFn = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

InfoExFn info_ex_fn() {
  static InfoExFn fn = reinterpret_cast<InfoExFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFileInformationByHandleEx")));
  return fn;
}

// Room for the longest path a folder of the host's may have, in characters;
// a longer one is taken as one the system cannot tell.
constexpr DWORD kPathRoom = 1024;

struct PathOf {
  FILE_NAME_INFO info;
  WCHAR room[kPathRoom];
};

// Where `h` lies on its volume ("\folder\NAME"), what the handle was opened
// as once every link on the way was followed; its length in characters, 0
// when the system cannot tell. One question to the system, where the full
// path with its drive would take several.
DWORD path_of(HANDLE h, PathOf& path) {
  InfoExFn fn = info_ex_fn();
  if (fn == nullptr || !fn(h, FileNameInfo, &path, sizeof path)) return 0;
  DWORD n = path.info.FileNameLength / sizeof(WCHAR);
  return n < kPathRoom ? n : 0;
}

// Where the current folder lies, without a backslash at the end; looked up
// once, as the program never changes its folder. nullptr when it cannot tell.
const WCHAR* current_folder(DWORD& length) {
  static PathOf folder;
  static DWORD n = 0;
  static bool looked = false;
  if (!looked) {
    looked = true;
    HANDLE h = CreateFileA(".", FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      n = path_of(h, folder);
      CloseHandle(h);
    }
    if (n > 0 && folder.info.FileName[n - 1] == L'\\') --n;  // the root of a volume
  }
  length = n;
  return n > 0 ? folder.info.FileName : nullptr;
}

// True when the `n` characters at `path` are `name`, ASCII letters in
// either case (the file system keeps the case the file was made with).
bool same_name(const WCHAR* path, DWORD n, const char* name) {
  DWORD k = 0;
  for (; k < n && name[k] != '\0'; ++k) {
    WCHAR x = path[k] >= L'A' && path[k] <= L'Z' ? path[k] - L'A' + L'a' : path[k];
    char y = name[k] >= 'A' && name[k] <= 'Z' ? name[k] - 'A' + 'a' : name[k];
    if (x != static_cast<unsigned char>(y)) return false;
  }
  return k == n && name[k] == '\0';
}

// A C stream on handle `h`, which it then owns; on failure `h` is closed.
std::FILE* stream_on(HANDLE h, bool writing) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, writing ? "wb" : "rb");
  if (f == nullptr) _close(fd);
  return f;
}

HANDLE handle_of(std::FILE* f) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))); }

std::int64_t ticks(const FILETIME& t) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime);
}

// The identity of open file `h`, and its age: the latest of its last write,
// its creation and its change time (FAT keeps none, and systems before
// Vista cannot give it). A copy that keeps the last-write time is a file
// made or written now: its change time, and where it is new its creation
// time, say so.
void take_id(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info, PfFileId& id) {
  id.volume = info.dwVolumeSerialNumber;
  id.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  id.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  id.time = ticks(info.ftLastWriteTime);
  id.time_ns = 0;
  std::int64_t created = ticks(info.ftCreationTime);
  id.age = created > id.time ? created : id.time;
  id.age_ns = 0;
  FILE_BASIC_INFO basic;
  InfoExFn fn = info_ex_fn();
  if (fn != nullptr && fn(h, FileBasicInfo, &basic, sizeof basic) && basic.ChangeTime.QuadPart > id.age)
    id.age = basic.ChangeTime.QuadPart;
}

// A handle to what is under `name` itself, to look at, not to read or write.
HANDLE open_to_look(const char* name) {
  return CreateFileA(name, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool pf_opened_elsewhere(HANDLE h, const char* name) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  if (std::strpbrk(name, "\\/:") != nullptr) return false;
  DWORD length = 0;
  const WCHAR* folder = current_folder(length);
  static PathOf path;
  DWORD n = folder != nullptr ? path_of(h, path) : 0;
  if (n == 0) return false;
  const WCHAR* at = path.info.FileName;
  return !(n > length + 1 && std::memcmp(at, folder, length * sizeof(WCHAR)) == 0 && at[length] == L'\\' &&
           same_name(at + length + 1, n - length - 1, name));
}

bool pf_linked(const char* name) {
  // Opened as what is under the name itself: nothing there, nothing linked.
  HANDLE h = open_to_look(name);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool elsewhere = pf_opened_elsewhere(h, name);
  CloseHandle(h);
  return elsewhere;
}

bool pf_rename(const char* from, const char* to) {
  // Under Wine a rename of a link moves the file it leads to; a link under
  // `to` is replaced itself, as on Windows.
  if (pf_linked(from)) return false;
  return pf_rename_retrying(from, to, move_replacing, sleep_ms);
}

bool pf_rename_own(const char* from, const char* to) {
  return pf_rename_retrying(from, to, move_replacing, sleep_ms);
}

bool pf_rename_new(const char* from, const char* to) {
  // Where anything is under `to` the move fails at once (a file that exists
  // is no file held open). Under Wine a link that leads nowhere looks like
  // nothing there, and is replaced itself.
  return pf_rename_retrying(from, to, move_new, sleep_ms);
}

bool pf_put_in_place(const char* from, const char* to) {
  // The work file was made new by this run, and the input it replaces was
  // opened and looked at: neither is a link.
  return pf_rename_retrying(from, to, move_replacing_through, sleep_ms);
}

bool pf_remove(const char* name) {
  if (pf_linked(name)) return false;
  return DeleteFileA(name) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool pf_exists(const char* name) {
  if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) return true;
  unsigned long error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool pf_is_file(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 && !pf_linked(name);
}

std::FILE* pf_open(const char* name, bool writing) {
  // Opened as what is under the name (a link itself, never what it leads
  // to), then looked at before a byte is read or written.
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
  HANDLE h = CreateFileA(name, access, kShareAsRuntime, nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Made new where nothing is: under Wine a link that leads nowhere looks
    // like nothing, and only this way is nothing made through it.
    if (!writing || GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
    h = CreateFileA(name, access, kShareAsRuntime, nullptr, CREATE_NEW, flags, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : stream_on(h, true);
  }
  // A disk file, not a link; a device (the null device) is written as it is,
  // but a console or a pipe is never read.
  DWORD type = GetFileType(h);
  bool refused = type == FILE_TYPE_DISK ? pf_opened_elsewhere(h, name) || (writing && !SetEndOfFile(h))
                                        : !writing || type != FILE_TYPE_CHAR;
  if (refused) {
    CloseHandle(h);
    return nullptr;
  }
  return stream_on(h, writing);
}

bool pf_file_id(const char* name, PfFileId& id) {
  HANDLE h = open_to_look(name);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(h, &info) &&
               (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  if (known) take_id(h, info, id);
  CloseHandle(h);
  return known;
}

bool pf_opened_id(const char* name, PfFileId& id) { return pf_file_id(name, id); }

bool pf_looks_like(const char* name, const PfFileId& id) {
  // A query by the name alone: under Wine no round trip to its server.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  std::uint64_t size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return size == id.size && ticks(data.ftLastWriteTime) == id.time;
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
  take_id(h, info, id);
  return true;
}

bool pf_sync(std::FILE* f) { return std::fflush(f) == 0 && pf_flush_buffers(handle_of(f)) != 0; }
