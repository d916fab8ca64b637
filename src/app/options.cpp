/*
 * Binds each command-line option to a field of the caller's Options with CLI11, so an option that
 * is absent leaves its field's default in place. Limits on a single value are attached to the
 * option and enforced by the parse. What depends on whether an option was given, or on two options
 * together, is settled after it.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

namespace tr::app {

int ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Tumble Rally: a one-finger stunt racing game.\nHold to drive, release to coast, slide to steer."};
  app.add_flag("--headless", o.headless, "run without a window, GL or audio device");
  app.add_flag("--dev", o.dev, "a development run: test buttons on, ad and position checks of the revive off");
  app.add_option("--data-dir", o.dataDir, "folder for saved progress, settings and logs");
  // Zero and negative counts are refused, so -1 in the field still means the option was absent.
  app.add_option("--frames", o.frames, "run this many frames, then exit")->check(CLI::PositiveNumber);
  auto* seed = app.add_option("--seed", o.seed, "seed of the random source (reproducible runs)");
  app.add_option("--screenshot", o.screenshot, "save a PNG of the last frame to FILE (window mode)");
  app.add_option("--record", o.record, "store this session's input in FILE");
  // A missing replay file is refused here; --record has no such check because its file may not
  // exist yet.
  app.add_option("--replay", o.replay, "replay the input stored in FILE")->check(CLI::ExistingFile);
  app.add_option("--frame-stats", o.frameStats, "window: write the game's frame times and draw calls to FILE");
  app.add_option("--width", o.width, "window width in pixels")->check(CLI::Range(120, 8192));
  app.add_option("--height", o.height, "window height in pixels")->check(CLI::Range(120, 8192));
  app.add_option("--start-track", o.startTrack, "headless: the first race's track (a fresh progress only)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--races", o.races, "headless: play this many races")->check(CLI::NonNegativeNumber);
  auto* autopilot = app.add_option("--autopilot", o.driverProfile,
                                   "the built-in driver plays the player's car, as PROFILE: perfect (the default), "
                                   "skilled, casual or novice (assets/data/DriverProfiles.json)")
                       ->expected(0, 1);
  app.add_option("--report", o.report, "headless: write one JSON line per race to FILE, or - for stdout");
  app.add_flag("--keep-progress", o.keepProgress,
               "headless: race on the progress saved in the data folder and keep what is won (default: a fresh "
               "progress each run, so a seed repeats)");
  app.add_option("--ad-mode", o.adMode, "the ad stand-in: fill, nofill or fail (default: fill, but none on a headless driver's offline days)")
      ->check(CLI::IsMember({"fill", "nofill", "fail"}));
  app.add_flag("--consent-region", o.consentRegion, "play as in a region where analytics consent must be asked");
  app.add_flag("--tutorial", o.tutorial, "switch the first-race tutorial on for this run (until it is cleared)");
  app.add_option("--sandbox", o.sandbox, "open a small course instead of the game: flat, ramp, wall, gap or offband")
      ->check(CLI::IsMember({"flat", "ramp", "wall", "gap", "offband"}));
  app.add_option("--vehicle", o.vehicle, "the sandbox's vehicle id")->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as a ParseError. exit() prints the text and gives 0 for help,
    // nonzero for a bad option; main stops on either, since it goes on only below zero.
    return app.exit(e);
  }
  // The value cannot tell: --seed 0 equals the default, yet it must count as a chosen seed.
  o.seedSet = seed->count() > 0;
  o.autopilot = autopilot->count() > 0;
  // The profile after --autopilot is optional, so the string can end up empty.
  if (o.driverProfile.empty()) o.driverProfile = "perfect";
  // Each option is valid alone, so the per-option checks cannot catch this pair.
  if (!o.record.empty() && !o.replay.empty()) {
    fprintf(stderr, "tumblerally: --record and --replay cannot be used together\n");
    return 2;
  }
  return -1;
}

}  // namespace tr::app
