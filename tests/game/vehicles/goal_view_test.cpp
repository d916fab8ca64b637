// What the camera shows at the goal of a race the player does not win: the finished cars lined up
// beyond the goal show their places, readable (no label drawn over another), and none of them
// stands between the camera and the player's car as it rolls in among them.
#include "engine/render/camera.h"
#include "game/ai/ranking_manager.h"
#include "tests/game/track/field_manager_fixture.h"

#include <algorithm>

namespace tr::test {
namespace {

class GoalView : public RaceWorld {
 protected:
  struct Rect {
    float x0, y0, x1, y1;
    float Area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
  };
  static float Shared(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}.Area();
  }
  // Where a label shows on the screen, if it does.
  static bool OnScreen(const Camera& cam, TextMesh3D& label, Rect& r) {
    if (!label.gameObject()->activeInHierarchy() || !label.enabled() || !label.rendererEnabled || label.color.a < 0.5f)
      return false;
    const Vec3 s = cam.WorldToScreenPoint(label.transform()->position());
    if (s.z <= cam.nearClipPlane) return false;
    const float k = float(cam.pixelHeight()) / (2 * s.z * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad));
    const float w = label.width() * k, h = label.size * k;
    r = {s.x - w / 2, s.y - h / 2, s.x + w / 2, s.y + h / 2};
    return r.x1 > 0 && r.x0 < float(cam.pixelWidth()) && r.y1 > 0 && r.y0 < float(cam.pixelHeight());
  }
  static bool Drawn(const Vehicles& v) {
    for (Drawable* d : v.gameObject()->GetComponentsInChildren<Drawable>())
      if (d->enabled() && d->rendererEnabled && !dynamic_cast<TextMesh3D*>(d)) return true;
    return false;
  }
};

TEST_F(GoalView, FinishedCarsShowTheirPlacesReadablyAndKeepOutOfTheCamerasWay) {
  Prefs::SetInt("racingTrackId", 4);  // eight opponents made during the race, on nine pieces
  LoadGame();
  Seconds(0.3);
  // The player drives it gently (the built-in driver, lifting the finger on the ground above
  // half the top speed), so the field stays ahead and most racers are made beyond the goal.
  Player* player = Player::GetPlayer();
  struct Gentle : FingerSource {
    FingerSource* driver = nullptr;
    Vehicles* car = nullptr;
    FingerState ReadFinger() override {
      FingerState f = driver->ReadFinger();
      if (!car->isFloating && car->speed() > 0.5f * car->normalMaxSpeed) f.down = false;
      return f;
    }
  } gentle;
  gentle.driver = player->fingerSource();
  gentle.car = car();
  player->SetFingerSource(&gentle);
  gm().OnGameStart();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const float zGoal = field().zGoal;
  int overlapping = 0, labelledFrames = 0, blocking = 0, finishedSeen = 0;
  std::string example;
  for (int frame = 0; frame < 60 * 120 && !GameManager::isOutOfGame; ++frame) {
    Frame();
    Vehicles* mine = car();
    if (!mine || mine->posistion().z < zGoal - 80) continue;
    if (!mine->isClearGoal && !GameManager::isGaming) break;  // crashed out: nothing to see here
    std::vector<std::pair<std::string, Rect>> shown;
    const float mineDepth = cam->WorldToScreenPoint(mine->posistion()).z;
    int finished = 0;
    for (Vehicles* v : vehicles().Opponents()) {
      finished += v->isClearGoal && v->posistion().z > zGoal;
      Rect r;
      if (v->ranking && OnScreen(*cam, *v->ranking, r)) shown.push_back({v->ranking->text, r});
      // Past the goal: a finished car nearer the camera than the player's car, in its view, blocks it.
      const Vec3 s = cam->WorldToScreenPoint(v->posistion());
      if (mine->isClearGoal && v->isClearGoal && Drawn(*v) && s.z > cam->nearClipPlane && s.z < mineDepth &&
          s.x > 0 && s.x < float(cam->pixelWidth()) && s.y > 0 && s.y < float(cam->pixelHeight()))
        ++blocking;
    }
    finishedSeen = std::max(finishedSeen, finished);
    labelledFrames += shown.size() > 1;
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Rect& a = shown[i].second;
        const Rect& b = shown[j].second;
        if (Shared(a, b) > 0.1f * std::min(a.Area(), b.Area())) {
          ++overlapping;
          if (example.empty()) example = shown[i].first + " over " + shown[j].first;
        }
      }
    if (mine->isClearGoal && mine->speed() < 1) break;
  }
  ASSERT_TRUE(car() && car()->isClearGoal) << "the driver did not reach the goal";
  ASSERT_GE(finishedSeen, 3) << "too few cars beyond the goal to pile up";
  EXPECT_GT(RankingManager::Instance->playerRanking, finishedSeen);
  EXPECT_GT(labelledFrames, 30) << "places were hardly shown at all";
  EXPECT_EQ(overlapping, 0) << example;
  EXPECT_EQ(blocking, 0);
}

}  // namespace
}  // namespace tr::test
