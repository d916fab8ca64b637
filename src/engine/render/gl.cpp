/*
 * Defines the GL function pointers, null until Load fills them through the caller's lookup, and
 * holds the loaded and ES flags.
 */
#include "engine/render/gl.h"

namespace tr::gl {

#define TR_GL_DEFINE(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
TR_GL_FUNCTIONS(TR_GL_DEFINE)
#undef TR_GL_DEFINE

namespace {
bool loaded = false;
bool es = true;
}  // namespace

// A failure returns at once: earlier pointers are already replaced, later ones keep their old
// value.
std::string Load(void* (*getProc)(const char*)) {
  loaded = false;
#define TR_GL_LOAD(ret, fn, params)                                      \
  fn = reinterpret_cast<ret(GL_APIENTRY*) params>(getProc("gl" #fn));    \
  if (!fn) return "gl" #fn;
  TR_GL_FUNCTIONS(TR_GL_LOAD)
#undef TR_GL_LOAD
  loaded = true;
  return {};
}

bool Loaded() { return loaded; }
bool IsEs() { return es; }
void SetEs(bool e) { es = e; }

}  // namespace tr::gl
