/*
 * Reads keyframed clips from JSON and plays one at a time on child nodes. The readers check what
 * playback relies on: a key in each track, keys in time order and a duration above 0.
 * PlayAnimation picks a clip by name and poses its start; Update then advances the clock and Apply
 * writes the blended pose to the bones. The current clip is held by name and looked up again each
 * update.
 */
#include "engine/ui/skeleton_animation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace tr {

namespace {
// Lists the permitted keys so that a misspelled one is reported at its own path instead of being
// silently ignored.
void Object(const Json& j, LoadContext& c, const std::string& p, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) c.Fail(p, "expected an object");
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) c.Fail(p + "/" + k, "unknown key '" + k + "'");
  }
}
}  // namespace

void FieldIO<ui::SkeletonKey>::Read(const Json& j, ui::SkeletonKey& v, LoadContext& c, const std::string& p) {
  Object(j, c, p, {"t", "position", "rotation", "scale", "alpha"});
  if (!j.contains("t")) c.Fail(p, "a key needs its time \"t\"");
  FieldIO<float>::Read(j["t"], v.t, c, p + "/t");
  if (j.contains("position")) FieldIO<Vec2>::Read(j["position"], v.position, c, p + "/position");
  if (j.contains("rotation")) FieldIO<float>::Read(j["rotation"], v.rotation, c, p + "/rotation");
  if (j.contains("scale")) FieldIO<Vec2>::Read(j["scale"], v.scale, c, p + "/scale");
  if (j.contains("alpha")) FieldIO<float>::Read(j["alpha"], v.alpha, c, p + "/alpha");
}

void FieldIO<ui::SkeletonTrack>::Read(const Json& j, ui::SkeletonTrack& v, LoadContext& c, const std::string& p) {
  Object(j, c, p, {"bone", "keys"});
  if (!j.contains("bone") || !j.contains("keys")) c.Fail(p, "a track needs \"bone\" and \"keys\"");
  FieldIO<std::string>::Read(j["bone"], v.bone, c, p + "/bone");
  FieldIO<std::vector<ui::SkeletonKey>>::Read(j["keys"], v.keys, c, p + "/keys");
  if (v.keys.empty()) c.Fail(p + "/keys", "a track needs at least one key");
  // Equal times pass: two keys at the same t make a jump, since Apply steps past the first once t
  // is reached.
  for (size_t i = 1; i < v.keys.size(); ++i)
    if (v.keys[i].t < v.keys[i - 1].t) c.Fail(p + "/keys/" + std::to_string(i), "keys must be in time order");
}

void FieldIO<ui::SkeletonClip>::Read(const Json& j, ui::SkeletonClip& v, LoadContext& c, const std::string& p) {
  Object(j, c, p, {"name", "duration", "tracks"});
  if (!j.contains("name") || !j.contains("duration")) c.Fail(p, "a clip needs \"name\" and \"duration\"");
  FieldIO<std::string>::Read(j["name"], v.name, c, p + "/name");
  FieldIO<float>::Read(j["duration"], v.duration, c, p + "/duration");
  if (v.duration <= 0) c.Fail(p + "/duration", "duration must be above 0");
  if (j.contains("tracks")) FieldIO<std::vector<ui::SkeletonTrack>>::Read(j["tracks"], v.tracks, c, p + "/tracks");
}

namespace ui {

const SkeletonClip* SkeletonAnimation::Find(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// An unknown name leaves the running clip as it was. Naming the clip already playing restarts it
// from 0.
void SkeletonAnimation::PlayAnimation(const std::string& name, bool loop) {
  const SkeletonClip* clip = Find(name);
  if (!clip) {
    log::Warn("animation: no clip '{}' on {}", name, gameObject()->name);
    return;
  }
  current_ = name;
  loop_ = loop;
  time_ = 0;
  playing_ = true;
  Apply(*clip, 0);
}

void SkeletonAnimation::Start() {
  // A clip requested before Start runs takes precedence over startClip.
  if (!startClip.empty() && current_.empty()) PlayAnimation(startClip, startLoop);
}

void SkeletonAnimation::Update() {
  if (!playing_) return;
  const SkeletonClip* clip = Find(current_);
  if (!clip) return;
  time_ += Time::unscaledDeltaTime();
  if (time_ >= clip->duration) {
    if (loop_) {
      // Keeps the overshoot, so the loop doesn't drift: with duration 1, time 1.03 becomes 0.03.
      time_ = std::fmod(time_, clip->duration);
    } else {
      // Lands exactly on the end, and the Apply below still runs, so a one-shot rests in its final
      // pose.
      time_ = clip->duration;
      playing_ = false;
    }
  }
  Apply(*clip, time_);
}

void SkeletonAnimation::Apply(const SkeletonClip& clip, float t) {
  for (const SkeletonTrack& track : clip.tracks) {
    Transform* bone = transform()->Find(track.bone);
    if (!bone) continue;
    // The pair of keys around t, eased so the motion starts and stops softly.
    const auto& k = track.keys;
    size_t i = 0;
    while (i + 1 < k.size() && k[i + 1].t <= t) ++i;
    // Past the last key both ends are the same key, so span and u are 0 and the pose holds. Before
    // the first key the clamp does the same.
    SkeletonKey a = k[i], b = i + 1 < k.size() ? k[i + 1] : k[i];
    float span = b.t - a.t;
    float u = span > 0 ? mathf::Clamp01((t - a.t) / span) : 0;
    // Smoothstep: u 0.25 becomes 0.156, while 0, 0.5 and 1 stay put.
    u = u * u * (3 - 2 * u);
    Vec2 pos = a.position + (b.position - a.position) * u;
    // Plain degrees, not the shortest way round: 350 to 10 turns back through 180.
    float rot = a.rotation + (b.rotation - a.rotation) * u;
    Vec2 scale = a.scale + (b.scale - a.scale) * u;
    float alpha = a.alpha + (b.alpha - a.alpha) * u;
    // A channel left out of a key still gets written, with its default: position 0,0, rotation 0,
    // scale 1, alpha 1.
    if (auto* rt = bone->gameObject()->GetComponent<RectTransform>()) rt->SetAnchoredPosition(pos);
    bone->SetLocalEulerAngles({0, 0, rot});
    bone->SetLocalScale({scale.x, scale.y, 1});
    if (auto* g = bone->gameObject()->GetComponent<Graphic>()) g->SetAlpha(alpha);
  }
}

}  // namespace ui
}  // namespace tr
