// The Bullet world of a scene: membership (which colliders belong to which body), shapes,
// settings and poses kept in step with the scene, one Bullet step per fixed step, and the
// trigger and collision callbacks delivered after it.
#include "engine/physics/world_impl.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tr {

using namespace physics_detail;

namespace physics_detail {

namespace {

// Contacts closer than this count as touching for collision callbacks (Bullet keeps points a
// little apart as well); triggers need a real overlap.
constexpr float kContactOffset = 0.01f;
// Floor for half extents and radii, so a collider with zero size or zero scale still gives Bullet
// a shape with volume.
constexpr float kMinExtent = 1e-4f;
constexpr int kSubSteps = 2;

// The destroyed check matters apart from the active one: a deferred Destroy marks the object while
// its components still exist.
bool IsLive(const Component* c) { return c->isActiveAndEnabled() && !c->gameObject()->destroyed(); }

// Bullet damping is a per-second fraction: (1 - d)^dt. Match v / (1 + dt * drag) per step.
float DampingFor(float drag, float dt) {
  // Also keeps 1 / dt below from dividing by zero.
  if (drag <= 0 || dt <= 0) return 0;
  // With drag 1 and dt 0.02 the wanted factor per step is 1 / 1.02 = 0.980; raised to the power 50
  // it gives keep = 0.371 and a damping of 0.629. Bullet then applies 0.371^0.02 = 0.980 over the
  // step, and the same in total when the step is split in two.
  float keep = std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
  return mathf::Clamp01(1.0f - keep);
}

// Volume of the shape's bounding box in its own axes, not of the shape itself: a sphere of radius
// 1 counts as 8. It serves as a weight in RebuildBody, and the floor keeps the sum of weights
// above zero there.
float ShapeVolume(const ColliderRec* c) {
  const btCollisionShape* s = c->shape.get();
  btVector3 mn, mx;
  s->getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 d = mx - mn;
  return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

// Friction and bounciness of the two colliders at a new contact point.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int, int index1) {
  // An object of its own names its collider directly. A body's compound is resolved by child
  // index, which works because RebuildBody adds the children in the order of solids. An index out
  // of range is accepted only when there is a single solid to choose.
  auto resolve = [](const btCollisionObjectWrapper* w, int index) -> const Collider* {
    auto* h = static_cast<const Handle*>(w->getCollisionObject()->getUserPointer());
    if (!h) return nullptr;
    if (h->collider) return h->collider->comp;
    if (!h->body) return nullptr;
    const auto& solids = h->body->solids;
    if (index >= 0 && size_t(index) < solids.size()) return solids[size_t(index)]->comp;
    return solids.size() == 1 ? solids[0]->comp : nullptr;
  };
  const Collider* a = resolve(w0, index0);
  const Collider* b = resolve(w1, index1);
  if (a && b) {
    // Plain averages, so 0.2 against 0.6 gives 0.4. If either side can't be resolved, the values
    // Bullet combined itself stay in place.
    cp.m_combinedFriction = 0.5f * (a->friction + b->friction);
    cp.m_combinedRestitution = 0.5f * (a->bounciness + b->bounciness);
  }
  return true;
}

}  // namespace

// Shapes take sizes without sign, so a mirrored (negative) scale must not reach them.
Vec3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }

// World pose of the shape when ownerObject is null. Otherwise the pose relative to the owner's
// position and rotation but with the owner's scale already multiplied in, since a Bullet body
// transform carries no scale.
Pose ShapePose(const Collider* c, const GameObject* ownerObject) {
  const Transform* t = c->transform();
  if (!ownerObject) return Pose{t->TransformPoint(c->center), t->rotation()};
  const Transform* top = ownerObject->transform();
  Vec3 p = c->center;
  Quat q(1, 0, 0, 0);
  // Climbs from the collider to just below the owner, applying each local transform on the way.
  // For a collider on the owner itself the loop does nothing and only the centre is scaled.
  for (; t && t != top; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  // Example: a child at (1, 0, 0) with centre (0.5, 0, 0) and unit scale gives p.x = 1.5; an owner
  // scaled by 2 makes it 3.
  return Pose{top->lossyScale() * p, q};
}

// --- set-up -----------------------------------------------------------------------------------

WorldImpl::WorldImpl(PhysicsWorld& owner, Scene& scene)
    : owner_(owner),
      scene_(scene),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  world_.setGravity(ToBt(gravity));
  // Spheres meet boxes by Bullet's exact routine rather than its general convex one (a GJK and
  // penetration search per pair and step): every coin on the track is a sphere, and each car,
  // body and probe, passing through a line of them cost more than the car's own contacts.
  boxSphere_.m_swapped = true;
  dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox_);
  dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere_);
  // Statics are updated by hand when they move; Bullet need not recompute every box each step.
  world_.setForceUpdateAllAabbs(false);
  world_.getPairCache()->setOverlapFilterCallback(this);
  gContactAddedCallback = OnContactAdded;
  matrixVersion_ = Physics::layerMatrixVersion();
  // Room for what a race's first removals and contacts put here, so they do not grow it then.
  graveyard_.reserve(16);
  collision_.contacts.reserve(16);
  overlapFound_.reserve(64);
  found_.reserve(256);
  for (StepPairs* p : {&pairs_, &pairsBefore_}) {
    p->pairs.reserve(256);
    p->contacts.reserve(256);
  }
}

// The Bullet world holds raw pointers into the records, so everything is taken out of it before
// the records are freed. The components can outlive this world, hence the cleared rec_ pointers.
WorldImpl::~WorldImpl() {
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(b.get());
    b->comp->rec_ = nullptr;
  }
  for (auto& c : colliders_) {
    DropOwnObject(c.get());
    c->comp->rec_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
  graveyard_.clear();
}

