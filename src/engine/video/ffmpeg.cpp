#include "engine/video/ffmpeg.h"

#include <dlfcn.h>

namespace tr::ffmpeg {

namespace {

#define TR_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
struct Library {
  const char* soname;
  void* handle = nullptr;
};

struct Loaded {
  Api api;
  std::string error;
  bool ok = false;
};

Loaded LoadAll() {
  Loaded l;
  // By the major versions of the headers built against: another major has another interface.
  Library avutil{TR_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)};
  Library avcodec{TR_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR)};
  Library avformat{TR_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};
  Library swscale{TR_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};
  for (Library* lib : {&avutil, &avcodec, &avformat, &swscale}) {
    // Kept for the rest of the run: decoders may be made and dropped many times.
    lib->handle = dlopen(lib->soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle) {
      const char* why = dlerror();
      l.error = std::string("FFmpeg cannot be loaded: ") + (why ? why : lib->soname);
      return l;
    }
  }
#define TR_FFMPEG_BIND(lib, fn)                                                  \
  l.api.fn = reinterpret_cast<decltype(&::fn)>(dlsym(lib.handle, #fn));         \
  if (!l.api.fn) {                                                               \
    l.error = std::string("FFmpeg's ") + lib.soname + " has no " #fn;            \
    return l;                                                                    \
  }
  TR_FFMPEG_FUNCTIONS(TR_FFMPEG_BIND)
#undef TR_FFMPEG_BIND
  l.ok = true;
  return l;
}
#undef TR_SONAME

}  // namespace

const Api* Load(std::string* error) {
  static const Loaded loaded = LoadAll();
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace tr::ffmpeg
