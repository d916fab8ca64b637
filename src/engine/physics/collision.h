// What a collision callback is told: the other collider, its object and body, the relative
// velocity and the contact points of this step.
#pragma once
#include "engine/core/math.h"

#include <vector>

namespace tr {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vec3 point{0};     // on the other collider's surface
  Vec3 normal{0};    // from the other collider towards this one
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other body, null when static
  Vec3 relativeVelocity{0};        // the other's velocity minus this one's
  std::vector<ContactPoint> contacts;  // empty on exit

  int contactCount() const { return int(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(size_t(i)); }
};

}  // namespace tr