// Only registers the component and marks the structure dirty; bodies, shapes and ownership are
// worked out later in SyncStructure. Components of other types are ignored.
void WorldImpl::Add(Component* c) {
  if (auto* col = dynamic_cast<Collider*>(c)) AddCollider(col);
  else if (auto* rb = dynamic_cast<Rigidbody*>(c)) AddBody(rb);
  else if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    wheels_.push_back(w);
    structureDirty_ = true;
  }
}

void WorldImpl::Remove(Component* c) {
  if (auto* col = dynamic_cast<Collider*>(c)) RemoveCollider(col);
  else if (auto* rb = dynamic_cast<Rigidbody*>(c)) RemoveBody(rb);
  else if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    std::erase(wheels_, w);
    std::erase(looseWheels_, w);
    // The raw pointer must leave the bodies' lists here, as nothing marks the structure dirty to
    // have them rebuilt.
    for (auto& b : bodies_) std::erase(b->wheels, w);
  }
}

// Looks only at the object's own components and only raises the flag; which of them are live is
// decided in SyncStructure.
void WorldImpl::ActiveChanged(GameObject* go) {
  for (auto& c : go->components())
    if (dynamic_cast<Collider*>(c.get()) || dynamic_cast<Rigidbody*>(c.get()) ||
        dynamic_cast<WheelCollider*>(c.get())) {
      structureDirty_ = true;
      return;
    }
}

void WorldImpl::AddCollider(Collider* c) {
  // Adding the same collider twice is harmless.
  if (c->rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->comp = c;
  // Colliders and bodies share one counter. A collider's id fixes its place among a body's solids
  // and its half of a contact pair's key.
  rec->id = nextId_++;
  // The handle becomes the Bullet object's user pointer. Its address stays valid when the vector
  // grows, because the record itself lives on the heap.
  rec->handle.collider = rec.get();
  c->rec_ = rec.get();
  colliders_.push_back(std::move(rec));
  structureDirty_ = true;
}

void WorldImpl::AddBody(Rigidbody* rb) {
  if (rb->rec_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->comp = rb;
  rec->id = nextId_++;
  rec->handle.body = rec.get();
  rb->rec_ = rec.get();
  bodyOf_[rb] = rec.get();
  bodies_.push_back(std::move(rec));
  structureDirty_ = true;
}

void WorldImpl::RemoveCollider(Collider* c) {
  auto it = std::find_if(colliders_.begin(), colliders_.end(), [c](auto& r) { return r->comp == c; });
  if (it == colliders_.end()) return;
  // Must come before the erase: the owner's list and the Bullet world still point at this record.
  Detach(it->get());
  c->rec_ = nullptr;
  colliders_.erase(it);
  structureDirty_ = true;
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [rb](auto& r) { return r->comp == rb; });
  if (it == bodies_.end()) return;
  BodyRec* b = it->get();
  RemoveBodyFromWorld(b);
  // Its colliders fall to the next body up, or become static, at the next sync.
  for (auto& c : colliders_)
    if (c->owner == b) {
      // Detach needs the old owner to find the right list, so the owner is cleared after it.
      // Clearing live as well makes SyncStructure see a difference and attach the collider again,
      // even if its new owner is also null.
      Detach(c.get());
      c->owner = nullptr;
      c->handle.body = nullptr;
      c->live = false;
    }
  std::erase(writeOrder_, b);
  bodyOf_.erase(rb);
  rb->rec_ = nullptr;
  bodies_.erase(it);
  structureDirty_ = true;
}

// --- membership -------------------------------------------------------------------------------

BodyRec* WorldImpl::FindOwner(GameObject* go) const {
  // The nearest live body wins, starting with the object itself. A disabled body is passed over,
  // so its colliders go to the next one above.
  for (Transform* t = go->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (IsLive(rb)) {
          auto it = bodyOf_.find(rb);
          if (it != bodyOf_.end()) return it->second;
        }
  return nullptr;
}

void WorldImpl::Detach(ColliderRec* c) {
  if (c->owner && c->live) {
    auto& list = c->trigger ? c->owner->triggers : c->owner->solids;
    std::erase(list, c);
    if (!c->trigger) MarkShapeDirty(c->owner);
  }
  DropOwnObject(c);
  // A compound may still point at the shape until its body is rebuilt.
  if (c->shape) graveyard_.push_back(std::move(c->shape));
  c->childIndex = -1;
}

void WorldImpl::Attach(ColliderRec* c) {
  BuildShape(c);
  c->layer = c->comp->gameObject()->layer;
  if (!c->shape) return;
  if (c->owner) {
    auto& list = c->trigger ? c->owner->triggers : c->owner->solids;
    list.insert(std::upper_bound(list.begin(), list.end(), c, [](auto* x, auto* y) { return x->id < y->id; }), c);
    c->pose = ShapePose(c->comp, c->owner->comp->gameObject());
    if (c->trigger) MakeOwnObject(c);
    else MarkShapeDirty(c->owner);
  } else {
    c->pose = ShapePose(c->comp, nullptr);
    MakeOwnObject(c);
  }
}

void WorldImpl::SyncStructure() {
  structureDirty_ = false;
  for (auto& b : bodies_) {
    bool active = IsLive(b->comp);
    if (active == b->active) continue;
    b->active = active;
    if (!active) RemoveBodyFromWorld(b.get());
    else MarkShapeDirty(b.get());
  }
  for (auto& cp : colliders_) {
    ColliderRec* c = cp.get();
    bool live = IsLive(c->comp);
    BodyRec* owner = live ? FindOwner(c->comp->gameObject()) : nullptr;
    bool trigger = c->comp->isTrigger;
    c->chain.clear();
    if (live)
      for (const Transform* t = c->comp->transform(); t; t = t->parent()) c->chain.push_back(t);
    if (live == c->live && owner == c->owner && trigger == c->trigger) continue;
    Detach(c);
    c->live = live;
    c->owner = owner;
    c->trigger = trigger;
    c->handle.body = owner;
    if (live) Attach(c);
  }
  for (auto& b : bodies_) b->wheels.clear();
  looseWheels_.clear();
  for (WheelCollider* w : wheels_) {
    if (BodyRec* b = FindOwner(w->gameObject())) b->wheels.push_back(w);
    else looseWheels_.push_back(w);
  }
  // Parents are written before their children, so a nested body's pose is taken last.
  // By depth, then by the bodies' own order: a stable sort without stable_sort's buffer.
  auto depth = [](const BodyRec* b) {
    int d = 0;
    for (const Transform* t = b->comp->transform(); t; t = t->parent()) ++d;
    return d;
  };
  orderScratch_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) orderScratch_.push_back({depth(bodies_[i].get()), i});
  std::sort(orderScratch_.begin(), orderScratch_.end());
  writeOrder_.clear();
  for (const auto& [d, i] : orderScratch_) writeOrder_.push_back(bodies_[i].get());
  for (auto& b : bodies_)
    if (b->active && (b->shapeDirty || !b->body)) RebuildBody(b.get());
  graveyard_.clear();
}

void WorldImpl::SyncStructureIfDirty() {
  if (structureDirty_) SyncStructure();
}

// --- shapes and objects -----------------------------------------------------------------------

void WorldImpl::BuildShape(ColliderRec* c) {
  if (c->shape) graveyard_.push_back(std::move(c->shape));
  ColliderShape d = c->comp->shape();
  Vec3 s = AbsScale(c->comp->transform());
  // The record owns a copy of the points and aims built at it, so the later comparison does not
  // lean on a vector that belongs to the collider.
  c->builtPoints = d.points ? *d.points : std::vector<Vec3>{};
  c->built = d;
  c->built.points = &c->builtPoints;
  c->builtScale = s;
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      // Bullet wants half extents: size 2 at scale 3 gives 3.
      Vec3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02, while 1 is
      // capped at 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
      c->shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      // A sphere can't be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      c->shape = std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent));
      break;
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      // The larger of the two axes across the capsule; for direction 1 these are z and x.
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(d.radius * across, kMinExtent);
      // Bullet's capsule height excludes the two caps: height 2 with radius 0.5 leaves 1. A height
      // below the diameter is clamped to 0, which makes a sphere.
      float h = std::max(d.height * s[axis] - 2 * r, 0.0f);
      if (axis == 0) c->shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 2) c->shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else c->shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ColliderShape::Kind::Convex: {
      if (c->builtPoints.empty()) {
        log::Warn("convex collider on '{}' has no points; it collides with nothing", c->comp->name());
        break;
      }
      auto hull = std::make_unique<btConvexHullShape>();
      // Scale is baked into the points, so a new scale means a new hull. Passing false puts off
      // the bounding box, which is computed once after the loop.
      for (const Vec3& p : c->builtPoints) hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      // Hulls are inflated by their margin; keep it small so ramps are where they are drawn.
      hull->setMargin(0.005f);
      c->shape = std::move(hull);
      break;
    }
  }
}

