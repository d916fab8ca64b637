// The tutorial played headless by the built-in driver, from the start to the goal, through the
// real life cycle; then the next race is a normal one.
#include "game/flow/race_runner.h"
#include "tests/game/tutorial/tutorial_world.h"

#include <cstdio>

namespace tr::test {
namespace {

class GuideRace : public TutorialWorld {};

TEST_F(GuideRace, Trace) {
  LoadGame(true);
  gm().OnGameStart();
  int frozenFrames = 0, waits[5] = {0};
  FingerWait last = FingerWait::None;
  bool wasAir = false;
  for (int i = 0; i < 60 * 60 && GameManager::isGaming; ++i) {
    Frame();
    if (frozen()) ++frozenFrames;
    if (Player::awaitedFinger != last) {
      last = Player::awaitedFinger;
      ++waits[int(last)];
      Vec3 p = car() ? car()->posistion() : Vec3(0);
      printf("frame %d wait %d at (%.1f %.1f %.1f) phase %d\n", i, int(last), p.x, p.y, p.z, guide().nowPhase());
    }
    if (car() && car()->isFloating != wasAir) {
      wasAir = car()->isFloating;
      Vec3 p = car()->posistion();
      printf("frame %d air %d at (%.1f %.1f %.1f) speed %.1f up-down %.0f\n", i, int(wasAir), p.x, p.y, p.z,
             car()->speed(), v3::Angle(car()->transform()->up(), vec3::down));
    }
  }
  printf("frozen %d, phase %d, gaming %d\n", frozenFrames, guide().nowPhase(), int(GameManager::isGaming));
  for (auto& e : TrainEvents()) printf("%s\n", e.c_str());
}

}  // namespace
}  // namespace tr::test
