/*
 * Sorts the world's objects into the lists that ForEachNear searches. Build starts afresh:
 * non-static objects go to the moving list, wide statics to the large one, other statics into the
 * grid. Moved later flags a static and adds it to the moving list, whose copied boxes ReadBoxes
 * refreshes. Raw object and proxy pointers are kept, so Build must run again before the next use
 * once one is destroyed.
 */
#include "engine/physics/query_index.h"

namespace tr::physics_detail {

void QueryIndex::Build(const btCollisionObjectArray& objects) {
  // Wider than this across, a static (a whole-level floor, a zone trigger) would fill too many
  // cells: every query looks at it instead.
  constexpr float kLarge = 64;
  statics_.clear();
  large_.clear();
  moving_.clear();
  staticOf_.clear();
  start_.clear();
  cells_.clear();
  nx_ = nz_ = 0;
  query_ = 0;
  std::vector<uint32_t>& gridded = gridded_;
  gridded.clear();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) continue;
    if (!o->isStaticObject()) {
      moving_.push_back({p, p->m_aabbMin, p->m_aabbMax, Layers(o)});
      continue;
    }
    const auto index = uint32_t(statics_.size());
    statics_.push_back({o, p->m_aabbMin, p->m_aabbMax, Layers(o)});
    staticOf_.emplace_back(o, index);
    const btVector3 size = p->m_aabbMax - p->m_aabbMin;
    // One NaN or infinite term makes the sum non-finite, which keeps such a box out of the grid's
    // bounds and its float-to-int conversions.
    if (!std::isfinite(size.x() + size.z() + p->m_aabbMin.x() + p->m_aabbMin.z()) || size.x() > kLarge ||
        size.z() > kLarge) {
      large_.push_back(index);
      continue;
    }
    gridded.push_back(index);
    lo.setMin(p->m_aabbMin);
    hi.setMax(p->m_aabbMax);
  }
  std::sort(staticOf_.begin(), staticOf_.end());
  // With nx_ and nz_ still 0, ForEachNear's cell ranges come out empty, so the cleared start_ is
  // never indexed.
  if (gridded.empty()) return;
  // Eight-metre cells, coarser when the statics spread so far that the grid would pass a million.
  cell_ = 8;
  const float width = hi.x() - lo.x(), depth = hi.z() - lo.z();
  while ((width / cell_ + 1) * (depth / cell_ + 1) > float(1 << 20)) cell_ *= 2;
  x0_ = lo.x();
  z0_ = lo.z();
  nx_ = int(width / cell_) + 1;
  nz_ = int(depth / cell_) + 1;
  start_.assign(size_t(nx_) * size_t(nz_) + 1, 0);
  auto eachCell = [&](const Static& s, auto&& f) {
    for (int k = std::max(CellZ(s.lo.z()), 0), k1 = std::min(CellZ(s.hi.z()), nz_ - 1); k <= k1; ++k)
      for (int i = std::max(CellX(s.lo.x()), 0), i1 = std::min(CellX(s.hi.x()), nx_ - 1); i <= i1; ++i)
        f(size_t(k) * size_t(nx_) + size_t(i));
  };
  // Counts go one slot late so that the running sum leaves each cell's first position: counts 2,
  // 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
  for (uint32_t s : gridded) eachCell(statics_[s], [&](size_t c) { ++start_[c + 1]; });
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  cells_.resize(start_.back());
  std::vector<uint32_t>& next = next_;
  next.assign(start_.begin(), start_.end() - 1);
  for (uint32_t s : gridded) eachCell(statics_[s], [&](size_t c) { cells_[next[c]++] = s; });
}

void QueryIndex::Moved(btCollisionObject* object) {
  // Index 0 sorts no later than the object's own entry, so lower_bound lands on it if there is
  // one.
  auto it = std::lower_bound(staticOf_.begin(), staticOf_.end(), std::pair<const btCollisionObject*, uint32_t>(object, 0));
  if (it == staticOf_.end() || it->first != object || statics_[it->second].moved || !object->getBroadphaseHandle())
    return;
  statics_[it->second].moved = true;
  btBroadphaseProxy* p = object->getBroadphaseHandle();
  moving_.push_back({p, p->m_aabbMin, p->m_aabbMax, statics_[it->second].layers});
}

void QueryIndex::ReadBoxes() {
  for (Moving& m : moving_) {
    m.lo = m.proxy->m_aabbMin;
    m.hi = m.proxy->m_aabbMax;
  }
}

}  // namespace tr::physics_detail