// Creates the separate Bullet object that static colliders and all triggers use; solids on a body
// never come here.
void WorldImpl::MakeOwnObject(ColliderRec* c) {
  DropOwnObject(c);
  if (!c->shape) return;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c->shape.get());
  o->setUserPointer(&c->handle);
  // Bullet calls OnContactAdded only for contacts where at least one object carries this flag.
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c->owner) {
    // Bullet skips a pair when neither object is awake. A body's trigger is kept awake so that it
    // still meets static objects, which are marked as sleeping.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  o->setFriction(c->comp->friction);
  o->setRestitution(c->comp->bounciness);
  // On the first sync the owner may have no Bullet body yet. The relative pose then stands in
  // until PlaceBodyTriggers moves the object to where it belongs.
  if (c->owner && c->owner->body) {
    Pose body = ObjectPoseOf(c->owner);
    o->setWorldTransform(btTransform(ToBt(body.q * c->pose.q), ToBt(body.p + body.q * c->pose.p)));
  } else {
    o->setWorldTransform(btTransform(ToBt(c->pose.q), ToBt(c->pose.p)));
  }
  c->object = std::move(o);
  // The layer becomes a single bit, so layer 3 gives group 8.
  world_.addCollisionObject(c->object.get(), 1 << c->layer, Physics::GetLayerCollisionMask(c->layer));
  RefitBox(c->object.get());
  IndexChanged();
}

void WorldImpl::DropOwnObject(ColliderRec* c) {
  if (!c->object) return;
  world_.removeCollisionObject(c->object.get());
  c->object.reset();
  IndexChanged();
}

// Bullet copies group and mask when an object is added, and keeps pairs it has already made.
// Removing and adding it again refreshes both. Solids on a body have no own object and return
// early.
void WorldImpl::UpdateOwnFilter(ColliderRec* c) {
  if (!c->object) return;
  world_.removeCollisionObject(c->object.get());
  world_.addCollisionObject(c->object.get(), 1 << c->layer, Physics::GetLayerCollisionMask(c->layer));
  IndexChanged();
}

// --- bodies -----------------------------------------------------------------------------------

btTransform WorldImpl::BodyFrame(const BodyRec* b, const Pose& p) const {
  // Bullet places a body by its centre of mass, the scene by the object's origin. With no
  // rotation, an object at height 5 and com.y of -0.5 puts the Bullet body at 4.5.
  return btTransform(ToBt(p.q), ToBt(p.p + p.q * b->com));
}

