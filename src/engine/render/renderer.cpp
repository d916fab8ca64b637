/*
 * Draws a scene with OpenGL, once per camera, and UI lists in a separate call. Render drops cached
 * GL objects whose owners have died, orders the cameras and hands each to DrawCamera, which
 * collects a queue, leaves out meshes beyond the view, then draws opaque meshes, sky, see-through
 * meshes and sprites in that order. Meshes and images are uploaded on first use and found again by
 * address. DrawUi shares the texture cache and adds to the counts that Render resets. A GL context
 * must be loaded before a Renderer is built.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/gl.h"
#include "engine/render/render_settings.h"
#include "engine/render/window.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace tr {

namespace {

// The curved horizon and the fog, written once for every shader that draws the world. Their C++
// twins are RenderSettings::Bend and RenderSettings::FogAmount (a window test holds them equal).
const char* kBendGlsl = R"(
uniform vec4 uBend;
uniform vec3 uBendOrigin;
vec3 Bend(vec3 w) {
  vec3 d = w - uBendOrigin;
  return vec3(w.x, w.y - uBend.x * (uBend.y * d.z * d.z + uBend.z * d.x * d.x), w.z);
}
)";

// uFog carries the colour in rgb and the on/off switch in a, which the fragment shaders test
// themselves before they call FogAmount.
const char* kFogGlsl = R"(
uniform vec4 uFog;
uniform vec2 uFogRange;
float FogAmount(float dist) {
  return clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
}
)";

// Attributes 3 to 7 advance once per instance: four matrix columns and a tint. The bend comes
// after the model matrix because it works on world points, and vDist is measured from the bent
// point. Normals take the inverse transpose so they stay perpendicular under uneven scale. With
// uVertexColors at 0 the mix yields white, leaving the tint alone.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uVertexColors;
out vec3 vNormal;
out vec4 vColor;
out float vDist;
void main() {
  mat4 m = mat4(aM0, aM1, aM2, aM3);
  vec3 w = Bend((m * vec4(aPos, 1.0)).xyz);
  vNormal = transpose(inverse(mat3(m))) * aNormal;
  vColor = aTint * mix(vec4(1.0), aColor, uVertexColors);
  vDist = length(w - uCamPos);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// uLightDir is the way the light travels, hence the minus sign. With a red ambient of 0.42 and a
// red light of 1, a face tilted 60 degrees from the light gets 0.42 + 0.5 = 0.92 of its red. Fog
// is mixed in after lighting, so unlit meshes fade as well.
const char* kMeshFs = R"(
in vec3 vNormal;
in vec4 vColor;
in float vDist;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (uLit > 0.5) {
    float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
  }
  if (uFog.a > 0.5) c.rgb = mix(c.rgb, uFog.rgb, FogAmount(vDist));
  oColor = c;
}
)";

// Sprite vertices arrive in world space already, so there is no model matrix and only the bend is
// applied.
const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
  vec3 w = Bend(aPos);
  vUv = aUv;
  vColor = aColor;
  vDist = length(w - uCamPos);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform float uAdditive;
out vec4 oColor;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  if (uFog.a > 0.5) {
    float f = FogAmount(vDist);
    // Added light fades away in fog; blended colour turns into the fog's.
    c.rgb = uAdditive > 0.5 ? c.rgb * (1.0 - f) : mix(c.rgb, uFog.rgb, f);
  }
  oColor = c;
}
)";

// Needs no vertex buffer: the vertex ids give the corners (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen. vY is 0 at the bottom edge and 1 at the top one. With z equal to w
// the depth is 1, the far plane, which the sky pass relies on.
const char* kSkyVs = R"(
out float vY;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vY = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in float vY;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 oColor;
void main() { oColor = mix(uBottom, uTop, clamp(vY, 0.0, 1.0)); }
)";

// Positions are pixels from the top left with y pointing down. On a 1280x720 screen, pixel (640,
// 0) becomes (0, 1), the middle of the top edge. uFlipV set to 1 turns v into 1 - v for pictures
// stored bottom row first.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform float uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

// `parts` follow the version line in order: shared snippets first, then the shader's own body.
GLuint Compile(GLenum type, std::initializer_list<const char*> parts, const char* what) {
  // GLSL wants the version line before everything else, so it is put in front here and not in the
  // snippets. ES also has no default float precision in fragment shaders, hence the extra line.
  std::string src = gl::IsEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  for (const char* part : parts) src += part;
  GLuint s = gl::CreateShader(type);
  const char* p = src.c_str();
  gl::ShaderSource(s, 1, &p, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    gl::GetShaderInfoLog(s, sizeof buf, nullptr, buf);
    gl::DeleteShader(s);
    // The message carries the driver's log, cut to fit the buffer; the shader object has been
    // deleted by then.
    throw std::runtime_error(std::string(what) + " shader does not compile: " + buf);
  }
  return s;
}

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  void Build(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
    id = gl::CreateProgram();
    gl::AttachShader(id, v);
    gl::AttachShader(id, f);
    gl::LinkProgram(id);
    // A shader attached to a program is only marked for deletion and lives until the program goes,
    // so dropping our names here is enough for later clean-up.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048] = {};
      gl::GetProgramInfoLog(id, sizeof buf, nullptr, buf);
      throw std::runtime_error(std::string(what) + " shaders do not link: " + buf);
    }
  }
  // Looks each name up in GL once and keeps the answer. A name the program does not have is kept
  // as -1, which the GL uniform calls silently ignore. Set values only while this program is in
  // use.
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = gl::GetUniformLocation(id, name);
  }
};

// GL copy of one mesh. The weak pointer keeps the cache from holding the mesh alive, and lets
// MeshFor notice a new mesh at an old address.
struct GpuMesh {
  std::weak_ptr<const MeshData> source;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  std::weak_ptr<const Image> source;
  GLuint id = 0;
  // Stands for "nothing uploaded yet", so the first comparison with the image's version leads to
  // an upload.
  uint64_t version = ~0ull;
  int w = 0, h = 0;
  bool badWarned = false;
};

// Ties an off-screen target to the image a camera draws into. The image serves as the key and
// gives the size; the picture itself stays in the target's texture.
struct CameraTarget {
  std::weak_ptr<Image> source;
  std::unique_ptr<RenderTarget> target;
};

void SetBlend(BlendMode m) {
  if (m == BlendMode::Additive) gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The camera's view volume, for leaving out meshes that cannot reach the screen. A mesh is
// tested as a sphere around its bounds, moved by the curved horizon as the vertex shader moves
// its centre and grown by the most the bend can move any other point of it differently, so
// nothing that would show is ever left out.
class ViewVolume {
 public:
  ViewVolume(const Mat4& viewProj, bool bend, const Vec3& bendOrigin) : bend_(bend), origin_(bendOrigin) {
    // glm matrices are indexed column first, so a row has to be gathered across the four columns.
    // Clip space keeps points with -w <= x <= w, and likewise for y and z, which turns into the
    // six sums and differences of rows below.
    auto row = [&](int i) { return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
      // Dividing by the normal's length makes the plane test a distance in world units, which
      // MayShow can compare with a radius.
      const float len = glm::length(Vec3(planes[i]));
      planes_[i] = len > 0 ? planes[i] / len : Vec4(0, 0, 0, 1);  // a degenerate plane keeps everything
    }
  }

  bool MayShow(const MeshData& mesh, const Mat4& model) const {
    Vec3 c(model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1));
    // The longest of the three transformed axes scales the radius, so an unevenly stretched mesh
    // is judged by its largest stretch.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    float r = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * scale;
    if (bend_) {
      const Vec3 d = c - origin_;
      const float a = RenderSettings::bendAmount, b = RenderSettings::bendSideways;
      // A point e away from the centre, with e at most r, drops by a * (2 * d.z * e + e * e) more
      // or less than the centre does, and likewise sideways. With a = 0.002, d.z = 100 and r = 2
      // the centre drops 20 and the sphere grows by 0.002 * (400 + 4) = 0.808. This must use r
      // before it is grown.
      const float spread = std::fabs(a) * (2 * std::fabs(d.z) * r + r * r) + std::fabs(b) * (2 * std::fabs(d.x) * r + r * r);
      c.y -= a * d.z * d.z + b * d.x * d.x;
      r += spread;
    }
    r = r * 1.001f + 0.01f;  // room for the rounding of this test and of the shaders
    // One plane with the whole sphere behind it settles the matter. A sphere outside near a corner
    // may still pass, which costs some drawing but loses nothing.
    for (const Vec4& p : planes_)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }

 private:
  Vec4 planes_[6];
  bool bend_;
  Vec3 origin_;
};

}  // namespace

// --- RenderTarget -------------------------------------------------------------------------------

RenderTarget::RenderTarget(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)) {
  gl::GenTextures(1, &tex_);
  gl::BindTexture(GL_TEXTURE_2D, tex_);
  // A null pointer reserves the storage without filling it.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::GenRenderbuffers(1, &depth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w_, h_);
  // Targets are created in the middle of Render, so the framebuffer in use is remembered and bound
  // again before the status is judged, whether or not creation succeeds.
  GLint prev = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  gl::GenFramebuffers(1, &fbo_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // The destructor does not run for an object whose constructor throws, so the GL objects are
    // released by hand.
    gl::DeleteFramebuffers(1, &fbo_);
    gl::DeleteRenderbuffers(1, &depth_);
    gl::DeleteTextures(1, &tex_);
    throw std::runtime_error("off-screen target " + std::to_string(w_) + "x" + std::to_string(h_) + " is not usable");
  }
}

RenderTarget::~RenderTarget() {
  if (!gl::Loaded()) return;
  gl::DeleteFramebuffers(1, &fbo_);
  gl::DeleteRenderbuffers(1, &depth_);
  gl::DeleteTextures(1, &tex_);
}

void RenderTarget::Bind() const { gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_); }
void RenderTarget::BindScreen() { gl::BindFramebuffer(GL_FRAMEBUFFER, 0); }

Image RenderTarget::ReadPixels() const {
  // Reading binds this target for a moment and then puts back whatever was bound, so it can be
  // called between draws.
  GLint prev = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  Bind();
  Image img = ReadFramebuffer(w_, h_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  return img;
}

// --- Renderer -----------------------------------------------------------------------------------

struct Renderer::Impl {
  Program mesh, sprite, sky, ui;
  GLuint instanceVbo = 0, spriteVao = 0, spriteVbo = 0, uiVao = 0, uiVbo = 0, emptyVao = 0;
  GLuint white = 0;
  // The three caches are keyed by bare address, and an address can be handed out again once its
  // owner is freed. Each entry therefore also holds a weak pointer that must be checked before the
  // entry is used.
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<const Image*, GpuTexture> textures;
  std::unordered_map<const Image*, CameraTarget> targets;
  // Twenty floats per instance: sixteen for the model matrix, column by column, then four for the
  // colour.
  std::vector<float> instanceData;
  // This frame's opaque instances in view, a run of the instance buffer per group, and the
  // see-through ones in view, far to near.
  struct OpaqueRun {
    const MeshGroup* group;
    size_t first, count;
  };
  // The runs and the see-through list point into the renderer's queue, so they are good only until
  // BuildQueue fills it for the next camera.
  std::vector<OpaqueRun> opaqueRuns;
  std::vector<const RenderQueue::Transparent*> transparentShown;
  std::vector<SpriteVertex> spriteData;
  std::vector<UiVertex> uiData;

  GpuMesh& MeshFor(const std::shared_ptr<const MeshData>& m);
  GLuint TextureFor(const std::shared_ptr<const Image>& img, bool* flip);
  void Purge();
};


GpuMesh& Renderer::Impl::MeshFor(const std::shared_ptr<const MeshData>& m) {
  GpuMesh& g = meshes[m.get()];
  // Only identity is compared, not content: a mesh changed in place after its first draw keeps its
  // old GL copy.
  if (g.vao && g.source.lock() == m) return g;
  if (g.vao) {  // the address was reused by another mesh
    gl::DeleteVertexArrays(1, &g.vao);
    gl::DeleteBuffers(1, &g.vbo);
    gl::DeleteBuffers(1, &g.ibo);
  }
  g.source = m;
  std::vector<float> v;
  v.reserve(m->positions.size() * 10);
  // Interleaves position, normal and colour into ten floats per vertex. Normals and colours must
  // be at least as many as the positions, as they are read by the same index.
  for (size_t i = 0; i < m->positions.size(); ++i) {
    const Vec3& p = m->positions[i];
    const Vec3& n = m->normals[i];
    const Color& c = m->colors[i];
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
  }
  gl::GenVertexArrays(1, &g.vao);
  gl::BindVertexArray(g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  const GLsizei stride = 10 * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  gl::GenBuffers(1, &g.ibo);
  // The index buffer binding is recorded in the vertex array, so this has to happen while the
  // mesh's own vertex array is bound.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(uint32_t)), m->indices.data(),
                 GL_STATIC_DRAW);
  // Per-instance model matrix and colour, from the shared instance buffer.
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Only switched on here and set to advance per instance. The pointers are set before each draw
  // in DrawCamera, as every run starts elsewhere in the buffer.
  for (GLuint a = 3; a <= 7; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  g.indexCount = GLsizei(m->indices.size());
  return g;
}

GLuint Renderer::Impl::TextureFor(const std::shared_ptr<const Image>& img, bool* flip) {
  if (flip) *flip = false;
  if (!img) return white;
  auto rt = targets.find(img.get());
  // An image that a camera draws into is shown from its target, and its own pixels are not looked
  // at.
  if (rt != targets.end() && !rt->second.source.expired() && rt->second.target) {
    if (flip) *flip = true;  // GL rows run bottom to top
    return rt->second.target->texture();
  }
  GpuTexture& t = textures[img.get()];
  if (t.id && t.source.lock() != img) t.version = ~0ull;  // address reused
  if (!t.id) gl::GenTextures(1, &t.id);
  t.source = img;
  if (t.version != img->version) {
    // The upload reads width * height * 4 bytes, so a shorter pixel array would be read past its
    // end. The version is left as it is, so the image is checked again on the next use and is
    // uploaded once its size fits.
    if (img->width <= 0 || img->height <= 0 || img->pixels.size() != size_t(img->width) * img->height * 4) {
      if (!t.badWarned) log::Error("image {}x{} has {} bytes of pixels: drawn white", img->width, img->height, img->pixels.size());
      t.badWarned = true;
      return white;
    }
    gl::BindTexture(GL_TEXTURE_2D, t.id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->pixels.data());
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete; a plain linear filter avoids that.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = img->version;
    t.w = img->width;
    t.h = img->height;
  }
  return t.id;
}

// Drops entries whose mesh or image no longer exists. Meshes and textures need explicit GL deletes
// because their structs have no destructors, while erasing a target runs RenderTarget's. Needs the
// GL context, so Render calls it at its start.
void Renderer::Impl::Purge() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired()) {
      gl::DeleteVertexArrays(1, &it->second.vao);
      gl::DeleteBuffers(1, &it->second.vbo);
      gl::DeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.source.expired()) {
      gl::DeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets.begin(); it != targets.end();)
    it = it->second.source.expired() ? targets.erase(it) : std::next(it);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  if (!gl::Loaded()) throw std::runtime_error("the renderer needs a GL context (open a Window first)");
  Impl& d = *impl_;
  d.mesh.Build({kBendGlsl, kMeshVs}, {kFogGlsl, kMeshFs}, "mesh");
  d.sprite.Build({kBendGlsl, kSpriteVs}, {kFogGlsl, kSpriteFs}, "sprite");
  d.sky.Build({kSkyVs}, {kSkyFs}, "sky");
  d.ui.Build({kUiVs}, {kUiFs}, "ui");
  gl::GenBuffers(1, &d.instanceVbo);
  auto makeStream = [](GLuint& vao, GLuint& vbo, int posSize, GLsizei stride) {
    gl::GenVertexArrays(1, &vao);
    gl::BindVertexArray(vao);
    gl::GenBuffers(1, &vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, posSize, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(posSize) * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(posSize + 2) * sizeof(float)));
    gl::BindVertexArray(0);
  };
  // makeStream works out its offsets as position, two texture coordinates and four colour floats
  // with no gaps: 3 + 2 + 4 = 9 for sprites, 2 + 2 + 4 = 8 for UI. Changing either vertex struct
  // means changing the pointers too.
  static_assert(sizeof(SpriteVertex) == 9 * sizeof(float) && sizeof(UiVertex) == 8 * sizeof(float));
  makeStream(d.spriteVao, d.spriteVbo, 3, sizeof(SpriteVertex));
  makeStream(d.uiVao, d.uiVbo, 2, sizeof(UiVertex));
  // The core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes as the sky's does.
  gl::GenVertexArrays(1, &d.emptyVao);
  // One white pixel stands in for a null or badly sized image, so the textured shaders then show
  // the plain vertex colour.
  gl::GenTextures(1, &d.white);
  gl::BindTexture(GL_TEXTURE_2D, d.white);
  const uint8_t px[4] = {255, 255, 255, 255};
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Renderer::~Renderer() {
  if (!gl::Loaded()) return;
  Impl& d = *impl_;
  d.targets.clear();
  for (auto& [k, m] : d.meshes) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
  }
  for (auto& [k, t] : d.textures) gl::DeleteTextures(1, &t.id);
  GLuint bufs[] = {d.instanceVbo, d.spriteVbo, d.uiVbo};
  gl::DeleteBuffers(3, bufs);
  GLuint vaos[] = {d.spriteVao, d.uiVao, d.emptyVao};
  gl::DeleteVertexArrays(3, vaos);
  gl::DeleteTextures(1, &d.white);
  for (GLuint p : {d.mesh.id, d.sprite.id, d.sky.id, d.ui.id}) gl::DeleteProgram(p);
}

void Renderer::BuildQueue(Scene& scene, const Camera& camera, RenderQueue& queue) {
  queue.Clear();
  const Transform* t = camera.transform();
  ViewInfo view;
  view.position = t->position();
  view.right = t->right();
  view.up = t->up();
  view.forward = t->forward();
  view.cullingMask = camera.cullingMask;
  for (Drawable* d : Drawable::Live()) {
    if (d->scene() != &scene || !d->rendererEnabled) continue;
    int layer = d->gameObject()->layer;
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 3 passes when the mask has bit 8 set to one, as 1 << 3 is 8.
    if (layer < 0 || layer > 31 || !(uint32_t(camera.cullingMask) & (1u << layer))) continue;
    d->Collect(view, queue);
  }
  // Drawables come in no drawing order, so the blended parts are sorted once everything has been
  // collected.
  queue.SortTransparent();
  queue.SortSprites();
}

void Renderer::Render(Scene& scene, int width, int height) {
  stats_ = {};
  Impl& d = *impl_;
  d.Purge();
  Camera::SetScreenSize(width, height);
  // What the caller has bound counts as the screen, which need not be framebuffer 0. It is bound
  // again after each picture camera.
  GLint screenFbo = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);

  std::vector<Camera*> cams;
  for (Camera* c : Camera::allCameras())
    if (c->scene() == &scene) cams.push_back(c);
  // Pictures first, so UI showing them this frame shows this frame's picture.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
    // With screen cameras at depths 5 and 0 and a picture camera at depth 9, the order is 9, 0, 5.
    // Cameras of equal depth keep their order from the list.
    if (bool(a->targetImage) != bool(b->targetImage)) return bool(a->targetImage);
    return a->depth < b->depth;
  });
  if (cams.empty()) {
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  for (Camera* c : cams) {
    if (c->targetImage) {
      auto img = c->targetImage;
      if (img->width <= 0 || img->height <= 0) continue;
      CameraTarget& ct = d.targets[img.get()];
      // The target is made anew when the address now belongs to another image or the image has
      // changed size; otherwise it is kept from frame to frame.
      if (!ct.target || ct.source.lock() != img || ct.target->width() != img->width || ct.target->height() != img->height) {
        ct.source = img;
        ct.target = std::make_unique<RenderTarget>(img->width, img->height);
      }
      ct.target->Bind();
      DrawCamera(scene, *c, img->width, img->height);
      gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
    } else {
      DrawCamera(scene, *c, width, height);
    }
  }
}

void Renderer::DrawCamera(Scene& scene, Camera& cam, int width, int height) {
  Impl& d = *impl_;
  ++stats_.cameras;
  gl::Viewport(0, 0, width, height);
  // Clearing obeys the depth mask, so depth writes must be on before the clear below.
  gl::DepthMask(GL_TRUE);
  bool skyPending = false;
  // Depth cleared to the far plane and the sky's triangle lying on it: it passes LEQUAL exactly
  // where no opaque mesh was drawn, and writes no depth.
  auto drawSky = [&] {
    if (!skyPending) return;
    skyPending = false;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(d.sky.id);
    gl::Uniform4f(d.sky.U("uTop"), cam.skyTopColor.r, cam.skyTopColor.g, cam.skyTopColor.b, cam.skyTopColor.a);
    gl::Uniform4f(d.sky.U("uBottom"), cam.skyBottomColor.r, cam.skyBottomColor.g, cam.skyBottomColor.b,
                  cam.skyBottomColor.a);
    gl::BindVertexArray(d.emptyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::DepthMask(GL_TRUE);
    ++stats_.drawCalls;
  };
  switch (cam.clearFlags) {
    case CameraClearFlags::SolidColor: {
      const Color& c = cam.backgroundColor;
      gl::ClearColor(c.r, c.g, c.b, c.a);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Sky:
      // The sky is drawn after the opaque meshes, on the far plane, so it fills only the pixels
      // they left: on a software rasteriser a full-screen pass under the road costs real time.
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      skyPending = true;
      break;
    case CameraClearFlags::DepthOnly:
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  BuildQueue(scene, cam, queue_);
  const Vec3 camPos = cam.transform()->position();
  const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
  // A following bend is centred on the camera being drawn, so each camera sees the horizon curve
  // around itself.
  const Vec3 bendOrigin = RenderSettings::bendFollowsCamera ? camPos : RenderSettings::bendOrigin;
  const bool fogOn = RenderSettings::fog;
  // Sets what the mesh and sprite programs share and leaves the given program in use. uBend packs
  // the switch, bendAmount and bendSideways; a switch of 0 cancels the whole drop in the shader.
  auto common = [&](Program& p) {
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    gl::Uniform3f(p.U("uCamPos"), camPos.x, camPos.y, camPos.z);
    gl::Uniform4f(p.U("uBend"), RenderSettings::bend ? 1.0f : 0.0f, RenderSettings::bendAmount,
                  RenderSettings::bendSideways, 0);
    gl::Uniform3f(p.U("uBendOrigin"), bendOrigin.x, bendOrigin.y, bendOrigin.z);
    const Color& fc = RenderSettings::fogColor;
    gl::Uniform4f(p.U("uFog"), fc.r, fc.g, fc.b, fogOn ? 1.0f : 0.0f);
    gl::Uniform2f(p.U("uFogRange"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  };

  // --- meshes: one instanced draw per mesh and material ---
  // Instances wholly outside the view are left out: they would make no pixel, yet their
  // vertices and triangles cost a software rasteriser as much as those on screen.
  const ViewVolume volume(viewProj, RenderSettings::bend, bendOrigin);
  d.instanceData.clear();
  d.opaqueRuns.clear();
  d.transparentShown.clear();
  size_t packed = 0;
  // Appends one instance and counts it, or appends nothing and returns false. As a result packed
  // is always the index the next visible instance will get.
  auto pack = [&](const MeshInstance& in, const MeshData& mesh) {
    if (!volume.MayShow(mesh, in.model)) {
      ++stats_.culled;
      return false;
    }
    const float* m = &in.model[0][0];
    d.instanceData.insert(d.instanceData.end(), m, m + 16);
    d.instanceData.insert(d.instanceData.end(), {in.color.r, in.color.g, in.color.b, in.color.a});
    ++packed;
    return true;
  };
  for (const MeshGroup& g : queue_.opaque()) {
    // If three instances of one group are collected and one is culled, and the next group shows
    // two, the runs are (0, 2) and (2, 2). A group with nothing in view gets no run and so no
    // draw.
    const size_t first = packed;
    for (const MeshInstance& in : g.instances) pack(in, *g.meshRef);
    if (packed > first) d.opaqueRuns.push_back({&g, first, packed - first});
  }
  // See-through instances follow the opaque ones in the same buffer, so one upload serves both.
  // Entry i of transparentShown sits at transparentFirst + i, because both grow together.
  const size_t transparentFirst = packed;
  for (const auto& t : queue_.transparent())
    if (pack(t.instance, *t.meshRef)) d.transparentShown.push_back(&t);

  if (!d.instanceData.empty()) {
    gl::BindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.instanceData.size() * sizeof(float)), d.instanceData.data(),
                   GL_STREAM_DRAW);
    common(d.mesh);
    Light* light = Light::BrightestIn(&scene);
    // Without a light its colour is zero and only the ambient light remains, so the direction
    // given here does not matter.
    Vec3 ld = light ? v3::Normalized(light->transform()->forward()) : Vec3(0, -1, 0);
    Vec3 lc = light ? Vec3(light->color) * light->intensity : Vec3(0);
    const Color& amb = RenderSettings::ambientLight;
    gl::Uniform3f(d.mesh.U("uLightDir"), ld.x, ld.y, ld.z);
    gl::Uniform3f(d.mesh.U("uLightColor"), lc.x, lc.y, lc.z);
    gl::Uniform3f(d.mesh.U("uAmbient"), amb.r, amb.g, amb.b);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);

    const GLsizei stride = 20 * sizeof(float);
    auto draw = [&](const std::shared_ptr<const MeshData>& mesh, const MeshMaterial& mat, size_t first, size_t count) {
      GpuMesh& gm = d.MeshFor(mesh);
      gl::BindVertexArray(gm.vao);
      gl::BindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      // Neither GL 3.3 nor ES 3.0 can start an instanced draw at a chosen instance, so the
      // pointers are moved instead. For first = 2, column 1 begins at byte 2 * 80 + 16 = 176.
      for (GLuint a = 0; a < 5; ++a)
        gl::VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(first * stride + a * 4 * sizeof(float)));
      gl::Uniform1f(d.mesh.U("uLit"), mat.lit ? 1.0f : 0.0f);
      gl::Uniform1f(d.mesh.U("uVertexColors"), mat.vertexColors ? 1.0f : 0.0f);
      gl::DrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
      ++stats_.drawCalls;
      stats_.instances += int(count);
      stats_.triangles += int(mesh->triangleCount() * count);
    };
    // The sprite and UI passes leave blending on, so it is turned off before the opaque meshes.
    gl::Disable(GL_BLEND);
    for (const Impl::OpaqueRun& r : d.opaqueRuns) draw(r.group->meshRef, r.group->material, r.first, r.count);
    const auto& tr = d.transparentShown;
    if (skyPending) {
      drawSky();
      // The sky pass switched program and turned culling off. The mesh uniforms need no second
      // upload, since GL keeps them with the program.
      gl::UseProgram(d.mesh.id);
      gl::Enable(GL_CULL_FACE);
    }
    if (!tr.empty()) {
      gl::Enable(GL_BLEND);
      SetBlend(BlendMode::Alpha);
      // See-through meshes are still hidden by opaque ones but write no depth, so they cannot hide
      // each other or the sprites that follow.
      gl::DepthMask(GL_FALSE);
      // Far to near; neighbours with the same mesh and material share a draw.
      for (size_t i = 0; i < tr.size();) {
        size_t j = i + 1;
        while (j < tr.size() && tr[j]->material == tr[i]->material) ++j;
        draw(tr[i]->meshRef, tr[i]->material, transparentFirst + i, j - i);
        i = j;
      }
      gl::DepthMask(GL_TRUE);
    }
  }

  drawSky();  // when there were no meshes at all

  // --- shadows, trails, particles, labels ---
  const auto& sprites = queue_.sprites();
  d.spriteData.clear();
  // All batches go into one buffer in queue order, and the loop below walks it with first. An
  // empty batch adds no vertices, so skipping it leaves first correct.
  for (const SpriteBatch& b : sprites) d.spriteData.insert(d.spriteData.end(), b.vertices.begin(), b.vertices.end());
  if (!d.spriteData.empty()) {
    gl::BindBuffer(GL_ARRAY_BUFFER, d.spriteVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.spriteData.size() * sizeof(SpriteVertex)), d.spriteData.data(),
                   GL_STREAM_DRAW);
    common(d.sprite);
    gl::Uniform1i(d.sprite.U("uTex"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(d.spriteVao);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    // Sprites show from both sides, whichever way their triangles wind.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    GLint first = 0;
    for (const SpriteBatch& b : sprites) {
      GLsizei n = GLsizei(b.vertices.size());
      if (n == 0) continue;
      SetBlend(b.blend);
      // Tells the shader how fog should act on this batch; it has to agree with the blend mode
      // just set.
      gl::Uniform1f(d.sprite.U("uAdditive"), b.blend == BlendMode::Additive ? 1.0f : 0.0f);
      gl::BindTexture(GL_TEXTURE_2D, d.TextureFor(b.image, nullptr));
      gl::DrawArrays(GL_TRIANGLES, first, n);
      ++stats_.drawCalls;
      stats_.triangles += n / 3;
      first += n;
    }
    gl::DepthMask(GL_TRUE);
  }
  gl::BindVertexArray(0);
}

// Blocks until GL has carried out every command given so far.
void Renderer::Finish() { gl::Finish(); }

void Renderer::DrawUi(const UiDrawList& list, int width, int height) {
  Impl& d = *impl_;
  d.uiData.clear();
  for (const UiBatch& b : list.batches()) d.uiData.insert(d.uiData.end(), b.vertices.begin(), b.vertices.end());
  // Returns before any GL state is touched; the size test also keeps the shader from dividing by
  // zero.
  if (d.uiData.empty() || width <= 0 || height <= 0) return;
  gl::Viewport(0, 0, width, height);
  gl::BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.uiData.size() * sizeof(UiVertex)), d.uiData.data(), GL_STREAM_DRAW);
  gl::UseProgram(d.ui.id);
  gl::Uniform2f(d.ui.U("uScreen"), float(width), float(height));
  gl::Uniform1i(d.ui.U("uTex"), 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindVertexArray(d.uiVao);
  // With no depth test, batches paint over one another in list order. The list goes to whatever
  // framebuffer is bound.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  SetBlend(BlendMode::Alpha);
  GLint first = 0;
  for (const UiBatch& b : list.batches()) {
    GLsizei n = GLsizei(b.vertices.size());
    if (n == 0) continue;
    bool flip = false;
    // TextureFor also reports whether the image is a camera's picture, so it must run before
    // uFlipV is set. For such a picture v = 0.25 is read at 0.75, which turns it upright.
    gl::BindTexture(GL_TEXTURE_2D, d.TextureFor(b.image, &flip));
    gl::Uniform1f(d.ui.U("uFlipV"), flip ? 1.0f : 0.0f);
    gl::DrawArrays(GL_TRIANGLES, first, n);
    ++stats_.drawCalls;
    stats_.triangles += n / 3;
    first += n;
  }
  gl::BindVertexArray(0);
}

}  // namespace tr
