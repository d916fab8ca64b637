// What the drawable components hand the renderer each frame, built on the CPU so it can be
// checked headless: mesh instances grouped by mesh and material, and camera-facing or flat
// geometry (shadows, trails, particles, labels) grouped by image and blending.
#pragma once
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/ui_draw.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace tr {

// The camera a queue is built for.
struct ViewInfo {
  Vec3 position{0};
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  int cullingMask = -1;  // layers this camera draws
};

struct MeshMaterial {
  const MeshData* mesh = nullptr;
  bool lit = true;
  bool vertexColors = false;
  bool operator==(const MeshMaterial&) const = default;
};

struct MeshInstance {
  Mat4 model{1};
  Color color{1};
};

struct MeshGroup {
  MeshMaterial material;
  std::shared_ptr<const MeshData> meshRef;  // keeps the mesh alive until drawn
  std::vector<MeshInstance> instances;
};

enum class BlendMode { Alpha, Additive };

// Drawing order of the sprite-like passes, after all opaque meshes.
enum class SpriteLayer { Shadows = 0, Trails = 1, Particles = 2, Labels = 3 };

struct SpriteVertex {
  Vec3 pos;
  Vec2 uv;
  Color color;
};

struct SpriteBatch {
  std::shared_ptr<const Image> image;  // null: plain colour
  BlendMode blend = BlendMode::Alpha;
  SpriteLayer layer = SpriteLayer::Particles;
  std::vector<SpriteVertex> vertices;  // triangles
};

class RenderQueue {
 public:
  void Clear();
  // Opaque instances share one instanced draw per mesh and material; see-through ones are
  // drawn after, farthest first.
  void AddMesh(const std::shared_ptr<const MeshData>& mesh, bool lit, bool vertexColors, const Mat4& model,
               const Color& color, float viewDistance);
  // The vertex list of the batch for this image, blending and layer (made on first use).
  std::vector<SpriteVertex>& Sprites(const std::shared_ptr<const Image>& image, BlendMode blend, SpriteLayer layer);
  // A quad from four corners in order (around the edge) with the image's full area.
  void AddQuad(std::vector<SpriteVertex>& out, const Vec3 corners[4], const Color& color,
               Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});

  const std::vector<MeshGroup>& opaque() const { return opaque_; }
  struct Transparent {
    MeshMaterial material;
    std::shared_ptr<const MeshData> meshRef;
    MeshInstance instance;
    float distance;
  };
  // Farthest first once SortTransparent ran.
  const std::vector<Transparent>& transparent() const { return transparent_; }
  void SortTransparent();
  // In drawing order once SortSprites ran.
  const std::vector<SpriteBatch>& sprites() const { return sprites_; }
  void SortSprites();
  size_t instanceCount() const;

 private:
  std::vector<MeshGroup> opaque_;
  std::vector<Transparent> transparent_;
  std::vector<SpriteBatch> sprites_;
  struct KeyHash {
    size_t operator()(const MeshMaterial& m) const {
      return std::hash<const void*>()(m.mesh) ^ (size_t(m.lit) << 1) ^ (size_t(m.vertexColors) << 2);
    }
  };
  std::unordered_map<MeshMaterial, size_t, KeyHash> groupIndex_;
};

}  // namespace tr
