// A small 2D skeletal animation player: bones are child UI nodes, clips are keyframed tracks
// (position, rotation, scale, alpha) kept in the template. Plays one clip at a time, once or
// looping, on real time so it also runs while the game is frozen.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <string>
#include <vector>

namespace tr::ui {

struct SkeletonKey {
  float t = 0;
  Vec2 position{0, 0};  // anchored position, reference units
  float rotation = 0;   // degrees about the screen normal
  Vec2 scale{1, 1};
  float alpha = 1;
};

struct SkeletonTrack {
  std::string bone;  // path below the animated object
  std::vector<SkeletonKey> keys;  // in time order
};

struct SkeletonClip {
  std::string name;
  float duration = 1;
  std::vector<SkeletonTrack> tracks;
};

class SkeletonAnimation : public Component {
 public:
  std::vector<SkeletonClip> clips;
  std::string startClip;  // played on start when set
  bool startLoop = false;

  void PlayAnimation(const std::string& name, bool loop);
  // The clip set last (it stays the animation's name after a one-shot has ended).
  const std::string& animationName() const { return current_; }
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }

  void Start() override;
  void Update() override;

  static void Reflect(Fields<SkeletonAnimation>& f) {
    f("clips", &SkeletonAnimation::clips)("startClip", &SkeletonAnimation::startClip)("startLoop",
                                                                                     &SkeletonAnimation::startLoop);
  }

 private:
  const SkeletonClip* Find(const std::string& name) const;
  void Apply(const SkeletonClip& clip, float t);
  std::string current_;
  bool playing_ = false;
  bool loop_ = false;
  float time_ = 0;
};

}  // namespace tr::ui

namespace tr {
template <> struct FieldIO<ui::SkeletonKey> {
  static void Read(const Json& j, ui::SkeletonKey& v, LoadContext& c, const std::string& p);
};
template <> struct FieldIO<ui::SkeletonTrack> {
  static void Read(const Json& j, ui::SkeletonTrack& v, LoadContext& c, const std::string& p);
};
template <> struct FieldIO<ui::SkeletonClip> {
  static void Read(const Json& j, ui::SkeletonClip& v, LoadContext& c, const std::string& p);
};
}  // namespace tr
