// Makes one call of the program fail, for end-to-end cases of failures that a
// test directory cannot produce on demand (Linux only, through LD_PRELOAD).
//
//   CHAMFER_FAULT=CALL:NAME:N   the Nth call of CALL (fopen or rename) on the
//                               file NAME (for rename: the new name) fails
//                               with EACCES; every other call goes through.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int calls = 0;

// True when this call of `call` on `name` is the one to fail.
bool should_fail(const char* call, const char* name) {
  const char* spec = std::getenv("CHAMFER_FAULT");
  if (spec == nullptr || name == nullptr) return false;
  std::size_t call_len = std::strlen(call);
  if (std::strncmp(spec, call, call_len) != 0 || spec[call_len] != ':') return false;
  const char* target = spec + call_len + 1;
  const char* last_colon = std::strrchr(target, ':');
  if (last_colon == nullptr) return false;
  std::size_t name_len = static_cast<std::size_t>(last_colon - target);
  if (std::strlen(name) != name_len || std::strncmp(name, target, name_len) != 0) return false;
  return ++calls == std::atoi(last_colon + 1);
}

template <typename F>
F next(const char* symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
  if (should_fail("fopen", path)) {
    errno = EACCES;
    return nullptr;
  }
  return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

int rename(const char* from, const char* to) {
  if (should_fail("rename", to)) {
    errno = EACCES;
    return -1;
  }
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
