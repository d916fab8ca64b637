// Inside the physics module only: where the queries look for candidates instead of walking
// Bullet's broad-phase trees. A race's queries are short rays and small boxes (a car's wheels,
// its probe), and each walk down two trees over a whole track cost more than the narrow tests
// that followed. Statics sit in a flat grid over x and z, built again whenever an object joins
// or leaves the world; everything else (bodies, their triggers), and a static once it has moved
// (a coin drawn to a magnet), is in a short list whose bounding boxes are copied from Bullet's
// after anything has moved, so moves need not rebuild the grid.
#pragma once
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tr::physics_detail {

class QueryIndex {
 public:
  // From the world's objects as they are now.
  void Build(const btCollisionObjectArray& objects);

  // A static's bounding box changed: from now on it is in the moving list.
  void Moved(btCollisionObject* object);
  // Bounding boxes were refitted: the moving list's copies are read again.
  void ReadBoxes();

  // Calls visit(object) once for each object whose bounding box meets [lo, hi] and that has a
  // part on a layer of `mask` (a solid one unless `triggers`), until it returns false. False,
  // having visited nothing, when the box covers too much of the grid to be worth it (a long ray):
  // the caller asks Bullet's trees then.
  template <class Visit>
  bool ForEachNear(const btVector3& lo, const btVector3& hi, int mask, bool triggers, Visit&& visit);

 private:
  // The layers an object's parts are on, as its broad-phase filter group has them (every change
  // of a layer or of the trigger flag puts the object into the world again, and the index is
  // built again): a query for other layers passes over it without looking any closer. Most
  // moving objects are cars and their probes, which the wheels' and probes' masks leave out.
  struct Layers {
    int solid = 0, all = 0;
    explicit Layers(const btCollisionObject* o) {
      all = o->getBroadphaseHandle()->m_collisionFilterGroup;
      solid = o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE ? 0 : all;
    }
    bool Any(int mask, bool triggers) const { return (mask & (triggers ? all : solid)) != 0; }
  };
  struct Static {
    btCollisionObject* object;
    btVector3 lo, hi;
    Layers layers;
    uint32_t seen = 0;  // the query that last visited it
    bool moved = false;  // in the moving list now, not to be found by its box in the grid
  };
  static bool Meets(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return alo.x() <= bhi.x() && ahi.x() >= blo.x() && alo.y() <= bhi.y() && ahi.y() >= blo.y() &&
           alo.z() <= bhi.z() && ahi.z() >= blo.z();
  }
  // The cell a coordinate falls in, -1 below the grid and n beyond it.
  int CellX(float x) const { return Cell(x, x0_, nx_); }
  int CellZ(float z) const { return Cell(z, z0_, nz_); }
  int Cell(float v, float v0, int n) const { return int(std::floor(std::clamp((v - v0) / cell_, -1.0f, float(n)))); }

  std::vector<Static> statics_;
  std::vector<uint32_t> large_;  // statics spanning many cells, always looked at
  // The grid in compressed rows: cell (i, k)'s statics are cells_[start_[k * nx_ + i] ...].
  std::vector<uint32_t> start_, cells_;
  float x0_ = 0, z0_ = 0, cell_ = 8;
  int nx_ = 0, nz_ = 0;
  struct Moving {
    btBroadphaseProxy* proxy;
    btVector3 lo, hi;
    Layers layers;
  };
  std::vector<Moving> moving_;
  // Each static's index, by object address: a sorted list, so a rebuild reuses its room.
  std::vector<std::pair<const btCollisionObject*, uint32_t>> staticOf_;
  std::vector<uint32_t> gridded_, next_;  // scratch of Build
  uint32_t query_ = 0;
};

template <class Visit>
bool QueryIndex::ForEachNear(const btVector3& lo, const btVector3& hi, int mask, bool triggers, Visit&& visit) {
  constexpr int kMostCells = 48;
  if (!std::isfinite(lo.x() + lo.y() + lo.z() + hi.x() + hi.y() + hi.z())) return false;
  // Cells outside the grid hold nothing.
  const int i0 = std::max(CellX(lo.x()), 0), i1 = std::min(CellX(hi.x()), nx_ - 1);
  const int k0 = std::max(CellZ(lo.z()), 0), k1 = std::min(CellZ(hi.z()), nz_ - 1);
  if (i0 <= i1 && k0 <= k1 && (i1 - i0 + 1) * (k1 - k0 + 1) > kMostCells) return false;
  if (++query_ == 0) {  // wrapped: no static may keep a mark that looks current
    for (Static& s : statics_) s.seen = 0;
    query_ = 1;
  }
  auto look = [&](uint32_t i) {
    Static& s = statics_[i];
    if (s.seen == query_ || s.moved) return true;
    s.seen = query_;
    return !s.layers.Any(mask, triggers) || !Meets(lo, hi, s.lo, s.hi) || visit(s.object);
  };
  for (uint32_t i : large_)
    if (!look(i)) return true;
  for (int k = k0; k <= k1; ++k)
    for (int i = i0; i <= i1; ++i)
      for (uint32_t c = start_[size_t(k) * nx_ + i], e = start_[size_t(k) * nx_ + i + 1]; c < e; ++c)
        if (!look(cells_[c])) return true;
  for (const Moving& m : moving_)
    if (m.layers.Any(mask, triggers) && Meets(lo, hi, m.lo, m.hi) &&
        !visit(static_cast<btCollisionObject*>(m.proxy->m_clientObject)))
      return true;
  return true;
}

}  // namespace tr::physics_detail
