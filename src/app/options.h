// The program's command line.
#pragma once
#include <cstdint>
#include <string>

namespace tr::app {

struct Options {
  bool headless = false;
  bool dev = false;
  std::string dataDir;
  int frames = -1;  // -1: until the window closes (headless: the races, or 600 frames)
  uint64_t seed = 0;
  bool seedSet = false;
  std::string screenshot;
  std::string record;
  std::string replay;
  std::string frameStats;  // window: frame times and draw calls of the game scene, to FILE
  int width = 540, height = 960;
  // Headless races with the built-in driver.
  int races = 0;
  bool autopilot = false;
  std::string driverProfile = "perfect";  // the kind of player the built-in driver acts as
  int startTrack = -1;                    // headless races: the first race's track
  std::string report;
  bool keepProgress = false;  // headless races play on the saved progress
  // Empty: the settings' choice, else fill; a headless season's offline days then go without.
  std::string adMode;
  // The player is in a region where the analytics consent must be asked (the host's answer).
  bool consentRegion = false;
  bool tutorial = false;  // the first-race tutorial's switch, for this run
  std::string sandbox;  // a small course to try the car on, instead of the game
  int vehicle = 0;      // the sandbox's vehicle
};

// Parses argv; returns an exit code >= 0 when the program should stop (help, bad options).
int ParseOptions(int argc, char** argv, Options& out);

}  // namespace tr::app
