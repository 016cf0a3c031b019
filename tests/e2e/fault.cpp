// Makes calls of the program fail, for end-to-end cases of failures that a
// test directory cannot produce on demand (Linux only, through LD_PRELOAD).
//
//   CHAMFER_FAULT=CALL:NAME:N   the Nth call of CALL (fopen or rename) on the
//                               file NAME (for rename: the new name) fails
//                               with EACCES; every other call goes through.
//                               For fopen, every opening of NAME counts, by
//                               fopen or by open.
//   CHAMFER_FAULT=CALL:NAME:K:B on the stream of the Kth fopen of NAME, CALL
//                               (fread or fwrite) passes B bytes and then
//                               fails with EIO (fread) or ENOSPC (fwrite),
//                               setting the stream's error: a read that
//                               reaches byte B returns what comes before it
//                               and the next read fails, even at the end of
//                               the file; a write that reaches byte B writes
//                               what comes before it and fails. The stream
//                               may come from fopen or from open and fdopen.
//   CHAMFER_FAULT=fsync:NAME:K  the fsync of the file from the Kth opening
//                               of NAME (by fopen or open) fails with EIO.
//   CHAMFER_FAULT_UNMET=report  a fault asked for that never came about by
//                               the end of the run (its call never made, its
//                               bytes never reached) is said on standard
//                               error, "fault library: CHAMFER_FAULT=...
//                               never came about": a case whose fault misses
//                               its call tests nothing.
//   CHAMFER_SIGNAL=SIG:N        just before the Nth file call of the run, of
//                               any name (open, fopen, fread, fwrite, fclose,
//                               close, rename, unlink, flock, pread, pwrite,
//                               futimens, fsync), the program
//                               sends itself SIG: KILL (it dies there, the
//                               call not made) or STOP (it waits there, the
//                               call not yet made, until it gets SIGCONT).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fault asked for, parsed at first use.
struct Fault {
  bool parsed = false;
  char call[16] = "";
  char name[256] = "";
  int nth = 0;           // the call (fopen, rename) or the opening (fread, fwrite)
  long long bytes = -1;  // fread, fwrite: bytes that go through first
};

Fault fault;
int calls = 0;              // calls of fopen or rename on the name so far
int opens = 0;              // fopen calls on the name so far
std::FILE* stream = nullptr;  // fread, fwrite: the stream of the Kth fopen
long long passed = 0;       // bytes that went through it
bool broken = false;        // its call has failed
bool met = false;           // the fault has come about

const Fault& the_fault() {
  if (fault.parsed) return fault;
  fault.parsed = true;
  const char* spec = std::getenv("CHAMFER_FAULT");
  if (spec == nullptr) return fault;
  const char* colon = std::strchr(spec, ':');
  const char* last = std::strrchr(spec, ':');
  if (colon == nullptr || colon == last) return fault;
  std::size_t call_len = static_cast<std::size_t>(colon - spec);
  if (call_len >= sizeof fault.call) return fault;
  std::memcpy(fault.call, spec, call_len);
  const char* name_end = last;
  bool stream_call = std::strcmp(fault.call, "fread") == 0 || std::strcmp(fault.call, "fwrite") == 0;
  if (stream_call) {
    fault.bytes = std::atoll(last + 1);
    name_end = colon + 1;
    for (const char* p = colon + 1; p < last; ++p)
      if (*p == ':') name_end = p;
    if (name_end == colon + 1) return fault;
    fault.nth = std::atoi(name_end + 1);
  } else {
    fault.nth = std::atoi(last + 1);
  }
  std::size_t name_len = static_cast<std::size_t>(name_end - (colon + 1));
  if (name_len >= sizeof fault.name) return fault;
  std::memcpy(fault.name, colon + 1, name_len);
  return fault;
}

// CHAMFER_SIGNAL, parsed at first use: the signal and the call it comes at.
int signal_number = -1;  // -1 until parsed; 0 when there is none
long signal_at = 0;
long file_calls = 0;

// Counts a file call and sends the signal asked for when it is its turn.
void file_call() {
  if (signal_number < 0) {
    signal_number = 0;
    const char* asked = std::getenv("CHAMFER_SIGNAL");
    if (asked != nullptr && std::strncmp(asked, "KILL:", 5) == 0) signal_number = SIGKILL;
    if (asked != nullptr && std::strncmp(asked, "STOP:", 5) == 0) signal_number = SIGSTOP;
    if (signal_number != 0) signal_at = std::atol(asked + 5);
  }
  if (signal_number != 0 && ++file_calls == signal_at) raise(signal_number);
}

int opened_fd = -1;  // fread, fwrite: the descriptor of the Kth open of the name
int sync_fd = -1;    // fsync: the descriptor of the Kth opening of the name

bool is_call(const char* call) { return std::strcmp(the_fault().call, call) == 0; }

bool on_name(const char* name) { return name != nullptr && std::strcmp(the_fault().name, name) == 0; }

// True when this call of `call` on `name` is the one to fail.
bool should_fail(const char* call, const char* name) {
  bool now = is_call(call) && on_name(name) && ++calls == the_fault().nth;
  met = met || now;
  return now;
}

