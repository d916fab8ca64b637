#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tr {
namespace {

// Runs in a fresh process: SDL keeps its video state for the life of a process.
TEST(WindowDeathTest, NoDisplayIsAOneLineErrorNotAnInvisibleWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":12345", 1);
        unsetenv("WAYLAND_DISPLAY");
        try {
          Window w;
        } catch (const WindowError& e) {
          std::string m = e.what();
          std::fprintf(stderr, "%s\n", m.c_str());
          std::exit(m.find('\n') == std::string::npos ? 3 : 4);
        }
        std::exit(5);
      },
      ::testing::ExitedWithCode(3), "cannot open a display");
}

TEST(Png, EmptyOrMismatchedImagesAreRefused) {
  Image empty;
  EXPECT_FALSE(WritePng(empty, "/tmp/never-written.png"));
  Image bad;
  bad.width = bad.height = 4;
  bad.pixels.resize(10);
  EXPECT_FALSE(WritePng(bad, "/tmp/never-written.png"));
}

}  // namespace
}  // namespace tr
