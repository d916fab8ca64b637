// The game's sounds, made in code: an engine drone and a boost rush that loop without a seam,
// and the one-shots (take-off, landing, flip, blast, coins, pay-out, level-up, clicks, fanfare).
// The game plays them from files baked from this code, so that a start makes none.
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
// The same clip with its length set and its samples read when first asked for (see
// AudioClip::Deferred): from the baked file, or made as above when that cannot be read.
AudioClipRef DeferGameAudioClip(const std::string& name);
// Where the made sounds are baked, one WAV file each (tools/content's bake_content writes them):
// assets/audio, and the file of one sound in such a folder.
std::string BakedSoundFolder();
std::string BakedSoundFile(const std::string& folder, const std::string& name);
// Adds every clip to the clip library once, so templates find them by name. Their samples are
// not read here: a headless run never reads them, a window reads them in the background.
void RegisterGameAudioClips();
// Reads the samples of every registered game clip that has none yet (the window's background
// work); between clips it gives up once `stop` is asked, so quitting early does not wait for all.
void MakeGameAudioClipSamples(const std::stop_token& stop = {});

}  // namespace tr
