// Reaching a manager the code needs: the one of the scene, or an error that names the manager.
#include "engine/scene/singleton.h"

#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tr {
namespace {

struct ScoreBoard : Component, Singleton<ScoreBoard> {};
struct Referee : Component, Singleton<Referee> {};
// A manager with an Instance of its own (the last one created wins), not a Singleton.
struct Timekeeper : Component {
  static inline Timekeeper* Instance = nullptr;
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

template <class F> std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Require, AnswersTheScenesManagerAndNamesAMissingOne) {
  EXPECT_EQ(ErrorOf([] { Require<ScoreBoard>(); }), "no ScoreBoard in the scene");
  EXPECT_EQ(ErrorOf([] { Require<Timekeeper>(); }), "no Timekeeper in the scene");
  {
    Scene s(-1, "match");
    auto* board = s.CreateObject("Board")->AddComponent<ScoreBoard>();
    auto* clock = s.CreateObject("Clock")->AddComponent<Timekeeper>();
    EXPECT_EQ(&Require<ScoreBoard>(), board);
    EXPECT_EQ(&Require<Timekeeper>(), clock);
    // A second one does not replace the first.
    s.CreateObject("Spare")->AddComponent<ScoreBoard>();
    EXPECT_EQ(&Require<ScoreBoard>(), board);
    s.DestroyImmediate(board->gameObject());
    EXPECT_EQ(ErrorOf([] { Require<ScoreBoard>(); }), "no ScoreBoard in the scene");
  }
  // The scene is gone, and its managers with it.
  EXPECT_EQ(ErrorOf([] { Require<Timekeeper>(); }), "no Timekeeper in the scene");
}

TEST(RequireManagers, NamesTheSceneAndTheFirstManagerMissing) {
  Scene s(-1, "match");
  const auto check = [] { RequireManagers<ScoreBoard, Timekeeper, Referee>("Scenes/Match"); };
  EXPECT_EQ(ErrorOf(check), "scene \"Scenes/Match\": no ScoreBoard");
  s.CreateObject("Board")->AddComponent<ScoreBoard>();
  EXPECT_EQ(ErrorOf(check), "scene \"Scenes/Match\": no Timekeeper");
  s.CreateObject("Clock")->AddComponent<Timekeeper>();
  EXPECT_EQ(ErrorOf(check), "scene \"Scenes/Match\": no Referee");
  s.CreateObject("Referee")->AddComponent<Referee>();
  EXPECT_EQ(ErrorOf(check), "(no error)");
}

}  // namespace
}  // namespace tr