// The inverse of BodyFrame; b->body must exist. It is only right while b->com matches the compound
// the body was placed with.
Pose WorldImpl::ObjectPoseOf(const BodyRec* b) const {
  const btTransform& t = b->body->getWorldTransform();
  Quat q = glm::normalize(FromBt(t.getRotation()));
  return Pose{FromBt(t.getOrigin()) - q * b->com, q};
}

// Builds a fresh compound around the centre of mass and puts the body back at its scene pose. The
// btRigidBody itself is reused across rebuilds, and its velocity is carried over.
void WorldImpl::RebuildBody(BodyRec* b) {
  b->shapeDirty = false;
  Rigidbody* rb = b->comp;
  GameObject* go = rb->gameObject();
  for (ColliderRec* s : b->solids) s->pose = ShapePose(s->comp, go);
  Vec3 com(0);
  if (rb->com_.manual) {
    // A centre set by hand is given in the object's unscaled space, whereas the collider poses
    // already contain the scale.
    com = go->transform()->lossyScale() * rb->com_.local;
  } else if (!b->solids.empty()) {
    float total = 0;
    // Weighted mean of the solids' positions: volume 8 at x = 0 and volume 2 at x = 5 put the
    // centre at x = 1.
    for (ColliderRec* s : b->solids) {
      float v = ShapeVolume(s);
      com += s->pose.p * v;
      total += v;
    }
    com /= total;
  }
  auto compound = std::make_unique<btCompoundShape>(true, int(b->solids.size()));
  for (size_t i = 0; i < b->solids.size(); ++i) {
    ColliderRec* s = b->solids[i];
    // Shifted by the centre of mass, so that the compound's origin is the point Bullet turns the
    // body about.
    compound->addChildShape(btTransform(ToBt(s->pose.q), ToBt(s->pose.p - com)), s->shape.get());
    // The child index equals the position in solids; ResolveRec and OnContactAdded depend on this
    // to find the collider behind a contact.
    s->childIndex = int(i);
  }
  // Inertia per unit mass, from the compound's box; a body without solids gets a unit cube's.
  btVector3 inertia(0, 0, 0);
  if (!b->solids.empty()) compound->calculateLocalInertia(1, inertia);
  // A cube of side 1 and mass 1 has (1 + 1) / 12 = 1/6 about each axis. One bad axis replaces all
  // three, because Bullet reads a zero inertia as an axis that can't be turned.
  if (inertia.x() <= 0 || inertia.y() <= 0 || inertia.z() <= 0) inertia.setValue(1.0f / 6, 1.0f / 6, 1.0f / 6);
  b->inertia = FromBt(inertia);

  // Read before RemoveBodyFromWorld, which zeroes the component's velocities. While the body is in
  // the world Bullet's values are the current ones; otherwise those stored on the component are
  // used.
  btVector3 v = ToBt(rb->velocity_), w = ToBt(rb->angularVelocity_);
  if (b->body && b->inWorld) {
    v = b->body->getLinearVelocity();
    w = b->body->getAngularVelocity();
  }
  RemoveBodyFromWorld(b);
  b->com = com;
  if (!b->body) {
    // Mass 1 is only for construction; the forced ApplySettings below sets the real mass and
    // inertia.
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, compound.get(), inertia);
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(&b->handle);
    // The body never falls asleep, so forces and velocity changes need no call to wake it.
    b->body->setActivationState(DISABLE_DEACTIVATION);
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->mass = -1;
  } else {
    b->body->setCollisionShape(compound.get());
  }
  // Frees the previous compound, which is possible only because the body already points at the new
  // one.
  b->compound = std::move(compound);
  int flags = b->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b->solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b->body->setCollisionFlags(flags);
  // Forced because the inertia may differ although the mass does not. It also sets the group and
  // mask that AddBodyToWorld passes on, so it has to run first.
  ApplySettings(b, lastDt_, true);
  Pose now{rb->transform()->position(), rb->transform()->rotation()};
  btTransform frame = BodyFrame(b, now);
  b->body->setCenterOfMassTransform(frame);
  b->body->setInterpolationWorldTransform(frame);
  // Records the pose as already known, so SyncBodies does not take it for a move made by other
  // code.
  b->written = now;
  b->hasWritten = true;
  // A kinematic body's velocity comes from its moves, so nothing is restored for it.
  if (!b->kinematic) {
    b->body->setLinearVelocity(v);
    b->body->setAngularVelocity(w * ToBt(b->angularFactor));
  }
  AddBodyToWorld(b);
}

void WorldImpl::AddBodyToWorld(BodyRec* b) {
  if (b->inWorld || !b->body) return;
  world_.addRigidBody(b->body.get(), b->group, b->mask);
  b->inWorld = true;
  RefitBox(b->body.get());
  IndexChanged();
}

// The component reads as at rest while its body is out of the world. Callers that want to keep the
// velocity must fetch it first, as RebuildBody does.
void WorldImpl::RemoveBodyFromWorld(BodyRec* b) {
  if (!b->inWorld) return;
  world_.removeRigidBody(b->body.get());
  b->inWorld = false;
  IndexChanged();
  b->comp->velocity_ = Vec3(0);
  b->comp->angularVelocity_ = Vec3(0);
}

