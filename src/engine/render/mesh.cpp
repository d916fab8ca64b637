/*
 * Makes triangle meshes, either computed as fixed unit shapes or read from JSON text, and shares
 * them by name through a cache behind a mutex. The shape functions leave winding and bounds to
 * FinishMesh, which turns triangles to agree with their normals and measures the box around them.
 * Get ties the steps together: look up, build, finish, name, store. FromJson finishes its own
 * result, so Get calls FinishMesh only for the built-in shapes.
 */
#include "engine/render/mesh.h"

#include "engine/core/data_error.h"
#include "engine/scene/prefab.h"

#include <map>
#include <mutex>

namespace tr {

namespace {

// Collects flat-shaded faces. Triangles do not share vertices here, because a corner used by two
// faces needs a different normal for each.
struct Builder {
  MeshData m;
  // A triangle with a face normal; FinishMesh turns it to face that way.
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    uint32_t base = uint32_t(m.positions.size());
    for (const Vec3& p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.colors.push_back(Color(1));
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  // A flat quad a-b-c-d around its edge; its facing is fixed by FinishMesh.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Split along the a-c diagonal, so a quad costs six vertices, with a and c stored twice.
    Tri(a, b, c, n);
    Tri(a, c, d, n);
  }
};

std::shared_ptr<MeshData> Box() {
  Builder b;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      Vec3 n(0);
      n[axis] = s;
      Vec3 u(0), v(0);
      // The two axes after `axis`, in cyclic order, span the face. For axis 1 and s -1 the normal
      // is -y, u is z, v is x and the centre is (0, -0.5, 0). Both signs use the same corner
      // order, so one face of each pair starts out wound the wrong way and relies on FinishMesh.
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      Vec3 c = n * h;
      b.Quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
  return std::make_shared<MeshData>(std::move(b.m));
}

// A ramp in the unit box: floor at y -0.5, rising along +z to a vertical back face at z +0.5.
std::shared_ptr<MeshData> Wedge() {
  Builder b;
  const float h = 0.5f;
  Vec3 fl(-h, -h, -h), fr(h, -h, -h), bl(-h, -h, h), br(h, -h, h), tl(-h, h, h), tr(h, h, h);
  b.Quad(fl, fr, br, bl, {0, -1, 0});
  b.Quad(bl, br, tr, tl, {0, 0, 1});
  // The slope climbs one unit in y over one unit in z, so its normal leans equally up and towards
  // -z.
  b.Quad(fl, fr, tr, tl, glm::normalize(Vec3(0, 1, -1)));
  b.Tri(fl, bl, tl, {-1, 0, 0});
  b.Tri(fr, br, tr, {1, 0, 0});
  return std::make_shared<MeshData>(std::move(b.m));
}

// Unit height along y, radius 0.5, smooth sides and flat caps.
std::shared_ptr<MeshData> Cylinder() {
  Builder b;
  const int n = 24;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    Vec3 p0 = d0 * r, p1 = d1 * r;
    // Sides: per-vertex normals for a round look.
    uint32_t base = uint32_t(b.m.positions.size());
    Vec3 ps[4] = {p0 + Vec3(0, -h, 0), p1 + Vec3(0, -h, 0), p1 + Vec3(0, h, 0), p0 + Vec3(0, h, 0)};
    // Side normals point straight out from the axis. Neighbouring segments use the same direction
    // at their common edge, which hides the seam.
    Vec3 ns[4] = {d0, d1, d1, d0};
    for (int k = 0; k < 4; ++k) {
      b.m.positions.push_back(ps[k]);
      b.m.normals.push_back(ns[k]);
      b.m.colors.push_back(Color(1));
    }
    // `base` is read again for each segment because the two cap triangles below also append
    // vertices.
    b.m.indices.insert(b.m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    b.Tri(Vec3(0, h, 0), p0 + Vec3(0, h, 0), p1 + Vec3(0, h, 0), {0, 1, 0});
    b.Tri(Vec3(0, -h, 0), p0 + Vec3(0, -h, 0), p1 + Vec3(0, -h, 0), {0, -1, 0});
  }
  return std::make_shared<MeshData>(std::move(b.m));
}

std::shared_ptr<MeshData> Sphere() {
  MeshData m;
  const int rings = 16, segs = 24;
  // Row 0 is the top pole and row 16 the bottom one. Each row has 25 vertices for 24 segments, the
  // last repeating the position of the first.
  for (int y = 0; y <= rings; ++y) {
    float v = float(y) / rings, phi = v * kPi;
    for (int x = 0; x <= segs; ++x) {
      float th = 2 * kPi * x / segs;
      Vec3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
      m.positions.push_back(n * 0.5f);
      m.normals.push_back(n);
      m.colors.push_back(Color(1));
    }
  }
  for (int y = 0; y < rings; ++y)
    for (int x = 0; x < segs; ++x) {
      // Corners of one grid cell: a and b on this row, c and d below them on the next. With 25
      // vertices per row, y 1 and x 2 give a 27, b 28, c 52, d 53. At the poles one of the two
      // triangles shrinks to practically no area.
      uint32_t a = uint32_t(y * (segs + 1) + x), b = a + 1, c = a + segs + 1, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return std::make_shared<MeshData>(std::move(m));
}

std::shared_ptr<MeshData> Plane() {  // 1 x 1 on the xz plane, facing up
  Builder b;
  b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return std::make_shared<MeshData>(std::move(b.m));
}

std::shared_ptr<MeshData> Quad() {  // 1 x 1 on the xy plane, facing -z (towards a camera behind it)
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return std::make_shared<MeshData>(std::move(b.m));
}

// Guards the map returned by Cache(); hold it for as long as the map or an iterator into it is in
// use.
std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const MeshData>>& Cache() {
  static std::map<std::string, std::shared_ptr<const MeshData>> c;
  return c;
}

// `ptr` is the JSON path of the value, extended by the element index on a bad number, as in
// "/positions/2/1".
Vec3 ReadVec3(const Json& j, const std::string& file, const std::string& text, const std::string& ptr) {
  if (!j.is_array() || j.size() != 3) ThrowDataError(file, text, ptr, "expected [x, y, z]");
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[size_t(i)].is_number()) ThrowDataError(file, text, ptr + "/" + std::to_string(i), "expected a number");
    v[i] = j[size_t(i)].get<float>();
  }
  return v;
}

Color ReadColor(const Json& j, const std::string& file, const std::string& text, const std::string& ptr) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The length and digit checks come first so that std::stoi below only sees pairs of hex digits
    // and cannot throw.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      Color c(1);
      // "#ff8000" gives 1, 128/255 (about 0.5) and 0; alpha keeps its 1 unless a fourth pair is
      // present.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) c[int(i)] = float(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
      return c;
    }
    ThrowDataError(file, text, ptr, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) ThrowDataError(file, text, ptr, "expected [r, g, b] or [r, g, b, a]");
  Color c(1);
  // Array channels are taken as written, neither divided by 255 nor clamped. A missing alpha stays
  // 1.
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ThrowDataError(file, text, ptr + "/" + std::to_string(i), "expected a number");
    c[int(i)] = j[i].get<float>();
  }
  return c;
}

}  // namespace

