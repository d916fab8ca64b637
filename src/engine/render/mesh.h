// Triangle meshes on the CPU: the built-in unit shapes and indexed meshes loaded from JSON
// resources. Front faces wind counter-clockwise as seen on screen (the renderer culls the
// others); world axes are left-handed, so that is clockwise by the right-hand rule.
//
// A mesh resource ("Meshes/Ramp" is assets/meshes/Ramp.json):
//   { "positions": [[x,y,z], ...], "normals": [[x,y,z], ...] (optional: flat shading),
//     "colors": [[r,g,b(,a)] or "#rrggbb", ...] (optional), "indices": [0,1,2, ...] (optional:
//     the positions are a triangle list) }
// With normals given, each triangle is turned to face the way its normals point, so the winding
// in the file does not matter.
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tr {

struct MeshData {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;  // white when the source had none
  std::vector<uint32_t> indices;
  Vec3 boundsMin{0}, boundsMax{0};
  size_t triangleCount() const { return indices.size() / 3; }
};

class Meshes {
 public:
  // A built-in shape ("box", "wedge", "cylinder", "sphere", "plane", "quad") or a mesh resource
  // path; loaded once. Throws DataError naming the file and JSON path of a malformed resource.
  static std::shared_ptr<const MeshData> Get(const std::string& name);
  static bool IsBuiltin(const std::string& name);
  // Builds a mesh from a parsed resource; `file` and `text` name the source in errors.
  static std::shared_ptr<MeshData> FromJson(const std::string& file, const std::string& text);
  static void ClearCache();
};

// Fills normals and bounds and fixes the winding to agree with the normals.
void FinishMesh(MeshData& m, bool normalsGiven);

}  // namespace tr