// How many of `want` bytes may go through the chosen stream; 0 once they
// are used up, when the call fails.
std::size_t allowance(std::FILE* f, const char* call, std::size_t want, int error) {
  if (f != stream || !is_call(call)) return want;
  long long left = the_fault().bytes - passed;
  if (left <= 0) {
    broken = true;
    met = true;
    errno = error;
    return 0;
  }
  return want < static_cast<unsigned long long>(left) ? want : static_cast<std::size_t>(left);
}

// At the end of the run (exit runs it, a kill does not): a fault asked for
// that never came about, said when CHAMFER_FAULT_UNMET asks for it.
[[gnu::destructor]] void report_unmet() {
  const char* spec = std::getenv("CHAMFER_FAULT");
  const char* asked = std::getenv("CHAMFER_FAULT_UNMET");
  if (spec == nullptr || asked == nullptr || std::strcmp(asked, "report") != 0 || met) return;
  char line[400];
  int n = std::snprintf(line, sizeof line, "fault library: CHAMFER_FAULT=%s never came about\n", spec);
  if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}

template <typename F>
F next(const char* symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" {

static int open_file(const char* symbol, const char* path, int flags, va_list rest) {
  file_call();
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
  if (should_fail("fopen", path)) {
    errno = EACCES;
    return -1;
  }
  int fd = next<int (*)(const char*, int, ...)>(symbol)(path, flags, mode);
  if (fd >= 0 && (is_call("fread") || is_call("fwrite")) && on_name(path) && ++opens == the_fault().nth)
    opened_fd = fd;
  if (fd >= 0 && is_call("fsync") && on_name(path) && ++opens == the_fault().nth) sync_fd = fd;
  return fd;
}

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  int fd = open_file("open", path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  int fd = open_file("open64", path, flags, rest);
  va_end(rest);
  return fd;
}

FILE* fdopen(int fd, const char* mode) {
  FILE* f = next<FILE* (*)(int, const char*)>("fdopen")(fd, mode);
  if (f != nullptr && fd == opened_fd) {
    opened_fd = -1;
    stream = f;
    passed = 0;
    broken = false;
  }
  return f;
}

int close(int fd) {
  file_call();
  if (fd == sync_fd) sync_fd = -1;
  return next<int (*)(int)>("close")(fd);
}

int fsync(int fd) {
  file_call();
  if (fd == sync_fd) {
    met = true;
    errno = EIO;
    return -1;
  }
  return next<int (*)(int)>("fsync")(fd);
}

int futimens(int fd, const struct timespec times[2]) {
  file_call();
  return next<int (*)(int, const struct timespec*)>("futimens")(fd, times);
}

ssize_t pread(int fd, void* data, size_t n, off_t at) {
  file_call();
  return next<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, data, n, at);
}

ssize_t pread64(int fd, void* data, size_t n, off64_t at) {
  file_call();
  return next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, data, n, at);
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t at) {
  file_call();
  return next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, n, at);
}

ssize_t pwrite64(int fd, const void* data, size_t n, off64_t at) {
  file_call();
  return next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, n, at);
}

int unlink(const char* path) {
  file_call();
  return next<int (*)(const char*)>("unlink")(path);
}

int flock(int fd, int operation) {
  file_call();
  return next<int (*)(int, int)>("flock")(fd, operation);
}

FILE* fopen(const char* path, const char* mode) {
  file_call();
  if (should_fail("fopen", path)) {
    errno = EACCES;
    return nullptr;
  }
  FILE* f = next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
  if (f != nullptr && is_call("fsync") && on_name(path) && ++opens == the_fault().nth) sync_fd = fileno(f);
  if (f != nullptr && (is_call("fread") || is_call("fwrite")) && on_name(path) && ++opens == the_fault().nth) {
    stream = f;
    passed = 0;
    broken = false;
  }
  return f;
}

int fclose(FILE* f) {
  file_call();
  if (f == stream) stream = nullptr;
  if (fileno(f) == sync_fd) sync_fd = -1;
  return next<int (*)(FILE*)>("fclose")(f);
}

int rename(const char* from, const char* to) {
  file_call();
  if (should_fail("rename", to)) {
    errno = EACCES;
    return -1;
  }
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

size_t fread(void* data, size_t size, size_t count, FILE* f) {
  file_call();
  if (f != stream || size == 0) return next<size_t (*)(void*, size_t, size_t, FILE*)>("fread")(data, size, count, f);
  // The program reads bytes: whole items of any other size are let through.
  std::size_t n = allowance(f, "fread", size * count, EIO) / size;
  if (n == 0) return 0;
  std::size_t got = next<size_t (*)(void*, size_t, size_t, FILE*)>("fread")(data, size, n, f);
  passed += static_cast<long long>(got * size);
  return got;
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* f) {
  file_call();
  if (f != stream || size == 0)
    return next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, count, f);
  std::size_t n = allowance(f, "fwrite", size * count, ENOSPC) / size;
  if (n == 0) return 0;
  std::size_t put = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, n, f);
  passed += static_cast<long long>(put * size);
  if (put < count) {
    broken = true;
    met = true;
    errno = ENOSPC;
  }
  return put;
}

int ferror(FILE* f) {
  if (f == stream && broken) return 1;
  return next<int (*)(FILE*)>("ferror")(f);
}

}  // extern "C"