// Compares the component's settings with those last applied and passes on the differences, or
// everything when forced. It runs for each active body on every sync, so changes to the component
// need no notification.
void WorldImpl::ApplySettings(BodyRec* b, float dt, bool force) {
  Rigidbody* rb = b->comp;
  btRigidBody* body = b->body.get();
  bool reAdd = false;
  // Bullet takes mass 0 as immovable, so a dynamic body must stay above it.
  float mass = std::max(rb->mass, 1e-4f);
  if (force || rb->isKinematic != b->kinematic || mass != b->mass) {
    bool switched = rb->isKinematic != b->kinematic;
    b->kinematic = rb->isKinematic;
    b->mass = mass;
    int flags = body->getCollisionFlags();
    if (b->kinematic) {
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(0, btVector3(0, 0, 0));
    } else {
      body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // b->inertia is per unit of mass, so a change of mass only scales it and needs no new
      // compound.
      body->setMassProps(mass, ToBt(b->inertia * mass));
    }
    body->updateInertiaTensor();
    if (switched) {
      // Both ways the body starts at rest, as a body let go of by the code that moved it.
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->clearForces();
      // The pair filter depends on whether a body is kinematic, so its existing pairs have to be
      // dropped and asked for again.
      reAdd = true;
    }
  }
  // Set on every call, which is how a new world gravity reaches the bodies. It follows the mass
  // update because Bullet ignores setGravity on a body with zero mass.
  body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  // The damping is derived from dt, so a different step length needs a new value even with the
  // same drag.
  if (force || rb->drag != b->drag || rb->angularDrag != b->angularDrag || dt != b->dampingDt) {
    b->drag = rb->drag;
    b->angularDrag = rb->angularDrag;
    b->dampingDt = dt;
    body->setDamping(DampingFor(rb->drag, dt), DampingFor(rb->angularDrag, dt));
  }
  // Bullet applies this factor along world axes, not the body's own.
  Vec3 factor(rb->freezeRotationX ? 0 : 1, rb->freezeRotationY ? 0 : 1, rb->freezeRotationZ ? 0 : 1);
  if (force || factor != b->angularFactor) {
    b->angularFactor = factor;
    body->setAngularFactor(ToBt(factor));
  }
  // A frozen axis stops at once, whatever spin the body had about it.
  if (factor != Vec3(1)) body->setAngularVelocity(body->getAngularVelocity() * ToBt(factor));
  // One filter for the whole body, the union over its solids: layers 2 and 5 give group 4 + 32 =
  // 36. A body without solids gets 0 and meets nothing.
  int group = 0, mask = 0;
  for (ColliderRec* s : b->solids) {
    group |= 1 << s->layer;
    mask |= Physics::GetLayerCollisionMask(s->layer);
  }
  if (force || group != b->group || mask != b->mask) {
    b->group = group;
    b->mask = mask;
    reAdd = true;
  }
  // During a rebuild the body is out of the world at this point, and RebuildBody adds it
  // afterwards with the new filter.
  if (reAdd && b->inWorld) {
    world_.removeRigidBody(body);
    world_.addRigidBody(body, b->group, b->mask);
    IndexChanged();
  }
}

void WorldImpl::TeleportBody(BodyRec* b, const Pose& p, bool keepVelocity) {
  btTransform frame = BodyFrame(b, p);
  b->body->setCenterOfMassTransform(frame);
  // Bullet derives a kinematic body's velocity from the difference between the two transforms.
  // Setting both makes this a jump and not a fast move.
  b->body->setInterpolationWorldTransform(frame);
  if (!keepVelocity) {
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (b->inWorld) RefitBox(b->body.get());
}

// A body's triggers are separate objects that Bullet does not carry along, so this must follow
// every change of the body's pose.
void WorldImpl::PlaceBodyTriggers(BodyRec* b) {
  if (b->triggers.empty() || !b->body) return;
  Pose body = ObjectPoseOf(b);
  for (ColliderRec* t : b->triggers) {
    if (!t->object) continue;
    btTransform at(ToBt(body.q * t->pose.q), ToBt(body.p + body.q * t->pose.p));
    // Saves refitting the box of a trigger that did not move.
    if (at == t->object->getWorldTransform()) continue;
    t->object->setWorldTransform(at);
    RefitBox(t->object.get());
  }
}

// --- per-step sync ----------------------------------------------------------------------------

void WorldImpl::SyncColliders() {
  for (auto& c : colliders_) {
    if (!c->live) continue;
    if (c->comp->isTrigger != c->trigger) {
      structureDirty_ = true;
      break;
    }
    // A static that nothing has moved since the last sync has the same parents.
    if (!c->owner && c->poseSeen == c->comp->transform()->poseVersion()) continue;
    size_t i = 0;
    const Transform* t = c->comp->transform();
    for (; t && i < c->chain.size(); t = t->parent(), ++i)
      if (c->chain[i] != t) break;
    if (t || i != c->chain.size()) {
      structureDirty_ = true;
      break;
    }
  }
  if (structureDirty_) SyncStructure();
  for (auto& cp : colliders_) {
    ColliderRec* c = cp.get();
    if (!c->live) continue;
    GameObject* go = c->comp->gameObject();
    ColliderShape d = c->comp->shape();
    // Most colliders are statics that never move: their pose and scale are not worked out again.
    const bool still = !c->owner && c->poseSeen == go->transform()->poseVersion();
    if (!(d == c->built) || (!still && AbsScale(go->transform()) != c->builtScale)) {
      Detach(c);
      Attach(c);
      continue;
    }
    if (go->layer != c->layer) {
      // A body's solids change its filter through ApplySettings; own objects here.
      c->layer = go->layer;
      UpdateOwnFilter(c);
    }
    if (!c->shape) continue;
    if (c->owner) {
      Pose rel = ShapePose(c->comp, c->owner->comp->gameObject());
      if (!(rel == c->pose)) {
        c->pose = rel;
        if (!c->trigger) MarkShapeDirty(c->owner);
      }
    } else {
      if (still) continue;
      c->poseSeen = go->transform()->poseVersion();
      Pose world = ShapePose(c->comp, nullptr);
      // A sphere turning on its centre (a spinning coin) is the same sphere: Bullet need not
      // hear of it, nor refit its bounding box.
      if (d.kind == ColliderShape::Kind::Sphere && world.p == c->pose.p) continue;
      if (!(world == c->pose) && c->object) {
        c->pose = world;
        c->object->setWorldTransform(btTransform(ToBt(world.q), ToBt(world.p)));
        RefitBox(c->object.get());
        // Whether the index holds it or is rebuilt before the next query, it sees the new box.
        if (indexBuilt_ == indexVersion_) index_.Moved(c->object.get());
      }
    }
  }
  if (structureDirty_) SyncStructure();
}

void WorldImpl::SyncBodies(float dt) {
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (!b->active) continue;
    if (!b->body || b->shapeDirty) RebuildBody(b);
    ApplySettings(b, dt, false);
    Rigidbody* rb = b->comp;
    Transform* t = rb->transform();
    Pose now{t->position(), t->rotation()};
    // The transform differs from what physics last wrote, so other code has moved the object. A
    // dynamic body keeps its velocity through the jump; a kinematic one is set to rest.
    if (!(now == b->written)) {
      TeleportBody(b, now, !b->kinematic);
      b->written = now;
    }
    if (rb->hasMovePos_ || rb->hasMoveRot_) {
      // A request for only position or only rotation keeps the current value of the other.
      Pose target{rb->hasMovePos_ ? rb->movePos_ : now.p, rb->hasMoveRot_ ? glm::normalize(rb->moveRot_) : now.q};
      rb->hasMovePos_ = rb->hasMoveRot_ = false;
      if (b->kinematic) {
        // Only the target: Bullet takes the body's velocity from the move.
        b->body->setWorldTransform(BodyFrame(b, target));
        if (b->inWorld) RefitBox(b->body.get());
        // Tells WriteBack to copy this pose to the scene, which it otherwise does not do for
        // kinematic bodies.
        b->movedKinematic = true;
      } else {
        TeleportBody(b, target, true);
      }
    }
    if (!b->kinematic) {
      if (rb->pendingForce_ != Vec3(0)) b->body->applyCentralForce(ToBt(rb->pendingForce_));
      if (rb->pendingTorque_ != Vec3(0)) b->body->applyTorque(ToBt(rb->pendingTorque_));
    }
    // Cleared for kinematic bodies too, or forces would pile up and all act at once when the body
    // turns dynamic.
    rb->pendingForce_ = rb->pendingTorque_ = Vec3(0);
    PlaceBodyTriggers(b);
  }
}

