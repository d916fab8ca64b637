// The few places where a manager may be missing, said so: every other lookup is Require<T>()
// (engine/scene/singleton.h), which fails when the manager is not there.
//
//   if (auto* effects = IfPresent<EffectManager>(MayLack::InSandbox)) ...
#pragma once
#include <cstdint>

namespace tr {

// Why a scene may hold no manager of the type asked for.
enum class MayLack : uint8_t {
  // The caller also runs in the driving sandboxes and the physics-test scenes (assets/scenes/),
  // which hold vehicles and none of the race's managers.
  InSandbox,
};

// T::Instance, which may be null for the reason given.
template <class T> T* IfPresent(MayLack) { return T::Instance; }

}  // namespace tr