// Needs indices within range and one colour per position, plus one normal per position when
// `normalsGiven` is true; nothing is checked here.
void FinishMesh(MeshData& m, bool normalsGiven) {
  if (!normalsGiven) {
    // Flat shading: every triangle gets its own corners.
    MeshData flat;
    flat.name = m.name;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = m.positions[m.indices[t + k]];
      // This normal follows the source winding by the right-hand rule, so the pass below swaps
      // every triangle that has an area. Without normals, the order of the indices therefore
      // decides which side is the front.
      Vec3 n = v3::Normalized(glm::cross(p[1] - p[0], p[2] - p[0]));
      for (int k = 0; k < 3; ++k) {
        flat.positions.push_back(p[k]);
        flat.normals.push_back(n);
        flat.colors.push_back(m.colors[m.indices[t + k]]);
        flat.indices.push_back(uint32_t(flat.indices.size()));
      }
    }
    // Replaces the whole mesh, so a new MeshData field must be copied to `flat` or it is lost
    // here. Shared corners are split: 4 positions with 6 indices become 6 vertices.
    m = std::move(flat);
  }
  // Counter-clockwise on screen in our left-handed world: the right-hand cross product of the
  // edges points against the surface normal.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t* i = &m.indices[t];
    Vec3 g = glm::cross(m.positions[i[1]] - m.positions[i[0]], m.positions[i[2]] - m.positions[i[0]]);
    // Only the sign of the dot product matters, so the sum need not be averaged. For the first
    // triangle of Plane(), g is (0, -1, 0) and n is (0, 3, 0); the product is -3 and the order
    // stays.
    Vec3 n = m.normals[i[0]] + m.normals[i[1]] + m.normals[i[2]];
    // Swapping indices leaves the vertices alone, which other triangles may share. A zero product,
    // as from a triangle without area, changes nothing.
    if (glm::dot(g, n) > 0) std::swap(i[1], i[2]);
  }
  if (!m.positions.empty()) {
    // Starts from a real vertex; starting from the zero default would force the origin into the
    // box.
    m.boundsMin = m.boundsMax = m.positions[0];
    for (auto& p : m.positions) {
      m.boundsMin = glm::min(m.boundsMin, p);
      m.boundsMax = glm::max(m.boundsMax, p);
    }
  }
}

