// Inside the physics module only: the Bullet world behind PhysicsWorld and the records that tie
// components to Bullet objects. Bullet types never leave src/engine/physics.
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_index.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tr::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;
struct ColliderRec;

// What a Bullet collision object stands for (its user pointer). A compound body's object has
// no collider: the child index of a contact names it.
struct Handle {
  BodyRec* body = nullptr;
  ColliderRec* collider = nullptr;
};

struct Pose {
  Vec3 p{0};
  Quat q{1, 0, 0, 0};
  bool operator==(const Pose& o) const { return p == o.p && q == o.q; }
};

struct ColliderRec {
  Collider* comp = nullptr;
  uint32_t id = 0;
  Handle handle;
  bool live = false;        // in the world: active, enabled, not destroyed
  BodyRec* owner = nullptr;  // the body it moves with
  bool trigger = false;
  int layer = 0;
  std::vector<const Transform*> chain;  // its object up to the root, to notice re-parenting
  // What the Bullet shape was built from.
  ColliderShape built;
  std::vector<Vec3> builtPoints;
  Vec3 builtScale{0};
  std::unique_ptr<btCollisionShape> shape;
  // Statics and a body's triggers have an object of their own; solids of a body are children
  // of its compound shape.
  std::unique_ptr<btCollisionObject> object;
  Pose pose;  // relative to the owner's object frame, or the world pose for a static
  // A static's transform pose version when `pose` was last worked out from it.
  uint64_t poseSeen = UINT64_MAX;
  int childIndex = -1;
};

struct BodyRec {
  Rigidbody* comp = nullptr;
  uint32_t id = 0;
  Handle handle;
  bool active = false;
  bool inWorld = false;
  bool shapeDirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> solids, triggers;  // in id order
  std::vector<WheelCollider*> wheels;
  Vec3 com{0};  // centre of mass in the object's (unscaled, rotated) frame
  Vec3 inertia{1};
  Pose written;  // the transform pose last written or taken over
  bool hasWritten = false;
  bool movedKinematic = false;
  Vec3 preStepVelocity{0};  // for the relative velocity of contacts: the speed of the impact
  // Applied settings, to notice changes of the component's fields.
  bool kinematic = false;
  float mass = -1, drag = -1, angularDrag = -1, dampingDt = -1;
  bool gravityOn = true;
  Vec3 gravity{0};
  Vec3 angularFactor{1};
  int group = 0, mask = 0;
  bool dynamic() const { return body && !kinematic; }
};

// A contact point between the two colliders of a pair.
struct RawContact {
  Vec3 onA{0}, onB{0};  // on each collider's surface
  Vec3 normal{0};       // from b towards a
  float separation = 0;
};

// One collider pair touching in a step.
struct PairRec {
  uint64_t key = 0;  // low id << 32 | high id
  bool trigger = false;
  Weak<Collider> a, b;  // a has the lower id
  // Its contacts in the step's contact list (none for triggers).
  uint32_t firstContact = 0, contactCount = 0;
};

// The touching pairs of one step and their contacts, kept from step to step so that their
// buffers are reused and a steady step allocates nothing.
struct StepPairs {
  std::vector<PairRec> pairs;  // by key
  std::vector<RawContact> contacts;
  void clear() {
    pairs.clear();
    contacts.clear();
  }
};

class WorldImpl : public btOverlapFilterCallback {
 public:
  WorldImpl(PhysicsWorld& owner, Scene& scene);
  ~WorldImpl() override;

  void Add(Component* c);
  void Remove(Component* c);
  void ActiveChanged(GameObject* go);
  void MarkDirty() { structureDirty_ = true; }
  // The body's compound is built again before the next step or query.
  void MarkShapeDirty(BodyRec* b) {
    b->shapeDirty = true;
    rebuildPending_ = true;
  }

  void Step(float dt);
  // Brings Bullet up to date with the scene: membership, shapes, settings, poses.
  void Sync(float dt);
  // Membership only, cheap when nothing changed (queries use this).
  void SyncStructureIfDirty();
  // Membership current and every active body built.
  void EnsureBodies();
  // What a query needs: the same, as every move of a Bullet object refreshes its bounding box.
  void EnsureQueryReady();
  void SyncTransforms() {
    Sync(lastDt_);
    EnsureQueryReady();
  }