void WorldImpl::Sync(float dt) {
  // Only own objects are refreshed here; bodies pick up the new matrix when ApplySettings compares
  // their masks.
  if (Physics::layerMatrixVersion() != matrixVersion_) {
    matrixVersion_ = Physics::layerMatrixVersion();
    for (auto& c : colliders_) UpdateOwnFilter(c.get());
  }
  // Colliders go first: they mark bodies whose shape changed, and SyncBodies then rebuilds those
  // before using them.
  SyncColliders();
  SyncBodies(dt);
  graveyard_.clear();
}

void WorldImpl::EnsureBodies() {
  SyncStructureIfDirty();
  if (rebuildPending_) {
    rebuildPending_ = false;
    for (auto& b : bodies_)
      if (b->active && (b->shapeDirty || !b->body)) RebuildBody(b.get());
  }
  graveyard_.clear();
}

void WorldImpl::EnsureQueryReady() {
  // Bounding boxes need no refresh here: whatever moves a Bullet object refreshes its box on the
  // spot, so a query never changes the broad phase and cannot steer the next step.
  EnsureBodies();
  // Two degrees of staleness: a change in the set of objects needs a full build, while objects
  // that only moved need just their boxes read again. A build covers both.
  if (indexBuilt_ != indexVersion_) {
    index_.Build(world_.getCollisionObjectArray());
    indexBuilt_ = indexVersion_;
    boxesRead_ = boxesVersion_;
  } else if (boxesRead_ != boxesVersion_) {
    index_.ReadBoxes();
    boxesRead_ = boxesVersion_;
  }
}

// --- the step ---------------------------------------------------------------------------------

void WorldImpl::Step(float dt) {
  if (dt <= 0) return;
  lastDt_ = dt;
  Sync(dt);
  StepWheels(dt);
  for (auto& b : bodies_)
    b->preStepVelocity = b->inWorld ? FromBt(b->body->getLinearVelocity()) : Vec3(0);
  // Two internal steps: a car at boost speed moves about a metre per fixed step and sank into a
  // ramp's foot deep enough to be judged lying on its roof. Halving dt is exact, so Bullet's
  // accumulator always runs exactly two and keeps no remainder; forces last the whole step.
  world_.stepSimulation(dt, kSubSteps, dt / float(kSubSteps));
  ++boxesVersion_;
  ++steps;
  WriteBack();
  // This step's pairs become the last step's after delivery; the buffers go round.
  std::swap(pairs_, pairsBefore_);
  CollectPairs(pairs_);
  Deliver(pairs_, pairsBefore_);
}

