// Makes the game's sounds and registers AudioManager and AudioPlayer with the template loader.
// Templates then list clips by name: {"type": "AudioManager", "BGMClip": ["CarDriving", "Accel"], ...}.
#pragma once
namespace tr {
void RegisterGameAudio();
}