  // Queries.
  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask, bool triggers, RaycastHit* hit,
               const BodyRec* exclude = nullptr);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
                                     bool triggers);
  // The colliders found, into `out`; with anyOnly at most one (a yes-or-no check).
  void Overlap(const btConvexShape& shape, const btTransform& at, int mask, bool triggers, bool anyOnly,
               std::vector<Collider*>& out);

  // `cb` takes nothing from layers outside `mask`, nor triggers unless `triggers`.
  void CastRay(const btVector3& from, const btVector3& to, int mask, bool triggers,
               btCollisionWorld::RayResultCallback& cb);

  Collider* Resolve(const btCollisionObject* o, int childIndex) const;
  // Velocity of the collider's body before the last step (zero when static).
  static Vec3 ImpactVelocity(const Collider* c);
  ColliderRec* ResolveRec(const btCollisionObject* o, int childIndex) const;

  // Body access for Rigidbody.
  // The body's Bullet body when it is in the world (built on demand), else null.
  btRigidBody* LiveBody(const Rigidbody* rb);

  Vec3 gravity{0, -9.81f, 0};
  int64_t steps = 0;
  // Off, the queries walk Bullet's own trees (to hold the index to their answers).
  bool useQueryIndex = true;

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  void AddCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveCollider(Collider* c);
  void RemoveBody(Rigidbody* rb);
  void SyncStructure();
  void SyncColliders();
  void SyncBodies(float dt);
  BodyRec* FindOwner(GameObject* go) const;
  void Detach(ColliderRec* c);
  void Attach(ColliderRec* c);
  void BuildShape(ColliderRec* c);
  void MakeOwnObject(ColliderRec* c);
  void DropOwnObject(ColliderRec* c);
  void UpdateOwnFilter(ColliderRec* c);
  void RebuildBody(BodyRec* b);
  void AddBodyToWorld(BodyRec* b);
  void RemoveBodyFromWorld(BodyRec* b);
  void ApplySettings(BodyRec* b, float dt, bool force);
  void TeleportBody(BodyRec* b, const Pose& objectPose, bool keepVelocity);
  btTransform BodyFrame(const BodyRec* b, const Pose& objectPose) const;
  Pose ObjectPoseOf(const BodyRec* b) const;
  void PlaceBodyTriggers(BodyRec* b);
  void StepWheels(float dt);
  // An object joined or left the world (or rejoined it with a new filter): the query index is
  // rebuilt before the next query.
  void IndexChanged() { ++indexVersion_; }
  // Every bounding box Bullet holds is refitted through here (or in Bullet's step), so the index
  // knows when to read the moving objects' boxes again.
  void RefitBox(btCollisionObject* o) {
    world_.updateSingleAabb(o);
    ++boxesVersion_;
  }
  void WriteBack();
  void CollectPairs(StepPairs& out);
  void Deliver(const StepPairs& now, const StepPairs& before);
  void SendSide(Collider* self, const Weak<Collider>& otherRef, bool trigger, int phase, const RawContact* contacts,
                size_t contactCount, bool selfIsA);

  PhysicsWorld& owner_;
  Scene& scene_;
  btDefaultCollisionConfiguration config_;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_, boxSphere_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;

  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<WheelCollider*> wheels_;
  std::vector<WheelCollider*> looseWheels_;  // no body above them
  std::vector<BodyRec*> writeOrder_;  // parents before children
  std::vector<std::pair<int, size_t>> orderScratch_;  // depth and index of each body, for the order
  std::vector<std::unique_ptr<btCollisionShape>> graveyard_;  // shapes a compound may still use
  std::unordered_map<const Rigidbody*, BodyRec*> bodyOf_;
  uint32_t nextId_ = 1;
  bool structureDirty_ = true;
  // Some active body may lack its Bullet body or have a stale shape: every query asks, and most
  // steps have none.
  bool rebuildPending_ = true;
  unsigned matrixVersion_ = 0;
  StepPairs pairs_, pairsBefore_;
  // Scratch of the contact delivery, reused from step to step.
  struct FoundContact {
    uint64_t key;
    uint32_t seq;  // the order Bullet gave, kept within a pair
    bool trigger;
    ColliderRec *lo, *hi;
    RawContact rc;
  };
  std::vector<FoundContact> found_;
  std::vector<ColliderRec*> overlapFound_;
  struct Event {
    const PairRec* pair;
    int phase;
  };
  std::vector<Event> events_;
  Collision collision_;
  std::vector<std::pair<Component*, std::weak_ptr<char>>> receivers_;
  float lastDt_ = 0.02f;
  QueryIndex index_;
  uint64_t indexVersion_ = 1, indexBuilt_ = 0;
  uint64_t boxesVersion_ = 0, boxesRead_ = 0;
};

// Pose of a collider's shape relative to the frame of `ownerObject` (position and rotation of
// that object, its scale applied to offsets), or in the world when ownerObject is null.
Pose ShapePose(const Collider* c, const GameObject* ownerObject);
Vec3 AbsScale(const Transform* t);

}  // namespace tr::physics_detail
