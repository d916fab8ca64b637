// The game's sounds, made in code: an engine drone and a boost rush that loop without a seam,
// and the one-shots (take-off, landing, flip, blast, coins, pay-out, level-up, clicks, fanfare).
#pragma once
#include "engine/audio/audio_clip.h"

#include <stop_token>
#include <string>
#include <vector>

namespace tr {

// The clip of one AudioName; null for a name the game does not have.
AudioClipRef MakeGameAudioClip(const std::string& name);
// Names of the looping background tracks and of the one-shot sounds, in scene order.
const std::vector<std::string>& GameBgmClipNames();
const std::vector<std::string>& GameSoundClipNames();
// The same clip with its length set and its samples made when first read (see AudioClip::Deferred).
AudioClipRef DeferGameAudioClip(const std::string& name);
// Adds every clip to the clip library once, so templates find them by name. Their samples are
// not made here: a headless run never makes them, a window makes them in the background.
void RegisterGameAudioClips();
// Makes the samples of every registered game clip that has none yet (the window's background
// work); between clips it gives up once `stop` is asked, so quitting early does not wait for all.
void MakeGameAudioClipSamples(const std::stop_token& stop = {});

}  // namespace tr
