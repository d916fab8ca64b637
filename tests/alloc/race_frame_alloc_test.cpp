// Heap allocations of a steady race frame, counted by replacing the global operator new in this
// test binary of its own. Only the test's thread is counted: the host's threads keep their own
// pace and are not part of the frame.
#include "engine/render/drawable.h"
#include "game/flow/game_scene.h"
#include "game/harness/harness_scene.h"
#include "game/harness/race_loop.h"
#include "game/track/field_date.h"
#include "tests/game/track/field_manager_fixture.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (counting) ++allocations;
  std::size_t al = std::size_t(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
// The standard library's temporary buffers ask without throwing; they are freed by the deletes
// below, so they must come from here too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  std::size_t al = std::size_t(a);
  return std::aligned_alloc(al, (n + al - 1) / al * al);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(n, a, t);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace tr::test {
namespace {

class RaceFrameAllocations : public RaceWorld {
 protected:
  void TearDown() override {
    Drawable::drawing = true;
    RaceWorld::TearDown();
  }
  static bool RaceOn() { return GameManager::isGaming && !GameManager::isPause; }
  // The real game scene with its race loop and the built-in driver, `racers` on the grid, until
  // the race has run `leadIn` frames (the start's pile-up settled).
  void StartRace(int racers, int leadIn) {
    FieldDate::LoadFieldDate();
    FieldDate::FieldList[0].startAICont = racers - 1;
    HarnessOptions o;
    o.autopilot = true;
    RegisterHarnessedGameScene(o);
    SceneManager::LoadScene(1);
    int racing = 0;
    for (int frame = 0; frame < 60 * 60 && racing <= leadIn; ++frame) {
      racing = RaceOn() ? racing + 1 : 0;
      Frame();
    }
    ASSERT_GT(racing, leadIn) << "the race did not start";
  }
  // Allocations on this thread in each of `frames` race frames.
  std::vector<long> Count(int frames) {
    std::vector<long> perFrame;
    perFrame.reserve(size_t(frames));
    for (int i = 0; i < frames && RaceOn(); ++i) {
      allocations = 0;
      counting = true;
      Frame();
      counting = false;
      perFrame.push_back(allocations);
    }
    EXPECT_TRUE(RaceOn()) << "the race ended while counting";
    return perFrame;
  }
};

// A headless race as the program plays it: 16 racers, nothing drawn. Driving, the wheels, the
// probes, contacts and their callbacks, the ranking and the opponents' choices allocate nothing;
// what is left comes with the race's events (a coin drawn in or taken, a jump, a counter saved),
// a few in a frame that has one. Before the buffers were kept, every frame made about 370.
TEST_F(RaceFrameAllocations, AHeadlessRaceFrameAllocatesOnlyForItsEvents) {
  Drawable::drawing = false;
  StartRace(16, 180);
  const std::vector<long> perFrame = Count(300);
  ASSERT_EQ(perFrame.size(), 300u);
  long total = 0;
  int quiet = 0;
  for (long n : perFrame) {
    total += n;
    if (n == 0) ++quiet;
  }
  EXPECT_GE(quiet, 150) << total << " allocations in all";
  EXPECT_LE(total, 600);
}

}  // namespace
}  // namespace tr::test
