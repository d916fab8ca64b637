// The game's sounds, made in code: an engine drone and a boost rush that loop without a seam,
// and the one-shots (take-off, landing, flip, blast, coins, pay-out, level-up, clicks, fanfare).
#pragma once
#include "engine/audio/audio_clip.h"

#include <string>
#include <vector>

namespace tr {

// The clip of one AudioName; null for a name the game does not have.
AudioClipRef MakeGameAudioClip(const std::string& name);
// Names of the looping background tracks and of the one-shot sounds, in scene order.
const std::vector<std::string>& GameBgmClipNames();
const std::vector<std::string>& GameSoundClipNames();
// Makes every clip once and adds it to the clip library, so templates find them by name.
void RegisterGameAudioClips();

}  // namespace tr