// Copies Bullet's result to the scene in two passes, parents before children.
void WorldImpl::WriteBack() {
  for (BodyRec* b : writeOrder_) {
    if (!b->active || !b->inWorld) continue;
    Rigidbody* rb = b->comp;
    btRigidBody* body = b->body.get();
    if (!b->kinematic) {
      btVector3 w = body->getAngularVelocity() * ToBt(b->angularFactor);
      float maxW = std::max(rb->maxAngularVelocity, 0.0f);
      // Shortens the spin and keeps its axis: length 14 with a limit of 7 is halved. The division
      // is sound at limit 0 too, as a length above the limit can't be zero.
      if (w.length() > maxW) w *= maxW / w.length();
      body->setAngularVelocity(w);
    }
    // A kinematic body that was not asked to move keeps its scene pose, untouched by rounding on
    // the way through Bullet.
    if (!b->kinematic || b->movedKinematic) {
      Pose p = ObjectPoseOf(b);
      rb->transform()->SetPositionAndRotation(p.p, p.q);
      b->movedKinematic = false;
    }
    rb->velocity_ = FromBt(body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(body->getAngularVelocity());
  }
  // Read back after every write, as a parent's move shifts its children.
  for (BodyRec* b : writeOrder_) {
    if (!b->active || !b->inWorld) continue;
    Transform* t = b->comp->transform();
    // Stores what the transform returns and not the pose that was set: passing through a parent
    // can change the last digits, and SyncBodies would take the difference for a move by other
    // code.
    b->written = Pose{t->position(), t->rotation()};
    RefitBox(b->body.get());
    PlaceBodyTriggers(b);
  }
}

// --- filtering --------------------------------------------------------------------------------

bool WorldImpl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept each other's layer.
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
    return false;
  auto* h0 = static_cast<const Handle*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  auto* h1 = static_cast<const Handle*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  if (!h0 || !h1) return true;
  if (h0->body && h0->body == h1->body) return false;  // parts of one body
  if (!h0->body && !h1->body) return false;             // static against static
  bool trigger = (h0->collider && h0->collider->trigger) || (h1->collider && h1->collider->trigger);
  // Triggers need no dynamic partner, so a kinematic body can set off a static trigger.
  if (trigger) return true;
  // Solid against solid: only where something can be pushed.
  bool dyn0 = h0->body && !h0->collider && !h0->body->kinematic;
  bool dyn1 = h1->body && !h1->collider && !h1->body->kinematic;
  // A handle that names a body but no collider is the body's compound. A kinematic door against a
  // static wall therefore makes no pair, while a dynamic crate meets both.
  return dyn0 || dyn1;
}

ColliderRec* WorldImpl::ResolveRec(const btCollisionObject* o, int childIndex) const {
  auto* h = static_cast<const Handle*>(o->getUserPointer());
  if (!h) return nullptr;
  if (h->collider) return h->collider;
  if (!h->body) return nullptr;
  const auto& solids = h->body->solids;
  if (childIndex >= 0 && size_t(childIndex) < solids.size()) return solids[size_t(childIndex)];
  return solids.size() == 1 ? solids[0] : nullptr;
}

Collider* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  ColliderRec* c = ResolveRec(o, childIndex);
  return c ? c->comp : nullptr;
}

// Null when the body is unregistered, inactive or otherwise out of the world. Pending changes are
// applied first, so a body added a moment ago can be used before the first step.
btRigidBody* WorldImpl::LiveBody(const Rigidbody* rb) {
  if (!rb->rec_) return nullptr;
  EnsureBodies();
  BodyRec* b = rb->rec_;
  return b && b->inWorld ? b->body.get() : nullptr;
}

// --- contacts and callbacks -------------------------------------------------------------------

void WorldImpl::CollectPairs(StepPairs& out) {
  out.clear();
  found_.clear();
  int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* a = ResolveRec(o0, pt.m_index0);
      ColliderRec* b = ResolveRec(o1, pt.m_index1);
      if (!a || !b || a == b || !a->live || !b->live) continue;
      bool trigger = a->trigger || b->trigger;
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      bool swap = a->id > b->id;
      FoundContact f;
      f.lo = swap ? b : a;
      f.hi = swap ? a : b;
      f.key = (uint64_t(f.lo->id) << 32) | f.hi->id;
      f.seq = uint32_t(found_.size());
      f.trigger = trigger;
      // Bullet's normal points from body 1 to body 0.
      Vec3 n01 = FromBt(pt.m_normalWorldOnB);
      Vec3 on0 = FromBt(pt.getPositionWorldOnA()), on1 = FromBt(pt.getPositionWorldOnB());
      f.rc.onA = swap ? on1 : on0;
      f.rc.onB = swap ? on0 : on1;
      f.rc.normal = swap ? -n01 : n01;
      f.rc.separation = pt.getDistance();
      found_.push_back(f);
    }
  }
  // By pair, and within a pair in Bullet's order.
  std::sort(found_.begin(), found_.end(),
            [](const FoundContact& x, const FoundContact& y) { return x.key != y.key ? x.key < y.key : x.seq < y.seq; });
  for (const FoundContact& f : found_) {
    if (out.pairs.empty() || out.pairs.back().key != f.key) {
      PairRec p;
      p.key = f.key;
      // A pair is a trigger pair by its first point, as the colliders were when it was found.
      p.trigger = f.trigger;
      p.a = Weak<Collider>(f.lo->comp);
      p.b = Weak<Collider>(f.hi->comp);
      p.firstContact = uint32_t(out.contacts.size());
      out.pairs.push_back(std::move(p));
    }
    PairRec& p = out.pairs.back();
    if (p.trigger) continue;
    out.contacts.push_back(f.rc);
    ++p.contactCount;
  }
}

namespace {
enum Phase { kEnter, kStay, kExit };
}  // namespace

