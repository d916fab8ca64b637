// The GL entry points the renderer uses, loaded at run time through SDL so one build works on
// an OpenGL ES 3.0 context and on a desktop GL 3.3 core context. Only render/ includes this.
#pragma once
// Must come before the include, because gl3.h switches its prototypes on when this macro is
// undefined. With 0 the header still gives the types, constants and pointer typedefs but declares
// no gl functions, so calls made through this header need no GL library at link time. They go
// through the pointers below, which carry the GL names without the prefix: tr::gl::Clear is what
// Load fetches as "glClear". A source that includes gl3.h earlier by itself gets the prototypes
// after all, as the include guard empties the second include.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// X(return type, name, parameters)
#define TR_GL_FUNCTIONS(X)                                                                            \
  X(void, ActiveTexture, (GLenum))                                                                    \
  X(void, AttachShader, (GLuint, GLuint))                                                             \
  X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                        \
  X(void, BindBuffer, (GLenum, GLuint))                                                               \
  X(void, BindFramebuffer, (GLenum, GLuint))                                                          \
  X(void, BindRenderbuffer, (GLenum, GLuint))                                                         \
  X(void, BindTexture, (GLenum, GLuint))                                                              \
  X(void, BindVertexArray, (GLuint))                                                                  \
  X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                                        \
  X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                      \
  X(GLenum, CheckFramebufferStatus, (GLenum))                                                         \
  X(void, Clear, (GLbitfield))                                                                        \
  X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                           \
  X(void, CompileShader, (GLuint))                                                                    \
  X(GLuint, CreateProgram, (void))                                                                    \
  X(GLuint, CreateShader, (GLenum))                                                                   \
  X(void, CullFace, (GLenum))                                                                         \
  X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                    \
  X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                               \
  X(void, DeleteProgram, (GLuint))                                                                    \
  X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                              \
  X(void, DeleteShader, (GLuint))                                                                     \
  X(void, DeleteTextures, (GLsizei, const GLuint*))                                                   \
  X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                               \
  X(void, DepthFunc, (GLenum))                                                                        \
  X(void, DepthMask, (GLboolean))                                                                     \
  X(void, Disable, (GLenum))                                                                          \
  X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                       \
  X(void, DrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei))                     \
  X(void, Enable, (GLenum))                                                                           \
  X(void, EnableVertexAttribArray, (GLuint))                                                          \
  X(void, Finish, (void))                                                                             \
  X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                  \
  X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                              \
  X(void, FrontFace, (GLenum))                                                                        \
  X(void, GenBuffers, (GLsizei, GLuint*))                                                             \
  X(void, GenFramebuffers, (GLsizei, GLuint*))                                                        \
  X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                       \
  X(void, GenTextures, (GLsizei, GLuint*))                                                            \
  X(void, GenVertexArrays, (GLsizei, GLuint*))                                                        \
  X(GLenum, GetError, (void))                                                                         \
  X(void, GetIntegerv, (GLenum, GLint*))                                                              \
  X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                    \
  X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                     \
  X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                     \
  X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                      \
  X(const GLubyte*, GetString, (GLenum))                                                              \
  X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                               \
  X(void, LinkProgram, (GLuint))                                                                      \
  X(void, PixelStorei, (GLenum, GLint))                                                               \
  X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                        \
  X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                    \
  X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                        \
  X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))   \
  X(void, TexParameteri, (GLenum, GLenum, GLint))                                                     \
  X(void, Uniform1f, (GLint, GLfloat))                                                                \
  X(void, Uniform1i, (GLint, GLint))                                                                  \
  X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                                       \
  X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                              \
  X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                     \
  X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                              \
  X(void, UseProgram, (GLuint))                                                                       \
  X(void, VertexAttribDivisor, (GLuint, GLuint))                                                      \
  X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))              \
  X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

namespace tr::gl {

// Turns one table row into a pointer declaration: X(void, Clear, (GLbitfield)) becomes extern
// void(GL_APIENTRY* Clear)(GLbitfield). The parameter list is a single macro argument because its
// own parentheses hide the commas, so a row must keep them, and a function without parameters is
// written (void). Without extern each source that includes this header would define the pointers
// again and the link would fail on duplicates; the one definition is in gl.cpp. GL_APIENTRY gives
// the pointer the calling convention of the driver's function, which matters on platforms where it
// differs from the default.
#define TR_GL_DECLARE(ret, name, params) extern ret(GL_APIENTRY* name) params;
// The same table is expanded three times: here for the declarations, in gl.cpp for the definitions
// and inside Load for the lookups. A new GL call therefore needs just one new row, and the three
// cannot drift apart. Each row is also a requirement: a context that lacks the function makes Load
// fail, even if nothing ever calls it. Rows are looked up in table order, which decides the name
// reported when several are missing.
TR_GL_FUNCTIONS(TR_GL_DECLARE)
#undef TR_GL_DECLARE

// Loads every entry point from the current context; answers the name of the first one missing
// (empty when all were found).
std::string Load(void* (*getProc)(const char*));
// True only after a Load that found every entry point. It is false before the first call and again
// after a failed one, even though some pointers may be set by then. Check it before using the
// pointers when the context may not have come up, since calling a null one is undefined behaviour.
bool Loaded();
// True on an OpenGL ES context (shaders then start "#version 300 es").
bool IsEs();
// Only stores the flag that IsEs answers. Load neither sets it nor asks the context, and it starts
// as true, so whoever creates a desktop context has to pass false before shader sources are chosen
// by it.
void SetEs(bool es);

}  // namespace tr::gl