// Get tests the same names in its own chain, so a new shape has to be added in both places.
bool Meshes::IsBuiltin(const std::string& n) {
  return n == "box" || n == "wedge" || n == "cylinder" || n == "sphere" || n == "plane" || n == "quad";
}

std::shared_ptr<MeshData> Meshes::FromJson(const std::string& file, const std::string& text) {
  Json root = ParseJson(text, file);
  if (!root.is_object()) ThrowDataError(file, text, "", "a mesh must be a JSON object");
  if (!root.contains("positions") || !root["positions"].is_array() || root["positions"].empty())
    ThrowDataError(file, text, root.contains("positions") ? "/positions" : "",
                   "a mesh needs \"positions\": a non-empty array of [x, y, z]");
  auto m = std::make_shared<MeshData>();
  const Json& pos = root["positions"];
  for (size_t i = 0; i < pos.size(); ++i) m->positions.push_back(ReadVec3(pos[i], file, text, "/positions/" + std::to_string(i)));
  const size_t n = m->positions.size();
  // Presence alone decides: "normals": null counts as given and then fails the array check.
  bool normalsGiven = root.contains("normals");
  if (normalsGiven) {
    const Json& nj = root["normals"];
    if (!nj.is_array() || nj.size() != n)
      ThrowDataError(file, text, "/normals", "expected one normal per position (" + std::to_string(n) + ")");
    for (size_t i = 0; i < n; ++i) {
      Vec3 v = ReadVec3(nj[i], file, text, "/normals/" + std::to_string(i));
      // Compares the squared length, so the limit is a length of 1e-6. Normalizing something
      // shorter would divide by almost zero.
      if (v3::SqrMagnitude(v) < 1e-12f) ThrowDataError(file, text, "/normals/" + std::to_string(i), "a normal must not be zero");
      m->normals.push_back(glm::normalize(v));
    }
  }
  if (root.contains("colors")) {
    const Json& cj = root["colors"];
    if (!cj.is_array() || cj.size() != n)
      ThrowDataError(file, text, "/colors", "expected one colour per position (" + std::to_string(n) + ")");
    for (size_t i = 0; i < n; ++i) m->colors.push_back(ReadColor(cj[i], file, text, "/colors/" + std::to_string(i)));
  } else {
    m->colors.assign(n, Color(1));
  }
  if (root.contains("indices")) {
    const Json& ij = root["indices"];
    if (!ij.is_array() || ij.empty() || ij.size() % 3 != 0)
      ThrowDataError(file, text, "/indices", "expected a non-empty array of whole triangles (a multiple of 3)");
    for (size_t i = 0; i < ij.size(); ++i) {
      // Checked as a signed 64-bit number before the conversion to uint32_t, so -1 is refused
      // instead of wrapping to a huge index.
      if (!ij[i].is_number_integer() || ij[i].get<int64_t>() < 0 || ij[i].get<int64_t>() >= int64_t(n))
        ThrowDataError(file, text, "/indices/" + std::to_string(i),
                       "expected a position index from 0 to " + std::to_string(n - 1));
      m->indices.push_back(ij[i].get<uint32_t>());
    }
  } else {
    // Six positions become the triangles 0, 1, 2 and 3, 4, 5.
    if (n % 3 != 0) ThrowDataError(file, text, "/positions", "without \"indices\" the positions must be whole triangles");
    for (uint32_t i = 0; i < n; ++i) m->indices.push_back(i);
  }
  FinishMesh(*m, normalsGiven);
  return m;
}

// The mutex is not held while a mesh is built, so a slow load does not block other lookups. Two
// threads may then build the same name; emplace keeps the first and both callers get that one. If
// loading throws, nothing is stored and the next call tries again.
std::shared_ptr<const MeshData> Meshes::Get(const std::string& name) {
  {
    std::lock_guard lock(g_mutex);
    auto it = Cache().find(name);
    if (it != Cache().end()) return it->second;
  }
  std::shared_ptr<MeshData> m;
  if (name == "box") m = Box();
  else if (name == "wedge") m = Wedge();
  else if (name == "cylinder") m = Cylinder();
  else if (name == "sphere") m = Sphere();
  else if (name == "plane") m = Plane();
  else if (name == "quad") m = Quad();
  if (m) {
    FinishMesh(*m, true);
  } else {
    auto file = Templates::Get(name);  // resource lookup, caching of text and its errors
    m = FromJson(file->file, file->text);
  }
  // Set before the mesh goes into the cache, where it is shared as const.
  m->name = name;
  std::lock_guard lock(g_mutex);
  return Cache().emplace(name, std::move(m)).first->second;
}

// Drops only the cache's own references. Meshes held elsewhere live on, and a later Get builds a
// new object for the same name.
void Meshes::ClearCache() {
  std::lock_guard lock(g_mutex);
  Cache().clear();
}

}  // namespace tr