// Tells every component of `self`'s object (and of its body's object) about `other`.
void WorldImpl::SendSide(Collider* self, const Weak<Collider>& otherRef, bool trigger, int phase,
                         const RawContact* contacts, size_t contactCount, bool selfIsA) {
  Collider* other = otherRef.get();
  if (!other) return;
  GameObject* receivers[2] = {self->gameObject(), nullptr};
  Rigidbody* body = self->attachedRigidbody();
  if (body && body->gameObject() != self->gameObject()) receivers[1] = body->gameObject();
  // Most sides (a road slab, a coin's far side) have nobody who listens: nothing is built for them.
  const uint8_t hook = trigger ? kHookTrigger : kHookCollision;
  auto listens = [hook](const GameObject* go) {
    if (go)
      for (auto& c : go->components())
        if (c->hooks() & hook) return true;
    return false;
  };
  if (!listens(receivers[0]) && !listens(receivers[1])) return;

  // The buffers are taken for the call, so a callback that somehow delivers again gets its own.
  Collision col = std::move(collision_);
  col.contacts.clear();
  if (!trigger) {
    col.collider = other;
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.rigidbody = other->attachedRigidbody();
    col.relativeVelocity = WorldImpl::ImpactVelocity(other) - WorldImpl::ImpactVelocity(self);
    if (phase != kExit)
      for (size_t i = 0; i < contactCount; ++i) {
        const RawContact& rc = contacts[i];
        ContactPoint cp;
        cp.point = selfIsA ? rc.onB : rc.onA;
        cp.normal = selfIsA ? rc.normal : -rc.normal;
        cp.separation = rc.separation;
        cp.thisCollider = self;
        cp.otherCollider = other;
        col.contacts.push_back(cp);
      }
  }
  auto comps = std::move(receivers_);
  Weak<Collider> selfRef(self);
  for (GameObject* go : receivers) {
    if (!go) continue;
    // A snapshot: callbacks may add or destroy components.
    comps.clear();
    for (auto& c : go->components())
      if (c->hooks() & hook) comps.emplace_back(c.get(), c->lifetime());
    for (auto& [c, life] : comps) {
      // A deferred Destroy lets this event finish; an immediate one ends it.
      if (life.expired() || !otherRef.get() || !selfRef.get()) continue;
      if (!c->isActiveAndEnabled()) continue;
      if (trigger) {
        if (phase == kEnter) c->OnTriggerEnter(other);
        else if (phase == kStay) c->OnTriggerStay(other);
        else c->OnTriggerExit(other);
      } else {
        if (phase == kEnter) c->OnCollisionEnter(col);
        else if (phase == kStay) c->OnCollisionStay(col);
        else c->OnCollisionExit(col);
      }
    }
  }
  comps.clear();
  receivers_ = std::move(comps);
  collision_ = std::move(col);
}

// Linear velocity of the owning body before the step; spin is not included. Static or inactive
// colliders count as at rest.
Vec3 WorldImpl::ImpactVelocity(const Collider* c) {
  const ColliderRec* r = c->rec_;
  return r && r->live && r->owner ? r->owner->preStepVelocity : Vec3(0);
}

void WorldImpl::Deliver(const StepPairs& nowPairs, const StepPairs& beforePairs) {
  const std::vector<PairRec>& now = nowPairs.pairs;
  const std::vector<PairRec>& before = beforePairs.pairs;
  auto events = std::move(events_);
  events.clear();
  size_t i = 0, j = 0;
  while (i < now.size() || j < before.size()) {
    if (j == before.size() || (i < now.size() && now[i].key < before[j].key)) {
      events.push_back({&now[i++], kEnter});
    } else if (i == now.size() || before[j].key < now[i].key) {
      events.push_back({&before[j++], kExit});
    } else {
      // The same pair, but a collider turned trigger counts as a new pair.
      if (now[i].trigger != before[j].trigger) {
        events.push_back({&before[j], kExit});
        events.push_back({&now[i], kEnter});
      } else {
        events.push_back({&now[i], kStay});
      }
      ++i;
      ++j;
    }
  }
  for (const Event& e : events) {
    Collider* a = e.pair->a.get();
    Collider* b = e.pair->b.get();
    if (!a || !b || a->gameObject()->destroyed() || b->gameObject()->destroyed()) continue;
    // Exits carry no contacts; the others' are in this step's list.
    const RawContact* contacts = e.phase == kExit ? nullptr : nowPairs.contacts.data() + e.pair->firstContact;
    const size_t count = e.phase == kExit ? 0 : e.pair->contactCount;
    // Whatever was destroyed by earlier events of this step hears no more of them.
    SendSide(a, e.pair->b, e.pair->trigger, e.phase, contacts, count, true);
    if (Collider* b2 = e.pair->b.get()) SendSide(b2, e.pair->a, e.pair->trigger, e.phase, contacts, count, false);
  }
  events.clear();
  events_ = std::move(events);
}

}  // namespace physics_detail

// --- the scene system -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<WorldImpl>(*this, scene)) {
  // Objects carried over from the last scene come with their components already attached.
  for (Component* c : scene.FindObjectsOfType<Component>(true)) impl_->Add(c);
}

PhysicsWorld::~PhysicsWorld() = default;

// The measured time includes wheels and callbacks, as both run inside Step.
void PhysicsWorld::FixedStep(float dt) {
  const auto t0 = std::chrono::steady_clock::now();
  impl_->Step(dt);
  stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
void PhysicsWorld::ComponentAdded(Component* c) { impl_->Add(c); }
void PhysicsWorld::ComponentRemoved(Component* c) { impl_->Remove(c); }
void PhysicsWorld::ActiveChanged(GameObject* go, bool) { impl_->ActiveChanged(go); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
// Bodies take up the new value at their next ApplySettings, normally in the next step.
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->gravity = g; }
int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }
void PhysicsWorld::UseQueryIndex(bool on) { impl_->useQueryIndex = on; }

void InstallPhysics() {
  SceneManager::AddSystemInstaller([](Scene& s) {
    // A scene that already has a physics world keeps it.
    if (!PhysicsWorld::Of(s)) s.AddSystem(std::make_unique<PhysicsWorld>(s));
  });
}

}  // namespace tr
